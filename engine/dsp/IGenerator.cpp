/*
 * Turns a rate, the host's beat and the parameters into a phase, trigger and cycle number for each
 * step of a block. ApplyParameterChanges folds changed parameters into members; Process then fills
 * the rate buffer, reconciles the host position with the carried beat, carries out a pending
 * restart and lets AdvanceSteps walk the block before RenderWaveform reads the result. The order
 * matters, since RestartPhase and AdvanceSteps both read rates already filled. ResetPhase leaves
 * placing the phase to the next Process, because that depends on the block's rate, step size and
 * keyboard factor.
 */
#include "engine/dsp/IGenerator.h"

#include "basictools/log/CLog.h"
#include "engine/dsp/BlockBuffers.h"
#include "engine/tables/TempoSyncTables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace Vellmar::dsp {

namespace {

// Note-length factors by "RateSyncedType".
constexpr std::array<float, 3> kThreeTypeFactors{1.0f, 0.6666667f, 1.5f};
// Types 0 and 1 of the five-step layout take no factor: 0 is unsynced, and 1 reads a table that
// already holds dotted and triplet lengths.
constexpr std::array<float, 5> kFiveTypeFactors{1.0f, 1.0f, 1.0f, 0.6666667f, 1.5f};

// Where a finished mode 0 cycle parks: just short of a whole cycle, since a full 1.0 would wrap
// back to the start phase.
constexpr double kBelowWholeCycle = 0.999999;
// 1 / 261.6256 Hz (middle C).
constexpr float kPerMiddleC = 0.003822256f;

// Fractional part with truncation towards zero.
inline double FractionTowardZero(double x) { return x - std::trunc(x); }
inline float FractionTowardZero(float x) { return x - std::trunc(x); }
// The same for a free-running step's sum, which almost always lies in [1, 2): there the
// rounding is left off the chain the steps carry.
inline double StepFraction(double x)
{
    if (x >= 1.0 && x < 2.0) [[likely]]
        return x - 1.0;
    return FractionTowardZero(x);
}

template <std::size_t N>
float FactorAt(const std::array<float, N>& factors, float type)
{
    const float index = std::clamp(std::trunc(type), 0.0f, static_cast<float>(N - 1));
    return factors[static_cast<std::size_t>(index)];
}

}  // namespace

// rateTable is declared before allRatesTable in the class, so it is already filled when
// BuildAllRates reads it here. Swapping the declarations would break that.
IGenerator::IGenerator(std::string name, uint32_t inputCount, uint32_t outputCount, uint32_t parameterCount)
    : UnitModule(std::move(name), inputCount, outputCount, std::max<uint32_t>(parameterCount, kGeneratorParameterCount)),
      rateTable(DefaultSyncedLengths.begin(), DefaultSyncedLengths.end()), allRatesTable(BuildAllRates(rateTable))
{
    AppendGeneratorParameters();
}

IGenerator::IGenerator(std::string name, uint32_t inputCount, uint32_t outputCount,
                       const std::vector<std::string>& extraNames)
    : IGenerator(std::move(name), inputCount, outputCount,
                 kGeneratorParameterCount + static_cast<uint32_t>(extraNames.size()))
{
    for (const std::string& extraName : extraNames)
        AppendParameter(ModuleParam(extraName));
}

IGenerator::~IGenerator() = default;

