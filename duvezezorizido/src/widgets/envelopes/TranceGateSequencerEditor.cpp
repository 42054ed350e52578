/*
 * Edits a step sequence shown as a ring of up to 32 segments. The pattern lives in sequence; bound
 * parameters change it through UpdateViewFromModel, while slots and the mouse change it directly.
 * A direct edit is followed by WriteSteps, which sends flags and length to the parameters, then
 * RebuildGateShapes and repaint. RebuildGeometry computes the step areas and end angles from
 * shownSteps and has to run before the gate shapes, which are built from those angles. Dragging
 * works on the pattern too, with a snapshot for taking steps back.
 */
#include "duvezezorizido/src/widgets/envelopes/TranceGateSequencerEditor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Half the gap between two neighbouring steps of the ring, in radians.
constexpr float kGateStepGap = 0.0188496f;
// As a proportion of the outer radius: the ring is as thick as the remaining fifth.
constexpr float kGateInnerRadius = 0.8f;
constexpr float kGateTwoPi = juce::MathConstants<float>::twoPi;

// Everything of the bounds but the area, for a clip that leaves it untouched.
juce::Path GateOutsideOf(const juce::Path& area, juce::Rectangle<float> bounds)
{
    juce::Path outside;
    // The union matters where the area sticks out of the bounds: that part would otherwise be
    // covered once and stay in the clip.
    outside.addRectangle(bounds.getUnion(area.getBounds()).expanded(1.0f));
    outside.addPath(area);
    // With the even-odd rule the area, covered by both the rectangle and itself, becomes a hole.
    outside.setUsingNonZeroWinding(false);
    return outside;
}

} // namespace

// The position of a name is the index its parameter is later looked up by, so the order here and
// the Binding values must agree.
const std::vector<std::string>& TranceGateSequencerEditor::RoleNames()
{
    static const std::vector<std::string> names{"steps",        "ties",        "nb-steps",
                                                "current-step", "rotate-left", "rotate-right"};
    return names;
}

std::unique_ptr<TranceGateSequencerEditor> TranceGateSequencerEditor::Create(const xml_tools::Node* node,
                                                                             const std::string& name,
                                                                             DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<TranceGateSequencerEditor>(name, shared.parameterControllerGenerator,
                                                       BindingIds(name, parameters.paramIds, parameters.paramTitles));
}

std::vector<int32_t> TranceGateSequencerEditor::BindingIds(const std::string& name,
                                                           const std::vector<int32_t>& paramIds,
                                                           const std::vector<std::string>& titles)
{
    std::vector<int32_t> ids =
        IViewControlledWithParamList::BuildParamList(name, RoleNames().size(), RoleNames(), paramIds, titles);
    // Only the first kBindingCount roles are required; the current step and the rotations may stay
    // unbound.
    for (size_t role = 0; role < kBindingCount; ++role)
        IViewControlledWithParamList::ThrowIfParamMissing(name, ids, role);
    return ids;
}

TranceGateSequencerEditor::TranceGateSequencerEditor(const std::string& name,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     const std::vector<int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    // The optional roles may be absent from ids, so the code checks the entry count before it
    // indexes one of them.
    if (ids.size() < kBindingCount || ids.size() > kMaxBindingCount)
        THROW_CEXCEPTION("TranceGateSequencerEditor " + name + ": needs the step-on, link and length parameters");
    // Fills the pattern from the required parameters. Without a usable size the shapes come out
    // empty, and UpdateChildrenBounds builds them again.
    for (size_t i = 0; i < kBindingCount; ++i)
        UpdateViewFromModel(GetParamIdFromIdx(i));
}

TranceGateSequencerEditor::~TranceGateSequencerEditor()
{
    // The slot functions use the members.
    DisconnectAll();
}

