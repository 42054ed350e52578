#include "engine/arp/Arpeggiator.h"

namespace Vellmar::engine {

namespace {

bool IsNotePressed(const NoteStack& keys, uint8_t note)
{
    for (const HeldNote& key : keys)
        if (key.note == note)
            return true;
    return false;
}

}  // namespace

void Arpeggiator::NoteOn(uint8_t note, uint8_t velocity, uint8_t channel, const dsp::ProcessContext& context)
{
    // Pressed again while its release waits for the repeats: the release is cancelled.
    if (playing && HasLastPlayed() && pendingRelease && pendingReleaseEvent.data1 == note &&
        (pendingReleaseEvent.status & 0x0F) == channel &&
        current.sourceNote == note + 12 * GetLastPlayed().octave)
    {
        pendingRelease = false;
        return;
    }

    if (PlainInt(kRetrigMode) == 3)
        keyRetriggerPending = true;

    if (pressedKeys.Empty())
    {
        if (!hold || GetSequence().empty() || IsPassLimitExhausted() || holdResetPending)
        {
            // The restart forgets what sounds: the arpeggio's note, or while off the
            // latched notes passed through.
            if (noteSounding)
                EmitCurrentNoteOff();
            if (!IsOn())
                for (const HeldNote& latched : HeldNotes())
                    Emit(static_cast<uint8_t>(kNoteOffStatus + (latched.channel & 0x0F)), latched.note,
                         latched.velocity);
            ResetPhase();
            ResetBarClock();
            keyResetThisBlock = true;
            playing = false;
            holdResetPending = false;
            const float offset = PlainWithModulation(kStartOffset, context, kStartOffsetInput);
            SetStartOffset(static_cast<uint32_t>(dsp::ToIndex(offset, 0, 16777216)));
            ArpNoteSequence::Reset();
        }
        if (hold && IsOn())
            HeldNotes().Clear();  // a new chord replaces the latched one
    }

    if (!IsOn())
        Emit(static_cast<uint8_t>(kNoteOnStatus + channel), note, velocity);

    const int32_t duplicates = PlainInt(kAllowDuplicatedNotes);
    const bool duplicatesAllowed = duplicates == 1 || (duplicates == 2 && !IsOn()) || accumulate;
    const int32_t existing = HeldNotes().Find(note, channel);
    if (duplicatesAllowed || existing < 0)
    {
        // A full stack drops its oldest entries; passed through, they still sound.
        if (!IsOn() && HeldNotes().Count() >= NoteStack::kCapacity)
            for (uint32_t i = 0; i < NoteStack::kDiscardCount; ++i)
                Emit(static_cast<uint8_t>(kNoteOffStatus + (HeldNotes()[i].channel & 0x0F)), HeldNotes()[i].note,
                     HeldNotes()[i].velocity);
        HeldNotes().Push({note, velocity, channel}, true);
        Rebuild(true);
    }
    else
        HeldNotes()[static_cast<uint32_t>(existing)].velocity = velocity;

    pressedKeys.Push({note, velocity, channel}, false);
}

void Arpeggiator::NoteOff(const dsp::EngineEvent& event, bool replay)
{
    const uint8_t note = event.data1;
    const uint8_t channel = event.status & 0x0F;
    const int32_t key = pressedKeys.Find(note, channel);

    // The key of the sounding note: its channel too, so that the same note on
    // another channel never takes over (and loses) this deferred release.
    if (!hold && key >= 0 && playing && HasLastPlayed() && current.channel == channel &&
        current.sourceNote == note + 12 * GetLastPlayed().octave)
    {
        if (GetRepeatCounter() != 0 && IsOn())
        {
            // The sounding note's repeats play out first. A release still deferred
            // for an earlier note is given now rather than lost.
            const bool earlierPending = pendingRelease && (pendingReleaseEvent.data1 != note ||
                                                           (pendingReleaseEvent.status & 0x0F) != channel);
            const dsp::EngineEvent earlier = pendingReleaseEvent;
            pendingRelease = true;
            pendingReleaseEvent = event;
            if (earlierPending)
                ReleaseKey(earlier, true);
            return;
        }
        // Only this key's own deferred release: another key's is still due.
        if (pendingReleaseEvent.data1 == note && (pendingReleaseEvent.status & 0x0F) == channel)
            pendingRelease = false;
    }
    ReleaseKey(event, replay);
}

void Arpeggiator::ReleaseKey(const dsp::EngineEvent& event, bool replay)
{
    const uint8_t note = event.data1;
    const uint8_t channel = event.status & 0x0F;
    const int32_t key = pressedKeys.Find(note, channel);

    if (IsOn() && hold && accumulate)
        return;
    if (key >= 0)
        pressedKeys.RemoveAt(static_cast<uint32_t>(key));
    if (hold)
        return;

    if (!IsOn())
        Emit(event.status, event.data1, event.data2);

    const int32_t held = HeldNotes().Find(note, channel);
    if (held >= 0)
        HeldNotes().RemoveAt(static_cast<uint32_t>(held));
    Rebuild(true);

    if (playing && HeldNotes().Empty() && !replay)
        EmitCurrentNoteOff(event.data2);
}

void Arpeggiator::RebuildHeldFromPressedKeys()
{
    NoteStack& held = HeldNotes();
    held.Clear();
    for (const HeldNote& key : pressedKeys)
    {
        const int32_t existing = held.Find(key.note, key.channel);
        if (existing >= 0)
            held[static_cast<uint32_t>(existing)].velocity = key.velocity;
        else
            held.Push(key, true);
    }
    Build();
}

void Arpeggiator::ApplyHoldSwitch(bool newHold, bool holdModeChanged)
{
    hold = newHold;
    accumulate = PlainInt(kHoldMode) == 1;
    // While off the held notes are the notes passed through; a "HoldMode" change
    // releases all of them, also those the rebuild below drops.
    const NoteStack passedThrough = HeldNotes();

    if (!hold)
    {
        if (!IsOn())
        {
            // Latched notes whose keys are up stop, and surplus copies of pressed ones.
            // Keys are matched with their channel: the same note held on another
            // channel is a voice of its own. Accumulating, the pressed keys are
            // dropped below, so every note stops.
            const NoteStack& held = HeldNotes();
            const bool duplicatesAllowed = PlainInt(kAllowDuplicatedNotes) != 0;
            for (uint32_t i = 0; i < held.Count(); ++i)
            {
                const HeldNote& entry = held[i];
                bool release = accumulate || pressedKeys.Find(entry.note, entry.channel) < 0;
                if (!release && duplicatesAllowed)
                    for (uint32_t j = i + 1; j < held.Count() && !release; ++j)
                        release = held[j].note == entry.note && held[j].channel == entry.channel;
                if (release)
                    Emit(static_cast<uint8_t>(kNoteOffStatus + (held[i].channel & 0x0F)), held[i].note,
                         held[i].velocity);
            }
        }
        if (accumulate)
            pressedKeys.Clear();
        RebuildHeldFromPressedKeys();
        if (IsOn() && playing && !IsNotePressed(pressedKeys, current.sourceNote))
            EmitCurrentNoteOff();
    }
    else
        RebuildHeldFromPressedKeys();

    if (holdModeChanged)
    {
        holdResetPending = true;
        ForgetTransportAndResetPhase();
        if (!IsOn())
        {
            for (const HeldNote& note : passedThrough)
                releaseStack.Push(note, false);
        }
        QueueReleaseOfSoundingNotes();
        stepsSinceRetrigger = 0;
        pressedKeys.Clear();
        pendingRelease = false;  // its key is gone
        ResetBarClock();
        ArpNoteSequence::Reset();
    }
}

}  // namespace Vellmar::engine
