// The browser's preset list, its header and the drop zone, built from GUI XML
// over a real browser controller and database on preset files in a temporary
// preset root.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DropPresetComponent.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/UserPresets/PlaylistController.h"
#include "duvezezorizido/src/UserPresets/PlaylistWidgetFixture_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "TestPaths.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdint>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using resultlisttest::EventAt;
using resultlisttest::kStyle;

// Looks the slot up, checks its signature and calls it.
template <typename Signature, typename... Args>
void PresetBrowserResultListCallSlot(SmartComponent& widget, const std::string& name, Args&&... args)
{
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(widget.GetSlot(name, entry)) << name;
    // A wrong signature would make the any_cast below throw; comparing the type first turns that
    // into a failure that names the slot. The ASSERT macros return from this helper only, so the
    // calling test carries on after a failure.
    ASSERT_EQ(entry.type, DeclarativeUI::SignalTypeOf<Signature>::value) << name;
    boost::any_cast<std::function<Signature>>(entry.value)(std::forward<Args>(args)...);
}

// Stands in for the synth's parameters. It notes each preset applied to it as "name@slot" and
// reports success, so a test can count loads and see which preset arrived; the other overrides do
// nothing or return empty values.
class PresetBrowserResultListWrapper : public IPresetParamWrapper
{
public:
    void SetFilterMode(uint32_t, uint32_t) override {}
    uint32_t GetFilterMode() const override { return 0; }
    bool ApplyPresetToParameters(const PresetData& preset, uint32_t slot, bool) override
    {
        applied.push_back(preset.id.name + "@" + std::to_string(slot));
        // -1 stands for a preset without a Cutoff value. The fixtures use 0.1 to 0.3, so it can't
        // be confused with a loaded one.
        cutoff = preset.values.count("Cutoff") != 0 ? preset.values.at("Cutoff") : -1.0f;
        return true;
    }
    bool BuildPresetFromParameters(PresetData&, uint32_t) override { return false; }
    std::vector<uint32_t> GetParameterIds(uint32_t) const override { return {}; }
    std::string GetParameterName(uint32_t) const override { return {}; }

    std::vector<std::string> applied;
    float cutoff = -1.0f;
};

// A preset manager with a real loader on top of the recording wrapper, so a click in the list runs
// through reading the file up to ApplyPresetToParameters.
class PresetBrowserResultListManager : public IPresetManager
{
public:
    PresetBrowserResultListManager()
    {
        // The raw pointer is taken before the move, since owned is empty afterwards. The base
        // class owns the wrapper; the pointer is valid as long as the base keeps that object.
        auto owned = std::make_unique<PresetBrowserResultListWrapper>();
        wrapper = owned.get();
        mPresetParamWrapper = std::move(owned);
        mPresetLoader = std::make_unique<PresetLoader>(*this);
    }
    // The list reads this once, in Create. A test has to set similarDiscovery before it builds the
    // tree, as a later change does not reach a list already built.
    bool IsSimilarPresetDiscoveryEnabled() const override { return similarDiscovery; }
    PresetBrowserResultListWrapper* wrapper = nullptr;
    bool similarDiscovery = false;
};

// What sets one fixture preset apart from the others; bank and instrument are the same for all and
// are filled in by the fixture's constructor.
struct PresetBrowserResultListFixturePreset
{
    const char* name;
    const char* type;
    const char* subtype;
    const char* designer;
    float cutoff;
};

// Only Bravo has a subtype, so both forms of the type column occur. The cutoffs differ, so the
// value that reaches the wrapper tells which preset was loaded.
constexpr PresetBrowserResultListFixturePreset kPresetBrowserResultListPresets[] = {
    {"Alpha", "Bass", "", "Ann", 0.1f},
    {"Bravo", "Keys", "Piano", "Bob", 0.2f},
    {"Charlie", "Lead", "", "Cid", 0.3f},
};

// The extra text lands inside the opening tag, after the style, so a test can add attributes but
// not children.
std::string PresetBrowserResultListXml(const std::string& extra = {})
{
    return std::string(R"(<presetbrowserresultlist title="PRL" x="0" y="0" w="300" h="200" )") + kStyle + " " +
           extra + "/>";
}

// The list declared as high as the zoomable it sits in; it takes the height of its rows.
std::string PresetBrowserResultListInZoomableXml()
{
    // Height 40 is two rows of 20 pixels, less than the list needs for three presets, which gives
    // the zoomable something to scroll.
    return std::string(R"(<presetbrowserresultlist title="PRL" x="0" y="0" w="300" h="40" )") + kStyle + "/>";
}

// Three presets of a user bank, catalogued, and the browser's results of them.
struct PresetBrowserResultListTest : testing::Test
{
    // Sets up in the order the parts need: message manager, controller, manager link, model, then
    // files with their catalogue entries. The results are refreshed last, so they cover all three
    // presets.
    PresetBrowserResultListTest()
    {
        // JUCE creates the message manager on this first call; components and timers need one to
        // exist.
        juce::MessageManager::getInstance();
        browser = std::make_shared<PresetBrowserController>(databasePath, manager, std::vector<std::string>{});
        manager.SetBrowserController(browser);
        browser->SetModel(&model);
        for (const PresetBrowserResultListFixturePreset& fixture : kPresetBrowserResultListPresets) {
            PresetData preset;
            preset.id.name = fixture.name;
            preset.id.bankName = "Mine";
            preset.id.type = fixture.type;
            preset.id.subtype = fixture.subtype;
            preset.id.soundDesigner = fixture.designer;
            preset.id.instrumentId = kOwnInstrumentId;
            preset.values["Cutoff"] = fixture.cutoff;
            // The preset's name is the whole file name, without an extension. Tests compare these
            // paths with the filePath of the result rows.
            const std::filesystem::path path = root / "Kestrolyn One/User/Mine" / fixture.name;
            // EXPECT rather than ASSERT, because the ASSERT macros return a void expression, which
            // a constructor does not allow.
            EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
            paths.push_back(path.string());
            model.AddOrUpdatePreset(preset.id, path.string(), 1);
        }
        // Without this refresh the model would know the presets but the result rows the list is
        // filled from would not have been updated for them.
        browser->UpdatePresetList(true, false);
    }
    // Controller and manager were given to each other. Clearing the link here parts them before
    // the members are destroyed, which happens in reverse order of declaration: browser, manager,
    // model, and the temporary folder at the very end.
    ~PresetBrowserResultListTest() override { manager.SetBrowserController(nullptr); }

    // Builds the tree without initialising it, connects to the count signal, and only then calls
    // Init, so the count sent while the list first fills is caught too. The returned reference
    // belongs to the tree and ends with it.
    PresetBrowserResultList& Built(guitest::Tree& tree)
    {
        EXPECT_EQ(tree.Build(false), "");
        auto& list = tree.As<PresetBrowserResultList>("PRL");
        list.GetSignalAs<void(const std::string&)>("NbPresetsChanged")->connect([this](const std::string& text) {
            counts.push_back(text);
        });
        tree.Init();
        return list;
    }
    // Aims at the vertical middle of the row: with rows of 20 pixels, 10 pixels below the row's
    // top. The caller chooses x, which decides between the heart zone, the text and the
    // recommendation zone.
    juce::MouseEvent ClickAt(PresetBrowserResultList& list, int row, int x, bool right = false)
    {
        clock += 1000; // never a double click
        const juce::ModifierKeys mods = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys();
        return EventAt(list, x, list.RowTop(row) + list.GetRowHeight() / 2, clock, mods);
    }
    // The heart sits in the gap between the first column's start and its text, so half that gap
    // plus the list's margin is the middle of the zone. A gap of 20 and a margin of 5 would give x
    // = 15.
    int LikeZoneX(PresetBrowserResultList& list)
    {
        const ResultListColumn& first = list.GetColumns().at(0);
        return (first.textX - first.x) / 2 + list.GetMargin();
    }

    // Declaration order matters from here on. The folder comes first so that it is removed last,
    // and the environment variable and database path are ready before the model and the controller
    // are constructed from them.
    testsupport::TempFolder folder;
    std::filesystem::path root{folder.path};
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    std::string databasePath = (root / "db.db3").string();
    PresetBrowserModel model{databasePath, {GetInstrumentName(kOwnInstrumentId, true)}};
    PresetBrowserResultListManager manager;
    std::shared_ptr<PresetBrowserController> browser;
    std::vector<std::string> paths;
    std::vector<std::string> counts;
    // Time stamp for the synthetic mouse events, in milliseconds. It only grows, so later events
    // are never older than earlier ones.
    int64_t clock = 0;
};

TEST_F(PresetBrowserResultListTest, ShowsTheBrowserResultsAsRows)
{
    // The list can only be as complete as the results; checking them first separates a browser
    // failure from a list failure.
    ASSERT_EQ(model.resultRows.size(), 3u);
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Built(tree);
    EXPECT_EQ(list.GetColumnMode(), 2);
    EXPECT_EQ(list.GetColumns().size(), 3u);
    ASSERT_EQ(list.GetRowCount(), 3);
    std::vector<std::string> shown;
    for (int row = 0; row < 3; ++row)
        shown.push_back(list.GetCellText(row, 0) + "|" + list.GetCellText(row, 1) + "|" + list.GetCellText(row, 2));
    // The test does not depend on the order of the results, so both sides are compared in sorted
    // order.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Alpha|Bass|Ann", "Bravo|Keys > Piano|Bob", "Charlie|Lead|Cid"}));
    // Row 5 does not exist; the list answers with an empty text instead of reading past its rows.
    EXPECT_EQ(list.GetCellText(5, 0), "");
    // The last count is the one that must be right; the list may have sent others while it was
    // being set up.
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), "3 presets");
    EXPECT_EQ(list.GetDragDescription(), "ROW_PRESET_DRAG");
    EXPECT_TRUE(list.IsPlaylistMenuEnabled());
    EXPECT_EQ(list.GetCurrentPresetRow(), -1); // no recommendation mark for this product
}

TEST_F(PresetBrowserResultListTest, TheRecommendationMarkFollowsTheCoresSimilarPresetDiscovery)
{
    for (const bool discovery : {false, true}) {
        SCOPED_TRACE(discovery);
        // Set before the tree is built, because the list copies the answer into its mark when it
        // is created.
        manager.similarDiscovery = discovery;
        guitest::Tree tree(PresetBrowserResultListXml(), &manager);
        EXPECT_EQ(Built(tree).HasRecommendationMark(), discovery);
    }
}

