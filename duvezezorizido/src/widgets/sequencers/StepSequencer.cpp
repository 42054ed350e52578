/*
 * Lets the user edit a row of n slider children as one drawing surface. Create turns an XML node
 * into settings and a bound sequencer, and once the children are loaded the step list is filled
 * and the sliders' mouse events arrive through the listener callbacks. Those go through ApplyTool
 * and WriteStep into the sliders, after which the caches of length, playing step, links and
 * accents are read again from the parameters. Model changes enter by UpdateViewFromModel and end
 * in the same refresh. The step list is empty before loading and after a step is deleted, so code
 * that uses it must cope with that.
 */
#include "duvezezorizido/src/widgets/sequencers/StepSequencer.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/ADrawable.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/NormalizedValue.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Handed to each CException thrown here as its source; the tests compare this exact text.
constexpr const char* kStepSequencerSource = "duvezezorizido/src/widgets/StepSequencer";
// The most steps, and grid divisions each way, a sequencer holds and draws.
constexpr int kMaxSequencerCount = 4096;

// Scales the existing alpha and cuts the fraction off, so 255 at factor 0.35 gives 89. The cap at
// 255 keeps a factor above 1 from wrapping round in the 8-bit value.
juce::Colour StepAlphaTimes(juce::Colour c, float factor)
{
    return c.withAlpha(static_cast<juce::uint8>(std::min(255, static_cast<int>(c.getAlpha() * factor))));
}

// Decimal item names; a name that is not a number is skipped.
std::vector<int> GridChoicesOf(const std::vector<std::string>& names)
{
    std::vector<int> choices;
    for (const std::string& name : names) {
        char* end = nullptr;
        const long value = std::strtol(name.c_str(), &end, 10);
        // strtol leaves end at the start when it finds no digits, which is how "Off" is told from
        // a real 0. A number with a tail, such as "16 div", still counts as 16.
        if (end != name.c_str())
            choices.push_back(static_cast<int>(value));
    }
    return choices;
}

} // namespace

StepSequencer::StepSequencer(const std::string& name, const StepSequencerSettings& s,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), ISmartComponentListener(name), settings(s),
      n(s.maxStep)
{
    // 1. Settings.
    if (n < 2)
        throw CException("Invalid number of steps, must be at least 2", kStepSequencerSource, __LINE__);
    // 2. Parameter positions.
    const size_t steps = static_cast<size_t>(n);
    // Each block follows the blocks that are on: with links off, accents
    // follow the two leading parameters, and the grid choices always follow
    // the last block, so they never fall inside the links.
    linkStart = 2;
    // With 4 steps and both blocks on, links sit at positions 2 to 5, accents at 6 to 9 and the
    // grid choices at 10 and 11. With links off, accents move down to 2 to 5 and the grid choices
    // to 6 and 7.
    accentStart = settings.link ? linkStart + steps : 2;
    gridStart = accentStart + (settings.accent ? steps : 0);
    // Four steps with links need at least 6 ids. The grid choices are optional and therefore not
    // part of either count.
    if (settings.link && paramIds.size() < linkStart + steps)
        throw CException("[StepSequencer] Not enough link parameters given", kStepSequencerSource, __LINE__);
    if (settings.accent && paramIds.size() < accentStart + steps)
        throw CException("[StepSequencer] Not enough accent parameters given", kStepSequencerSource, __LINE__);
    // 3. Caches; the first refresh replaces the length by its formula.
    links.assign(steps, 0.0f);
    accents.assign(steps, 0.0f);
    unlinkedWidths.assign(steps, 0);
    for (size_t i = 0; i < steps; ++i) {
        if (settings.link)
            links[i] = ReadValue(linkStart + i);
        if (settings.accent)
            accents[i] = ReadValue(accentStart + i);
    }
    // Cuts the normalized value into n equal parts: of 4 steps, 0.5 gives step 2. The clamp
    // matters at exactly 1.0, where the product is 4 and the last index is 3.
    currentStep = std::clamp(static_cast<int>(static_cast<float>(n) * ReadValue(1)), 0, n - 1);
    // Indexing entry 0 relies on at least one parameter being there; Create demands two before it
    // constructs.
    length = GetEntries()[0].controller ? GetEntries()[0].controller->GetItemIndex() : 0;
    // 4. Grid choices from the parameters' item names.
    for (int v = 1; v <= 24; ++v)
        verticalChoices.push_back(v);
    // Position gridStart picks the columns and the next one the rows. A parameter that is absent,
    // or has no numeric item names, leaves the built-in choices in place, which are 1 to 24 for
    // the rows.
    for (size_t k = 0; k < 2; ++k) {
        const size_t position = gridStart + k;
        if (position >= GetEntries().size() || !GetEntries()[position].controller)
            continue;
        std::vector<int> choices = GridChoicesOf(GetEntries()[position].controller->GetTextArray());
        if (!choices.empty())
            (k == 0 ? horizontalChoices : verticalChoices) = std::move(choices);
    }
    // 5. Slots.
    RegisterSlot<void(int)>("SelectCurrentTool", [this](int value) { SelectCurrentTool(value); });
    RegisterSlot<void()>("EraseAll", [this] { EraseAll(); });
    RegisterSlot<void()>("Randomize", [this] { Randomize(); });
    RegisterSlot<void()>("ShiftLeft", [this] { ShiftLeft(); });
    RegisterSlot<void()>("ShiftRight", [this] { ShiftRight(); });
    tool = kDraw;
}

