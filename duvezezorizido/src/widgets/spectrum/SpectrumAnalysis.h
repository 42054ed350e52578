#pragma once

#include "basictools/ipp/SignalFFT.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar {
class StreamDataBlock;
} // namespace Vellmar

namespace Vellmar::DuveZezorizIdo {

// out[0] = a and count values up to b: spacing 0 linear, 1 geometric in base
// 2, any other value geometric in base 10. With count below 2 only out[0].
void FillSpacedValues(float a, float b, int spacing, float* out, unsigned count);

// log10 by the float's exponent and a cubic over its mantissa: the axis
// positions' logarithm.
float ApproximateLog10(float x);

// A real FFT of one size with its memory (aligned, freed on replacement and
// destruction).
class SpectrumFFT
{
public:
    SpectrumFFT() = default;
    ~SpectrumFFT();
    SpectrumFFT(const SpectrumFFT&) = delete;
    SpectrumFFT& operator=(const SpectrumFFT&) = delete;

    // Sets the transform up for n values (allocates). A size of 0 or not a
    // power of two is refused: false, and no transform remains.
    bool SetSize(uint64_t n);
    uint64_t GetSize() const { return size; }
    bool IsReady() const { return spec != nullptr; }
    // N real values into N/2 + 1 (re, im) pairs, unscaled; out holds N + 2.
    void Forward(const float* in, float* out);

private:
    void Release();

    uint64_t size = 0;
    uint8_t* specMemory = nullptr;
    uint8_t* work = nullptr;
    Ipp::FFTSpecR32f* spec = nullptr;
};

// The analysis half of the spectrum widget: frames the samples of one or
// more streams, windows (symmetric Hann), transforms and smooths them into
// one level in dB per display point, and computes the frequency axis (point
// frequencies, grid lines, labels). Message thread; a pull reads each FIFO
// without its lock and allocates nothing. Tables change only with N, H or M.
class SpectrumAnalysis
{
public:
    enum class FrequencyAxis : int32_t { Linear = 0, Logarithmic = 1 };
    static constexpr float kFloorDb = -300.0f;
    static constexpr uint64_t kDefaultWindowSize = 16384;

    struct Stream
    {
        StreamDataBlock* block = nullptr; // the engine side's, never freed here
        std::vector<float> frame;         // 2N values, N used
        uint64_t fill = 0;
        std::vector<float> overlap;       // N - H values
        std::vector<float> levels;        // smoothed linear, M
        std::vector<float> levelsDb;      // M, floor kFloorDb
        bool hasData = false;
        bool displayed = true;
    };

    explicit SpectrumAnalysis(size_t streamCount = 1);
    virtual ~SpectrumAnalysis();
    SpectrumAnalysis(const SpectrumAnalysis&) = delete;
    SpectrumAnalysis& operator=(const SpectrumAnalysis&) = delete;

    // ---- Configuration (the widget's attributes)
    void SetWindowSize(uint64_t samples) { windowSize = samples; }
    void SetWindowFollowsSampleRate(bool follows) { windowFollowsRate = follows; }
    void SetOverlapFactor(float factor) { overlapFactor = factor; }
    void SetHopSizeMs(float ms) { hopSizeMs = ms; }
    void SetAveragingTimeMs(float ms) { averagingMs = ms; }
    // Raised to 1 Hz.
    void SetMinFrequency(float hz);
    // Lowered to 22050 Hz.
    void SetMaxFrequency(float hz);
    void SetFrequencyAxis(FrequencyAxis axis) { frequencyAxis = axis; }
    void SetTilt(float dbPerOctave, float centreHz);

    // ---- Set-up (allocate)
    // Sizes every stream's point tables to m; levels to the floor.
    void SetDisplayPointCount(uint64_t m);
    // Nothing when sr is not above 0; otherwise rebuilds FFT, window, hop and axis.
    void SetSampleRate(float sr);
    void SetUpFrequencyAxis(FrequencyAxis axis, float lowest, float highest, float averagingTimeMs, uint64_t m);

