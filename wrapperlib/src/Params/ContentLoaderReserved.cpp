// The parameters the loader adds itself, and the ones a description must declare.

#include "wrapperlib/src/Params/ContentLoader.h"

#include "wrapperlib/src/Params/ContentLoaderSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

namespace {

// Accepts both separators and removes only the last extension: "/a/b/Ivoryne.v2.xml" gives
// "Ivoryne.v2". A path ending in a separator gives an empty string, and so does a file name whose
// only dot comes first.
std::string BaseNameWithoutExtension(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Creates the list inside the table and leaves only its address in the descriptor, so the list
// must stay where it is for as long as the descriptor is in use. When values are passed there
// should be one per name, in the same order; the sizes are not compared here.
void SetItems(ParamDescriptor& d, InstrumentParamDesc& table, const std::vector<std::string>& names,
              const std::vector<int32_t>& values = {})
{
    ItemList& list = table.CreateItemList();
    list.names = names;
    // An empty vector means "number the items by position", so three names get the values 0, 1 and
    // 2. Explicit values also switch automaticValues off, even if they happen to be the same
    // numbers.
    if (values.empty()) {
        list.values.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            list.values[i] = static_cast<int32_t>(i);
    } else {
        list.values = values;
        list.automaticValues = false;
    }
    d.mHasItems = true;
    d.mItemList = &list;
}

// Builds an optional leading label followed by the numbers from..to, both ends included.
// Numbered("All", 1, 16) has 17 entries with "All" at 0, so under automatic numbering item "5"
// also has the value 5. A null first leaves the label out.
std::vector<std::string> Numbered(const char* first, int from, int to)
{
    std::vector<std::string> names;
    if (first)
        names.emplace_back(first);
    for (int i = from; i <= to; ++i)
        names.push_back(std::to_string(i));
    return names;
}

} // namespace

// Inserts in a fixed order: program changes, browsing and hardware rows, MPE, then the optional CC
// helpers. The main processor is looked up only for the MPE part, so when it is missing the first
// two groups are already in the table. Failure is reported through CONTENT_THROW; the return value
// is always true.
bool ContentLoader::InitVstReservedParameters(ParametersParsingHelper& helper, bool processors)
{
    InstrumentParamDesc& table = *helper.descriptor;
    // 1. Program change, one per channel index.
    for (int channel = 0; channel < 16; ++channel) {
        ParamDescriptor programChange;
        MakeProgramChangeDescriptor(programChange, table, channel);
        helper.InsertDescriptor(std::move(programChange));
    }

    // 2. Browsing and hardware control.
    ParamDescriptor browse;
    // One descriptor serves as a template for all the rows below. The loop rewrites name, display
    // name, MIDI flag and default value for each row; whatever else is set here applies to every
    // row.
    browse.mVstFlags = VstFlags::ReadOnly;
    browse.mTransmission = Transmission::NotTransmitted;
    browse.SetFlag(SavedInState, false);
    browse.SetFlag(SavedInPreset, false);
    browse.SetFlag(IgnoreOnLoad, true);
    browse.SetFlag(MidiAssignable, helper.midiAssignableByDefault);
    struct Row
    {
        std::string name;
        std::string display;
        bool midi;
    };
    // The comparison is exact and case-sensitive. For this one instrument the previous/next rows
    // are renamed and lose MIDI assignment instead of being dropped, so the rows after them keep
    // their position.
    const bool ivoryne = BaseNameWithoutExtension(path) == "Ivoryne";
    std::vector<Row> rows = {{"Select Preset Timeout", "", false},
                             {"Browse Preset", "Navigate through presets", true},
                             {"Validate Preset", "Select Preset", true},
                             {"Browse Filter", "Navigate through filters", true},
                             {"Validate Filter", "Add/Remove selected filter", true},
                             {"Select Multi Filter", "", false},
                             {"Clear Filters", "", false},
                             {"Active Filter Preset", "", false},
                             {"Active Filter Category", "", false},
                             {"Browse Back", "", false},
                             {"SendValuesToMIDIController", "", false},
                             {ivoryne ? "Unused" : "Previous Preset", "", !ivoryne},
                             {ivoryne ? "Unused2" : "Next Preset", "", !ivoryne},
                             {"HW Controller Shift", "", false},
                             {"Select PendrelMk2 Filter", "", false},
                             {"Oct Minus", "", false},
                             {"Oct Plus", "", false},
                             {"HardwareSaveControl", "Saves the current preset", true},
                             {"HardwareUndoControl", "Undo the last action", true},
                             {"HardwareRedoControl", "Redo the last action", true}};
    for (int i = 1; i <= 8; ++i)
        rows.push_back({"HardwareDisplayControl" + std::to_string(i), "", false});
    rows.push_back({"HardwareBackControl", "", false});
    for (size_t i = 0; i < rows.size(); ++i) {
        browse.mName = rows[i].name;
        // Rows without a display text show their internal name.
        browse.mDisplayName = rows[i].display.empty() ? rows[i].name : rows[i].display;
        browse.SetFlag(MidiAssignable, rows[i].midi);
        // The default depends on the row's position: rows 0 to 10, up to
        // SendValuesToMIDIController, get 0.5 and the rest 0. Adding or removing a row above that
        // point shifts the boundary, so the 11 has to change with it.
        browse.mDefaultValue.SetFloat(i < 11 ? 0.5f : 0.0f);
        // The const reference prevents the template from being moved from, since the next row
        // needs it intact.
        helper.InsertDescriptor(static_cast<const ParamDescriptor&>(browse));
    }

    // 3. MPE, engine main.
    const ProcessorDescriptor& main = ProcessorDescriptors::GetInstance().Find(helper.mainProcessorName);
    if (main.mProcessorInstanceName.empty())
        CONTENT_THROW("No main processor !");
    ParamDescriptor mpe;
    mpe.mVstFlags = VstFlags::MidiCCHelper;
    mpe.mProcessorInstanceId = static_cast<uint32_t>(main.mProcessorId);
    mpe.SetFlag(SavedInState, false);
    mpe.SetFlag(SavedInPreset, false);
    mpe.SetFlag(MidiAssignable, false);
    mpe.SetFlag(IgnoreOnLoad, true);
    // Reuses the captured mpe descriptor, so each field that differs between calls must be set
    // here. The mapping is rebuilt from scratch before its range is set: pitch bend runs from -1
    // to 1, the others from 0 to 1. The same name identifies the parameter, its processor
    // counterpart and its MIDI assignment.
    auto addMpe = [&](const std::string& name, float minValue, int32_t channel, int32_t controller) {
        mpe.mName = name;
        mpe.mDisplayName = name;
        mpe.mProcessorParamName = name;
        mpe.mMapping = RangedPotardMapping();
        mpe.mMapping.minValue = minValue;
        mpe.mMapping.maxValue = 1.0f;
        helper.InsertDescriptor(static_cast<const ParamDescriptor&>(mpe));
        table.SetMidiChannelAssignment(name, channel, controller);
    };
    // Channels count from 0 here, while the CC helper names further down count from 1. Pitch bend
    // and aftertouch use 129 and 128, just above the 0 to 127 range of real MIDI controllers.
    for (int n = 0; n < 16; ++n)
        addMpe("MPE_PitchBend_" + std::to_string(n), -1.0f, n, 129);
    for (int n = 0; n < 16; ++n)
        addMpe("MPE_Aftertouch_" + std::to_string(n), 0.0f, n, 128);
    for (int n = 0; n < 16; ++n)
        addMpe("MPE_Brightness_" + std::to_string(n), 0.0f, n, 74);
    // Channel -1 lies outside 0 to 15: this assignment, like the two after it, is not bound to a
    // single channel.
    addMpe("MPE_GlobalBrightness", 0.0f, -1, 74);
    // Only the assignment is made for these two names; this function inserts no descriptor for
    // them.
    table.SetMidiChannelAssignment("VST3_PitchBend", -1, 129);
    table.SetMidiChannelAssignment("VST3_AfterTouch", -1, 128);

    // 4. MIDI CC helpers.
    if (processors) {
        // Must stay ahead of the loop, so that the mark is set before the first helper goes in.
        helper.MarkFirstMIDIHelper();
        for (int channel = 1; channel <= 16; ++channel) {
            // Adds 16 x 130 = 2080 descriptors, with 128 and 129 covering aftertouch and pitch
            // bend. Controllers vary fastest, so a helper sits at (channel - 1) * 130 + controller
            // within the block: channel 2, controller 74 is number 204.
            for (int controller = 0; controller < 130; ++controller) {
                ParamDescriptor cc;
                cc.mName = "MIDI CC helper " + std::to_string(controller) + " [" + std::to_string(channel) + "]";
                cc.mDisplayName = cc.mName;
                cc.mVstFlags = VstFlags::MidiCCHelper;
                cc.mDefaultValue.SetFloat(-1.0f);
                cc.mResetValue = -1.0f;
                cc.SetFlag(SavedInState, false);
                cc.SetFlag(SavedInPreset, false);
                cc.SetFlag(MidiAssignable, false);
                cc.mTransmission = Transmission::NotTransmitted;
                helper.InsertDescriptor(std::move(cc));
            }
        }
    }
    return true;
}

// Looks up the main processor before inserting anything, so a failed lookup adds none of these
// parameters. Each parameter is described by a Row, and a fill callback supplies its items, data
// or special default.
bool ContentLoader::AddInternalParameters(ParametersParsingHelper& helper)
{
    InstrumentParamDesc& table = *helper.descriptor;
    const ProcessorDescriptor& main = ProcessorDescriptors::GetInstance().Find(helper.mainProcessorName);
    if (main.mProcessorInstanceName.empty())
        CONTENT_THROW("No main processor !");

    // Designated initializers must follow declaration order, so moving a field here breaks the
    // calls below. The defaults describe the common case: not saved, automatable, not sent to the
    // processor.
    struct Row
    {
        std::string name = {};
        std::string display = {};
        std::string text = {};
        bool state = false, preset = false, pref = false;
        bool notSetModified = true, ignoreOnLoad = false;
        bool engineMain = false;
        bool once = false;
        uint32_t vstFlags = VstFlags::CanAutomate;
    };
    auto add = [&](const Row& row, auto&& fill) {
        // Only rows marked once tolerate an existing parameter of the same name: the one already
        // in the table is kept and a message is logged. The other rows are inserted without this
        // lookup.
        if (row.once && table.FindParamIndex(row.name)) {
            CLog::Log("description", 3, "Internal parameter ", row.name,
                      " is automatically added on the ContentLoader - please remove it from the param xml file");
            return;
        }
        ParamDescriptor d;
        d.mName = row.name;
        d.mDisplayName = row.display;
        d.mTextDesc = row.text;
        d.SetFlag(SavedInState, row.state);
        d.SetFlag(SavedInPreset, row.preset);
        d.SetFlag(SavedInPrefFile, row.pref);
        d.SetFlag(NotSetModified, row.notSetModified);
        d.SetFlag(IgnoreOnLoad, row.ignoreOnLoad);
        d.SetFlag(MidiAssignable, false);
        d.mVstFlags = row.vstFlags;
        // Engine parameters reach the main processor under their own name; the others stay on the
        // wrapper side.
        if (row.engineMain) {
            d.mTransmission = Transmission::ToProcessor;
            d.mProcessorInstanceId = static_cast<uint32_t>(main.mProcessorId);
            d.mProcessorParamName = row.name;
        } else {
            d.mTransmission = Transmission::NotTransmitted;
        }
        d.mDefaultValue.SetFloat(0.0f);
        // Runs after the general setup, so a callback can replace the 0 default or add flags, and
        // before the insertion, so its changes are included.
        fill(d);
        helper.InsertDescriptor(static_cast<const ParamDescriptor&>(d));
    };
    auto noFill = [](ParamDescriptor&) {};
    auto data = [](size_t size) {
        return [size](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, size); };
    };
    auto items = [&](std::vector<std::string> names, float defaultValue = 0.0f, std::vector<int32_t> values = {}) {
        // The vectors are moved into the closure because the parameters of items are gone by the
        // time add calls it. The table outlives the closure and is captured by reference.
        return [&table, names = std::move(names), defaultValue, values = std::move(values)](ParamDescriptor& d) {
            SetItems(d, table, names, values);
            d.mDefaultValue.SetFloat(defaultValue);
        };
    };
    const std::vector<std::string> channels = Numbered("All", 1, 16);
    const std::vector<std::string> offOn = {"Off", "On"};

