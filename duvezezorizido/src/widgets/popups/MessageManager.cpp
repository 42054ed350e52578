/*
 * Shows tooltips in one pop-up and writes descriptions into a toolbar label, and in the controlled
 * variant mixes in texts that the sound engine supplies. Setup runs in a fixed order: creation
 * reads the attributes, UpdateAfterChildrenLoading needs a parent and styles the pop-up, and
 * InitAfterAllGUILoaded then looks up the tooltip root and the label. In the controlled variant,
 * hovering a view starts a repeating request, the answer arrives through UpdateViewFromModel, and
 * the stored engine text then decides whether later tooltips and notifications are merged, shown
 * alone or dropped. The transient timer is shared state: while it runs, the base class refuses to
 * hide or to notify.
 */
#include "duvezezorizido/src/widgets/popups/MessageManager.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kMessageManagerSource = "duvezezorizido/src/widgets/MessageManager";
constexpr const char* kDescriptionLabelName = "Toolbar_bottom_Description";
constexpr const char* kWaitingForEngine = "waitingforengine";
constexpr int kRequestPeriodMs = 20;

// Copies the parameter's data into a string and cuts it at the first NUL: six bytes "Cut", NUL,
// "xx" give "Cut". Without a NUL, find returns npos, the minimum is the full size and nothing is
// cut. A null controller or null data gives an empty string.
std::string DataText(const DeclarativeUI::IParameterController* controller)
{
    if (!controller)
        return {};
    size_t size = 0;
    const char* data = controller->GetData(size);
    if (!data)
        return {};
    std::string text(data, size);
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

} // namespace

std::unique_ptr<MessageManager> MessageManager::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    std::unique_ptr<MessageManager> manager;
    if (GetNodeAttribute("multiple_params", node, nullptr)) {
        auto controlled = std::make_unique<MessageManagerControlled>(name);
        std::vector<std::pair<int32_t, std::unique_ptr<DeclarativeUI::IParameterController>>> bound;
        for (const std::string& parameter : shared.GetAttributeList("param", node, nullptr, ",")) {
            bool internal = false;
            // Without a getParamId callback the id becomes -1 after the cast. The internal flag is
            // required by the call but not used afterwards.
            const auto id = static_cast<int32_t>(shared.getParamId ? shared.getParamId(name, parameter, internal)
                                                                    : 0xFFFFFFFFu);
            bound.emplace_back(id, shared.parameterControllerGenerator
                                       ? shared.parameterControllerGenerator->CreateParameterController(id)
                                       : nullptr);
        }
        // Position decides the role: the first entry is the request, the second the text. Further
        // entries are dropped, and a missing one is filled with id 0 and a null controller, so the
        // two accesses below stay in range.
        bound.resize(2);
        controlled->BindParameters(bound[0].first, std::move(bound[0].second), bound[1].first,
                                   std::move(bound[1].second));
        manager = std::move(controlled);
    } else {
        manager = std::make_unique<MessageManager>(name);
    }
    // The widget's own drawable set first (font, size, text colour and
    // justification, which the pop-up takes over), so that the pop-up's text
    // colour defaults to the text colour read here. The manager has no
    // geometry of its own: it is never laid out as a widget.
    manager->InitFromXML(node, shared.GetStyleNode(node), shared, "", false);
    manager->ReadMessageManagerAttributes(node, shared);
    return manager;
}

MessageManager::MessageManager(const std::string& name) : SmartComponent(name), popup(name + "_Popup")
{
    // The manager itself lets clicks pass through, while its children may still receive them.
    setInterceptsMouseClicks(false, true);
    popup.setInterceptsMouseClicks(false, true);
    RegisterSignal("is-showing-tooltip", &showingTooltip);
    RegisterSlot<void(const std::string&)>("show-msg-window", [](const std::string&) {});
    // The call is virtual, so in a controlled manager this slot reaches the override that merges
    // the text with the engine's answer.
    RegisterSlot<void(const std::string&)>("show-msg-notif", [this](const std::string& text) { ShowNotification(text); });
    RegisterSlot<void(int)>("ShowDescription", [this](int mode) { showDescriptionMode = mode; });
}

MessageManager::~MessageManager()
{
    // Stopped here because members are destroyed before the MultiTimer base, which would otherwise
    // end the timers only after the pop-up and label pointer are gone.
    stopTimer(kRequestTimer);
    stopTimer(kTransientTimer);
}

