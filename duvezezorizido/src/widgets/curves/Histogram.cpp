/*
 * Shows a row of parameters as vertical bars and lets the mouse or named slots edit them. Bar i
 * belongs to entry i of the bound parameters, so values, targets, snapshot and locked have one
 * element per bar. The mouse handlers call ApplyTool, which chooses bars and heights and writes
 * them through SetBar, while the harmonic presets go through WriteAll. Parameter changes arrive in
 * UpdateViewFromModel, which fills values, or targets while an animation runs. Painting takes the
 * bar heights from values. A press has to be followed by a release, which closes the edits begun
 * in between.
 */
#include "duvezezorizido/src/widgets/curves/Histogram.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The node's own text, empty when absent.
std::string HistogramAttribute(const char* name, const xml_tools::Node* node)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, nullptr);
    return attribute == nullptr ? std::string() : std::string(attribute->value(), attribute->value_size());
}

// The fallback applies only to missing or empty text. Text that is not a number parses as 0, so
// signed="true" leaves the bars unsigned.
int HistogramInteger(const char* name, const xml_tools::Node* node, int fallback)
{
    const std::string text = HistogramAttribute(name, node);
    return text.empty() ? fallback : static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// h & (h - 1) clears the lowest set bit, so a power of two leaves nothing: 8 & 7 is 0, while 6 & 5
// is 4. Zero has to be excluded by itself.
bool IsPowerOfTwo(int h) { return h > 0 && (h & (h - 1)) == 0; }

// 3, 6, 12, 24, ...
bool IsThreeTimesPowerOfTwo(int h) { return h % 3 == 0 && IsPowerOfTwo(h / 3); }

} // namespace

Histogram::Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds, int barCount, bool signedBars, float phaseShift,
                     bool feedback)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), n(barCount), isSigned(signedBars),
      centre(signedBars ? 0.5f : 0.0f), shift(phaseShift), feedbackMode(feedback)
{
    // Bars and parameters are paired by position, so their counts must agree. The check comes
    // before n is used as a size, which a negative count would turn into a huge one.
    if (n < 0 || static_cast<size_t>(n) != paramIds.size())
        throw CException("Histogram: The number of bars is different from the number of parameters",
                         "duvezezorizido/src/widgets/Histogram", __LINE__);
    // A bar rests at the centre, 0.5 when signed and 0 otherwise, until a parameter value arrives.
    values.assign(static_cast<size_t>(n), centre);
    snapshot = targets = values;
    locked.assign(static_cast<size_t>(n), false);
    RegisterSignal("AnimationTriggered", &animationTriggered);
    RegisterSlot<void(int)>("SwitchTool", [this](int value) { SwitchTool(value); });
    RegisterSlot<void(int)>("SwitchRestriction", [this](int value) { SwitchRestriction(value); });
    RegisterSlot<void()>("Reset", [this] { Reset(); });
    RegisterSlot<void()>("Animate", [this] { Animate(); });
    RegisterSlot<void()>("SineHarmonics", [this] { SineHarmonics(); });
    RegisterSlot<void()>("SawtoothHarmonics", [this] { SawtoothHarmonics(); });
    RegisterSlot<void()>("TriangleHarmonics", [this] { TriangleHarmonics(); });
    RegisterSlot<void()>("SquareHarmonics", [this] { SquareHarmonics(); });
    RegisterSlot<void()>("TrianglePhases", [this] { TrianglePhases(); });
}

// Stopped before the members go, so that no tick arrives at a half-destroyed object.
Histogram::~Histogram() { stopTimer(); }

std::unique_ptr<Histogram> Histogram::Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const bool signedBars = HistogramInteger("signed", node, 0) == 1;
    const bool feedback = HistogramInteger("feedback-mode", node, 0) == 1;
    const std::string shiftText = HistogramAttribute("shift", node);
    const float phaseShift = shiftText.empty() ? 0.0f : StofC(shiftText);
    // "nan" and "inf" read as numbers; painting casts the shifted values.
    if (!std::isfinite(phaseShift))
        throw std::out_of_range("stof argument out of range");
    // Without the attribute 16 bars are assumed, and the constructor throws unless exactly as many
    // parameters are named.
    const int barCount = HistogramInteger("bars-count", node, 16);
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    if (ids.empty() && parameters.paramId >= 0)
        ids.push_back(parameters.paramId);
    auto histogram =
        std::make_unique<Histogram>(name, parameters.generator, ids, barCount, signedBars, phaseShift, feedback);
    histogram->tooltipLabel = HistogramAttribute("tooltip-text", node);
    BindViewToParameters(*histogram, *histogram, parameters);
    return histogram;
}

