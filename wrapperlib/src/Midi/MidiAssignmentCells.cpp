/*
 * Lets the cells of an assignment row edit one controller slot through the assignment manager. The
 * two selector cells share one move: read the own slot, unlearn the target's parameter, unlearn
 * the own one, learn it at the new slot and write its range there. They update their stored slot
 * only after that move, because it reads the source from those members. The slider reads both
 * range bounds, replaces the one it stands for and writes the pair back. All of them work on the
 * side chosen at construction.
 */
#include "wrapperlib/src/Midi/MidiAssignmentCells.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Vellmar::WrapperLib {

namespace {

// Turns a stored step 0..127 back into 0..1, so step 64 reads as about 0.504.
constexpr float kMidiAssignmentCellsByteScale = 1.0f / 127.0f;

// A cell's busy flag for the length of its own configuration change.
class MidiAssignmentCellsBusyScope
{
public:
    // The destructor clears the flag on every way out, exceptions included. It sets false instead
    // of restoring the earlier value, so scopes on one cell must not nest.
    explicit MidiAssignmentCellsBusyScope(bool& flag) : flag(flag) { flag = true; }
    ~MidiAssignmentCellsBusyScope() { flag = false; }
    MidiAssignmentCellsBusyScope(const MidiAssignmentCellsBusyScope&) = delete;
    MidiAssignmentCellsBusyScope& operator=(const MidiAssignmentCellsBusyScope&) = delete;

private:
    bool& flag;
};

} // namespace

// ---- MidiAssignementWidgetBase

MidiAssignementWidgetBase::SlotAssignment MidiAssignementWidgetBase::ReadSlot(int slotController,
                                                                             int slotChannel) const
{
    SlotAssignment slot;
    if (!MidiConfigManager::IsValidSlot(slotController, slotChannel))
        return slot;
    // The controller side reads the working copy itself and therefore also sees the entries
    // LookUpSlot hides. The main side has no such difference and falls through to the lookup.
    if (controllerSide) {
        const MidiAssignmentConfig& config = assignmentManager.GetCurrentMidiConfig(true);
        if (config.HasCCAssignment(slotController, slotChannel)) {
            slot.found = true;
            slot.paramId = config.GetParamForCC(slotController, slotChannel);
            slot.min = config.GetMin(slotController, slotChannel);
            slot.max = config.GetMax(slotController, slotChannel);
        }
        return slot;
    }
    return LookUpSlot(slotController, slotChannel);
}

MidiAssignementWidgetBase::SlotAssignment MidiAssignementWidgetBase::LookUpSlot(int slotController,
                                                                               int slotChannel) const
{
    SlotAssignment slot;
    if (!MidiConfigManager::IsValidSlot(slotController, slotChannel))
        return slot;
    const CCAssignmentInfo info = assignmentManager.GetCCAssignmentInfo(slotController, slotChannel, controllerSide);
    if (info.found) {
        slot.found = true;
        slot.paramId = info.paramId;
        slot.min = info.min;
        slot.max = info.max;
    }
    return slot;
}

void MidiAssignementWidgetBase::MoveSlot(int newController, int newChannel, const SlotAssignment& target,
                                         bool hostOnEveryCall)
{
    // Must come before the unlearns, which remove the parameter and range needed below. It is a
    // copy, and the new slot arrives by value, so both survive a SetSlot(-1, -1) made by the list
    // during the notifications.
    const SlotAssignment current = ReadSlot(controller, channel);
    MidiAssignmentCellsBusyScope scope(busy);
    // An empty target slot has no parameter to unlearn. With parameter 8 on the target and 3 on
    // the own slot, the calls are: clear 8, clear 3, learn 3.
    if (target.found && target.paramId != -1)
        assignmentManager.SetMIDICCAssigned(target.paramId, -1, -1, controllerSide, hostOnEveryCall);
    assignmentManager.SetMIDICCAssigned(current.paramId, -1, -1, controllerSide, hostOnEveryCall);
    // The final learn tells the host in either case; hostOnEveryCall only decides about the
    // unlearns before it.
    assignmentManager.SetMIDICCAssigned(current.paramId, newController, newChannel, controllerSide, true);
    // Learning carries no range, so the old bounds are written to the new slot separately, once it
    // holds the parameter.
    assignmentManager.SetMinMax(current.min, current.max, newController, newChannel, controllerSide);
}

// ---- MidiAssignementChannel

MidiAssignementChannel::MidiAssignementChannel(const std::string& name, IMidiAssignmentManager& manager,
                                               int controller, int channel, bool controllerSide)
    : MidiAssignementWidgetBase(manager, controller, channel, controllerSide), SmartComponent(name)
{
}

void MidiAssignementChannel::SetChannel(int newChannel)
{
    if (newChannel == channel)
        return;
    // Uses the lookup where SetController uses ReadSlot: on the controller side a hidden "ignore"
    // entry at the target is not unlearnt here, but it is for a controller move.
    MoveSlot(controller, newChannel, LookUpSlot(controller, newChannel), false);
    channel = newChannel;
}

void MidiAssignementChannel::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    if (IsDisabledForEvents())
        return;
    juce::PopupMenu menu;
    // Item ids start at 1 because a dismissed menu returns 0. Id 5 therefore means channel 4.
    for (int i = 1; i <= 16; ++i)
        menu.addItem(i, juce::String(i));
    const int result = menuRunner ? menuRunner(menu, *this)
                                  : menu.showMenu(juce::PopupMenu::Options().withTargetComponent(this).withItemThatMustBeVisible(4));
    if (result > 0)
        SetChannel(result - 1);
}