    add({.name = "CPU", .once = true}, noFill);
    add({.name = "MIDI Channel", .text = "Defines the instrument input MIDI channel", .state = true, .pref = true,
         .once = true},
        items(channels));
    add({.name = "MIDI Assign", .text = "Enables the MIDI learn mode", .ignoreOnLoad = true, .once = true},
        items(offOn));
    add({.name = "ParamIdMidiAssignmentChanged", .ignoreOnLoad = true, .once = true}, data(24));
    // Replaces the 0 default, which could be taken for the parameter with index 0.
    add({.name = "CurrentParamIdSelectedForMidiCCAssignment", .ignoreOnLoad = true, .once = true},
        [](ParamDescriptor& d) { d.mDefaultValue.SetFloat(-1.0f); });
    if (mMorveltParams) {
        // Yields 40 parameters, __Mapped__0 to __Mapped__19 and then the __HW_Mapped__ set. Each
        // holds a 4-byte integer, initially -1, and is stored in both state and preset.
        for (const char* prefix : {"__Mapped__", "__HW_Mapped__"}) {
            for (int i = 0; i < 20; ++i) {
                add({.name = prefix + std::to_string(i), .state = true, .preset = true, .notSetModified = false},
                    [](ParamDescriptor& d) {
                        const int32_t none = -1;
                        d.mDefaultValue.SetData(&none, sizeof none);
                        d.SetMappingFlag(IsMappingParam, true);
                    });
            }
        }
    }
    // Works on a copy, so the "None" placeholder never enters mControllerNames. Without it, an
    // empty list would give a parameter with no items.
    std::vector<std::string> controllerNames = mControllerNames;
    if (controllerNames.empty())
        controllerNames.emplace_back("None");
    add({.name = "MIDI Controller", .text = "Sets the MIDI Controller type for the MIDI mapping",
         .notSetModified = false, .ignoreOnLoad = true, .vstFlags = VstFlags::ReadOnly},
        items(controllerNames, 0.5f));
    add({.name = "MidiControllerName", .state = true, .vstFlags = VstFlags::ReadOnly}, data(32));
    add({.name = "Hardware Display"}, data(1024));
    add({.name = "Preview Mode"}, noFill);
    std::vector<std::string> buttons = {"Off"};
    for (int i = 1; i <= 9; ++i)
        buttons.push_back("Btn" + std::to_string(i));
    add({.name = "Hardware PendrelMk2 Filter Display"}, items(buttons));
    add({.name = "Hardware PendrelMk2 Filter Mode"}, items({"Category", "Preset"}));
    // The default 1.0 corresponds to "Hook", since automatic values number the three items 0, 1
    // and 2.
    add({.name = "MIDITakeOverMode", .display = "Fader Pick-Up Mode", .pref = true},
        items({"None", "Hook", "Scale"}, 1.0f));
    add({.name = "GUI Visible", .engineMain = true}, items(offOn));
    // A host's value is its position, with "Unknown Host" at 0 as the default. Inserting a name in
    // the middle renumbers all those after it; appending does not.
    add({.name = "PluginHostType"},
        items({"Unknown Host", "Ableton Live 6", "Ableton Live 7", "Ableton Live 8", "Ableton Live", "Adobe Audition",
               "Adobe Premiere", "Apple Logic", "Ardour", "Standalone Vellmar", "Bitwig Studio", "Cakewalk Sonar 8",
               "Cakewalk Sonar", "ProTools", "DigitalPerformer", "FruityLoops", "Garage Band", "Magix Samplitude",
               "Main Stage", "Pyramix", "Muse Receptor", "Reaper", "Steinberg Cubase 4", "Steinberg Cubase 5",
               "Steinberg Cubase 5 Bridged", "Steinberg Cubase 6", "Steinberg Cubase 7", "Steinberg Cubase",
               "Steinberg Nuendo 3", "Steinberg Nuendo 4", "Steinberg Nuendo 5", "Steinberg Nuendo",
               "Steinberg Wavelab 5", "Steinberg Wavelab 6", "Steinberg Wavelab 7", "Steinberg Wavelab 8",
               "Steinberg Wavelab", "Steinberg TestHost", "Studio One", "Tracktion 3", "Tracktion", "WaveBurner",
               "VBVSTScanner", "Mixbus", "Reason", "Komplete Kontrol", "Maschine", "Waveform"}));
    // Holds 513 values, 0 to 512, to pair with "None" plus the numbers 1 to 512. The value is thus
    // the limit itself, with 0 for "None". Change both bounds together; the budget list below
    // follows the same pattern up to 1000.
    std::vector<int32_t> limiterValues;
    for (int i = 0; i <= 512; ++i)
        limiterValues.push_back(i);
    add({.name = "PolyLimiter", .engineMain = true}, items(Numbered("None", 1, 512), 0.0f, limiterValues));
    std::vector<int32_t> budgetValues;
    for (int i = 0; i <= 1000; ++i)
        budgetValues.push_back(i);
    add({.name = "PolyBudget", .engineMain = true}, items(Numbered("None", 1, 1000), 0.0f, budgetValues));
    add({.name = "PolyMaxAllowedCPU", .engineMain = true}, noFill);
    add({.name = "HardwareMappingChanged", .preset = true, .notSetModified = false}, items(offOn));
    add({.name = "EnableAccessibility", .ignoreOnLoad = true}, items(offOn));
    add({.name = "HardwareReceiveSoftConnect", .display = "Hardware Receive Soft Connect", .ignoreOnLoad = true,
         .vstFlags = VstFlags::ReadOnly},
        items(offOn, 1.0f));
    add({.name = "HardwareSendSoftConnect", .display = "Hardware Send Soft Connect", .ignoreOnLoad = true,
         .vstFlags = VstFlags::ReadOnly},
        items(offOn, 1.0f));
    add({.name = "WarnSafetyClip"}, noFill);
    add({.name = "GlobalInputMidiChannel", .text = "Defines the global input MIDI channel", .state = true,
         .pref = true},
        items(channels));
    return true;
}

