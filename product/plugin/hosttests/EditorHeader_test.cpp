// The editor's header as a musician uses it, through a host on the SDK's
// interfaces with the pointer of the X server: undo and redo of a turned
// knob (after a host's move or a restored state too), the undo history, the A/B comparison of the whole sound, the value
// bubble of a dragged knob with the status line, and the page tabs. Values
// are read as a host reads them: from the plug-in's controller, or through
// JUCE's hosting from its parameter objects.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr uint32_t kEditorHeaderAccent = 0xF2A03D;

class PlainHostEditorHeader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(session->Open(), "");
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return map.Control("Cutoff") != nullptr; }));
        cutoff = session->Instance().FindParameter(u"Cutoff");
        ASSERT_NE(cutoff, Vst::kNoParamId);
        const EditorMapView* knob = session->Map().Control("Cutoff");
        knobX = knob->x + knob->w / 2;
        knobY = knob->y + knob->h / 2;
    }
    void TearDown() override { session.reset(); }

    Vst::IEditController& Controller() { return *session->Instance().Controller(); }
    double Value() { return Controller().getParamNormalized(cutoff); }

    // Clicks the centre of the named button once the map shows it.
    void ClickButton(const std::string& name, bool hoverFirst = true)
    {
        ASSERT_TRUE(session->WaitForMap([&](const EditorMap& map) {
            const EditorMapView* button = map.Button(name);
            return button != nullptr && button->showing;
        }, 3s)) << name << " is not shown";
        const EditorMapView button = *session->Map().Button(name);
        // The pointer enters first, as a musician's does: a button takes a
        // release only while hovered.
        if (hoverFirst) {
            Hover(session->Host().display, session->Host().window, button.x + button.w / 2, button.y + button.h / 2);
            session->Run(100ms);
        }
        Click(session->Host().display, session->Host().window, button.x + button.w / 2, button.y + button.h / 2);
    }

    // Runs the editor until the controller's cutoff satisfies the condition,
    // at most for a bound.
    bool CutoffBecomes(const std::function<bool(double)>& condition)
    {
        for (int i = 0; i < 150 && !condition(Value()); ++i)
            session->Run(20ms);
        return condition(Value());
    }

    // The cutoff knob dragged up; the cutoff then. The pause after it ends
    // the undo system's grouping of quick changes.
    double TurnCutoffUp(int pixels)
    {
        const double before = Value();
        Drag(session->Host().display, session->Host().window, knobX, knobY, -pixels);
        EXPECT_TRUE(CutoffBecomes([&](double v) { return v > before + 0.01; })) << "the drag raised no cutoff";
        session->Run(300ms);
        return Value();
    }

    // Whether the controller gives the host the cutoff at the value within a bound.
    bool ReportsCutoff(double wanted)
    {
        return CutoffBecomes([&](double v) { return std::abs(v - wanted) < 1e-4; });
    }

    int AccentPixels(const std::string& button)
    {
        const EditorMapView* view = session->Map().Button(button);
        if (view == nullptr)
            return -1;
        return ColourPixels(session->Screen(view->w, view->h, view->x, view->y), kEditorHeaderAccent, 24);
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
    Vst::ParamID cutoff = Vst::kNoParamId;
    int knobX = 0;
    int knobY = 0;
};

TEST_F(PlainHostEditorHeader, UndoAndRedoTakeATurnedKnobBackAndForth)
{
    const double before = Value();
    const double turned = TurnCutoffUp(40);

    ClickButton("Undo");
    EXPECT_TRUE(ReportsCutoff(before)) << "undo did not bring " << before << " back";
    session->Run(200ms);
    EXPECT_NEAR(Value(), before, 1e-4);

    ClickButton("Redo");
    EXPECT_TRUE(ReportsCutoff(turned)) << "redo did not bring " << turned << " back";
    session->Run(200ms);
    EXPECT_NEAR(Value(), turned, 1e-4);
}

