/*
 * Tests the velocity roll by building it from XML with fake parameters, then calling its listener
 * and update methods directly. LaneXml writes a small roll whose parameter ids follow the layout's
 * order, and LaneTree gives the tests access to those parameters by layout position. The tests
 * cover construction and its two failures, slider visibility and width, click selection, and
 * forwarded drags. Each test must Build its tree before it asks for the roll.
 */
#include "duvezezorizido/src/widgets/rolls/VelocityRollWithFloatParams.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// 2 steps of 2 voices over 80 pixels: a step is 40 pixels wide. List
// position p has id 200 + p; slider S<i>_I<j> is bound to id 300 + 2i + j.
constexpr int kLaneSteps = 2;
constexpr int kLaneVoices = 2;
constexpr int32_t kLaneFirstId = 200;

// Passing false leaves out slider S1_I1, the smallest gap that makes loading fail.
std::string LaneXml(bool allSliders)
{
    const StepParamLayout layout(kLaneSteps, kLaneVoices);
    std::string xml = R"(<velocityroll title="Lane" x="0" y="0" w="80" h="40" steps-count="2" )"
                      R"(max-steps-per-column="2" enable-step-edit="0">)";
    const std::vector<std::string> names = layout.Names();
    // The order of Names() is the order of list positions, so the id of a parameter is the first
    // id plus its position. LaneTree::Param relies on the same sum.
    for (size_t p = 0; p < names.size(); ++p)
        xml += R"(<multiple_params title=")" + names[p] + R"(" param=")" + std::to_string(kLaneFirstId + p) + R"("/>)";
    for (int i = 0; i < kLaneSteps; ++i)
        for (int j = 0; j < kLaneVoices; ++j) {
            if (!allSliders && i == 1 && j == 1)
                continue;
            // The title has to match the child name the roll builds from its own title, "Lane", or
            // the slider counts as missing.
            xml += R"(<slider title="Lane_Slider_S)" + std::to_string(i) + "_I" + std::to_string(j) + R"(" param=")"
                   + std::to_string(300 + 2 * i + j) + R"(" x="0" y="0" w="10" h="40"/>)";
        }
    return xml + "</velocityroll>";
}

struct LaneTree : BoundTree
{
    // LaneXml makes its own layout because the base class is constructed before the layout member,
    // which could not be used yet.
    explicit LaneTree(bool allSliders = true) : BoundTree(LaneXml(allSliders)), layout(kLaneSteps, kLaneVoices)
    {
        for (int32_t i = 0; i < kLaneSteps; ++i)
            for (int32_t j = 0; j < kLaneVoices; ++j) {
                // With 129 items, 60/128 selects item 60 and 1.0 selects item 128, the one value
                // above 127 that means no note. Lengths have 128 items, so item n is set as n/127.
                Param(layout.Pitch(i, j)).items.assign(129, "p");
                Param(layout.Length(i, j)).items.assign(128, "l");
            }
    }
    widgettest::FakeParameter& Param(size_t position)
    {
        return parameters.params[kLaneFirstId + static_cast<int32_t>(position)];
    }
    int32_t Id(size_t position) const { return kLaneFirstId + static_cast<int32_t>(position); }
    VelocityRollWithFloatParams& Lane() { return As<VelocityRollWithFloatParams>("Lane"); }
    StepParamLayout layout;
};

// The press position is given separately from the current one, because the roll computes its drag
// offset from their difference.
juce::MouseEvent LaneEventAt(juce::Component& widget, juce::Point<float> at, juce::Point<float> down, bool dragged)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), down,
                            juce::Time::getCurrentTime(), 1, dragged);
}

TEST(VelocityRollWithFloatParams, BuiltFromXmlWithItsSliders)
{
    LaneTree tree;
    ASSERT_EQ(tree.Build(), "");
    VelocityRollWithFloatParams& lane = tree.Lane();
    EXPECT_EQ(lane.GetRows(), 128);
    EXPECT_EQ(lane.GetSteps(), 2);
    for (int i = 0; i < kLaneSteps; ++i)
        for (int j = 0; j < kLaneVoices; ++j)
            EXPECT_NE(lane.GetSlider(i, j), nullptr);
    EXPECT_TRUE(lane.GetSignalAs<void(int, int)>("CurentNoteChanged"));
    EXPECT_TRUE(lane.GetSlotAs<void(int, int)>("SetEditedNote"));

    // One slider is absent while every parameter is bound, so the constructor passes and the
    // failure comes from loading the children.
    LaneTree missing(false);
    EXPECT_EQ(missing.Build(), "Missing sliders");
    EXPECT_EQ(missing.thrownSource, "(duvezezorizido/src/widgets/VelocityRollWithFloatParams:61)");
    // Without any multiple_params children nothing is bound, so the constructor throws before
    // sliders are looked for.
    BoundTree unbound(R"(<velocityroll title="Lane" steps-count="2" max-steps-per-column="2"/>)");
    EXPECT_EQ(unbound.Build(), "Velocity Roll : unable to find mandatory parameter : IsRunning, "
                               "PositionPointerCurrentStep, PositionPointerInStep, Pitch_Sx, Length_Sx, and "
                               "Velocity_Sx");
    EXPECT_EQ(unbound.thrownSource, "(duvezezorizido/src/widgets/VelocityRollWithFloatParams:161)");
}

