/*
 * Drives a controller with a real preset manager, and in some tests a running engine, through the
 * places where edits, host values and preset loads meet. Each test first loads a preset or sets
 * values that differ from the expected result, then makes the call and reads back the manager, the
 * parameters or the engine. Loads run either directly or through the loader's worker; the latter
 * have to be waited for with WaitUntilIdle, and the last test must also run the message loop
 * before it can judge the result.
 */
#include "wrapperlib/src/PresetTestController_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace {

// Builds a preset in memory that sets a single parameter. Presets address parameters by name, so
// the id is translated through the fixture.
Dz::PresetData PresetOf(Fixture& f, const std::string& name, uint32_t id, float value)
{
    Dz::PresetData preset;
    preset.id.name = name;
    preset.id.bankName = "Tests";
    preset.id.instrumentId = kProductInstrumentId;
    preset.SetValue(f.Name(id), value);
    return preset;
}

} // namespace

TEST(PresetHooks, EditsAndHostEventsReachThePresetManager)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    const uint32_t id = PlainPresetParams(1)[0];
    Dz::PresetLoadRequest request;
    ASSERT_TRUE(f.Manager().LoadPresetFromData(PresetOf(f, "Hooked", id, 0.5f), request));
    // The load itself must leave the preset unmodified, or the checks below would prove nothing
    // about the edit.
    ASSERT_FALSE(f.Manager().IsCurrentPresetModified());

    // An editor edit marks the preset modified through the controller's hook.
    ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::MappingEdit), id, ::ParamValue(0.25f)));
    EXPECT_TRUE(f.Manager().IsCurrentPresetModified());

    // The undo system's mark, with a fresh preset.
    ASSERT_TRUE(f.Manager().LoadPresetFromData(PresetOf(f, "Again", id, 0.5f), request));
    ASSERT_FALSE(f.Manager().IsCurrentPresetModified());
    f.controller->MarkCurrentPresetModified();
    EXPECT_TRUE(f.Manager().IsCurrentPresetModified());

    f.controller->LogPresetUsageEvent("Preset", "CC MSB", 1);
    EXPECT_NE(f.Manager().GetEventsJson().find("\"Event\":\"CC MSB\""), std::string::npos);
}

// While a preset loads every host value is refused with the one log line, MIDI
// controller helpers included, and is lost: the end of the load applies none.
TEST(PresetHooks, HostValuesDuringALoadAreRefusedAndLost)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    const std::vector<uint32_t> ids = PlainPresetParams(2);
    const uint32_t first = GetInstrumentFirstMIDICCHelperIndex(kProductInstrumentId);
    const float before = f.Value(ids[0]);
    const float helperBefore = f.Value(first + 1);

    // Opens the loading state by hand instead of starting a real load, so it lasts exactly as long
    // as the checks need.
    f.Manager().SetPresetLoading(true, 0);
    ASSERT_TRUE(f.controller->IsPresetManagerLoading());
    {
        testsupport::LogCapture log("parameters debug\nmidi debug\n");
        const double values[] = {0.125, 0.875};
        for (double value : values)
            EXPECT_EQ(f.controller->setParamNormalized(ids[0], value), Steinberg::kResultFalse);
        EXPECT_EQ(f.controller->setParamNormalized(first + 1, 0.5), Steinberg::kResultFalse);
        // A value outside the normalized range meets the same refusal and the same log line.
        EXPECT_EQ(f.controller->setParamNormalized(ids[1], -1.0), Steinberg::kResultFalse);
        // Two values for the first parameter, one for the helper and one out of range: four calls,
        // one line each.
        ASSERT_EQ(log.lines.size(), 4u);
        for (const std::string& line : log.lines)
            EXPECT_NE(line.find("Preset is loading : do not process host event."), std::string::npos) << line;
    }
    EXPECT_FLOAT_EQ(f.Value(ids[0]), before);

    f.Manager().SetPresetLoading(false, 0);
    ASSERT_FALSE(f.controller->IsPresetManagerLoading());
    // Neither 0.125 nor 0.875 turns up now that the load is over: refused values are not kept for
    // later.
    EXPECT_FLOAT_EQ(f.Value(ids[0]), before);
    EXPECT_FLOAT_EQ(f.Value(first + 1), helperBefore);
    // After the load host values go their usual way.
    EXPECT_EQ(f.controller->setParamNormalized(ids[1], 0.375), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(f.Value(ids[1]), 0.375f);
}

TEST(PresetHooks, InitialSlotPresetsGiveEveryParameterItsStartValue)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ASSERT_NE(f.Engine(), nullptr);
    f.StartProcessing();
    f.ProcessBlock();
    const std::vector<uint32_t> ids = PlainPresetParams(3);
    Dz::PresetLoadRequest request;
    Dz::PresetData preset = PresetOf(f, "Away", ids[0], 0.0f);
    // Moves all three parameters to 0.0625, so that their return to the start values can be seen.
    for (uint32_t id : ids)
        preset.SetValue(f.Name(id), 0.0625f);
    ASSERT_TRUE(f.Manager().LoadPresetFromData(preset, request));
    f.ProcessBlock();

    ASSERT_TRUE(f.controller->ApplyInitialSlotPresets());
    EXPECT_FALSE(f.controller->IsPresetManagerLoading());
    // The engine is read only after another block, which gives it the chance to take over the
    // values just pushed.
    f.ProcessBlock();
    for (uint32_t id : ids)
    {
        const float start = ProductTable().mVstParamDescriptors[id].mDefaultValue.GetFloat();
        EXPECT_FLOAT_EQ(f.Value(id), start) << f.Name(id);
        std::optional<uint32_t> index = f.EngineIndex(id);
        ASSERT_TRUE(index);
        // Lies outside the normalized range, so a value that was never filled in cannot pass for a
        // start value.
        float engineValue = -1.0f;
        ASSERT_TRUE(f.Engine()->GetParameterValue(*index, &engineValue));
        EXPECT_NEAR(engineValue, start, 1e-6f) << f.Name(id);
    }
}

