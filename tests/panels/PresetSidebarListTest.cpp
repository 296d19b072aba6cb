/*
 * Tests the sidebar's preset list from data to clicks, then the small curve drawn for a preset.
 * buildRows turns the library, a tab number, a search text and the set of open sections into a
 * flat list of rows; the list component gives those rows heights and maps a click back to one. A
 * row holds a preset's id rather than its index, so it stays valid when the library is read again.
 * After changing the filter, query or open sections, a test must call rebuild before it relies on
 * rows or positions.
 */
#include "panels/PresetSidebarList.h"

#include "editor/theme/DrawingHelpers.h"
#include "panels/PresetThumbnail.h"

#include "PresetTestSupport.h"

namespace dorven::test
{
namespace
{
using List = PresetSidebar::List;

class PresetSidebarListTest : public PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        list = std::make_unique<List>(library(), *actions);
        // The width is kept by later rebuilds, while the height of 10 is replaced by the sum of
        // the rows.
        list->setSize(252, 10);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // Dismissed menus are deleted asynchronously, so the messages run while the list and the
        // fixture still exist.
        runMessages();
        list.reset();
        PresetFixture::TearDown();
    }

    // Filter 0 is the tab with everything, 1 the favorites and 2 the user presets. By default
    // there is no search and no section is open.
    std::vector<List::Row> rows(int filter, const juce::String& query = {}, const std::set<juce::String>& open = {})
    {
        return List::buildRows(library(), filter, query, open);
    }

    // Includes group labels and message rows as well as section headers, since whatever is not a
    // preset is taken.
    static juce::StringArray sectionsOf(const std::vector<List::Row>& rows)
    {
        juce::StringArray keys;
        for (const auto& row : rows)
            if (row.kind != List::presetRow)
                keys.add(row.text);
        return keys;
    }

    // Reads the number in the section's header, which counts its presets even while it is closed.
    // A section that is not listed gives 0.
    static int countOf(const std::vector<List::Row>& rows, const juce::String& section)
    {
        for (const auto& row : rows)
            if (row.kind == List::sectionRow && row.text == section)
                return row.count;
        return 0;
    }

    static int presetRows(const std::vector<List::Row>& rows)
    {
        int n = 0;
        for (const auto& row : rows)
            n += row.kind == List::presetRow ? 1 : 0;
        return n;
    }

    std::unique_ptr<List> list;
};

TEST_F(PresetSidebarListTest, AllTabShowsClosedSectionsWithCountsAndGenresLabelledOnce)
{
    writeUserPreset("mine.dvnpreset", "mine", "Vocals");
    auto all = rows(0);
    EXPECT_EQ(presetRows(all), 0);

    juce::StringArray expected;
    for (const auto& category : getPresetCategories())
    {
        // The genres follow one another in the category list from "Rap" on, so their label appears
        // once, before that one.
        if (category == "Rap")
            expected.add("GENRES");
        expected.add(category);
    }
    expected.add("User Presets");  // user presets, whatever their category, after the genres
    EXPECT_EQ(sectionsOf(all), expected);

    // The headers add up to the whole library, so no preset is missing or counted twice. The user
    // preset "mine" is counted under "User Presets", not under its own category "Vocals".
    int total = 0;
    for (const auto& row : all)
        total += row.kind == List::sectionRow ? row.count : 0;
    EXPECT_EQ(total, library().getNumEntries());

    // An open section lists its presets after its header, in library order.
    all = rows(0, {}, { "Vocals" });
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == List::sectionRow && all[i].text == "Vocals")
        {
            for (int k = 1; k <= all[i].count; ++k)
            {
                ASSERT_EQ(all[i + (size_t) k].kind, List::presetRow);
                EXPECT_EQ(library().getEntry(library().indexOfId(all[i + (size_t) k].id)).category, "Vocals");
            }
            // The row after the last of the section's presets must be the next header: with a
            // header at i and 3 presets, that is row i + 4.
            EXPECT_EQ(all[i + (size_t) all[i].count + 1].kind, List::sectionRow);
        }
    // The other sections stay closed, so no further preset rows may appear.
    EXPECT_EQ(presetRows(all), countOf(all, "Vocals"));
}

