/*
 * Filters one or two channels with a one-pole, state-variable or comb structure chosen by the
 * current mode. ApplyParameterChanges runs ahead of Process for a block: it smooths the
 * parameters, computes coefficients and fills the gain, delay and cutoff buffers that the Render
 * methods read. Prepare must succeed first, since it sizes those buffers; until then Process
 * passes its input through. Mode and bass-compensation switches can be hidden behind a fade, with
 * the new mode applied between fade-out and fade-in. Mono renders the left lane and mirrors it.
 */
#include "engine/fx/multimodefilter/MultiModeFilter.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/TransferCurves.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr float kPi = 3.1415927f;
// Keeps the comb's loop gain below one: a feedback source of 1 becomes 0.99, so the recirculating
// signal still decays.
constexpr float kCombFeedbackScale = 0.99f;
// Coefficients are computed for at most this fraction of the sample rate, so rates below
// 40 kHz keep every filter stable at the top of the "Freq" range.
constexpr float kHighestCutoffFraction = 0.49f;

constexpr std::array<float, 6> kQGrid{0.5f, 1.25f, 2.5f, 5.0f, 10.0f, 15.0f};
// dB by stage count (rows 1 to 3) over kQGrid.
constexpr float kLowHighPassDb[3][6] = {
    {0.0f, -1.0f, -2.0f, -3.0f, -5.0f, -6.0f},
    {0.0f, -1.5f, -3.0f, -11.0f, -22.0f, -28.0f},
    {0.0f, -3.0f, -10.0f, -22.0f, -36.0f, -48.0f},
};
// A band-pass stage has a gain of Q at its centre. At Q = 0.5 that is -6 dB, which the first entry
// of row one offsets with +6 dB.
constexpr float kBandPassDb[3][6] = {
    {6.0f, 4.0f, 2.0f, -2.0f, -6.0f, -8.0f},
    {12.0f, 6.0f, 0.0f, -12.0f, -22.0f, -24.0f},
    {20.0f, 10.0f, -3.0f, -18.0f, -36.0f, -48.0f},
};
// Bass-compensation drive in dB over x = 2Q - 1 = 0..30.
constexpr std::array<float, 31> kBassCompDb{
    -31.0f,     -23.72727f, -16.45455f, -14.02865f, -12.81447f, -11.60029f, -10.38611f, -9.67724f,
    -9.20398f,  -8.73071f,  -8.25745f,  -7.86912f,  -7.58209f,  -7.29506f,  -7.00804f,  -6.72101f,
    -6.43398f,  -6.14696f,  -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,
    -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f};

float DbToGain(float db) { return std::pow(10.0f, db * 0.05f); }

// Modes 0, 4 and 8 are one-pole, 19 and up are combs, and the rest are state-variable. The mode
// ranges tested in ComputeCoefficients rely on this split.
int32_t FamilyOf(int32_t modeId)
{
    if (modeId == 0 || modeId == 4 || modeId == 8)
        return MultiModeFilter::kOnePoleFamily;
    if (modeId >= 19)
        return MultiModeFilter::kCombFamily;
    return MultiModeFilter::kStateVariableFamily;
}

int32_t StagesOf(int32_t modeId)
{
    switch (modeId) {
    case 2: case 6: case 10: case 13: case 16:
        return 2;
    case 3: case 7: case 11: case 14: case 17:
        return 3;
    default:
        return 1;
    }
}

bool IsListed(const std::vector<uint32_t>& list, uint32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// The order here fixes the index of each parameter, so it has to agree with the kStereo to
// kConfFMAudioRate constants used throughout the class.
std::vector<ModuleParam> MakeParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.reserve(MultiModeFilter::kParameterCount);
    parameters.emplace_back("Stereo");
    parameters.emplace_back("Mode", static_cast<float>(MultiModeFilter::kModeIdCount), 0.0f, 1.0f);
    parameters.emplace_back("Freq", kExponentialKind, 20.0f, 20000.0f, 6.0f);
    parameters.emplace_back("CombFreq", kExponentialKind, MultiModeFilter::kLowestCombFreq,
                            MultiModeFilter::kHighestCombFreq, 6.0f);
    parameters.emplace_back("Q", kExponentialKind, 0.5f, 15.0f, 5.0f);
    parameters.emplace_back("Gain", kLinearKind, -15.0f, 15.0f, 0.0f);
    parameters.emplace_back("FMAmount");
    parameters.emplace_back("ConfBypassOnOpen");
    parameters.emplace_back("ConfFadeOnModeChange");
    parameters.emplace_back("ConfGainCompensationOn");
    parameters.emplace_back("BassComp");
    parameters.emplace_back("ConfFMAudioRate", 2.0f, 0.0f, 1.0f);
    return parameters;
}

}  // namespace

