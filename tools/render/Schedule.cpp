/*
 * Builds the timed lists of MIDI messages and parameter changes that a render plays, from a parsed
 * sequence or from the built-in demo. For the engine, controller messages become parameter changes
 * where a parameter of the right name exists; for the plug-in, the messages all stay MIDI. The
 * demo variants then add their settings and sort again. Concert pitch and command-line settings
 * are inserted into a finished schedule at time zero, and their place among the other start values
 * decides which one comes last. Stable sorting keeps that order for equal times.
 */
#include "tools/render/Schedule.h"

#include "tools/render/EngineHost.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Vellmar::RenderTool {

namespace {

// The MIDI controllers that have a parameter to go to on the engine route. A message of kind kNone
// stays MIDI.
enum class Controller
{
    kNone,
    kPitchBend,
    kModWheel,
    kSustain,
    kAfterTouch,
};

Controller ControllerOf(const MidiMessage& message)
{
    // The mask removes the channel from the status byte, so a controller on any channel ends up at
    // the same parameter.
    switch (message.bytes[0] & 0xF0)
    {
        case 0xE0: return Controller::kPitchBend;
        case 0xD0: return Controller::kAfterTouch;
        case 0xB0:
            if (message.bytes[1] == 1)
                return Controller::kModWheel;
            if (message.bytes[1] == 64)
                return Controller::kSustain;
            return Controller::kNone;
        default: return Controller::kNone;
    }
}

// Gives an empty name for kNone, so ScheduleSequence rules that kind out before it looks a
// parameter up.
std::string_view ParameterOf(Controller controller)
{
    switch (controller)
    {
        case Controller::kPitchBend: return kPitchBendParameter;
        case Controller::kModWheel: return kModWheelParameter;
        case Controller::kSustain: return kSustainParameter;
        case Controller::kAfterTouch: return kAfterTouchParameter;
        case Controller::kNone: break;
    }
    return {};
}

float ControllerValue(Controller controller, const MidiMessage& message)
{
    switch (controller)
    {
        // The low seven bits come first in a bend message. Bytes 0 and 64 give 64 << 7 = 8192, the
        // centre, which becomes 0.5.
        case Controller::kPitchBend: return PitchBendToNormalized(message.bytes[1] | (uint32_t{message.bytes[2]} << 7));
        // The pedal is a switch here: 63 is still up and 64 is down, with no values between.
        case Controller::kSustain: return message.bytes[2] >= 64 ? 1.0f : 0.0f;
        case Controller::kModWheel: return message.bytes[2] / 127.0f;
        // Channel pressure has just one data byte, so its value is in the first one, unlike the
        // control changes above.
        case Controller::kAfterTouch: return message.bytes[1] / 127.0f;
        case Controller::kNone: break;
    }
    return 0.0f;
}

// Both lists are sorted separately, and entries with equal times keep the order in which they were
// added. An unstable sort could swap two values for the same parameter at one time and change
// which comes last.
void SortByTime(Schedule& schedule)
{
    std::stable_sort(schedule.midi.begin(), schedule.midi.end(),
                     [](const MidiMessage& a, const MidiMessage& b) { return a.seconds < b.seconds; });
    std::stable_sort(schedule.parameters.begin(), schedule.parameters.end(),
                     [](const TimedParameter& a, const TimedParameter& b) { return a.seconds < b.seconds; });
}

std::string Lowercase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The demo at 120 bpm: a quarter note is half a second.
struct DemoNote
{
    double on;
    double off;
    uint8_t note;
    uint8_t velocity;
};

// Each chord ends 0.05 s before the next begins, so a note that both share, such as 52 in the
// first two, is released before it is struck again.
constexpr DemoNote kDemoNotes[] = {
    // Chords, one per second: Cmaj7, Am7, Fmaj7, G7.
    {0.0, 0.95, 48, 96}, {0.0, 0.95, 52, 90}, {0.0, 0.95, 55, 90}, {0.0, 0.95, 59, 84},
    {1.0, 1.95, 45, 96}, {1.0, 1.95, 48, 90}, {1.0, 1.95, 52, 90}, {1.0, 1.95, 55, 84},
    {2.0, 2.95, 41, 96}, {2.0, 2.95, 45, 90}, {2.0, 2.95, 48, 90}, {2.0, 2.95, 52, 84},
    {3.0, 3.95, 43, 96}, {3.0, 3.95, 47, 90}, {3.0, 3.95, 50, 90}, {3.0, 3.95, 53, 84},
    // A C minor chord held under the arpeggiator.
    {4.0, 7.9, 48, 100}, {4.0, 7.9, 51, 100}, {4.0, 7.9, 55, 100}, {4.0, 7.9, 58, 100},
    // An overlapping mono line that glides, bent up at its end.
    {8.0, 8.6, 60, 100}, {8.5, 9.1, 67, 100}, {9.0, 9.6, 63, 100}, {9.5, 11.0, 72, 100},
};

// Equals the last note's end in the table above; the two must change together.
constexpr double kDemoLengthSeconds = 11.0;

// The times follow the sections of the note table: chords at 0, arpeggiator at 4 and mono line at
// 8, so moving the notes means moving these rows as well. Values are normalized and are not
// range-checked on the way into the schedule. The module type 1.5 / 18 is what
// SteppedNormalized(1, 18) gives.
constexpr DemoSetting kDemoSettings[] = {
    {0.0, {"PlayMode", ""}, 0.875f},  // 8 voices
    // The construction defaults leave the filter almost closed and the oscillator's
    // sources silent: open the filter, sound the saw and square, hold the notes.
    {0.0, {"Cutoff", ""}, 0.7f},
    {0.0, {"AmpEnvs", "Sustain"}, 0.8f},
    {0.0, {"KestrolynVCO", "VolumeSaw"}, 0.8f},
    {0.0, {"KestrolynVCO", "VolumeSquare"}, 0.4f},
    {0.0, {"FX", "Enable"}, 1.0f},
    {0.0, {"FX1", "ModuleType"}, 1.5f / 18.0f},  // a reverb in the first slot
    {0.0, {"FX1", "Dry_Wet"}, 0.3f},
    {0.0, {"FX1_Reverb", "Decay"}, 0.6f},
    {0.0, {"Arp", "OffOn"}, 0.0f},
    {0.0, {"Arp", "RateUnSynced"}, 0.65f},  // its default is one step in 10 s
    {0.0, {"Glider", "Time"}, 0.0f},
    {4.0, {"Arp", "OffOn"}, 1.0f},
    {8.0, {"Arp", "OffOn"}, 0.0f},
    {8.0, {"PlayMode", ""}, 0.0f},  // mono
    {8.0, {"Glider", "Time"}, 0.35f},
};

// The same performance through the plug-in, whose default sound already plays:
// parameters by the titles hosts see.
constexpr DemoSetting kPluginDemoSettings[] = {
    {0.0, {"Play Mode", ""}, 0.875f},  // 8 voices
    {0.0, {"Master Volume", ""}, 0.7f},  // headroom for the chords and the reverb
    {0.0, {"FX Enable", ""}, 1.0f},
    {0.0, {"FX 1 Module Type", ""}, 1.5f / 18.0f},
    {0.0, {"FX 1 Dry/Wet", ""}, 0.3f},
    {0.0, {"FX 1 Reverb Decay", ""}, 0.6f},
    {0.0, {"Arpeggiator", ""}, 0.0f},
    {0.0, {"Arpeggiator MIDI Sync", ""}, 0.0f},  // its own rate, not the host's beat
    {0.0, {"Arpeggiator Free Rate", ""}, 0.65f},
    {0.0, {"Glide Time", ""}, 0.0f},
    {4.0, {"Arpeggiator", ""}, 1.0f},
    {8.0, {"Arpeggiator", ""}, 0.0f},
    {8.0, {"Play Mode", ""}, 0.0f},  // mono
    {8.0, {"Glide Time", ""}, 0.35f},
};

}  // namespace

