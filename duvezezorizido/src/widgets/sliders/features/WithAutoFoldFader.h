#pragma once

#include "duvezezorizido/src/widgets/sliders/features/MouseListener.h"
#include "duvezezorizido/src/widgets/sliders/features/Timer.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFader.h"

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// A fader whose handle folds to small paddings and unfolds to the fader's
// own paddings while the mouse is over the slider (or a child), with an
// eased animation.
class WithAutoFoldFader : public WithFader
{
public:
    static constexpr int kAnimationIntervalMs = 10;
    // The longest duration whose nanoseconds fit the clock's 64 bits.
    static constexpr uint64_t kMaxAnimationDurationMs = INT64_MAX / 1000000;

    ~WithAutoFoldFader();

    // The fader's entries and steps, then the fold's; SetAttributes runs the
    // steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithAutoFoldFader>& access,
                                   const ConstFeatureAccess<WithAutoFoldFader>& constAccess);

    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // Starts an animation from the current paddings towards the unfolded
    // (enter) or folded (exit) ones.
    void StartAnimation(bool unfold, int64_t nowNs);
    // One animation step at the time given.
    void Animate(int64_t nowNs);
    // The attributes' paddings are any float: a shown padding is truncated
    // toward zero within +-kMaxPadding pixels, 0 for NaN.
    static constexpr int kMaxPadding = 1 << 20;
    static int PaddingFromFloat(float padding);
    // 2t^2 below one half, (4 - 2t)t - 1 above.
    static float Ease(float t);
    // A duration read as a float: truncated, at least 0, at most
    // kMaxAnimationDurationMs.
    static uint64_t DurationFromFloat(float durationMs);

    MouseListener mouseListener;
    Timer animationTimer;
    int64_t animationStartNs = 0;
    float foldHeight = 0.0f;
    float foldWidth = 0.0f;
    float unfoldedHeight = 0.0f;
    float unfoldedWidth = 0.0f;
    float targetHeight = 0.0f;
    float targetWidth = 0.0f;
    float startHeight = 0.0f;
    float startWidth = 0.0f;
    uint64_t animationDurationMs = 500;

private:
    // The folded paddings, and the mouse listener and timer of the animation.
    void StartFolded();
    juce::Component* listenedComponent = nullptr; // the slider; not owned
};

} // namespace Vellmar::DuveZezorizIdo
