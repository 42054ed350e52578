/*
 * Shows the parameter as a row of digit pictures taken from one image strip. SetAttributes loads
 * the strip and fills the read-out settings, and UpdateAfterChildrenLoading fixes the digit scale
 * from the loaded height. Each paint then runs LayOut, which asks ComputeReadout for the current
 * text and places a frame for each position, so no layout is cached between paints.
 */
#include "duvezezorizido/src/widgets/sliders/views/ImageTextSlider.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kImageTextSliderSource = "duvezezorizido/src/widgets/sliders/views/ImageTextSlider";
} // namespace

ImageTextSlider::ImageTextSlider(const std::string& name, const ISliderAttribute& attributes,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds)
    : ImageSlider(name, attributes, generator, paramIds)
{
}

void ImageTextSlider::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    // The attributes are read here without the base class version, so no image-nb is required: the
    // frames are addressed by the digit, minus, blank and point numbers of the read-out.
    const ViewAttributeReader read(node, shared);
    const std::string title = Title();
    const std::string image = XMLUtils::GetRequiredAttribute(shared, "image", node, read.styleNode, title);
    if (!SetImageStripAttribute("image", image, true))
        THROW_CEXCEPTION_AT("Can't find image strip " + image + " for slider " + title, kImageTextSliderSource,
                            __LINE__);
    FitSizeToImage();
    horizontalSpacing = read.Float("image-horizontal-spacing", horizontalSpacing);
    // Both refused above the positions a read-out shows (a negative count
    // wraps to too big), not capped.
    constexpr auto kMaxDigits = static_cast<uint32_t>(DigitReadout::kMaxDigits);
    // The current settings serve as defaults, so an absent attribute leaves its setting unchanged.
    readout.digitCount =
        static_cast<int>(read.Unsigned("nb-digits", static_cast<uint32_t>(readout.digitCount), kMaxDigits));
    readout.signedDigits = read.Bool("signed-digits", readout.signedDigits);
    readout.zeroWithMinusSign = read.Bool("display-zero-with-minus-sign", readout.zeroWithMinusSign);
    const double precision = XMLUtils::GetAttributeWithMax<double>(
        "float-precision", node, read.styleNode, readout.floatPrecision, shared.numericConstants, kMaxDigits);
    // Checked before the cast, because converting a NaN or an out-of-range double to int is
    // undefined.
    if (!FitsInt(precision))
        THROW_CEXCEPTION_AT(title + ": float-precision is not finite or out of the integer range.",
                            kImageTextSliderSource, __LINE__);
    readout.floatPrecision = static_cast<int>(precision);
}

void ImageTextSlider::UpdateAfterChildrenLoading()
{
    ImageSlider::UpdateAfterChildrenLoading();
    SetDragCursor(*this, isEnabled() || reactToMouseWhenDisabled);
    const juce::Image minus = GetImageAttributeFrame("image", readout.minusFrame);
    // Records how much of the height a digit fills at load time, and LayOut applies that share to
    // the current height. A minus frame 20 high in a slider 40 high gives 0.5, so at a height of
    // 80 the digits are 40 high. Without a valid frame or height the previous scale stays.
    if (minus.isValid() && getHeight() > 0)
        digitScale = static_cast<float>(minus.getHeight()) / static_cast<float>(getHeight());
}

void ImageTextSlider::UpdateViewFromModel(int32_t paramId)
{
    // The base class repaints when the strip frame for the value changes, which says nothing about
    // the digits, so the displayed value is compared as well.
    const float before = displayedValue;
    ImageSlider::UpdateViewFromModel(paramId);
    if (displayedValue != before)
        repaint();
}

void ImageTextSlider::enablementChanged()
{
    ImageSlider::enablementChanged();
    SetDragCursor(*this, isEnabled() || reactToMouseWhenDisabled);
    repaint();
}

DigitReadout ImageTextSlider::ComputeReadout()
{
    const DeclarativeUI::IParameterController* controller = ShownController(*this);
    if (controller == nullptr)
        return {};
    // A parameter with named items shows the item text and never the number. An index outside the
    // list gives an empty name, which has no frames, so nothing is drawn.
    const std::vector<std::string>& items = controller->GetTextArray();
    if (!items.empty()) {
        const int index = controller->GetItemIndex();
        return DigitReadout::FromItem(index >= 0 && static_cast<size_t>(index) < items.size()
                                          ? items[static_cast<size_t>(index)]
                                          : std::string());
    }
    // The controller's value is normalized; the mapping turns it into the number the user reads.
    const float mapped = GetParamMapping(GetShownParamId()).NormalizedToValue(controller->GetValue());
    return DigitReadout::FromValue(mapped, readout);
}

// Returns frame numbers with their rectangles in drawing order, the point last so that it lies
// over the digits. With no frames or no positions the list is empty, which also keeps the
// divisions below from dividing by zero.
std::vector<std::pair<int, juce::Rectangle<int>>> ImageTextSlider::LayOut()
{
    std::vector<std::pair<int, juce::Rectangle<int>>> placed;
    const DigitReadout shown = ComputeReadout();
    const std::vector<int> frames = shown.Frames(readout);
    const int positions = readout.digitCount;
    if (frames.empty() || positions <= 0)
        return placed;
    const int width = getWidth();
    const int height = getHeight();
    // Saturated: "image-horizontal-spacing" has no bound.
    const int rowWidth = SaturatedInt(horizontalSpacing * static_cast<float>(width));
    const int left = SaturatedInt((1.0f - horizontalSpacing) * static_cast<float>(width) * 0.5f);
    const int digitHeight = static_cast<int>(std::trunc(height * digitScale));
    // Keeps the proportions of the frame: 20 x 40 drawn 30 high is 15 wide. An invalid image has
    // no height and gets width 0.
    const auto widthOf = [&](const juce::Image& frame) {
        return frame.getHeight() > 0 ? static_cast<int>(std::trunc(static_cast<double>(digitHeight) * frame.getWidth()
                                                                   / frame.getHeight()))
                                     : 0;
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        const juce::Image frame = GetImageAttributeFrame("image", frames[i]);
        const int u = widthOf(frame);
        // One position is centred: there is no spacing to divide.
        const double spare = static_cast<double>(rowWidth) - u;
        const int x = SaturatedInt(left + std::trunc(positions > 1 ? spare * static_cast<double>(i) / (positions - 1)
                                                                   : spare / 2.0));
        placed.emplace_back(frames[i], juce::Rectangle<int>(x, (height - digitHeight) / 2, u, digitHeight));
    }
    // A point position past the last digit is not drawn. Otherwise the point is centred on the
    // boundary before that position: for position 2 of 3 in the same row, 33 + 25 gives 58, less
    // half the point's width.
    if (shown.pointShown && shown.pointPosition < positions) {
        const juce::Image point = GetImageAttributeFrame("image", readout.pointFrame);
        const int u = widthOf(point);
        const int x = SaturatedInt(
            std::trunc(static_cast<double>(shown.pointPosition) * rowWidth / positions) + left - u / 2);
        placed.emplace_back(readout.pointFrame, juce::Rectangle<int>(x, (height - digitHeight) / 2, u, digitHeight));
    }
    return placed;
}

void ImageTextSlider::PaintDrawables(juce::Graphics& g)
{
    RunGuarded("paint", [&] {
        // Replaces the base class painting, so the hover strip and the tints do not appear here.
        g.setOpacity(1.0f);
        for (const auto& [frame, area] : LayOut())
            DrawImageInto(g, GetImageAttributeFrame("image", frame), area.toFloat(), juce::Colours::white, false);
    });
}

} // namespace Vellmar::DuveZezorizIdo
