/*
 * Turns one parameter value into a falling level display and an optional held peak, and paints
 * both. Create parses the XML attributes into the meter's fields and starts the timer when
 * something has to move by itself. Parameter updates and timer ticks meet in Tick, which smooths
 * the level, catches new peaks and then runs UpdateLevel before UpdatePeak, since both use the one
 * fallStep. Painting changes none of the meter's fields: it reads the level, peak and frame
 * numbers that the last Tick left.
 */
#include "duvezezorizido/src/widgets/meters/VuMeter.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/math/mapping/RangedPotardMapping.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

VuMeter::VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

VuMeter::~VuMeter()
{
    stopTimer();
    peakSegments.clear();
}

std::unique_ptr<VuMeter> VuMeter::Create(const xml_tools::Node* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // Numbers are expressions over the GUI constants, truncated toward zero.
    const auto integer = [&read](std::string_view attribute, int fallback) {
        if (!read.Has(attribute))
            return fallback;
        const double number = read.Number(attribute);
        // Checked before the cast, because converting a NaN or an out-of-range double to int is
        // undefined.
        if (!FitsInt(number))
            THROW_CEXCEPTION("attribute " + std::string(attribute) + " is not finite or out of the integer range.");
        return static_cast<int>(number);
    };
    const bool horizontal = read.StrictBool("horizontal", false);
    const bool invert = read.StrictBool("invert", false);
    const bool goBackToZero = read.StrictBool("go-back-to-zero", true);
    // Milliseconds become whole ticks by integer division: 400 gives 10 and 30 gives 0, so later
    // divisions by zeroTicks guard against 0.
    const int zeroTicks = integer("time-to-zero", 400) / 40;
    const bool showPeakPresent = read.Has("show-peak");
    const bool showPeak = read.StrictBool("show-peak", false);
    int cursorSize = 3;
    int peakShowTicks = 10;
    // Both settings are read whenever show-peak is present, even as false; without it they are not
    // evaluated and the defaults stay.
    if (showPeakPresent) {
        cursorSize = integer("peak-cursor-size", 3);
        peakShowTicks = integer("time-show-peak", 400) / 40;
    }
    const int edgeSize = integer("edge-size", 4);
    const bool useParamMapping = read.StrictBool("use-param-mapping", false);
    const std::string fg = read.Text("fg-image");
    const ParametersAttributes parameters(node, name, shared, "param");
    const int frames = integer("image-nb", fg.empty() ? 0 : 1);
    const std::string peakName = read.Text("peak-image");
    const int overlap = integer("peak-image-overlap", 0);

    auto meter = std::make_unique<VuMeter>(name, parameters.generator, parameters.paramId);
    meter->vertical = !horizontal;
    meter->invert = invert;
    meter->goBackToZero = goBackToZero;
    meter->zeroTicks = zeroTicks;
    meter->showPeak = showPeak;
    meter->peakCursorSize = cursorSize;
    meter->peakShowTicks = peakShowTicks;
    meter->edgeSize = edgeSize;
    meter->useParamMapping = useParamMapping;
    if (goBackToZero || showPeak)
        meter->StartTicking();
    LoadMeterImages(*meter, meter->GetComponentName(), fg, frames, peakName, overlap, false, meter->vertical,
                    meter->peakSegments);
    meter->frameCount = frames;
    // The default has zero alpha, which PaintDrawables takes as no edge line.
    meter->edgeColour = AColour::ReadColourAttributeOrDefault("edge-color", read.node, read.style,
                                                              juce::Colour(0x00FFFFFFu), shared)
                            .getARGB();
    return meter;
}

float VuMeter::MappedValue()
{
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    const float value = controller.GetValue();
    if (!useParamMapping)
        return PpmScale(value);
    const MappingTools::RangedPotardMapping* mapping = controller.GetMapping();
    if (mapping == nullptr)
        return value;
    return mapping->NormalizedToValue(value) / (mapping->maxValue - mapping->minValue);
}

