// The MIDI configuration's controller assignments: which parameter a
// controller of a channel drives, with its range, relative mode and takeover.
// Both MIDI paths look assignments up here and apply them through
// ControllerValueRule.cpp.
#include "wrapperlib/src/Midi/MidiConfigManager.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::WrapperLib {

namespace {
// The position of a name is also its index in defaultConfigPerController, so reordering the table
// would attach stored defaults to other controllers. The generic entry has to stay first, because
// an unknown name gives index 0.
constexpr std::array<std::string_view, MidiConfigManager::kNbControllerNames> kControllerNames = {
    "Generic MIDI Controller", "Generic 9 Knobs", "Generic 9 Knobs + 9 Faders", "Quillet", "Cobaltyne VST",
    "Pendrel mk3", "Pendrel mkII", "Pendrel", "Pendrel Compact mk3", "Pendrel Compact", "Fennick 3",
    "Fennick mkII", "Fennick", "Tavrin", "Factory", "Tolvane"};
// Searched in this order for a family name contained in the controller name. Index 0 is also the
// answer when none is found, so "Generic" must stay first.
constexpr std::array<std::string_view, 3> kControllerFamilies = {"Generic", "Fennick 3", "Pendrel"};

} // namespace

// Publishing at once means that a reader finds a snapshot, if an empty one, before any
// configuration is loaded. AcquireSnapshot relies on this and does not test for null.
MidiConfigManager::MidiConfigManager() { PublishCurrentMidiConfigs(); }

MidiConfigManager::~MidiConfigManager() = default;

const std::array<std::string_view, MidiConfigManager::kNbControllerNames>& MidiConfigManager::ControllerNames()
{
    return kControllerNames;
}

const std::array<std::string_view, 3>& MidiConfigManager::ControllerFamilies() { return kControllerFamilies; }

// A factory and a user configuration may share a name, so both name and flag have to agree.
// Returns -1 when there is no such entry.
int MidiConfigManager::FindMidiConfigIndex(const MidiConfigId& id, const ConfigList& list) const
{
    // Stored names are cut to 127 bytes: an id names its configuration by the same cut.
    const std::string name = MidiAssignmentConfig::CutName(id.name);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].GetName() == name && list[i].factory == id.factory)
            return static_cast<int>(i);
    return -1;
}

void MidiConfigManager::RemoveMidiConfig(const MidiConfigId& id)
{
    const int index = FindMidiConfigIndex(id, mainConfigs);
    if (index >= 0) {
        mainConfigs.erase(mainConfigs.begin() + index);
        // The current configuration is a copy and would outlive its erased entry, so the selection
        // moves to the factory "Empty".
        if (id.name == currentMainName)
            SetCurrentMidiConfigName({"Empty", true});
    }
    // The defaults per controller name user configurations, so removing a factory one does not
    // concern them. An empty string stands for no default.
    if (!id.factory) {
        const auto named = std::find(defaultConfigPerController.begin(), defaultConfigPerController.end(), id.name);
        if (named != defaultConfigPerController.end())
            named->clear();
    }
}

// Replaces the entry with this id or appends a new one. The configuration keeps its own factory
// flag, so that flag has to agree with id.factory for a later lookup by the same id to succeed.
// The working copy and the published snapshot are not touched: a caller that stores the current
// configuration has to select it again.
void MidiConfigManager::StoreMidiConfig(const MidiConfigId& id, MidiAssignmentConfig config, ConfigList& list)
{
    config.modified = false;
    // The configuration carries the name of the id it is stored under.
    if (config.GetName() != MidiAssignmentConfig::CutName(id.name))
        config.SetName(id.name, config.factory);
    const int index = FindMidiConfigIndex(id, list);
    if (index >= 0)
        list[static_cast<std::size_t>(index)] = std::move(config);
    else
        list.push_back(std::move(config));
}

void MidiConfigManager::StoreMidiConfig(const MidiConfigId& id, MidiAssignmentConfig config, bool side)
{
    StoreMidiConfig(id, std::move(config), ListOfSide(side));
}

// Unlike storing, merging does not add anything: an id without an entry is ignored. This is how a
// user's controllers file changes factory slots without bringing in configurations of its own.
void MidiConfigManager::MergeMidiConfig(const MidiConfigId& id, MidiAssignmentConfig config, ConfigList& list)
{
    const int index = FindMidiConfigIndex(id, list);
    if (index < 0)
        return;
    config.modified = false;
    list[static_cast<std::size_t>(index)].MergeEditableValues(config);
}

