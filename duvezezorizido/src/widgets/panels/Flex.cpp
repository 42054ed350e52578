/*
 * Arranges a container's children with juce::FlexBox and, when asked, sizes the container itself
 * to what they need. BuildDescription declares the attributes for both XML reading and the
 * attribute table. Relayout is the centre: start-up, visibility, scale and child callbacks lead
 * there, and it builds the flex items, performs the layout, measures the result and then resizes
 * at once or starts a timed animation. Direction and wrap have to change through SetDirection and
 * SetWrap, because the measuring rule is derived from the two together. Relayout does nothing
 * before InitAfterAllGUILoaded, during another pass or while an animation runs.
 */
#include "duvezezorizido/src/widgets/panels/Flex.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/actions/Easing.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kFlexSource = "duvezezorizido/src/widgets/Flex";

using NameTable = std::map<std::string, int32_t>;

// The codes in these tables are cast straight to the juce::FlexBox enums, so each number must
// equal the enumerator's value there. Matching is exact: "wrapReverse" is known, "wrap-reverse" is
// not.
const NameTable kWrapNames{{"no-wrap", 0}, {"wrap", 1}, {"wrapReverse", 2}};
const NameTable kJustificationNames{{"flex-start", 0},    {"flex-end", 1},     {"center", 2},
                                    {"space-between", 3}, {"space-around", 4}, {"space-evenly", 5}};
// The same word can have another code than in the justification table, because JUCE's AlignContent
// starts with stretch: "flex-start" is 1 here and 0 there, "center" is 3 here and 2 there.
const NameTable kAlignContentNames{{"stretch", 0},       {"flex-start", 1},   {"flex-end", 2},
                                   {"center", 3},        {"space-between", 4}, {"space-around", 5}};
const NameTable kAlignItemsNames{{"stretch", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}};

// The values serve three purposes: they are cast to juce::FlexBox::Direction, they pick the row of
// the measuring table, and each reversed direction is its plain one plus 1, which the "reverse"
// step relies on.
enum DirectionCode : int32_t
{
    kRow = 0,
    kRowReverse = 1,
    kColumn = 2,
    kColumnReverse = 3,
};
enum WrapCode : int32_t
{
    kNoWrap = 0,
    kWrap = 1,
    kWrapReverse = 2,
};

bool IsColumn(int32_t direction)
{
    return direction == kColumn || direction == kColumnReverse;
}

// A steady clock, so changes to the system time do not disturb an animation. The 32-bit count
// wraps after about 49.7 days, so only differences between two readings are meaningful.
uint32_t SteadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// The attribute's text with constants expanded, looked up in the table; the
// default text when absent.
int32_t ReadCode(const char* name, const char* defaultText, const NameTable& table, const XmlAttributeReader& read)
{
    // The default goes through the same lookup as a text from the XML, so it must be one of the
    // table's keys or an absent attribute would throw.
    const std::string text = read.Has(name) ? read.Text(name) : std::string(defaultText);
    const auto found = table.find(text);
    if (found == table.end())
        throw CException(std::string(name) + ": '" + text + "' doesn't exist.", kFlexSource, __LINE__);
    return found->second;
}

// A strict boolean or a numeric constant's name; the current value when absent.
bool ReadFlag(const char* name, bool current, const XmlAttributeReader& read)
{
    return GetNodeAttributeAsBool(name, read.node, read.style, current, read.shared.numericConstants);
}

// The container's node, with the axis it is created for.
struct FlexXmlReader : XmlAttributeReader
{
    FlexXmlReader(const xml_tools::Node* node, const xml_tools::Node* style, DeclarativeUI::SShared& shared,
                  bool horizontal)
        : XmlAttributeReader(node, style, shared), horizontal(horizontal)
    {
    }

    // The "justification" and "reverse" steps cast the reader down to this type without a check to
    // get at the axis, so those steps must be run with a FlexXmlReader.
    bool horizontal;
};

// The casts are unchecked: the holder passed to an entry or a step must really be a Flex.
Flex& Container(AttributesHolder& holder)
{
    return static_cast<Flex&>(static_cast<SmartComponent&>(holder));
}

