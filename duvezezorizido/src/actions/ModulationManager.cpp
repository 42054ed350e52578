#include "duvezezorizido/src/actions/ModulationManager.h"

#include "duvezezorizido/src/actions/SignalDispatcher.h"
#include "duvezezorizido/src/widgets/modulation/ModulationManagerDest.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

ModulationManager::ModulationManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generatorIn,
                                     std::vector<int32_t> paramListIn, uint64_t sourceCount,
                                     uint64_t destinationCount, Options optionsIn,
                                     std::vector<std::vector<int32_t>> sourceGroupsIn)
    : IViewControlled(generatorIn, paramListIn, nullptr),
      ISmartComponentListener(name),
      paramList(std::move(paramListIn)),
      nbSrc(sourceCount),
      nbDst(destinationCount),
      options(optionsIn),
      sourceGroups(std::move(sourceGroupsIn)),
      destinations(destinationCount),
      locks(sourceCount, 0)
{
    sourceGroups.resize(nbSrc);
    availabilityFilter = std::any_of(sourceGroups.begin(), sourceGroups.end(),
                                     [](const std::vector<int32_t>& groups) { return !groups.empty(); });

    RegisterSignal("FocusedSrc", &focusedSrc);
    RegisterSignal("HoveredDest", &hoveredDest);
    RegisterSlot<void()>("NotifyFocusedSrc", [this] { NotifyFocusedSrc(); });
    RegisterSlot<void()>("UnselectModSrc", [this] { UnselectModSrc(); });
    RegisterSlot<void(int, float)>("SrcAmountChanged", [this](int id, float value) { OnSrcAmountChanged(id, value); });
    RegisterSlot<void(int, float)>("SrcSCAmountChanged",
                                   [this](int id, float) { OnSideChainChanged(kSideChainAmountBlock, id); });
    RegisterSlot<void(int, float)>("SrcSCChanged",
                                   [this](int id, float) { OnSideChainChanged(kSideChainSelectBlock, id); });
    RegisterSlot<void(int, int)>("LockSrc", [this](int source, int state) { LockSrc(source, state); });
    if (options.signalAssignedToDest) {
        RegisterSignal("SrcAssignedToCurrentDst", &srcAssignedToCurrentDst);
        RegisterSignal("AtLeastOneSrcAssignedToCurrentDst", &atLeastOneSrcAssigned);
    }
    RegisterSlot<void(int)>("SetCurrentSrcHovered", [this](int source) { SetCurrentSrcHovered(source); });
}

ModulationManager::~ModulationManager()
{
    for (const int timer : {kSourceFocusTimer, kDestinationFocusTimer, kAmountHoverTimer})
        stopTimer(timer);
}

void ModulationManager::UpdateViewFromModel(int32_t paramId)
{
    const int32_t current = ListEntry(kCurrentSource);
    if (current == -1 || paramId != current)
        return;
    const int32_t item = GetParameterControllerAt(kCurrentSource).GetItemIndex();
    currentSource = item <= 0 ? -1 : item - 1;
}

void ModulationManager::SetDestination(size_t d, Destination destination)
{
    if (d >= destinations.size())
        destinations.resize(d + 1);
    destinations[d] = std::move(destination);
}

void ModulationManager::AddSlotNode(const std::string& title, const std::string& type,
                                    std::unique_ptr<SignalDispatcher> dispatcher)
{
    const size_t position = dispatchers.size();
    dispatchers.push_back(std::move(dispatcher));
    if (type == "void")
        RegisterSlot<void()>(title, [this, position] { dispatchers[position]->SendToAll(); });
    else if (type == "int")
        RegisterSlot<void(int)>(title, [this, position](int value) { dispatchers[position]->SendToAll(value); });
    else if (type == "string")
        RegisterSlot<void(const std::string&)>(title, [this, position](const std::string& text) {
            const std::string copy = text;
            dispatchers[position]->SendToAll(copy);
        });
}

void ModulationManager::AddSignalNode(const std::string& title, std::unique_ptr<SignalDispatcher> dispatcher)
{
    if (nodeSignals.count(title) == 0) {
        auto signal = std::make_unique<DeclarativeUI::Signal<void(int)>>();
        RegisterSignal(title, signal.get());
        nodeSignals.emplace(title, std::move(signal));
    }
    RegisterSlot<void(int)>(title, [this, title](int value) {
        const auto found = nodeSignals.find(title);
        if (found != nodeSignals.end())
            (*found->second)(value);
    });
    if (dispatcher)
        dispatchers.push_back(std::move(dispatcher));
}

