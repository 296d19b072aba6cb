#pragma once

#include "editor/AboutOverlay.h"
#include "editor/EditorMenus.h"
#include "editor/FocusReturn.h"
#include "editor/HeaderBar.h"
#include "editor/HelpOverlay.h"
#include "editor/ModuleCard.h"
#include "editor/ModuleRack.h"
#include "editor/Retranslate.h"
#include "editor/TooltipHost.h"
#include "editor/theme/LookAndFeel.h"
#include "engine/BandSettings.h"
#include "engine/PluginProcessor.h"
#include "graph/BandsPanel.h"
#include "graph/EQBandComponent.h"
#include "graph/GraphPanel.h"
#include "graph/editing/BandActions.h"
#include "panels/AnalyzerPanel.h"
#include "panels/GlobalPanel.h"
#include "panels/MatchPanel.h"
#include "panels/PresetActions.h"
#include "panels/PresetSidebar.h"
#include "panels/ProcessingPanel.h"
#include "standalone/StandaloneBar.h"
#include "state/Translations.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

// The whole interface of one processor: the header bar, the preset sidebar, the graph panel, the
// band editor and the module panels in their cards and racks, the overlays and, in the stand-alone
// build, the stand-alone bar. Window size, interface scale, sidebar and module layout live in the
// processor's "UI" tree. Message thread.
class DorvenAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::FileDragAndDropTarget,
                                   public dorven::i18n::Translatable
{
public:
    explicit DorvenAudioProcessorEditor(DorvenAudioProcessor& processor);
    ~DorvenAudioProcessorEditor() override;

    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void focusOfChildComponentChanged(FocusChangeType) override;
    void resized() override;
    // In the stand-alone window: gives the buttons of JUCE's title bar (Options) JUCE's own look,
    // which the theme as JUCE's default would otherwise replace.
    void parentHierarchyChanged() override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    void languageChanged() override;

    // Shows or hides the preset sidebar, stores "sidebar" and lays the editor out again.
    void setPresetBrowserVisible(bool visible);
    // The mouse and keyboard help in the current language.
    void showHelp();
    // The settings menu at the target (the header's settings button), asynchronously.
    void showViewMenu(juce::Component* target);
    // The module menu of a card at the mouse position, asynchronously.
    void showModuleMenu(dorven::ModuleRack& rack, dorven::ModuleCard& card);
    // What the settings menu shows for the editor as it is now.
    dorven::menus::SettingsState getSettingsState() const;
    // Acts on a settings menu result (0 and unknown ids do nothing).
    void handleSettingsResult(int result);
    // Tells that a language or skin choice could not be written to the settings file.
    void settingNotSaved();
    // Acts on a module menu result for a card of a rack (0 does nothing).
    void handleModuleMenuResult(dorven::ModuleRack& rack, dorven::ModuleCard& card, int result);

    // Changes the interface scale (0.75..2.0) and resizes the window by the same ratio.
    void setUiScale(float scale);
    float getUiScale() const { return uiScale; }
    // The content's current transform scale.
    float getContentScale() const { return contentScale; }
    // Full screen on and off: the stand-alone window's own, or the display's work area in a host.
    void toggleFullScreen();
    // Places the children of the content in area (content coordinates).
    void layoutContent(juce::Rectangle<int> area);

    // Both racks' layout texts, "band rack|module rack".
    juce::String getModuleLayout() const;
    // Applies a layout text to both racks and stores the result.
    void applyModuleLayout(const juce::String& layout);
    // Stores the current layout as "modules".
    void saveModuleLayout();
    const juce::String& getDefaultLayout() const { return defaultLayout; }

    // Renders the cached background at a pixel scale.
    void renderBackground(float scale);
    const juce::Image& getBackgroundImage() const { return backgroundImage; }

    // Selects a band when it is in use, else clears the selection.
    void selectBand(int band);
    // Whether the "match" card is open, and opening or collapsing it (the graph panel's Match).
    bool isMatchCardOpen() const;
    void toggleMatchCard();

    bool hasStandaloneBar() const { return standaloneBar != nullptr; }
    bool isFileDragOver() const { return fileDragOver; }

    // Children, for the layout and the tests.
    juce::Component& getContent() { return content; }
    dorven::HeaderBar& getHeader() { return header; }
    dorven::PresetSidebar& getSidebar() { return sidebar; }
    dorven::GraphPanel& getGraphPanel() { return graphPanel; }
    dorven::FrequencyGraph& getFrequencyGraph() { return graphPanel.graph; }
    dorven::EQBandComponent& getBandEditor() { return bandEditor; }
    dorven::BandsPanel& getBandsPanel() { return bandsPanel; }
    dorven::BandActions& getBandActions() { return bandActions; }
    dorven::StandaloneBar* getStandaloneBar() { return standaloneBar.get(); }
    dorven::PresetActions& getPresetActions() { return presetActions; }
    dorven::ModuleRack& getBandRack() { return bandRack; }
    dorven::ModuleRack& getModuleRack() { return moduleRack; }
    dorven::ModuleCard* findCard(const juce::String& id);
    dorven::HelpOverlay& getHelpOverlay() { return helpOverlay; }
    dorven::AboutOverlay& getAboutOverlay() { return aboutOverlay; }
    const std::vector<juce::Rectangle<int>>& getPanelRects() const { return panelRects; }
    juce::Rectangle<int> getHeaderRect() const { return headerRect; }
    juce::MouseListener& getFocusFrameListener() { return mouseEndsFocusFrames; }

private:
    // Hears mouse presses on every nested child; a press hides the keyboard focus frames.
    struct MouseEndsFocusFrames : public juce::MouseListener
    {
        explicit MouseEndsFocusFrames(DorvenAudioProcessorEditor& e) : editor(&e) {}
        void mouseDown(const juce::MouseEvent&) override;
        DorvenAudioProcessorEditor* editor;
    };

    // The one child holding every panel; scaled by the interface scale; paints the background.
    struct Content : public juce::Component
    {
        explicit Content(DorvenAudioProcessorEditor& e) : editor(&e) { setOpaque(true); }
        void paint(juce::Graphics&) override;
        DorvenAudioProcessorEditor* editor;
    };

    void wireCallbacks();
    void paintContent(juce::Graphics&);
    // The 24 bands as the card summaries count them.
    std::vector<dorven::BandSettings> readBands() const;
    void presetLoaded();
    void presetListChanged();
    void bandDoubleClicked(int band);
    void selectionChanged(int primary);
    bool barCanOpen(const juce::String& path) const;

    MouseEndsFocusFrames mouseEndsFocusFrames { *this };
    DorvenAudioProcessor& processor;
    dorven::theme::LookAndFeel theme;
    juce::LookAndFeel_V4 windowLook; // the stand-alone title bar's buttons', while the editor lives
    dorven::BandActions bandActions { processor };
    dorven::PresetActions presetActions { processor, this };
    dorven::TooltipHost tooltipHost { *this }; // tooltips while the pointer is over the editor
    dorven::HeaderBar header { processor, presetActions };
    dorven::PresetSidebar sidebar { processor, presetActions };
    dorven::GraphPanel graphPanel { processor, bandActions };
    dorven::EQBandComponent bandEditor { processor, bandActions };
    dorven::AnalyzerPanel analyzerPanel { processor };
    dorven::BandsPanel bandsPanel { processor, bandActions };
    dorven::ProcessingPanel processingPanel { processor };
    dorven::GlobalPanel globalPanel { processor };
    dorven::MatchPanel matchPanel { processor, bandActions };
    std::unique_ptr<dorven::StandaloneBar> standaloneBar; // stand-alone build only

    Content content { *this };
    dorven::ModuleCard bandCard { "band", "Band", bandEditor, 620, false };
    dorven::ModuleCard dynamicCard { "dynamic", "Dynamic EQ", *bandEditor.getDynamicPanel(), 400, true };
    dorven::ModuleCard analyzerCard { "analyzer", "Analyzer", analyzerPanel, 235, true };
    dorven::ModuleCard bandsCard { "bands", "Bands", bandsPanel, 275, true };
    dorven::ModuleCard processingCard { "processing", "Processing", processingPanel, 170, true };
    dorven::ModuleCard matchCard { "match", "EQ Match", matchPanel, 320, true };
    dorven::ModuleCard globalCard { "global", "Global", globalPanel, 250, true };
    dorven::ModuleRack bandRack;
    dorven::ModuleRack moduleRack;
    juce::String defaultLayout;
    dorven::HelpOverlay helpOverlay;
    dorven::AboutOverlay aboutOverlay;
    dorven::FocusReturn focusReturn { *this }; // the keyboard comes back after each pop-up

    float uiScale = 1.0f;
    float contentScale = 1.0f;
    int savedWidth = 0;
    int savedHeight = 0;
    std::vector<juce::Rectangle<int>> panelRects;
    juce::Rectangle<int> headerRect;
    juce::Image backgroundImage;
    float backgroundScale = 1.0f;
    bool fileDragOver = false;
    std::array<dorven::BandParameters, dorven::numBands> bandParameters;
    // The window's frame callbacks drive every panel's polls (see UiTimer).
    dorven::theme::UiTimer::FrameSource frameSource { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DorvenAudioProcessorEditor)
};