void VuMeter::UpdateAfterChildrenLoading()
{
    const int length = vertical ? getHeight() : getWidth();
    // Cursor thickness as a share of the meter's length: 3 on 150 pixels gives 0.02. A length of
    // zero gives 0 without dividing.
    peakCursorRatio = length > 0 ? static_cast<float>(peakCursorSize) / static_cast<float>(length) : 0.0f;
}

void VuMeter::UpdateChildrenBounds()
{
    for (size_t i = 0; i < peakSegments.size(); ++i)
        peakSegments[i].image = GetImageAttributeFrame("peak-image", static_cast<int>(i) + 1);
    // At least one pixel, so a small scale cannot truncate the line away: 0.2 times 4 is cut to 0
    // and raised to 1.
    edgeSizeInPixels = std::max(1, static_cast<int>(GetScale() * static_cast<float>(edgeSize)));
}

void VuMeter::RepaintIfShowing()
{
    if (isShowing())
        repaint();
}

// Gives the peak's frame as a 0-based segment index, with -1 for nothing to show. With 10 frames,
// 0.55 gives 5 and returns 4, 0 returns -1, and 1.0 is capped at 9 and returns 8.
int VuMeter::PeakFrameOf(float value) const
{
    if (frameCount <= 0)
        return -1;
    return std::max(0, std::min(static_cast<int>(static_cast<float>(frameCount) * value), frameCount - 1)) - 1;
}

void VuMeter::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel", [this] {
        // peakSource is refreshed here and not by the timer, so ticks between updates glide
        // towards the last value reported.
        if (showPeak)
            peakSource = MappedValue();
        Tick(false);
    });
}

void VuMeter::timerCallback()
{
    GuardCallback(*this, "tick", [this] { Tick(true); });
}

void VuMeter::Tick(bool fromTimer)
{
    const float before = level;
    // Rises are taken at once, while falls close a fifth of the gap per call: level 1.0 over a
    // source of 0.5 becomes 0.9.
    if (showPeak)
        level = level > peakSource ? level + (peakSource - level) * 0.2f : peakSource;
    if (frameCount > 1) {
        const int frame = LevelFrameOf(level, frameCount);
        if (frame != currentFrame) {
            currentFrame = frame;
            RepaintIfShowing();
        }
    } else if (std::abs(level - before) > 0.00001f) {
        RepaintIfShowing();
    }
    if (showPeak) {
        if (level > peak) {
            peak = std::clamp(level, 0.0f, 1.0f);
            peakFrame = PeakFrameOf(peak);
            // The counter covers the hold and then the fall: with 10 and 10 it starts at 20, and
            // UpdatePeak leaves the peak alone until ten timer ticks have brought it down to 10.
            peakCounter = peakShowTicks + zeroTicks;
        }
        // Spreads the remaining gap over the ticks left, at most zeroTicks: a gap of 0.5 with 5
        // ticks left gives 0.1. The fallback of 1 keeps the divisor above zero.
        const int d = zeroTicks > 0 && peakCounter >= 1 ? std::min(peakCounter, zeroTicks) : 1;
        fallStep = (peak - level) / static_cast<float>(d);
    }
    if (fromTimer) {
        --zeroCounter;
        --peakCounter;
    }
    UpdateLevel();
    UpdatePeak();
}

void VuMeter::UpdateLevel()
{
    const float x = MappedValue();
    const float old = level;
    if (goBackToZero) {
        // A higher value restarts the fall from its own height, and the first step is taken in the
        // same call: 0.8 over 10 ticks gives a step of 0.08 and leaves 0.72.
        if (x > level) {
            level = x;
            zeroCounter = zeroTicks;
            fallStep = x / static_cast<float>(zeroTicks > 0 ? zeroTicks : 1);
        }
        if (zeroCounter >= 0) {
            level -= fallStep;
            // Written as a negation so that a NaN level also ends at zero. The counter of -1 ends
            // the fall until the next rise.
            if (!(level >= 0.0f)) {
                level = 0.0f;
                zeroCounter = -1;
            }
        }
    } else {
        level = x;
    }
    if (std::abs(old - level) > 0.00001f)
        RepaintIfShowing();
}