// ---- Pair parameters

int32_t ModulationManager::ListEntry(size_t entry) const { return entry < paramList.size() ? paramList[entry] : -1; }

int32_t ModulationManager::PairParam(size_t entry, uint64_t s, uint64_t d) const
{
    const int32_t b = ListEntry(entry);
    if (b == -1)
        return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(b) + static_cast<uint32_t>(nbSrc * d + s));
}

int64_t ModulationManager::DestinationOf(size_t entry, int32_t paramId) const
{
    const int32_t b = ListEntry(entry);
    if (b == -1 || nbSrc == 0)
        return -1;
    const auto i = static_cast<uint32_t>(paramId);
    const auto base = static_cast<uint32_t>(b);
    if (i < base || static_cast<uint64_t>(i - base) >= nbSrc * nbDst)
        return -1;
    return static_cast<int64_t>(static_cast<uint64_t>(i - base) / nbSrc);
}

float ModulationManager::NeutralOf(int64_t d) const
{
    if (d < 0 || static_cast<uint64_t>(d) >= destinations.size() || destinations[static_cast<size_t>(d)].dest == nullptr)
        return 0.5f;
    return destinations[static_cast<size_t>(d)].dest->GetNeutralAmount();
}

float ModulationManager::ReadThrough(size_t entry, int32_t paramId, bool plain)
{
    if (entry >= GetEntries().size())
        return 0.0f;
    SetParamIdForIndex(entry, paramId);
    const ParamEntry& bound = GetEntries()[entry];
    if (!bound.controller)
        return 0.0f;
    return plain ? static_cast<float>(bound.controller->GetPlainValue()) : bound.controller->GetValue();
}

// ---- Slots

void ModulationManager::NotifyFocusedSrc()
{
    const int64_t focused = hoveredSource != -1 ? hoveredSource : currentSource;
    focusedSrc(static_cast<int>(focused + 1));
}

void ModulationManager::UnselectModSrc()
{
    const int32_t id = ListEntry(kCurrentSource);
    if (id != -1)
        SetParamValueById(id, 0.0, true);
}

void ModulationManager::OnSrcAmountChanged(int32_t paramId, float value)
{
    const int64_t d = DestinationOf(kAmountBlock, paramId);
    if (d < 0)
        return;
    const auto s = static_cast<int>(static_cast<uint32_t>(paramId - ListEntry(kAmountBlock)) % nbSrc);
    const float neutral = NeutralOf(d);
    // Source colours come with the source widgets.
    if (!options.signalAssignedToDest || d != currentDestination)
        return;
    if (ListEntry(kSideChainSelectBlock) != -1 && ListEntry(kSideChainAmountBlock) != -1)
        RefreshAssignedSources(d, neutral);
    else
        srcAssignedToCurrentDst(value != neutral ? 1 : 0, s);
}

void ModulationManager::OnSideChainChanged(size_t blockEntry, int32_t paramId)
{
    const int64_t d = DestinationOf(blockEntry, paramId);
    if (d < 0)
        return;
    const float neutral = NeutralOf(d);
    if (options.signalAssignedToDest && d == currentDestination)
        RefreshAssignedSources(d, neutral);
}

void ModulationManager::LockSrc(int source, int state)
{
    const auto s = static_cast<uint32_t>(source);
    // The lock table has one flag per source: others are ignored.
    if (s >= locks.size())
        return;
    availabilityFilter = true;
    const uint8_t locked = state > 0 ? 1 : 0;
    if (locks[s] == locked)
        return;
    locks[s] = locked;
    if (static_cast<int64_t>(s) == currentSource)
        ShowSrcOnDests(static_cast<int64_t>(s), -1);
}

void ModulationManager::SetCurrentSrcHovered(int source)
{
    externalHoveredSource = source;
    startTimer(kSourceFocusTimer, kHoverIntervalMs);
}

// ---- Assignments shown on the destinations