// Mode 19 takes a cubic in the comb feedback f, about 1.001 at f = 0 and 0.219 at f = 0.99, and
// ignores bass compensation. Low-, high- and band-pass modes interpolate a dB table over Q, unless
// bass compensation is requested, and other modes return 1.
float MultiModeLevelCompensation(int32_t modeId, float q, float f, bool bassCompRequested)
{
    if (modeId == 19)
        return 1.00086f - 0.5438554f * f + 1.296221f * f * f - 1.560468f * f * f * f;
    if (bassCompRequested)
        return 1.0f;
    const float (*table)[6] = nullptr;
    if ((modeId >= 1 && modeId <= 3) || (modeId >= 5 && modeId <= 7))
        table = kLowHighPassDb;
    else if (modeId >= 9 && modeId <= 11)
        table = kBandPassDb;
    else
        return 1.0f;
    const float* row = table[StagesOf(modeId) - 1];
    // The segment whose upper grid point is the first one not below q.
    size_t i = 1;
    // Stopping at the last index keeps the segment inside the grid. For mode 1 and q = 2 it ends
    // at i = 2, and the gain is -1 - 1 * 0.75 / 1.25 = -1.6 dB, or about 0.83.
    while (i < kQGrid.size() - 1 && q > kQGrid[i])
        ++i;
    const float db = row[i - 1] + (row[i] - row[i - 1]) * (q - kQGrid[i - 1]) / (kQGrid[i] - kQGrid[i - 1]);
    return DbToGain(db);
}

float MultiModeBassCompensation(float q)
{
    // The clamp to 29 keeps index + 1 inside the 31 entries. For q = 1.25, x is 1.5, halfway
    // between -23.73 and -16.45 dB, which gives -20.09 dB or a gain of about 0.099.
    const float x = std::clamp(2.0f * q - 1.0f, 0.0f, 29.0f);
    const float n = std::trunc(x);
    const size_t index = static_cast<size_t>(n);
    const float db = kBassCompDb[index] + (kBassCompDb[index + 1] - kBassCompDb[index]) * (x - n);
    return DbToGain(db);
}

MultiModeFilter::MultiModeFilter(std::string name) : UnitModule(std::move(name), kInputCount, 2, MakeParameters())
{
    modeList.resize(kModeIdCount);
    for (uint32_t id = 0; id < kModeIdCount; ++id) {
        modeList[id] = id;
        reverseMap[id] = static_cast<float>(id);
    }
    SetParameterPlain(kStereo, 0.0f);
    SetParameterPlain(kMode, 1.0f);
    SetParameterPlain(kFreq, 20000.0f);
    SetParameterPlain(kCombFreq, 2000.0f);
    // A Q of 0.7071 makes k about 1.414, the damping of a single Butterworth stage.
    SetParameterPlain(kQ, 0.70710677f);
    SetParameterPlain(kGain, 0.0f);
    SetParameterPlain(kFMAmount, 0.0f);
    SetParameterPlain(kConfBypassOnOpen, 0.0f);
    SetParameterPlain(kConfFadeOnModeChange, 0.0f);
    SetParameterPlain(kConfGainCompensationOn, 1.0f);
    SetParameterPlain(kBassComp, 0.0f);
    SetParameterPlain(kConfFMAudioRate, 0.0f);
    combDelaySmoother.SetStepsPerCall(1);
}

MultiModeFilter::~MultiModeFilter() = default;

