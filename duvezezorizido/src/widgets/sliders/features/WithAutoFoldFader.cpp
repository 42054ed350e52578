#include "duvezezorizido/src/widgets/sliders/features/WithAutoFoldFader.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/AutoFadeTimer.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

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
    if (!(durationMs > 0.0f))
        return 0;
    return durationMs >= static_cast<float>(kMaxAnimationDurationMs) ? kMaxAnimationDurationMs
                                                                      : static_cast<uint64_t>(durationMs);
}

float WithAutoFoldFader::Ease(float t)
{
    return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
}

void WithAutoFoldFader::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    WithFader::SetAttributes(node, shared);
    unfoldedHeight = static_cast<float>(paddingHeight);
    unfoldedWidth = static_cast<float>(paddingWidth);
    const auto& constants = shared.numericConstants;
    foldHeight =
        XMLUtils::GetAttributeWithMax<float>("fader-padding-fold-height", node, styleNode, foldHeight, constants, FLT_MAX);
    foldWidth =
        XMLUtils::GetAttributeWithMax<float>("fader-padding-fold-width", node, styleNode, foldWidth, constants, FLT_MAX);
    // Read as a float; a negative (or NaN) duration is 0, a jump at the first
    // tick, before it becomes the unsigned duration.
    const float durationMs = XMLUtils::GetAttributeWithMax<float>(
        "fold-animation-duration-ms", node, styleNode, static_cast<float>(animationDurationMs), constants, FLT_MAX);
    animationDurationMs = DurationFromFloat(durationMs);
    paddingHeight = static_cast<int>(foldHeight);
    paddingWidth = static_cast<int>(foldWidth);

    mouseListener.onEnter = [this](const juce::MouseEvent&) { StartAnimation(true, AutoFadeTimer::NowNs()); };
    mouseListener.onExit = [this](const juce::MouseEvent&) { StartAnimation(false, AutoFadeTimer::NowNs()); };
    animationTimer.SetCallback([this] { Animate(AutoFadeTimer::NowNs()); });
    if (!listenedComponent) {
        listenedComponent = &GetSlider();
        listenedComponent->addMouseListener(&mouseListener, true);
    }
}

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
    const int64_t durationNs = static_cast<int64_t>(std::min(animationDurationMs, kMaxAnimationDurationMs)) * 1000000;
    if (nowNs > animationStartNs + durationNs || durationNs == 0) {
        paddingHeight = static_cast<int>(targetHeight);
        paddingWidth = static_cast<int>(targetWidth);
        animationTimer.stopTimer();
    } else {
        const float t = static_cast<float>(static_cast<double>(nowNs - animationStartNs) * 1e-6
                                           / static_cast<double>(animationDurationMs));
        const float e = Ease(t);
        paddingHeight = static_cast<int>((targetHeight - startHeight) * e + startHeight);
        paddingWidth = static_cast<int>((targetWidth - startWidth) * e + startWidth);
    }
    GetSlider().repaint();
}

} // namespace Vellmar::DuveZezorizIdo
