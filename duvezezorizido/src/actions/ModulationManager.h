#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ModulationManagerDest;
class SignalDispatcher;

// "modulationmanager": ties modulation sources, destinations and the amount
// parameter of every (source, destination) pair together. In a block that
// starts at id b, the pair (s, d) is parameter b + sources x d + s.
// Parameter list entries: 0 amount block, 1 current source (discrete, item 0
// none, item k source k - 1), 3 second per-pair block, 5 side-chain
// selection block, 6 side-chain amount block; missing or -1: not used.
// Signals "FocusedSrc" (source + 1, 0 none) and "HoveredDest"; with
// "signal-assigned-to-dst" also "SrcAssignedToCurrentDst" (assigned, source)
// and "AtLeastOneSrcAssignedToCurrentDst". Message thread; timer 0 focuses
// a source, 1 a destination, 2 an amount hover.
class ModulationManager : public IViewControlled,
                          public ISmartComponentListener,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::Signals,
                          private juce::MultiTimer
{
public:
    enum Entry : size_t
    {
        kAmountBlock = 0,
        kCurrentSource = 1,
        kSecondBlock = 3,
        kSideChainSelectBlock = 5,
        kSideChainAmountBlock = 6,
    };
    static constexpr int kSourceFocusTimer = 0;
    static constexpr int kDestinationFocusTimer = 1;
    static constexpr int kAmountHoverTimer = 2;
    static constexpr int kHoverIntervalMs = 50;

    struct Options
    {
        bool hoverOnSource = false;       // "hover-on-src"
        bool signalAssignedToDest = false; // "signal-assigned-to-dst"
    };

    // One destination: its widget as a view and as a destination; either may be missing.
    struct Destination
    {
        IViewControlled* view = nullptr;    // not owned
        ModulationManagerDest* dest = nullptr; // not owned
        std::vector<int32_t> groups;
    };

    // paramList as above; sourceGroups: per source the destination groups it
    // may be assigned to (empty: any), which turns the availability filter
    // on when one is not empty.
    ModulationManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      std::vector<int32_t> paramList, uint64_t sourceCount, uint64_t destinationCount,
                      Options options, std::vector<std::vector<int32_t>> sourceGroups = {});
    ~ModulationManager() override;

    void UpdateViewFromModel(int32_t paramId) override;

    // The destination widget of index d; beyond the table: the table grows.
    void SetDestination(size_t d, Destination destination);
    // A "slot" node's slot under title: the dispatcher joins the list and the
    // slot calls its SendToAll of the type ("void", "int" or "string").
    void AddSlotNode(const std::string& title, const std::string& type, std::unique_ptr<SignalDispatcher> dispatcher);
    // A "signal" node: a declared void(int) signal and a slot of that title
    // that emits it; the node's And/Or dispatcher, when given, joins the list.
    void AddSignalNode(const std::string& title, std::unique_ptr<SignalDispatcher> dispatcher);

    // The slots.
    void NotifyFocusedSrc();
    void UnselectModSrc();
    void OnSrcAmountChanged(int32_t paramId, float value);
    // b = entry 5 (selection) or 6 (amount); value unused.
    void OnSideChainChanged(size_t blockEntry, int32_t paramId);
    void LockSrc(int source, int state);
    void SetCurrentSrcHovered(int source);

    void RefreshAssignedSources(int64_t d, float neutral);
    // s = -1: nothing may be assigned; d = -1: every destination.
    void ShowSrcOnDests(int64_t s, int64_t d);
    void timerCallback(int timerId) override;

    // The hover state, set by the source and destination widgets.
    void SetHoveredSource(int64_t s) { hoveredSource = s; }
    void SetHoveredDestination(int64_t d) { hoveredDestination = d; }
    void SetCurrentDestination(int64_t d) { currentDestination = d; }
    void SetCurrentSource(int64_t s) { currentSource = s; }

    int64_t GetCurrentSource() const { return currentSource; }
    int64_t GetHoveredSource() const { return hoveredSource; }
    int64_t GetExternallyHoveredSource() const { return externalHoveredSource; }
    int64_t GetCurrentDestination() const { return currentDestination; }
    bool IsSourceLocked(size_t s) const { return s < locks.size() && locks[s] != 0; }
    bool IsAvailabilityFilterOn() const { return availabilityFilter; }
    bool IsHoverTimerRunning() const { return isTimerRunning(kSourceFocusTimer); }
    const std::vector<std::unique_ptr<SignalDispatcher>>& GetDispatchers() const { return dispatchers; }
    // The parameter of (s, d) in the block of the entry; -1 when the entry is unused.
    int32_t PairParam(size_t entry, uint64_t s, uint64_t d) const;
    // The block's destination of the id, or -1 when the id lies outside it.
    int64_t DestinationOf(size_t entry, int32_t paramId) const;

private:
    int32_t ListEntry(size_t entry) const;
    float NeutralOf(int64_t d) const;
    // A parameter's normalized (plain) value read through the scratch entry.
    float ReadThrough(size_t entry, int32_t paramId, bool plain);
    bool MayAssign(uint64_t s, uint64_t d);

    std::vector<int32_t> paramList;
    uint64_t nbSrc = 0;
    uint64_t nbDst = 0;
    Options options;
    std::vector<std::vector<int32_t>> sourceGroups;
    std::vector<Destination> destinations;
    std::vector<uint8_t> locks;
    bool availabilityFilter = false;
    int64_t currentSource = -1;
    int64_t hoveredSource = -1;
    int64_t externalHoveredSource = -1;
    int64_t hoveredDestination = -1;
    int64_t currentDestination = -1;
    std::vector<std::unique_ptr<SignalDispatcher>> dispatchers;
    std::map<std::string, std::unique_ptr<DeclarativeUI::Signal<void(int)>>> nodeSignals;
    DeclarativeUI::Signal<void(int)> focusedSrc;
    DeclarativeUI::Signal<void(int)> hoveredDest;
    DeclarativeUI::Signal<void(int, int)> srcAssignedToCurrentDst;
    DeclarativeUI::Signal<void(int)> atLeastOneSrcAssigned;
};

} // namespace Vellmar::DuveZezorizIdo
