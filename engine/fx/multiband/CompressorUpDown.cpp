/*
 * Computes a per-sample gain for one band from its level, combining upward gain below one
 * threshold with downward gain above another. PrepareDynamics sizes the buffers and sets the
 * rates, ResetDynamics snaps the smoothers, ApplyDynamicsParameters turns parameters into targets
 * and coefficients, and ProcessDynamics runs the signal path. That path goes from input gain to
 * squared or absolute level, envelope, dB with a floor, static curve, smoothed gain and linear
 * output. Detector, gate and gain states are kept per channel across blocks, while the scratch
 * buffers are refilled in each block.
 */
#include "engine/fx/multiband/CompressorUpDown.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/dynamics/DynamicsParameters.h"
#include "engine/fx/multiband/FastDecibels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vellmar::dsp {

namespace {

using dynamics::Exponential;
using dynamics::Linear;
using dynamics::Stepped;

// The order is a contract with the Parameter enum. Index 0 belongs to the base
// ("ConfOnlyComputeGain"), so the first entry here becomes kInputGain = 1 and the last
// kBelowEnabled = 23. Inserting or moving an entry without the same change in the enum shifts
// every later index.
std::vector<ModuleParam> MakeParameters()
{
    std::vector<ModuleParam> list;
    list.reserve(CompressorUpDown::kParameterCount - 1);
    list.push_back(Linear("InputGain", -24.0f, 24.0f));
    list.push_back(Linear("OutputGain", -24.0f, 24.0f));
    list.push_back(Exponential("AttackGR", 10.0f, 0.1f, 5000.0f));
    list.push_back(Exponential("ReleaseGR", 10.0f, 0.1f, 5000.0f));
    list.push_back(Exponential("EnvFollowerAttack", 10.0f, 0.1f, 5000.0f));
    list.push_back(Exponential("EnvFollowerRelease", 10.0f, 0.1f, 5000.0f));
    list.push_back(Linear("ThresholdBelow", -80.0f, 0.0f));
    list.push_back(Linear("ThresholdAbove", -80.0f, 0.0f));
    // The ratio ranges run to 101 so that a setting above 100 can stand for an infinite ratio;
    // ProcessDynamics turns it into an inverse ratio of 0.
    list.push_back(Exponential("RatioBelow", 9.75f, 0.25f, 101.0f));
    list.push_back(Exponential("RatioAbove", 9.75f, 0.75f, 101.0f));
    list.push_back(Linear("KneeWidth", 0.0f, 30.0f));
    list.push_back(Stepped("StereoMode"));
    list.push_back(Stepped("RMS"));
    list.push_back(Linear("Amount", 0.0f, 100.0f));
    list.push_back(Exponential("Time", 4.6f, 10.0f, 1000.0f));
    list.push_back(Linear("OutInputLevelL", -80.0f, 0.0f));
    list.push_back(Linear("OutInputLevelR", -80.0f, 0.0f));
    list.push_back(Linear("OutOutputLevelL", -80.0f, 0.0f));
    list.push_back(Linear("OutOutputLevelR", -80.0f, 0.0f));
    list.emplace_back("LinkedInputGains");
    list.push_back(Exponential("Attack", 8.23f, 0.2f, 50.0f));
    list.push_back(Exponential("Release", 6.1f, 0.1f, 20.0f));
    list.emplace_back("BelowEnabled");
    return list;
}

// Gate times: 30 ms rise, 10 ms fall, by the time rule without scaling.
constexpr float kGateRisePerSecond = 308.3279f;
// Both rates are reciprocals of a time constant in seconds that includes the 0.10811 factor of
// TimeCoefficient: 1 / (0.010 * 0.10811) = 924.98, and 1 / (0.030 * 0.10811) = 308.33.
constexpr float kGateFallPerSecond = 924.98376f;

// Upward and downward gain in dB for a detector level L (dB) with upward term
// y, downward term x, thresholds tb/ta and knee K.
inline void StaticGains(float L, float y, float x, float tb, float ta, float K, bool hard, float& up, float& down)
{
    // The knee formulas divide by K, so a zero knee needs its own branch: at L == tb they would
    // yield 0 / 0.
    if (hard)
    {
        // The terms are inverse ratios, 1 meaning no change. With y = 0.5, tb = -40 and L = -50
        // this is -0.5 * -10 = +5 dB.
        up = L < tb ? (y - 1.0f) * (L - tb) : 0.0f;
        down = L > ta ? (L - ta) * (x - 1.0f) : 0.0f;
        return;
    }
    const float halfKnee = 0.5f * K;
    const float d = L - tb;
    if (std::fabs(2.0f * d) <= K)
    {
        // Inside the knee the gain is a parabola that meets both straight parts: 0 at d = K/2 and
        // (y - 1) * d at d = -K/2. With K = 20 and y = 0.5 the centre gives -0.5 * -10 * 5 / 20 =
        // 1.25 dB.
        const float shifted = d - halfKnee;
        up = (y - 1.0f) * shifted * (shifted * -0.5f) / K;
    }
    else
    {
        up = 2.0f * d < -K ? (y - 1.0f) * d : 0.0f;
    }
    const float e = L - ta;
    if (std::fabs(2.0f * e) <= K)
    {
        // Mirror image of the upward knee, starting at 0 for e = -K/2 and joining (x - 1) * e at e
        // = K/2. With K = 20 and x = 0 the centre gives -1 * 10 * 5 / 20 = -2.5 dB.
        const float shifted = e + halfKnee;
        down = (x - 1.0f) * shifted * (shifted * 0.5f) / K;
    }
    else
    {
        down = 2.0f * e > K ? (x - 1.0f) * e : 0.0f;
    }
}

}  // namespace

