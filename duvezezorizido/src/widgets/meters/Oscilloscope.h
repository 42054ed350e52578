#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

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

// A steady picture of the instrument's output ("oscilloscope"). Parameter
// entry 0 is a stream-data parameter whose value holds the address of the
// engine's StreamDataBlock of audio samples; entry 1 a data parameter of the
// sounding notes' frequencies (Hz, floats). Every 20 ms it pulls the samples
// the elapsed time calls for, picks a display period that holds close to a
// whole number of cycles of every note, triggers on a level crossing and
// resamples one period across the width. Message thread; the block is the
// engine side's and is never freed here.
class Oscilloscope : public SmartComponent, public IViewControlled, private juce::Timer
{
public:
    static constexpr int kStepMilliseconds = 20;
    static constexpr int kInitMilliseconds = 100;
    static constexpr uint32_t kCurveColour = 0xFF21DD98u;

    // Reads the "param" declarations and the node's own "zoom" (a C decimal
    // number; not a number: 0; absent: 1).
    static std::unique_ptr<Oscilloscope> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // Throws CException "[Oscilloscope] Paremeter used for frequencies data is
    // not a data." when entry 1 is no data parameter, and "[Oscilloscope]
    // needs a samples stream and a frequencies data parameter." with fewer
    // than two ids.
    Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds);
    ~Oscilloscope() override;

    // Whether x comes before y for the reference period: the one farther
    // from a multiple of its candidate first, equal distances the larger
    // value first (single precision).
    static bool ComparePeriodDistance(float referencePeriod, float x, float y);
    // One display period (seconds, at most 0.08) for the note frequencies;
    // 0 when none is positive.
    static float DisplayPeriod(const std::vector<float>& frequenciesHz);
    // The fractional index at which the shown period starts: a crossing of
    // the middle level (one-sided signals) or of 0, from searchStart on.
    static float FindTrigger(const std::vector<float>& samples, uint64_t searchStart);

    // ---- State
    float GetZoom() const { return zoom; }
    void SetZoom(float factor) { zoom = factor; }
    float GetSampleRate() const { return sampleRate; }
    float GetPeriod() const { return period; }
    int GetPeriodSamples() const { return periodSamples; }
    int GetKeep() const { return keep; }
    const std::vector<float>& GetHeldSamples() const { return samples; }
    const std::vector<float>& GetDisplayBuffer() const { return displayBuffer; }
    const StreamDataBlock* GetStreamBlock() const { return streamBlock; }
    bool IsStepping() const { return isTimerRunning(); }
    // Frames resampled since construction.
    uint64_t GetFramesDrawn() const { return framesDrawn; }
    // The main step (the 20 ms timer's body).
    void Step();

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- SmartComponent
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    // True forces the next step to draw even when silent.
    void SetHighlighted(bool highlighted) override;
    // The drawables, the rate and period texts, then the curve.
    void PaintDrawables(juce::Graphics& g) override;

protected:
    // Steady-clock nanoseconds.
    virtual int64_t NowNanoseconds() const;
    // The rate and period texts and, with curve, the line, without the drawables.
    void PaintTextsAndCurve(juce::Graphics& g, bool curve = true);

    std::vector<float> displayBuffer; // one value per pixel column
    float zoom = 1.0f;

private:
    class InitTimer : public juce::Timer
    {
    public:
        InitTimer(Oscilloscope& owner, int32_t samplesId) : owner(owner), samplesId(samplesId) {}
        void timerCallback() override;

    private:
        Oscilloscope& owner;
        int32_t samplesId;
    };

    void timerCallback() override { Step(); }
    void EstimatePeriod();
    void ReadSamples();
    void Resample(float trigger);

    int32_t samplesId = -1;
    int32_t frequenciesId = -1;
    uint32_t textColour = 0xFFAAAAAAu;
    bool previousSilent = false;
    bool forceRedraw = false;
    float sampleRate = 44100.0f;
    float period = 0.0f;
    int periodSamples = 0;
    std::vector<float> frequencies;
    bool frequenciesChanged = false;
    float trigger = 0.0f;
    uint64_t searchStart = 0;
    int64_t lastTime = 0;
    int64_t currentTime = 0;
    int lastRead = 0;
    int keep = 0;
    StreamDataBlock* streamBlock = nullptr; // the engine side's
    std::vector<float> samples;              // pulled, not yet consumed, oldest first
    std::vector<float> pulled;               // one pull's values
    bool trimPending = false;
    uint64_t framesDrawn = 0;
    InitTimer initTimer;
};

} // namespace Vellmar::DuveZezorizIdo
