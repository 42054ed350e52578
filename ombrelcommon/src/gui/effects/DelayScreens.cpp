/*
 * Turns delay parameters into a number of taps and draws these as dots on a sloped line or as bars
 * around a centre line. UpdateViewFromModel stores a changed value and either marks the geometry
 * dirty or, for a value that only affects shading, just repaints. UpdateCurve then derives the tap
 * count, and for the bar screen the two bar lists too. The draw methods read that state together
 * with the padding sizes from ComputePadding. In the pitch-shift screen the background must be
 * drawn before the foreground, because it computes the line's start and slope.
 */
#include "ombrelcommon/src/gui/effects/DelayScreens.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/math/mapping/MappingFunctions.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

float DelayTapCount(bool sync, float time, float syncTime, float syncSteps)
{
    // Both branches run from syncSteps down to 2, because UpdateTimeRole has already scaled
    // syncTime to 0..syncSteps - 2. With 10 steps and a value of 0.5, synced gives 10 - 4 = 6 and
    // free gives 0.5 x 8 + 2 = 6.
    return sync ? syncSteps - syncTime : (1.0f - time) * (syncSteps - 2.0f) + 2.0f;
}

// ---- Shared

DelayTapsScreen::DelayTapsScreen(const std::string& name, const std::vector<std::string>& roleNames,
                                 const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                                 DeclarativeUI::IParameterControllerGenerator* generator, float defaultSyncSteps)
    : IFXScreen(name, roleNames, paramIds, titles, generator), syncSteps(defaultSyncSteps)
{
}

bool DelayTapsScreen::UpdateTimeRole(size_t role, float value)
{
    // Roles 2 and 3, the controls, fall to the default and return false: they serve as drag
    // targets and do not move the displayed time.
    switch (role) {
    case 0:
        // The same view role feeds whichever time is in force. The other one keeps its last value
        // and is used again when sync changes.
        if (sync)
            Store(syncTime, (syncSteps - 2.0f) * value);
        else
            Store(time, value);
        geometryDirty = true;
        return true;
    case 1:
        Store(syncTime, (syncSteps - 2.0f) * value);
        geometryDirty = true;
        return true;
    case 4:
        // Any value above 0 counts as on, and only a real change of state asks for new geometry.
        if (sync != (value > 0.0f)) {
            sync = value > 0.0f;
            geometryDirty = true;
        }
        return true;
    default:
        return false;
    }
}

void DelayTapsScreen::UpdateTapCount() { tapCount = DelayTapCount(sync, time, syncTime, syncSteps); }

// ---- Pitch-shift delay

PitchShiftDelayScreen::PitchShiftDelayScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                                             const std::vector<std::string>& titles,
                                             DeclarativeUI::IParameterControllerGenerator* generator)
    : DelayTapsScreen(name, RoleNames(), paramIds, titles, generator, 2.0f)
{
    // Runs after the base constructor has set 2 steps, the value that stays when the role has no
    // controller. With 2 steps the scale syncSteps - 2 is 0, so the count is 2 at any time
    // setting. A control with 9 values gives 10 steps.
    if (DeclarativeUI::IParameterController* control = RoleController(3))
        syncSteps = static_cast<float>(control->GetNbValues()) + 1.0f;
}

const std::vector<std::string>& PitchShiftDelayScreen::RoleNames()
{
    static const std::vector<std::string> names{"TimeView", "TimeSyncView", "TimeControl",
                                                "TimeSyncControl", "Sync", "Feedback",
                                                "PitchShift", "PitchShiftControl", "Offset"};
    return names;
}

void PitchShiftDelayScreen::UpdateViewFromModel(int32_t paramId)
{
    // The first role of the id only, in this order.
    for (const size_t role : {0u, 1u, 4u, 5u, 8u, 6u}) {
        if (!IsRole(paramId, role))
            continue;
        const std::optional<float> read = RoleValue(role);
        // Without a readable value the update ends here, and later roles of the list are not
        // tried.
        if (!read)
            return;
        const float value = *read;
        if (UpdateTimeRole(role, value))
            break;
        switch (role) {
        case 5:
            // Store stands on the left of || so that it runs even when the geometry is already
            // dirty; the other way round, the new value would be lost.
            geometryDirty = Store(feedbackFade, 1.0f - value) || geometryDirty;
            break;
        // The distance from the middle counts, not the side: 0.5 gives 0, 0.25 gives 0.5, and both
        // 0 and 1 give 1.
        case 8:
            // The halos only: no new taps.
            if (Store(offset, std::fabs(2.0f * value - 1.0f)))
                Repaint();
            break;
        // Only role 6 gets here: UpdateTimeRole has taken 0, 1 and 4, and 5 and 8 have their own
        // cases.
        default:
            geometryDirty = Store(pitch, value) || geometryDirty;
            break;
        }
        break;
    }
    if (geometryDirty)
        Repaint();
}

