#pragma once

#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "basictools/math/mapping/TablePotardMapping.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

class ViewAttributeReader;

// The slider view "imageslider": one frame of an image strip ("image", N
// frames) chosen by the value, a "hover-image" strip while the mouse is
// over it, an alpha hit test on the shown frame and a value marker drawn as
// a frame of a "marker-image" strip. Frames count from 1. Message thread.
class ImageSlider : public ISlider
{
public:
    ImageSlider(const std::string& name, const ISliderAttribute& attributes,
                DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~ImageSlider() override;

    const AttributesDescription& DescribeAttributes() const override;
    // Loads the strips and reads the counts, the marker rectangle and the
    // mapping table. Throws CException (and the table's invalid_argument).
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    std::string GetViewName() const override { return "imageslider"; }

    // The frame (1..N) that shows the main parameter now.
    int ComputeFrame();
    int GetCurrentFrame() const { return currentFrame; }

    // ---- ISlider ----
    void SetMainParamId(int32_t index) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlayColour,
                          int32_t paramId) override;
    void RepaintValueArea(float a, float b) override;

    int imageCount = 1;
    int currentFrame = 0; // 0 until the first update
    bool hasHoverImage = false;
    bool mouseOver = false;
    int markerImageCount = 0; // 0: no marker
    int markerX = 0, markerY = 0, markerW = 0, markerH = 0;
    std::unique_ptr<MappingTools::TablePotardMapping> imageMappingTable;

protected:
    // Draws the frame into the area with the colour (its opacity), then tinted by
    // the overlay, the hover background, the fg colour and (disabled) the
    // disable colour, each when not transparent.
    void DrawWithOverlays(juce::Graphics& g, const juce::Image& frame, juce::Rectangle<float> area,
                          juce::Colour colour, juce::Colour overlayColour);
    void UpdateFrame();
    // A width or height not above 0 takes the image's (count below 2) or the
    // first frame's.
    void FitSizeToImage();
    // The marker rectangle scaled by the height ratio.
    juce::Rectangle<int> ScaledMarkerBounds() const;
    // The title the error texts name.
    std::string Title() const { return GetComponentName(); }
    // Reads the frame count of a strip: the attribute, else the name's suffix.
    int ReadCount(const ViewAttributeReader& read, const std::string& attribute, const std::string& imageName) const;
};

} // namespace Vellmar::DuveZezorizIdo
