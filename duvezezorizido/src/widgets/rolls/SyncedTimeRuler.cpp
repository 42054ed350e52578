/*
 * Builds rulers marked in bars, beats and subdivisions from an XML declaration and paints them.
 * Create picks the class and refuses a resolution that cannot be counted. Each bounds update then
 * turns width, font, resolution and maxTime into two sets of level flags, one for lines and one
 * for labels. Painting gives each tick near the clip a level from its position in the bar and
 * draws what the flags allow. The flags are cached, so code that changes resolution or maxTime
 * must choose the levels again before the next paint.
 */
#include "duvezezorizido/src/widgets/rolls/SyncedTimeRuler.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Alpha amounts become bytes with ties to even.
uint8_t SyncedAlphaByte(float alpha)
{
    // The two early returns keep the cast within a byte. An alpha of 0.5 gives 127.5, which
    // becomes 128.
    if (alpha <= 0.0f)
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(alpha * 255.0f));
}

// Rounds up so that a box of this width is not a fraction of a pixel too narrow for the text.
int SyncedTextWidth(const juce::Font& font, const char* text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

// Beats of a ruler of L ticks at resolution n, the last partial bar included.
int SyncedBeatCount(int ticks, int n)
{
    // A partial bar adds its whole beats: 22 ticks at 16 leave 6, which is 1.5 beats and floors to
    // 1, and the full bar adds 4, giving 5. n must not be zero; both callers return early below 4.
    return static_cast<int>(std::floor(static_cast<float>(ticks % n) * (4.0f / static_cast<float>(n))))
           + 4 * (ticks / n);
}

// The count the finest levels are weighed by: L for 12 and 16, L / 2 for 24
// and 32, else 0.
int SyncedFineCount(int ticks, int n)
{
    if (n == 12 || n == 16)
        return ticks;
    // At these resolutions every second tick is level 3 or coarser, hence the half.
    if (n == 24 || n == 32)
        return ticks / 2;
    return 0;
}

// "max-synced-zoom" as atoi reads it: no constants, 0 without leading digits.
int SyncedDecimalPrefix(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

SyncedTimeRuler::SyncedTimeRuler(const std::string& name, int rulerHeightPixels, float defaultZoomFactor,
                                 int resolutionTicks, int lengthTicks)
    : TimeRuler(name, 0.0f, rulerHeightPixels, defaultZoomFactor), resolution(resolutionTicks), length(lengthTicks)
{
    maxZoom = length;
    // The base was constructed with 0 in this place, so the real range is set here. A float cannot
    // hold every large length: INT32_MAX becomes 2147483648.
    maxTime = static_cast<float>(length);
}

bool SyncedTimeRuler::IsSupportedResolution(int n)
{
    return n == 4 || n == 6 || n == 8 || n == 12 || n == 16 || n == 24 || n == 32;
}

std::unique_ptr<SyncedTimeRuler> SyncedTimeRuler::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    if (GetNodeAttribute("ruler_height", node, style) == nullptr)
        THROW_CEXCEPTION("Time Ruler - undefined ruler height");
    const int32_t height = XMLUtils::GetAttributeWithMax<int32_t>("ruler_height", node, style, 0,
                                                                  shared.numericConstants, INT32_MAX);
    if (GetNodeAttribute("length", node, style) == nullptr)
        THROW_CEXCEPTION("Synced Time Ruler - undefined length");
    const int32_t length =
        XMLUtils::GetAttributeWithMax<int32_t>("length", node, style, 0, shared.numericConstants, INT32_MAX);
    const bool declaresParams =
        xml_tools::FindAttribute(node, "param") != nullptr || node->first_node("multiple_params") != nullptr;
    const float defaultZoom =
        XMLUtils::GetAttributeWithMax<float>("default_zoom", node, style, 1.0f, shared.numericConstants, FLT_MAX);
    // With parameters declared, the attribute may be absent. A controlled ruler takes its
    // resolution from its table and ignores the value read below, while a syncable one uses it and
    // must still pass the support check.
    if (!declaresParams && GetNodeAttribute("resolution", node, style) == nullptr)
        THROW_CEXCEPTION("Synced Time Ruler - undefined resolution");
    const int32_t resolution =
        XMLUtils::GetAttributeWithMax<int32_t>("resolution", node, style, 0, shared.numericConstants, INT32_MAX);

    std::unique_ptr<SyncedTimeRuler> ruler;
    if (!declaresParams) {
        ruler = std::make_unique<SyncedTimeRuler>(name, height, defaultZoom, resolution, length);
    } else {
        const ParametersAttributes parameters(node, name, shared, "param");
        // An empty id list means a single parameter was declared, and that one drives the
        // resolution. A list drives the switch between the two scales instead.
        if (parameters.paramIds.empty())
            ruler = std::make_unique<SyncedTimeRulerControlled>(name, height, defaultZoom, length,
                                                                parameters.generator, parameters.paramId);
        else
            ruler = std::make_unique<SyncableTimeRuler>(name, height, defaultZoom, resolution, length,
                                                        parameters.generator, parameters.paramIds);
    }
    // A resolution the ruler cannot count in would divide by zero or label
    // nothing: refused, as the declaration is wrong.
    if (!IsSupportedResolution(ruler->resolution))
        THROW_CEXCEPTION("Synced Time Ruler - unsupported resolution " + std::to_string(ruler->resolution)
                         + " for " + name);

    // auto_zoom_reset is read only when zoom_reset is present; on its own it has no effect here.
    if (GetNodeAttribute("zoom_reset", node, style) != nullptr)
        ruler->SetZoomReset(GetNodeAttributeAsBool("zoom_reset", node, style, false),
                            GetNodeAttributeAsBool("auto_zoom_reset", node, style, false));
    // Replaces the bound set by the constructor. On a controlled ruler it lasts until the next
    // parameter update, which puts 32 back.
    if (const xml_tools::Attribute* zoomAttribute = GetNodeAttribute("max-synced-zoom", node, style))
        ruler->maxZoom = SyncedDecimalPrefix(xml_tools::ValueOf(zoomAttribute));
    ruler->SetTrackpad(GetNodeAttributeAsBool("trackpad-scroll", node, style, false),
                       GetNodeAttributeAsBool("trackpad-zoom", node, style, false));
    return ruler;
}

int SyncedTimeRuler::ClassifyTick(int i, int n)
{
    // Below 4 the quarter n / 4 would be zero and the modulo below would divide by it, so such
    // ticks all count as bars.
    if (n < 4 || i % n == 0)
        return 0;
    // The offset within the beat. At 6 the quarter is 1, so r is 0 for each tick and all ticks
    // inside a bar are level 1.
    const int r = (i % n) % (n / 4);
    if (r == 0)
        return 1;
    if (n == 6 || n == 8)
        return 2;
    // k is the spacing of level 3 ticks: 1 at 12 and 16, 2 at 24 and 32. At 24, tick 1 is
    // therefore level 4 and tick 2 level 3. n has to be a supported resolution, or k can come out
    // as 0.
    const int k = (n / 4) / (n % 3 == 0 ? 3 : 4);
    return r % k != 0 ? 4 : 3;
}

std::string SyncedTimeRuler::FormatTickLabel(int i, int n)
{
    if (!IsSupportedResolution(n))
        return {};
    // Bars are numbered from 1: tick 16 at resolution 16 starts bar 2.
    const int bar = static_cast<int>(std::floor(static_cast<float>(i) * (1.0f / static_cast<float>(n)))) + 1;
    const int r = i % n;
    const std::string barText = std::to_string(bar);
    if (r == 0)
        return barText;
    switch (n) {
    case 4:
        return barText + "." + std::to_string(r + 1);
    case 6:
        return {};
    case 8:
        // Odd ticks lie between beats and get no text, though ClassifyTick gives them level 2.
        return r % 2 == 0 ? barText + "." + std::to_string(r / 2 + 1) : std::string();
    case 12:
    case 16: {
        const int m = n / 4;
        // Tick 15 at 16 has m = 4, beat 15 / 4 + 1 = 4 and s = 3, giving "1.4.4". On the beat
        // itself s is 0 and the third part is dropped, as in "1.2".
        const int s = r % m;
        std::string text = barText + "." + std::to_string(r / m + 1);
        if (s != 0)
            text += "." + std::to_string(s + 1);
        return text;
    }
    default: { // 24 and 32
        const int m = n / 4;
        const int s = r % m;
        // Subdivisions are numbered in pairs, so 24 reads like 12 and 32 like 16. Tick 10 at 32
        // has s = 2 in beat 2 and gives "1.2.2", the same as tick 5 at 16.
        if (s % 2 != 0)
            return {};
        std::string text = barText + "." + std::to_string(r / m + 1);
        if (s != 0)
            text += "." + std::to_string(s / 2 + 1);
        return text;
    }
    }
}

// Goes from coarse to fine and stops at the first level whose labels would take too much width, so
// a finer level is never on without the coarser ones. With 64 ticks at 16, width 400 and wA 24,
// four bars need 96 of 340 pixels and pass, but 16 beats need 384 of 120 and stop it. At width
// 1600 the beats fit into 480.
SyncedTimeRuler::LevelFlags SyncedTimeRuler::ChooseLabelLevels(int n, float maxTimeTicks, int width, int wA, int wB)
{
    LevelFlags levels{};
    if (n < 4)
        return levels;
    // The float of the longest length is one past the int range, which a plain cast could not
    // convert.
    const int ticks = SaturatedInt(maxTimeTicks);
    const float w = static_cast<float>(width);
    const float allowance = 0.3f * w;
    if (static_cast<float>(wA) * static_cast<float>(ticks / n) > 0.85f * w)
        return levels;
    levels[0] = true;
    if (static_cast<float>(wA) * static_cast<float>(SyncedBeatCount(ticks, n)) > allowance)
        return levels;
    levels[1] = true;
    if (n == 6 || n == 8) {
        levels[2] = static_cast<float>(wA) * maxTimeTicks <= allowance;
        return levels;
    }
    // At resolution 4 the count is 0, so level 3 is switched on without effect: no tick there has
    // that level.
    if (static_cast<float>(wB) * static_cast<float>(SyncedFineCount(ticks, n)) > allowance)
        return levels;
    levels[3] = true;
    if (n == 24 || n == 32)
        levels[4] = static_cast<float>(wB) * maxTimeTicks <= allowance;
    return levels;
}

// Works like the label choice, except that bar lines are on at any width and the finer levels
// share 70 percent of it. With 16 beats the lines need 480 pixels, too many for a width of 400
// (280) but not for 1600 (1120).
void SyncedTimeRuler::ChooseLineLevels(LevelFlags& levels, int n, int ticks, int width)
{
    // Overwrites all flags first, because the caller passes the member that still holds the last
    // choice.
    levels = {true, false, false, false, false};
    if (n < 4)
        return;
    const float allowance = 0.7f * static_cast<float>(width);
    if (30.0f * static_cast<float>(SyncedBeatCount(ticks, n)) > allowance)
        return;
    levels[1] = true;
    if (n == 6 || n == 8) {
        levels[2] = 30.0f * static_cast<float>(ticks) <= allowance;
        return;
    }
    if (30.0f * static_cast<float>(SyncedFineCount(ticks, n)) > allowance)
        return;
    levels[3] = true;
    if (n == 24 || n == 32)
        levels[4] = 30.0f * static_cast<float>(ticks) <= allowance;
}

void SyncedTimeRuler::ChooseLevels()
{
    // The sample texts stand for typical labels, so the choice follows the current font as well as
    // the width.
    const juce::Font font = GetTextDrawable().GetFont();
    labelLevels = ChooseLabelLevels(resolution, maxTime, getWidth(), SyncedTextWidth(font, "XX.X"),
                                    SyncedTextWidth(font, "X.X.X"));
    ChooseLineLevels(lineLevels, resolution, SaturatedInt(maxTime), getWidth());
}

void SyncedTimeRuler::UpdateChildrenBounds()
{
    // Zooming changes the width and with it which levels fit, so they are chosen again on each
    // bounds update.
    TimeRuler::UpdateChildrenBounds();
    ChooseLevels();
}

void SyncedTimeRuler::PaintDrawables(juce::Graphics& g)
{
    PaintSyncedScale(g);
}

void SyncedTimeRuler::PaintSyncedScale(juce::Graphics& g)
{
    const int strip = GetStripHeight();
    const int height = getHeight();
    FillStrip(g, strip);
    // Written as a negated comparison so that a NaN is turned away too; the division below needs a
    // positive maxTime.
    if (!(maxTime > 0.0f) || resolution < 4)
        return;
    const float d = static_cast<float>(getWidth()) / maxTime;
    if (!(d > 0.0f))
        return;
    const juce::Font font = GetTextDrawable().GetFont();
    g.setFont(font);
    // One box width serves both label shapes, so it takes the wider sample.
    const int boxWidth = std::max(SyncedTextWidth(font, "XX.X"), SyncedTextWidth(font, "X.X.X"));
    const float offset = 10.0f * GetScale();

    // Only the ticks whose line or label the clip shows, by bars when no finer
    // level shows: the length may be billions of ticks. More of them than
    // four a column of the clip are drawn as none, as the time scale does.
    const juce::Rectangle<int> clip = g.getClipBounds();
    // Stays below INT32_MAX so that tick numbers fit an int. tickAt clamps while still in double,
    // because casting an out-of-range value would be undefined.
    const double lastTick = std::min(std::ceil(static_cast<double>(maxTime)), static_cast<double>(INT32_MAX - 1));
    const auto tickAt = [d, lastTick](double x) { return static_cast<int>(std::clamp(std::floor(x / d), 0.0, lastTick)); };
    const auto stepOf = [this](const LevelFlags& levels) {
        return levels[1] || levels[2] || levels[3] || levels[4] ? 1 : resolution;
    };
    // Draws nothing when the range holds too many steps for the clip. 32000 ticks at 32 over 400
    // pixels are 1000 bars against a limit of 1612, so they are drawn.
    const auto each = [this](int from, int to, int step, double columns, const auto& draw) {
        if ((static_cast<double>(to) - from) / step > 4.0 * columns + 4.0)
            return;
        // The start is rounded down to a multiple of step, so that stepping by bars lands on bar
        // ticks. The 64-bit counter cannot overflow on the last addition, and the tick at maxTime
        // itself is left out.
        for (int64_t i = from / step * int64_t{step}; i <= to && static_cast<float>(i) < maxTime; i += step)
            draw(static_cast<int>(i));
    };

    // The range is one pixel wider than the clip on both sides. At 25 pixels a tick, a clip from
    // 330 to 470 visits ticks 13 to 18.
    each(tickAt(clip.getX() - 1.0), tickAt(clip.getRight() + 1.0), stepOf(lineLevels), clip.getWidth() + 2.0,
         [&](int i) {
             const int level = ClassifyTick(i, resolution);
             if (!lineLevels[static_cast<size_t>(level)])
                 return;
             const int x = static_cast<int>(static_cast<float>(i) * d);
             g.setColour(juce::Colour(markerLineColour));
             if (height > 0)
                 g.fillRect(x, 0, 1, height);
             if (strip < height) {
                 g.setColour(juce::Colour(markerLineColour).withAlpha(SyncedAlphaByte(kLevelAlphas[level])));
                 g.fillRect(x, strip, 1, height - strip);
             }
         });

    g.setColour(juce::Colour(markerTextColour));
    // Text starts right of its tick and runs on for boxWidth, so ticks well left of the clip can
    // still reach into it. The range is shifted and widened to match.
    each(tickAt(clip.getX() - offset - boxWidth - 1.0), tickAt(clip.getRight() - offset + 1.0), stepOf(labelLevels),
         clip.getWidth() + boxWidth + 2.0, [&](int i) {
             const int level = ClassifyTick(i, resolution);
             // A crowded ruler still numbers every fourth bar.
             const bool everyFourthBar = level == 0 && !labelLevels[0] && i % (int64_t{4} * resolution) == 0;
             // At resolution 16 the extra labels fall on ticks 0, 64 and 128, numbered 1, 5 and 9.
             // stepOf still visits them with all label flags off, as it then goes bar by bar.
             if (!labelLevels[static_cast<size_t>(level)] && !everyFourthBar)
                 return;
             const std::string label = FormatTickLabel(i, resolution);
             // A level can be on while a tick in it has no text, such as the odd ticks at 8.
             if (label.empty())
                 return;
             const int x = static_cast<int>(offset + static_cast<float>(i) * d);
             g.drawFittedText(juce::String(label), juce::Rectangle<int>(x, 0, boxWidth, strip / 2),
                              juce::Justification::centredLeft, 1);
         });
}

SyncedTimeRulerControlled::SyncedTimeRulerControlled(const std::string& name, int rulerHeightPixels,
                                                     float defaultZoomFactor, int lengthInThirtySeconds,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     int32_t paramId)
    : SyncedTimeRuler(name, rulerHeightPixels, defaultZoomFactor, kResolutions[0], lengthInThirtySeconds),
      IViewControlled(generator, paramId, this)
{
    // Reads the parameter once during construction, so that Create checks a resolution from the
    // table and the ruler starts in step with its parameter.
    UpdateViewFromModel(paramId);
}

void SyncedTimeRulerControlled::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [this, paramId] {
        // A parameter with more values than the table keeps its last entry.
        const int32_t index = std::clamp(GetParameterController(paramId).GetItemIndex(), 0, 6);
        resolution = kResolutions[index];
        maxZoom = 32;
        // The length covers the same number of bars at any resolution: 128 is 4 bars, or 48 ticks
        // at 12. The product is taken in 64 bits because 32 times a large length overflows an int,
        // and the division drops any part of a tick.
        maxTime = static_cast<float>(int64_t{resolution} * length / 32);
        // Must follow the assignments above, since it reads the new resolution and maxTime.
        ChooseLevels();
        repaint();
    });
}

SyncableTimeRuler::SyncableTimeRuler(const std::string& name, int rulerHeightPixels, float defaultZoomFactor,
                                     int resolutionTicks, int lengthTicks,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& paramIds)
    : SyncedTimeRuler(name, rulerHeightPixels, defaultZoomFactor, resolutionTicks, lengthTicks),
      IViewControlled(generator, paramIds, this),
      syncParamIds(paramIds)
{
}

void SyncableTimeRuler::UpdateViewFromModel(int32_t paramId)
{
    // Updates arrive for each listed parameter, but the others leave the scale as it is.
    if (syncParamIds.empty() || paramId != syncParamIds.front())
        return;
    GuardCallback(*this, "UpdateViewFromModel", [this, paramId] {
        syncOn = GetParameterController(paramId).GetItemIndex() != 0;
        // A repaint is enough: the level flags depend on size, font and resolution, not on the
        // switch, and stay current while the time scale shows.
        repaint();
    });
}

void SyncableTimeRuler::PaintDrawables(juce::Graphics& g)
{
    if (syncOn)
        PaintSyncedScale(g);
    else
        PaintTimeScale(g);
}

} // namespace Vellmar::DuveZezorizIdo