// Sets which modes the Mode parameter can reach, in list order. Ids are checked before anything is
// stored, so a refused list leaves the old one intact. An empty list is refused because position
// clamping uses size() - 1. Prepare locks the list, as it allocates comb lines according to it.
bool MultiModeFilter::SetModeList(std::span<const uint32_t> modeIds)
{
    if (listLocked || modeIds.empty())
        return false;
    for (uint32_t id : modeIds)
        if (id >= kModeIdCount)
            return false;
    modeList.assign(modeIds.begin(), modeIds.end());
    SetParameterSteps(kMode, static_cast<float>(modeList.size()), 0.0f, 1.0f);
    // Unlisted modes keep -1. If an id occurs twice, its later position wins: {3, 3} maps mode 3
    // to 1.
    reverseMap.fill(-1.0f);
    for (size_t i = 0; i < modeList.size(); ++i)
        reverseMap[modeList[i]] = static_cast<float>(i);
    return true;
}

float MultiModeFilter::GetModePosition(uint32_t modeId) const
{
    return modeId < kModeIdCount ? reverseMap[modeId] : -1.0f;
}

float MultiModeFilter::ComputeLevelCompensation() const
{
    if (!levelCompOn)
        return 1.0f;
    return MultiModeLevelCompensation(currentMode, q, combFeedback, bassCompRequested);
}

void MultiModeFilter::Prepare(float rate, uint32_t blockSize)
{
    listLocked = true;
    prepared = false;
    // Written as a negation so that a NaN rate is refused as well. After an early return prepared
    // stays false, yet the mode list is already locked.
    if (!(rate > 0.0f) || !std::isfinite(rate) || blockSize == 0)
        return;
    sampleRate = rate;
    inverseSampleRate = 1.0f / rate;
    inverseBlockSize = 1.0f / static_cast<float>(blockSize);
    AllocateBlockBuffers(blockSize, blockStorage, combDelayBuffer, levelGainBuffer, bassGainBuffer, cutoffBuffer,
                         silence, discard);
    // The delay lines are sized only if a comb mode can be selected. Their length covers the
    // longest delay, one period of the lowest comb frequency, plus a margin.
    if (IsListed(modeList, 19) || IsListed(modeList, 20))
        for (DelayLineBase<float>& line : combLines)
            line.Resize(static_cast<int32_t>(rate / kLowestCombFreq) + 5);

    lowestCutoff = GetParameter(kFreq).GetLowerBound();
    highestCutoff = GetParameter(kFreq).GetUpperBound();

    // These three advance once per block through Next, so one call has to count as blockSize
    // samples. The comb delay, level and bass smoothers below produce a value for each sample and
    // use one step per call.
    for (SmootherLPF* smoother : {&cutoffSmoother, &peakGainSmoother, &qSmoother}) {
        smoother->SetStepsPerCall(blockSize);
        smoother->SetSampleRate(rate);
        smoother->UpdateCoefficients();
    }
    // Makes the ramp reach exactly 1 on the last sample of kFadeBlocks full blocks, since counting
    // starts at 0.
    fadeStep = 1.0f / (static_cast<float>(kFadeBlocks * blockSize) - 1.0f);

    combDelaySmoother.SetRange(rate / kLowestCombFreq - rate / kHighestCombFreq);
    combDelaySmoother.SetStepsPerCall(1);
    combDelaySmoother.SetSampleRate(rate);
    combDelaySmoother.UpdateCoefficients();

    for (SmootherInterpLPF* smoother : {&levelSmoother, &bassSmoother}) {
        smoother->SetSampleRate(rate);
        smoother->SetStepsPerCall(1);
        smoother->SetSegments(static_cast<int32_t>(blockSize));
        smoother->UpdateCoefficients();
    }
    prepared = true;
    fmAudioRate = GetParameter(kConfFMAudioRate).GetPlain() > 0.5f;
}

void MultiModeFilter::ResetState(bool)
{
    fadeState = kFadeIdle;
    fadeCounter = 0;
    levelCompOn = GetParameter(kConfGainCompensationOn).GetNormalized() > 0.5f;
}

float MultiModeFilter::ModulatedPlain(const ProcessContext& context, uint32_t parameter, uint32_t input)
{
    return fxio::PlainWithModulation(GetParameter(parameter), context, input);
}

