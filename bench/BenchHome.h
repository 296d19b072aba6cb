/*
 * Points HOME and XDG_DOCUMENTS_DIR at a new temporary folder for as long as one object lives,
 * then puts both variables back and deletes the folder with everything in it.
 */
#pragma once
// A fresh home folder for the processor's files while it exists; the old HOME comes back after.
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TemporaryHome
{
public:
    TemporaryHome() : folder(juce::File::createTempFile("dorven-bench-home"))
    {
        folder.createDirectory();
        for (const char* name : { "HOME", "XDG_DOCUMENTS_DIR" })
        {
            const char* value = std::getenv(name);
            // Saved before setenv replaces it, and copied because the pointer from getenv may not
            // survive that call; nullopt marks a variable that was unset, so the destructor unsets
            // it again.
            saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            setenv(name, folder.getFullPathName().toRawUTF8(), 1);
        }
    }
    ~TemporaryHome()
    {
        for (const auto& [name, value] : saved)
            value ? (void) setenv(name, value->c_str(), 1) : (void) unsetenv(name);
        folder.deleteRecursively();
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    juce::File folder;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};
