// The theme's side of JUCE's own file dialog (FileChooserDialogBox and its FileBrowserComponent),
// which the stand-alone application draws with this look-and-feel as JUCE's default.
#include "editor/theme/LookAndFeel.h"

#include "editor/theme/DrawingHelpers.h"
#include "engine/EnglishText.h"
#include "state/Translations.h"

#include <cstring>

namespace dorven::theme
{
namespace
{
// Alpha 0, so a tree filled with it lets the dialog behind show through.
const juce::Colour transparent { 0x00000000u };

// strftime's English month abbreviations, as JUCE's file list writes them in its dates.
const char* const monthAbbreviations[] = { englishText("Jan"), englishText("Feb"), englishText("Mar"),
                                           englishText("Apr"), englishText("May"), englishText("Jun"),
                                           englishText("Jul"), englishText("Aug"), englishText("Sep"),
                                           englishText("Oct"), englishText("Nov"), englishText("Dec") };

// JUCE's size units (File::descriptionOfSizeInBytes) and their texts with the number as {n}.
const std::pair<const char*, const char*> sizeUnits[] = {
    { " byte", englishText("{n} byte") }, { " bytes", englishText("{n} bytes") }, { " KB", englishText("{n} KB") },
    { " MB", englishText("{n} MB") },     { " GB", englishText("{n} GB") },
};
} // namespace

// Matches the unit at the end, then requires digits and dots before it: "3.4 KB" ends in " KB",
// leaves "3.4", and becomes the translated "{n} KB" with n = "3.4". The order of sizeUnits does
// not matter, because "12 bytes" does not end in " byte".
juce::String LookAndFeel::translateFileSize(const juce::String& juceText)
{
    for (const auto& [unit, text] : sizeUnits)
        if (juceText.endsWith(unit) && juceText.dropLastCharacters((int) std::strlen(unit)).containsOnly("0123456789."))
            return i18n::trFormat(text, { { "n", juceText.dropLastCharacters((int) std::strlen(unit)) } });
    return juceText;
}

// Swaps only the month and puts the words back with single spaces, so the day, year and time keep
// JUCE's order in every language.
juce::String LookAndFeel::translateFileTime(const juce::String& juceText)
{
    // "27 Dec '26 13:13": the month is the second word.
    auto words = juce::StringArray::fromTokens(juceText, " ", {});
    // An empty or one-word text has no second word to look up.
    if (words.size() < 2)
        return juceText;
    // The comparison is exact and case-sensitive; a second word that is no abbreviation in the
    // table stays as it is.
    for (const char* month : monthAbbreviations)
        if (words[1] == month)
            words.set(1, i18n::tr(month));
    return words.joinIntoString(" ");
}

// setColour stores values, not links to the palette, so these ids keep the previous skin's colours
// until this runs again.
void LookAndFeel::applyFileBrowserPalette()
{
    const auto& p = currentPalette;
    // The colours come from currentPalette but this flag comes from currentSkinIndex. Both must
    // already be at the new skin, or the alphas and the selected row's text colour would belong to
    // another one.
    const bool light = currentSkin().isLight;

    setColour(juce::FileChooserDialogBox::titleTextColourId, p[Role::text]);
    setColour(juce::FileBrowserComponent::currentPathBoxBackgroundColourId, p[Role::control]);
    setColour(juce::FileBrowserComponent::currentPathBoxTextColourId, p[Role::text]);
    setColour(juce::FileBrowserComponent::currentPathBoxArrowColourId, p[Role::textDim]);
    // The white role is dark blue (0xff262e60) on the light skin and real white on the others, so
    // this faint fill darkens the box there and lightens it elsewhere.
    setColour(juce::FileBrowserComponent::filenameBoxBackgroundColourId,
              p[Role::white].withAlpha(light ? 0.05f : 0.04f));
    setColour(juce::FileBrowserComponent::filenameBoxTextColourId, p[Role::text]);
    setColour(juce::DirectoryContentsDisplayComponent::highlightColourId, p[Role::accent].withAlpha(0.3f));
    setColour(juce::DirectoryContentsDisplayComponent::textColourId, p[Role::text]);
    // The accent at alpha 0.3 stays pale over a light list, where white text would hardly show, so
    // the light skin keeps its dark text.
    setColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
              light ? p[Role::text] : juce::Colours::white);
    setColour(juce::FileSearchPathListComponent::backgroundColourId, p[Role::popup]);
    setColour(juce::ListBox::outlineColourId, p[Role::outline]);
    setColour(juce::ListBox::textColourId, p[Role::text]);
    setColour(juce::TreeView::backgroundColourId, transparent);
    setColour(juce::TreeView::linesColourId, p[Role::separator]);
}

