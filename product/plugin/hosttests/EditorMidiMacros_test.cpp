// The editor's MIDI page as a musician uses it, through JUCE's VST3 hosting
// with the pointer of the X server: a controller learnt on a knob drives the
// parameter, and its row on the MIDI page bounds it. Values are read as the
// host reads them from the plug-in's controller.
#include "product/plugin/hosttests/EditorMap.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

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
        driver = std::make_unique<JuceEditorDriver>(dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(driver->Open(format, kMidiMacrosRate, kMidiMacrosBlock), "");
        ASSERT_TRUE(MapHolds([](const EditorMap& m) { return m.Control("KestrolynVCF_Resonance") != nullptr; }));
        resonanceView = *Map().Control("KestrolynVCF_Resonance");
        ASSERT_FALSE(resonanceView.paramIds.empty());
        ASSERT_NE(driver->HostParameter(resonanceView.paramIds.front()), nullptr);
    }
    void TearDown() override { driver.reset(); }

    const EditorMap& Map() const { return driver->Map(); }
    Display* XDisplay() const { return driver->XDisplay(); }
    Window EditorWindow() const { return driver->EditorWindow(); }
    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 5s)
    {
        return driver->RunUntil(condition, bound);
    }
    void Pause(std::chrono::milliseconds time) { driver->Pause(time); }
    bool MapHolds(const std::function<bool(const EditorMap&)>& condition) { return driver->MapHolds(condition); }
    bool Shown(const std::string& name) { return driver->Shown(name); }
    void ClickAt(int x, int y) { driver->ClickAt(x, y); }
    void ClickButton(const std::string& name) { ASSERT_TRUE(driver->ClickButton(name)) << name << " is not shown"; }
    void SendController(int controller, int value) { driver->SendController(controller, value); }
    double Resonance() { return driver->Stored(resonanceView.paramIds.front()); }
    // Sends the controller until the resonance settles near the value.
    bool ResonanceFollows(int controller, int value, double wanted, double tolerance = 0.02)
    {
        return RunUntil([&] {
            SendController(controller, value);
            return std::abs(Resonance() - wanted) < tolerance;
        });
    }
    // The editor's scale: its width over the width at "100%".
    double Scale() { return driver->Editor().getWidth() / 1000.0; }
    // A switch shows on in the accent colour; read at its left edge, clear of its text.
    bool SwitchShowsOn(const std::string& name)
    {
        if (!Shown(name))
            return false;
        const EditorMapView view = *ShownView(Map(), name);
        const Snapshot picture = Capture(XDisplay(), EditorWindow(), view.w, view.h, view.x, view.y);
        return picture.IsValid() && Near(picture.At(3, view.h / 2), kMidiMacrosAccent, 24);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
    std::unique_ptr<JuceEditorDriver> driver;
    EditorMapView resonanceView;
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
    const EditorMapView list = *ShownView(Map(), "MidiAssignmentList");
    const int rowH = static_cast<int>(std::lround(24 * Scale()));
    // Columns: channel, controller, control, minimum, maximum (tenths 1, 1.5, 3.5, 2, 2).
    // The learnt controller took the resonance's row of the factory
    // configuration, the fourth (after 5, 7 and 65).
    const int maxX = list.x + list.w * 9 / 10;
    const int rowY = list.y + 3 * rowH + rowH / 2;
    Hover(XDisplay(), EditorWindow(), maxX, rowY);
    Pause(100ms);
    Drag(XDisplay(), EditorWindow(), maxX, rowY, static_cast<int>(60 * Scale()));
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
    const Snapshot picture = Capture(XDisplay(), EditorWindow(), driver->Editor().getWidth(), driver->Editor().getHeight());
    ASSERT_TRUE(picture.IsValid());
    const EditorMapView list = *ShownView(Map(), "MidiAssignmentList");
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
