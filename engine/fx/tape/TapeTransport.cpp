// The tape of TapeEchoLite: transport (wow, drift, recirculation), playback
// read, saturation, emphasis, tone sections, head stage and DC blocker.

#include "engine/dsp/ClockSeed.h"
#include "engine/dsp/FiniteGuard.h"
#include "engine/fx/tape/TapeEchoLite.h"
#include "engine/fx/tape/TapeToneTables.h"

#include "engine/fx/pitchdelay/SampleMath.h"
#include <algorithm>
#include <cmath>

namespace Vellmar::dsp {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTransportTwoPi = 6.2831855f;
constexpr float kInverseTwoPi = 0.15915494f;
// Highest tone-section corner, as a fraction of the sample rate: below 32.5 kHz the
// 16 kHz table corners would pass half the rate, where the biquad design folds back.
constexpr float kTransportCutoffLimit = 0.495f;

// 2 pi / 2^32 and 2^-32.
constexpr float kPhasePerDraw = 1.4629181e-9f;
constexpr float kUnitPerDraw = 2.3283064e-10f;

float Fraction(float x) { return FractionFast(x); }

float ReadPoly5At(const DelayLineBase<float>& line, float position)
{
    const float whole = FloorFast(position);
    return line.ReadPoly5(static_cast<int32_t>(whole), position - whole);
}

// Reads entry j + 1 as well, so j may be at most 102 of the 104 entries.
float TableAt(const std::array<float, tape_tone::kEntries>& table, int32_t j, float f)
{
    return table[j] + (table[j + 1] - table[j]) * f;
}

}  // namespace

// Rational tanh-like curve. It reaches exactly 1 at u = 3 (3 x 36 / 108), a tape sample near 2.78,
// and would grow past 1 beyond, hence the clamp.
float TapeEchoLite::Saturate(float tapeSample)
{
    const float u = 1.08f * tapeSample;
    const float u2 = u * u;
    return std::clamp(u * (27.0f + u2) / (27.0f + 9.0f * u2), -1.0f, 1.0f);
}

void TapeEchoLite::PrepareTape()
{
    const float sr = sampleRate;
    const int32_t tapeLength = static_cast<int32_t>(std::ceil(4.0f * sr)) + 5;
    const int32_t headLength = static_cast<int32_t>(std::ceil(162.0f * sr * 0.001f)) + 105;
    for (int32_t c = 0; c < 2; ++c) {
        tapeLines[c].Resize(tapeLength);
        historyLines[c].Resize(tapeLength);
        headLines[c].Resize(headLength);
    }
    maxDelay = std::ceil(4.0f * sr);
    minHead = 60.0f * 0.001f * sr;
    maxHead = 162.0f * 0.001f * sr;
    headScale = 0.09130434f * sr;

    // Corner angles are 2 pi f / rate, as in DesignTone: 16.461945 is 2.62 Hz, 628.31854 is 100 Hz
    // and 17592.92 is 2800 Hz. The two shelves take reciprocal gains, 1.4125376 x 0.70794576 = 1.
    const float driftOmega = 16.461945f / sr;
    driftLowPass = DesignLowPass(driftOmega, 0.70710355f * std::sin(driftOmega));
    const float highPassOmega = 628.31854f / sr;
    playbackHighPass = DesignHighPass(highPassOmega, std::sin(highPassOmega));
    const float shelfOmega = 17592.92f / sr;
    preEmphasis = DesignHighShelf(shelfOmega, 1.4125376f, 1.828465f * std::sin(shelfOmega));
    deEmphasis = DesignHighShelf(shelfOmega, 0.70794576f, 1.2944541f * std::sin(shelfOmega));
    // Bilinear first-order high-pass with a time constant of 0.01549721 s; at 48 kHz k is about
    // 1487.7 and dcA1 about -0.99866.
    const float k = 2.0f * 0.01549721f * sr;
    dcB0 = 0.030054422f * sr / (1.0f + k);
    dcA1 = (1.0f - k) / (1.0f + k);
}