void LookAndFeel::drawResizableWindowBorder(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                            juce::ResizableWindow& window)
{
    // JUCE's file dialog has no frame of its own: it gets the message boxes' one.
    if (dynamic_cast<juce::FileChooserDialogBox*>(&window) == nullptr)
    {
        // Every other resizable window keeps JUCE's own border.
        juce::LookAndFeel_V4::drawResizableWindowBorder(g, w, h, border, window);
        return;
    }
    // The cast selects withAlpha's 0 to 255 overload; 0x80 is about half opaque. The frame is one
    // pixel wide whatever the border size passed in.
    g.setColour(currentPalette[Role::accent].withAlpha((juce::uint8) 0x80));
    g.drawRect(0, 0, w, h, 1);
}

void LookAndFeel::drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File&,
                                     const juce::String& filename, juce::Image* icon,
                                     const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                                     bool isDirectory, bool isItemSelected, int,
                                     juce::DirectoryContentsDisplayComponent& list)
{
    // JUCE's row (icon, name, size and date columns from 450 pixels on) in the palette's colours.
    auto* component = dynamic_cast<juce::Component*>(&list);
    // The list is asked first, so a colour set on that component wins over the look-and-feel's.
    // The display interface is not itself a Component, so the cast can fail, and this
    // look-and-feel's colours then serve.
    const auto colour = [&](int id) { return component != nullptr ? component->findColour(id) : findColour(id); };

    if (isItemSelected)
        g.fillAll(colour(juce::DirectoryContentsDisplayComponent::highlightColourId));

    // Width of the icon column and start of the name: 2 pixels of margin on each side leave 28 for
    // the icon.
    const int x = 32;
    const auto iconArea = juce::Rectangle<float>(2.0f, 2.0f, (float) x - 4.0f, (float) height - 4.0f);
    // An invalid image counts as no icon and gets the default folder or document drawing.
    // onlyReduceInSize keeps a 16-pixel icon at 16, centred, instead of enlarging it to 28.
    if (icon != nullptr && icon->isValid())
        g.drawImageWithin(*icon, 2, 2, x - 4, height - 4,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, false);
    else if (auto* drawable = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        drawable->drawWithin(g, iconArea,
                             juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    g.setColour(colour(isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                      : juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont(themeFont((float) height * 0.7f));

    // Folders and rows up to and including 450 pixels give the name all the width after the icon.
    if (width <= 450 || isDirectory)
    {
        g.drawFittedText(filename, x, 0, width - x, height, juce::Justification::centredLeft, 1);
        return;
    }

    // At width 600 the size column starts at 420 and the date column at 480: the name gets 388
    // pixels, the size 52 and the date 112, the last two each ending 8 pixels short of their
    // column's right edge.
    const int sizeX = juce::roundToInt((float) width * 0.7f);
    const int dateX = juce::roundToInt((float) width * 0.8f);
    g.drawFittedText(filename, x, 0, sizeX - x, height, juce::Justification::centredLeft, 1);

    // Both columns share this smaller, dimmer text: in a row 22 pixels high the name is 15.4 high
    // and these are 11.
    g.setFont(themeFont((float) height * 0.5f));
    g.setColour(currentPalette[Role::textDim]);
    g.drawFittedText(translateFileSize(fileSizeDescription), sizeX, 0, dateX - sizeX - 8, height,
                     juce::Justification::centredRight, 1);
    g.drawFittedText(translateFileTime(fileTimeDescription), dateX, 0, width - 8 - dateX, height,
                     juce::Justification::centredRight, 1);
}
} // namespace dorven::theme
