/*
 * Binds two kinds of button to plug-in parameters: one that shows and writes an on and an off
 * value, and one whose presses step through the values of a discrete parameter. Presses change the
 * parameter between BeginEdit and EndEdit. Changes from the parameter reach the two-state button
 * through UpdateViewFromModel, which sets the state under the followingModel flag so that it is
 * not written back. A timer can fade that button out before it goes off. The static creators read
 * the XML attributes first and bind the view to its parameter last.
 */
#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kControlledSource = "Vellmar::DuveZezorizIdo::ButtonControlled::SetButtonControlledAttributes";
// Create also passes this source for a bad "values-skipped" entry, which it parses before the
// constructor runs.
constexpr const char* kCircularSource = "Vellmar::DuveZezorizIdo::CircularButton::CircularButton";

// std::stoi whose failures are GUI file errors with the conversion's texts.
int ControlledInteger(const std::string& text, const char* source)
{
    // std::stoi skips leading white space and stops at the first character that is no digit, so
    // "12px" gives 12; text without a leading number throws.
    try {
        return std::stoi(text);
    } catch (const std::invalid_argument&) {
        throw CException("invalid stoi argument", source, __LINE__);
    } catch (const std::out_of_range&) {
        throw CException("stoi argument out of range", source, __LINE__);
    }
}

std::string RawAttribute(const char* name, const xml_tools::Node* node, const xml_tools::Node* style)
{
    // A missing attribute and an empty one both come back as an empty string, so a caller that
    // must tell them apart tests for the attribute first.
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style);
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// The item index of a normalized value among n values.
int ControlledItemIndex(float value, int n)
{
    // Guards the clamp below, whose upper bound n - 1 would otherwise lie under its lower bound.
    if (n <= 0)
        return 0;
    // Inverse of index / (n - 1), the form in which values are written here. With n = 4, index 1
    // is stored as 0.333, and 4 * 0.333 = 1.33 truncates to 1 again. The value 1.0 gives 4, which
    // the clamp brings back to 3.
    return std::clamp(static_cast<int>(static_cast<float>(n) * std::clamp(value, 0.0f, 1.0f)), 0, n - 1);
}

// The overlay's colour over the state image's opaque pixels, or the whole bounds.
void PaintLearnTint(Button& button, IViewControlled& view, juce::Graphics& g)
{
    // The overlay call has to come before the drawing below, which fills with whatever colour the
    // graphics context holds at that point.
    if (!view.HasController() || !view.PaintLearnOverlayOf(g, -1))
        return;
    const juce::Image image = button.GetCurrentDrawable(button.GetState());
    // The last argument of drawImage makes the image a mask: its alpha channel is filled with the
    // current colour and its own colours are not drawn. A missing or fully transparent image would
    // leave nothing to see, so the whole bounds are filled instead.
    if (image.isValid() && !IsImageFullyTransparent(image))
        g.drawImage(image, button.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
    else
        g.fillRect(button.getLocalBounds());
}

void BindControlledView(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                        const ParametersAttributes& parameters, SmartComponent& widget, IViewControlled& view)
{
    // Both creators pass the same button twice, once as the component and once as the parameter
    // view, because the two roles are separate base classes.
    ApplyParametersAttributes(node, name, shared, parameters, view, false);
    MidiAssignable::Init(view, shared.midiAssignments, &widget);
    BindViewToParameters(widget, view, parameters);
}

} // namespace

// ---- Fade

int ButtonTimerReset::Steps() const { return static_cast<int>(std::ceil(mResetMs * 0.1)); }

void ButtonTimerReset::timerCallback()
{
    // The timer is stopped and started anew on each tick, because the interval is worked out
    // afresh each time.
    stopTimer();
    const int steps = std::max(Steps(), 1);
    const float alpha = static_cast<float>(mRemainingSteps - 1) * mStartAlpha / static_cast<float>(steps);
    mOwner.setAlpha(std::clamp(alpha, 0.0f, 1.0f));
    if (mRemainingSteps > 1) {
        // The interval uses the count before it is decremented. With 100 ms and 10 steps left, 100
        // - 100 = 0 is raised to 1 ms; with 9 left the result is 10 ms, which is also the upper
        // limit.
        startTimer(std::max(1, std::min(mResetMs - 10 * mRemainingSteps, 10)));
        --mRemainingSteps;
    }
    // The state goes off halfway through the fade, not at its end. For 100 ms from full opacity
    // the ticks give 0.9, 0.8, 0.7, 0.6 and 0.5, and the sixth, with 0.4, switches off and makes
    // the component opaque again to show its off state. A fade with start alpha 0 ends on its
    // first tick.
    if (alpha < 0.5f) {
        // Off already: the remaining ticks would only switch it off again.
        stopTimer();
        mOwner.SetStateFromModel(false);
        mOwner.setAlpha(1.0f);
    }
}