StepSequencer::~StepSequencer()
{
    // The sliders hold this object as a listener, so it must be taken off each one still known.
    // After a deletion the list is empty and no dead pointer is touched here.
    for (SmartComponent* step : steps)
        SmartComponent::RemoveListener(step, this);
}

// Each attribute is looked up with the node and its style, and the limits are checked before
// anything is built. The constructor then checks the parameter count against the link and accent
// flags, and the sliders are matched to the steps later, in UpdateAfterChildrenLoading.
std::unique_ptr<StepSequencer> StepSequencer::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    StepSequencerSettings s;
    // One slider child and a value of each block per step: a count no GUI needs is refused.
    s.maxStep = XMLUtils::GetRequiredAttributeWithMax<int>("max-step", node, style, constants, name,
                                                           kMaxSequencerCount);
    s.minStep = XMLUtils::GetRequiredAttributeWithMax<int>("min-step", node, style, constants, name,
                                                           kMaxSequencerCount);
    const juce::Colour none(0x00000000u);
    s.accentColour = AColour::ReadColourAttributeOrDefault("accent-color", node, style, none, shared);
    s.currentColour = AColour::ReadColourAttributeOrDefault("current-color", node, style, none, shared);
    // Falls back to the current colour, so that one has to be read first.
    s.axisColour = AColour::ReadColourAttributeOrDefault("axis-color", node, style, s.currentColour, shared);
    s.gridColour = AColour::ReadColourAttributeOrDefault("grid-color", node, style, none, shared);
    const auto flag = [&](const char* attribute, bool fallback) {
        return GetNodeAttributeAsBool(attribute, node, style, fallback, constants);
    };
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, style, fallback, constants, FLT_MAX);
    };
    s.link = flag("link", true);
    s.accent = flag("accent", true);
    s.autoLayout = flag("auto-layout", false);
    s.glowOnAxis = flag("glow-on-axis", false);
    s.drawGradient = flag("draw-gradient", true);
    s.uniformStepsColour = flag("uniform-steps-color", false);
    s.resetValue = number("reset-value", 0.5f);
    s.stepMargin = number("step-margin", 4.0f);
    // Each division is a line drawn on every paint.
    s.horizontalGrid =
        XMLUtils::GetAttributeWithMax<int>("horizontal-grid", node, style, 1, constants, kMaxSequencerCount);
    s.verticalGrid = XMLUtils::GetAttributeWithMax<int>("vertical-grid", node, style, 1, constants, kMaxSequencerCount);
    if (s.drawGradient)
        s.gradientAlpha = number("gradient-alpha", 0.3f);
    // The grid divides the editor: no division is no grid to draw.
    if (s.horizontalGrid < 1 || s.verticalGrid < 1)
        throw CException(name + ": horizontal-grid and vertical-grid must be at least 1", kStepSequencerSource,
                         __LINE__);

    const ParametersAttributes parameters(node, name, shared, "param");
    // Positions 0 and 1 are the length and the playing step, which have no switch to turn them
    // off.
    if (parameters.paramIds.size() < 2)
        throw CException(name + ": the length and current step parameters are required", kStepSequencerSource,
                         __LINE__);
    auto sequencer = std::make_unique<StepSequencer>(name, s, parameters.generator, parameters.paramIds);
    // Both calls take the finished sequencer, so they follow the construction that may still
    // throw.
    MidiAssignable::Init(*sequencer, shared.midiAssignments, sequencer.get());
    BindViewToParameters(*sequencer, *sequencer, parameters);
    return sequencer;
}