// Turns the Mode position into the fields that select the algorithm. The position is truncated and
// clamped to the list: with {1, 5, 9}, a value of 7 becomes position 2 and mode 9. Callers run
// this first, because clearing, coefficients and smoothers depend on family and currentMode.
void MultiModeFilter::ApplyMode()
{
    const float last = static_cast<float>(modeList.size() - 1);
    const float position = std::clamp(std::trunc(GetParameter(kMode).GetPlain()), 0.0f, last);
    currentMode = static_cast<int32_t>(modeList[static_cast<size_t>(position)]);
    bassCompRequested = GetParameter(kBassComp).GetNormalized() > 0.5f;
    // In these modes bassCompRequested may be set while bassCompActive stays false, so the
    // state-variable stages run without saturation.
    const bool linearOnly = FamilyOf(currentMode) == kOnePoleFamily || (currentMode >= 12 && currentMode <= 18);
    bassCompActive = bassCompRequested && !linearOnly;
    family = FamilyOf(currentMode);
    stageCount = StagesOf(currentMode);
    // Only used in the saturating path, where the level table is bypassed. The factors 2, 4 and 10
    // are roughly the 6, 12 and 20 dB that the band-pass table holds at Q = 0.5.
    stageInputGain = currentMode == 9 ? 2.0f : currentMode == 10 ? 4.0f : currentMode == 11 ? 10.0f : 1.0f;
}

void MultiModeFilter::SnapParameters(const ProcessContext& context)
{
    q = ModulatedPlain(context, kQ, kQModInput);
    k = 1.0f / q;
    combFeedbackSource = GetParameter(kQ).GetModulatedNormalized(context, kQModInput);
    cutoff = ModulatedPlain(context, kFreq, kFreqModInput);
    peakGain = DbToGain(ModulatedPlain(context, kGain, kGainModInput));
}

void MultiModeFilter::ClearStates(const ProcessContext& context)
{
    onePoleState.fill(0.0f);
    secondState.fill(0.0f);
    for (auto& stage : ic1eq)
        stage.fill(0.0f);
    for (auto& stage : ic2eq)
        stage.fill(0.0f);
    // Also puts the delay smoother on its target, so the emptied lines start at the right delay
    // instead of gliding from an old one.
    if (family == kCombFamily) {
        combDelaySmoother.SetValue(sampleRate / ModulatedPlain(context, kCombFreq, kFreqModInput));
        for (DelayLineBase<float>& line : combLines)
            line.Clear();
    }
}

// Places the smoothers on current values so a new mode starts without a glide. It needs q, cutoff
// and combFeedback to be up to date. The peak gain is smoothed in dB and converted to a factor
// afterwards.
void MultiModeFilter::ResetSmoothers(const ProcessContext& context)
{
    qSmoother.SetValue(q);
    cutoffSmoother.SetValue(cutoff);
    peakGainSmoother.SetValue(ModulatedPlain(context, kGain, kGainModInput));
    combDelaySmoother.SetValue(sampleRate / ModulatedPlain(context, kCombFreq, kFreqModInput));
    levelSmoother.SetValue(ComputeLevelCompensation());
    if (bassCompActive)
        bassSmoother.SetValue(MultiModeBassCompensation(q));
}

// The order matters: SnapParameters supplies k, peakGain and the feedback source,
// ComputeCoefficients turns the latter into combFeedback, and ResetSmoothers needs that for the
// level of mode 19.
void MultiModeFilter::ApplyModeChange(const ProcessContext& context)
{
    ApplyMode();
    SnapParameters(context);
    ClearStates(context);
    ComputeCoefficients(cutoff);
    ResetSmoothers(context);
}

