#include "duvezezorizido/src/widgets/freeroll/FreeVelocityRoll.h"

#include "duvezezorizido/src/widgets/freeroll/FreeRollTestSupport_test.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using freeroll::Note;
using freerolltest::Event;
using freerolltest::kLeft;
using freerolltest::MakeNote;

// A lane of 320 x 100 under the fixture's roll: a step is 10 pixels; the
// handle of velocity v starts at (0.95 - (v - 1) x 0.95 / 127) x 100.
std::string FreeVelocityRollXml(const std::string& rollName = "Roll")
{
    return R"(<freevelocityroll title="Lane" x="0" y="130" w="320" h="100" track-max-length="32" free-piano-roll=")"
           + rollName
           + R"(" pretty-alpha="1" notes-height="8"><multiple_params title="IsRunning" param="1"/>)"
             R"(<multiple_params title="CurentPosition" param="2"/><multiple_params title="TrackLength" param="4"/>)"
             R"(</freevelocityroll>)";
}

struct FreeVelocityRollFixture
{
    explicit FreeVelocityRollFixture(const std::string& rollName = "Roll")
        : tree(freerolltest::RollXml("", FreeVelocityRollXml(rollName)))
    {
        error = tree.Build();
        if (!error.empty())
            return;
        roll = &tree.Roll();
        lane = &tree.As<FreeVelocityRoll1024>("Lane");
        lane->GetSignalAs<void(int, int)>("SelectedVelocityRangeChanged")->connect([this](int low, int high) {
            ranges.emplace_back(low, high);
        });
    }
    void Show(const std::vector<Note>& notes)
    {
        freeroll::NoteList list;
        for (const Note& note : notes)
            list.Append(note);
        lane->NotesChanged(list);
    }

    freerolltest::FreeRollTree tree;
    FreePianoRoll1024* roll = nullptr;
    FreeVelocityRoll1024* lane = nullptr;
    std::vector<std::pair<int, int>> ranges;
    std::string error;
};

TEST(FreeVelocityRoll, LinksToTheNamedRollAndMirrorsItsNotes)
{
    FreeVelocityRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreeVelocityRoll1024& lane = *fixture.lane;
    EXPECT_EQ(lane.GetLinkedRoll(), fixture.roll);
    EXPECT_EQ(fixture.roll->GetListeners().size(), 1u);
    EXPECT_TRUE(lane.prettyAlpha);
    EXPECT_FLOAT_EQ(lane.notesHeight, 8.0f);
    EXPECT_EQ(lane.hoveredNoteColour, juce::Colour(0xFFFFFFFFu));
    fixture.tree.Store({MakeNote(1.0f, 1.0f, 64, 90), MakeNote(3.0f, 1.0f, 65, 40)});
    ASSERT_EQ(lane.GetCommitted().count, 2u);
    EXPECT_EQ(lane.GetCommitted()[1].velocity, 40);
    // With no note selected the range signal carries 128 and -1.
    ASSERT_FALSE(fixture.ranges.empty());
    EXPECT_EQ(fixture.ranges.back(), std::make_pair(128, -1));
    fixture.roll->DeselectAll(5.0f);
    EXPECT_FLOAT_EQ(lane.GetRangeStart(), 5.0f);

    // Another name: unlinked and silent.
    FreeVelocityRollFixture unlinked("Nobody");
    ASSERT_EQ(unlinked.error, "");
    EXPECT_EQ(unlinked.lane->GetLinkedRoll(), nullptr);
    unlinked.lane->mouseDown(Event(*unlinked.lane, 15, 50, kLeft));
    unlinked.lane->mouseUp(Event(*unlinked.lane, 15, 50));
}

TEST(FreeVelocityRoll, HandlesOfSelectedNotesWinThenTheNearestToTheLeft)
{
    FreeVelocityRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreeVelocityRoll1024& lane = *fixture.lane;
    // Velocity 100: the handle band runs from y 20.9 to 25.9.
    fixture.Show({MakeNote(0.0f, 4.0f, 60), MakeNote(1.0f, 2.0f, 61, 100, freeroll::kSelected),
                  MakeNote(2.0f, 4.0f, 62)});
    EXPECT_EQ(lane.HitTestBar(25, 22), 1);
    EXPECT_EQ(lane.HitTestBar(25, 30), -1);
    fixture.Show({MakeNote(0.0f, 4.0f, 60), MakeNote(1.0f, 2.0f, 61), MakeNote(2.0f, 4.0f, 62)});
    EXPECT_EQ(lane.HitTestBar(25, 22), 2);
    EXPECT_EQ(lane.HitTestBar(15, 22), 1);
    EXPECT_EQ(lane.HitTestBar(60, 22), -1);
}

TEST(FreeVelocityRoll, ARectangleSelectsOnlyByTheFirstTwentiethOfAStep)
{
    FreeVelocityRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreeVelocityRoll1024& lane = *fixture.lane;
    fixture.tree.Store({MakeNote(2.0f, 4.0f, 64, 100)});
    // Covering the note's end only.
    lane.mouseDown(Event(lane, 300, 5, kLeft));
    lane.mouseDrag(Event(lane, 35, 40, kLeft, 300, 5));
    EXPECT_FALSE(lane.GetWorking()[0].IsSelected());
    EXPECT_EQ(fixture.ranges.back(), std::make_pair(128, -1));
    // Covering its start.
    lane.mouseDrag(Event(lane, 19, 40, kLeft, 300, 5));
    EXPECT_TRUE(lane.GetWorking()[0].IsSelected());
    EXPECT_EQ(fixture.ranges.back(), std::make_pair(100, 100));
    lane.mouseUp(Event(lane, 19, 40, {}, 300, 5));
    EXPECT_TRUE(fixture.roll->GetCommitted()[0].IsSelected());
    EXPECT_FLOAT_EQ(fixture.roll->GetSelectionRange().start, 2.0f);
    EXPECT_FLOAT_EQ(fixture.roll->GetSelectionRange().end, 30.0f);
}

