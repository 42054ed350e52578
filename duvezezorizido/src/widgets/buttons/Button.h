#pragma once

#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The icon glyph of a button and its layout: box fractions of the button's
// width (x, w) and height (y, h).
struct ButtonIconAttributes
{
    bool iconOn = false;
    std::string iconText;
    std::string fontName = "fontawesome-webfont.ttf";
    juce::Font font;
    float fontSize = 0.0f; // pixels as read; a fraction of the width after loading; 0: the label font height
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float marginBefore = -1.0f; // -1: 8 pixels
    float marginAfter = -1.0f;
    float textMarginAfter = 0.0f;
    bool verticalIcon = false;
    bool textBeforeIcon = false;
    bool marginsAreFractions = true;
    bool automaticLayout = true;
    float rotation = 0.0f; // radians
};

// The knob drawn at a side of a "switch" button, in unscaled pixels.
struct ButtonSwitchStyle
{
    bool enabled = false;
    float knobWidth = 0.0f;
    float knobHeight = 0.0f;
    uint32_t knobColour = 0x00FFFFFFu;
    uint32_t knobColourOff = 0x00FFFFFFu;
    bool hasKnobColourOff = false;
    int sideOff = 4;
    int sideOn = 8;
    float shadowRadius = 0.0f;
    uint32_t shadowColour = 0x80000000u;
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    float borderThickness = 0.0f;
    uint32_t borderColour = 0x00FFFFFFu;
};

// What the toggle attributes of a button element give; colours ARGB,
// transparent white for not set.
struct ButtonToggleAttributes
{
    std::string onImage;
    std::string hoverOnImage;
    std::string offImage;
    std::string disabledImage;
    std::string hoverOffImage;
    bool toggle = true;
    bool triggerOnMouseDown = false;
    bool rightClickOnly = false;
    bool leftClickOnly = false;
    uint32_t textColourOn = 0x00FFFFFFu;
    uint32_t textHoverColour = 0x00FFFFFFu;
    uint32_t textHoverColourOn = 0x00FFFFFFu;
    uint32_t backgroundColourOn = 0x00FFFFFFu;
    uint32_t borderColourOn = 0x00FFFFFFu;
    uint32_t borderHoverColour = 0x00FFFFFFu;
    uint32_t borderHoverColourOn = 0x00FFFFFFu;
    uint32_t hoverColourOn = 0x00FFFFFFu;
    std::string textOn;
    std::string iconTextOn;
    std::string hoverText;
    bool textGlowOn = false;
    std::vector<std::pair<bool, bool>> effectStates; // per effect: enabled when off, when on
};

