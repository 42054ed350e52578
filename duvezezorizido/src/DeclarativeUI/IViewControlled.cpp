/*
 * Implements a widget's binding to an ordered list of parameters. Each entry pairs an id with a
 * controller and a notify flag; construction fills the entries, then links the view to its
 * component. Id-based reads and writes resolve their entry through GetParameterController, while
 * the "Notified" operations walk the flagged entries directly. SwitchParam sets currentIndex,
 * which from then on overrides the id a caller passes to that lookup. Code that changes ids must
 * set entryIndexStale, and code that moves entries must link the controllers to their learn
 * records again. The derived param-list view fixes entry i as role i and mirrors the ids in
 * paramList.
 */
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentSlots.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

using DeclarativeUI::IParameterController;

namespace {
constexpr const char* kParamListSource = "duvezezorizido/src/DeclarativeUI/IViewControlledWithParamList";
// The fixed place the error of a declared title no role has names.
constexpr const char* kUnsupportedTitleSource = "DeclarativeUI/IViewControlledWithParamList";
} // namespace

// The component is linked last: if creating the controllers throws, the component never points at
// a half-built view.
IViewControlled::IViewControlled(DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds, SmartComponent* component)
    : generator(generator), component(component)
{
    // An empty list is allowed here, although InitParameterControllers throws on one. Such a view
    // starts without entries and needs no generator yet.
    if (!paramIds.empty())
        InitParameterControllers(paramIds);
    if (component)
        component->viewController = this;
}

// An id of -1 still makes a list of one, so the view gets one unbound entry and the generator must
// not be null.
IViewControlled::IViewControlled(DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                                 SmartComponent* component)
    : IViewControlled(generator, std::vector<int32_t>{paramId}, component)
{
}

IViewControlled::~IViewControlled()
{
    // Another view may have taken over the component since, so only a link to this view is
    // cleared. The component is dereferenced here and must still be alive.
    if (component && component->viewController == this)
        component->viewController = nullptr;
}

std::string IViewControlled::ComponentName() const
{
    return component ? component->GetComponentName() : std::string();
}

void IViewControlled::UpdateHasController()
{
    // A cached answer that does not follow the entries by itself; it has to be recomputed after
    // controllers are added or removed.
    hasController = std::any_of(entries.begin(), entries.end(), [](const ParamEntry& e) { return e.controller != nullptr; });
}

// ---- Built-in signals and slots ----

bool IViewControlled::CreateSignal(const std::string& name)
{
    if (!component)
        return false;
    // The signal type is taken from the unique_ptr member passed in, so one body serves three
    // different signatures. The view owns the signal and the component receives only the raw
    // pointer.
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        member = std::make_unique<SignalType>();
        component->RegisterSignal(name, member.get());
        return true;
    };
    if (name == "ParameterValueChanged")
        return make(parameterValueChangedSignal);
    if (name == "ParameterValueChangedWithParamId")
        return make(parameterValueChangedWithParamIdSignal);
    if (name == "DiscreteParameterValueChanged")
        return make(discreteParameterValueChangedSignal);
    return false;
}

