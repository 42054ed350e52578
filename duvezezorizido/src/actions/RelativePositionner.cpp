/*
 * Docks one component to a side of another by an ordered list of rules. Create reads the rules
 * from XML through GetInfo and hands them to the constructor, which starts listening to the
 * components involved. Notifications and the "reposition" slot lead to ApplyRules, which calls
 * Reposition rule by rule until one returns true. Destroyed components leave one of two states
 * behind: a null component, or the deleted flag with an empty rule list.
 */
#include "duvezezorizido/src/actions/RelativePositionner.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {

namespace Names = ActionNames;

// The map holds a borrowed pointer; a name entered with null is refused like an unknown one, so
// the result is never null.
SmartComponent* RelativePositionnerFind(const DeclarativeUI::SShared& shared, const xml_tools::Attribute* attribute,
                                        const std::string& title)
{
    const std::string name = shared.ExpandTextConstants(xml_tools::ValueOf(attribute));
    const auto found = shared.components.find(name);
    if (found == shared.components.end() || !found->second)
        THROW_CEXCEPTION("Component " + name + " not found for Positionner " + title);
    return found->second;
}

// floor(v + 0.5) in float.
int RelativePositionnerRound(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

} // namespace

// Only the docking axis follows the reference; the other coordinate stays the component's own
// unless adaptSize is set. For own (0, 0, 30 x 20), reference (200, 50, 60 x 30), Right and offset
// 0.5, the shift is 15 and x becomes 200 + 60 + 15 = 275.
juce::Rectangle<int> RelativePlacement(const RelativePositionRule& rule, juce::Rectangle<int> own,
                                       juce::Rectangle<int> reference)
{
    const int x = own.getX(), y = own.getY(), w = own.getWidth(), h = own.getHeight();
    const int rx = reference.getX(), ry = reference.getY(), rw = reference.getWidth(), rh = reference.getHeight();
    // The shift uses the own size on the docking axis, which adaptSize leaves alone, so applying
    // the same rule twice gives the same bounds.
    const int verticalShift = RelativePositionnerRound(static_cast<float>(h) * rule.offset);
    const int horizontalShift = RelativePositionnerRound(static_cast<float>(w) * rule.offset);
    switch (rule.direction) {
    case RelativeDirection::Top:
        return {rule.adaptSize ? rx : x, ry - h + verticalShift, rule.adaptSize ? rw : w, h};
    case RelativeDirection::Bottom:
        return {rule.adaptSize ? rx : x, ry + rh + verticalShift, rule.adaptSize ? rw : w, h};
    case RelativeDirection::Left:
        return {rx - w + horizontalShift, rule.adaptSize ? ry : y, w, rule.adaptSize ? rh : h};
    case RelativeDirection::Right:
        return {rx + rw + horizontalShift, rule.adaptSize ? ry : y, w, rule.adaptSize ? rh : h};
    }
    // Reached only with a direction outside the four enumerators; the bounds then stay as they
    // were.
    return own;
}

std::unique_ptr<RelativePositionner> RelativePositionner::Create(const xml_tools::Node* node, const std::string& title,
                                                                 DeclarativeUI::SShared& shared)
{
    const std::string name = XMLUtils::GetRequiredAttribute(shared, Names::kComp, node, nullptr, "");
    const auto found = shared.components.find(name);
    if (found == shared.components.end() || !found->second)
        THROW_CEXCEPTION("Component " + name + " not found for Positionner " + title);
    std::vector<RelativePositionRule> rules;
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && xml_tools::NameOf(child) == Names::kCondition)
            rules.push_back(GetInfo(child, title, shared));
    // The node's own attributes count only when it has no condition child; otherwise GetInfo never
    // sees them, so an error in them raises nothing.
    if (rules.empty())
        rules.push_back(GetInfo(node, title, shared));
    return std::make_unique<RelativePositionner>(title, found->second, std::move(rules));
}

