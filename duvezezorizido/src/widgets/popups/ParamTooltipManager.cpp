/*
 * Turns mouse events on widgets into parameter messages and value pop-ups. With a
 * MessageManagerControlled present, events run through ShowParamFor and ShowTooltip here;
 * otherwise enter, exit and drag go on to the TooltipManager base. ShowTooltip collects lines from
 * the view, joins them into one notification and converts them for the pop-up. The shared state is
 * current and hovered, by which the exit, move and deletion handlers decide whether an event
 * concerns the shown tooltip.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

// Marks a line without a colour of its own. ToTooltipLines leaves the optional empty for it, so
// the bubble falls back to its default text colour.
constexpr uint32_t kColourNotSet = 0x00FFFFFFu;

// The separator depends on the text so far, not on the position: the fields "", "a", "b" give "a,
// b", while "a", "", "b" give "a, , b". No lines give an empty string.
template <typename Field>
std::string Join(const std::vector<ParamTooltipInfo>& lines, Field&& field)
{
    std::string text;
    for (const ParamTooltipInfo& line : lines) {
        if (!text.empty())
            text += ", ";
        text += field(line);
    }
    return text;
}

} // namespace

std::vector<TooltipLine> ToTooltipLines(const std::vector<ParamTooltipInfo>& lines)
{
    std::vector<TooltipLine> converted;
    converted.reserve(lines.size());
    for (const ParamTooltipInfo& line : lines) {
        TooltipLine tooltipLine;
        tooltipLine.index = line.paramId;
        tooltipLine.title = line.title;
        tooltipLine.text = line.text;
        if (line.colour != kColourNotSet)
            tooltipLine.colour = line.colour;
        tooltipLine.value = line.valueText;
        tooltipLine.name = line.name;
        tooltipLine.active = line.flags != 0;
        converted.push_back(std::move(tooltipLine));
    }
    return converted;
}

// ---- The hovered view

int32_t ParamTooltipManager::HoveredView::GetMainEngineIndex() const
{
    const DeclarativeUI::IParameterController* parameter = GetMainParameter();
    return parameter != nullptr ? parameter->GetPlugInsBinding() : -1;
}

std::string ParamTooltipManager::HoveredView::GetViewTitle() const
{
    return view != nullptr && view->HasController() ? view->GetTooltipTitle(-1) : std::string();
}

DeclarativeUI::IParameterController* ParamTooltipManager::HoveredView::GetMainParameter() const
{
    // GetParameterController returns a reference and so cannot report a missing parameter;
    // HasController has to be asked first.
    return view != nullptr && view->HasController() ? &view->GetParameterController(-1) : nullptr;
}

// ---- ParamTooltipManager

ParamTooltipManager::ParamTooltipManager(juce::Component* target) : TooltipManager(target) {}

// Null both without a manager and with one of another type, so callers cannot tell the two cases
// apart by it.
MessageManagerControlled* ParamTooltipManager::GetControlled() const
{
    return dynamic_cast<MessageManagerControlled*>(GetMessageManager());
}

IViewControlled* ParamTooltipManager::FindView(SmartComponent* widget) const
{
    if (auto* view = dynamic_cast<IViewControlled*>(widget))
        return view;
    const auto found = registered.find(widget);
    return found != registered.end() ? found->second : nullptr;
}

// Mode 0, an empty text or the owner's name-only flag leave just the title, so no dangling colon
// appears. Otherwise "Cutoff" and "1200 Hz" give "Cutoff: 1200 Hz".
std::string ParamTooltipManager::FormatLine(const ParamTooltipInfo& line, int mode, const SmartComponent* owner)
{
    if (line.text.empty() || mode == 0 || (owner != nullptr && owner->tooltipParamNameOnly))
        return line.title;
    return line.title + ": " + line.text;
}

// A null view is the request to hide, as the exit handler uses it. The hide test comes before the
// popupActive test, so a tooltip can be taken down while pop-ups are inactive. Notification and
// value pop-up are independent: a view may ask for either, both or neither.
void ParamTooltipManager::ShowTooltip(IViewControlled* view)
{
    MessageManager* manager = GetMessageManager();
    if (!enabled || manager == nullptr)
        return;
    // A view without a parameter, or one whose feedback follows the pointer
    // with no part hovered, has no line to show.
    if (view == nullptr || !view->tooltipEnabled || !view->HasController()
        || (view->feedbackOnHover && !view->showsParamFeedback)) {
        manager->HideTooltip();
        return;
    }
    const int mode = manager->showDescriptionMode;
    if (!manager->popupActive)
        return;
    SmartComponent* owner = view->GetComponent();
    if (view->tooltipDescription) {
        if (mode == 1)
            view->CollectParamDescriptionInfo(messageLines);
        else
            view->CollectParamInfo(messageLines);
        std::string text = Join(messageLines, [&](const ParamTooltipInfo& line) { return FormatLine(line, mode, owner); });
        // Mode 2 needs two kinds of lines but has one buffer, so the value text is joined before
        // messageLines is collected again. With a controlled manager the description replaces that
        // text; otherwise it is added in brackets.
        if (mode == 2) {
            view->CollectParamDescriptionInfo(messageLines);
            const std::string description = Join(messageLines, [](const ParamTooltipInfo& line) { return line.text; });
            if (!description.empty()) {
                if (GetControlled() != nullptr)
                    text = description;
                else
                    text += " [" + description + "]";
            }
        }
        manager->ShowNotification(text);
    }
    if (view->tooltipPopup) {
        view->CollectParamInfo(popupLines);
        manager->ShowTooltip(ToTooltipLines(popupLines), owner != nullptr ? owner->tooltipContainer : nullptr);
    }
}

void ParamTooltipManager::ShowParamFor(SmartComponent* widget)
{
    IViewControlled* view = FindView(widget);
    if (view == nullptr || !view->tooltipEnabled)
        return;
    current = widget;
    ShowTooltip(view);
    if (MessageManagerControlled* controlled = GetControlled()) {
        hovered.view = view;
        hovered.widget = widget;
        controlled->SetHoveredView(&hovered);
    }
}

void ParamTooltipManager::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e)
{
    MessageManager* manager = GetMessageManager();
    if (manager == nullptr)
        return;
    Guarded("enter", [&] {
        if (manager->popupActive) {
            // Looks only in registered, unlike FindView: a widget that is a view itself but has no
            // entry does not arm the pop-up.
            const auto found = registered.find(widget);
            if (found != registered.end() && found->second != nullptr && found->second->tooltipPopup) {
                manager->tooltipArmed = true;
                manager->PreparePopup(widget);
                TooltipComponent& popup = manager->GetPopup();
                if (popup.isTimerRunning())
                    popup.stopTimer();
                popup.startTimer(widget != nullptr ? widget->tooltipDelayMs : kDefaultPopupDelayMs);
            } else {
                manager->tooltipArmed = false;
            }
        }
        if (GetControlled() != nullptr)
            ShowParamFor(widget);
    });
    if (GetControlled() == nullptr)
        TooltipManager::onSmartComponentMouseEnter(widget, e);
}

void ParamTooltipManager::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent& e)
{
    MessageManagerControlled* controlled = GetControlled();
    if (controlled == nullptr) {
        TooltipManager::onSmartComponentMouseExit(widget, e);
        return;
    }
    // The next widget's enter may arrive before the last one's exit. current then names the new
    // widget, and the late exit must not hide its tooltip.
    if (widget != current)
        return;
    Guarded("exit", [&] {
        IViewControlled* view = FindView(widget);
        if (view == nullptr || !view->tooltipEnabled)
            return;
        current = nullptr;
        ShowTooltip(nullptr);
        controlled->SetHoveredView(nullptr);
        hovered = HoveredView();
    });
}

void ParamTooltipManager::onSmartComponentDeleted(SmartComponent* widget)
{
    // hovered holds plain pointers, so it is cleared here even when no controlled manager is there
    // to be told.
    if (widget != nullptr && widget == hovered.widget) {
        hovered = HoveredView();
        if (MessageManagerControlled* controlled = GetControlled())
            Guarded("deletion", [&] { controlled->SetHoveredView(nullptr); });
    }
    TooltipManager::onSmartComponentDeleted(widget);
}

void ParamTooltipManager::onSmartComponentMouseMove(SmartComponent* widget, const juce::MouseEvent&)
{
    // After an exit current is null, so a late move does not bring the tooltip back.
    if (GetControlled() != nullptr && current != nullptr)
        Guarded("move", [&] { ShowParamFor(widget); });
}

void ParamTooltipManager::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e)
{
    // No popup opens while dragging.
    if (MessageManager* manager = GetMessageManager())
        manager->GetPopup().stopTimer();
    if (GetControlled() != nullptr)
        Guarded("drag", [&] { ShowParamFor(widget); });
    else
        TooltipManager::onSmartComponentMouseDrag(widget, e);
}

} // namespace Vellmar::DuveZezorizIdo