void TapeEchoLite::ResetTape()
{
    for (int32_t c = 0; c < 2; ++c) {
        deEmphasisStates[c].Clear();
        for (BiquadState& state : toneStates[c])
            state.Clear();
        tone2States[c].Clear();
        playbackHighPassStates[c].Clear();
        preEmphasisStates[c].Clear();
        dcX1[c] = 0.0f;
        dcY1[c] = 0.0f;
        headSum[c] = 0.0f;
        tapeLines[c].Clear();
        historyLines[c].Clear();
        headLines[c].Clear();
    }
    driftState.Clear();

    for (Oscillator& oscillator : series1)
        oscillator.phase = static_cast<float>(XorShift32(randomState)) * kPhasePerDraw;
    for (Oscillator& oscillator : series2)
        oscillator.phase = static_cast<float>(XorShift32(randomState)) * kPhasePerDraw;
    series1[0].amplitude = 50.0f;
    // Harmonic levels in decibels become amplitudes: k = 2 gives 19 - 15.95 = 3.05 dB, about 1.42.
    // The fundamental's 50 does not follow this formula.
    for (int32_t k = 2; k <= kSeries1Count; ++k) {
        const auto exponent = static_cast<float>(19.0 - 53.0 * std::log10(static_cast<double>(k)));
        series1[k - 1].amplitude = std::pow(10.0f, exponent * 0.05f);
    }
    series2[0].amplitude = 8.3725f;
    for (int32_t k = 2; k <= kSeries2Count; ++k) {
        const auto exponent = static_cast<float>(17.0 - 19.0 * std::log10(static_cast<double>(k)));
        series2[k - 1].amplitude = k % 2 == 0 ? std::pow(10.0f, exponent * 0.05f) : 0.0f;
    }
    for (Oscillator& oscillator : series1)
        oscillator.output = 0.0f;
    for (Oscillator& oscillator : series2)
        oscillator.output = 0.0f;
    // Zero rates make this AdvanceWow call leave the phases as drawn, so the first block's ramp
    // starts from the sum at those phases.
    wowRate1 = 0.0f;
    wowRate2 = 0.0f;
    previousWow = AdvanceWow(blockSize);
}

float TapeEchoLite::AdvanceWow(uint32_t frames)
{
    const float span = inverseRate * static_cast<float>(frames);
    float sum = 0.0f;
    auto advance = [&](Oscillator& oscillator, float hz) {
        // The phase is turned into whole turns, advanced, stripped of completed turns and turned
        // back into radians, so it stays bounded over long runs.
        oscillator.phase = Fraction(oscillator.phase * kInverseTwoPi + hz * span) * kTransportTwoPi;
        float x = oscillator.phase;
        if (x > kPi)
            x -= kTransportTwoPi;
        // Parabolic sine with one refinement, valid on [-pi, pi], hence the wrap above. At x = pi
        // / 6 the parabola gives 0.5556 and the refinement 0.5.
        float y = (1.2732395f - 0.40528473f * std::fabs(x)) * x;
        y = (std::fabs(y) * y - y) * 0.225f + y;
        oscillator.output = oscillator.amplitude * y;
        sum += oscillator.output;
    };
    for (int32_t k = 1; k <= kSeries1Count; ++k)
        advance(series1[k - 1], static_cast<float>(k) * wowRate1);
    for (int32_t k = 1; k <= kSeries2Count; ++k)
        advance(series2[k - 1], static_cast<float>(k) * wowRate2);
    return sum;
}

void TapeEchoLite::StartTapeBlock(uint32_t frames)
{
    // An empty block would divide by zero below and index the ramp before its start.
    if (frames == 0)
        return;
    const float echoMs = ClampFinite(std::max(echoTimes[0], echoTimes[1]) * 1000.0f * inverseRate, 60.0f, 1000.0f);
    blockEchoMs = echoMs;
    // Rate in Hz, falling as the longer echo grows: 100 ms gives 11.22 - 5.973 = 5.247. At 1000 ms
    // the second formula yields about 0.0001, so its floor of 0.001 applies.
    float rate1 = echoMs <= 174.0f ? std::max(11.22f - 0.05973f * echoMs, 0.0001f)
                                   : std::max(1.0108747f - 0.001010775f * echoMs, 0.001f);
    wowRate1 = std::min(rate1, 100.0f);
    wowRate2 = wowRate1 * 0.14285715f;

    const float next = AdvanceWow(frames);
    const float step = (next - previousWow) / static_cast<float>(frames);
    float* ramp = blocks[kWowRamp];
    float value = previousWow;
    for (uint32_t i = 0; i < frames; ++i) {
        value += step;
        ramp[i] = value;
    }
    // Storing the ramp's last value rather than next carries its rounding along, so the following
    // block continues exactly where this one ended.
    previousWow = ramp[frames - 1];
}

// The block's echo time picks the line and the frame's echo time is put into it, so a glide does
// not switch lines within a block. The lines nearly meet: 0.0616 and 0.0618 at 134 ms.
float TapeEchoLite::WowDepth(float blockMs, float frameEchoMs)
{
    if (blockMs <= 134.0f)
        return 6.16e-4f * frameEchoMs - 0.02096f;
    if (blockMs <= 174.0f)
        return 0.001464f * frameEchoMs - 0.1344f;
    if (blockMs <= 200.0f)
        return 9.2e-4f * frameEchoMs - 0.04064f;
    return 2.2e-4f * frameEchoMs + 0.1f;
}