TEST_F(PresetSidebarListTest, SearchNeedsEveryTermInAnyCaseAndOpensEverySection)
{
    // The words are spread over name, category and description, so the searches below show that
    // each of these fields is read.
    writeUserPreset("mine.dvnpreset", "Warm Thing", "Vocals", "soft and DYNAMIC");
    // No section is passed as open, so a preset found here also shows that a search opens its
    // section.
    const auto found = [&](const juce::String& query) {
        juce::StringArray ids;
        for (const auto& row : rows(0, query))
            if (row.kind == List::presetRow)
                ids.add(row.id);
        return ids;
    };
    const auto idsWhere = [&](std::function<bool(const PresetEntry&)> keep) {
        juce::StringArray ids;
        for (int i = 0; i < library().getNumEntries(); ++i)
            if (keep(library().getEntry(i)))
                ids.add(library().getEntry(i).id);
        return ids;
    };

    // Every preset of the category is found, in open sections, whatever the case of the query.
    const auto vocal = found("VOCAL");
    for (const auto& id : idsWhere([](const PresetEntry& e) { return e.category == "Vocals"; }))
        EXPECT_TRUE(vocal.contains(id)) << id;
    EXPECT_EQ(found("vOcAl"), vocal);

    // Every word must match somewhere: fewer presets, all of them among the one-word results.
    const auto both = found("vocal dynamic");
    // "vocal" matches the category and "dynamic" the description: the terms may match in different
    // fields.
    EXPECT_TRUE(both.contains("user:mine.dvnpreset"));
    EXPECT_LT(both.size(), vocal.size());
    for (const auto& id : both)
        EXPECT_TRUE(vocal.contains(id)) << id;

    // Feature texts are searched.
    const auto midSide = idsWhere([](const PresetEntry& e) { return e.features.contains("Mid/Side"); });
    ASSERT_FALSE(midSide.isEmpty());
    for (const auto& id : midSide)
        EXPECT_TRUE(found("mid/side").contains(id)) << id;

    // The order of the words and the number of spaces between them make no difference.
    EXPECT_EQ(found("THING   warm"), juce::StringArray { "user:mine.dvnpreset" });

    // The id is not searched; nothing found says so with the query as typed.
    const auto none = rows(0, "init.FLAT");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].kind, List::messageRow);
    EXPECT_EQ(none[0].text, "No presets match \"init.FLAT\"");
}

TEST_F(PresetSidebarListTest, SearchFoldsCyrillicCapitals)
{
    i18n::setLanguage("ru", false);
    const auto vocals = i18n::tr("Vocals");
    // Without a translation the test would search for the English word and show nothing about
    // Cyrillic.
    ASSERT_NE(vocals, "Vocals");
    const auto shouted = rows(0, theme::toDisplayUpperCase(vocals));
    const auto asWritten = rows(0, vocals);
    // The language is global, so it is set back before the assertion below, which would leave the
    // test early if it failed.
    i18n::setLanguage("en", false);
    ASSERT_EQ(shouted.size(), asWritten.size());
    for (size_t i = 0; i < shouted.size(); ++i)
        EXPECT_EQ(shouted[i].id, asWritten[i].id);
    // Sections keep their English key while the search runs in Russian, so the same name finds
    // both counts. The search may also match user presets, but must not miss any of the category.
    EXPECT_GE(countOf(shouted, "Vocals"), countOf(rows(0), "Vocals"));
}

