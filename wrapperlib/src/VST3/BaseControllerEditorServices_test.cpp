// The controller's services to the editor, over the shared test controller
// with an instrument that has the reserved parameters they write.
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/ZevevGuiParamController.h"
#include "wrapperlib/src/GUI/AccessibilityState.h"
#include "wrapperlib/src/Params/ContentLoader.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace EditTesting {
namespace {

// VST "P0"; internal "KeyboardNote1".."KeyboardNote128", "SlotActive1",
// "SlotActive2", "Mono", "MonoInput", "MonoOutput", "MIDI Controller",
// "Variations".
constexpr uint32_t kServicesInstrument = 9340;
// An internal identifier is the internal bit combined with the parameter's index in the table.
// These constants therefore depend on the order in which FillServicesInstrument adds the names:
// the notes take indices 0 to 127.
constexpr uint32_t kFirstNote = kInternalParamBit | 0;
// The first index after the 128 notes. A name inserted earlier in the table would shift this
// constant and each one after it.
constexpr uint32_t kSlotActive1 = kInternalParamBit | 128;
constexpr uint32_t kSlotActive2 = kInternalParamBit | 129;
constexpr uint32_t kMono = kInternalParamBit | 130;
constexpr uint32_t kMonoInput = kInternalParamBit | 131;
constexpr uint32_t kMonoOutput = kInternalParamBit | 132;
constexpr uint32_t kServicesMidiController = kInternalParamBit | 133;
constexpr uint32_t kVariations = kInternalParamBit | 134;

// The descriptor table lives in a process-wide singleton while every test builds its own
// controller, so this runs many times. A table that already holds its VST parameter is left as it
// is; adding the names again would give them second identifiers.
void FillServicesInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kServicesInstrument);
    if (table.GetVstParamCount() > 0)
        return;
    // One VST parameter and 135 internal ones: 128 notes plus the seven named parameters.
    table.Reserve(1, 135);
    auto add = [&](bool vst, const std::string& name) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        // The count before the insertion is the new parameter's index, so identifiers follow from
        // the order of the add calls. The 129th internal name gets index 128, which is what
        // kSlotActive1 expects.
        const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                                   : kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount());
        table.AddParamDescriptor(vst, d, local);
    };
    add(true, "P0");
    // The names count from 1 but the notes from 0, so note 60 is "KeyboardNote61" at kFirstNote +
    // 60.
    for (int note = 1; note <= 128; ++note)
        add(false, "KeyboardNote" + std::to_string(note));
    for (const char* name : {"SlotActive1", "SlotActive2", "Mono", "MonoInput", "MonoOutput", "MIDI Controller",
                             "Variations"})
        add(false, name);
    // This name becomes the start of the file name when parameter names are dumped without a path.
    InstrumentParamDescArray::GetInstance().SetInstrumentName(kServicesInstrument, "Services Test");
}

class ServicesController : public TestController
{
public:
    // The order matters: the descriptors must exist before the registry creates slot 0's
    // parameters from them. The slot record is set by hand because no instrument is loaded here,
    // and the descriptor and dump services read it.
    ServicesController()
    {
        FillServicesInstrument();
        mSlotRecords[0].mInstrumentId = kServicesInstrument;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kServicesInstrument));
    }
    // Every key played, as (note, value, forced), then played.
    void SetKeyboardNote(int32_t note, float value, bool forced) override
    {
        // Recorded before the real implementation runs, so a test sees the arguments exactly as
        // the caller passed them, whatever the write then does.
        played.push_back({note, value, forced});
        TestController::SetKeyboardNote(note, value, forced);
    }
    struct Played
    {
        int32_t note;
        float value;
        bool forced;
    };
    // Grows for the controller's whole life; a test that counts calls per step clears it first.
    std::vector<Played> played;
    using BaseController::mAccessibilityStateFile;
    using BaseController::mHostName;
};

// The controller is reference counted, so the unique_ptr gives up its reference through release()
// instead of deleting the object directly.
struct ServicesControllerDeleter
{
    void operator()(ServicesController* controller) const { controller->release(); }
};

class EditorServicesTest : public ::testing::Test
{
protected:
    std::unique_ptr<ServicesController, ServicesControllerDeleter> controller{new ServicesController};
};