// ---- MidiAssignementCC

MidiAssignementCC::MidiAssignementCC(const std::string& name, IMidiAssignmentManager& manager, int controller,
                                     int channel, bool controllerSide)
    : MidiAssignementWidgetBase(manager, controller, channel, controllerSide),
      TextBox(name, DuveZezorizIdo::TextBoxAttributes{})
{
    // The default text box is read-only; the number is typed in it.
    SetEditable(true);
    OnTextValidated(std::to_string(controller));
}

int MidiAssignementCC::ParseController(const std::string& text)
{
    size_t i = 0;
    // The cast keeps the character non-negative; isspace and isdigit are undefined for negative
    // values other than EOF.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    long number = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        number = number * 10 + (text[i] - '0');
        // Returning at the first excess also keeps long input from overflowing. "200" runs 2, 20,
        // 200 and gives 127; "12a" stops at the letter and gives 12; "-5" has no leading digit and
        // gives 0.
        if (number > 127)
            return 127;
    }
    return static_cast<int>(number);
}

void MidiAssignementCC::SetController(int newController)
{
    if (newController == controller)
        return;
    MoveSlot(newController, channel, ReadSlot(newController, channel), true);
    controller = newController;
}

void MidiAssignementCC::ApplyCommittedText()
{
    // Read after the base handler has run. A loss of focus following Return parses the same text
    // again and ends in SetController's check for an equal number, so the slot moves once.
    const std::string committed = GetText();
    SetTextBoxText(committed);
    SetController(ParseController(committed));
}

void MidiAssignementCC::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    TextBox::textEditorReturnKeyPressed(editor);
    ApplyCommittedText();
}

void MidiAssignementCC::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    TextBox::textEditorEscapeKeyPressed(editor);
    // Passing false replaces the typed text without sending a change message.
    GetEditor().setText(juce::String::fromUTF8(GetText().c_str()), false);
}

void MidiAssignementCC::textEditorFocusLost(juce::TextEditor& editor)
{
    TextBox::textEditorFocusLost(editor);
    ApplyCommittedText();
}

// ---- MidiMinMaxSlider

MidiMinMaxSlider::MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager& manager,
                                   DuveZezorizIdo::DeclarativeUI::IParameterController* paramController,
                                   int controller, int channel, int bound, bool controllerSide)
    : IUncontrolledSlider(name), assignmentManager(manager), paramController(paramController),
      controller(controller), channel(channel), bound(bound), controllerSide(controllerSide)
{
    Refresh();
}

std::pair<float, float> MidiMinMaxSlider::ReadRange() const
{
    if (controllerSide) {
        const MidiAssignmentConfig& config = assignmentManager.GetCurrentMidiConfig(true);
        // A slot without an entry reads as the full range, so the cell shows 0 or 1 and not a
        // leftover bound.
        if (!MidiConfigManager::IsValidSlot(controller, channel) || !config.HasCCAssignment(controller, channel))
            return {0.0f, 1.0f};
        return {config.GetMin(controller, channel), config.GetMax(controller, channel)};
    }
    const CCAssignmentInfo info = assignmentManager.GetCCAssignmentInfo(controller, channel, false);
    return {info.min, info.max};
}

void MidiMinMaxSlider::Refresh()
{
    const auto [minimum, maximum] = ReadRange();
    // Any bound other than 0 or 1 shows 0, and SetValue then stores nothing for it.
    sliderValue = bound == 0 ? minimum : (bound == 1 ? maximum : 0.0f);
    ShowValueText();
    repaint();
}

void MidiMinMaxSlider::SetValue(float v)
{
    // The configuration keeps 128 steps per bound.
    const auto stored = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 127.0f));
    // A drag to 0.5 gives 63.5, rounds to step 64 and becomes about 0.504. The clamp above keeps
    // the step within 0..127, so the narrowing to a byte loses nothing.
    const float q = static_cast<float>(stored) * kMidiAssignmentCellsByteScale;
    // SetMinMax writes both bounds, so the other one is read afresh to avoid overwriting a change
    // made elsewhere.
    const auto [minimum, maximum] = ReadRange();
    if (bound == 0)
        assignmentManager.SetMinMax(q, maximum, controller, channel, controllerSide);
    else if (bound == 1)
        assignmentManager.SetMinMax(minimum, q, controller, channel, controllerSide);
    // Keeps the quantized value, not v, so the cell shows what the configuration holds.
    sliderValue = q;
    ShowValueText();
    repaint();
}

std::string MidiMinMaxSlider::GetValueText() const
{
    if (paramController == nullptr)
        return {};
    // A parameter without a range of its own reads as linear over 0..1.
    static const MappingTools::RangedPotardMapping linear;
    const MappingTools::RangedPotardMapping* mapping = paramController->GetMapping();
    if (mapping == nullptr)
        mapping = &linear;
    // The text is made from the shown bound, not from the parameter's current value. On a range of
    // 0..10 with one decimal and unit "s", bound 1 reads "10.0s".
    return mapping->GetValueText(mapping->NormalizedToValue(sliderValue), 0) + paramController->GetUnit();
}

} // namespace Vellmar::WrapperLib
