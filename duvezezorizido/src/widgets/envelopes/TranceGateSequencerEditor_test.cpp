#include "duvezezorizido/src/widgets/envelopes/TranceGateSequencerEditor.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A gate on step-on flags 1, link flags 2 and length 3.
struct Gate
{
    explicit Gate(int32_t steps, std::vector<uint8_t> on = {}, std::vector<uint8_t> links = {})
    {
        on.resize(32, 0);
        links.resize(32, 0);
        parameters.params[1].data.emplace(on.begin(), on.end());
        parameters.params[2].data.emplace(links.begin(), links.end());
        parameters.params[3].value = TranceGateSequencerEditor::NormalizedOfStepCount(steps);
        editor.emplace("Gate", &parameters, std::vector<int32_t>{1, 2, 3});
    }
    std::vector<uint8_t> Bytes(int32_t id) const
    {
        const std::vector<char>& data = *parameters.params.at(id).data;
        return {data.begin(), data.end()};
    }
    void Call(const std::string& slot)
    {
        const auto body = editor->GetSlotAs<void()>(slot);
        ASSERT_TRUE(body.has_value());
        (*body)();
    }

    widgettest::FakeParameters parameters;
    std::optional<TranceGateSequencerEditor> editor;
};

TEST(TranceGateSequencerEditor, TheLengthParameterGivesTheShownStepCount)
{
    const struct
    {
        float normalized;
        int32_t steps;
    } rows[] = {{0.0f, 2}, {1.0f / 31.0f, 3}, {14.0f / 31.0f, 16}, {29.0f / 31.0f, 31}, {30.0f / 31.0f, 32}, {1.0f, 32}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.normalized);
        EXPECT_EQ(TranceGateSequencerEditor::StepCountOf(row.normalized), row.steps);
    }
    // Every count written reads back as itself.
    for (int32_t steps = 2; steps <= 32; ++steps)
        EXPECT_EQ(TranceGateSequencerEditor::StepCountOf(TranceGateSequencerEditor::NormalizedOfStepCount(steps)),
                  steps);
}

// Writing the length minus 2 itself (14 for 16 steps) would read back as 32
// steps: the value written is the one that reads back as 16.
TEST(TranceGateSequencerEditor, DuplicatingEightStepsWritesSixteenNotTheStepCount14)
{
    Gate gate(8, {1, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0, 0, 1});
    gate.Call("DuplicateSequence");

    const TranceGateSequencerEditor::Sequence& sequence = gate.editor->GetSequence();
    EXPECT_EQ(sequence.length, 16);
    EXPECT_EQ(TranceGateSequencerEditor::StepCountOf(gate.parameters.params[3].value), 16);
    EXPECT_FLOAT_EQ(gate.parameters.params[3].value, 14.0f / 31.0f);
    const std::vector<uint8_t> on = gate.Bytes(1);
    const std::vector<uint8_t> links = gate.Bytes(2);
    ASSERT_EQ(on.size(), 32u);
    ASSERT_EQ(links.size(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(on.begin(), on.begin() + 17),
              (std::vector<uint8_t>{1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0}));
    // The first half's last step no longer joins the copy; the copy's last keeps its link.
    EXPECT_EQ(std::vector<uint8_t>(links.begin(), links.begin() + 17),
              (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
}

TEST(TranceGateSequencerEditor, DuplicateDoesNothingAboveSixteenShownSteps)
{
    Gate gate(17, {1});
    gate.Call("DuplicateSequence");
    EXPECT_EQ(gate.editor->GetSequence().length, 17);
    EXPECT_TRUE(gate.parameters.params[3].writes.empty());
    EXPECT_EQ(gate.Bytes(1)[17], 0);
}

TEST(TranceGateSequencerEditor, WriteStepsSendsFlagsThenTheLength)
{
    Gate gate(4);
    gate.editor->GetSequence().stepOn[2] = 1;
    gate.editor->GetSequence().linked[3] = 1;
    gate.editor->WriteSteps();
    EXPECT_EQ(gate.Bytes(1)[2], 1);
    EXPECT_EQ(gate.Bytes(2)[3], 1);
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
    EXPECT_EQ(gate.editor->GetStepOnColour().getARGB(), 0x00FFFFFFu);
}

// A pattern of n steps from the first bytes given; the rest of each array
// holds 7 so that a move beyond the steps in use shows.
TranceGateSequencerEditor::Sequence TranceGatePattern(int32_t n, std::vector<uint8_t> on, std::vector<uint8_t> links)
{
    TranceGateSequencerEditor::Sequence pattern;
    pattern.length = n;
    pattern.stepOn.fill(7);
    pattern.linked.fill(7);
    std::copy(on.begin(), on.end(), pattern.stepOn.begin());
    std::copy(links.begin(), links.end(), pattern.linked.begin());
    return pattern;
}

std::vector<uint8_t> TranceGateFirst(const std::array<uint8_t, 32>& bytes, size_t count)
{
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(TranceGateSequencerEditor, RotationsMoveStepsAndTheirTiesOnePlace)
{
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
        EXPECT_EQ(pattern.stepOn[4], 7);
        EXPECT_EQ(pattern.linked[31], 7);
    }
}

TEST(TranceGateSequencerEditor, RotationsUndoEachOtherAndCycleOverTheStepCount)
{
    for (int32_t n : {1, 2, 5, 16, 32}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> on, links;
        for (int32_t i = 0; i < n; ++i) {
            on.push_back(static_cast<uint8_t>(i % 3 == 0));
            links.push_back(static_cast<uint8_t>(i % 5 == 1));
        }
        const TranceGateSequencerEditor::Sequence start = TranceGatePattern(n, on, links);
        TranceGateSequencerEditor::Sequence pattern = start;
        TranceGateSequencerEditor::RotateLeft(pattern);
        TranceGateSequencerEditor::RotateRight(pattern);
        EXPECT_EQ(pattern.stepOn, start.stepOn);
        EXPECT_EQ(pattern.linked, start.linked);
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
    editor.UpdateViewFromModel(6);
    EXPECT_EQ(firstFour(), (std::vector<uint8_t>{0, 1, 1, 0}));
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
    EXPECT_EQ(gate.editor->GetStepShapes().size(), 32u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
