/*
 * Draws the level and peak kept by IVuMeter with images. With two or more frames, the tick hooks
 * turn values into frame numbers that PaintDrawables then uses; with fewer, painting reveals a
 * part of one image in proportion to the level. The peak is painted last, from its segments if
 * loading produced them, else as a cursor image.
 */
#include "duvezezorizido/src/widgets/meters/ImageVuMeter.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

ImageVuMeter::ImageVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           int32_t paramId)
    : IVuMeter(name, generator, paramId)
{
}

// The segments go before the timer and the binding.
ImageVuMeter::~ImageVuMeter() { peakSegments.clear(); }

std::unique_ptr<ImageVuMeter> ImageVuMeter::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto meter = std::make_unique<ImageVuMeter>(name, parameters.generator, parameters.paramId);
    meter->ReadMeterAttributes(node, shared);
    return meter;
}

void ImageVuMeter::ReadMeterAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    // The base goes first: it sets vertical, which the image loading below needs, and
    // peakHoldTicks, from which peakEnabled is set again at the end.
    IVuMeter::ReadMeterAttributes(node, shared);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    const int frames = read.Integer("image-nb", 0);
    const std::string fg = read.Text("fg-image");
    const int overlap = read.Integer("peak-image-overlap", 0);
    const std::string peakName = read.Text("peak-image");
    LoadMeterImages(*this, GetComponentName(), fg, frames, peakName, overlap, true, vertical, peakSegments);
    frameCount = frames;
    peakEnabled = peakHoldTicks > 0;
}

int ImageVuMeter::PeakFrameOf(float value) const
{
    // Peak frames count from 0, with -1 for no peak. With 10 frames, 0.05 gives -1, 0.15 gives 0
    // and 0.25 gives 1; 1.0 would give 10, is capped to 9 and ends as 8.
    const int g = std::min(static_cast<int>(static_cast<float>(frameCount) * value), frameCount - 1);
    return g < 1 ? -1 : g - 1;
}

bool ImageVuMeter::NeedsRepaint(float oldValue, float newValue, bool isPeak)
{
    // With a strip, the comparison is with the stored frame and oldValue is unused, so a move
    // inside one frame costs no repaint. Without one, a tiny change of value already counts.
    if (frameCount > 1)
        return isPeak ? PeakFrameOf(newValue) != peakFrame : LevelFrameOf(newValue, frameCount) != currentFrame;
    return std::abs(oldValue - newValue) > 0.00001f;
}

void ImageVuMeter::OnLevelChanged()
{
    if (frameCount >= 2)
        currentFrame = LevelFrameOf(displayed, frameCount);
}

void ImageVuMeter::OnPeakChanged()
{
    if (frameCount >= 2)
        peakFrame = PeakFrameOf(peak);
}

void ImageVuMeter::PaintDrawables(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float lv = std::clamp(displayed, 0.0f, 1.0f);
    const float pv = std::clamp(peak, 0.0f, 1.0f);
    const int n = frameCount;
    juce::Rectangle<int> area = getLocalBounds();
    juce::Image image;
    if (n > 1) {
        image = GetImageAttributeFrame("fg-image", currentFrame);
    } else {
        image = GetImageAttribute("fg-image");
        if (vertical) {
            // The bar grows from the bottom, or from the top when inverted. For a height of 100
            // and a level of 0.25 it is 25 high and starts at y 75, or at y 0 when inverted.
            const int bar = static_cast<int>(static_cast<float>(h) * lv);
            area = invert ? juce::Rectangle<int>(0, 0, w, bar) : juce::Rectangle<int>(0, h - bar, w, bar);
        } else {
            const int bar = static_cast<int>(static_cast<float>(w) * lv);
            area = invert ? juce::Rectangle<int>(w - bar, 0, bar, h) : juce::Rectangle<int>(0, 0, bar, h);
        }
    }
    if (image.isValid()) {
        IVuMeter::PaintDrawables(g);
        DrawMeterImagePart(g, image, area, w, h);
    }
    // Hides the peak once the level has caught up with it.
    if (!peakEnabled || !(pv > displayed))
        return;
    if (!peakSegments.empty()) {
        const int k = peakFrame;
        // Segment k matches level frame k + 2, as level frames count from 1 and the lowest has no
        // segment. A value of 0.25 in 10 frames is level frame 3 and segment 1, so the segment is
        // skipped from frame 3 up. The negative test must precede the cast to size_t.
        if (k < 0 || static_cast<size_t>(k) >= peakSegments.size() || currentFrame >= k + 2)
            return;
        const PeakSegment& segment = peakSegments[static_cast<size_t>(k)];
        if (!segment.image.isValid())
            return;
        const juce::Rectangle<int> into = PeakSegmentArea(segment, w, h, vertical);
        g.drawImage(segment.image, into.toFloat());
        return;
    }
    const juce::Image peakImage = GetImageAttribute("peak-image");
    if (!peakImage.isValid())
        return;
    const std::optional<juce::Rectangle<int>> shown =
        PeakCursorArea(w, h, vertical, n, currentFrame, peakFrame, pv, peakCursorRatio);
    if (!shown)
        return;
    const juce::Rectangle<int> cursor = *shown;
    DrawMeterImagePart(g, peakImage, cursor, w, h);
}

} // namespace Vellmar::DuveZezorizIdo
