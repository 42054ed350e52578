/*
 * Computes where a component goes relative to a reference component and keeps the result inside
 * their common frame, the component's parent. InitFromXML turns attributes into an alignment code,
 * paddings or coordinates; ResolveReferences then looks up the named components, and
 * InitRefPosition does the first placement, in that order. ApplyAlignment can be called again when
 * the reference has moved. The methods share x and y, whose unit changes: ApplyAlignment writes
 * pixels, and InitRefPosition ends by dividing them into fractions, so a caller of ApplyAlignment
 * alone has to divide for itself.
 */
#include "duvezezorizido/src/DeclarativeUI/ReferencePosition.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Stated as the source by the parsing and reading errors. Placement errors state the method's full
// name instead, and tests compare that text.
constexpr const char* kSource = "duvezezorizido/src/DeclarativeUI/ReferencePosition";
constexpr const char* kPlacementSource = "Vellmar::DuveZezorizIdo::ReferencePosition::InitRefPosition";

// Being noreturn, it lets ParseAlignmentPart end its default case without a return value. The
// caller passes its own line so that the exception points at the check that failed.
[[noreturn]] void FailSyntax(const std::string& quoted, int line)
{
    throw CException("bad alignment syntax for reference position: \"" + quoted + "\"", kSource, line);
}

// printf's "%f".
std::string Fixed(float value)
{
    // Large enough for any finite float: the largest has 39 digits before the point, which with a
    // sign, the point and six decimals makes 47 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// The attribute must not be null, so callers test for its presence first.
std::string Text(const xml_tools::Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// The attribute's current name when present, else its older name (its use
// logged); empty when neither is present.
std::string SelectAttribute(const char* name, const char* oldName, const xml_tools::Node* node,
                            const xml_tools::Node* styleNode, const std::string& componentName)
{
    // The current name wins without a log entry even when the older one is present as well.
    if (GetNodeAttribute(name, node, styleNode))
        return name;
    if (!GetNodeAttribute(oldName, node, styleNode))
        return {};
    CLog::Log("gui", 3, "Old xml parameter used for component ", componentName, ": replace ", oldName, " by ", name);
    return oldName;
}

// The component's top-left corner of the reference in P's coordinates.
juce::Point<float> ReferenceOrigin(const juce::Component& reference, const juce::Component& parent)
{
    // getPosition is relative to the reference's own parent, so the conversion starts from that
    // parent and not from the reference. A reference at (80, 90) in a panel at (20, 10) gives
    // (100, 100) in the panel's parent.
    return parent.getLocalPoint(reference.getParentComponent(), reference.getPosition().toFloat());
}

} // namespace

void ReferencePosition::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                    const std::string& componentName, DeclarativeUI::SShared& shared)
{
    // The text may be an arithmetic expression over the shared numeric constants. The name must
    // belong to an attribute that is present, since the result of the lookup is dereferenced.
    const auto number = [&](const std::string& name) {
        return ArithmeticExpression::Evaluate(Text(GetNodeAttribute(name, node, styleNode)), shared.numericConstants);
    };
    // Rounds halves away from zero, so -2.5 gives -3. It also switches to centring, whose cases in
    // ApplyAlignment use no padding, so the value alone moves nothing.
    const auto relativePadding = [&](const char* name, int32_t& padding) {
        if (!GetNodeAttribute(name, node, styleNode))
            return;
        padding = static_cast<int32_t>(std::lround(number(name)));
        alignment = kCentred;
        CLog::Log("gui", 3, "Old xml parameter used for component ", componentName, ": replace ", name,
                  " by alignment and padding.");
    };

    // Read before the alignment attribute so that an alignment given there replaces both the
    // centring and these paddings: a relative 7 together with "BO" ends with padding 0.
    relativePadding("custom-comp-x-rel", paddingX);
    if (const std::string name = SelectAttribute("rf-x", "custom-comp-x", node, styleNode, componentName); !name.empty())
        x = configuredX = static_cast<float>(number(name));
    relativePadding("custom-comp-y-rel", paddingY);
    if (const std::string name = SelectAttribute("rf-y", "custom-comp-y", node, styleNode, componentName); !name.empty())
        y = configuredY = static_cast<float>(number(name));

    if (const std::string name = SelectAttribute("rf-alignment", "custom-comp-placement", node, styleNode,
                                                 componentName);
        !name.empty()) {
        alignment = ParseAlignment(XMLUtils::GetRequiredAttribute(shared, name, node, styleNode, ""));
        // The text "0" gives kNoAlignment and may stand beside coordinates. Since -1 marks a
        // coordinate as not given, one written as exactly -1 passes this test.
        if (alignment != kNoAlignment && (x != -1.0f || y != -1.0f))
            throw CException(componentName + " : rf-alignment is not compatible with rf-{x|y}[-rel]", kSource,
                             __LINE__);
        const std::string paddingName =
            SelectAttribute("rf-padding-alignment", "padding-around-comp", node, styleNode, componentName);
        const int32_t padding = paddingName.empty()
                                    ? 0
                                    : XMLUtils::GetAttributeWithMax<int32_t>(paddingName, node, styleNode, 0,
                                                                             shared.numericConstants, INT32_MAX);
        paddingX = padding;
        paddingY = padding;
    }

    const std::string changeName =
        SelectAttribute("rf-change-comp-pos", "change-comp-pos", node, styleNode, componentName);
    // Only stored here; the placement methods do not look at it, so the owner has to test it
    // before calling InitRefPosition.
    changePosition = changeName.empty()
                         ? true
                         : GetNodeAttributeAsBool(changeName, node, styleNode, true, shared.numericConstants);
}