void MidiConfigManager::MergeMidiConfig(const MidiConfigId& id, MidiAssignmentConfig config, bool side)
{
    MergeMidiConfig(id, std::move(config), ListOfSide(side));
}

bool MidiConfigManager::HasMidiConfig(const MidiConfigId& id, const ConfigList& list) const
{
    return FindMidiConfigIndex(id, list) != -1;
}

bool MidiConfigManager::HasMidiConfig(const MidiConfigId& id) const { return HasMidiConfig(id, mainConfigs); }

// Returns a reference in both cases, to the shared empty configuration when the id is unknown. A
// reference into the list is good only until the list is changed, since adding or erasing may move
// the entries.
const MidiAssignmentConfig& MidiConfigManager::GetMidiConfig(const MidiConfigId& id, const ConfigList& list) const
{
    const int index = FindMidiConfigIndex(id, list);
    return index >= 0 ? list[static_cast<std::size_t>(index)] : emptyConfig;
}

const MidiAssignmentConfig& MidiConfigManager::GetMidiConfig(const MidiConfigId& id) const
{
    return GetMidiConfig(id, mainConfigs);
}

std::vector<std::string> MidiConfigManager::GetMidiConfigNames(bool factory) const
{
    std::vector<std::string> names;
    for (const MidiAssignmentConfig& config : mainConfigs)
        if (config.factory == factory)
            names.emplace_back(config.GetName());
    return names;
}

std::size_t MidiConfigManager::GetMidiConfigCount() const { return mainConfigs.size(); }

// Gives access to the working copy of one side, true being the controller side. Changes made
// through it reach the readers only with the next publish, and the main list only with a commit.
MidiAssignmentConfig& MidiConfigManager::GetCurrentMidiConfig(bool side)
{
    return side ? currentControllerConfig : currentMainConfig;
}

const std::string& MidiConfigManager::GetCurrentMidiConfigName() const { return currentMainName; }

// Selecting copies the list entry into the working copy, so edits that were not committed are
// lost, even when the same name is selected again. Takeover states are reset only if the name
// changes. Listeners are not told; callers that need this do it themselves.
void MidiConfigManager::SetCurrentMidiConfigName(const MidiConfigId& id)
{
    if (id.name != currentMainName)
        ResetAllTakeoverStates();
    currentMainName = id.name;
    CLog::Log("midi", 2, "SetCurrentMidiConfigName ", id.name);
    // An unknown id falls back to the first entry of the list, and with an empty list the working
    // copy stays as it was.
    const int index = FindMidiConfigIndex(id, mainConfigs);
    if (index >= 0)
        currentMainConfig = mainConfigs[static_cast<std::size_t>(index)];
    else if (!mainConfigs.empty())
        currentMainConfig = mainConfigs.front();
    PublishCurrentMidiConfigs();
}

void MidiConfigManager::SetCurrentFallbackMidiConfigName(const std::string& name)
{
    // Worked out before the current name is overwritten, because the notification at the end still
    // depends on it.
    const bool changed = name != currentControllerName;
    if (changed) {
        ResetAllTakeoverStates();
        // The working copy of the configuration being left goes back into the list first, so its
        // edits survive a switch without a commit. This has to come before the copy is replaced
        // below. Controller configurations are looked up as factory ones throughout.
        const int previous = FindMidiConfigIndex({currentControllerName, true}, controllerConfigs);
        if (previous >= 0)
            controllerConfigs[static_cast<std::size_t>(previous)] = currentControllerConfig;
    }
    CLog::Log("midi", 2, "SetCurrentFallbackMidiConfigName ", name);
    const int index = FindMidiConfigIndex({name, true}, controllerConfigs);
    if (index >= 0) {
        currentControllerName = name;
        currentControllerConfig = controllerConfigs[static_cast<std::size_t>(index)];
    } else {
        // Here an unknown name selects nothing, where the main side would take the first entry.
        currentControllerName.clear();
        currentControllerConfig = emptyConfig;
    }
    PublishCurrentMidiConfigs();
    // Listeners are called after the publish, so one that reads the assignments finds the new
    // ones.
    if (changed)
        for (IListener* listener : listeners)
            listener->OnFallbackMidiConfigChanged();
}

