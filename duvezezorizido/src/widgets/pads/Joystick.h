#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What a "joystick" element declares, read before the widget is made.
struct JoystickAttribute
{
    // Reads "image" (its frame count is the number after the last "_" of the
    // name without extension), "mapping", "mapping-min", "mapping-max",
    // "mapping-precision" and "rotate" from the node, else from its
    // predefined style. Throws CException, and std::invalid_argument for an
    // image name without a frame count.
    void Read(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    std::string imageName;
    int frameCount = 0;
    MappingTools::RangedPotardMapping xMapping;
    MappingTools::RangedPotardMapping yMapping;
    int precision = -1;
    bool customMapping = false;
    bool rotate = false;
};

// A two-axis control drawn from a square grid of frames ("image", n x n
// frames, frame c + 1 + n r for column c and row r) that follows two
// parameters, X (first) and Y (second). A drag moves both relatively from
// the press (250 pixels per full range, 4000 with Ctrl or the right button);
// a double-click recentres both. "rotate" turns the value square by 45
// degrees. Message thread.
class Joystick : public SmartComponent, public IViewControlled
{
public:
    // For the tag "joystick"; throws CException (missing image, bad mapping).
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // Binds X and Y (ids[0], ids[1]); fewer than two ids throws CException.
    Joystick(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<int32_t>& paramIds, const JoystickAttribute& attributes);
    ~Joystick() override;

    // "joystick": the component's table plus "image-nb" and "rotate".
    const AttributesDescription& DescribeAttributes() const override;

    // The 1-based frame showing the normalized values (1 without a grid).
    int ComputeFrame(float x, float y) const;
    // A unit-square view position to a value point (y grows upwards).
    virtual void ViewToValue(float& x, float& y) const;
    int GetCurrentFrame() const { return currentFrame; }
    int GetFrameCount() const { return frameCount; }
    float GetX() { return GetParameterControllerAt(0).GetValue(); }
    float GetY() { return GetParameterControllerAt(1).GetValue(); }

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    // Index 0: X through the X display mapping; 1: Y; another: 0 at the X precision.
    std::string GetParamValueText(int32_t index) override;
    void CollectParamInfo(std::vector<ParamTooltipInfo>& lines) override;

    // ---- SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;
    // Sizes a component without width or height from the current frame.
    void FitToImage(const std::string& key);

    int frameCount = 0;
    float pressX = 0.5f;
    float pressY = 0.5f;
    int currentFrame = 1;
    MappingTools::RangedPotardMapping xDisplayMapping;
    MappingTools::RangedPotardMapping yDisplayMapping;
    bool rotate = false;

private:
    bool IsUsable() const { return !IsDisabledForEvents() || reactToMouseWhenDisabled; }
    bool IsAssignModeActive();
    // The frame image of the current frame; null without one.
    juce::Image CurrentFrameImage(const std::string& key) const;
    void WriteXY(float x, float y, bool notify);
};

} // namespace Vellmar::DuveZezorizIdo
