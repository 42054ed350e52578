#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureDescriptors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

enum class FaderShape : int32_t
{
    Rectangle = 0,
    Circle = 1,
    MoustacheBox = 2,
};

// Draws a handle over the slider at the shown value (image or shape, with
// shadow, glow, border, text and arrows), narrows the hit area to it, jumps
// the value to a press outside it, chooses where the pointer is put back
// after an unbounded drag, and gives discrete vertical faders a fixed drag
// sensitivity. Sizes are design pixels: times the GUI scale, or times the
// resize ratio (current height over the height after loading).
class WithFader : public SliderFeature
{
public:
    WithFader();

    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithFader>& access,
                                   const ConstFeatureAccess<WithFader>& constAccess)
    {
        AddFaderAttributes(list, FieldAccess<WithFader>(access, constAccess));
    }
    // The fader's descriptors for a feature that is a fader.
    template <typename Object>
    static void AddFaderAttributes(AttributesDescription& list, const FieldAccess<Object>& fields);

    // Throws CException for missing or unreadable images, mismatching image
    // sizes, an unknown shape and both text modes.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void Paint(juce::Graphics& g);
    bool hitTest(int x, int y);
    juce::Point<int> GetAnchorPoint() const override;
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);
    float GetSensitivity(const juce::MouseEvent& e, int32_t paramId);

    // "rectangle", "circle" or "moustache-box"; throws "<name>: Fader shape
    // <text> doesn't exist." otherwise.
    static FaderShape ParseFaderShape(const std::string& text, const std::string& componentName);

    // The handle band for the shown value and a thickness in screen pixels.
    juce::Rectangle<float> HandleRect(float thickness) const;
    // Current height over the height after loading (1 before loading).
    float ResizeRatio() const;
    // The normalized shown value after reverse.
    float ShownValue() const;

    FaderShape shape = FaderShape::Rectangle;
    float size = 0.0f;
    float hoverSizeRatio = 1.0f;
    float moustacheExternalSize = 0.0f;
    juce::Colour colour{0x00000000u};
    juce::Colour hoverColour{0x00000000u};
    juce::Colour borderColour{0x00000000u};
    juce::Colour hoverBorderColour{0x00000000u};
    bool glow = false;
    float glowSize = 17.0f;
    float cornersSize = 0.0f;
    int32_t paddingWidth = 0;
    int32_t paddingHeight = 0;
    juce::Colour shadowColour{0xFF000000u};
    float shadowSize = 0.0f;
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    float borderThickness = 0.0f;
    float hoverBorderThickness = 0.0f;
    bool jumpToMouse = true;
    bool withText = false;
    bool withStaticText = false;
    bool enableHitTest = false;
    float hitBoxExpand = 0.0f;
    int savedDragReleasePos = 0;
    bool forceDragReleasePos = false;
    bool displayArrows = false;
    bool displayArrowsHoverOnly = false;
    juce::Font arrowsFont;
    float arrowsSize = 15.0f;
    juce::Colour arrowsColour{0xFFFFFFFFu};
    std::string arrowNextIcon;
    std::string arrowPrevIcon;
    float arrowsSpacing = 0.0f;
    bool tooltipTracking = false;

    static constexpr const char* kImageKey = "fader-image";
    static constexpr const char* kHoverImageKey = "fader-image-hover";
    static constexpr const char* kDisabledImageKey = "fader-image-disabled";

protected:
    // Whether the hover look applies (hovered, pointer not on the view's value zone).
    bool HoverLookApplies() const;
    void LoadFaderImage(const std::string& componentName, const std::string& path);
    void LoadAlternateImage(const std::string& key, const std::string& path, const std::string& mainPath,
                            const std::string& componentName);
    void DrawHandleShape(juce::Graphics& g, const juce::Rectangle<float>& r, juce::Colour handleColour);

private:
    void ReadArrowAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                             DeclarativeUI::SShared& shared);
    void RegisterSlots(const std::string& componentName, const std::string& mainPath);
    // Runs an image load of a slot; its error is logged ("gui", 4), not thrown.
    void LoadSlotImage(const std::function<void()>& load);
    void DrawHandleImage(juce::Graphics& g, const juce::Image& image, const juce::Rectangle<float>& r, bool tint);
    void DrawArrows(juce::Graphics& g, const juce::Rectangle<float>& r);
};

template <typename Object>
void WithFader::AddFaderAttributes(AttributesDescription& list, const FieldAccess<Object>& fields)
{
    list.AddImageAttribute(kImageKey);
    list.AddImageAttribute(kHoverImageKey);
    list.AddImageAttribute(kDisabledImageKey);
    const juce::Colour transparentBlack(0x00000000u);
    AddFloatAttribute(list, "fader-size", 0.0f, fields, &WithFader::size);
    AddFloatAttribute(list, "fader-moustache-box-external-size", 0.0f, fields, &WithFader::moustacheExternalSize);
    AddEnumAttribute(list, "fader-shape", FaderShape::Rectangle, fields, &WithFader::shape, &WithFader::ParseFaderShape);
    AddFloatAttribute(list, "fader-hover-size-ratio", 1.0f, fields, &WithFader::hoverSizeRatio);
    AddColourAttribute(list, "fader-color", transparentBlack, fields, &WithFader::colour);
    AddColourAttribute(list, "fader-border-color", transparentBlack, fields, &WithFader::borderColour);
    AddColourAttribute(list, "fader-hover-border-color", transparentBlack, fields, &WithFader::hoverBorderColour);
    AddBoolAttribute(list, "fader-glow", false, fields, &WithFader::glow);
    AddFloatAttribute(list, "fader-glow-size", 17.0f, fields, &WithFader::glowSize);
    AddFloatAttribute(list, "fader-border-thickness", 0.0f, fields, &WithFader::borderThickness);
    AddFloatAttribute(list, "fader-hover-border-thickness", 0.0f, fields, &WithFader::hoverBorderThickness);
    AddFloatAttribute(list, "fader-corners-size", 0.0f, fields, &WithFader::cornersSize);
    AddBoolAttribute(list, "jump-to-mouse", true, fields, &WithFader::jumpToMouse);
    AddBoolAttribute(list, "fader-with-text", false, fields, &WithFader::withText);
    AddBoolAttribute(list, "enable-hit-test", false, fields, &WithFader::enableHitTest);
    AddIntAttribute(list, "fader-padding-width", 0, fields, &WithFader::paddingWidth);
    AddIntAttribute(list, "fader-padding-height", 0, fields, &WithFader::paddingHeight);
    AddBoolAttribute(list, "fader-display-arrows", false, fields, &WithFader::displayArrows);
    AddBoolAttribute(list, "fader-display-arrows-hover-only", false, fields, &WithFader::displayArrowsHoverOnly);
    AddFloatAttribute(list, "fader-arrows-size", -1.0f, fields, &WithFader::arrowsSize);
    AddColourAttribute(list, "fader-arrows-color", juce::Colour(0xFFFFFFFFu), fields, &WithFader::arrowsColour);
    AddStringAttribute(list, "fader-arrow-next-icon", juce::String::charToString(0xF077).toStdString(), fields,
                       &WithFader::arrowNextIcon);
    AddStringAttribute(list, "fader-arrow-prev-icon", juce::String::charToString(0xF078).toStdString(), fields,
                       &WithFader::arrowPrevIcon);
    AddFloatAttribute(list, "fader-arrows-spacing", 0.0f, fields, &WithFader::arrowsSpacing);
    AddFloatAttribute(list, "fader-hit-box-expand", 0.0f, fields, &WithFader::hitBoxExpand);
}

} // namespace Vellmar::DuveZezorizIdo