void PitchShiftDelayScreen::ComputePadding(float width, float height)
{
    paddingX = 0.0f;
    paddingY = 0.1f * height;
    dotRadius = 0.012f * width;
}

void PitchShiftDelayScreen::UpdateCurve() { UpdateTapCount(); }

void PitchShiftDelayScreen::DrawBackground(FXPainter& painter)
{
    const float w = innerWidth;
    const float h = innerHeight;
    const uint32_t colour = GetBgColour();
    // The line starts at (1 - pitch) of the inner height and ends at pitch of it, so it crosses
    // the middle at half way for each pitch. With an inner height of 160 and a padding of 20,
    // pitch 1 climbs from 20 to 180. DrawForeground reuses baseY and slope.
    baseY = (1.0f - pitch) * h + paddingY;
    slope = 2.0f * h * (pitch - 0.5f) / (w - 2.5f * dotRadius);
    // A tent over pitch: 1/11 of the height at 0 and 1, and 1/2 at 0.5. Pitch 0.25 gives about
    // 0.295, or 47 of 160.
    const float g = pitch < 0.5f ? 0.09090909f + 0.8181819f * pitch : 0.9090909f - 0.8181819f * pitch;
    const float spacing = h * g;
    painter.FillRectangle(paddingX, baseY - 1.0f, paddingX + w, baseY + 1.0f, colour);
    // A spacing of 0 would keep the loops below from ever ending. The negated test also stops on
    // NaN.
    if (!(spacing > 0.0f))
        return;
    // The one unit of slack keeps a line that falls on the lower edge when rounding puts it
    // slightly under paddingY.
    for (float y = baseY - spacing; y >= paddingY - 1.0f; y -= spacing)
        painter.FillRectangle(paddingX, y - 1.0f, paddingX + w, y, colour);
    for (float y = baseY + spacing; y <= paddingY + h; y += spacing)
        painter.FillRectangle(paddingX, y - 1.0f, paddingX + w, y, colour);
}

void PitchShiftDelayScreen::DrawForeground(FXPainter& painter)
{
    const uint32_t dot = GetFgColour();
    const uint32_t halo = WithAlpha(GetFillColour(), 64);
    const float usable = innerWidth - 2.5f * dotRadius;
    for (int i = 0; static_cast<float>(i) < std::ceil(tapCount); ++i) {
        const float t = static_cast<float>(i) / (tapCount - 1.0f);
        // A fractional count makes the last index overshoot: for 6.5 taps, i = 6 gives 6 / 5.5, so
        // six dots are drawn, the last at t = 0.91. A whole count ends exactly at t = 1.
        if (t > 1.0f)
            break;
        // The first dot has a radius of 1.5 dotRadius and touches the left edge; at t = 1 the
        // centre is one dotRadius from the right edge, so neither is cut off.
        const float x = 1.5f * dotRadius + t * usable;
        const float y = baseY + t * usable * slope;
        painter.FillEllipse(x, y, dotRadius, 4.0f * offset * dotRadius, halo);
        const float r = i == 0 ? 1.5f * dotRadius : dotRadius;
        // The alpha falls by 90 % of 255 over a full fade: 0.5 gives 140 and 1 gives 26. The outer
        // cases keep the cast to a byte within range.
        const float fade = t * feedbackFade;
        const uint8_t alpha = 0.9f * fade >= 1.0f ? 0
                              : fade <= 0.0f     ? 255
                                                 : static_cast<uint8_t>(std::nearbyint(255.0f - 229.5f * fade));
        painter.FillEllipse(x, y, r, r, WithAlpha(dot, alpha));
    }
}

// ---- Delay

DelayScreen::DelayScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                         const std::vector<std::string>& titles,
                         DeclarativeUI::IParameterControllerGenerator* generator)
    : DelayTapsScreen(name, RoleNames(), paramIds, titles, generator, 10.0f)
{
}

