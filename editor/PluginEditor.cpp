/*
 * Builds the editor's component tree, links the panels through callbacks, draws a cached
 * background and takes dropped files. The constructor's order matters: band parameters, theme,
 * callbacks, children, cards in racks, default layout, then the window size, whose resized() call
 * does the first real layout, and last the stored module layout. Visibility, scale, size and
 * layout are read from processor.uiState. layoutContent() leaves panelRects and headerRect behind
 * for renderBackground(), and clearing backgroundImage is how other code asks for a new
 * background. Selection goes through bandActions.selection, and selectionChanged() brings the band
 * editor up to date.
 */
#include "editor/PluginEditor.h"

#include "editor/CardSummaries.h"
#include "editor/EditorLayout.h"
#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/UiProperties.h"

namespace
{
// The ids before the colons are those of the five cards in moduleRack. The text is applied to that
// rack alone, so the band rack's half of the default comes from how its own two cards start.
constexpr const char* defaultModuleRackLayout = "analyzer:1,bands:1,processing:1,match:0,global:1";
} // namespace

DorvenAudioProcessorEditor::DorvenAudioProcessorEditor(DorvenAudioProcessor& p)
    : juce::AudioProcessorEditor(p), processor(p)
{
    // The array starts with default-made elements, so each one is bound to its band before
    // readBands() or selectBand() can read through it.
    for (int band = 0; band < dorven::numBands; ++band)
        bandParameters[(size_t) band] = dorven::BandParameters(processor.apvts, band);

    setLookAndFeel(&theme);
    // The lambda holds this and reaches focusReturn, a member destroyed before theme, which is why
    // the destructor clears it first.
    theme.onPopupMenuWindow = [this](juce::Component& menuWindow) { focusReturn.watch(menuWindow); };
    setWantsKeyboardFocus(true);
    setOpaque(true);

    wireCallbacks();

    // There are two levels. The panels are children of content and follow its scale transform,
    // while the two overlays added further down are children of the editor itself, so they cover
    // the window unscaled and lie in front of content.
    addAndMakeVisible(content);
    content.addAndMakeVisible(header);
    content.addAndMakeVisible(graphPanel);
    content.addAndMakeVisible(bandRack);
    content.addAndMakeVisible(moduleRack);
    content.addChildComponent(sidebar);
    // The stored flag is applied by hand. setPresetBrowserVisible() would also call resized(),
    // which writes the editor's size to uiState before the stored size has been read.
    const bool sidebarShown = dorven::ui::getBool(processor.uiState, dorven::ui::sidebar);
    sidebar.setVisible(sidebarShown);
    header.setPresetBrowserButtonActive(sidebarShown);

    // The presence of a file player decides whether the bar exists. This must be settled before
    // the window size is worked out, because the default height, the limits and the clamping all
    // depend on hasStandaloneBar().
    if (processor.filePlayer != nullptr)
    {
        standaloneBar = std::make_unique<dorven::StandaloneBar>(processor);
        content.addAndMakeVisible(*standaloneBar);
        // What JUCE builds without a parent in the stand-alone application (its file dialog, the
        // boxes that opens) is drawn with JUCE's default look-and-feel: the theme, while it lives.
        juce::LookAndFeel::setDefaultLookAndFeel(&theme);
    }

    // Set directly, before setSize(), because resized() derives contentScale from it. setUiScale()
    // would resize the window as well.
    uiScale = dorven::layout::clampUiScale((float) dorven::ui::getDouble(processor.uiState, dorven::ui::uiScale));

    bandRack.add(bandCard);
    bandRack.add(dynamicCard);
    for (auto* card : { &analyzerCard, &bandsCard, &processingCard, &matchCard, &globalCard })
        moduleRack.add(*card);

    bandRack.onLayoutChanged = [this] { saveModuleLayout(); };
    moduleRack.onLayoutChanged = [this] { saveModuleLayout(); };
    // Runs once both racks are filled; a card added after this loop would have no menu. The lambda
    // copies the two pointers, which stay valid because racks and cards are members of the editor.
    for (auto* rack : { &bandRack, &moduleRack })
        for (auto* card : rack->getCards())
            card->onMenu = [this, rack, card] { showModuleMenu(*rack, *card); };
    bandsCard.getSummary = [this] { return dorven::usedBandsSummary(readBands()); };
    dynamicCard.getSummary = [this] { return dorven::dynamicBandsSummary(readBands()); };

    moduleRack.setLayoutString(defaultModuleRackLayout);
    // Read back from the racks instead of copied from the constant, so it includes the band rack's
    // half and has the exact form getModuleLayout() returns. The menus compare the two as plain
    // text to tell whether the layout has changed.
    defaultLayout = getModuleLayout();

    addChildComponent(helpOverlay);
    addChildComponent(aboutOverlay);

    // The children were added after the theme was set, so the finished tree is told about it here.
    sendLookAndFeelChange();
    // Besides the texts this reaches the editor's own languageChanged(), which walks both racks,
    // so the cards must already be in them.
    dorven::i18n::retranslateComponent(*this, dorven::i18n::currentLanguageIndex.load(std::memory_order_relaxed));
    // With true the listener also hears presses on nested children, so a click on a knob deep in a
    // card counts too.
    addMouseListener(&mouseEndsFocusFrames, true);

    const bool bar = hasStandaloneBar();
    const auto storedWidth = dorven::ui::getInt(processor.uiState, dorven::ui::editorWidth);
    // The default height depends on the bar, so the key's presence is tested first; a stored
    // height is used as it is until the clamping below.
    const auto storedHeight = processor.uiState.hasProperty(dorven::ui::editorHeight.key)
                                  ? dorven::ui::getInt(processor.uiState, dorven::ui::editorHeight)
                                  : dorven::layout::defaultWindowSize(bar).y;
    const auto size = dorven::layout::clampWindowSize({ storedWidth, storedHeight }, bar);
    setResizable(true, true);
    setResizeLimits(dorven::layout::minWindowWidth, dorven::layout::minWindowHeight(bar),
                    dorven::layout::maxWindowWidth, dorven::layout::maxWindowHeight);
    // Triggers resized(), which places the children and writes width and height back to uiState.
    // Both stored values therefore have to be read before this call.
    setSize(size.x, size.y);

    // An empty text means no layout was stored, and the default applied above stays. Otherwise the
    // layout is applied now that the racks have their bounds.
    const auto storedLayout = dorven::ui::getText(processor.uiState, dorven::ui::modules);
    if (storedLayout.isNotEmpty())
        applyModuleLayout(storedLayout);
}

