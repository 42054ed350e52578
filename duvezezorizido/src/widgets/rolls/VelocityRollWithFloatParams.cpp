/*
 * Shows velocity as one child slider per step and voice, drawn from parameters found by position
 * in a shared list. Creation runs in two stages: the constructor checks the mandatory parameters,
 * then UpdateAfterChildrenLoading finds the sliders and starts listening to them. From then on a
 * model change reaches UpdateViewFromModel, which refreshes a slider or passes the change to the
 * roll's running, on/off or length state. In the other direction, slider clicks change the shared
 * selection and emit the signal, and slider mouse events are repeated to the other selected
 * sliders.
 */
#include "duvezezorizido/src/widgets/rolls/VelocityRollWithFloatParams.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "basictools/CException.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Goes into the thrown exceptions together with a fixed number. The tests compare the resulting
// source text, such as this path followed by ":61", so neither can change alone.
constexpr const char* kVelocityRollSource = "duvezezorizido/src/widgets/VelocityRollWithFloatParams";
constexpr int32_t kVelocityRollRows = 128;
} // namespace

VelocityRollWithFloatParams::VelocityRollWithFloatParams(const std::string& name,
                                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                                         const std::vector<int32_t>& paramList, int32_t stepCount,
                                                         int32_t voices, bool edit, const StepParamLayout& listLayout)
    : PianoRoll(ReadyList{}, name, generator, paramList, kVelocityRollRows, stepCount, edit),
      ISmartComponentListener(name),
      layout(listLayout)
{
    // The first nine list positions must all be bound. Throwing here leaves no half-built roll,
    // because nothing has been registered yet.
    for (size_t position = 0; position < 9; ++position)
        if (!IsBound(position))
            throw CException("Velocity Roll : unable to find mandatory parameter : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, Pitch_Sx, Length_Sx, and Velocity_Sx",
                             kVelocityRollSource, 161);
    // The pair -1, -1 is the request to clear. Other pairs are added to the selection rather than
    // replacing it, so several sliders can be selected by repeated calls.
    RegisterSlot<void(int, int)>("SetEditedNote", [this](int step, int voice) {
        if (step == -1 && voice == -1)
            ClearSliderSelection();
        else
            SelectSlider(step, voice);
    });
    noteGrid.Resize(rows, steps, 0.0f);
    param1Grid.Resize(rows, steps, 1.0f);
    param2Grid.Resize(rows, steps, 0.8f);
    // The signal must exist before it is registered, since registration takes the raw pointer
    // while this member keeps ownership.
    currentNoteChanged = std::make_unique<DeclarativeUI::Signal<void(int, int)>>();
    RegisterSignal("CurentNoteChanged", currentNoteChanged.get());
    KeepVoiceLimit(voices);
}

VelocityRollWithFloatParams::~VelocityRollWithFloatParams()
{
    // Null entries are possible here: a load that threw "Missing sliders" leaves them in the
    // vector. The listeners are removed in the destructor body, before the base class is torn
    // down, so no slider keeps a pointer to a dead roll.
    for (ISlider* slider : sliders)
        if (slider != nullptr)
            SmartComponent::RemoveListener(slider, this);
}

std::unique_ptr<SmartComponent> VelocityRollWithFloatParams::Create(const xml_tools::Node* node,
                                                                    const std::string& name,
                                                                    DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    XmlAttributeReader read(node, style, shared);
    const StepRollAttributes step(read, node, parameters, name);
    // The sliders are not looked up here, since the children do not exist yet; until
    // UpdateAfterChildrenLoading runs, GetSlider returns null for every pair.
    auto roll = std::make_unique<VelocityRollWithFloatParams>(name, shared.parameterControllerGenerator, step.list,
                                                              step.stepCount, step.voices, step.edit, step.layout);
    roll->ReadAttributes(node, style, shared);
    return roll;
}

// ---- Sliders

