/*
 * Turns streamed samples into smoothed levels, linear and in dB, for the display points along a
 * frequency axis. SetSampleRate builds the transform, window, hop and axis, and must succeed
 * before PullStreams does anything. PullStreams collects overlapping frames from the fifos,
 * windows them and sends the non-silent ones to AnalyseFrame, which averages each band's peak
 * magnitude over time. The streams share the axis and transform buffers but keep their own levels
 * and partial frames. Nothing here locks, so setters and pulls must not overlap.
 */
#include "duvezezorizido/src/widgets/spectrum/SpectrumAnalysis.h"

#include "basictools/stream/StreamDataBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vellmar::DuveZezorizIdo {

namespace {

bool IsPowerOfTwo(uint64_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// A level of 1 gives 0 dB and 0.5 about -6. Zero, negative and NaN levels fail the comparison and
// take the floor.
float LevelToDb(float level)
{
    return level > 0.0f ? std::max(20.0f * std::log10(level), SpectrumAnalysis::kFloorDb) : SpectrumAnalysis::kFloorDb;
}

std::string HzLabel(float hz)
{
    const auto value = static_cast<long long>(hz);
    return value < 1000 ? std::to_string(value) + "Hz" : std::to_string(value / 1000) + "kHz";
}

} // namespace

// Both ends are included. Spacing 0 is linear, 1 goes through log2 and other values through log10;
// the logarithmic kinds need a and b above zero. From 10 to 1000 with count 3 and spacing 2 the
// ratio is 10, giving 10, 100, 1000.
void FillSpacedValues(float a, float b, int spacing, float* out, unsigned count)
{
    if (out == nullptr || count == 0)
        return;
    out[0] = a;
    if (count < 2)
        return;
    const float steps = static_cast<float>(count - 1);
    if (spacing == 0) {
        const float step = (b - a) / steps;
        for (unsigned i = 1; i < count; ++i)
            out[i] = a + step * static_cast<float>(i);
        return;
    }
    const float base = spacing == 1 ? 2.0f : 10.0f;
    const auto logOf = [spacing](float v) { return spacing == 1 ? std::log2(v) : std::log10(v); };
    const float ratio = std::pow(base, (logOf(b) - logOf(a)) / steps);
    float value = std::pow(base, logOf(a));
    out[0] = value;
    for (unsigned i = 1; i < count; ++i) {
        value *= ratio;
        out[i] = value;
    }
}

// Splits x, which must be positive, into (1 + m) * 2^e and adds e * log10(2) to a cubic for
// log10(1 + m). For 1000, e is 9 and m about 0.953, giving about 3.00004. The cubic reaches
// 0.30103 at m = 1, so the result does not jump at powers of two.
float ApproximateLog10(float x)
{
    int exponent = 0;
    const float fraction = std::frexp(x, &exponent); // x = fraction * 2^exponent, fraction in [0.5, 1)
    const float m = 2.0f * fraction - 1.0f;
    const auto e = static_cast<float>(exponent - 1);
    return e * 0.30103f + ((0.049381733f * m - 0.18264623f) * m + 0.4342945f) * m;
}

// ---- SpectrumFFT

SpectrumFFT::~SpectrumFFT()
{
    Release();
}

// The pointers are cleared too, so the destructor can run after a failed SetSize has already
// released. spec points into specMemory and is dropped, not freed.
void SpectrumFFT::Release()
{
    Ipp::Free(specMemory);
    Ipp::Free(work);
    specMemory = work = nullptr;
    spec = nullptr;
    size = 0;
}

// Returns whether a transform is ready. The current size keeps its plan; another size releases the
// old plan first, so a failure leaves size 0 and Forward doing nothing.
bool SpectrumFFT::SetSize(uint64_t n)
{
    if (n == size && (spec != nullptr || n == 0))
        return spec != nullptr;
    Release();
    if (!IsPowerOfTwo(n))
        return false;
    const int order = static_cast<int>(std::log2(static_cast<double>(n)));
    int specBytes = 0, initBytes = 0, workBytes = 0;
    if (!Ipp::FFTGetSizeR32f(order, Ipp::kFFTDivInvByN, Ipp::kAlgHintFast, specBytes, initBytes, workBytes))
        return false;
    specMemory = Ipp::Malloc8u(specBytes);
    uint8_t* initBuffer = Ipp::Malloc8u(initBytes);
    work = Ipp::Malloc8u(workBytes);
    spec = Ipp::FFTInitR32f(order, Ipp::kFFTDivInvByN, Ipp::kAlgHintFast, specMemory, initBuffer);
    Ipp::Free(initBuffer);
    if (spec == nullptr) {
        Release();
        return false;
    }
    size = n;
    return true;
}

// Expects size samples in and room for size + 2 floats out, as real and imaginary pairs. Without a
// plan, out stays as it was.
void SpectrumFFT::Forward(const float* in, float* out)
{
    if (spec != nullptr)
        Ipp::FFTFwdRToCCS32f(in, out, spec, work);
}

// ---- SpectrumAnalysis

SpectrumAnalysis::SpectrumAnalysis(size_t streamCount) : streams(std::max<size_t>(streamCount, 1)) {}

SpectrumAnalysis::~SpectrumAnalysis()
{
    delete fft;
    Ipp::Free(fftInput);
    Ipp::Free(fftOutput);
}

// The band edges follow only at the next SetUpFrequencyAxis, while FrequencyToPosition uses the
// new limit at once.
void SpectrumAnalysis::SetMinFrequency(float hz)
{
    minFrequency = hz < 1.0f ? 1.0f : hz;
}

void SpectrumAnalysis::SetMaxFrequency(float hz)
{
    maxFrequency = hz > 22050.0f ? 22050.0f : hz;
}

// A new tilt needs an axis rebuild for its gains, but an amount of 0 takes effect at once because
// AnalyseFrame tests it directly.
void SpectrumAnalysis::SetTilt(float dbPerOctave, float centreHz)
{
    tiltAmount = dbPerOctave;
    tiltCentre = centreHz;
}

bool SpectrumAnalysis::AllStreamsHaveBlocks() const
{
    return std::all_of(streams.begin(), streams.end(), [](const Stream& s) { return s.block != nullptr; });
}

// Resets the levels to silence but leaves the axis arrays at their old length; AnalyseFrame works
// on the smallest length until the axis is rebuilt.
void SpectrumAnalysis::SetDisplayPointCount(uint64_t m)
{
    pointCount = m;
    for (Stream& stream : streams) {
        stream.levelsDb.assign(m, kFloorDb);
        stream.levels.assign(m, 0.0f);
    }
}

// The steps depend on each other: the hop needs the stored rate, the overlap buffers need the hop,
// and the axis needs fftSize, hopSize and a ready transform.
void SpectrumAnalysis::SetSampleRate(float sr)
{
    if (!(sr > 0.0f))
        return;
    sampleRate = sr;
    uint64_t n = windowSize;
    if (windowFollowsRate) {
        // The rate relative to 44100 is rounded to a power of two, so the window keeps a similar
        // duration: 48000 leaves windowSize alone, 96000 doubles it and 192000 quadruples it.
        // Lower rates never shrink it.
        const float multiple = std::pow(2.0f, std::round(std::log2(sr * 2.2675737e-05f)));
        if (multiple > 1.0f)
            n = windowSize * static_cast<uint64_t>(multiple);
    }
    auto* replacement = new SpectrumFFT();
    // A size the transform cannot take leaves no analysis: nothing is framed.
    const bool usable = replacement->SetSize(n);
    delete fft;
    fft = replacement;
    if (!usable) {
        fftSize = n;
        return;
    }
    fftSize = n;
    ResizeFFTBuffers(n);
    for (Stream& stream : streams) {
        stream.frame.resize(2 * n, 0.0f);
        // With fill at or past the new size, n - fill in PullStreams would be zero or wrap around,
        // so collection starts over. A shorter partial frame is kept.
        if (stream.fill >= n)
            stream.fill = 0;
    }
    BuildWindow(n);
    hopSize = ComputeHop(n);
    for (Stream& stream : streams)
        stream.overlap.resize(n - hopSize);
    SetUpFrequencyAxis(frequencyAxis, minFrequency, maxFrequency, averagingMs, pointCount);
}

void SpectrumAnalysis::ResizeFFTBuffers(uint64_t n)
{
    if (n == fftInputSize && fftInput != nullptr)
        return;
    float* input = Ipp::Malloc32f(static_cast<int>(n));
    float* output = Ipp::Malloc32f(static_cast<int>(n + 4));
    Ipp::Zero32f(input, static_cast<int>(n));
    Ipp::Zero32f(output, static_cast<int>(n + 4));
    Ipp::Free(fftInput);
    Ipp::Free(fftOutput);
    fftInput = input;
    fftOutput = output;
    fftInputSize = n;
}

// A Hann window, zero at both ends. windowGain is the inverse of its mean, close to 2 for long
// windows; for n = 4 the values 0, 0.75, 0.75, 0 give 4 / 1.5, about 2.67.
void SpectrumAnalysis::BuildWindow(uint64_t n)
{
    window.resize(n);
    float sum = 0.0f;
    const float denominator = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    for (uint64_t j = 0; j < n; ++j) {
        window[j] = 0.5f - 0.5f * std::cos(static_cast<float>(j) * 6.2831855f / denominator);
        sum += window[j];
    }
    windowGain = sum > 0.0f ? static_cast<float>(n) / sum : 1.0f;
}

// A non-negative overlapFactor wins over hopSizeMs; with both negative the hop is half a window.
// With n = 4096 a factor of 4 gives 1024.
uint64_t SpectrumAnalysis::ComputeHop(uint64_t n) const
{
    uint64_t hop = n / 2;
    // An overlap factor below 1 would hop past the window: it hops one window.
    if (overlapFactor >= 0.0f)
        hop = static_cast<uint64_t>(static_cast<float>(n) / std::max(overlapFactor, 1.0f));
    else if (hopSizeMs >= 0.0f) {
        const float rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
        hop = std::min<uint64_t>(n, static_cast<uint64_t>(hopSizeMs * 0.001f * rate));
    }
    // A hop of 0 would never finish a frame.
    return std::clamp<uint64_t>(hop, 1, n);
}

void SpectrumAnalysis::SetUpFrequencyAxis(FrequencyAxis axis, float lowest, float highest, float averagingTimeMs,
                                          uint64_t m)
{
    if (!(sampleRate > 0.0f) || fft == nullptr || !fft->IsReady())
        return;
    const float hopMs = static_cast<float>(hopSize) * 1000.0f / sampleRate;
    // The share of a new value taken per frame: 100 ms of averaging with a 10 ms hop gives 1 -
    // exp(-0.22), about 0.2. A time of 0 gives 1, which means no smoothing.
    alpha = 1.0f - std::exp(-2.2f / (averagingTimeMs / hopMs));
    binCount = fftSize / 2;
    peaks.assign(m, 0.0f);
    centres.assign(m, 0.0f);
    tiltGains.assign(m, 1.0f);
    magnitudes.assign(binCount, 0.0f);
    binWidth = (sampleRate * 0.5f) / static_cast<float>(binCount);
    // Stays at least one bin below half the sample rate: at 44100 Hz with 4096 samples a bin is
    // 10.77 Hz and the limit 22039 Hz.
    const float limit = sampleRate * 0.5f - std::ceil(binWidth);
    const float top = std::min(highest, limit);
    const float bottom = lowest;
    const bool logarithmic = axis == FrequencyAxis::Logarithmic;
    // Edges stay empty if the range is refused below, and AnalyseFrame then updates no points.
    edges.clear();
    linePositions.clear();
    lineClearances.clear();
    lineFrequencies.clear();
    labelPositions.clear();
    labelTexts.clear();
    // Fewer than two points have no axis (the linear step divides by M - 1),
    // nor has a range that does not rise (its logarithms are no numbers).
    if (m < 2 || !(top > bottom)) {
        centres.clear();
        peaks.clear();
        tiltGains.clear();
        return;
    }
    FillSpacedValues(bottom, top, logarithmic ? 2 : 0, centres.data(), static_cast<unsigned>(m));
    BuildBandEdges(logarithmic, bottom, top, limit, m);
    // With 3 dB per octave around 1000 Hz, 4000 Hz gets +6 dB, a gain of about 2.
    if (tiltAmount != 0.0f)
        for (uint64_t p = 0; p < m; ++p)
            tiltGains[p] = std::pow(10.0f, tiltAmount * 0.05f * std::log2(centres[p] / tiltCentre));
    BuildGrid(logarithmic, bottom, top, m);
}

// Point p covers edges[p] to edges[p + 1], hence m + 1 edges. On a linear axis from 100 to 500 Hz
// with 5 points, t is 50 and the edges run 50, 150 up to 550.
void SpectrumAnalysis::BuildBandEdges(bool logarithmic, float bottom, float top, float limit, uint64_t m)
{
    edges.assign(m + 1, 0.0f);
    float t, lo, hi;
    if (logarithmic) {
        t = std::log10(top / bottom) / static_cast<float>(m) / 2.0f;
        lo = bottom / std::pow(10.0f, t);
        hi = top * std::pow(10.0f, t);
    } else {
        t = (top - bottom) / static_cast<float>(m - 1) / 2.0f;
        lo = bottom - t;
        hi = top + t;
    }
    size_t first = 0;
    size_t count = m + 1;
    // The first edge is pinned to 0 Hz and the even spacing starts at the second: from 20 Hz with
    // t = 50 the edges begin 0, 70, 170.
    if (!logarithmic && lo < 0.0f) {
        edges[0] = 0.0f;
        lo = bottom + t;
        first = 1;
        --count;
    }
    // The last edge is pinned to limit, so the even spacing ends half a step below top, at edge m
    // - 1.
    if (hi > limit) {
        hi = logarithmic ? top * std::pow(10.0f, -t) : top - t;
        edges[m] = limit;
        --count;
    }
    FillSpacedValues(lo, hi, logarithmic ? 2 : 0, edges.data() + first, static_cast<unsigned>(count));
}

void SpectrumAnalysis::BuildGrid(bool logarithmic, float bottom, float top, uint64_t m)
{
    const auto points = static_cast<float>(m);
    if (logarithmic) {
        const float span = ApproximateLog10(top / bottom);
        const auto x = [&](float f) { return ApproximateLog10(f / bottom) * (points - 1.0f) / span; };
        const int lineCount = static_cast<int>(std::floor((top - 10000.0f) * 1e-4f)) -
                              static_cast<int>(std::ceil((bottom - 10.0f) * 0.1f)) + 27;
        // The small term moves a bottom of exactly 20 on to 30, so no line falls on the axis
        // start.
        float f = 10.0f * std::ceil(bottom * 0.1f + 1e-6f);
        float step = 10.0f, decade = 100.0f;
        for (int i = 0; i < lineCount; ++i) {
            // The decade itself is skipped because it is labelled below, and the step grows
            // tenfold: after 90 come 200 and 300.
            if (f >= decade) {
                f = 2.0f * decade;
                decade *= 10.0f;
                step *= 10.0f;
            }
            const auto multiple = static_cast<long long>(f) / static_cast<long long>(step);
            lineFrequencies.push_back(f);
            linePositions.push_back(x(f));
            lineClearances.push_back(multiple == 8 || multiple == 9 ? 1.0f : 0.0f);
            f += step;
        }
        for (const float label : {100.0f, 1000.0f, 10000.0f}) {
            labelPositions.push_back(x(label));
            labelTexts.push_back(HzLabel(label));
        }
        return;
    }
    const auto x = [&](float f) { return (f - bottom) * points / (top - bottom); };
    const int a = static_cast<int>(std::floor(top * 0.001f));
    const int c = static_cast<int>(std::floor(bottom * 0.001f));
    // Multiples of 5 kHz become labels instead of lines. From 20 to 22039 Hz, a - c is 22, giving
    // 4 labels and 18 lines, the last at 22000.
    const int labelCount = static_cast<int>(std::floor(static_cast<float>(a - c) * 0.2f));
    const int lineCount = a - c - labelCount;
    float f = 1000.0f;
    for (int i = 0; i < lineCount; ++i) {
        lineFrequencies.push_back(f);
        linePositions.push_back(x(f));
        lineClearances.push_back(0.0f);
        const auto next = static_cast<long long>(std::lround((f + 1000.0f) * 0.001f));
        f += next % 5 == 0 ? 2000.0f : 1000.0f;
    }
    for (int i = 1; i <= labelCount; ++i) {
        const float label = 5000.0f * static_cast<float>(i);
        labelPositions.push_back(x(label));
        labelTexts.push_back(HzLabel(label));
    }
}

// Returns whether a frame was completed, even for a hidden stream. With n = 4096 and a hop of
// 1024, 3072 samples carry over and the next frame needs 1024 more.
bool SpectrumAnalysis::PullStreams()
{
    if (fft == nullptr || !fft->IsReady() || !AllStreamsHaveBlocks())
        return false;
    const uint64_t n = fftSize;
    bool completed = false;
    for (size_t s = 0; s < streams.size(); ++s) {
        Stream& stream = streams[s];
        StreamFifo& fifo = stream.block->Fifo();
        while (fifo.Available() > 0) {
            stream.fill += fifo.Read(stream.frame.data() + stream.fill, n - stream.fill);
            if (stream.fill >= n) {
                float* frame = stream.frame.data();
                // The tail is saved before windowing overwrites it in place, since the next frame
                // needs the raw samples.
                std::copy(frame + hopSize, frame + n, stream.overlap.begin());
                float sum = 0.0f;
                for (uint64_t j = 0; j < n; ++j) {
                    frame[j] *= window[j];
                    sum += frame[j];
                }
                // A hidden stream still consumes its samples and keeps its overlap, but its levels
                // stand still.
                if (stream.displayed) {
                    // A frame holding an infinite or no-number sample counts as silent.
                    if (sum != 0.0f && std::isfinite(sum)) {
                        Ipp::Copy32f(frame, fftInput, static_cast<int>(n));
                        AnalyseFrame(s);
                        stream.hasData = true;
                    } else {
                        DecaySilentFrame(stream);
                    }
                }
                std::copy(stream.overlap.begin(), stream.overlap.end(), frame);
                stream.fill -= hopSize;
                completed = true;
            }
            stream.fill %= n;
        }
    }
    return completed;
}

// Equals AnalyseFrame with peaks of 0, without the transform. hasData can only turn false here,
// once no point is above the floor.
void SpectrumAnalysis::DecaySilentFrame(Stream& stream)
{
    bool audible = false;
    const size_t count = std::min(stream.levels.size(), stream.levelsDb.size());
    for (size_t p = 0; p < count; ++p) {
        stream.levels[p] *= 1.0f - alpha;
        stream.levelsDb[p] = LevelToDb(stream.levels[p]);
        audible = audible || stream.levelsDb[p] > kFloorDb;
    }
    stream.hasData = stream.hasData && audible;
}

// Position 2.25 takes three quarters of bin 2 and one quarter of bin 3; positions past the last
// bin read that bin. magnitudes must not be empty, which AnalyseFrame checks.
float SpectrumAnalysis::BinMagnitudeAt(float binPosition) const
{
    const auto last = static_cast<int64_t>(magnitudes.size()) - 1;
    const auto at = [&](int64_t j) { return magnitudes[static_cast<size_t>(std::clamp<int64_t>(j, 0, last))]; };
    const auto index = static_cast<int64_t>(binPosition);
    return at(index) + (binPosition - static_cast<float>(index)) * (at(index + 1) - at(index));
}

void SpectrumAnalysis::AnalyseFrame(size_t streamIndex)
{
    if (fft == nullptr || !fft->IsReady() || magnitudes.empty())
        return;
    Stream& stream = streams[streamIndex];
    fft->Forward(fftInput, fftOutput);
    for (uint64_t j = 0; j < binCount; ++j)
        magnitudes[j] = std::sqrt(fftOutput[2 * j] * fftOutput[2 * j] + fftOutput[2 * j + 1] * fftOutput[2 * j + 1]);
    const size_t points = std::min({peaks.size(), edges.size() > 0 ? edges.size() - 1 : 0, stream.levels.size(),
                                    stream.levelsDb.size()});
    const auto last = static_cast<int64_t>(magnitudes.size()) - 1;
    for (size_t p = 0; p < points; ++p) {
        const float a = edges[p] / binWidth, b = edges[p + 1] / binWidth;
        // The interpolated ends give a value even to a band narrower than a bin, and the loop adds
        // the whole bins between: 3.4 to 6.2 visits 4, 5 and 6, while 3.4 to 3.6 visits none.
        float peak = std::max(BinMagnitudeAt(a), BinMagnitudeAt(b));
        for (auto j = static_cast<int64_t>(a) + 1; j <= static_cast<int64_t>(b); ++j)
            peak = std::max(peak, magnitudes[static_cast<size_t>(std::min(j, last))]);
        peaks[p] = tiltAmount != 0.0f ? peak * tiltGains[p] : peak;
    }
    // Converts magnitude to amplitude: for n = 4096 a sine of amplitude 1 centred on a bin peaks
    // near 1024 and the scale is about 1 / 1024, so it settles at 0 dB without tilt.
    const float scale = windowGain / (static_cast<float>(fftSize) / 2.0f);
    for (size_t p = 0; p < points; ++p) {
        stream.levels[p] += (scale * peaks[p] - stream.levels[p]) * alpha;
        stream.levelsDb[p] = LevelToDb(stream.levels[p]);
    }
}

// Needs binWidth from an earlier SetUpFrequencyAxis. On a linear axis from 100 to 1100 Hz with 101
// points, 600 Hz lands on 50. Frequencies outside the range are not clamped.
float SpectrumAnalysis::FrequencyToPosition(float hz) const
{
    const float top = std::min(sampleRate * 0.5f - std::ceil(binWidth), maxFrequency);
    const float bottom = minFrequency;
    const float last = static_cast<float>(pointCount) - 1.0f;
    if (frequencyAxis == FrequencyAxis::Logarithmic)
        return last * ApproximateLog10(hz / bottom) / ApproximateLog10(top / bottom);
    return last * (hz - bottom) / (top - bottom);
}

} // namespace Vellmar::DuveZezorizIdo