const Flex& Container(const AttributesHolder& holder)
{
    return static_cast<const Flex&>(static_cast<const SmartComponent&>(holder));
}


// The getter and setter keep only the member pointer and receive the container at each call, so
// one entry serves every container. A write stores the value and starts no layout.
AttributeEntry BoolEntry(bool defaultValue, bool Flex::*field)
{
    return MakeAttributeEntry(
        kAttributeBool, defaultValue,
        [field](const AttributesHolder& holder) { return AttributeValue(Container(holder).*field); },
        [field](AttributesHolder& holder, const AttributeValue& value) {
            Container(holder).*field = static_cast<bool>(value);
        });
}

// Takes functions rather than a field because these codes live inside flexBox as JUCE enums, and
// because direction and wrap must go through setters that refresh the measuring rule.
AttributeEntry CodeEntry(int32_t (Flex::*get)() const, std::function<void(Flex&, int32_t)> set)
{
    return MakeAttributeEntry(
        kAttributeInt, 0, [get](const AttributesHolder& holder) { return AttributeValue((Container(holder).*get)()); },
        [set](AttributesHolder& holder, const AttributeValue& value) { set(Container(holder), static_cast<int>(value)); });
}

AttributeEntry IntEntry(int32_t defaultValue, int32_t Flex::*field)
{
    return MakeAttributeEntry(
        kAttributeInt, defaultValue,
        [field](const AttributesHolder& holder) { return AttributeValue(Container(holder).*field); },
        [field](AttributesHolder& holder, const AttributeValue& value) {
            Container(holder).*field = static_cast<int>(value);
        });
}

// A flag of the container, written whether present or not (absent: as it is).
void DeclareFlag(AttributesDescription& description, const char* name, bool defaultValue, bool Flex::*field)
{
    // defaultValue goes into the table's entry only. Reading XML starts from the field's present
    // value, so an absent attribute keeps what the container already had.
    DeclareWidgetAttribute(description, name, BoolEntry(defaultValue, field), XmlForm::kConstantBool, std::nullopt,
                           [name, field](AttributesHolder& holder, XmlAttributeReader& read) {
                               Flex& flex = Container(holder);
                               flex.*field = ReadFlag(name, flex.*field, read);
                           });
}