// ---- ButtonControlled

std::unique_ptr<ButtonControlled> ButtonControlled::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    auto button = std::make_unique<ButtonControlled>(name, toggleAttributes.toggle, parameters.generator,
                                                     parameters.paramId);
    Finish(node, name, shared, toggleAttributes, parameters, *button);
    return button;
}

void ButtonControlled::Finish(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                              const ButtonToggleAttributes& toggleAttributes, const ParametersAttributes& parameters,
                              ButtonControlled& button)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    button.SetToggleAttributes(toggleAttributes);
    const std::string tag(node->name(), node->name_size());
    // Icon attributes are read only for the icon element or with "is-icon" set, so on other
    // buttons they are neither applied nor checked.
    if (tag == "icon-buttoncontrolled" || GetNodeAttributeAsBool("is-icon", node, style, false, shared.numericConstants))
        button.SetIconAttributes(GetIconAttribute(node, shared));
    if (GetNodeAttributeAsBool("switch", node, style, false, shared.numericConstants)) {
        ButtonSwitchStyle switchStyle;
        GetSwitchAttribute(node, shared, switchStyle);
        button.SetSwitchStyle(switchStyle);
    }
    button.SetButtonControlledAttributes(node, shared);
    BindControlledView(node, name, shared, parameters, button, button);
}

ButtonControlled::ButtonControlled(const std::string& name, bool toggle,
                                   DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : ButtonControlled(name, toggle, generator, std::vector<int32_t>{paramId})
{
}

ButtonControlled::ButtonControlled(const std::string& name, bool toggle,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds)
    : Button(name, toggle), IViewControlled(generator, paramIds, this)
{
}

// The timer's callback works on this button, so it must not fire once destruction has begun.
ButtonControlled::~ButtonControlled() { mTimerReset.stopTimer(); }

const AttributesDescription& ButtonControlled::DescribeAttributes() const
{
    // Built once, on the first call, and shared by all instances, so it must not hold anything
    // specific to one button. The qualified call to the base avoids entering this override again.
    static const AttributesDescription description = [this] {
        AttributesDescription d = Button::DescribeAttributes();
        d.className = "buttoncontrolled";
        return d;
    }();
    return description;
}

void ButtonControlled::SetButtonControlledAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const std::string& name = GetComponentName();
    const std::string prefix = "buttoncontrolled " + name + ": ";
    // This refresh runs before the on and off values below are read; UpdateAfterChildrenLoading
    // refreshes again once they are in place.
    if (GetNodeAttribute("invert", node, style)) {
        mInvert = GetNodeAttributeAsBool("invert", node, style, false, shared.numericConstants);
        for (const ParamEntry& entry : GetEntries())
            UpdateViewFromModel(entry.paramId);
    }
    if (GetNodeAttribute("automatic-reset-ms", node, style)) {
        // A value of 0 or less means no fade: UpdateViewFromModel then switches the button off at
        // once.
        mTimerReset.mResetMs = ControlledInteger(RawAttribute("automatic-reset-ms", node, style), kControlledSource);
        // The build's record of used names lists this attribute by its element.
        if (shared.recordUsedComponents)
            shared.usedComponents.insert(std::string(node->name(), node->name_size()) + "_automatic-reset-ms");
    }

    // Reads one state's parameter value, given either directly or as an item index of a discrete
    // parameter. With neither attribute present, target keeps its value.
    const auto readState = [&](const char* valueName, const char* discreteName, float& target, bool off) {
        const bool hasValue = GetNodeAttribute(valueName, node, style) != nullptr;
        const bool hasDiscrete = GetNodeAttribute(discreteName, node, style) != nullptr;
        if (hasValue && hasDiscrete)
            throw CException(prefix + valueName + " and " + discreteName + " are exclusive.", kControlledSource,
                             __LINE__);
        if (hasValue)
            target = XMLUtils::GetAttributeWithMax<float>(valueName, node, style, target, shared.numericConstants,
                                                          FLT_MAX);
        if (!hasDiscrete)
            return;
        DeclarativeUI::IParameterController& controller = GetParameterController(-1);
        if (!controller.IsDiscrete())
            throw CException(prefix + "can't use " + discreteName + " with non-discrete parameter"
                                 + (off ? " " + controller.GetName() : std::string(".")),
                             kControlledSource, __LINE__);
        const int n = controller.GetNbValues();
        const int index = XMLUtils::GetAttributeWithMax<int32_t>(discreteName, node, style, 0, shared.numericConstants,
                                                                 INT_MAX);
        if (index >= n)
            throw CException(prefix + "using " + discreteName + "=\"" + std::to_string(index) + "\" but param has "
                                 + std::to_string(n) + " discrete values.",
                             kControlledSource, __LINE__);
        // Normalizes the index to 0..1: index 2 of 5 values gives 2 / 4 = 0.5. A single value
        // would mean dividing by zero, so it maps to 0.
        target = n == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    };
    readState("state-on-value", "state-on-discrete-value", mStateOnValue, false);
    readState("state-off-value", "state-off-discrete-value", mStateOffValue, true);
    if (GetNodeAttribute("midi-only", node, style))
        mMidiOnly = GetNodeAttributeAsBool("midi-only", node, style, false, shared.numericConstants);
}

