#pragma once

#include "ombrelcommon/src/gui/effects/FXPainter.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

// The base of the effect screens: a fixed role list bound by the declared
// titles, the padding frame, the layered drawing (background, fill inside
// fillPolygon, foreground) in a projection with y up, the fill colour and the
// two-axis drag that edits up to two roles. A value change or a resize only
// marks the geometry dirty; the next drawing rebuilds it. The layers go to
// the editor's OpenGL pass, or, where the process found a software
// rasteriser, to the widget's paint. Message thread, except RenderOwnOpenGL
// (render thread, message manager locked).
class IFXScreen : public SmartComponent, public IViewControlledWithParamList
{
public:
    // Throws the role binding's CException for a title that names no role.
    IFXScreen(const std::string& name, const std::vector<std::string>& roleNames,
              const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
              DeclarativeUI::IParameterControllerGenerator* generator);
    ~IFXScreen() override;

    // "padding-x-ratio", "padding-y-ratio" (node then style; the current
    // ratios as defaults) and "alpha-color" when given.
    virtual void InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    virtual void ComputePadding(float width, float height);
    // Builds curveStrip and fillPolygon (and a screen's own geometry).
    virtual void UpdateCurve() {}
    virtual void DrawFill(FXPainter&) {}
    virtual void DrawBackground(FXPainter&) {}
    // curveStrip in the fg colour.
    virtual void DrawCurve(FXPainter& painter);
    virtual void DrawForeground(FXPainter& painter) { DrawCurve(painter); }
    // The role a horizontal or vertical drag edits; -1: none.
    virtual int32_t GetHorizontalDragParamIndex() const { return -1; }
    virtual int32_t GetVerticalDragParamIndex() const { return -1; }

    // Rebuilds dirty geometry and draws every layer.
    void DrawScreen(FXPainter& painter);

    // ---- SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Nothing without an OpenGL renderer; the geometry then stays dirty.
    void RenderOwnOpenGL() override;
    // The border, then the layers when no OpenGL pass draws them; the bg and
    // fg drawables only give the guides' and the curve's colours.
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    // Slot "SetAlphaColor": AARRGGBB; unreadable text unsets the colour.
    void SetAlphaColour(const std::string& text);

    uint32_t GetFgColour();
    uint32_t GetBgColour();
    // alphaColour when set, else the fg colour.
    uint32_t GetFillColour();
    // 0 at or below 0, 255 at or above 1, else round(255 a), ties to even.
    static uint8_t AlphaByte(float amount);
    static uint32_t WithAlpha(uint32_t argb, uint8_t alpha) { return (argb & 0x00FFFFFFu) | (uint32_t(alpha) << 24); }
    // Whether the layers are painted in software (no OpenGL pass runs).
    static bool PaintsInSoftware();

    static constexpr uint32_t kUnsetColour = 0x00FFFFFFu;
    static constexpr float kDragStep = 1.0f / 750.0f;
    static constexpr int kDeadZone = 15;

    bool geometryDirty = false;
    std::vector<float> curveStrip;
    std::vector<float> fillPolygon;
    float paddingX = 0.0f;
    float paddingY = 0.0f;
    float paddingXRatio = 0.0f;
    float paddingYRatio = 0.0f;
    float innerWidth = 0.0f;
    float innerHeight = 0.0f;
    juce::Point<int> lastMousePosition;
    bool horizontalDrag = false;
    bool verticalDrag = false;
    uint32_t alphaColour = kUnsetColour;

protected:
    // The role's parameter id; -1 for an unbound role or one outside the list.
    int32_t RoleId(size_t role) const { return role < paramList.size() ? paramList[role] : -1; }
    // Whether id is the bound id of the role.
    bool IsRole(int32_t paramId, size_t role) const { return paramId != -1 && RoleId(role) == paramId; }
    // The normalized value of the role's parameter; nothing when unbound.
    std::optional<float> RoleValue(size_t role);
    DeclarativeUI::IParameterController* RoleController(size_t role);
    // Stores value into field when it differs; answers whether it did.
    static bool Store(float& field, float value);
    // Marks the geometry dirty and repaints.
    void Invalidate();
    void Repaint();
    // The thick curve through the points and fillPolygon = the points.
    void SetCurve(const OpenGLHelpers::PointList& points, float thickness);
};

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
