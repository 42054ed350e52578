// The BROWSER page's bank list in the built bundle, as a musician meets it
// through a host on the SDK's interfaces at "100%": a right click on a bank
// opens the bank's menu (JUCE's pop-up menu window, driven with the real X
// pointer and clicks from a second X connection while the plug-in's menu loop
// holds the host's thread). A bank of factory presets offers its deletion
// alone, and a cancelled question keeps it; the user bank a save-as makes is listed at once and offers its deletion first,
// and its deletion through the menu and the question after it removes the
// bank with its preset, from the disk and from the shown list.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr const char* kBanksNext = "Browser Banks Panel Next";
constexpr const char* kBanksPrevious = "Browser Banks Panel Previous";
constexpr const char* kQuestionOk = "MessagePopup Buttons 1";
constexpr const char* kQuestionCancel = "MessagePopup Buttons 2";

class PlainHostEditorBanks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(editor.Open(100), "");
        ParkPointer(editor.session.Host().display);
        ASSERT_TRUE(ShowPage(editor.session, "TabBrowser", "Liked")) << "the browser page did not show";
    }
    void TearDown() override { editor.session.Close(); }

    PlainEditorSession& Session() { return editor.session; }
    // Pages the bank list back to its start, then forward until it shows the
    // bank; the bank's item, or nothing when no page shows it.
    std::optional<EditorMapOverlay> ShowBank(const std::string& bank)
    {
        for (int page = 0; page < 12 && ShownView(Session().Map(), kBanksPrevious) != nullptr; ++page) {
            ClickShownView(Session(), kBanksPrevious);
            Session().Run(150ms);
        }
        for (int page = 0; page < 12; ++page) {
            if (Session().WaitForMap([&](const EditorMap& map) { return map.Item(bank) != nullptr; }, 1s))
                return *Session().Map().Item(bank);
            if (!ClickShownView(Session(), kBanksNext))
                break;
        }
        return std::nullopt;
    }
    // Right-clicks the bank's item while a picker stands ready to pick the
    // menu's item (of the count given), and runs the host's loop until the
    // picker ended; whether a menu showed (picked: whether its click closed it).
    bool RightClickBank(const EditorMapOverlay& bank, int item, int items, int& menuHeight, bool* picked = nullptr)
    {
        HostWindow& host = Session().Host();
        const int x = bank.x + bank.w / 2;
        const int y = bank.y + bank.h / 2;
        MenuPicker picker(host.window, {MenuPicker::Step{item, items}});
        Hover(host.display, host.window, x, y);
        Session().Run(100ms);
        RightClick(host.display, host.window, x, y);
        for (int step = 0; step < 120 && !picker.Done(); ++step)
            Session().Run(100ms);
        Session().Run(300ms);
        menuHeight = picker.MenuHeight();
        if (picked != nullptr)
            *picked = picker.Picked();
        return picker.SawMenu();
    }

    FreshPlainEditor editor;
};

// The user presets below the data root in the bank's folder.
std::vector<juce::File> EditorBanksUserPresets(const std::string& root, const std::string& bank)
{
    std::vector<juce::File> found;
    for (const juce::File& file : juce::File(juce::String(root)).findChildFiles(juce::File::findFiles, true))
        if (file.getFullPathName().contains("/User/" + juce::String(bank) + "/") && !file.hasFileExtension("json"))
            found.push_back(file);
    return found;
}

// "Mono" ships under the factory folder: its menu holds "Delete bank Mono"
// alone, whose question's Cancel keeps the bank. The "User" bank a save-as
// made offers "Delete bank User" first of its four items; its question's Ok
// deletes the bank and the preset saved into it.
TEST_F(PlainHostEditorBanks, ThreadedAFactoryBankOffersItsDeletionAndAUserBankIsDeletedThroughItsMenu)
{
    const std::optional<EditorMapOverlay> mono = ShowBank("Mono");
    ASSERT_TRUE(mono.has_value()) << "the bank list shows no bank Mono";
    int menuHeight = 0;
    bool monoPicked = false;
    EXPECT_TRUE(RightClickBank(*mono, 0, 1, menuHeight, &monoPicked)) << "the factory bank Mono's right click opened no menu";
    EXPECT_TRUE(monoPicked) << "the factory bank Mono's menu stayed open after the click on its one item";
    const bool asked = Session().WaitForMap(
        [](const EditorMap& map) { return ShownView(map, kQuestionCancel) != nullptr; }, 2s);
    EXPECT_TRUE(asked) << "the factory bank Mono's menu offered no deletion";
    if (asked)
        ClickShownView(Session(), kQuestionCancel);
    EXPECT_TRUE(Session().WaitForMap([](const EditorMap& map) { return ShownView(map, kQuestionCancel) == nullptr; }))
        << "the question stayed open after its Cancel";
    Session().Run(300ms);
    EXPECT_TRUE(ShowBank("Mono").has_value()) << "a cancelled question deleted the bank Mono";

    ASSERT_TRUE(ShowPage(Session(), "TabBrowser", "Browser Save As"));
    ASSERT_EQ(SaveAsThroughThePopup(Session(), 1, "keep me"), "");
    ASSERT_EQ(EditorBanksUserPresets(editor.DataRoot(), "User").size(), 1u) << "save-as wrote no preset into User";
    const std::optional<EditorMapOverlay> user = ShowBank("User");
    ASSERT_TRUE(user.has_value()) << "the bank list shows no bank User after the save";
    bool picked = false;
    ASSERT_TRUE(RightClickBank(*user, 0, 4, menuHeight, &picked)) << "the user bank's right click opened no menu";
    EXPECT_TRUE(picked) << "the user bank's menu stayed open after the click on its first item";
    ASSERT_TRUE(Session().WaitForMap([](const EditorMap& map) { return ShownView(map, kQuestionOk) != nullptr; }))
        << "the user bank's first item asked no question";
    const Snapshot question = Session().Screen(editor.size.getWidth(), editor.size.getHeight());
    EXPECT_TRUE(WriteScreenshot(question, "banks-delete-question.png"));
    ASSERT_TRUE(ClickShownView(Session(), kQuestionOk));
    EXPECT_TRUE(Session().WaitForMap([](const EditorMap& map) { return ShownView(map, kQuestionOk) == nullptr; }))
        << "the question stayed open";
    Session().Run(500ms);

    EXPECT_TRUE(EditorBanksUserPresets(editor.DataRoot(), "User").empty()) << "the deleted bank's preset is still there";
    EXPECT_FALSE(ShowBank("User").has_value()) << "the bank list still shows the deleted bank";
    EXPECT_TRUE(ShowBank("Mono").has_value()) << "the factory bank went with the user bank";
}

} // namespace
