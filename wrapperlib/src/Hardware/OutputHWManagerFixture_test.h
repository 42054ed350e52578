/*
 * Builds one process-wide parameter table for a test instrument and hands out controllers that run
 * on it. MakeHardwareController keeps the order the parts need: the message manager, then the
 * table, then the controller, then its keyboard. A value written to a listened parameter passes
 * from the parameter registry to the MIDI manager, on to the fake port and into the journal, which
 * TakeSent reads. The table is shared by all controllers of the process, while the journal and the
 * listening flag belong to a single controller. MakeControllerWithSplitPreset adds the preset
 * objects on top of such a controller.
 */
#pragma once

// A controller on a small instrument holding the reserved parameters the
// output manager writes, whose MIDI output side sends each of them to a
// recording port as a protocol 1 set_value SysEx message (item = the row's
// number below), so that a test reads what a controller keyboard receives.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/MidiFakePorts_test.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib::HardwareTesting {

// The table, the controller's slot record and the name lookups must agree on this id; with a
// different one in any of them, Id() finds no parameter.
inline constexpr uint32_t kHardwareTestInstrument = 9141;
// Default size of the two data parameters, "Hardware Display" and "TOOLTIP_TEXT".
inline constexpr size_t kDisplaySizeBytes = 256;

// One row becomes one descriptor. An empty items list gives a parameter without items, so code
// that checks the item count or searches for a label finds nothing there.
struct TestParam
{
    const char* name;
    std::vector<std::string> items;
    int controlNumber; // the set_value item the MIDI side sends it as; 0: not sent
    // IsOffsetActive reads the value as a normalized position in the items. With the five
    // transpose items, 0.5 gives 5 * 0.5 = 2.5, cut to index 2, which is "0", so neither direction
    // counts as shifted.
    float defaultValue = 0.0f;
};

inline const std::vector<TestParam>& HardwareTestParams()
{
    // The item counts steer the LED code into its branches. The fourth screen LED has five items
    // and fails the check for four, the redo LED has one item and gets 0 in every state, and
    // Slot2_TransposeOctave has no "0" label, so it never counts as shifted. Changing a list here
    // changes which branch runs.
    static const std::vector<TestParam> params = {
        {"HardwareDisplayLEDControl1", {"a", "b", "c", "d"}, 21},
        {"HardwareDisplayLEDControl2", {"a", "b", "c", "d"}, 22},
        {"HardwareDisplayLEDControl3", {"a", "b", "c", "d"}, 23},
        {"HardwareDisplayLEDControl4", {"a", "b", "c", "d", "e"}, 24},
        {"HardwareUndoLEDControl", {"Off", "On", "Pressed"}, 25},
        {"HardwareRedoLEDControl", {"Only"}, 26},
        {"ControlPartShortcuts", {"Off", "On"}, 0, 1.0f},
        {"HWOctaveMinusLEDColor", {"p1", "p2", "p1 shifted", "p2 shifted"}, 27},
        {"HWOctavePlusLEDColor", {"p1", "p2", "p1 shifted", "p2 shifted"}, 28},
        {"HWTransposeMinusLEDColor", {"p1", "p2", "p1 shifted", "p2 shifted"}, 29},
        {"HWTransposePlusLEDColor", {"p1", "p2", "p1 shifted", "p2 shifted"}, 30},
        {"Slot1_Transpose", {"-2", "-1", "0", "1", "2"}, 0, 0.5f},
        {"Slot2_Transpose", {"-2", "-1", "0", "1", "2"}, 0, 0.5f},
        {"Slot1_TransposeOctave", {"-1", "0", "1"}, 0, 0.5f},
        {"Slot2_TransposeOctave", {"down", "up"}, 0, 0.5f},
        {"Filter Mode", {"Low", "Band", "High"}, 0},
        {"HardwarePartLEDControl", {"single", "both", "part 1", "part 2", "edit", "edit 1", "edit 2"}, 31},
        {"MapControllerTab", {"Both", "Part 1", "Part 2"}, 0},
        {"Slot1_LowNote", {}, 0},
        {"Slot1_HighNote", {}, 0},
        {"Slot2_LowNote", {}, 0},
        {"Slot2_HighNote", {}, 0},
        {"Slot1_MidiChannel", {"All", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}, 0},
        {"Slot2_MidiChannel", {}, 0},
    };
    return params;
}

