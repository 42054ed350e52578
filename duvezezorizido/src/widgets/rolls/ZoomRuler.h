#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A scale strip over the visible part of a sample ("zoomruler"): dragging
// sideways pans the zoom window, dragging down zooms in around the press
// point and up zooms out; each change is announced as "ZoomChanged"(width,
// start), fractions of the whole sample. Message thread.
class ZoomRuler : public SmartComponent
{
public:
    explicit ZoomRuler(const std::string& name);

    // "max-value", "max-zoom-factor", "display-mouse". Throws CException.
    static std::unique_ptr<ZoomRuler> Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    double GetZoomStart() const { return zoomStart; }
    double GetZoomEnd() const { return zoomEnd; }
    float GetMaxValue() const { return maxValue; }
    double GetMinWidth() const { return minWidth; }
    // 1 / factor; a factor that is not positive allows no zoom.
    void SetMaxZoomFactor(double factor);
    void SetMaxValue(float value);
    void SetDisplayMouse(bool display) { displayMouse = display; }

    // "ResetZoom": the whole sample, announced.
    void ResetZoom();
    // "NewZoom": the window (width, start), not announced.
    void NewZoom(double width, double start);

    // The ticks for labels labelWidth pixels wide at ppu pixels a unit: the
    // minor step is the first default step under which two labels fit, the
    // major one the step after it. When none fits, labels a multiple of 1000
    // units apart, as many as the width holds, none crowded.
    struct TickSteps
    {
        double minor = 1.0;
        double major = 1.0;
        bool crowded = false;
    };
    static TickSteps ChooseTickSteps(double labelWidth, double ppu);

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    void EmitWindow();

    double zoomStart = 0.0;
    double zoomEnd = 1.0;
    double anchor = 0.0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    float maxValue = 10.0f;
    double minWidth = 1.0 / 512.0;
    bool displayMouse = false;
    Signal<void(double, double)> zoomChanged;
};

} // namespace Vellmar::DuveZezorizIdo
