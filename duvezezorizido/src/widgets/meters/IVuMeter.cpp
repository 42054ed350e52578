/*
 * Keeps a level and a held peak that chase the bound parameter's value. UpdateViewFromModel stores
 * the mapped value in target, and Tick moves displayed and peak towards it, from the timer when it
 * runs or straight from the update when it does not. The derived class decides through
 * NeedsRepaint whether a step is visible. ReadMeterAttributes has to run before
 * UpdateAfterChildrenLoading, which starts the timer from releaseTicks and peakEnabled.
 */
#include "duvezezorizido/src/widgets/meters/IVuMeter.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/meters/VuMeterScale.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

IVuMeter::IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

IVuMeter::~IVuMeter() { stopTimer(); }

void IVuMeter::ReadMeterAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    vertical = !read.StrictBool("horizontal", false);
    // Converts milliseconds to 40 ms ticks, dropping the fraction: 400 gives 10, while 30 gives
    // 0.75 and so 0, which means no gradual fall. The range is checked first because converting a
    // double that does not fit an int is undefined.
    const auto ticksOf = [&read](std::string_view attribute, double milliseconds) {
        const double ticks = (read.Has(attribute) ? read.Number(attribute) : milliseconds) * 0.025;
        if (!FitsInt(ticks))
            THROW_CEXCEPTION("attribute " + std::string(attribute) + " is not finite or out of the integer range.");
        return static_cast<int>(ticks);
    };
    releaseTicks = ticksOf("release-time", 400.0);
    // The default turns releaseTicks back into milliseconds, so the peak falls at the level's
    // speed: 10 ticks become 400 ms and then 10 ticks again.
    peakReleaseTicks = ticksOf("peak-release-time", releaseTicks * 40.0);
    peakHoldTicks = ticksOf("peak-hold-time", 400.0);
    peakCursorSize = read.Integer("peak-cursor-size", 0);
    infinitePeak = read.StrictBool("infinite-peak", false);
    if (read.Has("peak-color"))
        peakColour = AColour::ReadColourAttributeOrDefault("peak-color", read.node, read.style, juce::Colour(),
                                                           shared)
                         .getARGB();
    invert = read.StrictBool("invert", false);
    const std::string mappingText = read.Has("vu-mapping") ? read.Text("vu-mapping") : std::string("ppm");
    if (mappingText == "ppm")
        mapping = 0;
    else if (mappingText == "param")
        mapping = 1;
    else
        THROW_CEXCEPTION(std::string("vu-mapping") + "argument for component " + GetComponentName()
                         + "is not a valid vu-meter mapping.");
    peakEnabled = peakHoldTicks > 0 && peakCursorSize > 0;
}

void IVuMeter::UpdateAfterChildrenLoading()
{
    const int length = vertical ? getHeight() : getWidth();
    peakCursorRatio = length > 0 ? static_cast<float>(peakCursorSize) / static_cast<float>(length) : 0.0f;
    // The ticks then run for the meter's life, settled or not.
    if (releaseTicks > 0 || peakEnabled)
        startTimer(kTickMilliseconds);
}

void IVuMeter::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [this, paramId] {
        const float value = GetParameterController(paramId).GetValue();
        target = mapping == 0 ? PpmScale(value) : value;
        // A ticking meter moves towards the target on its next tick.
        if (!isTimerRunning())
            Tick();
    });
}

void IVuMeter::RepaintIfShowing()
{
    if (isShowing())
        repaint();
}

void IVuMeter::Tick()
{
    const float oldLevel = displayed;
    // Each tick takes off 1 / releaseTicks: with 10 ticks a fall from 1 to 0 lowers the level by
    // 0.1 a step and lasts 400 ms. A step that would pass below the target lands on it.
    if (displayed > target && releaseTicks > 0) {
        const float d = displayed - 1.0f / static_cast<float>(releaseTicks);
        displayed = d >= target ? std::min(d, 1.0f) : target;
    } else {
        displayed = target;
    }
    // Asked before OnLevelChanged, because an override may compare the new value with the frame
    // that OnLevelChanged is about to replace.
    if (NeedsRepaint(oldLevel, displayed, false))
        RepaintIfShowing();
    OnLevelChanged();
    if (parameterValueChangedSignal)
        (*parameterValueChangedSignal)(displayed);
    if (!peakEnabled)
        return;
    const float oldPeak = peak;
    // The peak is measured against target, not against the slower displayed level. Reaching the
    // peak again refills holdCounter, so with 10 hold ticks the peak stays for ten ticks below it
    // and starts to fall on the eleventh.
    if (peak > target) {
        // Left empty on purpose of the branch order: an infinite peak neither counts down nor
        // falls, and moves again once target reaches it.
        if (infinitePeak) {
        } else if (holdCounter > 0) {
            --holdCounter;
        } else if (peakReleaseTicks > 0) {
            const float d = peak - 1.0f / static_cast<float>(peakReleaseTicks);
            peak = d >= target ? std::min(d, 1.0f) : target;
        } else {
            peak = target;
        }
    } else {
        peak = target;
        holdCounter = peakHoldTicks;
    }
    if (NeedsRepaint(oldPeak, peak, true))
        RepaintIfShowing();
    OnPeakChanged();
}

void IVuMeter::timerCallback()
{
    GuardCallback(*this, "tick", [this] { Tick(); });
}

} // namespace Vellmar::DuveZezorizIdo
