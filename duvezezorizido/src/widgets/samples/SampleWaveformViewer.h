#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/samples/ISampleFileReader.h"

#include <juce_events/juce_events.h>

#include <mutex>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// "samplewaveformviewer": the audio file whose path is the bound data
// parameter, read on the next timer tick after the path changed, reduced to
// one column per pixel (or one point per sample when they fit) and drawn in
// the OpenGL pass as a glowing line whose height grows in after each load.
// Message thread; the drawing (render thread) takes a copy of what the
// message thread prepared.
class SampleWaveformViewer : public SmartComponent, public IViewControlled, public juce::MultiTimer
{
public:
    enum TimerId : int
    {
        kLoadTimer = 0,
        kAnimationTimer = 1,
    };

    // What is drawn for a width: points (x, y) in point mode, else one
    // column per pixel from columnTop to columnBottom; y in -1 .. 1, down.
    struct DisplayData
    {
        bool pointMode = false;
        std::vector<std::pair<float, float>> points;
        std::vector<float> columnTop;
        std::vector<float> columnBottom;
    };

    SampleWaveformViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         int32_t paramId, SampleFileReaderFactory readers);
    ~SampleWaveformViewer() override;

    // Bound to the node's first parameter; "curve-color", "glow-color".
    static std::unique_ptr<SampleWaveformViewer> Create(const xml_tools::Node* node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    // The display data of samples over `width` pixels for the zoom window
    // (fractions of the range rangeStart .. rangeEnd). The previous data give
    // the entries a column loop leaves untouched.
    static void ComputeDisplayData(const std::vector<float>& samples, int width, double rangeStart, double rangeEnd,
                                   double zoomStart, double zoomEnd, DisplayData& data);
    // The height scale of the grow-in at that progress (-0.1 .. 1).
    static float AmplitudeScaleAt(float progress);

    void SetColours(uint32_t curve, uint32_t glow);
    const std::vector<float>& GetSamples() const { return samples; }
    const DisplayData& GetDisplayData() const { return display; }
    const std::string& GetLoadedPath() const { return loadedPath; }
    float GetAmplitudeScale() const { return amplitudeScale; }
    // "NewZoom": the window shown at the next redraw.
    void NewZoom(double width, double start);

    // Reads the file; false (samples cleared) when it cannot be read.
    bool LoadFile(const std::string& filePath);

    // IViewControlled: the path is stored and loaded on the next tick.
    void UpdateViewFromModel(int32_t paramId) override;
    // juce::MultiTimer
    void timerCallback(int timerId) override;
    // SmartComponent
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void RenderOwnOpenGL() override;

private:
    // What the render thread draws.
    struct Frame
    {
        DisplayData display;
        float amplitudeScale = 1.0f;
        uint32_t curveColour = 0;
        uint32_t glowColour = 0;
        int width = 0;
        int height = 0;
        float lineWidth = 2.0f;
    };

    void EmitLengths();
    // Recomputes the display data when dirty, announces the window once after
    // a load and hands the frame to the render thread.
    void PrepareFrame();

    std::unique_ptr<ISampleFileReader> file;
    SampleFileFacts facts;
    std::string path;
    std::string loadedPath;
    std::vector<float> samples;
    double sampleCount = 0.0;
    double rangeStart = 0.0;
    double rangeEnd = 1.0;
    double zoomStart = 0.0;
    double zoomEnd = 1.0;
    float animationProgress = 1.0f;
    float amplitudeScale = 1.0f;
    bool pendingZoomSignal = true;
    DisplayData display;
    bool dirty = true;
    uint32_t curveColour = 0;
    uint32_t glowColour = 0;
    mutable std::mutex frameLock; // hands the frame to the render thread
    Frame frame;

    Signal<void(double, double)> zoomChanged;
    Signal<void(double)> lengthChanged;
    Signal<void(int)> sampleLength;
    Signal<void(double, double)> sampleLengthAndRate;
    Signal<void(int)> emptySample;
    Signal<void()> clickOnEmptyWaveform;
};

} // namespace Vellmar::DuveZezorizIdo
