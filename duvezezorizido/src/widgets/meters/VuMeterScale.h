#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The bar position of a linear amplitude on the level meters' piecewise
// logarithmic scale: 0 dB -> 1, -20 dB -> 0.5, -30 dB -> 0.3, -40 dB -> 0.15,
// -50 dB -> 0.075, -60 dB -> 0.05, -70 dB and below -> 0; above 0 dB it keeps
// rising by 1/40 per dB. Single precision.
float PpmScale(float x);

// One frame of a meter's peak strip laid out along the bar: offset and size
// are fractions of the bar length.
struct PeakSegment
{
    juce::Image image;
    float offset = 0.0f;
    float size = 1.0f;
};

// The strip frame (from 1) of a level on an n-frame strip.
inline int LevelFrameOf(float level, int frames)
{
    return std::max(0, std::min(static_cast<int>(static_cast<float>(frames) * level), frames - 1)) + 1;
}

// The peak image a meter takes without "peak-image": the fg image itself for
// frames <= 1, else frame n of an ".astr" strip ("<name>[n]", unless
// numberedPeakOnly) or the n-th numbered file ("meter.png" -> "meter10.png").
std::string DefaultPeakImageName(const std::string& fgName, int frames, bool numberedPeakOnly);

// The images of a meter: "fg-image" (a strip of frames > 1 frames, else one
// image) and "peak-image", whose default name follows the fg name; a peak
// strip becomes the segments. numberedPeakOnly leaves out the ".astr" frame
// naming. Throws CException "Can't find image[ strip] <name> for vumeter
// <label>".
void LoadMeterImages(SmartComponent& meter, const std::string& label, const std::string& fgName, int frames,
                     std::string peakName, int overlap, bool numberedPeakOnly, bool vertical,
                     std::vector<PeakSegment>& segments);

// Where a peak strip's segment lies in a w x h bar.
juce::Rectangle<int> PeakSegmentArea(const PeakSegment& segment, int w, int h, bool vertical);

// The peak cursor of a w x h bar: on an n-frame strip (frames > 1) the frame
// above the peak's, none while the level's frame reaches it or without a peak
// frame; else a cursor of cursorRatio of the bar at the peak value.
std::optional<juce::Rectangle<int>> PeakCursorArea(int w, int h, bool vertical, int frames, int currentFrame,
                                                   int peakFrame, float peakValue, float cursorRatio);

// Draws the part of the image that matches the rectangle of a w x h widget.
void DrawMeterImagePart(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, int width,
                        int height);

} // namespace Vellmar::DuveZezorizIdo
