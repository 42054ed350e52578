// The editor's MIDI page as a musician uses it, through JUCE's VST3 hosting
// with the pointer of the X server: a controller learnt on a knob drives the
// parameter, and its row on the MIDI page bounds it. Values are read as the
// host reads them from the plug-in's controller.
#include "product/plugin/hosttests/EditorMap.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr double kMidiMacrosRate = 48000.0;
constexpr int kMidiMacrosBlock = 256;
constexpr uint32_t kMidiMacrosAccent = 0xF2A03D; // the skin's "ACCENT"

// Text on the page's dark grounds: a channel well above theirs.
bool MidiMacrosIsText(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) > 0x70 || ((rgb >> 8) & 0xFF) > 0x70 || (rgb & 0xFF) > 0x70;
}

// The text pixels of a rectangle of the snapshot.
int MidiMacrosTextPixels(const Snapshot& picture, int x, int y, int w, int h)
{
    int count = 0;
    for (int j = std::max(0, y); j < std::min(picture.height, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(picture.width, x + w); ++i)
            count += MidiMacrosIsText(picture.At(i, j)) ? 1 : 0;
    return count;
}

// The runs of columns holding text in a rectangle, runs closer than the gap
// counted as one: one per word or number drawn.
int MidiMacrosTextRuns(const Snapshot& picture, int x, int y, int w, int h, int gap)
{
    int runs = 0;
    int lastText = -gap - 1;
    for (int i = std::max(0, x); i < std::min(picture.width, x + w); ++i) {
        if (MidiMacrosTextPixels(picture, i, y, 1, h) == 0)
            continue;
        if (i - lastText > gap)
            ++runs;
        lastText = i;
    }
    return runs;
}

class JuceHostEditorMidi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        mapPath = dataRoot.Path() + "/editor-map.xml";
        setenv("KESTROLYN_EDITOR_MAP", mapPath.c_str(), 1);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        ParkPointer(display);
        instance = CreateInstance(format, ScanInstrument(format), kMidiMacrosRate, kMidiMacrosBlock);
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(kMidiMacrosRate, kMidiMacrosBlock);
        editor.reset(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->setOpaque(true);
        editor->addToDesktop(0);
        editor->setTopLeftPosition(0, 0);
        editor->setVisible(true);
        ASSERT_TRUE(MapHolds([](const EditorMap& m) { return m.Control("KestrolynVCF_Resonance") != nullptr; }));
        window = static_cast<Window>(reinterpret_cast<uintptr_t>(editor->getPeer()->getNativeHandle()));
        resonanceView = *map.Control("KestrolynVCF_Resonance");
        ASSERT_FALSE(resonanceView.paramIds.empty());
        resonance = HostParameter(resonanceView.paramIds.front());
        ASSERT_NE(resonance, nullptr);
    }
    void TearDown() override
    {
        editor.reset();
        if (instance)
            instance->releaseResources();
        instance.reset();
        unsetenv("KESTROLYN_EDITOR_MAP");
        if (display != nullptr)
            XCloseDisplay(display);
    }

    juce::AudioProcessorParameter* HostParameter(uint32_t id)
    {
        for (juce::AudioProcessorParameter* parameter : instance->getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
                if (hosted->getParameterID() == juce::String(id))
                    return parameter;
        return nullptr;
    }

    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 5s)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        }
        return true;
    }
    void Pause(std::chrono::milliseconds time)
    {
        RunUntil([] { return false; }, time);
    }
    bool MapHolds(const std::function<bool(const EditorMap&)>& condition, std::chrono::milliseconds bound = 20s)
    {
        return RunUntil([&] { return ReadEditorMap(mapPath, map) && condition(map); }, bound);
    }
    bool Shown(const std::string& name)
    {
        return MapHolds([&](const EditorMap& m) { return m.Button(name) != nullptr && m.Button(name)->showing; },
                        5s);
    }
    // Hovers, then clicks the point: a button takes a release only while hovered.
    void ClickAt(int x, int y)
    {
        Hover(display, window, x, y);
        Pause(100ms);
        Click(display, window, x, y);
    }
    void ClickButton(const std::string& name)
    {
        ASSERT_TRUE(Shown(name)) << name << " is not shown";
        const EditorMapView button = *map.Button(name);
        ClickAt(button.x + button.w / 2, button.y + button.h / 2);
    }
    // One block with the controller change (channel 1) at its start, played
    // on a thread of its own as a host's audio thread plays it, while this
    // (the message) thread runs the messages the plug-in posts.
    void SendController(int controller, int value)
    {
        std::atomic<bool> done{false};
        std::thread audio([&] {
            juce::AudioBuffer<float> buffer(2, kMidiMacrosBlock);
            buffer.clear();
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), 0);
            instance->processBlock(buffer, midi);
            done.store(true);
        });
        while (!done.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        audio.join();
    }
    // The parameter's value as the plug-in's controller holds it once the
    // edits a controller caused have run (they run on the module's message
    // thread, where a state save runs after them).
    double Stored(uint32_t id)
    {
        juce::MemoryBlock barrier;
        instance->getStateInformation(barrier);
        Steinberg::FUnknownPtr<Steinberg::Vst::IEditController> controller(GetComponent(*instance));
        return controller ? controller->getParamNormalized(id) : -2.0;
    }
    double Resonance() { return Stored(resonanceView.paramIds.front()); }
    // Sends the controller until the resonance settles near the value.
    bool ResonanceFollows(int controller, int value, double wanted, double tolerance = 0.02)
    {
        return RunUntil([&] {
            SendController(controller, value);
            return std::abs(Resonance() - wanted) < tolerance;
        });
    }
    // The editor's scale: its width over the width at "100%".
    double Scale() const { return editor->getWidth() / 1000.0; }
    // A switch shows on in the accent colour; read at its left edge, clear of its text.
    bool SwitchShowsOn(const std::string& name)
    {
        if (!Shown(name))
            return false;
        const EditorMapView view = *map.Button(name);
        const Snapshot picture = Capture(display, window, view.w, view.h, view.x, view.y);
        return picture.IsValid() && Near(picture.At(3, view.h / 2), kMidiMacrosAccent, 24);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
    std::string mapPath;
    Display* display = nullptr;
    Window window = 0;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    EditorMap map;
    EditorMapView resonanceView;
    juce::AudioProcessorParameter* resonance = nullptr;
};

