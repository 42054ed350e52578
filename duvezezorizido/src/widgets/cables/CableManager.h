#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/Cable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class CableInput;
class CableOutput;

// One entry of a jack's right-click sub-menu: an input position (in the
// menus of outputs) or an output index (in the menus of inputs).
struct CableMenuItem
{
    int index = 0;
    bool enabled = true;
};

struct CableSubMenu
{
    std::string title;
    std::vector<CableMenuItem> items;
    bool enabled = true;
};

// The patch bay: owns the input and output jacks below it in the GUI XML and
// shows each connection as a hanging, simulated cable. A connection is the
// value of the input's discrete routing parameter: its item index names the
// output. The widget reads those parameters to draw the cables and writes
// them (one edit gesture per write) when the user drags a cable from jack to
// jack, pulls one out of an input, picks an entry of a jack's right-click
// menu, or hides a connected jack. Item indexes up to and including the none
// index mean "not connected".
//
// Jacks are found by name: "<name> In <i>" and "<name> Out <j>", from 1.
// Slots (void(int index, int enabled)): "SetInputMenuItemEnabled",
// "SetInputSubMenuEnabled", "SetOutputMenuItemEnabled",
// "SetOutputSubMenuEnabled". While a cable is dragged the widget emits its
// "ComponentDraggedY" with the pointer's y. Message thread; a 25 ms timer
// animates the cables.
class CableManager : public SmartComponent,
                     public ISmartComponentListener,
                     public IViewControlled,
                     public juce::Timer
{
public:
    enum class DragState
    {
        Idle = 0,
        FromInput = 1, // a new cable drawn from an unconnected input
        PulledOut = 2, // a cable pulled out of a connected input, hanging from its output
        FromOutput = 3, // a new cable drawn from an output
    };

    static constexpr int kTickMs = 25;
    // Menu results: 1 the bypass connection, 2 removal, 10 + n entry n.
    static constexpr int kBypassItemId = 1;
    static constexpr int kRemoveItemId = 2;
    static constexpr int kFirstEntryId = 10;

    // Shows a jack's menu and answers the chosen id (0: dismissed).
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, SmartComponent& jack)>;

    // The settings the XML overrides: gravity 500, spring damping 2, air
    // damping 0.04, spring strength 15, delta time 0.01, mass 0.01, finger
    // active, finger at (-40, -40), strength 50, size 20, cable tension 1.3.
    static CablePhysics DefaultPhysics();

    // Throws CException when the parameter list does not hold exactly
    // inputCount ids, or a routing parameter is not discrete.
    CableManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, int inputCount, int outputCount, int noneIndex,
                 const CablePhysics& physics);
    ~CableManager() override;

    // The "cablemanager" tag: the parameter attributes (the routing
    // parameters, one per input), "nb-inputs", "nb-outputs", "none-index"
    // (required integers), the physics attributes (gravity, spring_damping,
    // air_damping, spring_strength, delta_time, finger_active, finger_size,
    // finger_strength, cable_tension, mass) and the "input-submenu" and
    // "output-submenu" children ("title", "display-order"). Throws
    // CException, and the standard conversion errors for malformed numbers.
    static std::unique_ptr<CableManager> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // The display order lists input positions (output indexes) joined by "_".
    // Throws CException when it is malformed or names an entry that does not
    // exist; std::invalid_argument for a token that is not a number.
    void AddInputSubMenu(const std::string& title, const std::string& displayOrder);
    void AddOutputSubMenu(const std::string& title, const std::string& displayOrder);

    // ---- SmartComponent ----
    // Finds the jacks and creates one cable per input; starts the timer.
    // Throws CException for a missing or mismatched jack.
    void UpdateAfterChildrenLoading() override;
    // Cables as thick as the first input jack is wide, each re-laid straight.
    void UpdateChildrenBounds() override;

    // ---- IViewControlled ----
    void UpdateViewFromModel(int32_t paramId) override;
    // Shows the cable of the input at its connection's jacks, or hides it.
    void RefreshCable(size_t inputPosition);

    // ---- ISmartComponentListener (the jacks) ----
    void onSmartComponentClicked(SmartComponent* jack, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* jack, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* jack, const juce::MouseEvent& e) override;
    void onSmartComponentShowingChanged(SmartComponent* jack, bool showing) override;
    // A jack removed from the GUI is forgotten; its cables hide.
    void onSmartComponentDeleted(SmartComponent* jack) override;

    // ---- juce::Timer ----
    void timerCallback() override;

    // ---- Menus ----
    juce::PopupMenu BuildOutputMenu(int outputIndex);
    juce::PopupMenu BuildInputMenu(size_t inputPosition);
    // Null restores the synchronous JUCE menu attached to the jack.
    void SetMenuRunner(MenuRunner runner) { menuRunner = std::move(runner); }

    // ---- Queries ----
    // The item index of the input's routing parameter.
    int GetValueIndex(size_t inputPosition);
    DragState GetDragState() const { return dragState; }
    int GetAnchoredOutput() const { return anchoredOutput; }
    int GetNoneIndex() const { return noneIndex; }
    const CablePhysics& GetPhysics() const { return physics; }
    // Null before the jacks are found or past the last input.
    const Cable* GetCable(size_t inputPosition) const;
    const Cable& GetCurrentCable() const { return *currentCable; }
    CableInput* GetInputJack(size_t inputPosition) const;
    // By output index (the item position of its target); null when none.
    CableOutput* GetOutputJack(int outputIndex) const;
    const std::vector<CableSubMenu>& GetInputSubMenus() const { return inputSubMenus; }
    const std::vector<CableSubMenu>& GetOutputSubMenus() const { return outputSubMenus; }