// Does more than check: it also strips the saving flags from some declared parameters. Those
// changes remain even when a later check returns false.
bool ContentLoader::CheckVellmarMandatoryParameterDescriptors()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(mInstrumentId);
    // Expects an index just obtained from FindParamIndex, as the descriptor pointer is used
    // without a null test.
    auto clearStorage = [&](uint32_t localId) {
        ParamDescriptor* d = table.GetMutableDescriptor(localId);
        d->SetFlag(SavedInState, false);
        d->SetFlag(SavedInPreset, false);
        d->SetFlag(IgnoreOnLoad, true);
    };
    if (const auto id = table.FindParamIndex("PresetLoading"))
        clearStorage(*id);
    // A family is optional, but once its first member exists all 128 must follow at consecutive
    // indexes in numeric order. With KeyboardNote1 at index 40, KeyboardNote128 has to be at 167.
    // If the member ending in 1 is absent, the family counts as not declared and passes.
    auto checkRun = [&](const char* base, const char* message) {
        const auto first = table.FindParamIndex(std::string(base) + "1");
        if (!first)
            return true;
        const std::string stem = std::string(base);
        for (uint32_t i = 1; i <= 128; ++i) {
            const ParamDescriptor* d = table.GetMutableDescriptor(*first + i - 1);
            // The null test covers a run that goes past the end of the table; the name test
            // catches gaps and wrong order.
            if (!d || d->mName != stem + std::to_string(i)) {
                CLog::Log("description", 4, message);
                return false;
            }
        }
        return true;
    };
    if (!checkRun("KeyboardNote", "[XML] One parameter KeyboardNote is defined - 128 need to be defined to handle "
                                  "the keyboard gui automatically"))
        return false;
    if (!checkRun("NoteColor", "[XML] One parameter NoteColor is defined - 128 need to be defined to handle the "
                               "note colors automatically"))
        return false;
    // The two parameters below are required only when processors are in use.
    if (!mProcessors)
        return true;
    // Stops at the first missing name, so only one is logged even if both are absent.
    for (const char* name : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"}) {
        const auto id = table.FindParamIndex(name);
        if (!id) {
            CLog::Log("description", 4, "[XML] Cannot find mandatory parameter ", name);
            return false;
        }
        clearStorage(*id);
    }
    return true;
}

} // namespace Vellmar::WrapperLib
