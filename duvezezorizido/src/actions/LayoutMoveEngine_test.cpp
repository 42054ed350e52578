/*
 * Runs the move engine on real components with a clock set by hand, so positions can be checked to
 * the pixel at chosen times. LayoutMoveEngineRow builds the layout, its items and the engine, and
 * TickAt sets the time and calls the timer callback directly, without waiting for a timer. A
 * move's time counts from its first tick, so most tests tick once at the start time before
 * checking progress. The last test needs no engine object and reads settings from small XML
 * snippets.
 */
#include "duvezezorizido/src/actions/LayoutMoveEngine.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 300 x 50 layout component with three visible 100 x 50 items in a row,
// and an engine over them whose clock is set by hand.
struct LayoutMoveEngineRow
{
    LayoutMoveEngineRow()
    {
        layout.setBounds(0, 0, 300, 50);
        for (int i = 0; i < 3; ++i) {
            auto item = std::make_unique<SmartComponent>("I" + std::to_string(i));
            item->setBounds(100 * i, 0, 100, 50);
            layout.addChildComponent(*item);
            // addChildComponent does not show the child, and PlaceAnimated moves a hidden item at
            // once, so each one is made visible.
            item->setVisible(true);
            items.push_back(item.get());
            owned.push_back(std::move(item));
        }
        engine.SetComponents(&layout, items);
        // The lambda reads nowMs through this at each tick and turns milliseconds into the
        // nanoseconds the engine expects.
        engine.SetClock([this] { return nowMs * 1000000; });
    }
    void TickAt(int64_t ms)
    {
        nowMs = ms;
        engine.timerCallback();
    }

    SmartComponent layout{"Lay"};
    std::vector<std::unique_ptr<SmartComponent>> owned;
    std::vector<SmartComponent*> items;
    // Declared after the components it points to, so it is destroyed, and its timer stopped,
    // before they are.
    LayoutMoveEngine engine;
    // Must not be 0 at the first tick, since a lastTickNs of 0 means that a move has not ticked
    // yet.
    int64_t nowMs = 1000;
};

} // namespace

TEST(LayoutMoveEngine, ItemsSlideAndTheLayoutShrinksAtTheEnd)
{
    LayoutMoveEngineRow row;
    // The second item is hidden: it vanishes at once, the third slides left.
    row.items[1]->juce::Component::setVisible(false);
    // The end of the moves sets visibility from this flag, so without it the item would show up
    // again.
    row.items[1]->requestedVisible = false;
    // This call and the next ask for the bounds the items already have, so only the third one adds
    // a move.
    row.engine.PlaceAnimated(row.items[0], 0, 0, 100, 50, false);
    row.engine.PlaceAnimated(row.items[1], 100, 0, 100, 50, false);
    row.engine.PlaceAnimated(row.items[2], 100, 0, 100, 50, false);
    row.engine.SetLayoutSize(200, 50, false);
    EXPECT_EQ(row.layout.getWidth(), 300);
    EXPECT_EQ(row.engine.GetPendingWidth(), 200);
    ASSERT_EQ(row.engine.GetMoves().size(), 1u);
    EXPECT_TRUE(row.engine.IsTicking());
    // The tick at 1000 starts the time. At 1250 half of the 500 ms is gone, so x is 200 - 50 =
    // 150. At 1500 the item has arrived but the move is not over, as 500 is not greater than 500;
    // the tick at 1501 ends it.
    const std::pair<int64_t, int> ticks[] = {{1000, 200}, {1250, 150}, {1500, 100}, {1501, 100}};
    for (const auto& [atMs, x] : ticks) {
        SCOPED_TRACE(atMs);
        // Checked before each tick, so the layout is still 300 wide when the last one begins.
        EXPECT_EQ(row.layout.getWidth(), 300);
        row.TickAt(atMs);
        EXPECT_EQ(row.items[2]->getX(), x);
    }
    EXPECT_EQ(row.layout.getWidth(), 200);
    EXPECT_TRUE(row.engine.GetMoves().empty());
    EXPECT_FALSE(row.engine.IsTicking());
    EXPECT_FALSE(row.items[1]->isVisible());
}