// With the mark on, the current preset's row is the preset manager's current
// preset's, also when a host-state restore made it current and the browser
// selected nothing.
TEST_F(PresetBrowserResultListTest, TheCurrentRowIsThatOfThePresetManagersCurrentPreset)
{
    manager.similarDiscovery = true;
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Built(tree);
    ASSERT_TRUE(list.HasRecommendationMark());
    // The mark is on but the manager has no current preset yet, so no row can be found.
    EXPECT_EQ(list.GetCurrentPresetRow(), -1);
    PresetData restored;
    ASSERT_TRUE(PresetData::ReadPresetFile(paths[1], restored, 3));
    // Imitates what a host-state restore leaves behind: the manager has a current preset that
    // nobody picked in the browser.
    restored.id.restoredFromHostState = true;
    manager.SetCurrentPreset(restored, 0);
    // Proves that the browser's own selection is empty. The row found below can then only come
    // from the manager's current preset.
    ASSERT_TRUE(model.currentPresetPath.empty()) << "the browser selected a preset";
    // Bravo's position is looked up rather than assumed to be 1, as the results need not follow
    // the fixture's order.
    int bravo = -1;
    for (size_t row = 0; row < model.resultRows.size(); ++row)
        if (model.resultRows[row].identity.name == "Bravo")
            bravo = static_cast<int>(row);
    ASSERT_GE(bravo, 0);
    EXPECT_EQ(list.GetCurrentPresetRow(), bravo);
}