TEST_F(JuceHostEditorMidi, ControllerSeventyFourLearntOnTheResonanceKnobDrivesItWithinTheRangeOfItsRowOnTheMidiPage)
{
    ClickButton("TabMidi");
    ASSERT_TRUE(Shown("Toolbar_MidiConfig_MidiMenu"));
    ASSERT_TRUE(Shown("MidiAssignmentList")) << "the assignment list is not on the MIDI page";
    ClickButton("TabMain");
    ASSERT_TRUE(MapHolds([](const EditorMap& m) { return m.Control("KestrolynVCF_Resonance") != nullptr; }));
    ClickButton("MidiLearn");
    Pause(300ms);
    ClickAt(resonanceView.x + resonanceView.w / 2, resonanceView.y + resonanceView.h / 2);
    Pause(300ms);
    // The controller moved once is learnt; learn off, it drives the resonance.
    SendController(74, 64);
    Pause(300ms);
    ClickButton("MidiLearn");
    Pause(300ms);
    EXPECT_TRUE(ResonanceFollows(74, 127, 1.0)) << "CC 74 did not reach the resonance: " << Resonance();
    EXPECT_TRUE(ResonanceFollows(74, 0, 0.0)) << Resonance();

    // The learnt row is the list's; its maximum dragged down bounds the controller.
    ClickButton("TabMidi");
    ASSERT_TRUE(Shown("MidiAssignmentList"));
    const EditorMapView list = *map.Button("MidiAssignmentList");
    const int rowH = static_cast<int>(std::lround(24 * Scale()));
    // Columns: channel, controller, control, minimum, maximum (tenths 1, 1.5, 3.5, 2, 2).
    // The learnt controller took the resonance's row of the factory
    // configuration, the fourth (after 5, 7 and 65).
    const int maxX = list.x + list.w * 9 / 10;
    const int rowY = list.y + 3 * rowH + rowH / 2;
    Hover(display, window, maxX, rowY);
    Pause(100ms);
    Drag(display, window, maxX, rowY, static_cast<int>(60 * Scale()));
    Pause(300ms);
    const bool bounded = RunUntil(
        [&] {
            SendController(74, 127);
            const double v = Resonance();
            return v < 0.95 && v > 0.05;
        },
        1500ms);
    EXPECT_TRUE(bounded) << "the row's maximum does not bound CC 74: " << Resonance();
    const double top = Resonance();
    EXPECT_TRUE(ResonanceFollows(74, 0, 0.0)) << "the row's minimum moved too";
    EXPECT_TRUE(ResonanceFollows(74, 127, top, 0.01));
}

