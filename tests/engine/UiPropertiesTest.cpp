/*
 * Pins how interface settings kept as ValueTree properties are read and written. Each table row
 * goes through an empty tree and the getter for its property's kind, so texts, missing values,
 * junk and out-of-range numbers are compared with one expected number. A second test covers the
 * write side, the defaults and the lookup by key.
 */
#include "engine/UiProperties.h"

#include <gtest/gtest.h>

namespace
{
using namespace dorven;

// Values as a saved state brings them back (texts), and as code stores them.
TEST(UiProperties, ReadsConvertFallBackAndLimit)
{
    struct Case
    {
        const ui::Property& property;
        juce::var stored;
        double expected;
    };
    // One number serves the three kinds: integers compare it cast to int, booleans test it against
    // 0.5.
    const Case cases[] = {
        { ui::analyzerMode, juce::var(), 3 },          // missing: default
        { ui::analyzerMode, "2", 2 },                  // text from a state
        { ui::analyzerMode, "7", 3 },                  // limited to 0..3
        { ui::analyzerMode, "-1", 0 },
        { ui::analyzerMode, "abc", 3 },                // not a number: default
        { ui::analyzerMode, 1.6, 2 },                  // rounded
        { ui::uiScale, "nan", 1.0 },                   // non-finite: default
        { ui::uiScale, "inf", 1.0 },
        { ui::uiScale, "5", 2.0 },
        { ui::uiScale, "0.1", 0.75 },
        { ui::editorWidth, "100000", 3840 },
        { ui::editorHeight, "12", 680 },
        { ui::zoomLow, "3", 10.0 },
        { ui::soloLevel, "30", 24.0 },
        { ui::presetTab, "7", 2 },
        { ui::analyzerTilt, juce::var(), 1 },
        { ui::analyzerTilt, "0", 0 },
        { ui::analyzerTilt, "false", 0 },
        { ui::sidebar, "1", 1 },
        { ui::sidebar, "junk", 1 },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree("UI");
        // A void value leaves the key unset, so that row exercises a missing property rather than
        // an empty one.
        if (!c.stored.isVoid())
            tree.setProperty(c.property.key, c.stored, nullptr);
        SCOPED_TRACE(juce::String(c.property.key) + " = " + c.stored.toString());
        if (c.property.kind == ui::Kind::boolean)
            EXPECT_EQ(ui::getBool(tree, c.property), c.expected >= 0.5);
        else if (c.property.kind == ui::Kind::integer)
            EXPECT_EQ(ui::getInt(tree, c.property), (int) c.expected);
        else
            EXPECT_DOUBLE_EQ(ui::getDouble(tree, c.property), c.expected);
    }
}

TEST(UiProperties, WritesAreLimitedAndDefaultsCoverTheAnalyserOptions)
{
    juce::ValueTree tree("UI");
    ui::setDouble(tree, ui::uiScale, 9.0);
    ui::setDouble(tree, ui::zoomHigh, std::numeric_limits<double>::quiet_NaN());
    ui::setInt(tree, ui::displayRange, -4);
    // Reading the raw property by its literal key shows that the limit is applied on writing, and
    // ties the test to the key text.
    EXPECT_DOUBLE_EQ((double) tree.getProperty("uiScale"), 2.0);
    EXPECT_DOUBLE_EQ((double) tree.getProperty("zoomHigh"), 40000.0);
    EXPECT_EQ((int) tree.getProperty("displayRange"), 0);

    juce::ValueTree fresh("UI");
    ui::writeConstructionDefaults(fresh);
    // The editor size is left out of the defaults, as the last check of this block shows; a new
    // default changes this count.
    EXPECT_EQ(fresh.getNumProperties(), 9);
    EXPECT_EQ((int) fresh.getProperty("analyzerMode"), 3);
    EXPECT_TRUE((bool) fresh.getProperty("analyzerTilt"));
    EXPECT_FALSE(fresh.hasProperty("editorWidth"));

    EXPECT_EQ(ui::findProperty("modules"), &ui::modules);
    // Lookup is case-sensitive and yields the address of the property object itself, or null.
    EXPECT_EQ(ui::findProperty("Modules"), nullptr);
    EXPECT_EQ(ui::allProperties().size(), 24);
}
} // namespace