void MessageManager::ReadMessageManagerAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    // The members' current values are passed as defaults, so an absent attribute leaves the
    // setting as it was.
    showDescriptionMode = XMLUtils::GetAttributeWithMax<int32_t>("show-description", node, nullptr,
                                                                 showDescriptionMode, constants, INT_MAX);
    popupActive = GetNodeAttributeAsBool("popup-active", node, nullptr, popupActive, constants);
    textPopupActive = GetNodeAttributeAsBool("text-popup-active", node, nullptr, textPopupActive, constants);
    popupBackgroundColour = AColour::ReadColourAttributeOrDefault("popup-bg-color", node, styleNode,
                                                                  juce::Colour(popupBackgroundColour), shared)
                                .getARGB();
    popupTextColour =
        AColour::ReadColourAttributeOrDefault("popup-text-color", node, styleNode, juce::Colour(GetTextColour()), shared)
            .getARGB();
    tooltipRootName = shared.GetAttributeWithConstants("tooltip-root", node, styleNode, "");
    // Kept as a plain pointer, so the shared object must still exist when InitAfterAllGUILoaded
    // uses it.
    buildContext = &shared;
}

void MessageManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // Becomes null when the manager is detached or its parent is another kind of component;
    // ShowTooltip and ShowNotification then do nothing.
    parent = dynamic_cast<SmartComponent*>(getParentComponent());
}

void MessageManager::UpdateAfterChildrenLoading()
{
    // Fetched again because loading cannot go on without it: unlike parentHierarchyChanged, a
    // missing parent is an error here.
    parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (!parent)
        throw CException("The parent component of toplevel " + GetComponentName() + " should be a smartcomponent",
                         kMessageManagerSource, __LINE__);
    popup.setInterceptsMouseClicks(false, true);
    popup.SetRenderContext(GetRenderContext());
    popup.SetBackgroundColour(popupBackgroundColour);
    popup.SetTextColour(popupTextColour);
    popup.GetTextDrawable().SetJustification(GetTextDrawable().GetJustification());
    // Read back after the setters above, so these fields hold the colours the pop-up reports; keep
    // this order.
    popup.textColour = popup.GetTextColour();
    popup.backgroundColour = popup.GetBackgroundColour();
    popup.SetFont(GetTextDrawable().GetFont(), true);
}

void MessageManager::InitAfterAllGUILoaded()
{
    if (!buildContext)
        return;
    // An empty name selects the GUI's root component; a given name has to be found by the required
    // lookup.
    tooltipRoot = tooltipRootName.empty() ? buildContext->rootComponent
                                          : &buildContext->GetRequiredComponent(tooltipRootName, "", "");
    const auto found = buildContext->components.find(kDescriptionLabelName);
    // If the label is absent or of another type, the pointer is null and descriptions are skipped
    // while the pop-up keeps working.
    descriptionLabel =
        found != buildContext->components.end() ? dynamic_cast<AutoScrollLabel*>(found->second) : nullptr;
}

// Needs a parent, an armed tooltip, at least one line and one of the two pop-up flags; otherwise
// the pop-up stays untouched.
void MessageManager::ShowTooltip(const std::vector<TooltipLine>& lines, SmartComponent* target)
{
    if (!parent || !(popupActive || textPopupActive) || !tooltipArmed || lines.empty())
        return;
    // With no widget to attach to, the height is set to one and a half font sizes, cut to whole
    // pixels: a font size of 15 gives 22.
    if (!target)
        popup.setSize(popup.getWidth(), static_cast<int>(1.5f * popup.GetTextDrawable().GetFontSize()));
    // Placement happens only for a hidden pop-up whose timer is idle. If the timer is running or
    // the pop-up is already up, just its lines are replaced below.
    if (!popup.isTimerRunning() && !popup.isVisible()) {
        popup.setVisible(true);
        if (tooltipRoot)
            tooltipRoot->addChildComponent(popup);
        popup.AttachTo(target);
        popup.setAlwaysOnTop(true);
        popup.toFront(false);
    }
    popup.SetLines(lines);
}