// ---- Geometry

int Histogram::BarAt(float x) const
{
    // A width of at least 1 keeps the division valid. With 16 bars on 160 pixels, x 45 gives 45 *
    // 16 / 160 = 4. The right edge, x 160, gives 16 and is brought back to bar 15. Without bars
    // the result is 0, for which ControllerOf returns null.
    const int w = std::max(1, getWidth());
    const int clamped = std::clamp(static_cast<int>(x), 0, w);
    return std::clamp(clamped * n / w, 0, std::max(0, n - 1));
}

float Histogram::ValueAt(float y) const
{
    // The top is 1 and the bottom 0: at height 100, y 25 gives 0.75. Positions outside the widget
    // count as the nearest edge.
    const float h = static_cast<float>(std::max(1, getHeight()));
    return (h - std::clamp(y, 0.0f, h)) / h;
}

// Answers null for an index outside the entries as well as for an entry without a controller, so
// callers need just one check.
DeclarativeUI::IParameterController* Histogram::ControllerOf(int bar) const
{
    const auto& entries = GetEntries();
    return bar >= 0 && static_cast<size_t>(bar) < entries.size() ? entries[static_cast<size_t>(bar)].controller.get()
                                                                 : nullptr;
}

int Histogram::BarOf(int32_t paramId) const
{
    const auto& entries = GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].paramId == paramId)
            return static_cast<int>(i);
    // The caller may pass -1 on as a bar: ControllerOf answers null for it and nothing is updated.
    return -1;
}

// ---- Parameters

void Histogram::UpdateViewFromModel(int32_t paramId)
{
    // Turns the parameter value into the height shown. Without a shift the two are equal. With
    // one, a stepped parameter is rotated by half its steps and a continuous one by the shift
    // itself.
    const auto update = [this](int bar) {
        DeclarativeUI::IParameterController* controller = ControllerOf(bar);
        if (controller == nullptr)
            return;
        const float v = controller->GetValue();
        const size_t i = static_cast<size_t>(bar);
        float shown = v;
        const int k = controller->GetNbValues();
        if (shift != 0.0f && k > 0) {
            // With 4 steps, v 1.0 gives 4, is limited to step 3, and is shown as (3 + 2) % 4 = 1,
            // at height 1/3. A single step would divide by zero, hence the separate case.
            const int g = std::clamp(static_cast<int>(static_cast<float>(k) * v), 0, k - 1);
            shown = k == 1 ? 0.0f : static_cast<float>((g + k / 2) % k) / static_cast<float>(k - 1);
        } else if (shift != 0.0f) {
            shown = std::fmod(shift + v, 1.0f);
            // After wrapping, 0 and 1 are the same value. A bar that stood above the centre stays
            // at the top instead of dropping to the bottom: with shift 0.5, v 0.5 is shown as 1.
            if (shown == 0.0f && values[i] > centre)
                shown = 1.0f;
        }
        // A value arriving during the animation becomes the new target and the growth curve starts
        // over. Written to values, it would be lost at the next tick.
        if (isTimerRunning()) {
            targets[i] = shown;
            ticks = 0;
        } else {
            values[i] = shown;
        }
    };
    if (paramId == -1)
        for (int bar = 0; bar < n; ++bar)
            update(bar);
    else
        update(BarOf(paramId));
    repaint();
}

