/*
 * Builds the single table that describes the attributes common to these widgets, serving both
 * access by name at run time and reading from XML. An entry pairs a default with a getter and a
 * setter that reach the widget through a generic holder, while a step reads one attribute or a
 * related group from XML. The order of the declarations is the reading order, so steps that divide
 * by the size must stay behind those that compute and apply it. Small factories near the top
 * produce the repeated entry shapes, and one long builder puts them together with the special
 * cases. The result is built on first use and then shared, so the stored lambdas hold no widget
 * and are given one on each call.
 */
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/stlutils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The cast is unchecked: a holder that is not a SmartComponent is undefined behaviour, so entries
// and steps using it must only be called with a widget.
SmartComponent& Widget(AttributesHolder& holder)
{
    return static_cast<SmartComponent&>(holder);
}

// Getters receive a const holder and come through this overload. Where a getter needs a non-const
// accessor, such as GetHoverSet, it adds a const_cast at the call.
const SmartComponent& Widget(const AttributesHolder& holder)
{
    return static_cast<const SmartComponent&>(holder);
}

// An entry over a plain field of the widget: a write that changes the value
// stores it and repaints the widget.
template <typename Field>
AttributeEntry FieldEntry(int32_t kind, const AttributeValue& defaultValue, Field SmartComponent::*field)
{
    // The member pointer is captured by value in both lambdas, so the entry belongs to no
    // particular widget and one copy can serve them all.
    AttributeEntry entry;
    entry.kind = kind;
    entry.value = defaultValue;
    entry.getter = [field](const AttributesHolder& holder) {
        // A string field is handed to Referencing as it stands in the widget; other types go
        // through the plain AttributeValue constructor. The choice is made at compile time, so
        // only the matching branch has to compile for a given Field.
        if constexpr (std::is_same_v<Field, std::string>)
            return AttributeValue::Referencing(Widget(holder).*field);
        else
            return AttributeValue(Widget(holder).*field);
    };
    entry.setter = [field](AttributesHolder& holder, const AttributeValue& value) {
        // Converting into a local of the field's own type first makes the comparison below like
        // with like, and a conversion that throws leaves the widget untouched.
        Field converted;
        if constexpr (std::is_same_v<Field, std::string>)
            converted = static_cast<const std::string&>(value);
        else
            converted = static_cast<Field>(value);
        SmartComponent& widget = Widget(holder);
        // Writing the value already held stops here and costs no repaint. For a double the
        // comparison is exact, so even a tiny difference is stored and painted.
        if (widget.*field == converted)
            return;
        widget.*field = converted;
        widget.repaint();
    };
    return entry;
}

// The entries of a drawable set again under the prefix, acting on the set
// that `set` picks from the widget.
template <typename Pick>
void AddPrefixedSet(AttributesDescription& description, const std::string& prefix, Pick set)
{
    // The temporary drawable is destroyed at the end of this statement while the loop goes on
    // using the description, so that description has to outlive the object it was asked from.
    const AttributesDescription& own = ADrawable(std::string()).DescribeAttributes();
    for (const auto& [name, source] : own.attributes) {
        // Starting from a copy keeps the kind, the default and whatever else the source entry
        // carries; only the two accessors are replaced.
        AttributeEntry entry = source;
        // The original getter is captured by value and called with the picked set as its holder,
        // not the widget. The const_cast is there because the pickers take a non-const widget;
        // this path only reads.
        entry.getter = [set, get = source.getter](const AttributesHolder& holder) {
            return get(set(const_cast<SmartComponent&>(Widget(holder))));
        };
        // The same redirection for writes: the value passes through unchanged, and the drawable's
        // own setter decides what storing it involves.
        entry.setter = [set, put = source.setter](AttributesHolder& holder, const AttributeValue& value) {
            put(set(Widget(holder)), value);
        };
        // An attribute called N in the drawable's table becomes "hover-N" or "disable-N" here. XML
        // steps are not carried over by this loop, only entries.
        description.Add(prefix + name, std::move(entry));
    }
}

// Two member pointers are chained: the first picks a drawable from the widget, the second reads or
// writes a colour on it. One factory thus covers background, text and border.
AttributeEntry SetColourEntry(ADrawable& (SmartComponent::*set)(), uint32_t (ADrawable::*get)() const,
                              void (ADrawable::*put)(uint32_t))
{
    // The drawable keeps colours as 32-bit ARGB numbers while the attribute is a juce::Colour, so
    // the getter wraps the number and the setter unwraps it with getARGB().
    return MakeAttributeEntry(
        kAttributeColour, juce::Colour(kTransparentWhite),
        [set, get](const AttributesHolder& holder) {
            // The set accessor is a non-const member, hence the const_cast on a holder that is
            // only being read.
            return AttributeValue(juce::Colour(((const_cast<SmartComponent&>(Widget(holder)).*set)().*get)()));
        },
        [set, put](AttributesHolder& holder, const AttributeValue& value) {
            ((Widget(holder).*set)().*put)(static_cast<juce::Colour>(value).getARGB());
        });
}

// Reaches one integer inside the widget's flexItem. The default is a parameter because it differs
// between attributes, for example -1 for "max-width" and 0 for "min-width".
AttributeEntry FlexEntry(int defaultValue, int FlexItemAttributes::*field)
{
    return MakeAttributeEntry(
        kAttributeInt, defaultValue,
        [field](const AttributesHolder& holder) { return AttributeValue(Widget(holder).flexItem.*field); },
        [field](AttributesHolder& holder, const AttributeValue& value) {
            // Only stores the number: unlike FieldEntry, nothing is compared and no repaint is
            // asked for.
            Widget(holder).flexItem.*field = static_cast<int>(value);
        });
}

