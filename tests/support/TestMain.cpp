#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/TestSupport.h"

// Every test program runs with JUCE's message manager and with HOME pointing at a
// temporary folder, so no test ever touches the real user's documents or settings.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    dorven::test::useTemporaryHome();
    juce::ScopedJuceInitialiser_GUI juceInit;
    const int result = RUN_ALL_TESTS();
    dorven::test::removeTemporaryHome();
    return result;
}
