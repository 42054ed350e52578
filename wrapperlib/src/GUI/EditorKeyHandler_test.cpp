// The editor's key rules, in their order, over a recording view.
#include "wrapperlib/src/GUI/EditorKeyHandler.h"

#include "wrapperlib/src/Params/UndoSystem.h"

#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;

constexpr int kShift = EditorKeyEvent::kShift;
constexpr int kCtrl = EditorKeyEvent::kCtrl;
constexpr int kAlt = EditorKeyEvent::kAlt;

// Records what the rules ask of the view, one text per call.
struct RecordingTarget : IEditorKeyTarget
{
    // The defaults describe a standalone instrument with a browser, without debug mode or undo
    // system; each test changes only what it is about.
    bool browser = true;
    bool debug = false;
    bool standalone = true;
    bool effect = false;
    // Makes FocusPresetSearch throw, to drive HandleKeyPress into its catch.
    bool throwFromBrowser = false;
    Vellmar::DuveZezorizIdo::IUndoSystem* undo = nullptr;
    // Tests compare the whole vector, so an extra, missing or misplaced call fails. Queries such
    // as IsDebugMode leave no entry.
    std::vector<std::string> calls;

    bool HasPresetBrowser() const override { return browser; }
    void FocusPresetSearch() override
    {
        // Throws before recording, so a failed search leaves calls empty.
        if (throwFromBrowser)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        calls.push_back("search");
    }
    void ShowPresetBrowserMode(int mode, int entry) override
    {
        calls.push_back("mode " + std::to_string(mode) + " " + std::to_string(entry));
    }
    void LoadPresetAtIndex(int index) override { calls.push_back("load " + std::to_string(index)); }
    void ActivateLogs() override { calls.push_back("logs"); }
    bool IsDebugMode() const override { return debug; }
    void RebuildLiveXml() override { calls.push_back("rebuild"); }
    void ToggleDebugToolWindow(bool ctrl) override { calls.push_back(std::string("debug ") + (ctrl ? "1" : "0")); }
    void EmitRootSignal(const std::string& name) override { calls.push_back("signal " + name); }
    bool IsStandalone() const override { return standalone; }
    bool IsEffect() const override { return effect; }
    Vellmar::DuveZezorizIdo::IUndoSystem* GetUndoSystem() override { return undo; }
    void ShowStatusText(const std::string& text, int milliseconds) override
    {
        calls.push_back("status " + text + " " + std::to_string(milliseconds));
    }
    void ZoomIn() override { calls.push_back("zoom in"); }
    void ZoomOut() override { calls.push_back("zoom out"); }
    bool EnterFocusOrder(bool forward) override
    {
        // Recorded before the answer is given, so a test can tell a target that was asked and
        // refused from one that was not asked.
        calls.push_back(forward ? "focus forward" : "focus backward");
        return focusOrder;
    }
    // What EnterFocusOrder answers; false sends the key on to the later rules.
    bool focusOrder = true;
};

// The handler over the target, its keyboard recording notes; no modifier
// is held for the keyboard unless `modifier` says so.
struct HandlerFixture
{
    RecordingTarget target;
    // Read by the keyboard at each query, so unlike the target's standalone and effect flags it
    // may change after Make.
    bool modifier = false;
    std::vector<std::string> notes;
    // Declared last and so destroyed first: the note-offs its keyboard sends at the end still find
    // notes alive, and the target it refers to still exists.
    std::unique_ptr<EditorKeyHandler> handler;

    void Make()
    {
        // standalone and effect are copied into the environment here, so a test must set them
        // before calling Make. The lambdas capture this, so the fixture must not be moved
        // afterwards.
        ComputerKeyboard::Environment keyboard;
        // Each note becomes one text, such as "48 on" or "48 off forced".
        keyboard.sendNote = [this](int note, bool on, bool force) {
            notes.push_back(std::to_string(note) + (on ? " on" : " off") + (force ? " forced" : ""));
        };
        // Reports every key as up, so any check for released keys ends the held notes.
        keyboard.isKeyDown = [](int) { return false; };
        keyboard.isModifierHeld = [this] { return modifier; };
        keyboard.standalone = target.standalone;
        keyboard.instrument = !target.effect;
        // With null scan codes the handler keeps the isKeyDown above instead of asking the X
        // server.
        handler = std::make_unique<EditorKeyHandler>(target, std::move(keyboard), nullptr);
    }
    // The default scan code of -1 keeps a press away from the computer keyboard, so tests that
    // omit it exercise the other rules alone.
    bool Press(int keyCode, int modifiers, int scanCode = -1, juce::juce_wchar text = 0)
    {
        return handler->HandleKeyPress(EditorKeyEvent{keyCode, scanCode, modifiers, text});
    }
};

