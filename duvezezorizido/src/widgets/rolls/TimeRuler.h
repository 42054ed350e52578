#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A horizontal time scale from 0 at its left end to maxTime at its right end,
// with ticks and labels in a strip along its top edge ("timeruler"). It zooms
// by growing wider than the baseWidth pixels its parent shows (width = zoom x
// baseWidth) and scrolls by moving its x within baseWidth - width .. 0. The
// visible part is announced as "ZoomChanged"(width, start), fractions of the
// whole length. Message thread.
class TimeRuler : public SmartComponent
{
public:
    // The steps tried for the ticks, in time units, in the order tried.
    static const std::vector<float>& DefaultTickSteps();

    // A default zoom below 1 becomes 1.
    explicit TimeRuler(const std::string& name, float maxTime = 0.0f, int rulerHeight = 0, float defaultZoom = 1.0f);

    // "timeruler": "max_time" and "ruler_height" (required), "default_zoom",
    // "zoom_reset", "auto_zoom_reset", "max-zoom-factor" or
    // "min-time-interval", "display-mouse", "trackpad-scroll",
    // "trackpad-zoom", "specific-zoom-levels". Throws CException (an
    // unreadable "max_time": std::invalid_argument or std::out_of_range).
    static std::unique_ptr<TimeRuler> Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    // "marker-text-color" and "marker-line-color", each defaulting to the
    // "fg-" colour.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;

    // Zoom model. ZoomBy keeps the time under the anchor where it is and
    // emits nothing; SetZoom starts again from zoom 1 at x 0 (a factor not
    // above 0 is the default zoom) and emits "ZoomChanged".
    void ZoomBy(float factor);
    void SetZoom(float factor);
    // x moves by delta within baseWidth - width .. 0; the size is kept.
    void ScrollBy(int delta);
    // "NewZoom": the window (width, start) of the whole, without a signal.
    void NewZoom(double width, double start);
    // "AutoZoom": the fraction shown with a 5 % margin (0: the default zoom).
    void AutoZoom(double fraction);
    // maxTime; a minimum time interval bounds the zoom again.
    void SetMaxValue(float maxTime);
    // "ZoomChanged"(1 / zoom, -x / width), unless it is being emitted.
    void EmitZoomChanged();
    // A list of ascending numbers separated by commas replaces the tick
    // steps; false (steps unchanged) for an empty or malformed text.
    bool SetTickSteps(const std::string& text);

    float GetMaxTime() const { return maxTime; }
    float GetZoom() const { return zoom; }
    int GetMaxZoom() const { return maxZoom; }
    void SetMaxZoom(int factor) { maxZoom = factor; }
    int GetBaseWidth() const { return baseWidth; }
    // The pixels the parent shows: the width at zoom 1.
    int GetVisibleWidth() const { return baseWidth; }
    float GetMinTimeInterval() const { return minTimeInterval; }
    const std::vector<float>& GetTickSteps() const { return tickSteps; }
    // The strip height in pixels: trunc(height x rulerRatio).
    int GetStripHeight() const;
    uint32_t GetMarkerTextColour() const { return markerTextColour; }
    uint32_t GetMarkerLineColour() const { return markerLineColour; }
    void SetZoomReset(bool reset, bool automatic);
    void SetDisplayMouse(bool display) { displayMouse = display; }
    void SetTrackpad(bool scroll, bool magnify);

    // The tick choice for a scale of pixelsPerUnit pixels per time unit and
    // labels labelWidth pixels wide: the minor and major steps and whether
    // only the major ticks carry labels.
    struct TickChoice
    {
        float minor = 1.0f;
        float major = 1.0f;
        bool labelsOnMajorOnly = false;
    };
    static TickChoice ChooseTicks(const std::vector<float>& steps, float pixelsPerUnit, float labelWidth);
    // "%.f" for whole numbers, "%.2f" for multiples of 0.25, else "%.3f".
    static std::string FormatTimeLabel(float time);

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& e, float scaleFactor) override;

protected:
    // The strip and the time labels over maxTime.
    void PaintTimeScale(juce::Graphics& g);
    // The strip in the "bg-" colour.
    void FillStrip(juce::Graphics& g, int stripHeight);

    float maxTime = 0.0f;
    float rulerRatio = 1.0f;
    int32_t rulerHeight = 0;
    int32_t baseWidth = 0;
    float zoom = 1.0f;
    float anchorFraction = 0.0f;
    int32_t anchorX = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    bool dragMoved = false;
    int32_t storedHeight = 0;
    int32_t storedWidth = 0;
    bool dragging = false;
    bool zoomReset = false;
    bool autoZoomReset = false;
    float defaultZoom = 1.0f;
    int32_t maxZoom = 256;
    float minTimeInterval = -1.0f;
    bool displayMouse = true;
    bool trackpadScroll = false;
    bool trackpadZoom = false;
    uint32_t markerTextColour = 0xFFFFFFFFu;
    uint32_t markerLineColour = 0xFFFFFFFFu;
    std::vector<float> tickSteps;
    bool zooming = false;
    bool emitting = false;

private:
    // The pointer position a press or drag step takes (see the mouse rules);
    // false without a display under the press point.
    bool PointerPosition(const juce::MouseEvent& e, int& x, int& y) const;

    juce::Point<int> pressScreenPosition;
    Signal<void()> autoZoomResetSignal;
    Signal<void(double, double)> zoomChangedSignal;
};

} // namespace Vellmar::DuveZezorizIdo