void VuMeter::UpdatePeak()
{
    if (!showPeak || peakCounter < 0 || peakCounter > zeroTicks)
        return;
    const float old = peak;
    peak -= fallStep;
    if (!(peak > 0.0f)) {
        peak = 0.0f;
        peakCounter = -1;
    } else if (peakCounter == 0) {
        // Kept at 1 while the peak is above zero; otherwise the next timer tick would take the
        // counter below 0 and freeze the peak where it stands.
        peakCounter = 1;
        fallStep = (peak - level) / static_cast<float>(zeroTicks > 0 ? zeroTicks : 1);
    }
    if (frameCount > 1) {
        const int frame = PeakFrameOf(peak);
        if (frame != peakFrame) {
            peakFrame = frame;
            RepaintIfShowing();
        }
    } else if (std::abs(old - peak) > 0.00001f) {
        RepaintIfShowing();
    }
}

void VuMeter::PaintDrawables(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The drawn copies are clamped; level itself may leave 0 to 1 and is compared unclamped with
    // the peak below.
    const float lv = std::clamp(level, 0.0f, 1.0f);
    const float pv = std::clamp(peak, 0.0f, 1.0f);
    const int n = frameCount;
    juce::Rectangle<int> area = getLocalBounds();
    juce::Image image;
    int bar = 0;
    if (n > 1) {
        image = GetImageAttributeFrame("fg-image", currentFrame);
    } else {
        image = GetImageAttribute("fg-image");
        if (vertical) {
            // Height 100 at level 0.25 gives a bar of 25 pixels, covering y 75 to 100, or 0 to 25
            // when inverted.
            bar = static_cast<int>(static_cast<float>(h) * lv);
            area = invert ? juce::Rectangle<int>(0, 0, w, bar) : juce::Rectangle<int>(0, h - bar, w, bar);
        } else {
            bar = static_cast<int>(static_cast<float>(w) * lv);
            area = invert ? juce::Rectangle<int>(w - bar, 0, bar, h) : juce::Rectangle<int>(0, 0, bar, h);
        }
    }
    const juce::Colour background(GetBackgroundColour());
    if (image.isValid()) {
        SmartComponent::PaintDrawables(g);
        DrawMeterImagePart(g, image, area, w, h);
    } else {
        g.setColour(background);
        g.fillRect(area);
        if (juce::Colour(edgeColour).getAlpha() != 0) {
            const int e = edgeSizeInPixels;
            g.setColour(juce::Colour(edgeColour));
            if (vertical)
                g.fillRect(invert ? juce::Rectangle<int>(0, bar - e, w, e) : juce::Rectangle<int>(0, h - bar, w, e));
            else
                g.fillRect(invert ? juce::Rectangle<int>(w - bar, 0, e, h) : juce::Rectangle<int>(bar - e, 0, e, h));
        }
    }
    if (!showPeak || !(pv > level))
        return;
    const juce::Image peakImage = GetImageAttribute("peak-image");
    if (!peakSegments.empty()) {
        const int k = peakFrame;
        // Segment k gives way once the level's frame reaches k + 2: segment 4 still shows at frame
        // 5 and is gone at 6. A k of -1 means no peak frame.
        if (k < 0 || static_cast<size_t>(k) >= peakSegments.size() || currentFrame >= k + 2)
            return;
        const PeakSegment& segment = peakSegments[static_cast<size_t>(k)];
        const juce::Rectangle<int> into = PeakSegmentArea(segment, w, h, vertical);
        if (segment.image.isValid())
            g.drawImage(segment.image, into.toFloat());
        return;
    }
    const std::optional<juce::Rectangle<int>> shown =
        PeakCursorArea(w, h, vertical, n, currentFrame, peakFrame, pv, peakCursorRatio);
    if (!shown)
        return;
    const juce::Rectangle<int> cursor = *shown;
    if (peakImage.isValid()) {
        DrawMeterImagePart(g, peakImage, cursor, w, h);
    } else {
        g.setColour(background);
        g.fillRect(cursor);
    }
}

} // namespace Vellmar::DuveZezorizIdo
