/*
 * Reads a softknob's XML attributes into its members, exposes those members as named entries for
 * reading and writing at run time, and registers text and integer slots that restyle a live knob.
 * SetAttributes hands the node to the list built by DescribeAttributes, whose steps write straight
 * into the knob in the order they are declared. That order matters, because many steps fall back
 * on, or check against, members filled by earlier ones. One list serves every knob, so its steps
 * and entries receive the knob as an argument instead of remembering one. Unknown keywords and
 * forbidden combinations raise a CException naming the XML element.
 */
#include "duvezezorizido/src/widgets/sliders/views/SoftKnob.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeTable.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {
// The font manager's font of the file; the default font (logged) when the
// manager cannot provide it, so that a missing font file leaves the knob
// drawable.
juce::Font FontOf(const std::string& fileName)
{
    // GetFont reports failure by throwing. Just CException is caught here, so an error of another
    // type still reaches the caller and stops the XML read.
    try {
        return AFont::GetInstance().GetFont(fileName);
    } catch (const CException& error) {
        CLog::Log("gui", 4, "[SoftKnob] ", error.what());
        return {};
    }
}

// Fills one outline group from the attributes that share a prefix. Absent attributes follow two
// policies: width, contrast, size, angle, end colour and plain colour keep what the outline holds,
// while the others take a fixed or passed default. The colour defaults are passed by value, so
// they hold what the caller saw before any field here was written.
void ReadOutline(const ViewAttributeReader& read, const std::string& prefix, SoftKnob::CenterOutline& outline,
                 bool gradientDefault, juce::Colour hoverDefault, juce::Colour startDefault)
{
    outline.width = read.Float(prefix, outline.width);
    outline.contrast = read.Float(prefix + "-contrast", outline.contrast);
    outline.gradient = read.Bool(prefix + "-gradient", gradientDefault);
    // Falls back to false and not to the member, so a second read without this attribute switches
    // the option off.
    outline.gradientFollowValue = read.Bool(prefix + "-gradient-follow-value", false);
    outline.gradientSize = read.Float(prefix + "-gradient-size", outline.gradientSize);
    outline.gradientAngle = read.Float(prefix + "-gradient-angle", outline.gradientAngle);
    outline.gradientStartColour = read.Colour(prefix + "-gradient-start-color", startDefault);
    outline.gradientEndColour = read.Colour(prefix + "-gradient-end-color", outline.gradientEndColour);
    outline.colour = read.Colour(prefix + "-color", outline.colour);
    // When the caller passes outline.colour as hoverDefault, this is still the colour from before
    // the line above. A caller that wants the freshly read colour has to assign it afterwards.
    outline.hoverColour = read.Colour(prefix + "-hover-color", hoverDefault);
}
// Words offered for the centre layer keywords, attached to the XML steps by address.
// ParseCenterShadowPosition compares against its own copy of these words, so a new position has to
// be added in both places.
const std::map<std::string, int> kCenterLayerWords{
    {"under-everything", static_cast<int>(CenterLayerPosition::UnderEverything)},
    {"over-outlines", static_cast<int>(CenterLayerPosition::OverOutlines)},
    {"over-outlines-ring", static_cast<int>(CenterLayerPosition::OverOutlinesRing)}};
// Counterpart of the table above for ring shadows; its words must stay the same as those in
// ParseRingShadowPosition.
const std::map<std::string, int> kRingShadowWords{{"all", static_cast<int>(RingShadowPosition::All)},
                                                  {"foreground", static_cast<int>(RingShadowPosition::Foreground)},
                                                  {"background", static_cast<int>(RingShadowPosition::Background)}};

// Whether any of the three centre colours is set.
bool CentreIsActive(const SoftKnob& knob)
{
    // One visible colour is enough. The minimum and maximum value colours are not consulted, so
    // setting just those does not make the centre active.
    return !IsNoColour(knob.centerColour) || !IsNoColour(knob.centerHoverColour)
           || !IsNoColour(knob.centerValueColour);
}

// A centre colour's entry: written always, then the centre-is-active flag
// follows the three colours; no repaint.
AttributeEntry CentreColourEntry(juce::Colour SoftKnob::*field)
{
    // The member pointer is captured by value, which lets one function build the entry for each of
    // the centre colours and lets the entry outlive this call.
    return MakeAttributeEntry(
        kAttributeColour, AttributeValue(juce::Colour(kTransparentWhite)),
        [field](const AttributesHolder& holder) -> AttributeValue {
            if (const auto* knob = dynamic_cast<const SoftKnob*>(&holder))
                return AttributeValue(knob->*field);
            // A holder that is not a SoftKnob gives an empty value instead of an error; the setter
            // below ignores such a holder in the same way.
            return {};
        },
        [field](AttributesHolder& holder, const AttributeValue& value) {
            if (auto* knob = dynamic_cast<SoftKnob*>(&holder)) {
                knob->*field = static_cast<juce::Colour>(value);
                // Has to follow the assignment, as it reads the colour just written. Clearing
                // centerColour while centerHoverColour is still set leaves hasCenter true;
                // clearing the last of the three turns it false.
                knob->hasCenter = CentreIsActive(*knob);
            }
        });
}

// The ring gradient for writing; the knob repaints first.
Gradient& EditRingGradient(SoftKnob& knob)
{
    // In JUCE repaint() just marks the area as dirty and painting comes later from the message
    // loop, so a change made through the returned reference is still in time for that paint.
    knob.repaint();
    return knob.ringGradient;
}

