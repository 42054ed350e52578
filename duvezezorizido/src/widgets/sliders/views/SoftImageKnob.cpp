/*
 * Paints a soft knob whose background and centre come from images instead of drawn shapes. Loading
 * runs the attribute steps in order: they store the image names, the tints and a centre rectangle
 * that may still be relative or lack a size. UpdateAfterChildrenLoading then turns that rectangle
 * into pixels at the loaded size. From there SoftKnob::PaintDrawables calls the two layer methods
 * here, which read hoverZone and scale the rectangle to the current height.
 */
#include "duvezezorizido/src/widgets/sliders/views/SoftImageKnob.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeTable.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/CException.h"

#include <functional>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kSoftImageKnobSource = "duvezezorizido/src/widgets/sliders/views/SoftImageKnob";
} // namespace

SoftImageKnob::SoftImageKnob(const std::string& name, const ISliderAttribute& attributes,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds)
    : SoftKnob(name, attributes, generator, paramIds)
{
}

// The soft knob's table and steps, then the image knob's, in reading order.
const AttributesDescription& SoftImageKnob::DescribeAttributes() const
{
    // Built once, on the first call, and shared by all knobs of this class. The captured this only
    // serves to reach the base table, so anything that belongs to one knob must come through the
    // view argument of a reader.
    static const AttributesDescription description = [this] {
        using V = SoftImageKnob;
        using Reader = XmlAttributeReader;
        using Read = std::function<void(V&, Reader&)>;
        // A copy, so the additions below leave the soft knob's own table unchanged.
        AttributesDescription list = SoftKnob::DescribeAttributes();
        list.className = "softimageknob";
        const auto knobRead = [](const Reader& read) { return ViewAttributeReader(read.node, read.shared); };
        const juce::Colour none(kTransparentWhite);
        const auto colour = [&](const char* name, juce::Colour V::*field) {
            DeclareViewAttribute<V>(list, name, ViewAttributes::Field(kAttributeColour, none, field), XmlForm::kText,
                                    std::nullopt, [knobRead, name, field](V& view, Reader& read) {
                                        // The field's current value is the fallback, so an absent
                                        // attribute leaves the colour as it was.
                                        view.*field = knobRead(read).Colour(name, view.*field);
                                    });
        };
        colour("bg-image-color", &V::bgImageColour);
        // The three images together: without a centre image, the hover image
        // is registered as given (empty included); with one, it stands in.
        list.AddImageAttribute("center-image");
        list.AddImageAttribute("center-hover-image");
        list.AddImageAttribute("span-hover-image");
        AddViewStep<V>(list, "images", XmlForm::kStep, std::nullopt, [knobRead](V& view, Reader& read) {
            const ViewAttributeReader attributes = knobRead(read);
            const std::string title = view.GetComponentName();
            const std::string centre = attributes.Text("center-image", {});
            const std::string hover = attributes.Text("center-hover-image", {});
            const std::string span = attributes.Text("span-hover-image", {});
            // An empty name just means no centre image; a name that fails to load throws.
            if (!centre.empty() && !view.SetImageAttribute("center-image", centre, true))
                THROW_CEXCEPTION_AT("Can't find center-image " + centre + " for component " + title,
                                    kSoftImageKnobSource, __LINE__);
            // With neither image named, the empty hover name is tried and fails, so an element
            // without both images is refused.
            if (!hover.empty() || centre.empty()) {
                if (!view.SetImageAttribute("center-hover-image", hover, true))
                    THROW_CEXCEPTION_AT("Can't find center-hover-image " + hover + " for component " + title,
                                        kSoftImageKnobSource, __LINE__);
            } else {
                // Needs the centre image to be registered already, because it copies the name
                // stored for it. PaintCenterLayer can then ask for the hover image without a
                // fallback of its own.
                view.imageNames["center-hover-image"] = view.imageNames["center-image"];
            }
            if (!span.empty() && !view.SetImageAttribute("span-hover-image", span, true))
                THROW_CEXCEPTION_AT("Can't find span-hover-image " + span + " for component " + title,
                                    kSoftImageKnobSource, __LINE__);
        });
        // Any "center-image-relative-" attribute makes the placement relative:
        // each value is then read under its relative name.
        AddViewStep<V>(list, "center-image-relative-", XmlForm::kStep, std::nullopt, [knobRead](V& view, Reader& read) {
            // This step has to stay ahead of the four placement attributes, whose readers choose
            // their name by this flag.
            view.centerRelative = knobRead(read).HasPrefix("center-image-relative-");
        });
        const auto placement = [&](const char* name, const char* relativeName, double absent, double relativeAbsent,
                                   float V::*field) {
            // One relative attribute switches all four values. With only
            // center-image-relative-x='0.25' given, the width is read as center-image-relative-w
            // and becomes 1.0, and a center-image-w on the same element is ignored.
            const Read read = [knobRead, name, relativeName, absent, relativeAbsent, field](V& view, Reader& reader) {
                view.*field = view.centerRelative
                                  ? knobRead(reader).Float(relativeName, static_cast<float>(relativeAbsent))
                                  : knobRead(reader).Float(name, static_cast<float>(absent));
            };
            DeclareViewAttribute<V>(list, name, ViewAttributes::Field(kAttributeDouble, absent, field, false),
                                    XmlForm::kNumber, std::nullopt, read);
        };
        placement("center-image-x", "center-image-relative-x", 0.0, 0.0, &V::centerX);
        placement("center-image-y", "center-image-relative-y", 0.0, 0.0, &V::centerY);
        // An absolute size of -1 asks for the image's own size after loading; a relative size of 1
        // covers the whole component.
        placement("center-image-w", "center-image-relative-w", -1.0, 1.0, &V::centerW);
        placement("center-image-h", "center-image-relative-h", -1.0, 1.0, &V::centerH);
        colour("span-hover-image-color", &V::spanHoverImageColour);
        return list;
    }();
    return description;
}