TEST_F(EditorServicesTest, MonoModesWriteTheThreeParameters)
{
    struct Row
    {
        bool monoInput;
        bool monoOutput;
        float mono;
    };
    // All rows run on the same controller, so the third row also proves that "Mono" falls back
    // from 1 to 0 once the input is no longer mono.
    const Row rows[] = {{true, false, 0.0f}, {true, true, 1.0f}, {false, true, 0.0f}, {false, false, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.monoInput << row.monoOutput);
        EXPECT_TRUE(controller->SetMonoModes(row.monoInput, row.monoOutput));
        EXPECT_EQ(controller->Value(kMono), row.mono);
        EXPECT_EQ(controller->Value(kMonoInput), row.monoInput ? 1.0f : 0.0f);
        EXPECT_EQ(controller->Value(kMonoOutput), row.monoOutput ? 1.0f : 0.0f);
    }
    // An instrument without them: nothing written.
    TestControllerPtr plain = MakeTestController();
    EXPECT_FALSE(plain->SetMonoModes(true, true));
}

TEST_F(EditorServicesTest, SlotActivityWritesThePartSlotsParameterAndLogsIt)
{
    // Keeps only the lines of the audio engine category, so messages from other parts of the
    // controller cannot upset the count checked at the end.
    struct Sink : CLog::Output
    {
        void WriteLine(const std::string& line) override
        {
            if (line.find("| audio_engine |") != std::string::npos)
                lines.push_back(line);
        }
        std::vector<std::string> lines;
    };
    std::string dataRoot;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, dataRoot));
    const std::filesystem::path configuration = std::filesystem::path(dataRoot) / "services-log.conf";
    std::filesystem::create_directories(dataRoot);
    // Opens the category at debug level so that the messages of SetSlotActive reach the sink, and
    // turns colours off so that the line endings can be compared as plain text.
    std::ofstream(configuration) << "LogInRelease 1\nLogOutputColors 0\naudio_engine debug\n";
    // Drops the logger that earlier code may have set up, so the configuration is loaded into a
    // new instance.
    CLog::DestroyInstance();
    CLog& log = CLog::GetInstance();
    {
        // The logger's own mutex is held while its configuration is replaced.
        std::lock_guard<std::mutex> lock(log.Mutex());
        log.LoadConfiguration(configuration.string(), "", false);
    }
    Sink sink;
    log.SetOutput(&sink);

    // The bool converts to the identifier 1, which is enough because only zero and nonzero differ.
    controller->SetSlotActive(2, true);
    // Both values are taken now because the following calls overwrite them. They show that
    // activating slot 2 leaves slot 1 alone.
    const float afterTwo[] = {controller->Value(kSlotActive1), controller->Value(kSlotActive2)};
    controller->SetSlotActive(1, true);
    controller->SetSlotActive(2, false);
    controller->SetSlotActive(3, true); // no such part slot: nothing
    const float twoAfterFalse = controller->Value(kSlotActive2);
    controller->SetSlotActive(2, uint32_t{91}); // an instrument id is logged as 1

    // The sink is a local object, so the logger must let go of it before the test can return,
    // including through the ASSERT below.
    log.SetOutput(nullptr);
    CLog::DestroyInstance();
    std::filesystem::remove(configuration);
    EXPECT_EQ(afterTwo[0], 0.0f);
    EXPECT_EQ(afterTwo[1], 1.0f);
    EXPECT_EQ(controller->Value(kSlotActive1), 1.0f);
    EXPECT_EQ(twoAfterFalse, 0.0f);
    EXPECT_EQ(controller->Value(kSlotActive2), 1.0f);
    // Five calls were made, and the one for slot 3 was refused before logging, which leaves four
    // lines. Index 1 is the line of slot 1.
    ASSERT_EQ(sink.lines.size(), 4u);
    EXPECT_TRUE(sink.lines[0].ends_with("[Controller] set param SlotActive to 1 on slot 2\n")) << sink.lines[0];
    EXPECT_TRUE(sink.lines[2].ends_with("[Controller] set param SlotActive to 0 on slot 2\n")) << sink.lines[2];
    EXPECT_TRUE(sink.lines[3].ends_with("[Controller] set param SlotActive to 1 on slot 2\n")) << sink.lines[3];
}

