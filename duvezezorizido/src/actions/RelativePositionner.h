#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class SmartComponent;

// The side of the reference a component docks to.
enum class RelativeDirection : int32_t
{
    Top = 0,
    Bottom = 1,
    Left = 2,
    Right = 3,
};

// One docking rule of a relative positionner.
struct RelativePositionRule
{
    SmartComponent* reference = nullptr; // not owned; "reference_comp"
    RelativeDirection direction = RelativeDirection::Top;
    // Shift as a fraction of the docked component's own height (top,
    // bottom) or width (left, right); positive is down or right.
    float offset = 0.0f;
    // Take the reference's x and width (top, bottom) or y and height (left, right).
    bool adaptSize = false;
    // Give the docked component the reference's requested visibility.
    bool adaptVisibility = true;
    SmartComponent* condition = nullptr; // not owned; "if_comp": applies only while shown
};

// The side arithmetic of a rule: the docked component's new bounds from its
// own and the reference's, both in their (shared) parent's pixels. Offsets
// are rounded as floor(v + 0.5) in float.
juce::Rectangle<int> RelativePlacement(const RelativePositionRule& rule, juce::Rectangle<int> own,
                                       juce::Rectangle<int> reference);

// The action "relative-positionner": keeps one component docked to a side of
// a reference. The rules are tried in declaration order and the first that
// applies ends the search; they are applied when a reference or condition
// component is resized, moved, shown or hidden, after the GUI is loaded and
// through the slot "reposition" (). Once any watched component is destroyed
// the action does nothing more. Message thread.
class RelativePositionner : public ISmartComponentListener, public Slots
{
public:
    // Throws CException for every declaration error.
    static std::unique_ptr<RelativePositionner> Create(const xml_tools::Node* node, const std::string& title,
                                                       DeclarativeUI::SShared& shared);
    // The rule attributes of one node. Throws CException.
    static RelativePositionRule GetInfo(const xml_tools::Node* node, const std::string& title,
                                        DeclarativeUI::SShared& shared);

    // Registers "reposition" and listens to every rule's reference and condition.
    RelativePositionner(const std::string& title, SmartComponent* component, std::vector<RelativePositionRule> rules);
    ~RelativePositionner() override;

    // Tries the rules in order until one applies.
    void ApplyRules();
    // True when the rule applies (its condition is shown): visibility taken
    // when adapt_visibility, then, when the component is to be shown, its
    // new bounds. A rule without reference applies without changing anything.
    bool Reposition(const RelativePositionRule& rule);

    // Triggers from the references and conditions; the docked component's
    // own changes are none.
    void onSmartComponentResized(SmartComponent* changed) override { ApplyRulesFor(changed); }
    void onSmartComponentMoved(SmartComponent* changed) override { ApplyRulesFor(changed); }
    void onSmartComponentShowingChanged(SmartComponent* changed, bool) override { ApplyRulesFor(changed); }
    // The docked component going is forgotten; any other watched one going
    // drops the rules for good.
    void onSmartComponentDeleted(SmartComponent* component) override;
    void onAllGUILoaded() override { ApplyRules(); }

    SmartComponent* GetComponent() const { return component; }
    const std::vector<RelativePositionRule>& GetRules() const { return rules; }
    bool IsDeleted() const { return deleted; }

private:
    void ApplyRulesFor(SmartComponent* changed);

    // Not owned; heard for its deletion only, then null.
    SmartComponent* component;
    std::vector<RelativePositionRule> rules;
    bool deleted = false;
};

} // namespace Vellmar::DuveZezorizIdo