// Both ratios start at 1, so a new module has a flat curve until one is changed. The attack,
// release and envelope times are not set here and read as the lower end of their ranges.
CompressorUpDown::CompressorUpDown(std::string name)
    : DynamicsModuleInterface(std::move(name), kInputChannels, kOutputChannels, MakeParameters())
{
    SetParameterPlain(kInputGain, 0.0f);
    SetParameterPlain(kOutputGain, 0.0f);
    SetParameterPlain(kKneeWidth, 20.0f);
    SetParameterNormalized(kStereoMode, 0.0f);
    SetParameterNormalized(kRMS, 1.0f);
    SetParameterPlain(kThresholdBelow, -60.0f);
    SetParameterPlain(kThresholdAbove, -20.0f);
    SetParameterPlain(kRatioBelow, 1.0f);
    SetParameterPlain(kRatioAbove, 1.0f);
    SetParameterPlain(kTime, 100.0f);
    SetParameterPlain(kAmount, 100.0f);

    // Times are in seconds: 1 ms for the key detector and 10 ms for the meter level.
    GetSmoother<0>().time = 0.001f;
    GetSmoother<1>().time = 0.01f;
    GetSmoother<0>().Init(48000.0f);
    GetSmoother<1>().Init(48000.0f);
    GetParameter(kOutInputLevelL).MarkWrittenByEngine();
    GetParameter(kOutInputLevelR).MarkWrittenByEngine();
    GetParameter(kOutOutputLevelL).MarkWrittenByEngine();
    GetParameter(kOutOutputLevelR).MarkWrittenByEngine();
}

CompressorUpDown::~CompressorUpDown() = default;

// ProcessDynamics reads these directly, without smoothing, so a change moves the level floor at
// once on the next block.
void CompressorUpDown::SetFloorCoefficients(float k0, float k1, float k2)
{
    floorK0 = k0;
    floorK1 = k1;
    floorK2 = k2;
}

// Time is a percentage and the factor a plain multiplier: 100 %, 10 ms and 50 give 500 ms, which
// becomes 54.055 ms. The clamp comes before the 0.10811 scaling, so the time handed on lies
// between 0.010811 and 540.55 ms.
float CompressorUpDown::TimeCoefficient(float timePercent, float baseMs, float factor, float rate)
{
    const float ms = std::clamp(timePercent * baseMs * (factor * 0.01f), 0.1f, 5000.0f) * 0.10811f;
    return TimeToCoefficient(ms, rate);
}

