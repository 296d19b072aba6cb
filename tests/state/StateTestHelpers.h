#pragma once

#include "engine/PluginProcessor.h"
#include "state/FactoryPresets.h"
#include "state/PresetLibrary.h"
#include "state/SettingsFile.h"
#include "state/Translations.h"

#include <gtest/gtest.h>

#include <memory>

namespace dorven::test
{
// A processor in a clean temporary home: no DORVEN folder, no trash folders.
class ProcessorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearUserFolders();
        i18n::setLanguage("en", false); // messages are compared in English
        processor = std::make_unique<DorvenAudioProcessor>();
    }

    void TearDown() override
    {
        processor.reset();
        clearUserFolders();
    }

    static void clearUserFolders()
    {
        getUserDataFolder().deleteRecursively();
        juce::File("~/.local/share/Trash").deleteRecursively();
        juce::File("~/.Trash").deleteRecursively();
    }

    // Plain value of a parameter.
    float value(const juce::String& id) const
    {
        auto* parameter = processor->apvts.getParameter(id);
        return parameter->convertFrom0to1(parameter->getValue());
    }

    void set(const juce::String& id, float plain) { setParameterValue(processor->apvts, id, plain); }

    BandSettings band(int index) const { return readBandSettings(processor->apvts, index); }

    PresetLibrary& library() { return processor->presetLibrary; }

    static juce::File presetFile(const juce::String& relativePath)
    {
        return getPresetFolder().getChildFile(relativePath);
    }

    static juce::File writeText(const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText(text);
        return file;
    }

    static juce::String presetText(const juce::String& name, const juce::String& bands = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DORVENPreset formatVersion=\"2\" name=\"" + name
             + "\" category=\"User\">" + bands + "</DORVENPreset>";
    }

    static int factoryCount() { return (int) getFactoryPresets().size(); }

    std::unique_ptr<DorvenAudioProcessor> processor;
};
} // namespace dorven::test