// The list as painted, with the icon font of the product's resources tree.
juce::Image PresetBrowserResultListPicture(PresetBrowserResultList& list)
{
    // The image starts out fully transparent and the list is painted straight into it, so no
    // window or screen is needed.
    juce::Image picture(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    juce::Graphics g(picture);
    list.paintEntireComponent(g, false);
    return picture;
}

// Pixels of the box that differ between the two pictures.
int PresetBrowserResultListInk(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box)
{
    // The box is clipped to the first picture, so a box that reaches outside is harmless: one
    // starting at x = -3 is counted from 0. Both pictures are expected to have the same size.
    int ink = 0;
    for (int y = std::max(box.getY(), 0); y < std::min(box.getBottom(), a.getHeight()); ++y)
        for (int x = std::max(box.getX(), 0); x < std::min(box.getRight(), a.getWidth()); ++x)
            ink += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return ink;
}

// The featured, liked and like-hint marks are glyphs of the icon font: each
// appears inside its row square and nowhere else, the solid heart inks more
// than the hint's outline, and the font maps every mark's code point.
TEST_F(PresetBrowserResultListTest, LikedAndFeaturedRowsShowTheIconFontsGlyphsInTheirSquares)
{
    // The resources folder and the font instance are shared by the whole process. The old folder
    // is remembered so that later tests find the state they started with.
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(std::string(KESTROLYN_SOURCE_DIR) + "/resources/");
    // Drops fonts that may have been loaded already, so that the next use reads them from the
    // folder just set.
    AFont::DestroyInstance();
    {
        // The inner scope destroys the tree, and with it the widgets that use the fonts, before
        // the font instance is destroyed below.
        guitest::Tree tree(PresetBrowserResultListXml(R"(text-color="#FFE0E0E0")"), &manager);
        PresetBrowserResultList& list = Built(tree);
        // The baseline has the same rows with every mark off. Differences between the pictures
        // then come from the marks alone and not from the texts.
        std::vector<SBrowserRow> plain = list.GetRows();
        ASSERT_EQ(plain.size(), 3u);
        for (SBrowserRow& row : plain)
            row.liked = row.featured = false;
        list.SetRows(plain);
        const juce::Image without = PresetBrowserResultListPicture(list);
        std::vector<SBrowserRow> marked = plain;
        // Row 0 carries both marks, row 2 only the featured one and row 1 none, so a mark painted
        // in the wrong row or square shows up as a difference.
        marked[0].liked = marked[0].featured = true;
        marked[2].featured = true;
        list.SetRows(marked);
        const juce::Image with = PresetBrowserResultListPicture(list);
        // Setting the environment variable to a folder also saves the marked picture there for
        // viewing. The checks do not depend on it.
        if (const char* folder = std::getenv("KESTROLYN_TEST_PICTURES")) {
            juce::FileOutputStream out(juce::File(folder).getChildFile("preset-list-marks.png"));
            juce::PNGImageFormat().writeImageToStream(with, out);
        }

        const int rowH = list.GetRowHeight();
        const ResultListColumn& first = list.GetColumns().at(0);
        // A square as wide as a row is high, centred on the middle of the heart zone, the same x
        // that LikeZoneX computes.
        const int likedX = list.GetMargin() + (first.textX - first.x) / 2 - rowH / 2;
        // The square is centred the scaled offset left of the first column's end. With a row
        // height of 20, an offset of 40 and a scale of 1 it starts 10 + 40 = 50 pixels before that
        // end.
        const int featuredX = list.GetMargin() + first.width - rowH / 2 -
                              static_cast<int>(static_cast<float>(list.GetFeaturedOffset()) * list.GetScale());
        const auto square = [&](int x, int row) { return juce::Rectangle<int>(x, list.RowTop(row), rowH, rowH); };
        const int likedInk = PresetBrowserResultListInk(with, without, square(likedX, 0));
        // More than a row's height in changed pixels rules out a few stray ones from anti-aliasing
        // as the reason for the difference.
        EXPECT_GT(likedInk, rowH);
        EXPECT_GT(PresetBrowserResultListInk(with, without, square(featuredX, 0)), rowH);
        EXPECT_GT(PresetBrowserResultListInk(with, without, square(featuredX, 2)), rowH);
        // Counts the whole picture. If it equals the sum of the three squares, no mark has painted
        // outside its own square; this also needs the squares not to overlap.
        const int all = PresetBrowserResultListInk(with, without, {0, 0, with.getWidth(), with.getHeight()});
        EXPECT_EQ(all, likedInk + PresetBrowserResultListInk(with, without, square(featuredX, 0)) +
                           PresetBrowserResultListInk(with, without, square(featuredX, 2)));

        // The hovered, unliked row shows the hint's outline.
        list.SetRows(plain);
        // Hovers the middle of the heart zone in row 1, which is not liked in the plain rows.
        list.mouseMove(EventAt(list, likedX + rowH / 2, list.RowTop(1) + rowH / 2, ++clock));
        const juce::Image hinted = PresetBrowserResultListPicture(list);
        // Against the hovered row's plain background, its colour at the square's corner.
        juce::Image background(juce::Image::ARGB, hinted.getWidth(), hinted.getHeight(), true);
        // Hovering changes the row's background, so the earlier picture is no baseline here. An
        // image filled with the colour at the square's corner, which the glyph leaves free, takes
        // its place.
        background.clear(background.getBounds(), hinted.getPixelAt(likedX, list.RowTop(1)));
        const int hintInk = PresetBrowserResultListInk(hinted, background, square(likedX, 1));
        EXPECT_GT(hintInk, 0);
        EXPECT_LT(hintInk, likedInk);

        const juce::Font icons = AFont::GetInstance().GetFont("Vellmar.ttf");
        using Mark = PresetsResultList::RowMark;
        // Covers the recommendation glyph as well, which the pictures above do not show because
        // this list has no recommendation mark. An empty outline would paint nothing without any
        // error, so it is checked separately from the lookup.
        for (const Mark mark : {Mark::featured, Mark::liked, Mark::likeHint, Mark::recommend}) {
            SCOPED_TRACE(static_cast<int>(mark));
            juce::Path outline;
            EXPECT_TRUE(icons.getTypefacePtr()->getOutlineForGlyph(static_cast<int>(PresetsResultList::MarkGlyph(mark)),
                                                                   outline));
            EXPECT_FALSE(outline.isEmpty());
        }
    }
    // Discards fonts loaded from the source tree before the old folder is set again, so that the
    // next test loads its own.
    AFont::DestroyInstance();
    Resources::GetInstance().SetResourcesFolder(previous);
}

TEST_F(PresetBrowserResultListTest, TheCountNamesOneOrSeveralPresets)
{
    // Zero takes the singular like one; the plural starts at two.
    const struct
    {
        int count;
        const char* text;
    } rows[] = {{0, "0 preset"}, {1, "1 preset"}, {2, "2 presets"}, {12, "12 presets"}};
    for (const auto& row : rows)
        EXPECT_EQ(PresetsResultList::CountText(row.count), row.text);
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Built(tree);
    // Emptying the list must send a count too, otherwise a label fed by the signal would keep the
    // old number.
    list.SetRows({});
    EXPECT_EQ(counts.back(), "0 preset");
}

TEST_F(PresetBrowserResultListTest, ColumnModesFollowTheAttributesAndPlaylistsTheConstant)
{
    // The first case sets both attributes and shows that name-only wins. The expected column count
    // is the mode plus one, so mode 0 has one column and mode 2 has three.
    const struct
    {
        const char* attributes;
        int mode;
    } rows[] = {
        {R"(display-only-preset-name="true" display-only-two-columns="true")", 0},
        {R"(display-only-two-columns="1")", 1},
        {"", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        guitest::Tree tree(PresetBrowserResultListXml(row.attributes), &manager);
        EXPECT_EQ(tree.Build(), "");
        auto& list = tree.As<PresetBrowserResultList>("PRL");
        EXPECT_EQ(list.GetColumnMode(), row.mode);
        EXPECT_EQ(list.GetColumns().size(), static_cast<size_t>(row.mode + 1));
    }
    guitest::Tree withoutPlaylists(PresetBrowserResultListXml(R"(featured-icon-middle-offset-x="12")"), &manager);
    // The constant has to be changed before Build, because the list reads it once while it is
    // created.
    withoutPlaylists.builder.shared.AddNumericConstant("IS_USING_PLAYLISTS", 0, true);
    EXPECT_EQ(withoutPlaylists.Build(), "");
    EXPECT_FALSE(withoutPlaylists.As<PresetBrowserResultList>("PRL").IsPlaylistMenuEnabled());
    EXPECT_EQ(withoutPlaylists.As<PresetBrowserResultList>("PRL").GetFeaturedOffset(), 12);
}

TEST_F(PresetBrowserResultListTest, WithoutBrowserControllerTheListIsNotBuilt)
{
    // This manager never receives a browser controller, but its pointer is not null, so the
    // failure is not the one from a missing manager.
    IPresetManager bare;
    guitest::Tree tree(PresetBrowserResultListXml(), &bare);
    // The list's runtime error fails the build with its own text.
    EXPECT_EQ(tree.Build(), "The preset Browser Controller hasn't been created yet");
}

TEST_F(PresetBrowserResultListTest, AClickOrARightClickLoadsTheRowsPreset)
{
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Built(tree);
    // Finds which fixture stands behind result row 1 by its file path. The index then selects the
    // cutoff the wrapper should have received.
    const int bravo = std::find(paths.begin(), paths.end(), model.resultRows.at(1).filePath) - paths.begin();
    // x = 150 lies in the text area, clear of the heart zone on the left and the recommendation
    // zone at the right edge.
    list.mouseUp(ClickAt(list, 1, 150));
    EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    ASSERT_EQ(manager.wrapper->applied.size(), 1u);
    EXPECT_EQ(manager.GetCurrentPresetId().name, model.resultRows[1].identity.name);
    EXPECT_FLOAT_EQ(manager.wrapper->cutoff, kPresetBrowserResultListPresets[bravo].cutoff);
    // The loaded preset's last-open time is stamped.
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT count(*) FROM Preset_Id WHERE time_last_open != '0'"), 1);

    // A right click on an unselected row loads it too, then shows the row menu.
    int menus = 0;
    // Replaces the real popup menu, which would wait for a user. The comma expression counts the
    // call and returns 0, which means that nothing was chosen.
    list.runMenu = [&menus](const juce::PopupMenu&, juce::Component&) { return ++menus, 0; };
    EXPECT_TRUE(list.RightClickOpensMenu());
    list.mouseUp(ClickAt(list, 2, 150, true));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{2});
    // The second entry comes from the right click. It shows that the load happened although no
    // menu entry was picked.
    ASSERT_EQ(manager.wrapper->applied.size(), 2u);
    EXPECT_EQ(manager.GetCurrentPresetId().name, model.resultRows[2].identity.name);
}

TEST_F(PresetBrowserResultListTest, RowsWhoseFileIsMissingOrUnreadableLoadNothing)
{
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Built(tree);
    // Loads one good preset first, so there is a current preset that the failing clicks could
    // wrongly replace.
    list.mouseUp(ClickAt(list, 0, 150));
    const std::string loaded = manager.GetCurrentPresetId().name;
    ASSERT_FALSE(loaded.empty());
    // The files change behind the browser's back: row 1 loses its file and row 2 gets content that
    // is no preset. Both rows stay in the list because the results are not refreshed.
    std::filesystem::remove(model.resultRows[1].filePath);
    std::ofstream(model.resultRows[2].filePath) << "not a preset";
    const struct
    {
        int row;
        int outcome;
    } rows[] = {{1, kPresetFileNotFound}, {2, kPresetNotLoaded}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        list.mouseUp(ClickAt(list, row.row, 150));
        // A failed load must leave the current preset alone instead of clearing it.
        EXPECT_EQ(manager.GetCurrentPresetId().name, loaded);
        PresetLoadRequest request;
        request.path = model.resultRows[static_cast<size_t>(row.row)].filePath;
        // The manager tells a missing file from an unreadable one by its result code, while
        // LoadResultRow reports both merely as false.
        EXPECT_EQ(manager.Load(request), row.outcome);
        EXPECT_FALSE(browser->LoadResultRow(row.row));
    }
    // Only the first click on row 0 reached the wrapper; neither the clicks nor the direct loads
    // of the broken files did.
    EXPECT_EQ(manager.wrapper->applied.size(), 1u);
    // An index past the three results is refused in the same way as a broken file.
    EXPECT_FALSE(browser->LoadResultRow(7));
}

TEST_F(PresetBrowserResultListTest, AClickInTheHeartZoneLikesWithoutLoadingOrSelecting)
{
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Built(tree);
    // Rows 0 and 1 are selected and row 2 is not, so the same zone can be tried on both kinds of
    // row.
    list.SetSelection({0, 1}, false);
    // An unselected row: only that row, the selection stays.
    list.mouseUp(ClickAt(list, 2, LikeZoneX(list)));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(list.GetRows()[2].liked);
    EXPECT_FALSE(list.GetRows()[0].liked);
    EXPECT_TRUE(manager.wrapper->applied.empty());
    // The like has to reach the list's rows, the model's results and the database, so each of the
    // three is checked.
    EXPECT_TRUE(model.resultRows[2].identity.liked);
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT count(*) FROM Preset_Id WHERE favorite = 1"), 1);
    // A selected, unliked row: the whole selection.
    list.mouseUp(ClickAt(list, 1, LikeZoneX(list)));
    EXPECT_TRUE(list.GetRows()[0].liked);
    EXPECT_TRUE(list.GetRows()[1].liked);
    // Row 2 was liked before and rows 0 and 1 join it, which makes three.
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT count(*) FROM Preset_Id WHERE favorite = 1"), 3);
    // Ctrl+L toggles the selection after the first selected row.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('L', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE(list.GetRows()[0].liked);
    EXPECT_FALSE(list.GetRows()[1].liked);
    EXPECT_TRUE(list.GetRows()[2].liked);
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT count(*) FROM Preset_Id WHERE favorite = 1"), 1);
}

TEST_F(PresetBrowserResultListTest, EscapeWithoutModifierIsSignalled)
{
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Built(tree);
    int escapes = 0;
    list.GetSignalAs<void()>("EscapePressed")->connect([&] { ++escapes; });
    // With Shift held the key must not send the signal, so the counter stays at 0 until the plain
    // key follows.
    list.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(escapes, 0);
    list.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(escapes, 1);
}

TEST_F(PresetBrowserResultListTest, TheAccessibilityTitleCountsOrNamesTheSelection)
{
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Built(tree);
    // With nothing selected the title counts the presets, with the given filter name in front
    // unless it is empty. With one row selected it names that preset and says whether it is liked.
    list.SetSelection({}, false);
    list.UpdateAccessibilityTitle("Liked", true);
    EXPECT_EQ(list.getTitle().toStdString(), "Liked presets, 3 presets found");
    list.UpdateAccessibilityTitle("", true);
    EXPECT_EQ(list.getTitle().toStdString(), "3 presets found");
    list.SetSelection({1}, false);
    list.SetLiked({1}, true);
    list.UpdateAccessibilityTitle("", true);
    EXPECT_EQ(list.getTitle().toStdString(), model.resultRows[1].identity.name + ", liked");
}

// Drags rows as the base list does once the pointer moved far enough.
// The menu's entries as texts, submenus flattened in order; a tick is "*".
void PresetBrowserResultListMenuTexts(const juce::PopupMenu& menu, std::vector<std::string>& texts,
                                      std::map<std::string, int>* ids = nullptr)
{
    // Walks the menu depth first, so a submenu's title comes directly before its entries.
    // Separators are left out. The map is keyed by the text without the tick; if two entries share
    // a text, the later one's id stays.
    for (juce::PopupMenu::MenuItemIterator item(menu); item.next();) {
        const juce::PopupMenu::Item& entry = item.getItem();
        if (entry.isSeparator)
            continue;
        const std::string text = entry.text.toStdString();
        texts.push_back(text + (entry.isTicked ? "*" : ""));
        if (ids != nullptr)
            (*ids)[text] = entry.itemID;
        if (entry.subMenu != nullptr)
            PresetBrowserResultListMenuTexts(*entry.subMenu, texts, ids);
    }
}

// The list with the built-in tags, its menus, confirmations and
// announcements caught.
struct PresetBrowserResultListMenuTest : PresetBrowserResultListTest
{
    // Runs after the base fixture has catalogued the presets, so the tags are added to a database
    // that is already filled.
    PresetBrowserResultListMenuTest() { browser->InitTags(); }

    // Builds the list and replaces the three callbacks that would otherwise wait for the user or
    // speak. They write to the fixture's members, so the tree must not outlive the fixture.
    PresetBrowserResultList& Caught(guitest::Tree& tree)
    {
        PresetBrowserResultList& list = Built(tree);
        // Each menu starts with cleared records, so a test sees the last one only. The id
        // belonging to choice is returned; an empty or unknown choice gives 0 and picks nothing.
        list.runMenu = [this](const juce::PopupMenu& menu, juce::Component&) {
            texts.clear();
            ids.clear();
            PresetBrowserResultListMenuTexts(menu, texts, &ids);
            const auto found = ids.find(choice);
            return found != ids.end() ? found->second : 0;
        };
        list.announce = [this](const std::string& text) { announced.push_back(text); };
        // The callback is kept and not run. Nothing is deleted until a test calls onOk, just as
        // nothing would be before the user confirms.
        list.confirm = [this](const std::string& title, const std::string& message, std::function<void()> ok) {
            confirmations.push_back(title + "|" + message);
            onOk = std::move(ok);
        };
        return list;
    }
    // at() throws on a row outside the results, so a wrong row number ends the test rather than
    // reading foreign memory.
    std::vector<std::string> TagsOf(int row) { return model.GetTagsOfPreset(model.resultRows.at(row).filePath); }
    std::string FileName(int row) { return std::filesystem::path(model.resultRows.at(row).filePath).filename().string(); }
    std::vector<TagMenuEntry> Tags() { return model.GetTags(false); }

    std::string choice; // the entry the caught menu picks
    std::vector<std::string> texts;
    std::map<std::string, int> ids;
    std::vector<std::string> announced;
    std::vector<std::string> confirmations;
    std::function<void()> onOk;
};

TEST_F(PresetBrowserResultListTest, AClickInTheRecommendationZoneOpensItForASelectedRow)
{
    // Without a pinned row a click opens the recommendation only if its row was selected before.
    // With one, an unselected row opens it at once, but row 0, the pinned one, never does.
    const struct
    {
        bool pinned;
        std::vector<int> selected;
        int clicked;
        bool opens;
    } rows[] = {
        {false, {1}, 1, true},
        {false, {1}, 2, false}, // selects the row first, opens nothing
        {true, {1}, 2, true},
        {true, {}, 0, false}, // the pinned row has no recommendation
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.pinned << " row " << row.clicked);
        guitest::Tree tree(PresetBrowserResultListXml(), &manager);
        PresetBrowserResultList& list = Built(tree);
        // Switched on by hand, as this manager reports no similar-preset discovery and the list
        // would have no such zone.
        list.SetRecommendationMark(true);
        list.SetPinnedFirstRow(row.pinned);
        list.SetSelection(row.selected, false);
        int opened = 0;
        list.GetSignalAs<void()>("OpenRecommendation")->connect([&opened] { ++opened; });
        // One pixel inside the right edge, which is where the recommendation mark's zone lies.
        list.mouseUp(ClickAt(list, row.clicked, list.getWidth() - 1));
        EXPECT_EQ(opened, row.opens ? 1 : 0);
        // Whether or not the click opened anything, the clicked row ends up as the only one
        // selected.
        EXPECT_EQ(list.GetSelection(), std::vector<int>{row.clicked});
    }
}

// The recommendation scrolls the zoomable the list sits in so that the view
// starts at the first selected row (rows of 20 pixels, a view of two rows
// over the three rows and the extra row); without a selection the view stays.
TEST_F(PresetBrowserResultListTest, TheRecommendationMovesTheZoomablesViewToTheFirstSelectedRow)
{
    // A row's top is its number times 20. Row 1 gives 20, and row 2 gives 40, which is also the
    // lowest position possible with 80 pixels of content in a view of 40. The selection {2, 0}
    // goes to 40 and {0, 2} to 0, so the first entry counts and not the topmost row.
    const struct
    {
        std::vector<int> selected;
        int startY;
        int expectedY;
    } rows[] = {
        {{1}, 0, 20},
        {{2, 0}, 0, 40}, // in selection order; the view ends at the last row
        {{0, 2}, 30, 0},
        {{}, 30, 30},
    };
    // The zoomable's title is the list's title plus " Zoomable", and the list is its attached
    // component. The list relies on both to find the view to scroll.
    guitest::Tree tree(R"(<zoomablecomponent title="PRL Zoomable" x="0" y="0" w="300" h="40" attached_comp="PRL">)" +
                           PresetBrowserResultListInZoomableXml() + "</zoomablecomponent>",
                       &manager);
    PresetBrowserResultList& list = Built(tree);
    ZoomableComponent& zoomable = tree.As<ZoomableComponent>("PRL Zoomable");
    ASSERT_EQ(list.GetRowHeight(), 20);
    // Three preset rows and one extra row of 20 pixels each, although the XML declares a height of
    // 40.
    ASSERT_EQ(list.getHeight(), 80);
    int opened = 0;
    list.GetSignalAs<void()>("OpenRecommendation")->connect([&opened] { ++opened; });
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "from " << row.startY << " to " << row.expectedY);
        list.SetSelection(row.selected, false);
        // Each case starts from its own position, so one that should not scroll can't pass by luck
        // after the case before it.
        zoomable.GetViewport().setViewPosition(0, row.startY);
        opened = 0;
        PresetBrowserResultListCallSlot<void()>(list, "OpenRecommendation");
        // The signal is sent once even with an empty selection; only the scrolling depends on one.
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(zoomable.GetViewport().getViewPosition(), juce::Point<int>(0, row.expectedY));
    }
}

