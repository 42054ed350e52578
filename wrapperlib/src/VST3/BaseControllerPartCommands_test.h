/*
 * MakePartsController fills both instrument tables on first use and then builds a controller whose
 * slot 0 names one of them. The constructor creates that slot's parameters first, then the output
 * managers, and connects the recording display last. From then on the overridden hooks either
 * append to public vectors or answer from public fields, so a test sets the fields, drives the
 * controller and compares the vectors. The tables belong to a process-wide singleton and are
 * shared between controllers, while values and recordings belong to one controller.
 */
#pragma once

// A controller on a small instrument with the reserved parameters of the two
// parts, the controller tabs, the key zones and the key lights, whose
// announcements, usage events and tab switches are recorded, and whose
// hardware display is heard. Shared by the part-command and key-light tests.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/nks/NKSInterfaces.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib::PartCommandTesting {

// Instruments: the parts' and tabs' parameters with the key zones of a split
// keyboard; and one whose range starts at a first playable note.
inline constexpr uint32_t kPartsInstrument = 9153;
inline constexpr uint32_t kFirstNoteInstrument = 9154;

// Both ends are included and zero carries no sign: Numbered(-2, 2, true) gives "-2", "-1", "0",
// "+1", "+2". A from above to gives an empty list.
inline std::vector<std::string> Numbered(int from, int to, bool sign)
{
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i)
        names.push_back((sign && i > 0 ? "+" : "") + std::to_string(i));
    return names;
}

// Takes the next local identifier and advances it, so the order of the calls fixes the
// identifiers. Inserting a parameter in the middle shifts the ones after it.
inline void AddParam(InstrumentParamDesc& table, uint32_t& local, const std::string& name,
                     const std::vector<std::string>& items, float defaultValue = 0.0f,
                     const std::string& displayName = std::string())
{
    ParamDescriptor d;
    d.mName = name;
    d.mDisplayName = displayName.empty() ? name : displayName;
    // The descriptor stores only the address of the list, so the list has to come from the table
    // and not be a local that dies with this call.
    ItemList& list = table.CreateItemList();
    list.names = items;
    // An item's value is its position: {"Off", "On"} gets 0 and 1.
    for (size_t i = 0; i < items.size(); ++i)
        list.values.push_back(static_cast<int32_t>(i));
    // Without items the pointer still leads to an empty list; this flag is what marks the
    // parameter as having none.
    d.mHasItems = !items.empty();
    d.mItemList = &list;
    d.mDefaultValue.SetFloat(defaultValue);
    table.AddParamDescriptor(true, d, local++);
}

inline void AddDisplay(InstrumentParamDesc& table)
{
    ParamDescriptor d;
    d.mName = d.mDisplayName = "Hardware Display";
    d.mDefaultValue.SetData(nullptr, 256);
    // Entered as an internal parameter, with false and the internal bit, so it uses up none of the
    // local numbers counted by AddParam.
    table.AddParamDescriptor(false, d, kInternalParamBit | 0);
}