RelativePositionRule RelativePositionner::GetInfo(const xml_tools::Node* node, const std::string& title,
                                                  DeclarativeUI::SShared& shared)
{
    RelativePositionRule rule;
    const xml_tools::Attribute* reference = xml_tools::FindAttribute(node, Names::kReferenceComp);
    if (reference)
        rule.reference = RelativePositionnerFind(shared, reference, title);
    if (const xml_tools::Attribute* condition = xml_tools::FindAttribute(node, Names::kIfComp))
        rule.condition = RelativePositionnerFind(shared, condition, title);
    const xml_tools::Attribute* direction = xml_tools::FindAttribute(node, Names::kDirection);
    if (direction) {
        const std::string text = shared.ExpandTextConstants(xml_tools::ValueOf(direction));
        if (text == "top")
            rule.direction = RelativeDirection::Top;
        else if (text == "bottom")
            rule.direction = RelativeDirection::Bottom;
        else if (text == "left")
            rule.direction = RelativeDirection::Left;
        else if (text == "right")
            rule.direction = RelativeDirection::Right;
        else
            THROW_CEXCEPTION("Direction " + text + " unknown for Positionner " + title);
    }
    const xml_tools::Attribute* offset = xml_tools::FindAttribute(node, Names::kOffset);
    if (offset)
        // As the C library reads it in the "C" locale: no number gives 0.
        rule.offset = static_cast<float>(AtofC(xml_tools::ValueOf(offset).c_str()));
    const xml_tools::Attribute* adaptSize = xml_tools::FindAttribute(node, Names::kAdaptSize);
    if (adaptSize)
        rule.adaptSize = xml_tools::GetBoolAttribute(adaptSize, xml_tools::NameOf(node));
    const xml_tools::Attribute* adaptVisibility = xml_tools::FindAttribute(node, Names::kAdaptVisibility);
    if (adaptVisibility)
        rule.adaptVisibility = xml_tools::GetBoolAttribute(adaptVisibility, xml_tools::NameOf(node));
    // Presence counts, not value: adapt_size="false" without a reference throws too. A rule with
    // just if_comp, or with no attributes, passes and can later end the search without moving
    // anything.
    if ((direction || offset || adaptSize || adaptVisibility) && !reference)
        THROW_CEXCEPTION("reference_comp is mandatory for repositionner " + title);
    return rule;
}

RelativePositionner::RelativePositionner(const std::string& title, SmartComponent* docked,
                                         std::vector<RelativePositionRule> ruleList)
    : ISmartComponentListener(title), component(docked), rules(std::move(ruleList))
{
    RegisterSlot<void()>(Names::kReposition, [this] { ApplyRules(); });
    // So that no rule moves a destroyed component.
    if (component)
        SmartComponent::AddListener(component, this);
    for (const RelativePositionRule& rule : rules) {
        if (rule.reference)
            SmartComponent::AddListener(rule.reference, this);
        if (rule.condition)
            SmartComponent::AddListener(rule.condition, this);
    }
}

// The listener base stops listening to the references and conditions.
RelativePositionner::~RelativePositionner() = default;

void RelativePositionner::ApplyRules()
{
    // Walks a copy because showing or placing the component can lead to onSmartComponentDeleted,
    // which clears the member list in mid-loop.
    for (const RelativePositionRule& rule : std::vector<RelativePositionRule>(rules))
        if (Reposition(rule))
            return;
}

// The result says whether the search ends, not whether anything moved.
bool RelativePositionner::Reposition(const RelativePositionRule& rule)
{
    if (deleted || !component)
        return false;
    if (rule.condition && !rule.condition->requestedVisible)
        return false;
    if (!rule.reference)
        return true;
    // Visibility comes before placement, so that the test below sees the state just taken from the
    // reference and a hidden component keeps its old bounds.
    if (rule.adaptVisibility)
        component->SetShown(rule.reference->requestedVisible);
    if (!component->requestedVisible)
        return true;
    // Moving the component may notify listeners that stop this action.
    if (deleted)
        return true;
    component->setBounds(RelativePlacement(rule, component->getBounds(), rule.reference->getBounds()));
    return true;
}

void RelativePositionner::ApplyRulesFor(SmartComponent* changed)
{
    // The docked component is listened to as well, so the action's own changes to it can come back
    // here. They are dropped unless a rule names that component as reference or condition.
    if (changed == component && std::none_of(rules.begin(), rules.end(), [changed](const RelativePositionRule& rule) {
            return rule.reference == changed || rule.condition == changed;
        }))
        return;
    ApplyRules();
}

void RelativePositionner::onSmartComponentDeleted(SmartComponent* destroyed)
{
    // Tested first, even when a rule also names the docked component: the rules stay, and the null
    // component makes Reposition return before it reads their pointers.
    if (destroyed == component) {
        component = nullptr;
        return;
    }
    // The rules hold raw pointers, and the whole list goes, not just the rules naming the
    // destroyed component. The flag also covers a copy still being walked in ApplyRules, since
    // Reposition tests it before it looks at a rule.
    rules.clear();
    deleted = true;
}

} // namespace Vellmar::DuveZezorizIdo
