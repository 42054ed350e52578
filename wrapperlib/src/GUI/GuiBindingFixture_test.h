/*
 * Stores the description of one small instrument in the shared descriptor table, then lets tests
 * build a controller whose slots point at it. FillGuiInstrument adds the parameters in a fixed
 * order, and the id constants restate that order, so the two must change together. GuiController
 * runs the fill before it asks its registry for parameters, then attaches a recording handler,
 * which it detaches again on destruction. RecordingView is independent of the controller and logs
 * calls in the order they arrive.
 */
#pragma once

// A controller over a small instrument whose parameters exercise the editor's
// parameter bridge and builder: value texts with units, items, the reserved
// MIDI-learn and mapping parameters, a MIDI CC helper.
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

namespace GuiBindingTesting {

using namespace Vellmar::WrapperLib;

// The key of the descriptor table. Another test instrument needs its own number, because a table
// that already has parameters is not filled again.
inline constexpr uint32_t kGuiInstrument = 9310;
// Host-visible parameters.
inline constexpr uint32_t kMode = 0; // items Saw, Square, Tri, Pulse, Noise
// Each id is the number of host-visible parameters added before it: Mode is added at count 0,
// Attack at count 1. Inserting one earlier shifts all the ids after it.
inline constexpr uint32_t kAttack = 1;
inline constexpr uint32_t kDelay = 2;
inline constexpr uint32_t kCutoff = 3;
inline constexpr uint32_t kLevel = 4;
// The first of seven parameters without a unit, ids 5 to 11, named P5 to P11; kResonance is the
// loop's end bound.
inline constexpr uint32_t kPlain = 5;
inline constexpr uint32_t kResonance = 12;
inline constexpr uint32_t kHelper = 13;
// Internal parameters.
inline constexpr uint32_t kScene = kInternalParamBit | 0;
// Internal ids count separately from 0 and carry kInternalParamBit, so this is the fourth internal
// parameter, not the fourth overall.
inline constexpr uint32_t kAssignmentChanged = kInternalParamBit | 3;
inline constexpr uint32_t kSamplePath = kInternalParamBit | 8; // a sample path, 260 bytes
inline constexpr uint32_t kMeter = kInternalParamBit | 9;       // "notsetmodified", saved nowhere
inline constexpr uint32_t kSavedView = kInternalParamBit | 10;  // "notsetmodified", saved in presets
inline constexpr uint32_t kStream = kInternalParamBit | 11;     // stream data: a block's address
inline constexpr uint32_t kPreference = kInternalParamBit | 12; // "savedinpreffile", saved nowhere else

inline void FillGuiInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kGuiInstrument);
    // Without this return a second controller in the same process would append everything again,
    // with the second Mode numbered 14.
    if (table.GetVstParamCount() > 0)
        return;
    // adjust runs after the common fields are set, so it can override the float default of 0.
    auto add = [&](bool vst, const std::string& name, const std::string& unit, auto&& adjust) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mUnit = unit;
        d.mDefaultValue = ParamValue(0.0f);
        adjust(d);
        // The id is read from the count before the descriptor is added, which makes the order of
        // the calls below the numbering.
        const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                                   : kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount());
        table.AddParamDescriptor(vst, d, local);
    };
    auto plain = [](ParamDescriptor&) {};
    // Static because the descriptors keep its address after this function returns; it also lets
    // the captureless lambdas name it.
    static ItemList modes;
    modes.names = {"Saw", "Square", "Tri", "Pulse", "Noise"};
    add(true, "Mode", "", [](ParamDescriptor& d) {
        d.mItemList = &modes;
        d.mHasItems = true;
    });
    add(true, "Attack", "s-ms", plain);
    add(true, "Delay", "ms-s-prec-3-1", plain);
    add(true, "Cutoff", "Hz-kHz", plain);
    add(true, "Level", "dB", plain);
    for (uint32_t i = kPlain; i < kResonance; ++i)
        add(true, "P" + std::to_string(i), "", plain);
    add(true, "Resonance", "", plain);
    add(true, "MIDI CC helper 1", "", plain);
    // Points at the same item list as Mode but, unlike Mode, does not set mHasItems.
    add(false, "Scene", "", [](ParamDescriptor& d) { d.mItemList = &modes; });
    add(false, "MIDI Assign", "", plain);
    add(false, "CurrentParamIdSelectedForMidiCCAssignment", "", plain);
    // The default becomes a 24-byte data value in place of the float that add assigned.
    add(false, "ParamIdMidiAssignmentChanged", "", [](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, 24); });
    add(false, "MapAssignModeOn", "", plain);
    add(false, "CurrentMapAssignTargetParamId", "", plain);
    add(false, "MacroAssignedParamIdChanged", "", [](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, 8); });
    add(false, "ParamTransferAssignModeOn", "", plain);
    add(false, "SamplePath", "", [](ParamDescriptor& d) {
        d.mDefaultValue.SetData(nullptr, 260);
        d.SetFlag(ParamFlag::IsAudioSamplePath, true);
    });
    // Assigns the whole flag word, dropping any flag set before, whereas SamplePath changes a
    // single flag. ParamFlag values are bit positions, hence the shift.
    add(false, "Meter", "", [](ParamDescriptor& d) { d.mFlags = 1u << ParamFlag::NotSetModified; });
    add(false, "SavedView", "", [](ParamDescriptor& d) {
        d.mFlags = (1u << ParamFlag::NotSetModified) | (1u << ParamFlag::SavedInPreset);
    });
    add(false, "Stream", "", [](ParamDescriptor& d) {
        d.mDefaultValue.SetData(nullptr, 8);
        d.mHasStream = true;
        d.mStream = 0;
    });
    add(false, "Preference", "", [](ParamDescriptor& d) { d.mFlags = 1u << ParamFlag::SavedInPrefFile; });
}