void CompressorUpDown::PrepareDynamics(float rate, uint32_t frames)
{
    blockSize = static_cast<int32_t>(frames);
    sampleRate = rate;
    AllocateBlockBuffers(frames, scratch, amountRamp, upwardY, level, levelFloor, keyAndGate, gainDb, outputRamp,
                         mainLeft, mainRight, keyLeft, keyRight, silence);

    // These are stepped once per block through Next(), so a single call has to cover a whole block
    // of samples to keep the smoothing time independent of the block size.
    for (SmootherLPF* smoother : {&inputGainSmoother, &ratioBelowSmoother, &ratioAboveSmoother,
                                  &thresholdBelowSmoother, &thresholdAboveSmoother})
    {
        smoother->SetStepsPerCall(frames);
        smoother->SetSampleRate(rate);
        smoother->UpdateCoefficients();
    }
    // These two run per sample through ProcessBlock. The casts give the list one element type,
    // since amountSmoother is of a derived class.
    for (SmootherLPF* smoother : {static_cast<SmootherLPF*>(&outputGainSmoother), static_cast<SmootherLPF*>(&amountSmoother)})
    {
        smoother->SetStepsPerCall(1);
        smoother->SetSampleRate(rate);
        smoother->UpdateCoefficients();
    }
    amountSmoother.SetSegments(blockSize);

    SmootherAR& gate = GetSmoother<3>();
    // The exponential is evaluated in double because the result is a small difference from 1,
    // about 0.0064 for the rise at 48000 Hz.
    gate.attackCoefficient = static_cast<float>(1.0 - std::exp(-static_cast<double>(kGateRisePerSecond) / rate));
    gate.releaseCoefficient = static_cast<float>(1.0 - std::exp(-static_cast<double>(kGateFallPerSecond) / rate));
}

// Snaps the smoothers to the current parameters so that processing starts without a ramp. The
// output gain is left to ApplyDynamicsParameters, because its modulation can be read only with a
// ProcessContext. Normalized 0 puts the meters at -80 dB.
void CompressorUpDown::ResetDynamics(bool)
{
    inputGainSmoother.SetValue(FastDbToGain(Plain(kAmount) * Plain(kInputGain) * 0.01f));
    ratioBelowSmoother.SetValue(Plain(kRatioBelow));
    ratioAboveSmoother.SetValue(Plain(kRatioAbove));
    thresholdBelowSmoother.SetValue(Plain(kThresholdBelow));
    thresholdAboveSmoother.SetValue(Plain(kThresholdAbove));
    amountSmoother.SetValue(Plain(kAmount));
    for (uint32_t meter : {kOutInputLevelL, kOutInputLevelR, kOutOutputLevelL, kOutOutputLevelR})
        SetParameterNormalized(meter, 0.0f);
}