// The centre 8192 has 8192 steps below it but only 8191 above, so each side has its own divisor.
// That makes 0, 8192 and 16383 land exactly on 0, 0.5 and 1; dividing by 8192 on both sides would
// stop the top at about 0.99994. Larger input is clamped to 16383.
float PitchBendToNormalized(uint32_t value14)
{
    const double offset = static_cast<double>(std::min<uint32_t>(value14, 16383)) - 8192.0;
    const double bend = offset >= 0.0 ? offset / 8191.0 : offset / 8192.0;
    return static_cast<float>((bend + 1.0) * 0.5);
}

// Returns the middle of a step, so that rounding can't tip the value into a neighbouring step of
// equal width: step 1 of 18 gives 1.5 / 18, about 0.083. The value must be below the count, since
// 18 of 18 would already give more than 1. A count of zero gives 0.
float SteppedNormalized(uint32_t value, uint32_t count)
{
    return count == 0 ? 0.0f : static_cast<float>((value + 0.5) / count);
}

// Sends each message to exactly one of the two lists. A controller whose parameter is found
// becomes a parameter change and is not also kept as MIDI, which would deliver the same movement
// twice.
Schedule ScheduleSequence(const MidiSequence& sequence, std::span<const std::string> names,
                          std::vector<std::string>& notes)
{
    Schedule schedule;
    schedule.timing = sequence;
    // The timing copy keeps the tempo map, division and length; its messages are dropped because
    // they are sorted into the schedule's own lists.
    schedule.timing.messages.clear();
    std::set<Controller> reported;
    for (const MidiMessage& message : sequence.messages)
    {
        const Controller controller = ControllerOf(message);
        if (controller != Controller::kNone)
        {
            const std::string_view name = ParameterOf(controller);
            if (std::optional<uint32_t> index = FindParameter(names, name))
            {
                schedule.parameters.push_back({message.seconds, *index, ControllerValue(controller, message)});
                continue;
            }
            // The insertion succeeds only for the first message of each kind, so a long wheel
            // movement gives one note instead of hundreds.
            if (reported.insert(controller).second)
                notes.push_back("the engine has no parameter \"" + std::string(name) +
                                "\"; its controller messages go as MIDI");
        }
        schedule.midi.push_back(message);
    }
    SortByTime(schedule);
    return schedule;
}