// Maps 0..1 to 2..32 steps: 0 gives 2, 0.5 gives trunc(15.5) + 2 = 17. At 1 the sum would be 33,
// so everything from 30 up gives the maximum. The comparisons come before the cast, which is
// undefined for values an int cannot hold.
int32_t TranceGateSequencerEditor::StepCountOf(float normalized)
{
    const float n = std::trunc(31.0f * normalized);
    // Also NaN, which no comparison passes.
    if (!(n >= 1.0f))
        return 2;
    if (n < 30.0f)
        return static_cast<int32_t>(n) + 2;
    return kMaxSteps;
}

// Uses the same scale of 31 as StepCountOf: 2 gives 0, 17 gives 15 / 31 and 32 gives 30 / 31, so 1
// is not produced.
float TranceGateSequencerEditor::NormalizedOfStepCount(int32_t steps)
{
    return static_cast<float>(std::clamp(steps, 2, kMaxSteps) - 2) / 31.0f;
}

// Without a parameter or data the flags keep their previous values. The block holds one byte per
// step, and any non-zero byte counts as set.
void TranceGateSequencerEditor::ReadFlags(Binding binding, std::array<uint8_t, kMaxSteps>& flags)
{
    const int32_t id = IdAt(binding);
    if (id == -1 || GetEntries()[binding].controller == nullptr)
        return;
    size_t size = 0;
    const char* bytes = GetParameterController(id).GetData(size);
    if (bytes == nullptr || size == 0)
        return;
    // A shorter block overwrites only its first flags.
    std::memcpy(flags.data(), bytes, std::min(size, flags.size()));
}

void TranceGateSequencerEditor::ReadLength()
{
    const int32_t id = IdAt(kLengthParam);
    if (id == -1 || GetEntries()[kLengthParam].controller == nullptr)
        return;
    const int32_t steps = StepCountOf(GetParameterController(id).GetValue());
    // The angles of the whole ring depend on the count, so it is rebuilt for a changed count
    // alone.
    if (steps == shownSteps)
        return;
    shownSteps = steps;
    sequence.length = steps;
    RebuildGeometry();
}

// New flags need new gate shapes but leave the ring's angles valid; a new length rebuilds both in
// ReadLength. A current step that has not moved, an unknown id or a rotation request at rest
// returns early and saves the repaint.
void TranceGateSequencerEditor::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    if (paramId == IdAt(kStepOnParam) || paramId == IdAt(kLinkParam)) {
        ReadFlags(paramId == IdAt(kStepOnParam) ? kStepOnParam : kLinkParam,
                  paramId == IdAt(kStepOnParam) ? sequence.stepOn : sequence.linked);
        RebuildGateShapes();
    } else if (paramId == IdAt(kLengthParam)) {
        ReadLength();
    } else if (GetEntries().size() > kCurrentStepParam && paramId == GetEntries()[kCurrentStepParam].paramId) {
        const auto& controller = GetEntries()[kCurrentStepParam].controller;
        if (controller == nullptr || controller->GetItemIndex() == currentStep)
            return;
        currentStep = controller->GetItemIndex();
    } else if (!RotateOnRequest(paramId)) {
        return;
    }
    repaint();
}

// Rotates the first length steps and leaves those behind them alone: with length 4, 1 0 0 1
// becomes 0 0 1 1. The limit to kMaxSteps keeps the iterators inside the arrays.
void TranceGateSequencerEditor::RotateLeft(Sequence& pattern)
{
    const int32_t n = std::min(pattern.length, kMaxSteps);
    if (n <= 1)
        return;
    std::rotate(pattern.stepOn.begin(), pattern.stepOn.begin() + 1, pattern.stepOn.begin() + n);
    // Links travel with their steps. A link that lands on the last step joins nothing there, but
    // takes effect again after another rotation.
    std::rotate(pattern.linked.begin(), pattern.linked.begin() + 1, pattern.linked.begin() + n);
}

// The last used step moves to the front: with length 4, 1 0 0 1 becomes 1 1 0 0.
void TranceGateSequencerEditor::RotateRight(Sequence& pattern)
{
    const int32_t n = std::min(pattern.length, kMaxSteps);
    if (n <= 1)
        return;
    std::rotate(pattern.stepOn.begin(), pattern.stepOn.begin() + (n - 1), pattern.stepOn.begin() + n);
    std::rotate(pattern.linked.begin(), pattern.linked.begin() + (n - 1), pattern.linked.begin() + n);
}