TEST(PresetHooks, AnInstrumentNoEngineCanPlayIsRefusedAndTheSoundStays)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ASSERT_NE(f.Engine(), nullptr);
    // An instrument with a description of its own but no processor.
    constexpr uint32_t kForeign = 9142;
    InstrumentParamDesc& foreign = InstrumentParamDescArray::GetInstance().Create(kForeign);
    // The description array is a singleton that outlives this test, so the parameter is added only
    // if an earlier run in the same process has not done so.
    if (foreign.GetVstParamCount() == 0)
    {
        foreign.Reserve(1, 0);
        ParamDescriptor d;
        d.mName = d.mDisplayName = "Foreign";
        foreign.AddParamDescriptor(true, d, 0);
    }
    const uint32_t id = PlainPresetParams(1)[0];
    Dz::PresetLoadRequest request;
    ASSERT_TRUE(f.Manager().LoadPresetFromData(PresetOf(f, "Own", id, 0.25f), request));
    // Remembered to show that the refused load swapped nothing: the slot must still hold this very
    // processor afterwards.
    Vellmar::Processor::IProcessor* engine = f.Engine();

    for (bool async : {false, true})
    {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        Dz::PresetData other = PresetOf(f, "Elsewhere", id, 0.75f);
        other.id.instrumentId = kForeign;
        request.async = async;
        // In the synchronous run the refusal is the return value. In the asynchronous run the
        // instrument is refused on the worker, after this call has returned, so the return value
        // is not judged there, only the state once the loader is idle.
        const bool accepted = f.Manager().LoadPresetFromData(other, request);
        if (async)
            f.Loader().WaitUntilIdle();
        else
            EXPECT_FALSE(accepted);
        EXPECT_EQ(f.controller->GetSlotInstrumentId(0), kProductInstrumentId);
        EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Own");
        // Still the value of "Own"; the refused preset would have brought 0.75.
        EXPECT_FLOAT_EQ(f.Value(id), 0.25f);
        EXPECT_EQ(f.Engine(), engine);
        EXPECT_FALSE(f.Manager().IsPresetLoading());
    }
}

// A preset lock declared in the actions file keeps its parameter at the user's
// value over a preset load, synchronous or through the loader's worker, and
// marks the preset modified; unlocked, the preset's value stays. The lockable
// parameter is a macro destination of the default preset, which the mapping
// manager writes again once a load through the worker is over.
TEST(PresetHooks, ALockedParameterKeepsTheUsersValueOverAPresetLoad)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    const std::vector<uint32_t> ids = PlainPresetParams(2);
    const uint32_t lockable = ids[0];
    // Pins the parameter, because the test depends on this one being a macro destination. If the
    // table's order changes, the test stops here instead of quietly covering less.
    ASSERT_EQ(f.Name(lockable), "FilterEnvs_Attack");
    const uint32_t lock = ids[1];
    testsupport::TempFolder folder;
    // The file names one parameter as the lock and lists the parameter it protects.
    f.controller->mActionsXML = folder.MakeFile("Locks_actions.xml",
        "<rootnode><preset_parameters_lock lock=\"" + f.Name(lock) + "\"><param name=\"" + f.Name(lockable) +
        "\"/></preset_parameters_lock></rootnode>");
    f.controller->LoadActionsXML(0, "", *f.controller);

    for (bool async : {false, true})
        for (bool locked : {true, false})
        {
            SCOPED_TRACE(std::string(async ? "asynchronous" : "synchronous") + (locked ? ", locked" : ", unlocked"));
            // 1 locks and 0.5 does not. The preset below carries the same lock value, so the load
            // does not change the lock's state halfway through.
            ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::MappingEdit), lock, ::ParamValue(locked ? 1.0f : 0.5f)));
            // The user's value. The preset asks for 0.8, so the result tells which side won: 0.3
            // when locked, 0.8 when not.
            ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::MappingEdit), lockable, ::ParamValue(0.3f)));
            Dz::PresetData preset = PresetOf(f, "Locked", lockable, 0.8f);
            preset.SetValue(f.Name(lock), locked ? 1.0f : 0.5f);
            Dz::PresetLoadRequest request;
            request.async = async;
            ASSERT_TRUE(f.Manager().LoadPresetFromData(preset, request));
            if (async)
                f.Loader().WaitUntilIdle();
            // The message loop runs in turns of 5 ms until the value arrives, at most 500 times,
            // so a value that never comes fails the check after about 2.5 seconds instead of
            // hanging the test.
            const float expected = locked ? 0.3f : 0.8f;
            // The worker's restore reaches the message thread behind the load's edits.
            for (int i = 0; i < 500 && f.Value(lockable) != expected; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            EXPECT_FLOAT_EQ(f.Value(lockable), expected);
            // Only the locked rounds end modified: there the sound differs from what the preset
            // holds.
            EXPECT_EQ(f.Manager().IsCurrentPresetModified(), locked);
        }
    f.controller->ReleaseSlotActions();
}