// A list that is not the content of a zoomable named after it moves nothing.
TEST_F(PresetBrowserResultListTest, TheRecommendationOutsideItsZoomableOnlySignals)
{
    guitest::Tree tree(R"(<zoomablecomponent title="Other Zoomable" x="0" y="0" w="300" h="40" attached_comp="Box">)"
                       R"(<label title="Box" x="0" y="0" w="300" h="40">)" +
                           PresetBrowserResultListInZoomableXml() + "</label></zoomablecomponent>",
                       &manager);
    PresetBrowserResultList& list = Built(tree);
    ZoomableComponent& zoomable = tree.As<ZoomableComponent>("Other Zoomable");
    // At 200 pixels the box is 160 higher than the view, so position 30 can be reached. Without
    // this the view would sit at 0 and the test could not see a wrong scroll.
    tree.As<SmartComponent>("Box").setSize(300, 200); // scrollable
    zoomable.GetViewport().setViewPosition(0, 30);
    ASSERT_EQ(zoomable.GetViewport().getViewPosition(), juce::Point<int>(0, 30));
    // Row 0 would pull the view to 0 if the list moved it, so staying at 30 is a clear sign that
    // it did not.
    list.SetSelection({0}, false);
    int opened = 0;
    list.GetSignalAs<void()>("OpenRecommendation")->connect([&opened] { ++opened; });
    PresetBrowserResultListCallSlot<void()>(list, "OpenRecommendation");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(zoomable.GetViewport().getViewPosition(), juce::Point<int>(0, 30));
}

TEST_F(PresetBrowserResultListMenuTest, TheRowMenuOffersDeleteTagsAndPlaylists)
{
    // Added before the menu opens, so that the playlist submenu has an entry besides the one for a
    // new playlist.
    model.AddPlaylist("Gig", std::to_string(kOwnInstrumentId), 0);
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Caught(tree);
    ASSERT_GE(Tags().size(), 3u);
    const std::string third = Tags()[2].name;
    // Gives the preset of row 1 the third tag; that entry, and no other, should be ticked when the
    // menu opens on row 1.
    ASSERT_TRUE(browser->GetTagsListModel().AddPresetsToTag({model.resultRows[1].filePath}, TagRow{third, "", "", false}));
    list.ShowContextMenu(ClickAt(list, 1, 150, true));
    // The order is part of the check: delete, the tag heading, the tags, playlists, then banks.
    // Tags appear by displayName but are matched by name, since the two can differ.
    std::vector<std::string> expected = {"Delete Preset", "Tags..."};
    for (const TagMenuEntry& tag : Tags())
        expected.push_back(tag.displayName + (tag.name == third ? "*" : ""));
    for (const char* text : {"Add To Playlist", "Gig", "+ New Playlist", "Copy To Bank", "Mine", "+ New Bank"})
        expected.push_back(text);
    EXPECT_EQ(texts, expected);
    // The heading has an id of its own and the tags are numbered from the first tag id on, which
    // lets the list tell a tag choice from other entries.
    EXPECT_EQ(ids.at("Tags..."), PresetsResultList::kMenuTagsTitleId);
    EXPECT_EQ(ids.at(Tags()[0].displayName), PresetsResultList::kMenuFirstTagId);

    // Without playlists in the build there is no playlist entry.
    list.SetPlaylistMenuEnabled(false);
    list.ShowContextMenu(ClickAt(list, 1, 150, true));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Add To Playlist"), 0);
    // "+ New Playlist" asks for a playlist.
    list.SetPlaylistMenuEnabled(true);
    int asked = 0;
    list.GetSignalAs<void()>("CreateNewPlaylist")->connect([&asked] { ++asked; });
    // Picking this entry only sends a signal; the list creates no playlist itself.
    choice = "+ New Playlist";
    list.ShowContextMenu(ClickAt(list, 1, 150, true));
    EXPECT_EQ(asked, 1);
}

// Counts the reloads the playlist controller announces to its views.
struct PresetBrowserResultListPlaylistView : IPlaylistController::IView
{
    // Reloads are the only notification this test is about, so the others are accepted and
    // ignored.
    void OnPlaylistReloaded() override { ++reloads; }
    void OnCurrentRowChanged(int) override {}
    void ShowRow(int) override {}
    void OnCuedRowChanged(int) override {}
    int reloads = 0;
};

// "Add To Playlist" appends through the playlist controller: the playlist's
// change time is renewed and the editor showing it reloads with the preset.
TEST_F(PresetBrowserResultListMenuTest, AddToPlaylistRenewsTheChangeTimeAndReloadsTheOpenPlaylist)
{
    PlaylistController* playlists = CreatePlaylistController(*browser, manager);
    ASSERT_NE(playlists, nullptr);
    std::string name = "Gig", error;
    ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {})) << error;
    playlists->SetCurrentPlaylist("Gig");
    PresetBrowserResultListPlaylistView view;
    playlists->AddView(&view);
    // Sets the change time to a value no real change would write. Any renewal is then visible,
    // even if it happens within the same second as the creation.
    model.GetDatabase().Execute("UPDATE Playlists_V2 SET last_change = '0' WHERE name = 'Gig'");
    const auto lastChange = [this] {
        std::string value;
        model.GetDatabase().Execute(
            "SELECT last_change FROM Playlists_V2 WHERE name = 'Gig'",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
                return 0;
            },
            &value);
        return value;
    };
    ASSERT_EQ(lastChange(), "0");

    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Caught(tree);
    choice = "Gig";
    list.ShowContextMenu(ClickAt(list, 1, 150, true));
    EXPECT_NE(lastChange(), "0");
    // At least one, because the number of reloads for one addition is not part of the rule being
    // tested.
    EXPECT_GE(view.reloads, 1);
    std::vector<std::string> entries;
    // The playlist's rows include song rows, which are no presets and are left out before the
    // comparison.
    for (const Playlists::Row& row : playlists->GetRows())
        if (!row.isSong)
            entries.push_back(row.entry.name);
    EXPECT_EQ(entries, std::vector<std::string>{model.resultRows[1].identity.name});
    // The view is a local object, so it has to be taken off the controller before it goes out of
    // scope.
    playlists->RemoveView(&view);
}

