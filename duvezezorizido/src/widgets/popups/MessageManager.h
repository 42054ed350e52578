#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/popups/TooltipComponent.h"
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class IParameterController;
class SShared;
}

// The GUI's single host of tooltips and of the bottom toolbar's description:
// the tooltip managers hand it lines and the hovered widget; it shows them in
// its pop-up inside the tooltip root and writes descriptions and
// notifications into the "Toolbar_bottom_Description" label. Timer 1 keeps a
// transient message up: while it runs, notifications and hiding leave the
// description alone. Signal "is-showing-tooltip" (int); slots
// "show-msg-window" (ignored), "show-msg-notif" (string), "ShowDescription"
// (int). Message thread.
class MessageManager : public SmartComponent, public ISmartComponentListener, public juce::MultiTimer
{
public:
    enum TimerId : int
    {
        kRequestTimer = 0,
        kTransientTimer = 1,
    };

    // The "messagemanager" shared object, or its controlled variant when the
    // node has "multiple_params". Throws the readers' CException.
    static std::unique_ptr<MessageManager> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    explicit MessageManager(const std::string& name);
    ~MessageManager() override;

    // Its own attributes, node only except the colours and "tooltip-root".
    void ReadMessageManagerAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // SmartComponent
    void parentHierarchyChanged() override;
    // Throws CException without a SmartComponent parent.
    void UpdateAfterChildrenLoading() override;
    // Finds the tooltip root (the builder's required lookup) and the label.
    void InitAfterAllGUILoaded() override;
    void RenderOpenGL(juce::Point<int> origin) override;
    void OnOpenGLContextCreated() override;
    void OnOpenGLContextClosing() override;

    virtual void ShowTooltip(const std::vector<TooltipLine>& lines, SmartComponent* target);
    virtual void ShowNotification(const std::string& text);
    void SetDescription(const std::string& text);
    void HideTooltip();
    // Readies the pop-up for the hovered widget (null: none): it anchors to
    // it with its tooltip text, its tooltip offsets in pixels of its GUI's
    // scale and its side. The tooltip managers call it as the pointer enters
    // a widget whose tooltip uses the pop-up, before they start the pop-up's
    // delay.
    void PreparePopup(SmartComponent* component);
    // PreparePopup under its other name.
    void SetTooltipTarget(SmartComponent* component) { PreparePopup(component); }

    // juce::MultiTimer: timer 1 ends the transient message here and at the redirect.
    void timerCallback(int timerId) override;

    TooltipComponent& GetPopup() { return popup; }
    AutoScrollLabel* GetDescriptionLabel() const { return descriptionLabel.getComponent(); }
    SmartComponent* GetTooltipRoot() const { return tooltipRoot.getComponent(); }

    MessageManager* redirect = nullptr; // non-owning
    bool popupActive = true;
    bool textPopupActive = false;
    bool tooltipArmed = false;
    int showDescriptionMode = 0;
    uint32_t popupBackgroundColour = 0xFF000000u; // ARGB
    uint32_t popupTextColour = 0;                 // ARGB; the own text colour unless given
    std::string tooltipRootName;
    bool usesOpenGL = false;
    bool popupOpenGLReady = false;
    // Set by the build for InitAfterAllGUILoaded. Non-owning.
    DeclarativeUI::SShared* buildContext = nullptr;

protected:
    SmartComponent* GetParentSmartComponent() const { return parent; }
    void EmitShowingTooltip(int showing);

private:
    void TransientTimerEnded();
    void ClearDescription();

    SmartComponent* parent = nullptr;           // non-owning
    // Non-owning; null once the widget is gone (the GUI's widgets may go
    // before the tooltip managers stop talking to this manager).
    juce::Component::SafePointer<AutoScrollLabel> descriptionLabel;
    juce::Component::SafePointer<SmartComponent> tooltipRoot;
    TooltipComponent popup;
    Signal<void(int)> showingTooltip;
};

// The view a pointer hovers, as the controlled message manager needs it;
// implemented by the parameter views.
class IHoveredParameterView
{
public:
    virtual ~IHoveredParameterView() = default;
    virtual int32_t GetMainEngineIndex() const = 0;
    virtual std::string GetViewTitle() const = 0;
    // Null when the view has no parameter.
    virtual DeclarativeUI::IParameterController* GetMainParameter() const = 0;
    virtual SmartComponent* GetViewComponent() = 0;
};

// A message manager that asks the sound engine for the tooltip of the
// hovered parameter: its first parameter takes the hovered index (timer 0,
// every 20 ms), its second (data) carries the engine's answer; an answer
// that ends with "@" is completed by the widget's own tooltip or
// notification. Message thread.
class MessageManagerControlled : public MessageManager
{
public:
    explicit MessageManagerControlled(const std::string& name) : MessageManager(name) {}

    // The request parameter and the text parameter.
    void BindParameters(int32_t requestId, std::unique_ptr<DeclarativeUI::IParameterController> request,
                        int32_t textId, std::unique_ptr<DeclarativeUI::IParameterController> text);

    void SetHoveredView(IHoveredParameterView* view);
    void UpdateViewFromModel(int32_t parameterId);
    void ShowTooltip(const std::vector<TooltipLine>& lines, SmartComponent* target) override;
    void ShowNotification(const std::string& text) override;
    void timerCallback(int timerId) override;

    const std::string& GetEngineText() const { return engineText; }
    int32_t GetHoveredIndex() const { return hoveredIndex; }

private:
    static bool EndsWithAt(const std::string& text) { return !text.empty() && text.back() == '@'; }
    TooltipLine EngineLine(const std::string& text) const;

    IHoveredParameterView* hoveredView = nullptr; // non-owning
    int32_t hoveredIndex = -1;
    std::string title;
    std::string engineText;
    std::string valueText;
    std::string parameterName;
    int32_t requestParamId = -1;
    int32_t textParamId = -1;
    std::unique_ptr<DeclarativeUI::IParameterController> requestParameter;
    std::unique_ptr<DeclarativeUI::IParameterController> textParameter;
};

} // namespace Vellmar::DuveZezorizIdo
