/*
 * Provides the level scale, image loading and bar geometry for level meters. PpmScale turns an
 * amplitude into a bar position. LoadMeterImages stores the images in the meter's attributes and,
 * for a peak strip, fills the caller's segments, which PeakSegmentArea converts to pixels.
 * PeakCursorArea places the peak mark, and DrawMeterImagePart paints the part of an image that
 * belongs to such a rectangle. The functions keep no state of their own.
 */
#include "duvezezorizido/src/widgets/meters/VuMeterScale.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

float PpmScale(float x)
{
    // Written as a negated comparison so that NaN, like zero and negative input, returns 0 before
    // log10 is reached.
    if (!(x > 0.00031622776f))
        return 0.0f;
    const float l = std::log10(x);
    // Neighbouring segments meet at their limits: at 0.1, where l is -1, both 0.5 * l + 1.0 and
    // 0.4 * l + 0.9 give 0.5. A changed slope or offset needs its neighbours changed too, or the
    // bar jumps.
    if (x > 0.1f)
        return 0.5f * l + 1.0f;
    if (x > 0.031622775f)
        return 0.4f * l + 0.9f;
    if (x > 0.01f)
        return 0.3f * l + 0.75f;
    if (x > 0.0031622776f)
        return 0.15f * l + 0.45f;
    if (x > 0.001f)
        return 0.05f * l + 0.2f;
    return 0.1f * l + 0.35f;
}

namespace {

std::string MeterExtensionOf(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    // A point before the last slash belongs to a directory, so "dir.v2/meter" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot);
}

} // namespace

std::string DefaultPeakImageName(const std::string& fgName, int frames, bool numberedPeakOnly)
{
    const std::string extension = MeterExtensionOf(fgName);
    if (frames <= 1)
        return fgName;
    if (!numberedPeakOnly && extension == ".astr")
        return fgName + "[" + std::to_string(frames) + "]";
    return fgName.substr(0, fgName.size() - extension.size()) + std::to_string(frames) + extension;
}

void LoadMeterImages(SmartComponent& meter, const std::string& label, const std::string& fgName, int frames,
                     std::string peakName, int overlap, bool numberedPeakOnly, bool vertical,
                     std::vector<PeakSegment>& segments)
{
    if (!fgName.empty()) {
        if (frames > 1) {
            if (!meter.SetImageStripAttribute("fg-image", fgName, true))
                THROW_CEXCEPTION("Can't find image strip " + fgName + " for vumeter " + label);
        } else if (!meter.SetImageAttribute("fg-image", fgName, true)) {
            THROW_CEXCEPTION("Can't find image " + fgName + " for vumeter " + label);
        }
    }
    if (peakName.empty())
        peakName = DefaultPeakImageName(fgName, frames, numberedPeakOnly);
    // Empty only when neither name is given and frames <= 1: the meter has no peak image, and the
    // segments stay as they were.
    if (peakName.empty())
        return;
    // The single image is tried first; success clears the segments, and only a failure leads on to
    // the strip.
    if (meter.SetImageAttribute("peak-image", peakName, true)) {
        segments.clear();
        return;
    }
    if (frames > 1 && meter.SetImageStripAttribute("peak-image", peakName, true)) {
        segments.assign(static_cast<size_t>(frames - 1), PeakSegment{});
        float sum = 0.0f;
        // Runs from the last segment down, so the highest one gets offset 0, the top of a vertical
        // bar. With 4 frames of 10 pixels and overlap 2, the offsets are 0, 8 and 16 and the sum
        // is 26; the overlap is not taken off after segment 0, so the last segment ends exactly at
        // the sum.
        for (int j = frames - 2; j >= 0; --j) {
            PeakSegment& segment = segments[static_cast<size_t>(j)];
            segment.image = meter.GetImageAttributeFrame("peak-image", j + 1);
            segment.offset = sum;
            segment.size = segment.image.isValid()
                               ? static_cast<float>(vertical ? segment.image.getHeight() : segment.image.getWidth())
                               : 0.0f;
            sum += segment.size - static_cast<float>(j > 0 ? overlap : 0);
        }
        // Turns pixels into fractions of the bar; a zero sum, as from invalid frames without
        // overlap, must not be divided by.
        if (sum != 0.0f)
            for (PeakSegment& segment : segments) {
                segment.offset /= sum;
                segment.size /= sum;
            }
        return;
    }
    THROW_CEXCEPTION("Can't find image " + peakName + " for vumeter " + label);
}

juce::Rectangle<int> PeakSegmentArea(const PeakSegment& segment, int w, int h, bool vertical)
{
    // Cutting the start down and rounding the length up lets adjoining segments overlap by a pixel
    // rather than leave a gap. For h = 100, offset 8/26 and size 10/26 give row 30 and height 39.
    return vertical ? juce::Rectangle<int>(0, static_cast<int>(static_cast<float>(h) * segment.offset), w,
                                           static_cast<int>(std::ceil(static_cast<float>(h) * segment.size)))
                    : juce::Rectangle<int>(static_cast<int>(static_cast<float>(w) * segment.offset), 0,
                                           static_cast<int>(std::ceil(static_cast<float>(w) * segment.size)), h);
}

std::optional<juce::Rectangle<int>> PeakCursorArea(int w, int h, bool vertical, int frames, int currentFrame,
                                                   int peakFrame, float peakValue, float cursorRatio)
{
    if (frames > 1) {
        if (currentFrame >= peakFrame + 2 || peakFrame < 0)
            return std::nullopt;
        // The bar has frames - 1 steps. With 5 frames, h = 100 and peakFrame 1, the vertical
        // cursor starts at row 50 and is 25 high.
        const float s = 1.0f / static_cast<float>(frames - 1);
        const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
        return vertical ? juce::Rectangle<int>(0, static_cast<int>(std::ceil(fh * (1.0f - (peakFrame + 1) * s))), w,
                                               static_cast<int>(std::ceil(fh * s)))
                        : juce::Rectangle<int>(static_cast<int>(std::ceil(fw * (peakFrame + 1) * s)), 0,
                                               static_cast<int>(std::ceil(fw * s)), h);
    }
    if (vertical)
        return juce::Rectangle<int>(0, static_cast<int>((1.0f - peakValue) * static_cast<float>(h)), w,
                                    static_cast<int>(static_cast<float>(h) * cursorRatio));
    // A horizontal cursor ends at the peak, whereas the vertical one starts there and reaches
    // down. For w = 80, peak 0.75 and ratio 0.125 it covers columns 50 to 59.
    const float q = static_cast<float>(w) * cursorRatio;
    return juce::Rectangle<int>(static_cast<int>(static_cast<float>(w) * peakValue - q), 0, static_cast<int>(q), h);
}

void DrawMeterImagePart(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, int width,
                        int height)
{
    // The size check also protects the divisions by width and height below.
    if (!image.isValid() || width < 1 || height < 1)
        return;
    const int iw = image.getWidth(), ih = image.getHeight();
    // Scales the area to image pixels: rows 30 to 69 of a 100 high widget take 80 rows from row 60
    // of a 200 high image. At least one source pixel is kept for very thin areas.
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), area.getX() * iw / width,
                area.getY() * ih / height, std::max(1, area.getWidth() * iw / width),
                std::max(1, area.getHeight() * ih / height));
}

} // namespace Vellmar::DuveZezorizIdo