TEST(FreeVelocityRoll, VelocityDragsGoToTheRollOnRelease)
{
    FreeVelocityRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreeVelocityRoll1024& lane = *fixture.lane;
    fixture.tree.Store({MakeNote(2.5f, 3.0f, 64, 100), MakeNote(8.0f, 1.0f, 64, 100)});
    // Press on the first note's handle: it is selected, its steps go to the roll.
    lane.mouseMove(Event(lane, 40, 22));
    lane.mouseDown(Event(lane, 40, 22, kLeft));
    EXPECT_TRUE(lane.IsWorking());
    EXPECT_FLOAT_EQ(fixture.roll->GetSelectionRange().start, 2.0f);
    EXPECT_FLOAT_EQ(fixture.roll->GetSelectionRange().end, 6.0f);
    // Up 10 pixels: 10 x 127 / 0.95 / 100 = 13 velocity steps, shown live in the roll.
    lane.mouseDrag(Event(lane, 40, 12, kLeft, 40, 22));
    EXPECT_EQ(fixture.ranges.back(), std::make_pair(113, 113));
    EXPECT_TRUE(fixture.roll->IsWorking());
    EXPECT_EQ(fixture.roll->GetWorking()[0].velocity, 113);
    EXPECT_EQ(fixture.tree.Stored()[0].velocity, 100);
    lane.mouseDrag(Event(lane, 40, -300, kLeft, 40, 22));
    EXPECT_EQ(fixture.roll->GetWorking()[0].velocity, 127);
    lane.mouseUp(Event(lane, 40, -300, {}, 40, 22));
    EXPECT_FALSE(fixture.roll->IsWorking());
    EXPECT_EQ(fixture.roll->GetCommitted()[0].velocity, 127);
    EXPECT_EQ(fixture.tree.Stored()[0].velocity, 127);
    EXPECT_EQ(fixture.tree.Stored()[1].velocity, 100);
}

// Hovering the lane and leaving it writes nothing to the roll's parameter.
TEST(FreeVelocityRoll, HoveringWithoutAnEditWritesNothing)
{
    FreeVelocityRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreeVelocityRoll1024& lane = *fixture.lane;
    fixture.tree.Store({MakeNote(2.0f, 3.0f, 64, 100)});
    std::vector<char>& data = *fixture.tree.parameters.params[freerolltest::kDataId].data;
    std::fill(data.begin(), data.end(), static_cast<char>(0xEE));
    lane.mouseMove(Event(lane, 30, 22));
    EXPECT_NE(fixture.roll->GetWorking()[0].flags & freeroll::kHighlighted, 0);
    lane.mouseExit(Event(lane, 400, 22));
    EXPECT_FALSE(fixture.roll->IsWorking());
    EXPECT_EQ(data.front(), static_cast<char>(0xEE));
}

TEST(FreeVelocityRoll, PaintsHandlesOverTheGroupsOfFourSteps)
{
    FreeVelocityRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreeVelocityRoll1024& lane = *fixture.lane;
    lane.prettyAlpha = false;
    fixture.tree.FakeTrackLength(32);
    lane.UpdateViewFromModel(freerolltest::kTrackLengthId);
    fixture.tree.Store({MakeNote(2.0f, 4.0f, 64, 128)});
    const juce::Image image = widgettest::PaintedImage(lane);
    EXPECT_EQ(image.getPixelAt(15, 60), juce::Colour(0xFF4C4C4Cu));
    EXPECT_EQ(image.getPixelAt(55, 60), juce::Colour(0xFF545454u));
    // Velocity 128 puts the line at h / 2 = 4 (notes-height 8), after the dot.
    EXPECT_EQ(image.getPixelAt(45, 4), juce::Colour(0xFFFFFFFFu));
}

TEST(FreeVelocityRoll, AHoveredDotIsBrighterAndSitsOnTheLine)
{
    FreeVelocityRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreeVelocityRoll1024& lane = *fixture.lane;
    lane.notesColour = juce::Colour(0xFFC04020u);
    for (const bool hovered : {false, true}) {
        SCOPED_TRACE(hovered);
        juce::Image image(juce::Image::ARGB, 40, 100, true);
        juce::Graphics g(image);
        // Velocity 1: the line is at h / 2 = 4 (notes-height 8); the 8-pixel
        // dot is drawn from (0, 4), filled when selected.
        lane.DrawVelocityBar(0.0f, 4.0f, 1.0f, 10.0f, g, true, hovered);
        const juce::Colour dot = lane.GetNoteColour(1.0f);
        EXPECT_EQ(image.getPixelAt(4, 8), hovered ? dot.withBrightness(dot.getBrightness() + 0.5f) : dot);
        EXPECT_EQ(image.getPixelAt(4, 1).getAlpha(), 0);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