void ButtonControlled::SetState(bool on)
{
    Button::SetState(on);
    // While the parameter is the source of the change, only the display follows; writing here
    // would send the value straight back.
    if (!followingModel)
        WriteStateToParameter();
}

void ButtonControlled::SetStateFromModel(bool on)
{
    // The setter restores the previous flag on leaving the scope, so a call nested in a parameter
    // write leaves the flag set for the rest of that write.
    const juce::ScopedValueSetter<bool> following(followingModel, true);
    SetState(on);
}

void ButtonControlled::WriteStateToParameter()
{
    if (!HasController())
        return;
    const bool on = GetState();
    const float stateValue = on ? mStateOnValue : mStateOffValue;
    // Inversion swaps the values written, not the state shown. With on = 1 and off = 0, an
    // inverted button that is on writes 0, while the signal at the end still carries the
    // uninverted 1.
    const float target = mInvert ? (on ? mStateOffValue : mStateOnValue) : stateValue;
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    const float current = std::clamp(controller.GetValue(), 0.0f, 1.0f);
    // Several mouse paths call this method after SetState has already written. Once the parameter
    // holds the target, such a repeated call opens no second edit and emits no signal.
    if (current == target)
        return;
    // A "midi-only" button leaves the parameter untouched and only emits the signal.
    if (!mMidiOnly) {
        controller.BeginEdit();
        {
            // If the write leads back into UpdateViewFromModel, or to SetState directly, the flag
            // keeps it from starting another write inside this edit.
            const juce::ScopedValueSetter<bool> following(followingModel, true);
            SetNotifiedParamsValue(target, true);
        }
        controller.EndEdit();
    }
    if (parameterValueChangedWithParamIdSignal)
        (*parameterValueChangedWithParamIdSignal)(GetParamIdFromIdx(0), stateValue);
}

void ButtonControlled::UpdateViewFromModel(int32_t)
{
    if (!HasController())
        return;
    // The parameter id passed in is not used; the state comes from the controller at index -1
    // whichever entry changed.
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    const float v = std::clamp(controller.GetValue(), 0.0f, 1.0f);
    // For a continuous parameter, anything above 0 counts as on, whatever "state-on-value" says.
    bool on = v > 0.0f;
    if (controller.IsDiscrete()) {
        const int n = controller.GetNbValues();
        // For a discrete parameter only the item of the on value counts as on. With 3 values and
        // an on value of 0.5, which is item 1, the parameter value 1.0 is item 2 and shows as off,
        // even if it is not the configured off value.
        on = ControlledItemIndex(mStateOnValue, n) == ControlledItemIndex(v, n);
    }
    if (on != GetState() && parameterValueChangedSignal)
        (*parameterValueChangedSignal)(v);
    const bool newState = mInvert ? !on : on;
    if (newState) {
        SetStateFromModel(true);
        mTimerReset.stopTimer();
        // A fade cut short leaves no part transparency behind.
        setAlpha(1.0f);
        return;
    }
    mTimerReset.stopTimer();
    mTimerReset.mRemainingSteps = mTimerReset.Steps();
    // Taken from the state before it changes. A button that is already off starts at 0, so its
    // first tick ends the fade instead of showing one.
    mTimerReset.mStartAlpha = GetState() ? 1.0f : 0.0f;
    if (mTimerReset.mResetMs <= 0) {
        SetStateFromModel(false);
        return;
    }
    setAlpha(1.0f);
    // The state stays on until timerCallback turns it off. A reset time under 10 ms shortens the
    // first interval to match.
    mTimerReset.startTimer(std::min(mTimerReset.mResetMs, 10));
}