TEST_F(PresetSidebarListTest, FavouritesAndUserTabs)
{
    // An empty tab still has one row, which tells the user how to fill it.
    auto favourites = rows(1);
    ASSERT_EQ(favourites.size(), 1u);
    EXPECT_EQ(favourites[0].text, "No favorites yet.\nClick the heart next to a preset to add it.");
    auto users = rows(2);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].text, "No user presets yet.\nUse \"Save as...\" below to save your settings.");

    writeUserPreset("a.dvnpreset", "a", "Karaoke");
    writeUserPreset("b.dvnpreset", "b", "User");
    writeUserPreset("c.dvnpreset", "c", "Vocals");
    writeUserPreset("d.dvnpreset", "d", "Rock");
    // One factory and one user favorite, to see how each is grouped.
    library().setFavorite(library().getEntry(3), true);
    library().setFavorite(library().getEntry(userIndex("b.dvnpreset")), true);

    // Favourites: only favourites, every section open.
    favourites = rows(1);
    EXPECT_EQ(presetRows(favourites), 2);
    // On this tab a user preset stays under "User Presets", although its own category is "User".
    const juce::StringArray favouriteSections { library().getEntry(3).category, juce::String("User Presets") };
    EXPECT_EQ(sectionsOf(favourites), favouriteSections);

    // User tab: own categories; a factory name keeps its factory place, others follow in list order.
    users = rows(2);
    // Vocals and Rock take their factory places, Rock below the genre label. Karaoke and User are
    // not factory categories, so they come last, in the order of the files a and b.
    const juce::StringArray userSections { "Vocals", "GENRES", "Rock", "Karaoke", "User" };
    EXPECT_EQ(sectionsOf(users), userSections);
    EXPECT_EQ(presetRows(users), 4);
    // The label is left out when the search leaves no genre section below it.
    EXPECT_FALSE(sectionsOf(rows(2, "karaoke")).contains("GENRES"));
}

TEST_F(PresetSidebarListTest, RowHeightsPositionsAndHitTests)
{
    list->openSections = { "Init" };
    list->rebuild();
    const auto& r = list->getRows();
    ASSERT_GE(r.size(), 4u);
    ASSERT_EQ(r[0].kind, List::sectionRow);
    ASSERT_EQ(r[1].kind, List::presetRow);

    // Starts at 6 for the space kept free below the last row.
    int height = 6;
    for (const auto& row : r)
        height += List::rowHeight(row.kind);
    EXPECT_EQ(list->getHeight(), height);
    EXPECT_EQ(list->getWidth(), 252);
    EXPECT_EQ(List::rowHeight(List::groupRow), 30);
    EXPECT_EQ(List::rowHeight(List::messageRow), 70);

    // Each pair sits on an edge. The header covers 0 to 35 and the first preset, 46 px high, 36 to
    // 81, so 82 is the next row. A position above the list counts as the first row, and the bottom
    // space belongs to none.
    const std::pair<int, int> hits[] = { { -5, 0 }, { 0, 0 }, { 35, 0 }, { 36, 1 }, { 81, 1 }, { 82, 2 }, { height - 6, -1 }, { height, -1 } };
    for (const auto& [y, row] : hits)
        EXPECT_EQ(list->rowAt(y), row) << y;

    const auto id = r[2].id;
    // The second preset starts at 36 + 46 = 82.
    EXPECT_EQ(list->rowBoundsOf(id), juce::Rectangle<int>(0, 82, 252, 46));
    EXPECT_TRUE(list->rowBoundsOf("factory:vocals.clarity").isEmpty());  // closed section
    EXPECT_TRUE(list->rowBoundsOf("nothing").isEmpty());

    // Opens the section that holds the preset. The rows follow at the next rebuild, so that is
    // called here before the position is read.
    list->revealPreset("factory:vocals.clarity");
    list->rebuild();
    EXPECT_FALSE(list->rowBoundsOf("factory:vocals.clarity").isEmpty());
}

