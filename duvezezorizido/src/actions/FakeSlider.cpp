/*
 * Draws a second picture of a slider from that slider's own style and images, at a position held
 * by the copy. Painting takes one of two paths: FrameFor picks a frame from an image strip, or
 * HandleBounds places a single handle image along the track. The paint path reads currentPosition
 * and never updates it, so whoever animates the copy sets it first.
 */
#include "duvezezorizido/src/actions/FakeSlider.h"

#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

FakeSlider::FakeSlider(Slider* realSlider)
    : SmartComponent("Fake " + (realSlider ? realSlider->GetComponentName() : std::string())),
      real(realSlider)
{
}

void FakeSlider::SyncBounds()
{
    if (real != nullptr && getBounds() != real->getBounds())
        setBounds(real->getBounds());
}

float FakeSlider::RealPosition() const
{
    // ActiveController is reached only once HasController has confirmed there is one.
    if (real == nullptr || real->GetEntries().empty() || !real->HasController())
        return 0.5f;
    return real->GetDisplayPosition(real->ActiveController().GetValue());
}

int FakeSlider::FrameFor(int count, float position)
{
    if (count <= 0)
        return 1;
    // With 64 frames, position 0.5 gives index 32 and so frame 33; position 1.0 gives 64, which
    // the clamp holds at 63, the last frame.
    return std::min(std::max(static_cast<int>(static_cast<float>(count) * position), 0), count - 1) + 1;
}

juce::Rectangle<int> FakeSlider::HandleBounds(SliderStyle style, int imageWidth, int imageHeight, int width, int height,
                                              float position)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return {};
    if (style == SliderStyle::kVerticalFader) {
        // The handle fills the width and keeps its proportions. A 40 by 20 image in a copy 20 wide
        // and 100 high becomes 10 high; position 0.25 then puts its top at 0.75 * 90, cut to 67.
        const int handle = static_cast<int>(static_cast<float>(imageHeight) * width / imageWidth);
        return {0, static_cast<int>((1.0f - position) * static_cast<float>(height - handle)), width, handle};
    }
    if (style == SliderStyle::kHorizontalFader) {
        const int handle = static_cast<int>(static_cast<float>(imageWidth) * height / imageHeight);
        return {static_cast<int>(static_cast<float>(width - handle) * position), 0, handle, height};
    }
    return {};
}

void FakeSlider::PaintDrawables(juce::Graphics& g)
{
    if (real == nullptr)
        return;
    const SliderStyle style = real->GetStyle();
    const int count = real->GetImageCount();
    const bool fader = style == SliderStyle::kVerticalFader || style == SliderStyle::kHorizontalFader;
    // A knob takes this path even with no frames and then asks for frame 1, while a fader without
    // frames goes on to the moving handle.
    if (style == SliderStyle::kRotaryKnob || (fader && count > 0)) {
        const juce::Image frame = real->GetImageAttributeFrame("image", FrameFor(count, currentPosition));
        if (frame.isValid())
            g.drawImage(frame, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        return;
    }
    if (!fader)
        return;
    const juce::Image handle = real->GetImageAttribute("image");
    if (!handle.isValid())
        return;
    const juce::Rectangle<int> area =
        HandleBounds(style, handle.getWidth(), handle.getHeight(), getWidth(), getHeight(), currentPosition);
    if (!area.isEmpty())
        g.drawImage(handle, area.toFloat(), juce::RectanglePlacement::stretchToFit);
}

} // namespace Vellmar::DuveZezorizIdo