// The argument is an index into the entries, counted from linkStart, accentStart and so on, and
// not a parameter id.
float StepSequencer::ReadValue(size_t position)
{
    const auto& entries = GetEntries();
    return position < entries.size() && entries[position].controller
               ? ClampNormalized(entries[position].controller->GetValue())
               : 0.0f;
}

// Gives null for an index outside the list, which covers every index while the list is empty.
// WriteStep relies on this to drop writes that have no target.
SmartComponent* StepSequencer::GetStep(int index) const
{
    return index >= 0 && index < static_cast<int>(steps.size()) ? steps[static_cast<size_t>(index)] : nullptr;
}

// ---- Children

void StepSequencer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const auto& children = GetSmartChildren();
    std::vector<SmartComponent*> sliders;
    for (const auto& entry : children)
        if (SmartComponent* child = entry.child.get();
            dynamic_cast<Slider*>(child) != nullptr || dynamic_cast<ISlider*>(child) != nullptr)
            sliders.push_back(child);
    // Both tests are needed: the first catches 3 sliders for 4 steps, the second a child of
    // another kind among the right number of children. Passing them is what permits the static
    // casts to Slider further down.
    if (static_cast<int>(children.size()) != n || sliders.size() != children.size())
        throw CException("Incompatible number of steps and sliders in sequencer", kStepSequencerSource, __LINE__);
    // Stored after the check, so a refused node leaves the list empty. From here it holds n
    // sliders or none, and code that indexes up to n - 1 tests just for empty.
    steps = std::move(sliders);
    // The first slider serves as the pattern for the whole row: its colours are what steps return
    // to when they are neither playing nor accented.
    ADrawable& first = steps.front()->GetCurrentDrawables();
    stepBackground = juce::Colour(first.GetBackground().GetColour());
    stepColour = juce::Colour(first.GetForeground().GetColour());
    stepDisabledColour = juce::Colour(steps.front()->disabledOverlayColour);
    // The widths must be noted before the refresh at the end, because that refresh may widen
    // linked steps and the original width would be lost.
    for (size_t i = 0; i < steps.size(); ++i) {
        SmartComponent::AddListener(steps[i], this);
        if (settings.link)
            unlinkedWidths[i] = steps[i]->getWidth();
    }
    SetStepsDriven(true);
    RefreshFromParameters();
}

// Sets two opposite flags on each step: while the editor drives, the slider's own drag is held
// off, and handing control back reverses both. The two slider families carry the first flag under
// different names.
void StepSequencer::SetStepsDriven(bool driven)
{
    for (SmartComponent* step : steps) {
        if (auto* slider = dynamic_cast<ISlider*>(step)) {
            slider->externallyDriven = driven;
            slider->unboundedDrag = !driven;
        } else if (auto* legacy = dynamic_cast<Slider*>(step)) {
            legacy->dragIgnore = driven;
            legacy->unboundedDrag = !driven;
        }
    }
}

// Asks for ISlider first and takes anything else to be a Slider, which holds because loading
// admits just these two families. SetStepValue and StepController choose the same way.
float StepSequencer::StepValue(SmartComponent* step)
{
    if (auto* slider = dynamic_cast<ISlider*>(step))
        return slider->GetDisplayedValue(slider->GetShownParamId());
    return static_cast<Slider*>(step)->GetViewValue();
}

void StepSequencer::SetStepValue(SmartComponent* step, float value)
{
    if (auto* slider = dynamic_cast<ISlider*>(step))
        slider->SetMainValue(value);
    else
        static_cast<Slider*>(step)->SetValue(value);
}

DeclarativeUI::IParameterController& StepSequencer::StepController(SmartComponent* step)
{
    if (auto* slider = dynamic_cast<ISlider*>(step))
        return slider->GetParameterController(slider->GetShownParamId());
    return static_cast<Slider*>(step)->GetParameterController(-1);
}

// ---- Writing steps

