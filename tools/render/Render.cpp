/*
 * Turns command-line arguments into a render and writes the result as a stereo WAV file.
 * ParseCommandLine fills the options and rejects combinations that cannot work; RunRender then
 * loads the music and the host, builds a schedule and steps through it block by block. The engine
 * and a plug-in sit behind the same RenderHost interface, so after the schedule and its settings
 * the path is common to both. A host must be prepared before its block size and outputs are used,
 * and finished after the last block.
 */
#include "tools/render/Render.h"

#include "tools/render/EngineHost.h"
#include "tools/render/MidiFile.h"
#include "tools/render/Schedule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace Vellmar::RenderTool {

namespace {

// The defaults stated here are set elsewhere and must be kept in step with them. ParseCommandLine
// sets no engine path of its own, so the default has to be in the options before it is called.
constexpr std::string_view kUsage =
    "usage: kestrolyn_render [--engine PATH | --plugin BUNDLE] (--midi FILE | --demo)\n"
    "                        [--set NAME=VALUE ...] [--rate HZ] [--seconds S]\n"
    "                        [--format float|pcm16] --out FILE.wav\n"
    "       kestrolyn_render [--engine PATH | --plugin BUNDLE] --list-parameters\n"
    "\n"
    "  --engine PATH       engine library to load (default: the one in the build tree)\n"
    "  --plugin BUNDLE     host a VST3 bundle instead, as a plug-in host does; its\n"
    "                      parameters are named by the titles it shows hosts\n"
    "  --midi FILE         Standard MIDI File to play (format 0 or 1)\n"
    "  --demo              play the built-in demo phrase\n"
    "  --set NAME=VALUE    set an engine parameter by name to a normalized value 0..1\n"
    "  --rate HZ           sample rate (default 48000)\n"
    "  --seconds S         length to render (default: the music plus 2 s)\n"
    "  --format F          float (32-bit, default) or pcm16\n"
    "  --out FILE.wav      stereo WAV file to write\n"
    "  --list-parameters   print the parameter names and exit\n"
    "\n"
    "An engine render starts at concert pitch (VST3_PitchBend=0.5, FineTune=0.5 for\n"
    "440 Hz); --set changes either. A plug-in starts on its own default sound and gets\n"
    "every MIDI message as MIDI.\n";

// Accepts the text only if the number takes up all of it: "0.5" passes, "0.5x" and an empty text
// do not. "inf" and "nan" do parse, which is why the finite check follows. `value` may have been
// changed even when the result is false.
bool ParseNumber(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [pointer, code] = std::from_chars(text.data(), end, value);
    return code == std::errc() && pointer == end && std::isfinite(value);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Full scale 1.0 gives 0 dB and 0.5 about -6.0. Silence has no logarithm and yields minus
// infinity.
double PeakDecibels(float peak) { return peak > 0.0f ? 20.0 * std::log10(peak) : -INFINITY; }

}  // namespace

std::string_view UsageText() { return kUsage; }

// Options are written as they are read, so a failure leaves them partly filled. A repeated option
// replaces the earlier value, except --set, which adds up.
bool ParseCommandLine(std::span<const std::string_view> arguments, RenderOptions& options, std::string& error)
{
    // Remembers that the option was given, which the paths cannot tell: an engine path may be
    // there as a default, and a MIDI path may be given as an empty text.
    bool midiGiven = false;
    bool engineGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string_view argument = arguments[i];
        // Consumes the next argument by moving the loop index, whatever it looks like: "--midi
        // --out" takes "--out" as the file name.
        auto value = [&](std::string_view& result) {
            if (i + 1 >= arguments.size())
            {
                error = std::string(argument) + " needs a value";
                return false;
            }
            result = arguments[++i];
            return true;
        };
        std::string_view text;
        if (argument == "--help" || argument == "-h")
        {
            options.help = true;
        }
        else if (argument == "--demo")
        {
            options.demo = true;
        }
        else if (argument == "--list-parameters")
        {
            options.listParameters = true;
        }
        else if (argument == "--engine")
        {
            if (!value(text))
                return false;
            options.enginePath = text;
            engineGiven = true;
        }
        else if (argument == "--plugin")
        {
            if (!value(text))
                return false;
            options.pluginPath = text;
        }
        else if (argument == "--midi")
        {
            if (!value(text))
                return false;
            options.midiPath = text;
            midiGiven = true;
        }
        else if (argument == "--out")
        {
            if (!value(text))
                return false;
            options.outPath = text;
        }
        else if (argument == "--set")
        {
            if (!value(text))
                return false;
            // Splits at the last equals sign, so a name may contain one itself: "A=B=0.5" sets
            // "A=B" to 0.5. The name is not looked up here, as the parameter list exists only once
            // a host is loaded.
            const size_t equals = text.rfind('=');
            double number = 0.0;
            if (equals == std::string_view::npos || equals == 0 || !ParseNumber(text.substr(equals + 1), number))
            {
                error = "--set " + std::string(text) + ": expected NAME=VALUE with a number";
                return false;
            }
            options.settings.emplace_back(std::string(text.substr(0, equals)), static_cast<float>(number));
        }
        else if (argument == "--rate")
        {
            double number = 0.0;
            if (!value(text))
                return false;
            // The bounds also keep the conversion to uint32_t in range. "4.8e4" is accepted as
            // 48000, while 44100.5 fails the comparison with its floor.
            if (!ParseNumber(text, number) || number < 1.0 || number > 1e7 || number != std::floor(number))
            {
                error = "--rate " + std::string(text) + ": expected a whole number of Hz";
                return false;
            }
            options.sampleRate = static_cast<uint32_t>(number);
        }
        else if (argument == "--seconds")
        {
            double number = 0.0;
            if (!value(text))
                return false;
            if (!ParseNumber(text, number) || !(number > 0.0))
            {
                error = "--seconds " + std::string(text) + ": expected a length above 0";
                return false;
            }
            options.seconds = number;
        }
        else if (argument == "--format")
        {
            if (!value(text))
                return false;
            if (text == "float")
                options.format = WavFormat::kFloat32;
            else if (text == "pcm16")
                options.format = WavFormat::kPcm16;
            else
            {
                error = "--format " + std::string(text) + ": expected float or pcm16";
                return false;
            }
        }
        else
        {
            error = "unknown argument " + Quoted(argument);
            return false;
        }
    }
    if (engineGiven && !options.pluginPath.empty())
    {
        error = "give either --engine PATH or --plugin BUNDLE";
        return false;
    }
    // Neither help nor the parameter list needs music or an output file, so the checks below do
    // not apply to them.
    if (options.help || options.listParameters)
        return true;
    // Equal means both were given or neither was; exactly one source of music is wanted.
    if (midiGiven == options.demo)
    {
        error = "give either --midi FILE or --demo";
        return false;
    }
    if (options.outPath.empty())
    {
        error = "--out FILE.wav is required";
        return false;
    }
    if (options.enginePath.empty() && options.pluginPath.empty())
    {
        error = "--engine PATH is required";
        return false;
    }
    return true;
}

