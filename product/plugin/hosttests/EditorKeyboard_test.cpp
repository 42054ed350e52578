// The on-screen keyboard under the editor's pages, in JUCE's VST3 hosting
// while the host's audio thread renders: a press on a key renders its note
// and lights the key until the release, a black key takes a press through the
// white keys' cut-outs and a drag carries its note on, a note the host plays
// lights its key, and a state saved while a key is held keeps no key value.
// Under the standalone application's name, where the computer keyboard
// plays, its "A" lights a key while it is held.
#include "product/plugin/hosttests/EditorMap.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr int kKeyboardBlock = 256;
constexpr double kKeyboardRate = 48000.0;

// A host's audio thread: blocks rendered one after another, each block's
// energy kept in a preallocated slot published by the block count; a note
// asked for goes into the next block's MIDI.
class KeyboardAudio
{
public:
    static constexpr size_t kMaxBlocks = 40000;

    explicit KeyboardAudio(juce::AudioPluginInstance& instance) : instance(instance), energy(kMaxBlocks)
    {
        thread = std::thread([this] { Render(); });
    }
    ~KeyboardAudio()
    {
        playing.store(false);
        thread.join();
    }

    int Blocks() const { return blocks.load(std::memory_order_acquire); }
    double Energy(int first, int count) const
    {
        double sum = 0.0;
        for (int block = first; block < first + count; ++block)
            sum += energy[static_cast<size_t>(block)];
        return sum;
    }
    // The host plays the note (velocity 100) from the next block on.
    void PlayNote(int note) { pendingNote.store(note); }

private:
    void Render()
    {
        juce::AudioBuffer<float> buffer(2, kKeyboardBlock);
        juce::MidiBuffer midi;
        while (playing.load()) {
            const int note = pendingNote.exchange(-1);
            if (note >= 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
            buffer.clear();
            instance.processBlock(buffer, midi);
            midi.clear();
            const int block = blocks.load(std::memory_order_relaxed);
            if (static_cast<size_t>(block) < kMaxBlocks) {
                double sum = 0.0;
                for (int i = 0; i < kKeyboardBlock; ++i)
                    sum += static_cast<double>(buffer.getSample(0, i)) * buffer.getSample(0, i);
                energy[static_cast<size_t>(block)] = sum;
                blocks.store(block + 1, std::memory_order_release);
            }
            std::this_thread::sleep_for(2ms);
        }
    }

    juce::AudioPluginInstance& instance;
    std::vector<double> energy; // the audio thread writes a slot before publishing it
    std::atomic<int> blocks{0};
    std::atomic<int> pendingNote{-1};
    std::atomic<bool> playing{true};
    std::thread thread;
};

class JuceHostKeyboardThreaded : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        driver = std::make_unique<JuceEditorDriver>(dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(driver->Open(format, kKeyboardRate, kKeyboardBlock), "");
        ASSERT_TRUE(driver->Shown("Keyboard_60")) << "no key of note 60 under the pages";
    }
    void TearDown() override
    {
        if (driver)
            driver->Close();
    }
    // The centre of the lower part of the key, where no black key lies.
    std::pair<int, int> KeyPoint(int note)
    {
        const EditorMapView key = *ShownView(driver->Map(), "Keyboard_" + std::to_string(note));
        return {key.x + key.w / 2, key.y + key.h * 7 / 8};
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
    FixedEngineSeeds seeds;
    std::unique_ptr<JuceEditorDriver> driver;
};

// The plug-ins initialised while it lives hear the standalone application's name.
class StandaloneHostName
{
public:
    StandaloneHostName() { PlainHostContext::SetName(u"Standalone Vellmar"); }
    ~StandaloneHostName() { PlainHostContext::SetName(u"Kestrolyn Plain Host"); }
    StandaloneHostName(const StandaloneHostName&) = delete;
    StandaloneHostName& operator=(const StandaloneHostName&) = delete;
};

} // namespace

TEST_F(JuceHostKeyboardThreaded, APressOnAKeyRendersItsNoteAndLightsItUntilTheRelease)
{
    KeyboardAudio audio(driver->Instance());
    ASSERT_TRUE(driver->RunUntil([&] { return audio.Blocks() >= 100; }, 10s));
    EXPECT_EQ(audio.Energy(50, 50), 0.0) << "silence before any note";

    const auto [x, y] = KeyPoint(60);
    Hover(driver->XDisplay(), driver->EditorWindow(), x, y);
    driver->Pause(100ms);
    {
        HeldPointer press(driver->XDisplay(), driver->EditorWindow(), x, y);
        const int pressed = audio.Blocks();
        EXPECT_TRUE(driver->RunUntil([&] {
            const int now = audio.Blocks();
            return now > pressed + 4 && audio.Energy(now - 4, 4) > 1e-6;
        }, 10s)) << "the key's note was not rendered";
        // Near the key's bottom: a loud velocity, as value velocity / 127.
        EXPECT_TRUE(driver->MapHolds([](const EditorMap& map) { return KeyValue(map, 60) > 0.8; }))
            << "the pressed key does not light: " << KeyValue(driver->Map(), 60);
        EXPECT_EQ(KeyValue(driver->Map(), 62), 0.0);
    }
    EXPECT_TRUE(driver->MapHolds([](const EditorMap& map) { return KeyValue(map, 60) == 0.0; }))
        << "the released key stays lit";
}

