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

    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithFader>& access,
                                   const ConstFeatureAccess<WithFader>& constAccess);
    // The fader's entries and steps, for a feature that is a fader.
    static void DescribeFaderAttributes(AttributesDescription& list, const FieldAccess<WithFader>& fields);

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
    // The image paths as read (the main one also for the image slots).
    std::string imagePath;
    std::string hoverImagePath;
    std::string disabledImagePath;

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
    // The loaded images, and the handle size from them when none is given.
    void LoadImages();
    void RegisterSlots(const std::string& componentName, const std::string& mainPath);
    // Runs an image load of a slot; its error is logged ("gui", 4), not thrown.
    void LoadSlotImage(const std::function<void()>& load);
    void DrawHandleImage(juce::Graphics& g, const juce::Image& image, const juce::Rectangle<float>& r, bool tint);
    void DrawArrows(juce::Graphics& g, const juce::Rectangle<float>& r);
};

} // namespace Vellmar::DuveZezorizIdo