// Declared in reading order (the container's own steps, after the shared
// ones); the entries that a step reads under another name sit beside it.
AttributesDescription BuildDescription(const Flex& any, const std::string& className)
{
    using Reader = XmlAttributeReader;
    using Holder = AttributesHolder;

    // The qualified name calls the base version directly. A virtual call would land in
    // Flex::DescribeAttributes, whose static table may be the very one being built.
    AttributesDescription description = any.SmartComponent::DescribeAttributes();
    description.className = className;

    // The justification is read under the name of the container's own axis
    // only; its entry is "horizontal-align" for every container.
    description.Add("horizontal-align", CodeEntry(&Flex::GetJustification, [](Flex& flex, int32_t code) {
                        flex.flexBox.justifyContent = static_cast<juce::FlexBox::JustifyContent>(code);
                    }));
    description.AddXmlStep(WidgetNamedStep("justification", [](Holder& holder, Reader& read) {
        const bool horizontal = static_cast<FlexXmlReader&>(read).horizontal;
        Container(holder).flexBox.justifyContent = static_cast<juce::FlexBox::JustifyContent>(ReadCode(
            horizontal ? "horizontal-align" : "vertical-align", "flex-start", kJustificationNames, read));
    }));
    // The alignment of lines: "align-content" in XML, "vertical-align" in the
    // table for every container.
    description.Add("vertical-align", CodeEntry(&Flex::GetAlignContent, [](Flex& flex, int32_t code) {
                        flex.flexBox.alignContent = static_cast<juce::FlexBox::AlignContent>(code);
                    }));
    description.AddXmlStep(WidgetXmlOnlyStep(
        "align-content", XmlForm::kKeyword, AttributeValue(0),
        [](Holder& holder, Reader& read) {
            Container(holder).flexBox.alignContent = static_cast<juce::FlexBox::AlignContent>(
                ReadCode("align-content", "flex-start", kAlignContentNames, read));
        },
        &kAlignContentNames));
    DeclareWidgetAttribute(
        description, "align-items",
        CodeEntry(&Flex::GetAlignItems,
                  [](Flex& flex, int32_t code) {
                      flex.flexBox.alignItems = static_cast<juce::FlexBox::AlignItems>(code);
                  }),
        XmlForm::kKeyword, AttributeValue(0),
        [](Holder& holder, Reader& read) {
            Container(holder).flexBox.alignItems =
                static_cast<juce::FlexBox::AlignItems>(ReadCode("align-items", "stretch", kAlignItemsNames, read));
        },
        &kAlignItemsNames);
    DeclareWidgetAttribute(
        description, "wrap", CodeEntry(&Flex::GetWrap, [](Flex& flex, int32_t code) { flex.SetWrap(code); }),
        XmlForm::kKeyword, AttributeValue(0),
        [](Holder& holder, Reader& read) { Container(holder).SetWrap(ReadCode("wrap", "no-wrap", kWrapNames, read)); },
        &kWrapNames);
    // The first flag gives hidden children a place in the layout and the measurement; the second
    // lets Relayout run while the container itself is hidden.
    DeclareFlag(description, "ignore-visible-state", false, &Flex::includeHidden);
    DeclareFlag(description, "ignore-own-visible-state", false, &Flex::layoutWhenHidden);
    DeclareFlag(description, "force-scale-resize", true, &Flex::forceScaleResize);
    // "reverse" and the axis give the direction.
    description.Add("direction",
                    CodeEntry(&Flex::GetDirection, [](Flex& flex, int32_t code) { flex.SetDirection(code); }));
    description.AddXmlStep(
        WidgetXmlOnlyStep("reverse", XmlForm::kConstantBool, AttributeValue(false), [](Holder& holder, Reader& read) {
            const bool horizontal = static_cast<FlexXmlReader&>(read).horizontal;
            // Adds the flag to the axis's first code: a vertical container with reverse on gives 1
            // + 2 = 3, kColumnReverse; a horizontal one with it off gives 0, kRow.
            Container(holder).SetDirection((ReadFlag("reverse", false, read) ? 1 : 0) + (horizontal ? kRow : kColumn));
        }));
    DeclareWidgetAttribute(description, "adapt-to-children-length", BoolEntry(false, &Flex::fitToContent),
                           XmlForm::kNumber, std::nullopt, [](Holder& holder, Reader& read) {
                               if (!read.Has("adapt-to-children-length"))
                                   return;
                               const double value = read.Number("adapt-to-children-length");
                               // Read as a number, where anything but 0 switches it on; NaN counts
                               // as off. An absent attribute has already returned above and leaves
                               // the field alone.
                               Container(holder).fitToContent = !std::isnan(value) && value != 0.0;
                           });
    DeclareFlag(description, "animate-resize", false, &Flex::animateResize);

    // The XML refuses a duration or frame rate of 0 or below; a write stores it.
    DeclareWidgetAttribute(
        description, "animation-duration",
        MakeAttributeEntry(
            kAttributeInt, 500,
            [](const AttributesHolder& holder) { return AttributeValue(Container(holder).animationDuration); },
            [](AttributesHolder& holder, const AttributeValue& value) {
                Container(holder).SetAnimationDuration(static_cast<int>(value));
            }),
        XmlForm::kInteger, AttributeValue(200), [](Holder& holder, Reader& read) {
            Flex& flex = Container(holder);
            // An absent attribute sets 200 ms, whereas the table's entry carries 500 as its
            // default.
            const int32_t duration = read.Integer("animation-duration", 200);
            if (duration <= 0)
                throw CException(flex.GetComponentName() + ": animation-duration must be above 0 ms, not "
                                     + std::to_string(duration),
                                 kFlexSource, __LINE__);
            flex.animationDuration = duration;
        });
    DeclareWidgetAttribute(
        description, "easing-type", IntEntry(2, &Flex::animationEasing), XmlForm::kKeyword,
        AttributeValue(Easing::FromName("OutCubic")),
        [](Holder& holder, Reader& read) {
            // Absence sets OutCubic over whatever the field held, unlike the frame rate below,
            // where it keeps the current value.
            Container(holder).animationEasing =
                Easing::FromName(read.Has("easing-type") ? read.Text("easing-type") : std::string("OutCubic"));
        },
        &Easing::Names());
    DeclareWidgetAttribute(
        description, "animation-frames-per-second",
        MakeAttributeEntry(
            kAttributeInt, 1000,
            [](const AttributesHolder& holder) { return AttributeValue(Container(holder).animationFramesPerSecond); },
            [](AttributesHolder& holder, const AttributeValue& value) {
                Container(holder).SetAnimationFramesPerSecond(static_cast<int>(value));
            }),
        XmlForm::kInteger, std::nullopt, [](Holder& holder, Reader& read) {
            Flex& flex = Container(holder);
            // The current value is the fallback and is checked like a given one, so a field
            // already at 0 or below throws even without the attribute.
            const int32_t framesPerSecond = read.Integer("animation-frames-per-second", flex.animationFramesPerSecond);
            if (framesPerSecond <= 0)
                throw CException(flex.GetComponentName() + ": animation-frames-per-second must be above 0, not "
                                     + std::to_string(framesPerSecond),
                                 kFlexSource, __LINE__);
            flex.animationFramesPerSecond = framesPerSecond;
        });
    return description;
}

} // namespace