// Writes one bar to its parameter and updates the height shown. Locked bars and bars without a
// controller are left alone, so the tools may pass whole ranges without checking.
void Histogram::SetBar(int bar, float x)
{
    DeclarativeUI::IParameterController* controller = ControllerOf(bar);
    if (controller == nullptr || locked[static_cast<size_t>(bar)])
        return;
    const size_t i = static_cast<size_t>(bar);
    const int32_t id = GetEntries()[i].paramId;
    // A mouse edit opens one gesture per bar it writes, closed at the release.
    if (pressed && std::find(gestureBars.begin(), gestureBars.end(), bar) == gestureBars.end()) {
        controller->BeginEdit();
        gestureBars.push_back(bar);
    }
    const int k = controller->GetNbValues();
    float p = x;
    if (k > 0) {
        const int g = std::clamp(static_cast<int>(static_cast<float>(k) * x), 0, k - 1);
        p = k == 1 ? 0.0f
                   : static_cast<float>(((k / 2 + g) % k) + (k % 2 == 1 ? 1 : 0)) / static_cast<float>(k - 1);
        SetParamValueById(id, p, true);
    } else {
        // With shift 0.5, a height of 0.75 is stored as 1.25 - 1 = 0.25, and adding the shift
        // again below brings the height shown back to 0.75.
        if (shift != 0.0f)
            p = std::fmod(shift + x, 1.0f);
        SetParamValueById(id, p, false);
    }
    if (shift != 0.0f) {
        const float shown = std::fmod(shift + p, 1.0f);
        values[i] = shown == 0.0f && values[i] > centre ? 1.0f : shown;
    } else {
        values[i] = p;
    }
}

// Does not consult locked, so presets reach locked bars too. It writes parameters only and leaves
// values as they are.
void Histogram::WriteAll(const std::vector<float>& bars)
{
    for (size_t i = 0; i < bars.size() && i < GetEntries().size(); ++i)
        if (GetEntries()[i].controller)
            SetParamValueById(GetEntries()[i].paramId, bars[i], true);
    repaint();
}

// ---- Slots

void Histogram::SwitchRestriction(int mode)
{
    restriction = mode;
    for (int i = 0; i < n; ++i) {
        // Bars count from 0 and harmonics from 1. Mode 1 leaves the odd harmonics free, mode 2 the
        // even ones, mode 3 leaves 1, 2, 4, 8 and so on, mode 4 leaves 3, 6, 12. Other modes
        // unlock all bars. Values do not change here.
        const int h = i + 1;
        bool lock = false;
        switch (mode) {
        case 1:
            lock = h % 2 == 0;
            break;
        case 2:
            lock = h % 2 == 1;
            break;
        case 3:
            lock = !IsPowerOfTwo(h);
            break;
        case 4:
            lock = !IsThreeTimesPowerOfTwo(h);
            break;
        default:
            break;
        }
        locked[static_cast<size_t>(i)] = lock;
    }
    repaint();
}

// Writes the parameter value 0, which a continuous parameter with shift 0.5 shows at the middle.
void Histogram::Reset() { WriteAll(std::vector<float>(static_cast<size_t>(n), 0.0f)); }

void Histogram::SineHarmonics()
{
    std::vector<float> bars(static_cast<size_t>(n), 0.0f);
    if (n > 0)
        bars[0] = 1.0f;
    WriteAll(bars);
}

void Histogram::SawtoothHarmonics()
{
    std::vector<float> bars;
    // Harmonic h gets 1 / h: 1, 0.5, 0.333, 0.25.
    for (int h = 1; h <= n; ++h)
        bars.push_back(1.0f / static_cast<float>(h));
    WriteAll(bars);
}

void Histogram::SquareHarmonics()
{
    std::vector<float> bars;
    // Odd harmonics as in a sawtooth, even ones silent: 1, 0, 0.333, 0, 0.2.
    for (int h = 1; h <= n; ++h)
        bars.push_back(h % 2 == 1 ? 1.0f / static_cast<float>(h) : 0.0f);
    WriteAll(bars);
}

void Histogram::TriangleHarmonics()
{
    std::vector<float> bars;
    // Odd harmonics fall with the square of their number: 1, 0, 0.111, 0, 0.04.
    for (int h = 1; h <= n; ++h)
        bars.push_back(h % 2 == 1 ? 1.0f / static_cast<float>(h * h) : 0.0f);
    WriteAll(bars);
}

void Histogram::TrianglePhases()
{
    std::vector<float> bars;
    // In a triangle wave's sine series the odd harmonics alternate in sign. Harmonics 3, 7, 11 are
    // the negative ones and get 0.5, half of the parameter's range.
    for (int h = 1; h <= n; ++h)
        bars.push_back(h % 4 == 3 ? 0.5f : 0.0f);
    WriteAll(bars);
}

void Histogram::Animate()
{
    // A second start would take the half-grown heights as targets and leave the bars there.
    if (isTimerRunning())
        return;
    // The present heights become the goal before the bars are set back to the centre they grow
    // from.
    targets = values;
    std::fill(values.begin(), values.end(), centre);
    ticks = 0;
    startTimer(kAnimationTickMs);
    animationTriggered();
    repaint();
}