std::unique_ptr<DelayScreen> DelayScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<DelayScreen>(name, parameters.paramIds, parameters.paramTitles,
                                                shared.parameterControllerGenerator);
    // The count is set before the XML is applied. ComputePadding divides by syncSteps to size the
    // bars, so a later change of the count would need new padding as well. A control that is not
    // discrete leaves the default of 10.
    if (DeclarativeUI::IParameterController* control = screen->RoleController(3); control && control->IsDiscrete())
        screen->syncSteps = static_cast<float>(control->GetNbValues()) + 1.0f;
    screen->InitScreenFromXML(node, shared);
    return screen;
}

const std::vector<std::string>& DelayScreen::RoleNames()
{
    static const std::vector<std::string> names{"TimeView",       "TimeSyncView",    "TimeControl", "TimeSyncControl",
                                                "Sync",           "FeedbackView",    "FeedbackControl",
                                                "LPFreq",         "StereoSpread",    "StereoWidth", "Pingpong"};
    return names;
}

void DelayScreen::UpdateViewFromModel(int32_t paramId)
{
    // Every role of the id in turn: one parameter may feed several.
    for (size_t role = 0; role < paramList.size(); ++role) {
        if (!IsRole(paramId, role))
            continue;
        const std::optional<float> read = RoleValue(role);
        // A role without a value is skipped and the search goes on with the next role.
        if (!read)
            continue;
        const float value = *read;
        if (UpdateTimeRole(role, value))
            continue;
        switch (role) {
        case 5:
            geometryDirty = Store(feedback, value) || geometryDirty;
            break;
        case 7:
            // The bars' shading only: no new bars.
            if (Store(lowPass, value)) {
                // geometryDirty is left as it was, so a rebuild already pending from another
                // parameter is not lost.
                Repaint();
                return;
            }
            break;
        case 8:
            geometryDirty = Store(stereoSpread, value) || geometryDirty;
            break;
        case 9:
            geometryDirty = Store(stereoWidth, value) || geometryDirty;
            break;
        case 10:
            if (pingPong != (value > 0.0f)) {
                pingPong = value > 0.0f;
                geometryDirty = true;
            }
            break;
        default:
            break;
        }
    }
    if (geometryDirty)
        Repaint();
}

void DelayScreen::ComputePadding(float width, float height)
{
    paddingX = 0.0f;
    paddingY = 0.1f * height;
    // The bars of a full set of steps cover 40 % of the width: 10 steps on 300 give bars of 12.
    barWidth = 0.4f / syncSteps * width;
}

float DelayScreen::BarHeight(float x) const
{
    // The height goes from half the inner height at x = 0 to feedback * paddingY at the right
    // edge. The last argument, the bend, goes from -15 without feedback to -2 at full feedback.
    return MappingTools::InterpolateCurve(0.0f, innerHeight / 2.0f, static_cast<float>(getWidth()),
                                          feedback * paddingY, x, 13.0f * feedback - 15.0f);
}