TEST_F(PresetBrowserResultListMenuTest, TheMenuActsOnTheSelectionOrTheClickedRow)
{
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Caught(tree);
    // A right click outside the selection replaces it with the clicked row. Inside the selection
    // it is kept, so the menu acts on both presets.
    const struct
    {
        std::vector<int> selected;
        int clicked;
        std::vector<int> working;
    } rows[] = {
        {{0, 1}, 2, {2}},    // an unselected row alone
        {{0, 1}, 1, {0, 1}}, // a selected row keeps the selection
        {{}, 0, {0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clicked);
        list.SetSelection(row.selected, false);
        confirmations.clear();
        choice = "Delete Preset";
        list.ShowContextMenu(ClickAt(list, row.clicked, 150, true));
        EXPECT_EQ(list.GetSelection(), row.working);
        const size_t n = row.working.size();
        ASSERT_EQ(confirmations.size(), 1u);
        // Title and question both change with the number of presets: one gives the singular, two
        // the plural and the count.
        EXPECT_EQ(confirmations[0], n == 1 ? "Delete Preset|Are you sure you want to delete 1 preset?"
                                           : "Delete Presets|Are you sure you want to delete 2 presets?");
    }
    // "Ok" deletes the confirmed presets' files.
    const std::string path = model.resultRows[0].filePath;
    ASSERT_TRUE(onOk);
    onOk();
    EXPECT_FALSE(std::filesystem::exists(path));
    // Three presets were catalogued and one is gone, from the database as well as from disk.
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT count(*) FROM Preset_Id"), 2);
}

TEST_F(PresetBrowserResultListMenuTest, AFactoryPresetIsDeletableOnlyInSoundDesignMode)
{
    // Opens up the protected mode flag, which the list asks for through IsSoundDesignMode.
    struct SoundDesignManager : PresetBrowserResultListManager
    {
        void SetSoundDesign(bool on) { mSoundDesignMode = on; }
    };
    // A user preset can be deleted in either mode, a factory one only in sound design mode. The
    // last case is the exception: a factory preset with a playlistPreset other than 0 is offered
    // for deletion too.
    const struct
    {
        bool factory;
        int32_t playlistPreset;
        bool soundDesign;
        bool offered;
    } rows[] = {
        {false, 0, false, true}, {true, 0, false, false}, {true, 0, true, true}, {true, 3, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.factory << row.playlistPreset << row.soundDesign);
        SoundDesignManager designer;
        designer.SetSoundDesign(row.soundDesign);
        designer.SetBrowserController(browser);
        guitest::Tree tree(PresetBrowserResultListXml(), &designer);
        PresetBrowserResultList& list = Caught(tree);
        // Only the result row in memory is changed, not the file or the database, so each case can
        // set its own flags without preparing presets.
        model.resultRows[0].identity.factory = row.factory;
        model.resultRows[0].identity.playlistPreset = row.playlistPreset;
        list.ShowContextMenu(ClickAt(list, 0, 150, true));
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Delete Preset"), row.offered ? 1 : 0);
        // The manager ends with each turn of the loop while the controller lives on, so the two
        // are parted first.
        designer.SetBrowserController(nullptr);
    }
}

TEST_F(PresetBrowserResultListMenuTest, CtrlAndADigitTogglesThatTagForTheSelection)
{
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Caught(tree);
    const std::string third = Tags().at(2).name;
    const std::string names = FileName(0) + ", " + FileName(1);
    // One carrier in the selection is enough to turn the toggle into a removal, as the second case
    // shows. The tag is added only if none of the selected presets has it.
    const struct
    {
        std::vector<int> carriedBefore;
        bool carriedAfter;
        std::string announcement;
    } rows[] = {
        {{}, true, "Preset " + names + " added to tag " + third},
        {{0}, false, "Preset " + names + " removed from tag " + third},
        {{0, 1}, false, "Preset " + names + " removed from tag " + third},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.announcement);
        TagsListModel& tags = browser->GetTagsListModel();
        // Takes the tag off both presets before each case, so carriedBefore alone decides the
        // starting state.
        tags.RemovePresetsFromTag({model.resultRows[0].filePath, model.resultRows[1].filePath}, TagRow{third, "", "", false});
        for (const int carried : row.carriedBefore)
            tags.AddPresetsToTag({model.resultRows[carried].filePath}, TagRow{third, "", "", false});
        list.SetSelection({0, 1}, false);
        announced.clear();
        EXPECT_TRUE(list.keyPressed(juce::KeyPress('3', juce::ModifierKeys::commandModifier, 0)));
        for (const int r : {0, 1}) {
            const std::vector<std::string> carried = TagsOf(r);
            EXPECT_EQ(std::count(carried.begin(), carried.end(), third), row.carriedAfter ? 1 : 0) << r;
        }
        // Row 2 is not selected, so the shortcut must never have touched it.
        EXPECT_TRUE(TagsOf(2).empty());
        EXPECT_EQ(announced, std::vector<std::string>{row.announcement});
    }
    // The keypad's digits are shortcuts too; a digit beyond the tags does nothing.
    announced.clear();
    // The keypad has key codes of its own, separate from '1' to '9'. Digit 1 means the first tag,
    // as 3 meant the third.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::numberPad1, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(announced.size(), 1u);
    const std::vector<std::string> first = TagsOf(0);
    EXPECT_EQ(std::count(first.begin(), first.end(), Tags().at(0).name), 1);
    // Digit 9 lies beyond the tags only if there are fewer than nine, so the check is skipped
    // otherwise.
    if (Tags().size() < 9) {
        announced.clear();
        list.keyPressed(juce::KeyPress('9', juce::ModifierKeys::commandModifier, 0));
        EXPECT_TRUE(announced.empty());
    }
    // With Alt held the digit is no shortcut.
    announced.clear();
    // AltGr arrives as Ctrl plus Alt on Windows, so a digit typed that way must not change any
    // tags.
    list.keyPressed(juce::KeyPress('3', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0));
    EXPECT_TRUE(announced.empty());
}

TEST_F(PresetBrowserResultListMenuTest, ATagMenuEntryOrDeleteInATagViewTogglesTheTag)
{
    guitest::Tree tree(PresetBrowserResultListXml(), &manager);
    PresetBrowserResultList& list = Caught(tree);
    const TagMenuEntry second = Tags().at(1);
    // The menu is answered by its shown text, while the tag on the preset and in the announcement
    // goes by its name.
    choice = second.displayName;
    list.ShowContextMenu(ClickAt(list, 2, 150, true));
    std::vector<std::string> carried = TagsOf(2);
    EXPECT_EQ(std::count(carried.begin(), carried.end(), second.name), 1);
    EXPECT_EQ(announced.back(), "Preset " + FileName(2) + " added to tag " + second.name);
    // Delete while that tag is shown takes the selection out of it.
    browser->GetTagsListModel().selectedTag = second.name;
    list.SetSelection({2}, false);
    // In a tag's view the key works on the tag, and the file check below makes sure it does not
    // mean deleting the preset.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    carried = TagsOf(2);
    EXPECT_EQ(std::count(carried.begin(), carried.end(), second.name), 0);
    EXPECT_TRUE(std::filesystem::exists(model.resultRows[2].filePath)) << "the preset itself stays";
    browser->GetTagsListModel().selectedTag.clear();
}

// The menu tests with the editor's popups beside the list; the fixture's
// presets lie where the browser keeps user banks.
struct PresetBrowserResultListCopyTest : PresetBrowserResultListMenuTest
{
    // Points the browser's banks at the same root the fixture wrote to, so that copies land beside
    // the presets already there.
    PresetBrowserResultListCopyTest() { browser->SetBankRoot(root.string()); }

    PresetBrowserResultList& BuiltWithPopups()
    {
        // The popups come before the list in the XML. The list finds them in the same GUI and
        // shows its messages and the name prompt in them.
        tree = std::make_unique<guitest::Tree>(playlistwidgettest::kPlaylistWidgetPopupsXml + PresetBrowserResultListXml(),
                                               &manager);
        PresetBrowserResultList& list = Caught(*tree);
        // Leaves the playlist entries out of the menu, as these tests are about banks only.
        list.SetPlaylistMenuEnabled(false);
        return list;
    }
    // The entries of the "Copy To Bank" submenu.
    std::vector<std::string> CopyEntries()
    {
        // Takes everything after the submenu's title, which works because the submenu is the last
        // part of the menu. Without the title the result is empty.
        const auto start = std::find(texts.begin(), texts.end(), "Copy To Bank");
        return start == texts.end() ? std::vector<std::string>{} : std::vector<std::string>(start + 1, texts.end());
    }
    std::filesystem::path UserBank(const std::string& bank)
    {
        // The folder a copy should end up in, asked from the browser and not put together from the
        // fixture's root.
        return browser->GetInstrumentPresetFolder(kOwnInstrumentId) / "User" / bank;
    }
    // Name and bank together tell a copy from its original, which has the same name: "Alpha@Mine"
    // and "Alpha@Other".
    std::vector<std::string> ResultNames()
    {
        std::vector<std::string> names;
        for (const PresetBrowserRow& row : model.resultRows)
            names.push_back(row.identity.name + "@" + row.identity.bankName);
        return names;
    }
    MessagePopup& Message() { return tree->As<MessagePopup>("MessagePopup"); }
    TextInputPopup& Input() { return tree->As<TextInputPopup>("TextInputPopup"); }

    // Held by the fixture so that list and popups live through the whole test. As a member of the
    // derived class it is destroyed before the controller and the manager it uses.
    std::unique_ptr<guitest::Tree> tree;
};

TEST_F(PresetBrowserResultListCopyTest, TheCopyToBankSubmenuListsTheUserBanksThenNewBank)
{
    // A factory bank that must not show up in either case, since presets can only be copied into
    // user banks.
    model.GetOrAddPackKey("Factory", true);
    const struct
    {
        const char* banks;
        int mineFactory;
        const char* addedUserBank;
        std::vector<std::string> entries;
    } rows[] = {
        {"no user bank", 1, nullptr, {"+ New Bank"}},
        {"two user banks", 0, "Other", {"Mine", "Other", "+ New Bank"}},
    };
    PresetBrowserResultList& list = BuiltWithPopups();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.banks);
        // Marking the fixture's only user bank as a factory one leaves none, so just the entry for
        // a new bank remains. The second case turns it back and adds another.
        model.GetDatabase().Execute("UPDATE Packs SET factory = ? WHERE name = 'Mine'", {row.mineFactory});
        if (row.addedUserBank != nullptr)
            model.GetOrAddPackKey(row.addedUserBank, false);
        list.ShowContextMenu(ClickAt(list, 1, 150, true));
        EXPECT_EQ(CopyEntries(), row.entries);
    }
}

