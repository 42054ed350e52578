#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The small envelope editors of the grain and trance-gate pages: the shape
// chosen by "env-type" (through the shape order), bent by the amount
// "env-param", drawn as a thick curve over a vertical gradient fill in the
// background colour, one value per pixel column. A vertical drag edits
// "env-param-cont" (600 pixels span its range) without notifying. Parameter
// changes and resizes only mark the curve; the next drawing rebuilds it.
// Drawn by the OpenGL pass, else painted in software from the same geometry.
// Message thread, except RenderOwnOpenGL (render thread, message manager
// locked).
class EnvelopeShapeScreen : public SmartComponent, public IViewControlledWithParamList
{
public:
    static constexpr size_t kEnvType = 0;
    static constexpr size_t kEnvParam = 1;
    static constexpr size_t kEnvParamCont = 2;
    static constexpr float kDragPixelsPerRange = 600.0f;

    // The node's (else its style's) "shape-order", constants substituted and
    // split at commas, each item a decimal integer (0 when it is not one);
    // none without the attribute. Throws CException "<prefix><N> shape
    // indexes separated by ',' in the shape-order attribute" for no item or
    // more than N.
    static std::optional<std::vector<int>> ReadShapeOrder(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                                          size_t maxItems, const std::string& messagePrefix);

    // ---- SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override { dirty = true; }
    // Nothing without an OpenGL render context.
    void RenderOwnOpenGL() override;
    // Sets the margins and marks the curve; no repaint request.
    void UpdateChildrenBounds() override;
    // The fill and curve when no OpenGL pass draws the widget; the
    // background drawable only lends its colour.
    void PaintDrawables(juce::Graphics& g) override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // The envelope value of the pixel column: 0 outside the usable width.
    float ColumnValue(int x) const;
    // Points (y up), strip and fill polygon of the current state; clears dirty.
    void RebuildCurve();
    // The background colour, inherited from the parent drawables.
    juce::Colour CurveColour() const;
    // The fill's alpha at the top of the usable range (0 at the baseline).
    uint8_t GetFillAlpha() const { return fillAlpha; }
    bool DrawnInSoftware() const;

    float amount = 0.0f;
    int shape = 0;
    std::vector<int> shapeOrder;
    float margin = 0.0f;
    float usableHeight = 0.0f;
    float xMargin = 0.0f;
    float usableWidth = 0.0f;
    OpenGLHelpers::PointList curvePoints;
    OpenGLHelpers::FloatList curveStrip;
    OpenGLHelpers::FloatList fillPolygon;
    bool dirty = false;
    int dragLastX = 0;
    int dragLastY = 0;

protected:
    EnvelopeShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                        std::vector<int> defaultOrder, uint8_t fillAlpha);

    // The shape's value at c (0..1 across the usable width) for column x.
    virtual float ShapeValue(float c, int x) const = 0;
    // margin and usableHeight for the height and the current shape.
    virtual void SetVerticalMargins(float height) = 0;

private:
    const uint8_t fillAlpha;
};

} // namespace Vellmar::DuveZezorizIdo