private:
    // Construction and layout (CableManager.cpp).
    void FindInputJacks();
    void FindOutputJacks();
    void ShowJackBorders(bool inputs, bool outputs);
    // The jack's centre in this widget's coordinates.
    juce::Point<int> CentreOf(const juce::Component& jack) const;
    int InputPositionOf(const SmartComponent* jack) const;
    int OutputIndexOf(const SmartComponent* jack) const;
    // Writes item index k into the input's routing parameter as one edit
    // gesture; k is kept inside the item list.
    void WriteIndex(size_t inputPosition, int index);
    const std::vector<std::string>& Items();

    // Dragging (CableManagerDrag.cpp).
    void DragCable(SmartComponent* jack, const juce::MouseEvent& e);
    void StartDrag(SmartComponent* jack, juce::Point<int> pointer);
    void DropCable(SmartComponent* jack, const juce::MouseEvent& e);
    void OpenUndoGroup();
    void CloseUndoGroup();

    // Menus and sub-menus (CableManagerMenus.cpp).
    void RegisterMenuSlots();
    void ShowOutputMenu(CableOutput& jack, int outputIndex);
    void ShowInputMenu(CableInput& jack, size_t inputPosition);
    int RunMenu(const juce::PopupMenu& menu, SmartComponent& jack);
    static void SetItemEnabled(std::vector<CableSubMenu>& menus, int index, bool enabled);
    static void SetSubMenuEnabled(std::vector<CableSubMenu>& menus, int index, bool enabled);

    std::vector<int32_t> routingIds; // by input position
    int inputCount;
    int outputCount;
    int noneIndex;
    int anchoredOutput;
    CablePhysics physics; // the cables point at it; the timer writes the finger
    std::vector<std::unique_ptr<Cable>> cables; // by input position
    std::unique_ptr<Cable> currentCable;        // shown while dragging
    std::vector<CableInput*> inputJacks;        // by input position; descendants, not owned
    std::vector<CableOutput*> outputJacks;      // by output index; descendants, not owned
    DragState dragState = DragState::Idle;
    bool undoGroupOpen = false;
    std::vector<CableSubMenu> inputSubMenus;  // list inputs; shown on outputs
    std::vector<CableSubMenu> outputSubMenus; // list outputs; shown on inputs
    MenuRunner menuRunner;
};

} // namespace Vellmar::DuveZezorizIdo