TEST_F(PresetBrowserResultListCopyTest, ABankEntryCopiesTheSelectionIntoThatBanksFilter)
{
    model.GetOrAddPackKey("Other", false);
    PresetBrowserResultList& list = BuiltWithPopups();
    list.SetSelection({0, 1}, false);
    // The bank exists in the catalogue only; its folder has to be made by the copy itself.
    choice = "Other";
    list.ShowContextMenu(ClickAt(list, 1, 150, true));
    for (const char* name : {"Alpha", "Bravo"}) {
        SCOPED_TRACE(name);
        PresetData copy;
        ASSERT_TRUE(PresetData::ReadPresetFile(UserBank("Other") / name, copy, 0));
        // The bank name inside the copy must be the new one. A plain file copy would still say
        // "Mine".
        EXPECT_EQ(copy.id.bankName, "Other");
        EXPECT_FALSE(copy.id.factory);
    }
    EXPECT_FALSE(std::filesystem::exists(UserBank("Other") / "Charlie"));
    EXPECT_TRUE(std::filesystem::exists(paths[0])) << "the originals stay";
    // Filtering by the new bank shows that the copies were added to the catalogue as well and not
    // merely written to disk.
    browser->GetBanksController().SetSelectedItems({"Other"}, true);
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Alpha@Other", "Bravo@Other"}));
    EXPECT_FALSE(Message().IsOpen());
}

TEST_F(PresetBrowserResultListCopyTest, ACopyOntoAnExistingPresetIsRefusedAndNothingIsOverwritten)
{
    model.GetOrAddPackKey("Other", false);
    // An empty preset under the name Bravo is enough to block the copy, because the file's name is
    // what collides.
    ASSERT_TRUE(PresetData::WritePresetFile(UserBank("Other") / "Bravo", PresetData()));
    // Taken before the attempt; an unchanged write time afterwards shows that the existing file
    // was left alone.
    const auto before = std::filesystem::last_write_time(UserBank("Other") / "Bravo");
    PresetBrowserResultList& list = BuiltWithPopups();
    // The copy is all or nothing. In the second case Alpha is free to go, but Bravo is taken, so
    // neither is copied.
    const struct
    {
        const char* bank;
        std::vector<int> selected;
    } rows[] = {
        {"Mine", {0}},       // its own file
        {"Other", {0, 1}},   // Bravo is there: Alpha is not copied either
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bank);
        list.SetSelection(row.selected, false);
        choice = row.bank;
        // Clicks a row of the selection, since a click on another row would replace it.
        list.ShowContextMenu(ClickAt(list, row.selected.back(), 150, true));
        EXPECT_TRUE(Message().IsOpen());
        EXPECT_NE(Message().GetMessage().find("already holds a preset named"), std::string::npos);
        // The popup is closed after each case, so the next IsOpen can't be answered by the message
        // before.
        Message().Close();
    }
    EXPECT_FALSE(std::filesystem::exists(UserBank("Other") / "Alpha"));
    EXPECT_EQ(std::filesystem::last_write_time(UserBank("Other") / "Bravo"), before);
    // Still the three presets from the start; a refused copy leaves no entry behind either.
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT count(*) FROM Preset_Id"), 3);
}

TEST_F(PresetBrowserResultListCopyTest, NewBankAsksTheNameAndRefusesBadOrExistingNames)
{
    PresetBrowserResultList& list = BuiltWithPopups();
    list.SetSelection({2}, false);
    choice = "+ New Bank";
    list.ShowContextMenu(ClickAt(list, 2, 150, true));
    ASSERT_TRUE(Input().IsOpen());
    EXPECT_EQ(Input().GetTitle(), "New Bank");
    // Each kind of bad name gets its own message. "MINE" is refused although the bank is called
    // "Mine", so the comparison ignores case, and "Factory" is refused as a word, with no such
    // bank added in this test.
    const struct
    {
        const char* typed;
        const char* message;
    } refused[] = {
        {"", "Bank name cannot be empty."},
        {"a/b", "This Bank name is not allowed."},
        {"..", "Bank name cannot start or end with a dot."},
        {"Factory", "This Bank name is not allowed."},
        {"Mine", "Bank already exists."},
        {"MINE", "Bank already exists."},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.typed);
        Input().GetTextBox()->SetTextBoxText(row.typed);
        // A refused name does not end the prompt: the loop types the next one into the same popup,
        // and a good name is accepted after all the refusals.
        EXPECT_FALSE(Input().Confirm());
        EXPECT_EQ(Message().GetMessage(), row.message);
        Message().Close();
    }
    // "a/b" must not be taken as a path, which would leave a folder "a" behind.
    EXPECT_FALSE(std::filesystem::exists(UserBank("a")));
    EXPECT_FALSE(std::filesystem::exists(UserBank("Mine") / "Charlie 2"));
    Input().GetTextBox()->SetTextBoxText("Fresh");
    EXPECT_TRUE(Input().Confirm());
    EXPECT_TRUE(std::filesystem::exists(UserBank("Fresh") / "Charlie"));
    // The new bank is known to the browser at once, listed after the one that was there before.
    EXPECT_EQ(browser->GetUserBankNames(), (std::vector<std::string>{"Mine", "Fresh"}));
}

// Starts a drag without any mouse movement by setting the state the base list would have reached
// and then calling its start method.
class PresetBrowserResultListDragProbe : public PresetBrowserResultList
{
public:
    using PresetBrowserResultList::PresetBrowserResultList;
    // The dragged rows and the flag must be set before StartRowDrag, which reads them. No drag
    // container and an empty image are passed, so nothing is shown on screen.
    void Drag(const std::vector<int>& rows)
    {
        draggedRows = rows;
        dragging = true;
        StartRowDrag(nullptr, juce::Image(), {});
    }
};

struct PresetBrowserResultListDragTest : PresetBrowserResultListTest
{
    // Builds the list without a GUI tree, because the probe class has no XML element. The size and
    // the two loading steps a tree would take care of are therefore done here, in the same order.
    PresetBrowserResultListDragTest()
    {
        const resultlisttest::StyleRead read(kStyle);
        list = std::make_unique<PresetBrowserResultListDragProbe>(
            "PRL", std::make_unique<PresetsResultListController>(browser.get()), read.style, 2, &manager);
        list->setBounds(0, 0, 300, 200);
        list->UpdateAfterChildrenLoading();
        list->InitAfterAllGUILoaded();
        for (const char* signal : {"StartDraggingPreset", "StartDraggingPresetRestricted", "PresetDropped"})
            list->GetSignalAs<void()>(signal)->connect([this, signal] { events.push_back(signal); });
        // The only one of the drag signals that carries a value, so its count is written into the
        // event.
        list->GetSignalAs<void(int)>("StartDraggingPresetList")->connect([this](int count) {
            events.push_back("StartDraggingPresetList " + std::to_string(count));
        });
    }

    std::unique_ptr<PresetBrowserResultListDragProbe> list;
    std::vector<std::string> events;
};

TEST_F(PresetBrowserResultListDragTest, DraggingOneRowOrSeveralSendsTheirSignals)
{
    // A single row sends the list signal with count 1 and then both single-preset signals. Several
    // rows send the list signal alone, so receivers of the single ones never see a multiple drag.
    list->Drag({1});
    EXPECT_EQ(events, (std::vector<std::string>{"StartDraggingPresetList 1", "StartDraggingPreset",
                                                 "StartDraggingPresetRestricted"}));
    EXPECT_EQ(list->GetDraggedPresetCount(), 1);
    EXPECT_EQ(list->GetFirstPresetPath(), model.resultRows[1].filePath);
    events.clear();
    list->Drag({0, 1, 2});
    EXPECT_EQ(events, std::vector<std::string>{"StartDraggingPresetList 3"});
    // The release ends the drag and runs the finished callback later.
    bool finished = false;
    list->dragFinished = [&] { finished = true; };
    events.clear();
    list->mouseUp(ClickAt(*list, 0, 150));
    EXPECT_EQ(events, std::vector<std::string>{"PresetDropped"});
    // The callback is taken out of the list on release but has not run yet. It is posted to the
    // message loop, so the mouse handling has finished by the time it is called.
    EXPECT_FALSE(list->dragFinished);
    // Runs the message loop for 50 milliseconds, which gives the posted callback its turn.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(finished);
}

TEST_F(PresetBrowserResultListDragTest, DraggedPresetsAreReadFromTheirFilesAndUnreadableOnesSkipped)
{
    testsupport::LogCapture log("internal error\n");
    list->SetSelection({0, 1, 2}, false);
    // The middle one of three goes missing, so the test sees that the presets after a failure are
    // still read and that their order is kept.
    std::filesystem::remove(model.resultRows[1].filePath);
    const std::vector<DraggedPreset> dragged = list->GetDraggedPresets();
    ASSERT_EQ(dragged.size(), 2u);
    EXPECT_EQ(dragged[0].path, model.resultRows[0].filePath);
    EXPECT_EQ(dragged[0].preset.id.name, model.resultRows[0].identity.name);
    EXPECT_EQ(dragged[1].path, model.resultRows[2].filePath);
    // The warning can be looked for only if logging is active at this level; without it the test
    // still checks the presets.
    if (testsupport::LogCapture::Active("internal", 4)) {
        EXPECT_EQ(log.Matching(4, "Preset " + model.resultRows[1].filePath + " could not be read").size(), 1u);
    }
    // With nothing selected there is neither a first path nor a dragged preset, and no error.
    list->SetSelection({}, false);
    EXPECT_EQ(list->GetFirstPresetPath(), "");
    EXPECT_TRUE(list->GetDraggedPresets().empty());
}

TEST_F(PresetBrowserResultListDragTest, TagsAndPathsSkipRowsOutsideTheResults)
{
    // 9 lies past the results and -1 before them. The remaining paths keep the order of the
    // request, row 2 before row 0, not the order of the list.
    const auto [tags, found] = list->GetTagsAndPaths({2, 9, -1, 0});
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(found, (std::vector<std::string>{model.resultRows[2].filePath, model.resultRows[0].filePath}));
    EXPECT_EQ(list->GetPresetIdentity(0).name, model.resultRows[0].identity.name);
    // Row 3 is the first one past the three results and gives a default identity.
    EXPECT_EQ(list->GetPresetIdentity(3), PresetDataId());
}