// Presents one value of the integer resizeMode as a bool. Several such entries look at the same
// field, so at most one of those with distinct modes reads true at a time.
AttributeEntry ResizeModeEntry(int mode)
{
    return MakeAttributeEntry(
        kAttributeBool, false, [mode](const AttributesHolder& holder) { return AttributeValue(Widget(holder).resizeMode == mode); },
        [mode](AttributesHolder& holder, const AttributeValue& value) {
            // Writing false changes nothing, so one flag cannot clear a mode chosen by another.
            // With resizeMode at 2, false on "using-desktop-scale" leaves 2, whereas true there
            // stores 3 and makes "using-scale" read false.
            if (static_cast<bool>(value))
                Widget(holder).resizeMode = mode;
        });
}

// Passed to the exception together with a line number, to tell where a step failed.
constexpr const char* kStepSource = "duvezezorizido/src/DeclarativeUI/SmartComponent";

// The line is a parameter because __LINE__ expands where it is written: callers pass their own, so
// the exception points at the failing step and not at this helper. Being noreturn, it lets callers
// go on to use what they have just checked.
[[noreturn]] void FailStep(const std::string& message, int line)
{
    throw CException(message, kStepSource, line);
}

// The int written in decimal that the whole text is; none for another text
// or a value beyond int.
std::optional<int> DecimalInt(const std::string& text)
{
    // std::stoi skips leading white space, so " 5" would pass without this test on the first
    // character. It also turns away empty text before text[0] is relied on.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+'))
        return std::nullopt;
    // Receives how many characters std::stoi consumed, which is how trailing text is noticed.
    size_t used = 0;
    try {
        // For "12px" the parse gives 12 but consumes 2 of 4 characters, so the text is refused;
        // "+7" consumes both and gives 7. Base 10 makes "0x10" stop after the "0", which is
        // refused as well.
        const int value = std::stoi(text, &used, 10);
        if (used == text.size())
            return value;
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    // Reached on leftover characters, on a lone sign (invalid_argument) and on numbers such as
    // 2147483648 (out_of_range), so callers see one kind of failure and no exception for bad text.
    return std::nullopt;
}

// The numbers are what alignSelf stores, so changing one changes the meaning of values already
// held by widgets and of the entry's default 0.
const std::map<std::string, int>& AlignmentNames()
{
    // Static because the "align-self" step keeps a pointer to this map, which must therefore stay
    // valid as long as the description does.
    static const std::map<std::string, int> names{
        {"auto-align", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}, {"stretch", 4}};
    return names;
}

// A flex-item integer (at most INT32_MAX), written whether present or not;
// its entry's default is the value read when absent (the member's initial
// value, kept outside a flex container, is FlexItemAttributes').
void DeclareFlexInteger(AttributesDescription& description, const std::string& name, int xmlDefault,
                        int FlexItemAttributes::*field)
{
    // The same xmlDefault feeds the entry, the recorded XML default and the read itself, so the
    // three cannot drift apart. The lambda copies the name, since it is called long after the
    // reference parameter has gone.
    description.Declare(
        name, FlexEntry(xmlDefault, field), XmlForm::kInteger, AttributeValue(xmlDefault),
        [name, xmlDefault, field](AttributesHolder& holder, XmlAttributeReader& read) {
            // Assigns without asking whether the attribute is there: when "max-width" is missing,
            // -1 replaces whatever the field held.
            Widget(holder).flexItem.*field = read.Integer(name, xmlDefault);
        },
        SmartComponent::kFlexItemSteps);
}

// A fraction of a size that is finite and whose pixels an int holds.
bool FitsPixels(double fraction, double size)
{
    // A fraction of 30000000 on a size of 100 makes 3e9 pixels, beyond 2147483647, and is refused.
    // NaN and infinity fail the first test, and a product that overflows to infinity fails the
    // second. The absolute value makes the limit the same on both sides of zero.
    return std::isfinite(fraction) && std::abs(fraction * size) <= static_cast<double>(INT32_MAX);
}

// A reading step that is not one attribute.
XmlStep NamedStep(std::string name, XmlStep::Read read)
{
    // Only the name and the function are filled in; form, default and keywords keep the initial
    // values of XmlStep, as no single attribute stands behind the step.
    XmlStep step;
    step.name = std::move(name);
    step.read = std::move(read);
    return step;
}

// An attribute read from XML that has no entry.
XmlStep XmlOnly(std::string name, XmlForm form, std::optional<AttributeValue> xmlDefault, XmlStep::Read read)
{
    // The step records how the text is written and what applies when it is absent. Without an
    // entry beside it, the attribute can be given in XML but not read or written by name through
    // the table.
    XmlStep step = NamedStep(std::move(name), std::move(read));
    step.form = form;
    step.xmlDefault = std::move(xmlDefault);
    return step;
}

} // namespace

