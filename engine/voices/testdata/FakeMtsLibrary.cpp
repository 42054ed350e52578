// A tuning library for tests: the client functions the engine binds, plus
// FakeMts_ controls that let a test play the tuning master.
#include <cmath>

// C linkage keeps the exported names unmangled, so a lookup by plain name finds them, and default
// visibility keeps them exported even when the build hides symbols.
#define FAKE_MTS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kNotes = 128;
constexpr int kChannels = 16;

// Note 69 gives 440 Hz and twelve notes halve or double it: note 57 gives 440 * 2^-1 = 220 Hz.
double EqualTempered(int note)
{
    return 440.0 * std::exp2((note - 69) / 12.0);
}

// Starts with no master and equal-tempered tables.
struct State
{
    State()
    {
        for (int n = 0; n < kNotes; ++n) {
            global[n] = EqualTempered(n);
            // The reference to a whole row lets the loop write each channel's table in place.
            for (double(&table)[kNotes] : channel)
                table[n] = EqualTempered(n);
        }
    }

    bool master = false;
    int clients = 0;
    double global[kNotes] = {};
    double channel[kChannels][kNotes] = {};
    bool filterGlobal[kNotes] = {};
    bool filterChannel[kChannels][kNotes] = {};
    bool multiChannel[kChannels] = {};
};

State state;

// A note byte above 127 arrives negative where char is signed, so the lower bound matters as much
// as the upper one.
bool ValidNote(int note)
{
    return note >= 0 && note < kNotes;
}

bool ValidChannel(int channel)
{
    return channel >= 0 && channel < kChannels;
}

}  // namespace

// Client functions.
FAKE_MTS_EXPORT void MTS_RegisterClient()
{
    ++state.clients;
}

FAKE_MTS_EXPORT void MTS_DeregisterClient()
{
    --state.clients;
}

#ifndef FAKE_MTS_WITHOUT_MASTER
// A build with FAKE_MTS_WITHOUT_MASTER does not export this symbol, so a test can see how a lookup
// by name copes without it.
FAKE_MTS_EXPORT bool MTS_HasMaster()
{
    return state.master;
}
#endif

FAKE_MTS_EXPORT bool MTS_ShouldFilterNote(char note)
{
    return ValidNote(note) && state.filterGlobal[static_cast<int>(note)];
}

FAKE_MTS_EXPORT const double* MTS_GetTuningTable()
{
    // Points into the live state: a later FakeMts_SetFrequency shows through a pointer fetched
    // earlier, and FakeMts_Reset rewrites the same storage.
    return state.global;
}

FAKE_MTS_EXPORT const char* MTS_GetScaleName()
{
    return "Fake scale";
}

#ifndef FAKE_MTS_WITHOUT_CHANNELS
FAKE_MTS_EXPORT bool MTS_ShouldFilterNoteMultiChannel(char note, char channel)
{
    return ValidNote(note) && ValidChannel(channel) && state.filterChannel[static_cast<int>(channel)][static_cast<int>(note)];
}

FAKE_MTS_EXPORT const double* MTS_GetMultiChannelTuningTable(char channel)
{
    // The table is handed out whether or not multi-channel tuning is on for the channel; only a
    // channel outside 0 to 15 gives null.
    return ValidChannel(channel) ? state.channel[static_cast<int>(channel)] : nullptr;
}

FAKE_MTS_EXPORT bool MTS_UseMultiChannelTuning(char channel)
{
    return ValidChannel(channel) && state.multiChannel[static_cast<int>(channel)];
}
#endif

// Controls.
FAKE_MTS_EXPORT void FakeMts_Reset()
{
    // Registrations belong to clients that outlive a reset, so their count is carried over;
    // otherwise a later deregistration would take it below zero.
    const int clients = state.clients;
    state = State{};
    state.clients = clients;
}

FAKE_MTS_EXPORT void FakeMts_SetMaster(bool present)
{
    state.master = present;
}

// channel -1: the global table.
FAKE_MTS_EXPORT void FakeMts_SetFrequency(int channel, int note, double hz)
{
    if (!ValidNote(note))
        return;
    // Every negative channel selects the global table, while 16 and above changes nothing.
    if (channel < 0)
        state.global[note] = hz;
    else if (ValidChannel(channel))
        state.channel[channel][note] = hz;
}

// channel -1: the global filter.
FAKE_MTS_EXPORT void FakeMts_SetFilter(int channel, int note, bool filtered)
{
    if (!ValidNote(note))
        return;
    if (channel < 0)
        state.filterGlobal[note] = filtered;
    else if (ValidChannel(channel))
        state.filterChannel[channel][note] = filtered;
}

FAKE_MTS_EXPORT void FakeMts_SetMultiChannel(int channel, bool on)
{
    if (ValidChannel(channel))
        state.multiChannel[channel] = on;
}

FAKE_MTS_EXPORT int FakeMts_GetClientCount()
{
    return state.clients;
}
