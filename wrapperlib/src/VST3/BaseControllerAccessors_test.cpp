// The controller's small accessors: silent value sets, float and byte
// readers, descriptor flags by name, renames and the host's title refresh,
// and the hardware display's preset hooks.
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/VST3/ControllerEngineBridge.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Hardware/Sysex/MidiControllerBrowser.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace EditTesting {
namespace {

using namespace Steinberg;

// Counts the host's title refreshes.
class AccessorController : public TestController
{
public:
    using BaseController::mOutputHWManager;
    using BaseController::mPresetLoading;
};

// The controller is reference counted and starts with the one reference the pointer takes over, so
// it is given back with release and not with delete.
struct AccessorControllerDeleter
{
    void operator()(AccessorController* controller) const { controller->release(); }
};
using AccessorControllerPtr = std::unique_ptr<AccessorController, AccessorControllerDeleter>;

AccessorControllerPtr MakeAccessorController()
{
    return AccessorControllerPtr(new AccessorController());
}

// An instrument of its own for the flag queries: one parameter per flag
// combination the queries tell apart.
// Its own id: the GUI binding fixture fills 9310 with other parameters.
constexpr uint32_t kFlagInstrument = 9312;

void FillFlagInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kFlagInstrument);
    // The description array is a singleton, so a second run in the same process can find the table
    // already filled. Without this return the parameters would be added to it again.
    if (table.GetVstParamCount() > 0)
        return;
    auto add = [&](const std::string& name, uint32_t flags, const ParamValue& defaultValue) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mFlags = flags;
        d.mDefaultValue = defaultValue;
        // The index is the count before the addition, so "Plain" gets 0 and "OptSave", the fourth,
        // gets 3.
        table.AddParamDescriptor(true, d, static_cast<uint32_t>(table.GetVstParamCount()));
    };
    // The test relies on the default flags holding saved in state, saved in preset and MIDI
    // assignable, and not optimized save or reset on load.
    add("Plain", ParamDescriptor::kDefaultFlags, ParamValue(0.25f));
    // The plain preset flag is set here as well, so the "no" expected from TestParamFlag1 can only
    // come from the macro flag beside it.
    add("MacroSaved",
        (1u << SavedInState) | (1u << SavedInPreset) | (1u << SavedInPresetIfUserChangeMacro), ParamValue(0.5f));
    // Pointer and length make this a data value, although it is just as long as a float. It gives
    // the float outputs a default they have to leave alone.
    const uint8_t zeros[4] = {};
    add("Reset", 1u << ResetOnLoad, ParamValue(zeros, sizeof zeros));
    add("OptSave", (1u << SavedInState) | (1u << OptimizeSave), ParamValue(0.75f));
}