void MultiModeFilter::ComputeCoefficients(float cutoffHz)
{
    // tan(pi * fc / rate) grows without bound as fc nears half the rate. At 32 kHz the cap is
    // 15,680 Hz.
    const float fc = std::min(cutoffHz, kHighestCutoffFraction * sampleRate);
    switch (family) {
    case kOnePoleFamily:
        if (currentMode == 4) {
            const float b = sampleRate / (kPi * fc);
            const float c = 1.0f / (b + 1.0f);
            b0 = c * b;
            b1 = -c * b;
            a1 = (1.0f - b) * c;
        } else {
            // The low-pass uses the bilinear transform with a prewarped cutoff. Its gain at 0 Hz
            // is (b0 + b1) / (1 + a1) = 1.
            const float g = std::tan(kPi * fc * inverseSampleRate);
            const float d = 1.0f / (1.0f / g + 1.0f);
            b0 = d;
            b1 = d;
            a1 = (1.0f - 1.0f / g) * d;
            if (currentMode == 8) {
                const float b = sampleRate / (kPi * fc);
                const float h = 1.0f / (b + 1.0f);
                b0Second = h * b;
                b1Second = -h * b;
                a1Second = 0.5f * h - 0.5f * h * b;
            }
        }
        break;
    case kStateVariableFamily: {
        // The ramp restarts from the previous target, not from the summed value, so rounding does
        // not build up. After a mode change this function runs twice before rendering, and the
        // second call therefore starts from the new mode's values.
        svA1 = svA1Target;
        svA2 = svA2Target;
        svA3 = svA3Target;
        svM1 = svM1Target;
        const float g = std::tan(fc * kPi * inverseSampleRate);
        svA1Target = 1.0f / ((k + g) * g + 1.0f);
        svA2Target = svA1Target * g;
        svA3Target = svA2Target * g;
        // The output mixes input, band-pass and low-pass as m0, m1 and m2. At the cutoff the
        // band-pass is 1/k times the input, so m1 = -k cancels it (a notch), -2k inverts it (an
        // all-pass) and (peakGain - 1) * k yields exactly peakGain.
        if (currentMode <= 3) {
            svM0 = 0.0f, svM1Target = 0.0f, svM2 = 1.0f;
        } else if (currentMode <= 7) {
            svM0 = 1.0f, svM1Target = -k, svM2 = -1.0f;
        } else if (currentMode <= 11) {
            svM0 = 0.0f, svM1Target = 1.0f, svM2 = 0.0f;
        } else if (currentMode <= 14) {
            svM0 = 1.0f, svM1Target = -2.0f * k, svM2 = 0.0f;
        } else if (currentMode <= 17) {
            svM0 = 1.0f, svM1Target = -k, svM2 = 0.0f;
        } else {
            svM0 = 1.0f, svM1Target = (peakGain - 1.0f) * k, svM2 = 0.0f;
        }
        // Only svM1 is ramped among the mix factors, because it follows Q and gain; svM0 and svM2
        // change with the mode alone.
        svA1Step = (svA1Target - svA1) * inverseBlockSize;
        svA2Step = (svA2Target - svA2) * inverseBlockSize;
        svA3Step = (svA3Target - svA3) * inverseBlockSize;
        svM1Step = (svM1Target - svM1) * inverseBlockSize;
        break;
    }
    default:
        combFeedback = combFeedbackSource * kCombFeedbackScale;
        break;
    }
}

