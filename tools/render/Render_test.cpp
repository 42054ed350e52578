/*
 * Renders short pieces through fake engines and the real one, then checks exit codes, messages and
 * the samples in the written file. The fixture gives each test its own folder and text streams, so
 * a run goes from options through RunRender to a float file that ReadFloatWav splits into
 * channels. One test starts the tool as a separate process instead, which covers the exit status
 * and the error stream that a caller of the program sees. The plain tests at the end parse command
 * lines and build schedules without an engine.
 */
#include "tools/render/Render.h"

#include "tools/render/Schedule.h"
#include "tools/render/testing/MidiFixture.h"
#include "tools/render/testing/TempFolder.h"

#include "basictools/testing/PitchMeasure.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "TestPaths.h"

extern char** environ;

namespace Vellmar::RenderTool {
namespace {

using fixtures::MidiFixture;
using fixtures::TempFolder;

// Samples are read from this fixed offset and the chunks before it are not parsed. If the writer's
// float header changes length, this constant has to change too, or each sample check reads shifted
// bytes.
constexpr size_t kFloatHeaderBytes = 58;

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// The frames of a float file written by the tool.
Stereo ReadFloatWav(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    Stereo result;
    // A stereo frame is two 4-byte floats, so the loop moves 8 bytes at a time and drops an
    // incomplete frame at the end. A file that is absent or shorter than the header gives empty
    // channels, which is why callers check the frame count before they index.
    for (size_t at = kFloatHeaderBytes; at + 8 <= bytes.size(); at += 8)
    {
        float frame[2];
        std::memcpy(frame, bytes.data() + at, 8);
        result.left.push_back(frame[0]);
        result.right.push_back(frame[1]);
    }
    return result;
}

// Holds the output folder and the two message streams for one test. The helpers point the output
// and the MIDI fixture into that folder, so tests don't share files.
class RenderTest : public ::testing::Test
{
protected:
    RenderOptions Options(const char* engine)
    {
        RenderOptions options;
        options.enginePath = engine;
        options.outPath = folder.Path() / "out.wav";
        return options;
    }