// Each query gets an instrument id and a name and looks the name up in that instrument's
// description; no value of the controller is involved. Yes or no answers the flag, while the
// default comes back through the reference.
TEST(ControllerAccessors, DescriptorFlagsByName)
{
    FillFlagInstrument();
    AccessorControllerPtr controller = MakeAccessorController();
    // It lies outside the 0..1 range of the defaults in the table, so an output that was never
    // written can be told from a written one.
    constexpr float kUntouched = -7.0f;
    struct Row
    {
        const char* name;
        bool has;
        bool optimizeSave; // TestParamFlag10
        bool savedInState; // TestParamFlag0
        bool savedInPreset; // TestParamFlag1
        bool resetOnLoad; // TestParamFlag8
        // This is expected from all three float queries whatever they answer: "Plain" is not
        // optimized for saving, yet TestParamFlag10 still writes 0.25.
        float defaultValue;
    };
    // The "_Slot1_" rows must match their unprefixed names: the part prefix is dropped before the
    // lookup, and dropping it does not turn an unknown name into a hit.
    const Row rows[] = {
        {"Plain", true, false, true, true, false, 0.25f},
        // Saved in presets only after a macro change: not "saved in preset".
        {"MacroSaved", true, false, true, false, false, 0.5f},
        // A data default is not written.
        {"Reset", true, false, false, false, true, kUntouched},
        {"OptSave", true, true, true, false, false, 0.75f},
        {"_Slot1_OptSave", true, true, true, false, false, 0.75f},
        {"Missing", false, false, false, false, false, kUntouched},
        {"_Slot1_Missing", false, false, false, false, false, kUntouched},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(controller->HasParam(row.name, kFlagInstrument), row.has);
        // One output for each query: with a shared one, the first write would hide that a later
        // query wrote nothing.
        float flag10Default = kUntouched, flag0Default = kUntouched, flag1Default = kUntouched;
        EXPECT_EQ(controller->TestParamFlag10(row.name, flag10Default, kFlagInstrument), row.optimizeSave);
        EXPECT_EQ(controller->TestParamFlag0(row.name, flag0Default, kFlagInstrument), row.savedInState);
        EXPECT_EQ(controller->TestParamFlag1(row.name, flag1Default, kFlagInstrument), row.savedInPreset);
        EXPECT_EQ(controller->TestParamFlag8(row.name, kFlagInstrument), row.resetOnLoad);
        EXPECT_FLOAT_EQ(flag10Default, row.defaultValue);
        EXPECT_FLOAT_EQ(flag0Default, row.defaultValue);
        EXPECT_FLOAT_EQ(flag1Default, row.defaultValue);
    }
    float defaultValue = kUntouched;
    // The general form takes the flag as an argument. "Plain" has this one through the default
    // flags, while "OptSave" names just two flags and this is not among them.
    EXPECT_TRUE(controller->TestDescriptorFlag(MidiAssignable, "Plain", defaultValue, kFlagInstrument));
    EXPECT_FALSE(controller->TestDescriptorFlag(MidiAssignable, "OptSave", defaultValue, kFlagInstrument));
    // An instrument without a description resolves nothing.
    EXPECT_FALSE(controller->HasParam("Plain", 9399));
}

// A direct set changes the stored value and the normalized value the host reads, but tells nobody:
// the listener, the host's handler and the recorded calls all have to stay empty.
TEST(ControllerAccessors, SetParamValueDirectStoresSilently)
{
    AccessorControllerPtr controller = MakeAccessorController();
    RecordingListener listener;
    controller->Listen(1, listener);
    // The listener hears a host parameter and an internal one, so that silence is checked for both
    // kinds.
    controller->Listen(kMidiChannel, listener);

    controller->SetParamValueDirect(1, 0.5f);
    controller->SetParamValueDirect(kMidiChannel, 0.25f);
    // Neither id belongs to a parameter. The calls must return without effect, unlike
    // GetParamInterface, which throws for an unknown id.
    controller->SetParamValueDirect(kNoParamId, 0.75f);
    controller->SetParamValueDirect(99999, 0.75f);

    EXPECT_FLOAT_EQ(controller->Value(1), 0.5f);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(1), 0.5);
    EXPECT_FLOAT_EQ(controller->Value(kMidiChannel), 0.25f);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(controller->handler.calls.empty());
    EXPECT_TRUE(controller->recorded.empty());

    // A label reaches the parameter object only; unknown ids are ignored.
    controller->SetParamLabel(1, "dB");
    controller->SetParamLabel(99999, "Hz");
    EXPECT_EQ(controller->GetParamObject(1)->GetLabel(), "dB");
    // The other parameter's label is still empty, so the label set on 1 and the one for the
    // unknown id did not end up here.
    EXPECT_TRUE(controller->GetParamObject(kMidiChannel)->GetLabel().empty());
}