bool IViewControlled::CreateSlot(const std::string& name)
{
    if (!component)
        return false;
    // std::function deduces the slot's signature from the lambda's parameters, so changing a
    // parameter type below changes the type that is registered. The lambdas capture this and must
    // not run after the view is gone.
    const auto add = [this, &name](auto function) {
        component->RegisterSlot(name, std::function(function));
        return true;
    };
    if (name == "SwitchParam")
        return add([this](int index) { SwitchParam(index); });
    // The string argument is ignored. One default, that of the first or current entry, goes to
    // every notified entry; ResetToDefaults is what gives each entry its own.
    if (name == "ResetParam")
        return add([this](const std::string&) { SetNotifiedParamsValue(GetParamDefaultValue(-1), true); });
    if (name == "SetParamValue")
        return add([this](double value) { SetNotifiedParamsValue(static_cast<float>(value), true); });
    // Unbound entries are flagged too, which has no effect on writes because those also test for a
    // controller.
    if (name == "Parameter_NotifyAll")
        return add([this]() {
            for (ParamEntry& entry : entries)
                entry.notify = true;
        });
    // This flags entry 0 even when it is unbound, whereas InitParameterControllers flags the first
    // valid id.
    if (name == "Parameter_NotifyFirst")
        return add([this]() {
            for (ParamEntry& entry : entries)
                entry.notify = false;
            if (!entries.empty())
                entries.front().notify = true;
        });
    if (name == "Parameter_NotifyIdx")
        return add([this](int index, int on) { SetNotifyIdx(index, on); });
    // The order matters: the entry is rebound first, then the cached flag and the derived class's
    // copy of the id follow, and the view refreshes last so that it reads the new binding. A
    // negative index turns into a huge size_t, which SetParamIdForIndex ignores.
    if (name == "SetParamIdForIndex")
        return add([this](int index, int paramId) {
            SetParamIdForIndex(static_cast<size_t>(index), paramId);
            UpdateHasController();
            OnParamIdForIndexChanged(index, paramId);
            UpdateViewFromModel(paramId);
        });
    // Both names share one body. The choice is computed when the slot is registered and captured
    // by value, because name is only a reference to the caller's string.
    if (name == "SelectControllerForAssignment" || name == "UnselectControllerForAssignment")
        return add([this, release = name == "UnselectControllerForAssignment"]() {
            for (ParamEntry& entry : entries)
                if (entry.controller)
                    entry.controller->SelectForAssignment(release, true);
        });
    return false;
}

// ---- Reads ----

int32_t IViewControlled::GetParamPlugInsBinding(int32_t paramId)
{
    return GetParameterController(paramId).GetPlugInsBinding();
}

std::string IViewControlled::GetParamName(int32_t paramId) { return GetParameterController(paramId).GetName(); }

std::string IViewControlled::GetParamObjectName(int32_t paramId)
{
    return GetParameterController(paramId).GetParamName();
}

std::string IViewControlled::GetParamDisplayName(int32_t paramId)
{
    return GetParameterController(paramId).GetDisplayName();
}

std::string IViewControlled::GetParamValueText(int32_t paramId)
{
    return GetParameterController(paramId).GetValueText();
}

std::string IViewControlled::GetParamDescriptionText(int32_t paramId)
{
    return GetParameterController(paramId).GetDescription();
}

// The reference comes from the controller, so do not hold it across SetParamIdForIndex or
// ResetParamIds, which can destroy that controller.
const std::vector<std::string>& IViewControlled::GetParamTextArray(int32_t paramId)
{
    return GetParameterController(paramId).GetTextArray();
}

std::string IViewControlled::GetValueText(int32_t paramId)
{
    return FormatFixedC(GetParameterController(paramId).GetValue());
}

float IViewControlled::GetParamDefaultValue(int32_t paramId)
{
    return GetParameterController(paramId).GetDefaultValue();
}

bool IViewControlled::IsParamDiscrete(int32_t paramId) { return GetParameterController(paramId).IsDiscrete(); }

int32_t IViewControlled::GetParamNbValues(int32_t paramId) { return GetParameterController(paramId).GetNbValues(); }

// This and the next two methods use the same filter and order, so item k of each list describes
// the same entry as long as nothing changes between the calls. Positions are not entry indices:
// with entries 0 and 2 notified, entry 2 is item 1.
std::vector<std::string> IViewControlled::GetNotifiedParamNames()
{
    std::vector<std::string> names;
    for (const ParamEntry& entry : entries)
        if (entry.notify && entry.controller)
            names.push_back(entry.controller->GetName());
    return names;
}

