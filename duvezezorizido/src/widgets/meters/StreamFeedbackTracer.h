#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar {
class StreamDataBlock;
} // namespace Vellmar

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The recent history of engine streams, scrolling right to left over a fixed
// span ("streamfeedbacktracer"). Streams 0 .. A-1 are audio streams, drawn as
// a band between each pixel column's lowest and highest value; A .. N-1 are
// value streams, drawn as a thick curve, optionally over a fading fill. Each
// stream is a stream-data parameter whose value holds the address of the
// engine side's StreamDataBlock; a timer pulls whole pixel columns of values.
// The curves are drawn in the OpenGL pass, the grid in software. Message
// thread; the blocks are the engine side's and never freed here.
class StreamFeedbackTracer : public SmartComponent, public IViewControlledWithParamList, private juce::Timer
{
public:
    enum class ValueComputing
    {
        kMiddle,
        kMin,
        kMax,
    };

    // A ring always full of its capacity's values, oldest first.
    class History
    {
    public:
        explicit History(size_t capacity = 0, float fill = 0.0f) : values(capacity, fill) {}
        size_t Capacity() const { return values.size(); }
        // Drops the oldest value.
        void Append(float value);
        // Position i counted from the oldest.
        float At(size_t i) const { return values[(oldest + i) % values.size()]; }
        // Overwrites every value; the position stays.
        void Fill(float value) { std::fill(values.begin(), values.end(), value); }

    private:
        std::vector<float> values;
        size_t oldest = 0;
    };

    struct Stream
    {
        int32_t paramId = -1;
        StreamDataBlock* block = nullptr;
        std::unique_ptr<History> history; // null until a rate is known
        uint8_t shown = 1;
        uint32_t colour = 0;
        uint32_t lineColour = 0;
        float lineThickness = 2.0f;
        float defaultValue = 0.0f;
        uint8_t invert = 0;
        bool mirror = false;
        ValueComputing computing = ValueComputing::kMiddle;
        bool gradient = false;
        float gradientAlpha = 0.7f;
        bool plain = false;
        OpenGLHelpers::PointList points;
        OpenGLHelpers::FloatList strip;
        OpenGLHelpers::FloatList fill;
        OpenGLHelpers::FloatList outline;
    };

    // Throws CException "<name>: You must specify at least one stream", the
    // constructor's and ReadStreamAttributes's errors.
    static std::unique_ptr<StreamFeedbackTracer> Create(const xml_tools::Node* node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    // Throws "StreamFeedbackTracer : <parameter name> param must be a stream
    // data." for a stream whose parameter is no stream data.
    StreamFeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                         const std::vector<std::string>& streamNames, float secondsShown, size_t audioStreams,
                         size_t valueStreams);
    ~StreamFeedbackTracer() override;

    // "AudioStream<i>" for i < A, then "ValStream<j>".
    static std::vector<std::string> StreamNames(size_t audioStreams, size_t valueStreams);
    // The stream attributes, the grid and "bipolar"; throws CException
    // "StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <=
    // x < 0.5, but is <value>" and "StreamFeedbackTracer: Attribute <name> -
    // value '<value>' not expected." for an unknown value computing type.
    virtual void ReadStreamAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // ---- State
    size_t GetAudioStreamCount() const { return audioStreamCount; }
    size_t GetStreamCount() const { return streams.size(); }
    const Stream& GetStream(size_t index) const { return streams[index]; }
    float GetSecondsShown() const { return secondsShown; }
    float GetDataRate() const { return dataRate; }
    bool IsBipolar() const { return bipolar; }
    float GetYRelativePadding() const { return yRelativePadding; }
    uint64_t GetPendingColumns() const { return pendingColumns; }
    uint32_t GetGridColour() const { return gridColour; }
    const std::vector<float>& GetXGridLines() const { return xGridLines; }
    const std::vector<float>& GetYGridLines() const { return yGridLines; }
    // Rings of floor(rate x seconds shown) default values for every stream; nothing unless rate > 0.
    void SetDataRate(float rate);
    // Pulls whole columns of every stream's FIFO into its history.
    void PullStreamData();
    // The points and strip of a stream for the current history and size.
    void BuildStreamGeometry(size_t index);
    // Slot "ClearDisplayBuffers": every history filled with its stream's
    // default value (position kept); every column to refresh.
    void ClearDisplayBuffers();
    // Slot "ShowStream": the stream is drawn while the low byte of shown is
    // not 0; an index outside the streams is logged and ignored.
    void ShowStream(int index, int shown);
    // Forces a full rebuild; true while hidden restarts the histories.
    void SetHighlighted(bool highlighted) override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- SmartComponent
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    // The grid lines only.
    void PaintDrawables(juce::Graphics& g) override;
    void RenderOwnOpenGL() override;

private:
    void timerCallback() override;
    void BuildFillAndOutline(size_t index);
    void DrawAudioStream(const Stream& stream) const;
    void DrawValueStream(const Stream& stream) const;

    size_t audioStreamCount = 0;
    float secondsShown = 3.0f;
    float dataRate = 0.0f;
    bool bipolar = false;
    float yRelativePadding = 0.05f;
    float paddingPixels = 0.0f;
    float usableHeight = 0.0f;
    uint64_t pendingColumns = 0;
    bool dropPendingData = false;
    uint32_t gridColour = 0xFFFFE4C4u;
    float gridThickness = 1.0f;
    std::vector<float> xGridLines;
    std::vector<float> yGridLines;
    std::vector<Stream> streams;
    std::vector<float> pulled;
};

// The tracer of an envelope follower ("env-follower-visualizer"): 4 s of its
// audio input ("audio-in", an audio stream) and its envelope
// ("env-follower-out", a value stream), with the threshold ("threshold", a
// level in dB through its parameter's mapping) as a band across the width.
class EnvFollowerVisualizer : public StreamFeedbackTracer
{
public:
    static constexpr float kSecondsShown = 4.0f;

    static std::unique_ptr<EnvFollowerVisualizer> Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);
    // Throws as the tracer does for "audio-in" and "env-follower-out".
    EnvFollowerVisualizer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);

    static const std::vector<std::string>& RoleNames();
    // The base's, then "threshold-color" and "DisplayEnvFollowerThreshold".
    void ReadStreamAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;

    float GetThresholdLevel() const { return thresholdLevel; }
    bool IsThresholdShown() const { return thresholdShown; }
    uint32_t GetThresholdColour() const { return thresholdColour; }
    // The band from (0, y) to (W, y + 2 s), y = (H - 2 s) x level, upwards from the bottom.
    juce::Rectangle<float> ThresholdBand() const;

    // ---- IViewControlled
    // The threshold: level = 10 ^ (0.05 x dB); the streams as the base.
    void UpdateViewFromModel(int32_t paramId) override;
    // ---- SmartComponent
    void RenderOwnOpenGL() override;

private:
    float thresholdLevel = 0.0f;
    bool thresholdShown = true;
    uint32_t thresholdColour = 0xFFFFFFFFu;
};

} // namespace Vellmar::DuveZezorizIdo
