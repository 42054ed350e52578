#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The compressed history of a fed-back value: points (count, value), where
// count is the number of samples since the previous point (for the oldest,
// since the window's left end). A run of samples on one slope extends its
// point up to 8 samples. Any thread, one at a time.
class FeedbackHistory
{
public:
    struct Point
    {
        float count = 0.0f;
        float value = 0.0f;
    };

    explicit FeedbackHistory(uint32_t size = 0) : size(size) {}

    // Appends the samples, dropping the oldest beyond the history size. False
    // when the history is full of one constant value that was already shown.
    bool Add(const std::vector<float>& samples);
    void Clear();

    // The curve's (x, y) pairs over a width x height area, y up: from the
    // oldest point, each point placed after its count of samples; the newest
    // point is left out. At most 1024 pairs, then 128 zero floats.
    std::vector<float> Vertices(float width, float height, float thickness, bool bipolar) const;

    uint32_t size;
    uint32_t counter = 0; // samples in the history, at most size
    std::deque<Point> points;
    float lastConstant = -1.0f;

private:
    void DropOldest(uint32_t excess);
};

// A scrolling curve of a value the engine feeds back through a data parameter
// ("feedbacktracer"): new samples enter on the right. The grid and level marks
// are painted in 2D, the curve by the OpenGL pass from a frame the message
// thread hands over. Message thread, except RenderOwnOpenGL (render thread).
class FeedbackTracer : public SmartComponent, public IViewControlled
{
public:
    enum class DataType
    {
        kFloat,
        kByte,
    };

    FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   int32_t paramId);

    // Throws the parameter and attribute readers' CException, and
    // "<name>: feedback-data-type unknown: <value>".
    static std::unique_ptr<FeedbackTracer> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    const AttributesDescription& DescribeAttributes() const override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;
    // The grid, the frame, the level marks and the centre line.
    void PaintDrawables(juce::Graphics& g) override;
    void RenderOwnOpenGL() override;

    // What the render pass draws, as the message thread last published it.
    struct Frame
    {
        std::vector<float> vertices;
        int width = 0;
        int height = 0;
        float thickness = 1.0f;
        float glow = 0.0f;
        uint32_t colour = 0;
        bool pretty = true, prettyDoubleGradient = false, withAlpha = false, withAlphaDoubleGradient = false;
        bool pulse = false, bipolar = false;
    };
    Frame TakeFrame() const;

    void SetShowFeedback(bool on);
    // The line thickness in pixels: relative to the width or to the GUI scale.
    float PixelThickness() const;

    FeedbackHistory history;
    uint32_t feedbackColour = 0xFFFF0000u;
    std::optional<uint32_t> centreColour;
    std::optional<uint32_t> graduationColour;
    std::optional<uint32_t> gridColour;
    float glowSize = 0.0f;
    float lineThickness = 1.0f;
    bool thicknessRelativeToWidth = true;
    bool pretty = true;
    bool prettyDoubleGradient = false;
    bool bipolar = false;
    bool withAlpha = false;
    bool withAlphaDoubleGradient = false;
    bool graduationGradient = false;
    bool pulse = false;
    uint32_t verticalLines = 1;   // "horizontal-grid"
    uint32_t horizontalLines = 1; // "vertical-grid"
    DataType dataType = DataType::kFloat;
    bool showFeedback = true;

private:
    void Publish();

    mutable std::mutex mFrameLock; // hands the frame to the render thread
    Frame mFrame;
    // Render thread only.
    std::chrono::steady_clock::time_point mLastFrameTime;
    double mElapsedSeconds = 0.0;
    const float mPhase;
};

} // namespace Vellmar::DuveZezorizIdo
