#include "duvezezorizido/src/widgets/sliders/views/SoftImageKnob.h"

#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {

SoftImageKnob::SoftImageKnob(const std::string& name, const ISliderAttribute& attributes,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds)
    : SoftKnob(name, attributes, generator, paramIds)
{
}

const AttributesDescription& SoftImageKnob::DescribeAttributes() const
{
    static const AttributesDescription description = [this] {
        using V = SoftImageKnob;
        AttributesDescription list = SoftKnob::DescribeAttributes();
        list.className = "softimageknob";
        list.AddImageAttribute("center-image");
        list.AddImageAttribute("center-hover-image");
        list.AddImageAttribute("span-hover-image");
        const juce::Colour none(kTransparentWhite);
        list.Add("bg-image-color", ViewAttributes::Field(kAttributeColour, none, &V::bgImageColour));
        list.Add("span-hover-image-color", ViewAttributes::Field(kAttributeColour, none, &V::spanHoverImageColour));
        list.Add("center-image-x", ViewAttributes::Field(kAttributeDouble, 0.0, &V::centerX, false));
        list.Add("center-image-y", ViewAttributes::Field(kAttributeDouble, 0.0, &V::centerY, false));
        list.Add("center-image-w", ViewAttributes::Field(kAttributeDouble, -1.0, &V::centerW, false));
        list.Add("center-image-h", ViewAttributes::Field(kAttributeDouble, -1.0, &V::centerH, false));
        return list;
    }();
    return description;
}

void SoftImageKnob::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    SoftKnob::SetAttributes(node, shared);
    const ViewAttributeReader read(node, shared);
    const std::string title = GetComponentName();

    bgImageColour = read.Colour("bg-image-color", bgImageColour);
    const std::string centre = read.Text("center-image", {});
    const std::string hover = read.Text("center-hover-image", {});
    const std::string span = read.Text("span-hover-image", {});
    if (!centre.empty() && !SetImageAttribute("center-image", centre, true))
        THROW_CEXCEPTION("Can't find center-image " + centre + " for component " + title);
    if (!hover.empty() || centre.empty()) {
        if (!SetImageAttribute("center-hover-image", hover, true))
            THROW_CEXCEPTION("Can't find center-hover-image " + hover + " for component " + title);
    } else {
        imageNames["center-hover-image"] = imageNames["center-image"];
    }
    if (!span.empty() && !SetImageAttribute("span-hover-image", span, true))
        THROW_CEXCEPTION("Can't find span-hover-image " + span + " for component " + title);

    centerRelative = read.HasPrefix("center-image-relative-");
    if (centerRelative) {
        centerX = read.Float("center-image-relative-x", 0.0f);
        centerY = read.Float("center-image-relative-y", 0.0f);
        centerW = read.Float("center-image-relative-w", 1.0f);
        centerH = read.Float("center-image-relative-h", 1.0f);
    } else {
        centerX = read.Float("center-image-x", 0.0f);
        centerY = read.Float("center-image-y", 0.0f);
        centerW = read.Float("center-image-w", -1.0f);
        centerH = read.Float("center-image-h", -1.0f);
    }
    spanHoverImageColour = read.Colour("span-hover-image-color", spanHoverImageColour);
}

bool SoftImageKnob::CreateSlot(const std::string& name)
{
    if (name == "SetBgImageColor") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            bgImageColour = juce::Colour(ParseHexColour(text));
            repaint();
        });
        return true;
    }
    if (name == "SetSpanHoverImageColor") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            spanHoverImageColour = juce::Colour(ParseHexColour(text));
            if (hoverZone == 1)
                repaint();
        });
        return true;
    }
    return SoftKnob::CreateSlot(name);
}

void SoftImageKnob::UpdateAfterChildrenLoading()
{
    SoftKnob::UpdateAfterChildrenLoading();
    if (!HasImageAttribute("center-image"))
        return;
    if (centerRelative) {
        const float width = static_cast<float>(getWidth());
        const float height = static_cast<float>(getHeight());
        centerX *= width;
        centerW *= width;
        centerY *= height;
        centerH *= height;
        return;
    }
    int imageWidth = 0;
    int imageHeight = 0;
    if ((centerW < 0.0f || centerH < 0.0f) && GetImageAttributeSize("center-image", imageWidth, imageHeight)) {
        if (centerW < 0.0f)
            centerW = static_cast<float>(imageWidth);
        if (centerH < 0.0f)
            centerH = static_cast<float>(imageHeight);
    }
}

void SoftImageKnob::mouseEnter(const juce::MouseEvent& e)
{
    SoftKnob::mouseEnter(e);
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& e)
{
    SoftKnob::mouseExit(e);
    repaint();
}

void SoftImageKnob::PaintBackgroundLayer(juce::Graphics& g)
{
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    if (const juce::Image background = GetImageAttribute("bg-image"); background.isValid()) {
        DrawImageInto(g, background, area, juce::Colours::white, false);
        if (bgImageColour.getAlpha() != 0)
            DrawImageInto(g, background, area, bgImageColour, true);
    }
    if (hoverZone != 1)
        return;
    const juce::Image span = GetImageAttribute("span-hover-image");
    if (!span.isValid())
        return;
    if (IsNoColour(spanHoverImageColour))
        DrawImageInto(g, span, area, juce::Colours::white, false);
    else if (spanHoverImageColour.getAlpha() != 0)
        DrawImageInto(g, span, area, spanHoverImageColour, true);
}

juce::Rectangle<float> SoftImageKnob::CenterImageArea() const
{
    const float ratio = HeightRatio();
    return {centerX * ratio, centerY * ratio, centerW * ratio, centerH * ratio};
}

void SoftImageKnob::PaintCenterLayer(juce::Graphics& g, bool hovered)
{
    const juce::Colour learn = LearnColourOf(*this, GetShownParamId());
    const juce::Image image = GetImageAttribute(hovered ? "center-hover-image" : "center-image");
    if (image.isValid()) {
        const juce::Rectangle<float> area = CenterImageArea();
        DrawImageInto(g, image, area, juce::Colours::white, false);
        if (learn.getAlpha() != 0)
            DrawImageInto(g, image, area, learn, true);
    }
    PaintCenterText(g);
    PaintCenterValue(g, learn);
}

} // namespace Vellmar::DuveZezorizIdo
