/*
 * Declares the arpeggiator's parameters and turns parameter changes, modulation and MIDI input
 * into settings of the note sequence and outgoing note events. ApplyParameterChanges does the main
 * work: it sends queued releases, applies changed parameters, takes in MIDI events and then runs
 * the bar clock, barReseter, which can restart the phase. Releases caused by a reset wait in
 * releaseStack, because Emit needs the output queue that ApplyParameterChanges takes from its
 * context. Switching off passes the held notes through; switching on releases them again.
 */
#include "engine/arp/Arpeggiator.h"

#include "engine/arp/ArpRandom.h"
#include "engine/tables/TempoSyncTables.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vellmar::engine {

namespace {

using dsp::kLinearKind;

}  // namespace

// kMelodicPattern picks a position in this list, not a key: position 0 is key 15 and position 1 is
// key 2. The 16 entries match the 16 steps MelodicPattern is created with.
const std::vector<int32_t>& Arpeggiator::DefaultPatternKeys()
{
    static const std::vector<int32_t> keys{15, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17};
    return keys;
}

// Twelve-bit masks for the built-in scales, picked by kPitchScale; a choice from kUserScaleIndex
// on takes its mask from kUserScale in ApplyScale.
const std::array<uint32_t, 14>& Arpeggiator::ScaleMasks()
{
    static constexpr std::array<uint32_t, 14> masks{0xFFF, 0xAB5, 0x5AD, 0x9AD, 0xAAD, 0xAD5, 0x6B5,
                                                    0x6AD, 0x5AB, 0x56B, 0x295, 0x4A9, 0x4E9, 0x081};
    return masks;
}

Arpeggiator::Arpeggiator(std::string name) : Arpeggiator(std::move(name), 0) {}

Arpeggiator::Arpeggiator(std::string name, uint32_t extraParameterCount)
    : dsp::IGenerator(std::move(name), kModulationInputCount, 0, kArpeggiatorParameterCount + extraParameterCount),
      stepSeed(NextClockSeed())
{
    AppendArpeggiatorParameters();
    SetParameterPlain(kMode, 1.0f);
    SetParameterNormalized(kControlRate, 1.0f);
    SetParameterNormalized(kSppHardFollow, 1.0f);
    SetRateModulation(kModulationPerBlock, kRateInput);

    std::copy(dsp::StepRetrigCounts.begin(), dsp::StepRetrigCounts.end(), stepRetrigLengths.begin());
    SetPatterns(DefaultPatternKeys());
    // Needs the pattern list set above, whose size becomes the number of steps.
    SetParameterSteps(kMelodicPattern, static_cast<float>(GetPatternCount()), 0.0f, 1.0f);
    SetParameterSteps(kPitchScale, 15.0f, 0.0f, 1.0f);
    // Gives the table content before the first ApplyScale; this mask has all twelve bits set.
    BuildScaleTable(scaleTable, ScaleMasks()[0]);
    GetParameter(kCurrentStepPhase).MarkWrittenByEngine();
    GetParameter(kCurrentMidiNote).MarkWrittenByEngine();
}

Arpeggiator::~Arpeggiator() = default;

