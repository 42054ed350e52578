#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class ButtonControlled;
class ModulationManagerDest;
class SignalDispatcher;
class SmartComponent;

// One destination widget of the modulation manager.
struct ModulationDestinationRecord
{
    int64_t index = -1;
    SmartComponent* title = nullptr;      // not owned
    IViewControlled* view = nullptr;      // not owned
    ModulationManagerDest* dest = nullptr; // not owned
    bool onlyOneSrc = false;
    std::array<int32_t, 3> groups{0, 0, 0};
};

// The settings of a "modulationmanager" node, read before the manager exists.
struct ModulationManagerAttributes
{
    static constexpr uint32_t kUnsetColour = 0x00FFFFFFu;

    struct SourceButton
    {
        uint64_t source = 0;
        ButtonControlled* button = nullptr; // not owned
        int32_t group = 0;
    };
    struct AmountView
    {
        uint64_t source = 0;
        SmartComponent* component = nullptr; // not owned
        IViewControlled* view = nullptr;     // not owned
    };
    struct SourceView
    {
        uint64_t source = 0;
        IViewControlled* view = nullptr; // not owned
    };
    struct SideChainAmountView
    {
        uint64_t source = 0;
        IViewControlled* view = nullptr; // not owned
        int32_t slot = 0;
    };
    struct AssignmentGroups
    {
        uint64_t source = 0;
        std::vector<int32_t> groups;
    };
    struct MiscComponent
    {
        int32_t group = 0;
        SmartComponent* component = nullptr; // not owned
    };

    bool hoverOnSource = false;        // "hover-on-src"
    bool signalAssignedToDest = false; // "signal-assigned-to-dst"
    std::unordered_map<SmartComponent*, ModulationDestinationRecord> destinationTitles;
    std::unordered_map<SmartComponent*, int64_t> destinationSelects;
    std::vector<ModulationDestinationRecord> destinationTable;
    std::vector<SourceButton> sourceButtons;
    std::vector<AmountView> amountViews;
    std::vector<SourceView> sideChainViews;
    std::vector<SideChainAmountView> sideChainAmountViews;
    std::vector<SourceView> activationViews;
    std::vector<AssignmentGroups> assignmentGroups;
    std::vector<MiscComponent> miscComponents;
    uint64_t nbDst = 0;
    uint64_t nbSrc = 0;
    uint32_t assignedColour = kUnsetColour; // "src-color-assigned"
    uint32_t defaultColour = kUnsetColour;  // "src-color-default"
    bool sourceColouring = false;
    bool allowRemovalMenu = false; // "allow-rm-popup"
};