MidiSequence MakeDemoSequence()
{
    MidiSequence sequence;
    sequence.format = 0;
    sequence.trackCount = 1;
    sequence.division = 480;
    sequence.tempoMap.push_back({});
    auto add = [&](double seconds, uint8_t status, uint8_t data1, uint8_t data2) {
        MidiMessage message;
        message.seconds = seconds;
        // 480 ticks per quarter at two quarters a second make 960 ticks per second, so 0.95 s is
        // tick 912. This factor has to match the division and the tempo.
        message.tick = static_cast<uint64_t>(std::llround(seconds * 960.0));
        message.bytes[0] = status;
        message.bytes[1] = data1;
        message.bytes[2] = data2;
        sequence.messages.push_back(message);
    };
    for (const DemoNote& note : kDemoNotes)
    {
        add(note.on, 0x90, note.note, note.velocity);
        add(note.off, 0x80, note.note, 0);
    }
    // The modulation wheel up and down over the chords.
    for (int step = 0; step <= 20; ++step)
    {
        // Climbs in steps of 6 from 0 to 60 at step 10 and falls back to 0 at step 20, which
        // covers 1 to 3 s.
        const int value = step <= 10 ? step * 6 : (20 - step) * 6;
        add(1.0 + step * 0.1, 0xB0, 1, static_cast<uint8_t>(value));
    }
    // A bend of the last note up and back.
    for (int step = 0; step <= 10; ++step)
    {
        const double shape = step <= 5 ? step / 5.0 : (10 - step) / 5.0;
        // Scaling by 8191 puts the peak at 8192 + 8191 = 16383, the largest 14-bit value. With
        // 8192 it would be 16384, whose high part no longer fits into seven bits.
        const uint32_t value = 8192 + static_cast<uint32_t>(std::lround(shape * 8191.0));
        add(10.0 + step * 0.05, 0xE0, static_cast<uint8_t>(value & 0x7F), static_cast<uint8_t>(value >> 7));
    }
    // The messages were added group by group, and even the overlapping notes are out of order: the
    // first mono note ends at 8.6 s but is added before the second starts at 8.5 s.
    std::stable_sort(sequence.messages.begin(), sequence.messages.end(),
                     [](const MidiMessage& a, const MidiMessage& b) { return a.seconds < b.seconds; });
    sequence.lengthSeconds = kDemoLengthSeconds;
    return sequence;
}

std::span<const DemoSetting> GetDemoSettings() { return kDemoSettings; }