DorvenAudioProcessorEditor::~DorvenAudioProcessorEditor()
{
    // The editor's base class outlives its members, so whatever it or JUCE still holds of theme
    // and the mouse listener is detached here, before they are destroyed.
    theme.onPopupMenuWindow = nullptr;
    removeMouseListener(&mouseEndsFocusFrames);
    setLookAndFeel(nullptr);
    // The default is reset only while it is still this editor's theme; one set by someone else in
    // the meantime is left alone.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &theme)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    backgroundImage = {};
}

void DorvenAudioProcessorEditor::parentHierarchyChanged()
{
    // JUCE's window keeps the title bar colours it took before the theme became JUCE's default;
    // its text buttons (Options) keep JUCE's look to stay legible there. Only the buttons: a new
    // look-and-feel on the window itself would make JUCE build its desktop window anew.
    if (standaloneBar == nullptr)
        return;
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        for (auto* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child))
                button->setLookAndFeel(&windowLook);
}

void DorvenAudioProcessorEditor::wireCallbacks()
{
    header.onTogglePresetBrowser = [this] { setPresetBrowserVisible(! sidebar.isVisible()); };
    header.onShowViewMenu = [this] { showViewMenu(&header.getSettingsButton()); };
    header.onShowHelp = [this] { showHelp(); };

    presetActions.onPresetLoaded = [this] { presetLoaded(); };
    presetActions.onListChanged = [this] { presetListChanged(); };
    sidebar.onClose = [this] { setPresetBrowserVisible(false); };

    graphPanel.onFullScreen = [this](juce::Component*) { toggleFullScreen(); };
    graphPanel.onMatch = [this] { toggleMatchCard(); };
    // The graph panel asks for the state of the match card instead of keeping a copy, so it stays
    // right when the card is opened from its own rack.
    graphPanel.isMatchOpen = [this] { return isMatchCardOpen(); };
    graphPanel.graph.onSelectionChange = [this](int band) { selectionChanged(band); };
    graphPanel.graph.onBandDoubleClick = [this](int band) { bandDoubleClicked(band); };
    bandEditor.onBandChange = [this](int band) { selectBand(band); };
    bandsPanel.onBandClick = [this](int band) { selectBand(band); };
}

// Takes a fresh snapshot from the parameters on each call, one entry per band with the index equal
// to the band number. The card summaries call it whenever they need their text.
std::vector<dorven::BandSettings> DorvenAudioProcessorEditor::readBands() const
{
    std::vector<dorven::BandSettings> bands;
    bands.reserve(bandParameters.size());
    for (const auto& band : bandParameters)
        bands.push_back(band.read());
    return bands;
}

