/*
 * Reads fade times and a hide flag from the slider's XML, builds an AutoFadeTimer from them, and
 * wakes that timer when the displayed value changes. SetAttributes runs the steps that
 * DescribeAttributes declares, and their order matters: the idle time falls back on the fade-in
 * time just read, and the timer step copies the fields, so it comes last. From then on
 * OnParamChanged compares the displayed value with the last one it stored and calls the timer's
 * OnChange. lastValue and lastParamIndex carry the state from one notification to the next.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithAutoFade.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {
// A time read as a number, so that a negative time is refused rather than
// wrapped; truncated to whole milliseconds. A zero fade is a jump, which the
// timer makes without dividing by it.
uint32_t ReadFadeTime(WithAutoFade& feature, XmlAttributeReader& read, const char* name, uint32_t defaultMs)
{
    // Truncation comes before the sign check, so -0.5 becomes -0.0 and passes as 0, while -1 is
    // refused. A double holds each uint32_t exactly, so the default comes through unchanged.
    const double ms = std::trunc(XMLUtils::GetAttributeWithMax<double>(
        name, read.node, read.style, defaultMs, read.shared.numericConstants, std::numeric_limits<uint32_t>::max()));
    // The negated comparison also catches NaN, for which each ordered comparison is false. The
    // message then prints 0, because casting NaN to an integer is undefined.
    if (!(ms >= 0.0))
        THROW_CEXCEPTION("(" + feature.GetSlider().getName().toStdString() + ") WithAutoFade: " + name
                         + " must be at least 0 ms, got " + std::to_string(static_cast<int64_t>(std::isnan(ms) ? 0.0 : ms)));
    return static_cast<uint32_t>(ms);
}
} // namespace

void WithAutoFade::DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithAutoFade>& access,
                                      const ConstFeatureAccess<WithAutoFade>& constAccess)
{
    using Feature = WithAutoFade;
    const FieldAccess<Feature> fields(access, constAccess);
    // The 100 is the described default and matches the member initialisers. It stays 100 for the
    // idle time too, even where reading the XML falls back on another number.
    const auto timeEntry = [&](uint32_t Feature::*field) { return UnsignedIntegerFieldEntry(100u, fields, field); };
    // Absent: the time the feature holds; the idle time defaults to the fade-in time.
    DeclareFeatureAttribute<Feature>(list, "fade-in-time-ms", timeEntry(&Feature::fadeInTimeMs),
                                     XmlForm::kNumber, std::nullopt, [](Feature& feature, XmlAttributeReader& read) {
                                         feature.fadeInTimeMs =
                                             ReadFadeTime(feature, read, "fade-in-time-ms", feature.fadeInTimeMs);
                                     });
    DeclareFeatureAttribute<Feature>(list, "idle-time-ms", timeEntry(&Feature::idleTimeMs), XmlForm::kNumber,
                                     std::nullopt, [](Feature& feature, XmlAttributeReader& read) {
                                         // Needs the fade-in step to have run already: with only
                                         // fade-in-time-ms="300" given, the idle time becomes 300.
                                         // Declared earlier, it would pick up the initial 100
                                         // instead.
                                         feature.idleTimeMs =
                                             ReadFadeTime(feature, read, "idle-time-ms", feature.fadeInTimeMs);
                                     });
    DeclareFeatureAttribute<Feature>(list, "fade-out-time-ms", timeEntry(&Feature::fadeOutTimeMs),
                                     XmlForm::kNumber, std::nullopt, [](Feature& feature, XmlAttributeReader& read) {
                                         feature.fadeOutTimeMs = ReadFadeTime(feature, read, "fade-out-time-ms",
                                                                              feature.fadeOutTimeMs);
                                     });
    DeclareFeatureAttribute<Feature>(
        list, "hide-when-transparent", BoolFieldEntry(false, fields, &Feature::hideWhenTransparent),
        XmlForm::kNumber, std::nullopt, [](Feature& feature, XmlAttributeReader& read) {
            // Read as an integer, so 0 is false and any other number, negative ones included, is
            // true. The held flag goes in as 1 or 0 to survive an absent attribute.
            feature.hideWhenTransparent =
                XMLUtils::GetAttributeWithMax<int32_t>("hide-when-transparent", read.node, read.style,
                                                       feature.hideWhenTransparent ? 1 : 0,
                                                       read.shared.numericConstants, INT32_MAX)
                != 0;
        });
    // The timer with the times read, its slot, and the slider hidden until a change.
    list.AddXmlStep(FeatureStep<Feature>("fade-timer", XmlForm::kStep, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader&) {
                                             ISlider& slider = feature.GetSlider();
                                             // The timer receives the values as they are now,
                                             // hence its place after the four reading steps.
                                             // Reading the attributes again replaces the timer
                                             // with a new one.
                                             feature.fadeTimer = std::make_unique<FadeTimer>(
                                                 slider, feature.fadeInTimeMs, feature.idleTimeMs,
                                                 feature.fadeOutTimeMs, feature.hideWhenTransparent);
                                             // The slot captures the feature, not the timer, and
                                             // looks the timer up at each call, so it follows a
                                             // replaced timer. The captured reference requires the
                                             // feature to be alive whenever the slot is called.
                                             slider.RegisterSlot<void(int)>(
                                                 "SetForceFadeIn", std::function<void(int)>([&feature](int n) {
                                                     if (feature.fadeTimer)
                                                         feature.fadeTimer->ForceFadeIn(n, FadeTimer::NowNs());
                                                 }));
                                             slider.SetAlphaRecursively(0.0f, true);
                                         }));
}

void WithAutoFade::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

// Starts the fade only when the displayed value differs from the stored one and the notification
// before this one was for the displayed parameter. With parameter 1 shown at 0, a change of
// parameter 2 followed by 1 moving to 0.4 just records 0.4; the next move of 1 to 0.6 starts the
// fade.
void WithAutoFade::OnParamChanged(int32_t paramId)
{
    ISlider& slider = GetSlider();
    // The main parameter is the shown one (SetParamIdxToPaint may move it).
    const float v = FeatureSupport::ValueAfterReverse(slider, FeatureSupport::DisplayedParamId(slider));
    // Taken before lastParamIndex is overwritten below, since the test needs the index of the
    // preceding notification.
    const int32_t previous = lastParamIndex;
    const int32_t index = slider.GetParamIdxFromId(paramId);
    lastParamIndex = index;
    // A NaN on either side compares as equal: no change.
    const bool changed = v < lastValue || v > lastValue;
    // On the very first call lastValue is infinity, so a finite value counts as changed, but the
    // previous index is still -1 and holds the fade back. The pointer is null until the timer step
    // has run.
    if (changed && previous == static_cast<int32_t>(slider.paramIdxToPaint) && fadeTimer)
        fadeTimer->OnChange(FadeTimer::NowNs());
    // Stored on each call, even when no fade starts, so the next comparison is against the latest
    // value. A stored NaN makes the following call see no change as well.
    lastValue = v;
}

} // namespace Vellmar::DuveZezorizIdo
