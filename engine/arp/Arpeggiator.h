#pragma once

#include "engine/arp/ArpNoteSequence.h"
#include "engine/arp/NoteStack.h"
#include "engine/arp/ScaleQuantizer.h"
#include "engine/dsp/FiniteGuard.h"
#include "engine/dsp/IGenerator.h"
#include "engine/lfo/BarReseter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::engine {

// Turns held notes into a rhythmic sequence of single notes. The generator base
// decides when steps begin (one per control block at most); each block the
// arpeggiator reads the context's incoming note events and writes note-on and
// note-off events (type 1, offset 0) into the context's output queue. Switched
// off it passes note events through while still tracking the held notes.
//
// Inputs: 8 modulation inputs, first sample read once per block: 0 rate, 1 gate,
// 2 transpose, 3 spread, 4 velocity amount, 5 random amount, 6 start offset,
// 7 pattern repeat. No outputs. Audio thread; allocates only while the graph is
// built (constructor, SetPatterns) and in Prepare.
class Arpeggiator : public dsp::IGenerator, public ArpNoteSequence
{
public:
    enum ParameterIndex : uint32_t
    {
        kOffOn = 14,                      // stepped 0..1: 1 arpeggiates, 0 passes notes through
        kSpread = 15,                     // linear 1..5 octaves
        kHold = 16,                       // stepped 0..1: latch, on above normalized 0.5
        kHoldMode = 17,                   // stepped 0..1: 1 accumulates
        kAllowDuplicatedNotes = 18,       // stepped 0..2: never, always, only while off
        kRepeatNote = 19,                 // stepped 1..4: steps per sequence entry
        kGate = 20,                       // raw 0..1: part of a step the note sounds; 1 holds it
        kRetrigMode = 21,                 // stepped 0..3: none, bar, step period, key press
        kBarRetrigRates = 22,             // stepped index into the bar periods
        kStepRetrigRates = 23,            // stepped 0..15: step period = index + 1 steps
        kTranspose = 24,                  // stepped -36..36 semitones
        kVelocityAmount = 25,             // linear -1..1
        kRandomAmount = 26,               // raw 0..1: gate, octave and velocity randomness
        kStartOffset = 27,                // stepped 0..7 steps skipped at a restart
        kProgressMode = 28,               // stepped 0..3: walk mode
        kMelodicPattern = 29,             // stepped over the pattern list
        kOctaveMode = 30,                 // stepped 0..2
        kPatternRepeat = 31,              // stepped 0..32 passes; 0 = no limit
        kPitchScale = 32,                 // stepped 0..14; 14 uses "UserScale"
        kUserScale = 33,                  // stepped 0..4095: mask of allowed degrees above the root
        kScaleRootNote = 34,              // stepped 0..11, 0 = C
        kCurrentStepPhase = 35,           // output: linear 0..16
        kCurrentMidiNote = 36,            // output: stepped 0..128, 128 = none
        kArpeggiatorParameterCount = 37,
    };

    enum ModulationInput : uint32_t
    {
        kRateInput = 0,
        kGateInput = 1,
        kTransposeInput = 2,
        kSpreadInput = 3,
        kVelocityAmountInput = 4,
        kRandomAmountInput = 5,
        kStartOffsetInput = 6,
        kPatternRepeatInput = 7,
        kModulationInputCount = 8,
    };

    static constexpr uint32_t kNoNote = 128;
    static constexpr uint32_t kUserScaleIndex = 14;

    // The pattern keys offered through "MelodicPattern", in parameter order.
    static const std::vector<int32_t>& DefaultPatternKeys();
    // "PitchScale" 0 to 13.
    static const std::array<uint32_t, 14>& ScaleMasks();

    explicit Arpeggiator(std::string name);
    ~Arpeggiator() override;

    // Replaces the clock seed of the gate, octave and velocity randomness.
    void SetRandomSeed(uint32_t seed) { stepSeed = seed; }

    using dsp::Module::Reset;
    using ArpNoteSequence::Reset;

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Restarts the walk; queued note-offs for whatever sounds leave at the start
    // of the next block; pressed keys and held notes are emptied.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const dsp::ProcessContext& context) override;
    // The generator's phase restart, then the walk restarts.
    void ResetPhase() override;

protected:
    // For a subclass that appends parameters of its own after index 36.
    Arpeggiator(std::string name, uint32_t extraParameterCount);

    // Runs at the end of Process with the block's step buffers.
    void RenderWaveform(const dsp::ProcessContext& context) override;