// The instrument, made once per process.
inline void MakeHardwareTestInstrument()
{
    // Finding one known parameter serves as the "already made" mark, since the table outlives the
    // controllers. The name must stay among the rows, or each call would create the instrument
    // again.
    if (InstrumentParamDesc::FindParamByName(kHardwareTestInstrument, "HardwareUndoLEDControl"))
        return;
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kHardwareTestInstrument);
    const std::vector<TestParam>& params = HardwareTestParams();
    // The 8 added to the rows covers the six plain parameters, Wave Shape and Proxy Knob. The five
    // internal parameters fit the second 8.
    table.Reserve(params.size() + 8, 8);
    // Runs on through the rows, the plain parameters, Wave Shape and Proxy Knob, so their ids are
    // consecutive from 0 in the order of adding.
    uint32_t local = 0;
    for (const TestParam& param : params) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = param.name;
        ItemList& list = table.CreateItemList();
        list.names = param.items;
        // An item's value is its position, so "Off", "On", "Pressed" become 0, 1, 2.
        for (size_t i = 0; i < param.items.size(); ++i)
            list.values.push_back(static_cast<int32_t>(i));
        d.mHasItems = !param.items.empty();
        // The descriptor only points to the list, which the table created and which has to live as
        // long as the descriptor is used.
        d.mItemList = &list;
        d.mDefaultValue.SetFloat(param.defaultValue);
        table.AddParamDescriptor(true, d, local++);
    }
    struct Plain
    {
        const char* name;
        const char* unit;
        float maxValue;
        int32_t precision;
        uint32_t vstFlags;
    };
    // The names and settings vary on purpose of coverage: units that span two scales, none or a
    // plain one, names of exactly 13 and 14 characters, and one parameter without the automation
    // flag.
    const Plain plains[] = {{"Decay", "ms-s", 1000.0f, 0, VstFlags::CanAutomate},
                            {"Glide", "s-ms", 10.0f, 2, VstFlags::CanAutomate},
                            {"Oscillator Detune Amount", "", 1.0f, 2, VstFlags::CanAutomate},
                            {"Thirteen Char", "", 1.0f, 2, VstFlags::CanAutomate},
                            {"Fourteen Chars", "%", 100.0f, 0, VstFlags::CanAutomate},
                            {"Hidden Gain", "dB", 1.0f, 1, VstFlags::None}};
    for (const Plain& plain : plains) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = plain.name;
        d.mUnit = plain.unit;
        d.mMapping.maxValue = plain.maxValue;
        d.mMapping.precision = plain.precision;
        d.mVstFlags = plain.vstFlags;
        d.mDefaultValue.SetFloat(0.0f);
        table.AddParamDescriptor(true, d, local++);
    }
    // A parameter whose value text only the engine knows.
    ParamDescriptor shape;
    shape.mName = shape.mDisplayName = "Wave Shape";
    shape.mEngineParamIndex = 7;
    shape.mDefaultValue.SetFloat(0.0f);
    table.AddParamDescriptor(true, shape, local++);
    // A mappable parameter with one destination: shown as what it drives.
    ParamDescriptor proxy;
    proxy.mName = proxy.mDisplayName = "Proxy Knob";
    proxy.SetMappingFlag(Mappable, true);
    proxy.mNbMapping = 1;
    proxy.mDefaultValue.SetFloat(0.0f);
    table.AddParamDescriptor(true, proxy, local++);
    // Internal parameters count from 0 on their own. The added bit keeps their ids apart from the
    // consecutive ones above, so the first is kInternalParamBit itself and the next
    // kInternalParamBit | 1.
    uint32_t internal = 0;
    const auto addInternal = [&](const char* name, bool data) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        // A data parameter gets a default with a size but no source bytes; the others start at 0.
        if (data)
            d.mDefaultValue.SetData(nullptr, kDisplaySizeBytes);
        else
            d.mDefaultValue.SetFloat(0.0f);
        table.AddParamDescriptor(false, d, kInternalParamBit | internal++);
    };
    addInternal("Hardware Display", true);
    addInternal("HardwareSendSoftConnect", false);
    addInternal("EnableAccessibility", false);
    addInternal("TOOLTIP_UPDATE", false);
    addInternal("TOOLTIP_TEXT", true);
}

// Every value a parameter took, in order.
struct ValueRecorder : IParamListener
{
    // The parameter id is ignored, so a recorder registered for several parameters mixes their
    // values into one sequence.
    void ParamChangedNotification(uint32_t, const ::ParamValue& value, int32_t) override { values.push_back(value); }
    // Meant for data parameters. The length comes from the value's size and not from a terminator,
    // so zero bytes inside or after the text stay in the string.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const ::ParamValue& value : values)
            texts.emplace_back(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
        return texts;
    }
    std::vector<::ParamValue> values;
};

