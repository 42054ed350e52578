/*
 * Drives a search bar through typed keys, its slot and hand-fired timers, and checks what it
 * announces and in which order. The fixture connects to the three signals and appends each
 * emission to one list, so the tests compare order as well as content. A test first checks the
 * build failure, then types, then fires the pause; several clear the list in between to look at
 * one step alone. Return handling is checked through the interval of its own timer.
 */
#include "duvezezorizido/src/widgets/text/SmartSearchBar.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::Tree;

// A search bar built from XML with its announcements journaled. The pause
// timers never fire by themselves here (no message loop runs): the test
// fires them through timerCallback, as the timer thread would.
struct SmartSearchBarFixture
{
    // The connected lambdas capture this fixture, so it has to stay where it was constructed.
    explicit SmartSearchBarFixture(const std::string& attributes = "")
        : tree(R"(<smartsearchbar title="S" x="0" y="0" w="200" h="24" editable="1" immediate-text-update="1" )"
               + attributes + "/>")
    {
        failure = tree.Build();
        // After a failed build bar stays null, and the tests must not use it.
        if (!failure.empty())
            return;
        tree.Show();
        bar = &tree.As<SmartSearchBar>("S");
        bar->GetSignalAs<void()>("SearchChanged")->connect([this] { entries.push_back("SearchChanged"); });
        bar->GetSignalAs<void(const std::string&)>("SearchChangedString")->connect([this](const std::string& text) {
            entries.push_back("SearchChangedString " + text);
        });
        bar->GetSignalAs<void(int)>("IsEmpty")->connect(
            [this](int empty) { entries.push_back("IsEmpty " + std::to_string(empty)); });
    }
    juce::TextEditor& Editor() { return bar->GetEditor(); }
    // One key through the editor's own handling, then the change notification JUCE posts.
    void Key(const juce::KeyPress& key)
    {
        Editor().keyPressed(key);
        bar->textEditorTextChanged(Editor());
    }
    void Type(const std::string& text)
    {
        for (const char c : text)
            Key(juce::KeyPress(0, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
    }
    // Stands for the end of the pause. timerCallback stops the timer first, so a second call
    // without a new change in between fails the check. The assertion leaves only this helper; the
    // calling test goes on.
    void FirePause()
    {
        ASSERT_TRUE(bar->isTimerRunning(SmartSearchBar::kSearchPauseTimer));
        bar->timerCallback(SmartSearchBar::kSearchPauseTimer);
    }

    Tree tree;
    std::string failure;
    // Points into the tree, which owns the bar.
    SmartSearchBar* bar = nullptr;
    std::vector<std::string> entries;
};

} // namespace

TEST(SmartSearchBar, RefreshDelayIsReadFromXml)
{
    struct Case
    {
        const char* attributes;
        int delayMs;
        const char* failure;
    };
    // The last value is one above the int32 maximum. It is refused instead of being saturated
    // because the attribute is read 64 bits wide. Its delay of 0 is not compared, since no bar
    // exists then.
    const Case cases[] = {
        {"", 400, ""},
        {R"(refresh-delay="150")", 150, ""},
        {R"(refresh-delay="2147483647")", 2147483647, ""},
        {R"(refresh-delay="2147483648")", 0, "attribute refresh-delay too big: 2147483648 (max 2147483647)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        SmartSearchBarFixture f(c.attributes);
        EXPECT_EQ(f.failure, c.failure);
        if (f.bar != nullptr) {
            EXPECT_EQ(f.bar->GetRefreshDelay(), c.delayMs);
        }
    }
}

TEST(SmartSearchBar, TypingAnnouncesTheSearchOnceAfterThePause)
{
    SmartSearchBarFixture f;
    ASSERT_EQ(f.failure, "");
    f.Type("P");
    f.Type("a");
    f.Type("d");
    // Each change restarts the pause; nothing is announced yet.
    EXPECT_EQ(f.entries, (std::vector<std::string>{"IsEmpty 0", "IsEmpty 0", "IsEmpty 0"}));
    EXPECT_EQ(f.bar->getTimerInterval(SmartSearchBar::kSearchPauseTimer), 400);
    // One firing gives both announcements, the plain signal before the one with the text, although
    // three keys were typed.
    f.FirePause();
    EXPECT_FALSE(f.bar->isTimerRunning(SmartSearchBar::kSearchPauseTimer));
    EXPECT_EQ(f.entries, (std::vector<std::string>{"IsEmpty 0", "IsEmpty 0", "IsEmpty 0", "SearchChanged",
                                                   "SearchChangedString Pad"}));
}

TEST(SmartSearchBar, DeletingTheLastCharacterIsEmptyAtOnceAndSearchesAfterThePause)
{
    SmartSearchBarFixture f;
    ASSERT_EQ(f.failure, "");
    f.Type("P");
    f.FirePause();
    f.entries.clear();
    f.Key(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(f.entries, (std::vector<std::string>{"IsEmpty 1"}));
    f.FirePause();
    // The entry ends in a blank because the announced text is empty.
    EXPECT_EQ(f.entries, (std::vector<std::string>{"IsEmpty 1", "SearchChanged", "SearchChangedString "}));
}

TEST(SmartSearchBar, InputIsLimitedToThirtyTwoAllowedCharacters)
{
    SmartSearchBarFixture f;
    ASSERT_EQ(f.failure, "");
    // The # is not in the allowed set and is dropped, which leaves 5 characters. Of the 40 that
    // follow only 27 fit, as 5 + 27 = 32.
    f.Type("Pad #1");
    EXPECT_EQ(f.bar->GetText(), "Pad 1");
    f.Type(std::string(40, 'x'));
    EXPECT_EQ(f.bar->GetText().size(), 32u);
    EXPECT_EQ(f.bar->GetText(), "Pad 1" + std::string(27, 'x'));
}

TEST(SmartSearchBar, AZeroDelayAnnouncesAtTheNextTick)
{
    SmartSearchBarFixture f(R"(refresh-delay="0")");
    ASSERT_EQ(f.failure, "");
    f.Type("a");
    // The toolkit's shortest period: the next tick.
    EXPECT_EQ(f.bar->getTimerInterval(SmartSearchBar::kSearchPauseTimer), 1);
    f.FirePause();
    EXPECT_EQ(f.entries.back(), "SearchChangedString a");
}

TEST(SmartSearchBar, ClearSearchBarEmptiesAndAnnouncesAfterThePause)
{
    SmartSearchBarFixture f;
    ASSERT_EQ(f.failure, "");
    f.Type("Bass");
    f.FirePause();
    // Drops what typing "Bass" announced, so that the list below holds only the effects of the
    // clear.
    f.entries.clear();
    auto clear = f.bar->GetSlotAs<void()>("ClearSearchBar");
    ASSERT_TRUE(clear.has_value());
    (*clear)();
    EXPECT_EQ(f.bar->GetText(), "");
    EXPECT_TRUE(f.Editor().isEmpty());
    // Exactly one entry: the editor is emptied without a change notification, which would
    // otherwise emit IsEmpty a second time.
    EXPECT_EQ(f.entries, (std::vector<std::string>{"IsEmpty 1"}));
    f.FirePause();
    EXPECT_EQ(f.entries, (std::vector<std::string>{"IsEmpty 1", "SearchChanged", "SearchChangedString "}));
}

TEST(SmartSearchBar, ReturnRunsTheReturnPauseHookAfterTheDelay)
{
    // Constructed directly, since Create makes a plain SmartSearchBar whose hooks are empty. The
    // inherited constructor takes the delay as its last argument.
    struct Hooked : SmartSearchBar
    {
        using SmartSearchBar::SmartSearchBar;
        void OnSearchPause() override { calls.push_back("search"); }
        void OnReturnPause() override { calls.push_back("return"); }
        std::vector<std::string> calls;
    };
    TextBoxAttributes attributes;
    attributes.mEditable = true;
    Hooked bar("S", attributes, 100);
    bar.textEditorReturnKeyPressed(bar.GetEditor());
    ASSERT_TRUE(bar.isTimerRunning(SmartSearchBar::kReturnPauseTimer));
    // Return waits 5 ms longer than the search pause: 100 + 5 = 105.
    EXPECT_EQ(bar.getTimerInterval(SmartSearchBar::kReturnPauseTimer), 105);
    bar.timerCallback(SmartSearchBar::kReturnPauseTimer);
    EXPECT_FALSE(bar.isTimerRunning(SmartSearchBar::kReturnPauseTimer));
    // The search timer was not started here; the callback chooses the hook by the id alone. Each
    // id reaches only its own hook, so the list holds one call of each.
    bar.timerCallback(SmartSearchBar::kSearchPauseTimer);
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"return", "search"}));
}