std::string MidiConfigManager::GetCurrentFallbackMidiConfigName() const { return currentControllerName; }

bool MidiConfigManager::HasFallbackMidiConfig(const std::string& name) const
{
    return HasMidiConfig({name, true}, controllerConfigs);
}

// The first edit of a factory configuration on the main side turns the working copy into a user
// configuration; the factory entry in the list stays as it was. With "Generic" current and no user
// "Generic", the name is kept; if there is one, the copy becomes "Generic_1". The controller side
// is just flagged.
void MidiConfigManager::MarkCurrentMidiConfigModified(bool side)
{
    if (side) {
        currentControllerConfig.modified = true;
        return;
    }
    if (!currentMainConfig.modified && currentMainConfig.factory) {
        // The name is cut before its suffix, so that the cut name is the one tested
        // for a collision and record and current name stay the same.
        std::string candidate = MidiAssignmentConfig::CutName(currentMainName);
        for (int i = 1; i <= 99 && HasMidiConfig({candidate, false}); ++i) {
            const std::string suffix = "_" + std::to_string(i);
            // With names of at most 127 bytes, the suffix "_1" leaves 125 for the name and "_10"
            // leaves 124.
            candidate = MidiAssignmentConfig::CutName(currentMainName, MidiAssignmentConfig::kMaxNameBytes - suffix.size()) +
                        suffix;
        }
        // Name and copy change together, since a commit looks for the list entry by this name and
        // the copy's factory flag.
        currentMainName = candidate;
        currentMainConfig.SetName(candidate, false);
    }
    currentMainConfig.modified = true;
}

void MidiConfigManager::CommitCurrentMidiConfig(bool side)
{
    MidiAssignmentConfig& working = GetCurrentMidiConfig(side);
    if (!working.modified)
        return;
    // Cleared before copying, so that the list entry is stored as unmodified too.
    working.modified = false;
    ConfigList& list = ListOfSide(side);
    const std::string& name = side ? currentControllerName : currentMainName;
    const int index = FindMidiConfigIndex({name, working.factory}, list);
    if (index >= 0) {
        list[static_cast<std::size_t>(index)] = working;
    } else {
        // The usual way here is a factory configuration that an edit has made a user one: its new
        // id is not listed yet, so it is appended and the factory entry remains.
        list.push_back(working);
        CLog::Log("midi", 3, "Cannot find current midi config in list. A new one will be created.");
    }
}

// The order is shared by the methods that edit an assignment: change the working copy, mark it,
// publish, then notify. Marking may rename the copy, so it has to come before the snapshot is
// taken.
void MidiConfigManager::SetIsRelative(bool isRelative, int controller, int channel, bool side)
{
    GetCurrentMidiConfig(side).SetIsRelative(controller, channel, isRelative);
    MarkCurrentMidiConfigModified(side);
    PublishCurrentMidiConfigs();
    for (IListener* listener : listeners)
        listener->OnIsRelativeChanged(controller, side);
}

void MidiConfigManager::SetMinMax(float min, float max, int controller, int channel, bool side)
{
    GetCurrentMidiConfig(side).SetMinMax(controller, channel, min, max);
    MarkCurrentMidiConfigModified(side);
    PublishCurrentMidiConfigs();
    for (IListener* listener : listeners)
        listener->OnMinMaxChanged(controller, channel, min, max, side);
}

// Not counted as an edit: the copy is not marked modified, so a factory configuration stays one,
// and listeners are not called. The same goes for the three setters that follow. Returns whether
// the slot exists.
bool MidiConfigManager::SetEditable(bool editable, int controller, int channel, bool side)
{
    const bool exists = GetCurrentMidiConfig(side).SetEditable(controller, channel, editable);
    PublishCurrentMidiConfigs();
    return exists;
}

void MidiConfigManager::SetRpnEditable(bool editable, int number, int channel, bool isNrpn, bool side)
{
    GetCurrentMidiConfig(side).SetRpnEditable(number, channel, editable, isNrpn);
    PublishCurrentMidiConfigs();
}

void MidiConfigManager::SetNonExclusive(bool nonExclusive, int controller, int channel, bool side)
{
    GetCurrentMidiConfig(side).SetNonExclusive(controller, channel, nonExclusive);
    PublishCurrentMidiConfigs();
}