    std::filesystem::path WriteFixture(const MidiFixture& fixture)
    {
        const std::filesystem::path path = folder.Path() / "song.mid";
        const std::vector<uint8_t> bytes = fixture.Bytes();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to a render. A second call in the same test overwrites the
        // song.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    int Run(const RenderOptions& options)
    {
        // Emptying both streams first keeps the messages of an earlier run in a table loop from
        // satisfying the next row's check.
        out.str({});
        err.str({});
        return RunRender(options, out, err);
    }

    TempFolder folder;
    std::ostringstream out;
    std::ostringstream err;
};

// Each row stops at a different stage: a library that loads but yields no processor, one without
// the factory export, and a path that does not exist. The demo is used so that no MIDI file can be
// the reason for the failure.
TEST_F(RenderTest, EngineFailuresEndTheRunWithoutAFile)
{
    struct Row
    {
        const char* engine;
        const char* expected;
    };
    const Row rows[] = {
        {FAKE_ENGINE_NO_PROCESSOR, "created no processor"},
        {FAKE_ENGINE_NO_EXPORT, "exports no GetProcessorFactory"},
        {"/nonexistent/kestrolynProcessor.so", "cannot load the engine \"/nonexistent/kestrolynProcessor.so\""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.engine);
        RenderOptions options = Options(row.engine);
        options.demo = true;
        EXPECT_EQ(Run(options), kExitFailure);
        EXPECT_NE(err.str().find(row.expected), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(options.outPath));
    }
}

// The tool as a process: a clear message and a failing exit status.
TEST_F(RenderTest, ToolExitsNonZeroWhenTheEngineGivesNoProcessor)
{
    const std::filesystem::path log = folder.Path() / "stderr.txt";
    const std::string outPath = (folder.Path() / "out.wav").string();
    std::vector<std::string> arguments = {KESTROLYN_RENDER_TOOL, "--engine", FAKE_ENGINE_NO_PROCESSOR,
                                          "--demo", "--out", outPath};
    // These pointers refer to the characters owned by the strings above, so that vector must stay
    // unchanged until the spawn. The array ends with a null pointer because posix_spawn finds the
    // argument count that way.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 goes to a file that can be read after the child has ended, and descriptor 1 is
    // discarded. A pipe would need draining while the child runs.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn returns the error number itself, so 0 is success. It takes a path and does not
    // search PATH.
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waiting also guarantees that the child has finished writing the log before it is read below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit; a child killed by a signal fails here
    // rather than giving a misleading code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitFailure);

    std::ifstream stream(log);
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("kestrolyn_render: error: the engine"), std::string::npos) << text;
    EXPECT_NE(text.find("created no processor"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(outPath));
}

TEST_F(RenderTest, PlaysAMidiFileWithSettingsAndControllers)
{
    RenderOptions options = Options(FAKE_ENGINE_WORKING);
    options.midiPath = WriteFixture(MidiFixture());
    options.settings = {{"Gain", 0.25f}};
    ASSERT_EQ(Run(options), 0) << err.str();

    // The music lasts 2 s, then the release tail.
    const Stereo frames = ReadFloatWav(options.outPath);
    // With the default tail this is (2 + 2) * 48000 = 192000 frames.
    ASSERT_EQ(frames.left.size(), static_cast<size_t>((2.0 + kReleaseTailSeconds) * 48000));
    EXPECT_EQ(frames.left.front(), 0.25f);
    EXPECT_EQ(frames.left.back(), 0.25f);
    // The note from 0 to 0.5 s; block boundaries fall on 0.5 s at 48 kHz.
    EXPECT_EQ(frames.right[0], 0.1f);
    // The note's end at 0.5 s is frame 0.5 * 48000 = 24000, so 23999 is the last frame that sounds
    // and 24000 the first silent one.
    EXPECT_EQ(frames.right[23999], 0.1f);
    EXPECT_EQ(frames.right[24000], 0.0f);

    // The fake engine logs each parameter change: modulation wheel 64 and the
    // bend centre arrive as controller parameters.
    EXPECT_NE(err.str().find("set 0 0.250000"), std::string::npos) << err.str();
    // The wheel value 64 becomes 64 / 127 = 0.503937.
    EXPECT_NE(err.str().find("set 2 0.503937"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("set 1 0.500000"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("wrote "), std::string::npos);
}

TEST_F(RenderTest, DemoSkipsSettingsTheEngineLacks)
{
    RenderOptions options = Options(FAKE_ENGINE_WORKING);
    options.demo = true;
    // Nine seconds is shorter than the demo's 11, but still passes the setting changes at 4 and 8
    // s.
    options.seconds = 9.0;
    ASSERT_EQ(Run(options), 0) << err.str();
    EXPECT_NE(err.str().find("demo: the engine has no parameter named with \"Glider\" and \"Time\""),
              std::string::npos)
        << err.str();
    // The fake engine does have this parameter, so a skip note for it would mean that the fragment
    // search had failed.
    EXPECT_EQ(err.str().find("\"Arp\" and \"OffOn\";"), std::string::npos);
    EXPECT_NE(err.str().find("set 3 1.000000"), std::string::npos);  // the arpeggiator on at 4 s
    EXPECT_EQ(ReadFloatWav(options.outPath).left.size(), 9u * 48000u);
}

// The real engine's own start values are a bend of -1 semitone and A at 400 Hz; the tool
// plays at concert pitch unless the command line says otherwise.
TEST_F(RenderTest, DemoSoundsAtConcertPitch)
{
    struct Row
    {
        std::vector<std::pair<std::string, float>> settings;
        double hertz;  // the demo's note 60 from 8.1 to 8.45 s
    };
    // The first row has no settings and must give 261.63 Hz. The second puts the tuning back to
    // 400 Hz, about 237.8 Hz. The third restores the bend of one semitone down, a division by
    // 2^(1/12), about 246.9 Hz. Both also prove that command-line settings win over the
    // concert-pitch values.
    const Row rows[] = {
        {{}, 261.63},
        {{{"FineTune", 0.0f}}, 261.63 * 400.0 / 440.0},
        {{{"VST3_PitchBend", 0.0f}, {"BendRange", 0.0f}}, 261.63 / 1.0594631},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.hertz);
        RenderOptions options = Options(KESTROLYN_ENGINE);
        options.demo = true;
        options.seconds = 8.5;
        options.settings = row.settings;
        ASSERT_EQ(Run(options), 0) << err.str();
        const Stereo frames = ReadFloatWav(options.outPath);
        ASSERT_EQ(frames.left.size(), 8u * 48000u + 24000u);
        // The slice runs from 8.1 * 48000 = 388800 to 8.45 * 48000 = 405600. It ends before the
        // next note starts at 8.5 s, so a single pitch is measured. The frame count checked above
        // keeps both iterators in range.
        const std::vector<float> note(frames.left.begin() + 388800, frames.left.begin() + 405600);
        // The 0.5 % tolerance is about 1.3 Hz here, while a semitone is almost 6 %, so no row can
        // pass with another row's pitch.
        EXPECT_NEAR(testsupport::MeasurePitch(note, 48000.0, 150.0, 400.0), row.hertz, row.hertz * 0.005);
    }
}

TEST_F(RenderTest, RefusalsBeforeRendering)
{
    struct Row
    {
        const char* what;
        // A plain function pointer takes only lambdas without captures. That is why the
        // broken-file row derives the folder from the options instead of using the fixture's
        // member.
        void (*change)(RenderOptions&);
        const char* expected;
    };
    // Each change is made to options that would otherwise render, so the expected message can come
    // only from that change. The length row asks for 1e7 s * 48000 frames * 8 bytes, about 3.8e12
    // bytes, far above what the 32-bit sizes of a WAV file can hold.
    const Row rows[] = {
        {"unknown name", [](RenderOptions& o) { o.settings = {{"gai", 0.5f}}; },
         "no parameter \"gai\"; names containing it: \"Gain\""},
        {"value outside 0..1", [](RenderOptions& o) { o.settings = {{"Gain", 1.5f}}; }, "normalized value from 0 to 1"},
        {"rate below the engine's", [](RenderOptions& o) { o.sampleRate = 22050; },
         "renders at 44100 to 384000 Hz, not at 22050 Hz"},
        {"too long", [](RenderOptions& o) { o.seconds = 1e7; }, "do not fit into one WAV file"},
        {"broken MIDI file", [](RenderOptions& o) { o.midiPath = o.outPath.parent_path() / "broken.mid"; },
         "broken.mid\": byte 0x"},
    };
    {
        std::ofstream(folder.Path() / "broken.mid") << "MThd junk";
    }
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        RenderOptions options = Options(FAKE_ENGINE_WORKING);
        options.midiPath = WriteFixture(MidiFixture());
        row.change(options);
        EXPECT_EQ(Run(options), kExitFailure);
        EXPECT_NE(err.str().find(row.expected), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(options.outPath));
    }
}

TEST_F(RenderTest, ListsParameterNames)
{
    RenderOptions options = Options(FAKE_ENGINE_WORKING);
    options.listParameters = true;
    ASSERT_EQ(Run(options), 0) << err.str();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // listing begins with these lines and leaves the rest open.
    EXPECT_EQ(out.str().rfind("0 Gain\n1 VST3_PitchBend\n", 0), 0u) << out.str();
}

TEST(RenderCommandLineTest, BadCommandLinesAreNamed)
{
    struct Row
    {
        std::vector<std::string_view> arguments;
        const char* expected;
    };
    const Row rows[] = {
        {{"--demo"}, "--out FILE.wav is required"},
        {{"--out", "a.wav"}, "give either --midi FILE or --demo"},
        {{"--demo", "--midi", "a.mid", "--out", "a.wav"}, "give either --midi FILE or --demo"},
        {{"--demo", "--out"}, "--out needs a value"},
        {{"--demo", "--out", "a.wav", "--rate", "48k"}, "--rate 48k: expected a whole number of Hz"},
        {{"--demo", "--out", "a.wav", "--seconds", "-1"}, "expected a length above 0"},
        {{"--demo", "--out", "a.wav", "--set", "Gain"}, "expected NAME=VALUE"},
        {{"--demo", "--out", "a.wav", "--set", "Gain=high"}, "expected NAME=VALUE"},
        {{"--demo", "--out", "a.wav", "--format", "mp3"}, "expected float or pcm16"},
        {{"--demo", "--out", "a.wav", "--loud"}, "unknown argument \"--loud\""},
        {{"--demo", "--out", "a.wav", "--engine", "e.so", "--plugin", "K.vst3"},
         "give either --engine PATH or --plugin BUNDLE"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expected);
        // New options and a new error for each row, so that nothing parsed from one command line
        // can complete the next.
        RenderOptions options;
        options.enginePath = "engine.so";
        std::string error;
        EXPECT_FALSE(ParseCommandLine(row.arguments, options, error));
        EXPECT_NE(error.find(row.expected), std::string::npos) << error;
    }

    RenderOptions options;
    options.enginePath = "engine.so";
    std::string error;
    // The setting "A=B=0.5" must split at its last equals sign, giving the name "A=B" and the
    // value 0.5. "GUI Visible" shows that a name may contain spaces.
    const std::vector<std::string_view> good = {"--midi", "a.mid", "--set", "GUI Visible=1", "--set", "A=B=0.5",
                                                "--rate", "96000", "--format", "pcm16", "--out", "a.wav"};
    ASSERT_TRUE(ParseCommandLine(good, options, error)) << error;
    ASSERT_EQ(options.settings.size(), 2u);
    EXPECT_EQ(options.settings[0].first, "GUI Visible");
    EXPECT_EQ(options.settings[1].first, "A=B");
    EXPECT_EQ(options.settings[1].second, 0.5f);
    EXPECT_EQ(options.sampleRate, 96000u);
    EXPECT_EQ(options.format, WavFormat::kPcm16);
}

TEST(RenderScheduleTest, ControllerValues)
{
    struct Row
    {
        uint32_t value14;
        float normalized;
    };
    // Both ends and the centre must come out exactly, which is why they are compared without a
    // tolerance.
    for (const Row& row : {Row{0, 0.0f}, Row{8192, 0.5f}, Row{16383, 1.0f}})
    {
        SCOPED_TRACE(row.value14);
        EXPECT_EQ(PitchBendToNormalized(row.value14), row.normalized);
    }
    // Without controller parameters the messages stay MIDI, with one note each.
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(ParseMidiFile(MidiFixture().Bytes(), sequence, error)) << error;
    std::vector<std::string> notes;
    // This list has neither a bend nor a wheel parameter, so the fixture's two kinds of controller
    // each leave one note and no message is lost.
    const std::vector<std::string> names = {"Gain"};
    const Schedule schedule = ScheduleSequence(sequence, names, notes);
    EXPECT_EQ(schedule.midi.size(), sequence.messages.size());
    EXPECT_TRUE(schedule.parameters.empty());
    EXPECT_EQ(notes.size(), 2u);
}

}  // namespace
}  // namespace Vellmar::RenderTool
