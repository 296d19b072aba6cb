// Hostile texts for every XML reader: each must be refused as a whole (no hang, no crash, no half
// applied), while the same document without the fault is read.
#include "state/Clipboard.h"
#include "state/Favourites.h"
#include "state/PresetFormat.h"
#include "state/SafeXml.h"

#include "StateTestHelpers.h"

#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace dorven::test
{
namespace
{
// A document as its opening (root start tag and a child the reader would act on) and its end tag.
struct Document
{
    // Each fault goes after this part, so the child has already been seen when the fault turns up.
    // A reader that applied values while parsing would therefore show a changed value.
    std::string open;
    std::string close;
};

// The faults, each applied to any document.
struct Fault
{
    const char* name;
    // Returns the full text to feed the reader. The faults that model a cut-off document leave out
    // the end tag on purpose.
    std::function<std::string(const Document&)> make;
};

// The list is built on the first call and lives until the process ends, so the returned reference
// stays valid for every reader that loops over it.
const std::vector<Fault>& faults()
{
    static const std::vector<Fault> list {
        { "processing instruction in an element", [](const Document& d) { return d.open + "<?x?>b" + d.close; } },
        { "nested entities",
          [](const Document& d)
          {
              // A DOCTYPE has to stand before the root, so this fault is put in front of the
              // document instead of inside it. Each entity repeats the one below it, so the
              // expanded text multiplies at every level while the source stays short.
              return "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaa\">"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                     "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                     + d.open + "&c;" + d.close;
          } },
        { "30000 levels deep",
          [](const Document& d)
          {
              // The tags balance, so the nesting depth is the only thing wrong with this text. A
              // parser that calls itself for each level could run out of stack here.
              std::string text = d.open;
              for (int i = 0; i < 30000; ++i)
                  text += "<a>";
              for (int i = 0; i < 30000; ++i)
                  text += "</a>";
              return text + d.close;
          } },
        { "root never closed", [](const Document& d) { return d.open; } },
        { "cut inside a character reference", [](const Document& d) { return d.open + "&#x"; } },
        { "invalid UTF-8 after </", [](const Document& d) { return d.open + "</\xff"; } },
        { "larger than the size limit",
          [](const Document& d) { return d.open + std::string(maxXmlTextBytes, ' ') + d.close; } },
        // JUCE keeps every element and attribute name in one sorted pool for the whole process,
        // where each new name moves all the others: many names cost the square of their number.
        { "more distinct names than the guard takes",
          [](const Document& d)
          {
              std::string text = d.open + "<x";
              // The loop includes its upper bound and so makes maxXmlNames + 1 different names, n0
              // onwards. They exceed the limit even before the names in the document itself are
              // counted.
              for (size_t i = 0; i <= maxXmlNames; ++i)
                  text += " n" + std::to_string(i) + "=''";
              return text + "/>" + d.close;
          } },
        { "more elements, attributes and texts than the guard takes",
          [](const Document& d)
          {
              std::string text = d.open;
              // Each round adds two nodes, an element and its attribute, which together fill the
              // limit; the root and its own contents push the total over it. The names x and a
              // repeat, so the limit on names plays no part.
              for (size_t i = 0; i < maxXmlNodes / 2; ++i)
                  text += "<x a=''/>";
              return text + d.close;
          } },
    };
    return list;
}

class HostileInputTest : public ProcessorFixture
{
protected:
    // One reader: the document it reads, and whether it read the given bytes.
    struct Reader
    {
        const char* name;
        Document document;
        // True means that something from the text took effect, which is more than the reader
        // reporting success. The fixture is passed in because the lambdas capture nothing and some
        // of them need its processor.
        std::function<bool(HostileInputTest&, const std::string&)> reads;
    };

    // Wraps the text the way setStateInformation receives it: a four-byte number, a four-byte
    // length, the text and a zero byte. The length leaves out the zero, so "<a/>" gives a length
    // of 4 and 13 bytes written.
    static juce::MemoryBlock stateBlock(const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        out.writeInt(0x21324356);
        out.writeInt((int) text.size());
        out.write(text.data(), text.size());
        out.writeByte(0);
        return block;
    }

    // Writes the bytes without any text conversion, so invalid UTF-8 reaches the reader under test
    // unchanged. The folder is created first because the file may be the first one in it.
    static juce::File writeBytes(const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }

    // The same reader runs many times in one test, beginning with the good document. Each lambda
    // therefore has to replace or reset whatever the run before it left behind, or an old value
    // would pass for a fault that was read.
    std::vector<Reader> readers()
    {
        return {
            { "state block",
              { "<DORVENState version=\"1\"><PARAMETERS><PARAM id=\"outputGain\" value=\"6\"/></PARAMETERS>"
                "<UI presetName=\"Hostile\"/>",
                "</DORVENState>" },
              [](HostileInputTest& t, const std::string& bytes)
              {
                  // Both values are set to something the document does not contain; otherwise the
                  // 6 and the "Hostile" left by the good document would count as read on the next
                  // run.
                  t.set("outputGain", 0.0f);
                  t.library().setCurrent({}, "Before");
                  const auto block = stateBlock(bytes);
                  t.processor->setStateInformation(block.getData(), (int) block.getSize());
                  // With a faulty text neither the parameter nor the name may change, so one of
                  // them alone already counts as read.
                  return t.value("outputGain") == 6.0f || t.library().currentName == "Hostile";
              } },
            { "preset file",
              { "<DORVENPreset name=\"Hostile\"><Global outputGain=\"6\"/>", "</DORVENPreset>" },
              [](HostileInputTest& t, const std::string& bytes)
              {
                  writeBytes(presetFile("Hostile.dvnpreset"), bytes);
                  // A new processor lists the folder and reads the file in its constructor.
                  t.processor = std::make_unique<DorvenAudioProcessor>();
                  const int index = t.library().indexOfId("user:Hostile.dvnpreset");
                  // A damaged file is still expected in the list, where it is marked as not valid;
                  // it does not vanish from the folder's entries.
                  EXPECT_GE(index, 0);
                  juce::String error;
                  const bool loaded = t.library().load(index, &error);
                  const bool listedValid = t.library().getEntry(index).valid;
                  // The check made while listing and the one made while loading must agree, for
                  // good and damaged files alike.
                  EXPECT_EQ(listedValid, loaded);
                  if (! loaded)
                  {
                      EXPECT_EQ(error, "Could not read preset \"Hostile\". The file is damaged or not a DORVEN preset.");
                  }
                  // A load that reports failure but has already changed the gain counts as read,
                  // so a half-applied preset fails the test.
                  return loaded || t.value("outputGain") == 6.0f;
              } },
            { "favourites file",
              { "<DORVENFavorites formatVersion=\"1\"><Preset id=\"factory:hostile\"/>", "</DORVENFavorites>" },
              [](HostileInputTest& t, const std::string& bytes)
              {
                  writeBytes(t.library().getFavoritesFile(), bytes);
                  // The file must be written before this line: no load call follows, so the new
                  // processor has to pick up the favourites while it is constructed.
                  t.processor = std::make_unique<DorvenAudioProcessor>();
                  return t.library().isFavorite("factory:hostile");
              } },
            { "settings file",
              { "<DORVEN_SETTINGS language=\"es\">", "</DORVEN_SETTINGS>" },
              [](HostileInputTest&, const std::string& bytes)
              {
                  writeBytes(getSettingsFile(), bytes);
                  // The good document ran first and gave "es", so a value remembered from that run
                  // would show up here as a fault that was read.
                  return readSetting("language") == "es";
              } },
            { "settings clipboard text",
              { "<DORVENPreset name=\"Hostile\"><Global outputGain=\"6\"/>", "</DORVENPreset>" },
              [](HostileInputTest&, const std::string& bytes)
              {
                  juce::String error;
                  // The length is passed along because the bytes are the test's own and may hold
                  // invalid sequences. A refused text must give the same message whatever its
                  // fault was.
                  const auto xml = parseSettingsClipboardText(juce::String::fromUTF8(bytes.data(), (int) bytes.size()), &error);
                  if (xml == nullptr)
                  {
                      EXPECT_EQ(error, "The clipboard does not contain DORVEN settings");
                  }
                  return xml != nullptr;
              } },
            { "band clipboard text",
              { "<Band type=\"Bell\" gain=\"6\">", "</Band>" },
              [](HostileInputTest&, const std::string& bytes)
              { return bandFromClipboardText(juce::String::fromUTF8(bytes.data(), (int) bytes.size())).has_value(); } },
        };
    }
};

TEST_F(HostileInputTest, EveryReaderRefusesEachFaultAndReadsTheWholeDocument)
{
    for (const auto& reader : readers())
    {
        // The good document goes first to show that the reader accepts it, so each later refusal
        // is due to the added fault. Six readers against nine faults make 54 refusals.
        EXPECT_TRUE(reader.reads(*this, reader.document.open + reader.document.close)) << reader.name;
        for (const auto& fault : faults())
            EXPECT_FALSE(reader.reads(*this, fault.make(reader.document))) << reader.name << ": " << fault.name;
    }
}

TEST(XmlGuard, AcceptsWhatDorvenWritesAndRefusesTheRest)
{
    struct Case
    {
        // A std::string keeps its own length, which lets one case hold a zero byte: "<a>", the
        // zero and "</a>" make the 8 bytes given there.
        std::string text;
        bool accepted;
    };
    // Position decides for processing instructions: one before the root is accepted, one after it
    // is refused, and the same characters inside CDATA or a comment are plain content. Comments
    // are accepted before, inside and after the root.
    const std::vector<Case> cases {
        { "<a/>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><?pi x?>\n<a b='1' c=\"&lt;&#13;&#x1F600;\">t<![CDATA[<?x?>]]><!--<?x?>--></a>\n<!-- after -->\n", true },
        { "<a b=\"\xf0\x9f\x98\x80\">\xd0\x96</a>", true },
        { "", false },
        { "   ", false },
        { "text", false },
        { "<a>", false },
        { "<a></b>", false },
        { "<a><b></a></b>", false },
        { "<a/><b/>", false },
        { "<a/>text", false },
        { "<a/><?x?>", false },
        { "<a b=\"1>", false },
        { "<a b=1/>", false },
        { "<a b=\"<\"/>", false },
        { "<a b=\"1\"c=\"2\"/>", false },
        { "<a>&unknown;</a>", false },
        { "<a>&amp</a>", false },
        { "<a>&#0;</a>", false },
        { "<a>&#xD800;</a>", false },
        { "<a>&#x110000;</a>", false },
        { "<a>&#123456789;</a>", false },
        { "<a><!-- open</a>", false },
        { "<a><![CDATA[open</a>", false },
        { "<!DOCTYPE a><a/>", false },
        { "<a><!ENTITY x \"y\"></a>", false },
        { "<?xml version=\"1.0\"", false },
        { std::string("<a>\0</a>", 8), false },
        { "<a>\xc0\xaf</a>", false },     // overlong "/"
        { "<a>\xed\xa0\x80</a>", false }, // surrogate
        { "<a>\xf4\x90\x80\x80</a>", false }, // above U+10FFFF
        { "<a>\xe2\x82</a>", false },     // cut sequence
        { "\xef\xbb\xbf<a/>", false },    // the file reader drops a byte order mark; the text must not hold one
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAcceptableXml(c.text.data(), c.text.size()), c.accepted) << c.text;

    std::string deep;
    // Tests both sides of the limit. The outermost element counts as the first level, so
    // maxXmlDepth nested elements pass and one more is refused.
    for (int depth : { maxXmlDepth, maxXmlDepth + 1 })
    {
        deep.clear();
        for (int i = 0; i < depth; ++i)
            deep += "<a>";
        for (int i = 0; i < depth; ++i)
            deep += "</a>";
        EXPECT_EQ(isAcceptableXml(deep.data(), deep.size()), depth <= maxXmlDepth) << depth;
    }
}

TEST(XmlGuard, TakesNamesAndNodesUpToItsLimits)
{
    // The root's name is the first one, so the loop starts at 1: a count of 3 gives "<r n1=''
    // n2=''/>".
    const auto names = [](size_t count)
    {
        std::string text = "<r";
        for (size_t i = 1; i < count; ++i)
            text += " n" + std::to_string(i) + "=''";
        return text + "/>";
    };
    // The root counts, an attribute counts, a text run counts once, white space between elements
    // does not; names are counted once however often they come.
    const auto nodes = [](size_t count)
    {
        std::string text = "<r>\r\n  ";
        // Each round adds three nodes: the element, its attribute and one text run, since the
        // reference and the CDATA section join the text around them. The root is the 1 that i
        // starts from.
        for (size_t i = 1; i + 3 <= count; i += 3)
            text += "<a b=''>t&amp;<![CDATA[x]]>t</a>\r\n  ";
        // Fills up what the groups of three leave over. For a count of 6, one group brings the
        // total to 4, the start value is 1 + 5 / 3 * 3 = 4, and two empty elements make it 6.
        for (size_t i = 1 + (count - 1) / 3 * 3; i < count; ++i)
            text += "<a/>";
        return text + "</r>";
    };
    for (const auto& [text, accepted] : std::vector<std::pair<std::string, bool>> {
             { names(maxXmlNames), true },
             { names(maxXmlNames + 1), false },
             { nodes(maxXmlNodes), true },
             { nodes(maxXmlNodes + 1), false },
         })
        EXPECT_EQ(isAcceptableXml(text.data(), text.size()), accepted) << text.size();
}

// A preset cut short (a failed copy, a full disk) is refused at every length until its root closes.
TEST(XmlGuard, EveryPrefixOfAFactoryPresetUpToItsLastTagIsRefused)
{
    // Every length is checked from the first byte again, so the work grows with the square of the
    // preset's size; taking each seventh preset keeps it bounded.
    for (size_t row = 0; row < getFactoryPresets().size(); row += 7)
    {
        const auto text = factoryPresetXml(getFactoryPresets()[row])->toString().toStdString();
        // The position just past the last ">". Beyond it only trailing characters remain: "<a/>"
        // with a line feed after it is complete at 4, so lengths 4 and 5 are accepted and 0 to 3
        // refused.
        const auto complete = text.rfind('>') + 1;
        for (size_t length = 0; length <= text.size(); ++length)
            ASSERT_EQ(isAcceptableXml(text.data(), length), length >= complete) << row << " cut at " << length;
    }
}

TEST(XmlGuard, ClipboardTextThatIsNotUtf8IsNoBandAndNoSettings)
{
    // The last two texts hold a whole element before the bad byte, so a reader that stopped at the
    // end of the root would accept them. The byte fc can never start a sequence, and c3 lacks the
    // byte that should follow it.
    for (const std::string& bytes : { std::string("\xfc"), std::string("<Band type=\"Bell\"/>\xfc"),
                                     std::string("<DORVENPreset/>\xc3") })
    {
        const auto text = juce::String::fromUTF8(bytes.data(), (int) bytes.size());
        EXPECT_FALSE(bandFromClipboardText(text).has_value());
        EXPECT_FALSE(clipboardMayHoldSettings(text));
        EXPECT_EQ(parseSettingsClipboardText(text, nullptr), nullptr);
    }
}

TEST(Utf8, LossyDecodingStaysInsideAndKeepsWhatFollows)
{
    // The literal is split because a hex escape takes in every hex digit after it: "\x80b" would
    // be read as one larger number instead of a byte and a letter.
    const std::string bytes = "a\x80" "b\xc3\xa9" "c\xe2\x82" "d";
    const auto text = stringFromUtf8Lossy(bytes.data(), bytes.size());
    // Each byte that cannot be decoded becomes its own replacement character, so the cut sequence
    // e2 82 gives two of them, and the "d" after it is kept.
    EXPECT_EQ(text, juce::String(juce::CharPointer_UTF8("a\xef\xbf\xbd" "b\xc3\xa9" "c\xef\xbf\xbd\xef\xbf\xbd" "d")));
    // The byte f0 announces three more bytes, but the input ends there; the decoder must go by the
    // given size and not by what the byte promises.
    EXPECT_EQ(stringFromUtf8Lossy("x\xf0", 2), juce::String(juce::CharPointer_UTF8("x\xef\xbf\xbd")));
    // A zero byte is replaced too, since a juce::String ends at the first zero and the "y" would
    // be lost.
    EXPECT_EQ(stringFromUtf8Lossy("x\0y", 3), juce::String(juce::CharPointer_UTF8("x\xef\xbf\xbdy")));
}

TEST_F(HostileInputTest, LongStoredIdsAndNamesAreRefused)
{
    // The finished id has 5 + 100000 + 11 = 100016 characters. Its form is that of a valid id,
    // folders and then a file, so only its length is wrong.
    std::string id = "user:";
    for (int i = 0; i < 50000; ++i)
        id += "a/";
    id += "x.dvnpreset";
    library().setCurrent("factory:init.flat", "Keep");
    const std::string name(10 * 1024 * 1024, 'n');
    const auto block = stateBlock("<DORVENState version=\"1\"><UI presetId=\"" + id + "\" presetName=\"" + name
                                  + "\"/></DORVENState>");
    processor->setStateInformation(block.getData(), (int) block.getSize());
    // A refused id is cleared, while a refused name leaves the current one in place. The empty id
    // also shows that the block was read: refusing it as a whole would have kept
    // "factory:init.flat".
    EXPECT_EQ(library().currentId, "");
    EXPECT_EQ(library().currentName, "Keep");

    struct Case
    {
        juce::String id;
        juce::String expected;
    };
    // The repeated part alone is as long as an id may be, so the eight characters of the prefix
    // take it over the limit.
    const juce::String longFactory = "factory:" + juce::String::repeatedString("f", PresetLibrary::maxIdLength);
    // An id comes back unchanged or empty, never repaired. A folder called "..." is an ordinary
    // name, unlike "." and "..", and the extension must match in case.
    const std::vector<Case> cases {
        { "user:a/b.dvnpreset", "user:a/b.dvnpreset" },
        { "user:.dvnpreset", "user:.dvnpreset" },
        { "user:.../b.dvnpreset", "user:.../b.dvnpreset" },
        { "user:a//b.dvnpreset", "" },
        { "user:./b.dvnpreset", "" },
        { "user:a/../b.dvnpreset", "" },
        { "user:/etc/b.dvnpreset", "" },
        { "user:~/b.dvnpreset", "" },
        { "user:a\\b.dvnpreset", "" },
        { "user:a/b.DVNPRESET", "" },
        { "user:a/", "" },
        { "user:", "" },
        { "factory:init.flat", "factory:init.flat" },
        { longFactory, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(library().sanitiseStoredId(c.id), c.expected) << c.id.substring(0, 40);

    EXPECT_TRUE(PresetLibrary::isStorableName(juce::String::repeatedString("n", PresetLibrary::maxNameLength)));
    EXPECT_FALSE(PresetLibrary::isStorableName(juce::String::repeatedString("n", PresetLibrary::maxNameLength + 1)));
}

TEST_F(HostileInputTest, ANameThatPassesTheCheckCanBeSaved)
{
    const juce::String emoji(juce::CharPointer_UTF8("\xf0\x9f\x8e\xb8"));
    // Each of these characters takes four bytes in UTF-8: sixty take 240, and the ten of
    // ".dvnpreset" make 250, which still fits a file name of 255 bytes.
    const auto sixty = juce::String::repeatedString(emoji, 60);
    juce::String error;
    ASSERT_EQ(library().validateName(sixty, &error), sixty);
    ASSERT_TRUE(library().saveUserPreset(sixty, "", "", &error)) << error;
    EXPECT_TRUE(library().userPresetFile(sixty).existsAsFile());

    // Sixty-four such characters pass the character count but not the file system's 255 bytes.
    EXPECT_EQ(library().validateName(juce::String::repeatedString(emoji, PresetLibrary::maxNameLength), &error), "");
    EXPECT_EQ(error, "The name is too long (at most 64 characters).");
}

TEST_F(HostileInputTest, APipeInThePresetFolderIsNeitherListedNorOpened)
{
    const auto pipe = presetFile("sub/Pipe.dvnpreset");
    pipe.getParentDirectory().createDirectory();
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = presetFile("Link.dvnpreset");
    // The link has an ordinary preset name but leads to the pipe, so a check has to look at what
    // the link points to.
    ASSERT_TRUE(pipe.createSymbolicLink(link, true));
    writeText(presetFile("Real.dvnpreset"), presetText("Real"));

    // Construction lists the folder; with a pipe read like a file it would never return.
    processor = std::make_unique<DorvenAudioProcessor>();
    // Of the three names in the folder only the real preset may add an entry to the factory ones.
    EXPECT_EQ(library().getNumEntries(), factoryCount() + 1);
    EXPECT_GE(library().indexOfId("user:Real.dvnpreset"), 0);

    for (const auto& file : { pipe, link })
    {
        juce::String error;
        // Loading by path does not go through the list, so it has to turn the pipe away itself.
        // Opening a pipe that nobody writes to would block the test here.
        EXPECT_FALSE(library().loadFromFile(file, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Translations, ParserStaysInsideItsInputAndKeepsTheLinesAfterAStrayByte)
{
    // The stray 80 stands on a line of its own, between good lines. The final f0 announces three
    // more bytes, so a decoder that believed it would read past the end.
    const std::string table = "\"One\" = \"Uno\"\n\x80\n\"Two\" = \"Dos\"\n\"Three\" = \"Tres\"\n\xf0";
    // A copy of exactly the table's bytes, so that a read past its end is seen by the sanitizers.
    const std::unique_ptr<char[]> bytes(new char[table.size()]);
    // No terminating zero is copied, so the parser can rely only on the size it is given.
    std::memcpy(bytes.get(), table.data(), table.size());
    const auto parsed = i18n::parseTable(bytes.get(), (int) table.size());
    EXPECT_EQ(i18n::lookup(parsed, "One"), "Uno");
    EXPECT_EQ(i18n::lookup(parsed, "Two"), "Dos");
    EXPECT_EQ(i18n::lookup(parsed, "Three"), "Tres");
}
} // namespace
} // namespace dorven::test