// ---- Creation and attributes

std::unique_ptr<Flex> Flex::Create(const xml_tools::Node* node, const std::string& name,
                                   DeclarativeUI::SShared& shared, bool horizontal)
{
    // A container binds no parameter, but a bad parameter attribute on its
    // node fails as it would on a bound widget.
    (void)ParametersAttributes(node, name, shared, "param");
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    auto flex = std::make_unique<Flex>(name);
    // Reading only stores settings. The container is returned without a layout, since Relayout
    // waits for InitAfterAllGUILoaded.
    flex->ReadFlexAttributes(node, shared, styleNode, horizontal);
    return flex;
}

Flex::Flex(const std::string& name) : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    flexBox.alignContent = juce::FlexBox::AlignContent::flexStart;
    // Holds for a container that reads no XML; ReadFlexAttributes replaces it with stretch when
    // "align-items" is absent.
    flexBox.alignItems = juce::FlexBox::AlignItems::flexStart;
}

Flex::~Flex()
{
    // The children belong to the base class and are still alive at this point. Unregistering now
    // keeps them from calling back into a Flex that is already gone when they are destroyed.
    for (const ChildEntry& entry : GetSmartChildren())
        if (entry.child)
            RemoveListener(entry.child.get(), this);
    flexBox.items.clear();
    stopTimer();
}

void Flex::ReadFlexAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                              const xml_tools::Node* styleNode, bool horizontal)
{
    // The same declarations as DescribeAttributes', in a table of their own:
    // reading a container does not name the shared table.
    static const AttributesDescription reading = BuildDescription(*this, std::string());
    FlexXmlReader read(node, styleNode, shared, horizontal);
    reading.ReadXml(*this, read, kWidgetOwnSteps);
}

void Flex::SetDirection(int32_t code)
{
    // The code is cast without a range check; UpdateMeasuringRule copes with one outside its
    // table. No layout is started, so a change shows at the next Relayout.
    flexBox.flexDirection = static_cast<juce::FlexBox::Direction>(code);
    UpdateMeasuringRule();
}

void Flex::SetWrap(int32_t code)
{
    flexBox.flexWrap = static_cast<juce::FlexBox::Wrap>(code);
    UpdateMeasuringRule();
}

const AttributesDescription& Flex::DescribeAttributes() const
{
    // Built by the first caller (concurrent first callers wait for it).
    static const AttributesDescription description =
        BuildDescription(*this, IsColumn(GetDirection()) ? "flex-vertical" : "flex-horizontal");
    return description;
}