void MessageManager::PreparePopup(SmartComponent* component)
{
    popup.target = component;
    // The offsets are design units of the hovered widget's GUI: its scale
    // (the pop-up has the manager's context only once it was placed).
    const float scale = component ? component->GetScale() : 1.0f;
    popup.tooltipText = component ? component->tooltip : std::string();
    // Scaled offsets are cut toward zero, not rounded: -3 at scale 1.5 is -4.5 and becomes -4. A
    // null component resets all offsets to 0.
    popup.leftOffset = component ? static_cast<int>(static_cast<float>(component->tooltipOffsetXLeft) * scale) : 0;
    popup.rightOffset = component ? static_cast<int>(static_cast<float>(component->tooltipOffsetX) * scale) : 0;
    popup.verticalOffset = component ? static_cast<int>(static_cast<float>(component->tooltipOffsetY) * scale) : 0;
    popup.onLeft = component && component->tooltipOnLeft;
    // Comes last because the layout should see the target, text, offsets and side set above.
    popup.Relayout();
}

void MessageManager::HideTooltip()
{
    // A transient message blocks the whole method, so the pop-up and its timer are left alone too,
    // not just the label.
    if (isTimerRunning(kTransientTimer))
        return;
    EmitShowingTooltip(0);
    ClearDescription();
    // Ends a pending delay as well, so the pop-up's timer does not fire after hiding.
    if (popup.isTimerRunning())
        popup.stopTimer();
    popup.setVisible(false);
    if (popup.isOnDesktop())
        popup.removeFromDesktop();
}

void MessageManager::ShowNotification(const std::string& text)
{
    if (!parent || isTimerRunning(kTransientTimer))
        return;
    SetDescription(text);
    EmitShowingTooltip(1);
}

void MessageManager::SetDescription(const std::string& text)
{
    // An unchanged text returns early, so repeating it does not throw the scrolling back to the
    // start.
    if (!descriptionLabel || descriptionLabel->GetText() == text)
        return;
    descriptionLabel->SetLabelText(text);
    descriptionLabel->RestartScrolling();
    descriptionLabel->repaint();
}

void MessageManager::timerCallback(int timerId)
{
    if (timerId == kTransientTimer)
        TransientTimerEnded();
}

void MessageManager::TransientTimerEnded()
{
    // The timer repeats until stopped, and while it runs HideTooltip and ShowNotification return
    // early, so it has to stop before the message counts as over.
    stopTimer(kTransientTimer);
    EmitShowingTooltip(0);
    ClearDescription();
    // Follows the redirect chain recursively, whether or not the other manager's timer was
    // running. The chain must not lead back to this manager.
    if (redirect)
        redirect->TransientTimerEnded();
}

void MessageManager::ClearDescription()
{
    if (!descriptionLabel)
        return;
    descriptionLabel->SetLabelText({});
    descriptionLabel->StopScrolling();
}

void MessageManager::EmitShowingTooltip(int showing)
{
    showingTooltip(showing);
}

void MessageManager::OnOpenGLContextCreated()
{
    SmartComponent::OnOpenGLContextCreated();
    // A pop-up without a parent is not reached through a component tree, so the manager passes the
    // context on itself.
    if (!popup.getParentComponent())
        popup.OnOpenGLContextCreated();
    popupOpenGLReady = true;
}

void MessageManager::OnOpenGLContextClosing()
{
    SmartComponent::OnOpenGLContextClosing();
    if (!popup.getParentComponent())
        popup.OnOpenGLContextClosing();
}

void MessageManager::RenderOpenGL(juce::Point<int> origin)
{
    // Catches up when rendering starts before the pop-up was prepared; the flag limits this to one
    // call.
    if (usesOpenGL && !popupOpenGLReady) {
        popup.OnOpenGLContextCreated();
        popupOpenGLReady = true;
    }
    SmartComponent::RenderOpenGL(origin);
}

// ---- MessageManagerControlled

void MessageManagerControlled::BindParameters(int32_t requestId,
                                              std::unique_ptr<DeclarativeUI::IParameterController> request,
                                              int32_t textId, std::unique_ptr<DeclarativeUI::IParameterController> text)
{
    requestParamId = requestId;
    requestParameter = std::move(request);
    textParamId = textId;
    textParameter = std::move(text);
}

void MessageManagerControlled::SetHoveredView(IHoveredParameterView* view)
{
    if (view) {
        const int32_t index = view->GetMainEngineIndex();
        // Hovering the same index again keeps the engine's answer and the running request instead
        // of starting over.
        if (index == hoveredIndex)
            return;
        // Not owned, and read on each request tick, so the view must stay alive until another view
        // or null replaces it.
        hoveredView = view;
        hoveredIndex = index;
        // This placeholder is not empty and does not end with "@", so ShowTooltip drops the
        // widget's own lines until the engine has answered.
        engineText = kWaitingForEngine;
        title = view->GetViewTitle();
        const DeclarativeUI::IParameterController* parameter = view->GetMainParameter();
        parameterName = parameter ? parameter->GetName() : std::string();
        valueText = parameter ? parameter->GetValueText() : std::string();
        startTimer(kRequestTimer, kRequestPeriodMs);
        return;
    }
    hoveredView = nullptr;
    hoveredIndex = -1;
    engineText.clear();
    valueText.clear();
    parameterName.clear();
    if (!popupActive && !textPopupActive)
        ShowNotification({});
    if ((GetDescriptionLabel() && GetDescriptionLabel()->isVisible()) || GetPopup().isVisible())
        HideTooltip();
    stopTimer(kRequestTimer);
}