TEST(LayoutMoveEngine, SomePlacementsHappenAtOnce)
{
    struct Case
    {
        const char* what;
        int item;
        bool hidden, initialising;
    };
    const Case cases[] = {
        {"the first item", 0, false, false},
        {"a hidden item", 2, true, false},
        {"while initialising", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new row per case, because the checks below change both the item and the layout.
        LayoutMoveEngineRow row;
        if (c.hidden)
            row.items[static_cast<size_t>(c.item)]->juce::Component::setVisible(false);
        row.engine.PlaceAnimated(row.items[static_cast<size_t>(c.item)], 40, 5, 60, 45, c.initialising);
        EXPECT_EQ(row.items[static_cast<size_t>(c.item)]->getBounds(), juce::Rectangle<int>(40, 5, 60, 45));
        EXPECT_TRUE(row.engine.GetMoves().empty());
        // Growing is immediate.
        row.engine.SetLayoutSize(350, 60, false);
        EXPECT_EQ(row.layout.getBounds(), juce::Rectangle<int>(0, 0, 350, 60));
    }
}

// Covers a full toggle, a reversal halfway and an item that starts outside the 10 pixel tolerance.
TEST(LayoutMoveEngine, ToggledItemsGoBackAndForthAndReverseMidway)
{
    LayoutMoveEngineRow row;
    LayoutMoveEngine::Settings settings;
    settings.durationMs = 400;
    settings.togglePositions["I1"] = {0.25f, 0.0f, 0.75f, 0.2f}; // A (75, 0), B (225, 10)
    row.engine.ApplySettings(settings);
    SmartComponent& item = *row.items[1];
    item.setTopLeftPosition(80, 0); // 5 px from A counts as at A
    // The target of 0, 0 is ignored because the item has toggle positions.
    row.engine.MoveItem(&item, 0, 0, 100, 50);
    // The first tick puts the item on A itself, 5 pixels from where it stood.
    row.TickAt(1000);
    EXPECT_EQ(item.getPosition(), juce::Point<int>(75, 0));
    // 200 of 400 ms is half the way: 75 + 75 = 150 and 0 + 5 = 5.
    row.TickAt(1200);
    EXPECT_EQ(item.getPosition(), juce::Point<int>(150, 5));
    // Reversed from where it is: 200 ms back to A.
    row.engine.MoveItem(&item, 0, 0, 100, 50);
    // The reversal left 200 ms elapsed, and 100 more make 300 of 400: 225 - 112.5 is cut to 112,
    // and 10 - 7.5 to 2.
    row.TickAt(1300);
    EXPECT_EQ(item.getPosition(), juce::Point<int>(112, 2));
    // 401 ms is past the duration, so the position is held at A and the move ends.
    row.TickAt(1401);
    EXPECT_EQ(item.getPosition(), juce::Point<int>(75, 0));
    EXPECT_TRUE(row.engine.GetMoves().empty());
    // 11 px from A: it first jumps to B, then slides to A.
    item.setTopLeftPosition(86, 0);
    row.engine.MoveItem(&item, 0, 0, 100, 50);
    // The first tick of the new move places the item at its start, which is B.
    row.TickAt(2000);
    EXPECT_EQ(item.getPosition(), juce::Point<int>(225, 10));
}

TEST(LayoutMoveEngine, AnUntoggledItemMovesToItsPlaceOrStays)
{
    LayoutMoveEngineRow row;
    SmartComponent& item = *row.items[2];
    // Same position but a new width: the size is applied and no move is added.
    row.engine.MoveItem(&item, 200, 0, 80, 50);
    EXPECT_EQ(item.getBounds(), juce::Rectangle<int>(200, 0, 80, 50));
    EXPECT_TRUE(row.engine.GetMoves().empty());
    row.engine.MoveItem(&item, 20, 0, 80, 50);
    ASSERT_EQ(row.engine.GetMoves().size(), 1u);
    row.TickAt(1000);
    row.TickAt(1250);
    // Half of the default 500 ms: 200 - 90 = 110.
    EXPECT_EQ(item.getX(), 110);
}

TEST(LayoutMoveEngine, SettingsComeFromCompleteChildrenOfItems)
{
    guitest::Tree tree("");
    // Lets the first row show that positions are evaluated as expressions and not just read as
    // numbers.
    tree.builder.shared.numericConstants["Q"] = 0.25;
    const std::vector<std::string> names{"I0", "I1"};
    struct Row
    {
        const char* children;
        int durationMs, stepCount;
        size_t toggles;
        // Empty when the row must succeed; otherwise the exact message, and the numbers of that
        // row are not compared.
        const char* error;
    };
    const Row rows[] = {
        {R"(<smartcomponent title="I1" time-ms="200" nb-step="5" initial-pos-x="Q"/>)", 200, 5, 1, ""},
        {R"(<smartcomponent title="I1" time-ms="200"/><smartcomponent title="Other" time-ms="7" nb-step="7"/>)", 500,
         10, 0, ""},
        {R"(<smartcomponent title="I0" time-ms="200" nb-step="5"/><smartcomponent title="I1" time-ms="300" nb-step="3"/>)",
         300, 3, 2, ""},
        {R"(<group/>)", 0, 0, 0, "[ComponentAnimator] Unknown node group"},
        {R"(<smartcomponent title="I1" time-ms="0" nb-step="5"/>)", 0, 0, 0,
         "[ComponentAnimator] Layout item I1: attribute time-ms must be at least 1 (is 0)"},
        {R"(<smartcomponent title="I1" time-ms="200" nb-step="0"/>)", 0, 0, 0,
         "[ComponentAnimator] Layout item I1: attribute nb-step must be at least 1 (is 0)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.children);
        const auto document =
            xml_tools::CreateDocumentFromString(std::string("<component-animator>") + row.children + "</component-animator>",
                                                false);
        try {
            const LayoutMoveEngine::Settings settings = LayoutMoveEngine::ReadSettings(
                document->root, tree.builder.shared, names, "[ComponentAnimator]", "ComponentAnimator", true);
            // Getting here in a row that expects an error fails, since its text is not empty.
            EXPECT_EQ(std::string(row.error), "");
            EXPECT_EQ(settings.durationMs, row.durationMs);
            EXPECT_EQ(settings.stepCount, row.stepCount);
            EXPECT_EQ(settings.togglePositions.size(), row.toggles);
            // The one row with a single toggle names I1, whose first value is Q, that is 0.25.
            if (row.toggles == 1) {
                EXPECT_EQ(settings.togglePositions.at("I1")[0], 0.25f);
            }
        } catch (const CException& error) {
            // An exception in a row meant to succeed fails here too, as its message is compared
            // with an empty text.
            EXPECT_EQ(testsupport::MessageOf(error), row.error);
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