// After a preset loaded from the toolbar, the host's move of the cutoff is
// no step of the history; a turn of the knob after it undoes to the value the
// host set, not to the preset's.
TEST_F(PlainHostEditorHeader, UndoOfATurnAfterAHostMoveBringsTheHostsValueBack)
{
    const double opened = Value();
    // The list's next presets may share the opening cutoff (an init variant):
    // step on until one moves it.
    bool moved = false;
    for (int click = 0; click < 4 && !moved; ++click) {
        ClickButton("Toolbar_Preset_Next");
        moved = CutoffBecomes([&](double v) { return std::abs(v - opened) > 1e-3; });
    }
    ASSERT_TRUE(moved) << "the next presets kept the cutoff";
    session->Run(500ms);
    ASSERT_GT(std::abs(Value() - 0.3), 1e-3);
    ASSERT_EQ(Controller().setParamNormalized(cutoff, 0.3), kResultOk);
    ASSERT_TRUE(ReportsCutoff(0.3));
    session->Run(300ms);
    TurnCutoffUp(40);

    ClickButton("Undo");
    EXPECT_TRUE(ReportsCutoff(0.3)) << "undo gave " << Value() << ", not the host's 0.3";
    session->Run(200ms);
    EXPECT_NEAR(Value(), 0.3, 1e-4);
}

// A preset loaded from the toolbar, then the host's state restored: a turn
// of the knob undoes to the restored cutoff, not to the loaded preset's.
TEST_F(PlainHostEditorHeader, UndoOfATurnAfterARestoredStateBringsTheRestoredValueBack)
{
    ASSERT_EQ(Controller().setParamNormalized(cutoff, 0.3), kResultOk);
    ASSERT_TRUE(ReportsCutoff(0.3));
    session->Run(300ms);
    const std::string state = session->Instance().GetState();
    ASSERT_FALSE(state.empty());

    ClickButton("Toolbar_Preset_Next");
    ASSERT_TRUE(CutoffBecomes([](double v) { return std::abs(v - 0.3) > 1e-3; })) << "the next preset kept the cutoff";
    session->Run(500ms);
    const double loaded = Value();
    ASSERT_EQ(session->Instance().SetState(state), kResultOk);
    ASSERT_TRUE(ReportsCutoff(0.3)) << "the state did not restore the cutoff";
    // Past the seconds in which the history takes changes for the restore's own.
    session->Run(3500ms);
    TurnCutoffUp(40);

    ClickButton("Undo");
    EXPECT_TRUE(ReportsCutoff(0.3)) << "undo gave " << Value() << " (the loaded preset's " << loaded << ")";
    session->Run(200ms);
    EXPECT_NEAR(Value(), 0.3, 1e-4);
}

TEST_F(PlainHostEditorHeader, TheHistoryOpensOnTheInitialStateAloneAndAClickOnItBringsTheOpeningSoundBack)
{
    const double before = Value();
    ClickButton("ShowHistory");
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) {
        return map.history.showing && !map.historyRows.empty() && map.historyRows.back().selected;
    })) << "the history did not open on its newest state";
    // Start-up and the editor's opening are no steps of the musician's.
    const size_t opened = session->Map().historyRows.size();
    std::string rows;
    for (const EditorMapHistoryRow& row : session->Map().historyRows)
        rows += "\"" + row.name + "\" ";
    EXPECT_EQ(opened, 1u) << rows;
    EXPECT_EQ(session->Map().historyRows.front().name, "Initial State");
    ClickButton("ShowHistory");
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.history.showing; }))
        << "a second click did not close the history";

    TurnCutoffUp(20);
    TurnCutoffUp(20);
    ClickButton("ShowHistory");
    // A row per turn, the newest selected.
    ASSERT_TRUE(session->WaitForMap([&](const EditorMap& map) {
        return map.history.showing && map.historyRows.size() == opened + 2 && map.historyRows.back().selected;
    })) << "the history does not list the two turns";
    const EditorMap shown = session->Map();
    const EditorMapHistoryRow row = shown.historyRows[opened - 1];
    Hover(session->Host().display, session->Host().window, shown.history.x + shown.history.w / 2, row.y + row.h / 2);
    session->Run(100ms);
    Click(session->Host().display, session->Host().window, shown.history.x + shown.history.w / 2,
          row.y + row.h / 2);
    EXPECT_TRUE(ReportsCutoff(before)) << "the state before the turns did not come back";
    EXPECT_TRUE(session->WaitForMap([&](const EditorMap& map) {
        return map.historyRows.size() == opened + 2 && map.historyRows[opened - 1].selected;
    })) << "the state clicked is not selected";
}