bool TranceGateSequencerEditor::RotateOnRequest(int32_t paramId)
{
    for (const Binding binding : {kRotateLeftParam, kRotateRightParam}) {
        // An unbound role has the id -1, so -1 must not be allowed to match it.
        if (GetEntries().size() <= binding || paramId == -1 || paramId != GetEntries()[binding].paramId)
            continue;
        const auto& controller = GetEntries()[binding].controller;
        // The parameter acts as a trigger: item 1 or higher rotates once, and the return to item 0
        // does nothing.
        if (controller == nullptr || controller->GetItemIndex() < 1)
            return false;
        if (binding == kRotateLeftParam)
            RotateLeft(sequence);
        else
            RotateRight(sequence);
        WriteSteps();
        RebuildGateShapes();
        return true;
    }
    return false;
}

void TranceGateSequencerEditor::DuplicateSequence()
{
    // The doubled pattern has to fit into 32 steps.
    if (shownSteps > 16)
        return;
    const int32_t length = std::clamp(sequence.length, 1, kMaxSteps / 2);
    std::copy_n(sequence.stepOn.begin(), length, sequence.stepOn.begin() + length);
    std::copy_n(sequence.linked.begin(), length, sequence.linked.begin() + length);
    // Cleared after the copy, so that the last step of the first half is not tied to the first
    // step of the second. With length 4 this is the link of step 3, while its copy at step 7
    // remains.
    sequence.linked[static_cast<size_t>(length - 1)] = 0;
    sequence.length = length * 2;
    // The count first (a data count comes with the record alone).
    if (HasLength() && !GetParameterController(IdAt(kLengthParam)).IsDataParameter())
        WriteLength();
    // WriteSteps ends with the length, so a count held as data is written there.
    WriteSteps();
    RebuildGateShapes();
    repaint();
}

// Writes the whole arrays whatever the length, so steps beyond it survive a shortening and later
// lengthening. Roles without a controller are skipped.
void TranceGateSequencerEditor::WriteSteps()
{
    const auto write = [this](Binding binding, const void* bytes, size_t size) {
        const int32_t id = IdAt(binding);
        if (id != -1 && GetEntries()[binding].controller != nullptr)
            SetParamDataById(id, std::string(static_cast<const char*>(bytes), size), true);
    };
    write(kStepOnParam, sequence.stepOn.data(), sequence.stepOn.size());
    write(kLinkParam, sequence.linked.data(), sequence.linked.size());
    if (HasLength())
        WriteLength();
}

bool TranceGateSequencerEditor::HasLength()
{
    return IdAt(kLengthParam) != -1 && GetEntries()[kLengthParam].controller != nullptr;
}

// The length has three forms, shown here for 18 steps: a data parameter gets four bytes, lowest
// first (18, 0, 0, 0), a parameter with several values gets item 16, and a continuous one gets 16
// / 31. The controller is used unchecked, so callers test HasLength first.
void TranceGateSequencerEditor::WriteLength()
{
    const int32_t id = IdAt(kLengthParam);
    if (GetParameterController(id).IsDataParameter()) {
        const auto count = static_cast<uint32_t>(sequence.length);
        const char bytes[4] = {static_cast<char>(count & 0xFFu), static_cast<char>((count >> 8) & 0xFFu),
                               static_cast<char>((count >> 16) & 0xFFu), static_cast<char>(count >> 24)};
        SetParamDataById(id, std::string(bytes, sizeof(bytes)), true);
    } else if (GetParamNbValues(id) > 1) {
        // Item n - 2 of the counts 2..32.
        SetParamDiscreteIndexById(id, sequence.length - 2, true);
    } else {
        SetParamValueById(id, NormalizedOfStepCount(sequence.length), true);
    }
}

