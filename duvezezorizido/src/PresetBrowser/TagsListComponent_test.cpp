/*
 * Exercises the tag model and its list view against a temporary folder, a real database file and a
 * browser controller rather than mocks. The fixture starts with Red, Orange and Yellow shown and
 * the other four tags hidden, so a test sees three rows normally and seven in edit mode. Tests act
 * on the model directly or on a list built from XML, then compare the rows, the database column,
 * the tag's JSON file and the recorded signals. List updates are posted to the message thread, so
 * a test has to pump the message loop before it looks at rebuilt rows.
 */
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Json/TagFile.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetDragSourceFake_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;

// Runs the message loop for 20 ms, so that callbacks posted with callAsync are delivered before
// the test goes on.
void TagsListTestPump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// The tags of a fresh preset root behind a browser controller that the
// preset manager offers, as the editor finds it.
struct TagsListTest : testing::Test
{
    // The checks here are EXPECT, not ASSERT, because a fatal googletest assertion returns from
    // its function and cannot be used in a constructor.
    TagsListTest()
    {
        juce::MessageManager::getInstance();
        // The model has to be attached before the first Refresh, which leaves the rows empty when
        // the controller has none.
        browser->SetModel(&model);
        presets.SetBrowserController(browser);
        browser->InitTags();
        root = NormalizePath(folder.path, true);
        // Every built-in tag starts in the menu; the user takes the last four
        // out, so that shown and hidden tags meet in each test.
        Tags().Refresh();
        EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"}));
        // ToggleShowInMenu finds a tag only among the loaded rows, so this loop relies on the
        // Refresh above. Each call flips shown to hidden and therefore answers false.
        for (const char* name : {"Green", "Blue", "Purple", "Gray"})
            EXPECT_EQ(Tags().ToggleShowInMenu(name), std::optional<bool>(false)) << name;
        // Toggling changes the flag inside the existing row; only this new query takes the four
        // hidden tags out of the list.
        Tags().Refresh();
    }
    // The destructor body runs before the members are destroyed, so callbacks still in the queue
    // are delivered while the browser and its model exist.
    ~TagsListTest() override { TagsListTestPump(); }

    // The list model belongs to the controller, so a list built from XML and the test's direct
    // calls work on the same rows and selection.
    TagsListModel& Tags() { return browser->GetTagsListModel(); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const TagRow& row : Tags().GetRows())
            names.push_back(row.name);
        return names;
    }
    // Reads the database itself, so a test checks what was stored and not the rows the model keeps
    // in memory.
    std::string Column(const std::string& sql)
    {
        std::string value;
        model.GetDatabase().Execute(sql, SingleTextCallback, &value);
        return value;
    }
    // Collects what a list emits.
    void Listen(TagsListComponent& list)
    {
        // All signals go into one vector, argument included, so a test can compare their order as
        // well as their number.
        list.GetSignalAs<void(const std::string&)>("SelectTag")->connect(
            [this](const std::string& name) { emitted.push_back("SelectTag " + name); });
        for (const char* name : {"OpenTagsView", "OpenFavoritesView", "OpenAllSoundsView", "HideEditButton"})
            list.GetSignalAs<void()>(name)->connect([this, name] { emitted.push_back(name); });
        list.GetSignalAs<void(const std::string&)>("SetEditButtonText")->connect(
            [this](const std::string& text) { emitted.push_back("SetEditButtonText " + text); });
    }
    void Slot(TagsListComponent& list, const std::string& name) { (*list.GetSlotAs<void()>(name))(); }

    // Members are built in this order: the folder comes first because the environment value and
    // both database paths use it, and presets comes before the browser that is constructed with
    // it.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    std::shared_ptr<PresetBrowserController> browser =
        std::make_shared<PresetBrowserController>(folder / "db.db3", presets, std::vector<std::string>{});
    std::string root;
    std::vector<std::string> emitted;
};

