/*
 * Checks how preset XML becomes band settings and parameter values, and how both are written back.
 * The band tests pass attribute text through parse and readBandText to readBand, or whole
 * documents to readBands, and need no processor. The document tests work on the fixture's
 * processor: they set parameters, build XML with createPresetXml, and apply XML with
 * applyPresetXml. Parameter state carries over within a test, so the tests move values away from
 * the expected result first; otherwise an apply that did nothing could pass.
 */
#include "state/PresetFormat.h"

#include "StateTestHelpers.h"

#include <cmath>
#include <functional>

namespace dorven::test
{
namespace
{
// A failed parse is recorded together with its text, but the null pointer is still returned. The
// callers here dereference the result at once, so the text passed in has to be well-formed XML.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    auto xml = juce::parseXML(text);
    EXPECT_NE(xml, nullptr) << text;
    return xml;
}

// Wraps the attributes in a single Band element, so an empty string gives a band with nothing set
// and shows the defaults. ok comes straight from readBand and tells whether the type was accepted.
BandSettings readBandText(const juce::String& attributes, bool& ok)
{
    auto xml = parse("<Band " + attributes + "/>");
    return readBand(*xml, ok);
}

TEST(PresetBandReader, ReadsTheCasesOfTheFormat)
{
    // A predicate instead of a full expected BandSettings, so a row names just the fields it is
    // about.
    struct Case
    {
        const char* attributes;
        std::function<bool(const BandSettings&)> check;
    };
    // Finite numbers clamp to the range: 5 Hz becomes 10 and 50000 becomes 40000. Text without a
    // number acts like zero, so "abc" also ends at 10. A slope goes up to the next one on offer,
    // 13 to 15 and 200 to 1000, and beyond the ends to 3 or 1000. Cut types change the default q
    // from 1 to 0.7071. An unknown placement falls back to stereo, and a trigger range with low
    // above high is kept as written.
    const std::vector<Case> cases {
        { "", [](const BandSettings& b) { return b.used && b.enabled && b.type == bell && b.freq == 1000.0f && b.q == 1.0f && b.slope == 12; } },
        { "type=\"LowCut\"", [](const BandSettings& b) { return b.type == lowCut && b.q == 0.7071f; } },
        { "type=\"lowcut\"", [](const BandSettings& b) { return b.type == lowCut; } },
        { "type=\"low cut\"", [](const BandSettings& b) { return b.type == lowCut; } },
        { "type=\"HIGH CUT\"", [](const BandSettings& b) { return b.type == highCut && b.q == 0.7071f; } },
        { "type=\"FlatTilt\"", [](const BandSettings& b) { return b.type == flatTilt && b.q == 1.0f; } },
        { "freq=\"5\"", [](const BandSettings& b) { return b.freq == 10.0f; } },
        { "freq=\"50000\"", [](const BandSettings& b) { return b.freq == 40000.0f; } },
        { "freq=\"abc\"", [](const BandSettings& b) { return b.freq == 10.0f; } },
        // Not finite: unreadable, so the default, never a clamp to a range end.
        { "freq=\"nan\"", [](const BandSettings& b) { return b.freq == 1000.0f; } },
        { "freq=\"inf\"", [](const BandSettings& b) { return b.freq == 1000.0f; } },
        { "gain=\"inf\"", [](const BandSettings& b) { return b.gain == 0.0f; } },
        { "gain=\"-inf\"", [](const BandSettings& b) { return b.gain == 0.0f; } },
        { "gain=\"nan\" q=\"nan\"", [](const BandSettings& b) { return b.gain == 0.0f && b.q == 1.0f; } },
        { "threshold=\"inf\" release=\"nan\"", [](const BandSettings& b) { return b.threshold == -30.0f && b.release == 150.0f; } },
        { "gain=\"-45\" q=\"100\" range=\"99\"", [](const BandSettings& b) { return b.gain == -30.0f && b.q == 40.0f && b.range == 30.0f; } },
        { "triggerLow=\"9000\" triggerHigh=\"100\"", [](const BandSettings& b) { return b.triggerLow == 9000.0f && b.triggerHigh == 100.0f; } },
        { "slope=\"13\"", [](const BandSettings& b) { return b.slope == 15; } },
        { "slope=\"1001\"", [](const BandSettings& b) { return b.slope == 1000; } },
        { "slope=\"200\"", [](const BandSettings& b) { return b.slope == 1000; } },
        { "slope=\"steep\"", [](const BandSettings& b) { return b.slope == 3; } },
        { "slope=\"-5\"", [](const BandSettings& b) { return b.slope == 3; } },
        { "slope=\" 24dB\"", [](const BandSettings& b) { return b.slope == 24; } },
        { "slope=\"99999999999999\"", [](const BandSettings& b) { return b.slope == 1000; } },
        { "placement=\"SIDE\"", [](const BandSettings& b) { return b.placement == placeSide; } },
        { "placement=\"mid\"", [](const BandSettings& b) { return b.placement == placeMid; } },
        { "placement=\"Centre\"", [](const BandSettings& b) { return b.placement == placeStereo; } },
        { "enabled=\"yes\"", [](const BandSettings& b) { return b.enabled; } },
        { "enabled=\"True\"", [](const BandSettings& b) { return b.enabled; } },
        { "enabled=\" 1\"", [](const BandSettings& b) { return b.enabled; } },
        { "enabled=\"0\"", [](const BandSettings& b) { return ! b.enabled; } },
        { "enabled=\"no\"", [](const BandSettings& b) { return ! b.enabled; } },
        { "enabled=\"on\"", [](const BandSettings& b) { return ! b.enabled; } },
        { "dynamic=\"1\" sidechain=\"y\" spectral=\"t\"", [](const BandSettings& b) { return b.dynamic && b.sidechain && b.spectral && ! b.autoTiming; } },
        // Attribute names are case-sensitive.
        { "Freq=\"200\" Gain=\"6\"", [](const BandSettings& b) { return b.freq == 1000.0f && b.gain == 0.0f; } },
    };

    for (const auto& c : cases)
    {
        // Starts false, so a row passes only if readBand sets it to true.
        bool ok = false;
        const auto band = readBandText(c.attributes, ok);
        EXPECT_TRUE(ok) << c.attributes;
        EXPECT_TRUE(c.check(band)) << c.attributes;
    }
}

// An unknown type refuses the band instead of falling back to a default. An empty type is refused
// too, although a missing type attribute means a bell. A blank inside "low cut" is accepted, a
// hyphen is not, and neither is a number.
TEST(PresetBandReader, RefusesShapesInNeitherList)
{
    for (const char* type : { "Wobble", "", "Low-Cut", "3" })
    {
        // Starts true here, the opposite of the test above, so that readBand has to clear it.
        bool ok = true;
        readBandText(juce::String("type=\"") + type + "\"", ok);
        EXPECT_FALSE(ok) << type;
    }
    // bandFromXml checks the element name as well as the type: Bands is refused in spite of its
    // valid type, while BAND passes because case does not matter.
    EXPECT_FALSE(bandFromXml(*parse("<Band type=\"Wobble\"/>")).has_value());
    EXPECT_FALSE(bandFromXml(*parse("<Bands type=\"Bell\"/>")).has_value());
    EXPECT_TRUE(bandFromXml(*parse("<BAND type=\"Notch\"/>")).has_value());
}

// The limit applies to valid bands, not to elements, so a refused band takes up no place.
TEST(PresetBandReader, CountsOnlyTheFirst24ValidBands)
{
    juce::String thirty, firstInvalid = "<Band type=\"Nope\" freq=\"99\"/>";
    for (int i = 0; i < 30; ++i)
        thirty << "<Band freq=\"" << (100 + i) << "\"/>";
    for (int i = 0; i < 24; ++i)
        firstInvalid << "<band freq=\"" << (200 + i) << "\"/>";

    // The frequencies run from 100 to 129. The first 24 are 100 to 123, so the last band kept has
    // 123.
    const auto fromThirty = readBands(*parse("<DORVENPreset>" + thirty + "</DORVENPreset>"));
    ASSERT_EQ(fromThirty.size(), 24u);
    EXPECT_EQ(fromThirty.back().freq, 123.0f);

    // Here 25 band elements stand in the document, the first of them invalid. The 24 after it all
    // fit, starting at 200, and the element called Other is passed over.
    const auto fromTwentyFive = readBands(*parse("<DORVENPreset>" + firstInvalid + "<Other/></DORVENPreset>"));
    ASSERT_EQ(fromTwentyFive.size(), 24u);
    EXPECT_EQ(fromTwentyFive.front().freq, 200.0f);
}

// There is no attribute for used: a band that stands in the document is a used one, as the
// reader's empty row shows.
TEST(PresetBandWriter, WritesTheAttributesInOrder)
{
    BandSettings band;
    band.type = lowShelf;
    band.slope = 1000;
    band.placement = placeSide;
    band.enabled = false;
    auto xml = bandToXml(band);
    const juce::StringArray expected { "type", "freq", "gain", "q", "slope", "placement", "enabled", "dynamic",
                                       "threshold", "range", "attack", "release", "sidechain", "autoTiming",
                                       "freeTrigger", "triggerLow", "triggerHigh", "spectral" };
    // Stops the test if the count differs, because the loop below reads the attributes by
    // position.
    ASSERT_EQ(xml->getNumAttributes(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(xml->getAttributeName(i), expected[i]);
    EXPECT_EQ(xml->getStringAttribute("type"), "LowShelf");
    EXPECT_EQ(xml->getStringAttribute("slope"), "1000");
    EXPECT_EQ(xml->getStringAttribute("placement"), "Side");
    EXPECT_EQ(xml->getStringAttribute("enabled"), "0");
}

// Values pass through normalised parameter values, so floats compare within a small tolerance.
void expectSameBand(const BandSettings& a, const BandSettings& b)
{
    // The tolerance is relative above 1 and absolute below it: 9000 may be off by 0.09, while 0.5
    // may be off by 0.00001.
    auto near = [](float x, float y) { return std::abs(x - y) <= 1.0e-5f * std::max(1.0f, std::abs(y)); };
    EXPECT_EQ(a.used, b.used);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.slope, b.slope);
    EXPECT_EQ(a.placement, b.placement);
    EXPECT_EQ(a.dynamic, b.dynamic);
    EXPECT_EQ(a.sidechain, b.sidechain);
    EXPECT_EQ(a.autoTiming, b.autoTiming);
    EXPECT_EQ(a.freeTrigger, b.freeTrigger);
    EXPECT_EQ(a.spectral, b.spectral);
    // The float fields are listed by hand. A float added to BandSettings has to be added here too,
    // or the round trip would not notice its loss.
    for (auto [x, y] : { std::pair { a.freq, b.freq }, { a.gain, b.gain }, { a.q, b.q }, { a.threshold, b.threshold },
                         { a.range, b.range }, { a.attack, b.attack }, { a.release, b.release },
                         { a.triggerLow, b.triggerLow }, { a.triggerHigh, b.triggerHigh } })
        EXPECT_TRUE(near(x, y)) << x << " vs " << y;
}

class PresetDocumentTest : public ProcessorFixture
{
protected:
    // Goes through text as a preset file does, and passes error on unchanged; most tests leave it
    // null.
    bool apply(const juce::String& text, juce::String* error = nullptr)
    {
        auto xml = parse(text);
        return applyPresetXml(processor->apvts, *xml, error);
    }
};

// Slots 2 and 16 are filled, and their bands come back in slots 0 and 1. The slot number is not
// stored, just the order.
TEST_F(PresetDocumentTest, BandsLandInTheFirstSlotsInDocumentOrder)
{
    BandSettings a;
    a.used = true;
    a.freq = 300.0f;
    BandSettings b = a;
    b.freq = 7000.0f;
    writeBandSettings(processor->apvts, 2, a);
    writeBandSettings(processor->apvts, 16, b);

    // Has to be built before the reset, which clears the bands it reads.
    auto xml = createPresetXml(processor->apvts, "Two", "", "");
    library().resetToInit();
    ASSERT_TRUE(applyPresetXml(processor->apvts, *xml, nullptr));

    EXPECT_TRUE(band(0).used);
    EXPECT_NEAR(band(0).freq, 300.0f, 0.01f);
    EXPECT_TRUE(band(1).used);
    EXPECT_NEAR(band(1).freq, 7000.0f, 0.1f);
    // Slots 2 and 16 fall in this range, so a band put back at its old position would show up
    // here.
    for (int i = 2; i < numBands; ++i)
        EXPECT_FALSE(band(i).used) << i;
}

TEST_F(PresetDocumentTest, RoundTripKeepsEveryBandValueAndTheGlobals)
{
    // The values lie away from the defaults, such as slope 24 instead of 12 and release 420
    // instead of 150, so a field lost on the way comes back different.
    BandSettings a;
    a.used = true;
    a.enabled = false; // used but switched off
    a.type = highShelf;
    a.freq = 4321.5f;
    a.gain = -7.25f;
    a.q = 2.5f;
    a.slope = 24;
    a.placement = placeMid;
    a.dynamic = true;
    a.threshold = -41.5f;
    a.range = 9.0f;
    a.attack = 3.5f;
    a.release = 420.0f;
    a.sidechain = true;
    a.autoTiming = true;
    a.freeTrigger = true;
    a.triggerLow = 150.0f;
    a.triggerHigh = 9000.0f;
    a.spectral = true;
    writeBandSettings(processor->apvts, 5, a);
    set("inputGain", -3.5f);
    set("outputGain", 2.25f);
    set("autoGain", 1.0f);
    set("gainScale", 150.0f);
    set("invert", 1.0f);
    set("gainQ", 1.0f);
    // Read back from the parameters and used for the comparison instead of a, so that rounding in
    // the parameters is not mistaken for a loss in the text.
    const auto written = band(5);

    auto xml = createPresetXml(processor->apvts, "Round", "Mix Bus", "Text");
    EXPECT_EQ(xml->getAttributeName(0), "formatVersion");
    EXPECT_EQ(xml->getAttributeName(1), "name");
    EXPECT_EQ(xml->getAttributeName(2), "category");
    EXPECT_EQ(xml->getAttributeName(3), "description");
    auto* global = xml->getChildByName("Global");
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->getNumAttributes(), 6);
    // The invert parameter is stored under a different name, phaseInvert. Reader and writer have
    // to agree on it.
    EXPECT_EQ(global->getStringAttribute("phaseInvert"), "1");

    // Through text, as a file would go.
    const auto text = xml->toString();
    // Without the reset the old values would still be there, and the checks would pass even if
    // apply did nothing.
    library().resetToInit();
    set("gainQ", 0.0f);
    ASSERT_TRUE(apply(text));

    // Written from slot 5, read into slot 0, the first one.
    expectSameBand(band(0), written);
    EXPECT_FALSE(band(0).enabled);
    EXPECT_FLOAT_EQ(value("inputGain"), -3.5f);
    EXPECT_FLOAT_EQ(value("outputGain"), 2.25f);
    EXPECT_FLOAT_EQ(value("gainScale"), 150.0f);
    EXPECT_EQ(value("autoGain"), 1.0f);
    EXPECT_EQ(value("invert"), 1.0f);
    EXPECT_EQ(value("gainQ"), 1.0f);
}

TEST_F(PresetDocumentTest, WriterLeavesOutAnEmptyDescriptionAndNamesAnEmptyCategoryUser)
{
    auto xml = createPresetXml(processor->apvts, "Plain", "", "");
    EXPECT_EQ(xml->getStringAttribute("category"), "User");
    EXPECT_FALSE(xml->hasAttribute("description"));
    EXPECT_EQ(xml->getNumChildElements(), 1); // only Global: no band is used
}

TEST_F(PresetDocumentTest, GlobalsFallBackToDefaultsAndClamp)
{
    set("inputGain", 5.0f);
    set("gainScale", 50.0f);
    set("autoGain", 1.0f);
    // With no Global element the globals are still set, to their defaults: gainScale goes from 50
    // to 100 instead of staying as it was.
    ASSERT_TRUE(apply("<DORVENPreset/>"));
    EXPECT_FLOAT_EQ(value("inputGain"), 0.0f);
    EXPECT_FLOAT_EQ(value("gainScale"), 100.0f);
    EXPECT_EQ(value("autoGain"), 0.0f);

    // The first Global counts, whatever its case, and a second one is ignored: 250 clamps to 200
    // and the later 10 has no effect.
    ASSERT_TRUE(apply("<dorvenpreset><GLOBAL gainScale=\"250\" outputGain=\"-99\"/><Global gainScale=\"10\"/></dorvenpreset>"));
    EXPECT_FLOAT_EQ(value("gainScale"), 200.0f);
    EXPECT_FLOAT_EQ(value("outputGain"), -24.0f);

    // Not finite is unreadable: the default, not a range end and not the old value.
    set("inputGain", 5.0f);
    set("outputGain", 5.0f);
    ASSERT_TRUE(apply("<DORVENPreset><Global inputGain=\"inf\" outputGain=\"nan\" gainScale=\"-inf\"/></DORVENPreset>"));
    EXPECT_FLOAT_EQ(value("inputGain"), 0.0f);
    EXPECT_FLOAT_EQ(value("outputGain"), 0.0f);
    EXPECT_FLOAT_EQ(value("gainScale"), 100.0f);
}

TEST_F(PresetDocumentTest, LoadingLeavesTheUnstoredParametersAlone)
{
    set("bypass", 1.0f);
    set("analog", 0.0f);
    set("mode", 2.0f);
    set("lpres", 2.0f);
    set("character", 1.0f);
    ASSERT_TRUE(apply("<DORVENPreset><Global/><Band type=\"Bell\" gain=\"3\"/></DORVENPreset>"));
    EXPECT_EQ(value("bypass"), 1.0f);
    EXPECT_EQ(value("analog"), 0.0f);
    EXPECT_EQ(value("mode"), 2.0f);
    EXPECT_EQ(value("lpres"), 2.0f);
    EXPECT_EQ(value("character"), 1.0f);
    // Shows that the document really was applied, since the checks above would also hold if
    // nothing had happened.
    EXPECT_EQ(band(0).gain, 3.0f);
}

TEST_F(PresetDocumentTest, AnotherRootIsRefusedAndChangesNothing)
{
    set("inputGain", 4.0f);
    juce::String error;
    // The band inside is a valid one, so slot 0 staying unused shows that the root name decides
    // before its contents count.
    EXPECT_FALSE(apply("<DORVENFavorites><Band type=\"Bell\"/></DORVENFavorites>", &error));
    EXPECT_EQ(error, "Not a DORVEN preset");
    EXPECT_FLOAT_EQ(value("inputGain"), 4.0f);
    EXPECT_FALSE(band(0).used);
}

TEST_F(PresetDocumentTest, FactoryRowsBecomeDocuments)
{
    // Filled by position, so this line depends on the order of FactoryPreset's members.
    FactoryPreset row { "vocals.test", "Test Row", "Vocals", "A row.", {}, 0.0f, false };
    BandSettings cut;
    cut.used = true;
    cut.type = lowCut;
    cut.q = 0.7071f;
    row.bands.push_back(cut);

    auto xml = factoryPresetXml(row);
    // The id stands between formatVersion and name. Documents from createPresetXml have the name
    // in that second place.
    const juce::StringArray order { "formatVersion", "id", "name", "category", "description" };
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(xml->getAttributeName(i), order[i]);
    EXPECT_EQ(xml->getStringAttribute("id"), "vocals.test");
    auto* global = xml->getChildByName("Global");
    ASSERT_NE(global, nullptr);
    // A factory document holds two globals, where createPresetXml writes six. The others take
    // their defaults when it is applied.
    EXPECT_EQ(global->getNumAttributes(), 2);
    EXPECT_EQ(global->getStringAttribute("autoGain"), "0");
    ASSERT_EQ(readBands(*xml).size(), 1u);
    EXPECT_EQ(readBands(*xml)[0].type, lowCut);
}
} // namespace
} // namespace dorven::test