bool TranceGateSequencerEditor::CreateSlot(const std::string& name)
{
    // Set while SmartComponent::CreateSlot runs. A call arriving in that time goes to
    // IViewControlled, so a name unknown here can pass through both bases without going round in a
    // circle.
    if (creatingSlot)
        return IViewControlled::CreateSlot(name);
    const auto colourSlot = [this](juce::Colour& colour) {
        // Holds a reference to a colour member, so the slot must not outlive the editor; the
        // destructor disconnects first.
        return std::function<void(const std::string&)>([this, &colour](const std::string& text) {
            colour = juce::Colour(ParseHexColour(text));
            repaint();
        });
    };
    if (name == "DuplicateSequence") {
        RegisterSlot(name, std::function<void()>([this] { DuplicateSequence(); }));
        return true;
    }
    if (name == "RotateLeft" || name == "RotateRight") {
        // Decided now and captured by value, because name is a reference that may be gone when the
        // slot is called.
        const bool left = name == "RotateLeft";
        RegisterSlot(name, std::function<void()>([this, left] {
            if (left)
                RotateLeft(sequence);
            else
                RotateRight(sequence);
            WriteSteps();
            RebuildGateShapes();
            repaint();
        }));
        return true;
    }
    if (name == "SetStepOnColor") {
        RegisterSlot(name, colourSlot(stepOnColour));
        return true;
    }
    if (name == "SetCurrentStepOnColor") {
        RegisterSlot(name, colourSlot(currentStepOnColour));
        return true;
    }
    const juce::ScopedValueSetter<bool> guard(creatingSlot, true);
    return SmartComponent::CreateSlot(name);
}


void TranceGateSequencerEditor::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                              DeclarativeUI::SShared& shared)
{
    const auto read = [&](std::string_view attribute, juce::Colour& colour) {
        // The present colour is the default, so a missing attribute changes nothing.
        colour = AColour::ReadColourAttributeOrDefault(attribute, node, styleNode, colour, shared);
    };
    read("step-off-color", stepOffColour);
    read("step-on-color", stepOnColour);
    read("step-hover-color", stepHoverColour);
    // The hover colour just read becomes the default for hovering over a step that is on, so this
    // has to stay between the two reads.
    stepHoverOnColour = stepHoverColour;
    read("step-hover-on-color", stepHoverOnColour);
    read("step-current-color-on", currentStepOnColour);
    read("step-current-color-off", currentStepOffColour);
}

void TranceGateSequencerEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    RebuildGeometry();
}

void TranceGateSequencerEditor::RebuildGeometry()
{
    const int32_t count = std::clamp(shownSteps, 1, kMaxSteps);
    // The ring fills the shorter side less a margin of two scaled pixels at each end. At 200 x 120
    // and scale 1, d is 116 and the square starts at (42, 2).
    const float d = static_cast<float>(std::min(getWidth(), getHeight())) - 4.0f * GetScale();
    const juce::Rectangle<float> square((static_cast<float>(getWidth()) - d) / 2.0f,
                                        (static_cast<float>(getHeight()) - d) / 2.0f, d, d);
    // Angles run clockwise from the top, as JUCE's pie segments do. With 16 steps an arc is about
    // 0.393, and the gap is taken off both ends of the drawn area.
    const float arc = kGateTwoPi / static_cast<float>(count);
    float start = 0.0f;
    for (int32_t i = 0; i < kMaxSteps; ++i) {
        TranceGateStepShape& shape = stepShapes[static_cast<size_t>(i)];
        shape.stepArea.clear();
        if (i >= count) {
            shape.endAngle = 0.0f;
            continue;
        }
        const float end = start + arc;
        // Kept without the gap, so that the angles cover the full circle and mouseDrag finds a
        // step between two areas as well.
        shape.endAngle = end;
        if (d > 0.0f)
            shape.stepArea.addPieSegment(square, start + kGateStepGap, end - kGateStepGap, kGateInnerRadius);
        start = end;
    }
    // Comes last because it reads the end angles set in the loop.
    RebuildGateShapes();
    repaint();
}