void SoftImageKnob::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The qualified call picks this class's table even when the object is of a derived class.
    SoftImageKnob::DescribeAttributes().ReadXml(*this, read, kSliderViewSteps);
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
            // The span image is painted only in zone 1, so in the other zones the new tint needs
            // no repaint.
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
    // Without a centre image the rectangle stays exactly as read, with -1 for absent sizes.
    if (!HasImageAttribute("center-image"))
        return;
    if (centerRelative) {
        const float width = static_cast<float>(getWidth());
        const float height = static_cast<float>(getHeight());
        // The fields are converted in place, so this may run only once per load: 0.25 of a width
        // of 200 becomes 50, and a second pass would make it 10000.
        centerX *= width;
        centerW *= width;
        centerY *= height;
        centerH *= height;
        return;
    }
    int imageWidth = 0;
    int imageHeight = 0;
    // Each side is completed separately: a 20 by 10 image with only a width of 40 given ends up 40
    // by 10.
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
    // The base repaints only when its own hover colours or shadows differ, which says nothing
    // about the hover image.
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& e)
{
    SoftKnob::mouseExit(e);
    // The base returns without a repaint when the knob has no centre.
    repaint();
}

void SoftImageKnob::PaintBackgroundLayer(juce::Graphics& g)
{
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    if (const juce::Image background = GetImageAttribute("bg-image"); background.isValid()) {
        DrawImageInto(g, background, area, juce::Colours::white, false);
        // The tint goes over the plain image in a second pass, so a half transparent tint lets the
        // original colours show through.
        if (bgImageColour.getAlpha() != 0)
            DrawImageInto(g, background, area, bgImageColour, true);
    }
    if (hoverZone != 1)
        return;
    const juce::Image span = GetImageAttribute("span-hover-image");
    if (!span.isValid())
        return;
    // This test comes first because the no-colour value has zero alpha itself and would otherwise
    // count as hidden.
    if (IsNoColour(spanHoverImageColour))
        DrawImageInto(g, span, area, juce::Colours::white, false);
    else if (spanHoverImageColour.getAlpha() != 0)
        DrawImageInto(g, span, area, spanHoverImageColour, true);
}

juce::Rectangle<float> SoftImageKnob::CenterImageArea() const
{
    // The height ratio applies to x and width too, so the image keeps its proportions and a change
    // of width alone does not move it.
    const float ratio = HeightRatio();
    return {centerX * ratio, centerY * ratio, centerW * ratio, centerH * ratio};
}

void SoftImageKnob::PaintCenterLayer(juce::Graphics& g, bool hovered, bool active)
{
    // An inactive knob gets a colour of zero alpha, which skips the tint below.
    const juce::Colour learn = active ? LearnColourOf(*this, GetShownParamId()) : juce::Colour(kTransparentWhite);
    const juce::Image image = GetImageAttribute(hovered ? "center-hover-image" : "center-image");
    if (image.isValid()) {
        const juce::Rectangle<float> area = CenterImageArea();
        DrawImageInto(g, image, area, juce::Colours::white, false);
        if (learn.getAlpha() != 0)
            DrawImageInto(g, image, area, learn, true);
    }
    // Text and value pointer come last to lie on top of the image, and are painted even when there
    // is no image.
    PaintCenterText(g);
    PaintCenterValue(g, learn);
}

} // namespace Vellmar::DuveZezorizIdo
