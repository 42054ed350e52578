// The editor opened by a host on the SDK's interfaces alone: an X11 window of
// its own as the parent, and a plug frame that offers the host's run loop,
// whose file descriptors and timers the test's loop runs.
#include "product/plugin/hosttests/PlainHost.h"
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainEditorHost.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <poll.h>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

class PlainHostEditorThreaded : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(module.Error(), "");
        ASSERT_NE(host.display, nullptr) << "no X display";
        instance = PlainInstance::Create(module);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->Initialize());
    }
    void TearDown() override
    {
        if (instance)
            instance->Shut();
    }

    PlainModule module;
    HostWindow host;
    std::unique_ptr<PlainInstance> instance;
    PlainFrame frame;
};

TEST_F(PlainHostEditorThreaded, TheEditorEmbedsInTheHostsWindowAndRunsThroughTheHostsRunLoop)
{
    IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_GT(size.getWidth(), 0);
    EXPECT_GT(size.getHeight(), 0);
    EXPECT_EQ(view->canResize(), kResultFalse);

    // Twice: attached and removed alternate for one view.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(host.window), kPlatformTypeX11EmbedWindowID), kResultOk);
        EXPECT_FALSE(frame.handlers.empty());
        EXPECT_FALSE(frame.timers.empty());
        const int callsBefore = frame.timerCalls;
        frame.Run(400ms);
        EXPECT_GT(frame.timerCalls, callsBefore);
        EXPECT_EQ(host.ChildCount(), 1u);
        // The size updates that ran keep the editor's size.
        ViewRect now;
        ASSERT_EQ(view->getSize(&now), kResultOk);
        EXPECT_EQ(now.getWidth(), size.getWidth());
        EXPECT_EQ(now.getHeight(), size.getHeight());
        ViewRect constrained(0, 0, 10, 10);
        EXPECT_EQ(view->checkSizeConstraint(&constrained), kResultOk);
        EXPECT_EQ(constrained.getWidth(), size.getWidth());
        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_TRUE(frame.handlers.empty());
        EXPECT_TRUE(frame.timers.empty());
        EXPECT_EQ(host.ChildCount(), 0u);
    }
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    view->release();
    // The instance keeps working once the editor is gone.
    EXPECT_TRUE(instance->Activate(48000.0, 256));
    EXPECT_TRUE(instance->Play(50ms));
}

// A host that gives no content scale gets the editor at "100%"; a content
// scale of 2 (before or after the view is attached) asks for "200%", which
// the test screen holds, and the host is told of the new size; back at 1 the
// editor is at "100%" again.
TEST_F(PlainHostEditorThreaded, TheEditorOpensAtOneHundredPercentUnlessTheHostsContentScaleAsksForMore)
{
    IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    const auto size = [&] {
        ViewRect rect;
        EXPECT_EQ(view->getSize(&rect), kResultOk);
        return std::pair{rect.getWidth(), rect.getHeight()};
    };
    EXPECT_EQ(size(), std::pair(1000, 764));
    IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)), kResultOk);
    ASSERT_NE(scaling, nullptr);
    EXPECT_EQ(scaling->setContentScaleFactor(0.0f), kInvalidArgument);
    EXPECT_EQ(size(), std::pair(1000, 764));
    EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultOk);
    EXPECT_EQ(size(), std::pair(2000, 1528));

    ASSERT_EQ(view->attached(reinterpret_cast<void*>(host.window), kPlatformTypeX11EmbedWindowID), kResultOk);
    frame.Run(300ms);
    EXPECT_EQ(size(), std::pair(2000, 1528));
    const int resizes = frame.resizes;
    EXPECT_EQ(scaling->setContentScaleFactor(1.0f), kResultOk);
    frame.Run(100ms);
    EXPECT_EQ(size(), std::pair(1000, 764));
    EXPECT_GT(frame.resizes, resizes);
    EXPECT_EQ(scaling->setContentScaleFactor(1.5f), kResultOk);
    EXPECT_EQ(size(), std::pair(1500, 1146));

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    scaling->release();
    view->release();
}

// The editor opens at the size the preferences keep as "GUI Size" (its
// normalized value), whatever the screen holds: the musician's choice. With
// none it opens at "100%".
TEST(PlainHostEditorSize, TheEditorOpensAtTheSavedSize)
{
    struct Row
    {
        std::optional<float> saved;
        int width;
        int height;
    };
    const Row rows[] = {{std::nullopt, 1000, 764}, {0.0f, 1000, 764}, {0.5f, 1500, 1146}, {1.0f, 2000, 1528}};
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.saved ? *row.saved : -1.0f));
        ScopedDataRoot dataRoot;
        ASSERT_FALSE(dataRoot.Path().empty());
        SetSavedGuiSize(row.saved, dataRoot.Path());
        PlainEditorSession session(module, "");
        ASSERT_EQ(session.Open(), "");
        ViewRect size;
        ASSERT_EQ(session.View()->getSize(&size), kResultOk);
        EXPECT_EQ(std::pair(size.getWidth(), size.getHeight()), std::pair(row.width, row.height));
        session.Close();
        // Opening at a size is no choice: the preferences hold what they held.
        EXPECT_EQ(SavedGuiSize(dataRoot.Path()), row.saved);
    }
}