ISlider* VelocityRollWithFloatParams::GetSlider(int32_t step, int32_t voice) const
{
    // Both bounds are checked, because a voice that is too large would otherwise land in the next
    // step: with 2 voices, step 0 voice 2 has the same index as step 1 voice 0.
    if (step < 0 || voice < 0 || step >= layout.steps || voice >= layout.voices)
        return nullptr;
    const size_t index = static_cast<size_t>(step * layout.voices + voice);
    // The vector is empty until the children are loaded, so a pair that is valid in the layout can
    // still lie beyond its end.
    return index < sliders.size() ? sliders[index] : nullptr;
}

void VelocityRollWithFloatParams::UpdateAfterChildrenLoading()
{
    // Filled with nulls first, so that a child that is absent or is not an ISlider shows up as a
    // null in the check below.
    sliders.assign(static_cast<size_t>(layout.steps) * static_cast<size_t>(layout.voices), nullptr);
    for (int32_t i = 0; i < layout.steps; ++i)
        for (int32_t j = 0; j < layout.voices; ++j) {
            const std::string childName = GetComponentName() + "_Slider_S" + std::to_string(i) + "_I" + std::to_string(j);
            sliders[static_cast<size_t>(i * layout.voices + j)] = dynamic_cast<ISlider*>(FindChildByName(childName, true));
        }
    if (std::find(sliders.begin(), sliders.end(), nullptr) != sliders.end())
        throw CException("Missing sliders", kVelocityRollSource, 61);
    // Listening starts only once every slider has been found, so a failed load registers nothing.
    for (ISlider* slider : sliders)
        SmartComponent::AddListener(slider, this);
}

void VelocityRollWithFloatParams::SetSliderAttribute(ISlider& slider, const std::string& name,
                                                     const AttributeValue& value)
{
    // An attribute the slider does not describe, or one without a setter, is skipped silently.
    if (const AttributeEntry* entry = slider.DescribeAttributes().FindAttribute(name); entry && entry->setter)
        entry->setter(slider, value);
}

void VelocityRollWithFloatParams::UpdateSlider(size_t index)
{
    // Covers calls made before the sliders are loaded and indices outside the grid, and keeps the
    // divisions by the voice count below from dividing by zero.
    if (index >= sliders.size() || sliders[index] == nullptr || layout.voices <= 0)
        return;
    ISlider& slider = *sliders[index];
    const int32_t step = static_cast<int32_t>(index) / layout.voices;
    const int32_t voice = static_cast<int32_t>(index) % layout.voices;
    const float w = steps > 0 ? static_cast<float>(getWidth()) / static_cast<float>(steps) : 0.0f;
    // Positions without a parameter are never read: the slider hides.
    const DeclarativeUI::IParameterController* pitch = ControllerAt(layout.Pitch(step, voice));
    const DeclarativeUI::IParameterController* state = ControllerAt(layout.StepState(step));
    const DeclarativeUI::IParameterController* length = ControllerAt(layout.Length(step, voice));
    const DeclarativeUI::IParameterController* velocity = ControllerAt(layout.Velocity(step, voice));
    // All four parameters must be bound. Pitch items above 127 stand for no note, and a step state
    // of exactly 0 hides the slider whatever its pitch is.
    if (pitch && state && length && velocity && pitch->GetItemIndex() <= 127 && state->GetValue() != 0.0f) {
        slider.setVisible(true);
        SetSliderAttribute(slider, "fader-color", AttributeValue(GetNoteColour(velocity->GetValue())));
        // Length item 0 is already half a step, hence the + 1. With 80 pixels and 2 steps, w is
        // 40, so item 0 gives 20 pixels and item 1 gives 40.
        slider.SetWidth(static_cast<int>(static_cast<float>(length->GetItemIndex() + 1) * 0.5f * w));
        return;
    }
    // Only the visibility changes; a hidden slider keeps its last colour and width until it is
    // shown again.
    slider.setVisible(false);
}

void VelocityRollWithFloatParams::UpdateChildrenBounds()
{
    // The base call comes first so that the widths and visibility set by UpdateSlider are the last
    // word. They depend on the roll's width and must be worked out again whenever the bounds
    // change.
    SmartComponent::UpdateChildrenBounds();
    for (size_t index = 0; index < sliders.size(); ++index)
        UpdateSlider(index);
}

