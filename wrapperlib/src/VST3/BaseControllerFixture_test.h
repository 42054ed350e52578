/*
 * Builds a controller that can be tested without a host or an engine and that remembers what
 * passes through it. FillInstrument describes one shared instrument, TestController creates its
 * parameters in slot 0 and in the listed slots, and the overridden hooks put their calls into
 * vectors or counters that a test reads afterwards. Some hooks answer from public fields, so a
 * test sets presetManager, browser or rpnTarget before it makes the edit. Gestures for the host go
 * to a RecordingHandler that the controller owns.
 */
#pragma once

// A controller over a small instrument of its own, with the hooks of the
// neighbouring subsystems recorded, and a host component handler that records
// the gestures it receives. Shared by the edit, host-value, encoder and slot tests.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/MidiTestManager_test.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <memory>
#include <string>
#include <vector>

namespace EditTesting {

using namespace Vellmar::WrapperLib;

// The instrument: VST "P0".."P3", "List4" (4 items), "Browse Preset",
// "VST3_CtrlAllSoundsOff", "PresetLoading", "Ignored", "NotInPreset",
// "Optimized", then 2080 MIDI CC helpers; internal "MIDI Channel", "Blob"
// (4 bytes), "Var" (4 bytes, variable size), "StateOnly", "MIDI Controller"
// (4 controller names), "MIDI Controller Lock".
inline constexpr uint32_t kInstrument = 9300;
// These ids are positions: FillInstrument adds the parameters in this order and each takes the
// next free number, so a constant and its add call have to move together. "P0" to "P3" take 0 to
// 3, which is why the constants start at 4.
inline constexpr uint32_t kList = 4;
inline constexpr uint32_t kBrowsePreset = 5;
inline constexpr uint32_t kAllSoundsOff = 6;
inline constexpr uint32_t kPresetLoading = 7;
inline constexpr uint32_t kIgnored = 8;
inline constexpr uint32_t kNotInPreset = 9;
inline constexpr uint32_t kOptimized = 10;
// Also the number of VST parameters before the helpers: four "P" entries and seven named ones.
inline constexpr uint32_t kFirstHelper = 11;
inline constexpr uint32_t kMidiChannel = kInternalParamBit | 0;
inline constexpr uint32_t kBlob = kInternalParamBit | 1;
inline constexpr uint32_t kVariable = kInternalParamBit | 2;
inline constexpr uint32_t kStateOnly = kInternalParamBit | 3;
inline constexpr uint32_t kMidiController = kInternalParamBit | 4;
inline constexpr uint32_t kMidiControllerLock = kInternalParamBit | 5;
inline constexpr uint32_t kMapControllerTab = kInternalParamBit | 6;

inline void FillInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kInstrument);
    if (table.GetVstParamCount() > 0)
        return;
    // Room for 11 + 2080 = 2091 VST parameters and for the seven internal ones, local ids 0 to 6.
    table.Reserve(kFirstHelper + kMidiHelperCount, 7);
    // adjust receives a descriptor that already has its name and a float default of 0, so it
    // states only what differs. The id is the count before the add, which makes it the next free
    // position among the VST or the internal parameters.
    auto add = [&](bool vst, const std::string& name, auto&& adjust) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        adjust(d);
        const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                                   : kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount());
        table.AddParamDescriptor(vst, d, local);
    };
    auto plain = [](ParamDescriptor&) {};
    for (int i = 0; i < 4; ++i)
        add(true, "P" + std::to_string(i), plain);
    // Static because the descriptor keeps a pointer to the list and stays in the table after this
    // call returns. It also lets the lambda use the list without a capture.
    static ItemList items;
    items.names = {"a", "b", "c", "d"};
    add(true, "List4", [](ParamDescriptor& d) {
        d.mItemList = &items;
        d.mHasItems = true;
    });
    add(true, "Browse Preset", plain);
    add(true, "VST3_CtrlAllSoundsOff", plain);
    add(true, "PresetLoading", [](ParamDescriptor& d) { d.mFlags = 0; });
    add(true, "Ignored", [](ParamDescriptor& d) { d.SetFlag(IgnoreOnLoad, true); });
    add(true, "NotInPreset", [](ParamDescriptor& d) { d.SetFlag(SavedInPreset, false); });
    add(true, "Optimized", [](ParamDescriptor& d) { d.SetFlag(OptimizeLoad, true); });
    // Must equal the number of VST parameters added so far, or the helper range would start at the
    // wrong id. The loop then fills the ids 11 to 2090.
    table.mFirstMIDIHelper = kFirstHelper;
    for (uint32_t i = 0; i < kMidiHelperCount; ++i)
        add(true, "MidiCC" + std::to_string(i), [](ParamDescriptor& d) { d.mFlags = 0; });
    add(false, "MIDI Channel", plain);
    add(false, "Blob", [](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, 4); });
    add(false, "Var", [](ParamDescriptor& d) {
        d.mDefaultValue.SetData(nullptr, 4);
        d.SetFlag(VariableSize, true);
    });
    add(false, "StateOnly", [](ParamDescriptor& d) { d.SetFlag(SavedInPreset, false); });
    static ItemList controllers;
    controllers.names = {"Generic", "Fennick 3", "Pendrel MkII", "Tavrin"};
    add(false, "MIDI Controller", [](ParamDescriptor& d) {
        d.mItemList = &controllers;
        d.mHasItems = true;
    });
    add(false, "MIDI Controller Lock", plain);
    add(false, "MapControllerTab", plain);
    // These are "P1" and "MIDI Channel", then "P2", given as plain numbers. Changing the order of
    // the add calls would make them mean other parameters.
    table.mCarryOverKeptIds = {1, kInternalParamBit | 0};
    table.mCarryOverEqualValueIds = {2};
}