TEST_F(PresetSidebarListTest, ClicksLoadToggleTheHeartOpenTheMenuOrSections)
{
    list->openSections = { "Init" };
    list->rebuild();
    const int w = list->getWidth();
    // 20 px into the first preset row, which follows the 36 px header.
    const int presetY = 36 + 20;
    // A copy, because the rows are rebuilt when sections open and close.
    const auto id = list->getRows()[1].id;
    library().setCurrent("", "x");

    mouseUp(*list, { w / 2, presetY }, { w / 2, presetY }, leftButton, true);  // a drag does nothing
    EXPECT_EQ(library().currentId, "");
    // The heart takes the last 39 px: at a width of 252, x = 212 loads and x = 213 to 251 toggles.
    mouseUp(*list, { w - 40, presetY }, { w - 40, presetY });  // just left of the heart: loads
    EXPECT_EQ(library().currentId, id);
    mouseUp(*list, { w - 39, presetY }, { w - 39, presetY });  // the heart column
    EXPECT_TRUE(library().isFavorite(id));
    mouseUp(*list, { w - 1, presetY }, { w - 1, presetY });
    EXPECT_FALSE(library().isFavorite(id));
    mouseUp(*list, { 20, presetY }, { 20, presetY }, rightButton);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_FALSE(library().isFavorite(id));
    // One step, from the load. Marking a favorite and opening the menu do not change the settings.
    EXPECT_EQ(undo().getNumUndoSteps(), 1);

    // Section headers open and close in "All" without a search, with either button.
    mouseUp(*list, { 50, 10 }, { 50, 10 }, rightButton);
    EXPECT_EQ(list->openSections.count("Init"), 0u);
    // With the section closed, the next header moves up to row 1.
    EXPECT_EQ(list->getRows()[1].kind, List::sectionRow);
    mouseUp(*list, { 50, 10 }, { 50, 10 });
    EXPECT_EQ(list->openSections.count("Init"), 1u);

    // While searching, sections are open regardless of the set, so a click on a header must leave
    // the set alone.
    list->query = "init";
    list->rebuild();
    mouseUp(*list, { 50, 10 }, { 50, 10 });
    EXPECT_EQ(list->openSections.count("Init"), 1u);
    list->query.clear();
    list->filter = 1;
    list->rebuild();
    mouseUp(*list, { 50, 10 }, { 50, 10 });  // the message row
    // Far below the last row, where no row is hit.
    mouseUp(*list, { 50, 5000 }, { 50, 5000 });
    EXPECT_EQ(list->openSections.size(), 1u);
}

// The list is read again (the folder changed on disk) before the rows are rebuilt: a click still
// loads, and a heart still marks, the preset the row shows; a row whose file went does nothing.
TEST_F(PresetSidebarListTest, ARowKeepsItsPresetWhenTheListIsReadAgain)
{
    writeUserPreset("m.dvnpreset", "m");
    list->filter = 2;
    list->rebuild();
    const auto rowY = list->rowBoundsOf("user:m.dvnpreset").getCentreY();
    // A missing row has an empty rectangle, which would give 0 and make the clicks below
    // meaningless.
    ASSERT_GT(rowY, 0);
    // Both files sort before "m", so its library index grows by two while the list still has its
    // old rows.
    writeUserPreset("a.dvnpreset", "a");
    writeUserPreset("b.dvnpreset", "b");
    library().setCurrent("", "x");

    mouseUp(*list, { 50, rowY }, { 50, rowY });
    EXPECT_EQ(library().currentId, "user:m.dvnpreset");
    mouseUp(*list, { list->getWidth() - 5, rowY }, { list->getWidth() - 5, rowY });
    EXPECT_EQ(library().getFavorites(), juce::StringArray { "user:m.dvnpreset" });

    getPresetFolder().getChildFile("m.dvnpreset").deleteFile();
    library().refresh();
    // The current id is cleared, so a load of some other preset by its old index would show up.
    library().setCurrent("", "x");
    mouseUp(*list, { 50, rowY }, { 50, rowY });
    EXPECT_EQ(library().currentId, "");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PresetSidebarListTest, TooltipNamesDescriptionFeaturesAndKind)
{
    writeUserPreset("mine.dvnpreset", "mine", "User", "my own");
    const auto factory = library().getEntry(1);
    // The lines are name, description, features and kind, in that order. Factory presets are
    // marked read-only here.
    EXPECT_EQ(list->tooltipFor(1), factory.name + "\n" + factory.description + "\n" + PresetSidebar::featureText(factory)
                                       + "\nFactory preset (read-only)  -  right-click for options");
    EXPECT_EQ(list->tooltipFor(userIndex("mine.dvnpreset")), "mine\nmy own\n1 bands\nUser preset  -  right-click for options");
}