void VelocityRollWithFloatParams::WriteParameters()
{
    DeclarativeUI::IParameterController* controller = ControllerAt(layout.trackLengthPosition);
    if (controller == nullptr || trackLengths.empty())
        return;
    // A data parameter takes the whole array of track lengths, its size given in bytes. An
    // ordinary parameter can carry only one value, so the first length stands for all.
    if (controller->IsDataParameter()) {
        controller->SetData(trackLengths.data(), trackLengths.size() * sizeof(float), false);
        return;
    }
    // Maps a length of 1..steps onto 0..1: with 16 steps, 1 gives 0, 16 gives 1. A single step
    // would divide by zero, so it is sent as 0.
    controller->SetValue(steps == 1 ? 0.0f : (trackLengths[0] - 1.0f) / static_cast<float>(steps - 1), false);
}

juce::Colour VelocityRollWithFloatParams::GetNoteColour(float param2) const
{
    return SaturatedNoteColour(stepsColour, param2);
}

void VelocityRollWithFloatParams::UpdateViewFromModel(int32_t paramId)
{
    // Parameters are handled by their position in the list, not by id. An id that is not in the
    // list is ignored without a repaint.
    const int32_t found = PositionOf(paramId);
    if (found < 0)
        return;
    const size_t p = static_cast<size_t>(found);
    DeclarativeUI::IParameterController* controller = ControllerAt(p);
    if (controller == nullptr)
        return;
    if (p <= kPositionInStep) {
        UpdateRunningAndPosition(p);
    } else if (p == layout.onOffPosition) {
        on = controller->GetValue() >= 0.5f;
    } else if (p == layout.trackLengthPosition) {
        // Item indices start at 0 and lengths at 1. The lengths are rewritten only when at least
        // one differs, so a repeated notification changes nothing.
        const float length = static_cast<float>(controller->GetItemIndex() + 1);
        if (std::any_of(trackLengths.begin(), trackLengths.end(), [length](float held) { return held != length; }))
            SetAllTrackLengths(length);
    } else if (layout.voices > 0) {
        // Every remaining position is turned into a slider index. UpdateSlider ignores an index
        // outside the grid and reads all four parameters of the slider again, so it does not
        // matter which one changed.
        UpdateSlider(layout.VoiceIndexOf(p));
    }
    repaint();
}

// ---- Selection

void VelocityRollWithFloatParams::SelectSlider(int32_t step, int32_t voice)
{
    // A pair without a slider is dropped before it is stored, so the selection holds only pairs
    // that resolved when they were added.
    ISlider* slider = GetSlider(step, voice);
    if (slider == nullptr)
        return;
    SetSliderAttribute(*slider, "fader-border-color", AttributeValue(editedNoteColour));
    SetSliderAttribute(*slider, "fader-border-thickness", AttributeValue(2.0));
    // Raised so that overlapping neighbours do not cover the border; false leaves the keyboard
    // focus where it is.
    slider->toFront(false);
    sliderSelection.emplace_back(step, voice);
}

void VelocityRollWithFloatParams::ClearSliderSelection()
{
    for (const auto& [step, voice] : sliderSelection)
        if (ISlider* slider = GetSlider(step, voice)) {
            // Zero thickness alone hides the border. The border colour stays set and is written
            // again by the next SelectSlider.
            SetSliderAttribute(*slider, "fader-border-thickness", AttributeValue(0.0));
            slider->repaint();
        }
    sliderSelection.clear();
}

int32_t VelocityRollWithFloatParams::IndexOf(const SmartComponent* component) const
{
    const auto found = std::find(sliders.begin(), sliders.end(), component);
    // The null test is needed because a null component would match an empty entry and return a
    // valid-looking index.
    return found == sliders.end() || component == nullptr ? -1 : static_cast<int32_t>(found - sliders.begin());
}

