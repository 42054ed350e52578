/*
 * Turns a normalized parameter value into a frame number of an image strip and paints that frame,
 * with tints and an optional marker on top. SetAttributes runs the steps listed by
 * DescribeAttributes, which load the strips and fill in counts, sizes and the mapping table. After
 * that, parameter changes go through UpdateFrame, which stores the result of ComputeFrame in
 * currentFrame and asks for a repaint. Painting and the alpha hit test both read currentFrame, so
 * what takes the mouse follows the frame last chosen for the value.
 */
#include "duvezezorizido/src/widgets/sliders/views/ImageSlider.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/sliders/views/ImageStripFrames.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeTable.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Source name given to the exceptions thrown here; the tests compare it with the one they catch.
constexpr const char* kImageSliderSource = "duvezezorizido/src/widgets/sliders/views/ImageSlider";
} // namespace

ImageSlider::ImageSlider(const std::string& name, const ISliderAttribute& attributes,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

ImageSlider::~ImageSlider() = default;

// Declared in reading order; the entries sit beside the steps that read them
// with their images.
const AttributesDescription& ImageSlider::DescribeAttributes() const
{
    // Built once, on the first call, and shared by later calls. The steps get the view as an
    // argument instead of capturing this, so the list does not depend on the instance that
    // happened to build it.
    static const AttributesDescription description = [this] {
        using View = ImageSlider;
        using Reader = XmlAttributeReader;
        AttributesDescription list = ISlider::DescribeAttributes();
        list.className = "imageslider";
        // The required strip and its frame count; the size from its frame when unset.
        list.Add("image-nb", ViewAttributes::Field(kAttributeInt, 1, &View::imageCount));
        // The count is settled before the strip is loaded, so a name without a count fails on
        // image-nb even when the file exists. FitSizeToImage comes last because it needs both the
        // count and the loaded image.
        AddViewStep<View>(list, "image", XmlForm::kStep, std::nullopt, [](View& view, Reader& read) {
            const ViewAttributeReader knob(read.node, read.shared);
            const std::string title = view.Title();
            const std::string image =
                XMLUtils::GetRequiredAttribute(read.shared, "image", read.node, read.style, title);
            view.imageCount = view.ReadCount(knob, "image-nb", image);
            if (!view.SetImageStripAttribute("image", image, true))
                THROW_CEXCEPTION_AT("Can't find image strip " + image + " for slider " + title, kImageSliderSource,
                                    __LINE__);
            view.FitSizeToImage();
        });
        // The hover strip has no count attribute of its own: painting indexes it with the frame
        // computed for the main strip. The flag is set after a successful load, so painting never
        // picks a strip that was not found.
        AddViewStep<View>(list, "hover-image", XmlForm::kStep, std::nullopt, [](View& view, Reader& read) {
            const std::string hover = ViewAttributeReader(read.node, read.shared).Text("hover-image", {});
            if (hover.empty())
                return;
            if (!view.SetImageStripAttribute("hover-image", hover, true))
                THROW_CEXCEPTION_AT("Can't find (hover) image strip " + hover + " for slider " + view.Title(),
                                    kImageSliderSource, __LINE__);
            view.hasHoverImage = true;
        });
        // The marker strip, its frame count and placement, only with a marker;
        // its size defaults to its first frame's.
        list.Add("marker-image-nb", ViewAttributes::Field(kAttributeInt, 0, &View::markerImageCount));
        list.Add("marker-x", ViewAttributes::Field(kAttributeInt, 0, &View::markerX));
        list.Add("marker-y", ViewAttributes::Field(kAttributeInt, 0, &View::markerY));
        list.Add("marker-w", ViewAttributes::Field(kAttributeInt, 0, &View::markerW));
        list.Add("marker-h", ViewAttributes::Field(kAttributeInt, 0, &View::markerH));
        // Without a marker-image the step ends early and markerImageCount keeps its 0, which turns
        // marker painting off.
        AddViewStep<View>(list, "marker-image", XmlForm::kStep, std::nullopt, [](View& view, Reader& read) {
            const ViewAttributeReader knob(read.node, read.shared);
            const std::string marker = knob.Text("marker-image", {});
            if (marker.empty())
                return;
            if (!view.SetImageStripAttribute("marker-image", marker, true))
                THROW_CEXCEPTION_AT("Can't find marker image strip " + marker + " for slider " + view.Title(),
                                    kImageSliderSource, __LINE__);
            view.markerImageCount = view.ReadCount(knob, "marker-image-nb", marker);
            view.markerX = knob.Int("marker-x", 0);
            view.markerY = knob.Int("marker-y", 0);
            // These stay 0 when the first frame file cannot be resolved, and the marker then has
            // no size unless marker-w and marker-h give one. For marker_2.astr the file looked up
            // is marker_21.astr.
            int width = 0;
            int height = 0;
            std::string firstFrame;
            VellmarImageManager& images = VellmarImageManager::GetInstance();
            if (images.ResolveImagePath(ImageStripFrames::FirstFrameFileName(marker), firstFrame, false, false))
                images.GetImageSize(images.GetImagePath(firstFrame), width, height, true);
            view.markerW = knob.Int("marker-w", width);
            view.markerH = knob.Int("marker-h", height);
        });
        AddViewStep<View>(list, "image-mapping-table", XmlForm::kText, std::nullopt, [](View& view, Reader& read) {
            const ViewAttributeReader knob(read.node, read.shared);
            if (!knob.Has("image-mapping-table"))
                return;
            const std::string text = knob.Text("image-mapping-table", {});
            std::vector<float> values =
                ImageStripFrames::ParseTableText(text, [&](const std::string& piece) { return knob.Evaluate(piece); });
            // The table refuses an empty or not increasing list itself.
            auto table = std::make_unique<MappingTools::TablePotardMapping>(values);
            // Checking the two ends is enough because the values are increasing, and front() is
            // valid because an empty list has already been refused. The table 0,1.5 fails on its
            // last value. The member is assigned after this check, so a refused table does not
            // replace it.
            if (values.front() < 0.0f || values.back() > 1.0f)
                THROW_CEXCEPTION_AT(
                    "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider "
                        + view.Title(),
                    kImageSliderSource, __LINE__);
            view.imageMappingTable = std::move(table);
        });
        return list;
    }();
    return description;
}

// An explicit attribute wins over the name: knob_4.astr with image-nb 3 has 3 frames. A count
// taken from the name is returned as it stands, even when it is zero or negative, and painting
// then draws nothing.
int ImageSlider::ReadCount(const ViewAttributeReader& read, const std::string& attribute,
                           const std::string& imageName) const
{
    if (read.Has(attribute))
        return read.Int(attribute, 0);
    if (const std::optional<int> count = ImageStripFrames::CountFromName(imageName))
        return *count;
    const std::string title = Title();
    THROW_CEXCEPTION_AT((title.empty() ? std::string() : title + ": ") + "Attribute (" + attribute
                            + ") required not defined",
                        kImageSliderSource, __LINE__);
}

// ---- Attributes

void ImageSlider::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The qualified call bypasses virtual dispatch, so this method reads the list of this class
    // even when the object is of a derived class.
    ImageSlider::DescribeAttributes().ReadXml(*this, read, kSliderViewSteps);
}

