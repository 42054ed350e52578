/*
 * Drives the ring step sequencer through fake parameters and judges it mostly by the bytes and
 * values it sends back to them. One fixture builds the editor directly on three ids, for length
 * arithmetic, slots, rotation and the written record. The other builds it from XML inside a shown
 * window, so that synthetic mouse events pass through real hit testing before they reach the ring.
 * In both, the parameter data must be in place before the editor is built, because the constructor
 * reads its sequence from there. Later changes to a parameter reach the editor only through
 * UpdateViewFromModel.
 */
#include "duvezezorizido/src/widgets/envelopes/TranceGateSequencerEditor.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A gate on step-on flags 1, link flags 2 and length 3.
struct Gate
{
    // Short lists are padded with zeros to the 32 bytes of a flag parameter, so a test names only
    // the steps it cares about. The editor is built last because its constructor reads the three
    // parameters at once. It is given the address of this object's own parameters, so a Gate must
    // stay where it was created.
    explicit Gate(int32_t steps, std::vector<uint8_t> on = {}, std::vector<uint8_t> links = {})
    {
        on.resize(32, 0);
        links.resize(32, 0);
        parameters.params[1].data.emplace(on.begin(), on.end());
        parameters.params[2].data.emplace(links.begin(), links.end());
        parameters.params[3].value = TranceGateSequencerEditor::NormalizedOfStepCount(steps);
        editor.emplace("Gate", &parameters, std::vector<int32_t>{1, 2, 3});
    }
    // Reads what the parameter now holds, not the editor's own sequence, so a change that was
    // never sent does not show here. The id must exist and carry data. The chars become uint8_t so
    // that they compare with the expected lists.
    std::vector<uint8_t> Bytes(int32_t id) const
    {
        const std::vector<char>& data = *parameters.params.at(id).data;
        return {data.begin(), data.end()};
    }
    void Call(const std::string& slot)
    {
        // The slot is looked up by name and exact signature. A failed ASSERT leaves only this
        // helper, so the calling test runs on and its later checks may fail as well.
        const auto body = editor->GetSlotAs<void()>(slot);
        ASSERT_TRUE(body.has_value());
        (*body)();
    }

    // Declared before the editor because members are destroyed in reverse order: the editor holds
    // a pointer to these parameters and must go first.
    widgettest::FakeParameters parameters;
    std::optional<TranceGateSequencerEditor> editor;
};

TEST(TranceGateSequencerEditor, TheLengthParameterGivesTheShownStepCount)
{
    const struct
    {
        float normalized;
        int32_t steps;
    } rows[] = {{0.0f, 2},  {1.0f / 31.0f, 3}, {14.0f / 31.0f, 16}, {29.0f / 31.0f, 31}, {30.0f / 31.0f, 32},
                {1.0f, 32}, {-1.0f, 2},        {1e30f, 32},         {std::nanf(""), 2}, {INFINITY, 32}};
    // With n = int(31 v), 29/31 gives n = 29 and 31 steps, while 30/31 gives n = 30 and the cap of
    // 32. The rows for 1e30, infinity and NaN matter because converting such a float straight to
    // an int is undefined in C++, so the count has to be settled without that cast.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.normalized);
        EXPECT_EQ(TranceGateSequencerEditor::StepCountOf(row.normalized), row.steps);
    }
    // Every count written reads back as itself.
    for (int32_t steps = 2; steps <= 32; ++steps)
        EXPECT_EQ(TranceGateSequencerEditor::StepCountOf(TranceGateSequencerEditor::NormalizedOfStepCount(steps)),
                  steps);
}