void ModulationManager::RefreshAssignedSources(int64_t d, float neutral)
{
    if (d < 0)
        return;
    const auto dst = static_cast<uint64_t>(d);
    std::vector<int> assigned(nbSrc, 0);
    const bool sideChain = ListEntry(kSideChainSelectBlock) != -1 && ListEntry(kSideChainAmountBlock) != -1;
    for (uint64_t s = 0; s < nbSrc; ++s) {
        if (ReadThrough(kAmountBlock, PairParam(kAmountBlock, s, dst), false) != neutral)
            assigned[s] = 1;
        if (!sideChain)
            continue;
        const int32_t selectId = PairParam(kSideChainSelectBlock, s, dst);
        ReadThrough(kSideChainSelectBlock, selectId, false);
        const ParamEntry& select = GetEntries()[kSideChainSelectBlock];
        const int32_t k = select.controller ? select.controller->GetItemIndex() : 0;
        if (k >= 1 && static_cast<uint64_t>(k) <= nbSrc
            && ReadThrough(kSideChainAmountBlock, PairParam(kSideChainAmountBlock, s, dst), true) != 0.0f)
            assigned[static_cast<size_t>(k - 1)] = 1;
    }
    atLeastOneSrcAssigned(std::any_of(assigned.begin(), assigned.end(), [](int a) { return a != 0; }) ? 1 : 0);
    for (uint64_t s = 0; s < nbSrc; ++s)
        srcAssignedToCurrentDst(assigned[s], static_cast<int>(s));
}

bool ModulationManager::MayAssign(uint64_t s, uint64_t d)
{
    if (!availabilityFilter)
        return true;
    const Destination& destination = destinations[d];
    const float neutral = destination.dest->GetNeutralAmount();
    if (ReadThrough(kAmountBlock, PairParam(kAmountBlock, s, d), false) != neutral)
        return true;
    if (IsSourceLocked(s))
        return false;
    const std::vector<int32_t>& groups = sourceGroups[s];
    if (groups.empty())
        return true;
    return std::any_of(groups.begin(), groups.end(), [&](int32_t g) {
        return std::find(destination.groups.begin(), destination.groups.end(), g) != destination.groups.end();
    });
}

void ModulationManager::ShowSrcOnDests(int64_t s, int64_t d)
{
    const size_t first = d < 0 ? 0 : static_cast<size_t>(d);
    const size_t end = d < 0 ? destinations.size() : std::min(destinations.size(), first + 1);
    for (size_t index = first; index < end; ++index) {
        Destination& destination = destinations[index];
        if (s < 0) {
            if (destination.dest != nullptr)
                destination.dest->SetShown(false);
            continue;
        }
        if (destination.view == nullptr || destination.dest == nullptr || static_cast<uint64_t>(s) >= nbSrc)
            continue;
        const auto src = static_cast<uint64_t>(s);
        const int32_t amountIndex = destination.dest->GetAmountParamIndex();
        if (amountIndex >= 0 && static_cast<size_t>(amountIndex) < destination.view->GetEntries().size())
            destination.view->SetParamIdForIndex(static_cast<size_t>(amountIndex), PairParam(kAmountBlock, src, index));
        const int32_t secondIndex = destination.dest->GetActivatedParamIndex();
        if (ListEntry(kSecondBlock) != -1 && secondIndex >= 0
            && static_cast<size_t>(secondIndex) < destination.view->GetEntries().size())
            destination.view->SetParamIdForIndex(static_cast<size_t>(secondIndex),
                                                 PairParam(kSecondBlock, src, index));
        destination.view->RefreshAllParams();
        destination.dest->SetShown(MayAssign(src, index));
    }
}

void ModulationManager::timerCallback(int timerId)
{
    stopTimer(timerId);
    if (timerId == kSourceFocusTimer) {
        if (hoveredSource != -1) {
            focusedSrc(static_cast<int>(hoveredSource + 1));
            ShowSrcOnDests(hoveredSource, -1);
        } else if (externalHoveredSource != -1) {
            focusedSrc(static_cast<int>(externalHoveredSource + 1));
            ShowSrcOnDests(externalHoveredSource, -1);
        } else {
            focusedSrc(static_cast<int>(currentSource + 1));
            const int32_t id = ListEntry(kCurrentSource);
            if (id != -1)
                UpdateViewFromModel(id);
        }
    } else if (timerId == kDestinationFocusTimer) {
        const int64_t shown = currentDestination != -1 ? currentDestination : hoveredDestination;
        hoveredDest(static_cast<int>(shown));
    } else if (timerId == kAmountHoverTimer) {
        if (hoveredSource != -1 && hoveredDestination != -1) {
            focusedSrc(static_cast<int>(hoveredSource + 1));
            ShowSrcOnDests(hoveredSource, hoveredDestination);
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
