/*
 * Paints a lamp from the current value of one parameter. Create binds the led and then reads its
 * attributes through a description shared by all leds; updates just set a flag, ask for a repaint
 * and emit the value. PaintDrawables reads the value again and draws either the image with that
 * opacity or two nested ellipses.
 */
#include "duvezezorizido/src/widgets/meters/Led.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

AttributesDescription BuildLedDescription(const Led& any)
{
    AttributesDescription description = WidgetDescription(any, "led");
    // The node's own attribute (no style), constants expanded.
    description.AddXmlStep(WidgetXmlOnlyStep(
        "image", XmlForm::kText, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
            // Works on the holder passed in, not on the led that built the description, because
            // the description is kept in a static and serves later leds too. The casts hold as
            // long as this step is run on leds alone.
            Led& led = static_cast<Led&>(static_cast<SmartComponent&>(holder));
            const std::string image =
                read.shared.ExpandTextConstants(GetNodeAttributeAsString("image", read.node, nullptr, ""));
            // An empty name is no error and leaves the led to its round lamp. The source name and
            // number are fixed text that the led's test compares, so they do not follow the code
            // when it moves.
            if (!image.empty() && !led.SetImageAttribute("image", image, true))
                THROW_CEXCEPTION_AT("Can't find image " + image + " for Led " + led.GetComponentName(),
                                    "Vellmar::DuveZezorizIdo::Led::Create", 79);
        }));
    return description;
}

} // namespace

const AttributesDescription& Led::DescribeAttributes() const
{
    static const AttributesDescription description = BuildLedDescription(*this);
    return description;
}

Led::Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

std::unique_ptr<Led> Led::Create(const xml_tools::Node* node, const std::string& name,
                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    // The node's own attribute: no style fallback.
    auto led = std::make_unique<Led>(name, parameters.generator, parameters.paramId);
    XmlAttributeReader read(node, nullptr, shared);
    led->DescribeAttributes().ReadXml(*led, read, kWidgetOwnSteps);
    return led;
}

uint8_t Led::LightAlpha(float value)
{
    // The ends are settled before the conversion, which keeps the rounded result within a byte. In
    // between, 0.5 gives 127.5, rounded to 128.
    if (value <= 0.0f)
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::lround(value * 255.0f));
}

// Nothing is cached: painting shows the parameter's value at paint time, which may be newer than
// the update that asked for the repaint.
float Led::Value() { return GetParameterController(-1).GetValue(); }

void Led::PaintDrawables(juce::Graphics& g)
{
    if (!mHasValue)
        return;
    const float value = Value();
    // The choice depends on the attribute, not on a usable picture: with an invalid image the
    // round lamp is not drawn either.
    if (HasImageAttribute("image")) {
        SmartComponent::PaintDrawables(g);
        const juce::Image image = GetImageAttribute("image");
        if (image.isValid()) {
            g.setOpacity(std::min(value, 1.0f));
            g.drawImage(image, getLocalBounds().toFloat());
        }
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillEllipse(0.0f, 0.0f, width, height);
    // The margin comes from the width on both axes. A 40 by 40 led has a margin of 6 and an inner
    // light of 28 by 28.
    const float margin = 0.15f * width;
    // The value's alpha replaces the foreground's own, so a translucent foreground colour still
    // reaches full brightness at 1.
    g.setColour(juce::Colour(GetForeground().GetColour()).withAlpha(LightAlpha(value)));
    g.fillEllipse(margin, margin, width - 2.0f * margin, height - 2.0f * margin);
}

void Led::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel", [this] {
        // Set before the repaint request, since PaintDrawables draws nothing without it.
        mHasValue = true;
        repaint();
        if (parameterValueChangedSignal)
            (*parameterValueChangedSignal)(Value());
    });
}

} // namespace Vellmar::DuveZezorizIdo
