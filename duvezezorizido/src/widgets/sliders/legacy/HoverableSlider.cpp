/*
 * Implements a slider drawn from two image strips, one for the normal state and one while the
 * mouse is over it. Create reads the attributes, loads both strips, binds the parameter and MIDI
 * lookup, and sizes the component to the wider strip. After that the mouse handlers switch
 * imageKey between the strips, and painting takes the current frame from whichever strip it names.
 * The normal frame is shrunk by the ratio of the two frame widths, so the control appears to grow
 * on hover while its bounds stay the same.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/HoverableSlider.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kHoverableSliderSource = "duvezezorizido/src/widgets/HoverableSlider";

// Serves both as the XML attribute name and as the key the strip is stored under, so reading,
// painting and the mouse handlers must all use this constant.
constexpr const char* kHoverKey = "hover-image";

// The casts are unchecked: the holder must be a HoverableSlider, which holds as long as these
// steps run only from Create.
HoverableSlider& HoverableOf(AttributesHolder& holder)
{
    return static_cast<HoverableSlider&>(static_cast<SmartComponent&>(holder));
}
} // namespace

// Built once on the first call and shared by all sliders, which is why the steps capture nothing
// and reach their slider through the holder argument.
const AttributesDescription& HoverableSlider::OwnReadingSteps()
{
    static const AttributesDescription steps = [] {
        AttributesDescription list;
        // Required; a strip that cannot be found leaves the normal frames.
        list.AddXmlStep(WidgetNamedStep(kHoverKey, [](AttributesHolder& holder, XmlAttributeReader& read) {
            const xml_tools::Attribute* hover = read.Find(kHoverKey);
            if (!hover)
                THROW_CEXCEPTION_AT(std::string("Attribute (") + kHoverKey + ") required not defined",
                                    kHoverableSliderSource, __LINE__);
            (void)HoverableOf(holder).SetImageStripAttribute(
                kHoverKey, read.shared.ExpandTextConstants(std::string(hover->value(), hover->value_size())), true);
        }));
        // Only a radius above 0 replaces the default.
        list.AddXmlStep(WidgetXmlOnlyStep(
            "hit-radius", XmlForm::kDecimal, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
                if (const xml_tools::Attribute* radius = read.Find("hit-radius")) {
                    // The copy is made by length, so c_str() ends exactly where the attribute
                    // value does.
                    const double value = AtofC(std::string(radius->value(), radius->value_size()).c_str());
                    if (value > 0.0)
                        HoverableOf(holder).hitRadius = static_cast<float>(value);
                }
            }));
        return list;
    }();
    return steps;
}

std::unique_ptr<HoverableSlider> HoverableSlider::Create(const xml_tools::Node* node, const std::string& name,
                                                         IMidiAssignmentLookup* midi,
                                                         DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const SliderAttributes attributes = ReadAttributes(node, shared);
    auto slider = std::make_unique<HoverableSlider>(name, attributes, parameters.generator, parameters.paramId);
    // Unlike the hover strip, whose load result is discarded, a normal strip that can't be loaded
    // ends the creation.
    if (!slider->SetImageStripAttribute("image", attributes.imageName, true))
        THROW_CEXCEPTION_AT("Can't find image strip " + attributes.imageName + " for slider " + name,
                            kHoverableSliderSource, __LINE__);
    ApplyParametersAttributes(node, name, shared, parameters, *slider, true);
    // The value 2 leaves the slider's tooltipPopup as it was; 1 turns it on and any other value
    // turns it off.
    if (parameters.paramTooltipPopup != 2)
        slider->tooltipPopup = parameters.paramTooltipPopup == 1;
    MidiAssignable::Init(*slider, midi, slider.get());
    BindViewToParameters(*slider, *slider, parameters);

    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // Must come before the sizing below, because this is where the hover strip gets loaded.
    OwnReadingSteps().ReadXml(*slider, read, kWidgetOwnSteps);
    int imageWidth = 0;
    int hoverWidth = 0;
    int height = 0;
    slider->GetImageAttributeFrameSize("image", 1, imageWidth, height);
    slider->GetImageAttributeFrameSize(kHoverKey, 1, hoverWidth, height);
    // Only the widths decide, and on a tie the hover strip is used; the height is overwritten by
    // the second call and not compared.
    slider->FitToImage(imageWidth > hoverWidth ? "image" : kHoverKey);
    return slider;
}

juce::Rectangle<int> HoverableSlider::GetFrameBounds()
{
    const juce::Rectangle<int> all = getLocalBounds();
    if (imageKey == kHoverKey)
        return all;
    const juce::Image frame = GetImageAttributeFrame(imageKey, currentFrame);
    const juce::Image hoverFrame = GetImageAttributeFrame(kHoverKey, currentFrame);
    // Without a hover frame of this number there is no ratio to shrink by.
    if (!frame.isValid() || !hoverFrame.isValid() || hoverFrame.getWidth() <= 0)
        return all;
    // The width ratio scales both axes and the result is centred. A 60 px frame with an 80 px
    // hover frame gives 0.75, so an 80 x 80 component draws it at 10, 10 with size 60 x 60.
    const double scale = static_cast<double>(frame.getWidth()) / hoverFrame.getWidth();
    const int width = getWidth();
    const int height = getHeight();
    return {static_cast<int>((1.0 - scale) * width * 0.5), static_cast<int>(height * (1.0 - scale) * 0.5),
            static_cast<int>(width * scale), static_cast<int>(height * scale)};
}

void HoverableSlider::PaintDrawables(juce::Graphics& g)
{
    Guarded("paint", [&] {
        const juce::Image frame = GetImageAttributeFrame(imageKey, currentFrame);
        if (!frame.isValid())
            return;
        const juce::Rectangle<int> r = GetFrameBounds();
        // JUCE applies the current opacity to images, so it is reset before the plain pass. The
        // pass after setColour then goes on top in the foreground colour.
        g.setOpacity(1.0f);
        DrawImage(g, frame, r, false);
        if (PaintMidiLearnOverlay(g))
            DrawImage(g, frame, r, true);
        g.setColour(juce::Colour(GetForeground().GetColour()));
        DrawImage(g, frame, r, true);
    });
}

// Repainted at once, so that the swap shows without waiting for another change.
void HoverableSlider::mouseEnter(const juce::MouseEvent&)
{
    imageKey = kHoverKey;
    repaint();
}

void HoverableSlider::mouseExit(const juce::MouseEvent&)
{
    imageKey = "image";
    repaint();
}

bool HoverableSlider::hitTest(int x, int y)
{
    const double width = getWidth();
    const double dx = x - width / 2.0;
    const double dy = y - getHeight() / 2.0;
    // hitRadius scales the squared half width, so the reach is its square root times half the
    // width: at width 100, a value of 1 reaches 50 px and 0.25 reaches 25 px. Height only moves
    // the centre, and a point exactly on the circle is outside.
    if (dx * dx + dy * dy >= hitRadius * 0.25 * width * width)
        return false;
    return Slider::hitTest(x, y);
}

} // namespace Vellmar::DuveZezorizIdo