// ---- Measuring rule

void Flex::UpdateMeasuringRule()
{
    struct Rule
    {
        // Whether the last or the first child in list order lies at the far end of an unwrapped
        // line. In a reversed row the first child is the rightmost one. MeasureContentLength reads
        // it for unwrapped layouts only.
        bool fromLast;
        // Which length follows the content. An unwrapped row grows in width, but a wrapped row
        // adds lines downwards, so its height is measured; columns work the other way round.
        bool vertically;
    };
    // [direction][wrap]
    static constexpr Rule kRules[4][3] = {
        {{true, false}, {true, true}, {false, true}},   // row
        {{false, false}, {true, false}, {false, true}}, // row-reverse
        {{true, true}, {true, false}, {false, false}},  // column
        {{false, true}, {true, false}, {false, false}}, // column-reverse
    };
    const int32_t direction = GetDirection();
    const int32_t wrap = GetWrap();
    // Used for codes outside the table and equal to the rule of an unwrapped row. A column without
    // wrap, direction 2 and wrap 0, gets {true, true}: the bottom edge of the last child.
    Rule rule{true, false};
    if (direction >= 0 && direction < 4 && wrap >= 0 && wrap < 3)
        rule = kRules[direction][wrap];
    measureFromLast = rule.fromLast;
    measureVertically = rule.vertically;
}

// ---- Layout

void Flex::Relayout()
{
    // The layout moves children, and their resize reports come back through
    // onSmartComponentResized; inLayout stops that from recursing. The animating test keeps the
    // children still while the timer changes the container's length.
    if (!initialised || inLayout || (!isVisible() && !layoutWhenHidden) || animating)
        return;
    inLayout = true;

    // The items hold plain pointers to the children, so they are rebuilt on every pass instead of
    // being kept up to date. clearQuick keeps the array's storage for reuse.
    flexBox.items.clearQuick();
    for (const ChildEntry& entry : GetSmartChildren())
        if (entry.child && (includeHidden || entry.child->isVisible()))
            flexBox.items.add(MakeFlexItem(entry));

    int32_t width = getWidth();
    int32_t height = getHeight();
    // The conditional selects one of the two local variables to assign. Only the area given to
    // FlexBox changes: the measured side becomes measureLength, the other keeps its present size,
    // and the component is resized later if at all.
    if (fitToContent)
        (measureVertically ? height : width) = measureLength;
    flexBox.performLayout(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));

    if (fitToContent) {
        // Must follow performLayout, since the measurement reads the bounds that the layout has
        // just given the children.
        const int32_t needed = MeasureContentLength();
        const int32_t current = measureVertically ? getHeight() : getWidth();
        // When the length already fits nothing is resized, so a further pass triggered by a resize
        // comes to rest here.
        if (needed != current) {
            // A duration or frame rate of 0 or below would never end an animation.
            if (!animateResize || animationDuration <= 0 || animationFramesPerSecond <= 0 || rootViewComp == nullptr
                || rootViewComp->changingResolution)
                ResizeToContent(needed);
            else
                StartAnimation(current, needed);
        }
    }

    // SmartComponent's closing steps of a children update.
    UpdateDrawableBounds();
    SetRotation(rotationDegrees);
    // Emitted at the end of every completed pass, even if the size is unchanged; when an animation
    // has just started this is still the old height. inLayout is still set, so a handler that
    // leads back to Relayout starts no second pass.
    if (heightChanged)
        (*heightChanged)(getHeight());
    if (widthChanged)
        (*widthChanged)(getWidth());
    inLayout = false;
}

float Flex::ItemScale(const SmartComponent& child) const
{
    // The forced scale needs the consent of both sides, the container's flag and the child's own;
    // resize mode 2 asks for it regardless of either.
    if ((forceScaleResize && child.flexItem.forceScaleResize) || child.resizeMode == 2)
        return GetScale();
    if (child.resizeMode == 3)
        return getDesktopScaleFactor();
    return 1.0f;
}

