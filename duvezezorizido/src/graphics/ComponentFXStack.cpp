/*
 * Builds a widget's list of shadow effects from numbered XML attributes, copies such a list to
 * another widget and draws it layer by layer. The stack owns its effects, while each effect is
 * created for one particular widget, so copying makes new effects instead of sharing them. List
 * order is the XML order and also the drawing order within a layer.
 */
#include "duvezezorizido/src/graphics/ComponentFXStack.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kSource = "duvezezorizido/src/graphics/ComponentFXStack";

// Gives null for a type it does not know, which CopyTo logs and skips. A new effect type needs a
// branch both here and in CreateFromXML, or it can be read but not copied.
std::unique_ptr<IComponentFX> MakeDefault(std::string_view type, SmartComponent& widget)
{
    if (type == "drop-shadow")
        return std::make_unique<ComponentDropShadow>(&widget);
    if (type == "inner-shadow")
        return std::make_unique<ComponentInnerShadow>(&widget);
    if (type == "dual-inner-shadow")
        return std::make_unique<ComponentDualInnerShadow>(&widget);
    return nullptr;
}
} // namespace

// Returns null, not an empty stack, when the first entry is absent or empty. An unknown type
// throws, and the effects built so far are released with the local stack.
std::unique_ptr<ComponentFXStack> ComponentFXStack::CreateFromXML(SmartComponent& widget, const xml_tools::Node* node,
                                                                  const xml_tools::Node* styleNode,
                                                                  const DeclarativeUI::BasicShared& shared)
{
    std::unique_ptr<ComponentFXStack> stack;
    // Numbering starts at 1 and the first gap ends it: with fx1 and fx3 present, only fx1 is read.
    for (int n = 1;; ++n) {
        const std::string name = "fx" + std::to_string(n);
        const xml_tools::Attribute* typeAttribute = GetNodeAttribute(name, node, styleNode);
        if (!typeAttribute)
            break;
        const std::string type =
            shared.ExpandConstants(std::string(typeAttribute->value(), typeAttribute->value_size()));
        // Tested after the constants are expanded, so a constant that expands to nothing ends the
        // list as well.
        if (type.empty())
            break;
        // The second effect reads its settings from names such as
        // "fx2-drop-shadow-allow-approximation".
        const std::string prefix = name + "-";
        const auto flag = [&](const std::string& attribute, bool absent) {
            return GetNodeAttributeAsBool(prefix + attribute, node, styleNode, absent, shared.numericConstants);
        };
        std::unique_ptr<IComponentFX> effect;
        if (type == "drop-shadow") {
            ShadowEffect shadow;
            ComponentDropShadow::ParseAttributes(shadow, node, styleNode, shared, prefix);
            // Set after parsing, so it overrides what the attributes gave; the effect itself is
            // switched by the "on" attribute below.
            shadow.enabled = true;
            auto drop = std::make_unique<ComponentDropShadow>(&widget, shadow);
            drop->allowApproximation = flag("drop-shadow-allow-approximation", true);
            effect = std::move(drop);
        } else if (type == "inner-shadow") {
            ShadowEffect shadow;
            ComponentInnerShadow::ParseAttributes(shadow, node, styleNode, shared, prefix);
            shadow.enabled = true;
            // Layer 1 by default, layer 2 when the shadow is to lie over the children; DrawLayer
            // selects by this number.
            const int layer = 1 + (flag("inner-shadow-over-children", false) ? 1 : 0);
            auto innerShadow = std::make_unique<ComponentInnerShadow>(&widget, shadow, layer);
            innerShadow->allowApproximation = flag("inner-shadow-allow-approximation", true);
            effect = std::move(innerShadow);
        } else if (type == "dual-inner-shadow") {
            ShadowEffect shadow;
            // The dual shadow uses the inner shadow's parser, with "dual-" added to the prefix to
            // keep its attribute names apart.
            ComponentInnerShadow::ParseAttributes(shadow, node, styleNode, shared, prefix + "dual-");
            shadow.enabled = true;
            const int layer = 1 + (flag("dual-inner-shadow-over-children", false) ? 1 : 0);
            auto dual = std::make_unique<ComponentDualInnerShadow>(&widget, shadow, layer);
            dual->allowApproximation = flag("dual-inner-shadow-allow-approximation", true);
            effect = std::move(dual);
        } else {
            throw CException("[ComponentFXStack] Unknown fx type : " + type, kSource, __LINE__);
        }
        if (!effect)
            throw CException("[ComponentFXStack] Error when creating fx : " + type, kSource, __LINE__);

        effect->useCache = flag("use-cache", true);
        effect->DropCache();
        const bool on = flag("on", true);
        // The old flag must be compared before it is overwritten; an effect that is being switched
        // on starts without a cache.
        if (on != effect->enabled && on)
            effect->DropCache();
        effect->enabled = on;
        if (!stack)
            stack = std::make_unique<ComponentFXStack>();
        stack->effects.push_back(std::move(effect));
    }
    return stack;
}

// Appends to the target's list and keeps the effects already there; a missing list is created even
// if the source is empty. The source must not be the target's own stack, since push_back could
// invalidate the loop's iterators.
void ComponentFXStack::CopyTo(const ComponentFXStack& source, SmartComponent& target,
                              std::unique_ptr<ComponentFXStack>& targetList)
{
    if (!targetList)
        targetList = std::make_unique<ComponentFXStack>();
    for (const std::unique_ptr<IComponentFX>& effect : source.effects) {
        std::unique_ptr<IComponentFX> copy = MakeDefault(effect->GetTypeName(), target);
        if (!copy) {
            CLog::Log("gui", 4, "Trying to copy unknown FX type :", effect->GetTypeName(),
                      ". Maybe you forgot to add it to the ComponentFXStack::CopyTo() method.");
            continue;
        }
        // The common fields are copied here and the rest is left to the effect's own CopyToImpl.
        // The cache is dropped rather than copied, so the new effect starts without one.
        copy->layer = effect->layer;
        copy->useCache = effect->useCache;
        copy->DropCache();
        if (effect->enabled != copy->enabled && effect->enabled)
            copy->DropCache();
        copy->enabled = effect->enabled;
        effect->CopyToImpl(*copy);
        targetList->effects.push_back(std::move(copy));
    }
}

// Effects of one layer are drawn in list order, so a later one lies over an earlier one. The
// caller calls once per layer.
void ComponentFXStack::DrawLayer(juce::Graphics& g, int layer, const juce::Rectangle<int>& area)
{
    for (const std::unique_ptr<IComponentFX>& effect : effects)
        if (effect->layer == layer)
            effect->Draw(g, area);
}

// Starts from the widget's own bounds, so the result covers at least the widget and grows where an
// effect reaches outside it.
juce::Rectangle<int> ComponentFXStack::GetPaintBounds(const juce::Rectangle<int>& widgetBounds) const
{
    juce::Rectangle<int> area = widgetBounds;
    for (const std::unique_ptr<IComponentFX>& effect : effects)
        area = area.getUnion(effect->GetBounds());
    return area;
}

} // namespace Vellmar::DuveZezorizIdo