void ReferencePosition::ResolveReferences(const SmartComponent& root)
{
    for (const std::string& name : referenceNames) {
        // The right side of the assignment is evaluated first, so a missing child throws before an
        // entry for its name is created, and the previous name stays in force.
        references[name] = &root.GetRequiredChild(name, true);
        currentReference = name;
    }
}

const SmartComponent* ReferencePosition::CurrentReference() const
{
    // Uses find so that a name that was not resolved gives null and adds no entry.
    const auto found = references.find(currentReference);
    return found == references.end() ? nullptr : found->second;
}

// Without a reference or a parent, x and y keep their old values. For a reference at (100, 100) of
// 50 x 20 and a component of 60 x 30, "TOLI" gives top 100 - 30 = 70 and left 100 + 50 - 60 = 90.
void ReferencePosition::ApplyAlignment(const SmartComponent& component)
{
    const SmartComponent* reference = CurrentReference();
    const juce::Component* parent = component.getParentComponent();
    if (reference == nullptr || parent == nullptr)
        return;
    const float w = static_cast<float>(component.getWidth());
    const float h = static_cast<float>(component.getHeight());
    const juce::Point<float> origin = ReferenceOrigin(*reference, *parent);
    const float rx = origin.getX();
    const float ry = origin.getY();
    const float rw = static_cast<float>(reference->getWidth());
    const float rh = static_cast<float>(reference->getHeight());
    // Only the paddings are scaled; the sizes are used as the components report them. Padding 10
    // at scale 2 moves "BI" up by 20, from 100 to 80.
    const float scale = component.GetScale();
    const float px = scale * static_cast<float>(paddingX);
    const float py = scale * static_cast<float>(paddingY);

    // Positive paddings move down for T and right for L, up for B and left for R.
    float top;
    switch (alignment & kVerticalMask) {
    case kAbove: top = ry - h + py; break;
    case kInsideBottom: top = ry + rh - h + py; break;
    case kBelow: top = ry + rh - py; break;
    case kInsideTop: top = ry - py; break;
    default: top = ry + rh / 2.0f - h / 2.0f; break;
    }
    float left;
    // Two horizontal parts ORed together can match no case: "LORO" is 8 | 32 = 40 and falls to the
    // centring default.
    switch (alignment & kHorizontalMask) {
    case kLeftOf: left = rx - w + px; break;
    case kInsideRight: left = rx + rw - w + px; break;
    case kInsideLeft: left = rx - px; break;
    case kRightOf: left = rx + rw - px; break;
    default: left = rx + rw / 2.0f - w / 2.0f; break;
    }

    // Inside the parent as far as the size allows.
    y = top >= 0.0f ? std::min(static_cast<float>(parent->getHeight()) - h, top) : 0.0f;
    // A negative left becomes 0, as when 40 - 60 gives -20. For a component wider than the parent
    // the upper bound is itself negative, and InitRefPosition then throws.
    x = left >= 0.0f ? std::min(static_cast<float>(parent->getWidth()) - w, left) : 0.0f;
}

