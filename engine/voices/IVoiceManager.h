#pragma once

#include "engine/framework/ProcessContext.h"
#include "engine/voices/CpuUsageLimiter.h"
#include "engine/voices/MtsEspClient.h"
#include "engine/voices/NoteInfo.h"
#include "engine/voices/VoiceList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace Vellmar::engine {

class IVoiceManagerBase
{
public:
    virtual ~IVoiceManagerBase() = default;
};

// Decides which voice plays which note: keeps the keys held down, allocates
// voices in poly, mono and unison play, steals when none is free, releases on
// note-offs and frees voices whose sound has ended. Everything that touches
// sound goes through the hooks (OnStartVoice, IsVoiceIdle, OnReleaseVoice,
// OnKillVoice, OnVoiceFinished). Voices form groups of the unison size
// starting at multiples of it. Audio thread only; nothing allocates after
// construction, nothing locks.
//
// Per block the owner calls: BeginBlock; HandleNoteEvent for each note event
// in queue order; Update; renders the voices of GetActiveVoices; and, after
// the limiter has measured the block, RunEndOfBlockCheck.
template <uint32_t VoiceCount, typename VoiceInfo, uint32_t DefaultUnisonSize>
class IVoiceManager : public IVoiceManagerBase, public CpuUsageLimiter::Target
{
    static_assert(VoiceCount >= 1 && VoiceCount <= 255);
    static_assert(DefaultUnisonSize >= 1 && DefaultUnisonSize <= VoiceCount);

public:
    static constexpr uint32_t kVoiceCount = VoiceCount;
    static constexpr uint32_t kNoteCount = 128;
    static constexpr uint32_t kMaxHeldKeys = 128;
    static constexpr uint32_t kMaxWaitingNotes = VoiceCount;
    static constexpr uint64_t kNoCandidateScore = ~uint64_t{0};
    static constexpr uint64_t kHeldVoiceScoreOffset = uint64_t{1} << 51;

    // Any other value plays as LastNote.
    enum MonoPriority : int32_t
    {
        LowNote = 0,
        HighNote = 1,
        LastNote = 2,
    };
    enum class AssignMode
    {
        ReuseNote,  // a note goes back to the voice that played it last
        Rotate,     // notes walk through the voices in turn
    };
    // Score: the stamp of a released voice, stamp + 2^51 of a held one,
    // kNoCandidateScore (voice 0) when no voice can be stolen.
    struct StealChoice
    {
        uint32_t voice = 0;
        uint64_t score = kNoCandidateScore;
    };

    IVoiceManager();
    ~IVoiceManager() override = default;

    virtual void StealOneVoice(uint32_t voice);
    // The oldest released voice, else the oldest held one, among the usable voices
    // that are active and not stolen.
    virtual StealChoice FindVoiceToSteal() const;
    uint32_t GetActiveVoiceCount() const override { return activeVoices.GetCount(); }
    uint32_t GetBusyVoiceCount() const override { return activeVoices.GetCount() + deferredVoices.GetCount(); }
    uint32_t GetWaitingNoteCount() const override { return waitingCount; }

    // Hooks implemented by the synth.
    // Start the voice's modules on the note; legato: the voice already sounds
    // and is re-targeted rather than restarted.
    virtual void OnStartVoice(uint32_t voice, NoteInfo note, bool legato) = 0;
    virtual bool IsVoiceIdle(uint32_t voice) = 0;
    virtual void OnReleaseVoice(uint32_t voice) = 0;
    // The tuning client that filters note-ons; none here.
    virtual const MtsEspClient* GetTuningClient() const { return nullptr; }
    // Fade the voice out quickly.
    virtual void OnKillVoice(uint32_t voice) = 0;
    // The voice has become free.
    virtual void OnVoiceFinished(uint32_t /*voice*/) {}

    // Empties the active list, clears the voice records and the round-robin
    // counter. Held keys, key-down counters, the waiting and deferred lists
    // and the block counter stay (the owner clears the keys with ClearHeldKeys).
    virtual void Reset();
    virtual void NoteOn(NoteInfo note);
    virtual void PolyNoteOn(NoteInfo note);
    virtual void MonoNoteOn(NoteInfo note);
    virtual void StealForNote(NoteInfo note);
    // note.velocity is the release velocity.
    virtual void NoteOff(NoteInfo note);
    virtual void PolyNoteOff(NoteInfo note);
    virtual void MonoNoteOff(NoteInfo note);
    virtual void StartVoice(uint32_t voice, NoteInfo note, bool legato);
    virtual void StartGroup(uint32_t voice, NoteInfo note, bool legato);
    virtual void ReleaseVoice(uint32_t voice);
    // Frees idle voices, then replays the waiting notes whose key is still down
    // and drops those whose key has gone up.
    virtual void Update();
    // Fades out `count` voices, each the one FindVoiceToSteal gives; a stolen note
    // does not come back.
    virtual void StealExcessVoices(uint32_t count);