bool MultiModeFilter::ApplyParameterChanges(const ProcessContext& context)
{
    if (IsParameterChanged(kConfBypassOnOpen)) {
        bypassOnOpen = GetParameter(kConfBypassOnOpen).GetNormalized() > 0.5f;
        // Switched off while open: filter again from cleared states.
        if (!bypassOnOpen && bypassedNow) {
            bypassedNow = false;
            ClearStates(context);
        }
    }
    if (IsParameterChanged(kConfGainCompensationOn))
        levelCompOn = GetParameter(kConfGainCompensationOn).GetNormalized() > 0.5f;
    if (IsParameterChanged(kConfFadeOnModeChange))
        fadeOnModeChange = GetParameter(kConfFadeOnModeChange).GetNormalized() > 0.5f;
    if (IsParameterChanged(kStereo))
        stereo = GetParameter(kStereo).GetNormalized() > 0.5f;
    // The switches above are stored even before Prepare has succeeded; everything below needs the
    // sample rate and the buffers.
    if (!prepared)
        return true;

    if (IsResetPending()) {
        ApplyMode();
        SnapParameters(context);
        ComputeCoefficients(cutoff);
        ResetSmoothers(context);
        ClearStates(context);
    } else {
        bool apply = false;
        if (fadeOnModeChange) {
            if (fadeState == kFadeIdle) {
                const float last = static_cast<float>(modeList.size() - 1);
                const float position = std::clamp(std::trunc(GetParameter(kMode).GetPlain()), 0.0f, last);
                const int32_t selected = static_cast<int32_t>(modeList[static_cast<size_t>(position)]);
                // A counter of 0 while idle occurs after a reset or a finished fade. Comparing the
                // modes then picks up a change that arrived while a fade was still running.
                if (IsParameterChanged(kMode) || (fadeCounter == 0 && selected != currentMode))
                    fadeState = kFadingOut;
            } else if (fadeState == kFadingIn && fadeCounter == 0) {
                // Fade-in with a counter of 0 is the point between the two halves, when the output
                // has just reached zero and clearing the filter states cannot click.
                apply = true;
            }
        } else if (IsParameterChanged(kMode)) {
            apply = true;
        }
        const bool bassWanted = GetParameter(kBassComp).GetPlain() > 0.5f;
        // Bass compensation fades regardless of fadeOnModeChange. ApplyModeChange reads both
        // settings, so one fade can carry a mode change and a bass change together.
        if (fadeState == kFadeIdle) {
            if (IsParameterChanged(kBassComp) || (fadeCounter == 0 && bassCompRequested != bassWanted))
                fadeState = kFadingOut;
        } else if (fadeState == kFadingIn && fadeCounter == 0) {
            apply = true;
        }
        if (apply)
            ApplyModeChange(context);
    }

    if (IsParameterChanged(kConfFMAudioRate))
        fmAudioRate = GetParameter(kConfFMAudioRate).GetPlain() > 0.5f;

    const uint32_t n = context.sampleCount;
    if (family != kCombFamily) {
        fmAmount = ModulatedPlain(context, kFMAmount, kFMAmountModInput);
        float target = ModulatedPlain(context, kFreq, kFreqModInput);
        const float* fm = InputOrNull(context, kFMInput);
        // At control rate the first FM sample stands for the whole block and passes through the
        // smoother. The span is ten octaves: an FM value of 1 with an amount of 0.1 doubles the
        // cutoff.
        if (!fmAudioRate && fmAmount > 0.0f) {
            const float fmValue = fm != nullptr && n > 0 ? fm[0] : 0.0f;
            target = std::clamp(target * std::exp2(fmValue * 10.0f * fmAmount), lowestCutoff, highestCutoff);
        }
        cutoffSmoother.SetTarget(target);
        cutoff = cutoffSmoother.Next();
        if (family == kStateVariableFamily) {
            qSmoother.SetTarget(ModulatedPlain(context, kQ, kQModInput));
            q = qSmoother.Next();
            k = 1.0f / q;
            if (currentMode == 18) {
                peakGainSmoother.SetTarget(ModulatedPlain(context, kGain, kGainModInput));
                peakGain = DbToGain(peakGainSmoother.Next());
            }
        }
        if (fmAmount <= 0.0f || !fmAudioRate) {
            perSampleCutoff = false;
            ComputeCoefficients(cutoff);
        } else {
            perSampleCutoff = true;
            // At audio rate FM is applied after smoothing, so the modulation itself is not dulled.
            // The Render methods then recompute the coefficients at each sample.
            for (uint32_t i = 0; i < n; ++i) {
                const float fmValue = fm != nullptr ? fm[i] : 0.0f;
                cutoffBuffer[i] =
                    std::clamp(cutoff * std::exp2(fmValue * 10.0f * fmAmount), lowestCutoff, highestCutoff);
            }
        }
    } else {
        // The comb is controlled by its delay in samples: 2,000 Hz at 48 kHz is 24. It shares the
        // modulation input of Freq.
        combDelaySmoother.SetTarget(sampleRate / ModulatedPlain(context, kCombFreq, kFreqModInput));
        combDelaySmoother.ProcessBlock(combDelayBuffer, n);
        combFeedbackSource = GetParameter(kQ).GetModulatedNormalized(context, kQModInput);
        perSampleCutoff = false;
        ComputeCoefficients(cutoff);
    }

    // Must follow the coefficient update, because the level of mode 19 depends on combFeedback and
    // the tables depend on the smoothed q.
    levelSmoother.SetTarget(ComputeLevelCompensation());
    levelSmoother.ProcessBlock(levelGainBuffer, n);

    if (bypassOnOpen) {
        const bool modulated = IsConnected(InputOrNull(context, kFreqModInput));
        // A low-pass at the top of its range or a high-pass at the bottom counts as open. The
        // comparison is exact, so the filter keeps running until the smoother has landed on the
        // bound.
        const bool open = !modulated && ((cutoff == highestCutoff && currentMode >= 0 && currentMode <= 3) ||
                                         (cutoff == lowestCutoff && currentMode >= 4 && currentMode <= 7));
        // The states stood still during bypass and belong to old audio, so they are cleared before
        // filtering resumes.
        if (bypassedNow && !open)
            ClearStates(context);
        bypassedNow = open;
    }

    if (bassCompActive) {
        bassSmoother.SetTarget(MultiModeBassCompensation(q));
        bassSmoother.ProcessBlock(bassGainBuffer, n);
    }
    return true;
}