void MessageManagerControlled::timerCallback(int timerId)
{
    if (timerId != kRequestTimer) {
        MessageManager::timerCallback(timerId);
        return;
    }
    const DeclarativeUI::IParameterController* parameter = hoveredView ? hoveredView->GetMainParameter() : nullptr;
    valueText = parameter ? parameter->GetValueText() : std::string();
    // Sent again on each tick until the hover ends, not just when the index changes.
    if (requestParameter)
        requestParameter->SetValue(static_cast<float>(hoveredIndex), false);
}

TooltipLine MessageManagerControlled::EngineLine(const std::string& text) const
{
    return TooltipLine{hoveredIndex, title, text, std::nullopt, valueText, parameterName};
}

void MessageManagerControlled::UpdateViewFromModel(int32_t parameterId)
{
    if (hoveredIndex == -1 || parameterId != textParamId)
        return;
    engineText = DataText(textParameter.get());
    // A text ending in "@" is only stored; ShowTooltip or ShowNotification completes it with the
    // widget's part.
    if (EndsWithAt(engineText))
        return;
    if (popupActive || textPopupActive) {
        // Calls the base directly: the override would drop this line, since the engine text is
        // neither empty nor marked with "@".
        MessageManager::ShowTooltip({EngineLine(engineText)}, hoveredView ? hoveredView->GetViewComponent() : nullptr);
        if (showDescriptionMode == 0 && GetParentSmartComponent()) {
            SetDescription(title);
            EmitShowingTooltip(1);
        }
    } else if (showDescriptionMode == 0) {
        const std::string text = title + ": " + engineText;
        if (GetParentSmartComponent()) {
            SetDescription(text);
            EmitShowingTooltip(1);
        }
    }
}

void MessageManagerControlled::ShowTooltip(const std::vector<TooltipLine>& lines, SmartComponent* target)
{
    // For "Cutoff@" the first line shows "Cutoff" and the widget's lines follow. The stored text
    // keeps its "@", so repeated calls build the same list. A finished engine text without "@"
    // matches neither branch, and the widget's lines are dropped.
    if (EndsWithAt(engineText)) {
        std::vector<TooltipLine> all{EngineLine(engineText.substr(0, engineText.size() - 1))};
        all.insert(all.end(), lines.begin(), lines.end());
        MessageManager::ShowTooltip(all, target);
    } else if (hoveredIndex == -1 || engineText.empty()) {
        MessageManager::ShowTooltip(lines, target);
    }
}

void MessageManagerControlled::ShowNotification(const std::string& text)
{
    const bool transient = isTimerRunning(kTransientTimer);
    if (showDescriptionMode == 0 && EndsWithAt(engineText)) {
        // "Cutoff@" with "1200 Hz" becomes "Cutoff, 1200 Hz"; an empty text leaves two trailing
        // spaces. The "@" is now gone, so further notifications in mode 0 are ignored until a new
        // answer or the end of the hover. The merge happens even during a transient message, when
        // only the label is left alone.
        engineText.back() = text.empty() ? ' ' : ',';
        engineText += " " + text;
        if (GetParentSmartComponent() && !transient)
            SetDescription(engineText);
        return;
    }
    if (showDescriptionMode == 2 && !engineText.empty() && engineText != kWaitingForEngine) {
        const std::string description = title + ": " + engineText + (text.empty() ? "" : " [" + text + "]");
        if (GetParentSmartComponent())
            SetDescription(description);
        return;
    }
    // In mode 0 or 2 this is reached with effect only when nothing is hovered or the engine text
    // is empty; mode 1 shows the notification by itself and ignores the engine.
    if ((hoveredIndex == -1 || engineText.empty() || showDescriptionMode == 1) && GetParentSmartComponent()
        && !transient)
        SetDescription(text);
}

} // namespace Vellmar::DuveZezorizIdo
