#include "engine/voicelfo/KestrolynVibrato.h"

#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr int32_t kLastWaveform = 2;

// The truncated plain value within 0..last (NaN gives 0).
int32_t WaveformIndex(float value)
{
    if (!(value >= 0.0f))
        return 0;
    return value >= static_cast<float>(kLastWaveform) ? kLastWaveform : static_cast<int32_t>(value);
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
    const int32_t waveform = WaveformIndex(GetParameter(kWaveform).GetPlain());

    switch (waveform) {
        case 0:
            for (uint32_t i = 0; i < n; ++i)
                output[i] = phases[i] < 0.5f ? -1.0f : 0.0f;
            break;
        case 1:
            for (uint32_t i = 0; i < n; ++i) {
                const float p = phases[i];
                const float x = p >= 0.5f ? 1.0f - p : p;
                output[i] = (x * 3.8614109f - 0.9522843f) / ((1.0f - x * 2.8381295f) + x * 5.7152114f * x) * 2.0f;
            }
            break;
        default:
            for (uint32_t i = 0; i < n; ++i)
                output[i] = phases[i] < 0.5f ? 0.0f : 1.0f;
            break;
    }
}

}  // namespace Vellmar::dsp