void VelocityRollWithFloatParams::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    const int32_t index = IndexOf(component);
    if (index < 0 || layout.voices <= 0)
        return;
    // Reverses step x voices + voice: with 2 voices, index 3 is step 1, voice 1.
    const std::pair<int32_t, int32_t> clicked{index / layout.voices, index % layout.voices};
    // A click on a selected slider leaves the selection alone and emits nothing, so a group
    // survives being clicked.
    if (std::find(sliderSelection.begin(), sliderSelection.end(), clicked) != sliderSelection.end())
        return;
    // Listeners first hear the clearing pair, then the new one. The local selection is rebuilt
    // after both, so even if a listener calls SetEditedNote in response, exactly one entry
    // remains.
    EmitSignal(currentNoteChanged, -1, -1);
    EmitSignal(currentNoteChanged, clicked.first, clicked.second);
    ClearSliderSelection();
    SelectSlider(clicked.first, clicked.second);
}

void VelocityRollWithFloatParams::ForwardToSelection(SmartComponent* component, const juce::MouseEvent& e,
                                                     Forward kind)
{
    // The roll listens to all its sliders, so the events sent below come back through the listener
    // methods. Without this flag each forwarded event would be forwarded again without end.
    if (forwarding || dynamic_cast<ISlider*>(component) == nullptr)
        return;
    // Released on every way out, a throwing slider included.
    const juce::ScopedValueSetter<bool> guard(forwarding, true);
    if (kind == Forward::kDown)
        dragStartPoints.clear();
    size_t k = 0;
    // Iterates over a copy, because a slider's handler may change the selection while the loop
    // runs.
    for (const auto& [step, voice] : std::vector<std::pair<int32_t, int32_t>>(sliderSelection)) {
        ISlider* other = GetSlider(step, voice);
        if (other == nullptr || other == component)
            continue;
        juce::Point<float> start;
        if (kind == Forward::kDown) {
            const float value = other->GetDisplayedValue(-1);
            // Each slider starts from the centre of its own value mark, not from the point pressed
            // on the other slider, so the sliders keep their different values while moving
            // together.
            start = other->GetValueRect(value, 2.0f).getCentre();
            dragStartPoints.push_back(start);
        } else if (k < dragStartPoints.size()) {
            // Start points are matched by order: k counts only sliders that got an event, just as
            // push_back did on the press. This relies on the selection keeping its order during
            // the gesture.
            start = dragStartPoints[k];
        } else {
            // No start point was recorded for this slider, for instance because it joined the
            // selection after the press.
            continue;
        }
        ++k;
        juce::Point<float> at = start;
        if (kind != Forward::kDown) {
            // The offset is measured from the press, not from the previous event, so rounding does
            // not build up. A press at y 20 dragged to y 10 moves each start point up by 10.
            const juce::Point<float> offset = e.position - e.mouseDownPosition;
            at = juce::Point<float>(static_cast<float>(juce::roundToInt(start.x + offset.x)),
                                    static_cast<float>(juce::roundToInt(start.y + offset.y)));
        }
        // The slider's own start point is passed as the mouse-down position, and the slider as
        // both components, so the drag distance it computes equals that of the pressed one.
        const juce::MouseEvent event(e.source, at, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                                     other, other, e.eventTime, start, e.mouseDownTime, e.getNumberOfClicks(),
                                     kind != Forward::kDown && e.mouseWasDraggedSinceMouseDown());
        if (kind == Forward::kDown)
            other->mouseDown(event);
        else if (kind == Forward::kDrag)
            other->mouseDrag(event);
        else
            other->mouseUp(event);
    }
}

void VelocityRollWithFloatParams::onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& e)
{
    ForwardToSelection(component, e, Forward::kDown);
}

void VelocityRollWithFloatParams::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e)
{
    ForwardToSelection(component, e, Forward::kDrag);
}

void VelocityRollWithFloatParams::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e)
{
    ForwardToSelection(component, e, Forward::kUp);
}

} // namespace Vellmar::DuveZezorizIdo
