/*
 * Plays the arpeggiator one block at a time, deciding from the first sample of the trigger, phase
 * and cycle buffers whether a note ends or the next one starts. Generate keeps a fixed order:
 * reset, gate release, rebuild, retriggers, deferred release, then PlayStep, which bends an entry
 * of the built sequence by octave, transpose, scale and velocity. Note-ons are paired with
 * note-offs in later blocks through playing, noteSounding and gateReleased. Random draws advance
 * the shared stepSeed, so adding, dropping or reordering a draw changes the steps after it.
 */
#include "engine/arp/Arpeggiator.h"

#include "engine/arp/ArpRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vellmar::engine {

namespace {

constexpr float kStepPhaseDisplay = 16.0f;

// (1 - |a|) (v - 1) + max(a, 0) 126, rounded, plus 1: 1 .. 127 for v in 1 .. 127.
int32_t VelocityCurve(float amount, int32_t velocity)
{
    // Halves round away from zero: amount 0.5 on velocity 50 gives 24.5 + 63 = 87.5, so 88 + 1 =
    // 89. Amount 1 gives 127 and -1 gives 1 whatever the velocity.
    const float shaped =
        (1.0f - std::fabs(amount)) * static_cast<float>(velocity - 1) + std::max(amount, 0.0f) * 126.0f;
    return static_cast<int32_t>(std::roundf(shaped)) + 1;
}

}  // namespace

void Arpeggiator::RenderWaveform(const dsp::ProcessContext& context) { Generate(context); }

void Arpeggiator::Generate(const dsp::ProcessContext& context)
{
    output = context.midiOut;
    const float trigger = GetTriggerBuffer()[0];
    const float phase = GetPhaseBuffer()[0];
    const float cycle = GetCycleBuffer()[0];

    if (IsResetPending() && playing)
    {
        EmitCurrentNoteOff();
        playing = false;
    }

    // A gate below 1 ends the note once the phase has passed it, or when the cycle moved on before
    // a block saw that phase. The test stands before PlayStep, so even with a gate of 0 a new note
    // lasts until the next block. gateReleased keeps the note-off from going out twice.
    if (IsOn() && (gate <= 0.0f || gate < phase || lastStepNumber != cycle) && !gateReleased && gate < 1.0f &&
        playing)
    {
        gateReleased = true;
        EmitCurrentNoteOff();
        SetCurrentMidiNote(kNoNote);
    }

    if (IsOn() && trigger > 0.0f)
    {
        if (rebuildPending)
        {
            rebuildPending = false;
            Build();
        }
        if (IsLive())
        {
            gateRandom1 = UnitFromBits(XorShift32(stepSeed));
            gateRandom2 = UnitFromBits(XorShift32(stepSeed));

            const auto period = static_cast<uint32_t>(
                stepRetrigLengths[std::min<size_t>(static_cast<size_t>(PlainInt(kStepRetrigRates)),
                                                   stepRetrigLengths.size() - 1)]);
            if (PlainInt(kRetrigMode) == 2 && stepsSinceRetrigger >= period)
                ResetPosition();
            if (keyRetriggerPending)
            {
                ResetPosition();
                keyRetriggerPending = false;
            }
            ++stepsSinceRetrigger;
            SetParameterPlain(kCurrentStepPhase, kStepPhaseDisplay);

            ReplayPendingRelease();
            // With a gate of exactly 1 the old note ends here, just before its successor starts,
            // so the two do not overlap.
            if (playing && ((gate == 1.0f && !gateReleased) || forceReleaseAtNextStep))
            {
                EmitCurrentNoteOff();
                SetCurrentMidiNote(kNoNote);
                forceReleaseAtNextStep = false;
            }
            if (IsLive())
                PlayStep(context);
            return;
        }
        // The sequence ran out (pass limit, no notes): a deferred release is given
        // and the last note ends with this step. No later step would end it: a gate
        // of exactly 1 releases a note only when the next step plays, so without
        // this the last note of an exhausted pass limit would sound until a restart.
        ReplayPendingRelease();
        if (noteSounding)
        {
            EmitCurrentNoteOff();
            gateReleased = true;
            SetCurrentMidiNote(kNoNote);
        }
    }

    SetParameterPlain(kCurrentStepPhase, kStepPhaseDisplay);
    if (!playing)
        SetCurrentMidiNote(kNoNote);
}

void Arpeggiator::PlayStep(const dsp::ProcessContext& context)
{
    const float offset = PlainWithModulation(kStartOffset, context, kStartOffsetInput);
    SetStartOffset(static_cast<uint32_t>(dsp::ToIndex(offset, 0, 16777216)));
    const SequenceNote entry = PlayNextEntry();

    int32_t octaveOffset = 0;
    const int32_t octaves = octaveCount;
    if (UnitFromBits(XorShift32(stepSeed)) < randomAmount / 3.0f)
    {
        // The draw is scaled to 0 .. 0.5, so with 3 octaves and randomAmount 1 the shift is 1 or 2
        // octaves either way. While randomAmount is at most 1 the shift never exceeds octaves, so
        // one wrap is enough.
        const float spreadDraw = static_cast<float>(XorShift32(stepSeed)) * 0x1p-33f;
        const auto reach =
            static_cast<int32_t>(std::roundf(static_cast<float>(octaves - 1) * randomAmount * spreadDraw));
        const int32_t shift = DoubleUnitFromBits(XorShift32(stepSeed)) > 1.0f ? reach + 1 : -(reach + 1);
        int32_t octave = entry.octave + shift;
        if (octave < 0)
            octave += octaves;
        else if (octave >= octaves)
            octave -= octaves;
        octaveOffset = (octave - entry.octave) * 12;
    }

    const float transposePlain = PlainWithModulation(kTranspose, context, kTransposeInput);
    const int32_t transpose = dsp::ToIndex(transposePlain, -16777216, 16777216);
    const int32_t note = std::clamp(transpose + entry.note + octaveOffset, 0, 127);
    const int32_t root = PlainInt(kScaleRootNote);
    // Semitones above the root, in 0 .. 11 even for a note below the root. Note 63 on root 2 has
    // degree 1 and base 62; note 0 on root 11 has base -1, hence the second clamp.
    const int32_t degree = ((note - root + 12) % 12 + 12) % 12;
    const int32_t sounding =
        std::clamp(note - degree + static_cast<int32_t>(QuantizeToScale(scaleTable, static_cast<float>(degree))), 0, 127);
    const uint8_t velocity = ShapeVelocity(entry.velocity, context);

    Emit(static_cast<uint8_t>(kNoteOnStatus + (entry.channel & 0x0F)), static_cast<uint8_t>(sounding), velocity);
    SetCurrentMidiNote(static_cast<uint32_t>(sounding));
    // Transpose, octave shift and scale can move the pitch sent away from the held note, so both
    // are kept.
    current = {entry.note, entry.velocity, entry.channel, static_cast<uint8_t>(sounding)};
    playing = true;
    noteSounding = true;
    gateReleased = false;
}

uint8_t Arpeggiator::ShapeVelocity(uint8_t velocity, const dsp::ProcessContext& context)
{
    const float amount = PlainWithModulation(kVelocityAmount, context, kVelocityAmountInput);
    const int32_t shaped = VelocityCurve(amount, velocity);
    // The draw is taken even when randomAmount is 0; the shift is then 0 and the second curve
    // returns shaped unchanged.
    const float randomShift = (DoubleUnitFromBits(XorShift32(stepSeed)) - 1.0f) * randomAmount;
    return static_cast<uint8_t>(VelocityCurve(randomShift, shaped) & 0x7F);
}

}  // namespace Vellmar::engine
