// The MAIN page's envelope shapes and voice lights as a host on the SDK's
// interfaces meets them: a point dragged on a shape is an edit of its
// parameter the host receives, and the value stays over the host's save and
// restore; a chord the host plays lights one light per voice it takes.

#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

class PlainHostEditorEnvelopes : public ::testing::Test
{
protected:
    void Open(bool activate = false)
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(session->Open(activate), "");
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
        ParkPointer(session->Host().display);
    }
    void TearDown() override { session.reset(); }

    Vst::ParamID Parameter(const std::u16string& title) { return session->Instance().FindParameter(title); }
    std::optional<EditorMapView> Named(const std::string& name) { return WaitForShownView(*session, name); }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

TEST_F(PlainHostEditorEnvelopes, TheAmpReleaseDraggedOnMainIsTheHostsValueOverSaveAndRestore)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID attack = Parameter(u"Amp Attack");
    const Vst::ParamID decay = Parameter(u"Amp Decay");
    const Vst::ParamID release = Parameter(u"Amp Release");
    ASSERT_NE(release, Vst::kNoParamId);
    for (const Vst::ParamID id : {attack, decay, release})
        controller.setParamNormalized(id, 0.2);
    session->Run(300ms);
    const std::optional<EditorMapView> shape = Named("AmpEnvsShape");
    ASSERT_TRUE(shape.has_value());
    // Without delay three stages share the width the one-slot plateau
    // leaves: the release point sits a plateau and 0.6 slot from the left, on
    // the bottom edge (no release level).
    const double plateau = shape->w / 3.0;
    const double slot = (shape->w - plateau) / 3.0;
    const int x = shape->x + static_cast<int>(plateau + 0.6 * slot);
    const int y = shape->y + shape->h - 2;
    const int dx = static_cast<int>(std::lround(0.3 * slot));
    {
        HostWindow& host = session->Host();
        HeldPointer pointer(host.display, host.window, x, y);
        session->Run(50ms);
        for (int step = 1; step <= 6; ++step) {
            pointer.Move(dx * step / 6, 0);
            session->Run(20ms);
        }
    }
    session->Run(100ms);
    double dragged = -1.0;
    ASSERT_TRUE(session->Instance().Host().WaitForEdit(
        release, [](double value) { return value > 0.35; }, 2s, &dragged))
        << "the host got no release edit above 0.35: " << dragged;
    EXPECT_NEAR(dragged, 0.5, 2.0 / slot);
    EXPECT_NEAR(controller.getParamNormalized(release), dragged, 1e-6);
    EXPECT_NEAR(controller.getParamNormalized(attack), 0.2, 1e-6) << "only the release moved";
    EXPECT_NEAR(controller.getParamNormalized(decay), 0.2, 1e-6);

    const std::string state = session->Instance().GetState();
    ASSERT_FALSE(state.empty());
    controller.setParamNormalized(release, 0.9);
    session->Run(100ms);
    ASSERT_EQ(session->Instance().SetState(state), kResultOk);
    session->Run(200ms);
    EXPECT_NEAR(controller.getParamNormalized(release), dragged, 1e-6);
}

// The voice lights' pixels near the accent colour.
int VoiceLightsLitPixels(const Snapshot& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += Near(picture.At(x, y), 0xF2A03D, 40) ? 1 : 0;
    return count;
}

TEST_F(PlainHostEditorEnvelopes, AChordLightsItsVoices)
{
    ASSERT_NO_FATAL_FAILURE(Open(true));
    Vst::IEditController& controller = *session->Instance().Controller();
    std::vector<Vst::ParamID> lights;
    for (int n = 1; n <= 8; ++n) {
        const std::string title = "Dispersion Light " + std::to_string(n);
        lights.push_back(Parameter(std::u16string(title.begin(), title.end())));
        ASSERT_NE(lights.back(), Vst::kNoParamId) << title;
    }
    const std::optional<EditorMapView> panel = Named("VoiceLights");
    ASSERT_TRUE(panel.has_value());
    session->Run(300ms);
    EXPECT_EQ(VoiceLightsLitPixels(session->Screen(panel->w, panel->h, panel->x, panel->y)), 0);

    const auto voices = [&] {
        int lit = 0;
        for (const Vst::ParamID id : lights)
            lit += controller.getParamNormalized(id) == 1.0 ? 1 : 0;
        return lit;
    };
    ASSERT_TRUE(session->Instance().Play(40ms, {}, {60, 64, 67}));
    // The notes stay on: the picture is taken as soon as the editor has the
    // lights, which a loaded machine may take a while to deliver.
    int lit = 0;
    int pixels = 0;
    for (int i = 0; i < 300 && pixels == 0; ++i) {
        session->Run(10ms);
        lit = voices();
        if (lit > 0)
            pixels = VoiceLightsLitPixels(session->Screen(panel->w, panel->h, panel->x, panel->y));
    }
    ASSERT_GE(lit, 3) << "the host reads fewer voices than notes";
    // Each lit light covers most of its square (rounded corners), no more:
    // two rows of four squares of 10 with gaps of 4 (in 100 % units).
    const int side = panel->w * 10 / 52;
    const int area = side * side;
    EXPECT_GT(pixels, lit * area / 2) << lit << " voices";
    EXPECT_LE(pixels, lit * area) << lit << " voices";
}

} // namespace