std::vector<std::string> IViewControlled::GetNotifiedParamValueTexts()
{
    std::vector<std::string> texts;
    for (const ParamEntry& entry : entries)
        if (entry.notify && entry.controller)
            texts.push_back(entry.controller->GetValueText());
    return texts;
}

std::vector<float> IViewControlled::GetNotifiedParamValues()
{
    std::vector<float> values;
    for (const ParamEntry& entry : entries)
        if (entry.notify && entry.controller)
            values.push_back(entry.controller->GetValue());
    return values;
}

// A set tooltip name skips the controller lookup, so the title is then available even for a view
// whose lookup would throw.
std::string IViewControlled::GetTooltipTitle(int32_t paramId)
{
    return tooltipName.empty() ? GetParamDisplayName(paramId) : tooltipName;
}

void IViewControlled::CollectParamInfo(std::vector<ParamTooltipInfo>& lines)
{
    lines.clear();
    ParamTooltipInfo line;
    // Throws when the addressed entry has no controller, leaving the list cleared.
    IParameterController& first = GetParameterController(-1);
    // This selects the same position as GetParameterController(-1) does in id mode: the first
    // entry.
    line.paramId = GetParamIdFromIdx(currentIndex == -1 ? 0 : currentIndex);
    line.title = GetTooltipTitle(-1);
    // In id mode a derived view can redirect this text by overriding GetTooltipParamId, while the
    // numeric value still comes from the first entry.
    line.text = GetParamValueText(GetTooltipParamId());
    line.colour = tooltipColour;
    line.valueText = FormatFixedC(first.GetValue());
    line.name = GetParamName(-1);
    lines.push_back(std::move(line));
}

void IViewControlled::CollectMainParamInfo(std::vector<ParamTooltipInfo>& lines)
{
    lines.clear();
    const auto bound = std::find_if(entries.begin(), entries.end(),
                                    [](const ParamEntry& entry) { return entry.controller != nullptr; });
    // Having no bound entry is a normal case here: the list stays empty and nothing is thrown.
    if (bound == entries.end())
        return;
    ParamTooltipInfo line;
    line.paramId = bound->paramId;
    line.title = GetTooltipTitle(bound->paramId);
    line.text = GetParamValueText(bound->paramId);
    line.colour = tooltipColour;
    line.valueText = FormatFixedC(bound->controller->GetValue());
    line.name = bound->controller->GetName();
    lines.push_back(std::move(line));
}

// Fills only id, title and text; the colour and the remaining fields keep their defaults.
void IViewControlled::CollectParamDescriptionInfo(std::vector<ParamTooltipInfo>& lines)
{
    lines.clear();
    ParamTooltipInfo line;
    line.paramId = GetTooltipParamId();
    line.title = GetTooltipTitle(-1);
    line.text = GetParamDescriptionText(GetTooltipParamId());
    lines.push_back(std::move(line));
}

// ---- Writes ----

void IViewControlled::SetNotifiedParamsData(const std::string& data, bool update)
{
    for (ParamEntry& entry : entries)
        if (entry.notify && entry.controller)
            entry.controller->SetData(data.data(), data.size(), update);
}

int32_t IViewControlled::SetNotifiedParamsValue(float normalized, bool update)
{
    int32_t result = 0;
    for (ParamEntry& entry : entries)
        if (entry.notify && entry.controller)
            result = entry.controller->SetValue(normalized, update) ? 1 : 0;
    return result;
}

void IViewControlled::SetParamDataById(int32_t paramId, const std::string& data, bool update)
{
    GetParameterController(paramId).SetData(data.data(), data.size(), update);
}

void IViewControlled::SetParamValueById(int32_t paramId, double normalized, bool update)
{
    GetParameterController(paramId).SetValue(static_cast<float>(normalized), update);
}