// The count parameter's items are the counts 2..32: item 14 reads back as 16.
TEST(TranceGateSequencerEditor, DuplicatingEightStepsWritesItemFourteenOfTheCounts)
{
    // The last of the eight steps carries a link on purpose: after the copy it would join step 7
    // to step 8, and that is the link the duplication has to cut.
    Gate gate(8, {1, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0, 0, 1});
    for (int32_t count = 2; count <= 32; ++count)
        gate.parameters.params[3].items.push_back(std::to_string(count));
    gate.Call("DuplicateSequence");

    const TranceGateSequencerEditor::Sequence& sequence = gate.editor->GetSequence();
    EXPECT_EQ(sequence.length, 16);
    // The count first, then again with the record.
    EXPECT_EQ(gate.parameters.params[3].writes, (std::vector<float>{14.0f / 30.0f, 14.0f / 30.0f}));
    // The two scales agree here although they differ. The items 2 to 32 make 30 intervals, so item
    // 14 is written as 14/30; reading multiplies by 31, which gives 14.47, cut to 14, and 14 + 2 =
    // 16.
    EXPECT_EQ(TranceGateSequencerEditor::StepCountOf(gate.parameters.params[3].value), 16);
    const std::vector<uint8_t> on = gate.Bytes(1);
    const std::vector<uint8_t> links = gate.Bytes(2);
    ASSERT_EQ(on.size(), 32u);
    ASSERT_EQ(links.size(), 32u);
    // Seventeen entries are compared, one more than the doubled length, to show that the copy
    // stops at step 15.
    EXPECT_EQ(std::vector<uint8_t>(on.begin(), on.begin() + 17),
              (std::vector<uint8_t>{1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0}));
    // The first half's last step no longer joins the copy; the copy's last keeps its link.
    EXPECT_EQ(std::vector<uint8_t>(links.begin(), links.begin() + 17),
              (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
}

TEST(TranceGateSequencerEditor, AnEditorBuiltAtThirtyTwoStepsRotatesThemAll)
{
    // Both values stand for 32 steps: the one the editor writes itself and the very top of the
    // range, where n is 31 and not 30.
    for (const float length : {TranceGateSequencerEditor::NormalizedOfStepCount(32), 1.0f}) {
        SCOPED_TRACE(length);
        Gate gate(2, {1, 0, 0, 1});
        gate.parameters.params[3].value = length;
        // Emplacing again destroys the first editor, built at two steps, and constructs a new one
        // on the same parameters, so the length under test is the one read by the constructor.
        gate.editor.emplace("Gate", &gate.parameters, std::vector<int32_t>{1, 2, 3});
        EXPECT_EQ(gate.editor->GetSequence().length, 32);
        gate.Call("RotateLeft");
        const std::vector<uint8_t> on = gate.Bytes(1);
        // Step 0 wraps round to 31 and step 3 moves to 2. Had the length stayed at 2, the first
        // flag would have landed on step 1 and step 3 would not have moved.
        EXPECT_EQ(on[31], 1);
        EXPECT_EQ(on[0], 0);
        EXPECT_EQ(on[2], 1);
        EXPECT_EQ(TranceGateSequencerEditor::StepCountOf(gate.parameters.params[3].value), 32);
    }
}

// A data count is the step count as 4 little-endian bytes.
TEST(TranceGateSequencerEditor, ADataCountTakesTheStepCountAsFourBytes)
{
    const struct
    {
        int32_t steps;
        std::vector<uint8_t> bytes;
    } rows[] = {{16, {0x10, 0, 0, 0}}, {2, {0x02, 0, 0, 0}}, {32, {0x20, 0, 0, 0}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.steps);
        Gate gate(row.steps);
        // Having data is what makes this a data parameter. It is given only after the editor was
        // built, so the count still comes from the plain value and just the write takes the
        // four-byte form.
        gate.parameters.params[3].data.emplace(4, 0);
        gate.editor->WriteSteps();
        EXPECT_EQ(gate.Bytes(3), row.bytes);
        // The count must go out in one form only: a data parameter receives no normalized value
        // beside its bytes.
        EXPECT_TRUE(gate.parameters.params[3].writes.empty());
    }
    // Duplicating writes the doubled count with the record alone.
    Gate gate(8);
    // Eight doubled is 16, or 0x10 in the lowest byte. The plain parameter gets its count twice on
    // a duplication; here no normalized write may appear at all.
    gate.parameters.params[3].data.emplace(4, 0);
    gate.Call("DuplicateSequence");
    EXPECT_EQ(gate.Bytes(3), (std::vector<uint8_t>{0x10, 0, 0, 0}));
    EXPECT_TRUE(gate.parameters.params[3].writes.empty());
}

TEST(TranceGateSequencerEditor, DuplicateDoesNothingAboveSixteenShownSteps)
{
    // Seventeen is the first count whose double, 34, no longer fits the 32 steps. Step 0 is on so
    // that a copy, if one were made, would show at index 17, the byte checked below.
    Gate gate(17, {1});
    gate.Call("DuplicateSequence");
    EXPECT_EQ(gate.editor->GetSequence().length, 17);
    EXPECT_TRUE(gate.parameters.params[3].writes.empty());
    EXPECT_EQ(gate.Bytes(1)[17], 0);
}

TEST(TranceGateSequencerEditor, WriteStepsSendsFlagsThenTheLength)
{
    Gate gate(4);
    // Editing the sequence through the reference sends nothing by itself; the bytes reach the
    // parameters only with WriteSteps. The link is set on an off step that is also the last shown
    // one, and it is still sent unchanged.
    gate.editor->GetSequence().stepOn[2] = 1;
    gate.editor->GetSequence().linked[3] = 1;
    gate.editor->WriteSteps();
    EXPECT_EQ(gate.Bytes(1)[2], 1);
    EXPECT_EQ(gate.Bytes(2)[3], 1);
    // Exactly one write, unlike the two that a duplication makes. ASSERT is needed because the
    // next line indexes the list.
    ASSERT_EQ(gate.parameters.params[3].writes.size(), 1u);
    EXPECT_EQ(TranceGateSequencerEditor::StepCountOf(gate.parameters.params[3].writes[0]), 4);
}

TEST(TranceGateSequencerEditor, ColourSlotsStoreTheirColours)
{
    Gate gate(4);
    const auto stepOn = gate.editor->GetSlotAs<void(const std::string&)>("SetStepOnColor");
    const auto current = gate.editor->GetSlotAs<void(const std::string&)>("SetCurrentStepOnColor");
    ASSERT_TRUE(stepOn && current);
    (*stepOn)("80FF0000");
    (*current)("FF00FF00");
    EXPECT_EQ(gate.editor->GetStepOnColour().getARGB(), 0x80FF0000u);
    EXPECT_EQ(gate.editor->GetCurrentStepOnColour().getARGB(), 0xFF00FF00u);
    (*stepOn)("not a colour");
    // Text that is no colour neither throws nor keeps the earlier colour: the result is white with
    // zero alpha, which is fully transparent.
    EXPECT_EQ(gate.editor->GetStepOnColour().getARGB(), 0x00FFFFFFu);
}

// A pattern of n steps from the first bytes given; the rest of each array
// holds 7 so that a move beyond the steps in use shows.
TranceGateSequencerEditor::Sequence TranceGatePattern(int32_t n, std::vector<uint8_t> on, std::vector<uint8_t> links)
{
    // Neither list may hold more than 32 entries, since std::copy would run past the arrays. A
    // list shorter than n leaves sevens inside the steps in use.
    TranceGateSequencerEditor::Sequence pattern;
    pattern.length = n;
    pattern.stepOn.fill(7);
    pattern.linked.fill(7);
    std::copy(on.begin(), on.end(), pattern.stepOn.begin());
    std::copy(links.begin(), links.end(), pattern.linked.begin());
    return pattern;
}

// Copies the leading bytes into a vector so that they compare directly with a brace list; count
// must not exceed 32.
std::vector<uint8_t> TranceGateFirst(const std::array<uint8_t, 32>& bytes, size_t count)
{
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(TranceGateSequencerEditor, RotationsMoveStepsAndTheirTiesOnePlace)
{
    // The last two rows use the values 1 to 8, which are no valid flags, so that each byte can be
    // followed: left turns 1 2 3 4 into 2 3 4 1 and the links 5 6 7 8 into 6 7 8 5. Swapped arrays
    // or a wrong direction would both show.
    const struct
    {
        bool left;
        std::vector<uint8_t> on, links, expectedOn, expectedLinks;
    } rows[] = {
        {true, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}},
        {false, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {true, {1, 2, 3, 4}, {5, 6, 7, 8}, {2, 3, 4, 1}, {6, 7, 8, 5}},
        {false, {1, 2, 3, 4}, {5, 6, 7, 8}, {4, 1, 2, 3}, {8, 5, 6, 7}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.left ? "left" : "right");
        TranceGateSequencerEditor::Sequence pattern = TranceGatePattern(4, row.on, row.links);
        if (row.left)
            TranceGateSequencerEditor::RotateLeft(pattern);
        else
            TranceGateSequencerEditor::RotateRight(pattern);
        EXPECT_EQ(TranceGateFirst(pattern.stepOn, 4), row.expectedOn);
        EXPECT_EQ(TranceGateFirst(pattern.linked, 4), row.expectedLinks);
        // Index 4 is the first entry after the steps in use and 31 the last of the array; both
        // must still hold the filler 7.
        EXPECT_EQ(pattern.stepOn[4], 7);
        EXPECT_EQ(pattern.linked[31], 7);
    }
}

TEST(TranceGateSequencerEditor, RotationsUndoEachOtherAndCycleOverTheStepCount)
{
    // One step is the case where rotating changes nothing, and 32 fills the arrays so that no
    // filler is left and the check on it runs zero times.
    for (int32_t n : {1, 2, 5, 16, 32}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> on, links;
        for (int32_t i = 0; i < n; ++i) {
            // The flags repeat over three steps and the links over five, so the two arrays differ.
            // For n = 5 they are 1 0 0 1 0 and 0 1 0 0 0.
            on.push_back(static_cast<uint8_t>(i % 3 == 0));
            links.push_back(static_cast<uint8_t>(i % 5 == 1));
        }
        const TranceGateSequencerEditor::Sequence start = TranceGatePattern(n, on, links);
        TranceGateSequencerEditor::Sequence pattern = start;
        TranceGateSequencerEditor::RotateLeft(pattern);
        TranceGateSequencerEditor::RotateRight(pattern);
        EXPECT_EQ(pattern.stepOn, start.stepOn);
        EXPECT_EQ(pattern.linked, start.linked);
        // n moves of one place over n steps bring each step back to where it began, so the whole
        // arrays, filler included, must equal the start.
        for (int32_t i = 0; i < n; ++i)
            TranceGateSequencerEditor::RotateRight(pattern);
        EXPECT_EQ(pattern.stepOn, start.stepOn);
        EXPECT_EQ(pattern.linked, start.linked);
        for (int32_t i = 0; i < n; ++i) {
            TranceGateSequencerEditor::RotateLeft(pattern);
            // Entries n to 31 never move.
            for (size_t k = static_cast<size_t>(n); k < 32; ++k)
                ASSERT_EQ(pattern.stepOn[k], 7);
        }
        EXPECT_EQ(pattern.stepOn, start.stepOn);
        EXPECT_EQ(pattern.linked, start.linked);
    }
}

std::vector<uint8_t> TranceGateHead(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.begin() + 4}; }

TEST(TranceGateSequencerEditor, RotateSlotsRotateAndSendTheSteps)
{
    Gate gate(4, {1, 0, 1, 0}, {1, 0, 0, 0});
    gate.Call("RotateRight");
    EXPECT_EQ(TranceGateHead(gate.Bytes(1)),
              (std::vector<uint8_t>{0, 1, 0, 1}));
    EXPECT_EQ(TranceGateHead(gate.Bytes(2)),
              (std::vector<uint8_t>{0, 1, 0, 0}));
    // One right and two left turns make one left turn in all. The flags alternate and look the
    // same as after the right turn, so only the link tells the moves apart: it goes from step 1 to
    // 0 and then wraps to 3.
    gate.Call("RotateLeft");
    gate.Call("RotateLeft");
    EXPECT_EQ(TranceGateHead(gate.Bytes(1)),
              (std::vector<uint8_t>{0, 1, 0, 1}));
    EXPECT_EQ(TranceGateHead(gate.Bytes(2)),
              (std::vector<uint8_t>{0, 0, 0, 1}));
}

TEST(TranceGateSequencerEditor, RotateParametersRotateFromItemOne)
{
    widgettest::FakeParameters parameters;
    std::vector<uint8_t> on{1, 1, 0, 0};
    on.resize(32, 0);
    parameters.params[1].data.emplace(on.begin(), on.end());
    parameters.params[2].data.emplace(32, 0);
    parameters.params[3].value = TranceGateSequencerEditor::NormalizedOfStepCount(4);
    for (int32_t id : {5, 6})
        parameters.params[id].items = {"off", "on"};
    // The -1 leaves the playing step unbound but keeps its place in the list, so that ids 5 and 6
    // still fall on the rotate-left and rotate-right positions.
    TranceGateSequencerEditor editor("Gate", &parameters, {1, 2, 3, -1, 5, 6});
    const auto firstFour = [&] {
        const std::vector<char>& bytes = *parameters.params.at(1).data;
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4);
    };
    // Item 0 asks for nothing.
    editor.UpdateViewFromModel(5);
    EXPECT_EQ(firstFour(), (std::vector<uint8_t>{1, 1, 0, 0}));
    parameters.params[5].value = 1.0f;
    editor.UpdateViewFromModel(5);
    EXPECT_EQ(firstFour(), (std::vector<uint8_t>{1, 0, 0, 1}));
    parameters.params[6].value = 1.0f;
    editor.UpdateViewFromModel(6);
    // The request is not tied to a change of value: parameter 6 still holds item 1, and each
    // update for it rotates once more, from 1 0 0 1 over 1 1 0 0 to 0 1 1 0. Parameter 5 is at
    // item 1 as well but does nothing, because only the id passed in counts.
    editor.UpdateViewFromModel(6);
    EXPECT_EQ(firstFour(), (std::vector<uint8_t>{0, 1, 1, 0}));
    // Two and seven ids lie just outside the accepted range of three to six.
    EXPECT_THROW(TranceGateSequencerEditor("Gate", &parameters, {1, 2}), CException);
    EXPECT_THROW(TranceGateSequencerEditor("Gate", &parameters, {1, 2, 3, 4, 5, 6, 7}), CException);
}

TEST(TranceGateSequencerEditor, StepShapesStartEmpty)
{
    const TranceGateStepShape shape;
    EXPECT_EQ(shape.endAngle, 0.0f);
    EXPECT_TRUE(shape.stepArea.isEmpty());
    EXPECT_TRUE(shape.gateShape.isEmpty());
    EXPECT_TRUE(shape.stepArea.isUsingNonZeroWinding());
    EXPECT_TRUE(shape.gateShape.isUsingNonZeroWinding());
    Gate gate(4);
    // The shapes are a fixed array with a slot for each possible step, so an index below 32 is
    // valid even when only four steps are shown.
    EXPECT_EQ(gate.editor->GetStepShapes().size(), 32u);
}

// A ring of n steps built from XML, 200 x 200 at the root's origin, its
// steps on parameter 1, ties on 2, length on 3 and the playing step on 4,
// shown on the desktop for the synthetic mouse.
struct GateTree : widgettest::BoundTree
{
    // The extra attributes are placed inside the opening tag, after its trailing space, so they
    // need no leading one. The parameters are filled here because the build, which creates the
    // editor and reads them, comes later.
    explicit GateTree(int32_t steps, const std::string& attributes = "")
        : widgettest::BoundTree(R"(<trance-gate-sequencer-editor title="Gate" x="0" y="0" w="200" h="200" )"
                                + attributes + R"(><multiple_params title="steps" param="1"/>)"
                                  R"(<multiple_params title="ties" param="2"/>)"
                                  R"(<multiple_params title="nb-steps" param="3"/>)"
                                  R"(<multiple_params title="current-step" param="4"/>)"
                                  R"(</trance-gate-sequencer-editor>)")
    {
        parameters.params[1].data.emplace(32, 0);
        parameters.params[2].data.emplace(32, 0);
        parameters.params[3].value = TranceGateSequencerEditor::NormalizedOfStepCount(steps);
        for (int i = 0; i < 32; ++i)
            parameters.params[4].items.push_back(std::to_string(i));
    }
    // Returns the build's error text, empty on success, and opens the window only in that case.
    // Gestures need the window, so tests assert on the result first.
    std::string BuildAndShow()
    {
        const std::string error = Build();
        if (error.empty())
            Show();
        return error;
    }
    TranceGateSequencerEditor& Editor() { return As<TranceGateSequencerEditor>("Gate"); }
    std::vector<uint8_t> Bytes(int32_t id, size_t count) const
    {
        const std::vector<char>& data = *parameters.params.at(id).data;
        return {data.begin(), data.begin() + static_cast<std::ptrdiff_t>(count)};
    }
    // Stands in for a change made outside the editor: the whole data is replaced, padded to 32
    // bytes, and then announced. Without the update call the editor would go on with its old
    // flags. The tree must be built already.
    void SetBytes(int32_t id, std::vector<uint8_t> bytes)
    {
        bytes.resize(32, 0);
        parameters.params[id].data.emplace(bytes.begin(), bytes.end());
        Editor().UpdateViewFromModel(id);
    }
    // The middle of step i of n on the ring (radius 0.9 of the half side).
    static juce::Point<int> StepCentre(int32_t i, int32_t n)
    {
        // Half a step is added to reach the middle, and the cosine is subtracted because y grows
        // downwards. Step 0 of 4 lies at 45 degrees and radius 88.2, halfway between the ring's
        // two edges, which rounds to (162, 38).
        const double angle = (i + 0.5) * 2.0 * juce::MathConstants<double>::pi / n;
        const double radius = 0.9 * 98.0;
        return {static_cast<int>(std::lround(100.0 + radius * std::sin(angle))),
                static_cast<int>(std::lround(100.0 - radius * std::cos(angle)))};
    }
    // Mouse events at root positions through the window: moves, then a press,
    // drags over the points and a release, with the button given.
    void Gesture(const std::vector<juce::Point<int>>& path, juce::ModifierKeys button)
    {
        // The events enter at the window's peer, so JUCE itself picks the component under the
        // mouse; a point the ring's hit test refuses goes elsewhere. Each event is 50 ms after the
        // last, also across gestures, so time never runs backwards.
        juce::ComponentPeer* peer = root.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto send = [&](juce::Point<int> at, juce::ModifierKeys mods) {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, time += 50);
        };
        send(path.front(), {});
        // The first point is sent a second time, now with the button down, which makes it the
        // press; the points after it are drags. The release follows at the last point, then a move
        // to a spot outside the ring, so that no step stays hovered.
        for (const juce::Point<int> at : path)
            send(at, button);
        send(path.back(), {});
        send({399, 299}, {});
    }
    void Click(int32_t step, int32_t n, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        Gesture({StepCentre(step, n)}, button);
    }
    void Drag(const std::vector<int32_t>& steps, int32_t n,
              juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        std::vector<juce::Point<int>> path;
        // There is one event per listed step and nothing in between, so a path from 3 to 5 really
        // jumps over step 4.
        for (int32_t step : steps)
            path.push_back(StepCentre(step, n));
        Gesture(path, button);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST(TranceGateSequencerEditor, BuiltFromXmlItNeedsStepsTiesAndLength)
{
    // The second row has the three required titles, so its unknown one alone makes it fail. The
    // third lists them in another order and must build, since the titles and not the order decide
    // the binding.
    const struct
    {
        const char* declarations;
        const char* error;
    } rows[] = {
        {R"(<multiple_params title="steps" param="1"/><multiple_params title="ties" param="2"/>)",
         "Gate: Missing required parameter ."},
        {R"(<multiple_params title="steps" param="1"/><multiple_params title="ties" param="2"/>)"
         R"(<multiple_params title="nb-steps" param="3"/><multiple_params title="speed" param="4"/>)",
         "Gate : unsupported parameter speed"},
        {R"(<multiple_params title="ties" param="2"/><multiple_params title="nb-steps" param="3"/>)"
         R"(<multiple_params title="steps" param="1"/>)",
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.declarations);
        widgettest::BoundTree tree(R"(<trance-gate-sequencer-editor title="Gate" x="0" y="0" w="100" h="100">)"
                                   + std::string(row.declarations) + "</trance-gate-sequencer-editor>");
        tree.parameters.params[1].data.emplace(32, 0);
        tree.parameters.params[2].data.emplace(32, 0);
        EXPECT_EQ(tree.Build(), row.error);
    }
}

// Every title is checked, also one beyond the ids, whose role stays unbound.
TEST(TranceGateSequencerEditor, EveryTitleNamesARole)
{
    const std::vector<int32_t> ids{1, 2, 3};
    // The ids pair with the titles by position: 1 is nb-steps, 2 is steps and 3 is ties. In role
    // order that reads 2, 3, 1; current-step has a title but no id left, so it gets -1 like the
    // two rotate roles.
    EXPECT_EQ(TranceGateSequencerEditor::BindingIds("Gate", ids, {"nb-steps", "steps", "ties", "current-step"}),
              (std::vector<int32_t>{2, 3, 1, -1, -1, -1}));
    const struct
    {
        std::vector<std::string> titles;
        const char* error;
    } rows[] = {
        {{"steps", "ties", "nb-steps", "speed"}, "Gate : unsupported parameter speed"},
        {{"steps", "ties"}, "Gate: Missing required parameter ."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        // Caught by hand instead of with EXPECT_THROW because the message is compared too; the
        // line after the call reports the case where nothing was thrown.
        try {
            TranceGateSequencerEditor::BindingIds("Gate", ids, row.titles);
            ADD_FAILURE() << "no throw";
        } catch (const CException& exception) {
            EXPECT_EQ(testsupport::MessageOf(exception), row.error);
        }
    }
}

TEST(TranceGateSequencerEditor, TheRingHasAHoleAndGapsThatTheMouseGoesThrough)
{
    GateTree tree(4);
    ASSERT_EQ(tree.BuildAndShow(), "");
    TranceGateSequencerEditor& editor = tree.Editor();
    EXPECT_EQ(editor.GetShownStepCount(), 4);
    // Ring of side 196 at (2, 2): outer radius 98, inner 78.4.
    EXPECT_FALSE(editor.hitTest(100, 10)); // the gap at noon
    // Each of the four points is about 94 from the centre (100, 100), between the radii 78.4 and
    // 98, and lies in a different quarter, clockwise from noon.
    EXPECT_EQ(editor.StepAt({150.0f, 20.0f}), 0);
    EXPECT_EQ(editor.StepAt({180.0f, 150.0f}), 1);
    EXPECT_EQ(editor.StepAt({50.0f, 180.0f}), 2);
    EXPECT_EQ(editor.StepAt({20.0f, 50.0f}), 3);
    EXPECT_FALSE(editor.hitTest(100, 100)); // the hole
    EXPECT_FALSE(editor.hitTest(100, 60));
    EXPECT_FALSE(editor.hitTest(3, 3));     // outside the ring
    // This point is 96 from the centre, within the ring's radii, so only the gap between steps 0
    // and 1 can refuse it; the points at (100, 60) and (3, 3) fail on their distance instead.
    EXPECT_FALSE(editor.hitTest(196, 100)); // the gap at three o'clock
    // A press in the hole reaches the root, not the ring.
    EXPECT_EQ(editor.getComponentAt(juce::Point<int>(100, 100)), nullptr);
    // The last shown step ends at a full turn: the gaps narrow the drawn shapes but are not taken
    // off the end angle.
    EXPECT_NEAR(editor.GetStepShapes()[3].endAngle, juce::MathConstants<float>::twoPi, 1e-5f);
    tree.Gesture({{100, 100}}, juce::ModifierKeys::leftButtonModifier);
    // Handed to the ring itself, a press on no step changes nothing either.
    const auto held = [&](juce::Point<float> at) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &editor, &editor, juce::Time::getCurrentTime(), {100.0f, 100.0f},
                                juce::Time::getCurrentTime(), 1, false);
    };
    // Calling the handlers directly skips the hit test. The press finds no step, so the moves over
    // steps 0 and 1 must not start a drag, although they are neighbours and the button is held.
    editor.mouseDown(held({100.0f, 100.0f}));
    editor.mouseDrag(held({150.0f, 20.0f}));
    editor.mouseDrag(held({180.0f, 150.0f}));
    editor.mouseUp(held({180.0f, 150.0f}));
    EXPECT_EQ(tree.Bytes(1, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(tree.parameters.params[3].writes.empty());
}

TEST(TranceGateSequencerEditor, ALeftClickTogglesAndARightClickSwitchesOff)
{
    GateTree tree(8);
    ASSERT_EQ(tree.BuildAndShow(), "");
    tree.Click(2, 8);
    EXPECT_EQ(tree.Bytes(1, 8), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 0}));
    ASSERT_FALSE(tree.parameters.params[3].writes.empty());
    EXPECT_EQ(TranceGateSequencerEditor::StepCountOf(tree.parameters.params[3].writes.back()), 8);
    tree.Click(2, 8);
    EXPECT_EQ(tree.Bytes(1, 8), (std::vector<uint8_t>(8, 0)));
    // A right click switches an on step off and cuts both its ties; on an off step it does nothing.
    tree.SetBytes(1, {0, 1, 1, 1});
    // Step 2 is touched by its own tie to 3 and by the tie of step 1 to it, and both must go. The
    // tie of step 0 leads to step 1 and stays, even though step 0 is off.
    tree.SetBytes(2, {1, 1, 1, 0});
    tree.Click(2, 8, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(tree.Bytes(1, 4), (std::vector<uint8_t>{0, 1, 0, 1}));
    EXPECT_EQ(tree.Bytes(2, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    tree.Click(5, 8, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(tree.Bytes(1, 8), (std::vector<uint8_t>{0, 1, 0, 1, 0, 0, 0, 0}));
}

TEST(TranceGateSequencerEditor, DraggingPaintsTiesAndErases)
{
    const struct
    {
        const char* name;
        // A tie is stored on the earlier of its two steps, so the direction decides where it
        // lands: from 0 to 1 it is set on the step being left, from 4 to 3 on the step just
        // reached.
        std::vector<uint8_t> on, ties;
        std::vector<int32_t> path;
        bool right;
        std::vector<uint8_t> expectedOn, expectedTies;
    } rows[] = {
        {"paint from an off step", {}, {}, {1, 2, 3}, false, {0, 1, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"tie clockwise from an on step", {1}, {}, {0, 1, 2}, false, {1, 1, 1, 0, 0, 0, 0, 0},
         {1, 1, 0, 0, 0, 0, 0, 0}},
        {"tie counter-clockwise", {0, 0, 0, 0, 1}, {}, {4, 3, 2}, false, {0, 0, 1, 1, 1, 0, 0, 0},
         {0, 0, 1, 1, 0, 0, 0, 0}},
        {"erase with the right button", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}, {1, 2, 3}, true, {1, 0, 0, 0, 1, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        // From step 3 straight to step 5: nothing until step 6, next to 5.
        {"a skipped step", {}, {}, {3, 5, 6}, false, {0, 0, 0, 1, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Back over 1 undoes step 2 and its tie; back on the pressed step
        // undoes step 1, and the drag paints again from there.
        {"turning back", {1}, {}, {0, 1, 2, 1, 0}, false, {1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"turning back, then on", {1}, {}, {0, 1, 2, 1, 2}, false, {1, 1, 1, 0, 0, 0, 0, 0},
         {1, 1, 0, 0, 0, 0, 0, 0}},
        // Over the end of the ring: step 7 follows step 0 backwards.
        {"across noon", {}, {}, {0, 7, 6}, false, {1, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        GateTree tree(8);
        ASSERT_EQ(tree.BuildAndShow(), "");
        tree.SetBytes(1, row.on);
        tree.SetBytes(2, row.ties);
        // In the tie rows the pressed step stays on, although a plain click would turn it off.
        // That holds even when the drag turns back and ends on that step: the release is then not
        // taken as a click.
        tree.Drag(row.path, 8,
                  row.right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ(tree.Bytes(1, 8), row.expectedOn);
        EXPECT_EQ(tree.Bytes(2, 8), row.expectedTies);
    }
}

TEST(TranceGateSequencerEditor, TiedOnStepsMergeIntoOneGateShape)
{
    GateTree tree(4);
    ASSERT_EQ(tree.BuildAndShow(), "");
    tree.SetBytes(1, {1, 1, 1, 0});
    tree.SetBytes(2, {1, 1, 0, 1});
    const auto& shapes = tree.Editor().GetStepShapes();
    EXPECT_FALSE(shapes[0].gateShape.isEmpty());
    EXPECT_TRUE(shapes[1].gateShape.isEmpty());
    EXPECT_TRUE(shapes[2].gateShape.isEmpty());
    EXPECT_FALSE(shapes[3].gateShape.isEmpty()); // an off step is its own shape, whatever its tie
    // The points lie in steps 1 and 2, whose own shapes are empty, so this shows that the shape of
    // step 0 covers the whole run; the third point lies in step 3, outside it.
    EXPECT_TRUE(shapes[0].gateShape.contains(180.0f, 150.0f));
    EXPECT_TRUE(shapes[0].gateShape.contains(50.0f, 180.0f));
    EXPECT_FALSE(shapes[0].gateShape.contains(20.0f, 50.0f));
}

TEST(TranceGateSequencerEditor, TheCurrentStepKeepsItsColourInsideAMergedShape)
{
    // The colours are given here and opaque, so a painted pixel can be compared exactly and the
    // test does not depend on the defaults.
    GateTree tree(4, R"(step-on-color="FF0000FF" step-off-color="FF000000" step-current-color-on="FF00FF00")");
    ASSERT_EQ(tree.BuildAndShow(), "");
    // The four steps form one run whose shape belongs to step 0, so step 1 has no shape of its own
    // to fill and its highlight has to come out inside the merged one.
    tree.SetBytes(1, {1, 1, 1, 1});
    tree.SetBytes(2, {1, 1, 1, 0});
    const auto pixel = [&](int x, int y) {
        return widgettest::PaintedImage(tree.Editor()).getPixelAt(x, y).getARGB();
    };
    // The parameter has 32 items, so item i lies at i/31.
    tree.parameters.params[4].value = 1.0f / 31.0f;
    tree.Editor().UpdateViewFromModel(4);
    EXPECT_EQ(tree.Editor().GetCurrentStep(), 1);
    EXPECT_EQ(pixel(180, 150), 0xFF00FF00u);
    EXPECT_EQ(pixel(150, 20), 0xFF0000FFu);
    // A playing step beyond the shown ones highlights nothing.
    tree.parameters.params[4].value = 20.0f / 31.0f;
    tree.Editor().UpdateViewFromModel(4);
    // The playing step is kept as read, not limited to the four shown ones; only the painting
    // ignores it, and step 1 goes back to the normal colour.
    EXPECT_EQ(tree.Editor().GetCurrentStep(), 20);
    EXPECT_EQ(pixel(180, 150), 0xFF0000FFu);
    EXPECT_EQ(pixel(150, 20), 0xFF0000FFu);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