TEST_F(TagsListTest, OnlyShownTagsAreListedUnlessInEditMode)
{
    Tags().Refresh();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Orange", "Yellow"}));
    // ToggleEditMode runs the query again by itself, so the rows can be compared without another
    // Refresh.
    Tags().ToggleEditMode();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"}));
    // Green is at index 3 only in the full list of seven. Its colour is stored as six hex digits
    // without a leading '#'.
    EXPECT_EQ(Tags().GetRows()[3].colour, "2C8F06");
    EXPECT_FALSE(Tags().GetRows()[3].showInMenu);
    Tags().ToggleEditMode();
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(TagsListTest, RenamesAreCheckedThenReachRowAndFile)
{
    Tags().Refresh();
    const TagRow red = Tags().GetRows()[0];
    std::string error;
    // An unchanged name succeeds before any check runs; otherwise Red would be refused as a name
    // that already exists.
    EXPECT_TRUE(Tags().RenameTag(red, "Red", "Red", error));
    // The cases follow the order of the checks in RenameTag: the old name must exist, the new one
    // must be free, then come the file name rules, then the length. The last name is one two-byte
    // character plus 32 letters, which makes 33 characters and is one too many.
    const struct
    {
        const char* oldName;
        std::string newName;
        std::string expected;
    } refused[] = {
        {"Pink", "Rose", "This tag does not exist"},
        {"Red", "Orange", "This tag already exists"},
        {"Red", " Rose", GetNameErrorMessage(2, "Tag")},
        {"Red", "Rose.", GetNameErrorMessage(3, "Tag")},
        {"Red", "../Rose", GetNameErrorMessage(ValidateFileName("../Rose"), "Tag")},
        {"Red", "", GetNameErrorMessage(1, "Tag")},
        {"Red", "\xc3\xa9" + std::string(32, 'e'), "This Tag name is not allowed."},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.newName);
        error.clear();
        EXPECT_FALSE(Tags().RenameTag(red, row.oldName, row.newName, error));
        EXPECT_EQ(error, row.expected);
    }
    // The lookup uses the tag's name, which a rename leaves alone; only display_name changes. Here
    // it shows that none of the refused renames reached the database.
    EXPECT_EQ(Column("SELECT display_name FROM Tags_V2 WHERE name = 'Red'"), "Red");

    // 32 characters, 33 bytes.
    const std::string accented = "\xc3\xa9" + std::string(31, 'e');
    // The limit counts characters, not bytes: a check on the byte length would refuse this name.
    EXPECT_TRUE(Tags().RenameTag(red, "Red", accented, error)) << error;
    EXPECT_EQ(Column("SELECT display_name FROM Tags_V2 WHERE name = 'Red'"), accented);
    // The row copy still carries the old display name, which does no harm: RenameTag takes only
    // the name from the row and gets the current display name as its own argument. The apostrophe
    // checks that a quote character survives the way into the database.
    EXPECT_TRUE(Tags().RenameTag(red, accented, "Rose's", error)) << error;
    EXPECT_EQ(Column("SELECT display_name FROM Tags_V2 WHERE name = 'Red'"), "Rose's");
    EXPECT_EQ(Tags().GetRows()[0].displayName, "Rose's");
    // The file is still found under Red, because the rename changes the text inside it and not the
    // tag's name.
    EXPECT_NE(testsupport::ReadFile(GetTagFilePath(root, "Red")).find("\"display_name\":\"Rose's\""), std::string::npos);
}

TEST_F(TagsListTest, AHiddenTagThatGetsItsFirstPresetIsListed)
{
    Tags().Refresh();
    const std::string preset = folder.MakeFile("Kestrolyn One/User/Bank/Lead", "preset");
    TagRow green;
    green.name = "Green";
    // Only the name of the row is needed to find the tag file. The same path is passed twice to
    // show that it is stored once.
    EXPECT_TRUE(Tags().AddPresetsToTag({preset, preset}, green));
    // No Refresh is called here: AddPresetsToTag reloads the rows itself when the tag changes from
    // hidden to shown.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Orange", "Yellow", "Green"}));
    EXPECT_EQ(Column("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Green'"), "1");
    TagFile tag("Green", *browser);
    ASSERT_EQ(tag.data.presets.size(), 1u) << "no duplicates";
    EXPECT_TRUE(Tags().RemovePresetsFromTag({preset}, green));
    // A new TagFile is opened because the one above was filled before the removal.
    EXPECT_TRUE(TagFile("Green", *browser).data.presets.empty());
}

