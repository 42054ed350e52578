// A preset loaded in the editor is one step of the undo history: the
// toolbar's next preset, then undo and redo, through a host on the SDK's
// interfaces with the pointer of the X server. Values are read as the host
// reads them, from the plug-in's controller.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// Drives one editor per test through real pointer clicks and judges the result by the controller's
// parameter values. SetUp opens the session and returns once the editor map lists "Cutoff", so a
// test starts with a map it can look buttons up in. A test takes a snapshot with HostValues,
// clicks with ClickButton, then polls until the values differ from that snapshot or equal it
// again.
class PlainHostEditorPresetUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(session->Open(), "");
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return map.Control("Cutoff") != nullptr; }));
    }
    void TearDown() override { session.reset(); }

    Vst::IEditController& Controller() { return *session->Instance().Controller(); }

    // The values the host may automate, as the host reads them.
    std::map<Vst::ParamID, double> HostValues()
    {
        std::map<Vst::ParamID, double> values;
        const int32 count = Controller().getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            Vst::ParameterInfo info{};
            // Parameters without the automation flag stay out of the snapshot, so a change in one
            // of them goes unnoticed here.
            if (Controller().getParameterInfo(i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kCanAutomate))
                values[info.id] = Controller().getParamNormalized(info.id);
        }
        return values;
    }
    // Counts the ids of a that b lacks or holds more than 1e-4 away; ids only in b are ignored.
    // With a = {1: 0.5, 2: 0.3} and b = {1: 0.50005, 3: 0.9} the result is 1, for the missing id
    // 2.
    static size_t Differences(const std::map<Vst::ParamID, double>& a, const std::map<Vst::ParamID, double>& b)
    {
        size_t count = 0;
        for (const auto& [id, value] : a) {
            const auto other = b.find(id);
            count += other == b.end() || std::abs(other->second - value) > 1e-4 ? 1 : 0;
        }
        return count;
    }
    // Runs the editor until the host's values equal wanted, at most for a bound.
    bool HostValuesBecome(const std::map<Vst::ParamID, double>& wanted)
    {
        // At most 250 runs of 20 ms, about 5 s; values that already match cost no run.
        for (int i = 0; i < 250 && Differences(wanted, HostValues()) != 0; ++i)
            session->Run(20ms);
        return Differences(wanted, HostValues()) == 0;
    }

    void ClickButton(const std::string& name)
    {
        ASSERT_TRUE(session->WaitForMap([&](const EditorMap& map) {
            const EditorMapView* button = map.Button(name);
            return button != nullptr && button->showing;
        }, 3s)) << name << " is not shown";
        // A copy, so the coordinates hold while the session runs between the hover and the click.
        const EditorMapView button = *session->Map().Button(name);
        Hover(session->Host().display, session->Host().window, button.x + button.w / 2, button.y + button.h / 2);
        session->Run(100ms);
        Click(session->Host().display, session->Host().window, button.x + button.w / 2, button.y + button.h / 2);
    }

    // The names of the undo history's states, read with its newest selected.
    std::vector<std::string> HistoryRows()
    {
        // The click reports its own failure.
        const auto toggle = [this] {
            ClickButton("ShowHistory");
            return true;
        };
        std::vector<std::string> rows;
        for (const EditorMapHistoryRow& row : ReadUndoHistory(
                 toggle,
                 [this](const std::function<bool(const EditorMap&)>& condition) { return session->WaitForMap(condition); },
                 [this]() -> const EditorMap& { return session->Map(); }, true))
            rows.push_back(row.name);
        return rows;
    }

    // Members are destroyed in reverse order: the session goes before the module it was built from
    // and the data root that holds its map file.
    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

TEST_F(PlainHostEditorPresetUndo, TheToolbarsNextPresetIsOneStepThatUndoAndRedoTakeBackAndForth)
{
    session->Run(300ms);
    const std::map<Vst::ParamID, double> opened = HostValues();
    ASSERT_FALSE(opened.empty());

    ClickButton("Toolbar_Preset_Next");
    for (int i = 0; i < 250 && Differences(opened, HostValues()) == 0; ++i)
        session->Run(20ms);
    ASSERT_GT(Differences(opened, HostValues()), 0u) << "the next preset changed no value the host sees";
    // The loop above ends at the first changed value; the extra run lets the rest of the preset
    // arrive before the snapshot that redo must restore.
    session->Run(500ms);
    const std::map<Vst::ParamID, double> loaded = HostValues();

    const std::vector<std::string> rows = HistoryRows();
    std::string listed;
    for (const std::string& row : rows)
        listed += "\"" + row + "\" ";
    // However many values the preset changed, it may add just one row to the initial one. Stopping
    // here also keeps front and back off an empty list.
    ASSERT_EQ(rows.size(), 2u) << listed;
    EXPECT_EQ(rows.front(), "Initial State");
    EXPECT_EQ(rows.back().rfind("Preset Load : ", 0), 0u) << listed;
    EXPECT_GT(rows.back().size(), std::string("Preset Load : ").size()) << "the step names no preset";

    ClickButton("Undo");
    EXPECT_TRUE(HostValuesBecome(opened)) << Differences(opened, HostValues()) << " values did not come back";
    // Compared again after a further run, so a value that drifts once undo has matched still fails
    // the test.
    session->Run(300ms);
    EXPECT_EQ(Differences(opened, HostValues()), 0u);

    ClickButton("Redo");
    EXPECT_TRUE(HostValuesBecome(loaded)) << Differences(loaded, HostValues()) << " values of the preset did not come back";
}

} // namespace