BiquadCoefficients TapeEchoLite::DesignTone(float hz, float q) const
{
    const float omega = kTransportTwoPi * std::min(hz, kTransportCutoffLimit * sampleRate) / sampleRate;
    return DesignLowPass(omega, std::sin(omega) * 0.5f / q);
}

void TapeEchoLite::UpdateTapeTone(float echo0, float echo1)
{
    const float echoes[2] = {echo0, echo1};
    for (int32_t c = 0; c < 2; ++c) {
        // The cap at 162 ms, not the table's 163, leaves an entry above j. For 72.5 ms the offset
        // is 12.5, so j = 12 and f = 0.5.
        const float ms = ClampFinite(echoes[c] * 1000.0f * inverseRate, 60.0f, 162.0f);
        const float offset = ms - static_cast<float>(tape_tone::kFirstMs);
        const auto j = static_cast<int32_t>(offset);
        const float f = offset - static_cast<float>(j);
        std::array<float, 4>& values = toneValues[c];
        values = {TableAt(tape_tone::kF1, j, f), TableAt(tape_tone::kQ1, j, f), TableAt(tape_tone::kF2, j, f),
                  TableAt(tape_tone::kQ2, j, f)};
        toneSections[c] = DesignTone(values[0], values[1]);
        toneSection2[c] = DesignTone(values[2], values[3]);
    }
}

float TapeEchoLite::DriftNoise()
{
    const float u = static_cast<float>(XorShift32(randomState)) * kUnitPerDraw;
    return driftState.Tick(driftLowPass, u * 2.0f * 2.0f - 2.0f);
}

std::array<float, 2> TapeEchoLite::PreEmphasis(const std::array<float, 2>& input)
{
    return {preEmphasisStates[0].Tick(preEmphasis, input[0]), preEmphasisStates[1].Tick(preEmphasis, input[1])};
}

TapeEchoLite::Playback TapeEchoLite::PlayFrame(uint32_t frame, float drift)
{
    const bool pingPong = delayMode == 1;
    for (int32_t c = 0; c < 2; ++c) {
        // The head offset is about 9.13 percent of the clamped delay: 100 ms at 48 kHz gives 438
        // samples. headBlend scales with 1 / rate because it weights a sum that holds more samples
        // at higher rates.
        const float seconds = ClampFinite(echoTimes[c], minHead, maxHead) * inverseRate;
        headOffset[c] = seconds * headScale;
        headBlend[c] = (0.00301f - 0.0131f * seconds) * 96000.0f * inverseRate;
    }
    // Channel 1 skips the head stage in this mode, so no head delay may be taken off its echo
    // time.
    if (pingPong)
        headOffset[1] = 0.0f;

    const float depthMs = ClampFinite(std::max(echoTimes[0], echoTimes[1]) * 1000.0f * inverseRate, 60.0f, 1000.0f);
    const float depth = WowDepth(blockEchoMs, depthMs);
    const float speed = (depth * blocks[kWowRamp][frame] + 56.101246f * drift) * rateScale;

    Playback play{};
    for (int32_t c = 0; c < 2; ++c) {
        const float base = echoTimes[c] - headOffset[c];
        const auto back = static_cast<int32_t>(ClampFinite(FloorFast(base), 1.0f, maxDelay));
        // The offset is the present speed plus 0.9 of the speed one echo earlier. The history
        // stores speed alone, so older passes do not pile up.
        recirculated[c] = 0.9f * historyLines[c].Read(back) + speed;
        historyLines[c].Write(speed);

        const float position = ClampFinite(recirculated[c] + base, 1.0f, maxDelay);
        play.raw[c] = ReadPoly5At(tapeLines[c], position);

        float x = deEmphasisStates[c].Tick(deEmphasis, Saturate(play.raw[c]));
        for (BiquadState& state : toneStates[c])
            x = state.Tick(toneSections[c], x);
        x = tone2States[c].Tick(toneSection2[c], x);
        x = playbackHighPassStates[c].Tick(playbackHighPass, x);

        DelayLineBase<float>& head = headLines[c];
        if (pingPong && c == 1) {
            play.head[c] = x;
        } else {
            const float bm = headOffset[c];
            // Running sum over a window 2 bm long: the new sample enters as the one at the far end
            // leaves. The output mixes it with the sample bm back, the window's centre, which
            // restores the delay that base left out.
            headSum[c] += x - ReadPoly5At(head, 2.0f * bm);
            play.head[c] = ReadPoly5At(head, bm) * (1.00052f - headBlend[c]) + headBlend[c] * headSum[c];
        }
        head.Write(x);

        const float h = play.head[c];
        const float y = dcB0 * (h - dcX1[c]) - dcA1 * dcY1[c];
        dcX1[c] = h;
        dcY1[c] = y;
        play.echo[c] = y;
    }
    return play;
}

}  // namespace Vellmar::dsp
