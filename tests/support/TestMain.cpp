#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/TestSupport.h"

#include <cstdlib>

// Every test program runs with JUCE's message manager and with HOME pointing at a
// temporary folder, so no test ever touches the real user's documents or settings.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    dorven::test::useTemporaryHome();
    // Without DISPLAY JUCE opens ":0", where a virtual display started by another test (the
    // end-to-end run) may be listening: unit tests stay headless unless a display is named.
    if (const char* display = std::getenv("DISPLAY"); display == nullptr || *display == 0)
        ::setenv("DISPLAY", ":65535", 1);
    juce::ScopedJuceInitialiser_GUI juceInit;
    const int result = RUN_ALL_TESTS();
    dorven::test::removeTemporaryHome();
    return result;
}