// Notes from the host pulse the MIDI activity display, which no preset keeps:
// playing is no edit of the musician's, and the history keeps its one state.
TEST_F(PlainHostEditorHeader, PlayedNotesMakeNoUndoStep)
{
    ASSERT_TRUE(session->Instance().Activate(48000.0, 256));
    for (int note = 0; note < 4; ++note) {
        ASSERT_TRUE(session->Instance().Play(100ms));
        // Past the undo system's grouping of quick changes.
        session->Run(300ms);
    }
    ClickButton("ShowHistory");
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) {
        return map.history.showing && !map.historyRows.empty() && map.historyRows.back().selected;
    })) << "the history did not open on its newest state";
    std::string rows;
    for (const EditorMapHistoryRow& row : session->Map().historyRows)
        rows += "\"" + row.name + "\" ";
    EXPECT_EQ(session->Map().historyRows.size(), 1u) << rows;
    EXPECT_EQ(session->Map().historyRows.front().name, "Initial State");
}

TEST_F(PlainHostEditorHeader, TheABSwitchPlaysTheKeptSoundAndUndoOrCopyAnswerAsAMusicianExpects)
{
    // The sound as it opened is kept as B; A is then edited.
    const double opened = Value();
    const double edited = TurnCutoffUp(40);
    const int litOnA = AccentPixels("ABSwitch");

    ClickButton("ABSwitch");
    EXPECT_TRUE(ReportsCutoff(opened)) << "switching to B did not bring the opened sound back";
    session->Run(300ms);
    EXPECT_GT(AccentPixels("ABSwitch"), litOnA + 20) << "the switch does not show B";

    // Undoing the switch plays A again.
    ClickButton("Undo");
    EXPECT_TRUE(ReportsCutoff(edited)) << "undo did not switch back to A";
    session->Run(300ms);
    EXPECT_LT(AccentPixels("ABSwitch"), litOnA + 20) << "the switch does not show A again";

    ClickButton("ABSwitch");
    EXPECT_TRUE(ReportsCutoff(opened));
    session->Run(300ms);
    ClickButton("ABSwitch");
    EXPECT_TRUE(ReportsCutoff(edited)) << "switching back did not bring A back";
    session->Run(300ms);

    // Copied into B, the edited sound stays whichever plays.
    ClickButton("ABCopy");
    session->Run(300ms);
    ClickButton("ABSwitch");
    session->Run(500ms);
    EXPECT_NEAR(Value(), edited, 1e-4);
}

std::string EditorHeaderText(const Vst::String128 text)
{
    std::string out;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        out += static_cast<char>(text[i] < 128 ? text[i] : '?');
    return out;
}

TEST_F(PlainHostEditorHeader, TheBubbleShowsTheValueTextOfTheDraggedKnobBesideItAndTheStatusLineNamesIt)
{
    // The host's text of the cutoff's value, which the bubble shows too.
    const auto hostText = [&] {
        Vst::String128 text{};
        Controller().getParamStringByValue(cutoff, Value(), text);
        return EditorHeaderText(text);
    };
    const auto bubbleShows = [&](const std::string& expected) {
        return session->WaitForMap([&](const EditorMap& map) {
            return map.bubble.showing && map.bubble.text.find(expected) != std::string::npos;
        }, 5s);
    };
    const double before = Value();
    {
        HostWindow& host = session->Host();
        HeldPointer pointer(host.display, host.window, knobX, knobY);
        session->Run(50ms);
        for (int step = 1; step <= 8; ++step) {
            pointer.Move(0, -4 * step);
            session->Run(20ms);
        }
        ASSERT_TRUE(CutoffBecomes([&](double v) { return v > before + 0.01; }));
        session->Run(200ms);
        const std::string dragged = hostText();
        ASSERT_FALSE(dragged.empty());
        EXPECT_TRUE(bubbleShows(dragged)) << "dragged: the bubble shows \"" << session->Map().bubble.text
                                          << "\" (showing " << session->Map().bubble.showing << "), the host \""
                                          << dragged << "\"";
        const EditorMapView knob = *session->Map().Control("Cutoff");
        const EditorMapOverlay bubble = session->Map().bubble;
        EXPECT_TRUE(WriteScreenshot(session->Screen(session->Map().width, session->Map().height), "header-bubble.png"));
        // Beside the knob's cell, inside the editor.
        EXPECT_LT(std::abs(bubble.y + bubble.h / 2 - knob.y), knob.h);
        EXPECT_GE(bubble.x, knob.x);
        EXPECT_LE(bubble.x + bubble.w, session->Map().width);
        // In the message manager's font: Inter at 22 points of the 2000-wide layout.
        EXPECT_EQ(bubble.font, "Inter");
        EXPECT_NEAR(bubble.points, 22.0 * session->Map().width / 2000.0, 0.5);
        // The status line names the control and its value.
        const EditorMapOverlay* status = session->Map().Label("Toolbar_bottom_Description");
        ASSERT_NE(status, nullptr);
        EXPECT_NE(status->text.find("Cutoff"), std::string::npos) << status->text;
        EXPECT_NE(status->text.find(dragged), std::string::npos) << status->text;
    }
}

