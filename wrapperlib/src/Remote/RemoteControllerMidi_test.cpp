// The MIDI and diagnostic commands on the product's controller: the bytes a
// standalone host receives (kind 3), the sounding notes and the log levels.

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/ConsoleTestSupport_test.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include "basictools/log/CLog.h"
#include "pluginterfaces/vst/ivstevents.h"

#include <cstdio>
#include <gtest/gtest.h>

using Vellmar::WrapperLib::RemoteController;

namespace {

// Records each MIDI message a standalone host is handed, as upper-case hex.
struct MidiRecordingHost : Vellmar::DuveZezorizIdo::IStandaloneHostReceiver
{
    // Messages pile up over successive commands, so a test clears the list before the command it
    // wants to examine.
    std::vector<std::string> messages;
    void receive(int kind, const void* data) override
    {
        // Other kinds of notification may carry other data, so the cast below is valid for kind 3
        // alone.
        if (kind != 3)
            return;
        const auto& buffer = *static_cast<const Vellmar::DuveZezorizIdo::IStandaloneHostNotifier::Buffer*>(data);
        std::string text;
        for (uint64_t i = 0; i < buffer.size; ++i)
        {
            // Four characters are exactly enough: a space, two hex digits and the terminating
            // zero.
            char byte[4];
            std::snprintf(byte, sizeof(byte), "%s%02X", i == 0 ? "" : " ", static_cast<const uint8_t*>(buffer.data)[i]);
            text += byte;
        }
        messages.push_back(text);
    }
};

// Joins the product's console to a recording host. The host is not attached here: a test that
// needs it calls AttachListener itself, which lets another test run without one.
struct MidiConsoleFixture : consoletest::ProductConsoleFixture
{
    MidiRecordingHost host;

    // Detaching comes first because the host member is destroyed right after this body, while the
    // product in the base class lives on a little longer and would still hold a pointer to it.
    ~MidiConsoleFixture() override { product.controller->DetachListener(); }
    std::string Run(const std::string& line) { return Console().ExecuteCommand(line); }
};

// One console line with the reply and the bytes it should cause. An empty sent list states that
// nothing may reach the host.
struct MidiRow
{
    std::string line;
    std::string reply;
    std::vector<std::string> sent;
};

} // namespace

TEST_F(MidiConsoleFixture, MidiCommandsHandTheirBytesToTheStandaloneHost)
{
    // The host must be attached before the rows run, or each of them would get the standalone
    // error.
    product.controller->AttachListener(&host);
    const std::string ccUsage = "Error: incorrect number of arguments in command 'cc'.\nusage:\n"
                                "cc channel number value [number value ...] :";
    const std::string noteUsage = "Error: incorrect number of arguments in command 'note'.\nusage:\n"
                                  "note on|off channel note velo [note velo ...] :\nnote off channel all :";
    // Some rows pin down what happens on partial failure. "cc 0 74 64 71 200" sends nothing
    // although its first pair is good, because pairs are read before sending. "midi 903c40 b0"
    // does send its first message, because raw bytes are checked and sent one message at a time.
    // "c3" fails where "C3" works, so note names are case-sensitive.
    const std::vector<MidiRow> rows = {
        {"cc 0 74 64 71 0", "", {"B0 4A 40", "B0 47 00"}},
        {"cc 15 1 2", "", {"BF 01 02"}},
        {"cc 16 74 64", "Error: bad channel: must be between 0 and 15.", {}},
        {"cc 0 74 128", "Error: bad cc/value: must be between 0 and 127.", {}},
        {"cc 0 74 64 71 200", "Error: bad cc/value: must be between 0 and 127.", {}},
        {"cc 0 74", ccUsage, {}},
        {"cc 0 64x 1", "", {"B0 40 01"}},
        {"note on 0 C3 100", "", {"90 3C 64"}},
        {"note on 0 60 100 E3 127", "", {"90 3C 64 90 40 7F"}},
        {"note off 1 c3 0", "Error: bad note/velo : stoi", {}},
        {"note off 0 all", "", {"B0 7B 00"}},
        {"note on 0 all", "Error: can't use 'all' for note on. Only note off.", {}},
        {"note off 0 all 5", noteUsage, {}},
        {"note up 0 C3 1", "Error: expected 'on' or 'off' after 'note'", {}},
        {"note on 0 C3", noteUsage, {}},
        {"midi F0 7E 7F 06 01 F7 90 3C 40", "", {"F0 7E 7F 06 01 F7", "90 3C 40"}},
        {"midi f0 01 02", "Error: Unfinished SysEx: missing F7.", {}},
        {"midi 3c40", "Error: bad midi message : should start with a status byte", {}},
        {"midi 903c", "Error: bad midi message: length does not match status byte.", {}},
        {"midi 90 3c 4", "Error: bad midi message size (should be even): 903c4", {}},
        {"midi 90 3G 40", "Error: bad midi message: 903g40", {}},
        {"midi 903c40 b0", "Error: bad midi message: length does not match status byte.", {"90 3C 40"}},
        {"midi", "Error: empty midi message.", {}},
    };
    for (const MidiRow& row : rows)
    {
        SCOPED_TRACE(row.line);
        // Without this the messages of the previous row would count towards this one.
        host.messages.clear();
        EXPECT_EQ(Run(row.line), row.reply);
        // Several notes of one command go as one three-byte message each.
        std::string joined;
        for (const std::string& message : host.messages)
            joined += (joined.empty() ? "" : " ") + message;
        // Both sides are joined with blanks, so this compares the bytes and their order but not
        // where one message ends and the next begins.
        std::string expected;
        for (const std::string& message : row.sent)
            expected += (expected.empty() ? "" : " ") + message;
        EXPECT_EQ(joined, expected);
    }
    // The joined comparison cannot see message borders, so the count is checked separately: two
    // notes must arrive as two messages.
    host.messages.clear();
    Run("note on 0 60 100 E3 127");
    EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(MidiConsoleFixture, WithoutAStandaloneHostMidiCommandsSendNothing)
{
    // "cc 0 74" also has too few words, yet it must give the same reply, which shows that the host
    // is checked before the arguments.
    for (const std::string line : {"cc 0 74 64", "note on 0 C3 100", "midi 903c40", "cc 0 74"})
    {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(line), "Error: midi commands only available in standalone.");
    }
}

