/*
 * Animates a fader's paddings between folded and unfolded sizes as the mouse enters and leaves the
 * slider. Reading the attributes saves the fader's own paddings as the unfolded size, reads the
 * fold sizes and duration, and ends in StartFolded, which shows the folded size and connects mouse
 * and timer. A mouse event calls StartAnimation, which records start, target and time; each timer
 * tick then calls Animate, which writes paddingWidth and paddingHeight and repaints. Those two
 * fields are both the result shown and the start of the next animation.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithAutoFoldFader.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/AutoFadeTimer.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

// The slider holds a pointer to mouseListener, a member that is about to go, so it has to be
// removed here. listenedComponent is null if StartFolded never ran, and then there is nothing to
// remove.
WithAutoFoldFader::~WithAutoFoldFader()
{
    animationTimer.stopTimer();
    // The slider outlives its features; GetSlider is not called while the
    // composed object is being destroyed.
    if (listenedComponent)
        listenedComponent->removeMouseListener(&mouseListener);
}

uint64_t WithAutoFoldFader::DurationFromFloat(float durationMs)
{
    // Written as a negated test so that NaN gives 0 along with zero and negative durations.
    if (!(durationMs > 0.0f))
        return 0;
    // The limit is checked before the cast, because converting a float beyond the integer's range
    // is undefined. 250.9 gives 250, and FLT_MAX gives the maximum.
    return durationMs >= static_cast<float>(kMaxAnimationDurationMs) ? kMaxAnimationDurationMs
                                                                      : static_cast<uint64_t>(durationMs);
}

int WithAutoFoldFader::PaddingFromFloat(float padding)
{
    // std::clamp would hand a NaN back unchanged, and casting that to int is undefined, so it is
    // dealt with first. Infinities need no such case: the clamp turns them into the bound.
    if (std::isnan(padding))
        return 0;
    const float bound = static_cast<float>(kMaxPadding);
    return static_cast<int>(std::clamp(padding, -bound, bound));
}

// Expects t from 0 to 1 and speeds up, then slows down. The halves meet at 0.5, where both
// formulas give 0.5; 0.25 gives 0.125 and 0.75 gives 0.875.
float WithAutoFoldFader::Ease(float t)
{
    return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
}

void WithAutoFoldFader::DescribeAttributes(AttributesDescription& list,
                                           const FeatureAccess<WithAutoFoldFader>& access,
                                           const ConstFeatureAccess<WithAutoFoldFader>& constAccess)
{
    using Feature = WithAutoFoldFader;
    const FieldAccess<Feature> fields(access, constAccess);
    // The base fader's steps must come first, since the step below copies the paddings they read.
    DescribeFaderAttributes(list, BaseFieldAccess<WithFader>(fields));
    list.AddXmlStep(FeatureStep<Feature>("unfolded-paddings", XmlForm::kStep, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader&) {
                                             // Keeps the fader's own paddings before StartFolded
                                             // overwrites the same fields with the folded ones.
                                             // Without this copy there would be no size to unfold
                                             // to.
                                             feature.unfoldedHeight = static_cast<float>(feature.paddingHeight);
                                             feature.unfoldedWidth = static_cast<float>(feature.paddingWidth);
                                         }));
    // The inner function captures name and field by value because it runs later, when the
    // parameters of this helper are gone. The name must therefore be a string that lives on, such
    // as the literals passed below.
    const auto fold = [&](const char* name, float Feature::*field) {
        DeclareFeatureAttribute<Feature>(list, name, FloatFieldEntry(0.0f, fields, field), XmlForm::kNumber,
                                         std::nullopt, [name, field](Feature& feature, XmlAttributeReader& read) {
                                             feature.*field = XMLUtils::GetAttributeWithMax<float>(
                                                 name, read.node, read.style, feature.*field,
                                                 read.shared.numericConstants, FLT_MAX);
                                         });
    };
    fold("fader-padding-fold-height", &Feature::foldHeight);
    fold("fader-padding-fold-width", &Feature::foldWidth);
    // Read as a float; a negative (or NaN) duration is 0, a jump at the first
    // tick, before it becomes the unsigned duration.
    DeclareFeatureAttribute<Feature>(
        list, "fold-animation-duration-ms",
        UnsignedIntegerFieldEntry(uint64_t{500}, fields, &Feature::animationDurationMs), XmlForm::kNumber,
        std::nullopt, [](Feature& feature, XmlAttributeReader& read) {
            const float durationMs = XMLUtils::GetAttributeWithMax<float>(
                "fold-animation-duration-ms", read.node, read.style, static_cast<float>(feature.animationDurationMs),
                read.shared.numericConstants, FLT_MAX);
            feature.animationDurationMs = DurationFromFloat(durationMs);
        });
    // Last, as it shows the fold paddings read above and replaces the fader's own, which must have
    // been saved by then.
    list.AddXmlStep(FeatureStep<Feature>("fold-animation", XmlForm::kStep, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader&) { feature.StartFolded(); }));
}

void WithAutoFoldFader::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

void WithAutoFoldFader::StartFolded()
{
    // Folded at once, with no animation. The fold sizes stay floats and only the shown padding is
    // truncated, so 2.7 shows as 2.
    paddingHeight = PaddingFromFloat(foldHeight);
    paddingWidth = PaddingFromFloat(foldWidth);
    // The callbacks capture this, which stays valid because the destructor stops the timer and
    // removes the listener.
    mouseListener.onEnter = [this](const juce::MouseEvent&) { StartAnimation(true, AutoFadeTimer::NowNs()); };
    mouseListener.onExit = [this](const juce::MouseEvent&) { StartAnimation(false, AutoFadeTimer::NowNs()); };
    animationTimer.SetCallback([this] { Animate(AutoFadeTimer::NowNs()); });
    // Reading the attributes again sets the callbacks anew but registers the listener only once.
    // The true asks JUCE for events of nested child components too.
    if (!listenedComponent) {
        listenedComponent = &GetSlider();
        listenedComponent->addMouseListener(&mouseListener, true);
    }
}

// Can interrupt a running animation: leaving half-way at 5 x 2 folds from 5 x 2, with no jump, and
// takes the full duration again.
void WithAutoFoldFader::StartAnimation(bool unfold, int64_t nowNs)
{
    startHeight = static_cast<float>(paddingHeight);
    startWidth = static_cast<float>(paddingWidth);
    targetHeight = unfold ? unfoldedHeight : foldHeight;
    targetWidth = unfold ? unfoldedWidth : foldWidth;
    animationStartNs = nowNs;
    animationTimer.startTimer(kAnimationIntervalMs);
}

void WithAutoFoldFader::Animate(int64_t nowNs)
{
    // The cap keeps the product within int64_t, since the maximum is INT64_MAX divided by the same
    // 1000000.
    const int64_t durationNs = static_cast<int64_t>(std::min(animationDurationMs, kMaxAnimationDurationMs)) * 1000000;
    // Zero is tested separately because a tick at the very start time is not past the end, and the
    // other branch would divide by the zero duration. A tick exactly at the end still takes that
    // branch with t = 1, and the timer stops on the following one.
    if (nowNs > animationStartNs + durationNs || durationNs == 0) {
        paddingHeight = PaddingFromFloat(targetHeight);
        paddingWidth = PaddingFromFloat(targetWidth);
        animationTimer.stopTimer();
    } else {
        // The difference is taken in integers and scaled in double, so large clock values lose no
        // precision before t becomes a float.
        const float t = static_cast<float>(static_cast<double>(nowNs - animationStartNs) * 1e-6
                                           / static_cast<double>(animationDurationMs));
        // Folding from 8 x 4 to 2.7 x 1.2 over 200 ms, a tick at 50 ms has t = 0.25 and e = 0.125.
        // The width is 7.3375, shown as 7, and the height 3.65, shown as 3.
        const float e = Ease(t);
        paddingHeight = PaddingFromFloat((targetHeight - startHeight) * e + startHeight);
        paddingWidth = PaddingFromFloat((targetWidth - startWidth) * e + startWidth);
    }
    // The paddings are plain fields, so the slider has to be told to redraw, on the final step as
    // well.
    GetSlider().repaint();
}

} // namespace Vellmar::DuveZezorizIdo