// A ring gradient entry: read from the gradient; written always, through
// EditRingGradient.
AttributeEntry RingGradientEntry(int32_t kind, AttributeValue defaultValue,
                                 std::function<AttributeValue(const Gradient&)> get,
                                 std::function<void(Gradient&, const AttributeValue&)> set)
{
    // Wraps two functions that know nothing but Gradient into an entry that works on a holder.
    // Both are copied into the lambdas, since the entry is used long after the arguments are gone.
    return MakeAttributeEntry(
        kind, std::move(defaultValue),
        [get](const AttributesHolder& holder) -> AttributeValue {
            if (const auto* knob = dynamic_cast<const SoftKnob*>(&holder))
                return get(knob->ringGradient);
            return {};
        },
        [set](AttributesHolder& holder, const AttributeValue& value) {
            // The cast is tested before EditRingGradient is called, so a holder of another type is
            // neither repainted nor written.
            if (auto* knob = dynamic_cast<SoftKnob*>(&holder))
                set(EditRingGradient(*knob), value);
        });
}
} // namespace

// Everything apart from the inner flag keeps the value of a default-built ShadowEffect.
ShadowEffect SoftKnob::InnerShadow()
{
    ShadowEffect shadow;
    shadow.inner = true;
    return shadow;
}

// Compares the whole word, case included, so empty text is an error too. The context and attribute
// arguments serve the message alone: text "over" with context "knob" and attribute
// "center-position" gives "knob: unknown center-position : 'over'".
CenterLayerPosition SoftKnob::ParseCenterShadowPosition(const std::string& text, const std::string& context,
                                                        const std::string& attribute)
{
    if (text == "under-everything")
        return CenterLayerPosition::UnderEverything;
    if (text == "over-outlines")
        return CenterLayerPosition::OverOutlines;
    if (text == "over-outlines-ring")
        return CenterLayerPosition::OverOutlinesRing;
    // No return follows, so this macro has to leave the function by throwing.
    THROW_CEXCEPTION(context + ": unknown " + attribute + " : '" + text + "'");
}

// Works like ParseCenterShadowPosition but with a fixed message, because the two ring attributes
// that use it are not told apart in the error text.
RingShadowPosition SoftKnob::ParseRingShadowPosition(const std::string& text, const std::string& context)
{
    if (text == "all")
        return RingShadowPosition::All;
    if (text == "foreground")
        return RingShadowPosition::Foreground;
    if (text == "background")
        return RingShadowPosition::Background;
    THROW_CEXCEPTION(context + ": unknown ring shadow position : '" + text + "'");
}

// The style node is looked up first and given to the reader along with the node itself. Steps
// write directly into this knob, so when one of them throws, the members set by earlier steps have
// already changed.
void SoftKnob::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The qualified name switches off virtual dispatch: this read uses the SoftKnob list even when
    // the object is of a derived class.
    SoftKnob::DescribeAttributes().ReadXml(*this, read, kSliderViewSteps);
}

// ---- Slots

bool SoftKnob::CreateSlot(const std::string& name)
{
    using TextSlot = void(const std::string&);
    // Registers a slot that parses one hex colour and stores it in each target. The targets point
    // into this knob and the slot also keeps this, so the slot must not be called after the knob
    // is destroyed.
    const auto colourSlot = [&](std::initializer_list<juce::Colour*> targets) {
        // An initializer_list does not keep its elements alive beyond the call, so the pointers
        // are copied into a vector that the slot can own.
        std::vector<juce::Colour*> fields(targets);
        RegisterSlot<TextSlot>(name, [this, fields](const std::string& text) {
            for (juce::Colour* field : fields)
                *field = juce::Colour(ParseHexColour(text));
            repaint();
        });
        // Returning true here lets each colour branch below be a single return statement that also
        // reports the name as handled.
        return true;
    };
    if (name == "SetBorderHoverColor")
        return colourSlot({&borderHoverColour});
    // Overwrites the minimum and maximum colours as well, so a knob that had separate ones shows a
    // single value colour after this slot runs.
    if (name == "SetCenterValueColor")
        return colourSlot({&centerValueColour, &centerValueMaxColour, &centerValueMinColour});
    if (name == "SetCenterOuterOutlineColor")
        return colourSlot({&centerOuterOutline.colour});
    if (name == "SetCenterOuterOutlineHoverColor")
        return colourSlot({&centerOuterOutline.hoverColour});
    if (name == "SetCenterTextColor")
        return colourSlot({&centerTextColour});
    if (name == "SetRingHoverColor")
        return colourSlot({&ringHoverColour});
    // The slot takes an integer and treats zero as off; 1, 2 and -1 all switch the outline on.
    if (name == "ShowSpanOutline") {
        RegisterSlot<void(int)>(name, [this](int value) {
            showSpanOutline = value != 0;
            repaint();
        });
        return true;
    }
    if (name == "SetCenterText") {
        RegisterSlot<TextSlot>(name, [this](const std::string& text) {
            centerText = text;
            repaint();
        });
        return true;
    }
    // Reached for names not matched above, which leaves the base slider to accept or refuse them.
    // A name matched above hides a base slot of the same name.
    return ISlider::CreateSlot(name);
}

// ---- Descriptors

