/*
 * Carries out preset commands by calling the PresetLibrary, with an undo step before a load or
 * reset replaces the settings, and reports back through onPresetLoaded, onListChanged or a message
 * box. Commands that need an answer build a window, hand it to showDialog with a callback and
 * return at once; the result arrives later in deliverDialogResult, which matches it by serial
 * number. By then the list may have changed or this object may be gone, so presets are looked up
 * again by id and a weak reference to alive is tested before the object is touched.
 */
#include "panels/PresetActions.h"

#include "engine/PluginProcessor.h"
#include "state/FactoryPresets.h"
#include "state/PresetFormat.h"
#include "state/PresetLibrary.h"
#include "state/Translations.h"

#include <algorithm>
#include <vector>

namespace dorven
{
using i18n::tr;
using i18n::trFormat;

bool startProcessWithoutShell(const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    // A child that has exited stays a zombie until it is waited for; isRunning waits without blocking.
    static std::vector<std::unique_ptr<juce::ChildProcess>> started;
    // Finished children are dropped here, before the new one is added, so the list holds the
    // processes still running plus the latest.
    started.erase(std::remove_if(started.begin(), started.end(), [](auto& p) { return ! p->isRunning(); }),
                  started.end());

    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start(arguments, 0))
        return false;
    // The static list keeps the ChildProcess after this function returns, so that a later call can
    // still wait for it.
    started.push_back(std::move(process));
    return true;
}

namespace
{
// A dialog window; JUCE 7's AlertWindow cannot give its message back, so it is also kept in the
// window's "message" property.
std::unique_ptr<juce::AlertWindow> makeWindow(const juce::String& title, const juce::String& message,
                                              juce::MessageBoxIconType icon, juce::Component* parent)
{
    auto window = std::make_unique<juce::AlertWindow>(title, message, icon, parent);
    window->getProperties().set("message", message);
    return window;
}
} // namespace

// The weak references handed to callbacks expire when alive loses its one owner, which is this
// object.
PresetActions::PresetActions(DorvenAudioProcessor& p, juce::Component* parentComponent)
    : processor(p), library(p.presetLibrary), parent(parentComponent), alive(std::make_shared<bool>(true))
{
    // The message box is not owned here and can outlive this object, so its callback tests the
    // weak reference before it uses the captured pointer.
    services.showMessageBox = [this](const juce::String& text) {
        juce::AlertWindow::showMessageBoxAsync(
            juce::MessageBoxIconType::WarningIcon, "DORVEN", text, tr("OK"), parent,
            juce::ModalCallbackFunction::create([weak = std::weak_ptr<bool>(alive), this](int) {
                if (! weak.expired())
                    repaintParent({});
            }));
    };
    services.startProcess = startProcessWithoutShell;
    services.readClipboard = [] { return juce::SystemClipboard::getTextFromClipboard(); };
    services.writeClipboard = [](const juce::String& text) { juce::SystemClipboard::copyTextToClipboard(text); };
}

PresetActions::~PresetActions()
{
    *alive = false;
    // Ending the modal state makes JUCE post the dialog's callback for later. By the time it runs,
    // alive has been reset and the callback returns without touching this object.
    if (dialog != nullptr)
        dialog->exitModalState(0);
    alive.reset();
    chooser.reset();
    dialog.reset();
    dialogResult = nullptr;
    onListChanged = nullptr;
    onPresetLoaded = nullptr;
}

void PresetActions::listChanged()
{
    if (onListChanged)
        onListChanged();
}

void PresetActions::presetLoaded()
{
    if (onPresetLoaded)
        onPresetLoaded();
}

// The text goes through tr here, so callers can pass the library's error strings as they come.
void PresetActions::showMessage(const juce::String& text)
{
    if (services.showMessageBox)
        services.showMessageBox(tr(text));
}

bool PresetActions::load(int index)
{
    // The undo step must come before the load, while the old settings are still in place. It is
    // also taken when the load then fails.
    processor.stateManager.pushUndo();
    juce::String error;
    if (! library.load(index, &error))
    {
        showMessage(error);
        return false;
    }
    presetLoaded();
    return true;
}