void MidiConfigManager::SetRpnNonExclusive(bool nonExclusive, int number, int channel, bool isNrpn, bool side)
{
    GetCurrentMidiConfig(side).SetRpnNonExclusive(number, channel, nonExclusive, isNrpn);
    PublishCurrentMidiConfigs();
}

// Assigns the parameter to a slot or, with controller -1, takes its CC assignments away. Returns
// false if there was nothing to take away or the slot is out of range.
bool MidiConfigManager::SetMIDICCAssigned(int32_t paramId, int controller, int channel, bool side)
{
    CLog::Log("midi", 1, "MidiConfigManager::SetMIDICCAssigned [CC ", controller, ",Ch", channel, "]");
    MidiAssignmentConfig& config = GetCurrentMidiConfig(side);
    if (controller == -1) {
        // A separate list of pairs is needed because the removals below change the index that this
        // lookup walks through.
        const std::vector<std::pair<int, int>> all = GetAssignmentsForParam(paramId, side, false);
        if (all.empty())
            return false;
        const std::vector<std::pair<int, int>> nonExclusive = GetAssignmentsForParam(paramId, side, true);
        if (!nonExclusive.empty() && config.IsNonExclusive(controller, channel))
            return true;
        for (const auto& [c, ch] : all) {
            // Non-exclusive assignments survive the removal. With a parameter on CC 20 and on a
            // non-exclusive CC 21, the loop removes CC 20 alone.
            if (std::find(nonExclusive.begin(), nonExclusive.end(), std::pair{c, ch}) != nonExclusive.end())
                continue;
            config.RemoveCCAssignment(c, ch);
            MarkCurrentMidiConfigModified(side);
            ResetTakeoverState(c, ch);
            // Published inside the loop, so that at each notification the snapshot already lacks
            // the slot being reported. Parameter -1 tells listeners that the slot is now free.
            PublishCurrentMidiConfigs();
            NotifyAssignmentChanged(-1, c, ch, 0.0f, 0.0f, side);
        }
        return true;
    }
    // Controllers below -1 are refused too: they would alias the channel below's slots.
    if (!IsValidSlot(controller, channel)) {
        GetAssignmentIndex(controller, channel);
        return false;
    }
    config.AddCCAssignment(controller, channel, paramId, false, false);
    MarkCurrentMidiConfigModified(side);
    // The takeover state belongs to what the slot drove before and must not carry over to the new
    // parameter.
    ResetTakeoverState(controller, channel);
    PublishCurrentMidiConfigs();
    NotifyAssignmentChanged(paramId, controller, channel, 0.0f, 1.0f, side);
    return true;
}

void MidiConfigManager::NotifyMidiConfigChanged()
{
    for (IListener* listener : listeners)
        listener->OnMidiConfigChanged();
}

void MidiConfigManager::NotifyAssignmentChanged(int32_t paramId, int controller, int channel, float min, float max,
                                                bool side)
{
    for (IListener* listener : listeners)
        listener->OnAssignmentChanged(paramId, controller, channel, min, max, side);
}

// The index holds CC, RPN and NRPN assignments of a parameter together, so the other kinds are
// skipped. Each pair is controller, then channel. The result is a copy and stays valid while the
// configuration is edited.
std::vector<std::pair<int, int>> MidiConfigManager::GetAssignmentsForParam(int32_t paramId, bool side,
                                                                           bool nonExclusiveOnly) const
{
    const MidiAssignmentConfig& config = side ? currentControllerConfig : currentMainConfig;
    std::vector<std::pair<int, int>> pairs;
    auto [it, end] = config.paramIndex.equal_range(paramId);
    for (; it != end; ++it) {
        const ParamAssignmentRef& ref = it->second;
        if (ref.kind != AssignmentKind::CC)
            continue;
        if (nonExclusiveOnly && !config.IsNonExclusive(ref.number, ref.channel))
            continue;
        pairs.emplace_back(ref.number, ref.channel);
    }
    return pairs;
}

// Needs the exact name. An unknown one is logged and treated as the generic controller; an empty
// one gives the same index without a log line.
std::size_t MidiConfigManager::GetControllerIndex(const std::string& controllerName)
{
    for (std::size_t i = 0; i < kControllerNames.size(); ++i)
        if (kControllerNames[i] == controllerName)
            return i;
    if (!controllerName.empty())
        CLog::Log("midi", 4, "Unknown midi controller name required ", controllerName);
    return 0;
}