void DorvenAudioProcessorEditor::selectBand(int band)
{
    // The range test comes first because it guards the array index. Passing -1, as presetLoaded()
    // does, fails it and clears the selection.
    const bool inUse = band >= 0 && band < dorven::numBands && bandParameters[(size_t) band].read().used;
    bandActions.selection.selectOnly(inUse ? band : -1);
}

void DorvenAudioProcessorEditor::selectionChanged(int primary)
{
    bandEditor.setBand(primary);
    bandEditor.refresh();
    bandEditor.repaint();
    bandsPanel.repaint();
}

void DorvenAudioProcessorEditor::bandDoubleClicked(int band)
{
    // Selects first, so that the band editor can turn to this band before its frequency box is
    // opened for typing.
    selectBand(band);
    // The value box opens only where it can be seen: a collapsed band card opens first, laid out at
    // once rather than animated so the box has its place.
    if (bandCard.isCollapsed())
    {
        bandRack.toggleCard(bandCard, true);
        // Passing true moves a card straight to its final place. The whole rack is covered, since
        // opening one card can shift the others.
        for (auto* card : bandRack.getCards())
            juce::Desktop::getInstance().getAnimator().cancelAnimation(card, true);
    }
    auto& slider = bandEditor.getFrequencyKnob().slider;
    bool seen = slider.getTextBoxPosition() != juce::Slider::NoTextBox;
    for (juce::Component* c = &slider; seen && c != this; c = c->getParentComponent())
        seen = c != nullptr && c->isVisible() && ! c->getBounds().isEmpty();
    if (seen)
        slider.showTextBox(); // the value box is a juce::Label: this opens its editor for typing
}

void DorvenAudioProcessorEditor::presetLoaded()
{
    selectBand(-1);
    sidebar.repaint();
    header.repaint();
}

void DorvenAudioProcessorEditor::presetListChanged()
{
    // The library is read again before the sidebar refreshes and the header redraws, so that
    // neither works from the old list.
    processor.presetLibrary.refresh();
    sidebar.refresh();
    header.repaint();
}

bool DorvenAudioProcessorEditor::isMatchCardOpen() const { return ! matchCard.isCollapsed(); }

// The second argument of toggleCard() is the wanted open state, so passing isCollapsed() flips the
// card: collapsed gives true and opens it.
void DorvenAudioProcessorEditor::toggleMatchCard() { moduleRack.toggleCard(matchCard, matchCard.isCollapsed()); }

bool DorvenAudioProcessorEditor::barCanOpen(const juce::String& path) const
{
    // The order of the tests matters: canOpen() needs a bar, and juce::File expects an absolute
    // path, so a relative path or other dragged text is turned away before a File is made from it.
    return standaloneBar != nullptr && juce::File::isAbsolutePath(path) && standaloneBar->canOpen(juce::File(path));
}

dorven::ModuleCard* DorvenAudioProcessorEditor::findCard(const juce::String& id)
{
    for (auto* rack : { &bandRack, &moduleRack })
        for (auto* card : rack->getCards())
            if (card->id == id)
                return card;
    return nullptr;
}

void DorvenAudioProcessorEditor::setPresetBrowserVisible(bool visible)
{
    // Visibility has to change before resized(), because layoutContent() asks sidebar.isVisible()
    // when it divides the space. The window keeps its size here, so JUCE would not call resized()
    // by itself.
    sidebar.setVisible(visible);
    dorven::ui::setBool(processor.uiState, dorven::ui::sidebar, visible);
    header.setPresetBrowserButtonActive(visible);
    resized();
    repaint();
}

// Called by retranslateComponent() after the editor's children have their new texts, so the widths
// measured here are those of the translated titles.
void DorvenAudioProcessorEditor::languageChanged()
{
    // Card handles and the dynamic section's title take the width of their translated titles.
    for (auto* rack : { &bandRack, &moduleRack })
        for (auto* card : rack->getCards())
        {
            card->updateTooltips();
            card->resized();
        }
    bandEditor.getDynamicPanel()->resized();
    bandEditor.setTitle(dorven::i18n::tr("Band"));
    if (helpOverlay.isVisible())
        showHelp();
}

void DorvenAudioProcessorEditor::MouseEndsFocusFrames::mouseDown(const juce::MouseEvent&)
{
    // Returning early spares a repaint of the whole editor on each click. The flag is raised again
    // by the Tab key in keyPressed().
    if (! dorven::theme::focusFramesVisible)
        return;
    dorven::theme::focusFramesVisible = false;
    editor->repaint();
}

// Background and drop highlight

void DorvenAudioProcessorEditor::lookAndFeelChanged()
{
    // The cached image was drawn in the old theme's colours; the next paintContent() finds it null
    // and renders it anew.
    backgroundImage = {};
    repaint();
}

