/*
 * Paints a horizontal bar whose filled part comes from FilledSpan(), with the text on top. The
 * polling base class triggers the repaints, and the clock alone sets the position of the
 * indeterminate segment, so no animation state is kept between paints.
 */
#include "duvezezorizido/src/widgets/status/ProgressBar.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

ProgressBar::ProgressBar(const std::string& name) : IPollingStatusBar(name) {}

void ProgressBar::ReadStatusBarAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    fullHide = GetNodeAttributeAsBool("full-hide", node, nullptr, fullHide, shared.numericConstants);
    concatenatePercentAndStatus = GetNodeAttributeAsBool("concatenate-percent-and-status", node, nullptr,
                                                         concatenatePercentAndStatus, shared.numericConstants);
}

juce::Range<float> ProgressBar::FilledSpan(double progress, float width, int64_t phaseMs)
{
    if (InRange(progress))
        return {0.0f, std::min(static_cast<float>(progress) * width, width)};
    // The segment is 0.4 of the width long and is cut off at both edges. At 1000 ms and width 200,
    // a is 0.7 and the span runs from 60 to 140; at 0 ms it is empty.
    const float a = static_cast<float>(phaseMs) * 0.0007f;
    return {std::max((a - 0.4f) * width, 0.0f), std::min(a * width, width)};
}

void ProgressBar::PaintDrawables(juce::Graphics& g)
{
    if (fullHide && !running)
        return;
    DrawBackground(g);
    if (progressSource && running) {
        const float width = static_cast<float>(getWidth());
        const float height = static_cast<float>(getHeight());
        const juce::Range<float> span = FilledSpan(*progressSource, width, juce::Time::currentTimeMillis() % 2000);
        // Restores the clip at the end of this block, so the rounded outline does not cut the text
        // drawn afterwards.
        juce::Graphics::ScopedSaveState clip(g);
        if (GetRoundedCorners() != 0)
            g.reduceClipRegion(BuildOutlinePath(juce::Rectangle<float>(0.0f, 0.0f, width, height)).ToPath());
        g.setColour(juce::Colour(GetForeground().GetColour()));
        g.fillRect(juce::Rectangle<float>(span.getStart(), 0.0f, span.getLength(), height));
    }
    DrawText(g);
}

} // namespace Vellmar::DuveZezorizIdo