    uint32_t GetExcludedVoiceCount() const override { return 0; }

    // Block counter + 1, then the voices started in the previous block join
    // the active list.
    void BeginBlock();
    // One MIDI message; only note-on (0x9n) and note-off (0x8n, or 0x9n with
    // velocity 0) are handled, others and note numbers above 127 are ignored.
    void HandleNoteEvent(uint8_t status, uint8_t data1, uint8_t data2);
    // HandleNoteEvent for every MIDI event (type 1 or 2) of the queue, in order.
    void HandleNoteEvents(const dsp::EventQueue& queue);
    // The number of voices over budget by the newest measurements: with A
    // active voices, B and C the newest per-voice and base costs in percent,
    // projected = A B + C; above min(1.05 budget, 100) with B > 0.0001, the
    // smallest count that brings it under the budget (at most A); else 0, and
    // 0 while the limiter is disabled.
    uint32_t CountExcessVoices() const;
    // Steal flag := CountExcessVoices() > 0, then StealExcessVoices of that count less the
    // rendered voices already stolen (they are fading out). Returns the excess.
    uint32_t RunEndOfBlockCheck();

    // Configuration, between blocks or from the parameter step.
    // Usable voices 1 to VoiceCount (clamped); lowering it steals the sounding voices above.
    void SetPolyphony(uint32_t count);
    void SetMonoMode(bool on);
    // Voices per note 1 to VoiceCount (clamped).
    void SetUnisonSize(uint32_t size);
    void SetMonoPriority(int32_t priority) { monoPriority = priority; }
    void SetAssignMode(AssignMode mode) { assignMode = mode; }
    // The synth's play-mode parameters (plain values): unison above 0.5 plays
    // mono with the integer part of the voice count; otherwise play mode 0 to 3
    // gives 1, 1, 4 or 8 voices (mono with one).
    void ApplyPlayMode(float playMode, float unisonOn, float unisonVoiceCount);
    // Plain values: priority truncated; assign mode Rotate above 0.5; a CPU
    // limit above 0 percent enables the limiter with it, else disables it.
    void ApplyMonoPriority(float value) { SetMonoPriority(static_cast<int32_t>(value)); }
    void ApplyAssignMode(float value) { SetAssignMode(value <= 0.5f ? AssignMode::ReuseNote : AssignMode::Rotate); }
    void ApplyCpuLimit(float percent);

    // Fills the detune table in semitones: for each whole group of count voices
    // the spread -3/7, +3/7, -5/7, +5/7, -1/7, +1/7, -1, +1 of the amount (an odd
    // count puts 0 at the centre voice first); the rest is 0.
    static void ComputeUnisonDetune(uint32_t count, float amount, float (&table)[VoiceCount]);

    // Queries.
    std::span<const uint8_t> GetActiveVoices() const { return activeVoices.GetItems(); }
    std::span<const uint8_t> GetDeferredVoices() const { return deferredVoices.GetItems(); }
    std::span<const uint8_t> GetAllocatedVoices() const { return allocatedVoices.GetItems(); }
    std::span<const NoteInfo> GetWaitingNotes() const { return {waitingNotes, waitingCount}; }
    std::span<const NoteInfo> GetHeldKeys() const { return {heldKeys, heldKeyCount}; }
    const VoiceInfo& GetVoiceInfo(uint32_t voice) const { return voices[voice]; }
    uint8_t GetKeyDownCount(uint8_t note) const { return note < kNoteCount ? keyDown[note] : 0; }
    bool IsAnyKeyDown() const;
    // Forgets every held key and key-down counter.
    void ClearHeldKeys();
    uint32_t GetPolyphony() const { return polyphony; }
    uint32_t GetUnisonSize() const { return unisonSize; }
    bool IsMonoMode() const { return mono; }
    int32_t GetMonoPriority() const { return monoPriority; }
    AssignMode GetAssignMode() const { return assignMode; }
    uint64_t GetBlockCounter() const { return blockCounter; }
    uint32_t GetRoundRobinCounter() const { return roundRobin; }
    bool IsStealing() const { return stealFlag; }
    CpuUsageLimiter& GetCpuLimiter() { return limiter; }
    const CpuUsageLimiter& GetCpuLimiter() const { return limiter; }

protected:
    VoiceInfo& GetVoiceRecord(uint32_t voice) { return voices[voice]; }

private:
    uint32_t GroupStart(uint32_t voice) const { return voice - voice % unisonSize; }
    bool GroupFits(uint32_t start) const { return start + unisonSize - 1 <= VoiceCount - 1; }
    void StartWithAdmission(CpuUsageLimiter::Level level, uint32_t voice, NoteInfo note);
    bool IsWantedByPriority(uint8_t note) const;