namespace {

// Adds the settings whose fragments match a parameter name. One without a match is skipped with a
// note and does not fail the demo, because engines differ in what they offer.
void AddDemoSettings(Schedule& schedule, std::span<const DemoSetting> settings, std::span<const std::string> names,
                     std::string_view subject, std::vector<std::string>& notes)
{
    std::set<std::string> reported;
    for (const DemoSetting& setting : settings)
    {
        if (std::optional<uint32_t> index = SearchParameter(names, setting.fragments))
        {
            schedule.parameters.push_back({setting.seconds, *index, setting.value});
            continue;
        }
        std::string wanted = "\"" + std::string(setting.fragments[0]) + "\"";
        if (!setting.fragments[1].empty())
            wanted += " and \"" + std::string(setting.fragments[1]) + "\"";
        // Keyed by the wording, so a parameter set at several times, like the glide time at 0 and
        // 8 s, is reported once.
        if (reported.insert(wanted).second)
            notes.push_back("demo: " + std::string(subject) + " has no parameter named with " + wanted +
                            "; that setting is skipped");
    }
    // The settings were appended behind controller changes that may already be in the list, such
    // as the wheel movement from 1 to 3 s, so the list needs sorting again.
    SortByTime(schedule);
}

}  // namespace

// The sequence goes in first, so at equal times a demo setting follows a controller change.
Schedule ScheduleDemo(std::span<const std::string> names, std::vector<std::string>& notes)
{
    Schedule schedule = ScheduleSequence(MakeDemoSequence(), names, notes);
    AddDemoSettings(schedule, kDemoSettings, names, "the engine", notes);
    return schedule;
}

// Needs no parameter names, because nothing is translated: bends, wheel and pedal remain MIDI
// messages and the parameter list starts empty.
Schedule SchedulePluginSequence(const MidiSequence& sequence)
{
    Schedule schedule;
    schedule.timing = sequence;
    schedule.timing.messages.clear();
    schedule.midi = sequence.messages;
    SortByTime(schedule);
    return schedule;
}

std::span<const DemoSetting> GetPluginDemoSettings() { return kPluginDemoSettings; }

Schedule SchedulePluginDemo(std::span<const std::string> titles, std::vector<std::string>& notes)
{
    Schedule schedule = SchedulePluginSequence(MakeDemoSequence());
    AddDemoSettings(schedule, kPluginDemoSettings, titles, "the plug-in", notes);
    return schedule;
}

// Puts the centred bend and the 440 Hz tuning in front of everything else, so that a start value
// from the music, the demo or the command line comes later and wins. This holds whether it is
// called before or after AddSettings. A name the engine lacks is passed over silently.
void AddConcertPitch(Schedule& schedule, std::span<const std::string> names)
{
    std::vector<TimedParameter> start;
    for (const auto& [name, value] : {std::pair{kPitchBendParameter, kCentredBend}, std::pair{kFineTuneParameter, kFineTune440Hz}})
        if (std::optional<uint32_t> index = FindParameter(names, name))
            start.push_back({0.0, *index, value});
    schedule.parameters.insert(schedule.parameters.begin(), start.begin(), start.end());
}

// Collects the values first and touches the schedule only when the whole list is valid, so a
// failure leaves it as it was. If a name is given twice, both values are kept in order and the
// later one comes last.
bool AddSettings(Schedule& schedule, std::span<const std::pair<std::string, float>> settings,
                 std::span<const std::string> names, std::string& error, std::string_view subject)
{
    std::vector<TimedParameter> added;
    for (const auto& [name, value] : settings)
    {
        // Written as a negated range so that NaN, for which every comparison is false, is refused
        // too.
        if (!(value >= 0.0f && value <= 1.0f))
        {
            error = "--set " + name + ": the value must be a normalized value from 0 to 1";
            return false;
        }
        std::optional<uint32_t> index = FindParameter(names, name);
        if (!index)
        {
            error = std::string(subject) + " has no parameter \"" + name + "\"";
            std::vector<std::string> similar;
            const std::string wanted = Lowercase(name);
            // Ignores case and accepts a match anywhere in the name, so "gai" suggests "Gain".
            for (const std::string& candidate : names)
                if (!candidate.empty() && Lowercase(candidate).find(wanted) != std::string::npos)
                    similar.push_back(candidate);
            if (!similar.empty())
            {
                error += "; names containing it:";
                // At most ten names are listed; with 13 matches the message ends in "and 3 more".
                for (size_t i = 0; i < similar.size() && i < 10; ++i)
                    error += " \"" + similar[i] + "\"";
                if (similar.size() > 10)
                    error += " and " + std::to_string(similar.size() - 10) + " more";
            }
            return false;
        }
        added.push_back({0.0, *index, value});
    }
    // After every start value of the schedule, before its later changes.
    const auto firstLater = std::find_if(schedule.parameters.begin(), schedule.parameters.end(),
                                         [](const TimedParameter& parameter) { return parameter.seconds > 0.0; });
    schedule.parameters.insert(firstLater, added.begin(), added.end());
    return true;
}

}  // namespace Vellmar::RenderTool