void IViewControlled::SetParamTextById(int32_t paramId, const std::string& text, bool update)
{
    IParameterController& controller = GetParameterController(paramId);
    std::string bytes = text;
    // SetData receives exactly the parameter's size. With a size of 8, "abc" gets five zero bytes,
    // while a ten-character text is cut to eight with no terminator. A negative size counts as 0.
    bytes.resize(static_cast<size_t>(std::max(controller.GetDataSize(), 0)), '\0');
    controller.SetData(bytes.data(), bytes.size(), update);
}

void IViewControlled::SetParamDiscreteIndexById(int32_t paramId, int32_t index, bool update)
{
    // n values span n - 1 steps: with five values, index 3 gives 3 / 4 = 0.75. A single value has
    // no step, and the zero test avoids the division. The index is not clamped, so callers must
    // keep it within 0 to n - 1.
    const int32_t steps = GetParamNbValues(paramId) - 1;
    SetParamValueById(paramId, steps == 0 ? 0.0 : static_cast<double>(index) / static_cast<double>(steps), update);
}

// Neither the notify flags nor the current index matter here.
void IViewControlled::ResetToDefaults(bool update)
{
    for (ParamEntry& entry : entries)
        if (entry.controller)
            entry.controller->SetValue(entry.controller->GetDefaultValue(), update);
}

// ---- Bindings ----

void IViewControlled::InitParameterControllers(const std::vector<int32_t>& paramIds)
{
    // Both checks come before any change, so a throw from them leaves the entries as they were.
    if (!generator)
        THROW_CEXCEPTION("Init failed, ParameterController Generator is null for component " + ComponentName());
    if (paramIds.empty())
        THROW_CEXCEPTION("Init failed, no param id defined for component" + ComponentName());
    bool firstValid = true;
    entryIndexStale = true;
    for (const int32_t id : paramIds) {
        // An id of -1 still takes a place, so positions match the given list. The ids {-1, 7, 9}
        // make three entries, and entry 1 is the notified one.
        entries.emplace_back();
        if (id == -1)
            continue;
        ParamEntry& entry = entries.back();
        entry.paramId = id;
        entry.notify = firstValid;
        firstValid = false;
        // When this runs from the constructor, the derived part does not exist yet and
        // UpdateViewFromModel is still pure virtual, so the generator must not call back into the
        // view here.
        entry.controller = generator->CreateParameterController(id, component, this);
    }
    // Appending may have moved the records: point every controller at its own.
    for (ParamEntry& entry : entries)
        if (entry.controller)
            entry.controller->SetMidiAssignable(&entry.midiAssignable);
    UpdateHasController();
}

int32_t IViewControlled::GetParamIdFromIdx(int32_t index) const
{
    if (index >= 0 && static_cast<size_t>(index) < entries.size())
        return entries[static_cast<size_t>(index)].paramId;
    CLog::Log("gui", 4, "Cannot find index ", index, " on the parameter controller list (size:", entries.size(), ")");
    return -1;
}

// With duplicate ids the first position wins. Searching for -1 finds the first unbound entry.
int32_t IViewControlled::GetParamIdxFromId(int32_t paramId) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].paramId == paramId)
            return static_cast<int32_t>(i);
    CLog::Log("gui", 4, "Cannot find param id ", paramId, " on the parameter controller list (size:", entries.size(),
              ")");
    return -1;
}

IViewControlled::ParamEntry* IViewControlled::FindEntry(int32_t paramId)
{
    const auto search = [&]() -> ParamEntry* {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [paramId](const ParamEntry& e) { return e.paramId == paramId; });
        return found == entries.end() ? nullptr : &*found;
    };
    // Short lists are scanned directly and never build the map.
    if (entries.size() < kIndexedEntries)
        return search();
    if (!entryIndexStale) {
        const auto found = entryOfId.find(paramId);
        // A hit counts only if the position still exists and still holds the id; otherwise the
        // scan below decides.
        if (found != entryOfId.end() && found->second < entries.size() && entries[found->second].paramId == paramId)
            return &entries[found->second];
    }
    ParamEntry* entry = search();
    // An unknown id with an up-to-date index does not trigger a rebuild, so repeated misses cost
    // only the scan.
    if (entry != nullptr || entryIndexStale) {
        // A bound id the index missed: the entries changed since it was built.
        entryOfId.clear();
        // emplace keeps the first position stored for an id, so duplicates resolve as in the
        // linear search: ids 4, 9, 4 map 4 to position 0.
        for (size_t index = 0; index < entries.size(); ++index)
            entryOfId.emplace(entries[index].paramId, index);
        entryIndexStale = false;
    }
    return entry;
}