// What the host heard: "begin <id>", "perform <id> <value>", "end <id>".
class RecordingHandler : public Steinberg::Vst::IComponentHandler
{
public:
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        calls.push_back("begin " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        // std::to_string prints six decimals, so 0.5 for id 3 becomes "perform 3 0.500000", and
        // expected strings must be written that way.
        calls.push_back("perform " + std::to_string(id) + " " + std::to_string(value));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        calls.push_back("end " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }
    // Answers for the handler interface and FUnknown only; for any other id the caller gets null
    // and kNoInterface.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IComponentHandler::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid)) {
            *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The count is fixed, so release() can't delete the handler. It lives as long as the object
    // that holds it, such as a TestController.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<std::string> calls;
};

// A handler that counts the host's title refreshes.
class TitleHandler : public RecordingHandler
{
public:
    // The flags are a bit set, so a restart that asks for several things at once still counts as
    // one title refresh.
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        if (flags & Steinberg::Vst::kParamTitlesChanged)
            ++titleRefreshes;
        return Steinberg::kResultOk;
    }
    int titleRefreshes = 0;
};

// Every notification a parameter's listeners hear.
struct Heard
{
    uint32_t id;
    float value;
    int32_t origin;
};
struct RecordingListener : IParamListener
{
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override
    {
        heard.push_back({id, value.IsFloat() ? value.GetFloat() : -2.0f, origin});
    }
    std::vector<Heard> heard;
};

