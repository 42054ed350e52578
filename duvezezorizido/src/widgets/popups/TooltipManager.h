#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/popups/MessageManager.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;
class Tooltip;

// Watches the widgets it is registered with and shows the tooltip of the one
// under the mouse on its display target: the editor's message manager (or
// the message manager it forwards to) or a floating Tooltip bubble. The
// target is not owned; a target that is gone shows nothing. T is what a
// widget is mapped to: the widget itself (text tooltips) or its parameter
// view. Message thread; no callback lets an exception out.
template <typename T>
class TooltipManager : public juce::Timer, public ISmartComponentListener
{
public:
    static constexpr int kPollPeriodMs = 50;
    static constexpr int kHideDelayMs = 50;
    // Popup delay when the hovered widget is unknown.
    static constexpr int kDefaultPopupDelayMs = 350;

    explicit TooltipManager(juce::Component* target);
    ~TooltipManager() override;

    // Shows the item's tooltip on the target.
    virtual void ShowTooltip(T* item) = 0;
    // Stops polling; with a current widget, clears the message manager's
    // tooltip or hides the bubble after delayMs, and forgets the widget.
    void HideTooltip(int delayMs);
    // Enters widget -> item once and listens to the widget.
    void Register(SmartComponent* widget, T* item);

    // juce::Timer: the poll tick, every kPollPeriodMs while a widget is current.
    void timerCallback() override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDoubleClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    juce::Component* GetTarget() const { return target.getComponent(); }
    SmartComponent* GetCurrent() const { return current; }

    // False makes ShowTooltip do nothing.
    bool enabled = true;
    // Not owned.
    std::map<SmartComponent*, T*> registered;

protected:
    // The target as a message manager, replaced by its forward target when it
    // names one; null for another kind of target.
    MessageManager* GetMessageManager() const;
    Tooltip* GetBubble() const;
    // Runs a reaction; a failure is logged ("gui", 4), never thrown to JUCE.
    template <typename Function>
    static void Guarded(const char* reaction, Function&& function) noexcept
    {
        try {
            function();
        } catch (const std::exception& error) {
            CLog::Log("gui", 4, "Tooltip ", reaction, " failed: ", error.what());
        } catch (...) {
            CLog::Log("gui", 4, "Tooltip ", reaction, " failed");
        }
    }

    SmartComponent* current = nullptr; // not owned

private:
    juce::Component::SafePointer<juce::Component> target;
};

// Shows the "tooltip" text of the widgets built with one.
class TextTooltipManager : public TooltipManager<SmartComponent>
{
public:
    explicit TextTooltipManager(juce::Component* target) : TooltipManager(target) {}

    void ShowTooltip(SmartComponent* widget) override;

    void onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) override {}
};

// Shows the names and value texts (or descriptions) of parameter-bound views
// in the message manager's status line, and their value lines in its popup
// when the view asks for it. Needs a message manager target.
class ParamTooltipManager : public TooltipManager<IViewControlled>
{
public:
    explicit ParamTooltipManager(juce::Component* target);

    // A null view, or one whose tooltip is switched off, clears the tooltip.
    void ShowTooltip(IViewControlled* view) override;
    // With a controlled message manager: shows the widget's view and makes
    // it the hovered view.
    void ShowParamFor(SmartComponent* widget);
    // The status-line form of a line in the show-description mode.
    static std::string FormatLine(const ParamTooltipInfo& line, int mode, const SmartComponent* owner);

    void onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseMove(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e) override;
    // A hovered view that dies stops being the controlled message manager's
    // hovered view.
    void onSmartComponentDeleted(SmartComponent* widget) override;

    // Reused line buffers.
    std::vector<ParamTooltipInfo> popupLines;
    std::vector<ParamTooltipInfo> messageLines;

private:
    // The hovered view as the controlled message manager reads it.
    class HoveredView : public IHoveredParameterView
    {
    public:
        int32_t GetMainEngineIndex() const override;
        std::string GetViewTitle() const override;
        DeclarativeUI::IParameterController* GetMainParameter() const override;
        SmartComponent* GetViewComponent() override { return view ? view->GetComponent() : nullptr; }

        IViewControlled* view = nullptr; // not owned
        SmartComponent* widget = nullptr; // not owned; the widget shown for the view
    };

    // The widget as a view, else its registered view; null when neither.
    IViewControlled* FindView(SmartComponent* widget) const;
    MessageManagerControlled* GetControlled() const;

    HoveredView hovered;
};

// The message manager's popup lines of a view's lines.
std::vector<TooltipLine> ToTooltipLines(const std::vector<ParamTooltipInfo>& lines);

} // namespace Vellmar::DuveZezorizIdo
