/*
 * Draws a knob ring with a short thumb arc that moves along it, and reads the two attributes that
 * shape the thumb. SetAttributes runs an attribute table that starts as a copy of the soft knob's,
 * so one pass fills the inherited fields and the thumb's own. PaintDrawables then asks ThumbSpan
 * for the arc, as a start and a length along the travel, and paints it over the full ring. The
 * table also holds getters, setters and text parsers, so access by name and reading from XML end
 * in the same fields.
 */
#include "duvezezorizido/src/widgets/sliders/views/SlidingKnob.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeTable.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/CException.h"

#include <map>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Passed as the source name with both throws here. The test compares it with the source of the
// thrown exception.
constexpr const char* kSlidingKnobSource = "duvezezorizido/src/widgets/sliders/views/SlidingKnob";

// Must list the same words as ParseThumbPosition. The table keeps a pointer to this map, so it has
// to live as long as the table does.
const std::map<std::string, int> kThumbPositionWords{{"standard", static_cast<int>(ThumbPosition::Standard)},
                                                     {"centered", static_cast<int>(ThumbPosition::Centered)},
                                                     {"left", static_cast<int>(ThumbPosition::Left)},
                                                     {"right", static_cast<int>(ThumbPosition::Right)}};
} // namespace

SlidingKnob::SlidingKnob(const std::string& name, const ISliderAttribute& attributes,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds)
    : SoftKnob(name, attributes, generator, paramIds)
{
}

// The soft knob's table and steps, then the sliding knob's, in reading order.
const AttributesDescription& SlidingKnob::DescribeAttributes() const
{
    // Built once, by whichever knob asks first, and then shared by all of them. The steps and
    // accessors therefore work on the knob they are handed and capture nothing of the first one.
    static const AttributesDescription description = [this] {
        using Reader = XmlAttributeReader;
        // A copy, so the new class name and the added steps leave the soft knob's own table as it
        // is.
        AttributesDescription list = SoftKnob::DescribeAttributes();
        list.className = "slidingknob";
        // Has to follow the inherited steps, because it tests the bipolar flag that they read.
        AddViewStep<SlidingKnob>(list, "not-bipolar", XmlForm::kStep, std::nullopt, [](SlidingKnob& knob, Reader&) {
            if (knob.bipolar)
                THROW_CEXCEPTION_AT(knob.GetComponentName() + ": SlidingKnob can't be bipolar.", kSlidingKnobSource,
                                    __LINE__);
        });
        // The current value is the fallback, so a knob without this attribute keeps the angle it
        // has.
        DeclareViewAttribute<SlidingKnob>(
            list, "thumb-angle",
            ViewAttributes::Field(kAttributeDouble, 0.15707963705062866, &SlidingKnob::thumbAngle), XmlForm::kNumber,
            std::nullopt, [](SlidingKnob& knob, Reader& read) {
                knob.thumbAngle = ViewAttributeReader(read.node, read.shared).Float("thumb-angle", knob.thumbAngle);
            });
        AttributeEntry position;
        position.kind = kAttributeInt;
        position.value = AttributeValue(0);
        // A holder that is not a sliding knob yields an empty value.
        position.getter = [](const AttributesHolder& holder) -> AttributeValue {
            const auto* knob = dynamic_cast<const SlidingKnob*>(&holder);
            return knob ? AttributeValue(static_cast<int>(knob->thumbPosition)) : AttributeValue();
        };
        position.setter = [](AttributesHolder& holder, const AttributeValue& value) {
            auto* knob = dynamic_cast<SlidingKnob*>(&holder);
            const int next = static_cast<int>(value);
            // Out-of-range and unchanged numbers are dropped without an error or a repaint: 4
            // leaves the position as it was. The upper bound has to grow with the enum.
            if (!knob || next < 0 || next > 3 || next == static_cast<int>(knob->thumbPosition))
                return;
            knob->thumbPosition = static_cast<ThumbPosition>(next);
            knob->repaint();
        };
        // The second argument only leads the error message when the word is unknown.
        position.parser = [](const std::string& text, const std::string& name) {
            return AttributeValue(static_cast<int>(ParseThumbPosition(text, name)));
        };
        // Unlike the angle, an absent position is read as "standard" and replaces the current one.
        DeclareViewAttribute<SlidingKnob>(list, "thumb-position", std::move(position), XmlForm::kKeyword,
                                          AttributeValue(static_cast<int>(ThumbPosition::Standard)),
                                          [](SlidingKnob& knob, Reader& read) {
                                              knob.thumbPosition = ParseThumbPosition(
                                                  ViewAttributeReader(read.node, read.shared)
                                                      .Text("thumb-position", "standard"),
                                                  knob.GetComponentName());
                                          });
        // Relies on the declaration just above having appended its step last, so nothing may be
        // added to the list in between.
        list.xmlSteps.back().keywords = &kThumbPositionWords;
        return list;
    }();
    return description;
}

ThumbPosition SlidingKnob::ParseThumbPosition(const std::string& text, const std::string& title)
{
    // The match is exact and case-sensitive: "Left" reaches the throw at the end.
    if (text == "standard")
        return ThumbPosition::Standard;
    if (text == "centered")
        return ThumbPosition::Centered;
    if (text == "left")
        return ThumbPosition::Left;
    if (text == "right")
        return ThumbPosition::Right;
    THROW_CEXCEPTION_AT(title + ": thumb-position unknown: '" + text + "'.", kSlidingKnobSource, __LINE__);
}

void SlidingKnob::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The inherited steps are already in this table, so the soft knob's SetAttributes is not
    // called as well. The qualified name bypasses virtual dispatch, which makes this read the
    // sliding knob's table even for a derived object.
    SlidingKnob::DescribeAttributes().ReadXml(*this, read, kSliderViewSteps);
}

std::pair<float, float> SlidingKnob::ThumbSpan()
{
    float value = ShownValue(*this);
    // Mirrored before the thumb is placed, so a reversed knob at 0 puts its thumb where a normal
    // one has it at 1.
    if (reverse)
        value = 1.0f - value;
    const float sweep = angle + leftAngle;
    // Turns radians into a share of the travel: 0.15707964 over a sweep of 5.3407 is about 0.029.
    // A zero sweep gives length 0 instead of a division by zero.
    const float length = sweep != 0.0f ? thumbAngle / sweep : 0.0f;
    // With value 0.5 and length 0.5 the start is 0.25 for centered, 0 for left and 0.5 for right.
    return {SlidingThumbStart(value, length, static_cast<int>(thumbPosition)), length};
}

void SlidingKnob::PaintDrawables(juce::Graphics& g)
{
    RunGuarded("paint", [&] {
        const float t = Geometry().ringThickness;
        // The ring covers the whole travel, from 0 with length 1, and is painted first so that the
        // thumb lies on top. It is kept in a variable because the learn pass paints it again in
        // another colour.
        RingArc ring{0.0f, 1.0f, BackgroundColour(), 1.0f, t, bipolar, true, 1.0f, 0.0f, true};
        PaintRingArc(g, ring);
        const auto [start, length] = ThumbSpan();
        PaintRingArc(g, {start, length, ForegroundColour(), 1.0f, t, bipolar, true, 1.0f, 0.0f, true});
        const juce::Colour learn = LearnColourOf(*this, GetShownParamId());
        // A transparent learn colour means there is nothing to show. Otherwise the full ring is
        // painted last, over the thumb too.
        if (learn.getAlpha() != 0) {
            ring.colour = learn;
            PaintRingArc(g, ring);
        }
    });
}

} // namespace Vellmar::DuveZezorizIdo