void PresetActions::step(int delta)
{
    // Refreshing can move entries, so the count and the current index are read after it.
    library.refresh();
    const int n = library.getNumEntries();
    if (n == 0)
        return;

    // This is -1 when the current preset is not listed; stepping then starts at the first entry
    // going forward and at the last going back.
    int c = library.indexOfId(library.currentId);
    for (int tries = 0; tries < n; ++tries)
    {
        // Adding n keeps the left side of % from going negative: with 5 entries, index 0 and delta
        // -1 give (5 + 0 - 1) % 5 = 4. Damaged entries are passed over, and after n tries the loop
        // ends without a load or an undo step.
        c = c >= 0 ? (n + c + delta) % n : (delta <= 0 ? n - 1 : 0);
        if (library.getEntry(c).valid)
        {
            load(c);
            return;
        }
    }
}

void PresetActions::save()
{
    const int index = library.indexOfId(library.currentId);
    const auto entry = library.getEntry(index);
    // Overwriting in place needs a listed, valid user entry, because its file is the one written
    // to.
    if (index < 0 || entry.isFactory || ! entry.valid)
    {
        saveAs();
        return;
    }

    juce::String error;
    // The entry's own name, category and description are passed back, so a plain save changes none
    // of them. markClean is left out when the write fails, since the settings are then still
    // unsaved.
    if (library.writePresetFile(entry.file, entry.name, &error, entry.category, entry.description))
        library.markClean();
    else
        showMessage(error);
    listChanged();
}

void PresetActions::saveAs()
{
    const int index = library.indexOfId(library.currentId);
    const auto entry = library.getEntry(index);

    // categories keeps the untranslated names and shown their translations in the same order, so
    // an index chosen in the box leads back to the name to store. "User" stands first because
    // index 0 is the fallback.
    juce::StringArray categories { "User" };
    for (const auto& category : getPresetCategories())
        if (category != "Init")
            categories.add(category);
    juce::StringArray shown;
    for (const auto& category : categories)
        shown.add(tr(category));

    auto window = makeWindow(
        tr("Save preset"), tr("The preset is saved in your user library:") + "\n" + library.presetFolder.getFullPathName(),
        juce::MessageBoxIconType::NoIcon, parent);
    window->addTextEditor("name", library.currentName == "Init" ? tr("My Preset") : library.currentName, tr("Name"));
    window->addComboBox("category", shown, tr("Category"));
    // A current preset that is not listed, or whose category is not offered, gives -1, which jmax
    // turns into 0, "User".
    const int found = index >= 0 ? categories.indexOf(entry.category) : -1;
    window->getComboBoxComponent("category")->setSelectedItemIndex(juce::jmax(found, 0), juce::dontSendNotification);
    // A factory preset's description is not carried over into the user's copy; the field starts
    // empty.
    window->addTextEditor("description", index >= 0 && ! entry.isFactory ? entry.description : juce::String(),
                          tr("Description (optional)"));
    window->addButton(tr("Save"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));

    // categories is captured by value because saveAs has returned by the time a button is pressed.
    showDialog(std::move(window), [this, categories](int result, juce::AlertWindow& w) {
        if (result != 1)
            return;
        const auto name = w.getTextEditorContents("name").trim();
        auto* box = w.getComboBoxComponent("category");
        // The box reports -1 without a selection, which again becomes index 0.
        const auto category = box != nullptr ? categories[juce::jmax(box->getSelectedItemIndex(), 0)] : juce::String("User");
        const auto description = w.getTextEditorContents("description").trim();

        juce::String error;
        // An empty result from validateName means the name was refused and error says why; nothing
        // is written.
        if (library.validateName(name, &error).isEmpty())
        {
            showMessage(error);
            return;
        }
        if (library.userPresetExists(name))
        {
            // Asked after this dialog is gone, so the question is not stacked on it.
            juce::MessageManager::callAsync([this, weak = std::weak_ptr<bool>(alive), name, category, description] {
                // This runs from a later message, when the object may already have been destroyed.
                if (weak.expired())
                    return;
                askToReplace(name, category, description);
            });
            return;
        }
        if (! library.saveUserPreset(name, category, description, &error))
            showMessage(error);
        listChanged();
    });
}

void PresetActions::askToReplace(const juce::String& name, const juce::String& category, const juce::String& description)
{
    // name, category and description are copied into the callback, as the "Save preset" window
    // that supplied them is gone by then.
    confirm(tr("Replace preset?"),
            trFormat("A user preset called \"{name}\" already exists. Replace it?", { { "name", name } }), tr("Replace"),
            [this, name, category, description] { saveNew(name, category, description); });
}

void PresetActions::saveNew(const juce::String& name, const juce::String& category, const juce::String& description)
{
    juce::String error;
    if (! library.saveUserPreset(name, category, description, &error))
        showMessage(error);
    listChanged();
}