// Declared in reading order: each attribute read from XML with its step, the
// steps that are not one attribute between them; the entries of attributes
// that such a step reads sit beside it.
AttributesDescription SmartComponent::BuildSharedDescription()
{
    using Reader = XmlAttributeReader;
    using Holder = AttributesHolder;
    // Also an unchecked cast: the reader handed to the steps that use it must really be an
    // XmlReadState, the type that adds the computed w and h. The lambda captures nothing, so the
    // steps can copy it freely.
    const auto stateOf = [](Reader& read) -> XmlReadState& { return static_cast<XmlReadState&>(read); };

    // The table starts as a copy of the drawable's, so the widget answers to those attribute names
    // as well, next to the prefixed ones added below.
    AttributesDescription description = ADrawable(std::string()).DescribeAttributes();
    description.className = "smartcomponent";
    // The sets read their attributes through their own tables' steps (the
    // step "drawable-sets"); the widget's table keeps their entries only.
    description.xmlSteps.clear();
    // The written return type matters: a deduced one would drop the reference and yield a drawable
    // by value instead of the set that lives in the widget.
    AddPrefixedSet(description, "hover-", [](SmartComponent& widget) -> ADrawable& { return widget.GetHoverSet(); });
    AddPrefixedSet(description, "disable-",
                   [](SmartComponent& widget) -> ADrawable& { return widget.GetDisabledSet(); });

    // Set by the builder, not read here.
    description.Add("title", MakeAttributeEntry(
                                 kAttributeString, std::string(),
                                 [](const AttributesHolder& holder) {
                                     return AttributeValue::Referencing(Widget(holder).GetName());
                                 },
                                 [](AttributesHolder& holder, const AttributeValue& value) {
                                     // Goes through SetComponentName, not a field, and the entry
                                     // carries kAttributeNotCopied, the only one declared here
                                     // that does.
                                     Widget(holder).SetComponentName(static_cast<const std::string&>(value));
                                 },
                                 kAttributeNotCopied));

    // Heads the list once the drawable's steps have been cleared, so it runs ahead of the flex,
    // geometry and expression steps below.
    description.AddXmlStep(NamedStep("parent-constants", [stateOf](Holder& holder, Reader& read) {
        Widget(holder).ReadParentConstants(stateOf(read));
    }));

    // Comes before the single flex attributes. When those run they assign their fields even if
    // absent from the XML, so moving this step behind them would change which write comes last.
    description.AddXmlStep(NamedStep("flex-item", [](Holder& holder, Reader& read) {
        Widget(holder).ReadFlexItemAttributes(read.node, read.style, read.shared);
    }));
    // Limits on the maximum side and "flex" fall back to -1, while the order, the minimums and the
    // margins fall back to 0.
    DeclareFlexInteger(description, "flex-order", 0, &FlexItemAttributes::order);
    DeclareFlexInteger(description, "flex", -1, &FlexItemAttributes::flex);
    DeclareFlexInteger(description, "min-width", 0, &FlexItemAttributes::minWidth);
    DeclareFlexInteger(description, "max-width", -1, &FlexItemAttributes::maxWidth);
    DeclareFlexInteger(description, "min-height", 0, &FlexItemAttributes::minHeight);
    DeclareFlexInteger(description, "max-height", -1, &FlexItemAttributes::maxHeight);
    DeclareFlexInteger(description, "flex-margin-left", 0, &FlexItemAttributes::marginLeft);
    DeclareFlexInteger(description, "flex-margin-right", 0, &FlexItemAttributes::marginRight);
    DeclareFlexInteger(description, "flex-margin-top", 0, &FlexItemAttributes::marginTop);
    DeclareFlexInteger(description, "flex-margin-bottom", 0, &FlexItemAttributes::marginBottom);
    // The default true appears three times, in the entry, in the step's record and in the read.
    // They have to be changed together, or the table would announce another value than the one an
    // absent attribute gives.
    description.Declare(
        "force-scale-resize",
        MakeAttributeEntry(
            kAttributeBool, true,
            [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).flexItem.forceScaleResize); },
            [](AttributesHolder& holder, const AttributeValue& value) {
                // A plain store like the other flex fields; nothing is laid out again from here.
                Widget(holder).flexItem.forceScaleResize = static_cast<bool>(value);
            }),
        XmlForm::kConstantBool, AttributeValue(true),
        [](Holder& holder, Reader& read) {
            Widget(holder).flexItem.forceScaleResize = read.ConstantBool("force-scale-resize", true);
        },
        kFlexItemSteps);
    // The entry exposes a plain integer while XML takes a word: "center" is stored as 3. The
    // entry's default 0 and the XML default 0 are the number of "auto-align".
    description.Declare(
        "align-self", FlexEntry(0, &FlexItemAttributes::alignSelf), XmlForm::kKeyword, AttributeValue(0),
        [](Holder& holder, Reader& read) {
            // An absent attribute is turned into its default word and takes the same lookup as a
            // written one, so the field is assigned in both cases.
            const std::string align = read.Has("align-self") ? read.Text("align-self") : std::string("auto-align");
            // The match is exact, upper and lower case included: "Center" is not found and ends in
            // the exception below.
            const auto found = AlignmentNames().find(align);
            if (found == AlignmentNames().end())
                FailStep(align + ": '" + align + "' doesn't exist.", __LINE__);
            Widget(holder).flexItem.alignSelf = found->second;
        },
        kFlexItemSteps);
    // back() is the step that the Declare just above appended, so nothing may be declared between
    // the two. The pointer stays valid because the map is a function-local static.
    description.xmlSteps.back().keywords = &AlignmentNames();

    // Read by the geometry step (with "offset-x", "offset-y", "center-x" and
    // "center-y", which have no entries).
    description.AddXmlStep(NamedStep("geometry", [stateOf](Holder& holder, Reader& read) {
        // Gets the whole read state and not just the node, since position and size depend on each
        // other and later steps need the computed numbers.
        Widget(holder).ReadGeometry(stateOf(read));
    }));
    description.Add("x", MakeAttributeEntry(
                             kAttributeInt, 0, [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).getX()); },
                             [](AttributesHolder& holder, const AttributeValue& value) {
                                 // setTopLeftPosition takes both coordinates, so the other one is
                                 // read back and passed on: a widget at (10, 20) given x = 30
                                 // moves to (30, 20).
                                 SmartComponent& widget = Widget(holder);
                                 widget.setTopLeftPosition(static_cast<int>(value), widget.getY());
                             }));
    description.Add("y", MakeAttributeEntry(
                             kAttributeInt, 0, [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).getY()); },
                             [](AttributesHolder& holder, const AttributeValue& value) {
                                 // The mirror of "x": the current x is kept and only y changes.
                                 SmartComponent& widget = Widget(holder);
                                 widget.setTopLeftPosition(widget.getX(), static_cast<int>(value));
                             }));
    // Width and height go through the widget's own SetWidth and SetHeight, while the position uses
    // JUCE's call directly.
    description.Add("w", MakeAttributeEntry(
                             kAttributeInt, 0,
                             [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).getWidth()); },
                             [](AttributesHolder& holder, const AttributeValue& value) {
                                 Widget(holder).SetWidth(static_cast<int>(value));
                             }));
    description.Add("h", MakeAttributeEntry(
                             kAttributeInt, 0,
                             [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).getHeight()); },
                             [](AttributesHolder& holder, const AttributeValue& value) {
                                 Widget(holder).SetHeight(static_cast<int>(value));
                             }));
    description.AddImageAttribute("bg-image");

    // No XML default is recorded, because an absent attribute leaves the widget's current value
    // alone. The XML read also stores the field directly, without the comparison and repaint that
    // the entry's setter does.
    description.Declare("check-bounds", FieldEntry(kAttributeBool, true, &SmartComponent::checkBounds),
                        XmlForm::kStrictBool, std::nullopt, [](Holder& holder, Reader& read) {
                            if (read.Has("check-bounds"))
                                Widget(holder).checkBounds = read.StrictBool("check-bounds", true);
                        });
    // Unlike "check-bounds", both the entry and the XML read use the accessor, so anything
    // SetShouldSaveBounds does beyond storing happens on either path.
    description.Declare("should-save-bounds",
                        MakeAttributeEntry(
                            kAttributeBool, true,
                            [](const AttributesHolder& holder) {
                                return AttributeValue(Widget(holder).GetShouldSaveBounds());
                            },
                            [](AttributesHolder& holder, const AttributeValue& value) {
                                Widget(holder).SetShouldSaveBounds(static_cast<bool>(value));
                            }),
                        XmlForm::kStrictBool, std::nullopt, [](Holder& holder, Reader& read) {
                            if (read.Has("should-save-bounds"))
                                Widget(holder).SetShouldSaveBounds(read.StrictBool("should-save-bounds", true));
                        });

    // The three together choose the resize mode.
    description.AddXmlStep(NamedStep("resize-mode", [stateOf](Holder& holder, Reader& read) {
        // One step reads the three attributes because they end up in the single integer
        // resizeMode; read separately, the last would overwrite the others.
        Widget(holder).ReadResizeMode(stateOf(read));
    }));
    // Reads true for any mode but 0, so it stays true when "using-scale" or "using-desktop-scale"
    // has chosen 2 or 3.
    description.Add("is-resizing", MakeAttributeEntry(
                                       kAttributeBool, true,
                                       [](const AttributesHolder& holder) {
                                           return AttributeValue(Widget(holder).resizeMode != 0);
                                       },
                                       [](AttributesHolder& holder, const AttributeValue& value) {
                                           // True stores 1 even when the mode was 2 or 3. Code
                                           // setting several of these by name must write
                                           // "is-resizing" first and the scale flag after it, or
                                           // the scale mode is lost.
                                           Widget(holder).resizeMode = static_cast<bool>(value) ? 1 : 0;
                                       }));
    description.Add("using-scale", ResizeModeEntry(2));
    description.Add("using-desktop-scale", ResizeModeEntry(3));

    description.Declare("save-buffer-to-image",
                        MakeAttributeEntry(
                            kAttributeBool, false,
                            [](const AttributesHolder& holder) {
                                return AttributeValue(Widget(holder).IsBufferedToImage());
                            },
                            [](AttributesHolder& holder, const AttributeValue& value) {
                                // With JUCE a buffered component is painted into an image that is
                                // reused until something repaints it, so changes in its look need
                                // a repaint to show.
                                Widget(holder).setBufferedToImage(static_cast<bool>(value));
                            }),
                        XmlForm::kStrictBool, std::nullopt, [](Holder& holder, Reader& read) {
                            if (read.Has("save-buffer-to-image"))
                                Widget(holder).setBufferedToImage(read.StrictBool("save-buffer-to-image", false));
                        });
    // To JUCE, an opaque component promises to fill its whole area when painting, and what lies
    // behind it may be skipped. Setting this on a widget with transparent parts leaves stale
    // pixels there.
    description.Declare("is-opaque",
                        MakeAttributeEntry(
                            kAttributeBool, false,
                            [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).isOpaque()); },
                            [](AttributesHolder& holder, const AttributeValue& value) {
                                Widget(holder).setOpaque(static_cast<bool>(value));
                            }),
                        XmlForm::kStrictBool, std::nullopt, [](Holder& holder, Reader& read) {
                            if (read.Has("is-opaque"))
                                Widget(holder).setOpaque(read.StrictBool("is-opaque", false));
                        });

    // The check and the application of the bounds follow "check-bounds", "should-save-bounds" and
    // the resize mode, so these are already in the widget. Steps further down that use the
    // widget's size rely on both having run.
    description.AddXmlStep(NamedStep("bounds-check", [stateOf](Holder& holder, Reader& read) {
        Widget(holder).CheckDeclaredBounds(stateOf(read));
    }));
    description.AddXmlStep(NamedStep("apply-bounds", [stateOf](Holder& holder, Reader& read) {
        Widget(holder).ApplyDeclaredBounds(stateOf(read));
    }));
    description.AddXmlStep(NamedStep("drawable-sets", [](Holder& holder, Reader& read) {
        Widget(holder).ReadDrawableSets(read.node, read.style, read.shared);
    }));

    // Both from the computed size.
    description.AddXmlStep(XmlOnly("excluded-region", XmlForm::kText, std::nullopt, [stateOf](Holder& holder, Reader& read) {
        if (!read.Has("excluded-region"))
            return;
        // The region ends up as fractions of the widget's size, not pixels. For a width of 200,
        // "c,0,50,20" centres x at 75 and stores 75 / 200 = 0.375 for x and 50 / 200 = 0.25 for
        // the width.
        SmartComponent& widget = Widget(holder);
        const XmlReadState& state = stateOf(read);
        // The size is the one in the read state. Written as a negated test further down, the size
        // check also stops a NaN, which compares false with everything.
        const double w = state.w;
        const double h = state.h;
        // The order is x, y, w, h. A wrong count throws even when the size is 0, because the text
        // is judged before the size is looked at.
        const std::vector<std::string> pieces = stlutils::Split(read.Text("excluded-region"), ",");
        if (pieces.size() != 4)
            FailStep("Excluded region must explicit x, y, w & h coordinates for component " + widget.GetComponentName(),
                     __LINE__);
        // Each piece may be an expression using the numeric constants, not just a literal number.
        const auto number = [&read](const std::string& text) {
            return ArithmeticExpression::Evaluate(text, read.shared.numericConstants);
        };
        // Width and height are evaluated before the position, since a position of "c" is derived
        // from them.
        const double ew = number(pieces[2]);
        const double eh = number(pieces[3]);
        // "c" centres: half of the space left over. A region wider than the widget gives a
        // negative x and sticks out equally on both sides.
        const double ex = pieces[0] == "c" ? (w - ew) * 0.5 : number(pieces[0]);
        const double ey = pieces[1] == "c" ? (h - eh) * 0.5 : number(pieces[1]);
        // A 0 size or a number too large for its pixels stores no region (the
        // zero fractions are inactive).
        if (!(w > 0.0 && h > 0.0))
            return;
        // Checked before they are narrowed to float, which a larger number
        // would not survive.
        const double region[4] = {ex / w, ey / h, ew / w, eh / h};
        // Arranged like the region array, so index i pairs x and width with w, and y and height
        // with h.
        const double sizes[4] = {w, h, w, h};
        // All four are tested before the first is stored, so a bad number leaves the earlier
        // region whole and not half replaced.
        for (size_t i = 0; i < 4; ++i)
            if (!FitsPixels(region[i], sizes[i]))
                return;
        // The fractions are narrowed to float only here, after the range test.
        for (size_t i = 0; i < 4; ++i)
            widget.excludedRegion[i] = static_cast<float>(region[i]);
    }));
    description.AddXmlStep(XmlOnly("extend-painting-bounds-by", XmlForm::kText, std::nullopt, [](Holder& holder, Reader& read) {
        SmartComponent& widget = Widget(holder);
        // Taken as a list from the node or its style, where the excluded region splits one text
        // itself. An empty list means there is nothing to do, so no separate Has test is needed.
        const std::vector<std::string> extension =
            read.shared.GetAttributeList("extend-painting-bounds-by", read.node, read.style, ",");
        if (extension.empty())
            return;
        // The order is left, top, right, bottom: distances outwards from each edge, not a
        // rectangle.
        if (extension.size() != 4)
            FailStep("Extended painting bounds must explicit l, t, r & b offsets for component "
                         + widget.GetComponentName(),
                     __LINE__);
        double offsets[4];
        for (size_t i = 0; i < 4; ++i) {
            // The offsets may be expressions too. A result that is infinite or NaN throws here,
            // whereas the excluded region silently stores nothing in that case.
            offsets[i] = ArithmeticExpression::Evaluate(extension[i], read.shared.numericConstants);
            if (!std::isfinite(offsets[i]))
                FailStep("Extended painting bounds offsets must be finite numbers for component "
                             + widget.GetComponentName(),
                         __LINE__);
        }
        // Read from the widget itself, so the bounds must have been applied by then. Holding the
        // integers as double also keeps the divisions below from truncating.
        const double width = widget.getWidth();
        const double height = widget.getHeight();
        // On a 0 size, or with offsets too large for their pixels, the painting
        // bounds stay the widget's own.
        if (!(width > 0.0 && height > 0.0))
            return;
        // Offsets become a rectangle in fractions of the widget: with width 200, left 10 and right
        // 20, x is -10 / 200 = -0.05 and the width 1 + 30 / 200 = 1.15, that is 230 pixels
        // starting 10 to the left. Zero offsets give 0, 0, 1, 1, the widget itself.
        const double bounds[4] = {-offsets[0] / width, -offsets[1] / height, 1.0 + (offsets[0] + offsets[2]) / width,
                                  1.0 + (offsets[1] + offsets[3]) / height};
        const double sizes[4] = {width, height, width, height};
        // One unfit number abandons the whole rectangle before SetPaintingBounds is called, so no
        // mixture of old and new edges can arise.
        for (size_t i = 0; i < 4; ++i)
            if (!FitsPixels(bounds[i], sizes[i]))
                return;
        widget.SetPaintingBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    }));

    description.Declare("alpha-hit-test",
                        MakeAttributeEntry(
                            kAttributeBool, true,
                            [](const AttributesHolder& holder) { return AttributeValue(!Widget(holder).noAlphaHitTest); },
                            [](AttributesHolder& holder, const AttributeValue& value) {
                                // The field has the opposite sense of the attribute, so getter,
                                // setter and XML read each negate once. Dropping one of the three
                                // would turn the meaning round on that path only.
                                Widget(holder).noAlphaHitTest = !static_cast<bool>(value);
                            }),
                        XmlForm::kStrictBool, std::nullopt, [](Holder& holder, Reader& read) {
                            if (read.Has("alpha-hit-test"))
                                Widget(holder).noAlphaHitTest = !read.StrictBool("alpha-hit-test", true);
                        });
    // A number like the others: read by its leading number only, the written
    // ratio "64/255" would become 64, a threshold no alpha reaches.
    description.Declare("alpha-hit-test-threshold",
                        FieldEntry(kAttributeDouble, 64.0 / 255.0, &SmartComponent::alphaHitTestThreshold),
                        XmlForm::kNumber, std::nullopt, [](Holder& holder, Reader& read) {
                            // Number is called without a default, which is why presence is tested
                            // first. The entry's default is about 0.251 and describes the field;
                            // it is not written when the attribute is missing.
                            if (read.Has("alpha-hit-test-threshold"))
                                Widget(holder).alphaHitTestThreshold = read.Number("alpha-hit-test-threshold");
                        });

    // "intercept-mouse" false reads "allow-click-on-children" with it.
    description.Declare(
        "intercept-mouse",
        MakeAttributeEntry(
            kAttributeBool, true,
            [](const AttributesHolder& holder) {
                // JUCE reports both click flags through reference parameters in one call, so the
                // one not wanted still needs a variable.
                bool self = false;
                bool children = false;
                Widget(holder).getInterceptsMouseClicks(self, children);
                return AttributeValue(self);
            },
            [](AttributesHolder& holder, const AttributeValue& value) {
                // JUCE also sets both flags together. The current pair is fetched first so that
                // changing the widget's own flag does not disturb the one for its children.
                SmartComponent& widget = Widget(holder);
                bool self = false;
                bool children = false;
                widget.getInterceptsMouseClicks(self, children);
                widget.setInterceptsMouseClicks(static_cast<bool>(value), children);
            }),
        XmlForm::kConstantBool, std::nullopt, [](Holder& holder, Reader& read) {
            // A value of true does nothing here, and neither does an absent attribute. Only false
            // writes, and then both flags at once: children stop receiving clicks too unless
            // "allow-click-on-children" says otherwise.
            if (read.Has("intercept-mouse") && !read.ConstantBool("intercept-mouse", true))
                Widget(holder).setInterceptsMouseClicks(false, read.ConstantBool("allow-click-on-children", false));
        });
    // Has an entry but no step of its own: in this table's steps the XML attribute counts only
    // together with "intercept-mouse" false, where the step above reads it.
    description.Add("allow-click-on-children", MakeAttributeEntry(
                                                   kAttributeBool, false,
                                                   [](const AttributesHolder& holder) {
                                                       bool self = false;
                                                       bool children = false;
                                                       Widget(holder).getInterceptsMouseClicks(self, children);
                                                       return AttributeValue(children);
                                                   },
                                                   [](AttributesHolder& holder, const AttributeValue& value) {
                                                       // The counterpart of the "intercept-mouse" setter:
                                                       // the widget's own flag is fetched and handed back
                                                       // unchanged.
                                                       SmartComponent& widget = Widget(holder);
                                                       bool self = false;
                                                       bool children = false;
                                                       widget.getInterceptsMouseClicks(self, children);
                                                       widget.setInterceptsMouseClicks(self, static_cast<bool>(value));
                                                   }));

    // Hover image, image options and state colours.
    description.AddXmlStep(NamedStep("image-options-and-state-colours", [](Holder& holder, Reader& read) {
        Widget(holder).ReadImageOptionsAndStateColours(read.node, read.style, read.shared);
    }));
    description.AddImageAttribute("bg-image-hover").AddImageAttribute("disable-bg-image");
    // Margins and clipping go through FieldEntry, so a change by name repaints the widget with the
    // new image layout at once.
    description.Add("bg-image-margin-x", FieldEntry(kAttributeDouble, 0.0, &SmartComponent::imageMarginX));
    description.Add("bg-image-margin-y", FieldEntry(kAttributeDouble, 0.0, &SmartComponent::imageMarginY));
    description.Add("bg-image-corners", FieldEntry(kAttributeBool, false, &SmartComponent::clipImageToOutline));
    // Reads the hover set's background but writes through SetHoverColour on the widget, so it does
    // not fit SetColourEntry, which would write to the set directly.
    description.Add("hover-color", MakeAttributeEntry(
                                       kAttributeColour, juce::Colour(kTransparentWhite),
                                       [](const AttributesHolder& holder) {
                                           return AttributeValue(juce::Colour(Widget(holder).GetHoverSet().GetBackgroundColour()));
                                       },
                                       [](AttributesHolder& holder, const AttributeValue& value) {
                                           Widget(holder).SetHoverColour(static_cast<juce::Colour>(value).getARGB());
                                       }));
    // These three act on the disabled set itself through the drawable's own accessors and do not
    // pass through a method of the widget.
    description.Add("bg-disable-color", SetColourEntry(&SmartComponent::GetDisabledSet,
                                                       &ADrawable::GetBackgroundColour,
                                                       &ADrawable::SetBackgroundColour));
    description.Add("text-disable-color", SetColourEntry(&SmartComponent::GetDisabledSet, &ADrawable::GetTextColour,
                                                         &ADrawable::SetTextColour));
    description.Add("border-disable-color", SetColourEntry(&SmartComponent::GetDisabledSet,
                                                           &ADrawable::GetBorderColour, &ADrawable::SetBorderColour));

    // Its text may name text constants.
    description.Declare("disable",
                        MakeAttributeEntry(
                            kAttributeBool, false,
                            [](const AttributesHolder& holder) { return AttributeValue(!Widget(holder).isEnabled()); },
                            [](AttributesHolder& holder, const AttributeValue& value) {
                                // The attribute is the negation of JUCE's enabled flag.
                                // isEnabled() also takes the parents into account, so inside a
                                // disabled parent "disable" reads true even after false has been
                                // written.
                                Widget(holder).setEnabled(!static_cast<bool>(value));
                            }),
                        XmlForm::kConstantBool, std::nullopt, [](Holder& holder, Reader& read) {
                            // The extra true sets this call apart from the other ConstantBool
                            // reads here, which pass two arguments. When the attribute is absent
                            // the enabled state is left as it is.
                            if (read.Has("disable"))
                                Widget(holder).setEnabled(!read.ConstantBool("disable", false, true));
                        });
    // XML and entry reach the same field, but only a change through the entry triggers a repaint.
    description.Declare("react-to-mouse-when-disabled",
                        FieldEntry(kAttributeBool, false, &SmartComponent::reactToMouseWhenDisabled),
                        XmlForm::kConstantBool, std::nullopt, [](Holder& holder, Reader& read) {
                            if (read.Has("react-to-mouse-when-disabled"))
                                Widget(holder).reactToMouseWhenDisabled =
                                    read.ConstantBool("react-to-mouse-when-disabled", false);
                        });

    description.Declare("url",
                        MakeAttributeEntry(
                            kAttributeString, std::string(),
                            [](const AttributesHolder& holder) {
                                return AttributeValue::Referencing(Widget(holder).GetURL());
                            },
                            [](AttributesHolder& holder, const AttributeValue& value) {
                                // Both writers use SetURL, so an address given in XML and one set
                                // by name are treated alike.
                                Widget(holder).SetURL(static_cast<const std::string&>(value));
                            }),
                        XmlForm::kText, std::nullopt, [](Holder& holder, Reader& read) {
                            if (read.Has("url"))
                                Widget(holder).SetURL(read.Text("url"));
                        });
    // Runs SetRotation whether or not the attribute is present, with 0 when absent, so any
    // rotation set earlier is replaced.
    description.AddXmlStep(XmlOnly("rotate", XmlForm::kDecimal, AttributeValue(0.0f), [](Holder& holder, Reader& read) {
        Widget(holder).SetRotation(read.Decimal("rotate", 0.0f));
    }));

    // Tooltip.
    description.Declare("tooltip", FieldEntry(kAttributeString, std::string(), &SmartComponent::tooltip),
                        XmlForm::kText, std::nullopt, [](Holder& holder, Reader& read) {
                            if (read.Has("tooltip"))
                                Widget(holder).tooltip = read.Text("tooltip");
                        });
    // 350 is written out three times and must stay the same in each: entry, recorded XML default
    // and read. Unlike the tooltip text, the delay is assigned even when absent.
    description.Declare("tooltip-delay-ms", FieldEntry(kAttributeInt, 350, &SmartComponent::tooltipDelayMs),
                        XmlForm::kInteger, AttributeValue(350), [](Holder& holder, Reader& read) {
                            Widget(holder).tooltipDelayMs = read.Integer("tooltip-delay-ms", 350);
                        });
    // This and the three steps after it also assign when absent: the offsets become 1 and
    // "tooltip-on-left" false.
    description.AddXmlStep(XmlOnly("tooltip-offset-x", XmlForm::kInteger, AttributeValue(1), [](Holder& holder, Reader& read) {
        Widget(holder).tooltipOffsetX = read.Integer("tooltip-offset-x", 1);
    }));
    description.AddXmlStep(
        XmlOnly("tooltip-offset-x-left", XmlForm::kInteger, AttributeValue(1), [](Holder& holder, Reader& read) {
            Widget(holder).tooltipOffsetXLeft = read.Integer("tooltip-offset-x-left", 1);
        }));
    description.AddXmlStep(XmlOnly("tooltip-offset-y", XmlForm::kInteger, AttributeValue(1), [](Holder& holder, Reader& read) {
        Widget(holder).tooltipOffsetY = read.Integer("tooltip-offset-y", 1);
    }));
    description.AddXmlStep(
        XmlOnly("tooltip-on-left", XmlForm::kConstantBool, AttributeValue(false), [](Holder& holder, Reader& read) {
            Widget(holder).tooltipOnLeft = read.ConstantBool("tooltip-on-left", false);
        }));
    description.AddXmlStep(XmlOnly("tooltip-container", XmlForm::kText, std::nullopt, [](Holder& holder, Reader& read) {
        if (!read.Has("tooltip-container"))
            return;
        const std::string container = read.Text("tooltip-container");
        // The container is looked up by name among the components known at this moment, so it must
        // be registered before the widget that names it is read. A name mapped to null counts as
        // not found.
        const auto found = read.shared.components.find(container);
        if (found == read.shared.components.end() || found->second == nullptr)
            FailStep("The tooltip container " + container + " has not been found.", __LINE__);
        // Reached only with a non-null component, since both failing cases have thrown above.
        Widget(holder).tooltipContainer = found->second;
    }));

    // A number: closes the widget when greater than 0.
    description.Declare("hide",
                        MakeAttributeEntry(
                            kAttributeBool, false,
                            [](const AttributesHolder& holder) { return AttributeValue(!Widget(holder).IsShown()); },
                            [](AttributesHolder& holder, const AttributeValue& value) {
                                // By name the attribute works both ways: true closes and false
                                // opens the widget, through the 1 or 0 given to CloseOrOpen.
                                Widget(holder).CloseOrOpen(static_cast<bool>(value) ? 1 : 0);
                            }),
                        XmlForm::kNumber, std::nullopt, [](Holder& holder, Reader& read) {
                            // XML can only close: "1" or "0.5" closes, while "0" and "-1" leave
                            // the widget as it is and do not open it.
                            if (read.Has("hide") && read.Number("hide") > 0.0)
                                Widget(holder).Close();
                        });

    description.AddXmlStep(NamedStep("clipping", [](Holder& holder, Reader& read) {
        Widget(holder).ReadClipping(read.node, read.style);
    }));

    // Here the XML default is real: an absent attribute writes false, which replaces a flag set
    // before the steps ran.
    description.Declare("bring-to-front-on-click",
                        MakeAttributeEntry(
                            kAttributeBool, false,
                            [](const AttributesHolder& holder) {
                                return AttributeValue(Widget(holder).isBroughtToFrontOnMouseClick());
                            },
                            [](AttributesHolder& holder, const AttributeValue& value) {
                                Widget(holder).setBroughtToFrontOnMouseClick(static_cast<bool>(value));
                            }),
                        XmlForm::kStrictBool, AttributeValue(false), [](Holder& holder, Reader& read) {
                            Widget(holder).setBroughtToFrontOnMouseClick(read.StrictBool("bring-to-front-on-click", false));
                        });

    // Only in a hosted GUI.
    description.AddXmlStep(XmlOnly("hide-if-hosted", XmlForm::kStrictBool, std::nullopt, [](Holder& holder, Reader& read) {
        // The hosted test comes first, so outside a host the text is not even parsed. The step can
        // only close, so in a host it overrides a "hide" of 0 read earlier.
        if (read.shared.hosted && read.Has("hide-if-hosted") && read.StrictBool("hide-if-hosted", false))
            Widget(holder).Close();
    }));
    description.AddXmlStep(XmlOnly("disable-if-hosted", XmlForm::kStrictBool, std::nullopt, [](Holder& holder, Reader& read) {
        // Works the same way on the enabled state: coming after "disable", it can switch the
        // widget off but not back on.
        if (read.shared.hosted && read.Has("disable-if-hosted") && read.StrictBool("disable-if-hosted", false))
            Widget(holder).setEnabled(false);
    }));

    description.AddXmlStep(NamedStep("noise", [](Holder& holder, Reader& read) {
        Widget(holder).ReadNoise(read.node, read.style, read.shared);
    }));

    // The three together fit the size to the text.
    description.AddXmlStep(NamedStep("text-fitting", [stateOf](Holder& holder, Reader& read) {
        Widget(holder).ReadTextFitting(stateOf(read));
    }));
    description.Add("fit-height-to-text", MakeAttributeEntry(
                                              kAttributeBool, false,
                                              [](const AttributesHolder& holder) {
                                                  return AttributeValue(Widget(holder).fitHeightToText);
                                              },
                                              [](AttributesHolder& holder, const AttributeValue& value) {
                                                  // Fitting the height and fitting the width exclude
                                                  // each other. This setter only records the choice;
                                                  // it does not resize the widget.
                                                  SmartComponent& widget = Widget(holder);
                                                  widget.fitHeightToText = static_cast<bool>(value);
                                                  // Only true touches the other flag. Writing false
                                                  // leaves it alone, so both can be off but two true
                                                  // writes leave just the later one on.
                                                  if (widget.fitHeightToText)
                                                      widget.fitWidthToText = false;
                                              }));
    description.Add("fit-width-to-text", MakeAttributeEntry(
                                             kAttributeBool, false,
                                             [](const AttributesHolder& holder) {
                                                 return AttributeValue(Widget(holder).fitWidthToText);
                                             },
                                             [](AttributesHolder& holder, const AttributeValue& value) {
                                                 // The same rule seen from the width: after true
                                                 // here, "fit-height-to-text" reads false.
                                                 SmartComponent& widget = Widget(holder);
                                                 widget.fitWidthToText = static_cast<bool>(value);
                                                 if (widget.fitWidthToText)
                                                     widget.fitHeightToText = false;
                                             }));
    description.Add("padding-for-fit-to-text", FieldEntry(kAttributeInt, 0, &SmartComponent::fitTextPadding));

    description.AddXmlStep(XmlOnly("popup-position", XmlForm::kText, std::nullopt, [](Holder& holder, Reader& read) {
        if (!read.Has("popup-position"))
            return;
        SmartComponent& widget = Widget(holder);
        // Expects exactly two pieces, and each must be a whole decimal number: "-20,35" is stored
        // as {-20, 35}.
        const std::vector<std::string> pieces = stlutils::Split(read.Text("popup-position"), ",");
        if (pieces.size() != 2)
            FailStep("Poupup position must be defined as a string \"x,y\" for component " + widget.GetComponentName(),
                     __LINE__);
        // Unlike the excluded region, no expressions or constants are evaluated, so "10+5" is
        // refused. DecimalInt returns none instead of throwing, which lets the step report the
        // component's name in its own message.
        const std::optional<int> x = DecimalInt(pieces[0]);
        const std::optional<int> y = DecimalInt(pieces[1]);
        if (!x || !y)
            FailStep("x and y position for popup must be integers for component " + widget.GetComponentName(),
                     __LINE__);
        // Both numbers are known to be valid here, so the position is replaced as a whole or not
        // at all.
        widget.popupPosition = {*x, *y};
    }));

    // Every widget may take its click on mouse down; a button reads the flag
    // again among its own attributes, with its own default.
    description.AddXmlStep(XmlOnly("istrigonmousedown", XmlForm::kConstantBool, std::nullopt, [](Holder& holder, Reader& read) {
        // The flag is left alone when absent, so a value the widget already has survives this
        // step.
        if (read.Has("istrigonmousedown"))
            Widget(holder).clickOnMouseDown = read.ConstantBool("istrigonmousedown", false);
    }));
    description.AddXmlStep(NamedStep("own-look-and-feel", [](Holder& holder, Reader& read) {
        Widget(holder).ReadOwnLookAndFeel(read.node, read.style, read.shared);
    }));
    description.AddXmlStep(NamedStep("effects", [](Holder& holder, Reader& read) {
        Widget(holder).ReadEffects(read.node, read.style, read.shared);
    }));
    description.AddXmlStep(NamedStep("own-attributes", [stateOf](Holder& holder, Reader& read) {
        // Placed behind the shared attributes, so what a widget type reads for itself comes later
        // and can replace a value set above.
        Widget(holder).ReadOwnAttributes(stateOf(read));
    }));
    description.AddXmlStep(NamedStep("graphics-drawables", [stateOf](Holder& holder, Reader& read) {
        // The closing step. The size passed on is the one in the read state, as for the excluded
        // region, and not the widget's current getWidth() and getHeight().
        const XmlReadState& state = stateOf(read);
        Widget(holder).ReadGraphicsDrawables(state.node, state.shared, state.w, state.h);
    }));

    // Not read from XML.
    description.Add("juceRepaintOnMouseActivity", MakeAttributeEntry(
                                                      kAttributeBool, false,
                                                      [](const AttributesHolder& holder) {
                                                          return AttributeValue(Widget(holder).GetRepaintsOnMouseActivity());
                                                      },
                                                      [](AttributesHolder& holder, const AttributeValue& value) {
                                                          // Goes through the widget's accessor pair, with no
                                                          // step among those above to read it.
                                                          Widget(holder).SetRepaintsOnMouseActivity(static_cast<bool>(value));
                                                      }));
    return description;
}

// Callers get a reference to one table shared by all widgets that do not override this, so it is
// const and must not hold anything about a single widget. Building it asks a plain ADrawable for
// its table; calling this method again from the builder would re-enter the static's
// initialisation, which is undefined behaviour.
const AttributesDescription& SmartComponent::DescribeAttributes() const
{
    // A function-local static: concurrent first callers wait for the one
    // that builds it.
    static const AttributesDescription description = BuildSharedDescription();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
