/*
 * Drives the browser against curve files in a test folder, with the modal menu and dialog replaced
 * by callbacks. VelocityBrowser builds the widget and installs a runMenu that first records what
 * the menu shows and then asks choose for an id, so a test plays the user by setting choose and
 * calling ShowBrowserMenu, or by Choose with a curve name. Files can be put in place after the
 * build, because each opening lists them again. The tests check three things: the recorded menus,
 * the editor's points and the files left on disk.
 */
#include "duvezezorizido/src/widgets/velocity/BrowsableVelocityEditor.h"

#include "duvezezorizido/src/dialogs/OkCancelDialog.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/velocity/DeprecatedVelocityCurveEditor.h"
#include "duvezezorizido/src/widgets/velocity/VelocityTestSupport_test.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using velocitytest::CurveRoot;
using velocitytest::CurveText;
using Points = std::vector<std::pair<float, float>>;

// The menu as the list button's click builds it: kind and text per item.
struct MenuSeen
{
    std::vector<std::string> items;
    int saveAs = 0;
    std::vector<bool> ticked;
};

// Takes a copy, because the menu is a local of ShowBrowserMenu and is gone when the test looks at
// the result.
MenuSeen Look(VelocityCurveBrowserMenu& menu)
{
    MenuSeen seen;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        // Headers and separators are sorted out first, as they have no id worth showing. A curve
        // row is recorded by id alone, since its name is in the component and not in the item's
        // text.
        if (item.isSectionHeader)
            seen.items.push_back("header " + item.text.toStdString());
        else if (item.isSeparator)
            seen.items.push_back("separator");
        else if (item.customComponent != nullptr)
            seen.items.push_back(std::to_string(item.itemID) + " row");
        else
            seen.items.push_back(std::to_string(item.itemID) + " " + item.text.toStdString());
    }
    seen.saveAs = menu.GetSaveAsId();
    // Reads each slot without a null check, which holds here because the browser adds its rows
    // with ids 1, 2, 3 and so on, without gaps.
    for (const auto& row : menu.GetRows())
        seen.ticked.push_back(row->ticked);
    return seen;
}

// A 200 x 124 browser ("VB") in a part slot of "Ivoryne": its curve editor
// (200 x 100, 40-pixel handles, up to 8 points) and below it its list button.
struct VelocityBrowser
{
    VelocityBrowser()
        : tree(R"(<browsablevelocityeditor title="VB" x="0" y="0" w="200" h="124" browser-text-color="#FF102030")"
               R"( browser-hover-color="#80406080">)"
               R"(<velocitycurveeditor title="VB Editor" x="0" y="0" w="200" h="100")"
                   + velocitytest::VelocityParamRange(8)
                   + R"(/><button title="VB List Button" x="0" y="104" w="20" h="20" alpha-hit-test="0"/></browsablevelocityeditor>)",
               1, "Ivoryne", 8)
    {
        // Set before the build, so that the editor comes up with the two points (0, 0) and (1, 1).
        tree.parameters.params[velocitytest::kCountId].value = 2.5f / 9.0f;
        tree.parameters.params[velocitytest::kFirstCurveId + 2].value = 1.0f;
        tree.parameters.params[velocitytest::kFirstCurveId + 3].value = 1.0f;
        error = tree.Build();
        // The widget can be looked up only after a build that worked. A failed one leaves its
        // message in error for the test to report.
        if (error.empty())
            view().runMenu = [this](VelocityCurveBrowserMenu& menu) {
                menus.push_back(Look(menu));
                // Without a choose callback the menu counts as dismissed.
                return choose ? choose(menu) : 0;
            };
    }
    BrowsableVelocityEditor& view() { return tree.As<BrowsableVelocityEditor>("VB"); }
    DeprecatedVelocityCurveEditor& editor() { return *view().GetEditor(); }
    // The id of the row named so in the menu.
    static int IdOf(VelocityCurveBrowserMenu& menu, const std::string& name)
    {
        // Row i has id i + 1. A name that is not listed gives 0, the same as dismissing the menu,
        // so such a choice loads nothing.
        for (size_t i = 0; i < menu.GetRows().size(); ++i)
            if (menu.GetRows()[i]->GetComponentName() == name)
                return static_cast<int>(i) + 1;
        return 0;
    }
    void Choose(const std::string& name)
    {
        // The callback stays set, so a later ShowBrowserMenu picks the same curve again unless the
        // test replaces it.
        choose = [name](VelocityCurveBrowserMenu& menu) { return IdOf(menu, name); };
        view().ShowBrowserMenu();
    }