TEST(EditorKeyHandlerTest, ShortcutsFollowTheirOrder)
{
    struct Row
    {
        const char* what;
        int keyCode;
        int modifiers;
        int scanCode;
        juce::juce_wchar text;
        bool standalone;
        bool debug;
        bool browser;
        bool consumed;
        std::vector<std::string> calls;
    };
    // The rows pair each shortcut with near misses. Ctrl+F without a browser is consumed yet makes
    // no call, while Ctrl+Shift+F is not consumed at all, since that rule wants Ctrl exactly. The
    // A rows show that a note needs both the standalone and a known scan code; their calls are
    // empty because notes go to the fixture's own list.
    const Row rows[] = {
        {"ctrl+F", 'F', kCtrl, 33, 'f', true, false, true, true, {"search"}},
        {"ctrl+f", 'f', kCtrl, 33, 'f', true, false, true, true, {"search"}},
        {"ctrl+F without browser", 'F', kCtrl, 33, 'f', true, false, false, true, {}},
        {"ctrl+shift+F", 'F', kCtrl | kShift, 33, 'F', false, false, true, false, {}},
        {"ctrl+alt+L", 'L', kCtrl | kAlt, 38, 'l', true, false, true, true, {"mode 1 -1"}},
        {"ctrl+alt+shift+L", 'L', kCtrl | kAlt | kShift, 38, 'L', true, false, true, true, {"mode 1 -1"}},
        {"ctrl+alt+3", '3', kCtrl | kAlt, 4, '3', true, false, true, true, {"mode 2 2"}},
        {"ctrl+alt+keypad 9", juce::KeyPress::numberPad9, kCtrl | kAlt, 73, '9', true, false, true, true, {"mode 2 8"}},
        {"ctrl+alt+S", 'S', kCtrl | kAlt, 31, 's', true, false, true, true, {"load 0"}},
        {"ctrl+alt+shift+S", 'S', kCtrl | kAlt | kShift, 31, 'S', true, false, true, true, {"load 1"}},
        {"alt+L", 'L', kAlt, 38, 'l', true, false, true, true, {"logs"}},
        {"shift+R debug", 'R', kShift, 19, 'R', true, true, true, true, {"rebuild"}},
        {"shift+R", 'R', kShift, 19, 'R', true, false, true, false, {}},
        {"ctrl+shift+D debug", 'D', kCtrl | kShift, 32, 'D', true, true, true, true, {"debug 1"}},
        {"shift+D", 'D', kShift, 32, 'D', true, false, true, false, {}},
        {"Escape", 27, 0, 1, 27, false, false, true, true, {"signal KeyPressedEchap"}},
        {"Escape no text", 27, 0, 1, 0, false, false, true, true, {"signal KeyPressedEchap"}},
        {"JUCE's Escape", juce::KeyPress::escapeKey, 0, 1, 27, false, false, true, true, {"signal KeyPressedEchap"}},
        {"ctrl+alt+keypad 1", juce::KeyPress::numberPad1, kCtrl | kAlt, 79, '1', true, false, true, true, {"mode 2 0"}},
        {"shift+Escape", 27, kShift, 1, 27, false, false, true, false, {}},
        {"A standalone", 'A', 0, 30, 'a', true, false, true, true, {}},
        {"A in a plug-in host", 'A', 0, 30, 'a', false, false, true, false, {}},
        {"A without scan code", 'A', 0, -1, 'a', true, false, true, false, {}},
        {"ctrl++", '+', kCtrl, 13, '+', false, false, true, true, {"zoom in"}},
        {"ctrl+keypad plus", juce::KeyPress::numberPadAdd, kCtrl, 78, '+', false, false, true, true, {"zoom in"}},
        {"ctrl+shift+=", '=', kCtrl | kShift, 13, '+', false, false, true, true, {"zoom in"}},
        {"ctrl+=", '=', kCtrl, 13, '=', false, false, true, false, {}},
        {"ctrl+-", '-', kCtrl, 12, '-', false, false, true, true, {"zoom out"}},
        {"ctrl+keypad minus", juce::KeyPress::numberPadSubtract, kCtrl, 74, '-', false, false, true, true, {"zoom out"}},
        {"Q", 'Q', 0, 16, 'q', true, false, true, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new fixture for each row, so that no held note or octave carries over to the next.
        HandlerFixture fixture;
        fixture.target.standalone = row.standalone;
        fixture.target.debug = row.debug;
        fixture.target.browser = row.browser;
        // PressKey is given no modifier flags; the keyboard asks through isModifierHeld, so the
        // row's modifiers must be mirrored here.
        fixture.modifier = row.modifiers != 0;
        fixture.Make();
        EXPECT_EQ(fixture.Press(row.keyCode, row.modifiers, row.scanCode, row.text), row.consumed);
        EXPECT_EQ(fixture.target.calls, row.calls);
    }
}

TEST(EditorKeyHandlerTest, TabAndShiftTabEnterTheFocusOrder)
{
    struct Row
    {
        const char* what;
        int modifiers;
        bool focusOrder;
        bool consumed;
        std::vector<std::string> calls;
    };
    // In the third row the target is asked and refuses, so the call is recorded although the key
    // is not consumed. In the last two the modifier test fails first and the target is not asked.
    const Row rows[] = {
        {"Tab", 0, true, true, {"focus forward"}},
        {"Shift+Tab", kShift, true, true, {"focus backward"}},
        {"Tab without a focus order", 0, false, false, {"focus forward"}},
        {"Ctrl+Tab", kCtrl, true, false, {}},
        {"Alt+Tab", kAlt, true, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HandlerFixture fixture;
        fixture.target.standalone = false;
        fixture.target.focusOrder = row.focusOrder;
        fixture.Make();
        EXPECT_EQ(fixture.Press(juce::KeyPress::tabKey, row.modifiers, 15, '\t'), row.consumed);
        EXPECT_EQ(fixture.target.calls, row.calls);
    }
}

TEST(EditorKeyHandlerTest, AnEffectSkipsTheBrowserModes)
{
    HandlerFixture fixture;
    fixture.target.effect = true;
    fixture.Make();
    // Consumed without any call: an effect swallows the mode shortcuts rather than passing them to
    // the host.
    EXPECT_TRUE(fixture.Press('L', kCtrl | kAlt));
    EXPECT_TRUE(fixture.Press('2', kCtrl | kAlt));
    EXPECT_TRUE(fixture.target.calls.empty());
}

TEST(EditorKeyHandlerTest, KeyboardNotesOctavesAndTheLastOctaveFallingThrough)
{
    HandlerFixture fixture;
    fixture.Make();
    // Scan code 30 plays note 48 at the starting octave, 0.
    EXPECT_TRUE(fixture.Press('A', 0, 30, 'a'));
    EXPECT_TRUE(fixture.Press('A', 0, 30, 'a')); // auto-repeat: held, no new note
    // Each press lowers the octave by one, from 0 to -3. The first also ends the held note 48,
    // which is the single "48 off forced" expected below.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fixture.Press('Z', 0, 44, 'z'));
    // The fourth Z goes on to the later rules, where nothing takes it.
    EXPECT_FALSE(fixture.Press('Z', 0, 44, 'z'));
    EXPECT_EQ(fixture.handler->GetComputerKeyboard().GetOctave(), -3);
    // K lies an octave above A, so three octaves down it gives 48 + 12 - 36 = 24.
    EXPECT_TRUE(fixture.Press('K', 0, 37, 'k'));
    EXPECT_EQ(fixture.notes, (std::vector<std::string>{"48 on", "48 off forced", "24 on"}));
    // Focus lost ends the held note; so does the handler's end.
    fixture.handler->FocusLost();
    // Losing the focus ends notes but keeps the octave: A now gives 48 - 36 = 12.
    EXPECT_TRUE(fixture.Press('A', 0, 30, 'a'));
    fixture.handler.reset();
    EXPECT_EQ(fixture.notes, (std::vector<std::string>{"48 on", "48 off forced", "24 on", "24 off forced", "12 on",
                                                       "12 off forced"}));
}

TEST(EditorKeyHandlerTest, UndoAndRedoInTheStandaloneShowTheTransactionName)
{
    // Captured by reference so that the rows can move the clock on. It is declared before the undo
    // system and therefore outlives it.
    int64_t now = 10'000'000'000; // well past the history's start
    Vellmar::WrapperLib::UndoSystem::Environment environment;
    environment.now = [&now] { return now; };
    // Runs each task at once, so the tests need no message loop and the effect of an undo is there
    // when Press returns.
    environment.post = [](std::function<void()> task) {
        task();
        return true;
    };
    environment.isMessageThread = [] { return true; };
    UndoSystem undo(environment);
    int value = 0;
    undo.BeginTransaction("Cutoff", false);
    // The first function applies the change and is what a redo runs; the second reverts it and is
    // what an undo runs.
    undo.AddLambdaChange([&value] { value = 1; return true; }, [&value] { value = 0; return true; }, "change");
    undo.EndTransaction(false);
    // Puts the value in its changed state by hand, so that the first undo is visible as a return
    // to 0.
    value = 1;
    ASSERT_TRUE(undo.CanUndo());

    struct Row
    {
        const char* what;
        bool standalone;
        int keyCode;
        int modifiers;
        bool consumed;
        std::string status;
        int valueAfter;
    };
    // The rows share one undo system and one value and depend on their order: the first Ctrl+Y has
    // something to redo only because the Ctrl+Z two rows before it undid the transaction.
    const Row rows[] = {
        {"ctrl+Z in a plug-in host", false, 'Z', kCtrl, false, "", 1},
        {"ctrl+Z", true, 'Z', kCtrl, true, "status \"Cutoff\" Undone ! 2000", 0},
        {"ctrl+Z with nothing to undo", true, 'Z', kCtrl, false, "", 0},
        {"ctrl+Y", true, 'Y', kCtrl, true, "status \"Cutoff\" Redone ! 2000", 1},
        {"ctrl+Z again", true, 'Z', kCtrl, true, "status \"Cutoff\" Undone ! 2000", 0},
        {"ctrl+shift+Z", true, 'Z', kCtrl | kShift, true, "status \"Cutoff\" Redone ! 2000", 1},
        {"ctrl+z", true, 'z', kCtrl, true, "status \"Cutoff\" Undone ! 2000", 0},
        {"ctrl+y", true, 'y', kCtrl, true, "status \"Cutoff\" Redone ! 2000", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        now += 1'000'000'000;
        HandlerFixture fixture;
        fixture.target.standalone = row.standalone;
        fixture.target.undo = &undo;
        fixture.Make();
        // No scan code is passed, so a Ctrl+Z with nothing to undo cannot reach the computer
        // keyboard and ends unconsumed.
        EXPECT_EQ(fixture.Press(row.keyCode, row.modifiers), row.consumed);
        // An empty status stands for no call at all, not for a call with an empty text.
        EXPECT_EQ(fixture.target.calls,
                  row.status.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.status});
        EXPECT_EQ(value, row.valueAfter);
    }
}

TEST(EditorKeyHandlerTest, UndoTextCutsLongNames)
{
    struct Row
    {
        size_t nameLength;
        std::string expected;
    };
    // 149 and 150 lie on either side of the limit, because the opening quote counts: 150
    // characters are kept whole, 151 are cut to 147, which leaves 146 of the name. Any longer name
    // gives the same length, and an empty one just the two quotes.
    const Row rows[] = {
        {149, "\"" + std::string(149, 'n') + "\" Undone !"},
        {150, "\"" + std::string(146, 'n') + "...\" Undone !"},
        {200, "\"" + std::string(146, 'n') + "...\" Undone !"},
        {0, "\"\" Undone !"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nameLength);
        EXPECT_EQ(EditorKeyHandler::UndoStatusText(std::string(row.nameLength, 'n'), " Undone !"), row.expected);
    }
    // Characters, not bytes: a name of two-byte characters is cut whole.
    std::string accented;
    // 200 characters in 400 bytes. Cutting after 147 bytes would keep only 73 of them behind the
    // quote; cutting by characters keeps 146, the 292 bytes expected below.
    for (int i = 0; i < 200; ++i)
        accented += "\xc3\xa9";
    const std::string cut = EditorKeyHandler::UndoStatusText(accented, " Redone !");
    EXPECT_EQ(cut, "\"" + accented.substr(0, 146 * 2) + "...\" Redone !");
}

TEST(EditorKeyHandlerTest, HostKeyDownAnswersAKeyAlreadyHandledOnce)
{
    HandlerFixture fixture;
    fixture.Make();
    fixture.handler->MarkKeyHandled();
    // No rule takes Q, so the true answer can come only from the mark.
    EXPECT_TRUE(fixture.handler->OnHostKeyDown(EditorKeyEvent{'Q', 16, 0, 'q'}));
    EXPECT_FALSE(fixture.handler->IsKeyHandled());
    // The same event again, now judged by the rules.
    EXPECT_FALSE(fixture.handler->OnHostKeyDown(EditorKeyEvent{'Q', 16, 0, 'q'}));
    EXPECT_TRUE(fixture.handler->OnHostKeyDown(EditorKeyEvent{27, 1, 0, 27}));
    EXPECT_EQ(fixture.target.calls, (std::vector<std::string>{"signal KeyPressedEchap"}));
    // The host's key up ends the note of a key no longer down.
    EXPECT_TRUE(fixture.handler->OnHostKeyDown(EditorKeyEvent{'A', 30, 0, 'a'}));
    // Answers false although it ends the note: a key up is left to the host in any case.
    EXPECT_FALSE(fixture.handler->OnHostKeyUp(EditorKeyEvent{'A', 30, 0, 'a'}));
    EXPECT_EQ(fixture.notes, (std::vector<std::string>{"48 on", "48 off forced"}));
}

TEST(EditorKeyHandlerTest, AFailingBrowserDoesNotEscapeTheHandler)
{
    HandlerFixture fixture;
    fixture.target.throwFromBrowser = true;
    fixture.Make();
    // An ordinary Ctrl+F is consumed; here the exception is caught inside HandleKeyPress and the
    // key is reported as not handled.
    EXPECT_NO_THROW(EXPECT_FALSE(fixture.Press('F', kCtrl)));
    EXPECT_TRUE(fixture.target.calls.empty());
}

TEST(EditorKeyHandlerTest, KeyPressesFromJuceCarryTheirModifiersAndText)
{
    // The key code is a lower-case z and the text an upper-case one, so mixing up the two fields
    // would show.
    const juce::KeyPress key('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'Z');
    const EditorKeyEvent event = EditorKeyHandler::FromKeyPress(key, 44);
    EXPECT_EQ(event.keyCode, 'z');
    EXPECT_EQ(event.modifiers, kCtrl | kShift);
    EXPECT_EQ(event.text, static_cast<juce::juce_wchar>('Z'));
    EXPECT_EQ(event.scanCode, 44);
}

TEST(EditorKeyHandlerTest, SessionLogsGoToTheDesktopFolder)
{
    std::string desktop;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, desktop));
    // The folder may be reported without existing, and the configuration is written into it next.
    std::filesystem::create_directories(desktop);
    const std::string configuration = desktop + "/sdk.log.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // logger reads it.
    std::ofstream(configuration) << "LogInRelease 1\nLogOutputColors 0\ngui debug\n";
    // The logger may add a date to the name it is given.
    auto logFiles = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(desktop))
            if (entry.path().filename().string().starts_with("Test Product_Log.txt"))
                found.push_back(entry.path());
        return found;
    };

    // Drops a logger that an earlier test may have created, so that this one starts anew.
    CLog::DestroyInstance();
    std::string used;
    EXPECT_EQ(ActivateSessionLogs("Test Product", &used), "Logs activated on this session.");
    EXPECT_EQ(used, configuration);
    // Ends the logger before its file is opened for reading.
    CLog::DestroyInstance();
    const std::vector<std::filesystem::path> files = logFiles();
    // Stops the test here unless exactly one log was found, since files[0] is used from here on.
    ASSERT_EQ(files.size(), 1u);
    std::ifstream written(files[0]);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Activate Logs for this session"), std::string::npos) << text;
    std::filesystem::remove(files[0]);

    // Without the file no configuration is read.
    std::filesystem::remove(configuration);
    EXPECT_EQ(ActivateSessionLogs("Test Product", &used), "Logs activated on this session.");
    // The variable still held the path from the first call, so this also shows that it is
    // overwritten when no configuration is found.
    EXPECT_EQ(used, "");
    CLog::DestroyInstance();
    // logFiles returns a finished list, so no directory iterator is open while the files are
    // removed.
    for (const std::filesystem::path& file : logFiles())
        std::filesystem::remove(file);
}

} // namespace