// "modulationmanager": turns source buttons, amount views and destination
// widgets into a routing editor. Pair (s, d) of a block based at b is the
// parameter b + sources x d + s; the manager holds one slot per role and
// rebinds it to reach a pair. Either the current source (destinations show
// its amounts) or the current destination (source views show its pairs) is
// in focus, taken from the two selector parameters; hovering previews the
// other after 50 ms one-shot timers. Message thread.
class ModulationManager : public ModulationManagerAttributes,
                          public ISmartComponentListener,
                          public IViewControlledWithParamList,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          private juce::MultiTimer
{
public:
    enum Entry : size_t
    {
        kAmountBlock = 0,
        kCurrentSource = 1,
        kCurrentDestination = 2,
        kActivatedBlock = 3,
        kDestAssignedBlock = 4,
        kSideChainSelectBlock = 5,
        kSideChainAmountBlock = 6,
        kSideChainActivatedBlock = 7,
    };
    static constexpr int kSourceFocusTimer = 0;
    static constexpr int kDestinationFocusTimer = 1;
    static constexpr int kAmountHoverTimer = 2;
    static constexpr int kHoverIntervalMs = 50;

    static const std::vector<std::string>& RoleNames();

    // Throws CException for every declaration error; see the readers.
    static std::unique_ptr<ModulationManager> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);
    ModulationManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                      ModulationManagerAttributes attributes);
    ~ModulationManager() override;

    // Node readers of Create; index is the source's or destination's.
    static void ReadSources(const xml_tools::Node* node, uint64_t index, const std::string& name,
                            DeclarativeUI::SShared& shared, ModulationManagerAttributes& attributes);
    static void ReadDestinations(const xml_tools::Node* node, uint64_t index, const std::string& name,
                                 DeclarativeUI::SShared& shared, ModulationManagerAttributes& attributes);
    static void ReadMisc(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                         ModulationManagerAttributes& attributes);

    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    void timerCallback(int timerId) override;

    // A "slot" node's slot under title: the dispatcher joins the list and the
    // slot calls its SendToAll of the type ("void", "int" or "string").
    void AddSlotNode(const std::string& title, const std::string& type, std::unique_ptr<SignalDispatcher> dispatcher);
    // A "signal" node: a declared void(int) signal and a slot of that title
    // that emits it; the node's And/Or dispatcher, when given, joins the list.
    void AddSignalNode(const std::string& title, std::unique_ptr<SignalDispatcher> dispatcher);
    // Readers of the "slot" and "signal" nodes, after construction.
    void ReadSlotNode(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared);
    void ReadSignalNode(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared);
    // Source buttons, destination titles (each once) and misc components of
    // any of the groups, in that order.
    std::vector<SmartComponent*> GroupMembers(const std::vector<int32_t>& groups) const;

    // The pair's id in the block based at base; -1 for a base of -1, and
    // logged -1 for a source or destination out of range.
    int32_t GetParamIndex(int32_t base, int64_t source, int64_t destination) const;
    float GetAmount(int64_t source, int64_t destination);

    void ShowSourceOnDestinations(int64_t source, int64_t destinationFilter);
    void ShowDestination(int64_t destination);
    void RefreshAssignedSources(int64_t destination);
    bool IsAssignable(int64_t source, const ModulationDestinationRecord& record);
    void ShowDestinationMenu(int64_t destination);

    // The slots.
    void NotifyFocusedSrc();
    void UnselectModSrc();
    void OnAmountChanged(int32_t paramId, float value);
    void OnSideChainAmountChanged(int32_t paramId, float value);
    void OnSideChainChanged(int32_t paramId, float value);
    void LockSrc(int source, int locked);
    void SetCurrentSrcHovered(int source);

    int64_t GetCurrentSource() const { return currentSource; }
    int64_t GetCurrentDestination() const { return currentDestination; }
    int64_t GetHoveredSource() const { return hoveredSource; }
    int64_t GetExternallyHoveredSource() const { return externalHoveredSource; }
    int64_t GetHoveredDestination() const { return hoveredDestination; }
    bool IsSourceLocked(uint64_t s) const { return s < locks.size() && locks[s] != 0; }
    bool IsAssignabilityChecked() const { return assignabilityCheck; }
    int32_t GetBlockBase(size_t entry) const;
    const std::vector<std::unique_ptr<SignalDispatcher>>& GetDispatchers() const { return dispatchers; }
    // The neutral amount of pair (s, d): its destination's, 0.5 without one;
    // for a destination with a neutral per pair, the normalized 0 of the
    // pair's amount parameter.
    float NeutralOf(int64_t source, int64_t destination);
    bool IsPairAssigned(int64_t source, int64_t destination);
    // What the destination menu offers for d (texts, "-" a separator,
    // "# " a header, "(x)" a disabled item) and what choosing item r does;
    // the menu shows these and hands back the chosen id.
    std::vector<std::string> DestinationMenuItems(int64_t destination);
    void ActOnDestinationMenu(int64_t destination, const std::vector<uint64_t>& assigned, int result);
    // What the shown menu runs with the chosen item: nothing once the manager
    // or the destination's select component is gone.
    std::function<void(int)> DestinationMenuHandler(int64_t destination);

private:
    // The selector's index: -1 for none.
    int64_t SelectorIndex(size_t entry);
    // The pair's parameter read through the role's own slot (plain: after the mapping).
    float ReadPair(size_t entry, int32_t paramId, bool plain = false);
    void WritePair(size_t entry, int32_t paramId, float value);
    void WriteEntry(size_t entry, float value);
    void Rebind(IViewControlled& view, size_t slot, int32_t paramId);
    void ColourSource(uint64_t s, bool assigned);
    std::vector<uint64_t> AssignedSources(int64_t destination);
    void RemoveSource(uint64_t s, int64_t destination);
    void UpdateAssigned(int64_t destination);
    bool DecodePair(size_t entry, int32_t paramId, int64_t& s, int64_t& d) const;
    bool SideChainsCount() const;

    std::array<int32_t, 8> bases{};
    int64_t hoveredSource = -1;
    int64_t externalHoveredSource = -1;
    int64_t hoveredDestination = -1;
    int64_t currentSource = -1;
    int64_t currentDestination = -1;
    std::vector<uint8_t> locks;
    std::vector<int8_t> assignedShown; // per destination: -1 unknown, else its last SetAssigned
    bool assignabilityCheck = false;
    std::vector<std::unique_ptr<SignalDispatcher>> dispatchers;
    std::map<std::string, std::unique_ptr<DeclarativeUI::Signal<void(int)>>> nodeSignals;
    DeclarativeUI::Signal<void(int)> focusedSrc;
    DeclarativeUI::Signal<void(int)> hoveredDest;
    DeclarativeUI::Signal<void(int, int)> srcAssignedToCurrentDst;
    DeclarativeUI::Signal<void(int)> atLeastOneSrcAssigned;
    // Cleared when the manager goes, so a menu still open acts on nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Vellmar::DuveZezorizIdo