// Returns 0 or kExitFailure. The parameter list and the closing summary go to `out`, errors and
// notes to `err`, so that the list can be piped on its own.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, const PluginLoader& loadPlugin)
{
    auto fail = [&](const std::string& message) {
        err << "kestrolyn_render: error: " << message << '\n';
        return kExitFailure;
    };

    MidiSequence sequence;
    std::string error;
    // Read before any host is loaded, so a bad file fails early. Listing parameters skips it
    // because no MIDI path is required then.
    if (!options.listParameters && !options.demo && !LoadMidiFile(options.midiPath, sequence, error))
        return fail(error);

    const bool plugin = !options.pluginPath.empty();
    std::unique_ptr<RenderHost> loaded;
    if (plugin)
    {
        if (!loadPlugin)
            return fail("this build hosts no plug-ins");
        loaded = loadPlugin(options.pluginPath, options.sampleRate, err, error);
    }
    else
    {
        auto engine = std::make_unique<EngineHost>(err);
        // Ownership moves only on success. On failure `loaded` stays null, the same signal the
        // plug-in loader gives, and one check below covers both.
        if (engine->Load(options.enginePath, error))
            loaded = std::move(engine);
    }
    if (loaded == nullptr)
        return fail(error);
    RenderHost& host = *loaded;
    // Refers to a list inside the host, so it is valid only as long as `loaded` lives.
    const std::vector<std::string>& names = host.GetParameterNames();
    if (options.listParameters)
    {
        for (size_t i = 0; i < names.size(); ++i)
            out << i << ' ' << names[i] << '\n';
        return 0;
    }

    std::vector<std::string> notes;
    Schedule schedule;
    // A plug-in gets a file's messages without a look at its parameter names, while the engine's
    // schedules are built against them and may leave notes for the user.
    if (plugin)
        schedule = options.demo ? SchedulePluginDemo(names, notes) : SchedulePluginSequence(sequence);
    else
        schedule = options.demo ? ScheduleDemo(names, notes) : ScheduleSequence(sequence, names, notes);
    for (const std::string& note : notes)
        err << "kestrolyn_render: note: " << note << '\n';
    // Has to come before AddSettings, so that a --set of the same parameters can change the
    // starting pitch.
    if (!plugin)
        AddConcertPitch(schedule, names);
    if (!AddSettings(schedule, options.settings, names, error, plugin ? "the plug-in" : "the engine"))
        return fail(error);

    const double musicSeconds = schedule.timing.lengthSeconds;
    // The limit guards only the default length; an explicit --seconds may go beyond it.
    if (!options.seconds && musicSeconds > kMaxDefaultSeconds)
        return fail("the music lasts " + std::to_string(std::lround(musicSeconds)) +
                    " s; give --seconds to render that much");
    const double seconds = options.seconds.value_or(musicSeconds + kReleaseTailSeconds);
    const double rate = options.sampleRate;
    // Rounded to whole frames: 1.5 s at 44100 Hz is 66150. The size check below is done in double
    // because converting a value too large for uint64_t would be undefined.
    const double framesWanted = std::round(seconds * rate);
    if (framesWanted > static_cast<double>(MaxWavFrames(options.format, 2)))
        return fail(std::to_string(seconds) + " s do not fit into one WAV file at this rate and format");
    const uint64_t totalFrames = static_cast<uint64_t>(framesWanted);

    if (!host.Prepare(static_cast<float>(options.sampleRate), error))
        return fail(error);
    const uint32_t blockSize = host.GetBlockSize();
    const uint32_t outputCount = host.GetOutputCount();
    // One block per output of the host. `outputs` and `stereo` keep pointers into these vectors,
    // so they must not be resized afterwards. At least one output is needed, since outputs[0] is
    // read for the left side; with four outputs, the first two are written.
    std::vector<std::vector<float>> buffers(outputCount, std::vector<float>(blockSize, 0.0f));
    std::vector<float*> outputs;
    for (std::vector<float>& buffer : buffers)
        outputs.push_back(buffer.data());
    // Mono engines feed both sides.
    const float* stereo[2] = {outputs[0], outputs[std::min<uint32_t>(1, outputCount - 1)]};

    // Opened only after the steps that can fail during setup, so a wrong setting or a missing
    // plug-in leaves an existing output file alone.
    WavWriter writer;
    if (!writer.Open(options.outPath, options.format, options.sampleRate, 2, error))
        return fail(error);

    std::vector<Processor::ParameterChange> changes;
    std::vector<Processor::MidiEvent> midi;
    // Both cursors only move forward, which relies on each list being in ascending time: the loops
    // stop at the first entry that belongs to a later block.
    size_t parameterCursor = 0;
    size_t midiCursor = 0;
    float peak = 0.0f;
    uint64_t nonFinite = 0;
    for (uint64_t start = 0; start < totalFrames; start += blockSize)
    {
        // Computed from the frame number instead of being summed up, so rounding errors do not
        // grow over a long render.
        const double blockSeconds = start / rate;
        const double blockEnd = (start + blockSize) / rate;
        changes.clear();
        // Takes all changes due before the block ends. With 512 frames at 48000 Hz a change at
        // 0.015 s goes into the second block, which spans about 0.0107 to 0.0213 s.
        while (parameterCursor < schedule.parameters.size() &&
               schedule.parameters[parameterCursor].seconds < blockEnd)
        {
            const TimedParameter& parameter = schedule.parameters[parameterCursor++];
            changes.push_back({parameter.index, 0, parameter.value});
        }
        // What the engine's queue cannot take waits for the next block.
        midi.clear();
        // Messages over the limit stay at the cursor. Their time is already past at the next
        // block, so they go first there and the order is kept.
        while (midiCursor < schedule.midi.size() && schedule.midi[midiCursor].seconds < blockEnd &&
               midi.size() < Processor::kMaxMidiEvents)
        {
            const MidiMessage& message = schedule.midi[midiCursor++];
            Processor::MidiEvent event;
            std::copy(std::begin(message.bytes), std::end(message.bytes), event.mBytes);
            // A program change goes out with this length too; its unused third byte is 0.
            event.mLength = 3;
            midi.push_back(event);
        }

        Processor::Transport transport;
        transport.mOffline = 1;
        transport.mSampleRate = static_cast<float>(rate);
        // Tempo and position are those at the start of the block. At 48000 Hz and 512 frames a
        // tempo change at 1.0 s falls inside the block starting at frame 47616 and is first
        // reported at frame 48128.
        transport.mTempo = static_cast<float>(schedule.timing.TempoAt(blockSeconds));
        transport.mPlaying = true;
        transport.mSongPosition = static_cast<float>(schedule.timing.QuarterNotesAt(blockSeconds));
        host.ProcessBlock(changes, midi, transport, outputs.data());

        // The host always renders a full block, and only the last one is cut: 1000 frames become
        // 512 and 488.
        const uint32_t frames = static_cast<uint32_t>(std::min<uint64_t>(blockSize, totalFrames - start));
        for (const float* channel : stereo)
            for (uint32_t i = 0; i < frames; ++i)
            {
                // Kept out of the peak, as one infinity would hide the true level. Samples are
                // counted per side, so a mono output counts twice.
                if (!std::isfinite(channel[i]))
                    ++nonFinite;
                else
                    peak = std::max(peak, std::fabs(channel[i]));
            }
        if (!writer.Write(stereo, frames, error))
            return fail(error);
    }
    host.Finish();
    // The summary is printed only once the file is complete, so a failure here must not be passed
    // over.
    if (!writer.Finish(error))
        return fail(error);

    // Reported as a note; the render still counts as successful.
    if (nonFinite > 0)
        err << "kestrolyn_render: note: the engine produced " << nonFinite << " samples that are not finite numbers\n";
    char peakText[32];
    std::snprintf(peakText, sizeof peakText, "%.1f", PeakDecibels(peak));
    out << "wrote " << options.outPath.string() << ": " << totalFrames << " frames (" << seconds << " s) at "
        << options.sampleRate << " Hz, peak " << peakText << " dBFS\n";
    return 0;
}

}  // namespace Vellmar::RenderTool