void StepSequencer::WriteStep(int index, float value)
{
    SmartComponent* step = GetStep(index);
    if (step == nullptr)
        return;
    // The first write to a step since the last release records it, so its edit gesture opens once
    // however many drag events write it.
    if (std::find(touched.begin(), touched.end(), step) == touched.end()) {
        touched.push_back(step);
        // The pressed slider's own press opened its gesture.
        if (step != pressedStep) {
            // The gesture has to be open before the value below is written.
            StepController(step).BeginEdit();
            opened.push_back(step);
        }
    }
    // The line tool interpolates from a start value that is not clamped, so the range is enforced
    // here for all writers.
    SetStepValue(step, std::clamp(value, 0.0f, 1.0f));
}

// Ends just the gestures opened by WriteStep. The pressed slider ends its own on release, and a
// second EndEdit from here would unbalance it.
void StepSequencer::EndTouchedGestures()
{
    for (SmartComponent* step : opened)
        StepController(step).EndEdit();
    opened.clear();
    touched.clear();
}

// Copies the shown values before anything is written, so a shift does not read a neighbour it has
// already overwritten.
std::vector<float> StepSequencer::StepValues() const
{
    std::vector<float> values;
    for (SmartComponent* step : steps)
        values.push_back(StepValue(step));
    return values;
}

// Goes through WriteStep like a drag, so the steps stay listed as touched and their gestures stay
// open until a mouse release on a step ends them. With no steps the vector is empty and only the
// caches are refreshed.
void StepSequencer::WriteAll(const std::vector<float>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        WriteStep(static_cast<int>(i), values[i]);
    RefreshFromParameters();
}

// ---- Slots

void StepSequencer::SelectCurrentTool(int value)
{
    // Refuses kSingleSlider too, since that state is entered by a right press and left by the
    // release.
    if (value < kDraw || value > kErase)
        return;
    // savedTool is what a release puts back, so both must change together.
    tool = savedTool = value;
}

// The reset value passes the clamp in WriteStep, so a setting of 2 is written as 1.
void StepSequencer::EraseAll() { WriteAll(std::vector<float>(steps.size(), settings.resetValue)); }

void StepSequencer::Randomize()
{
    std::vector<float> values;
    for (size_t i = 0; i < steps.size(); ++i)
        values.push_back(juce::Random::getSystemRandom().nextFloat());
    WriteAll(values);
}

void StepSequencer::ShiftLeft()
{
    // Advancing an empty vector's begin would be undefined, and a single step has nowhere to move.
    if (steps.size() < 2)
        return;
    std::vector<float> values = StepValues();
    // The first value wraps round to the end: 0.1, 0.2, 0.3 becomes 0.2, 0.3, 0.1.
    std::rotate(values.begin(), values.begin() + 1, values.end());
    WriteAll(values);
}

void StepSequencer::ShiftRight()
{
    if (steps.size() < 2)
        return;
    std::vector<float> values = StepValues();
    // Rotating through reverse iterators moves the other way: 0.1, 0.2, 0.3 becomes 0.3, 0.1, 0.2.
    std::rotate(values.rbegin(), values.rbegin() + 1, values.rend());
    WriteAll(values);
}

// ---- Mouse

int StepSequencer::StepAt(float x) const
{
    // Compares with the left edge of the next step, so a margin belongs to the step on its left
    // and anything before the first step counts as step 0. With left edges 10, 30, 50 and 70, x =
    // 29.5 gives 0 and x = 30 gives 1.
    for (int i = 0; i + 1 < static_cast<int>(steps.size()); ++i)
        if (x < static_cast<float>(steps[static_cast<size_t>(i) + 1]->getX()))
            return i;
    return n - 1;
}

void StepSequencer::onSmartComponentMouseDown(SmartComponent* child, const juce::MouseEvent& e)
{
    // The event is relative to the pressed slider, while step lookup and values need the editor's
    // coordinates.
    const juce::Point<float> at = e.getEventRelativeTo(this).position;
    if (at.x < 0.0f || at.y < 0.0f)
        return;
    // Must be set before ApplyTool, otherwise WriteStep would open a second gesture on the slider
    // that opened its own.
    pressedStep = child;
    // Only the free tool gives way to the sliders on a right press; line and erase work with
    // either button. ApplyTool below then finds kSingleSlider and writes nothing.
    if (e.mods.isRightButtonDown() && tool == kDraw) {
        tool = kSingleSlider;
        SetStepsDriven(false);
    }
    // A height of at least 1 keeps the division below defined for an editor without any height.
    const float h = static_cast<float>(std::max(1, getHeight()));
    startStep = dragStep = std::min(StepAt(at.x), n - 1);
    // The top is 1 and the bottom 0, so y = 75 in 100 pixels gives 0.25.
    startValue = dragValue = (h - at.y) / h;
    ApplyTool(at);
}