// ---- Value to frame

int ImageSlider::ComputeFrame()
{
    // The reversal comes before the mapping table, so the table sees the flipped value. A reversed
    // slider at 0 looks up 1 and, without a table, shows the last frame.
    float value = ShownValue(*this);
    if (reverse)
        value = 1.0f - value;
    return ImageStripFrames::FrameForValue(value, imageCount, imageMappingTable.get());
}

void ImageSlider::FitSizeToImage()
{
    // Each dimension is filled in on its own: a width of 20 with no height and an 8 x 8 frame
    // gives 20 x 8.
    if (getWidth() > 0 && getHeight() > 0)
        return;
    int width = 0;
    int height = 0;
    const bool found = imageCount < 2 ? GetImageAttributeSize("image", width, height)
                                      : GetImageAttributeFrameSize("image", 1, width, height);
    if (found)
        setSize(getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

void ImageSlider::UpdateFrame()
{
    if (imageCount == 0) {
        currentFrame = 1;
        repaint();
        return;
    }
    // Many values share a frame, so a repaint is requested just when the frame changes. With 64
    // frames and no table, 0.5 and 0.51 both give frame 33 and the second costs nothing.
    const int frame = ComputeFrame();
    if (frame != currentFrame && frame != 0) {
        currentFrame = frame;
        repaint();
    }
}

void ImageSlider::SetMainParamId(int32_t index)
{
    // The base class switches the parameter first, so that the frame is computed from the new one.
    ISlider::SetMainParamId(index);
    UpdateFrame();
}

void ImageSlider::UpdateViewFromModel(int32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    // An update may name the shown parameter by its own id or by the main parameter constant;
    // other parameters leave the frame alone.
    if (paramId == GetShownParamId() || paramId == kSliderMainParamId)
        UpdateFrame();
}

// ---- Painting

void ImageSlider::DrawWithOverlays(juce::Graphics& g, const juce::Image& frame, juce::Rectangle<float> area,
                                   juce::Colour colour, juce::Colour overlayColour)
{
    DrawImageInto(g, frame, area, colour, false);
    // The lambda's parameter hides the outer colour, so each call draws with the tint it is given.
    // Calls run from bottom to top, and a fully transparent tint costs no drawing.
    const auto tint = [&](juce::Colour colour) {
        if (colour.getAlpha() != 0)
            DrawImageInto(g, frame, area, colour, true);
    };
    tint(overlayColour);
    // A disabled slider gets no hover tint, even with the mouse over it.
    if (isEnabled() && mouseOver)
        tint(juce::Colour(GetHoverSet().GetBackgroundColour()));
    tint(juce::Colour(GetForeground().GetColour()));
    if (!isEnabled())
        tint(juce::Colour(disabledOverlayColour));
}

void ImageSlider::PaintDrawables(juce::Graphics& g)
{
    RunGuarded("paint", [&] {
        if (imageCount <= 0)
            return;
        const std::string key = hasHoverImage && mouseOver ? "hover-image" : "image";
        // The same currentFrame indexes both strips, so the hover picture shows the same value as
        // the normal one.
        juce::Image frame = GetImageAttributeFrame(key, currentFrame);
        if (!frame.isValid() && imageCount < 2)
            frame = GetImageAttribute(key); // a single picture is its own frame
        if (!frame.isValid())
            return;
        const juce::Colour learn = LearnColourOf(*this, GetShownParamId());
        DrawWithOverlays(g, frame, getLocalBounds().toFloat(), juce::Colours::white, learn);
    });
}

juce::Rectangle<int> ImageSlider::ScaledMarkerBounds() const
{
    // Both axes use the height ratio, so the marker keeps its proportions when the width changes
    // differently. Loaded 8 high and now 16, the marker (2, 4, 4, 2) becomes (4, 8, 8, 4). Without
    // an initial height the ratio is 1.
    const double ratio = initialHeight > 0 ? static_cast<double>(getHeight()) / initialHeight : 1.0;
    const auto scaled = [ratio](int v) { return static_cast<int>(std::trunc(v * ratio)); };
    return {scaled(markerX), scaled(markerY), scaled(markerW), scaled(markerH)};
}

void ImageSlider::PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlayColour,
                                   int32_t /*paramId*/)
{
    if (markerImageCount < 1)
        return;
    // The value is used as passed: neither the reversal nor the mapping table is applied here.
    // With 2 frames, 0.7 gives frame 2.
    const juce::Image frame = GetImageAttributeFrame("marker-image", ImageStripFrames::FrameForValue(value, markerImageCount));
    if (!frame.isValid())
        return;
    DrawWithOverlays(g, frame, ScaledMarkerBounds().toFloat(), colour, overlayColour);
}

void ImageSlider::RepaintValueArea(float /*a*/, float /*b*/)
{
    // The marker shows a value by its frame and not by its place, so the same rectangle is
    // repainted whatever the two values are.
    repaint(ScaledMarkerBounds());
}

// ---- Mouse

bool ImageSlider::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y))
        return false;
    if (noAlphaHitTest)
        return true;
    // Without a current frame every point hits.
    const juce::Image frame = GetImageAttributeFrame("image", currentFrame);
    if (!frame.isValid())
        return true;
    int px = 0;
    int py = 0;
    if (!ImageStripFrames::FramePixelAt(x, y, getWidth(), getHeight(), frame.getWidth(), frame.getHeight(), px, py))
        return false;
    return frame.getPixelAt(px, py).getAlpha() > ImageStripFrames::kHitAlphaThreshold;
}

void ImageSlider::mouseEnter(const juce::MouseEvent& e)
{
    // Set before the base class handles the event, so that anything it triggers already sees the
    // new hover state.
    mouseOver = true;
    ISlider::mouseEnter(e);
}

void ImageSlider::mouseExit(const juce::MouseEvent& e)
{
    mouseOver = false;
    ISlider::mouseExit(e);
}

} // namespace Vellmar::DuveZezorizIdo