// The reader returns the value and reports through the reference whether it was restored from the
// preferences. An unknown id gives -1.0, which no normalized value can be, and leaves the
// reference as it was.
TEST(ControllerAccessors, GetParamFloatGivesValueAndMark)
{
    AccessorControllerPtr controller = MakeAccessorController();
    controller->SetParamValueDirect(kMidiChannel, 0.5f);
    // Marked after the value is stored, so the test does not depend on what a store does to an
    // existing mark.
    controller->GetParamObject(kMidiChannel)->SetRestoredFromPrefs(true);
    controller->SetParamValueDirect(2, 0.125f);
    struct Row
    {
        uint32_t id;
        float value;
        bool mark; // the mark starts true: -1.0 leaves it so
    };
    const Row rows[] = {
        {kMidiChannel, 0.5f, true},
        {2, 0.125f, false},
        {99999, -1.0f, true},
        {kNoParamId, -1.0f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        // Starting from true makes both outcomes visible: parameter 2 has to clear it, and the
        // unknown ids must not touch it.
        bool mark = true;
        EXPECT_FLOAT_EQ(controller->GetParamFloat(row.id, mark), row.value);
        EXPECT_EQ(mark, row.mark);
    }
}

// SetParamName takes the name in every row. The host is asked to refresh only if the shown name
// really changes, no preset is loading and the controller is initialized.
TEST(ControllerAccessors, RenamesAskTheHostForTitlesOnlyWhenItCanRefresh)
{
    struct Row
    {
        const char* what;
        const char* name;
        const char* shown;
        int refreshes;
        bool presetLoading = false;
        bool initialized = true;
    };
    // An empty name means the description's own, here "P1". In the third row that one already
    // shows, so nothing changes and no refresh is due.
    const Row rows[] = {
        {"a new name", "Cutoff A", "Cutoff A", 1},
        {"the current name", "P1", "P1", 0},
        {"empty while the description's name shows", "", "P1", 0},
        {"during a preset load", "Cutoff A", "Cutoff A", 0, true},
        {"before initialisation", "Cutoff A", "Cutoff A", 0, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new controller for each row, since a name left from the row before would decide
        // whether the next rename counts as a change.
        AccessorControllerPtr controller = MakeAccessorController();
        TitleHandler titles;
        controller->setComponentHandler(&titles);
        controller->mPresetLoading = row.presetLoading;
        controller->mInitialized = row.initialized;
        controller->SetParamName(1, row.name);
        EXPECT_EQ(controller->GetParamInterface(1).GetName(), row.shown);
        EXPECT_EQ(titles.titleRefreshes, row.refreshes);
        // The ordinary state comes back before the handler is exchanged and the controller
        // released, so neither runs under the row's special flags.
        controller->mPresetLoading = false;
        controller->mInitialized = true;
        // The title handler is declared after the controller and is destroyed first. The fixture's
        // own handler goes back in so that the controller does not keep a pointer to a dead
        // object.
        controller->setComponentHandler(&controller->handler);
    }

    // The name taken during a load reaches the host with the next refresh.
    AccessorControllerPtr controller = MakeAccessorController();
    TitleHandler titles;
    controller->setComponentHandler(&titles);
    controller->mPresetLoading = true;
    controller->SetParamName(1, "Loaded");
    controller->mPresetLoading = false;
    // Clearing the flag by hand sends nothing; the rename made during the load is still unknown to
    // the host.
    EXPECT_EQ(titles.titleRefreshes, 0);
    // Here the empty name is a real change, from "Loaded" to "P1", so the count goes from 0 to 1.
    // The same call in the third row above counted none.
    controller->SetParamName(1, "");
    EXPECT_EQ(controller->GetParamInterface(1).GetName(), "P1");
    EXPECT_EQ(titles.titleRefreshes, 1);
    controller->setComponentHandler(&controller->handler);
}

// Both hooks do nothing while there is no hardware manager, and they do not create one. Once it
// exists, one sets its modified mark and the other brings the mark in line with the current
// preset.
TEST(ControllerAccessors, PresetHooksFollowTheHardwareManagerWhenThereIsOne)
{
    AccessorControllerPtr controller = MakeAccessorController();
    ASSERT_EQ(controller->GetOutputHWManager(), nullptr);
    controller->RefreshHardwarePresetState();
    controller->OnPresetModified();
    EXPECT_EQ(controller->GetOutputHWManager(), nullptr);
    EXPECT_TRUE(controller->handler.calls.empty());
    EXPECT_TRUE(controller->recorded.empty());

    controller->CreateOutputHWManager();
    OutputHWManager& hardware = *controller->GetOutputHWManager();
    controller->OnPresetModified();
    EXPECT_TRUE(hardware.IsPresetModified());
    // Without a preset manager the current preset counts as unmodified.
    controller->RefreshHardwarePresetState();
    EXPECT_FALSE(hardware.IsPresetModified());

    // A controller browser's screens hear each change of the mark; a mark
    // already set is no change.
    struct ScreenBrowser : MidiControllerBrowser
    {
        using MidiControllerBrowser::MidiControllerBrowser;
        int GetState() override { return 0; }
        void SetState(int, bool) override {}
        int GetStateCount() override { return 1; }
    } browser("browser", hardware);
    std::vector<bool> heard;
    // The callback reads the mark itself, so the list also shows that the mark is updated before
    // the signal goes out. From unmodified, the three calls below give true, then no signal, then
    // false.
    browser.presetModifiedChanged.connect([&] { heard.push_back(hardware.IsPresetModified()); });
    controller->OnPresetModified();
    controller->OnPresetModified();
    controller->RefreshHardwarePresetState();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace EditTesting

namespace {

using namespace presettest;

// The first internal parameter of the product whose default matches.
template <typename Match>
uint32_t FirstProductInternal(Match&& match)
{
    const InstrumentParamDesc& table = ProductTable();
    // An internal id is the index in this table with kInternalParamBit set, so the third entry has
    // the id kInternalParamBit | 2.
    for (uint32_t i = 0; i < table.mInternalParamDescriptors.size(); ++i)
        if (match(table.mInternalParamDescriptors[i].mDefaultValue))
            return kInternalParamBit | i;
    return kNoParamId;
}

// GetParamBytes gives a view of the stored value, whichever way it is stored: as a float, inside
// the value object or on the heap.
TEST(ControllerAccessorsProduct, GetParamBytesOfFloatInlineAndHeapValues)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    TestController& controller = *f.controller;
    // The parameters are chosen by the kind of their default and not by name, so the test does not
    // depend on how the product names them.
    const uint32_t floatId = FirstProductInternal([](const ParamValue& v) { return v.IsFloat(); });
    const uint32_t dataId = FirstProductInternal([](const ParamValue& v) { return v.IsData(); });
    ASSERT_NE(floatId, kNoParamId);
    ASSERT_NE(dataId, kNoParamId);
    ASSERT_NE(controller.GetParamObject(floatId), nullptr);
    ASSERT_NE(controller.GetParamObject(dataId), nullptr);

    controller.SetParamValueDirect(floatId, 0.375f);
    controller.GetParamObject(floatId)->SetRestoredFromPrefs(true);
    const std::string inlineBytes = "inline-12345";          // within ParamValue::inlineCapacity
    const std::string heapBytes(3 * ParamValue::inlineCapacity, 'h');
    const float floatValue = 0.375f;
    // Taken from a float in memory, so the expected bytes have the machine's own byte order.
    const std::string floatBytes(reinterpret_cast<const char*>(&floatValue), sizeof floatValue);

    ControllerEngineBridge bridge(controller);
    // Called through the interface, to cover the bridge's variant that gives no mark.
    const IParametersModifier& modifier = bridge;
    struct Row
    {
        const char* what;
        uint32_t id;
        std::string value; // empty: left as it is
        ParamValue::Kind kind;
        std::string bytes;
        bool mark;
    };
    // The order counts for the data parameter: the heap value replaces the inline one, so the
    // reader has to follow the value from one storage to the other. The float row keeps the value
    // and mark set above.
    const Row rows[] = {
        {"float", floatId, "", ParamValue::kFloat, floatBytes, true},
        {"inline data", dataId, inlineBytes, ParamValue::kInlineData, inlineBytes, false},
        {"heap data", dataId, heapBytes, ParamValue::kHeapData, heapBytes, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (!row.value.empty())
            controller.GetParamObject(row.id)->SetValue(ParamValue(row.value.data(), row.value.size()),
                                                        ToInt(EditSource::Silent), 0);
        // Checked first, because with another inline capacity a row could pass while testing the
        // wrong kind of storage.
        ASSERT_EQ(controller.GetParamObject(row.id)->GetValue().GetKind(), row.kind);
        size_t size = 99;
        const uint8_t* bytes = nullptr;
        // Starts as the opposite of what is expected, so the check fails if the reader leaves it
        // unwritten.
        bool mark = !row.mark;
        controller.GetParamBytes(row.id, size, bytes, mark);
        ASSERT_NE(bytes, nullptr);
        // Equal addresses mean that nothing was copied, so a caller must not rely on the pointer
        // once the parameter's value changes.
        EXPECT_EQ(bytes, controller.GetParamObject(row.id)->GetValue().GetData()); // the value's own bytes
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), row.bytes);
        EXPECT_EQ(mark, row.mark);
        size = 99;
        bytes = nullptr;
        modifier.GetParamBytesNoMark(row.id, size, bytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), row.bytes);
        EXPECT_EQ(controller.GetParamDataView(row.id), row.bytes);
    }

    // Not an internal parameter of the product: nothing.
    const uint32_t hostVisible = ProductParamId("Cutoff");
    // A parameter that exists but is visible to the host, an internal index far beyond the table,
    // and no parameter at all.
    for (uint32_t id : {hostVisible, kInternalParamBit | 999999u, kNoParamId})
    {
        SCOPED_TRACE(id);
        size_t size = 99;
        // Any address that is not null will do. It is never read and only shows that the call
        // resets the pointer.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&size);
        bool mark = true;
        controller.GetParamBytes(id, size, bytes, mark);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(bytes, nullptr);
        // Here the mark is cleared for an unknown id, whereas GetParamFloat leaves it as it was.
        EXPECT_FALSE(mark);
        EXPECT_TRUE(controller.GetParamDataView(id).empty());
    }
}

TEST(ControllerAccessorsProduct, DescriptorFlagsOfTheProductsParameters)
{
    // The description has to be loaded first: the queries find it by instrument id, which is why a
    // controller built on the small test instrument can answer for the product.
    LoadProductDescription();
    EditTesting::TestControllerPtr controller = EditTesting::MakeTestController();
    EXPECT_TRUE(controller->HasParam("Cutoff", kProductInstrumentId));
    EXPECT_TRUE(controller->HasParam("_Slot1_Cutoff", kProductInstrumentId));
    EXPECT_FALSE(controller->HasParam("NoSuchParameter", kProductInstrumentId));
    // "Cutoff": saved in states and presets, not reset on load, default 0.6.
    float defaultValue = -7.0f;
    EXPECT_TRUE(controller->TestParamFlag0("Cutoff", defaultValue, kProductInstrumentId));
    EXPECT_FLOAT_EQ(defaultValue, 0.6f);
    // The output already holds 0.6 from the query before, so from here on only the answers are
    // checked.
    EXPECT_TRUE(controller->TestParamFlag1("Cutoff", defaultValue, kProductInstrumentId));
    EXPECT_FALSE(controller->TestParamFlag10("Cutoff", defaultValue, kProductInstrumentId));
    EXPECT_FALSE(controller->TestParamFlag8("Cutoff", kProductInstrumentId));
}

} // namespace
