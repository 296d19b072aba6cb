// The settings file: the input written as the file, read, and one key stored into it. Any
// document the XML guard takes also parses to the same tree as JUCE's own parser gives (which
// decodes attribute references itself, in quadratic time: so only for short inputs).
#include "FuzzSupport.h"

#include "state/SafeXml.h"
#include "state/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    if (auto ours = dorven::parseXmlSafely(reinterpret_cast<const char*>(data), size); ours != nullptr && size < 65536)
    {
        const auto juce = juce::parseXML(juce::String::fromUTF8(reinterpret_cast<const char*>(data), (int) size));
        if (juce == nullptr || ! ours->isEquivalentTo(juce.get(), false))
            __builtin_trap();
    }
    dorven::fuzz::writeInput(dorven::getSettingsFile(), data, size);
    const auto language = dorven::readSetting("language");
    dorven::readSetting("skin");
    dorven::writeSetting("skin", "dark");
    if (dorven::readSetting("skin") != "dark")
        __builtin_trap();
    juce::ignoreUnused(language);
    return 0;
}