IParameterController& IViewControlled::GetParameterController(int32_t paramId)
{
    // After SwitchParam the caller's id is replaced by the current entry's.
    if (currentIndex != -1)
        paramId = GetParamIdFromIdx(currentIndex);
    // -1 is handled before FindEntry because unbound entries also carry -1: with ids {5, -1}, a
    // search would return the second entry, which has no controller.
    ParamEntry* found = paramId == -1 ? (entries.empty() ? nullptr : &entries.front()) : FindEntry(paramId);
    if (found == nullptr || !found->controller)
        THROW_CEXCEPTION("An IViewControlled does not have its IParameterController param_id " + std::to_string(paramId));
    return *found->controller;
}

// Addresses by position alone, whatever the current index is.
IParameterController& IViewControlled::GetParameterControllerAt(size_t index)
{
    if (index >= entries.size())
        THROW_CEXCEPTION("IViewControlled: out of range ParameterController index " + std::to_string(index));
    if (!entries[index].controller)
        THROW_CEXCEPTION("IViewControlled: does not have a IParameterController at index " + std::to_string(index));
    return *entries[index].controller;
}

void IViewControlled::SwitchParam(int32_t index)
{
    for (ParamEntry& entry : entries)
        entry.notify = false;
    // An index out of range leaves no entry notified, so later notified writes reach nothing and
    // SetNotifiedParamsValue returns 0.
    if (index >= 0 && static_cast<size_t>(index) < entries.size())
        entries[static_cast<size_t>(index)].notify = true;
    // The clamp keeps -1 out, since that value marks id mode.
    currentIndex = std::max(index, 0);
    UpdateViewFromModel(GetParamIdFromIdx(currentIndex));
}

void IViewControlled::SetNotifyIdx(int32_t index, int32_t on)
{
    if (index >= 0 && static_cast<size_t>(index) < entries.size())
        entries[static_cast<size_t>(index)].notify = on > 0;
    // In id mode only the flag changes, and the view is not refreshed.
    if (currentIndex == -1)
        return;
    // The current entry becomes the first notified one: with entries 1 and 2 flagged, it is 1.
    // When none is flagged, the current index stays and no refresh happens.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].notify) {
            currentIndex = static_cast<int32_t>(i);
            UpdateViewFromModel(entries[i].paramId);
            return;
        }
}

void IViewControlled::ResetParamIds(const std::vector<int32_t>& paramIds)
{
    const bool hadEntries = !entries.empty();
    // The first id and the learn links must be read before the entries are cleared.
    const int32_t previousFirst = hadEntries ? entries.front().paramId : -1;
    // The new entries keep the learn records' manager and view.
    IMidiAssignmentLookup* const manager = hadEntries ? entries.front().midiAssignable.manager : nullptr;
    SmartComponent* const learnView = hadEntries ? entries.front().midiAssignable.view : nullptr;
    // The generator is told while the controllers still exist; clearing the entries then destroys
    // them.
    for (ParamEntry& entry : entries)
        if (entry.controller && generator)
            generator->RebindParameterController(entry.controller.get(), -1, this);
    entries.clear();
    // The list must not be empty: the old entries are already gone when InitParameterControllers
    // throws.
    InitParameterControllers(paramIds);
    if (learnView)
        for (ParamEntry& entry : entries)
            if (entry.controller) {
                entry.midiAssignable.manager = manager;
                entry.midiAssignable.view = learnView;
                // Manager and view are set first because the refresh reads the assignment from the
                // manager.
                entry.midiAssignable.RefreshAssignment(entry.controller.get());
            }
    int32_t target = 0;
    // If the first id was 7 and the new list is {3, 7}, the target is 1. If 7 is gone, the lookup
    // logs and returns -1, which becomes 0.
    if (hadEntries)
        target = std::max(GetParamIdxFromId(previousFirst), 0);
    // This also replaces the notify flag that InitParameterControllers has just set.
    SwitchParam(target);
}

