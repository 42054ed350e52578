/*
 * Turns the phase buffer of the generator base into one of three vibrato waveforms on output 0.
 * The constructor adds the waveform parameter to the base set and replaces the default mode and
 * free-rate range. RenderWaveform reads the waveform once per call, so a change takes effect with
 * the next block.
 */
#include "engine/voicelfo/KestrolynVibrato.h"

#include <cstring>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr int32_t kLastVibratoWaveform = 2;

typedef float FloatLanes __attribute__((vector_size(16)));

// The truncated plain value within 0..last (NaN gives 0).
int32_t VibratoWaveformIndex(float value)
{
    if (!(value >= 0.0f))
        return 0;
    // The upper bound is tested before the cast, because converting a float too large for the
    // integer type is undefined.
    return value >= static_cast<float>(kLastVibratoWaveform) ? kLastVibratoWaveform : static_cast<int32_t>(value);
}

}  // namespace

KestrolynVibrato::KestrolynVibrato(std::string name) : IGenerator(std::move(name), 0, 1, kParameterCount)
{
    AppendParameter(ModuleParam("Waveform", 3.0f, 0.0f, 1.0f));
    SetParameterPlain(kMode, 2.0f);
    SetParameterMapping(kRateUnSynced, kExponentialKind, 1.0f, 50.0f, 5.0f, 0.5f, false);
}

KestrolynVibrato::~KestrolynVibrato() = default;

void KestrolynVibrato::RenderWaveform(const ProcessContext& context)
{
    if (context.outputCount == 0 || context.outputs == nullptr || context.outputs[0] == nullptr)
        return;
    float* output = context.outputs[0];
    const float* phases = GetPhaseBuffer();
    const uint32_t n = context.sampleCount;
    const int32_t waveform = VibratoWaveformIndex(GetParameter(kWaveform).GetPlain());

    // Four lanes at a time, the same arithmetic per lane; a tail one sample at a time.
    auto render = [&](auto shape) {
        uint32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            FloatLanes p;
            // Copying through memcpy lets both buffers have any alignment. With n = 13, three
            // groups cover samples 0 to 11 and the tail loop does sample 12.
            std::memcpy(&p, phases + i, sizeof p);
            const FloatLanes v = shape(p);
            std::memcpy(output + i, &v, sizeof v);
        }
        for (; i < n; ++i)
            output[i] = shape(phases[i]);
    };
    switch (waveform) {
        case 0:
            // decltype(p){} is a zero of the operand's type, so both branches are vectors in the
            // wide path and plain floats in the tail. Phase 0.5 itself belongs to the second half.
            render([](auto p) { return p < 0.5f ? decltype(p){} - 1.0f : decltype(p){} + 0.0f; });
            break;
        case 1:
            render([](auto p) {
                // Folds the phase to 0..0.5, which makes the wave symmetric around 0.5. At x =
                // 0.25 the quotient is 0.01307 / 0.64767, doubled to about 0.0404. The denominator
                // has no real root, so the division never meets zero.
                const auto x = p >= 0.5f ? 1.0f - p : p;
                return (x * 3.8614109f - 0.9522843f) / ((1.0f - x * 2.8381295f) + x * 5.7152114f * x) * 2.0f;
            });
            break;
        default:
            render([](auto p) { return p < 0.5f ? decltype(p){} + 0.0f : decltype(p){} + 1.0f; });
            break;
    }
}

}  // namespace Vellmar::dsp