// Joins tied steps into one shape, stored at the first step of the run; the others in the run keep
// an empty shape. With steps 0 to 3 on and links at 0 and 1, shape 0 covers steps 0 to 2 and step
// 3 gets its own. A step that is off also gets its own shape.
void TranceGateSequencerEditor::RebuildGateShapes()
{
    const int32_t count = std::clamp(shownSteps, 1, kMaxSteps);
    const float d = static_cast<float>(std::min(getWidth(), getHeight())) - 4.0f * GetScale();
    const juce::Rectangle<float> square((static_cast<float>(getWidth()) - d) / 2.0f,
                                        (static_cast<float>(getHeight()) - d) / 2.0f, d, d);
    for (TranceGateStepShape& shape : stepShapes)
        shape.gateShape.clear();
    const auto on = [this](int32_t i) { return sequence.stepOn[static_cast<size_t>(i)] != 0; };
    const auto tied = [this](int32_t i) { return sequence.linked[static_cast<size_t>(i)] != 0; };
    int32_t i = 0;
    while (i < count) {
        int32_t last = i;
        // A link at step n ties n to n + 1. The run ends at an off step even if the link before it
        // is set, and it does not cross from the last step to the first.
        if (on(i) && i < sequence.length - 1 && tied(i))
            while (last + 1 < count && on(last + 1) && tied(last))
                ++last;
        // A run starts where the step before it ends; step 0 starts at the top.
        const float start = i == 0 ? 0.0f : stepShapes[static_cast<size_t>(i - 1)].endAngle;
        const float end = stepShapes[static_cast<size_t>(last)].endAngle;
        if (d > 0.0f && end > start)
            stepShapes[static_cast<size_t>(i)].gateShape.addPieSegment(square, start + kGateStepGap,
                                                                      end - kGateStepGap, kGateInnerRadius);
        i = last + 1;
    }
}

void TranceGateSequencerEditor::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    const juce::Graphics::ScopedSaveState saved(g);
    const auto on = [this](int32_t i) { return sequence.stepOn[static_cast<size_t>(i)] != 0; };
    // The current and the hovered step keep their colour over the gate shapes.
    const auto highlight = [&](int32_t step, juce::Colour onColour, juce::Colour offColour) {
        // Filled before the gate shapes and then cut out of the clip, so the shapes drawn later
        // cannot cover it. The saved state above restores the clip at the end.
        const juce::Path& area = stepShapes[static_cast<size_t>(step)].stepArea;
        g.setColour(on(step) ? onColour : offColour);
        g.fillPath(area);
        g.reduceClipRegion(GateOutsideOf(area, getLocalBounds().toFloat()));
    };
    // A playing step beyond the shown ones has no step to highlight.
    if (currentStep >= 0 && currentStep < shownSteps)
        highlight(currentStep, currentStepOnColour, currentStepOffColour);
    // On the current step the current colour wins, so the hover is not drawn there.
    if (hoverValid && hover != currentStep && hover >= 0 && hover < shownSteps)
        highlight(hover, stepHoverOnColour, stepHoverColour);
    for (int32_t i = 0; i < shownSteps; ++i) {
        const juce::Path& shape = stepShapes[static_cast<size_t>(i)].gateShape;
        if (shape.isEmpty())
            continue;
        // One colour does for a whole run, since a run of several steps contains only steps that
        // are on.
        g.setColour(on(i) ? stepOnColour : stepOffColour);
        g.fillPath(shape);
    }
}

// Confines the mouse to the segments: the hole, the corners and the gaps belong to whatever lies
// behind.
bool TranceGateSequencerEditor::hitTest(int x, int y)
{
    return StepAt({static_cast<float>(x), static_cast<float>(y)}) != -1;
}

int32_t TranceGateSequencerEditor::StepAt(juce::Point<float> point) const
{
    for (int32_t i = 0; i < shownSteps; ++i)
        if (stepShapes[static_cast<size_t>(i)].stepArea.contains(point))
            return i;
    return -1;
}