juce::FlexItem Flex::MakeFlexItem(const ChildEntry& entry) const
{
    const SmartComponent& child = *entry.child;
    const FlexItemAttributes& settings = child.flexItem;
    juce::FlexItem item;
    item.alignSelf = juce::FlexItem::AlignSelf::stretch;
    item.associatedComponent = entry.child.get();
    item.order = settings.order;
    // A negative flex means a fixed size on both axes. From 0 upwards the child takes part in
    // growing, so only its size across the direction is set and the length along it is left to
    // FlexBox.
    if (settings.flex < 0) {
        item.width = static_cast<float>(ItemWidth(entry));
        item.height = static_cast<float>(ItemHeight(entry));
    } else {
        item.flexGrow = static_cast<float>(settings.flex);
        if (IsColumn(GetDirection()))
            item.width = static_cast<float>(ItemWidth(entry));
        else
            item.height = static_cast<float>(ItemHeight(entry));
    }
    const float factor = ItemScale(child);
    // A value of -1, JUCE's mark for an unassigned size, passes through unscaled, since scaling
    // would turn it into a different number. At a factor of 1.5, a minimum width of 10 becomes 15.
    const auto scaled = [factor](int value) { return value == -1 ? -1.0f : static_cast<float>(value) * factor; };
    item.minWidth = scaled(settings.minWidth);
    item.maxWidth = scaled(settings.maxWidth);
    item.minHeight = scaled(settings.minHeight);
    item.maxHeight = scaled(settings.maxHeight);
    item.margin.left = scaled(settings.marginLeft);
    item.margin.right = scaled(settings.marginRight);
    item.margin.top = scaled(settings.marginTop);
    item.margin.bottom = scaled(settings.marginBottom);
    item.alignSelf = static_cast<juce::FlexItem::AlignSelf>(settings.alignSelf);
    return item;
}

int32_t Flex::FixedLength(const ChildEntry& entry, bool vertical) const
{
    const SmartComponent& child = *entry.child;
    const int32_t own = vertical ? getHeight() : getWidth();
    const double proportion = vertical ? entry.relH : entry.relW;
    const double base = vertical ? entry.baseH : entry.baseW;
    // The order of the tests matters: a child filling the container gets its full length before
    // any scaling rule is tried, so a changed scale cannot make it miss the edge.
    if (vertical ? fullHeight : fullWidth)
        return own;
    // A child that spanned the whole container spans it still.
    if (std::abs(proportion - 1.0) < 0.0001 || std::isnan(proportion))
        return own;
    // Adding 0.5 before truncating rounds a positive length to the nearest pixel: a base of 50 at
    // a scale of 1.25 gives 62.5 and so 63.
    if ((forceScaleResize && child.flexItem.forceScaleResize) || child.resizeMode == 2)
        return static_cast<int32_t>(std::trunc(static_cast<double>(GetScale()) * base + 0.5));
    if (child.resizeMode == 3)
        return static_cast<int32_t>(std::trunc((static_cast<double>(GetDesktopScale()) * base + 1.0) * 0.5));
    // The remaining children keep their share of the container: a proportion of 0.25 in a width of
    // 300 gives 75.
    return static_cast<int32_t>(std::trunc(own * proportion + 0.5));
}

int32_t Flex::ItemWidth(const ChildEntry& entry) const
{
    return FixedLength(entry, false);
}

int32_t Flex::ItemHeight(const ChildEntry& entry) const
{
    return FixedLength(entry, true);
}