TEST_F(JuceHostKeyboardThreaded, ANoteTheHostPlaysLightsItsKey)
{
    KeyboardAudio audio(driver->Instance());
    ASSERT_TRUE(driver->RunUntil([&] { return audio.Blocks() >= 20; }, 10s));
    audio.PlayNote(64);
    EXPECT_TRUE(driver->MapHolds([](const EditorMap& map) {
        return KeyValue(map, 64) > 0.78 && KeyValue(map, 64) < 0.79;  // velocity 100 over 127
    })) << "the host's note does not light its key: " << KeyValue(driver->Map(), 64);
    EXPECT_EQ(KeyValue(driver->Map(), 65), 0.0);
}

TEST_F(JuceHostKeyboardThreaded, AStateSavedWhileAKeyIsHeldKeepsNoKeyValue)
{
    KeyboardAudio audio(driver->Instance());
    ASSERT_TRUE(driver->RunUntil([&] { return audio.Blocks() >= 20; }, 10s));
    const auto [x, y] = KeyPoint(62);
    Hover(driver->XDisplay(), driver->EditorWindow(), x, y);
    driver->Pause(100ms);
    std::string text;
    {
        HeldPointer press(driver->XDisplay(), driver->EditorWindow(), x, y);
        ASSERT_TRUE(driver->MapHolds([](const EditorMap& map) { return KeyValue(map, 62) > 0.0; }));
        // The component's state as the host's project keeps it, on the message thread.
        PlainStream stream;
        ASSERT_EQ(GetComponent(driver->Instance())->getState(&stream), Steinberg::kResultOk);
        text = stream.Bytes();
    }
    ASSERT_NE(text.find("KestrolynVCF_Resonance"), std::string::npos) << "the state names its parameters";
    EXPECT_EQ(text.find("KeyboardNote"), std::string::npos) << "a key value is part of the state";
    // The release reaches the editor before it closes.
    EXPECT_TRUE(driver->MapHolds([](const EditorMap& map) { return LitKeys(map).empty(); }));
}

TEST(PlainHostKeyboard, TheComputerKeyboardsAHeldDownLightsOneKeyUntilItIsReleased)
{
    const StandaloneHostName name;
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    ASSERT_TRUE(editor.session.WaitForMap([](const EditorMap& map) { return KeyValue(map, 60) == 0.0; }))
        << "no key of note 60 under the pages";
    Display* display = editor.session.Host().display;
    FocusEditorWindow(display, editor.session.Host().window);
    editor.session.Run(200ms);
    // A key held on the X server, as a musician's finger holds it.
    const KeyCode a = XKeysymToKeycode(display, XK_a);
    ASSERT_NE(XTestFakeKeyEvent(display, a, True, CurrentTime), 0) << "no XTest on the display";
    XSync(display, False);
    const bool lit = editor.session.WaitForMap([](const EditorMap& map) { return LitKeys(map).size() == 1; });
    XTestFakeKeyEvent(display, a, False, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(lit) << "the computer keyboard's A lit no key";
    // The computer keyboard's velocity, 100 over 127.
    EXPECT_NEAR(LitKeys(editor.session.Map()).front().second, 100.0 / 127.0, 1e-6)
        << LitKeys(editor.session.Map()).front().first;
    EXPECT_TRUE(editor.session.WaitForMap([](const EditorMap& map) { return LitKeys(map).empty(); }))
        << "the key stays lit after the release";
}

TEST_F(JuceHostKeyboardThreaded, ABlackKeyTakesAPressOnItsTopAndADragCarriesTheNoteToTheKeyUnderThePointer)
{
    KeyboardAudio audio(driver->Instance());
    ASSERT_TRUE(driver->RunUntil([&] { return audio.Blocks() >= 20; }, 10s));
    const EditorMapView black = *ShownView(driver->Map(), "Keyboard_61");
    // A quarter down the black key, over the white keys' cut-outs: twice a
    // quarter of the velocity range.
    const int x = black.x + black.w / 2;
    const int y = black.y + black.h / 4;
    Hover(driver->XDisplay(), driver->EditorWindow(), x, y);
    driver->Pause(100ms);
    {
        HeldPointer press(driver->XDisplay(), driver->EditorWindow(), x, y);
        EXPECT_TRUE(driver->MapHolds([](const EditorMap& map) { return KeyValue(map, 61) > 0.45; }))
            << "the black key does not light: " << KeyValue(driver->Map(), 61);
        EXPECT_EQ(KeyValue(driver->Map(), 60), 0.0);
        EXPECT_EQ(KeyValue(driver->Map(), 62), 0.0);
        // On to the lower part of D: the note moves there.
        const auto [dx, dy] = KeyPoint(62);
        press.Move(dx - x, dy - y);
        EXPECT_TRUE(driver->MapHolds([](const EditorMap& map) {
            return KeyValue(map, 61) == 0.0 && KeyValue(map, 62) > 0.0;
        })) << "the drag left C# at " << KeyValue(driver->Map(), 61) << " and D at " << KeyValue(driver->Map(), 62);
    }
    EXPECT_TRUE(driver->MapHolds([](const EditorMap& map) { return LitKeys(map).empty(); }))
        << "a key stays lit after the release";
}