TEST(PresetThumbnail, SumsTheUsedSwitchedOnBands)
{
    // Without a preset the curve is flat, with its full 30 points.
    EXPECT_EQ(presetThumbnailCurve(nullptr), std::vector<float>(30, 0.0f));

    // Tag names match in any case, so "Band" and "band" both count and their gains add up: 6 + 3 =
    // 9 dB. The switched-off band, the unknown type and the other tag add nothing.
    auto preset = juce::parseXML("<DORVENPreset><Band type=\"Bell\" freq=\"903\" gain=\"6\" q=\"1\"/>"
                                 "<band type=\"Bell\" freq=\"903\" gain=\"3\" q=\"1\"/>"
                                 "<Band type=\"Bell\" freq=\"903\" gain=\"12\" q=\"1\" enabled=\"0\"/>"
                                 "<Band type=\"Nonsense\" gain=\"12\"/><Other gain=\"12\"/></DORVENPreset>");
    const auto curve = presetThumbnailCurve(preset.get());
    ASSERT_EQ(curve.size(), 30u);
    // Point 16 is 20 x 1000^(16/29) = 903 Hz, the bells' centre.
    EXPECT_NEAR(curve[16], 9.0f, 0.05f);
    // The ends are 20 Hz and 20 kHz, 45 times below and 22 times above the centre, where a bell
    // has almost no effect.
    EXPECT_NEAR(curve[0], 0.0f, 0.1f);
    EXPECT_NEAR(curve[29], 0.0f, 0.3f);
    EXPECT_LT(curve[10], curve[16]);

    // What a load applies: the first 24 valid bands (a switched-off one among them is not drawn).
    std::string many =
        "<DORVENPreset><Band type=\"Nonsense\"/><Band type=\"Bell\" freq=\"903\" gain=\"1\" enabled=\"0\"/>";
    // The unknown type takes none of the 24 places but the switched-off band takes one. That
    // leaves 23 of these 40 bands at 1 dB each, which gives 23 dB.
    for (int i = 0; i < 40; ++i)
        many += "<Band type=\"Bell\" freq=\"903\" gain=\"1\" q=\"1\"/>";
    const auto manyCurve = presetThumbnailCurve(juce::parseXML(many + "</DORVENPreset>").get());
    EXPECT_NEAR(manyCurve[16], 23.0f, 0.1f);

    struct Case
    {
        float db, expected;
    };
    // The middle of the box is 100 + 13 = 113 and one dB is 0.91 px, so 12 dB is 10.92 px upwards.
    // 40 dB would be 36.4 px, beyond the box, and is held 2 px inside the edge, at 102 or 124.
    const Case ys[] = { { 0.0f, 113.0f }, { 12.0f, 113.0f - 10.92f }, { -12.0f, 113.0f + 10.92f }, { 40.0f, 102.0f }, { -40.0f, 124.0f } };
    for (const auto& c : ys)
        EXPECT_NEAR(thumbnailY(c.db, 100.0f, 26.0f), c.expected, 1e-4f) << c.db;
}
} // namespace
} // namespace dorven::test