TEST_F(EditorServicesTest, ComputerKeyboardNotesAreGesturesOfTheNotesParameter)
{
    struct Row
    {
        int note;
        bool on;
        bool force;
        float before;
        float after;
        size_t heard; // notifications of the note's parameter
    };
    // The rows cover a change, a repeated value and a forced repeat. The second and third differ
    // only in force: both end at 0, but only the forced one notifies.
    const Row rows[] = {
        {48, true, false, 0.0f, 100.0f / 127.0f, 1},
        {48, false, false, 0.0f, 0.0f, 0},          // already off: nothing
        {48, false, true, 0.0f, 0.0f, 1},           // forced off
        {60, false, false, 100.0f / 127.0f, 0.0f, 1},
        {127, true, false, 0.0f, 100.0f / 127.0f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.note << row.on << row.force);
        const uint32_t id = kFirstNote + static_cast<uint32_t>(row.note);
        // The starting value is written before the listener is attached, so the setup does not
        // count as a notification.
        controller->SetParamValueDirect(id, row.before);
        RecordingListener listener;
        controller->Listen(id, listener);
        controller->SendComputerKeyboardNote(row.note, row.on, row.force);
        EXPECT_FLOAT_EQ(controller->Value(id), row.after);
        EXPECT_EQ(listener.heard.size(), row.heard);
        if (!listener.heard.empty()) {
            EXPECT_EQ(listener.heard.back().origin, 2);
        }
        // The listener belongs to this pass of the loop and must be removed before it is
        // destroyed, or the notifier would keep a dangling pointer.
        controller->mParameterNotifier->RemoveListener(id, &listener);
    }
    // 128 is one past the highest note. In this table, index 128 already belongs to "SlotActive1",
    // so the range check has to stop it.
    EXPECT_NO_THROW(controller->SendComputerKeyboardNote(128, true, false));
}

TEST_F(EditorServicesTest, AnOnScreenKeyPlaysThroughSetKeyboardNoteWithItsVelocityAsValue)
{
    const uint32_t id = kFirstNote + 60;
    // Two bridges on the same controller, one bound to a note and one to an ordinary parameter,
    // show that the parameter's identifier alone selects the route through SetKeyboardNote.
    ZevevGuiParamController key(*controller, id, nullptr, nullptr, nullptr);
    ZevevGuiParamController other(*controller, kSlotActive1, nullptr, nullptr, nullptr);
    RecordingListener listener;
    controller->Listen(id, listener);
    // The keyboard's press and release: a gesture around each write.
    for (const float value : {100.0f / 127.0f, 0.0f}) {
        SCOPED_TRACE(value);
        // Both records are emptied so that the counts below belong to this one gesture.
        controller->played.clear();
        listener.heard.clear();
        key.BeginEdit();
        key.SetValue(value, true);
        key.EndEdit();
        ASSERT_EQ(controller->played.size(), 1u);
        EXPECT_EQ(controller->played[0].note, 60);
        // Compared exactly, since the velocity must pass through unchanged, with no rounding or
        // rescaling.
        EXPECT_EQ(controller->played[0].value, value);
        EXPECT_TRUE(controller->played[0].forced) << "a release always writes 0";
        EXPECT_EQ(controller->Value(id), value);
        ASSERT_EQ(listener.heard.size(), 1u);
        EXPECT_EQ(listener.heard[0].origin, 2) << "as the computer keyboard's notes";
    }
    // Another parameter's edit stays the bridge's own.
    controller->played.clear();
    other.BeginEdit();
    other.SetValue(1.0f, true);
    other.EndEdit();
    // No key was recorded, although the parameter did receive its new value.
    EXPECT_TRUE(controller->played.empty());
    EXPECT_EQ(controller->Value(kSlotActive1), 1.0f);
    controller->mParameterNotifier->RemoveListener(id, &listener);
}

TEST_F(EditorServicesTest, TheComputerKeyboardPlaysThroughTheControllerInTheStandaloneOnly)
{
    struct Row
    {
        const char* hostName;
        bool plays;
    };
    // Only the host's name changes between the rows, so it alone decides whether the keys play.
    const Row rows[] = {{"Standalone Vellmar", true}, {"Some Host", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hostName);
        controller->mHostName = row.hostName;
        ComputerKeyboard::Environment environment = ComputerKeyboard::ForController(*controller);
        EXPECT_EQ(environment.standalone, row.plays);
        EXPECT_TRUE(environment.instrument);
        // Without JUCE's desktop in this program; no modifier held.
        environment.watchDesktop = false;
        environment.isModifierHeld = [] { return false; };
        {
            // The inner scope ends the keyboard's life while the key is still held. The check
            // after it then shows that destroying the keyboard releases the note, as nothing else
            // sends a note-off.
            ComputerKeyboard keyboard(std::move(environment));
            // The 'A' key lands on note 48, and the result tells whether the press was used. In
            // the plugin case it is false and the note stays at 0.
            EXPECT_EQ(keyboard.PressKey(30, 'A'), row.plays);
            EXPECT_FLOAT_EQ(controller->Value(kFirstNote + 48), row.plays ? 100.0f / 127.0f : 0.0f);
        }
        EXPECT_EQ(controller->Value(kFirstNote + 48), 0.0f);
    }
}