void StepSequencer::onSmartComponentMouseDrag(SmartComponent* child, const juce::MouseEvent& e)
{
    if (tool == kSingleSlider)
        return;
    const juce::MouseEvent local = e.getEventRelativeTo(this);
    dragStep = StepAt(local.position.x);
    // JUCE keeps sending drags to the slider that was pressed, so child stays the same while
    // dragStep wanders. Once the pointer is over another step, the pressed slider is told that the
    // mouse has left it.
    if (child != nullptr && GetStep(dragStep) != child)
        child->mouseExit(e);
    ApplyTool(local.position);
}

void StepSequencer::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent& e)
{
    // Undoes the hand-over made by the right press: tool and slider flags go back together.
    if (tool == kSingleSlider) {
        tool = savedTool;
        SetStepsDriven(true);
    } else if (e.mods.isRightButtonDown()) {
        tool = savedTool;
    }
    EndTouchedGestures();
    pressedStep = nullptr;
}

void StepSequencer::onSmartComponentDeleted(SmartComponent* child)
{
    // A child that is not in the list is ignored, as are further deletions once the first has
    // emptied it.
    if (std::find(steps.begin(), steps.end(), child) == steps.end())
        return;
    // All the pointers go at once, including those in touched, opened and pressedStep, which name
    // the same sliders. One missing step would break the rule that the list holds n or none.
    steps.clear();
    touched.clear();
    opened.clear();
    pressedStep = nullptr;
}

void StepSequencer::ApplyTool(juce::Point<float> at)
{
    if (at.x < 0.0f)
        return;
    const float h = static_cast<float>(std::max(1, getHeight()));
    // Dragging beyond the editor pins the value: y = -40 in 100 pixels gives 1.4 and is taken as
    // 1.
    const float v = std::clamp((h - at.y) / h, 0.0f, 1.0f);
    dragValue = v;
    // A failed slider write is logged and goes no further, so the refresh and repaint below still
    // run.
    try {
        switch (tool) {
        case kDraw:
            // Writes the one step under the pointer. A fast drag that jumps from step 1 to step 3
            // leaves step 2 as it was.
            WriteStep(dragStep, v);
            break;
        case kLine: {
            const int low = std::min(startStep, dragStep);
            const int high = std::max(startStep, dragStep);
            // A line within one step has no span, and the interpolation below would divide by
            // zero.
            if (low == high) {
                WriteStep(dragStep, v);
                break;
            }
            // Ties each value to its end of the range, so dragging leftwards draws the same line.
            // From 0.2 at step 0 to 0.8 at step 3 the steps get 0.2, 0.4, 0.6 and 0.8.
            const float lowValue = startStep < dragStep ? startValue : v;
            const float highValue = startStep < dragStep ? v : startValue;
            for (int k = low; k <= high; ++k)
                WriteStep(k, lowValue + (highValue - lowValue) * static_cast<float>(k - low)
                                            / static_cast<float>(high - low));
            break;
        }
        case kErase:
            WriteStep(dragStep, settings.resetValue);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[StepSequencer] ", GetComponentName(), " edit failed: ", error.what());
    }
    RefreshFromParameters();
    repaint();
}

// ---- Parameters

void StepSequencer::RefreshFromParameters()
{
    // Runs to n and not to the number of sliders, because the caches are sized by n even when the
    // list is empty.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        if (settings.link)
            links[i] = ReadValue(linkStart + i);
        if (settings.accent)
            accents[i] = ReadValue(accentStart + i);
    }
    currentStep = std::clamp(static_cast<int>(static_cast<float>(n) * ReadValue(1)), 0, n - 1);
    // Spreads the value between minStep and n and rounds: for 2 to 4 steps, 0.5 gives 3, and 0.8
    // gives 3.6 and so 4.
    const int newLength = static_cast<int>(
        std::lround(ReadValue(0) * static_cast<float>(n - settings.minStep) + static_cast<float>(settings.minStep)));
    if (newLength != length) {
        length = newLength;
        repaint();
    }
    UpdateStepColoursAndLinks();
}