void Arpeggiator::AppendArpeggiatorParameters()
{
    using dsp::ModuleParam;
    AppendParameter(ModuleParam("OffOn", 2.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("Spread", kLinearKind, 1.0f, 5.0f, 0.0f));
    AppendParameter(ModuleParam("Hold", 2.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("HoldMode", 2.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("AllowDuplicatedNotes", 3.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("RepeatNote", 4.0f, 1.0f, 1.0f));
    ModuleParam gateParameter("Gate");
    gateParameter.SetNormalized(1.0f);
    AppendParameter(std::move(gateParameter));
    AppendParameter(ModuleParam("RetrigMode", 4.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("BarRetrigRates", static_cast<float>(dsp::BarRetrigLengths.size()), 0.0f, 1.0f));
    AppendParameter(ModuleParam("StepRetrigRates", static_cast<float>(dsp::StepRetrigCounts.size()), 0.0f, 1.0f));
    // 73 steps of 1 from -36 reach +36, so the middle, 0.5, is a transpose of 0.
    ModuleParam transpose("Transpose", 73.0f, -36.0f, 1.0f);
    transpose.SetNormalized(0.5f);
    AppendParameter(std::move(transpose));
    ModuleParam velocityAmount("VelocityAmount", kLinearKind, -1.0f, 1.0f, 0.0f);
    velocityAmount.SetPlain(0.0f);
    AppendParameter(std::move(velocityAmount));
    AppendParameter(ModuleParam("RandomAmount"));
    AppendParameter(ModuleParam("StartOffset", 8.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("ProgressMode", 4.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("MelodicPattern", 16.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("OctaveMode", 3.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("PatternRepeat", 33.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("PitchScale", 15.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("UserScale", 4096.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("ScaleRootNote", 12.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("CurrentStepPhaseInRhythmicPattern", kLinearKind, 0.0f, 16.0f, 0.0f));
    AppendParameter(ModuleParam("CurrentMIDINote", 129.0f, 0.0f, 1.0f));
}

void Arpeggiator::Prepare(float sampleRate, uint32_t blockSize)
{
    dsp::IGenerator::Prepare(sampleRate, blockSize);
    barReseter.PrepareModule(sampleRate, blockSize);
    barReseter.ResetState(true);
    // With the reset pending and all parameters marked changed, the bar clock takes up its whole
    // setup when it next runs, even if no parameter was edited.
    barReseter.SetResetPending(true);
    barReseter.SetAllParametersChanged(true);
}

void Arpeggiator::ResetState(bool full)
{
    dsp::IGenerator::ResetState(full);  // forgets the transport, then ResetPhase
    // Has to run before ArpNoteSequence::Reset below, because it reads the held notes when the
    // arpeggiator is off.
    QueueReleaseOfSoundingNotes();
    stepsSinceRetrigger = 0;
    pressedKeys.Clear();
    pendingRelease = false;  // its key is gone
    barReseter.ResetState(full);
    barReseter.SetResetPending(true);
    if (full)
        barReseter.SetAllParametersChanged(true);
    ArpNoteSequence::Reset();
}

void Arpeggiator::ResetPhase()
{
    dsp::IGenerator::ResetPhase();
    ResetPosition();
}

void Arpeggiator::ResetPosition()
{
    stepsSinceRetrigger = 0;
    ResetWalk();
}

void Arpeggiator::ResetBarClock()
{
    barReseter.ResetState(false);
    barReseter.SetResetPending(true);
}

void Arpeggiator::ForgetTransportAndResetPhase()
{
    dsp::IGenerator::ResetState(false);  // forgets the transport, then ResetPhase
}

void Arpeggiator::QueueReleaseOfSoundingNotes()
{
    // While off, the held notes have been passed through, so each needs its own release; while on,
    // just the current note does.
    if (!IsOn())
    {
        for (const HeldNote& note : HeldNotes())
            releaseStack.Push(note, false);
    }
    else if (playing)
        releaseStack.Push({current.soundingNote, current.velocity, current.channel}, false);
    playing = false;
    noteSounding = false;
}

void Arpeggiator::ReplayPendingRelease()
{
    if (!pendingRelease)
        return;
    pendingRelease = false;  // NoteOff defers it again while repeats remain
    NoteOff(pendingReleaseEvent, true);
}

void Arpeggiator::ApplyScale()
{
    const auto scale = static_cast<uint32_t>(GetParameter(kPitchScale).GetPlain());
    const uint32_t mask =
        scale < kUserScaleIndex ? ScaleMasks()[scale] : static_cast<uint32_t>(GetParameter(kUserScale).GetPlain());
    BuildScaleTable(scaleTable, mask);
}

float Arpeggiator::Modulation(const dsp::ProcessContext& context, uint32_t input) const
{
    if (input >= context.inputCount || context.inputs == nullptr)
        return 0.0f;
    // Only the first sample is read, so one modulation value holds for the whole call; an
    // unconnected input counts as 0 and adds no offset.
    const float* samples = context.inputs[input];
    return dsp::IsConnected(samples) ? samples[0] : 0.0f;
}

float Arpeggiator::PlainWithModulation(uint32_t index, const dsp::ProcessContext& context, uint32_t input)
{
    return GetParameter(index).GetPlainWithOffset(Modulation(context, input));
}

void Arpeggiator::Emit(uint8_t status, uint8_t data1, uint8_t data2)
{
    if (output == nullptr)
        return;
    dsp::EngineEvent event;
    event.type = 1;
    event.sampleOffset = 0;
    event.status = status;
    event.data1 = data1;
    event.data2 = data2;
    output->Push(event);  // a full queue drops the event
}

void Arpeggiator::EmitCurrentNoteOff(uint8_t velocity)
{
    Emit(static_cast<uint8_t>(kNoteOffStatus + (current.channel & 0x0F)), current.soundingNote & 0x7F, velocity & 0x7F);
    noteSounding = false;
}

void Arpeggiator::SetCurrentMidiNote(uint32_t note) { SetParameterPlain(kCurrentMidiNote, static_cast<float>(note)); }

bool Arpeggiator::ApplyParameterChanges(const dsp::ProcessContext& context)
{
    output = context.midiOut;

    // Old releases go out before any new note-on, or a note restarted on the same pitch would be
    // cut by its own earlier release.
    for (const HeldNote& note : releaseStack)
        Emit(static_cast<uint8_t>(kNoteOffStatus + (note.channel & 0x0F)), note.note & 0x7F, note.velocity & 0x7F);
    releaseStack.Clear();

    if (IsParameterChanged(kProgressMode))
    {
        const int32_t walk = PlainInt(kProgressMode);
        SetWalkMode(walk);
        // Backward heads down and the remaining one-way modes up; back and forth keeps the heading
        // it has, so changing the mode midway does not turn it round.
        if (walk == kBackward)
        {
            SetAscending(false);
            SetDirection(-1);
        }
        else if (walk == kBackAndForthFromBottom || walk == kBackAndForthFromTop)
            SetDirection(IsAscending() ? 1 : -1);
        else
        {
            SetAscending(true);
            SetDirection(1);
        }
    }

    if (IsParameterChanged(kMelodicPattern))
    {
        SelectPattern(static_cast<uint32_t>(PlainInt(kMelodicPattern)));
        // A place in the old pattern means nothing in the new one, so the walk restarts; an octave
        // mode change builds without this reset.
        ResetPosition();
        Build();
    }

    if (IsParameterChanged(kOctaveMode))
    {
        SetOctaveMode(PlainInt(kOctaveMode));
        Build();
    }

    if (IsParameterChanged(kPatternRepeat))
    {
        patternRepeatModulationMemo = Modulation(context, kPatternRepeatInput);
        const auto passes =
            static_cast<uint32_t>(GetParameter(kPatternRepeat).GetPlainWithOffset(patternRepeatModulationMemo));
        // 0 passes means no limit: the second argument then switches the limit off.
        SetPassLimit(passes, passes != 0);
    }

    const float spreadModulation = Modulation(context, kSpreadInput);
    // Modulation is compared with the last value used, so a steady input does not ask for a
    // rebuild on every call.
    if (IsParameterChanged(kSpread) || spreadModulation != spreadModulationMemo)
    {
        const float octaves = GetParameter(kSpread).GetPlainWithOffset(spreadModulation);
        SetSpread(octaves);
        // Rounded up: 2.5 octaves count as 3, and the lower clamp keeps at least one.
        octaveCount = static_cast<uint8_t>(std::clamp(std::ceil(octaves), 1.0f, 255.0f));
        rebuildPending = true;
        spreadModulationMemo = spreadModulation;
    }

    if (IsParameterChanged(kOffOn))
    {
        const int32_t on = PlainInt(kOffOn);
        // A flagged change that ends at the same value must not release notes or restart the
        // phase.
        if (on != appliedOnState)
        {
            appliedOnState = on;
            if (!IsOn())
            {
                // Passed-through notes must not include a key already released.
                ReplayPendingRelease();
                // A note left sounding by an exhausted pass limit is released too.
                if ((IsLive() && playing) || noteSounding)
                    EmitCurrentNoteOff();
                // The held notes now sound directly, so each is started here; the branch below
                // does the reverse and releases them before the sequence takes over.
                for (const HeldNote& note : HeldNotes())
                    Emit(static_cast<uint8_t>(kNoteOnStatus + (note.channel & 0x0F)), note.note, note.velocity);
            }
            else
            {
                for (const HeldNote& note : HeldNotes())
                    Emit(static_cast<uint8_t>(kNoteOffStatus + (note.channel & 0x0F)), note.note, note.velocity);
                ResetBarClock();
            }
            ResetPhase();
        }
    }

    const bool holdOn = GetParameter(kHold).GetNormalized() > 0.5f;
    const bool holdModeChanged = IsParameterChanged(kHoldMode);
    if ((IsParameterChanged(kHold) && holdOn != hold) || holdModeChanged)
        ApplyHoldSwitch(holdOn, holdModeChanged);

    if (IsParameterChanged(kRepeatNote))
    {
        SetRepeatCount(static_cast<uint32_t>(PlainInt(kRepeatNote)));
        // The sequence counts the offset in steps, repeats included, so it is worked out anew once
        // the repeat count has changed.
        SetStartOffset(GetStartOffsetSteps());
    }

    if (IsParameterChanged(kBarRetrigRates))
        barReseter.SetParameterPlain(kRateSynced, GetParameter(kBarRetrigRates).GetPlain());

    if (IsParameterChanged(kPitchScale) || IsParameterChanged(kUserScale))
        ApplyScale();

    if (const float* cycles = GetCycleBuffer())
        lastStepNumber = cycles[0];

    randomAmount = PlainWithModulation(kRandomAmount, context, kRandomAmountInput);

    float gateFraction = GetParameter(kGate).GetNormalized();
    // Example: gate 0.8, gateRandom1 0.5 and amount 1 give a shaping of 0.375. If gateRandom2 is
    // below 0.8 the gate shrinks to 0.8 - 0.3 = 0.5, otherwise it grows to 0.8 + 0.2 * 0.375 =
    // 0.875. An amount of 0 leaves it unchanged.
    const float shaping = 0.75f * gateRandom1 * randomAmount;
    gateFraction = gateFraction > gateRandom2 ? gateFraction - gateFraction * shaping
                                              : gateFraction + (1.0f - gateFraction) * shaping;
    gateFraction += Modulation(context, kGateInput);
    gate = std::clamp(gateFraction, 0.0f, 1.0f);

    if (context.midiIn != nullptr)
    {
        // The cap keeps the loop inside the queue's array even if count is larger.
        const uint32_t count = std::min(context.midiIn->count, dsp::EventQueue::kCapacity);
        for (uint32_t i = 0; i < count; ++i)
        {
            const dsp::EngineEvent& event = context.midiIn->events[i];
            const uint8_t kind = event.status & 0xF0;
            // A note-on with velocity 0 counts as a note-off by MIDI convention, so it falls
            // through to the branch below.
            if (kind == kNoteOnStatus && event.data2 > 0)
                NoteOn(event.data1, event.data2, event.status & 0x0F, context);
            else if (kind == kNoteOffStatus || kind == kNoteOnStatus)
                NoteOff(event, false);
        }
    }

    if (PlainInt(kRetrigMode) == 1 && GetParameter(kOffOn).GetNormalized() > 0.5f)
    {
        // The bar clock gets the caller's context without its buffers, so it neither reads
        // modulation meant for the arpeggiator nor writes into its outputs.
        dsp::ProcessContext clockContext = context;
        clockContext.inputs = nullptr;
        clockContext.inputCount = 0;
        clockContext.outputs = nullptr;
        clockContext.outputCount = 0;
        if (barReseter.ApplyParameterChanges(clockContext))
        {
            barReseter.Process(clockContext);
            // Cleared only after the clock has run; if it declines this call, the pending reset
            // and changes wait for the next.
            barReseter.SetResetPending(false);
            barReseter.SetAllParametersChanged(false);
        }
        // If keyResetThisBlock is set, the bar line does not restart the phase in this call; the
        // flag is cleared below, once this check has read it.
        if (barReseter.IsBarBoundary() && IsLive() && !keyResetThisBlock)
        {
            ResetPhase();
            forceReleaseAtNextStep = true;
        }
    }

    keyResetThisBlock = false;
    return dsp::IGenerator::ApplyParameterChanges(context);
}

}  // namespace Vellmar::engine
