/*
 * Exercises the float-parameter roll through a small roll of 8 rows, 4 steps and 3 voices built
 * from XML, with fake parameters behind it. FloatRollXml writes the element and can cut its
 * parameter list short, and FloatRollTree builds on it, giving the fakes their item counts and
 * reaching them by list position. A test calls Build first, then edits the grid or sets parameter
 * values, and compares the two sides after a write or a read. Between them the tests cover the
 * list layout, refused XML, length and pitch conversion, updates of one step, unbound positions
 * and the selection signals.
 */
#include "duvezezorizido/src/widgets/rolls/PianoRollWithFloatParams.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// 8 pitches, 4 steps, 3 voices; the parameter at list position p has id 100 + p.
constexpr int kFloatRows = 8;
constexpr int kFloatSteps = 4;
constexpr int kFloatVoices = 3;
// Ids and list positions don't coincide, so a test has to add this offset before it calls
// UpdateViewFromModel.
constexpr int32_t kFloatRollFirstId = 100;

// This layout has 3 + 3 x 12 + 4 + 2 = 45 positions, so the default of 1000 binds them all. A
// smaller count binds only the first ones and leaves the rest without a parameter.
std::string FloatRollXml(const std::string& attributes, size_t boundCount = 1000)
{
    const StepParamLayout layout(kFloatSteps, kFloatVoices);
    std::string xml = R"(<pianoroll title="Roll" param-type="float" x="0" y="0" w="40" h="80" rows-count="8" )"
                      R"(steps-count="4" max-steps-per-column="3" )"
                      + attributes + ">";
    const std::vector<std::string> names = layout.Names();
    for (size_t p = 0; p < names.size() && p < boundCount; ++p)
        xml += R"(<multiple_params title=")" + names[p] + R"(" param=")" + std::to_string(kFloatRollFirstId + p) + R"("/>)";
    return xml + "</pianoroll>";
}

// The item counts match the roll's formulas: with 9 pitch items k/8 is item k, and with 128 length
// items k/127 is item k. With other counts a value written by the roll would come back as a
// different row or length.
struct FloatRollTree : BoundTree
{
    explicit FloatRollTree(const std::string& attributes = "", size_t boundCount = 1000)
        : BoundTree(FloatRollXml(attributes, boundCount)), layout(kFloatSteps, kFloatVoices)
    {
        for (int32_t i = 0; i < kFloatSteps; ++i)
            for (int32_t j = 0; j < kFloatVoices; ++j) {
                // One item more than rows: pitch 1.0 is above the grid.
                Param(layout.Pitch(i, j)).items.assign(kFloatRows + 1, "p");
                Param(layout.Length(i, j)).items.assign(128, "l");
            }
        // Four items stand for track lengths 1 to 4, item 0 being one step.
        Param(layout.trackLengthPosition).items.assign(kFloatSteps, "t");
    }
    widgettest::FakeParameter& Param(size_t position) { return parameters.params[kFloatRollFirstId + static_cast<int32_t>(position)]; }
    PianoRollWithFloatParams& Roll() { return As<PianoRollWithFloatParams>("Roll"); }
    // Turns one column into text from the top row down, with a dot for an empty cell and the first
    // three characters of the length for a note, so 3 steps read "3.0". Whole columns can then be
    // compared in one expectation.
    std::string Column(int32_t step)
    {
        std::string text;
        for (int32_t r = 0; r < kFloatRows; ++r) {
            const float v = Roll().GetNoteGrid().At(r, step);
            text += v == 0.0f ? std::string(".") : std::to_string(v).substr(0, 3) + " ";
        }
        return text;
    }
    StepParamLayout layout;
};