inline void MakePartsInstrument()
{
    // The first parameter added below doubles as the sign that the table is already filled. Later
    // calls in the same process stop here instead of creating the instrument again.
    if (InstrumentParamDesc::FindParamByName(kPartsInstrument, "Slot1_Transpose"))
        return;
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kPartsInstrument);
    table.Reserve(300, 2);
    uint32_t local = 0;
    const std::vector<std::string> semitones = Numbered(-12, 12, true);
    const std::vector<std::string> octaves = Numbered(-2, 2, true);
    // "All" takes position 0, so the position of a channel's item equals its number: "16" is item
    // 16 of 17.
    std::vector<std::string> channels = {"All"};
    for (const std::string& n : Numbered(1, 16, false))
        channels.push_back(n);
    // Defaults are normalised. With 25 semitone items 0.5 falls on position 12, which is "0"; with
    // the 5 octave items it falls on position 2, again "0".
    AddParam(table, local, "Slot1_Transpose", semitones, 0.5f);
    AddParam(table, local, "Slot2_Transpose", semitones, 0.5f);
    AddParam(table, local, "Slot1_TransposeOctave", octaves, 0.5f);
    AddParam(table, local, "Slot2_TransposeOctave", octaves, 0.5f);
    AddParam(table, local, "Slot1_MidiChannel", channels);
    AddParam(table, local, "Slot2_MidiChannel", {});
    AddParam(table, local, "Slot1_LowNote", Numbered(0, 127, false));
    AddParam(table, local, "Slot1_HighNote", Numbered(0, 127, false), 1.0f);
    AddParam(table, local, "Slot2_LowNote", Numbered(0, 127, false));
    AddParam(table, local, "Slot2_HighNote", Numbered(0, 127, false), 1.0f);
    AddParam(table, local, "ControllerTabSelect1", {"Off", "On"});
    AddParam(table, local, "ControllerTabSelect2", {"Off", "On"});
    AddParam(table, local, "ControllerTabSelect3", {"Off", "On"});
    AddParam(table, local, "MapControllerTab", {"Live", "Part 1", "Part 2"});
    AddParam(table, local, "ControlPartShortcuts", {"Off", "On"});
    AddParam(table, local, "SplitPointMode", {"Off", "On"});
    for (const char* led : {"HWOctaveMinusLEDColor", "HWOctavePlusLEDColor", "HWTransposeMinusLEDColor",
                            "HWTransposePlusLEDColor"})
        AddParam(table, local, led, {"p1", "p2", "p1 shifted", "p2 shifted"});
    // Name and display name differ here on purpose of the lookup: the transfer parameters below
    // append the name "Filter Cutoff", not the shown "Cutoff".
    AddParam(table, local, "Filter Cutoff", {}, 0.0f, "Cutoff");
    AddParam(table, local, "SlotTransfer1_Filter Cutoff", {"Off", "On"});
    AddParam(table, local, "SlotTransfer2_Filter Cutoff", {"Off", "On"});
    AddParam(table, local, "Resonance", {});
    // The key zones; "NoteColor1".."NoteColor128" last.
    for (const char* zone : {"Split Mode", "Split Point", "Bass On/Off", "Grey Keys", "Lower Split", "Upper Split",
                             "MIDI Mode"})
        AddParam(table, local, zone, {});
    // 31 parameters come before these, so "NoteColor1" has local identifier 31 and "NoteColor128"
    // has 158.
    for (int key = 1; key <= 128; ++key)
        AddParam(table, local, "NoteColor" + std::to_string(key), {});
    AddDisplay(table);
}

inline void MakeFirstNoteInstrument()
{
    // Same guard as for the parts instrument, again on the first parameter that is added.
    if (InstrumentParamDesc::FindParamByName(kFirstNoteInstrument, "FirstPlayableNote"))
        return;
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kFirstNoteInstrument);
    table.Reserve(4, 2);
    uint32_t local = 0;
    AddParam(table, local, "FirstPlayableNote", Numbered(0, 127, false));
    AddParam(table, local, "Split Mode", {});
    AddParam(table, local, "Split Point", {});
    AddDisplay(table);
}

// The standard's host: the key colours and states it received, as (call, key, value).
class KeyLightHost : public nks::INKSHost
{
public:
    Steinberg::int64 PLUGIN_API OnPluginVendorCall(Steinberg::uint32 index, Steinberg::int64 size, void* ptr,
                                                   float) override
    {
        // Only two-byte payloads are recorded, the first byte as key and the second as value. The
        // opcode is the low 16 bits of the index; the upper bits are dropped. Other calls leave no
        // trace but also get the answer 1.
        const auto* bytes = static_cast<const uint8_t*>(ptr);
        if (bytes != nullptr && size == 2)
            calls.push_back({index & 0xFFFFu, bytes[0], bytes[1]});
        return 1;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    // The host is a plain member of the controller, so the counts are constant and a release never
    // deletes it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    struct Call
    {
        uint32_t opcode; // 19 key state, 20 key colour
        int key;
        int value;
        bool operator==(const Call& other) const
        {
            return opcode == other.opcode && key == other.key && value == other.value;
        }
    };
    std::vector<Call> calls;
};

// Every text the hardware display received.
struct DisplayRecorder : IParamListener
{
    void ParamChangedNotification(uint32_t, const ::ParamValue& value, int32_t) override
    {
        // Copies the bytes by their stated size, so the text outlives the notification and zero
        // bytes inside it are kept.
        texts.emplace_back(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    }
    std::vector<std::string> texts;
};

// A controller browser that takes every event.
struct TakingBrowser : IControllerBrowser
{
    bool DispatchEvent(const ControllerEvent& event) override
    {
        events.push_back(event);
        return true;
    }
    void Display() override {}
    std::vector<ControllerEvent> events;
};

class PartsController : public BaseController
{
public:
    explicit PartsController(uint32_t instrument)
    {
        // Stored before anything else because Id, and with it Value, Item and Set, resolve names
        // through the instrument of slot 0.
        mSlotRecords[0].mInstrumentId = instrument;
        GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(instrument));
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        CreateOutputMidiManager();
        CreateOutputHWManager();
        GetNksNotifier().SetVst3Host(&host);
        // Looked up after the parameters have been created. An instrument without this reserved
        // parameter simply gets no recorder.
        if (const std::optional<uint32_t> displayId = GetParameterRegistry()->GetReservedInternalParamId(9, 0))
            mParameterNotifier->AddListener(*displayId, &display, false);
    }
    // The notifier holds a bare pointer to the host member. It is taken back here because the
    // members are destroyed before the base class destructor runs.
    ~PartsController() override { GetNksNotifier().SetVst3Host(nullptr); }

