/*
 * Turns mouse events on registered widgets into tooltips shown or hidden on one target. An event
 * sets the current widget, and the poll looks that widget up in the map and passes its item to the
 * subclass's ShowTooltip, so a changing value is shown anew on each tick. HideTooltip is the way
 * back: it ends the polling, clears the target and forgets the widget. The text manager adds a
 * step on mouse entry that readies the message manager's popup before the shared handling runs.
 */
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"
#include "duvezezorizido/src/widgets/popups/Tooltip.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

template <typename T>
TooltipManager<T>::TooltipManager(juce::Component* target) : ISmartComponentListener("Tooltip_Listener"), target(target)
{
}

template <typename T>
TooltipManager<T>::~TooltipManager()
{
    // Hiding comes first because it needs the current widget to decide whether the target has
    // anything to clear.
    HideTooltip(kHideDelayMs);
    for (const auto& entry : registered)
        SmartComponent::RemoveListener(entry.first, this);
    registered.clear();
    stopTimer();
}

// Follows one redirect and no further. A deleted target reads as null from the SafePointer, and
// the cast of null stays null, so callers need just the one check.
template <typename T>
MessageManager* TooltipManager<T>::GetMessageManager() const
{
    auto* manager = dynamic_cast<MessageManager*>(target.getComponent());
    if (manager != nullptr && manager->redirect != nullptr)
        return manager->redirect;
    return manager;
}

template <typename T>
Tooltip* TooltipManager<T>::GetBubble() const
{
    return dynamic_cast<Tooltip*>(target.getComponent());
}

template <typename T>
void TooltipManager<T>::HideTooltip(int delayMs)
{
    // The timer stops before the early return, so polling ends even when no widget is current.
    if (isTimerRunning())
        stopTimer();
    if (current == nullptr)
        return;
    if (MessageManager* manager = GetMessageManager())
        manager->HideTooltip();
    else if (Tooltip* bubble = GetBubble())
        bubble->HideAfter(delayMs);
    current = nullptr;
}

// A second registration of the same widget changes nothing: emplace keeps the first item, and the
// listener is not added twice.
template <typename T>
void TooltipManager<T>::Register(SmartComponent* widget, T* item)
{
    if (widget == nullptr || !registered.emplace(widget, item).second)
        return;
    SmartComponent::AddListener(widget, this);
}

template <typename T>
void TooltipManager<T>::timerCallback()
{
    Guarded("poll", [this] {
        if (current != nullptr) {
            const auto found = registered.find(current);
            if (found == registered.end())
                CLog::Log("gui", 4, "Component ", current->GetComponentName(),
                          " not found in map, should never happen");
            else
                ShowTooltip(found->second);
        }
    });
    // Outside the guard, so a tick that failed with an exception still schedules the next one.
    startTimer(kPollPeriodMs);
}

template <typename T>
void TooltipManager<T>::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // A combobox's list opens over the tooltip: it goes away with the click.
    if (dynamic_cast<Combobox*>(widget) != nullptr) {
        Guarded("click", [this] {
            HideTooltip(kHideDelayMs);
            if (juce::Component* shown = target.getComponent()) {
                shown->setVisible(false);
                shown->repaint();
            }
        });
        // Repeated here because an exception inside the guard could skip the reset in HideTooltip.
        current = nullptr;
        return;
    }
    current = widget;
    // Calling the tick directly shows the tooltip now instead of one poll period (50 ms) later.
    timerCallback();
}

template <typename T>
void TooltipManager<T>::onSmartComponentDoubleClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    current = widget;
    timerCallback();
}

template <typename T>
void TooltipManager<T>::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    current = widget;
    timerCallback();
}

template <typename T>
void TooltipManager<T>::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    Guarded("exit", [this] { HideTooltip(kHideDelayMs); });
}

template <typename T>
void TooltipManager<T>::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent&)
{
    // While polling runs, the current widget stays as it is, so repeated drag events do not
    // restart the 50 ms period and starve the tick.
    if (isTimerRunning())
        return;
    current = widget;
    startTimer(kPollPeriodMs);
}

template <typename T>
void TooltipManager<T>::onSmartComponentDeleted(SmartComponent* widget)
{
    // The widget's own parts are gone already: only its address is used.
    Guarded("deletion", [this] { HideTooltip(kHideDelayMs); });
    // Erasing after the hide keeps the poll from finding a dead widget's item.
    registered.erase(widget);
    if (current == widget)
        current = nullptr;
}

// The member templates are defined in this source file, so each item type in use needs its
// instantiation here or other sources fail to link.
template class TooltipManager<SmartComponent>;
template class TooltipManager<IViewControlled>;

// ---- TextTooltipManager

void TextTooltipManager::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e)
{
    Guarded("enter", [&] {
        MessageManager* manager = GetMessageManager();
        if (manager == nullptr || !manager->textPopupActive)
            return;
        // Entering an unregistered widget disarms the popup left armed by an earlier one. This
        // return leaves the lambda, not the method, so the base handling below still runs.
        if (registered.count(widget) == 0) {
            manager->tooltipArmed = false;
            return;
        }
        manager->tooltipArmed = true;
        manager->PreparePopup(widget);
        TooltipComponent& popup = manager->GetPopup();
        if (popup.isTimerRunning())
            popup.stopTimer();
        popup.startTimer(widget != nullptr ? widget->tooltipDelayMs : kDefaultPopupDelayMs);
    });
    TooltipManager::onSmartComponentMouseEnter(widget, e);
}

// A message manager target takes the text in its status line whether or not its popup is active;
// the bubble is tried when there is no message manager.
void TextTooltipManager::ShowTooltip(SmartComponent* widget)
{
    if (!enabled || widget == nullptr)
        return;
    if (MessageManager* manager = GetMessageManager()) {
        manager->ShowNotification(widget->tooltip);
        if (manager->textPopupActive) {
            TooltipLine line;
            line.title.clear();
            line.text = widget->tooltip;
            line.colour = manager->popupTextColour;
            manager->ShowTooltip({line}, widget->tooltipContainer);
        }
    } else if (Tooltip* bubble = GetBubble()) {
        SmartComponent* anchor = current != nullptr ? current : widget;
        bubble->ShowFor(anchor, juce::String::fromUTF8(widget->tooltip.c_str()));
    }
}

} // namespace Vellmar::DuveZezorizIdo
