/*
 * Builds the attribute table through which a slider's settings are read and written by name. The
 * table starts as a copy of the SmartComponent entries and then gains the slider's own, each with
 * a kind, a default, a getter and a setter. The getters and setters keep no slider: they receive
 * the holder at each call and cast it down, so one table, built on the first DescribeAttributes
 * call, serves all sliders. Plain fields go through a shared helper, while values that need a
 * check or sit deeper have their own lambdas.
 */
#include "duvezezorizido/src/widgets/Slider.h"

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

namespace Vellmar::DuveZezorizIdo {

namespace {

// The cast goes down in two steps with no runtime check, so a holder handed to this table's
// lambdas must really be a Slider.
Slider& Of(AttributesHolder& holder) { return static_cast<Slider&>(static_cast<SmartComponent&>(holder)); }
const Slider& Of(const AttributesHolder& holder)
{
    return static_cast<const Slider&>(static_cast<const SmartComponent&>(holder));
}

} // namespace

// The members the table reads and writes.
struct SliderFields
{
    // Makes the entry for a field that needs no range check. The lambdas capture just the member
    // pointer, and the setter converts the value to the field's own type. Inside the struct this
    // name hides the free Of functions, hence the namespace-qualified calls.
    template <typename Field>
    static AttributeEntry Of(int32_t kind, AttributeValue defaultValue, Field Slider::*field)
    {
        return MakeAttributeEntry(
            kind, std::move(defaultValue),
            [field](const AttributesHolder& holder) { return AttributeValue(DuveZezorizIdo::Of(holder).*field); },
            [field](AttributesHolder& holder, const AttributeValue& value) {
                DuveZezorizIdo::Of(holder).*field = static_cast<Field>(value);
            });
    }

    static AttributesDescription Build(const Slider& first)
    {
        // The qualified call skips the Slider override, which would re-enter its own static
        // initialisation. The result is copied, so the additions below leave the SmartComponent
        // table unchanged.
        AttributesDescription description = first.SmartComponent::DescribeAttributes();
        description.className = "knob";
        description.Add("style", MakeAttributeEntry(
                                     kAttributeInt, 0,
                                     [](const AttributesHolder& holder) {
                                         return AttributeValue(static_cast<int>(DuveZezorizIdo::Of(holder).style));
                                     },
                                     [](AttributesHolder& holder, const AttributeValue& value) {
                                         const int code = static_cast<int>(value);
                                         // Codes outside 0 to 8 are ignored: 9 or -1 leaves the
                                         // current style as it was.
                                         if (code >= 0 && code <= 8)
                                             DuveZezorizIdo::Of(holder).style = static_cast<SliderStyle>(code);
                                     }));
        description.Add("style-reverse", Of(kAttributeBool, false, &Slider::styleReverse));
        description.Add("circular", Of(kAttributeBool, false, &Slider::circular));
        description.Add("fine-tune", Of(kAttributeBool, true, &Slider::fineTune));
        description.Add("follow-mouse", Of(kAttributeBool, false, &Slider::followMouse));
        description.Add("unbounded-drag", Of(kAttributeBool, true, &Slider::unboundedDrag));
        description.Add("show-ghost", Of(kAttributeBool, false, &Slider::showGhost));
        description.Add("image-nb", Of(kAttributeInt, 0, &Slider::imageCount));
        description.Add("fader-cursor-size", Of(kAttributeInt, 0, &Slider::faderCursorSize));
        description.Add("discrete-value-offset", Of(kAttributeInt, 0, &Slider::discreteValueOffset));
        description.Add("shift-px", Of(kAttributeInt, 0, &Slider::shift));
        description.Add("cropping-min", Of(kAttributeInt, 0, &Slider::croppingMin));
        description.Add("cropping-max", Of(kAttributeInt, 0, &Slider::croppingMax));
        description.Add("origin", Of(kAttributeDouble, 0.0, &Slider::origin));
        description.Add("inner-width", MakeAttributeEntry(
                                           kAttributeDouble, 1.0,
                                           [](const AttributesHolder& holder) {
                                               return AttributeValue(DuveZezorizIdo::Of(holder).innerWidth);
                                           },
                                           [](AttributesHolder& holder, const AttributeValue& value) {
                                               const float width = static_cast<float>(value);
                                               // A width out of range becomes 1, not the nearest
                                               // bound: 1.5 and -0.25 both give 1, while 0 and 0.4
                                               // are kept.
                                               DuveZezorizIdo::Of(holder).innerWidth =
                                                   width > 1.0f || width < 0.0f ? 1.0f : width;
                                           }));
        // The duration lives inside resetTimer, which a plain pointer to a Slider member does not
        // reach, so this entry cannot use the helper.
        description.Add("automatic-reset-ms", MakeAttributeEntry(
                                                  kAttributeInt, -1,
                                                  [](const AttributesHolder& holder) {
                                                      return AttributeValue(
                                                          DuveZezorizIdo::Of(holder).resetTimer.durationMs);
                                                  },
                                                  [](AttributesHolder& holder, const AttributeValue& value) {
                                                      DuveZezorizIdo::Of(holder).resetTimer.durationMs =
                                                          static_cast<int>(value);
                                                  }));
        return description;
    }
};

// The table is filled from whichever slider calls first, and later calls ignore their own object.
// Whatever Build takes from that first slider must therefore hold for all of them.
const AttributesDescription& Slider::DescribeAttributes() const
{
    // Built by the first caller (concurrent first callers wait for it).
    static const AttributesDescription description = SliderFields::Build(*this);
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
