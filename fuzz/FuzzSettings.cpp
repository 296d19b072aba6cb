// The settings file: the input written as the file, read, and one key stored into it.
#include "FuzzSupport.h"

#include "state/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    dorven::fuzz::writeInput(dorven::getSettingsFile(), data, size);
    const auto language = dorven::readSetting("language");
    dorven::readSetting("skin");
    dorven::writeSetting("skin", "dark");
    if (dorven::readSetting("skin") != "dark")
        __builtin_trap();
    juce::ignoreUnused(language);
    return 0;
}