// Replaces a warning written on every paint of a malformed tag colour.
TEST_F(TagsListTest, AMalformedColourIsLoggedOnce)
{
    testsupport::LogCapture log("gui warning\n");
    if (!testsupport::LogCapture::Active("gui", 3))
        GTEST_SKIP() << "this logger cannot be switched on";
    // The texts logged are remembered for the process: each run of the test has its own.
    static int run = 0;
    const std::string once = "#0x-" + std::to_string(++run) + "-once";
    const std::string other = "#0x-" + std::to_string(run) + "-other";
    // Five rounds, each parsing the text directly and again through the icon, make ten parses that
    // may leave a single log entry.
    for (int paint = 0; paint < 5; ++paint) {
        TagsListModel::ParseTagColour(once);
        TagsListModel::CreateTagColourImage(once, true);
    }
    // A second malformed text must still be logged, which shows that the memory is kept per text
    // and is not one flag for all.
    TagsListModel::ParseTagColour(other);
    EXPECT_EQ(log.Matching(3, "Tag colour malformed " + once).size(), 1u);
    EXPECT_EQ(log.Matching(3, "Tag colour malformed " + other).size(), 1u);
}

TEST_F(TagsListTest, AMalformedColourDrawsTheFallbackAndNeverThrows)
{
    // Replaces the case where a malformed colour text threw out of painting
    // and icon creation.
    EXPECT_EQ(TagsListModel::ParseTagColour("E41D1D"), juce::Colour(0xFFE41D1Du));
    for (const char* text : {"nope", "12345", "#GG0000", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TagsListModel::ParseTagColour(text), juce::Colour(TagsListModel::kFallbackColourArgb));
        juce::Image icon;
        EXPECT_NO_THROW(icon = TagsListModel::CreateTagColourImage(text, true));
        // The centre pixel lies inside the circle, so it shows the fill colour whatever the
        // antialiasing does at the edge.
        EXPECT_EQ(icon.getPixelAt(50, 50), juce::Colour(TagsListModel::kFallbackColourArgb));
    }
    const juce::Image square = TagsListModel::CreateTagColourImage("0087CC", false);
    EXPECT_EQ(square.getWidth(), 100);
    EXPECT_EQ(square.getPixelAt(50, 50), juce::Colour(0xFF0087CCu));
    // The square covers 15 to 85 in both directions, so (5, 5) keeps the transparent background.
    EXPECT_EQ(square.getPixelAt(5, 5).getAlpha(), 0) << "outside the inset square";

    TagRow row{"Red", "Red", "not a colour", true};
    TagDetailComponent item("Item", row);
    item.setSize(200, 30);
    // With the switch turned on, the same paint call also runs the drawing of the switch.
    item.showSwitch = true;
    juce::Image canvas(juce::Image::ARGB, 200, 30, true);
    juce::Graphics g(canvas);
    EXPECT_NO_THROW(item.paint(g));
    EXPECT_EQ(canvas.getPixelAt(4, 14), juce::Colour(TagsListModel::kFallbackColourArgb)) << "the dot";
}

