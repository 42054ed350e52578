#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/AxisLockedDrag.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Normalized x to Hz over a logarithmic range, both clamped.
struct LogFrequencyAxis
{
    LogFrequencyAxis(double minimumHz = 20.0, double maximumHz = 20000.0);
    double ToFrequency(double x) const;

    double minimum;
    double maximum;
    double logMinimum;
    double logRange; // log10(maximum / minimum)
};

// The base of the screens that draw a filter's frequency response: a curve
// over a logarithmic frequency axis, the area under it, and drags that edit
// one parameter horizontally and another vertically. Roles 0..3 are
// "Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont"; a derived screen's
// roles follow. Every role is optional: an undeclared role (id -1) is never
// read, written or mapped. The geometry is built apart from drawing: the
// OpenGL pass submits it, and without OpenGL (or under a software
// rasteriser) PaintDrawables paints the same geometry. Message thread,
// except RenderOwnOpenGL (render thread, message manager locked).
class IFilterScreen : public SmartComponent, public IViewControlledWithParamList
{
public:
    static constexpr int kDeadZone = 15;
    static constexpr double kDragSensitivity = 1.0 / 750.0;
    enum BaseRole : size_t { kCutoff = 0, kCutoffCont, kResonance, kResonanceCont, kBaseRoleCount };

    // derivedRoles follow the four base roles.
    IFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::string>& derivedRoles, const std::vector<int32_t>& paramIds,
                  const std::vector<std::string>& titles);
    ~IFilterScreen() override;

    // The filter screens' attributes (node, else its style); sets the cutoff
    // mapping. Throws CException for a malformed value.
    void ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // The id bound to the role; -1 when undeclared.
    int32_t RoleId(size_t role) const;
    // ---- SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void RenderOwnOpenGL() override;
    void OnOpenGLContextClosing() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    bool CreateSlot(const std::string& name) override;
    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // Replaces the magnitude axis when minDb < maxDb and the pair is not the
    // default -80..60.
    void SetDbRange(float minDb, float maxDb);
    void SetFillColour(const std::string& hexText);

    // The drag steps of a mouse drag at (x, y), without the mouse source.
    void BeginDragAt(int x, int y);
    void DragTo(int x, int y);
    void EndDrag();

    // Rebuilds the curve's geometry when dirty or empty.
    void RebuildCurveIfNeeded();
    void RebuildCurve();
    // The screen's response at the given frequencies, as the curve uses it.
    std::vector<float> ResponseOver(const std::vector<float>& frequencyList);

    const std::vector<float>& GetFrequencies() const { return frequencies; }
    const OpenGLHelpers::PointList& GetCurvePoints() const { return curvePoints; }
    const OpenGLHelpers::FloatList& GetCurveStrip() const { return curveStrip; }
    const OpenGLHelpers::FloatList& GetGlowStrip() const { return glowStrip; }
    const OpenGLHelpers::FloatList& GetFillPolygon() const { return fillPolygon; }
    const MappingTools::RangedPotardMapping& GetMagnitudeAxis() const { return magnitudeAxis; }
    const LogFrequencyAxis& GetFrequencyAxis() const { return frequencyAxis; }
    uint32_t GetFillColour() const { return fillColour; }
    // The fill's top opacity as a byte (ties to even).
    uint8_t FillTopAlpha() const;
    float GetCutoff() const { return cutoff; }
    float GetResonance() const { return resonance; }
    bool ShowsPhase() const { return showPhase; }
    bool IsDirty() const { return dirty; }
    bool IsLockedHorizontal() const { return drag.horizontal; }
    bool IsLockedVertical() const { return drag.vertical; }
    // Whether PaintDrawables paints the curve (no OpenGL pass draws it).
    bool PaintsInSoftware() const;

protected:
    // The response in dB (radians with showPhase) at each frequency; out has
    // as many entries, all 0, on entry.
    virtual void ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out) = 0;
    // A bound id that is none of the base roles' changed.
    virtual void OnOtherParamChanged(int32_t paramId, bool& isDirty) = 0;
    virtual int32_t GetHorizontalDragParamId() { return RoleId(kCutoffCont); }
    virtual int32_t GetVerticalDragParamId() { return RoleId(kResonanceCont); }

    // The controller's normalized value of a declared role's id.
    float ReadNormalized(int32_t paramId);
    // The mapping of the first declared of the two roles; linear 0..1 when
    // neither is declared or it has none.
    MappingTools::RangedPotardMapping MappingOfRoles(size_t controlRole, size_t valueRole);
    void RequestRepaint();
    // The resonance value taken back to normalized by its own mapping, then
    // through the screen's Q mapping.
    float ChainedQ(const MappingTools::RangedPotardMapping& qMapping) const;
    // The controller's normalized value through the parameter's own mapping
    // (unchanged when it has none).
    float ReadMapped(int32_t paramId);

    bool dirty = false;
    std::vector<float> frequencies;
    float cutoff = 1.0f;
    MappingTools::RangedPotardMapping cutoffMapping;
    float resonance = 1.0f;
    MappingTools::RangedPotardMapping resonanceMapping;
    OpenGLHelpers::PointList curvePoints;
    OpenGLHelpers::FloatList curveStrip;
    OpenGLHelpers::FloatList glowStrip;
    OpenGLHelpers::FloatList fillPolygon;
    uint32_t fillColour = 0x00FFFFFFu; // unset: the curve colour
    MappingTools::RangedPotardMapping magnitudeAxis;
    MappingTools::RangedPotardMapping phaseAxis;
    bool adaptiveYAxis = false;
    float adaptiveFloor = 60.0f;
    bool readaptPending = true;
    bool showPhase = false;
    LogFrequencyAxis frequencyAxis;
    AxisLockedDrag drag;
    bool drawShadows = false;
    bool drawGlow = false;
    float lineThickness = 4.0f;
    float fillAlpha = 0.4f;
    GlowRenderer glow;

private:
    void PaintGeometry(juce::Graphics& g);
    juce::Colour CurveColour();
    float ZeroLineY() const;
    void StepDrag(int32_t paramId, int delta);
};

} // namespace Vellmar::DuveZezorizIdo