TEST_F(MidiConsoleFixture, MidiCompletionOffersChannelsAndNoteStates)
{
    EXPECT_EQ(Run("note --complete 1 o"), "on\noff");
    // Prefix matching on text gives 1 and 10 to 15 but not 0 or 2.
    EXPECT_EQ(Run("note --complete 2 on 1"), "1\n10\n11\n12\n13\n14\n15");
    // No channel starts with "x", and the list is then offered from the start. Six characters
    // cover the first three entries with their line breaks.
    EXPECT_EQ(Run("cc --complete 1 x").substr(0, 6), "0\n1\n2\n");
}

TEST_F(MidiConsoleFixture, NotePlayedListsTheSoundingNotesAndLogsSetALevel)
{
    RemoteController& console = Console();
    EXPECT_EQ(Run("noteplayed"), "[]");
    // 64 is struck before 60 to show that the reply is ordered by note, and 61 is released again
    // to show that it drops out.
    console.SetNoteSounding(64, true);
    console.SetNoteSounding(60, true);
    console.SetNoteSounding(61, true);
    console.SetNoteSounding(61, false);
    EXPECT_EQ(Run("noteplayed"), "[60,64]");
    EXPECT_EQ(Run("noteplayed now"), "Error: incorrect number of arguments in command 'note played'\n");

    // CLog is one instance for the whole process, so the levels are saved here and "gui" is set
    // back at the end to keep other tests unaffected.
    const auto before = CLog::GetInstance().GetCategoryLevels();
    EXPECT_EQ(Run("logs gui verbose"), "[LOG] Category gui updated to verbose\n");
    EXPECT_EQ(CLog::GetInstance().GetCategoryLevels().at("gui"), 4) << "an unknown level name gives 4";
    EXPECT_EQ(Run("logs gui debug"), "[LOG] Category gui updated to debug\n");
    EXPECT_EQ(CLog::GetInstance().GetCategoryLevels().at("gui"), 0);
    EXPECT_EQ(Run("logs gui"), "Error: incorrect number of arguments in command 'logs'\n");
    const auto previous = before.find("gui");
    // If "gui" had no level before, it is given 4 and stays in the table.
    CLog::GetInstance().SetCategoryLevel("gui", previous != before.end() ? previous->second : 4);
}