void TranceGateSequencerEditor::mouseMove(const juce::MouseEvent& e)
{
    if (dragMode == kNoDrag && !e.mods.isAnyMouseButtonDown()) {
        // Cut to whole pixels, the same precision hitTest works with.
        const int32_t step = StepAt(e.position.toInt().toFloat());
        // Compared with the state afterwards, so that moving within one step does not repaint.
        const int32_t before = GetHoveredStep();
        hoverValid = step != -1;
        if (hoverValid)
            hover = step;
        if (before != GetHoveredStep())
            repaint();
    }
    SmartComponent::mouseMove(e);
}

void TranceGateSequencerEditor::mouseExit(const juce::MouseEvent& e)
{
    if (hoverValid) {
        hoverValid = false;
        repaint();
    }
    SmartComponent::mouseExit(e);
}

// Also clears the links on both sides, as a tie needs two steps that are on: switching off step 2
// clears links 1 and 2. Step 0 has no link before it.
void TranceGateSequencerEditor::SwitchOff(int32_t step)
{
    sequence.stepOn[static_cast<size_t>(step)] = 0;
    if (step > 0)
        sequence.linked[static_cast<size_t>(step - 1)] = 0;
    sequence.linked[static_cast<size_t>(step)] = 0;
}

// A left press switches an off step on at once, a right press switches an on step off. A left
// press on a step that is on changes nothing yet: dragging will tie from it, and releasing on it
// switches it off.
void TranceGateSequencerEditor::mouseDown(const juce::MouseEvent& e)
{
    const int32_t step = StepAt(e.position.toInt().toFloat());
    pressedValid = step != -1;
    dragMode = kNoDrag;
    if (pressedValid) {
        pressed = step;
        // The drag's neighbour rule starts from the pressed step.
        hover = step;
        hoverValid = true;
        // Read before the change below, because StartDrag and mouseUp need the state before the
        // press.
        pressedWasOn = sequence.stepOn[static_cast<size_t>(step)] != 0;
        bool changed = false;
        if (e.mods.isLeftButtonDown() && !pressedWasOn) {
            sequence.stepOn[static_cast<size_t>(step)] = 1;
            changed = true;
        } else if (e.mods.isRightButtonDown() && pressedWasOn) {
            SwitchOff(step);
            changed = true;
        }
        if (changed) {
            WriteSteps();
            RebuildGateShapes();
            repaint();
        }
    }
    SmartComponent::mouseDown(e);
}

// Called when the pointer first reaches a neighbouring step. A left drag ties steps if the pressed
// one was already on, and otherwise just switches steps on. Direction 1 is backwards, 0 forwards.
void TranceGateSequencerEditor::StartDrag(const juce::MouseEvent& e, int32_t step, int32_t previous)
{
    if (e.mods.isRightButtonDown())
        dragMode = kErase;
    else
        dragMode = pressedWasOn ? kTie : kPaintOn;
    dragDirection = step == (previous - 1 + shownSteps) % shownSteps ? 1 : 0;
    reverted = false;
    // Taken after the press has been applied, so taking the drag back does not undo the press.
    snapshot = sequence;
}

// Links point forwards, so their place depends on the direction. Tying from step 3 on to 4 sets
// link 3; tying from 3 back to 2 sets link 2. Across the top of the ring no link is set in either
// direction.
void TranceGateSequencerEditor::ApplyDragStep(int32_t step)
{
    const auto index = static_cast<size_t>(step);
    sequence.stepOn[index] = dragMode == kErase ? 0 : 1;
    if (dragMode == kErase) {
        if (step > 0)
            sequence.linked[index - 1] = 0;
        sequence.linked[index] = 0;
    } else if (dragMode == kTie && dragDirection == 0) {
        if (step > 0)
            sequence.linked[index - 1] = 1;
    } else if (dragMode == kTie) {
        sequence.linked[index] = step < sequence.length - 1 ? 1 : 0;
    }
}