TEST_F(TagsListTest, TheListBuiltFromXmlShowsOneRowPerShownTag)
{
    // The XML height of 10 is deliberately too small for the rows, so the height checked at the
    // end can only come from the list's own layout.
    guitest::Tree tree(R"(<tagslistcomponent title="Tags" x="0" y="0" w="200" h="10" item-h="20" item-spacing="2" )"
                       R"(tag-icon-x="4" switch-color="FF00FF00" item-active-color="FF202020"/>)",
                       &presets);
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<TagsListComponent>("Tags");
    ASSERT_EQ(list.GetItems().size(), 3u);
    EXPECT_EQ(list.tagIconX, 4);
    EXPECT_EQ(list.switchColour, 0xFF00FF00u);
    EXPECT_EQ(list.itemActiveColour, 0xFF202020u);
    const char* names[] = {"Red", "Orange", "Yellow"};
    const char* colours[] = {"E41D1D", "CE6300", "FFB628"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TagDetailComponent* row = list.GetRow(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetComponentName(), "Tags_Item_" + std::to_string(i));
        EXPECT_EQ(row->GetText(), names[i]);
        EXPECT_EQ(row->tag.colour, colours[i]);
        // A row takes 20 pixels plus 2 of spacing, so the tops are at 0, 22 and 44.
        EXPECT_EQ(row->getY(), static_cast<int>(i) * 22);
        EXPECT_EQ(row->getHeight(), 20);
        EXPECT_EQ(row->getDescription(), juce::String("Opens the ") + names[i] + " preset tag");
    }
    // Three rows of 20 and two gaps of 2 give 64; there is no gap after the last row.
    EXPECT_EQ(list.getHeight(), 64);
    // Building the list also registers it with the model, and this pointer is how a posted refresh
    // finds the view.
    EXPECT_EQ(Tags().GetList(), &list);
}

TEST_F(TagsListTest, ALikedEntryDestroyedFirstIsForgottenAndNotTouchedAgain)
{
    guitest::Tree tree(R"(<tagslistcomponent title="Tags" x="0" y="0" w="200" h="10" item-h="20"/>)", &presets);
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<TagsListComponent>("Tags");
    // As when the browser view goes: its Liked button, an earlier sibling, is destroyed first.
    auto liked = std::make_unique<Button>("Liked", false);
    list.SetLikedEntry(liked.get());
    EXPECT_EQ(list.GetLikedEntry(), liked.get());
    // The list holds the entry through a SafePointer, which turns null when the component is
    // destroyed, so GetLikedEntry cannot return a dangling pointer.
    liked.reset();
    EXPECT_EQ(list.GetLikedEntry(), nullptr);
    EXPECT_FALSE(list.FocusItem(-1));
}