// First-order sections with one state value per lane. Mode 8 feeds the low-pass output, doubled,
// through a second section. Samples form the outer loop so that both lanes share the coefficients
// computed for that sample.
void MultiModeFilter::RenderOnePole(const float* const* in, float* const* out, int32_t lanes, uint32_t count)
{
    const bool secondSection = currentMode == 8;
    for (uint32_t i = 0; i < count; ++i) {
        if (perSampleCutoff)
            ComputeCoefficients(cutoffBuffer[i]);
        for (int32_t lane = 0; lane < lanes; ++lane) {
            const float x = in[lane][i];
            float& s = onePoleState[static_cast<size_t>(lane)];
            float y = b0 * x + s;
            s = b1 * x - a1 * y;
            if (secondSection) {
                const float u = 2.0f * y;
                float& s2 = secondState[static_cast<size_t>(lane)];
                const float y2 = b0Second * u + s2;
                s2 = b1Second * u - a1Second * y2;
                y = y2;
            }
            out[lane][i] = y;
        }
    }
}

// Runs up to three identical stages in series, each feeding its mixed output to the next.
// Coefficients move by one step per sample for both lanes and reach their targets after a full
// block.
void MultiModeFilter::RenderStateVariable(const float* const* in, float* const* out, int32_t lanes, uint32_t count)
{
    const bool saturating = bassCompActive;
    const int32_t stages = stageCount;
    for (uint32_t i = 0; i < count; ++i) {
        if (perSampleCutoff)
            ComputeCoefficients(cutoffBuffer[i]);
        svA1 += svA1Step;
        svA2 += svA2Step;
        svA3 += svA3Step;
        svM1 += svM1Step;
        const float level = levelGainBuffer[i];
        const float bass = saturating ? bassGainBuffer[i] : 1.0f;
        for (int32_t lane = 0; lane < lanes; ++lane) {
            const size_t l = static_cast<size_t>(lane);
            // With bass compensation the input is scaled down before the tanh states and divided
            // by the same factor at the end. The factor thus sets how hard the states saturate
            // while leaving quiet signals at their level. The table's lowest entry, -31 dB, is
            // about 0.028, so the divisor stays above zero.
            float v = saturating ? in[lane][i] * bass * stageInputGain : in[lane][i];
            for (int32_t j = 0; j < stages; ++j) {
                float& s1 = ic1eq[static_cast<size_t>(j)][l];
                float& s2 = ic2eq[static_cast<size_t>(j)][l];
                // A trapezoidal step solved in closed form: bp and lp come from the old states and
                // the input, and the states are then updated as 2 * value - state. The new states
                // must not be written before both outputs are known.
                const float t = v - s2;
                const float bp = svA1 * s1 + svA2 * t;
                const float lp = s2 + svA2 * s1 + svA3 * t;
                if (saturating) {
                    s1 = SaturateTanh(2.0f * bp - s1);
                    s2 = SaturateTanh(2.0f * lp - s2);
                } else {
                    s1 = 2.0f * bp - s1;
                    s2 = 2.0f * lp - s2;
                }
                v = svM0 * v + svM1 * bp + svM2 * lp;
            }
            out[lane][i] = saturating ? v * level / bass : v * level;
        }
    }
}