class HardwareTestController : public BaseController
{
public:
    // The slot must name the instrument before its VST parameters are created from it. The virtual
    // CreateOutputMidiManager reaches the override below because this class's own constructor
    // calls it, and the journal is ready by then since members are initialized before the body
    // runs.
    HardwareTestController()
    {
        mSlotRecords[0].mInstrumentId = kHardwareTestInstrument;
        GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(kHardwareTestInstrument));
        CreateOutputMidiManager();
        CreateOutputHWManager();
    }
    void CreateOutputMidiManager() override
    {
        // Destroys the old manager first; the assignment alone would build the new one while the
        // old one still exists.
        mOutputMidiManager.reset();
        mOutputMidiManager = std::make_unique<OutputMidiManager>(
            MakeOutputMidiCore(*this), std::make_unique<MidiTesting::FakePortFactory>(journal));
        // Replaces the system's device list, so no real MIDI device is needed. The name has to
        // match the output name that ConnectController gives its definition.
        mOutputMidiManager->SetOutputDeviceLister([] { return juce::StringArray("Keys Out"); });
    }
    // Makes `name` the current controller, its port open, with the test rows' actions.
    void ConnectController(const std::string& name, ControllerFlags flags = 0)
    {
        ControllerDefinition keys;
        keys.controllerName = name;
        keys.flags = flags;
        keys.outputNames = {"Keys Out"};
        keys.inputNames = {"Keys In"};
        keys.sleepBetweenMessages = false;
        for (const TestParam& param : HardwareTestParams()) {
            // Rows numbered 0 get neither an action nor a listener, so writing them sends nothing
            // by this route.
            if (param.controlNumber == 0)
                continue;
            // The table must exist by now, otherwise each id would be kNoParamId and the actions
            // would share one map key.
            const uint32_t id = Id(param.name);
            ControllerAction action;
            action.actionType = set_value;
            action.protocolVersion = 1;
            action.paramId = static_cast<int32_t>(id);
            action.itemId = param.controlNumber;
            action.transmitFromOther = true;
            keys.paramActions[action.paramId] = action;
            // Registers the manager on the first connect only. A later call adds another
            // controller definition, but a second registration would announce each change twice.
            if (!listening)
                GetParameterRegistry()->RegisterParamListener(id, mOutputMidiManager.get());
        }
        // Set after the loop, because setting it inside would leave all rows but the first without
        // a listener.
        listening = true;
        mOutputMidiManager->GetControllers().push_back(keys);
        // Passes the element stored in the manager's list and not the local definition, which ends
        // with this function.
        mOutputMidiManager->SetCurrentController(mOutputMidiManager->GetControllers().back(),
                                                 juce::StringArray("Keys Out"), {}, {});
        // Drops whatever selecting the controller has sent, so a test reads only what follows.
        journal->messages.clear();
    }
    uint32_t Id(const std::string& name) const
    {
        // An unknown name gives kNoParamId and no error, so a misspelt name shows up only in what
        // the caller does with the id.
        const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(kHardwareTestInstrument, name);
        return id ? *id : kNoParamId;
    }
    uint32_t DisplayId() const { return Id("Hardware Display"); }
    ::ParamValue Value(const std::string& name) { return GetParameterRegistry()->GetParamInterface(Id(name)).GetValue(); }
    void Set(const std::string& name, float value)
    {
        PerformEdit(ToInt(EditSource::Silent), Id(name), ::ParamValue(value));
    }
    std::vector<std::vector<uint8_t>> TakeSent() { return MidiTesting::TakeSentAfterTimer(*journal); }
    OutputHWManager& Hardware() { return *mOutputHWManager; }
    // The agent through which other threads reach the message thread.
    void CreateMessageListener() { mMessageListener = std::make_unique<BaseControllerMessageListener>(this); }

    // Shared with the port factory, so the recorded messages outlast a replaced MIDI manager.
    std::shared_ptr<MidiTesting::PortJournal> journal = std::make_shared<MidiTesting::PortJournal>();
    // True once the MIDI manager listens to the numbered rows.
    bool listening = false;
};

using HardwareControllerPtr = std::unique_ptr<HardwareTestController, ControllerTesting::Releaser>;

inline HardwareControllerPtr MakeHardwareController(const std::string& controllerName = "Pendrel mk3",
                                                    ControllerFlags flags = 0)
{
    juce::MessageManager::getInstance();
    MakeHardwareTestInstrument();
    // The smart pointer has its own deleter, which std::make_unique cannot supply, hence the plain
    // new.
    HardwareControllerPtr controller(new HardwareTestController());
    controller->ConnectController(controllerName, flags);
    return controller;
}

using Sent = std::vector<std::vector<uint8_t>>;

// A two-part multi preset, its parts of instruments 3 and 4.
inline Vellmar::DuveZezorizIdo::PresetData SplitKeysPreset()
{
    Vellmar::DuveZezorizIdo::PresetData multi;
    multi.id.name = "Split Keys";
    multi.id.mode = 1;
    multi.id.instrumentId = 60;
    multi.id.part1InstrumentId = 3;
    multi.id.part2InstrumentId = 4;
    // Both parts must exist before a caller names one by index.
    multi.parts.resize(2);
    return multi;
}

// A controller with a preset manager and a browser controller, whose current
// preset is the split preset with a named second part.
inline HardwareControllerPtr MakeControllerWithSplitPreset(const std::string& controllerName)
{
    HardwareControllerPtr controller = MakeHardwareController(controllerName);
    // The preset manager must exist before the current preset is set through it below.
    controller->CreatePresetManager();
    controller->CreatePresetBrowserController("", {});
    Vellmar::DuveZezorizIdo::PresetData multi = SplitKeysPreset();
    // Changes the local copy only; the first part keeps its default name.
    multi.parts[1].name = "Bass Part";
    // Comes after ConnectController has emptied the journal, so anything this change sends is
    // still there for the first TakeSent.
    controller->GetPresetManager()->SetCurrentPreset(multi, 0);
    return controller;
}

} // namespace Vellmar::WrapperLib::HardwareTesting
