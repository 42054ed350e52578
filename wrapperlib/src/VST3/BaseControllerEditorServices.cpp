// The small services the controller offers the editor: reserved-parameter
// writes, the computer keyboard's notes, the current preset, the
// accessibility-state file, the macro services and the two diagnostic dumps.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/GUI/AccessibilityState.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"
#include "wrapperlib/src/VST3/ReservedInternalPositions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {

// Positions in the registry's well-known table.
constexpr size_t kMonoPosition = 9;         // "Mono", then "MonoInput", "MonoOutput"
constexpr size_t kMonoInputPosition = 10;
constexpr size_t kMonoOutputPosition = 11;

// MIDI notes run from 0 to 127, and SendComputerKeyboardNote drops whatever lies outside that
// range.
constexpr int32_t kHighestNote = 127;
// A computer key has no velocity of its own, so every key press plays at this fixed value, about
// 0.787 on the parameter's 0 to 1 scale.
constexpr float kComputerKeyboardVelocity = 100.0f / 127.0f;
constexpr int32_t kEffectKind = 9;
constexpr int kHighestDumpSlot = 2;

// For a product the instrument table lists variations for, the current
// preset's identity gets the variation index trunc((variations - 1) x value)
// and the preset is set again.
void ApplyVariationToCurrentPreset(PresetManager& presets, uint32_t product, float value)
{
    // Products without an entry, or with an empty one, leave before the preset is touched. The
    // empty check also keeps size() - 1 below from wrapping round to a huge unsigned number.
    const auto& variations = DuveZezorizIdo::InstrumentVariations();
    const auto entry = variations.find(product);
    if (entry == variations.end() || entry->second.empty())
        return;
    DuveZezorizIdo::PresetData current = presets.GetCurrentPresetData();
    // The cast truncates: with four variations, 0.75 gives 3 x 0.75 = 2.25 and so index 2, and
    // only 1.0 reaches the last index, 3. A single variation gives 0 for any value from 0 to 1.
    current.id.variationIndex = static_cast<int32_t>(static_cast<float>(entry->second.size() - 1) * value);
    presets.SetCurrentPreset(current, 0);
}

} // namespace

// Note-off is a write of 0 to the same note. With force set, the write happens even when the note
// already holds that value, which is how a release can be made certain to reach listeners.
void BaseController::SendComputerKeyboardNote(int32_t note, bool on, bool force)
{
    if (note < 0 || note > kHighestNote)
        return;
    SetKeyboardNote(note, on ? kComputerKeyboardVelocity : 0.0f, force);
}

// Returns true when at least one of the three parameters was there and received an edit. Each is
// looked up on its own, so an instrument that has only some of them gets just those written.
bool BaseController::SetMonoModes(bool monoInput, bool monoOutput)
{
    if (!mParameterRegistry)
        return false;
    bool written = false;
    auto write = [&](size_t position, bool on) {
        const std::optional<uint32_t> id = mParameterRegistry->GetWellKnownParamId(position, 0);
        // The registry may know an identifier for which this controller holds no parameter object,
        // so both are checked before the edit.
        if (!id || GetParamObject(*id) == nullptr)
            return;
        PerformEdit(ToInt(EditSource::Engine), *id, ParamValue(on ? 1.0f : 0.0f));
        written = true;
    };
    // "Mono" is derived, on only when input and output are both mono: (true, false) writes 0, 1, 0
    // and (true, true) writes 1, 1, 1.
    write(kMonoPosition, monoInput && monoOutput);
    write(kMonoInputPosition, monoInput);
    write(kMonoOutputPosition, monoOutput);
    return written;
}

// Only whether instrumentId is zero matters: any other identifier writes 1, and zero marks the
// slot inactive.
void BaseController::SetSlotActive(int slotNumber, uint32_t instrumentId)
{
    // The well-known "SlotActive" run holds one identifier per part slot
    // (two); a slot number outside the run reaches no parameter.
    const std::vector<int32_t> run = GetSlotActiveRun();
    // Slot numbers start at 1 and the run at 0, so slot 2 uses run[1]. Slot 0 gives -1, which must
    // be rejected before the cast to size_t.
    const int offset = slotNumber - 1;
    if (offset < 0 || offset >= static_cast<int>(run.size()))
        return;
    // Logged after the range check, so a refused slot number leaves no line.
    CLog::Log("audio_engine", 2, "[Controller] set param SlotActive to ", instrumentId != 0 ? 1 : 0, " on slot ", slotNumber);
    const uint32_t id = static_cast<uint32_t>(run[static_cast<size_t>(offset)]);
    PerformEdit(ToInt(EditSource::Controller), id, ParamValue(instrumentId != 0 ? 1.0f : 0.0f));
}