int32_t Flex::MeasureContentLength() const
{
    // With no items the length is 1 rather than 0, the same result as a wrapped layout in which no
    // child counts.
    if (flexBox.items.isEmpty())
        return 1;
    if (GetWrap() == kNoWrap) {
        // Children-list order, whatever the flex order.
        const juce::FlexItem& item = measureFromLast ? flexBox.items.getReference(flexBox.items.size() - 1)
                                                     : flexBox.items.getReference(0);
        const juce::Rectangle<int> bounds = item.associatedComponent->getBounds();
        if (measureVertically)
            return bounds.getBottom() + static_cast<int32_t>(std::trunc(item.margin.bottom)) + 1;
        // The margin was scaled when the item was made and loses its fraction here: a right edge
        // at 120 with a margin of 8.5 gives 120 + 8 + 1 = 129.
        return bounds.getRight() + static_cast<int32_t>(std::trunc(item.margin.right)) + 1;
    }
    // Any line of a wrapped layout may reach furthest, so every child is compared. Starting empty
    // rather than at 0 lets a negative end count too. Ends at 40 and 90 give 91.
    std::optional<int32_t> largest;
    for (const ChildEntry& entry : GetSmartChildren()) {
        const SmartComponent* child = entry.child.get();
        // The same filter as in Relayout, so a child that was left out of the layout cannot
        // stretch the container with old bounds.
        if (child == nullptr || !(includeHidden || child->isVisible()))
            continue;
        const juce::Rectangle<int> bounds = child->getBounds();
        const int32_t end = measureVertically ? bounds.getBottom() + child->flexItem.marginBottom
                                              : bounds.getRight() + child->flexItem.marginRight;
        largest = largest ? std::max(*largest, end) : end;
    }
    return largest ? *largest + 1 : 1;
}

void Flex::ResizeToContent(int32_t length)
{
    // Climbs past plain JUCE components to the nearest SmartComponent and stops there. That
    // ancestor is given the new length before the container itself changes size.
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* ancestor = dynamic_cast<SmartComponent*>(parent)) {
            ancestor->SetScaledRelativeLength(this, static_cast<float>(length), measureVertically);
            break;
        }
    if (measureVertically)
        SetHeight(length);
    else
        SetWidth(length);
}

// ---- Animation

void Flex::StartAnimation(int32_t current, int32_t target)
{
    animating = true;
    animationProgress = 0.0;
    // Negative when shrinking: from 100 to 40 the delta is -60, and the same formula in
    // timerCallback then counts down.
    animationDelta = target - current;
    animationTarget = target;
    animationStart = current;
    animationLastMs = SteadyMilliseconds();
    animationGrowing = current < target;
    // Duration and frame rate are above 0 (Relayout resizes at once otherwise).
    animationStep = 1.0 / static_cast<double>(animationDuration);
    // Whole milliseconds: 60 frames per second give an interval of 16. The division needs the rate
    // above 0.
    startTimer(1000 / animationFramesPerSecond);
}

void Flex::StopAnimation()
{
    // The container keeps the length of its last tick instead of jumping to the target, and the
    // next Relayout measures from there.
    if (!animating)
        return;
    animating = false;
    stopTimer();
}

void Flex::timerCallback()
{
    const uint32_t now = SteadyMilliseconds();
    // Unsigned subtraction stays right across the counter's wrap: from 4294967290 to 4 it gives
    // 10. Progress follows elapsed time and not the number of ticks, so late ticks do not lengthen
    // the animation.
    const auto elapsed = static_cast<int32_t>(now - animationLastMs);
    animationLastMs = now;
    animationProgress = std::min(1.0, animationProgress + elapsed * animationStep);
    const float eased = Easing::Apply(static_cast<float>(animationProgress), animationEasing);
    // Works from the start value each time, so truncation does not add up over the ticks. From 100
    // with a delta of -60, an eased value of 0.5 gives -30 + 100 = 70.
    const int32_t length =
        static_cast<int32_t>(std::trunc(eased * static_cast<float>(animationDelta))) + animationStart;
    // animating is still set during this call, so a Relayout reached through the resize returns at
    // once.
    ResizeToContent(length);
    // The end is judged by the length in the direction of travel, which is why animationGrowing
    // was noted at the start.
    if ((animationGrowing && length >= animationTarget) || (!animationGrowing && length <= animationTarget)) {
        animating = false;
        stopTimer();
    }
}

// ---- SmartComponent

void Flex::SetAttributes(const xml_tools::Node*, const xml_tools::Node*, DeclarativeUI::SShared& shared)
{
    // Every built container, whichever creation made it (a draggable slot
    // container, a list): the root tells InitAfterAllGUILoaded whether the
    // container may animate.
    buildRoot = shared.rootComponent;
}

