/*
 * Paints a black drop shadow behind the rectangle of a container's single child. Create reads the
 * settings through the attribute table in design units; UpdateAfterChildrenLoading then turns
 * radius and offsets into fractions of the height and registers the container as listener of its
 * child; PaintDrawables multiplies the fractions by the height at that moment. The listener calls
 * update shadowVisible, which decides whether a shadow is drawn. The division overwrites the
 * members, so it must run once per object, after the attributes are read.
 */
#include "duvezezorizido/src/widgets/panels/Shadower.h"

#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kShadowerSource = "duvezezorizido/src/widgets/Shadower";

// A shadow's radius or offset in pixels, within +-65536 (no screen shows
// more); 0 for a value that is not a number.
int ShadowerPixels(float pixels)
{
    // Casting a float outside int's range is undefined, so the value is limited before the cast,
    // which then drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    constexpr float kMaxPixels = 65536.0f;
    // Only NaN differs from itself; std::clamp would hand it through to the cast.
    if (!(pixels == pixels))
        return 0;
    return static_cast<int>(std::clamp(pixels, -kMaxPixels, kMaxPixels));
}

Shadower& ShadowerOf(AttributesHolder& holder)
{
    return static_cast<Shadower&>(static_cast<SmartComponent&>(holder));
}

// Binds one member to its getter, setter and XML reader. T picks the reader: decimal for float,
// constant for bool, integer for the rest. The member's present value goes along as the fallback,
// so an absent radius stays 4.
template <typename T>
void DeclareShadowerMember(AttributesDescription& description, const std::string& name, int32_t kind, XmlForm form,
                           T defaultValue, T Shadower::*member)
{
    DeclareWidgetAttribute(
        description, name,
        WidgetAttributeEntry<Shadower>(
            kind, AttributeValue(defaultValue), [member](const Shadower& s) { return AttributeValue(s.*member); },
            [member](Shadower& s, const AttributeValue& value) {
                s.*member = static_cast<T>(value);
                s.repaint();
            }),
        form, std::nullopt, [name, member](AttributesHolder& holder, XmlAttributeReader& read) {
            Shadower& shadower = ShadowerOf(holder);
            if constexpr (std::is_same_v<T, float>)
                shadower.*member = read.Decimal(name, shadower.*member);
            else if constexpr (std::is_same_v<T, bool>)
                shadower.*member = read.ConstantBool(name, shadower.*member);
            else
                shadower.*member = read.Integer(name, shadower.*member);
        });
}

// The defaults here repeat the member initialisers in the class; change both together, since
// reading falls back on the member while the table declares these.
AttributesDescription BuildShadowerDescription(const Shadower& any)
{
    AttributesDescription description = WidgetDescription(any, "shadower");
    DeclareShadowerMember(description, "radius", kAttributeDouble, XmlForm::kDecimal, 4.0f, &Shadower::radius);
    DeclareShadowerMember(description, "off-x", kAttributeDouble, XmlForm::kDecimal, 2.0f, &Shadower::offsetX);
    DeclareShadowerMember(description, "off-y", kAttributeDouble, XmlForm::kDecimal, 2.0f, &Shadower::offsetY);
    DeclareShadowerMember(description, "alpha", kAttributeDouble, XmlForm::kDecimal, 0.4f, &Shadower::alpha);
    DeclareShadowerMember(description, "clip-shadow", kAttributeBool, XmlForm::kConstantBool, false,
                          &Shadower::clipShadow);
    DeclareShadowerMember(description, "toggle-mode", kAttributeInt, XmlForm::kInteger, 1, &Shadower::toggleMode);
    return description;
}

} // namespace

Shadower::Shadower(const std::string& name) : SmartComponent(name), ISmartComponentListener(name + "_Listener") {}

Shadower::Shadower(const std::string& name, float shadowRadius, float shadowOffsetX, float shadowOffsetY,
                   float shadowAlpha, bool clip)
    : Shadower(name)
{
    radius = shadowRadius;
    offsetX = shadowOffsetX;
    offsetY = shadowOffsetY;
    alpha = shadowAlpha;
    clipShadow = clip;
}

const AttributesDescription& Shadower::DescribeAttributes() const
{
    // Built on the first call, from whichever object asks first, then shared by every Shadower.
    static const AttributesDescription description = BuildShadowerDescription(*this);
    return description;
}

std::unique_ptr<Shadower> Shadower::Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    auto shadower = std::make_unique<Shadower>(name);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    shadower->DescribeAttributes().ReadXml(*shadower, read, kWidgetOwnSteps);
    return shadower;
}

void Shadower::UpdateAfterChildrenLoading()
{
    // A widget without height has nothing to scale against: no radius or offset.
    const auto height = static_cast<float>(getHeight());
    // A radius of 10 at height 100 becomes 0.1, painted as 20 pixels if the container grows to
    // 200.
    radius = height > 0.0f ? radius / height : 0.0f;
    offsetX = height > 0.0f ? offsetX / height : 0.0f;
    offsetY = height > 0.0f ? offsetY / height : 0.0f;
    if (GetSmartChildren().size() != 1)
        throw CException("Shadower component " + GetComponentName() + " must have only one child.", kShadowerSource,
                         50);
    AddListener(GetSmartChild(0), this);
}

uint8_t Shadower::ShadowAlpha(float value)
{
    if (value <= 0.0f)
        return 0;
    if (value >= 1.0f)
        return 255;
    // 0.5 x 255 = 127.5 rounds away from zero to 128.
    return static_cast<uint8_t>(std::lround(value * 255.0f));
}

void Shadower::UpdateShadowVisibility(SmartComponent* child)
{
    if (child == nullptr)
        return;
    shadowVisible = child->isVisible();
    // With the button on, mode 1 hides the shadow and mode 2 shows it; a hidden child has none in
    // either.
    if (const auto* button = dynamic_cast<const Button*>(child); button != nullptr && toggleMode != 0)
        shadowVisible = shadowVisible && (toggleMode == 1 ? !button->GetState() : button->GetState());
}

void Shadower::OnButtonStateChanged(SmartComponent* child)
{
    UpdateShadowVisibility(child);
    repaint();
}

void Shadower::onSmartComponentShowingChanged(SmartComponent* child, bool)
{
    // Repaints only on a real change; the bool argument is ignored because the child's own
    // visibility is read again.
    const bool before = shadowVisible;
    UpdateShadowVisibility(child);
    if (shadowVisible != before)
        repaint();
}

void Shadower::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    const SmartComponent* child = GetSmartChildren().empty() ? nullptr : GetSmartChild(0);
    if (!shadowVisible || child == nullptr)
        return;
    const auto height = static_cast<float>(getHeight());
    const juce::Colour colour = juce::Colours::black.withAlpha(ShadowAlpha(alpha));
    int shadowRadius = ShadowerPixels(height * radius);
    // juce::DropShadow expects a radius above 0; a fraction of 0.005 at height 100 gives 0.5, cut
    // to 0 and raised to 1 here.
    if (shadowRadius == 0)
        shadowRadius = 1;
    const juce::Point<int> offset(ShadowerPixels(height * offsetX), ShadowerPixels(height * offsetY));
    const juce::Rectangle<int> area = child->getBounds();
    if (clipShadow) {
        // Without the matching restoreState the child's area would stay excluded for whatever is
        // drawn later with g.
        g.saveState();
        g.excludeClipRegion(area);
    }
    juce::DropShadow(colour, shadowRadius, offset).drawForRectangle(g, area);
    if (clipShadow)
        g.restoreState();
}

} // namespace Vellmar::DuveZezorizIdo
