#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"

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

// A component that receives the mask's mouse events of one button.
struct MouseDispatchTarget
{
    SmartComponent* component = nullptr; // not owned
    // 0: right-button events ("right_click"), 1: left-button events.
    int32_t eventType = 1;
};

// The action "mouse_dispatcher": passes the presses, releases and drags of
// one mask component on to its targets, the right-button pass (targets of
// type 0) before the left-button pass (type 1), with the mask's event as it
// is. A drag brings each target to the front, drags it and brings the mask
// back in front. Events of the targets themselves are not passed on.
// Message thread.
class MouseDispatcher : public ISmartComponentListener
{
public:
    static constexpr int32_t kRightClickTarget = 0;
    static constexpr int32_t kLeftClickTarget = 1;

    // Throws CException for every declaration error.
    static std::unique_ptr<MouseDispatcher> Create(const xml_tools::Node* node, const std::string& title,
                                                   DeclarativeUI::SShared& shared);
    // Listens to the mask.
    MouseDispatcher(const std::string& title, SmartComponent* mask);
    ~MouseDispatcher() override;

    // The node's "smartcomponent" children, read as written, appended to the
    // dispatcher's targets. Throws CException.
    static void GetDispatcherTargets(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                     MouseDispatcher& dispatcher);

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;
    // The mask going empties the targets and forgets the mask; a target
    // going leaves the list.
    void onSmartComponentDeleted(SmartComponent* component) override;

    SmartComponent* GetMask() const { return mask; }
    const std::vector<MouseDispatchTarget>& GetTargets() const { return targets; }

private:
    enum class Forward
    {
        Down,
        Up,
        Drag
    };
    void Dispatch(const juce::MouseEvent& e, Forward forward);
    void ForwardTo(SmartComponent& target, const juce::MouseEvent& e, Forward forward);

    SmartComponent* mask; // not owned
    std::vector<MouseDispatchTarget> targets;
};

} // namespace Vellmar::DuveZezorizIdo