void Flex::UpdateAfterChildrenLoading()
{
    // Has no effect while the interface is first being built, because initialised is still false;
    // it matters for children loaded later.
    Relayout();
}

void Flex::InitAfterAllGUILoaded()
{
    // The rule, the flag and the root all have to be in place before Relayout: the flag lets it
    // run, the rule tells it what to measure and the root decides whether it may animate.
    UpdateMeasuringRule();
    initialised = true;
    // Null when there is no root or the root is not a ViewComp; Relayout then resizes at once
    // instead of animating.
    rootViewComp = dynamic_cast<ViewComp*>(buildRoot);
    Relayout();
}

void Flex::InitAsynchronouslyAtTheEnd()
{
    Relayout();
}

void Flex::UpdateChildrenBounds()
{
    // The base version is not called: the children's places come from the flex pass.
    Relayout();
}

void Flex::OnScaleChanged()
{
    // The container's own pass comes first, so the children hear of the new scale after they have
    // been given their new bounds.
    Relayout();
    for (const ChildEntry& entry : GetSmartChildren())
        entry.child->OnScaleChanged();
}

void Flex::setVisible(bool visible)
{
    // Read before the base call changes it, otherwise the comparison could not see a difference.
    // On hiding, Relayout returns early unless layoutWhenHidden is set.
    const bool wasVisible = isVisible();
    SmartComponent::setVisible(visible);
    if (visible != wasVisible)
        Relayout();
}

void Flex::NotifyShowingChanged(bool showing)
{
    const bool wasShowing = isShowing();
    SmartComponent::NotifyShowingChanged(showing);
    if (showing != wasShowing)
        Relayout();
}

// ---- Children

void Flex::AddSmartChild(std::unique_ptr<SmartComponent> child)
{
    // Registration has to come first, because child is empty after the move. A null child is not
    // registered but is still passed on.
    if (child)
        AddListener(child.get(), this);
    SmartComponent::AddSmartChild(std::move(child));
}

void Flex::ForgetSmartChild(SmartComponent* child)
{
    if (child)
        RemoveListener(child, this);
    SmartComponent::ForgetSmartChild(child);
}

std::unique_ptr<SmartComponent> Flex::ReleaseSmartChild(const std::string& name)
{
    // The child is known only by name until the base has found it, so here the listener is removed
    // afterwards, while the returned pointer keeps the child alive.
    std::unique_ptr<SmartComponent> child = SmartComponent::ReleaseSmartChild(name);
    if (child)
        RemoveListener(child.get(), this);
    return child;
}

void Flex::RemoveAndDeleteSmartChild(SmartComponent* child)
{
    // Has to precede the base call, after which the pointer no longer refers to a living child.
    if (child)
        RemoveListener(child, this);
    SmartComponent::RemoveAndDeleteSmartChild(child);
}

void Flex::DeleteAllSmartChildren()
{
    // Each removal changes the list, so the front is fetched anew on every turn instead of
    // iterating. The loop relies on each call taking its entry out.
    while (!GetSmartChildren().empty())
        RemoveAndDeleteSmartChild(GetSmartChildren().front().child.get());
}

// ---- ISmartComponentListener

void Flex::onSmartComponentResized(SmartComponent*)
{
    // Relayout returns while animating, so without this the child's new size would be ignored.
    // Stopping first lets the new pass measure again and, if needed, animate from the length
    // reached so far.
    StopAnimation();
    Relayout();
}

void Flex::onSmartComponentShowingChanged(SmartComponent*, bool)
{
    // Hidden children already have their place in this mode, so showing or hiding one changes
    // nothing in the layout, and a running animation may go on.
    if (includeHidden)
        return;
    StopAnimation();
    Relayout();
}

void Flex::onSmartComponentDeleted(SmartComponent*)
{
    // The animation was heading for a length that included the deleted child, so it is dropped and
    // the target is measured afresh.
    StopAnimation();
    Relayout();
}

} // namespace Vellmar::DuveZezorizIdo