void MultiModeFilter::RenderComb(const float* const* in, float* const* out, int32_t lanes, uint32_t count)
{
    const bool feedback = currentMode == 19;
    for (int32_t lane = 0; lane < lanes; ++lane) {
        DelayLineBase<float>& line = combLines[static_cast<size_t>(lane)];
        const float* x = in[lane];
        float* y = out[lane];
        for (uint32_t i = 0; i < count; ++i) {
            // The delay is truncated to whole samples, so 24.9 reads 24. Reading comes before
            // writing, since the feedback form needs the delayed value to build what it stores.
            const float d = line.Read(static_cast<int32_t>(combDelayBuffer[i]));
            const float input = x[i];
            if (feedback) {
                // Mode 19 stores its own output and so recirculates. The other comb stores the
                // plain input, giving a single echo per sample and no need for level compensation.
                const float v = input + combFeedback * d;
                line.Write(v);
                y[i] = v * levelGainBuffer[i];
            } else {
                line.Write(input);
                y[i] = input + combFeedback * d;
            }
        }
    }
}

void MultiModeFilter::ApplyFade(float* const* out, int32_t lanes, uint32_t count)
{
    if (fadeState == kFadeIdle) {
        // Ends the window in which ApplyParameterChanges compares modes while idle; from here a
        // fade starts from a parameter's change flag.
        fadeCounter = 1;
        return;
    }
    const float offset = static_cast<float>(count) * static_cast<float>(fadeCounter);
    const bool fadingOut = fadeState == kFadingOut;
    for (int32_t lane = 0; lane < lanes; ++lane) {
        float* y = out[lane];
        for (uint32_t j = 0; j < count; ++j) {
            const float ramp = (static_cast<float>(j) + offset) * fadeStep;
            y[j] *= fadingOut ? 1.0f - ramp : ramp;
        }
    }
    // Wrapping to 0 as the fade turns inward is what tells ApplyParameterChanges to switch modes.
    // The counter moves on in that same block, so the switch happens once per fade.
    if (++fadeCounter == kFadeBlocks) {
        fadeCounter = 0;
        fadeState = fadingOut ? kFadingIn : kFadeIdle;
    }
}

// Requires sampleCount to be no larger than the block size given to Prepare, because the gain,
// delay and cutoff buffers are sized for that.
bool MultiModeFilter::Process(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    const float* inLeft = InputOrNull(context, kLeftInput);
    const float* inRight = InputOrNull(context, kRightInput);
    float* outLeft = OutputOrNull(context, 0);
    float* outRight = OutputOrNull(context, 1);

    if (!prepared || bypassedNow) {
        CopyOrSilence(outLeft, inLeft, n);
        if (stereo)
            CopyOrSilence(outRight, inRight, n);
        else
            MirrorLeftOutput(context);
        return true;
    }

    // Absent inputs read from a silent buffer and absent outputs write to a scratch one, so the
    // Render methods need no null checks and the filter states keep advancing.
    const float* in[2] = {inLeft != nullptr ? inLeft : silence, inRight != nullptr ? inRight : silence};
    float* out[2] = {outLeft != nullptr ? outLeft : discard[0], outRight != nullptr ? outRight : discard[1]};
    const int32_t lanes = stereo ? 2 : 1;
    switch (family) {
    case kOnePoleFamily:
        RenderOnePole(in, out, lanes, n);
        break;
    case kStateVariableFamily:
        RenderStateVariable(in, out, lanes, n);
        break;
    default:
        RenderComb(in, out, lanes, n);
        break;
    }
    // The fade comes before mirroring, so in mono the copied right channel carries it too.
    ApplyFade(out, lanes, n);
    if (!stereo)
        MirrorLeftOutput(context);
    return true;
}

}  // namespace Vellmar::dsp