bool CompressorUpDown::ApplyDynamicsParameters(const ProcessContext& context)
{
    const bool first = IsResetPending();
    const float amount = Plain(kAmount);
    const float outputGain = fxio::PlainWithModulation(GetParameter(kOutputGain), context, kOutputGainModulationInput);
    // 0.0005 is 0.01 for the percentage divided by 20 for dB: an output gain of 4 dB at 50 % gives
    // 10^0.1, which is 2 dB.
    if (first)
        outputGainSmoother.SetValue(std::pow(10.0f, outputGain * amount * 0.0005f));
    if (IsParameterChanged(kBelowEnabled))
        belowEnabled = Plain(kBelowEnabled);
    if (IsParameterChanged(kLinkedInputGains))
        linkedInputGains = Plain(kLinkedInputGains) > 0.5f;

    // Time scales all four coefficients, while Attack and Release each scale one of the gain
    // smoother and one of the envelope. The flags fan out accordingly, so a coefficient is
    // recomputed when any of its three factors changes.
    const bool timeChanged = IsParameterChanged(kTime);
    const bool attackChanged = timeChanged || IsParameterChanged(kAttack);
    const bool releaseChanged = timeChanged || IsParameterChanged(kRelease);
    SmootherAR& gain = GetSmoother<2>();
    SmootherAR& envelope = GetSmoother<4>();
    if (attackChanged || IsParameterChanged(kAttackGR))
        gain.attackCoefficient = TimeCoefficient(Plain(kTime), Plain(kAttackGR), Plain(kAttack), sampleRate);
    if (releaseChanged || IsParameterChanged(kReleaseGR))
        gain.releaseCoefficient = TimeCoefficient(Plain(kTime), Plain(kReleaseGR), Plain(kRelease), sampleRate);
    if (attackChanged || IsParameterChanged(kEnvFollowerAttack))
        envelope.attackCoefficient = TimeCoefficient(Plain(kTime), Plain(kEnvFollowerAttack), Plain(kAttack), sampleRate);
    if (releaseChanged || IsParameterChanged(kEnvFollowerRelease))
        envelope.releaseCoefficient =
            TimeCoefficient(Plain(kTime), Plain(kEnvFollowerRelease), Plain(kRelease), sampleRate);

    if (IsParameterChanged(kThresholdBelow))
        thresholdBelowSmoother.SetTarget(Plain(kThresholdBelow));
    if (IsParameterChanged(kThresholdAbove))
        thresholdAboveSmoother.SetTarget(Plain(kThresholdAbove));
    if (IsParameterChanged(kRatioBelow))
        ratioBelowSmoother.SetTarget(Plain(kRatioBelow));
    if (IsParameterChanged(kRatioAbove))
        ratioAboveSmoother.SetTarget(Plain(kRatioAbove));
    const bool amountChanged = IsParameterChanged(kAmount);
    if (amountChanged)
    {
        if (first)
            amountSmoother.SetValue(amount);
        else
            amountSmoother.SetTarget(amount);
    }
    if (IsParameterChanged(kStereoMode))
        linked = Normalized(kStereoMode) >= 0.5f;
    if (IsParameterChanged(kRMS))
    {
        // The envelope holds squared level in power mode and absolute level in peak mode. A value
        // carried over would be misread: -40 dB is 0.0001 in one and 0.01 in the other.
        envelope.ClearState();
        rms = Normalized(kRMS) >= 0.5f;
    }
    if (IsParameterChanged(kKneeWidth))
    {
        kneeWidth = Plain(kKneeWidth);
        // The exact comparison is enough to protect the division by K in StaticGains, because the
        // hard branch is needed only for a width of exactly zero.
        hardKnee = kneeWidth == 0.0f;
    }
    // While linkedInputGains is on, a change of Amount alone does not move the input gain; the new
    // Amount enters at the next InputGain change or reset. The flag must therefore be refreshed
    // before this test.
    if (IsParameterChanged(kInputGain) || (amountChanged && !linkedInputGains))
        inputGainSmoother.SetTarget(FastDbToGain(amount * Plain(kInputGain) * 0.01f));
    // Retargeted on every call, without a change test, since the modulation input can move the
    // gain while the parameter stands still.
    outputGainSmoother.SetTarget(FastDbToGain(amount * outputGain * 0.01f));
    return true;
}