    NoteInfo heldKeys[kMaxHeldKeys] = {};
    uint32_t heldKeyCount = 0;
    uint8_t keyDown[kNoteCount] = {};
    VoiceInfo voices[VoiceCount];
    VoiceList<VoiceCount> activeVoices;
    VoiceList<VoiceCount> allocatedVoices;
    VoiceList<VoiceCount> deferredVoices;
    NoteInfo waitingNotes[kMaxWaitingNotes] = {};
    uint32_t waitingCount = 0;
    CpuUsageLimiter limiter;
    uint64_t blockCounter = 1;
    uint32_t roundRobin = 0;
    uint32_t polyphony = VoiceCount;
    uint8_t unisonSize = DefaultUnisonSize;
    bool mono = false;
    int32_t monoPriority = LastNote;
    AssignMode assignMode = AssignMode::ReuseNote;
    bool stealFlag = false;
};

template <uint32_t N, typename V, uint32_t U>
IVoiceManager<N, V, U>::IVoiceManager()
    : limiter(this)
{
    for (V& voice : voices)
        voice.Clear();
    for (uint32_t v = 0; v < N; ++v)
        allocatedVoices.Append(static_cast<uint8_t>(v));
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::StealOneVoice(uint32_t voice)
{
    OnKillVoice(voice);
    voices[voice].stolen = true;
}

template <uint32_t N, typename V, uint32_t U>
typename IVoiceManager<N, V, U>::StealChoice IVoiceManager<N, V, U>::FindVoiceToSteal() const
{
    constexpr uint32_t kNone = ~uint32_t{0};
    uint32_t released = kNone, held = kNone;
    uint64_t releasedStamp = kNoCandidateScore, heldStamp = kNoCandidateScore;
    const uint32_t count = std::min<uint32_t>(polyphony & 0xFF, N);
    // Among equally old voices of one group the highest index wins.
    auto takes = [this](uint32_t v, uint64_t stamp, uint32_t best, uint64_t bestStamp) {
        return stamp < bestStamp ||
               (unisonSize > 1 && best != kNone && v > best && GroupStart(v) == GroupStart(best));
    };
    for (uint32_t v = 0; v < count; ++v) {
        const V& record = voices[v];
        if (!record.active || record.stolen)
            continue;
        if (record.released && takes(v, record.ageStamp, released, releasedStamp)) {
            released = v;
            releasedStamp = record.ageStamp;
        } else if (takes(v, record.ageStamp, held, heldStamp)) {
            held = v;
            heldStamp = record.ageStamp;
        }
    }
    if (released != kNone)
        return {released, releasedStamp};
    if (held != kNone)
        return {held, heldStamp + kHeldVoiceScoreOffset};
    return {0, kNoCandidateScore};
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::Reset()
{
    activeVoices.Clear();
    roundRobin = 0;
    for (V& voice : voices)
        voice.Clear();
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::NoteOn(NoteInfo note)
{
    if (mono)
        MonoNoteOn(note);
    else
        PolyNoteOn(note);
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::PolyNoteOn(NoteInfo note)
{
    const bool reuse = assignMode == AssignMode::ReuseNote;
    if (reuse) {
        // A voice still sounding the note (even releasing) is restarted in place.
        for (uint32_t i = 0; i < polyphony; ++i) {
            const uint32_t v = GroupStart(i % polyphony);
            const V& record = voices[v];
            if (record.active && record.note.note == note.note && !record.stolen) {
                StartGroup(v, note, true);
                return;
            }
        }
    }
    // Rotate asks for every note as a fresh one.
    const CpuUsageLimiter::Level level = limiter.Evaluate(reuse && note.replayed != 0);
    constexpr uint32_t kNone = ~uint32_t{0};
    uint32_t candidate = kNone;
    if (reuse && level == CpuUsageLimiter::StartNow) {
        // Prefer the idle voice that played this note last, without advancing the rotation.
        for (uint32_t i = 0; i < polyphony; ++i) {
            const uint32_t v = GroupStart(i % polyphony);
            if (!voices[v].active && voices[v].lastNote == note.note) {
                candidate = v;
                --roundRobin;
                break;
            }
        }
    }
    if (candidate == kNone && level != CpuUsageLimiter::NoRoom) {
        for (uint32_t i = 0; i < polyphony; ++i) {
            const uint32_t v = GroupStart((roundRobin + i) % polyphony);
            if (!voices[v].active) {
                candidate = v;
                break;
            }
        }
    }
    if (candidate != kNone && GroupFits(candidate)) {
        StartWithAdmission(level, candidate, note);
        return;
    }
    // No idle voice, or no room for another one.
    StealForNote(note);
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::StartWithAdmission(CpuUsageLimiter::Level level, uint32_t voice, NoteInfo note)
{
    switch (level) {
    case CpuUsageLimiter::StartNow:
        StartGroup(voice, note, false);
        break;
    case CpuUsageLimiter::RenderNextBlock: {
        // The voice pays its start cost now and is rendered from the next block.
        StartGroup(voice, note, false);
        const uint8_t* position = std::lower_bound(activeVoices.begin(), activeVoices.end(), voice);
        if (position != activeVoices.end())
            activeVoices.RemoveAt(static_cast<uint32_t>(position - activeVoices.begin()));
        deferredVoices.InsertSorted(static_cast<uint8_t>(voice));
        break;
    }
    case CpuUsageLimiter::Postpone:
        if (waitingCount < kMaxWaitingNotes)
            waitingNotes[waitingCount++] = note;
        break;
    case CpuUsageLimiter::NoRoom:
        break;
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::StealForNote(NoteInfo note)
{
    uint32_t voice = FindVoiceToSteal().voice;
    if (!GroupFits(voice))
        voice = 0;
    StartGroup(voice, note, true);
}

template <uint32_t N, typename V, uint32_t U>
bool IVoiceManager<N, V, U>::IsWantedByPriority(uint8_t note) const
{
    const uint8_t current = voices[0].note.note;
    switch (monoPriority) {
    case LowNote:
        return note <= current;
    case HighNote:
        return note >= current;
    default:
        return true;
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::MonoNoteOn(NoteInfo note)
{
    const V& first = voices[0];
    if (!first.active) {
        StartGroup(0, note, false);
    } else if (!first.released) {
        if (IsWantedByPriority(note.note))
            StartGroup(0, note, true);
    } else {
        for (uint32_t i = 0; i < unisonSize; ++i) {
            StartVoice(i, note, !IsVoiceIdle(i));
            ++roundRobin;
        }
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::NoteOff(NoteInfo note)
{
    if (mono)
        MonoNoteOff(note);
    else
        PolyNoteOff(note);
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::PolyNoteOff(NoteInfo note)
{
    for (uint32_t i = 0; i < N; ++i) {
        const uint32_t v = GroupStart(i);
        const V& record = voices[v];
        if (record.note.note == note.note && record.active && !record.released && !record.stolen) {
            for (uint32_t g = v; g < v + unisonSize && g < N; ++g) {
                voices[g].note.velocity = note.velocity;
                ReleaseVoice(g);
            }
            return;
        }
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::MonoNoteOff(NoteInfo note)
{
    const V& first = voices[0];
    if (first.note.note != note.note || !first.active || first.released)
        return;
    if (IsAnyKeyDown() && heldKeyCount > 0) {
        // Back to the most recently pressed key still down, whatever the priority.
        const NoteInfo back = heldKeys[heldKeyCount - 1];
        voices[0].note = back;
        for (uint32_t i = 0; i < unisonSize; ++i)
            OnStartVoice(i, back, true);
        return;
    }
    for (uint32_t i = 0; i < unisonSize; ++i) {
        voices[i].note.velocity = note.velocity;
        ReleaseVoice(i);
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::StartVoice(uint32_t voice, NoteInfo note, bool legato)
{
    V& record = voices[voice];
    // A voice that is not sounding cannot be taken over: it starts afresh and
    // joins the active list, so that Update frees it once it is idle.
    const bool takeOver = legato && record.active;
    record.note = note;
    record.active = true;
    record.ageStamp = blockCounter;
    record.released = false;
    record.stolen = false;
    record.lastNote = note.note;
    if (!takeOver)
        activeVoices.InsertSorted(static_cast<uint8_t>(voice));
    OnStartVoice(voice, note, takeOver);
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::StartGroup(uint32_t voice, NoteInfo note, bool legato)
{
    const uint32_t start = GroupStart(voice);
    for (uint32_t v = start; v < start + unisonSize && v < N; ++v) {
        StartVoice(v, note, legato);
        ++roundRobin;
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::ReleaseVoice(uint32_t voice)
{
    OnReleaseVoice(voice);
    voices[voice].released = true;
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::Update()
{
    for (uint32_t i = 0; i < activeVoices.GetCount();) {
        const uint8_t v = activeVoices[i];
        if (IsVoiceIdle(v)) {
            voices[v].active = false;
            voices[v].stolen = false;
            OnVoiceFinished(v);
            activeVoices.RemoveAt(i);
        } else {
            ++i;
        }
    }
    // Notes that go back into the list while replaying wait for the next block.
    const uint32_t replays = waitingCount;
    for (uint32_t r = 0; r < replays && waitingCount > 0; ++r) {
        NoteInfo note = waitingNotes[0];
        std::copy(waitingNotes + 1, waitingNotes + waitingCount, waitingNotes);
        --waitingCount;
        note.replayed = 1;
        if (keyDown[note.note] > 0)
            NoteOn(note);
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::StealExcessVoices(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const StealChoice choice = FindVoiceToSteal();
        // Every active voice is already fading out: the search's answer, voice 0, may
        // not even sound, and killing it again would mark a free voice stolen.
        if (choice.score == kNoCandidateScore)
            break;
        StealOneVoice(choice.voice);
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::BeginBlock()
{
    ++blockCounter;
    // Every deferred voice still started joins the active list, also one whose
    // key went up meanwhile: it plays its release and Update frees it once idle.
    for (const uint8_t v : deferredVoices) {
        if (voices[v].active)
            activeVoices.InsertSorted(v);
    }
    deferredVoices.Clear();
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::HandleNoteEvent(uint8_t status, uint8_t data1, uint8_t data2)
{
    const uint8_t kind = status & 0xF0;
    if ((kind != 0x80 && kind != 0x90) || data1 >= kNoteCount)
        return;
    const NoteInfo note{data1, data2, static_cast<uint8_t>(status & 0x0F), 0};
    if (kind == 0x90 && data2 > 0) {
        const MtsEspClient* tuning = GetTuningClient();
        if (tuning != nullptr && tuning->ShouldFilterNote(note.note, note.channel))
            return;
        const NoteInfo* held = std::find_if(heldKeys, heldKeys + heldKeyCount,
                                            [&](const NoteInfo& key) { return key.note == data1; });
        if (held == heldKeys + heldKeyCount && heldKeyCount < kMaxHeldKeys)
            heldKeys[heldKeyCount++] = note;
        // In mono play a repeated note-on of a held key does not count twice.
        if (!(mono && keyDown[data1] > 0) && keyDown[data1] < 255)
            ++keyDown[data1];
        NoteOn(note);
        return;
    }
    // A waiting note of this key stays in the list until the replay drops it.
    if (keyDown[data1] > 0)
        --keyDown[data1];
    NoteInfo* held = std::find_if(heldKeys, heldKeys + heldKeyCount,
                                  [&](const NoteInfo& key) { return key.note == data1; });
    if (held != heldKeys + heldKeyCount) {
        std::copy(held + 1, heldKeys + heldKeyCount, held);
        --heldKeyCount;
    }
    NoteOff(note);
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::HandleNoteEvents(const dsp::EventQueue& queue)
{
    for (uint32_t i = 0; i < queue.count && i < dsp::EventQueue::kCapacity; ++i) {
        const dsp::EngineEvent& event = queue.events[i];
        if (event.type == 1 || event.type == 2)
            HandleNoteEvent(event.status, event.data1, event.data2);
    }
}

template <uint32_t N, typename V, uint32_t U>
uint32_t IVoiceManager<N, V, U>::CountExcessVoices() const
{
    if (!limiter.IsEnabled())
        return 0;
    const double percent = static_cast<double>(limiter.GetScale()) * 100.0;
    const double perVoice = static_cast<double>(limiter.GetNewestVoiceCost()) * percent;
    const double base = static_cast<double>(limiter.GetNewestBaseCost()) * percent;
    const double budget = limiter.GetBudget();
    const uint32_t active = activeVoices.GetCount();
    const double projected = active * perVoice + base;
    if (!(projected > std::min(1.05 * budget, 100.0) && perVoice > 0.0001))
        return 0;
    const double excess = std::ceil((projected - budget) / perVoice);
    if (excess <= 0.0)
        return 0;
    return excess > active ? active : static_cast<uint32_t>(excess);
}

template <uint32_t N, typename V, uint32_t U>
uint32_t IVoiceManager<N, V, U>::RunEndOfBlockCheck()
{
    const uint32_t count = CountExcessVoices();
    stealFlag = count > 0;
    // Voices stolen earlier and still fading out already count towards the excess.
    const uint32_t leaving = static_cast<uint32_t>(
        std::count_if(activeVoices.begin(), activeVoices.end(), [this](uint8_t v) { return voices[v].stolen; }));
    StealExcessVoices(count > leaving ? count - leaving : 0);
    return count;
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::SetPolyphony(uint32_t count)
{
    count = std::clamp<uint32_t>(count, 1, N);
    allocatedVoices.Clear();
    for (uint32_t v = 0; v < count; ++v)
        allocatedVoices.Append(static_cast<uint8_t>(v));
    const bool lower = count < polyphony;
    polyphony = count;
    if (!lower)
        return;
    for (const uint8_t v : activeVoices) {
        if (v >= count)
            StealOneVoice(v);
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::SetMonoMode(bool on)
{
    if (mono && !on) {
        for (uint32_t v = 1; v < unisonSize; ++v)
            StealOneVoice(v);
    } else if (!mono && on) {
        for (const uint8_t v : activeVoices)
            StealOneVoice(v);
    }
    mono = on;
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::SetUnisonSize(uint32_t size)
{
    size = std::clamp<uint32_t>(size, 1, N);
    const uint32_t current = unisonSize;
    if (size == 1) {
        for (uint32_t g = 0; g < polyphony / current; ++g) {
            for (uint32_t v = current * g + 1; v < current * g + current; ++v)
                StealOneVoice(v);
        }
        unisonSize = 1;
    } else if (size != current) {
        for (uint32_t s = 0; s < polyphony; s += current) {
            if (!voices[s].active)
                continue;
            for (uint32_t v = s + 1; v < s + current && v < N; ++v)
                StealOneVoice(v);
        }
        roundRobin = 0;
        unisonSize = static_cast<uint8_t>(size);
    }
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::ApplyPlayMode(float playMode, float unisonOn, float unisonVoiceCount)
{
    if (unisonOn > 0.5f) {
        const uint32_t count = unisonVoiceCount > 0.0f ? static_cast<uint32_t>(unisonVoiceCount) : 0;
        SetPolyphony(count);
        SetMonoMode(true);
        SetUnisonSize(count);
        return;
    }
    static constexpr uint32_t kVoicesOfPlayMode[4] = {1, 1, 4, 8};
    const int32_t mode = std::clamp(static_cast<int32_t>(playMode), 0, 3);
    const uint32_t count = std::min(kVoicesOfPlayMode[mode], N);
    SetPolyphony(count);
    SetMonoMode(count == 1);
    SetUnisonSize(1);
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::ApplyCpuLimit(float percent)
{
    limiter.SetEnabled(percent > 0.0f);
    limiter.SetBudget(percent > 0.0f ? percent : 0.0f);
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::ComputeUnisonDetune(uint32_t count, float amount, float (&table)[N])
{
    std::fill(table, table + N, 0.0f);
    if (count == 0)
        return;
    static constexpr float kSpread[8] = {-3.0f / 7.0f, 3.0f / 7.0f, -5.0f / 7.0f, 5.0f / 7.0f,
                                         -1.0f / 7.0f, 1.0f / 7.0f, -1.0f,        1.0f};
    const bool odd = count % 2 != 0;
    for (uint32_t g = 0; g < N / count; ++g) {
        for (uint32_t j = 0; j < count; ++j) {
            if (!odd)
                table[g * count + j] = amount * kSpread[j % 8];
            else
                table[g * count + j] = j == 0 ? 0.0f : amount * kSpread[(j - 1) % 8];
        }
    }
}

template <uint32_t N, typename V, uint32_t U>
bool IVoiceManager<N, V, U>::IsAnyKeyDown() const
{
    return std::any_of(keyDown, keyDown + kNoteCount, [](uint8_t count) { return count > 0; });
}

template <uint32_t N, typename V, uint32_t U>
void IVoiceManager<N, V, U>::ClearHeldKeys()
{
    heldKeyCount = 0;
    std::fill(keyDown, keyDown + kNoteCount, uint8_t{0});
}

}  // namespace Vellmar::engine
