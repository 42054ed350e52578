/*
 * Shows the largest of several bound parameters as a decibel text that falls back only when a
 * refresh re-reads them. A value update is shown at once near full scale; a lower one may start a
 * one-shot timer, whose callback goes through Refresh, as a double click does directly. The
 * reset-mode parameter arrives by the same update entry but changes only the timer settings.
 * Create resolves the parameter ids first, then constructs, shows the first text and reads the XML
 * attributes.
 */
#include "duvezezorizido/src/widgets/meters/VuMeterPeakDisplay.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

VuMeterPeakDisplay& PeakDisplayOf(AttributesHolder& holder)
{
    // Neither cast is checked at run time, so the holder must really be a VuMeterPeakDisplay.
    return static_cast<VuMeterPeakDisplay&>(static_cast<SmartComponent&>(holder));
}

AttributesDescription BuildPeakDescription(const VuMeterPeakDisplay& any)
{
    AttributesDescription description = WidgetDescription(any, "vumeterpeak");
    // The node's own attribute, a decimal integer without constants.
    DeclareWidgetAttribute(
        description, "reset-time",
        WidgetAttributeEntry<VuMeterPeakDisplay>(
            kAttributeInt, AttributeValue(1500),
            [](const VuMeterPeakDisplay& d) { return AttributeValue(d.GetResetTimeMs()); },
            [](VuMeterPeakDisplay& d, const AttributeValue& v) { d.SetResetTimeMs(static_cast<int>(v)); }),
        XmlForm::kInteger, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
            VuMeterPeakDisplay& display = PeakDisplayOf(holder);
            const std::string text = GetNodeAttributeAsString("reset-time", read.node, nullptr, "");
            // An empty text leaves the current reset time in place.
            if (text.empty())
                return;
            int32_t milliseconds = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, milliseconds);
            // from_chars stops at the first character that does not fit: "1.5e3" yields 1 and
            // stops at the point, so stop != end refuses it. A number too large for int32_t is
            // refused through error.
            if (error != std::errc() || stop != end)
                THROW_CEXCEPTION(display.GetComponentName() + ": reset-time is not a decimal integer: " + text);
            display.SetResetTimeMs(milliseconds);
        });
    DeclareWidgetAttribute(
        description, "display-dB",
        WidgetAttributeEntry<VuMeterPeakDisplay>(
            kAttributeBool, AttributeValue(true),
            [](const VuMeterPeakDisplay& d) { return AttributeValue(d.displayDb); },
            [](VuMeterPeakDisplay& d, const AttributeValue& v) { d.displayDb = static_cast<bool>(v); }),
        XmlForm::kConstantBool, AttributeValue(true), [](AttributesHolder& holder, XmlAttributeReader& read) {
            PeakDisplayOf(holder).displayDb = read.ConstantBool("display-dB", true, true);
        });
    return description;
}

} // namespace

const AttributesDescription& VuMeterPeakDisplay::DescribeAttributes() const
{
    // Built once, from whichever display asks first, and shared by all later ones; the entries
    // therefore take the display as an argument instead of capturing it.
    static const AttributesDescription description = BuildPeakDescription(*this);
    return description;
}

VuMeterPeakDisplay::VuMeterPeakDisplay(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds, int32_t resetModeParamId)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mResetModeParamId(resetModeParamId)
{
    // The reset mode must not count as a level: ids {1, 2, 9} with reset mode 9 leave {1, 2}. With
    // -1 there is no reset mode and the whole list is kept.
    for (const int32_t id : paramIds)
        if (id != resetModeParamId || resetModeParamId == -1)
            mValueParamIds.push_back(id);
}

VuMeterPeakDisplay::~VuMeterPeakDisplay() { stopTimer(); }

std::unique_ptr<VuMeterPeakDisplay> VuMeterPeakDisplay::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    int32_t resetMode = -1;
    // A node with its "param" only shows that parameter.
    if (ids.empty())
        ids.push_back(parameters.paramId);
    else if (parameters.paramId != ids.front()) {
        // Appended so that the base class receives the reset mode among its ids too; the
        // constructor takes it out of the value ids again.
        ids.push_back(parameters.paramId);
        resetMode = parameters.paramId;
    }
    auto display = std::make_unique<VuMeterPeakDisplay>(name, parameters.generator, ids, resetMode);
    // The peak is still 0 here, so the text is "-inf" whatever "display-dB" turns out to be, and
    // the attributes can be read afterwards.
    display->ShowPeak();
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    display->DescribeAttributes().ReadXml(*display, read, kWidgetOwnSteps);
    return display;
}

std::string VuMeterPeakDisplay::PeakText(float peak, bool displayDb)
{
    // Both comparisons are exact. Zero must not reach log10, while 0.999 is still formatted as a
    // number, "-0.0".
    if (peak == 0.0f)
        return "-inf";
    if (peak == 1.0f)
        return "CLIP";
    const float decibels = 20.0f * std::log10(peak);
    return FormatFixedC(static_cast<double>(decibels), 1) + (displayDb ? " dB" : "") + "\n";
}

void VuMeterPeakDisplay::ShowPeak()
{
    SetText(PeakText(mPeak, displayDb));
    repaint();
}

void VuMeterPeakDisplay::Refresh()
{
    float peak = 0.0f;
    // The maximum starts from 0, so negative values show as silence; ids of -1 have no controller
    // to ask and are skipped.
    for (const int32_t id : mValueParamIds)
        if (id != -1)
            peak = std::max(peak, GetParameterController(id).GetValue());
    mPeak = peak;
    ShowPeak();
}

void VuMeterPeakDisplay::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [this, paramId] {
        // The test against -1 keeps a display without a reset mode from taking an update for id -1
        // as a mode change.
        if (paramId == mResetModeParamId && paramId != -1) {
            // Modes 2 and 3 replace a "reset-time" from the XML, and mode 0 sets it to 0. Other
            // modes switch the refresh off but leave the interval and a timer already running
            // alone.
            const int32_t mode = GetParameterController(paramId).GetItemIndex();
            mAutoRefresh = true;
            if (mode == 0) {
                mAutoRefresh = false;
                mResetTimeMs = 0;
                stopTimer();
            } else if (mode == 2) {
                mResetTimeMs = 1500;
            } else if (mode == 3) {
                mResetTimeMs = 3000;
            } else {
                mAutoRefresh = false;
            }
            return;
        }
        // This is the value of the one parameter that changed, not the maximum; the maximum is
        // taken in Refresh.
        mPeak = GetParameterController(paramId).GetValue();
        if (mPeak >= 0.999f) {
            stopTimer();
            ShowPeak();
        } else if (mAutoRefresh && !isTimerRunning()) {
            // Started only when idle: startTimer on a running timer begins its interval anew, so a
            // steady stream of updates would put the refresh off for ever.
            startTimer(mResetTimeMs);
        }
    });
}

void VuMeterPeakDisplay::mouseDoubleClick(const juce::MouseEvent& e)
{
    SmartComponent::mouseDoubleClick(e);
    GuardCallback(*this, "double click", [this] { Refresh(); });
}

void VuMeterPeakDisplay::timerCallback()
{
    GuardCallback(*this, "refresh", [this] {
        // A juce timer repeats until stopped; stopping it makes this a single shot, and the next
        // lower value may start it again.
        stopTimer();
        Refresh();
    });
}

} // namespace Vellmar::DuveZezorizIdo