// The ramps and block-rate values are computed once, before the channel loop, because both passes
// share them; advancing a smoother inside the loop would give the channels different settings. The
// buffers level, upwardY, levelFloor, keyAndGate and gainDb are overwritten by each pass.
void CompressorUpDown::ProcessDynamics(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    const float gIn = inputGainSmoother.Next();
    outputGainSmoother.ProcessBlock(outputRamp, n);

    const float* in0 = InputOrNull(context, 0);
    const float* in1 = InputOrNull(context, 1);
    // Input 1 alone decides between mono and stereo, whatever the StereoMode setting. In mono the
    // right output is left untouched.
    const bool stereo = in1 != nullptr;
    SetGainChannelCount(stereo ? 2u : 1u);
    const float* key0 = InputOrNull(context, 2);
    const float* key1 = InputOrNull(context, 3);
    if (in0 == nullptr)
        in0 = silence;
    if (key0 == nullptr)
        key0 = silence;
    if (key1 == nullptr)
        key1 = silence;

    // The key gets the same input gain as the band, so it can be compared with the floor that
    // applies to the band level.
    for (uint32_t i = 0; i < n; ++i)
    {
        mainLeft[i] = gIn * in0[i];
        keyLeft[i] = gIn * key0[i];
    }
    if (stereo)
        for (uint32_t i = 0; i < n; ++i)
        {
            mainRight[i] = gIn * in1[i];
            keyRight[i] = gIn * key1[i];
        }

    const float rb = ratioBelowSmoother.Next();
    const float ra = ratioAboveSmoother.Next();
    const float tb = thresholdBelowSmoother.Next();
    const float ta = thresholdAboveSmoother.Next();
    amountSmoother.ProcessBlock(amountRamp, n);
    // The parameter ranges start at 0.25 and 0.75, which keeps the divisors above zero.
    const float invB = rb > 100.0f ? 0.0f : 1.0f / rb;
    const float invA = ra > 100.0f ? 0.0f : 1.0f / ra;

    SmootherFixed& keySmoother = GetSmoother<0>();
    SmootherFixed& levelSmoother = GetSmoother<1>();
    SmootherAR& gainSmoother = GetSmoother<2>();
    SmootherAR& gateSmoother = GetSmoother<3>();
    SmootherAR& envelope = GetSmoother<4>();

    const bool linkedStereo = linked && stereo;
    // Linked stereo and mono need one pass and use state[0] only; unlinked stereo runs one pass
    // per channel with its own states.
    const uint32_t passes = stereo && !linked ? 2u : 1u;
    const bool gateUpward = rms && rb > 1.0f;
    const float knee = kneeWidth;
    float* out[2] = {OutputOrNull(context, 0), OutputOrNull(context, 1)};

    for (uint32_t c = 0; c < passes; ++c)
    {
        const float* mainC = c == 0 ? mainLeft : mainRight;
        const float* keyC = c == 0 ? keyLeft : keyRight;
        if (linkedStereo)
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                // Linked detection takes the louder side at each sample, so both channels get one
                // gain. The key is squared in either mode, which is why its root is taken later
                // regardless of rms.
                keyAndGate[i] = std::max(keyLeft[i] * keyLeft[i], keyRight[i] * keyRight[i]);
                level[i] = rms ? std::max(mainLeft[i] * mainLeft[i], mainRight[i] * mainRight[i])
                               : std::max(std::fabs(mainLeft[i]), std::fabs(mainRight[i]));
            }
        }
        else
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                keyAndGate[i] = keyC[i] * keyC[i];
                level[i] = rms ? mainC[i] * mainC[i] : std::fabs(mainC[i]);
            }
        }

        float levelState = levelSmoother.state[c];
        float env = envelope.state[c];
        float keyState = keySmoother.state[c];
        for (uint32_t i = 0; i < n; ++i)
        {
            const float x = level[i];
            // Two followers read the same sample. This fixed one feeds the meters, while the
            // attack/release envelope below replaces level[i] and drives the gain.
            levelState += (x - levelState) * levelSmoother.coefficient;
            if (x > env)
                env += (x - env) * envelope.attackCoefficient;
            else if (x < env)
                env += (x - env) * envelope.releaseCoefficient;
            level[i] = env;
            keyState += (keyAndGate[i] - keyState) * keySmoother.coefficient;
            keyAndGate[i] = keyState;
        }
        levelSmoother.state[c] = levelState;
        envelope.state[c] = env;
        keySmoother.state[c] = keyState;

        for (uint32_t i = 0; i < n; ++i)
        {
            // belowEnabled scales the upward term only. The inverse ratio is blended towards 1:
            // ratio 2 at half Amount gives y = 0.5 * 0.5 + 0.5 = 0.75, and a = 0 gives y = 1, no
            // upward gain.
            const float a = amountRamp[i] * 0.01f * belowEnabled;
            const float y = invB * a + (1.0f - a);
            upwardY[i] = y;
            // The offset keeps the logarithm finite on silence, which reads as about -200 dB.
            const float L = FastGainToDb((rms ? std::sqrt(level[i]) : level[i]) + 1e-10f);
            // Raising the level to this floor limits the upward gain for quiet input. With all
            // coefficients 0 the floor is tb itself, so a hard knee gives no upward gain at all
            // and a soft knee at most its centre value.
            const float floorDb = std::max(-100.0f, tb + (floorK2 * y + floorK1) * y + floorK0);
            levelFloor[i] = floorDb;
            level[i] = std::max(L, floorDb);
            const float keyDb = FastGainToDb(std::sqrt(keyAndGate[i]) + 1e-10f);
            // From here the buffer holds the gate target instead of key power. The floor is at
            // least -100 dB, so a silent key near -200 dB closes the gate.
            keyAndGate[i] = keyDb < floorDb - 20.0f ? 0.0f : 1.0f;
        }

        float gate = gateSmoother.state[c];
        float gainState = gainSmoother.state[c];
        for (uint32_t i = 0; i < n; ++i)
        {
            const float target = keyAndGate[i];
            // The gate follows its target in peak mode too, where it is not applied, so its state
            // is current when gateUpward becomes true.
            if (target > gate)
                gate += (target - gate) * gateSmoother.attackCoefficient;
            else if (target < gate)
                gate += (target - gate) * gateSmoother.releaseCoefficient;
            const float u = amountRamp[i] * 0.01f;
            const float x = invA * u + (1.0f - u);
            float up = 0.0f;
            float down = 0.0f;
            StaticGains(level[i], upwardY[i], x, tb, ta, knee, hardKnee, up, down);
            if (gateUpward)
                up *= gate;
            const float g = up + down;
            // Attack means moving away from 0 dB in either direction: -3 to -10 dB uses attack, +5
            // to 0 dB uses release. Smoothing is done in dB, before the conversion to linear gain.
            const float coefficient =
                std::fabs(g) > std::fabs(gainState) ? gainSmoother.attackCoefficient : gainSmoother.releaseCoefficient;
            gainState += coefficient * (g - gainState);
            gainDb[i] = gainState;
        }
        gateSmoother.state[c] = gate;
        gainSmoother.state[c] = gainState;

        FastDbToGainBlock(gainDb, gainDb, n);
        // The input gain is included because the base multiplies the raw inputs, not the scaled
        // copies used for detection.
        for (uint32_t i = 0; i < n; ++i)
            gainDb[i] *= outputRamp[i] * gIn;
        for (uint32_t k = 0; k < 2; ++k)
        {
            // In linked stereo the single pass writes its gain to both outputs; otherwise each
            // pass writes its own channel.
            const bool written = linkedStereo ? true : k == c;
            if (written && out[k] != nullptr && (k == 0 || stereo))
                std::copy(gainDb, gainDb + n, out[k]);
        }
    }

    // Meters; a single-pass block reports its one detector on both sides.
    float meter[2];
    for (uint32_t c = 0; c < 2; ++c)
    {
        const uint32_t source = c < passes ? c : 0u;
        const float state = levelSmoother.state[source];
        // 6.0206 is 20 * log10(2), turning log2 of an amplitude into dB.
        meter[c] = 6.0206f * FastLog2((rms ? std::sqrt(state) : state) + 1e-10f);
    }
    const float gainLeft = gainSmoother.state[0];
    const float gainRight = gainSmoother.state[passes > 1 ? 1 : 0];
    SetParameterPlain(kOutInputLevelL, std::clamp(meter[0], -80.0f, 0.0f));
    SetParameterPlain(kOutInputLevelR, std::clamp(meter[1], -80.0f, 0.0f));
    // The output level is estimated as input level plus smoothed gain in dB, so OutputGain does
    // not show in it. The clamp matches the parameter range, so levels above 0 dB read as 0.
    SetParameterPlain(kOutOutputLevelL, std::clamp(meter[0] + gainLeft, -80.0f, 0.0f));
    SetParameterPlain(kOutOutputLevelR, std::clamp(meter[1] + gainRight, -80.0f, 0.0f));
}

}  // namespace Vellmar::dsp