    // Declared before the tree, so the folder with the curves is set up first and outlives the
    // widgets.
    CurveRoot root;
    velocitytest::SlotTree tree;
    std::string error;
    std::function<int(VelocityCurveBrowserMenu&)> choose;
    std::vector<MenuSeen> menus;
};

TEST(BrowsableVelocityEditor, FindsItsChildrenAndStartsWithoutAProfile)
{
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    // The profile name is the single byte 0xFF until a curve has been loaded, and the index is -1.
    EXPECT_EQ(browser.view().GetCurrentProfileName(), "\xFF");
    EXPECT_EQ(browser.view().GetCurrentProfileIndex(), -1);
    EXPECT_EQ(browser.view().browserTextColour, 0xFF102030u);
    EXPECT_EQ(browser.view().browserHoverColour, 0x80406080u);
    EXPECT_EQ(browser.editor().GetNumPoints(), 2);
}

TEST(BrowsableVelocityEditor, TheMenuListsFactoryThenUserCurvesAndSaveAs)
{
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    browser.root.Put("Factory/hard.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    browser.root.Put("Factory/soft.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    browser.root.Put("User/mine.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    // A click on the list button (at 0, 104 of the root) opens it.
    browser.tree.Show();
    // The button covers 20 x 20 pixels from (0, 104), so (10, 114) is its middle. This is the one
    // test that goes through a real click; the others call ShowBrowserMenu themselves.
    velocitytest::WindowMouse().Click(browser.tree.root, 10.0f, 114.0f);
    ASSERT_EQ(browser.menus.size(), 1u);
    EXPECT_EQ(browser.menus[0].items, (std::vector<std::string>{"header Velocity Curve Presets", "1 row", "2 row",
                                                                "3 row", "separator", "4 Save As"}));
    EXPECT_EQ(browser.menus[0].saveAs, 4);
    const auto names = browser.view().GetProfiles();
    // Asserted before names[2] is read. The user's curve comes after the two factory ones.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[2].user);
    EXPECT_EQ(names[2].name, "mine");
    // Another component's click opens nothing.
    browser.view().onSmartComponentClicked(&browser.editor(), widgettest::EventOn(browser.view()));
    EXPECT_EQ(browser.menus.size(), 1u);
}

TEST(BrowsableVelocityEditor, WithoutAFactoryFolderOnlySaveAsIsListed)
{
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    browser.root.Put("User/mine.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    // The User folder does hold a curve, yet no row appears, and "Save As" takes id 1.
    browser.view().ShowBrowserMenu();
    ASSERT_EQ(browser.menus.size(), 1u);
    EXPECT_EQ(browser.menus[0].items,
              (std::vector<std::string>{"header Velocity Curve Presets", "separator", "1 Save As"}));
}

TEST(BrowsableVelocityEditor, ASavedCurveLandsInTheUserFolderAndLoadsBack)
{
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    // A point added at (80, 30): the curve (0, 0), (0.5, 0.5), (1, 1).
    browser.editor().mouseDown(velocitytest::LeftPressAt(browser.editor(), 100.0f, 50.0f));
    // Handles are 40 pixels wide, so a press at (100, 50) puts the handle's corner at (80, 30).
    // The corner can travel 160 x 60 pixels, which makes x = 80 / 160 = 0.5 and y = 1 - 30 / 60 =
    // 0.5.
    ASSERT_EQ(browser.editor().GetNumPoints(), 3);
    // Only the User folder itself is made.
    EXPECT_FALSE(browser.view().SaveCurveAs("soft"));
    // The first save failed because the folder above User was missing. With that folder present,
    // the next save creates User by itself.
    std::filesystem::create_directories(browser.root.Profiles());
    ASSERT_TRUE(browser.view().SaveCurveAs("soft"));
    // Coordinates are written with six decimals, and the file ends with a line break.
    EXPECT_EQ(xml_tools::ReadFileToString(browser.root.Profiles() + "User/soft.vel"),
              CurveText({{"0.000000", "0.000000"}, {"0.500000", "0.500000"}, {"1.000000", "1.000000"}}) + "\n");
    // Puts the editor back to its default, so the three points checked below can come only from
    // the file.
    browser.editor().ResetToDefault();
    // The index is simply what the caller passes; LoadProfile stores it without comparing it with
    // the list.
    browser.view().LoadProfile("soft", true, 5);
    EXPECT_EQ(browser.editor().GetPoints(), (Points{{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}}));
    EXPECT_FALSE(browser.editor().IsModified());
    EXPECT_EQ(browser.view().GetCurrentProfileName(), "soft");
    EXPECT_EQ(browser.view().GetCurrentProfileIndex(), 5);
}

TEST(BrowsableVelocityEditor, SaveAsTakesTheDialogsNameAndRefusesOneThatLeavesTheUserFolder)
{
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    browser.root.Put("Factory/hard.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    std::string typed;
    bool accepted = false;
    // Stands in for the modal dialog: types the name, notes whether OK was enabled and presses it.
    // It reads typed when the dialog opens, so the name is set before ShowBrowserMenu.
    browser.view().runDialog = [&](OkCancelDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Save current velocity curve");
        ASSERT_EQ(dialog.GetTextEditorCount(), 1u);
        dialog.GetTextEditor(0).setText(juce::String::fromUTF8(typed.c_str()), false);
        accepted = dialog.GetButton(OkCancelDialog::kOkButton).isEnabled();
        dialog.buttonClicked(&dialog.GetButton(OkCancelDialog::kOkButton));
    };
    typed = "fast";
    // Choosing the menu's last id opens the save dialog instead of loading a curve.
    browser.choose = [](VelocityCurveBrowserMenu& menu) { return menu.GetSaveAsId(); };
    browser.view().ShowBrowserMenu();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(browser.root.Exists("User/fast.vel"));
    EXPECT_EQ(browser.view().GetCurrentProfileIndex(), -1) << "the saved curve does not become the current one";
    // Refused outright, whatever the dialog lets through; nothing written anywhere.
    for (const char* name : {"", "../up", "sub/dir", "..", "a..b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(browser.view().SaveCurveAs(name));
    }
    std::vector<std::string> files;
    // Walks the whole test folder and not just the profiles, so a file that "../up" had put one
    // level higher would appear in the list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(browser.root.folder.path))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), browser.root.Profiles()).string());
    // The directory walk has no fixed order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Factory/hard.vel", "User/fast.vel"}));
}

TEST(BrowsableVelocityEditor, TheDeleteGlyphRemovesAUserCurveAndRenumbersTheRows)
{
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    browser.root.Put("Factory/hard.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    browser.root.Put("User/first.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    browser.root.Put("User/second.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    int calls = 0;
    browser.choose = [&](VelocityCurveBrowserMenu& menu) {
        // The first showing asks for a deletion and the second is dismissed, which ends the
        // browser's loop.
        if (calls++ > 0)
            return 0;
        const int id = VelocityBrowser::IdOf(menu, "first");
        VelocityCurvePopupItem& row = *menu.GetRows()[static_cast<size_t>(id - 1)];
        // No real menu lays the row out here, so it gets its size by hand. At a width of 100 the
        // glyph reacts to the right of 93: 90 is outside and 95 inside.
        row.setSize(100, 20);
        // Left of the glyph: no deletion.
        row.mouseDown(widgettest::EventAt(row, 90.0f, 10.0f));
        EXPECT_FALSE(menu.deleteRequested);
        row.mouseDown(widgettest::EventAt(row, 95.0f, 10.0f));
        EXPECT_TRUE(menu.deleteRequested);
        // The id tells the browser which row the glyph belonged to.
        return id;
    };
    browser.view().ShowBrowserMenu();
    ASSERT_EQ(browser.menus.size(), 2u) << "shown again after the deletion";
    EXPECT_FALSE(browser.root.Exists("User/first.vel"));
    EXPECT_TRUE(browser.root.Exists("User/second.vel"));
    // With "first" gone, "second" moves from id 3 to 2 and "Save As" from 4 to 3.
    EXPECT_EQ(browser.menus[1].items,
              (std::vector<std::string>{"header Velocity Curve Presets", "1 row", "2 row", "separator", "3 Save As"}));
    EXPECT_EQ(browser.view().GetProfiles().size(), 2u);
    EXPECT_EQ(browser.view().GetCurrentProfileIndex(), -1) << "a deletion loads nothing";
}

TEST(BrowsableVelocityEditor, AFactoryRowHasNoDeleteGlyph)
{
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    browser.root.Put("Factory/hard.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    browser.choose = [](VelocityCurveBrowserMenu& menu) {
        VelocityCurvePopupItem& row = *menu.GetRows()[0];
        row.setSize(100, 20);
        // At 99 of 100 pixels a User row would ask for deletion; a factory row ignores the place
        // of the click.
        row.mouseDown(widgettest::EventAt(row, 99.0f, 10.0f));
        EXPECT_FALSE(menu.deleteRequested);
        return 0;
    };
    browser.view().ShowBrowserMenu();
    EXPECT_TRUE(browser.root.Exists("Factory/hard.vel"));
}

TEST(BrowsableVelocityEditor, ALoadedCurveIsTickedUntilAPointIsAdded)
{
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    browser.root.Put("Factory/hard.vel", CurveText({{"0", "0"}, {"1", "1"}}));
    browser.root.Put("Factory/soft.vel", CurveText({{"0.000000", "0.000000"}, {"0.5", "0.25"}, {"1", "1"}}));
    browser.Choose("soft");
    // Stored y runs upwards and pixels run downwards: x is 0.5 * 160 = 80 and y is (1 - 0.25) * 60
    // = 45.
    ASSERT_EQ(browser.editor().GetNumPoints(), 3);
    // (0.5, 0.25) at (80, 45) in the editor's downward pixels.
    EXPECT_EQ(browser.editor().GetPoint(1).getPosition(), juce::Point<int>(80, 45));
    EXPECT_EQ(browser.view().GetCurrentProfileName(), "soft");
    // Taken from the browser, so the test does not depend on the order in which the two files are
    // listed.
    const int softRow = browser.view().GetCurrentProfileIndex();
    // From here on the menu is dismissed, otherwise "soft" would be loaded again at each opening.
    browser.choose = nullptr;
    browser.view().ShowBrowserMenu();
    std::vector<bool> expected(2, false);
    expected[static_cast<size_t>(softRow)] = true;
    EXPECT_EQ(browser.menus.back().ticked, expected);
    // A press on a free spot adds a point, which marks the curve as modified. The index stays, yet
    // no row is ticked any more.
    browser.editor().mouseDown(velocitytest::LeftPressAt(browser.editor(), 100.0f, 30.0f));
    browser.view().ShowBrowserMenu();
    EXPECT_EQ(browser.menus.back().ticked, std::vector<bool>(2, false));
}

TEST(BrowsableVelocityEditor, AFileThatCannotLoadLeavesTheEditorAsItWas)
{
    struct Row
    {
        const char* what;
        std::string text;
    };
    std::string nine;
    // Nine points are one more than the eight this editor takes.
    for (int i = 0; i < 9; ++i)
        nine += R"(<velocity-curve-point x="0.1" y="0.1"/>)";
    const Row rows[] = {
        {"more points than the editor allows", "<rootnode>" + nine + "</rootnode>"},
        {"a point without y",
         R"(<rootnode><velocity-curve-point x="0"/><velocity-curve-point x="1" y="1"/></rootnode>)"},
        {"a number that does not parse", R"(<rootnode><velocity-curve-point x="0" y="low"/></rootnode>)"},
        {"broken XML", "<rootnode><velocity-curve-point"},
        {"no rootnode", "<curve/>"},
        {"empty", ""},
        {"a single point", R"(<rootnode><velocity-curve-point x="0.5" y="0.5"/></rootnode>)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VelocityBrowser browser;
        ASSERT_EQ(browser.error, "");
        browser.root.Put("Factory/bad.vel", row.text);
        // Compared after the failed load: the old points must still be there, because the file is
        // checked before they are removed.
        const Points before = browser.editor().GetPoints();
        browser.Choose("bad");
        EXPECT_EQ(browser.editor().GetPoints(), before);
        // A curve that was not loaded from a file counts as modified, and a failed load must not
        // clear that.
        EXPECT_TRUE(browser.editor().IsModified());
        EXPECT_EQ(browser.view().GetCurrentProfileIndex(), -1);
    }
    // A curve whose file went away between the listing and the load.
    VelocityBrowser browser;
    // No such file is found, so the load returns before it reads anything.
    browser.view().LoadProfile("gone", false, 0);
    EXPECT_EQ(browser.view().GetCurrentProfileIndex(), -1);
}

TEST(BrowsableVelocityEditor, LoadedCoordinatesAreClampedIntoTheEditor)
{
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    browser.root.Put("User/wild.vel", CurveText({{"-1", "-2"}, {"0.5", "7"}, {"3", "1"}}));
    browser.view().LoadProfile("wild", true, 0);
    // Values are clamped before y is turned over: (-1, -2) becomes (0, 0), (0.5, 7) becomes (0.5,
    // 1) and (3, 1) becomes (1, 1).
    EXPECT_EQ(browser.editor().GetPoints(), (Points{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}}));
}

// A NaN coordinate fails the load like a number that does not parse: logged,
// the editor keeps its points. Infinities and other values clamp to 0..1.
TEST(BrowsableVelocityEditor, ANaNCoordinateLeavesTheEditorAndInfinitiesClamp)
{
    struct Row
    {
        const char* text;
        std::optional<float> y; // none: the load fails
    };
    const Row rows[] = {{"nan", std::nullopt}, {"inf", 1.0f}, {"-inf", 0.0f}, {"1e30", 1.0f},
                        {"-1", 0.0f},          {"0", 0.0f},   {"1", 1.0f},    {"0.25", 0.25f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Set up before the load, so that its log line is caught.
        testsupport::LogCapture log("description error\n");
        VelocityBrowser browser;
        ASSERT_EQ(browser.error, "");
        // The odd text is the y of the middle point, between two valid end points, so nothing else
        // in the file can make the load fail.
        browser.root.Put("User/odd.vel", CurveText({{"0", "0"}, {"0.5", row.text}, {"1", "1"}}));
        const Points before = browser.editor().GetPoints();
        browser.view().LoadProfile("odd", true, 3);
        if (row.y) {
            EXPECT_EQ(browser.editor().GetPoints(), (Points{{0.0f, 0.0f}, {0.5f, *row.y}, {1.0f, 1.0f}}));
            EXPECT_EQ(browser.view().GetCurrentProfileIndex(), 3);
            continue;
        }
        EXPECT_EQ(browser.editor().GetPoints(), before);
        EXPECT_EQ(browser.view().GetCurrentProfileIndex(), -1);
        // The message is looked for only where this log category is active; the checks on points
        // and index hold either way.
        if (testsupport::LogCapture::Active("description", 4)) {
            EXPECT_EQ(log.Matching(4, "odd.vel : invalid stof argument").size(), 1u);
        }
    }
    // The same in x.
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    browser.root.Put("User/odd.vel", CurveText({{"0", "0"}, {"nan", "0.5"}, {"1", "1"}}));
    const Points before = browser.editor().GetPoints();
    browser.view().LoadProfile("odd", true, 3);
    EXPECT_EQ(browser.editor().GetPoints(), before);
}

// A file of more points than the editor holds is refused, logged with the
// curve editor's source, and leaves the editor's points.
TEST(BrowsableVelocityEditor, AFileOfTooManyPointsIsLoggedAndLeavesTheEditor)
{
    testsupport::LogCapture log("description error\n");
    VelocityBrowser browser;
    ASSERT_EQ(browser.error, "");
    std::vector<std::pair<std::string, std::string>> points;
    // Taken from the editor's own limit, so the file stays one point too long if the limit
    // changes.
    const int count = browser.editor().GetMaximumPoints() + 1;
    // The points are spread evenly over 0 to 1, with nine of them in steps of 0.125. Their number
    // is therefore the one reason to refuse the file.
    for (int i = 0; i < count; ++i)
        points.emplace_back(std::to_string(static_cast<double>(i) / (count - 1)), "0.5");
    browser.root.Put("User/many.vel", CurveText(points));
    const Points before = browser.editor().GetPoints();
    browser.view().LoadProfile("many", true, 3);
    EXPECT_EQ(browser.editor().GetPoints(), before);
    EXPECT_EQ(browser.view().GetCurrentProfileIndex(), -1);
    if (testsupport::LogCapture::Active("description", 4)) {
        // The match stops at the colon after the source name, so the position behind it may change
        // without breaking the test.
        EXPECT_EQ(log.Matching(4, "Trying to load too many points(duvezezorizido/src/widgets/ivoryne1/"
                                  "DeprecatedVelocityCurveEditor:")
                      .size(),
                  1u);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