void IViewControlled::SetParamIdForIndex(size_t index, int32_t paramId)
{
    if (index >= entries.size())
        return;
    ParamEntry& entry = entries[index];
    entry.paramId = paramId;
    // The id map may still hold the old id, so the next indexed lookup has to rebuild it.
    entryIndexStale = true;
    if (paramId == -1) {
        entry.controller.reset();
        return;
    }
    // An existing controller is kept and rebound; a new one is made only for an entry that had
    // none.
    if (entry.controller) {
        if (generator)
            generator->RebindParameterController(entry.controller.get(), paramId, this);
    } else if (generator) {
        entry.controller = generator->CreateParameterController(paramId, component, this);
    }
    // This also links a newly made controller to the entry's learn record. Without a generator the
    // pointer can be null, which leaves the record unassignable.
    entry.midiAssignable.RefreshAssignment(entry.controller.get());
}

void IViewControlled::RefreshAllParams()
{
    // The ids are copied and the hook has run for every bound entry before the first view update,
    // so derived copies are current by then. An id bound twice is refreshed twice.
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].paramId != -1) {
            OnParamIdForIndexChanged(static_cast<int32_t>(i), entries[i].paramId);
            ids.push_back(static_cast<uint32_t>(entries[i].paramId));
        }
    // Unsigned order puts negative ids last: -2 sorts as 4294967294.
    std::sort(ids.begin(), ids.end());
    for (const uint32_t id : ids)
        UpdateViewFromModel(static_cast<int32_t>(id));
}

int32_t IViewControlled::CheckDiscrete(int32_t paramId)
{
    const int32_t count = GetParamNbValues(paramId);
    // A count of zero or less means the parameter has no value list.
    if (count > 0)
        return count;
    THROW_CEXCEPTION("IViewControlled - The parameter " + GetParamName(paramId) + "(attached to "
                     + (component ? component->GetComponentName() : std::string("None"))
                     + ") should be discrete but isn't, maybe you forgot to assign an item list for this parameter.");
}

// A three-position widget expects 3, so a parameter with four values throws, as does one that is
// not discrete.
int32_t IViewControlled::CheckDiscreteCount(int32_t paramId, int32_t expected)
{
    const int32_t count = CheckDiscrete(paramId);
    if (count != expected)
        THROW_CEXCEPTION("IViewControlled - The parameter " + GetParamName(paramId) + "(attached to "
                         + (component ? component->GetComponentName() : std::string("None")) + ") have "
                         + std::to_string(count) + " discrete values but this not match to the component nb values ("
                         + std::to_string(expected) + ")");
    return count;
}

IViewControlled::ParamEntry& IViewControlled::GetParameterDescription(int32_t paramId)
{
    if (entries.empty())
        THROW_CEXCEPTION("Calling GetMidiAssignable on IViewControlled \"" + ComponentName() + "\" with no parameters.");
    // Unlike GetParameterController, this ignores the current index and may return an entry
    // without a controller. The reference lasts only until the entries are next changed.
    ParamEntry* entry = FindEntry(paramId);
    return entry != nullptr ? *entry : entries.front();
}

// ---- IViewControlledWithParamList ----