    bool IsOn() const { return appliedOnState != 0; }
    // Truncated plain value, held within +-2^24 (NaN gives 0) so that note arithmetic
    // on it cannot overflow.
    int32_t PlainInt(uint32_t index)
    {
        const float plain = GetParameter(index).GetPlain();
        return std::isnan(plain) ? 0 : dsp::ToIndex(plain, -16777216, 16777216);
    }

private:
    // MIDI status bytes of note off and note on, channel 0.
    static constexpr uint8_t kNoteOffStatus = 0x80;
    static constexpr uint8_t kNoteOnStatus = 0x90;

    // The current note: sequence entry's note, velocity and channel, and the
    // note that sounds after transposition, octave randomness and scale.
    struct CurrentNote
    {
        uint8_t sourceNote = 0;
        uint8_t velocity = 0;
        uint8_t channel = 0;
        uint8_t soundingNote = 0;
    };

    void AppendArpeggiatorParameters();

    // Note intake (incoming events, in queue order).
    void NoteOn(uint8_t note, uint8_t velocity, uint8_t channel, const dsp::ProcessContext& context);
    // replay: a deferred release given again by the step output.
    void NoteOff(const dsp::EngineEvent& event, bool replay);
    // The release itself, once it is not deferred.
    void ReleaseKey(const dsp::EngineEvent& event, bool replay);
    void ApplyHoldSwitch(bool newHold, bool holdModeChanged);
    void RebuildHeldFromPressedKeys();

    // Step output.
    void Generate(const dsp::ProcessContext& context);
    void PlayStep(const dsp::ProcessContext& context);
    uint8_t ShapeVelocity(uint8_t velocity, const dsp::ProcessContext& context);

    void ResetPosition();
    void ResetBarClock();
    void ForgetTransportAndResetPhase();
    // Gives a deferred release now (the step output would not replay it).
    void ReplayPendingRelease();
    // Queues note-offs for whatever sounds: every held note when off, else the
    // current note. Playing ends.
    void QueueReleaseOfSoundingNotes();
    void ApplyScale();
    float Modulation(const dsp::ProcessContext& context, uint32_t input) const;
    float PlainWithModulation(uint32_t index, const dsp::ProcessContext& context, uint32_t input);

    void Emit(uint8_t status, uint8_t data1, uint8_t data2);
    void EmitCurrentNoteOff(uint8_t velocity);
    void EmitCurrentNoteOff() { EmitCurrentNoteOff(current.velocity); }
    void SetCurrentMidiNote(uint32_t note);

    NoteStack pressedKeys;   // keys physically down, press order
    NoteStack releaseStack;  // note-offs to send at the start of the next block
    uint32_t stepSeed;       // gate, octave and velocity randomness
    uint8_t octaveCount = 1;  // "Spread" rounded up
    int32_t appliedOnState = 1;  // 1 at construction so the first "OffOn" 0 switches off
    uint32_t stepsSinceRetrigger = 0;
    float gate = 1.0f;
    bool gateReleased = false;  // the gate already sent the current note's note-off
    float lastStepNumber = 0.0f;
    CurrentNote current;
    bool playing = false;
    // The current note's note-on went out and no note-off followed yet; the
    // paths that end an arpeggio without a step release it through this.
    bool noteSounding = false;
    bool hold = false;
    bool pendingRelease = false;
    dsp::EngineEvent pendingReleaseEvent;
    bool accumulate = false;
    bool holdResetPending = false;
    dsp::BarReseter barReseter;  // bar boundaries for "RetrigMode" 1
    bool keyResetThisBlock = false;
    bool keyRetriggerPending = false;
    std::array<int32_t, 16> stepRetrigLengths{};
    float randomAmount = 0.0f;
    float gateRandom1 = 0.0f;
    float gateRandom2 = 0.0f;
    float spreadModulationMemo = 0.0f;
    float patternRepeatModulationMemo = 0.0f;
    bool rebuildPending = false;
    bool forceReleaseAtNextStep = false;
    ScaleTable scaleTable;
    dsp::EventQueue* output = nullptr;  // this block's output queue
};

// The synth's arpeggiator: up and down patterns, and "Pattern" choosing the walk
// through a list of mode codes.
class LegacyArpeggiatorAdapter : public Arpeggiator
{
public:
    static constexpr uint32_t kPattern = kArpeggiatorParameterCount;

    // Mode codes: 0 up, 1 down, 2 arrival order, 3 reversed arrival, 4 up and
    // down with doubled ends, 5 up and down, 6 random.
    explicit LegacyArpeggiatorAdapter(std::string name);

    // Graph building: "Pattern" becomes stepped with one value per code.
    void SetPatternModes(const std::vector<int32_t>& codes);

    bool ApplyParameterChanges(const dsp::ProcessContext& context) override;

private:
    void ApplyPatternMode(int32_t code);

    std::vector<int32_t> patternModes;
};

}  // namespace Vellmar::engine