void ButtonControlled::mouseDown(const juce::MouseEvent& e)
{
    if (!AcceptsMouse())
        return;
    // The parameter's controller gets the press first. The result is kept in a member because the
    // matching mouseUp must ignore the release of a press the controller has taken.
    mClickConsumed = HasController() && GetParameterController(-1).HandleMouseDown(e.mods.isRightButtonDown(), 0);
    if (mClickConsumed)
        return;
    if (clickOnMouseDown && ClickCounts(e))
        SetState(!GetState());
    // Calls SmartComponent's handler directly, so Button::mouseDown does not run; the state change
    // of a press has already been made above.
    SmartComponent::mouseDown(e);
    if (clickOnMouseDown)
        WriteStateToParameter();
}

void ButtonControlled::mouseUp(const juce::MouseEvent& e)
{
    if (!AcceptsMouse() || mClickConsumed)
        return;
    Button::mouseUp(e);
    // A toggle that acts on the press has already written there, and an Alt click with the first
    // modifier flag set is not written. A momentary button acting on the press does go on, so that
    // its state after the release reaches the parameter too.
    if ((clickOnMouseDown && IsToggle()) || (clickModifierFlags[0] && e.mods.isAltDown()))
        return;
    WriteStateToParameter();
}

void ButtonControlled::UpdateAfterChildrenLoading()
{
    // The base call goes first because it takes the XML's colours as the off-state ones; the
    // parameter's state is then shown on top of them.
    Button::UpdateAfterChildrenLoading();
    for (const ParamEntry& entry : GetEntries())
        UpdateViewFromModel(entry.paramId);
}

void ButtonControlled::PaintDrawables(juce::Graphics& g)
{
    // The tint is painted after the drawables so that it lies over them.
    Button::PaintDrawables(g);
    if (!IsDisabledForEvents())
        PaintLearnTint(*this, *this, g);
}

bool ButtonControlled::CreateSignal(const std::string& name)
{
    // Button and IViewControlled each have this hook, so ForwardViewHook is given a call to
    // either. The qualified names keep these calls from landing in this override again.
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return Button::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool ButtonControlled::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return Button::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

// ---- CircularButton

std::unique_ptr<CircularButton> CircularButton::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    const int step = XMLUtils::GetAttributeWithMax<int32_t>("step", node, style, 1, shared.numericConstants, INT_MAX);
    const bool wrap = GetNodeAttributeAsBool("wrap", node, style, true, shared.numericConstants);
    std::unordered_set<int> skipped;
    const std::string values = shared.GetAttributeWithConstants("values-skipped", node, style, {});
    std::string piece;
    // The loop runs one position past the end so that the last piece is stored without a trailing
    // comma. Empty pieces are passed over and duplicates collapse in the set: "1,3,,3" gives 1 and
    // 3.
    for (size_t i = 0; i <= values.size(); ++i) {
        if (i == values.size() || values[i] == ',') {
            if (!piece.empty())
                skipped.insert(ControlledInteger(piece, kCircularSource));
            piece.clear();
        } else {
            piece += values[i];
        }
    }
    auto button = std::make_unique<CircularButton>(name, parameters.generator, parameters.paramId, step, wrap,
                                                   std::move(skipped));
    button->SetToggleAttributes(toggleAttributes);
    BindControlledView(node, name, shared, parameters, *button, *button);
    return button;
}