void StepSequencer::UpdateStepColoursAndLinks()
{
    for (size_t i = 0; i < steps.size(); ++i) {
        // The playing step wins over an accent, and an accent over the plain colour taken from the
        // first slider.
        const juce::Colour colour = static_cast<int>(i) == currentStep                 ? settings.currentColour
                                    : settings.accent && accents[i] > 0.0f ? settings.accentColour
                                                                           : stepColour;
        FilledDrawable& foreground = steps[i]->GetCurrentDrawables().GetForeground();
        // Comparing first avoids repainting the whole row on every parameter change.
        if (foreground.GetColour() != colour.getARGB()) {
            foreground.SetColour(colour.getARGB());
            steps[i]->repaint();
        }
    }
    if (!settings.link)
        return;
    // Stops before the last step, which has no right neighbour to be tied to.
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        // A linked step reaches to its neighbour's left edge and so covers the margin: with left
        // edges 0 and 21 and a width of 17 it grows to 21. Unlinked, it returns to the noted
        // width.
        const int width = links[i] > 0.0f ? steps[i + 1]->getX() - steps[i]->getX() : unlinkedWidths[i];
        if (steps[i]->getWidth() != width)
            steps[i]->setSize(width, steps[i]->getHeight());
    }
}

void StepSequencer::UpdateViewFromModel(int32_t paramId)
{
    // Splits the unit range evenly over the choices: 0.6 of four gives index 2. The floor of 1
    // keeps an item named 0 from becoming a division count, and false tells the caller that
    // nothing was chosen.
    const auto choose = [this](size_t position, const std::vector<int>& choices, int& grid) {
        const auto& entries = GetEntries();
        if (position >= entries.size() || !entries[position].controller || choices.empty())
            return false;
        const float v = ClampNormalized(entries[position].controller->GetValue());
        const int count = static_cast<int>(choices.size());
        grid = std::max(1, choices[static_cast<size_t>(std::clamp(static_cast<int>(v * count), 0, count - 1))]);
        repaint();
        return true;
    };
    const auto isAt = [this](int32_t id, size_t position) {
        return id >= 0 && position < GetEntries().size() && GetEntries()[position].paramId == id;
    };
    // A grid choice affects the lines alone, so the steps need no refresh. If nothing could be
    // chosen, the id falls through to the general refresh.
    if (isAt(paramId, gridStart) && choose(gridStart, horizontalChoices, settings.horizontalGrid))
        return;
    if (isAt(paramId, gridStart + 1) && choose(gridStart + 1, verticalChoices, settings.verticalGrid))
        return;
    if (steps.empty())
        return;
    RefreshFromParameters();
}

// ---- Layout

void StepSequencer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!settings.autoLayout || steps.empty())
        return;
    float t = 0.0f;
    if (GetCurrentDrawables().GetBorderEnabled()) {
        t = GetCurrentDrawables().GetBorder().GetThickness();
        if (t > 0.0f)
            t = std::max(t, 0.1f);
    }
    const float a = static_cast<float>(getWidth()) - 2.0f * t;
    // The margin is scaled and cut to whole pixels, because the step bounds are whole pixels.
    const int m = static_cast<int>(GetScale() * settings.stepMargin);
    // Each step needs at least one pixel besides the margins. Without a border, 4 steps with
    // margins of 4 need more than 16 pixels, otherwise the sliders keep their bounds.
    if (a - 2.0f * t <= static_cast<float>(m * (n - 1) + n))
        return;
    int x = static_cast<int>(t);
    for (int k = 0; k < n; ++k) {
        SmartComponent* step = steps[static_cast<size_t>(k)];
        // Shares what is left among the steps still to place, so rounding does not add up. For 81
        // pixels, 4 steps and margins of 4 the widths are 17, 17, 18 and 17, ending exactly at 81.
        const int width = static_cast<int>(std::lround((a - static_cast<float>(x) - static_cast<float>((n - 1 - k) * m))
                                                       / static_cast<float>(n - k)));
        step->setBounds(x, step->getY(), width, step->getHeight());
        x += width + m;
    }
    // The new widths are noted before the link pass widens any step, since they are what an untied
    // step returns to.
    if (settings.link) {
        for (size_t i = 0; i < steps.size(); ++i)
            unlinkedWidths[i] = steps[i]->getWidth();
        UpdateStepColoursAndLinks();
    }
}

// ---- Painting

float StepSequencer::GridLineAlpha(int i, int divisions)
{
    if (divisions < 12)
        return 1.0f;
    if (divisions == 12)
        return i % 3 == 0 ? 1.0f : 0.35f;
    if (divisions == 16)
        return i % 4 == 0 ? 1.0f : 0.35f;
    if (divisions == 32)
        return i % 8 == 0 ? 1.0f : i % 4 == 0 ? 0.675f : 0.35f;
    return i % 8 == 0 ? 1.0f : 0.35f;
}