// The drop zones of the tests: a normal one for slot 2 and a drag-only one.
struct PresetBrowserResultListDropTest : PresetBrowserResultListDragTest
{
    // Connects to the signals of both zones and notes each as one line, starting with the zone's
    // name. One vector therefore shows which zone spoke, in what order and with which values.
    PresetBrowserResultListDropTest()
    {
        EXPECT_EQ(tree.Build(), "");
        for (const char* name : {"Drop", "Hover"}) {
            auto& zone = tree.As<DropPresetComponent>(name);
            const std::string prefix = std::string(name) + " ";
            for (const char* signal : {"DragEnter", "DragExit"})
                zone.GetSignalAs<void()>(signal)->connect([this, prefix, signal] { heard.push_back(prefix + signal); });
            for (const char* signal : {"DragIsOver", "DragEnteredOnDragOnly"})
                zone.GetSignalAs<void(int)>(signal)->connect([this, prefix, signal](int value) {
                    heard.push_back(prefix + signal + " " + std::to_string(value));
                });
            zone.GetSignalAs<void(const std::string&, int)>("SlotToLoad")
                ->connect([this, prefix](const std::string& path, int slot) {
                    heard.push_back(prefix + "SlotToLoad " + path + " " + std::to_string(slot));
                });
        }
    }
    // Builds what JUCE would hand to a drop target, so the tests can call the zones directly
    // without a real drag.
    juce::DragAndDropTarget::SourceDetails From(juce::Component* source, juce::Point<int> at = {5, 5})
    {
        return juce::DragAndDropTarget::SourceDetails("ROW_PRESET_DRAG", source, at);
    }
    DropPresetComponent& Drop() { return tree.As<DropPresetComponent>("Drop"); }
    DropPresetComponent& Hover() { return tree.As<DropPresetComponent>("Hover"); }

    // Initialised before the constructor's body runs, but not built; the body does that and then
    // connects. The manager comes from the base fixture and already exists by then.
    guitest::Tree tree{R"(<droppresetcomponent title="Drop" slot="2" fg_drag_color="#C8FF0000" color="#FF000010"/>)"
                       R"(<droppresetcomponent title="Hover" drag_only="1" fg_drag_color="#80FFFFFF"/>)",
                       &manager};
    std::vector<std::string> heard;
};

TEST_F(PresetBrowserResultListDropTest, OnePresetDroppedAsksForItsSlot)
{
    testsupport::LogCapture log("gui verbose\n");
    EXPECT_EQ(Drop().GetSlot(), 2);
    // The resting colour from the XML is not shown before a first drag has come and gone.
    EXPECT_EQ(Drop().GetShownColour(), DropPresetComponent::kNoColour);
    list->SetSelection({1}, false);
    ASSERT_TRUE(Drop().isInterestedInDragSource(From(list.get())));
    Drop().itemDragEnter(From(list.get()));
    // While the preset is over the zone it shows fg_drag_color; after the drop it goes to the
    // colour of the color attribute.
    EXPECT_EQ(Drop().GetShownColour(), 0xC8FF0000u);
    Drop().itemDropped(From(list.get()));
    EXPECT_EQ(Drop().GetShownColour(), 0xFF000010u);
    // A drop sends no DragExit. The path comes from the list's selection and the 2 from the zone's
    // slot attribute.
    EXPECT_EQ(heard, (std::vector<std::string>{"Drop DragEnter", "Drop DragIsOver 1",
                                               "Drop SlotToLoad " + model.resultRows[1].filePath + " 2"}));
    if (testsupport::LogCapture::Active("gui", 2)) {
        EXPECT_EQ(log.Matching(2, "drop on slot 2 preset " + model.resultRows[1].filePath).size(), 1u);
    }
    // A drop on the drag-only zone loads nothing.
    heard.clear();
    // The zone has no slot to load into, so the drop passes without a single signal.
    Hover().itemDropped(From(list.get()));
    EXPECT_TRUE(heard.empty());
}

TEST_F(PresetBrowserResultListDropTest, WithoutAColourAttributeTheZoneRestsInItsDrawablesColour)
{
    // This zone has a drawable colour but no color attribute. After the drag it must return to the
    // former instead of becoming colourless.
    guitest::Tree drawn{R"(<droppresetcomponent title="Fg" slot="1" fg_drag_color="#C8FF0000" fg-color="#FF102030"/>)",
                        &manager};
    ASSERT_EQ(drawn.Build(), "");
    auto& zone = drawn.As<DropPresetComponent>("Fg");
    list->SetSelection({1}, false);
    zone.itemDragEnter(From(list.get()));
    EXPECT_EQ(zone.GetShownColour(), 0xC8FF0000u);
    zone.itemDragExit(From(list.get()));
    EXPECT_EQ(zone.GetShownColour(), 0xFF102030u);
}

// The tint lies over the zone's children: a child that fills the zone is
// seen through it.
TEST_F(PresetBrowserResultListDropTest, TheTintCoversTheZonesChildren)
{
    guitest::Tree drawn{R"(<droppresetcomponent title="Tinted" x="0" y="0" w="40" h="40" slot="1" )"
                        R"(fg_drag_color="#80FF0000"><smartcomponent title="Inside" x="0" y="0" w="40" h="40" )"
                        R"(bg-color="FF0000FF"/></droppresetcomponent>)",
                        &manager};
    ASSERT_EQ(drawn.Build(), "");
    auto& zone = drawn.As<DropPresetComponent>("Tinted");
    // Paints the zone with its children into a new picture on each call and returns the middle
    // pixel, so two calls can be compared before and after a drag.
    const auto centre = [&zone] {
        juce::Image picture(juce::Image::ARGB, zone.getWidth(), zone.getHeight(), true);
        juce::Graphics g(picture);
        zone.paintEntireComponent(g, false);
        return picture.getPixelAt(20, 20);
    };
    const juce::Colour child = centre();
    // The child is opaque blue and fills the zone, so whatever changes in the middle must have
    // been painted over it.
    ASSERT_EQ(child.getARGB(), 0xFF0000FFu);
    list->SetSelection({1}, false);
    zone.itemDragEnter(From(list.get()));
    const juce::Colour tinted = centre();
    // Alpha 0x80 is about one half: red over blue gives roughly 128 red and 127 blue. The wide
    // limits allow for rounding, yet they fail both for an untouched child and for one covered
    // completely.
    EXPECT_GT(tinted.getRed(), 100);
    EXPECT_LT(tinted.getBlue(), 160);
    EXPECT_GT(tinted.getBlue(), 100);
    zone.itemDragExit(From(list.get()));
    EXPECT_EQ(centre().getARGB(), 0xFF0000FFu);
}

TEST_F(PresetBrowserResultListDropTest, SeveralPresetsOnlyHoverTheDragOnlyZone)
{
    list->SetSelection({0, 1, 2}, false);
    // A slot can take one preset only, so three are refused. The drag-only zone takes any number,
    // as it never loads them.
    EXPECT_FALSE(Drop().isInterestedInDragSource(From(list.get())));
    // Called despite the refusal, to show that the zone checks again by itself and neither signals
    // nor changes colour.
    Drop().itemDragEnter(From(list.get()));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Drop().GetShownColour(), DropPresetComponent::kNoColour);
    Hover().itemDragEnter(From(list.get()));
    // DragIsOver carries 1 on entering and 0 on leaving. The extra signal of a drag-only zone
    // comes last and only on entering.
    EXPECT_EQ(heard, (std::vector<std::string>{"Hover DragEnter", "Hover DragIsOver 1",
                                               "Hover DragEnteredOnDragOnly 1"}));
    EXPECT_EQ(Hover().GetShownColour(), DropPresetComponent::kNoColour); // never tinted
    heard.clear();
    Hover().itemDragExit(From(list.get()));
    EXPECT_EQ(heard, (std::vector<std::string>{"Hover DragExit", "Hover DragIsOver 0"}));
    // A source that is no preset list is not accepted at all.
    SmartComponent other("Other");
    // The zone looks at the type of the source component; the drag description alone, which is the
    // same here, is not enough.
    EXPECT_FALSE(Hover().isInterestedInDragSource(From(&other)));
}