TEST(PianoRollWithFloatParams, ListLayoutOfTheDefaults)
{
    const StepParamLayout layout(64, 6);
    // 64 x 6 is 384 slots per block, so 3 + 3 x 384 + 64 + 2 = 1221.
    EXPECT_EQ(layout.count, 1221u);
    EXPECT_EQ(layout.trackLengthPosition, 1219u);
    EXPECT_EQ(layout.onOffPosition, 1220u);
    const std::vector<std::string> names = layout.Names();
    ASSERT_EQ(names.size(), 1221u);
    EXPECT_EQ(names[3], "Pitch_S0_I0");
    EXPECT_EQ(names[4], "Pitch_S0_I1");
    EXPECT_EQ(names[3 + 384], "Length_S0_I0");
    // Offset 7 in a block of six voices per step is step 1, voice 1, which shows that the voice
    // index runs fastest.
    EXPECT_EQ(names[3 + 2 * 384 + 7], "Velocity_S1_I1");
    EXPECT_EQ(names[3 + 3 * 384 + 63], "StepState_S63");
    EXPECT_EQ(names[1219], "TrackLength");
    EXPECT_EQ(names[1220], "OnOff");
}

TEST(PianoRollWithFloatParams, BuiltFromXmlOrRefused)
{
    FloatRollTree tree(R"(PitchReset="0")");
    ASSERT_EQ(tree.Build(), "");
    PianoRollWithFloatParams& roll = tree.Roll();
    EXPECT_EQ(roll.GetRows(), 8);
    EXPECT_EQ(roll.GetSteps(), 4);
    EXPECT_EQ(roll.GetMaxStepsPerColumn(), 3);
    EXPECT_FALSE(roll.pitchReset);
    // Before any parameter is read the grids hold the constructor's fill values.
    EXPECT_FLOAT_EQ(roll.GetParam1Grid().At(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(roll.GetParam2Grid().At(0, 0), 0.8f);
    EXPECT_TRUE(roll.GetSignalAs<void(int, int)>("CurentNoteChanged"));
    EXPECT_TRUE(roll.GetSlotAs<void(int, int)>("SetEditedNote"));

    struct Row
    {
        std::string xml;
        const char* error;
        const char* source; // empty: the place of the throw
    };
    // Eight bound parameters are one too few, since the constructor asks for positions 0 to 8. In
    // the second row "Pitch" has no step and voice suffix, so BuildList doesn't find it among its
    // names.
    const Row rows[] = {
        {FloatRollXml("", 8),
         "Piano Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
         "PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, and Velocity_S_x_Ix",
         "(duvezezorizido/src/widgets/PianoRollWithFloatParams:44)"},
        {R"(<pianoroll title="Roll" param-type="float"><multiple_params title="Pitch" param="1"/></pianoroll>)",
         "Roll : unsupported parameter Pitch", ""},
        // The voice count stays the polyphony limit of the attributes' checks.
        {FloatRollXml(R"(free-draw="1")"), "Roll : can't be both polyphonic and free-draw mode",
         "(duvezezorizido/src/widgets/PianoRoll:1861)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        // A new tree per row keeps one failed build from affecting the next.
        BoundTree refused(row.xml);
        EXPECT_EQ(refused.Build(), row.error);
        // The place of the throw is compared only where the expected text is given, because
        // THROW_CEXCEPTION fills in its own.
        if (*row.source != '\0') {
            EXPECT_EQ(refused.thrownSource, row.source);
        }
    }
}

TEST(PianoRollWithFloatParams, WritesVoicesFromTheBottomWithHalfStepLengthItems)
{
    FloatRollTree tree;
    ASSERT_EQ(tree.Build(), "");
    PianoRollWithFloatParams& roll = tree.Roll();
    // Pitch 2 (row 5) of length 1 and pitch 6 (row 1) of half a step, at step 1.
    roll.AddNote(5, 1);
    roll.AddNote(1, 1);
    // An added note is one step long, so the half step is put into the grid directly.
    roll.NoteGrid().At(1, 1) = 0.5f;
    roll.WriteParameters();
    const StepParamLayout& layout = tree.layout;
    // Row 5 lies lower than row 1 and becomes voice 0 with pitch 2/8; its length 1 is item 1. Row
    // 1 becomes voice 1, and its half step is item 0.
    EXPECT_FLOAT_EQ(tree.Param(layout.Pitch(1, 0)).value, 2.0f / 8.0f);
    EXPECT_FLOAT_EQ(tree.Param(layout.Length(1, 0)).value, 1.0f / 127.0f);
    EXPECT_FLOAT_EQ(tree.Param(layout.Pitch(1, 1)).value, 6.0f / 8.0f);
    EXPECT_FLOAT_EQ(tree.Param(layout.Length(1, 1)).value, 0.0f);
    // The third voice has no note and gets the reset pitch, 1.0.
    EXPECT_FLOAT_EQ(tree.Param(layout.Pitch(1, 2)).value, 1.0f);
    EXPECT_FLOAT_EQ(tree.Param(layout.StepState(1)).value, 1.0f);
    EXPECT_FLOAT_EQ(tree.Param(layout.StepState(0)).value, 0.0f);
    // An unchanged value is not written again.
    const size_t writes = tree.Param(layout.Pitch(1, 0)).writes.size();
    roll.WriteParameters();
    EXPECT_EQ(tree.Param(layout.Pitch(1, 0)).writes.size(), writes);
}

// Replaces the whole-step reading of index + 1 steps, under which a note grew
// on every write and read back: both modes read the writer's half steps.
TEST(PianoRollWithFloatParams, NotesSurviveAWriteAndReadInBothLengthModes)
{
    for (const char* halfSteps : {"0", "1"}) {
        SCOPED_TRACE(halfSteps);
        FloatRollTree tree(std::string(R"(length-in-half-steps=")") + halfSteps + "\"");
        ASSERT_EQ(tree.Build(), "");
        PianoRollWithFloatParams& roll = tree.Roll();
        roll.AddNote(7, 0);
        roll.AddNote(3, 0);
        // Extends the note from column 0 to the end of column 2, which makes it 3 steps long. It
        // is written as item 5 and read back as (5 + 1) / 2 = 3.
        roll.SetNoteEnd(3, 0, 2);
        roll.AddNote(4, 2);
        const std::string before = tree.Column(0) + "|" + tree.Column(2);
        // An error in the conversion would add up over several rounds, so three of them make even
        // a small drift visible.
        for (int round = 0; round < 3; ++round) {
            roll.WriteParameters();
            for (int32_t step = 0; step < kFloatSteps; ++step)
                roll.ReadStep(step);
        }
        EXPECT_EQ(tree.Column(0) + "|" + tree.Column(2), before);
        EXPECT_FLOAT_EQ(roll.GetNoteGrid().At(3, 0), 3.0f);
        EXPECT_FLOAT_EQ(roll.GetParam1Grid().At(3, 0), 4.0f / 8.0f);
    }
}

TEST(PianoRollWithFloatParams, AParameterChangeRebuildsOnlyItsStep)
{
    FloatRollTree tree;
    ASSERT_EQ(tree.Build(), "");
    PianoRollWithFloatParams& roll = tree.Roll();
    // These two notes lie in other columns, and the expectations below check that the update of
    // step 2 leaves them alone.
    roll.AddNote(0, 0);
    roll.AddNote(0, 3);
    const StepParamLayout& layout = tree.layout;
    tree.Param(layout.StepState(2)).value = 1.0f;
    // Pitch item 3 is row 7 - 3 = 4, and length item 3 is (3 + 1) / 2 = 2 steps.
    tree.Param(layout.Pitch(2, 0)).value = 3.0f / 8.0f;
    tree.Param(layout.Length(2, 0)).value = 3.0f / 127.0f;
    tree.Param(layout.Velocity(2, 0)).value = 0.5f;
    // Only the velocity's id is reported, yet the whole step is read. Its position is 27 + 6 = 33,
    // so the voice index is 6, and 6 / 3 voices is step 2.
    roll.UpdateViewFromModel(kFloatRollFirstId + static_cast<int32_t>(layout.Velocity(2, 0)));
    EXPECT_FLOAT_EQ(roll.GetNoteGrid().At(4, 2), 2.0f);
    EXPECT_FLOAT_EQ(roll.GetParam2Grid().At(4, 2), 0.5f);
    EXPECT_FLOAT_EQ(roll.GetNoteGrid().At(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(roll.GetNoteGrid().At(0, 3), 1.0f);
    // The step's state off empties it.
    tree.Param(layout.StepState(2)).value = 0.0f;
    // A state position takes the other way through VoiceIndexOf: the third state gives 2 x 3 = 6,
    // which is again step 2.
    roll.UpdateViewFromModel(kFloatRollFirstId + static_cast<int32_t>(layout.StepState(2)));
    EXPECT_FLOAT_EQ(roll.GetNoteGrid().At(4, 2), 0.0f);
}

// Positions the XML leaves unbound are skipped, never answered by another
// parameter of the list.
TEST(PianoRollWithFloatParams, UnboundPositionsAreIgnored)
{
    // Nine is the smallest number the constructor accepts: the three position parameters and the
    // pitches of steps 0 and 1.
    FloatRollTree tree("", 9);
    ASSERT_EQ(tree.Build(), "");
    PianoRollWithFloatParams& roll = tree.Roll();
    // The pitch of step 3, voice 0 would be at position 12, which is not bound, so nothing of this
    // note can be written.
    roll.AddNote(2, 3);
    roll.WriteParameters();
    // The bound pitches of steps 0 and 1 get their reset only; nothing of step 3
    // lands on them or on the position parameters.
    for (size_t p = 0; p < 3; ++p)
        EXPECT_TRUE(tree.Param(p).writes.empty()) << p;
    for (size_t p = 3; p < 9; ++p)
        EXPECT_EQ(tree.Param(p).writes, std::vector<float>{1.0f}) << p;
    // The state of step 3 is unbound and counts as off, so reading the step clears the note from
    // the grid.
    roll.ReadStep(3);
    EXPECT_FLOAT_EQ(roll.GetNoteGrid().At(2, 3), 0.0f);
    // Without a pitch parameter the call returns before it sets an edited note.
    roll.SetEditedNote(3, 0);
    EXPECT_FALSE(roll.GetEditedNote().IsSet());
}

TEST(PianoRollWithFloatParams, SetEditedNoteSelectsByStepAndVoice)
{
    FloatRollTree tree(R"(edit="true")");
    ASSERT_EQ(tree.Build(), "");
    PianoRollWithFloatParams& roll = tree.Roll();
    roll.AddNote(6, 1);
    roll.AddNote(2, 1);
    // SetEditedNote looks for the note in the pitch parameters, so the notes have to be written
    // out first.
    roll.WriteParameters();
    std::vector<std::pair<int, int>> reports;
    roll.GetSignalAs<void(int, int)>("CurentNoteChanged")->connect([&](int s, int v) { reports.emplace_back(s, v); });
    const auto slot = roll.GetSlotAs<void(int, int)>("SetEditedNote");
    ASSERT_TRUE(slot);
    (*slot)(1, 1);
    // Of the notes in rows 6 and 2 the lower one is voice 0, so voice 1 is row 2.
    EXPECT_EQ(roll.GetEditedNote(), (PianoRoll::Cell{2, 1}));
    EXPECT_EQ(roll.GetExternallyEditedNote(), (PianoRoll::Cell{2, 1}));
    roll.SendEditedNoteInfo();
    // The first pair clears the listeners' old note and the second names step 1 and voice 1, the
    // same pair that went into the slot.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{-1, -1}, {1, 1}}));
    (*slot)(-1, -1);
    EXPECT_FALSE(roll.GetEditedNote().IsSet());
    EXPECT_FALSE(roll.GetExternallyEditedNote().IsSet());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