void StepSequencer::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const int horizontal = std::max(1, settings.horizontalGrid);
    const int vertical = std::max(1, settings.verticalGrid);
    // Runs up to and including the last division, so both side edges get a line: 4 divisions draw
    // 5.
    for (int i = 0; i <= horizontal; ++i) {
        g.setColour(StepAlphaTimes(settings.gridColour, GridLineAlpha(i, horizontal)));
        g.drawRect(juce::Rectangle<float>(1.0f + static_cast<float>(i) * (w - 2.0f) / static_cast<float>(horizontal),
                                          1.0f, 2.0f, h - 2.0f),
                   1.0f);
    }
    g.setColour(StepAlphaTimes(settings.gridColour, GridLineAlpha(horizontal, horizontal)));
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, w - 2.0f, 2.0f), 1.0f);
    g.drawRect(juce::Rectangle<float>(1.0f, h - 1.0f, w - 2.0f, 2.0f), 1.0f);
    g.setColour(StepAlphaTimes(settings.gridColour, 0.35f));
    // Inner lines only, as the top and bottom edges are drawn above.
    for (int j = 1; j < vertical; ++j)
        g.drawRect(juce::Rectangle<float>(1.0f, 1.0f + static_cast<float>(j) * (h - 2.0f) / static_cast<float>(vertical),
                                          w - 2.0f, 2.0f),
                   1.0f);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Alternates in groups of four: steps 0 to 3 are full, 4 to 7 dimmed, 8 to 11 full again.
        const bool dimmed = !settings.uniformStepsColour && (i / 4) % 2 == 1;
        g.setColour(dimmed ? StepAlphaTimes(stepBackground, 0.6f) : stepBackground);
        g.fillRect(steps[i]->getBounds());
    }
}

void StepSequencer::PaintHighlightOverlay(juce::Graphics& g)
{
    if (!steps.empty()) {
        // The clip to the steps' span must end with this block, because the disabled overlay
        // further down covers the whole editor.
        juce::Graphics::ScopedSaveState state(g);
        const int left = steps.front()->getX();
        const int right = steps.back()->getRight();
        g.reduceClipRegion(left, 0, right - left, getHeight());
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        if (settings.glowOnAxis) {
            juce::Path axis;
            axis.startNewSubPath(0.0f, h / 2.0f);
            axis.lineTo(w, h / 2.0f);
            ALookAndFeel::GetInstance().StrokeWithGlow(g, axis, 2.0f, 16.0f, settings.axisColour);
        } else {
            g.setColour(settings.axisColour);
            g.drawLine(0.0f, h / 2.0f, w, h / 2.0f, 2.0f);
        }
        if (settings.drawGradient) {
            const SmartComponent* current = steps[static_cast<size_t>(std::clamp(currentStep, 0, n - 1))];
            const float r = static_cast<float>(current->getRight());
            const float s = static_cast<float>(current->getWidth());
            // A trail that fades in over five step widths and is strongest at the playing step's
            // right edge.
            g.setGradientFill(juce::ColourGradient(juce::Colour(0x00FFFFFFu), r - 5.0f * s, 0.0f,
                                                   settings.axisColour.withAlpha(settings.gradientAlpha), r, 0.0f,
                                                   false));
            // Up to step 4 the fill starts at the editor's left edge. With touching steps 20 wide,
            // step 6 ends at 140 and its trail starts at 40.
            const float from = currentStep > 4 ? r - 5.0f * s : 0.0f;
            g.fillRect(juce::Rectangle<float>(from, 0.0f, r - from, h));
        }
        if (length < n) {
            // The length is also the index of the first step beyond it: length 2 of 4 shades from
            // the left edge of step 2.
            const int shadedFrom = steps[static_cast<size_t>(std::clamp(length, 0, n - 1))]->getX();
            g.setColour(stepDisabledColour);
            g.fillRect(shadedFrom, 0, right - shadedFrom, getHeight());
        }
    }
    SmartComponent::PaintHighlightOverlay(g);
    if (IsDisabledForEvents()) {
        g.setColour(juce::Colour(disabledOverlayColour));
        g.fillRect(getLocalBounds());
    }
}

} // namespace Vellmar::DuveZezorizIdo