TEST_F(PresetBrowserResultListDropTest, ADisabledZoneIgnoresDragsUntilEnabledAgain)
{
    list->SetSelection({0}, false);
    // The slot's value means "disabled", so 1 switches the zone off and 0 switches it on again.
    PresetBrowserResultListCallSlot<void(int)>(Drop(), "DisableDropPreset", 1);
    EXPECT_FALSE(Drop().IsDropEnabled());
    Drop().itemDragEnter(From(list.get()));
    Drop().itemDropped(From(list.get()));
    EXPECT_TRUE(heard.empty());
    PresetBrowserResultListCallSlot<void(int)>(Drop(), "DisableDropPreset", 0);
    Drop().itemDragEnter(From(list.get()));
    // DragEnter and DragIsOver, the two signals a normal zone sends on entering; the ignored calls
    // before added nothing.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(PresetBrowserResultListDropTest, TheFlashFadesTheDragColourInElevenSteps)
{
    PresetBrowserResultListCallSlot<void()>(Drop(), "StartDraggingPreset");
    EXPECT_TRUE(Drop().isTimerRunning());
    std::vector<uint32_t> alphas;
    // The callback is called by hand, so the test does not wait for the timer. The limit of 20
    // ends the loop if the fade never stopped.
    while (Drop().isTimerRunning() && alphas.size() < 20) {
        Drop().timerCallback();
        // The top byte of the colour is its alpha. The drag colour begins with 0xC8, which is 200,
        // and each step takes off 20: 200, 180, down to 0 makes eleven values.
        alphas.push_back(Drop().GetShownColour() >> 24);
    }
    alphas.pop_back(); // the call that found the fade over
    EXPECT_EQ(alphas, (std::vector<uint32_t>{200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0}));
    EXPECT_FALSE(Drop().isTimerRunning());
    // A drag-only zone does not flash.
    Hover().StartFlash();
    EXPECT_FALSE(Hover().isTimerRunning());
}

// ---- Header

constexpr const char* kPresetBrowserResultListHeaderChildren =
    R"(<button title="PRL Header Favorites Button" x="0" y="0" w="20" h="20"/>)"
    R"(<button title="PRL Header Featured Button" x="40" y="0" w="20" h="20"/>)"
    R"(<button title="PRL Header Sort Button 1" x="60" y="0" w="20" h="20"/>)"
    R"(<button title="PRL Header Sort Button 2" x="80" y="0" w="20" h="20"/>)"
    R"(<button title="PRL Header Sort Button 3" x="100" y="0" w="20" h="20"/>)";

// The children are passed in because the header looks up its buttons by title and tests leave some
// of them out.
std::string PresetBrowserResultListHeaderXml(const std::string& children, const std::string& extra = {})
{
    return std::string(R"(<presetbrowserresultlistheader title="PRL Header" x="0" y="0" w="300" h="20" )") + kStyle +
           " " + extra + ">" + children + "</presetbrowserresultlistheader>";
}

// Turns each notification into one line of text. The " user" and " reversed" endings appear only
// if the flag is set, so a test can compare whole sequences, flags included.
class PresetBrowserResultListHeaderProbe : public PresetsResultListHeader::IListener
{
public:
    void OnColumnChoiceSelected(int column, int choice, bool byUser) override
    {
        events.push_back("choice " + std::to_string(column) + " " + std::to_string(choice) +
                         (byUser ? " user" : ""));
    }
    void OnSortChanged(int column, int choice, bool reversed) override
    {
        events.push_back("sort " + std::to_string(column) + " " + std::to_string(choice) +
                         (reversed ? " reversed" : ""));
    }
    void OnFavoritesFilterChanged(bool on, bool byUser) override
    {
        events.push_back(std::string("favorites ") + (on ? "on" : "off") + (byUser ? " user" : ""));
    }
    void OnFeaturedFilterChanged(bool on, bool byUser) override
    {
        events.push_back(std::string("featured ") + (on ? "on" : "off") + (byUser ? " user" : ""));
    }
    std::vector<std::string> events;
};

struct PresetBrowserResultListHeaderTest : testing::Test
{
    PresetBrowserResultListHeaderTest() { juce::MessageManager::getInstance(); }
    // Presses Return on the button, which triggers it like a click but needs no mouse position.
    void Click(guitest::Tree& tree, const std::string& name)
    {
        tree.Widget(name).keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    }
};

TEST_F(PresetBrowserResultListHeaderTest, SortButtonsAndFiltersReachTheListeners)
{
    guitest::Tree tree(PresetBrowserResultListHeaderXml(kPresetBrowserResultListHeaderChildren));
    ASSERT_EQ(tree.Build(), "");
    auto& header = tree.As<PresetBrowserResultListHeader>("PRL Header");
    PresetBrowserResultListHeaderProbe probe;
    header.AddListener(&probe);
    std::vector<std::string> titles;
    for (const ResultListColumn& column : header.GetColumns())
        titles.push_back(column.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"NAME", "TYPE", "DESIGNER"}));
    // The instrument table records this product as an instrument, not an
    // effect: its third column offers both titles, as its list's menu opens.
    ASSERT_NE(GetInstrumentKind(kOwnInstrumentId), PresetsResultListHeader::kDesignerOnlyKind);
    EXPECT_EQ(header.GetColumns()[2].choices, (std::vector<std::string>{"DESIGNER", "BANK"}));

    // The buttons are numbered from 1 and the columns from 0, so button 2 sorts by column 1. The
    // second press on the same column reverses the order.
    Click(tree, "PRL Header Sort Button 2");
    Click(tree, "PRL Header Sort Button 2");
    EXPECT_EQ(header.GetSortColumn(), 1);
    Click(tree, "PRL Header Favorites Button");
    Click(tree, "PRL Header Featured Button");
    // Called from code and not by a button, so the listener gets it without the user flag.
    header.NotifyFeaturedFilter(false, false);
    // The state of each button after its press is read back instead of being assumed, so the test
    // checks that listeners hear what the button shows.
    EXPECT_EQ(probe.events, (std::vector<std::string>{"sort 1 0", "sort 1 0 reversed",
                                                      std::string("favorites ") +
                                                          (header.GetFavoritesButton()->GetToggleState() ? "on" : "off") +
                                                          " user",
                                                      std::string("featured ") +
                                                          (header.GetFeaturedButton()->GetToggleState() ? "on" : "off") +
                                                          " user",
                                                      "featured off"}));
    probe.events.clear();
    // -1 resets the sort column and keeps quiet. A choice of 0 or more also selects the third
    // column's title and tells the listeners about it.
    header.ResetSorting(-1);
    EXPECT_EQ(header.GetSortColumn(), 0);
    EXPECT_TRUE(probe.events.empty());
    header.ResetSorting(0);
    EXPECT_EQ(probe.events, std::vector<std::string>{"choice 2 0"});
    // The probe is a local declared after the tree and goes first, so the header must forget it
    // before that.
    header.RemoveListener(&probe);
}

TEST_F(PresetBrowserResultListHeaderTest, ResetSortingShowsTheChosenThirdTitle)
{
    const resultlisttest::StyleRead read(kStyle);
    // Made without XML or buttons, which shows that the columns and the reset do not need the
    // loading step.
    PresetsResultListHeader header("H", read.style);
    header.SetColumns(false, 1); // a kind that offers both titles
    EXPECT_EQ(header.GetColumns()[2].choices, (std::vector<std::string>{"DESIGNER", "BANK"}));
    PresetBrowserResultListHeaderProbe probe;
    header.AddListener(&probe);
    header.ResetSorting(-1);
    EXPECT_EQ(header.GetColumns()[2].title, "DESIGNER");
    // Choice 1 is the second title, "BANK". Only this call reaches the listener; the -1 before it
    // left the first title in place without a notification.
    header.ResetSorting(1);
    EXPECT_EQ(header.GetColumns()[2].title, "BANK");
    EXPECT_EQ(probe.events, std::vector<std::string>{"choice 2 1"});
    // Going to two columns drops the third one together with its choices.
    header.SetColumns(true);
    EXPECT_EQ(header.GetColumns().size(), 2u);
    EXPECT_TRUE(header.IsTwoColumnMode());
}

// The featured button sits the offset left of the first column's end, for
// any offset an int holds: a far one places it 2^24 pixels off.
TEST_F(PresetBrowserResultListHeaderTest, AFarFeaturedOffsetPlacesTheButtonWithinIntsRange)
{
    // Builds a new header for each offset and returns the button's centre as 64 bits, so the
    // comparisons can't overflow.
    const auto centre = [](const std::string& offset) {
        guitest::Tree tree(PresetBrowserResultListHeaderXml(kPresetBrowserResultListHeaderChildren,
                                                            R"(featured-icon-middle-offset-x=")" + offset + R"(")"));
        EXPECT_EQ(tree.Build(), "");
        const auto& header = tree.As<PresetBrowserResultListHeader>("PRL Header");
        return int64_t{header.GetFeaturedButton()->getBounds().getCentreX()};
    };
    // With the ordinary offset the button stays within the header's 300 pixels.
    EXPECT_LT(centre("40"), 300);
    EXPECT_EQ(centre("2147483647"), -16777216);
    // The attribute is written as a subtraction, which gives the smallest int. A negative offset
    // moves the button to the right, so the sign is the opposite of the case before.
    EXPECT_EQ(centre("0-2147483648"), 16777216);
}

TEST_F(PresetBrowserResultListHeaderTest, CountsAreTextsOfPresetsAndSelection)
{
    guitest::Tree tree(PresetBrowserResultListHeaderXml(kPresetBrowserResultListHeaderChildren,
                                                        R"(display-only-two-columns="true")"));
    ASSERT_EQ(tree.Build(), "");
    auto& header = tree.As<PresetBrowserResultListHeader>("PRL Header");
    EXPECT_TRUE(header.IsTwoColumnMode());
    std::string selectedText;
    std::string resultsText;
    header.GetSignalAs<void(const std::string&)>("NumSelectedText")->connect([&](const std::string& text) {
        selectedText = text;
    });
    header.GetSignalAs<void(const std::string&)>("NumSelectedShowResultsText")
        ->connect([&](const std::string& text) { resultsText = text; });
    // The selection is mentioned from two presets on: 3 of 40 gives "40 presets ( 3 selected )",
    // while 1 of 40 gives just "40 presets". The text for the results button ignores the
    // selection.
    const struct
    {
        int selected;
        int results;
        const char* count;
        const char* show;
    } rows[] = {
        {0, 1, "1 preset", "Show results (1)"},
        {0, 40, "40 presets", "Show results (40)"},
        {3, 40, "40 presets ( 3 selected )", "Show results (40)"},
        {1, 40, "40 presets", "Show results (40)"},
        {0, 0, "0 preset", "Show results (0)"},
    };
    for (const auto& row : rows) {
        header.SetCounts(row.selected, row.results);
        EXPECT_EQ(selectedText, row.count);
        // The signal's text and the one the header keeps have to agree, for those who ask later
        // instead of listening.
        EXPECT_EQ(header.GetCountText(), row.count);
        EXPECT_EQ(resultsText, row.show);
    }
}

TEST_F(PresetBrowserResultListHeaderTest, BothFilterButtonsAreRequired)
{
    // Each case leaves out one of the two buttons, and the message names the missing one.
    const struct
    {
        const char* children;
        const char* error;
    } rows[] = {
        {R"(<button title="PRL Header Favorites Button"/>)", "PRL component is missing : PRL Header Featured Button"},
        {R"(<button title="PRL Header Featured Button"/>)", "PRL component is missing : PRL Header Favorites Button"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.children);
        guitest::Tree tree(PresetBrowserResultListHeaderXml(row.children));
        EXPECT_EQ(tree.Build(), row.error);
        // Checks where the error was thrown as well, as the buttons can only be looked up once the
        // children have been loaded.
        EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource),
                  "Vellmar::DuveZezorizIdo::PresetsResultListHeader::UpdateAfterChildrenLoading");
    }
    // The message names the buttons the same way under any header name.
    guitest::Tree renamed(R"(<presetbrowserresultlistheader title="Side" x="0" y="0" w="300" h="20" )" +
                          std::string(kStyle) + R"(><button title="Side Featured Button"/></presetbrowserresultlistheader>)");
    // The header's title is "Side", yet the message still begins with "PRL", so anything that
    // compares this text must not expect the header's own name in it.
    EXPECT_EQ(renamed.Build(), "PRL component is missing : PRL Header Favorites Button");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