void BaseController::ClearMidiControllerParam()
{
    if (!mParameterRegistry)
        return;
    const std::optional<uint32_t> id = mParameterRegistry->GetReservedInternalParamId(kMidiControllerPosition, 0);
    if (id && GetParamObject(*id) != nullptr)
        PerformEdit(ToInt(EditSource::Controller), *id, ParamValue(0.0f));
}

DuveZezorizIdo::PresetData BaseController::GetCurrentPresetData() const
{
    return mPresetManager ? mPresetManager->GetCurrentPresetData() : DuveZezorizIdo::PresetData();
}

// Null when slot 0 is empty or its instrument has no table. Otherwise the pointer refers to the
// shared table itself, which the caller must not delete.
const InstrumentParamDesc* BaseController::GetMainInstrumentDescriptors() const
{
    const uint32_t instrument = mSlotRecords[0].mInstrumentId;
    InstrumentParamDescArray& tables = InstrumentParamDescArray::GetInstance();
    return instrument != 0 && tables.Contains(instrument) ? &tables.Find(instrument) : nullptr;
}

bool BaseController::IsEffect() const
{
    return DuveZezorizIdo::GetInstrumentKind(mProductInstrumentIndex) == kEffectKind;
}

void BaseController::SaveAccessibilityState(bool enabled)
{
    WriteAccessibilityState(mAccessibilityStateFile, enabled);
}

// The first value is the stored state, the second whether the file was found; a missing file gives
// (false, false).
std::pair<bool, bool> BaseController::LoadAccessibilityState() const
{
    return ReadAccessibilityState(mAccessibilityStateFile);
}

// Slots count from 0 here, unlike in SetSlotActive. An empty slot or an instrument without a table
// returns false before any file is created.
bool BaseController::DumpParamNames(const std::string& path, int slot)
{
    if (slot < 0 || slot > kHighestDumpSlot)
        return false;
    const uint32_t instrument = mSlotRecords[static_cast<size_t>(slot)].mInstrumentId;
    if (instrument == 0 || !InstrumentParamDescArray::GetInstance().Contains(instrument))
        return false;
    std::string file = path;
    if (file.empty()) {
        std::string desktop;
        if (!GetKnownFolderPath(KnownFolder::Desktop, desktop))
            return false;
        file = desktop + "/" + GetInstrumentName(instrument, true) + "_ParamNames.xml";
    }
    // An exception from the writer is logged and turned into false, so it does not reach the
    // editor.
    try {
        return WriteParamNamesXML(file, instrument);
    } catch (const std::exception& exception) {
        CLog::Log("param", 4, "Parameter names not written to ", file, " : ", exception.what());
        return false;
    }
}

void BaseController::ApplyVariation(float value)
{
    const InstrumentParamDesc* descriptors = GetMainInstrumentDescriptors();
    if (descriptors == nullptr)
        return;
    const std::optional<uint32_t> local = descriptors->FindParamIndex("Variations");
    // A parameter of that name among the automatable ones is ignored; only an internal one counts
    // as the variation control.
    if (!local || !InternalParamIds::IsInternalParam(*local))
        return;
    // A missing parameter object skips just this write; the preset below is still updated.
    if (BaseParameter* parameter = GetParamObject(MakeFullParamId(0, *local)))
        parameter->SetValue(ParamValue(value), ToInt(EditSource::Controller), 1);
    if (mPresetManager)
        ApplyVariationToCurrentPreset(*mPresetManager, mProductInstrumentIndex, value);
}

bool BaseController::IsAnyMacroEdited() const
{
    if (!mParamMappingMgr || !mParameterRegistry)
        return false;
    const std::optional<uint32_t> edited = FindReservedParamId("Macro Edited", 0);
    if (!edited)
        return false;
    // The number of items of "Macro Edited" serves as the number of macros to check; the
    // parameter's current value is not read.
    const int32_t count = mParameterRegistry->GetParamInterface(*edited).GetNbItems();
    for (int32_t macro = 0; macro < count; ++macro)
        if (mParamMappingMgr->IsMacroMapped(macro))
            return true;
    return false;
}