TEST_F(JuceHostEditorMidi, TheListShowsEachControllerNumberOnceUnderTitledColumns)
{
    ClickButton("TabMidi");
    ASSERT_TRUE(Shown("MidiAssignmentList"));
    Pause(300ms);
    const Snapshot picture = Capture(display, window, editor->getWidth(), editor->getHeight());
    ASSERT_TRUE(picture.IsValid());
    const EditorMapView list = *map.Button("MidiAssignmentList");
    // The header (28 high at 100 %) lies 4 above the list's top, as wide.
    EditorMapView header = list;
    header.h = static_cast<int>(std::lround(28 * Scale()));
    header.y = list.y - static_cast<int>(std::lround(32 * Scale()));
    // Column bounds in tenths of the width: channel, controller, control, minimum, maximum.
    const struct
    {
        const char* title;
        double left;
        double right;
    } columns[] = {{"Ch", 0.0, 0.10}, {"CC", 0.10, 0.25}, {"Control", 0.25, 0.60}, {"Min", 0.60, 0.80},
                   {"Max", 0.80, 1.0}};
    for (const auto& column : columns) {
        SCOPED_TRACE(column.title);
        const int x = header.x + static_cast<int>(header.w * column.left) + 1;
        const int w = static_cast<int>(header.w * (column.right - column.left)) - 2;
        EXPECT_GE(MidiMacrosTextPixels(picture, x, header.y + 1, w, header.h - 2), 6) << "no title drawn";
    }
    // The factory configuration's rows: controllers 5, 7, 65 and 74 (the seventh).
    const int rowH = static_cast<int>(std::lround(24 * Scale()));
    const int ccX = list.x + static_cast<int>(list.w * 0.10) + 1;
    const int ccW = static_cast<int>(list.w * 0.15) - 2;
    for (const int row : {0, 1, 2, 6}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(MidiMacrosTextRuns(picture, ccX, list.y + row * rowH + 1, ccW, rowH - 2, rowH / 3), 1)
            << "the controller number is not drawn once";
    }
}

TEST_F(JuceHostEditorMidi, LearnEndsWhenTheMidiPageIsLeftAndTheHeadersSwitchLearnsOnAnyPage)
{
    // On from the page: the list stops showing as the page is left, and learn ends.
    ClickButton("TabMidi");
    ClickButton("MidiPageLearn");
    Pause(300ms);
    EXPECT_TRUE(SwitchShowsOn("MidiPageLearn"));
    ClickButton("TabMain");
    ASSERT_TRUE(MapHolds([](const EditorMap& m) { return m.Control("KestrolynVCF_Resonance") != nullptr; }));
    Pause(300ms);
    EXPECT_FALSE(SwitchShowsOn("MidiLearn")) << "learn lasted after the MIDI page was left";
    // On from the header on the main page: a clicked control learns the controller.
    ClickButton("MidiLearn");
    Pause(300ms);
    EXPECT_TRUE(SwitchShowsOn("MidiLearn"));
    ClickAt(resonanceView.x + resonanceView.w / 2, resonanceView.y + resonanceView.h / 2);
    Pause(300ms);
    SendController(80, 64);
    Pause(300ms);
    ClickButton("MidiLearn");
    Pause(300ms);
    EXPECT_FALSE(SwitchShowsOn("MidiLearn"));
    EXPECT_TRUE(ResonanceFollows(80, 127, 1.0)) << "CC 80 was not learnt on the resonance: " << Resonance();
    // On from the header, shown on by the page's switch; off from the page's switch.
    ClickButton("MidiLearn");
    ClickButton("TabMidi");
    Pause(300ms);
    EXPECT_TRUE(SwitchShowsOn("MidiPageLearn"));
    ClickButton("MidiPageLearn");
    Pause(300ms);
    EXPECT_FALSE(SwitchShowsOn("MidiLearn"));
}

} // namespace