// The append order has to match ParameterIndex, because lookups go by that number. The tables must
// already be filled, as their sizes become step counts.
void IGenerator::AppendGeneratorParameters()
{
    constexpr int32_t kLinear = 1;
    AppendParameter(ModuleParam("Mode", 3.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("MidiSync"));
    AppendParameter(ModuleParam("RateUnSynced"));
    AppendParameter(ModuleParam("RateSynced", static_cast<float>(rateTable.size()), 0.0f, 1.0f));
    AppendParameter(ModuleParam("AllRateSynced", static_cast<float>(allRatesTable.size()), 0.0f, 1.0f));
    AppendParameter(ModuleParam("RateSyncedType", 3.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("PhaseInit", kLinear, 0.0f, 360.0f, 0.0f));
    AppendParameter(ModuleParam("KbTracking"));
    AppendParameter(ModuleParam("KbTrackingAmount"));
    AppendParameter(ModuleParam("KbTrackingFreq", kLinear, 1.0f, 40000.0f, 0.0f));
    AppendParameter(ModuleParam("GateIn"));
    AppendParameter(ModuleParam("ControlRate"));
    AppendParameter(ModuleParam("SppHardFollow"));
    AppendParameter(ModuleParam("Swing", kLinear, 50.0f, 75.0f, 0.0f));
    for (const uint32_t index : {kControlRate, kKbTracking, kSwing})
        GetParameter(index).SetNormalized(0.0f);
}

// Each length yields its dotted, straight and triplet form, so 8 bars gives 12, 8 and 5.33.
// Sorting from long to short interleaves neighbours: the dotted form of 4 bars, 6, lands between 8
// and 5.33. Equal lengths are kept.
std::vector<float> IGenerator::BuildAllRates(std::span<const float> source)
{
    std::vector<float> all;
    all.reserve(source.size() * 3);
    for (const float r : source) {
        all.push_back(r * 1.5f);
        all.push_back(r);
        all.push_back(r * 2.0f * 0.33333334f);
    }
    std::sort(all.begin(), all.end(), std::greater<float>());
    return all;
}

bool IGenerator::SetRateTables(std::span<const float> rates, std::span<const float> allRatesSource)
{
    // Refused before anything is touched, so the old tables stay in use. SyncedRate takes size() -
    // 1 as its last index, which would wrap around on an empty table.
    if (rates.empty()) {
        CLog::Log("audio_engine", 4, "IGenerator::SetRateTables: empty rate table refused for module \"", GetName(),
                  "\"");
        return false;
    }
    rateTable.assign(rates.begin(), rates.end());
    allRatesTable = BuildAllRates(allRatesSource.empty() ? rates : allRatesSource);
    SetParameterSteps(kRateSynced, static_cast<float>(rateTable.size()), 0.0f, 1.0f);
    SetParameterSteps(kAllRateSynced, static_cast<float>(allRatesTable.size()), 0.0f, 1.0f);
    return true;
}

void IGenerator::EnableFiveSyncTypes()
{
    syncTypeLayout = 1;
    SetParameterSteps(kRateSyncedType, 5.0f, 0.0f, 1.0f);
}

void IGenerator::SetRateModulation(int32_t modulationMode, uint32_t inputIndex)
{
    rateModulationMode = modulationMode;
    rateModulationInput = inputIndex;
}

void IGenerator::SetAmountModulation(int32_t modulationMode, uint32_t inputIndex)
{
    amountModulationMode = modulationMode;
    amountModulationInput = inputIndex;
}

void IGenerator::Prepare(float sampleRate_, uint32_t blockSize_)
{
    sampleRate = sampleRate_;
    blockSize = blockSize_;
    secondsPerBeatFactor = (1.0 / 60.0) / static_cast<double>(sampleRate);
    // ApplyParameterChanges recomputes this only when the tempo moves, so a new sample rate has to
    // be folded in here. 120 bpm at 48 kHz gives 1/24000 beat per sample.
    beatsPerSample = tempo * secondsPerBeatFactor;
    float* rates = nullptr;
    float* phases = nullptr;
    float* triggers = nullptr;
    float* cycles = nullptr;
    AllocateBlockBuffers(blockSize, bufferStorage, rates, phases, triggers, cycles);
    bufferStride = BlockStride(blockSize);
    prepared = true;
}

void IGenerator::ResetState(bool)
{
    lastPlaying = false;
    ResetPhase();
}

void IGenerator::ResetPhase()
{
    if (float* phases = Buffer(kPhaseBuffer))
        std::fill_n(phases, blockSize, 0.0f);
    if (float* cycles = Buffer(kCycleBuffer))
        std::fill_n(cycles, blockSize, 0.0f);
    // The first cycle start counts up to 0 and the second to 1, which AdvanceSteps takes as one
    // cycle completed. finished is left alone; the gate branch of ApplyParameterChanges clears it.
    cycleCounter = -1.0f;
    previousBeat = 0.0;
    originBeat = 0.0;
    phaseRestartPending = true;
}

float IGenerator::SyncedRate(const std::vector<float>& table, float index) const
{
    const float last = static_cast<float>(table.size() - 1);
    // A negative or NaN index fails the comparison and gets entry 0, and one past the end gets the
    // last entry: 40 in a table of 9 reads entry 8.
    const float clamped = index >= 0.0f ? std::min(std::trunc(index), last) : 0.0f;
    return table[static_cast<std::size_t>(clamped)] * syncFactor;
}

void IGenerator::UpdateRate()
{
    if (synced)
        rate = SyncedRate(ActiveTable(), GetParameter(rateParameterIndex).GetPlain());
    else
        rate = GetParameter(kRateUnSynced).GetPlain();
}

// A missing or unconnected input falls back to the constant rate. When synced, the modulation is
// applied to the table index and the length is looked up afterwards, so the rate jumps between
// note lengths instead of gliding.
void IGenerator::UpdateModulatedRate(const ProcessContext& context)
{
    float* rates = Buffer(kRateBuffer);
    if (rates == nullptr)
        return;
    const uint32_t count = context.sampleCount;
    const float* input = nullptr;
    if (rateModulationMode != kNoModulation && rateModulationInput < context.inputCount && context.inputs != nullptr &&
        IsConnected(context.inputs[rateModulationInput]))
        input = context.inputs[rateModulationInput];
    if (input == nullptr) {
        FillBlock(rates, count, rate);
        return;
    }
    ModuleParam& parameter = GetParameter(synced ? rateParameterIndex : static_cast<uint32_t>(kRateUnSynced));
    if (rateModulationMode == kModulationPerBlock) {
        float value = parameter.GetPlainWithOffset(input[0]);
        if (synced)
            value = SyncedRate(ActiveTable(), value);
        FillBlock(rates, count, value);
        return;
    }
    parameter.FillModulatedBlock(context, rateModulationInput, rates);
    if (synced) {
        const std::vector<float>& table = ActiveTable();
        for (uint32_t i = 0; i < count; ++i)
            rates[i] = SyncedRate(table, rates[i]);
    }
}

bool IGenerator::ApplyParameterChanges(const ProcessContext& context)
{
    // Tempo is not a parameter, so it is handled ahead of the early return below.
    if (context.tempo != tempo) {
        tempo = context.tempo;
        beatsPerSample = tempo * secondsPerBeatFactor;
    }
    if (!IsAnyParameterChanged())
        return true;

    if (IsParameterChanged(kMode)) {
        mode = static_cast<int32_t>(GetParameter(kMode).GetPlain());
        if (mode == 2)
            originBeat = 0.0;
    }

    const bool fiveTypes = syncTypeLayout == 1;
    const bool syncChanged = IsParameterChanged(kMidiSync);
    const bool typeChanged = IsParameterChanged(kRateSyncedType);
    if (syncChanged || typeChanged || IsParameterChanged(kRateUnSynced) || IsParameterChanged(kRateSynced) ||
        IsParameterChanged(kAllRateSynced)) {
        const float syncNormalized = GetParameter(kMidiSync).GetNormalized();
        const float type = GetParameter(kRateSyncedType).GetPlain();
        if (syncChanged || (fiveTypes && typeChanged)) {
            // With five types, any type but 0 turns sync on even while MidiSync is off. Type 1
            // then reads the all-rates table through kAllRateSynced, the others the plain table
            // through kRateSynced.
            synced = syncNormalized >= 0.5f || (fiveTypes && static_cast<int32_t>(type) != 0);
            ResetPhase();
            if (fiveTypes && synced) {
                activeIsAllRates = static_cast<int32_t>(type) == 1;
                rateParameterIndex = activeIsAllRates ? kAllRateSynced : kRateSynced;
            }
        }
        if (typeChanged || syncChanged) {
            if (fiveTypes)
                syncFactor = FactorAt(kFiveTypeFactors, type);
            else
                syncFactor = syncNormalized > 0.5f ? FactorAt(kThreeTypeFactors, type) : 1.0f;
        }
        // Has to follow the table and factor choices above, since SyncedRate uses both.
        UpdateRate();
    }

    if (IsParameterChanged(kPhaseInit)) {
        const float start = GetParameter(kPhaseInit).GetPlain() / 360.0f;
        // Shifts the running phase by the change of start instead of restarting it: at phase 0.25,
        // a move from 90 to 180 degrees sums to 0.25 + 1 + 0.5 - 0.25 = 1.5 and leaves 0.5. The
        // added 1 keeps the sum from going negative when the start moves back.
        syncedPhase = FractionTowardZero(static_cast<float>(syncedPhase) + 1.0f + start - phaseStart);
        freePhase = FractionTowardZero(static_cast<float>(freePhase) + 1.0f + start - phaseStart);
        phaseStart = start;
        phaseStartD = start;
        oneMinusPhaseStart = 1.0 - static_cast<double>(start);
    }

    // A completed mode 0 cycle holds until this branch clears finished. Mode 2 ignores the gate.
    if (IsParameterChanged(kGateIn) && GetParameter(kGateIn).GetPlain() > 0.5f && mode != 2) {
        finished = false;
        ResetPhase();
    }

    if (IsParameterChanged(kControlRate))
        controlRate = GetParameter(kControlRate).GetPlain() >= 0.5f;
    if (IsParameterChanged(kSppHardFollow))
        hardFollow = GetParameter(kSppHardFollow).GetPlain() >= 0.5f;

    if (IsParameterChanged(kSwing)) {
        swingOn = GetParameter(kSwing).GetNormalized() > 0.0f;
        swing = GetParameter(kSwing).GetPlain() * 0.01f;
    }
    return true;
}

// Scales the rate by 2 to the power of the tracked octaves above middle C: 523.25 Hz is one octave
// up, so 100 percent gives 2 and 75 percent about 1.68. When synced, the octaves are rounded, so
// 0.75 becomes 1 and cycles stay at the note length times a power of two.
double IGenerator::KeyboardFactor(const ProcessContext& context)
{
    if (!(GetParameter(kKbTracking).GetNormalized() > 0.5f))
        return 1.0;
    ModuleParam& amountParameter = GetParameter(kKbTrackingAmount);
    float amount = amountParameter.GetPlain();
    if (amountModulationMode == kModulationPerBlock && amountModulationInput < context.inputCount &&
        context.inputs != nullptr && IsConnected(context.inputs[amountModulationInput]))
        amount = amountParameter.GetPlainWithOffset(context.inputs[amountModulationInput][0]);
    const float frequency = GetParameter(kKbTrackingFreq).GetPlain();
    double octaves = std::log2(static_cast<double>(frequency * kPerMiddleC)) * amount * 0.01;
    if (synced)
        octaves = std::round(octaves);
    return std::exp2(octaves);
}

// At swing 0.75 even cycles divide the step by 1.5 and odd ones by 0.5, so a pair still lasts two
// plain cycles. The counter's -1 before the first start also gets the first cycle's divisor,
// matching w in RestartPhase.
double IGenerator::SwingDivisor(double cycle) const
{
    const bool secondOfPair = 2.0 * FractionTowardZero(cycle * 0.5) >= 1.0;
    return secondOfPair ? 2.0 * (1.0 - swing) : 2.0 * swing;
}

// Maps an even position to its swung one, pair by pair, so that floor still finds the cycle
// starts. f is the place within the pair: at swing 0.75, 0.75 becomes 0.5, 1.5 becomes 1.0 and
// 1.75 becomes 1.5, while whole pairs map to themselves.
double IGenerator::SwingWarp(double position) const
{
    const double twoSwing = 2.0 * swing;
    const double f = 2.0 * FractionTowardZero(position * 0.5);
    const double warped = f < twoSwing ? f / twoSwing : 1.0 + (f - twoSwing) / (2.0 - twoSwing);
    return position - f + warped;
}

// Places the phase one step before where the block begins, so the first pass of AdvanceSteps lands
// on it. The step taken off has to use the same rate, s, k and swing as the one added there: w is
// 1 / (2 swing), the first cycle's divisor. A finished mode 0 cycle returns to its parked phase
// instead.
void IGenerator::RestartPhase(double s, double k, bool playingChanged, double beat)
{
    const float* rates = Buffer(kRateBuffer);
    const float r0 = rates[0];
    lastRate = r0;
    const double w = swingOn ? 0.5 / swing : 1.0;
    if (!synced) {
        if (mode == 2 && lastPlaying && !playingChanged) {
            // The running transport keeps the free phase.
        } else if (finished && mode == 0) {
            freePhase = FractionTowardZero(phaseStartD + kBelowWholeCycle);
        } else {
            freePhase = phaseStartD - static_cast<double>(r0) / sampleRate * s * k * w;
        }
    } else if (mode == 2 && lastPlaying) {
        // Joins the running transport mid-cycle. 0.25 / r0 is cycles per beat for a length in
        // bars, so beat 5 with one bar and k = 1 is 1.25 cycles, a quarter past the start phase.
        originBeat = 0.0;
        previousBeat = beat - s * beatsPerSample * k;
        syncedPhase = FractionTowardZero(beat * k * 0.25 / r0 + phaseStartD) - beatsPerSample * k * w * s * 0.25 / r0;
    } else {
        originBeat = hardFollow && lastPlaying ? 0.0 : beat;
        previousBeat = beat - s * beatsPerSample * k;
        syncedPhase = finished && mode == 0 ? FractionTowardZero(phaseStartD + kBelowWholeCycle)
                                            : phaseStartD - beatsPerSample * k * w * s * 0.25 / r0;
    }
    phaseRestartPending = false;
}

// A finished mode 0 holds, synced modes 1 and 2 compare beat positions, and the rest add an
// increment to the carried phase. Every path advances before and e, so previousBeat is right for
// the next block.
void IGenerator::AdvanceSteps(uint32_t steps, double s, double k, double e)
{
    const float* rates = Buffer(kRateBuffer);
    float* phases = Buffer(kPhaseBuffer);
    float* triggers = Buffer(kTriggerBuffer);
    float* cycles = Buffer(kCycleBuffer);
    // The state the steps carry lives in locals: stores to the buffers could otherwise
    // alias the members and force them back to memory every step.
    const int32_t runMode = mode;
    const bool isSynced = synced;
    const bool swung = swingOn;
    const bool follow = hardFollow;
    const double origin = originBeat;
    const double start = phaseStartD;
    const double oneMinusStart = oneMinusPhaseStart;
    const double beatStep = beatsPerSample;
    const float rateHz = sampleRate;
    bool done = finished;
    double syncedNow = syncedPhase;
    double freeNow = freePhase;
    double before = previousBeat;
    float counter = cycleCounter;
    float last = lastRate;
    // A free-running step of `increment` that crosses a whole cycle triggers and counts it.
    const auto countFreeCycle = [&](uint32_t at, double increment) {
        // The offset puts the start phase on a whole number, so passing it changes the truncated
        // value: start 0.25 and phase 0.24 give 0.99, and a step of 0.02 crosses 1.
        const double position = oneMinusStart + freeNow;
        if (std::trunc(position) != std::trunc(position + increment)) {
            triggers[at] = 1.0f;
            counter += 1.0f;
            if (counter > 0.0f)
                done = true;
        }
    };
    uint32_t i = 0;
    if (!isSynced && runMode != 0 && !swung) {
        // Free running without swing: the general loop's last branch, which never holds.
        // The step's division is redone only when the rate changes.
        uint32_t incrementRate = std::bit_cast<uint32_t>(last);
        double increment = static_cast<double>(last) / rateHz * s * k;
        for (; i < steps; ++i) {
            const float r = rates[i];
            // Comparing bits instead of values keeps a NaN rate from counting as changed on every
            // step.
            if (std::bit_cast<uint32_t>(last) != incrementRate) {
                incrementRate = std::bit_cast<uint32_t>(last);
                increment = static_cast<double>(last) / rateHz * s * k;
            }
            countFreeCycle(i, increment);
            freeNow = StepFraction(freeNow + 1.0 + increment);
            cycles[i] = counter;
            last = r;
            phases[i] = std::clamp(static_cast<float>(freeNow), 0.0f, PhaseCeiling);
            before = e;
            e += beatStep;
        }
    }
    for (; i < steps; ++i) {
        const float r = rates[i];
        double phase = 0.0;
        if (runMode == 0 && done) {
            phase = isSynced ? syncedNow : freeNow;
            cycles[i] = 0.0f;
        } else if (isSynced && (runMode == 1 || runMode == 2)) {
            const double cyclesPerBeat = 0.25 / r * k;
            double a = (e - origin) * cyclesPerBeat;
            double b = (before - origin) * cyclesPerBeat;
            if (swung) {
                a = SwingWarp(a);
                b = SwingWarp(b);
            }
            const double cycle = std::floor(a);
            cycles[i] = static_cast<float>(cycle);
            // The floors differ at a cycle start and also when the host jumps into another cycle.
            // Taking the phase from the beat here drops the rounding that the added steps
            // gathered.
            if (std::floor(b) != cycle) {
                triggers[i] = 1.0f;
                syncedNow = FractionTowardZero(start + a);
                if (cycle > 0.0)
                    done = true;
            } else if (follow && runMode == 2) {
                syncedNow = FractionTowardZero(start + a);
            } else {
                const double divisor = swung ? SwingDivisor(cycle) : 1.0;
                syncedNow = FractionTowardZero(syncedNow + (0.25 / r) * k * s * beatStep / divisor);
            }
            phase = syncedNow;
        } else if (isSynced) {
            const double increment = (k * s * 0.25 / r) * beatStep;
            const double position = syncedNow - start + 1.0;
            if (std::trunc(position) != std::trunc(position + increment)) {
                triggers[i] = 1.0f;
                counter += 1.0f;
                cycles[i] = counter;
                if (counter > 0.0f)
                    done = true;
            }
            // The crossing that completes the cycle is withdrawn, so one run reports a single
            // trigger, the one at its start.
            if (done) {
                syncedNow = FractionTowardZero(start + kBelowWholeCycle);
                triggers[i] = 0.0f;
                cycles[i] = 0.0f;
            } else {
                syncedNow = FractionTowardZero(syncedNow + increment);
            }
            phase = syncedNow;
        } else {
            double increment = static_cast<double>(last) / rateHz * s * k;
            if (swung)
                increment /= SwingDivisor(counter);
            countFreeCycle(i, increment);
            if (runMode == 0 && done) {
                freeNow = FractionTowardZero(start + kBelowWholeCycle);
                triggers[i] = 0.0f;
            } else {
                freeNow = StepFraction(freeNow + 1.0 + increment);
            }
            cycles[i] = counter;
            last = r;
            phase = freeNow;
        }
        // A double just under 1 can round up to 1.0f in the cast; the ceiling keeps the phase
        // within its range.
        phases[i] = std::clamp(static_cast<float>(phase), 0.0f, PhaseCeiling);
        before = e;
        e += beatStep;
    }
    finished = done;
    syncedPhase = syncedNow;
    freePhase = freeNow;
    previousBeat = before;
    cycleCounter = counter;
    lastRate = last;
}

bool IGenerator::Process(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    if (!prepared || n > blockSize) {
        if (TakeRunRefusalReport())
            CLog::Log("audio_engine", 4, "IGenerator::Process: block of ", n, " samples refused by module \"",
                      GetName(), prepared ? "\" prepared for " : "\" not prepared", prepared ? std::to_string(blockSize) : "");
        return false;
    }
    // Without control rate, an empty block would make s below 0 / 0.
    if (n == 0)
        return true;

    float* triggers = Buffer(kTriggerBuffer);

    const uint32_t steps = controlRate ? 1 : n;
    // Samples per step: 1, or the whole block under control rate, so 48 samples become one step of
    // 48.
    const double s = static_cast<double>(n) / steps;
    std::fill_n(triggers, n, 0.0f);

    const bool playingChanged = context.playing != lastPlaying;
    if (playingChanged) {
        lastPlaying = context.playing;
        if (lastPlaying && mode == 2)
            ResetPhase();
    }

    UpdateModulatedRate(context);

    // A non-finite position counts as the last one.
    const float songPosition = std::isfinite(context.songPosition) ? context.songPosition : lastHostPosition;
    if (songPosition != lastHostPosition) {
        if ((!playingChanged || !lastPlaying) && songPosition < lastHostPosition) {
            // d takes previousBeat to one step before the new position: after a 48-sample block at
            // beat 2.0 and 120 bpm, a jump to 0 makes d 2.002, and 2.001958 becomes -0.000042.
            // Outside mode 2 the origin moves along, so the cycles run on through a loop.
            const float d = static_cast<float>(beatsPerSample * n) + lastHostPosition - songPosition;
            if (!(mode == 2 && !lastPlaying))
                previousBeat -= d;
            if (mode != 2)
                originBeat -= d;
        }
        lastHostPosition = std::max(songPosition, 0.0f);
    }

    if (playingChanged && mode != 2) {
        // Moves the origin by as much as the beat jumps, which keeps the distance into the cycles:
        // with the next beat due at 3 and origin 1, a host starting at 0 gives origin -2, still 2
        // beats in.
        if (lastPlaying)
            originBeat = lastHostPosition - (beatsPerSample * s + previousBeat) + originBeat;
        previousBeat = lastHostPosition - beatsPerSample * s;
    }

    // While the host stands still the beat runs on by itself from the last step, so synced cycles
    // keep moving.
    double e = lastPlaying ? static_cast<double>(lastHostPosition) : previousBeat + beatsPerSample * s;
    const double k = KeyboardFactor(context);

    if (phaseRestartPending)
        RestartPhase(s, k, playingChanged, e);

    AdvanceSteps(steps, s, k, e);

    // The copy tells RenderWaveform the number of steps, 1 under control rate, in place of the
    // number of samples.
    ProcessContext rendered = context;
    rendered.sampleCount = steps;
    RenderWaveform(rendered);
    return true;
}

}  // namespace Vellmar::dsp
