#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

// Linux refuses thread names longer than 15 characters, and JUCE then starts the thread unnamed:
// every thread the program names must fit, or it never shows in the system's tools.
TEST(ThreadNames, EveryNamedThreadFitsLinuxsLimit)
{
    const auto root = dorven::test::sourceRoot();
    ASSERT_TRUE(root.isDirectory());

    // juce::Thread("name") in a constructor or initialiser, and TimeSliceThread member { "name" }.
    const std::regex named(R"re((?:Thread\s*\(\s*|TimeSliceThread\s+\w+\s*\{\s*)"([^"]*)")re");
    int found = 0;
    juce::StringArray tooLong;
    for (const auto& file : dorven::test::programSources())
    {
        const auto text = file.loadFileAsString().toStdString();
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
        {
            ++found;
            const auto name = (*it)[1].str();
            if (name.size() > 15)
                tooLong.add(file.getRelativePathFrom(root) + ": \"" + name + "\"");
        }
    }
    EXPECT_GE(found, 4);
    EXPECT_TRUE(tooLong.isEmpty()) << tooLong.joinIntoString("\n");
}