// A family matches anywhere in the name: "Pendrel Compact mk3" gives 2, while "Fennick mkII" does
// not contain "Fennick 3" and gives 0.
std::size_t MidiConfigManager::GetControllerFamilyIndex(const std::string& controllerName)
{
    for (std::size_t i = 0; i < kControllerFamilies.size(); ++i)
        if (controllerName.find(kControllerFamilies[i]) != std::string::npos)
            return i;
    return 0;
}

// A default stored for this exact controller wins and names a user configuration; otherwise the
// factory configuration of its family is taken. For "Pendrel mk3" without a default that is the
// factory "Pendrel". Listeners are called even if the selection stays the same.
void MidiConfigManager::SelectMidiConfigForController(const std::string& controllerName)
{
    const std::size_t index = GetControllerIndex(controllerName);
    if (!defaultConfigPerController[index].empty())
        SetCurrentMidiConfigName({defaultConfigPerController[index], false});
    else
        SetCurrentMidiConfigName({std::string(kControllerFamilies[GetControllerFamilyIndex(controllerName)]), true});
    NotifyMidiConfigChanged();
}

// Looks for a factory configuration with exactly this name and leaves the selection alone if there
// is none.
void MidiConfigManager::LoadControllerDefaultConfig(const std::string& controllerName)
{
    const MidiConfigId id{controllerName, true};
    if (HasMidiConfig(id))
        SetCurrentMidiConfigName(id);
}

void MidiConfigManager::SetMainConfigFirst(bool value)
{
    mainConfigFirst = value;
    PublishCurrentMidiConfigs();
}

// Gives a reader the current snapshot without a lock. The hazard slot of its bank announces the
// pointer, and the pointer is returned only if it is still published afterwards. Suppose a reader
// loads A, and B is published and A freed before A is announced: the second load yields B, so A is
// not used and the loop announces B instead. A bank has a single slot, so it serves one reader at
// a time, who has to call ReleaseSnapshot when done.
const MidiConfigManager::Snapshot* MidiConfigManager::AcquireSnapshot(int bank) const
{
    std::atomic<const Snapshot*>& hazard = hazards[static_cast<std::size_t>(bank)];
    const Snapshot* snapshot = published.load();
    for (;;) {
        hazard.store(snapshot);
        const Snapshot* again = published.load();
        if (again == snapshot)
            return snapshot;
        snapshot = again;
    }
}

// Frees nothing itself. The snapshot may be deleted by the next publish, so the pointer must not
// be used after this call.
void MidiConfigManager::ReleaseSnapshot(int bank) const { hazards[static_cast<std::size_t>(bank)].store(nullptr); }

// Copies both working configurations into a new snapshot that is not changed afterwards, so
// readers see either the old state or the new one as a whole. There is no lock around the owner
// and the pending list, so calls must not overlap one another.
void MidiConfigManager::PublishCurrentMidiConfigs()
{
    auto fresh = std::make_unique<Snapshot>();
    fresh->main = currentMainConfig;
    fresh->controller = currentControllerConfig;
    fresh->mainConfigFirst = mainConfigFirst;
    fresh->globalTakeoverMode = globalTakeoverMode;
    // Keeps the old snapshot alive while the published pointer still names it. It joins the
    // pending list only after the pointer has moved on, because a reader could otherwise pick it
    // up after the hazard slots were checked.
    std::unique_ptr<const Snapshot> replaced = std::move(publishedOwner);
    publishedOwner = std::move(fresh);
    published.store(publishedOwner.get());
    if (replaced)
        pendingRelease.push_back(std::move(replaced));
    ReclaimPending();
}

// Deletes the replaced snapshots that no hazard slot names. One still in use stays in the list and
// is looked at again on the next publish, so the deletion happens on the publishing side and not
// in the reader.
void MidiConfigManager::ReclaimPending()
{
    std::erase_if(pendingRelease, [this](const std::unique_ptr<const Snapshot>& snapshot) {
        for (const auto& hazard : hazards)
            if (hazard.load() == snapshot.get())
                return false;
        return true;
    });
}

} // namespace Vellmar::WrapperLib
