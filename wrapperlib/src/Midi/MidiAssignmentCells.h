#pragma once

#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/widgets/sliders/IUncontrolledSlider.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <string>

namespace Vellmar::WrapperLib {

// The editing cells of one row of the MIDI assignment list. Each edits one
// controller slot (controller 0..129, channel 0..15) of the current
// configuration of a side (false main, true controller side) through the
// manager and knows nothing of the list: the list follows the manager's
// notifications. Message thread; no lock.

// The slot of a selector cell. busy is true while the cell itself changes the
// configuration: the list then keeps the cell alive through the
// notifications it causes. controller and channel are -1 once the slot was
// cleared under a busy cell.
class MidiAssignementWidgetBase
{
public:
    MidiAssignementWidgetBase(IMidiAssignmentManager& manager, int controller, int channel, bool controllerSide)
        : assignmentManager(manager), controller(controller), channel(channel), controllerSide(controllerSide)
    {
    }
    virtual ~MidiAssignementWidgetBase() = default;

    int GetController() const { return controller; }
    int GetChannel() const { return channel; }
    bool IsBusy() const { return busy; }
    // The list parks a busy cell whose slot was cleared.
    void SetSlot(int newController, int newChannel)
    {
        controller = newController;
        channel = newChannel;
    }

protected:
    // The assignment of a slot: on the controller side the working copy's
    // entry (-1, 0, 1 without one), on the main side the published lookup.
    struct SlotAssignment
    {
        int32_t paramId = -1;
        bool found = false;
        float min = 0.0f;
        float max = 1.0f;
    };
    SlotAssignment ReadSlot(int slotController, int slotChannel) const;
    // The manager's lookup of a slot for the cell's side (the controller
    // side's answer hides its "ignore" entries).
    SlotAssignment LookUpSlot(int slotController, int slotChannel) const;
    // Moves the slot's parameter (and range) to the other slot, unlearning
    // the target's parameter first.
    void MoveSlot(int newController, int newChannel, const SlotAssignment& target, bool hostOnEveryCall);

    IMidiAssignmentManager& assignmentManager;
    int controller;
    int channel;
    bool busy = false;
    bool controllerSide;
};

// The "Ch" cell: a click opens the menu "1".."16"; a choice moves the slot to
// that channel.
class MidiAssignementChannel : public MidiAssignementWidgetBase, public DuveZezorizIdo::SmartComponent
{
public:
    // Runs the channel menu at the cell; the chosen item id, 0 when dismissed.
    // Replaceable for tests.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, SmartComponent& cell)>;

    MidiAssignementChannel(const std::string& name, IMidiAssignmentManager& manager, int controller, int channel,
                           bool controllerSide);

    // Moves the slot to the channel (0..15); the same channel does nothing.
    // Unlearns the target slot's parameter first; only the final learn tells
    // the host.
    void SetChannel(int newChannel);

    void mouseUp(const juce::MouseEvent& e) override;

    MenuRunner menuRunner;
};

// The "CC" cell: a text box of at most three digits; Return or the loss of
// focus moves the slot to the typed controller number (clamped to 0..127,
// 0 for no number); Escape puts the committed number back.
class MidiAssignementCC : public MidiAssignementWidgetBase, public DuveZezorizIdo::TextBox
{
public:
    MidiAssignementCC(const std::string& name, IMidiAssignmentManager& manager, int controller, int channel,
                      bool controllerSide);

    // Moves the slot to the controller number; the same number does nothing.
    // All three learns tell the host.
    void SetController(int newController);

    // The leading decimal number of the text clamped to 0..127; 0 without one.
    static int ParseController(const std::string& text);

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    void ApplyCommittedText();
};

// A "Min" (bound 0) or "Max" (bound 1) cell: shows the slot's range bound as
// the parameter's value text; a vertical drag sets the bound, quantized to
// the 128 steps the configuration stores. The minimum may exceed the maximum.
class MidiMinMaxSlider : public DuveZezorizIdo::IUncontrolledSlider
{
public:
    // paramController may be null and is not owned. Refreshes at once.
    MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager& manager,
                     DuveZezorizIdo::DeclarativeUI::IParameterController* paramController, int controller,
                     int channel, int bound, bool controllerSide);

    // Re-reads the slot's range and shows it.
    void Refresh();
    // The bound as the parameter's plain value with its unit; "" without a
    // parameter controller.
    std::string GetValueText() const;

    float GetValue() override { return sliderValue; }
    // The user's drag: v 0..1.
    void SetValue(float v) override;

    int GetBound() const { return bound; }

private:
    std::pair<float, float> ReadRange() const;
    void ShowValueText() { SetText(GetValueText()); }

    float sliderValue = 0.0f;
    IMidiAssignmentManager& assignmentManager;
    DuveZezorizIdo::DeclarativeUI::IParameterController* paramController;
    int controller;
    int channel;
    int bound;
    bool controllerSide;
};

} // namespace Vellmar::WrapperLib