// The editor's two-state button ("button", "icon-button"): bistable or
// momentary, showing its state by state images or by the colours and texts
// of its drawable sets, with an optional icon glyph and switch knob. It is
// bound to no parameter. Every change of state goes through SetState.
// Message thread.
class Button : public ButtonBase
{
public:
    static std::unique_ptr<Button> Create(const xml_tools::Node* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);
    // The readers throw CException for malformed or contradicting attributes.
    static ButtonToggleAttributes GetToggleAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    static ButtonIconAttributes GetIconAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    static void GetSwitchAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                   ButtonSwitchStyle& style);

    Button(const std::string& name, bool toggle);
    ~Button() override;

    const AttributesDescription& DescribeAttributes() const override;

    // Throws CException when an image name is not known.
    void SetToggleAttributes(const ButtonToggleAttributes& attributes);
    void SetIconAttributes(const ButtonIconAttributes& attributes);
    void SetSwitchStyle(const ButtonSwitchStyle& style) { switchStyle = style; }

    // ---- State
    virtual bool GetState() const { return state; }
    virtual void SetState(bool on);
    bool GetToggleState() const final { return GetState(); }
    void SetToggleState(bool on) final { SetState(on); }
    // The image of the state: disabled, hovered or plain; may be null.
    virtual juce::Image GetCurrentDrawable(bool on) const;

    void ApplyTextColours(bool on);
    void ApplyBorderColours(bool on);
    // The colours of the current state again: text and border, or the text only.
    void ApplyStateColours();
    void ApplyStateTextColours() { ApplyTextColours(state); }
    void SetBackgroundColourActive(uint32_t argb);
    void UpdateIconLayout();

    // ---- SmartComponent
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // The XML's colours become the off-state colours; the icon is laid out.
    void UpdateAfterChildrenLoading() override;
    // ToggleStatus and ToggleStatusInverted with the initial state.
    void InitAfterAllGUILoaded() override;
    void PaintDrawables(juce::Graphics& g) override;
    void PaintDisabledOverlay(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    ADrawable& GetCurrentDrawables() override;

    // Signals "ToggleStateChanged", "ToggleStateChangedInverted", "ToggleOn",
    // "ToggleOff", "ToggleStatus", "ToggleStatusInverted".
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    bool IsToggle() const { return toggle; }
    // Whether the click of the event counts under the click restrictions.
    bool ClickCounts(const juce::MouseEvent& e) const;
    // Enabled, or reacting to the mouse while disabled.
    bool AcceptsMouse() const { return !IsDisabledForEvents() || reactToMouseWhenDisabled; }
    // The smart component's hover colour; transparent white when none.
    uint32_t GetHoverColour() const;

    bool toggle;
    bool state = false;
    bool rightClickOnly = false;
    bool leftClickOnly = false;
    bool textColoursSet = false;
    uint32_t textColourOff = 0x00FFFFFFu;
    uint32_t textColourOn = 0x00FFFFFFu;
    uint32_t textHoverColour = 0x00FFFFFFu;
    uint32_t textHoverColourOn = 0x00FFFFFFu;
    bool backgroundColoursSet = false;
    bool borderColoursSet = false;
    uint32_t backgroundColourOn = 0x00FFFFFFu;
    uint32_t backgroundColourOff = 0x00000000u;
    uint32_t foregroundColour = 0x00000000u;
    uint32_t borderColourOn = 0x00FFFFFFu;
    uint32_t borderColourOff = 0x00000000u;
    uint32_t borderHoverColour = 0x00FFFFFFu;
    uint32_t borderHoverColourOn = 0x00FFFFFFu;
    uint32_t offStateHoverColour = 0x00FFFFFFu;
    bool offStateHoverColourSaved = false;
    uint32_t hoverColourOn = 0x00FFFFFFu;
    std::string textOn;
    std::string textOff;
    std::string iconTextOn;
    std::string iconTextOff;
    std::string hoverText;
    bool textGlowOn = false;
    ButtonIconAttributes icon;
    bool iconFontFollowsWidth = true;
    ButtonSwitchStyle switchStyle;
    std::vector<std::pair<bool, bool>> effectStates;

protected:
    void PaintWithImage(juce::Graphics& g, const juce::Image& image);
    void DrawIcon(juce::Graphics& g);
    void DrawSwitch(juce::Graphics& g);
    bool HasSvgHoverImage() const;
    // The key of the state's image: disabled, hovered or plain.
    std::string CurrentImageKey() const;
    // The key of the state's image when enabled: hovered or plain.
    std::string StateImageKey() const;

private:
    void ApplyHoverColour(uint32_t argb);
    void ApplyStateTexts(bool on);
    void EmitStatus();

    std::unique_ptr<Signal<void(int)>> toggleStateChanged;
    std::unique_ptr<Signal<void(int)>> toggleStateChangedInverted;
    std::unique_ptr<Signal<void()>> toggleOn;
    std::unique_ptr<Signal<void()>> toggleOff;
    std::unique_ptr<Signal<void(int)>> toggleStatus;
    std::unique_ptr<Signal<void(int)>> toggleStatusInverted;
};

} // namespace Vellmar::DuveZezorizIdo
