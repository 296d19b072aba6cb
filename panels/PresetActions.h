#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class DorvenAudioProcessor;

namespace dorven
{
class PresetLibrary;

// Every preset command of the interface: loading, stepping, saving with its dialogs, renaming,
// deleting, duplicating, favourites, revert, "Init", preset files, the preset folder and the two
// preset menus. Dialogs, menus and the file chooser are asynchronous; their callbacks hold a weak
// reference to this object's alive flag and do nothing once it is gone. At most one dialog and one
// file chooser exist at a time. Message thread only.
class PresetActions
{
public:
    // What the commands reach outside the program. Defaults: JUCE's asynchronous message box,
    // startProcessWithoutShell and the system clipboard; tests replace them.
    struct Services
    {
        std::function<void(const juce::String& text)> showMessageBox;   // a finished, translated text
        std::function<bool(const juce::StringArray& arguments)> startProcess;
        std::function<juce::String()> readClipboard;
        std::function<void(const juce::String& text)> writeClipboard;
    };

    // parent: the component dialogs belong to and take their look-and-feel from (may be null).
    PresetActions(DorvenAudioProcessor& processor, juce::Component* parent);
    ~PresetActions();

    // After the parameters were replaced by a preset, a preset file, pasted settings or "Init".
    std::function<void()> onPresetLoaded;
    // After an action that can change the list, the favourites or the current preset's name.
    std::function<void()> onListChanged;

    Services services;

    // One undo step, then loads entry index; false (with a message) when it cannot be read or applied.
    bool load(int index);
    // Refreshes the list, then loads the previous (-1) or next (+1) valid entry, wrapping around.
    void step(int delta);
    // Overwrites the current user preset; otherwise (factory, damaged, none) the "Save preset" dialog.
    void save();
    // The "Save preset" dialog.
    void saveAs();
    // Writes a user preset under the name, replacing one of the same name.
    void saveNew(const juce::String& name, const juce::String& category, const juce::String& description);
    // The "Rename preset" dialog for a user preset.
    void rename(int index);
    // Asks, then moves a user preset's file to the trash.
    void remove(int index);
    // Copies an entry into the user folder (not loaded).
    void duplicate(int index);
    void toggleFavorite(int index);
    // Loads the current preset again (one undo step) when it is listed.
    void revert();
    // One undo step, then the "Init" state.
    void resetToInit();
    // File chooser, then one undo step and the chosen preset file.
    void loadFromFile();
    // The preset file chosen in loadFromFile's chooser (an empty path does nothing).
    void loadChosenFile(const juce::File& file);
    // Creates the preset folder when needed and opens it in the file manager.
    void openPresetFolder();

    // Options menu: every preset by category and the preset commands. A preset's item is the
    // base plus its list index at the time the menu is built.
    void showOptionsMenu(juce::Component* target);
    juce::PopupMenu buildOptionsMenu() const;
    // The callback showOptionsMenu hands to the menu: checks the alive flag, then the result. It
    // keeps the ids of the list as it is now, so that a preset picked after the list was read
    // again is found by its id.
    std::function<void(int)> makeOptionsMenuCallback();
    // A result, with the ids of the list the menu was built from (by default the list as it is).
    void handleOptionsMenuResult(int result);
    void handleOptionsMenuResult(int result, const juce::StringArray& listedIds);

    // Context menu of one entry, opened at the mouse position.
    void showPresetMenu(int index, juce::Component* target);
    juce::PopupMenu buildPresetMenu(int index) const;
    // The callback showPresetMenu hands to the menu; keeps the entry's id and file.
    std::function<void(int)> makePresetMenuCallback(int index);
    void handlePresetMenuResult(const juce::String& id, const juce::File& file, int result);

    // A question dialog; runs confirmed only for the confirming button. Texts arrive translated.
    void confirm(const juce::String& title, const juce::String& message, const juce::String& buttonText,
                 std::function<void()> confirmed);
    // Opens a dialog modally (replacing an open one as cancelled) and delivers its result once.
    void showDialog(std::unique_ptr<juce::AlertWindow> window, std::function<void(int, juce::AlertWindow&)> callback);
    // The message box with the title "DORVEN" and one "OK" button; the text is translated here.
    void showMessage(const juce::String& text);

    // The open dialog, or null.
    juce::AlertWindow* getDialog() const { return dialog.get(); }
    // Dismisses the open dialog with a result as one of its buttons would and delivers it now
    // (its pending modal callback then finds nothing to do). False when no dialog is open.
    bool finishDialog(int result);
    // The callback the open dialog's modal state was given (it checks the alive flag first);
    // empty when no dialog is open.
    std::function<void(int)> makeDialogCallback();
    // The file chooser of the last loadFromFile, or null.
    juce::FileChooser* getChooser() const { return chooser.get(); }
    // The callback the file chooser is given, by the chosen file; it checks the alive flag first.
    std::function<void(const juce::File&)> makeChooserCallback();

private:
    std::function<void(int)> dialogCallbackFor(juce::uint32 serial);
    void deliverDialogResult(juce::uint32 serial, int result);
    void askToReplace(const juce::String& name, const juce::String& category, const juce::String& description);
    void clearDefaultPreset();
    void openInFileManager(const juce::File& folder);
    void listChanged();
    void presetLoaded();
    void repaintParent(juce::Rectangle<int> screenArea);
    // Gives a menu the look-and-feel of the component it opens from (else the dialogs' parent),
    // so it is drawn in the theme instead of JUCE's default look.
    void themeMenu(juce::PopupMenu& menu, juce::Component* target) const;

    DorvenAudioProcessor& processor;
    PresetLibrary& library;
    juce::Component* parent;
    std::unique_ptr<juce::AlertWindow> dialog;
    juce::uint32 dialogSerial = 0;  // the open dialog's number; 0 while none is open
    juce::uint32 lastSerial = 0;
    std::function<void(int, juce::AlertWindow&)> dialogResult;
    std::unique_ptr<juce::FileChooser> chooser;
    std::shared_ptr<bool> alive;

    JUCE_DECLARE_NON_COPYABLE(PresetActions)
};

// Starts arguments[0] with the rest as its arguments through fork and exec (no shell), its output
// discarded; finished children are reaped at the next start. Message thread.
bool startProcessWithoutShell(const juce::StringArray& arguments);
} // namespace dorven