class TestController : public BaseController
{
public:
    // Slot 0 (and the listed part slots) hold the instrument; initialised.
    explicit TestController(std::initializer_list<uint32_t> parts = {})
    {
        // The table has to be filled before any slot can create parameters from it. With parts {1,
        // 2}, slots 0, 1 and 2 hold the same instrument, and "P0" of slot 1 has the id 1000000.
        FillInstrument();
        mSlotRecords[0].mInstrumentId = kInstrument;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kInstrument));
        for (uint32_t slot : parts) {
            mSlotRecords[slot].mInstrumentId = kInstrument;
            mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(kInstrument));
        }
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        // Set directly, with no call to initialize(), so a test needs no host context.
        mInitialized = true;
        setComponentHandler(&handler);
    }
    // The handler is a member and is destroyed before the base destructor runs, so the base has to
    // let go of it here.
    ~TestController() override { setComponentHandler(nullptr); }

    // Hooks.
    void RecordParameterEdit(int32_t source, uint32_t id, const ::ParamValue& value, bool forced) override
    {
        // The base method is not called, so an edit ends here as a record. Both lists get one
        // entry for each call and so share their indices.
        recorded.push_back({id, value.IsFloat() ? value.GetFloat() : -2.0f, source});
        recordedForced.push_back(forced);
    }
    bool HasPresetManager() const override { return presetManager; }
    bool IsPresetManagerLoading() const override { return presetLoading; }
    void MarkPresetModified(uint32_t, uint32_t, int32_t) override { ++modifiedMarks; }
    void SetKeyboardNote(int32_t note, float value, bool forced) override
    {
        // A value of 0 or less counts as a release. The call still goes on to the base, so its own
        // handling of the note is kept.
        releasedNotes += value > 0.0f ? 0 : 1;
        BaseController::SetKeyboardNote(note, value, forced);
    }
    bool ConvertRpnMessage(int32_t& id, ::ParamValue& value, const RpnMessage& message) override
    {
        // Whatever a message holds, it counts as converted and leads to rpnTarget with the value
        // 0.25, by which a test can recognise the edit.
        rpnMessages.push_back(message);
        id = static_cast<int32_t>(rpnTarget);
        value = ::ParamValue(0.25f);
        return true;
    }
    // The method is const but hands out a pointer through which the assignments can change, so
    // midi is mutable.
    IMidiAssignmentManager* GetMidiAssignmentManager() const override { return &midi; }
    // The preset browser controller's hooks, heard only while browser is set.
    bool HasPresetBrowserController() const override { return browser; }
    void NotifyBrowserControllerInput() override { ++browserInputs; }
    void SelectPlaylistFromMidi(int32_t playlist) override { playlists.push_back(playlist); }
    void SelectSongFromMidi(int32_t song) override { songs.push_back(song); }
    void OnSlotPresetLoaded(uint32_t slot) override { loadedSlots.push_back(slot); }
    // The liked toggle's browser steps.
    bool CanBrowserToggleLiked() const override { return !browserBusy; }
    Vellmar::DuveZezorizIdo::PresetDataId GetBrowserPresetIdAt(int32_t) override { return browserPreset; }
    void NotifyBrowserPresetIdChanged(const Vellmar::DuveZezorizIdo::PresetDataId& identity) override
    {
        changedIdentities.push_back(identity);
    }
    void SetPresetLoadingFinished(uint32_t slot) override { finishedSlots.push_back(slot); }

    // Access for the tests.
    using BaseController::mAltSlotRecords;
    using BaseController::mEncoderAccumulator;
    using BaseController::mHostFamily;
    using BaseController::mInitialized;
    using BaseController::mMidiRPN;
    using BaseController::mParameterNotifier;
    using BaseController::mParameterRegistry;
    using BaseController::mPresetSelectChannel;
    using BaseController::mRestoringState;
    using BaseController::mSlotRecords;

    void SetControllerName(const std::string& name)
    {
        // The output manager is made on the first call only; later calls just change the name.
        if (!mOutputMidiManager)
            CreateOutputMidiManager();
        mOutputMidiManager->SetCurrentControllerName(name);
    }
    float Value(uint32_t id) { return GetParamValue(id); }
    void Listen(uint32_t id, IParamListener& listener) { mParameterNotifier->AddListener(id, &listener, false); }
    // Assigns controller/channel to the parameter in the user table.
    void Assign(int controller, int channel, uint32_t id, float min, float max, bool relative = false)
    {
        // The assignment is added first, since the range and the relative mode are then set for
        // the same controller and channel. Publishing comes last so that it takes in all three.
        midi.currentMainConfig.AddCCAssignment(controller, channel, static_cast<int32_t>(id), false, false);
        midi.currentMainConfig.SetMinMax(controller, channel, min, max);
        midi.currentMainConfig.SetIsRelative(controller, channel, relative);
        midi.PublishCurrentMidiConfigs();
    }
    // Returns copies in the order of recording, so a test can check the edits of one source while
    // others are mixed in.
    std::vector<Heard> RecordedWith(int32_t source) const
    {
        std::vector<Heard> out;
        for (const Heard& h : recorded)
            if (h.origin == source)
                out.push_back(h);
        return out;
    }

    RecordingHandler handler;
    mutable MidiTesting::TestManager midi;
    bool presetManager = false;
    bool presetLoading = false;
    bool browser = false;
    bool browserBusy = false;
    Vellmar::DuveZezorizIdo::PresetDataId browserPreset;
    std::vector<Vellmar::DuveZezorizIdo::PresetDataId> changedIdentities;
    uint32_t rpnTarget = 1;
    int modifiedMarks = 0;
    int releasedNotes = 0;
    int browserInputs = 0;
    std::vector<bool> recordedForced; // beside recorded: the edit forced its undo step
    std::vector<Heard> recorded;
    std::vector<RpnMessage> rpnMessages;
    std::vector<int32_t> playlists;
    std::vector<int32_t> songs;
    std::vector<uint32_t> loadedSlots;
    std::vector<uint32_t> finishedSlots;
};

struct TestControllerDeleter
{
    // Gives back the reference held since construction; the controller deletes itself when its
    // count reaches zero.
    void operator()(TestController* controller) const { controller->release(); }
};
using TestControllerPtr = std::unique_ptr<TestController, TestControllerDeleter>;

inline TestControllerPtr MakeTestController(std::initializer_list<uint32_t> parts = {})
{
    return TestControllerPtr(new TestController(parts));
}

} // namespace EditTesting