// Restores the step the pointer is leaving. After pressing 3 and dragging to 5, going back to 4
// resets step 5 and link 4 from the snapshot; the other steps stay as dragged.
void TranceGateSequencerEditor::RevertDragStep(int32_t previous)
{
    const auto index = static_cast<size_t>(previous);
    sequence.stepOn[index] = snapshot.stepOn[index];
    if (snapshot.stepOn[index] == 0) {
        if (previous > 0)
            sequence.linked[index - 1] = 0;
        sequence.linked[index] = 0;
    }
    // The direction is already the one of the way back. Going backwards undoes the link a forward
    // drag set before the step, going forwards the link a backward drag set on the step itself.
    if (dragDirection == 1) {
        if (previous > 0)
            sequence.linked[index - 1] = snapshot.linked[index - 1];
    } else {
        sequence.linked[index] = previous < snapshot.length - 1 && snapshot.linked[index] != 0
                                         && previous < sequence.length - 1
                                     ? 1
                                     : 0;
    }
}

void TranceGateSequencerEditor::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    if (!pressedValid || shownSteps < 1)
        return;
    const juce::Point<int> at = e.position.toInt();
    // Measured clockwise from the top, 0 to 2 pi, without the distance from the centre, so a drag
    // may leave the ring. With three steps, a pointer straight to the right is at a quarter turn
    // and in step 0; straight down is step 1.
    const float angle = std::fmod(std::atan2(static_cast<float>(at.x) - static_cast<float>(getWidth()) / 2.0f,
                                             static_cast<float>(getHeight()) / 2.0f - static_cast<float>(at.y))
                                      + kGateTwoPi,
                                  kGateTwoPi);
    // The summed end angles can fall slightly short of a full turn, and an angle beyond them
    // belongs to the last step.
    int32_t step = shownSteps - 1;
    for (int32_t i = 0; i < shownSteps; ++i)
        if (stepShapes[static_cast<size_t>(i)].endAngle >= angle) {
            step = i;
            break;
        }
    // The number of shown steps may have dropped since hover was set.
    const int32_t previous = std::clamp(hover, 0, shownSteps - 1);
    hover = step;
    hoverValid = true;
    const bool backwards = step == (previous - 1 + shownSteps) % shownSteps;
    const bool forwards = step == (previous + 1) % shownSteps;
    // A pointer that skips steps moves the hover without changing the pattern, and the steps in
    // between are not filled in. The drag goes on from the new position.
    if (!backwards && !forwards) {
        repaint();
        return;
    }
    if (dragMode == kNoDrag) {
        StartDrag(e, step, previous);
    } else if ((backwards ? 1 : 0) != dragDirection) {
        dragDirection = backwards ? 1 : 0;
        // Turning round switches between applying and taking back; a second turn before the
        // pressed step applies again.
        reverted = !reverted;
    }
    if (!reverted) {
        ApplyDragStep(step);
    } else {
        RevertDragStep(previous);
        // Back at the pressed step everything is taken back, so moving on the same way applies
        // again, now on its other side.
        if (step == pressed)
            reverted = false;
    }
    // Written at each neighbouring step, so the parameters follow during the drag.
    WriteSteps();
    RebuildGateShapes();
    repaint();
}

void TranceGateSequencerEditor::mouseUp(const juce::MouseEvent& e)
{
    // A plain click on a step that was on switches it off. A step this press has just switched on
    // has pressedWasOn false and stays, and releasing over another step changes nothing.
    if (pressedValid && dragMode == kNoDrag && pressedWasOn && !e.mods.isRightButtonDown()
        && StepAt(e.position.toInt().toFloat()) == pressed) {
        SwitchOff(pressed);
        WriteSteps();
        RebuildGateShapes();
        repaint();
    }
    dragMode = kNoDrag;
    pressedValid = false;
    SmartComponent::mouseUp(e);
}

} // namespace Vellmar::DuveZezorizIdo