void ReferencePosition::InitRefPosition(const SmartComponent& component)
{
    const SmartComponent* reference = CurrentReference();
    const juce::Component* parent = component.getParentComponent();
    jassert(parent != nullptr);
    if (reference == nullptr || parent == nullptr)
        return;
    const juce::Point<float> origin = ReferenceOrigin(*reference, *parent);
    if (alignment == kNoAlignment) {
        // One coordinate is enough to select explicit placement. The other stays -1 and is refused
        // by the range checks below, so "rf-x" alone throws for y.
        if (configuredX != -1.0f || configuredY != -1.0f) {
            // Tells the owner to keep these coordinates and not to align again later.
            explicitPosition = true;
            x = configuredX;
            y = configuredY;
        } else {
            // Applies to this first placement only. A later ApplyAlignment with kNoAlignment
            // centres, because 128 has no bits in either mask.
            x = origin.getX();
            y = origin.getY() - static_cast<float>(component.getHeight());
        }
    } else {
        ApplyAlignment(component);
    }

    const int w = component.getWidth();
    const int h = component.getHeight();
    const int pw = parent->getWidth();
    const int ph = parent->getHeight();
    // The size errors name the reference, not the component being placed.
    const std::string& referenceName = reference->GetComponentName();
    // Written as a negation so that a NaN is refused too. The comparisons with the parent's size
    // are strict, so a component may touch its far edge: 340 + 60 in a parent of 400 passes.
    if (!(x >= 0.0f))
        throw CException("Component not well positionned - x:" + Fixed(x), kPlacementSource, __LINE__);
    if (static_cast<float>(w) + x > static_cast<float>(pw))
        throw CException("Component too large - x:" + Fixed(x) + " w:" + std::to_string(w) + " pw:"
                             + std::to_string(pw) + " for component " + referenceName,
                         kPlacementSource, __LINE__);
    if (!(y >= 0.0f))
        throw CException("Component not well positionned - y:" + Fixed(y), kPlacementSource, __LINE__);
    if (static_cast<float>(h) + y > static_cast<float>(ph))
        throw CException("Component too high - y:" + Fixed(y) + " h:" + std::to_string(h) + " ph:"
                             + std::to_string(ph) + " for component " + referenceName,
                         kPlacementSource, __LINE__);
    // Comes after every check, so a throw leaves pixels behind. A left of 90 in a parent of 400
    // becomes 0.225.
    x /= static_cast<float>(pw);
    y /= static_cast<float>(ph);
}

int32_t ReferencePosition::ParseAlignmentPart(char letter, char modifier)
{
    // Any modifier other than 'O' counts as inside, so "TZ" equals "TI".
    const bool outside = modifier == 'O';
    switch (letter) {
    case 'T': return outside ? kAbove : kInsideBottom;
    case 'B': return outside ? kBelow : kInsideTop;
    case 'L': return outside ? kLeftOf : kInsideRight;
    case 'R': return outside ? kRightOf : kInsideLeft;
    // Quotes just the failing pair: "TOxO" reports "xO".
    default: FailSyntax(std::string{letter, modifier}, __LINE__);
    }
}

int32_t ReferencePosition::ParseAlignment(const std::string& text)
{
    const size_t n = text.size();
    if (n == 0)
        FailSyntax(text, __LINE__);
    // Must precede the single-character branch, which would refuse it.
    if (text == "0")
        return kNoAlignment;
    if (n == 1) {
        if (text == "C")
            return kCentred;
        FailSyntax(text, __LINE__);
    }
    // A leading 'C' takes one character and any other part takes two, so "CTO" reads its second
    // part from index 1 and "TOLI" from index 2, giving 1 | 16 = 17. The two parts may come in
    // either order because they occupy separate bits.
    size_t next = 1;
    int32_t code = kCentred;
    if (text[0] != 'C') {
        code = ParseAlignmentPart(text[0], text[1]);
        next = 2;
    }
    // A 'C' in second place adds no bits, so "TOC" equals "TO".
    if (next >= n || text[next] == 'C')
        return code;
    // A single leftover character cannot form a pair; the whole text is quoted, as for "TOX".
    if (next + 1 >= n)
        FailSyntax(text, __LINE__);
    // Characters after the second part are ignored.
    return code | ParseAlignmentPart(text[next], text[next + 1]);
}

} // namespace Vellmar::DuveZezorizIdo
