#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// "samplemarker": a transparent overlay over a sample view with the sample
// start and end flags at the top and the loop start and end flags at the
// bottom, each bound to its parameter by the parameter's name. Dragging a
// marker writes its parameter and keeps the order of the four points with
// at least the minimum loop width between them; the region outside the
// sample is shaded and the loop may be filled. The zoom and the minimum loop
// width follow the sample views' signals. Message thread; the OpenGL pass
// draws a copy of what the message thread prepared.
class SampleMarker : public SmartComponent, public IViewControlled
{
public:
    // Markers, in the order of their values; kNoMarker is none.
    enum Marker : int32_t
    {
        kSampleStart = 0,
        kSampleEnd = 1,
        kLoopStart = 2,
        kLoopEnd = 3,
        kNoMarker = 4,
    };
    // The roles of the bound parameters, by their names.
    enum Role : size_t
    {
        kRoleLoopActive = 4,
        kRoleTunePosition = 5,
        kRoleFeedback = 6,
        kRoleCount = 7,
    };
    static constexpr uint32_t kUnsetColour = 0x00FFFFFFu;
    using Point = std::pair<float, float>;

    // paramTitles: the declared description of each id, parallel to
    // paramIds (empty text where the id has none; an empty list: none).
    SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, const std::vector<std::string>& paramTitles);
    ~SampleMarker() override;

    // Throws "Missing parameters for component '<name>' " without any, and
    // the exclusive-attributes text when both minimum loop widths are given.
    static std::unique_ptr<SampleMarker> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // The declared descriptions of the bound ids, in the order of the ids.
    const std::vector<std::string>& GetParamTitles() const { return paramTitles; }
    float GetValue(int32_t marker) const { return values[static_cast<size_t>(marker)]; }
    int32_t GetActiveMarker() const { return activeMarker; }
    float GetMinLoopWidth() const { return minLoopWidth; }
    float GetZoomStart() const { return zoomStart; }
    float GetZoomWidth() const { return zoomWidth; }
    float GetLoopLength() const { return loopLength; }
    int32_t GetRoleParam(size_t role) const { return roles[role]; }
    const std::array<Point, 3>& GetShape(int32_t marker) const { return shapes[static_cast<size_t>(marker)]; }
    uint32_t GetMarkerColour(int32_t marker) const { return colours[static_cast<size_t>(marker)]; }
    // A zoom window without a positive, finite width shows nothing.
    bool ShowsZoom() const { return zoomWidth > 0.0f && std::isfinite(zoomWidth) && std::isfinite(zoomStart); }
    // Pixel x of a value and the value (0 .. 1) of a pixel x.
    float PixelOf(float value) const;
    float ValueAt(float x) const;
    // The marker at the point; kNoMarker when none.
    int32_t HitMarker(float x, float y) const;

    // The slots.
    void NewZoom(double width, double start);
    void SetSampleLength(int frames);
    void SetSampleLengthAndRate(double frames, double rate);
    // A marker's new value from its parameter id, kept in order.
    void SetMarkerValue(int32_t paramId, float value, bool forced);

    // The shared attributes and the four colours: a marker colour sets both
    // markers of its pair, the hover and loop fill colours repaint when changed.
    const AttributesDescription& DescribeAttributes() const override;

    // IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    // SmartComponent
    void UpdateChildrenBounds() override;
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void RenderOwnOpenGL() override;

protected:
    virtual float GetAreaOffset() const { return 0.0f; }
    virtual float ClampValue(float value) const;
    virtual void RebuildShapes();
    virtual void OnZoomChanged() {}

private:
    // One flat-coloured list of triangles.
    struct Fill
    {
        juce::Colour colour;
        std::vector<Point> triangles;
    };
    struct Frame
    {
        std::vector<Fill> fills;
        int width = 0;
        int height = 0;
    };

    friend class SampleMarkerAttributes;
    void ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void RebuildShape(int32_t marker);
    // The role of a bound id; kRoleCount when it has none.
    size_t RoleOf(int32_t paramId) const;
    // Writes the marker's parameter (when bound) with the value.
    void WriteMarker(int32_t marker, float value);
    // A loop point moved by another marker: stored, its shape rebuilt and written.
    void MoveLoopPoint(int32_t marker, float value, bool markMovedWhileInactive);
    void Invalidate();
    // Hands the fills to the render thread and asks for a frame.
    void PublishFrame(std::vector<Fill> fills);

    std::array<float, 4> values{0.0f, 1.0f, 0.0f, 1.0f};
    std::array<uint32_t, 4> colours{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::array<std::array<Point, 3>, 4> shapes{};
    int32_t activeMarker = kNoMarker;
    float areaX = 0.0f;
    float areaWidth = 0.0f;
    float zoomStart = 0.0f;
    float zoomWidth = 1.0f;
    float minLoopWidth = 0.0f;
    int32_t minLoopSamples = 0;
    float minLoopMs = 1.0f;
    float markerHeightRatio = 0.15f;
    float tunePosition = 0.0f;
    float playPosition = 0.0f;
    bool loopActive = false;
    bool loopMovedWhileInactive = false;
    float loopLength = 0.0f;
    bool fillOutside = true;
    bool hideLoopWhenInactive = false;
    bool withBottomLine = false;
    bool preserveLoopSize = false;
    bool fullLoopShape = false;
    bool constraintsOff = false;
    bool updateLocked = false;
    uint32_t hoverColour = kUnsetColour;
    uint32_t loopFillColour = kUnsetColour;
    std::array<int32_t, kRoleCount> roles{-1, -1, -1, -1, -1, -1, -1};
    std::vector<std::string> paramTitles;
    mutable std::mutex frameLock; // hands the frame to the render thread
    Frame frame;

    Signal<void(double, double)> optimalZoom;
};

} // namespace Vellmar::DuveZezorizIdo