TEST_F(EditorServicesTest, MidiControllerIsClearedAndVariationsApplied)
{
    // Starts from a nonzero value so that the clearing can be seen.
    controller->SetParamValueDirect(kServicesMidiController, 0.5f);
    controller->ClearMidiControllerParam();
    EXPECT_EQ(controller->Value(kServicesMidiController), 0.0f);

    RecordingListener listener;
    controller->Listen(kVariations, listener);
    controller->ApplyVariation(0.75f);
    // The parameter keeps 0.75 as given; turning it into a variation index concerns the preset
    // only.
    EXPECT_EQ(controller->Value(kVariations), 0.75f);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].value, 0.75f);
    controller->mParameterNotifier->RemoveListener(kVariations, &listener);
}

TEST_F(EditorServicesTest, AccessibilityStateFile)
{
    std::string dataRoot;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, dataRoot));
    const std::filesystem::path file = std::filesystem::path(dataRoot) / "services" / "AccessibilityState.txt";
    // An output stream does not create missing folders, so the folder has to exist before the rows
    // write the file.
    std::filesystem::create_directories(file.parent_path());
    controller->mAccessibilityStateFile = file.string();
    struct Row
    {
        const char* content; // null: no file
        bool value;
        bool found;
    };
    // The whole content has to be "1", with or without a line end: "10" starts with 1 and still
    // reads as false. An empty file counts as found, so only the missing one gives false for both
    // values.
    const Row rows[] = {{"1\n", true, true}, {"1", true, true}, {"10", false, true}, {"0\n", false, true},
                        {"", false, true},   {nullptr, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content == nullptr ? "missing" : row.content);
        // Without this, the row for the missing file would still find the content of the row
        // before it.
        std::filesystem::remove(file);
        if (row.content != nullptr)
            std::ofstream(file) << row.content;
        EXPECT_EQ(controller->LoadAccessibilityState(), std::make_pair(row.value, row.found));
    }
    // Saving also changes the process-wide flag, so its value is kept here and put back afterwards
    // for the other tests.
    const bool previous = IsAccessibilityEnabled();
    for (bool enabled : {true, false}) {
        controller->SaveAccessibilityState(enabled);
        EXPECT_EQ(IsAccessibilityEnabled(), enabled);
        EXPECT_EQ(controller->LoadAccessibilityState(), std::make_pair(enabled, true));
    }
    SetAccessibilityEnabled(previous);
    std::filesystem::remove_all(file.parent_path());
}

TEST_F(EditorServicesTest, ParameterNamesAreDumpedForTheThreeSlotsOnly)
{
    std::string dataRoot;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, dataRoot));
    const std::filesystem::path given = std::filesystem::path(dataRoot) / "names.xml";
    // The highest slot is 2. The file must not appear either, which shows that the slot is checked
    // before anything is opened.
    EXPECT_FALSE(controller->DumpParamNames(given.string(), 3));
    EXPECT_FALSE(std::filesystem::exists(given));
    EXPECT_FALSE(controller->DumpParamNames(given.string(), 1)); // an empty part slot
    EXPECT_FALSE(std::filesystem::exists(given));

    ASSERT_TRUE(controller->DumpParamNames(given.string(), 0));
    std::ifstream written(given);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(text.starts_with("<rootnode>")) << text;
    EXPECT_NE(text.find("MonoInput"), std::string::npos);
    std::filesystem::remove(given);

    // Without a path: the desktop folder, named after the slot's instrument.
    std::string desktop;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, desktop));
    // The known desktop folder need not exist where the tests run, and the dump does not create
    // it.
    std::filesystem::create_directories(desktop);
    const std::filesystem::path named = std::filesystem::path(desktop) / "Services Test_ParamNames.xml";
    EXPECT_TRUE(controller->DumpParamNames("", 0));
    EXPECT_TRUE(std::filesystem::exists(named));
    std::filesystem::remove(named);
}

TEST_F(EditorServicesTest, PresetDescriptorsAndKind)
{
    EXPECT_TRUE(controller->GetCurrentPresetData() == Vellmar::DuveZezorizIdo::PresetData());
    // Addresses are compared, so the controller must hand out the shared table itself and not a
    // copy.
    EXPECT_EQ(controller->GetMainInstrumentDescriptors(),
              &InstrumentParamDescArray::GetInstance().Find(kServicesInstrument));
    EXPECT_FALSE(controller->IsEffect());
    const std::shared_ptr<ContentLoader> loader = controller->CreateContentLoader(kServicesInstrument, false, {});
    ASSERT_NE(loader, nullptr);
    // The loader carries the identifier it was created with; no content has to be loaded for this.
    EXPECT_EQ(loader->GetInstrumentId(), kServicesInstrument);
}

} // namespace

} // namespace EditTesting