bool BaseController::QueryMacroTargets() const
{
    return mParamMappingMgr && mParamMappingMgr->HasInternalDestination();
}

bool BaseController::ApplyMacroOperation(int slot, std::optional<int> macroIndex)
{
    return mParamMappingMgr && mParamMappingMgr->GenerateMacros(slot, macroIndex);
}

// True means that a mapping manager was there to ask, not that a mapping was found.
// AutomapCurrentSlot follows the same rule.
bool BaseController::LoadMacroMapping(int slot, std::optional<int> macroIndex)
{
    if (!mParamMappingMgr)
        return false;
    mParamMappingMgr->LoadCurrentSlot(2, false, false, false, slot, macroIndex);
    return true;
}

bool BaseController::AutomapCurrentSlot()
{
    if (!mParamMappingMgr)
        return false;
    mParamMappingMgr->LoadCurrentSlot(2, true, true, false, 0, std::nullopt);
    return true;
}

bool BaseController::WriteNksPages(const std::string& file, juce::PopupMenu& menu) const
{
    namespace v1 = nks::metadata::v1;
    const v1::ParameterNavigation navigation = BuildNksNavigation();
    // Binary mode keeps the line ends as plain "\n" on each platform, and trunc replaces an
    // earlier dump.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // One counter runs through all the submenus, so no two items share an id. It is raised before
    // use because JUCE reserves 0 for a menu closed without a choice.
    int itemId = 0;
    const auto line = [&](juce::PopupMenu& into, const std::string& prefix, const v1::Parameter& parameter) {
        const std::string text = std::to_string(parameter.id) + " " + parameter.name;
        out << prefix << text << "\n";
        into.addItem(++itemId, juce::String::fromUTF8(text.c_str()));
    };

    out << "# PERFORMANCE\n";
    juce::PopupMenu performance;
    for (const v1::Section& section : navigation.performanceMode)
        for (const v1::Parameter& parameter : section.parameters)
            line(performance, "--- ", parameter);
    menu.addSubMenu("Performance", performance);

    out << "# GROUPS\n";
    for (const v1::Group& group : navigation.groups) {
        out << "# " << group.name << "\n";
        juce::PopupMenu groupMenu;
        // A group with a single section lists its parameters directly in the group's menu, while
        // the file still gets the section's heading.
        const bool sectionMenus = group.sections.size() >= 2;
        for (const v1::Section& section : group.sections) {
            out << "=== " << section.name << "\n";
            juce::PopupMenu sectionMenu;
            for (const v1::Parameter& parameter : section.parameters)
                line(sectionMenus ? sectionMenu : groupMenu, "----- ", parameter);
            // addSubMenu takes the menu by value, so the section's items must be in it before this
            // call; the group menu below follows the same order.
            if (sectionMenus)
                groupMenu.addSubMenu(juce::String::fromUTF8(section.name.c_str()), sectionMenu);
        }
        menu.addSubMenu(juce::String::fromUTF8(group.name.c_str()), groupMenu);
    }
    // Flushing first lets a failed write of buffered text show in the result. A file that could
    // not be opened also gives false, yet the menu is filled all the same.
    out.flush();
    return static_cast<bool>(out);
}

void BaseController::DumpNksPages()
{
    std::string desktop;
    if (!GetKnownFolderPath(KnownFolder::Desktop, desktop))
        return;
    // The table's name without edition; empty for an instrument it does not list.
    const std::string file =
        desktop + "/" + DuveZezorizIdo::GetInstrumentName(mSlotRecords[0].mInstrumentId, false) + "_NKS2.txt";
    juce::PopupMenu menu;
    // A failed file is only logged, and the menu is still shown.
    if (!WriteNksPages(file, menu))
        CLog::Log("param", 4, "Host pages not written to ", file);
    // The menu opens on the display under the mouse; without a display there is none.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;
    const juce::Point<int> mouse = juce::Desktop::getMousePosition();
    // The call returns at once and carries no callback, so picking an item changes nothing; the
    // menu is for reading.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({mouse.x, mouse.y, 1, 1}));
}

std::shared_ptr<ContentLoader> BaseController::CreateContentLoader(uint32_t instrumentId, bool processors,
                                                                   std::vector<std::string> controllerNames)
{
    return std::make_shared<ContentLoader>(instrumentId, processors, std::move(controllerNames));
}

} // namespace Vellmar::WrapperLib