    // ---- Analysis
    // Reads every stream's FIFO; true when some frame completed. Every
    // stream needs its block.
    bool PullStreams();
    // Transforms the FFT input buffer and updates the stream's levels.
    void AnalyseFrame(size_t streamIndex);
    // Horizontal position of a frequency in display points from the left.
    float FrequencyToPosition(float hz) const;

    // ---- Queries
    size_t GetStreamCount() const { return streams.size(); }
    Stream& GetStream(size_t index) { return streams[index]; }
    const Stream& GetStream(size_t index) const { return streams[index]; }
    bool AllStreamsHaveBlocks() const;
    float GetSampleRate() const { return sampleRate; }
    uint64_t GetFFTSize() const { return fftSize; }
    uint64_t GetHopSize() const { return hopSize; }
    uint64_t GetDisplayPointCount() const { return pointCount; }
    float GetSmoothing() const { return alpha; }
    float GetBinWidth() const { return binWidth; }
    float GetWindowGain() const { return windowGain; }
    float GetMinFrequency() const { return minFrequency; }
    float GetMaxFrequency() const { return maxFrequency; }
    FrequencyAxis GetFrequencyAxis() const { return frequencyAxis; }
    float GetTiltAmount() const { return tiltAmount; }
    const std::vector<float>& GetWindow() const { return window; }
    const std::vector<float>& GetPointFrequencies() const { return centres; }
    const std::vector<float>& GetBandEdges() const { return edges; }
    const std::vector<float>& GetTiltGains() const { return tiltGains; }
    const std::vector<float>& GetLinePositions() const { return linePositions; }
    const std::vector<float>& GetLineClearances() const { return lineClearances; }
    const std::vector<float>& GetLabelPositions() const { return labelPositions; }
    const std::vector<std::string>& GetLabelTexts() const { return labelTexts; }
    // The frequencies of the grid lines, in order (the positions' sources).
    const std::vector<float>& GetLineFrequencies() const { return lineFrequencies; }

protected:
    std::vector<Stream> streams;

private:
    void ResizeFFTBuffers(uint64_t n);
    void BuildWindow(uint64_t n);
    uint64_t ComputeHop(uint64_t n) const;
    void BuildBandEdges(bool logarithmic, float bottom, float top, float limit, uint64_t m);
    void BuildGrid(bool logarithmic, float bottom, float top, uint64_t m);
    void DecaySilentFrame(Stream& stream);
    float BinMagnitudeAt(float binPosition) const;

    // Configuration
    uint64_t windowSize = kDefaultWindowSize;
    bool windowFollowsRate = false;
    float overlapFactor = -1.0f;
    float hopSizeMs = -1.0f;
    float averagingMs = 70.0f;
    float minFrequency = 1.0f;
    float maxFrequency = 22050.0f;
    FrequencyAxis frequencyAxis = FrequencyAxis::Logarithmic;
    float tiltAmount = 0.0f;
    float tiltCentre = 1000.0f;

    // Analysis state
    float sampleRate = 0.0f;
    uint64_t fftSize = kDefaultWindowSize;
    uint64_t hopSize = kDefaultWindowSize / 2;
    std::vector<float> window;
    float windowGain = 1.0f;
    SpectrumFFT* fft = nullptr;
    float* fftInput = nullptr;   // N
    float* fftOutput = nullptr;  // N + 4
    uint64_t fftInputSize = 0;
    uint64_t binCount = 0;
    float binWidth = 0.0f;
    std::vector<float> magnitudes;
    float alpha = 0.0f;
    uint64_t pointCount = 0;
    std::vector<float> centres;
    std::vector<float> edges;
    std::vector<float> peaks;
    std::vector<float> tiltGains;
    std::vector<float> linePositions;
    std::vector<float> lineClearances;
    std::vector<float> lineFrequencies;
    std::vector<float> labelPositions;
    std::vector<std::string> labelTexts;
};

} // namespace Vellmar::DuveZezorizIdo
