/*
 * Checks how hardware encoder and button input turns into browse steps and parameter edits. A
 * controller is built and, where the branch depends on it, given a device name; then values are
 * fed in and the results are compared with what the code returns or the fixture recorded. Knob
 * positions, gathered detents and button toggles stay in the controller between calls, so rows
 * sharing one controller depend on their order.
 */
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include <gtest/gtest.h>

namespace EditTesting {

namespace {

// The rest position of a relative encoder: 64 is subtracted from the 0 to 127 value, so 65 means
// one step up and 63 one down.
constexpr float kCentre = 64.0f / 127.0f;

} // namespace

TEST(BaseControllerEncoders, GenericKnobsStepByDirection)
{
    TestControllerPtr controller = MakeTestController();
    controller->SetControllerName("Generic 9 Knobs");
    struct Row
    {
        float value;
        int32_t steps;
    };
    // One controller takes the rows in order: 0.3 only primes the memory, 0.35 after 0.4 steps
    // down, and a repeated 1.0 or 0.0 still steps towards its end because an equal value is judged
    // against 0.5.
    const Row rows[] = {{0.3f, 0}, {0.4f, 1}, {0.35f, -1}, {1.0f, 1}, {1.0f, 1}, {0.0f, -1}, {0.0f, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const BaseController::EncoderSteps steps = controller->GetBrowseEncoderSteps(kBrowsePreset, row.value);
        EXPECT_EQ(steps.steps, row.steps);
        EXPECT_EQ(steps.fraction, 0.0f);
    }
    // No edit: absolute knobs keep their position.
    EXPECT_TRUE(controller->recorded.empty());
}

TEST(BaseControllerEncoders, KnobMemoryBelongsToItsInstance)
{
    TestControllerPtr first = MakeTestController();
    TestControllerPtr second = MakeTestController();
    first->SetControllerName("Generic MIDI Controller");
    second->SetControllerName("Generic MIDI Controller");
    EXPECT_EQ(first->GetBrowseEncoderSteps(kBrowsePreset, 0.3f).steps, 0);
    // The other instance's first value only primes its own memory.
    EXPECT_EQ(second->GetBrowseEncoderSteps(kBrowsePreset, 0.6f).steps, 0);
    // With a memory shared by both instances the last value would be 0.6 and this call would give
    // -1.
    EXPECT_EQ(first->GetBrowseEncoderSteps(kBrowsePreset, 0.4f).steps, 1);
}

TEST(BaseControllerEncoders, RelativeEncodersGiveOneStepAndRecentre)
{
    struct Row
    {
        float value;
        int32_t steps;
        bool recentred;
    };
    // 100 is 36 above the centre and still gives one step. The centre and 0.0 return before the
    // recentring edit, so none is expected for them.
    const Row rows[] = {{65.0f / 127.0f, 1, true},  {63.0f / 127.0f, -1, true}, {100.0f / 127.0f, 1, true},
                        {kCentre, 0, false},        {0.0f, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TestControllerPtr controller = MakeTestController();
        controller->SetControllerName("Fennick 3");
        EXPECT_EQ(controller->GetBrowseEncoderSteps(kBrowsePreset, row.value).steps, row.steps);
        const std::vector<Heard> edits = controller->RecordedWith(2);
        ASSERT_EQ(edits.size(), row.recentred ? 1u : 0u);
        if (row.recentred) {
            EXPECT_FLOAT_EQ(controller->Value(kBrowsePreset), kCentre);
        }
    }
}

TEST(BaseControllerEncoders, FineDetentsGatherIntoSteps)
{
    TestControllerPtr controller = MakeTestController();
    controller->SetControllerName("Fennick mkII");
    for (int detent = 0; detent < 4; ++detent)
        EXPECT_EQ(controller->ScaleEncoderSteps(1).steps, 0);
    EXPECT_EQ(controller->ScaleEncoderSteps(1).steps, 1);
    EXPECT_EQ(controller->mEncoderAccumulator, 0.0f);
    for (int detent = 0; detent < 3; ++detent)
        controller->ScaleEncoderSteps(5);  // clamped to one detent
    // The three detents before gathered 0.6; the opposite direction drops them first, so the
    // accumulator ends at -0.2 and not at 0.4.
    EXPECT_EQ(controller->ScaleEncoderSteps(-1).steps, 0);
    EXPECT_NEAR(controller->mEncoderAccumulator, -0.2f, 1e-6);
}

TEST(BaseControllerEncoders, RelativeStepsMoveByAtLeastOneItem)
{
    struct Row
    {
        uint32_t id;
        float start;
        int32_t steps;
        float expected;
    };
    // One step is 1/127, about 0.008; the list parameter raises it to one item, here 0.25, while
    // parameter 1 moves by the bare step and is clamped at 0 and 1.
    const Row rows[] = {
        {kList, 0.5f, 1, 0.75f}, {kList, 0.5f, -1, 0.25f}, {1, 0.5f, 1, 0.5f + 1.0f / 127.0f},
        {1, 1.0f, 1, 1.0f},      {1, 0.0f, -1, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        TestControllerPtr controller = MakeTestController();
        controller->GetParamObject(row.id)->SetValue(ParamValue(row.start), 1, 0);
        controller->ApplyRelativeStep(row.id, {row.steps, 0.0f});
        EXPECT_NEAR(controller->Value(row.id), row.expected, 1e-6);
        ASSERT_EQ(controller->RecordedWith(2).size(), 1u);
        // A plain edit of the controller's origin: the undo rules decide, nothing forces a step.
        EXPECT_EQ(controller->recordedForced, std::vector<bool>{false});
    }
    TestControllerPtr controller = MakeTestController();
    controller->ApplyRelativeStep(kNoParamId, {1, 0.0f});
    EXPECT_TRUE(controller->recorded.empty());
}

TEST(BaseControllerEncoders, OneButtonTogglesInOneHost)
{
    struct Row
    {
        const char* controllerName;
        Vellmar::WrapperLib::HostType host;
        std::vector<float> expected;
    };
    // In the first row only the order of the messages counts, not their values. The name must
    // match exactly: the trailing blank in the last row lets the values through unchanged.
    const Row rows[] = {
        {"Tavrin", Vellmar::WrapperLib::HostType::BitwigStudio, {1.0f, 0.0f, 1.0f, 0.0f}},
        {"Tavrin", Vellmar::WrapperLib::HostType::Reaper, {0.2f, 0.9f, 0.0f, 0.7f}},
        {"Tavrin ", Vellmar::WrapperLib::HostType::BitwigStudio, {0.2f, 0.9f, 0.0f, 0.7f}},
    };
    const float received[] = {0.2f, 0.9f, 0.0f, 0.7f};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.controllerName);
        TestControllerPtr controller = MakeTestController();
        controller->SetControllerName(row.controllerName);
        controller->SetHostTypeForTest(row.host);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(controller->FilterValidateButton(kBrowsePreset + 1, received[i]), row.expected[i]);
    }
}

} // namespace EditTesting
