#pragma once

#include "duvezezorizido/src/widgets/status/IStatusBar.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// A horizontal bar in the foreground colour; an indeterminate progress
// (outside 0 to 1) shows a segment sweeping over two seconds. Message thread.
class ProgressBar : public IPollingStatusBar
{
public:
    explicit ProgressBar(const std::string& name);

    // "full-hide" and "concatenate-percent-and-status", node only.
    void ReadStatusBarAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void PaintDrawables(juce::Graphics& g) override;

    // The filled span (start, end) of a bar of that width; the animation
    // phase is in milliseconds, 0 to 1999.
    static juce::Range<float> FilledSpan(double progress, float width, int64_t phaseMs);

    bool fullHide = false;
};

} // namespace Vellmar::DuveZezorizIdo