TEST_F(PlainHostEditorHeader, EachPageTabShowsItsPage)
{
    // A control of each page, shown only with it.
    const struct
    {
        const char* tab;
        const char* control;
    } pages[] = {{"TabEffects", "FX1_ModuleType"}, {"TabMatrix", "ModMatrix_Source1"}, {"TabMain", "Cutoff"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.tab);
        ClickButton(page.tab, false);
        EXPECT_TRUE(session->WaitForMap([&](const EditorMap& map) {
            for (const auto& other : pages)
                if ((map.Control(other.control) != nullptr) != (&other == &page))
                    return false;
            return true;
        })) << "the page of " << page.tab << " is not the one shown: Cutoff " << (session->Map().Control("Cutoff") != nullptr)
             << ", FX1_ModuleType " << (session->Map().Control("FX1_ModuleType") != nullptr) << ", ModMatrix_Source1 "
             << (session->Map().Control("ModMatrix_Source1") != nullptr);
    }
}

// The same through JUCE's VST3 hosting: the values are those of the host's
// own parameter objects.
class JuceHostEditorHeader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        driver = std::make_unique<JuceEditorDriver>(dataRoot.Path() + "/editor-map.xml");
    }
    void TearDown() override { driver.reset(); }

    void ClickButton(const std::string& name) { ASSERT_TRUE(driver->ClickButton(name)) << name; }
    bool CutoffNear(double wanted)
    {
        return driver->RunUntil([&] { return std::abs(cutoff->getValue() - wanted) < 1e-4; });
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
    std::unique_ptr<JuceEditorDriver> driver;
    juce::AudioProcessorParameter* cutoff = nullptr;
};

TEST_F(JuceHostEditorHeader, UndoRedoAndTheABSwitchMoveTheHostsCutoffThroughTheMouse)
{
    ASSERT_EQ(driver->Open(format, 48000.0, 256, false), "");
    for (juce::AudioProcessorParameter* parameter : driver->Instance().getParameters())
        if (parameter->getName(64) == "Cutoff")
            cutoff = parameter;
    ASSERT_NE(cutoff, nullptr);
    ASSERT_TRUE(driver->MapHolds([](const EditorMap& m) { return m.Control("Cutoff") != nullptr; }));
    const EditorMapView knob = *driver->Map().Control("Cutoff");

    const double opened = cutoff->getValue();
    Drag(driver->XDisplay(), driver->EditorWindow(), knob.x + knob.w / 2, knob.y + knob.h / 2, -40);
    ASSERT_TRUE(driver->RunUntil([&] { return cutoff->getValue() > opened + 0.01; })) << "the drag moved no cutoff";
    driver->Pause(300ms);
    const double turned = cutoff->getValue();

    ClickButton("Undo");
    EXPECT_TRUE(CutoffNear(opened)) << "undo";
    driver->Pause(200ms);
    ClickButton("Redo");
    EXPECT_TRUE(CutoffNear(turned)) << "redo";
    driver->Pause(200ms);
    ClickButton("ABSwitch");
    EXPECT_TRUE(CutoffNear(opened)) << "switch to B";
    driver->Pause(200ms);
    ClickButton("ABSwitch");
    EXPECT_TRUE(CutoffNear(turned)) << "switch back to A";
}

} // namespace
