/*
 * Draws a clock hand that follows a parameter and leaves a fading trail. UpdateViewFromModel
 * scales the value by kTurn, PushAngle stores it at the front of a bounded history, and
 * PaintDrawables fills a pie segment between each two neighbouring angles before drawing the hand
 * at the newest. The painting relies on PushAngle keeping the angles in order across a wrap.
 */
#include "duvezezorizido/src/widgets/meters/LiveClock.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// JUCE strokes at the context's physical pixel scale.
void LiveClockStroke(juce::Graphics& g, const juce::Path& path, float thickness)
{
    if (path.isEmpty() || g.getClipBounds().isEmpty())
        return;
    g.strokePath(path, juce::PathStrokeType(thickness));
}

} // namespace

LiveClock::LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

std::unique_ptr<LiveClock> LiveClock::Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<LiveClock>(name, parameters.generator, parameters.paramId);
}

const AttributesDescription& LiveClock::DescribeAttributes() const
{
    // Built once, from the first clock that asks, and then shared by all of them.
    static const AttributesDescription description = WidgetDescription(*this, "liveclock");
    return description;
}

void LiveClock::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel",
                  [this] { PushAngle(GetParameterController(-1).GetValue() * kTurn); });
}

void LiveClock::PushAngle(float angle)
{
    history.push_front(angle);
    if (history.size() > kHistorySize)
        history.pop_back();
    // A smaller angle is taken as a wrap past the top, and the older angles move back by one turn.
    // Going from 0.9 to 0.1 of a turn makes the old one -0.1, so the segment spans 0.2 forwards
    // instead of 0.8 backwards. For values in 0..1 this keeps the history from rising towards its
    // back. A real step back is treated alike: 0.5 to 0.4 sweeps 0.9 of a turn.
    if (history.size() >= 2 && history[1] > angle)
        for (size_t i = 1; i < history.size(); ++i)
            history[i] -= kTurn;
    repaint();
}

void LiveClock::PaintDrawables(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    const float m = 0.1f * w;
    const float t = 0.11f * w;
    const juce::Colour background(GetBackgroundColour());
    const juce::Colour foreground(GetForeground().GetColour());

    g.setColour(background);
    g.fillRect(0.0f, 0.0f, w, h);

    const float darker = 0.71428573f;
    g.setColour(juce::Colour::fromFloatRGBA(background.getFloatRed() * darker, background.getFloatGreen() * darker,
                                            background.getFloatBlue() * darker, background.getFloatAlpha()));
    // A fixed mark from the top edge to the centre, drawn before the trail and the hand so that
    // both cover it.
    juce::Path reference;
    reference.startNewSubPath(cx, 1.0f);
    reference.lineTo(cx, cy);
    LiveClockStroke(g, reference, t);

    // The oldest segment faintest, the newest most opaque.
    const size_t n = history.size();
    // Runs from the oldest pair to the newest; the test of n keeps a single angle from being
    // paired. With 4 angles and an opaque foreground, the three segments get alphas of 64, 128 and
    // 191, so even the newest stays fainter than the hand.
    for (size_t i = 1; n >= 2 && i < n; ++i) {
        juce::Path segment;
        segment.addPieSegment(m, m, w - 2.0f * m, h - 2.0f * m, history[n - i], history[n - i - 1], 0.0f);
        const float alpha = std::round(static_cast<float>(foreground.getAlpha()) * static_cast<float>(i)
                                       / static_cast<float>(n));
        g.setColour(foreground.withAlpha(static_cast<uint8_t>(std::min(alpha, 255.0f))));
        if (!segment.isEmpty() && !g.getClipBounds().isEmpty())
            g.fillPath(segment);
    }

    if (!history.empty()) {
        const float a = history.front();
        juce::Path needle;
        needle.startNewSubPath(cx, cy);
        // Angle 0 points up and grows clockwise, as in JUCE's pie segments; the cosine is
        // subtracted because y grows downwards. In a 100 by 100 clock the hand ends at (50, 10)
        // for angle 0 and at (90, 50) a quarter turn later.
        needle.lineTo(cx + std::sin(a) * (cx - m), cy - std::cos(a) * (cy - m));
        g.setColour(foreground);
        LiveClockStroke(g, needle, t);
    }
}

} // namespace Vellmar::DuveZezorizIdo