void DorvenAudioProcessorEditor::paint(juce::Graphics& g)
{
    // The editor is declared opaque, so its whole area must be filled here, including any strip
    // content does not reach.
    g.fillAll(dorven::theme::colourOf(dorven::theme::Role::background));
}

void DorvenAudioProcessorEditor::Content::paint(juce::Graphics& g) { editor->paintContent(g); }

void DorvenAudioProcessorEditor::paintContent(juce::Graphics& g)
{
    // The factor covers content's own scaling as well as the display's, so the image matches real
    // pixels. Below 1 the image is kept at full size and shrunk when drawn.
    const float s = juce::jmax(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // The image is rendered again when it is missing, when the scale moved by more than 0.01 or
    // when its width no longer fits: content 1000 wide at scale 1.5 needs 1500 pixels. A new
    // layout is noticed through the null test, because layoutContent() clears the image.
    if (backgroundImage.isNull() || std::abs(s - backgroundScale) > 0.01f
        || juce::roundToInt((float) content.getWidth() * s) != backgroundImage.getWidth())
        renderBackground(s);
    g.drawImage(backgroundImage, content.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void DorvenAudioProcessorEditor::renderBackground(float s)
{
    // At least one pixel each way, because a JUCE image cannot have a size of zero.
    const int w = juce::jmax(1, juce::roundToInt((float) content.getWidth() * s));
    const int h = juce::jmax(1, juce::roundToInt((float) content.getHeight() * s));
    // Every pixel is covered by the backdrop, but a fresh image is cleared anyway so that a
    // backdrop with translucent parts never shows stale memory.
    backgroundImage = juce::Image(juce::Image::RGB, w, h, true);
    backgroundScale = s;

    juce::Graphics g(backgroundImage);
    // From here on drawing is in content coordinates, the ones panelRects and headerRect are
    // stored in.
    g.addTransform(juce::AffineTransform::scale(s));
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) content.getWidth(), (float) content.getHeight());
    const auto accent = dorven::theme::colourOf(dorven::theme::Role::accent);
    dorven::theme::drawBackdrop(g, area);
    dorven::theme::drawGlassPanel(g, headerRect.toFloat(), 18.0f, 1.0f, accent);
    for (const auto& panel : panelRects)
        dorven::theme::drawGlassPanel(g, panel.toFloat(), 14.0f, 1.0f, accent);
}

void DorvenAudioProcessorEditor::paintOverChildren(juce::Graphics& g)
{
    if (! fileDragOver)
        return;
    using dorven::theme::Role;
    // Leaves a margin of 8 on each side, so a window 1000 wide gives 984. The lower bound of 0
    // keeps a window smaller than 16 from giving a negative size.
    const juce::Rectangle<float> area { 8.0f, 8.0f, (float) juce::jmax(0, getWidth() - 16),
                                        (float) juce::jmax(0, getHeight() - 16) };
    const auto accent = dorven::theme::colourOf(Role::accent);
    // The cast picks the overload that counts from 0 to 255: 0x2e is 46, about 18 percent opaque,
    // so the panels stay visible underneath.
    g.setColour(accent.withAlpha((juce::uint8) 0x2e));
    g.fillRoundedRectangle(area, 14.0f);
    g.setColour(accent);
    g.drawRoundedRectangle(area, 14.0f, 2.0f);
    g.setColour(dorven::theme::colourOf(Role::text));
    g.setFont(dorven::theme::themeFont(22.0f, juce::Font::bold));
    g.drawText(dorven::i18n::tr("Drop to play this file through DORVEN"), area, juce::Justification::centred, true);
}

// File drops (stand-alone bar only)

bool DorvenAudioProcessorEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (standaloneBar == nullptr)
        return false;
    // One file the bar can open is enough to accept the whole drag; filesDropped() picks it out by
    // the same test.
    for (const auto& path : files)
        if (barCanOpen(path))
            return true;
    return false;
}

void DorvenAudioProcessorEditor::fileDragEnter(const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void DorvenAudioProcessorEditor::fileDragExit(const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void DorvenAudioProcessorEditor::filesDropped(const juce::StringArray& files, int, int)
{
    // A drop ends the drag without a fileDragExit(), so the highlight is taken away here, before
    // any return.
    fileDragOver = false;
    repaint();
    if (standaloneBar == nullptr)
        return;
    // Plays the first file that can be opened and ignores the rest.
    for (const auto& path : files)
    {
        if (barCanOpen(path))
        {
            standaloneBar->openFile(juce::File(path));
            return;
        }
    }
}