TEST_F(TagsListTest, AListWithoutBrowserControllerIsRefused)
{
    IPresetManager bare;
    guitest::Tree tree(R"(<tagslistcomponent title="Tags"/>)", &bare);
    std::string message;
    // The refusal may arrive as returned text or as an exception; both end up in message, so the
    // check below covers either way.
    try {
        message = tree.Build();
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    EXPECT_NE(message.find("The preset Browser Controller hasn't been created yet"), std::string::npos) << message;
}

TEST_F(TagsListTest, SelectingATagFiltersTheBrowserAndPublishesIt)
{
    guitest::Tree tree(R"(<tagslistcomponent title="Tags" x="0" y="0" w="200" h="10" item-h="20"/>)", &presets);
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<TagsListComponent>("Tags");
    Listen(list);
    list.SelectItem(1);
    // Selection and filter are set at once and can be checked before the pump; the signals and the
    // row states are checked after it.
    EXPECT_EQ(Tags().selectedTag, "Orange");
    EXPECT_EQ(browser->GetCurrentFilterCategory(), TagsListModel::kTagBrowseMode);
    TagsListTestPump();
    EXPECT_EQ(emitted, (std::vector<std::string>{"OpenTagsView", "SelectTag Orange"}));
    EXPECT_TRUE(list.GetRow(1)->GetState());
    EXPECT_TRUE(list.GetRow(1)->isSelectedTag);
    EXPECT_FALSE(list.GetRow(0)->GetState());

    emitted.clear();
    // Index -1 stands for the Liked entry, which is not one of the rows and opens the favourites
    // view instead of the tags view.
    list.SelectItem(-1);
    TagsListTestPump();
    EXPECT_EQ(emitted, (std::vector<std::string>{"OpenFavoritesView", "SelectTag Liked"}));
    // The Liked entry lists the liked presets (it once left the last tag's presets listed).
    EXPECT_EQ(browser->GetBrowserMode(), PresetBrowserController::kLikedPresetsCategory);
    // The statement must filter on the favourite flag and no longer mention the tag name column,
    // so no tag filter is left over from Orange.
    EXPECT_NE(browser->GetLastPresetStatement().find("(pi.favorite = 1)"), std::string::npos);
    EXPECT_EQ(browser->GetLastPresetStatement().find("btg.name"), std::string::npos);
    // With three rows the valid indices are -1 to 2, so 3 and -2 are the nearest values outside
    // the range.
    list.SelectItem(3);
    list.SelectItem(-2);
    EXPECT_EQ(Tags().selectedTag, "Liked") << "out of range changes nothing";
}

TEST_F(TagsListTest, EditModeFlipsTheMenuFlagAndAHiddenSelectionIsDropped)
{
    guitest::Tree tree(R"(<tagslistcomponent title="Tags" x="0" y="0" w="200" h="10" item-h="20"/>)", &presets);
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<TagsListComponent>("Tags");
    Listen(list);
    // Red is selected first because it is the tag hidden later, which is what makes the selection
    // invalid when edit mode ends.
    list.SelectItem(0);
    TagsListTestPump();
    emitted.clear();

    Slot(list, "ToggleEditMode");
    TagsListTestPump();
    EXPECT_EQ(emitted.front(), "SetEditButtonText Done");
    ASSERT_EQ(list.GetItems().size(), 7u);
    EXPECT_TRUE(list.GetRow(0)->showSwitch);
    // During edit mode the request to hide the button must emit nothing; the same slot is called
    // again at the end, where it does emit.
    Slot(list, "ShouldHideEditButton");
    EXPECT_EQ(std::count(emitted.begin(), emitted.end(), "HideEditButton"), 0);

    int menus = 0;
    // The fake runner counts its calls, so a count of zero proves that no menu was opened.
    list.menuRunner = [&](const juce::PopupMenu&, Button&) { return ++menus; };
    list.ShowItemMenu(list.GetRow(0));
    EXPECT_EQ(menus, 0) << "no menu in edit mode";

    // In edit mode SelectItem flips the menu flag instead of selecting. The indices refer to the
    // full list, where Red is 0 and Green is 3.
    list.SelectItem(0); // Red is hidden now
    list.SelectItem(3); // Green is shown now
    EXPECT_FALSE(list.GetRow(0)->tag.showInMenu);
    EXPECT_TRUE(list.GetRow(3)->tag.showInMenu);
    EXPECT_EQ(Column("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Red'"), "0");
    EXPECT_EQ(Column("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Green'"), "1");
    EXPECT_NE(testsupport::ReadFile(GetTagFilePath(root, "Green")).find("\"show_in_menu\":true"), std::string::npos);
    EXPECT_EQ(list.GetItems().size(), 7u) << "rows stay until edit mode ends";

    emitted.clear();
    Slot(list, "ToggleEditMode");
    TagsListTestPump();
    // Leaving edit mode drops Red from the rows, so the selection is cleared and the browser is
    // sent to all sounds.
    EXPECT_EQ(emitted, (std::vector<std::string>{"SetEditButtonText Edit", "OpenAllSoundsView"}));
    EXPECT_EQ(Tags().selectedTag, "");
    ASSERT_EQ(list.GetItems().size(), 3u);
    // The rows are now Orange, Yellow and Green, still in the tags' own order, so Green is at
    // index 2.
    EXPECT_EQ(list.GetRow(2)->tag.name, "Green");
    Slot(list, "ShouldHideEditButton");
    EXPECT_EQ(emitted.back(), "HideEditButton");
}

TEST_F(TagsListTest, RenameThroughTheItemMenu)
{
    guitest::Tree tree(R"(<tagslistcomponent title="Tags" x="0" y="0" w="200" h="10" item-h="20"/>)", &presets);
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<TagsListComponent>("Tags");
    Listen(list);
    // Row 1 is Orange, and Red is already taken, so the rename fails and SelectTag must not be
    // emitted.
    EXPECT_FALSE(list.ConfirmRename(1, "Red"));
    EXPECT_TRUE(emitted.empty());
    EXPECT_TRUE(list.ConfirmRename(1, "Amber"));
    // The signal is emitted during the call itself, but the row's text changes only with the
    // posted rebuild, hence the pump that follows.
    EXPECT_EQ(emitted, (std::vector<std::string>{"SelectTag Amber"}));
    TagsListTestPump();
    EXPECT_EQ(list.GetRow(1)->GetText(), "Amber");
    EXPECT_EQ(Column("SELECT display_name FROM Tags_V2 WHERE name = 'Orange'"), "Amber");
}

// Presets dragged from a result list onto a row join that tag: the row under
// the drag shows selected and the source shows the copying cursor; a
// prepared list is taken over; a component that is no preset source is refused.
TEST_F(TagsListTest, PresetsDroppedOnARowJoinThatTag)
{
    guitest::Tree tree(R"(<tagslistcomponent title="Tags" x="0" y="0" w="200" h="10" item-h="20"/>)", &presets);
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<TagsListComponent>("Tags");
    EXPECT_EQ(list.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::group);
    using Details = juce::DragAndDropTarget::SourceDetails;
    juce::Component other;
    // The drag description is the same as in the accepted case below, so it is the type of the
    // source component that decides.
    EXPECT_FALSE(list.isInterestedInDragSource(Details("ROW_PRESET_DRAG", &other, {})));

    FakePresetDragSource source;
    const std::string lead = folder.MakeFile("Kestrolyn One/User/Bank/Lead", "preset");
    const std::string pad = folder.MakeFile("Kestrolyn One/User/Bank/Pad", "preset");
    source.presets = {{PresetData(), lead}, {PresetData(), lead}};
    EXPECT_TRUE(list.isInterestedInDragSource(Details("ROW_PRESET_DRAG", &source, {})));
    // The point is in the list's own coordinates, five pixels below the top of the row for Orange.
    const juce::Point<int> overOrange(5, list.GetRow(1)->getY() + 5);
    list.itemDragEnter(Details("ROW_PRESET_DRAG", &source, {}));
    list.itemDragMove(Details("ROW_PRESET_DRAG", &source, overOrange));
    EXPECT_EQ(list.GetDropHover(), std::optional<size_t>(1));
    EXPECT_TRUE(list.GetRow(1)->GetState());
    EXPECT_TRUE(source.getMouseCursor() == juce::MouseCursor::CopyingCursor);
    list.itemDragExit(Details("ROW_PRESET_DRAG", &source, {}));
    EXPECT_FALSE(list.GetDropHover().has_value());
    EXPECT_FALSE(list.GetRow(1)->GetState());
    EXPECT_TRUE(source.getMouseCursor() == juce::MouseCursor::NormalCursor);

    // The exit cleared the hover, so the drag moves over the row again before the drop, as a real
    // one would.
    list.itemDragMove(Details("ROW_PRESET_DRAG", &source, overOrange));
    list.itemDropped(Details("ROW_PRESET_DRAG", &source, overOrange));
    EXPECT_EQ(TagFile("Orange", *browser).data.presets.size(), 1u) << "no duplicates";
    // One drop reads the source's presets exactly once; the later checks rely on this count
    // staying at 1.
    EXPECT_EQ(source.reads, 1);
    EXPECT_FALSE(list.GetDropHover().has_value());
    EXPECT_TRUE(source.getMouseCursor() == juce::MouseCursor::NormalCursor);

    source.SetPreparedPresets({{PresetData(), pad}});
    list.itemDragMove(Details("ROW_PRESET_DRAG", &source, overOrange));
    list.itemDropped(Details("ROW_PRESET_DRAG", &source, overOrange));
    // Lead from the first drop and Pad from this one make two; a drop adds to the tag and replaces
    // nothing.
    EXPECT_EQ(TagFile("Orange", *browser).data.presets.size(), 2u);
    EXPECT_EQ(source.reads, 1) << "the prepared list was taken over";
    EXPECT_FALSE(source.HasPreparedPresets());

    // A drop beside every row adds nothing.
    list.itemDragMove(Details("ROW_PRESET_DRAG", &source, {5, 500}));
    list.itemDropped(Details("ROW_PRESET_DRAG", &source, {5, 500}));
    EXPECT_EQ(source.reads, 1);
}

} // namespace