namespace {

// The events of one block: what the standalone host plays from the console's bytes.
class BlockEvents : public Steinberg::Vst::IEventList
{
public:
    std::vector<Steinberg::Vst::Event> events; // reserved before the audio thread reads it
    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(events.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        // The index is signed, so negative values are refused as well as those past the end.
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        e = events[static_cast<size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    // The count is constant because the object lives on the test's stack, so a release must not
    // delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    // A note message of the console's as the host's input.
    void AddNote(const std::string& message)
    {
        unsigned status = 0, pitch = 0, velocity = 0;
        // A failed ASSERT leaves just this method, so the event is not added but the test itself
        // goes on.
        ASSERT_EQ(std::sscanf(message.c_str(), "%X %X %X", &status, &pitch, &velocity), 3);
        // Zeroing the event also puts its sample offset at 0, the start of the block.
        Steinberg::Vst::Event e{};
        // The upper four bits give the message type and the lower four the channel, so 0x93 is a
        // note-on for channel 3.
        if ((status & 0xF0) == 0x90)
        {
            e.type = Steinberg::Vst::Event::kNoteOnEvent;
            // The velocity is scaled from 0..127 to 0..1, so 100 becomes about 0.79. The final -1
            // says that the note has no id of its own.
            e.noteOn = {static_cast<Steinberg::int16>(status & 0x0F), static_cast<Steinberg::int16>(pitch), 0.0f,
                        static_cast<float>(velocity) / 127.0f, 0, -1};
        }
        else
        {
            e.type = Steinberg::Vst::Event::kNoteOffEvent;
            // The fields are ordered differently from a note-on: velocity follows the pitch
            // directly, and the tuning comes last.
            e.noteOff = {static_cast<Steinberg::int16>(status & 0x0F), static_cast<Steinberg::int16>(pitch),
                         static_cast<float>(velocity) / 127.0f, -1, 0.0f};
        }
        events.push_back(e);
    }
};

} // namespace

TEST_F(MidiConsoleFixture, ConsoleNotesAndSetsChangeTheRenderedSound)
{
    ASSERT_NE(product.Engine(), nullptr);
    product.controller->AttachListener(&host);
    product.StartProcessing();
    BlockEvents events;
    // Room is made beforehand so that adding the few events of a press does not reallocate the
    // vector.
    events.events.reserve(4);
    product.data.inputEvents = &events;
    // Returns the sum of the squared samples of the left channel over the given blocks, which is 0
    // only for complete silence.
    const auto render = [&](int blocks) {
        double energy = 0.0;
        for (int block = 0; block < blocks; ++block)
        {
            product.ProcessBlock();
            // Events are cleared after each block, so a note reaches the engine once, in the first
            // block of the window, and is not struck again in the next.
            events.events.clear();
            for (float sample : product.left)
                energy += static_cast<double>(sample) * sample;
        }
        return energy;
    };
    // One press of the note through the console, the same window each time.
    const auto play = [&]() {
        host.messages.clear();
        EXPECT_EQ(Run("note on 0 C3 100"), "");
        for (const std::string& message : host.messages)
            events.AddNote(message);
        // The 40 blocks are measured while the note is held, before its note-off is sent, so two
        // presses can be compared.
        const double energy = render(40);
        host.messages.clear();
        EXPECT_EQ(Run("note off 0 C3 0"), "");
        for (const std::string& message : host.messages)
            events.AddNote(message);
        // Renders until one block is fully silent, or 400 blocks at most, so that the tail of this
        // press does not add to the energy of the next. The first of these blocks also delivers
        // the note-off.
        for (int wait = 0; wait < 400 && render(1) > 0.0; ++wait)
        {
        }
        return energy;
    };
    // Four blocks run first with their output ignored, before silence is checked.
    render(4);
    EXPECT_EQ(render(8), 0.0) << "silent before any note";
    const double open = play();
    EXPECT_GT(open, 0.0) << "the console's note sounds";

    // The longest attack leaves the same window of the note far quieter.
    ASSERT_EQ(Run("set AmpEnvs_Attack 1n"), "\"AmpEnvs_Attack\" -> 1.000000n");
    // The host hands the edited value it holds to the processing.
    const uint32_t attack = presettest::ProductParamId("AmpEnvs_Attack");
    EXPECT_EQ(product.controller->getParamNormalized(attack), 1.0);
    // The edit changed the controller's value, but the processing takes its changes from this
    // queue, so the test fills it by hand.
    product.changes.queues[0].id = attack;
    product.changes.queues[0].value = product.controller->getParamNormalized(attack);
    // The count is 1 for a single block and then 0 again, so the change is delivered once.
    product.changes.count = 1;
    render(1);
    product.changes.count = 0;
    // Half the energy leaves a wide margin, so the test does not depend on the exact shape of the
    // attack.
    EXPECT_LT(play(), open * 0.5);
}
