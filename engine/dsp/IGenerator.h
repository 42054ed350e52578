#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/SimdClones.h"
#include "engine/framework/UnitModule.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vellmar::dsp {

// Common engine of everything that runs through cycles at a rate (LFOs, vibrato, step
// clocks): a free rate in Hz or a note length synced to the host tempo (straight, triplet,
// dotted), keyboard tracking, swing, a start phase, gate and transport restarts. Process
// computes the block's per-step phase, trigger, cycle and rate buffers, then hands them
// to the subclass's RenderWaveform. Owner thread only; allocates in the constructors,
// SetRateTables and Prepare, nowhere else.
class IGenerator : public UnitModule
{
public:
    // Parameters 0 to 13; subclasses append theirs from 14 on.
    enum ParameterIndex : uint32_t
    {
        kMode = 0,              // stepped 0..2: 0 one cycle then hold, 1 free running, 2 host transport
        kMidiSync = 1,          // normalized >= 0.5: synced to the tempo
        kRateUnSynced = 2,      // free rate in Hz (subclasses give it a curve)
        kRateSynced = 3,        // stepped index into the rate table
        kAllRateSynced = 4,     // stepped index into the all-rates table
        kRateSyncedType = 5,    // stepped: straight, triplet, dotted (see EnableFiveSyncTypes)
        kPhaseInit = 6,         // start phase, degrees 0..360
        kKbTracking = 7,        // normalized > 0.5: keyboard tracking on
        kKbTrackingAmount = 8,  // percent
        kKbTrackingFreq = 9,    // Hz 1..40000: the note frequency tracking follows
        kGateIn = 10,           // a changed plain value above 0.5 restarts the phase
        kControlRate = 11,      // plain >= 0.5: one phase step per block
        kSppHardFollow = 12,    // plain >= 0.5: mode 2 recomputes the phase from the host every sample
        kSwing = 13,            // percent 50..75 of a pair of cycles given to the first
        kGeneratorParameterCount = 14,
    };

    // Rate-modulation modes (SetRateModulation, SetAmountModulation).
    static constexpr int32_t kNoModulation = 0;
    static constexpr int32_t kModulationPerBlock = 2;

    // Room for max(parameterCount, 14) parameters; the generator's 14 come first and the
    // subclass appends its own with AppendParameter.
    IGenerator(std::string name, uint32_t inputCount, uint32_t outputCount, uint32_t parameterCount);
    // One default (raw) parameter per extra name after the generator's 14.
    IGenerator(std::string name, uint32_t inputCount, uint32_t outputCount, const std::vector<std::string>& extraNames);
    ~IGenerator() override;

    // Graph building (allocates): installs the synced lengths (bars) and rebuilds the
    // all-rates table from allRatesSource (rates when empty); both rate parameters become
    // stepped over their tables and are marked changed. Empty rates are refused (false).
    bool SetRateTables(std::span<const float> rates, std::span<const float> allRatesSource = {});
    // "RateSyncedType" gets five steps: 0 unsynced, 1 the all-rates table, 2-4 straight,
    // triplet, dotted.
    void EnableFiveSyncTypes();
    // Where the rate (or tracking amount) is modulated from: kNoModulation, kModulationPerBlock
    // (first sample of the input), any other mode per sample.
    void SetRateModulation(int32_t mode, uint32_t inputIndex);
    void SetAmountModulation(int32_t mode, uint32_t inputIndex);

    const std::vector<float>& GetRateTable() const { return rateTable; }
    const std::vector<float>& GetAllRatesTable() const { return allRatesTable; }
    bool IsSynced() const { return synced; }
    // Cycles per second when free, note length in bars (times the sync factor) when synced.
    float GetRate() const { return rate; }
    float GetSyncFactor() const { return syncFactor; }
    int32_t GetMode() const { return mode; }
    bool IsFinished() const { return finished; }

    // Stores rate and block size, sizes the four block buffers.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Forgets the transport state and restarts the phase.
    void ResetState(bool full) override;
    // Always true.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // Computes the block's steps and calls RenderWaveform. Refuses (false, logged) before
    // Prepare or for a block longer than prepared.
    bool Process(const ProcessContext& context) override;

