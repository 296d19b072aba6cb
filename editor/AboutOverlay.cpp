/*
 * Draws the about panel and places its two links. Painted text comes from paintPanel and drawRow,
 * while the links and the close button are child components placed by resized. Both sides ask
 * overlay::aboutGeometry for the current size instead of storing rectangles, which keeps each
 * painted label level with its link.
 */
#include "editor/AboutOverlay.h"

#include "editor/OverlayLayout.h"
#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "state/Translations.h"

namespace dorven
{
AboutOverlay::AccentLink::AccentLink(const juce::String& text, const juce::URL& url) : theme::HyperlinkButton(text, url)
{
    // setColour stores a plain colour value, not the role, so the accent has to be looked up here
    // and again in paletteChanged.
    setColour(textColourId, theme::colourOf(theme::Role::accent));
}

void AboutOverlay::AccentLink::paletteChanged(const theme::Palette&)
{
    // The argument is not used, so colourOf must already answer for the new palette when this is
    // called.
    setColour(textColourId, theme::colourOf(theme::Role::accent));
}

AboutOverlay::AboutOverlay()
    : OverlayPanel(0xf0), websiteLink(websiteAddress, juce::URL(websiteAddress)),
      supportLink(supportAddress, juce::URL(juce::String("mailto:") + supportAddress))
{
    for (auto* link : { &websiteLink, &supportLink })
    {
        // false keeps the font at 13.5, the size drawRow uses, instead of scaling it to the
        // button's height.
        link->setFont(theme::themeFont(13.5f), false, juce::Justification::centredLeft);
        link->getProperties().set("noTranslate", true);
        addAndMakeVisible(*link);
    }
}

AboutOverlay::~AboutOverlay() = default;

void AboutOverlay::show() { present(); }

juce::Rectangle<int> AboutOverlay::panelBounds() const { return overlay::aboutGeometry(getWidth(), getHeight()).panel; }

void AboutOverlay::resized()
{
    const auto geometry = overlay::aboutGeometry(getWidth(), getHeight());
    closeButton.setBounds(geometry.closeButton);
    websiteLink.setBounds(geometry.websiteLink);
    supportLink.setBounds(geometry.supportLink);
}

void AboutOverlay::drawRow(juce::Graphics& g, juce::Rectangle<int> row, const juce::String& label,
                           const juce::String& value)
{
    g.setFont(theme::themeFont(13.5f));
    // row is a copy, and cutting the label from it leaves the rest for the value. A row of 96
    // pixels or less goes to the label whole and the value gets no width.
    const auto labelArea = row.removeFromLeft(juce::jmin(96, row.getWidth()));
    g.setColour(theme::colourOf(theme::Role::textDim));
    g.drawText(label, labelArea, juce::Justification::centredLeft, false);
    g.setColour(theme::colourOf(theme::Role::text));
    g.drawText(value, row, juce::Justification::centredLeft, true);
}

void AboutOverlay::paintPanel(juce::Graphics& g)
{
    using theme::Role;
    const auto geometry = overlay::aboutGeometry(getWidth(), getHeight());

    // This copy is used up from the top: 34 + 34 + 22 + 22 + 16 + 1 = 129 pixels. Changing one
    // height moves what follows in it, but not the link rows or the footer, which geometry places.
    auto content = geometry.content;
    g.setColour(theme::colourOf(Role::text));
    g.setFont(theme::themeFont(26.0f, juce::Font::bold));
    g.drawText("DORVEN", content.removeFromTop(34), juce::Justification::centredLeft, false);

    g.setColour(theme::colourOf(Role::cyan));
    g.setFont(theme::themeFont(12.5f));
    // The minimum scale of 1.0 makes a long translation wrap to the second line rather than be
    // squeezed.
    g.drawFittedText(i18n::tr("24-band dynamic equalizer with spectral dynamics, EQ matching and linear phase"),
                     content.removeFromTop(34), juce::Justification::topLeft, 2, 1.0f);

    g.setColour(theme::colourOf(Role::textDim));
    g.setFont(theme::themeFont(13.5f));
    g.drawText(i18n::tr("Precision equalizer."), content.removeFromTop(22), juce::Justification::centredLeft, false);
    g.drawText(i18n::trFormat("Version {version}", { { "version", version } }), content.removeFromTop(22),
               juce::Justification::centredLeft, false);
    content.removeFromTop(16);
    g.setColour(theme::colourOf(Role::separator));
    g.fillRect(content.removeFromTop(1));

    const int rowX = geometry.content.getX();
    const int rowWidth = geometry.content.getWidth();
    // The value stays empty because the link button shows the address itself.
    drawRow(g, { rowX, geometry.websiteLink.getY(), rowWidth, 26 }, i18n::tr("Website"), {});
    drawRow(g, { rowX, geometry.supportLink.getY(), rowWidth, 26 }, i18n::tr("Support"), {});

    g.setColour(theme::colourOf(Role::textDim));
    g.setFont(theme::themeFont(12.0f));
    g.drawText(i18n::tr("Thank you for mixing with DORVEN."), geometry.footer, juce::Justification::centredLeft,
               true);
}
} // namespace dorven