void Histogram::timerCallback()
{
    // Ten ticks take t from 0 to 1. The curve starts and ends slowly, and its halves meet at t
    // 0.5, where both give 0.5.
    const float t = static_cast<float>(ticks) * 0.1f;
    const float eased = t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - 8.0f * std::pow(t - 1.0f, 4.0f);
    bool done = true;
    for (size_t i = 0; i < values.size(); ++i) {
        const float g = targets[i];
        // Signed bars below 0.5 grow downwards, the others upwards, and max or min stops them at
        // the target. A signed target of 0.2 is reached once 0.5 - 0.8 * eased falls to 0.2, at
        // eased 0.375, so bars can arrive before the last tick.
        if (isSigned && g < 0.5f) {
            values[i] = std::max(centre - (1.0f - g) * eased, g);
            done = done && !(values[i] > g);
        } else {
            values[i] = std::min(g * eased + centre, g);
            done = done && values[i] >= g;
        }
    }
    if (done) {
        values = targets;
        stopTimer();
    }
    ++ticks;
    repaint();
}

// ---- Mouse

void Histogram::ApplyTool(const juce::MouseEvent& e, bool press)
{
    int effective = tool;
    // The order sets the priority: the right button erases even with Shift or Alt held, and Shift
    // wins over Alt.
    if (tool == kByModifiers)
        effective = e.mods.isRightButtonDown() ? kErase
                    : e.mods.isShiftDown()     ? kLine
                    : e.mods.isAltDown()       ? kScale
                                               : kDraw;
    currentBar = BarAt(e.position.x);
    currentValue = ValueAt(e.position.y);
    tooltip = TooltipAt(e.position.x);
    // The range between the pressed bar and the present one, in rising order whichever way the
    // drag goes.
    const int a = std::min(pressBar, currentBar);
    const int b = std::max(pressBar, currentBar);
    switch (effective) {
    case kDraw:
        SetBar(currentBar, currentValue);
        break;
    case kLine:
        // On a single bar the interpolation below would divide zero by zero.
        if (a == b) {
            SetBar(currentBar, currentValue);
            break;
        }
        for (int i = std::max(0, a); i <= b; ++i) {
            // Measured from the press, not from the lower bar, so it works in both directions.
            // From bar 2 at 0.2 to bar 6 at 1.0, bar 4 has t 0.5 and gets 0.6.
            const float t = static_cast<float>(i - pressBar) / static_cast<float>(currentBar - pressBar);
            SetBar(i, pressValue + (currentValue - pressValue) * t);
        }
        break;
    case kErase:
        for (int i = std::max(0, a); i <= b; ++i)
            SetBar(i, centre);
        break;
    case kScale:
        // The press only records the heights and the starting row; nothing is written until the
        // mouse moves.
        if (press) {
            scaleReferenceY = e.position.y;
            snapshot = values;
            break;
        }
        for (size_t i = 0; i < snapshot.size(); ++i) {
            if (snapshot[i] == centre)
                continue;
            const float h = static_cast<float>(std::max(1, getHeight()));
            // Moving up 25 pixels at height 100 multiplies by 1.25. The product stays unlimited in
            // snapshot and only the written value is clamped: 0.9 becomes 1.125 and is written as
            // 1, so a bar at the limit does not lose its proportion to the others.
            snapshot[i] *= (scaleReferenceY - e.position.y) / h + 1.0f;
            SetBar(static_cast<int>(i), std::clamp(snapshot[i], 0.0f, 1.0f));
        }
        // The factor is applied to snapshot itself, so the next drag may count only its own
        // movement.
        scaleReferenceY = e.position.y;
        break;
    default:
        break;
    }
    repaint();
}

void Histogram::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    // Has to be set before ApplyTool, because SetBar opens an edit gesture only while the mouse is
    // pressed. The line and erase tools need the press position as well.
    pressed = true;
    pressBar = BarAt(e.position.x);
    pressValue = ValueAt(e.position.y);
    ApplyTool(e, true);
}

void Histogram::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    dragged = true;
    if (pressed)
        ApplyTool(e, false);
}