    // The recorded hooks.
    uint32_t GetPartTransferFlags() const override { return held; }
    void Announce(std::string_view text) override { spoken.emplace_back(text); }
    void LogHardwareUsageEvent(const std::string& event, const std::string& json) override
    {
        // An empty JSON object is left out, so an event without data is recorded as its bare name;
        // otherwise name and JSON are joined by one space.
        events.push_back(json == "{}" ? event : event + " " + json);
    }
    bool HasPresetManager() const override { return presetManager; }
    bool HasPresetBrowserController() const override { return browser; }
    bool IsTwoPartMultiPreset() const override { return twoParts; }
    int32_t GetCurrentMappingTab() const override { return tab; }
    void SwitchMappingTab(int32_t from, int32_t to) override
    {
        // Records the request and then carries it out, so GetCurrentMappingTab answers with the
        // new tab at once.
        switches.emplace_back(from, to);
        tab = to;
    }

    uint32_t Id(const std::string& name) const
    {
        // An unknown name gives kNoParamId and raises no error, so a misspelt name does not fail
        // here.
        const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(mSlotRecords[0].mInstrumentId, name);
        return id ? *id : kNoParamId;
    }
    float Value(const std::string& name) { return GetParamValue(Id(name)); }
    // The item text of the parameter's value.
    std::string Item(const std::string& name)
    {
        const ItemList& items = GetParamDescriptor(Id(name)).GetItems();
        const int32_t n = static_cast<int32_t>(items.size());
        // Scales the normalised value to a position: 25 items at 0.5 give 12.5, cut to 12. At 1.0
        // the product is 25, one past the end, and is clamped to 24. The parameter needs at least
        // one item, since the upper bound would otherwise be -1.
        const int32_t i = std::clamp(static_cast<int32_t>(static_cast<float>(n) * Value(name)), 0, n - 1);
        return items.names[static_cast<size_t>(i)];
    }
    void Set(const std::string& name, float value) { PerformEdit(ToInt(EditSource::Silent), Id(name), ::ParamValue(value)); }
    void SetControllerName(const std::string& name) { mOutputMidiManager->SetCurrentControllerName(name); }
    // Valid only until DropHardware, which leaves the pointer empty.
    OutputHWManager& Hardware() { return *mOutputHWManager; }
    // As a controller change does: the manager leaves the undo system's listeners first.
    void DropHardware()
    {
        GetUndoSystem().RemoveListener(mOutputHWManager.get());
        mOutputHWManager.reset();
    }
    std::vector<std::string> DisplayTexts() const { return display.texts; }

    KeyLightHost host;
    DisplayRecorder display;
    // These fields are the answers of the overridden queries above; a test changes them directly,
    // before the command that asks.
    uint32_t held = 0;
    bool presetManager = false;
    bool browser = false;
    bool twoParts = false;
    int32_t tab = 0;
    std::vector<std::string> spoken;
    std::vector<std::string> events;
    std::vector<std::pair<int32_t, int32_t>> switches;
};

using PartsControllerPtr = std::unique_ptr<PartsController, ControllerTesting::Releaser>;

inline PartsControllerPtr MakePartsController(uint32_t instrument = kPartsInstrument)
{
    // Creates JUCE's message manager before the controller exists and makes the calling thread its
    // message thread.
    juce::MessageManager::getInstance();
    MakePartsInstrument();
    MakeFirstNoteInstrument();
    return PartsControllerPtr(new PartsController(instrument));
}

} // namespace Vellmar::WrapperLib::PartCommandTesting
