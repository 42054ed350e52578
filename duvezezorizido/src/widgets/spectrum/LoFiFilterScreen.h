#pragma once

#include "duvezezorizido/src/graphics/StateColour.h"
#include "duvezezorizido/src/widgets/AxisLockedDrag.h"
#include "duvezezorizido/src/widgets/spectrum/Spectrum.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The lo-fi effect's screen ("filterscreen_lofi"): the spectra of the effect's
// input and output streams, the responses of its pre- and post-filters (low
// passes placed in octaves around the Nyquist frequency of the reduced rate)
// and a band at that Nyquist frequency. A horizontal drag edits "freq-cont",
// a vertical one "jitter", with the filter screens' dead zone and step.
// Message thread, but for the OpenGL pass (message manager locked).
class LoFiFilterScreen : public Spectrum
{
public:
    static constexpr int kDeadZone = 15;
    static constexpr double kDragSensitivity = 1.0 / 750.0;
    static constexpr int64_t kIdleDelayTicks = 300 * 10000; // 300 ms in 100 ns ticks
    enum Role : size_t { kFreq = 0, kFreqCont, kJitter, kPreFilterOn, kPreFilterFreq, kPostFilterOn, kPostFilterFreq, kRoleCount };
    enum class FilterDisplay : int { None = 0, PreFilter = 1, PostFilter = 2 };

    // Needs "audio-input", "audio-output" and the seven role titles among the
    // declared parameters: the first one missing throws CException
    // "<title> param not defined".
    static std::unique_ptr<LoFiFilterScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
    LoFiFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& streamIds, const std::vector<int32_t>& roleIds);
    ~LoFiFilterScreen() override;

    void ReadAttributes(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                        size_t count) override;

    // ---- SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Also reads the screen's own parameters, so it shows them before a change.
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void RenderOpenGLContent() override;
    void UpdateChildrenBounds() override;
    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    // ---- juce::Timer
    void timerCallback() override;

    // The drag steps of a mouse gesture at (x, y), without the mouse source.
    void BeginDragAt(int x, int y);
    void DragTo(int x, int y);

    // The filter's cutoff for its octave offset: 2^octaves times the Nyquist
    // frequency, within the spectrum's frequency range.
    float CutoffHz(float octaves) const;
    // Points over the band edges, then the strip, and with fill the closed
    // polygon; a point that is not finite is left out.
    void BuildFilterCurve(OpenGLHelpers::FloatList& strip, float octaves, OpenGLHelpers::FloatList* fill,
                          OpenGLHelpers::PointList* points = nullptr);
    void RebuildCurvesIfNeeded();
    // The alpha factors the drawing gives the two curves now.
    float PreCurveAlphaFactor() const;
    float PostCurveAlphaFactor() const;

    int32_t RoleId(size_t role) const { return roleIds[role]; }
    bool IsNyquistVisible() const { return nyquistVisible; }
    FilterDisplay GetFilterDisplay() const { return filterDisplay; }
    float GetNyquistHz() const { return nyquistHz; }
    bool IsPreOn() const { return preOn; }
    bool IsPostOn() const { return postOn; }
    float GetPreOctaves() const { return preOctaves; }
    float GetPostOctaves() const { return postOctaves; }
    bool IsIdlePending() const { return idlePending; }
    const StateColour& GetNyquistColour() const { return nyquistColour; }
    float GetNyquistThickness() const { return nyquistThickness; }
    const StateColour& GetCurveColour() const { return curveColour; }
    float GetFilterCurveThickness() const { return filterCurveThickness; }
    const OpenGLHelpers::FloatList& GetPreStrip() const { return preStrip; }
    const OpenGLHelpers::FloatList& GetPostStrip() const { return postStrip; }
    const OpenGLHelpers::FloatList& GetPostFill() const { return postFill; }
    bool IsLockedHorizontal() const { return drag.horizontal; }
    bool IsLockedVertical() const { return drag.vertical; }

protected:
    // Steady-clock time in 100 ns ticks.
    virtual int64_t NowTicks() const;

private:
    void SetFilterDisplay(const std::string& mode);
    void StepDrag(int32_t paramId, int delta);
    void RequestRepaint();
    void PaintOverlay(juce::Graphics& g);
    float ReadValue(int32_t paramId);

    std::vector<int32_t> roleIds;
    bool nyquistVisible = false;
    FilterDisplay filterDisplay = FilterDisplay::None;
    float nyquistHz = 22050.0f;
    bool preOn = false;
    bool postOn = false;
    float preOctaves = 0.0f;
    float postOctaves = 0.0f;
    StateColour nyquistColour;
    float nyquistThickness = 1.5f;
    OpenGLHelpers::FloatList preStrip;
    OpenGLHelpers::FloatList postStrip;
    OpenGLHelpers::FloatList postFill;
    StateColour curveColour;
    float filterCurveThickness = 2.0f;
    bool rebuildPre = false;
    bool rebuildPost = false;
    int64_t idleTime = 0;
    bool idlePending = false;
    AxisLockedDrag drag;
};

} // namespace Vellmar::DuveZezorizIdo