void DelayScreen::UpdateCurve()
{
    UpdateTapCount();
    const auto width = static_cast<float>(getWidth());
    const float count = std::ceil(tapCount);
    // Clamped as floats: a degenerate step count gives no or at most 4096 bars.
    const int n = std::isfinite(count) ? static_cast<int>(std::clamp(count, 0.0f, 4096.0f)) : 0;
    upperBars.clear();
    lowerBars.clear();
    if (pingPong) {
        // The unrounded count is used, so the bars slide smoothly as the time changes. With 6
        // taps, a width of 300 and bars of 12 the step is 228 / 5 + 12 = 57.6, and the last bar
        // spans 288 to 300.
        const float pitchX = (width - tapCount * barWidth) / (tapCount - 1.0f) + barWidth;
        for (int i = 0; i < n; ++i) {
            const float x = pitchX * static_cast<float>(i);
            const float h = BarHeight(x);
            // Even taps stay full in the lower list and odd ones in the upper; stereoWidth lowers
            // the opposite bar, down to nothing at 1.
            const bool even = i % 2 == 0;
            upperBars.emplace_back(x, even ? h * (1.0f - stereoWidth) : h);
            lowerBars.emplace_back(x, even ? h : h * (1.0f - stereoWidth));
        }
        return;
    }
    const auto nf = static_cast<float>(n);
    // Here the whole number of bars sets the gap: 10 bars of 12 on 300 leave 180 / 9 = 20 between
    // them.
    const float gap = (width - barWidth * nf) / (nf - 1.0f);
    const float k = stereoSpread + 1.0f;
    std::vector<juce::Point<float>> first;
    std::vector<juce::Point<float>> second;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) * (gap + barWidth);
        first.emplace_back(x, BarHeight(x));
    }
    // The second channel scales only the gap and takes as many bars as then fit. With the numbers
    // above, a spread of 0.5 gives a step of 42 and 8 bars, and -0.5 a step of 22 and 14.
    const float entries = std::ceil(width / (barWidth + gap * k));
    const int secondCount = std::isfinite(entries) ? static_cast<int>(std::clamp(entries, 0.0f, 4096.0f)) : 0;
    for (int i = 0; i < secondCount; ++i) {
        if (i < n) {
            const float x = static_cast<float>(i) * (gap * k + barWidth);
            second.emplace_back(x, BarHeight(x));
        } else {
            // Entries beyond the number of taps are placeholders of zero height, for which
            // DrawForeground computes a shade alpha of 0.
            second.emplace_back(0.0f, 0.0f);
        }
    }
    // For a negative spread the rescaled list goes to the upper channel and the evenly spaced one
    // to the lower.
    if (stereoSpread < 0.0f)
        std::swap(first, second);
    upperBars = std::move(first);
    lowerBars = std::move(second);
}

void DelayScreen::DrawBackground(FXPainter& painter)
{
    const float centre = paddingY + innerHeight / 2.0f;
    painter.FillRectangle(paddingX, centre - 1.0f, innerWidth, centre, GetBgColour());
}

void DelayScreen::DrawForeground(FXPainter& painter)
{
    const float c = paddingY + innerHeight / 2.0f;
    const uint32_t band = GetFillColour();
    const float bandAlpha = AlphaByte(0.2f + 0.3f * lowPass);
    const uint32_t fg = GetFgColour();
    std::vector<FXVertex> shades;
    std::vector<FXVertex> caps;
    const auto add = [&](const juce::Point<float>& bar, float d) {
        // Opacity follows the height: half the inner height gives 1, a quarter gives 1 - 0.125 =
        // 0.875 and 0 gives 0. It uses bar.y, not the signed d, so both channels shade alike.
        const float g = std::max(0.0f, std::pow(2.0f * bar.y / innerHeight - 1.0f, 3.0f) + 1.0f);
        const auto alpha = static_cast<uint8_t>(std::min(255.0f, std::nearbyint((2.0f - g) * g * bandAlpha)));
        const uint32_t top = WithAlpha(band, alpha);
        const uint32_t clear = WithAlpha(band, 0);
        const float x0 = bar.x;
        const float x1 = bar.x + barWidth;
        // The order of the corners matters: the first two lie at the bar's tip and the last two on
        // the centre line. GraphicsFXPainter takes its gradient from the first edge to the
        // opposite one and would shade sideways if they were rotated.
        shades.insert(shades.end(), {{x0, c + d, top}, {x1, c + d, top}, {x1, c, clear}, {x0, c, clear}});
        const uint32_t cap = WithAlpha(fg, AlphaByte(g));
        caps.insert(caps.end(), {{x0, c + d + 1.0f, cap}, {x1, c + d + 1.0f, cap}, {x1, c + d - 1.0f, cap},
                                 {x0, c + d - 1.0f, cap}});
    };
    for (const juce::Point<float>& bar : upperBars)
        add(bar, bar.y);
    for (const juce::Point<float>& bar : lowerBars)
        add(bar, -bar.y);
    // Each bar's shade then its cap, in one sequence.
    std::vector<FXVertex> quads;
    quads.reserve(shades.size() + caps.size());
    // add appends four vertices to each list per bar, so the same i addresses the shade and the
    // cap of one bar.
    for (size_t i = 0; i < shades.size(); i += 4) {
        quads.insert(quads.end(), shades.begin() + static_cast<std::ptrdiff_t>(i),
                     shades.begin() + static_cast<std::ptrdiff_t>(i + 4));
        quads.insert(quads.end(), caps.begin() + static_cast<std::ptrdiff_t>(i),
                     caps.begin() + static_cast<std::ptrdiff_t>(i + 4));
    }
    painter.FillQuads(quads);
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