void PresetActions::rename(int index)
{
    // An index from an outdated list may be out of range; it is ignored without a message.
    if (index < 0 || index >= library.getNumEntries())
        return;
    const auto entry = library.getEntry(index);
    if (entry.isFactory)
        return;

    auto window = makeWindow(tr("Rename preset"), juce::String(), juce::MessageBoxIconType::NoIcon, parent);
    window->addTextEditor("name", entry.name, tr("New name"));
    window->addButton(tr("Rename"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));

    // The id is kept rather than the index, because the list can be reordered while the dialog is
    // open. indexOfId finds the present position when the answer comes.
    showDialog(std::move(window), [this, id = entry.id](int result, juce::AlertWindow& w) {
        if (result != 1)
            return;
        juce::String error;
        // A message also after a rename whose favourites could not be written.
        library.renameUserPreset(library.indexOfId(id), w.getTextEditorContents("name"), &error);
        // The return value is not used: error alone decides, as it can be filled after a
        // successful rename too.
        if (error.isNotEmpty())
            showMessage(error);
        listChanged();
    });
}

void PresetActions::remove(int index)
{
    if (index < 0 || index >= library.getNumEntries())
        return;
    const auto entry = library.getEntry(index);
    if (entry.isFactory)
        return;

    confirm(tr("Delete preset?"), trFormat("\"{name}\" will be moved to the Trash.", { { "name", entry.name } }),
            tr("Delete"), [this, id = entry.id] {
                // The library keeps the file when the move fails.
                juce::String error;
                // There are two kinds of trouble: a failed move gets a fixed text, while a
                // successful removal that left an error shows that error.
                if (! library.removeUserPreset(library.indexOfId(id), &error))
                    showMessage(tr("The preset could not be moved to the Trash."));
                else if (error.isNotEmpty())
                    showMessage(error);
                listChanged();
            });
}

void PresetActions::duplicate(int index)
{
    juce::String error;
    // A negative return value means that no copy was made.
    if (library.duplicate(index, &error) < 0)
        showMessage(error);
    listChanged();
}

void PresetActions::toggleFavorite(int index)
{
    if (index < 0 || index >= library.getNumEntries())
        return;
    const auto entry = library.getEntry(index);
    juce::String error;
    if (! library.setFavorite(entry, ! library.isFavorite(entry.id), &error))
        showMessage(error);
    listChanged();
}

void PresetActions::revert()
{
    const int index = library.indexOfId(library.currentId);
    // load takes the undo step, so none is pushed here.
    if (index >= 0)
        load(index);
}

void PresetActions::resetToInit()
{
    processor.stateManager.pushUndo();
    library.resetToInit();
    presetLoaded();
}

void PresetActions::loadFromFile()
{
    // The chooser is a member because launchAsync returns at once and the object must live until
    // the user answers. Calling this again replaces the earlier chooser.
    chooser = std::make_unique<juce::FileChooser>(tr("Load DORVEN preset"), library.presetFolder,
                                                  juce::String("*") + presetFileExtension, true, false, parent);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [chosen = makeChooserCallback()](const juce::FileChooser& fc) { chosen(fc.getResult()); });
}

std::function<void(const juce::File&)> PresetActions::makeChooserCallback()
{
    return [this, weak = std::weak_ptr<bool>(alive)](const juce::File& file) {
        if (weak.expired())
            return;
        loadChosenFile(file);
    };
}

void PresetActions::loadChosenFile(const juce::File& file)
{
    // A cancelled chooser returns an empty File, so cancelling takes no undo step.
    if (file.getFullPathName().isEmpty())
        return;
    processor.stateManager.pushUndo();
    juce::String error;
    if (library.loadFromFile(file, &error))
        presetLoaded();
    else
        showMessage(error);
}

void PresetActions::openPresetFolder()
{
    const auto folder = library.presetFolder;
    if (! folder.isDirectory())
        folder.createDirectory();
    openInFileManager(folder);
}

void PresetActions::openInFileManager(const juce::File& folder)
{
    // The path is one argument of xdg-open: no shell ever sees it, so a folder named with shell
    // syntax is opened, never run.
    const auto path = folder.getFullPathName();
    // The folder is tested again because createDirectory can fail; in that case nothing is
    // started.
    if (path.isNotEmpty() && folder.isDirectory() && services.startProcess)
        services.startProcess(juce::StringArray { "xdg-open", path });
}

