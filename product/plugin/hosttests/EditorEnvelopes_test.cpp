// The MAIN page's envelope shapes as a host on the SDK's interfaces meets
// them: a point dragged on a shape is an edit of its parameter the host
// receives, and the value stays over the host's save and restore.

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
    // The shown view of that name once the map has it (a copy).
    std::optional<EditorMapView> Named(const std::string& name)
    {
        const auto find = [&](const EditorMap& map) -> const EditorMapView* {
            for (const EditorMapView& view : map.views)
                if (view.showing && view.name == name && view.w > 0 && view.h > 0)
                    return &view;
            return nullptr;
        };
        session->WaitForMap([&](const EditorMap& map) { return find(map) != nullptr; }, 3s);
        const EditorMapView* found = find(session->Map());
        return found ? std::optional<EditorMapView>(*found) : std::nullopt;
    }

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

} // namespace