void Histogram::mouseUp(const juce::MouseEvent& e)
{
    // Each bar in the list had one BeginEdit in SetBar and gets its one EndEdit here. Clearing the
    // list lets the next press open new gestures.
    for (int bar : gestureBars)
        if (DeclarativeUI::IParameterController* controller = ControllerOf(bar))
            controller->EndEdit();
    gestureBars.clear();
    pressed = false;
    dragged = false;
    pressBar = -1;
    SmartComponent::mouseUp(e);
}

void Histogram::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    tooltip = TooltipAt(e.position.x);
}

void Histogram::mouseDoubleClick(const juce::MouseEvent& e)
{
    SmartComponent::mouseDoubleClick(e);
    // The default goes straight to the parameter without passing SetBar, so no lock applies and no
    // gesture is opened here.
    const int bar = BarAt(e.position.x);
    if (DeclarativeUI::IParameterController* controller = ControllerOf(bar))
        SetParamValueById(GetEntries()[static_cast<size_t>(bar)].paramId, controller->GetDefaultValue(), true);
}

std::string Histogram::TooltipAt(float x)
{
    const int bar = BarAt(x);
    std::string value;
    if (DeclarativeUI::IParameterController* controller = ControllerOf(bar)) {
        const auto& items = controller->GetTextArray();
        const int index = controller->GetItemIndex();
        // The text of the current item is preferred. Without a usable one, the height shown is
        // written with three significant digits, as in Harmonic 3 Level: 0.333.
        if (!items.empty() && index >= 0 && static_cast<size_t>(index) < items.size())
            value = items[static_cast<size_t>(index)];
    }
    if (value.empty() && bar >= 0 && bar < n) {
        char text[32];
        SnprintfC(text, sizeof(text), "%.3g", static_cast<double>(values[static_cast<size_t>(bar)]));
        value = text;
    }
    return "Harmonic " + std::to_string(bar + 1) + " " + (tooltipLabel.empty() ? "Level" : tooltipLabel) + ": "
           + value;
}

// ---- Painting

void Histogram::PaintDrawables(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    ADrawable& drawables = GetCurrentDrawables();
    g.fillAll(juce::Colour(drawables.GetBackground().GetColour()));
    const juce::Colour foreground(drawables.GetForeground().GetColour());
    if (n <= 0)
        return;
    // The slot width stays fractional and each position is rounded by itself, so errors do not add
    // up. For 16 bars on 200 pixels the slot is 12.5, a bar is 10 wide, and the first three start
    // at 1, 14 and 26.
    const double slot = static_cast<double>(w) / static_cast<double>(n);
    const int barWidth = static_cast<int>(slot - 2.0);
    for (int i = 0; i < n; ++i) {
        const int x = static_cast<int>(std::round(i * slot)) + 1;
        if (!feedbackMode) {
            g.setColour(foreground.withAlpha(static_cast<juce::uint8>(26)));
            g.fillRect(x, 0, barWidth, h);
        }
        g.setColour(locked[static_cast<size_t>(i)] ? foreground.withAlpha(static_cast<juce::uint8>(128)) : foreground);
        const float v = values[static_cast<size_t>(i)];
        int top = 0, bottom = 0;
        bool upwards = true;
        // At height 100, an unsigned 0.75 covers rows 25 to 100. A signed 0.75 covers 26 to 51,
        // and a signed 0.25 hangs from 50 to 75.
        if (!isSigned) {
            top = std::max(0, static_cast<int>((1.0f - v) * static_cast<float>(h)));
            bottom = h;
        } else if (v >= 0.5f) {
            top = 1 + static_cast<int>((1.0f - v) * static_cast<float>(h));
            bottom = h / 2 + 1;
        } else {
            top = h / 2;
            bottom = top + static_cast<int>((0.5f - v) * static_cast<float>(h));
            upwards = false;
        }
        if (bottom <= top)
            continue;
        // Feedback mode draws just a 4-pixel mark beyond the tip, above a rising bar and below a
        // hanging one.
        if (feedbackMode)
            g.fillRect(x, upwards ? top - 4 : bottom, barWidth, 4);
        else
            g.fillRect(x, top, barWidth, bottom - top);
    }
    if (!feedbackMode) {
        g.setColour(foreground);
        // The base line is drawn last so that it lies over the bars: in the middle for signed
        // bars, on the bottom row otherwise.
        g.fillRect(0, isSigned ? static_cast<int>(static_cast<float>(h) * 0.5f) : h - 1, w, 1);
    }
}

} // namespace Vellmar::DuveZezorizIdo
