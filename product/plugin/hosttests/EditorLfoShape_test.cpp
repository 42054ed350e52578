// The MAIN page's LFO shape as a host on the SDK's interfaces meets it: the
// waveform the host sets redraws it, and a vertical drag on it is an edit of
// the waveform the host receives.

#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

class PlainHostEditorLfoShape : public ::testing::Test
{
protected:
    void Open()
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(session->Open(false), "");
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
        ParkPointer(session->Host().display);
    }
    void TearDown() override { session.reset(); }

    std::optional<EditorMapView> Shape() { return WaitForShownView(*session, "LfoShape"); }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

TEST_F(PlainHostEditorLfoShape, TheWaveformRedrawsTheShapeAndADragUpStepsIt)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID waveform = session->Instance().FindParameter(u"LFO Waveform");
    ASSERT_NE(waveform, Vst::kNoParamId);
    controller.setParamNormalized(waveform, 0.0);
    session->Run(300ms);
    const std::optional<EditorMapView> shape = Shape();
    ASSERT_TRUE(shape.has_value());
    const Snapshot sine = session->Screen(shape->w, shape->h, shape->x, shape->y);
    ASSERT_TRUE(sine.IsValid());

    // Square: a different picture of the same screen.
    controller.setParamNormalized(waveform, 0.6);
    session->Run(300ms);
    const Snapshot square = session->Screen(shape->w, shape->h, shape->x, shape->y);
    ASSERT_TRUE(square.IsValid());
    EXPECT_GT(square.Differing(sine, 0, 0, shape->w, shape->h, 40), shape->w / 4) << "the shape did not change";

    // Past the 15-pixel dead zone, 150 pixels up add a quarter of the range.
    controller.setParamNormalized(waveform, 0.0);
    session->Run(200ms);
    {
        HostWindow& host = session->Host();
        HeldPointer pointer(host.display, host.window, shape->x + shape->w / 2, shape->y + shape->h / 2);
        session->Run(50ms);
        pointer.Move(0, -20);
        session->Run(20ms);
        for (int step = 1; step <= 10; ++step) {
            pointer.Move(0, -20 - 15 * step);
            session->Run(20ms);
        }
    }
    session->Run(100ms);
    double dragged = -1.0;
    ASSERT_TRUE(session->Instance().Host().WaitForEdit(
        waveform, [](double value) { return value >= 0.19; }, 2s, &dragged))
        << "the host got no waveform edit: " << dragged;
    EXPECT_NEAR(controller.getParamNormalized(waveform), dragged, 1e-6);
}

} // namespace