TEST(VelocityRollWithFloatParams, ASliderShowsWhereItsVoiceHoldsANote)
{
    LaneTree tree;
    ASSERT_EQ(tree.Build(), "");
    VelocityRollWithFloatParams& lane = tree.Lane();
    const StepParamLayout& layout = tree.layout;
    ISlider& slider = *lane.GetSlider(1, 0);
    // The order of the rows matters. Hiding leaves the width untouched, so the 40 expected in the
    // two hidden rows is what the second row set.
    struct Row
    {
        float stepState, pitch;
        int lengthItem;
        bool shown;
        int width;
    };
    // Length item 0 is half a step, item 1 a whole one; a pitch above 127 or
    // a step state of 0 hides.
    const Row rows[] = {
        {1.0f, 60.0f / 128.0f, 0, true, 20},
        {1.0f, 60.0f / 128.0f, 1, true, 40},
        {0.0f, 60.0f / 128.0f, 1, false, 40},
        {1.0f, 1.0f, 1, false, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lengthItem);
        tree.Param(layout.StepState(1)).value = row.stepState;
        tree.Param(layout.Pitch(1, 0)).value = row.pitch;
        tree.Param(layout.Length(1, 0)).value = static_cast<float>(row.lengthItem) / 127.0f;
        // One notification is enough for all three changes, since the slider's update reads pitch,
        // step state and length afresh.
        lane.UpdateViewFromModel(tree.Id(layout.Length(1, 0)));
        EXPECT_EQ(slider.isVisible(), row.shown);
        EXPECT_EQ(slider.getWidth(), row.width);
    }
    // A step state change by itself updates the step's first slider only.
    ISlider& second = *lane.GetSlider(1, 1);
    // Shown by hand first, so that still being visible at the end proves the update did not touch
    // it.
    second.setVisible(true);
    tree.Param(layout.StepState(1)).value = 0.0f;
    lane.UpdateViewFromModel(tree.Id(layout.StepState(1)));
    EXPECT_FALSE(slider.isVisible());
    EXPECT_TRUE(second.isVisible());
}

TEST(VelocityRollWithFloatParams, ClicksSelectOneSliderTheSlotAddsMore)
{
    LaneTree tree;
    ASSERT_EQ(tree.Build(), "");
    VelocityRollWithFloatParams& lane = tree.Lane();
    std::vector<std::pair<int, int>> reports;
    lane.GetSignalAs<void(int, int)>("CurentNoteChanged")->connect([&](int s, int v) { reports.emplace_back(s, v); });
    // The click handler uses only the component it is given, so the same event serves for clicks
    // on different sliders.
    const juce::MouseEvent click = LaneEventAt(*lane.GetSlider(0, 1), {5, 5}, {5, 5}, false);
    lane.onSmartComponentClicked(lane.GetSlider(0, 1), click);
    // The second click finds the slider already selected, so the reports below hold a single clear
    // and a single note.
    lane.onSmartComponentClicked(lane.GetSlider(0, 1), click);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{-1, -1}, {0, 1}}));
    const auto slot = lane.GetSlotAs<void(int, int)>("SetEditedNote");
    ASSERT_TRUE(slot);
    (*slot)(1, 0);
    // The slot added to the clicked slider instead of replacing it.
    EXPECT_EQ(lane.GetSliderSelection(), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}}));
    // Slider (1, 1) is not in the selection, so this click replaces both entries.
    lane.onSmartComponentClicked(lane.GetSlider(1, 1), click);
    EXPECT_EQ(lane.GetSliderSelection(), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
    (*slot)(-1, -1);
    EXPECT_TRUE(lane.GetSliderSelection().empty());
}

// Records the events a slider receives.
struct LaneEventLog : ISmartComponentListener
{
    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent& e) override { downs.push_back(e.position); }
    void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent& e) override
    {
        // Stores the distance from the press rather than the position, because each slider is
        // given a different start point.
        drags.push_back(e.position - e.mouseDownPosition);
    }
    std::vector<juce::Point<float>> downs;
    std::vector<juce::Point<float>> drags;
};

TEST(VelocityRollWithFloatParams, DraggingOneSelectedSliderDragsTheOthersByTheSameOffset)
{
    LaneTree tree;
    ASSERT_EQ(tree.Build(), "");
    VelocityRollWithFloatParams& lane = tree.Lane();
    // Selected directly rather than by clicking, since each click on an unselected slider would
    // drop the others.
    lane.SelectSlider(0, 0);
    lane.SelectSlider(0, 1);
    lane.SelectSlider(1, 0);
    LaneEventLog first;
    LaneEventLog second;
    // Only the two sliders that are not pressed are logged; what they record can come only from
    // forwarding.
    SmartComponent::AddListener(lane.GetSlider(0, 1), &first);
    SmartComponent::AddListener(lane.GetSlider(1, 0), &second);
    ISlider& pressed = *lane.GetSlider(0, 0);
    lane.onSmartComponentMouseDown(&pressed, LaneEventAt(pressed, {5, 20}, {5, 20}, false));
    // Moves from y 20 to y 10, an offset of (0, -10), which both logs must show.
    lane.onSmartComponentMouseDrag(&pressed, LaneEventAt(pressed, {5, 10}, {5, 20}, true));
    // Exactly one event each also checks the guard against forwarding an event that was itself
    // forwarded.
    ASSERT_EQ(first.downs.size(), 1u);
    ASSERT_EQ(second.downs.size(), 1u);
    ASSERT_EQ(first.drags.size(), 1u);
    ASSERT_EQ(second.drags.size(), 1u);
    EXPECT_EQ(first.drags[0], juce::Point<float>(0.0f, -10.0f));
    EXPECT_EQ(second.drags[0], juce::Point<float>(0.0f, -10.0f));
    // The logs are declared after the tree and so are destroyed before it; they must be removed
    // while the sliders still exist.
    SmartComponent::RemoveListener(lane.GetSlider(0, 1), &first);
    SmartComponent::RemoveListener(lane.GetSlider(1, 0), &second);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