// A size chosen with the zoom keys is saved at once, and a new instance's
// editor opens at it; zooming back saves "100%".
TEST(PlainHostEditorSize, AZoomedSizeReopensInANewInstance)
{
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    ScopedDataRoot dataRoot;
    ASSERT_FALSE(dataRoot.Path().empty());
    {
        PlainEditorSession session(module, "");
        session.keepZoomedSize = true;
        ASSERT_EQ(session.Open(), "");
        const ViewRect zoomed = session.Zoom(PlainEditorSession::kVirtualAdd, 2);
        EXPECT_EQ(std::pair(zoomed.getWidth(), zoomed.getHeight()), std::pair(2000, 1528));
        EXPECT_EQ(SavedGuiSize(dataRoot.Path()), 1.0f);
    }
    EXPECT_EQ(SavedGuiSize(dataRoot.Path()), 1.0f);
    PlainEditorSession session(module, "");
    session.keepZoomedSize = true;
    ASSERT_EQ(session.Open(), "");
    ViewRect size;
    ASSERT_EQ(session.View()->getSize(&size), kResultOk);
    EXPECT_EQ(std::pair(size.getWidth(), size.getHeight()), std::pair(2000, 1528));
    // A reopened size stands against the host's content scale.
    IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(session.View()->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)),
              kResultOk);
    EXPECT_EQ(scaling->setContentScaleFactor(1.0f), kResultOk);
    scaling->release();
    ASSERT_EQ(session.View()->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 2000);

    const ViewRect back = session.Zoom(PlainEditorSession::kVirtualSubtract, 2);
    EXPECT_EQ(std::pair(back.getWidth(), back.getHeight()), std::pair(1000, 764));
    EXPECT_EQ(SavedGuiSize(dataRoot.Path()), 0.0f);
    session.Close();
    EXPECT_EQ(SavedGuiSize(dataRoot.Path()), 0.0f);
}

// The zoom sessions of the other tests leave no size behind in the data root
// every test shares.
TEST(PlainHostEditorSize, AZoomingSessionForgetsItsSizeWhenItCloses)
{
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    ASSERT_EQ(SavedGuiSize(), std::nullopt);
    PlainEditorSession session(module, "");
    ASSERT_EQ(session.Open(), "");
    session.Zoom(PlainEditorSession::kVirtualAdd, 1);
    EXPECT_EQ(SavedGuiSize(), 0.5f);
    session.Close();
    EXPECT_EQ(SavedGuiSize(), std::nullopt);
}

TEST_F(PlainHostEditorThreaded, AViewReleasedWithoutAttachingAndAnotherAfterItLeaveNothingBehind)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        view->release();
    }
    EXPECT_EQ(host.ChildCount(), 0u);
}

// The editor's macro widgets unregister from the mapping manager as they go:
// terminate releases them before the manager (a use after free, seen as a hang
// in terminate, otherwise).
TEST_F(PlainHostEditorThreaded, AnInstanceWhoseEditorWasOpenedTerminatesAndStartsAgain)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        view->release();
        instance->Shut();
        ASSERT_TRUE(instance->Initialize());
    }
    IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    view->release();
}

TEST(PlainHostEditorSessionThreaded, AValueTheHostSetWhileTheEditorWasClosedShowsWhenItOpensAgain)
{
    ScopedDataRoot dataRoot;
    ASSERT_FALSE(dataRoot.Path().empty());
    PlainModule module;
    PlainEditorSession session(module, dataRoot.Path() + "/editor-map.xml");
    ASSERT_EQ(session.Open(), "");
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return map.Control("Cutoff") != nullptr; }))
        << "no shown control of the cutoff in the editor's map";
    const EditorMapView knob = *session.Map().Control("Cutoff");
    const Vst::ParamID cutoff = session.Instance().FindParameter(u"Cutoff");
    ASSERT_NE(cutoff, Vst::kNoParamId);
    Vst::IEditController* controller = session.Instance().Controller();
    const auto knobPicture = [&] {
        session.Run(400ms);
        return session.Screen(knob.w, knob.h, knob.x, knob.y);
    };
    ASSERT_EQ(controller->setParamNormalized(cutoff, 1.0), kResultOk);
    const Snapshot atTop = knobPicture();
    ASSERT_EQ(controller->setParamNormalized(cutoff, 0.0), kResultOk);
    const Snapshot atBottom = knobPicture();
    ASSERT_TRUE(atTop.IsValid() && atBottom.IsValid()) << "the screen could not be read";
    const int someOfTheKnob = knob.w * knob.h / 100;
    ASSERT_GT(atTop.Differing(atBottom, 0, 0, knob.w, knob.h, 24), someOfTheKnob);

    session.CloseView();
    ASSERT_EQ(controller->setParamNormalized(cutoff, 1.0), kResultOk);
    ASSERT_EQ(session.OpenView(), "");
    ASSERT_TRUE(session.WaitForMap([&](const EditorMap& map) {
        const EditorMapView* shown = map.Control("Cutoff");
        return shown != nullptr && shown->x == knob.x && shown->y == knob.y;
    })) << "the cutoff's control moved";
    const Snapshot reopened = knobPicture();
    EXPECT_LE(reopened.Differing(atTop, 0, 0, knob.w, knob.h, 24), someOfTheKnob);
    EXPECT_GT(reopened.Differing(atBottom, 0, 0, knob.w, knob.h, 24), someOfTheKnob);
    session.Close();
}

} // namespace