    // Marks a restart: the next Process places the phase one step before the start.
    virtual void ResetPhase();
    // Renders the subclass's outputs for context.sampleCount steps from the buffers.
    virtual void RenderWaveform(const ProcessContext& context) = 0;
    // rate from the synced table or the free rate.
    virtual void UpdateRate();
    // Fills the rate buffer for context.sampleCount samples, modulated when so set up.
    virtual void UpdateModulatedRate(const ProcessContext& context);

protected:
    // Per step, valid in RenderWaveform: phase in cycles [0, 1), 1 where a cycle starts,
    // the cycle number, the rate.
    const float* GetRateBuffer() const { return Buffer(kRateBuffer); }
    const float* GetPhaseBuffer() const { return Buffer(kPhaseBuffer); }
    const float* GetTriggerBuffer() const { return Buffer(kTriggerBuffer); }
    const float* GetCycleBuffer() const { return Buffer(kCycleBuffer); }

private:
    // The four block buffers live in one storage, found by offset so copies stay valid.
    enum BufferIndex : uint32_t
    {
        kRateBuffer = 0,
        kPhaseBuffer = 1,
        kTriggerBuffer = 2,
        kCycleBuffer = 3,
        kBufferCount = 4,
    };
    float* Buffer(BufferIndex which) { return bufferStorage.empty() ? nullptr : bufferStorage.data() + which * bufferStride; }
    const float* Buffer(BufferIndex which) const
    {
        return bufferStorage.empty() ? nullptr : bufferStorage.data() + which * bufferStride;
    }
    const std::vector<float>& ActiveTable() const { return activeIsAllRates ? allRatesTable : rateTable; }

    void AppendGeneratorParameters();
    static std::vector<float> BuildAllRates(std::span<const float> source);
    // table[index] x syncFactor, the index truncated and kept within the table.
    float SyncedRate(const std::vector<float>& table, float index) const;
    void RestartPhase(double stepSamples, double keyboardFactor, bool playingChanged, double beat);
    // The phase, trigger and cycle buffers for `steps` steps of s samples each from beat e
    // on, keyboard factor k. Built for AVX2 processors beside the baseline.
    KESTROLYN_SIMD_CLONES void AdvanceSteps(uint32_t steps, double s, double k, double e);
    double KeyboardFactor(const ProcessContext& context);
    // Divisor of one swung step: 2 (1 - swing) in the second cycle of a pair, 2 swing in the first.
    double SwingDivisor(double cycle) const;
    double SwingWarp(double position) const;

    double previousBeat = 0.0;
    double syncedPhase = 0.0;
    double freePhase = 0.0;
    uint32_t blockSize = 1;
    float rate = 1.0f;
    std::vector<float> rateTable;
    AlignedFloatArray bufferStorage;  // rate, phase, trigger and cycle buffers
    uint32_t bufferStride = 0;
    double secondsPerBeatFactor = 0.0;  // 1 / (60 x sample rate)
    double beatsPerSample = 0.0;
    double originBeat = 0.0;            // beat synced cycles are counted from
    float lastHostPosition = 0.0f;      // quarter notes, at least 0
    int32_t mode = 0;
    float syncFactor = 1.0f;
    float sampleRate = 1.0f;
    float lastRate = 1.0f;              // rate of the free phase's previous step
    float phaseStart = 0.0f;            // cycles
    double phaseStartD = 0.0;
    double oneMinusPhaseStart = 1.0;
    float tempo = 1.0f;
    float cycleCounter = 0.0f;          // cycles started since the last restart
    int32_t rateModulationMode = kNoModulation;
    uint32_t rateModulationInput = 0;
    std::vector<float> allRatesTable;
    bool activeIsAllRates = false;  // the table used when synced
    uint32_t rateParameterIndex = kRateSynced;
    int32_t amountModulationMode = kNoModulation;
    uint32_t amountModulationInput = 0;
    float swing = 0.5f;
    bool swingOn = false;
    bool phaseRestartPending = false;
    bool synced = false;
    int32_t syncTypeLayout = 0;  // 1: five sync types
    bool finished = false;       // a mode 0 cycle has completed; the phase holds
    bool lastPlaying = false;
    bool controlRate = false;
    bool hardFollow = false;
    bool prepared = false;
};

}  // namespace Vellmar::dsp