IViewControlledWithParamList::IViewControlledWithParamList(DeclarativeUI::IParameterControllerGenerator* generator,
                                                           SmartComponent* component,
                                                           const std::vector<std::string>& roleNames,
                                                           const std::vector<int32_t>& paramIds,
                                                           const std::vector<std::string>& titles)
    : IViewControlled(generator, BuildParamList(component, roleNames.size(), roleNames, paramIds, titles), component)
{
    // Unbound roles have entries too, so an index into paramList is the role's index.
    for (const ParamEntry& entry : entries)
        paramList.push_back(entry.paramId);
}

IViewControlledWithParamList::IViewControlledWithParamList(DeclarativeUI::IParameterControllerGenerator* generator,
                                                           SmartComponent* component, ParamListRecord&& record)
    : IViewControlledWithParamList(generator, component, record.roleNames, record.paramIds, record.titles)
{
    // Emptied only after the delegated constructor has read the lists; if that one throws, the
    // record keeps its contents.
    record = ParamListRecord();
}

IViewControlledWithParamList::~IViewControlledWithParamList() = default;

// Called by the SetParamIdForIndex slot and by RefreshAllParams to keep paramList equal to the
// entries' ids.
void IViewControlledWithParamList::OnParamIdForIndexChanged(int32_t index, int32_t paramId)
{
    if (index >= 0 && static_cast<size_t>(index) < paramList.size())
        paramList[static_cast<size_t>(index)] = paramId;
}

std::vector<int32_t> IViewControlledWithParamList::BuildParamList(SmartComponent* component, size_t roleCount,
                                                                  const std::vector<std::string>& roleNames,
                                                                  const std::vector<int32_t>& paramIds,
                                                                  const std::vector<std::string>& titles)
{
    // This runs before the base class is constructed, so the name comes from the argument and not
    // from the component member.
    return BuildParamList(component ? component->GetComponentName() : std::string("IViewControlledWithParamList"),
                          roleCount, roleNames, paramIds, titles);
}

std::vector<int32_t> IViewControlledWithParamList::BuildParamList(const std::string& name, size_t roleCount,
                                                                  const std::vector<std::string>& roleNames,
                                                                  const std::vector<int32_t>& paramIds,
                                                                  const std::vector<std::string>& titles)
{
    // The name list defines the roles, so the count passed beside it must agree.
    if (roleCount != roleNames.size())
        THROW_CEXCEPTION(name + " : param count and param name incompatible");
    std::vector<int32_t> list(roleCount, -1);
    for (size_t i = 0; i < titles.size(); ++i) {
        // Titles are matched by text, not by position. Roles {A, B, C} with titles {C, A} and ids
        // {7, 9} give {9, -1, 7}. A repeated title keeps its last id, and ids beyond the titles
        // are ignored.
        const auto role = std::find(roleNames.begin(), roleNames.end(), titles[i]);
        if (role == roleNames.end())
            THROW_CEXCEPTION_AT(name + " : unsupported parameter " + titles[i], kUnsupportedTitleSource, 116);
        // A title beyond the ids has no id to give: its role stays unbound.
        if (i < paramIds.size())
            list[static_cast<size_t>(role - roleNames.begin())] = paramIds[i];
    }
    return list;
}

// The check itself is static and takes the list as an argument, so it can also run before a view
// exists.
void IViewControlledWithParamList::RequireParam(size_t index) const
{
    ThrowIfParamMissing(component ? component->GetComponentName() : std::string(), paramList, index);
}

void IViewControlledWithParamList::ThrowIfParamMissing(const std::string& componentName,
                                                       const std::vector<int32_t>& paramList, size_t index)
{
    // A role past the list has no parameter either.
    if (index >= paramList.size() || paramList[index] == -1)
        THROW_CEXCEPTION_AT(componentName + ": Missing required parameter " + ".", kParamListSource, 188);
}

} // namespace Vellmar::DuveZezorizIdo
