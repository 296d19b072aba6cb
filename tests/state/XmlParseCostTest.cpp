// The XML readers' cost is linear in their input: no document the guard admits makes the parse
// copy its text over and over. Measured as the bytes the parse asks operator new for, which the
// old quadratic decoding of attribute references multiplied by the value's length.
#include "state/Favourites.h"
#include "state/SafeXml.h"
#include "support/TestSupport.h"

#include "StateTestHelpers.h"

#include <string>

namespace dorven::test
{
namespace
{
std::string repeated(const std::string& piece, size_t bytes)
{
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

// An element of a hundred attributes, each holding references.
std::string elementOfReferencedAttributes()
{
    std::string element = "<e";
    for (int i = 0; i < 100; ++i)
        element += " a" + std::to_string(i) + "=\"&quot;&apos;\"";
    return element + "/>";
}

// Documents of about this size, each the worst case of one shape.
std::vector<std::pair<const char*, std::string>> worstCases(size_t bytes)
{
    return {
        { "one attribute of &amp;", "<DORVENPreset name=\"" + repeated("&amp;", bytes) + "\"/>" },
        { "one attribute of character references", "<DORVENPreset description=\"" + repeated("&#x1F600;&#60;", bytes) + "\"/>" },
        { "elements of many attributes with references", "<DORVENPreset>" + repeated(elementOfReferencedAttributes(), bytes) + "</DORVENPreset>" },
        { "many elements with a reference", "<DORVENFavorites>" + repeated("<Preset id=\"a&amp;b\"/>", bytes) + "</DORVENFavorites>" },
        { "references in text", "<DORVEN_SETTINGS>" + repeated("&amp;&#65;", bytes) + "</DORVEN_SETTINGS>" },
    };
}

TEST(XmlParseCost, TheWorstDocumentsOfEachShapeCostLinearMemory)
{
    constexpr size_t size = 256 * 1024;
    for (const auto& [shape, text] : worstCases(size))
    {
        ASSERT_TRUE(isAcceptableXml(text.data(), text.size())) << shape;
        AllocationCounter counter;
        const auto xml = parseXmlSafely(text.data(), text.size());
        const auto bytes = counter.bytes();
        ASSERT_NE(xml, nullptr) << shape;
        EXPECT_LT(bytes, 64 * text.size()) << shape << ": " << bytes << " bytes allocated for " << text.size();
    }
}

TEST(XmlParseCost, DecodedValuesAreJuceOwnDecoding)
{
    const std::vector<std::string> documents {
        "<a b=\"&amp;&lt;&gt;&quot;&apos;\" c=\"plain\" d='&#65;&#x42;&#x1F600;&#13;&#10;x'/>",
        "<a x=\"1\"><b y=\"&amp;\">text &amp; more<c z=\"&lt;\"/><![CDATA[<&>]]></b><!-- n --><d w=\"&#233;\"/>tail</a>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DORVENPreset name=\"R&amp;B\" category=\"User\">\r\n"
        "  <Band type=\"Bell\" gain=\"6\"/>\r\n  <Band note=\"a&#x9;b\" type=\"Low Cut\"/>\r\n</DORVENPreset>\r\n",
        "<a b=\"\xd0\x96&amp;\xf0\x9f\x98\x80\" b2=\"&#1046;\"><a b=\"&quot;\"/><a/></a>",
    };
    for (const auto& text : documents)
    {
        const auto ours = parseXmlSafely(text.data(), text.size());
        const auto juce = juce::parseXML(juce::String::fromUTF8(text.data(), (int) text.size()));
        ASSERT_NE(ours, nullptr) << text;
        ASSERT_NE(juce, nullptr) << text;
        EXPECT_TRUE(ours->isEquivalentTo(juce.get(), false)) << text << "\n" << ours->toString();
        EXPECT_EQ(ours->toString(), juce->toString()) << text;
    }

    // A repeated attribute name (not XML, but JUCE takes it) keeps each value in its place; one
    // whose decoding by JUCE would be too slow is refused.
    const std::vector<std::string> repeatedNames { "<a b=\"1\" b=\"2&amp;\" c=\"&lt;\" b=\"&gt;\"/>",
                                              "<a><c b=\"&amp;\" b=\"x\" b=\"&quot;\"></c></a>" };
    for (const auto& text : repeatedNames)
    {
        const auto ours = parseXmlSafely(text.data(), text.size());
        ASSERT_NE(ours, nullptr) << text;
        EXPECT_EQ(ours->toString(), juce::parseXML(juce::String(text))->toString()) << text;
    }
    const auto slow = "<a b=\"1\" b=\"" + repeated("&amp;", 64 * 1024) + "\"/>";
    EXPECT_EQ(parseXmlSafely(slow.data(), slow.size()), nullptr);
    const auto once = "<a b=\"" + repeated("&amp;", 64 * 1024) + "\" c=\"1\"/>";
    EXPECT_NE(parseXmlSafely(once.data(), once.size()), nullptr);

    // A decoded value is put back by its name, which walks its element's attributes up to it:
    // elements of many such values are taken up to a budget of those walks (500500 for each of
    // these elements, 16.8 million in all).
    std::string element = "<e";
    for (int i = 0; i < 1000; ++i)
        element += " a" + std::to_string(i) + "='&lt;'";
    element += "/>";
    for (const auto& [elements, accepted] : { std::pair { 33, true }, std::pair { 34, false } })
    {
        std::string text = "<r>";
        for (int i = 0; i < elements; ++i)
            text += element;
        text += "</r>";
        EXPECT_EQ(isAcceptableXml(text.data(), text.size()), accepted) << elements;
    }
}

// JUCE keeps every element and attribute name in one sorted pool for the whole process, and each
// name that is new to it moves all the others; a name stays there until the pool is collected
// (every 30 s). So the pool is collected once the documents parsed since the last collection held
// a few thousand names: a folder of files full of names costs each name a move of at most those,
// not of every name seen before. A name that is still pooled costs no allocation to parse again.
TEST(XmlParseCost, NamesOfDocumentsGoneDoNotStayPooled)
{
    const auto document = [](const std::string& prefix)
    {
        std::string text = "<r";
        for (int i = 0; i < 1000; ++i)
            text += " " + prefix + std::to_string(i) + "=''";
        return text + "/>";
    };
    const auto parseBytes = [](const std::string& text)
    {
        AllocationCounter counter;
        const auto xml = parseXmlSafely(text.data(), text.size());
        EXPECT_NE(xml, nullptr);
        return counter.bytes();
    };
    const auto first = document("pooledFirst");
    parseBytes(first);
    const auto whilePooled = parseBytes(first);
    for (int i = 0; i < 8; ++i)
        parseBytes(document("pooledOther" + std::to_string(i) + "_"));
    const auto afterOthers = parseBytes(first);
    EXPECT_GT(afterOthers, whilePooled + 1000 * 16) << "the first document's 1000 names were still pooled";
}

class FavouritesCostTest : public ProcessorFixture
{
};

TEST_F(FavouritesCostTest, WritingAndLookingUpALongListIsLinear)
{
    juce::StringArray ids;
    for (int i = 0; i < 20000; ++i)
        ids.add("user:Folder/Preset " + juce::String(i) + ".dvnpreset");
    const auto file = library().getFavoritesFile();
    ASSERT_TRUE(writeFavouritesFile(file, ids));
    EXPECT_EQ(readFavouritesFile(file), ids);
    library().loadFavorites();

    // Built by putting each child in front (appending walks the whole list each time), in order;
    // bench/StateFilesBench measures the time.
    const auto xml = favouritesToXml(ids);
    ASSERT_EQ(xml->getNumChildElements(), ids.size());
    EXPECT_EQ(xml->getChildElement(0)->getStringAttribute("id"), ids[0]);
    EXPECT_EQ(xml->getChildElement(ids.size() - 1)->getStringAttribute("id"), ids[ids.size() - 1]);

    for (const auto& id : { ids[0], ids[19999], juce::String("factory:init.flat") })
    {
        PresetEntry entry;
        entry.id = id;
        const bool was = library().isFavorite(id);
        ASSERT_TRUE(library().setFavorite(entry, ! was));
        EXPECT_EQ(library().isFavorite(id), ! was);
        EXPECT_EQ(readFavouritesFile(file).contains(id), ! was);
    }
    EXPECT_EQ(library().getFavorites().size(), 20000 - 2 + 1);
}
} // namespace
} // namespace dorven::test