CircularButton::CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               int32_t paramId, int step, bool wrap, std::unordered_set<int> skipped)
    : Button(name, false), IViewControlled(generator, paramId, this), mStep(step), mWrap(wrap),
      mValuesSkipped(std::move(skipped))
{
    // The check compares counts only: with 4 values, 3 skipped ones are accepted and 4 throw. It
    // needs a bound controller and does not cover values added later through the "SetValueSkipped"
    // slot.
    if (HasController()
        && static_cast<int>(mValuesSkipped.size()) > GetParameterController(-1).GetNbValues() - 1)
        throw CException("[CircularButton] You should not skip as many values as the number of discrete values of the "
                         "parameter controlled",
                         kCircularSource, __LINE__);
}

CircularButton::~CircularButton() = default;

int CircularButton::NextIndex(int current, int n) const
{
    // Needs n > 0, which Step ensures. Adding n before the second modulo handles negative results:
    // from 0 by -1 with n = 4, -1 + 4 = 3. Without wrap the index stops at 0 or n - 1.
    const auto move = [this, n](int from, int by) {
        return mWrap ? ((from + by) % n + n) % n : std::clamp(from + by, 0, n - 1);
    };
    // Only the first move uses the full step; skipped values are then left one index at a time in
    // the same direction. With n = 5, step 2 and value 3 skipped, index 1 goes to 3 and then to 4.
    int next = move(current, mStep);
    const int direction = mStep > 0 ? 1 : -1;
    // At most n moves: "SetValueSkipped" may skip every value.
    for (int guard = 0; mValuesSkipped.count(next) != 0 && guard < n; ++guard) {
        const int moved = move(next, direction);
        // Without wrap a move at either end returns the same index, so further passes would change
        // nothing.
        if (moved == next)
            break;
        next = moved;
    }
    return next;
}

void CircularButton::Step()
{
    // Unbound (by "SetParamIdForIndex" -1, say): a press changes nothing.
    if (!HasController())
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    const int n = controller.GetNbValues();
    if (n <= 0) {
        CLog::Log("param", 4, "Parameter is not discrete for circular button");
        return;
    }
    // Starts from the parameter's present value, not from a stored index, so a change made
    // elsewhere, by automation for example, is taken into account.
    const int next = NextIndex(ControlledItemIndex(controller.GetValue(), n), n);
    const float value = n == 1 ? 0.0f : static_cast<float>(next) / static_cast<float>(n - 1);
    controller.BeginEdit();
    SetNotifiedParamsValue(value, true);
    controller.EndEdit();
    if (parameterValueChangedWithParamIdSignal)
        (*parameterValueChangedWithParamIdSignal)(GetParamIdFromIdx(0), value);
}

void CircularButton::mouseDown(const juce::MouseEvent& e)
{
    if (!AcceptsMouse())
        return;
    mClickConsumed = HasController() && GetParameterController(-1).HandleMouseDown(e.mods.isRightButtonDown(), 0);
    if (mClickConsumed)
        return;
    // The state only shows that the button is held down; the parameter is changed by Step alone.
    // Button::SetState is named explicitly, here and on release.
    Button::SetState(true);
    if (clickOnMouseDown)
        Step();
    SmartComponent::mouseDown(e);
}

void CircularButton::mouseUp(const juce::MouseEvent& e)
{
    if (!AcceptsMouse() || mClickConsumed)
        return;
    Button::SetState(false);
    // A press steps once: here, or already in mouseDown when clickOnMouseDown is set. The Alt
    // exception applies to the release only.
    if (!clickOnMouseDown && !(clickModifierFlags[0] && e.mods.isAltDown()))
        Step();
    SmartComponent::mouseUp(e);
}

void CircularButton::PaintDrawables(juce::Graphics& g)
{
    Button::PaintDrawables(g);
    PaintLearnTint(*this, *this, g);
}

bool CircularButton::CreateSignal(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return Button::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool CircularButton::CreateSlot(const std::string& name)
{
    const auto own = [this, &name] {
        if (name != "SetValueSkipped")
            return false;
        // A second argument of 1 adds the value to the skipped set, and anything else removes it.
        // The change counts from the next step on; the parameter's present value is not touched.
        RegisterSlot<void(int, int)>(name, std::function<void(int, int)>([this](int value, int skipped) {
                                         if (skipped == 1)
                                             mValuesSkipped.insert(value);
                                         else
                                             mValuesSkipped.erase(value);
                                     }));
        return true;
    };
    // The button's own slot is tried before Button's, and the short circuit keeps
    // Button::CreateSlot from being called for a name already registered here.
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return own() || Button::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

} // namespace Vellmar::DuveZezorizIdo
