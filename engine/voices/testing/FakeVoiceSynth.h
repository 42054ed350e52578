/*
 * Drives a voice manager of eight voices without audio and logs what it asks of its synth. Notes
 * enter through On and Off as MIDI status bytes, and the manager answers through the overridden
 * hooks, which append to the public vectors in call order. The idle flags stand for the sound
 * itself: a start clears a voice's flag, a kill or EndSound sets it, and the manager reads it back
 * through IsVoiceIdle.
 */
#pragma once

#include "engine/voices/IVoiceManager.h"

#include <vector>

namespace Vellmar::engine::testing {

using VoiceManager = IVoiceManager<8, VoiceInfoT<NoteInfo>, 1>;

// Records every hook call; a voice reads idle once killed or once the test
// ends its sound.
class FakeVoiceSynth : public VoiceManager
{
public:
    struct Start
    {
        uint32_t voice;
        uint8_t note;
        bool legato;
        bool operator==(const Start&) const = default;
    };

    void OnStartVoice(uint32_t voice, NoteInfo note, bool legato) override
    {
        starts.push_back({voice, note.note, legato});
        idle[voice] = false;
    }
    bool IsVoiceIdle(uint32_t voice) override { return idle[voice]; }
    void OnReleaseVoice(uint32_t voice) override { releases.push_back(voice); }
    const MtsEspClient* GetTuningClient() const override { return tuning; }
    void OnKillVoice(uint32_t voice) override
    {
        kills.push_back(voice);
        // A killed voice falls silent at once, whereas OnReleaseVoice leaves the flag alone
        // because a released voice may still sound.
        idle[voice] = true;
    }
    void OnVoiceFinished(uint32_t voice) override { finished.push_back(voice); }

    void On(uint8_t note, uint8_t velocity = 100, uint8_t channel = 0)
    {
        // The channel fills the low four bits of the status byte, so channel 2 gives 0x92; a value
        // above 15 would spill into the message type.
        HandleNoteEvent(static_cast<uint8_t>(0x90 | channel), note, velocity);
    }
    void Off(uint8_t note, uint8_t velocity = 64, uint8_t channel = 0)
    {
        HandleNoteEvent(static_cast<uint8_t>(0x80 | channel), note, velocity);
    }
    // The sound of the voice has ended; Update frees it.
    void EndSound(uint32_t voice) { idle[voice] = true; }
    void EndAllSounds()
    {
        for (bool& voiceIdle : idle)
            voiceIdle = true;
    }
    // Returns a copy, so a test can compare the list from before an event with the one after it.
    std::vector<uint8_t> Active() const { return {GetActiveVoices().begin(), GetActiveVoices().end()}; }
    std::vector<uint8_t> Deferred() const { return {GetDeferredVoices().begin(), GetDeferredVoices().end()}; }
    uint8_t NoteOf(uint32_t voice) const { return GetVoiceInfo(voice).note.note; }
    // Empties the logs only; the idle flags and the tuning client stay as they are.
    void ClearCalls()
    {
        starts.clear();
        releases.clear();
        kills.clear();
        finished.clear();
    }

    std::vector<Start> starts;
    std::vector<uint32_t> releases;
    std::vector<uint32_t> kills;
    std::vector<uint32_t> finished;
    // One flag per voice of the VoiceManager alias, so the size must follow its voice count.
    bool idle[8] = {};
    const MtsEspClient* tuning = nullptr;
};

}  // namespace Vellmar::engine::testing