// Declared in reading order: ring, centre, outlines, shadows and the rest.
// Each attribute's entry (when it has one) sits with the step reading it; an
// absent attribute keeps the member, resets it to its default, or takes
// another member's value, as each step says.
const AttributesDescription& SoftKnob::DescribeAttributes() const
{
    // Built on the first call and then shared by all knobs for the rest of the program; C++ makes
    // this initialisation run once even with several threads. The captured this belongs to
    // whichever knob came first, so it may serve the build but must not be kept in a step or
    // entry, where it would dangle once that knob is gone.
    static const AttributesDescription description = [this] {
        using V = SoftKnob;
        using Reader = XmlAttributeReader;
        using Outline = CenterOutline;
        // Starts from a copy of the base slider's description, so the steps added below come after
        // the inherited ones and can rely on members those have set.
        AttributesDescription list = ISlider::DescribeAttributes();
        list.className = "softknob";
        // Captures nothing, so each step can hold its own copy. The reader is made anew at each
        // step from the node being read, since the list outlives any single node.
        const auto knobRead = [](const Reader& read) { return ViewAttributeReader(read.node, read.shared); };
        // Supplies the element name that opens the error messages, or an empty string without a
        // node. Copying by length means the name need not end with a null character.
        const auto contextOf = [](const Reader& read) {
            return read.node ? std::string(read.node->name(), read.node->name_size()) : std::string();
        };
        const juce::Colour none(kTransparentWhite);
        using Read = std::function<void(V&, Reader&)>;
        // An attribute with an entry, or (no entry) read from XML only.
        const auto declare = [&](const char* name, std::optional<AttributeEntry> entry, XmlForm form,
                                 std::optional<AttributeValue> xmlDefault, Read read) {
            // With an entry the attribute can be read from XML and also be used by name at run
            // time; without one it exists for the XML read alone.
            if (entry)
                DeclareViewAttribute<V>(list, name, std::move(*entry), form, std::move(xmlDefault), std::move(read));
            else
                AddViewStep<V>(list, name, form, std::move(xmlDefault), std::move(read));
        };
        // For steps that handle several attributes at once or none at all. The name then labels
        // the step and need not match an attribute.
        const auto named = [&](const char* name, Read read) {
            AddViewStep<V>(list, name, XmlForm::kStep, std::nullopt, std::move(read));
        };
        // Returns an optional so that callers can pass std::nullopt in the same place when an
        // attribute gets no entry.
        const auto entryOf = [](int32_t kind, AttributeValue value, auto field) -> std::optional<AttributeEntry> {
            return ViewAttributes::Field(kind, std::move(value), field);
        };
        // Numbers: absent keeps the member, takes a constant, or another member.
        const auto number = [&](const char* name, std::optional<AttributeEntry> entry, float V::*field) {
            // The lambda keeps the name as a bare pointer for as long as the list lives, so
            // callers must pass string literals. The same holds for the other helpers below that
            // capture a name.
            declare(name, std::move(entry), XmlForm::kNumber, std::nullopt,
                    [knobRead, name, field](V& view, Reader& read) {
                        // The member's present value is the fallback, so reading a second node
                        // without this attribute leaves the first node's value in place.
                        view.*field = knobRead(read).Float(name, view.*field);
                    });
        };
        const auto numberOr = [&](const char* name, std::optional<AttributeEntry> entry, float V::*field,
                                  float absent) {
            // The fallback is passed twice: once as the default recorded with the step and once
            // for the lambda that applies it. Unlike number, a missing attribute resets the
            // member.
            declare(name, std::move(entry), XmlForm::kNumber, AttributeValue(absent),
                    [knobRead, name, field, absent](V& view, Reader& read) {
                        view.*field = knobRead(read).Float(name, absent);
                    });
        };
        const auto numberFrom = [&](const char* name, std::optional<AttributeEntry> entry, float V::*field,
                                    float V::*source) {
            // No default is recorded with the step, as it depends on the knob being read.
            declare(name, std::move(entry), XmlForm::kNumber, std::nullopt,
                    [knobRead, name, field, source](V& view, Reader& read) {
                        // Takes the source as it stands at this moment, so the step that reads the
                        // source must be declared earlier.
                        view.*field = knobRead(read).Float(name, view.*source);
                    });
        };
        const auto flag = [&](const char* name, std::optional<AttributeEntry> entry, bool V::*field) {
            declare(name, std::move(entry), XmlForm::kConstantBool, std::nullopt,
                    [knobRead, name, field](V& view, Reader& read) {
                        view.*field = knobRead(read).Bool(name, view.*field);
                    });
        };
        // Differs from flag when a knob is read again: after ring-discrete="true", a node without
        // that attribute sets the member back to false, whereas flag would leave it true.
        const auto flagOr = [&](const char* name, std::optional<AttributeEntry> entry, bool V::*field, bool absent) {
            declare(name, std::move(entry), XmlForm::kConstantBool, AttributeValue(absent),
                    [knobRead, name, field, absent](V& view, Reader& read) {
                        view.*field = knobRead(read).Bool(name, absent);
                    });
        };
        const auto colour = [&](const char* name, std::optional<AttributeEntry> entry, juce::Colour V::*field) {
            declare(name, std::move(entry), XmlForm::kText, std::nullopt,
                    [knobRead, name, field](V& view, Reader& read) {
                        view.*field = knobRead(read).Colour(name, view.*field);
                    });
        };
        const auto colourFrom = [&](const char* name, std::optional<AttributeEntry> entry, juce::Colour V::*field,
                                    juce::Colour V::*source) {
            // Same ordering rule as numberFrom: the source colour must have been read by an
            // earlier step.
            declare(name, std::move(entry), XmlForm::kText, std::nullopt,
                    [knobRead, name, field, source](V& view, Reader& read) {
                        view.*field = knobRead(read).Colour(name, view.*source);
                    });
        };
        const auto real = [](double value) { return AttributeValue(value); };

        // ---- Ring
        number("angle", entryOf(kAttributeDouble, real(2.6703539), &V::angle), &V::angle);
        // Follows "angle": with angle="2.0" and no left-angle, leftAngle becomes 2.0 as well.
        numberFrom("left-angle", std::nullopt, &V::leftAngle, &V::angle);
        number("radius", entryOf(kAttributeDouble, real(1.0), &V::radius), &V::radius);
        numberFrom("hover-radius", std::nullopt, &V::hoverRadius, &V::radius);
        number("ring-thickness", entryOf(kAttributeDouble, real(0.4), &V::ringThickness), &V::ringThickness);
        // One step reads the whole gradient from the attributes starting with "ring-". The style
        // is passed along explicitly, and the matching run-time entries are added at the end of
        // the list.
        named("ring-gradient", [](V& view, Reader& read) {
            Gradient::InitFromXML(view.ringGradient, read.node, read.style, read.shared, view.GetComponentName(),
                                  "ring-");
        });
        flag("ring-gradient-fit", std::nullopt, &V::ringGradientFit);
        flagOr("ring-rounded-corners", entryOf(kAttributeBool, false, &V::ringRoundedCorners), &V::ringRoundedCorners,
               false);
        flagOr("ring-discrete", entryOf(kAttributeBool, false, &V::ringDiscrete), &V::ringDiscrete, false);
        declare("ring-discrete-nb-values", entryOf(kAttributeInt, 0, &V::ringDiscreteNbValues), XmlForm::kInteger,
                std::nullopt, [knobRead](V& view, Reader& read) {
                    view.ringDiscreteNbValues =
                        knobRead(read).Int("ring-discrete-nb-values", view.ringDiscreteNbValues);
                });
        number("ring-discrete-values-radius", entryOf(kAttributeDouble, real(10.0), &V::ringDiscreteValuesRadius),
               &V::ringDiscreteValuesRadius);
        number("ring-outline-thickness", entryOf(kAttributeDouble, real(0.0), &V::ringOutlineThickness),
               &V::ringOutlineThickness);
        flagOr("ring-outline-3D", entryOf(kAttributeBool, false, &V::ringOutline3D), &V::ringOutline3D, false);
        colour("ring-outline-color", entryOf(kAttributeColour, juce::Colour(0xFF808080u), &V::ringOutlineColour),
               &V::ringOutlineColour);
        colour("ring-hover-color", std::nullopt, &V::ringHoverColour);
        // Must stay below "ring-thickness", whose value it copies when absent. The "center-size"
        // step later uses both thicknesses.
        numberFrom("hover-ring-thickness", std::nullopt, &V::hoverRingThickness, &V::ringThickness);
        number("inner-ring-thickness", entryOf(kAttributeDouble, real(0.133), &V::innerRingThickness),
               &V::innerRingThickness);
        flagOr("bipolar", entryOf(kAttributeBool, false, &V::bipolar), &V::bipolar, false);
        // Written out by hand for its check, which needs bipolar from the step just above. Moved
        // before that step, it would test the bipolar value left from before this read.
        declare("reverse-ring-drawing", std::nullopt, XmlForm::kConstantBool, std::nullopt,
                [knobRead, contextOf](V& view, Reader& read) {
                    view.reverseRingDrawing = knobRead(read).Bool("reverse-ring-drawing", view.reverseRingDrawing);
                    if (view.bipolar && view.reverseRingDrawing)
                        THROW_CEXCEPTION(contextOf(read)
                                         + ": bipolar and reverse-ring-drawing can't be used at the same time.");
                });
        flagOr("show-span-outline", entryOf(kAttributeBool, false, &V::showSpanOutline), &V::showSpanOutline, false);
        numberOr("span-glow", entryOf(kAttributeDouble, real(0.0), &V::spanGlow), &V::spanGlow, 0.0f);
        // The entry default is a constant 0.0, but the XML fallback is the knob's span-glow:
        // span-glow="0.5" alone gives a hover glow of 0.5 too.
        numberFrom("span-hover-glow", entryOf(kAttributeDouble, real(0.0), &V::spanHoverGlow), &V::spanHoverGlow,
                   &V::spanGlow);
        number("value-marker-width", entryOf(kAttributeDouble, real(0.03), &V::valueMarkerWidth),
               &V::valueMarkerWidth);
        flag("value-marker-rounded", entryOf(kAttributeBool, false, &V::valueMarkerRounded), &V::valueMarkerRounded);
        declare("background-value-span-min", std::nullopt, XmlForm::kNumber, std::nullopt,
                [knobRead, contextOf](V& view, Reader& read) {
                    view.backgroundValueSpanMin =
                        knobRead(read).Float("background-value-span-min", view.backgroundValueSpanMin);
                    // Checks the minimum by itself: 0 is accepted, 1 is not. Comparing it with the
                    // maximum has to wait for the next step, because the maximum has not been read
                    // yet.
                    if (view.backgroundValueSpanMin < 0.0f || view.backgroundValueSpanMin >= 1.0f)
                        THROW_CEXCEPTION(contextOf(read) + ": value of background-value-span-min should be in [0;1[");
                });
        // Holds the checks that need both ends of the span, so it must follow the minimum and also
        // "ring-outline-3D". They run on defaults too, since the step does not ask whether the
        // attribute is present.
        declare("background-value-span-max", std::nullopt, XmlForm::kNumber, std::nullopt,
                [knobRead, contextOf](V& view, Reader& read) {
                    const std::string context = contextOf(read);
                    view.backgroundValueSpanMax =
                        knobRead(read).Float("background-value-span-max", view.backgroundValueSpanMax);
                    if (view.backgroundValueSpanMax <= 0.0f || view.backgroundValueSpanMax > 1.0f)
                        THROW_CEXCEPTION(context + ": value of background-value-span-max should be in ]0;1]");
                    // Equal ends are refused as well: 0.3 with 0.3 throws, while 0.2 with 0.8
                    // passes.
                    if (view.backgroundValueSpanMin >= view.backgroundValueSpanMax)
                        THROW_CEXCEPTION(context
                                         + ": value of background-value-span-min should be strictly less than value of "
                                           "background-value-span-max");
                    // A 3D outline accepts nothing but the full span. Exact comparison works
                    // because 0 and 1 have exact float values; a span of 0.2 to 0.8 that passed
                    // the checks above is rejected here.
                    if (view.ringOutline3D
                        && (view.backgroundValueSpanMin != 0.0f || view.backgroundValueSpanMax != 1.0f))
                        THROW_CEXCEPTION(context
                                         + ": background-value-span-min and background-value-span-max can't be used "
                                           "with ring-outline-3D");
                });

        // ---- Centre
        colour("center-color", CentreColourEntry(&V::centerColour), &V::centerColour);
        flagOr("center-gradient", entryOf(kAttributeBool, false, &V::centerGradientOn), &V::centerGradientOn, false);
        // Separate from the "center-gradient" switch above: this reads the gradient's contents,
        // whether or not the switch is on.
        named("center-gradient-colours", [](V& view, Reader& read) {
            Gradient::InitFromXML(view.centerGradient, read.node, read.style, read.shared, view.GetComponentName(),
                                  "center-");
        });
        // No hover colour: the plain one.
        declare("center-hover-color", CentreColourEntry(&V::centerHoverColour), XmlForm::kText,
                std::nullopt, [knobRead](V& view, Reader& read) {
                    view.centerHoverColour = knobRead(read).Colour("center-hover-color", view.centerHoverColour);
                    // Tests the colour and not the attribute's presence, so a hover colour
                    // explicitly given as no colour is replaced too. It needs centerColour from
                    // the earlier "center-color" step.
                    if (IsNoColour(view.centerHoverColour))
                        view.centerHoverColour = view.centerColour;
                });
        // Comes before the minimum and maximum colours, which copy it when they are absent.
        colour("center-value-color", CentreColourEntry(&V::centerValueColour), &V::centerValueColour);
        colourFrom("center-value-min-color", entryOf(kAttributeColour, none, &V::centerValueMinColour),
                   &V::centerValueMinColour, &V::centerValueColour);
        colourFrom("center-value-max-color", entryOf(kAttributeColour, none, &V::centerValueMaxColour),
                   &V::centerValueMaxColour, &V::centerValueColour);
        number("center-value-thickness", entryOf(kAttributeDouble, real(0.2), &V::centerValueThickness),
               &V::centerValueThickness);
        number("center-value-width", entryOf(kAttributeDouble, real(0.6), &V::centerValueWidth), &V::centerValueWidth);
        number("center-value-start", entryOf(kAttributeDouble, real(0.0), &V::centerValueStart), &V::centerValueStart);
        flag("center-text-display", entryOf(kAttributeBool, false, &V::centerTextDisplay), &V::centerTextDisplay);
        flag("center-text-display-value", entryOf(kAttributeBool, false, &V::centerTextDisplayValue),
             &V::centerTextDisplayValue);
        flag("center-text-value-unit-display", entryOf(kAttributeBool, false, &V::centerTextValueUnitDisplay),
             &V::centerTextValueUnitDisplay);
        flag("center-text-value-display-mapping", entryOf(kAttributeBool, true, &V::centerTextValueDisplayMapping),
             &V::centerTextValueDisplayMapping);
        flag("center-text-auto-rotate", entryOf(kAttributeBool, false, &V::centerTextAutoRotate),
             &V::centerTextAutoRotate);
        number("center-text-size", entryOf(kAttributeDouble, real(20.0), &V::centerTextSize), &V::centerTextSize);
        colour("center-text-color", entryOf(kAttributeColour, juce::Colour(0xFFFFFFFFu), &V::centerTextColour),
               &V::centerTextColour);
        // Has no entry, so the font is chosen from XML alone. FontOf absorbs a CException from the
        // font manager, so such a failure does not end the read.
        declare("center-text-font", std::nullopt, XmlForm::kText, std::nullopt, [knobRead](V& view, Reader& read) {
            view.centerTextFont = FontOf(knobRead(read).Text("center-text-font", "Vellmar.ttf"));
        });
        // Absent text clears the member, so a label from an earlier read does not survive.
        declare("center-text", entryOf(kAttributeString, std::string(), &V::centerText), XmlForm::kText,
                AttributeValue(std::string()), [knobRead](V& view, Reader& read) {
                    view.centerText = knobRead(read).Text("center-text", {});
                });
        flagOr("center-value-display-as-icon", entryOf(kAttributeBool, false, &V::centerValueDisplayAsIcon),
               &V::centerValueDisplayAsIcon, false);
        colour("center-value-icon-color", entryOf(kAttributeColour, none, &V::centerValueIconColour),
               &V::centerValueIconColour);
        // The icon font is the library's own; the text defaults to its glyph U+E913.
        declare("center-value-icon-text", entryOf(kAttributeString, std::string(), &V::centerValueIconText),
                XmlForm::kText, AttributeValue(std::string("\xEE\xA4\x93")), [knobRead](V& view, Reader& read) {
                    // Loaded at each read, even when the icon display is off, so switching the
                    // icon on later finds its font in place.
                    view.iconFont = FontOf("Vellmar.ttf");
                    view.centerValueIconText = knobRead(read).Text("center-value-icon-text", "\xEE\xA4\x93");
                });
        number("center-value-icon-size", std::nullopt, &V::centerValueIconSize);
        number("center-value-icon-position", entryOf(kAttributeDouble, real(1.0), &V::centerValueIconPosition),
               &V::centerValueIconPosition);
        number("hittest-radius", std::nullopt, &V::hittestRadius);
        flag("rounded-center-value", entryOf(kAttributeBool, false, &V::roundedCenterValue), &V::roundedCenterValue);
        // The sizes as read, then fitted with the ring thicknesses.
        list.Add("center-size", ViewAttributes::Field(kAttributeDouble, 0.0, &V::centerSize));
        // Depends on earlier steps for ring thickness, hover ring thickness and the three centre
        // colours, so it has to stay below them.
        named("center-size", [knobRead](V& view, Reader& read) {
            const ViewAttributeReader attributes = knobRead(read);
            view.centerSize = attributes.Float("center-size", 0.0f);
            // Falls back on the size as read, before the fitting below: center-size="0.5" alone
            // gives both sizes 0.5 to start with, and each is then fitted against its own ring
            // thickness.
            view.hoverCenterSize = attributes.Float("hover-center-size", view.centerSize);
            // The XML colour steps store colours without touching this flag, so it is worked out
            // here once the three are known.
            view.hasCenter = CentreIsActive(view);
            ApplyKnobSizeRule(view.centerSize, view.ringThickness);
            ApplyKnobSizeRule(view.hoverCenterSize, view.hoverRingThickness);
        });

        // ---- Outlines: each group read from its prefixed attributes.
        const auto outline = [&](const std::string& prefix, Outline V::*member, bool gradient, Read read) {
            const auto add = [&](const std::string& name, AttributeEntry entry) { list.Add(name, std::move(entry)); };
            // These entries reach a field inside a member, hence the two member pointers. Their
            // defaults are not what ReadOutline falls back on, which is partly the values the knob
            // already holds.
            add(prefix, ViewAttributes::Field(kAttributeDouble, 0.0, member, &Outline::width));
            add(prefix + "-contrast", ViewAttributes::Field(kAttributeDouble, 0.1, member, &Outline::contrast));
            add(prefix + "-gradient", ViewAttributes::Field(kAttributeBool, gradient, member, &Outline::gradient));
            add(prefix + "-gradient-angle",
                ViewAttributes::Field(kAttributeDouble, 0.0, member, &Outline::gradientAngle));
            add(prefix + "-gradient-follow-value",
                ViewAttributes::Field(kAttributeBool, false, member, &Outline::gradientFollowValue));
            add(prefix + "-gradient-size",
                ViewAttributes::Field(kAttributeDouble, 1.0, member, &Outline::gradientSize));
            add(prefix + "-gradient-start-color",
                ViewAttributes::Field(kAttributeColour, none, member, &Outline::gradientStartColour));
            add(prefix + "-gradient-end-color",
                ViewAttributes::Field(kAttributeColour, none, member, &Outline::gradientEndColour));
            add(prefix + "-color", ViewAttributes::Field(kAttributeColour, none, member, &Outline::colour));
            add(prefix + "-hover-color", ViewAttributes::Field(kAttributeColour, none, member, &Outline::hoverColour));
            AddViewStep<V>(list, prefix, XmlForm::kStep, std::nullopt, std::move(read));
        };
        // The first group's hover colour defaults to its plain colour just read.
        outline("center-outline", &V::centerOutline, true, [knobRead](V& view, Reader& read) {
            const ViewAttributeReader attributes = knobRead(read);
            ReadOutline(attributes, "center-outline", view.centerOutline, true, view.centerOutline.colour,
                        view.centerOutline.gradientStartColour);
            // Repairs the early default: if the outline was red and the XML gives blue with no
            // hover colour, ReadOutline leaves the hover red, and this makes it blue.
            if (!attributes.Has("center-outline-hover-color"))
                view.centerOutline.hoverColour = view.centerOutline.colour;
        });
        // Here an absent hover colour keeps the member and does not follow the plain colour as in
        // the first group.
        outline("center-outer-outline", &V::centerOuterOutline, false, [knobRead](V& view, Reader& read) {
            ReadOutline(knobRead(read), "center-outer-outline", view.centerOuterOutline, false,
                        view.centerOuterOutline.hoverColour, view.centerOuterOutline.gradientStartColour);
        });
        // When it has no start colour of its own, this group takes the one of the outer outline,
        // so it must be read after that group.
        outline("center-extra-outline", &V::centerExtraOutline, false, [knobRead](V& view, Reader& read) {
            ReadOutline(knobRead(read), "center-extra-outline", view.centerExtraOutline, false,
                        view.centerExtraOutline.hoverColour, view.centerOuterOutline.gradientStartColour);
        });

        // ---- Shadows and the rest
        flagOr("center-shadow", entryOf(kAttributeBool, false, &V::centerShadow), &V::centerShadow, false);
        // Follows "center-shadow": a knob with just center-shadow="true" keeps its shadow while
        // hovered.
        declare("center-hover-shadow", entryOf(kAttributeBool, false, &V::centerHoverShadow), XmlForm::kConstantBool,
                std::nullopt, [knobRead](V& view, Reader& read) {
                    view.centerHoverShadow = knobRead(read).Bool("center-hover-shadow", view.centerShadow);
                });
        // Declares a keyword attribute that is stored as an enum and seen as an integer by its
        // entry. The entry default and the word for an absent attribute are separate arguments, so
        // a change of default has to touch both.
        const auto layerPosition = [&](const char* name, int32_t entryDefault, const char* absent,
                                       CenterLayerPosition V::*field) {
            AttributeEntry entry = ViewAttributes::Field(kAttributeInt, entryDefault, field);
            // Lets the entry accept the same words as the XML and reject others with the same
            // error.
            entry.parser = [name](const std::string& text, const std::string& context) {
                return AttributeValue(static_cast<int>(ParseCenterShadowPosition(text, context, name)));
            };
            declare(name, std::move(entry), XmlForm::kKeyword, std::nullopt,
                    [knobRead, contextOf, name, absent, field](V& view, Reader& read) {
                        view.*field =
                            ParseCenterShadowPosition(knobRead(read).Text(name, absent), contextOf(read), name);
                    });
            // Relies on declare having just appended this attribute's step, so nothing that adds a
            // step may come between. The table has static storage, so its address stays valid as
            // long as the list.
            list.xmlSteps.back().keywords = &kCenterLayerWords;
        };
        layerPosition("center-shadow-position", 0, "under-everything", &V::centerShadowPosition);
        layerPosition("center-position", 2, "over-outlines-ring", &V::centerPosition);
        // JUCE colours carry alpha in the top byte: 0x90 is 144 of 255, a black about 56% opaque.
        colour("shadow-color", entryOf(kAttributeColour, juce::Colour(0x90000000u), &V::shadowColour),
               &V::shadowColour);
        number("shadow-offset-x-factor", entryOf(kAttributeDouble, real(4.0), &V::shadowOffsetXFactor),
               &V::shadowOffsetXFactor);
        number("shadow-offset-y-factor", entryOf(kAttributeDouble, real(4.0), &V::shadowOffsetYFactor),
               &V::shadowOffsetYFactor);
        number("center-shadow-size", std::nullopt, &V::centerShadowSize);
        // An absent hover colour copies the shadow-color of this knob, read a few steps above, and
        // not the constant given to the entry.
        colourFrom("shadow-hover-color", entryOf(kAttributeColour, juce::Colour(0x90000000u), &V::shadowHoverColour),
                   &V::shadowHoverColour, &V::shadowColour);
        colour("border-hover-color", entryOf(kAttributeColour, none, &V::borderHoverColour), &V::borderHoverColour);
        flag("hover-color-on-ring", entryOf(kAttributeBool, true, &V::hoverColourOnRing), &V::hoverColourOnRing);
        colour("max-angle-color", entryOf(kAttributeColour, none, &V::maxAngleColour), &V::maxAngleColour);
        number("bipolar-side-opacity", entryOf(kAttributeDouble, real(1.0), &V::bipolarSideOpacity),
               &V::bipolarSideOpacity);
        // The noise texture and its opacity, only with "center-noise" on.
        named("center-noise", [knobRead](V& view, Reader& read) {
            const ViewAttributeReader attributes = knobRead(read);
            // With the attribute missing or false, none of the three members is written, so noise
            // set by an earlier read stays on.
            if (attributes.Has("center-noise") && attributes.Bool("center-noise", false)) {
                view.centerNoise = true;
                view.SetImageAttribute("center-noise-texture", attributes.Text("center-noise-texture", {}), true);
                view.centerNoiseAlpha = attributes.Float("center-noise-alpha", 1.0f);
            }
        });
        flagOr("features-intercept-center", std::nullopt, &V::featuresInterceptCenter, false);
        // Same pattern as layerPosition, but both ring attributes share the default "all", so no
        // default is passed in.
        const auto ringPosition = [&](const char* name, RingShadowPosition V::*field) {
            AttributeEntry entry = ViewAttributes::Field(kAttributeInt, 0, field);
            entry.parser = [](const std::string& text, const std::string& context) {
                return AttributeValue(static_cast<int>(ParseRingShadowPosition(text, context)));
            };
            declare(name, std::move(entry), XmlForm::kKeyword, std::nullopt,
                    [knobRead, contextOf, name, field](V& view, Reader& read) {
                        view.*field = ParseRingShadowPosition(knobRead(read).Text(name, "all"), contextOf(read));
                    });
            // Must come directly after declare, for the step it changes is the last one in the
            // list.
            list.xmlSteps.back().keywords = &kRingShadowWords;
        };
        ringPosition("ring-inner-shadow-position", &V::ringInnerShadowPosition);
        ringPosition("ring-drop-shadow-position", &V::ringDropShadowPosition);
        // Each shadow read from all of its prefixed attributes; the shadow
        // records have no entries.
        const auto shadow = [&](const char* prefix, ShadowEffect V::*member, bool inner) {
            const std::string base(prefix);
            AddViewStep<V>(list, base + "shadow-effect", XmlForm::kStep, std::nullopt,
                           [prefix, member, inner](V& view, Reader& read) {
                               // The inner flag is set after parsing, so the kind of shadow is
                               // decided by the member it is stored in, whatever Parse leaves
                               // there.
                               ShadowEffect::Parse(view.*member, read.node, read.style, read.shared, prefix);
                               (view.*member).inner = inner;
                           });
        };
        shadow("ring-inner-", &V::ringInnerShadow, true);
        shadow("ring-drop-", &V::ringDropShadow, false);
        shadow("center-value-drop-", &V::centerValueDropShadow, false);
        // Keeps the address of the shared context without owning it. The ring shadow entries below
        // reach the numeric constants through it, so the context must outlive their use on this
        // knob.
        named("build-context", [](V& view, Reader& read) { view.sharedContext = &read.shared; });
        // The ring shadows' own descriptors; the centre value's shadow has none.
        for (const auto& [prefix, member] : {std::pair{"ring-inner-", &V::ringInnerShadow},
                                             std::pair{"ring-drop-", &V::ringDropShadow}}) {
            // Gives the shadow entries a way from a holder to the shadow inside it, once for
            // writing and once for reading; another kind of holder yields null. The member is
            // captured under a new name because C++17 does not let a lambda capture a structured
            // binding directly.
            const FieldAccess<ShadowEffect> access(
                [member = member](AttributesHolder& holder) -> ShadowEffect* {
                    V* view = dynamic_cast<V*>(&holder);
                    return view ? &(view->*member) : nullptr;
                },
                [member = member](const AttributesHolder& holder) -> const ShadowEffect* {
                    const V* view = dynamic_cast<const V*>(&holder);
                    return view ? &(view->*member) : nullptr;
                });
            // The constants are looked up from the holder at each use, because the list is shared
            // while each knob may have been read with a different context.
            AddShadowAttributes(list, prefix, access,
                                [](const AttributesHolder& holder) -> const ArithmeticExpression::HashedConstants* {
                                    const V* view = dynamic_cast<const V*>(&holder);
                                    // Null covers two cases: the holder is not a SoftKnob, or the
                                    // knob has no context stored.
                                    return view && view->sharedContext ? &view->sharedContext->numericConstants
                                                                       : nullptr;
                                });
        }
        // The ring gradient's entries, last; read from XML by "ring-gradient".
        list.Add("ring-gradient-size",
                 RingGradientEntry(
                     kAttributeDouble, 1.0,
                     [](const Gradient& g) { return AttributeValue(static_cast<double>(g.size)); },
                     [](Gradient& g, const AttributeValue& v) { g.size = static_cast<float>(v); }));
        // Handed out as a 64-bit integer and narrowed to int when written back.
        list.Add("ring-gradient-type",
                 RingGradientEntry(
                     kAttributeInt, 0, [](const Gradient& g) { return AttributeValue(static_cast<int64_t>(g.type)); },
                     [](Gradient& g, const AttributeValue& v) { g.type = static_cast<int>(v); }));
        list.Add("ring-mirror-gradient",
                 RingGradientEntry(
                     kAttributeBool, false, [](const Gradient& g) { return AttributeValue(g.mirror); },
                     [](Gradient& g, const AttributeValue& v) { g.mirror = static_cast<bool>(v); }));
        // The colours travel as one text, so a write replaces the full set of stops and cannot
        // change a single one.
        list.Add("ring-gradient-color",
                 RingGradientEntry(
                     kAttributeString, std::string(),
                     [](const Gradient& g) { return AttributeValue(g.ColoursToText()); },
                     [](Gradient& g, const AttributeValue& v) {
                         // Parsing finishes before the assignment, so if it throws, the old stops
                         // remain; the repaint has been requested by then in any case.
                         g.stops = Gradient::ParseColours(static_cast<const std::string&>(v), nullptr);
                     }));
        list.Add("ring-gradient-direction",
                 RingGradientEntry(
                     kAttributeString, std::string("down"),
                     [](const Gradient& g) { return AttributeValue(g.DirectionToText()); },
                     [](Gradient& g, const AttributeValue& v) {
                         // The four numbers are the start point and then the end point, x before
                         // y. They are parsed into a local first, so a failure cannot leave the
                         // gradient with a mixture of old and new coordinates.
                         const std::array<float, 4> d =
                             Gradient::ParseDirection(static_cast<const std::string&>(v), {});
                         g.x0 = d[0];
                         g.y0 = d[1];
                         g.x1 = d[2];
                         g.y1 = d[3];
                     }));
        return list;
    }();
    // A reference to the shared static list, valid until the program ends; callers do not own it.
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