void PresetActions::confirm(const juce::String& title, const juce::String& message, const juce::String& buttonText,
                            std::function<void()> confirmed)
{
    auto window = makeWindow(title, message, juce::MessageBoxIconType::QuestionIcon, parent);
    window->addButton(buttonText, 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // Cancel delivers 0 and a replaced dialog delivers nothing at all, so confirmed runs for
    // result 1 alone.
    showDialog(std::move(window), [confirmed = std::move(confirmed)](int result, juce::AlertWindow&) {
        if (result == 1 && confirmed)
            confirmed();
    });
}

void PresetActions::showDialog(std::unique_ptr<juce::AlertWindow> window,
                               std::function<void(int, juce::AlertWindow&)> callback)
{
    // A dialog that is replaced counts as cancelled: its serial no longer matches, so its
    // pending callback finds nothing to do.
    juce::Rectangle<int> replaced;
    if (dialog != nullptr)
    {
        // The bounds are read while the old window still exists; the repaint has to wait until the
        // assignment below has destroyed it.
        replaced = dialog->getScreenBounds();
        dialog->exitModalState(0);
    }
    dialog = std::move(window);
    if (! replaced.isEmpty())
        repaintParent(replaced);
    dialogResult = std::move(callback);
    dialogSerial = ++lastSerial;
    // 0 is reserved for no open dialog, so it is skipped when the 32-bit counter wraps around.
    if (dialogSerial == 0)
        dialogSerial = ++lastSerial;

    if (parent != nullptr && &dialog->getLookAndFeel() != &parent->getLookAndFeel())
        dialog->setLookAndFeel(&parent->getLookAndFeel());

    // The last argument stops JUCE from deleting the window when it is dismissed, since the
    // unique_ptr owns it.
    dialog->enterModalState(true, juce::ModalCallbackFunction::create(dialogCallbackFor(dialogSerial)), false);

    // JUCE gives the focus to the first button; a dialog that asks for a name takes typing at once.
    for (auto* child : dialog->getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
        {
            field->grabKeyboardFocus();
            break;
        }
}

std::function<void(int)> PresetActions::dialogCallbackFor(juce::uint32 serial)
{
    // The serial is copied into the callback, so a late result still carries the number of the
    // dialog it came from.
    return [self = this, weak = std::weak_ptr<bool>(alive), serial](int result) {
        if (weak.expired())
            return;
        self->deliverDialogResult(serial, result);
    };
}

std::function<void(int)> PresetActions::makeDialogCallback()
{
    if (dialog == nullptr)
        return {};
    return dialogCallbackFor(dialogSerial);
}

bool PresetActions::finishDialog(int result)
{
    if (dialog == nullptr)
        return false;
    // The result is delivered directly, without waiting for the modal callback, so the dialog's
    // callback has run when this returns.
    deliverDialogResult(dialogSerial, result);
    return true;
}

void PresetActions::deliverDialogResult(juce::uint32 serial, int result)
{
    // Only the open dialog's own result counts (a serial, not the window's address, which a
    // later dialog may reuse).
    if (dialog == nullptr || serial != dialogSerial)
        return;
    // Window, callback and serial are taken out of the members before anything else runs. The
    // callback may then open a new dialog through showDialog without disturbing this one, and a
    // second result for this serial is dropped.
    std::unique_ptr<juce::AlertWindow> window = std::move(dialog);
    auto callback = std::move(dialogResult);
    dialogResult = nullptr;
    dialogSerial = 0;
    // After a button press the window is no longer modal; when called through finishDialog it
    // usually still is and has to be ended here.
    if (window->isCurrentlyModal(false))
        window->exitModalState(result);
    const auto covered = window->getScreenBounds();
    // The window is kept alive during the callback, which reads the text fields from it.
    if (callback)
        callback(result, *window);
    // The window must be gone before the parent is repainted, and its bounds were therefore saved
    // above.
    window.reset();
    repaintParent(covered);
}

void PresetActions::repaintParent(juce::Rectangle<int> screenArea)
{
    // JUCE 7 on X11 without a compositor can leave a closed dialog's pixels on the window below
    // until something else repaints there: paint the uncovered area (or all of it) once.
    if (parent == nullptr)
        return;
    // An empty area stands for the whole parent. A parent that is not showing is repainted whole
    // too, without converting screen coordinates.
    if (screenArea.isEmpty() || ! parent->isShowing())
        parent->repaint();
    else
        parent->repaint(parent->getLocalArea(nullptr, screenArea));
}
} // namespace dorven