TEST(SmartSearchBar, AReturnAfterADelayNearTheIntLimitWaitsAtMostThatLimit)
{
    SmartSearchBarFixture f(R"(refresh-delay="2147483647")");
    ASSERT_EQ(f.failure, "");
    f.bar->textEditorReturnKeyPressed(f.Editor());
    ASSERT_TRUE(f.bar->isTimerRunning(SmartSearchBar::kReturnPauseTimer));
    EXPECT_EQ(f.bar->getTimerInterval(SmartSearchBar::kReturnPauseTimer), 2147483647);
    // The setter opens the same path.
    for (const auto& [delayMs, intervalMs] : {std::pair{2147483643, 2147483647}, std::pair{2147483642, 2147483647},
                                              std::pair{2147483641, 2147483646}}) {
        SCOPED_TRACE(delayMs);
        // The setter only stores the delay. The Return that follows starts the timer again with
        // the new interval, so the same bar serves all the rows.
        f.bar->SetRefreshDelay(delayMs);
        f.bar->textEditorReturnKeyPressed(f.Editor());
        EXPECT_EQ(f.bar->getTimerInterval(SmartSearchBar::kReturnPauseTimer), intervalMs);
    }
}

TEST(SmartSearchBar, KeysGoToTheWidgetNavigation)
{
    SmartSearchBarFixture f;
    ASSERT_EQ(f.failure, "");
    // A letter is not a navigation key: the listener leaves it to the editor.
    EXPECT_FALSE(f.bar->keyPressed(juce::KeyPress('a'), &f.Editor()));
    // The overload for keys the bar itself receives forwards to the same handling as the listener
    // one, so both must give the same answer.
    EXPECT_FALSE(f.bar->keyPressed(juce::KeyPress('a')));
}

} // namespace Vellmar::DuveZezorizIdo