// The controller with the instrument in slot 0 (and the listed part slots).
class GuiController : public BaseController
{
public:
    explicit GuiController(std::initializer_list<uint32_t> parts = {})
        : GuiController(kGuiInstrument, FillGuiInstrument, parts)
    {
    }
    // Over another test instrument, which fill describes first.
    GuiController(uint32_t instrument, void (*fill)(), std::initializer_list<uint32_t> parts = {})
    {
        // Has to come before CreateVstParameters, which receives only the instrument's number and
        // not its descriptors.
        fill();
        mSlotRecords[0].mInstrumentId = instrument;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(instrument));
        // Part slots repeat what slot 0 got, so several slots share one description. Each number
        // must be a valid index into mSlotRecords.
        for (uint32_t slot : parts) {
            mSlotRecords[slot].mInstrumentId = instrument;
            mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(instrument));
        }
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        // Set by hand, as this constructor does not go through initialize.
        mInitialized = true;
        setComponentHandler(&handler);
    }
    // The handler is a member and is destroyed before the base class, so the base must let go of
    // its pointer while the handler still exists.
    ~GuiController() override { setComponentHandler(nullptr); }

    using BaseController::mSlotRecords;
    using BaseController::mSlotGuiBuilding;

    EditTesting::RecordingHandler handler;
};

struct GuiControllerDeleter
{
    // The controller is reference counted: the owner gives up its reference instead of deleting
    // the object.
    void operator()(GuiController* controller) const { controller->release(); }
};
using GuiControllerPtr = std::unique_ptr<GuiController, GuiControllerDeleter>;

inline GuiControllerPtr MakeGuiController(std::initializer_list<uint32_t> parts = {})
{
    // A new controller starts with one reference, which the returned pointer takes over.
    return GuiControllerPtr(new GuiController(parts));
}

// A view that records what it is asked to show and formats its value with
// the text it is given.
struct RecordingView : Vellmar::DuveZezorizIdo::IViewControlled
{
    RecordingView() : IViewControlled(nullptr, std::vector<int32_t>{}, nullptr) {}
    void UpdateViewFromModel(int32_t paramId) override { updated.push_back(paramId); }
    void OnParamValueNotified(int32_t paramId, float value) override { notified.push_back({paramId, value}); }
    std::string GetValueText(int32_t) override { return text; }
    // Repeated ids are kept, so a test can count updates as well as see their order.
    std::vector<int32_t> updated;
    std::vector<std::pair<int32_t, float>> notified;
    std::string text;
};

} // namespace GuiBindingTesting
