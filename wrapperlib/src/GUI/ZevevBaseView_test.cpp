/*
 * Drives the plug-in editor view through the calls a VST3 host makes and checks the answers and
 * the state left behind. The fixture tests put a view straight over a bare root component and
 * cover platform types, sizes, content scale and keys. The later tests let a controller build the
 * editor from a small XML file on disk, then follow the links between controller, view and root
 * while views are created, replaced, rebuilt and released. Views and controllers are given up with
 * release rather than deleted, and the views go before their controller. Two tests embed the
 * editor in a real window and are skipped where none can be opened.
 */
#include "wrapperlib/src/GUI/ZevevBaseView.h"

#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/EditorKeyHandler.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "duvezezorizido/src/Performance/PerformanceManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/nks/NKSInterfaces.h"

#include "duvezezorizido/src/DeclarativeUI/GuiTestDisplay_test.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using Vellmar::WrapperLib::BaseController;
using Vellmar::WrapperLib::HostType;
using Vellmar::WrapperLib::ZevevBaseView;
using Vellmar::WrapperLib::ZevevViewComp;

// Lets a unique_ptr own a reference-counted view: the end of the pointer gives back one reference
// instead of deleting the object, which is also how a host lets go of a view.
struct ViewReleaser
{
    void operator()(IPlugView* view) const
    {
        // A unique_ptr does not call its deleter for null, so this check matters just for a direct
        // call.
        if (view != nullptr)
            view->release();
    }
};
using ViewPtr = std::unique_ptr<IPlugView, ViewReleaser>;

// Rectangles are compared as one string, so a failure prints all four edges at once, for example
// "0,0,640,400".
std::string Text(const ViewRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
           + std::to_string(r.bottom);
}

// The root is a fixture member while each view is a local of the test body, so the view ends
// before the root it points to. JUCE's message manager is created on the thread that runs the
// tests, which makes that thread the message thread.
struct View : testing::Test
{
    View() { juce::MessageManager::getInstance(); }

    // Without a root the view gets a 10 by 10 rectangle, which the rootless checks rely on being
    // different from any answer they expect.
    ViewPtr Make(ZevevViewComp* withRoot)
    {
        // As createView does: the view starts at the root's size.
        const ViewRect rect = withRoot != nullptr ? ViewRect(0, 0, withRoot->getWidth(), withRoot->getHeight())
                                                  : ViewRect(0, 0, 10, 10);
        return ViewPtr(new ZevevBaseView(nullptr, rect, nullptr, withRoot, true));
    }

    ZevevViewComp root;
};

// The type must match exactly. The rows try another platform, other letter case, one character too
// many, a mere prefix, and null, which has to be refused without being read.
TEST_F(View, OnlyTheX11EmbeddingTypeIsSupported)
{
    struct Row
    {
        const char* type;
        tresult expected;
    };
    const Row rows[] = {
        {"X11EmbedWindowID", kResultTrue},
        {"HWND", kResultFalse},
        {"x11embedwindowid", kResultFalse},
        {"X11EmbedWindowIDs", kResultFalse},
        {"X11Embed", kResultFalse},
        {nullptr, kResultFalse},
    };
    ViewPtr view = Make(nullptr);
    for (const Row& row : rows) {
        // All rows share one expectation, so the trace is what tells which type failed.
        SCOPED_TRACE(row.type != nullptr ? row.type : "null");
        EXPECT_EQ(view->isPlatformTypeSupported(row.type), row.expected);
    }
}

// Both refusals have to come before anything is stored or hooked, because a host that was refused
// has no reason to call removed afterwards.
TEST_F(View, AttachedRefusesANullParentAndAnotherTypeAndInstallsNoKeyHook)
{
    ViewPtr view = Make(&root);
    // Any non-null address will do as the parent here, since the call that receives it is refused
    // for its type.
    int window = 0;
    EXPECT_EQ(view->attached(nullptr, "X11EmbedWindowID"), kResultFalse);
    EXPECT_EQ(view->attached(&window, "HWND"), kResultFalse);
    // The hook and parent queries belong to the concrete class, not to the host's interface, hence
    // the cast.
    auto& zevev = static_cast<ZevevBaseView&>(*view);
    EXPECT_FALSE(zevev.HasKeyHook());
    EXPECT_EQ(zevev.GetParentWindow(), nullptr);
}

// The root decides the size. A host's proposal keeps its top left corner and has its width and
// height replaced, and a missing rectangle or a missing root is answered with kResultFalse.
TEST_F(View, SizeAndConstraintAreTheRootsSize)
{
    // Sized before Make, which copies the root's width and height into the view's first rectangle.
    root.setSize(640, 400);
    ViewPtr view = Make(&root);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(Text(size), "0,0,640,400");
    ViewRect asked(10, 20, 30, 40);
    ASSERT_EQ(view->checkSizeConstraint(&asked), kResultOk);
    // 10 + 640 gives the right edge 650 and 20 + 400 the bottom edge 420; the proposed 20 by 20 is
    // dropped.
    EXPECT_EQ(Text(asked), "10,20,650,420");
    EXPECT_EQ(view->getSize(nullptr), kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kResultFalse);
    EXPECT_EQ(view->canResize(), kResultFalse);

    // The view was built with a 10 by 10 rectangle, yet without a root it reports no size instead
    // of falling back to that rectangle.
    ViewPtr rootless = Make(nullptr);
    EXPECT_EQ(rootless->getSize(&size), kResultFalse);
    EXPECT_EQ(rootless->checkSizeConstraint(&asked), kResultFalse);
}

// A null rectangle is answered with kResultOk here, unlike in getSize and checkSizeConstraint,
// where it gives kResultFalse.
TEST_F(View, OnSizeTakesTheHostsRectangleAndIgnoresNull)
{
    ViewPtr view = Make(&root);
    ViewRect rect(0, 0, 300, 200);
    EXPECT_EQ(view->onSize(nullptr), kResultOk);
    EXPECT_EQ(view->onSize(&rect), kResultOk);
    auto& zevev = static_cast<ZevevBaseView&>(*view);
    EXPECT_EQ(zevev.getWidth(), 300);
    EXPECT_EQ(zevev.getHeight(), 200);
}

// Here the size travels from the root to the view, the opposite way to onSize. The root needs to
// know its view first, which StartSizeUpdater arranges.
TEST_F(View, FittingTheViewToTheRootResizesTheView)
{
    ViewPtr view = Make(&root);
    auto& zevev = static_cast<ZevevBaseView&>(*view);
    root.StartSizeUpdater(&zevev);
    EXPECT_TRUE(root.HasSizeUpdater());
    root.setSize(500, 320);
    // The call returns the height it fitted, 320, while the width shows up on the view itself.
    EXPECT_EQ(root.FitBaseViewToRoot(), 320);
    EXPECT_EQ(zevev.getWidth(), 500);
    // The resizing mark must be down again once the call returns, otherwise later size changes
    // would look like part of this one.
    EXPECT_FALSE(zevev.IsResizing());
    // Breaking the link from the view's side also has to end the updater held by the root, as the
    // root would otherwise keep pointing at a view that is going away.
    zevev.ForgetEditorObjects();
    EXPECT_FALSE(root.HasSizeUpdater());
}

TEST_F(View, TheContentScaleIsOfferedAndKept)
{
    ViewPtr view = Make(&root);
    IPlugViewContentScaleSupport* scale = nullptr;
    // A successful queryInterface adds a reference of its own, which the release at the end of the
    // test gives back; the ViewPtr holds a separate one.
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    EXPECT_EQ(scale->setContentScaleFactor(0.0f), kInvalidArgument);
    EXPECT_EQ(scale->setContentScaleFactor(-1.0f), kInvalidArgument);
    // Zero and negative factors are refused and leave the last accepted value, so 2.0 is still
    // there after both bad calls.
    EXPECT_FLOAT_EQ(static_cast<ZevevBaseView&>(*view).GetContentScaleFactor(), 2.0f);
    scale->release();
}

// The same key press can arrive twice, once through JUCE and once through the host's onKeyDown.
// The test follows the count of escape signals to show that such a pair acts once, yet the host is
// told both times that the key was taken.
TEST_F(View, KeysFromJuceAndFromTheHostReachTheEditorsShortcuts)
{
    ViewPtr view = Make(&root);
    auto& zevev = static_cast<ZevevBaseView&>(*view);
    int escapes = 0;
    root.keyPressedEscape.connect([&] { ++escapes; });

    // A key JUCE delivered and the view consumed is answered once to the host.
    EXPECT_TRUE(zevev.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), &zevev));
    // The count goes 1 for the JUCE key, stays 1 for the host's echo of it, and becomes 2 for the
    // host's next press. If the echo ran the rules as well, it would end at 3.
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(view->onKeyDown(0, 6, 0), kResultTrue);
    // Then the host's own key goes through the same rules.
    EXPECT_EQ(view->onKeyDown(0, 6, 0), kResultTrue);
    EXPECT_EQ(escapes, 2);
    // A key no rule takes is left to the host.
    EXPECT_EQ(view->onKeyDown('q', 0, 0), kResultFalse);
    // A refused JUCE key must not leave an answer waiting for the host, so the key-up that follows
    // is refused too.
    EXPECT_FALSE(zevev.keyPressed(juce::KeyPress('q'), &zevev));
    EXPECT_EQ(view->onKeyUp('q', 0, 0), kResultFalse);
}

// The two ends fix the scale: type 0 gives 0.0 and type 47 gives 1.0. Changing the divisor would
// shift the value written for the types in between.
TEST(HostTypeParameter, TheHostTypeIsWrittenAsAFractionOf47)
{
    EXPECT_FLOAT_EQ(BaseController::HostTypeParamValue(HostType::UnknownHost), 0.0f);
    EXPECT_FLOAT_EQ(BaseController::HostTypeParamValue(static_cast<HostType>(47)), 1.0f);
}

// A controller whose GUI XML is a file of the test's own.
class GuiFileController : public BaseController
{
public:
    // The path has to be in place before createView, which builds the editor from it, so it is set
    // while the controller is constructed.
    explicit GuiFileController(const std::string& guiFile) { mGUIXML = guiFile; }
    // The cast gives null when the controller's manager is of another type; the callers use the
    // result directly and so depend on this implementation being installed.
    const Vellmar::DuveZezorizIdo::Performance::PerformanceManagerImpl* Performance() const
    {
        return dynamic_cast<const Vellmar::DuveZezorizIdo::Performance::PerformanceManagerImpl*>(
            mPerformanceManager.get());
    }
};

// No null check is needed, because a unique_ptr calls its deleter just for a pointer it holds.
struct ControllerReleaser
{
    void operator()(BaseController* controller) const { controller->release(); }
};

// Counts belong to one controller's manager, so a report that may land on either of two
// controllers has to be summed over both.
int CountReports(const GuiFileController& controller, const std::string& name)
{
    return controller.Performance()->GetNamedDataPointUseCount(name.c_str());
}

// The smallest GUI these tests build: one resolution and a components node without children, both
// 720 by 450, the size the view is then expected to report.
constexpr const char* kGui = R"(<?xml version="1.0"?>
<rootnode>
  <resolutions><resolution name="100%" w="720" h="450"/></resolutions>
  <components x="0" y="0" w="720" h="450"/>
</rootnode>)";

// Follows two controllers through three views. The record of the first view is kept per process,
// while the createView timer is counted per controller, so the two need different expectations.
TEST(EditorCreation, CreateViewBuildsTheMainEditorAndRecordsTheFirstViewOncePerProcess)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    const std::string gui = folder.MakeFile("gui/main_gui.xml", kGui);
    // Another test in the same process may have created a view already, so the flag is read before
    // the first createView and decides the expected count below.
    const bool recordedBefore = BaseController::IsFirstCreateViewRecorded();
    // The controllers are declared before the views, so on leaving the test the views are released
    // first.
    std::unique_ptr<GuiFileController, ControllerReleaser> first(new GuiFileController(gui));
    std::unique_ptr<GuiFileController, ControllerReleaser> second(new GuiFileController(gui));

    ViewPtr a(first->createView(Vst::ViewType::kEditor));
    ASSERT_NE(a, nullptr);
    ViewRect size;
    ASSERT_EQ(a->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 720);
    EXPECT_EQ(size.getHeight(), 450);
    EXPECT_EQ(first->GetBuilderErrorText(0), "");
    EXPECT_NE(first->GetRootComponent(), nullptr);
    // Releasing the view makes the controller forget it, and the next createView starts without an
    // old view.
    a.reset();
    EXPECT_EQ(first->GetEditorView(), nullptr);

    ViewPtr b(first->createView(Vst::ViewType::kEditor));
    ViewPtr c(second->createView(Vst::ViewType::kEditor));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(BaseController::IsFirstCreateViewRecorded());
    const int reports = CountReports(*first, "First CreateView finished") + CountReports(*second, "First CreateView finished");
    // When this is the first view of the process, a is reported on the first controller and
    // neither b nor c adds to it, so the sum is 1 + 0. Otherwise it is 0.
    EXPECT_EQ(reports, recordedBefore ? 0 : 1);
    EXPECT_GE(CountReports(*first, "BaseController::createView"), 2);
    // The controller closes its editor objects while the host still holds a view.
    first->ReleaseEditor();
    // The view outlives the editor objects here, so its root pointer must be cleared; it would
    // dangle until the host releases the view.
    EXPECT_EQ(static_cast<ZevevBaseView&>(*b).GetRoot(), nullptr);
}

using ControllerPtr = std::unique_ptr<GuiFileController, ControllerReleaser>;

// A controller whose GUI XML is kGui in the folder.
ControllerPtr ControllerWithGui(testsupport::TempFolder& folder)
{
    // The message manager exists before the controller does, and the folder stays with the caller,
    // who must keep it for as long as the controller may load the file.
    juce::MessageManager::getInstance();
    return ControllerPtr(new GuiFileController(folder.MakeFile("gui/main_gui.xml", kGui)));
}

// A view the host still holds hands the editor over to a newer one; its
// end then leaves the newer one as it is.
TEST(EditorCreation, TheEndOfAnEarlierViewLeavesTheCurrentViewItsEditor)
{
    testsupport::TempFolder folder;
    const ControllerPtr controller = ControllerWithGui(folder);
    ViewPtr a(controller->createView(Vst::ViewType::kEditor));
    ViewPtr b(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The older view ends while the newer one is current. An end that cleared the controller's
    // pointer without comparing views would leave b without its editor.
    a.reset();
    EXPECT_EQ(controller->GetEditorView(), b.get());
    // All the links have to agree: the controller names b, b holds the controller's root, and that
    // root points back to b.
    EXPECT_EQ(static_cast<ZevevBaseView&>(*b).GetRoot(), controller->GetRootComponent());
    EXPECT_EQ(controller->GetRootComponent()->GetBaseView(), static_cast<ZevevBaseView*>(b.get()));
    b.reset();
    EXPECT_EQ(controller->GetEditorView(), nullptr);
}

// An end reported without naming a view makes the controller drop its current one. Two such calls
// are followed by the view's real end, and the log lines show which branch each of the three took.
TEST(EditorCreation, AViewEndWithoutAViewForgetsTheCurrentOneOnce)
{
    testsupport::LogCapture log("gui debug\nexit debug\n");
    testsupport::TempFolder folder;
    const ControllerPtr controller = ControllerWithGui(folder);
    ViewPtr view(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    // The view object itself is still held by the test, so what is cleared is the controller's
    // pointer and the view's root.
    controller->editorDestroyed(nullptr);
    EXPECT_EQ(controller->GetEditorView(), nullptr);
    EXPECT_EQ(static_cast<ZevevBaseView&>(*view).GetRoot(), nullptr) << "the root is given back";
    controller->editorDestroyed(nullptr);
    view.reset();
    // The checks on behaviour stand above this point, so they count even where the log cannot be
    // read and the rest is skipped.
    if (!testsupport::LogCapture::Active("gui", 3))
        GTEST_SKIP() << "logging cannot be switched on";
    // The two explicit calls give two such lines, as the view's own end passes a view. Just the
    // first of them still finds a current view, which gives the single line checked next.
    EXPECT_EQ(log.Matching(4, "inView is null").size(), 2u);
    EXPECT_EQ(log.Matching(3, "mPlugView != null but inView == null -> we delete mPlugView anyway").size(), 1u);
    // The second call and the view's own end.
    EXPECT_EQ(log.Matching(4, "mPlugView already destroyed and null").size(), 2u);
    EXPECT_EQ(log.Matching(0, "Out : BaseControllerGui.cpp:").size(), 1u);
}

// One createView must run each of the named timers once, on the manager of the controller that
// owns the editor. A build that reported elsewhere would show 0 here.
TEST(EditorCreation, TheMainEditorsBuildReportsItsTimersToTheControllersPerformanceManager)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    const std::string gui = folder.MakeFile("gui/main_gui.xml", kGui);
    std::unique_ptr<GuiFileController, ControllerReleaser> controller(new GuiFileController(gui));

    ViewPtr view(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    for (const char* timer : {"UIBuilder::BuildUI", "BuildComponentsNode", "InitAfterAllGUILoaded",
                              "BaseController::createView"}) {
        SCOPED_TRACE(timer);
        EXPECT_EQ(CountReports(*controller, timer), 1);
    }
    // Both characters are taken up by "ms" with no terminating zero, which is why the string is
    // built with an explicit length of 2.
    char unit[2] = {};
    // Starts below zero so that a call that reports success without writing a time fails the last
    // check.
    float value = -1.0f;
    ASSERT_TRUE(controller->Performance()->GetNamedDataPoint("UIBuilder::BuildUI", unit, value));
    EXPECT_EQ(std::string(unit, 2), "ms");
    EXPECT_GE(value, 0.0f);
}

// The same suspended controller creates two views, first with no slot busy and then with slot 1
// busy, so the busy flag is the difference that decides.
TEST(EditorCreation, LeavingCreateViewResumesMappingsOnlyWhileASlotIsBusy)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    std::unique_ptr<GuiFileController, ControllerReleaser> controller(
        new GuiFileController(folder.MakeFile("gui/main_gui.xml", kGui)));
    controller->SetMappingSuspended(true);
    ViewPtr idle(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(controller->IsMappingSuspended());
    // Ended before the second createView so that no older view takes part in it.
    idle.reset();

    controller->GetMutableSlotRecord(1, false).busy.store(true);
    ViewPtr busy(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(controller->IsMappingSuspended());
    // The flag is put back before the view and the controller are released, so their teardown does
    // not meet a slot that stays busy.
    controller->GetMutableSlotRecord(1, false).busy.store(false);
}

// A controller on the message thread whose main GUI file holds the XML.
ControllerPtr MakeControllerOverGui(testsupport::TempFolder& folder, const char* xml)
{
    juce::MessageManager::getInstance();
    return ControllerPtr(new GuiFileController(folder.MakeFile("gui/main_gui.xml", xml)));
}

// A host of the hardware-integration standard that records the key colours.
class KeyColourHost : public Vellmar::WrapperLib::nks::INKSHost
{
public:
    // The low 16 bits of the index select the call. Just call 20 with a two-byte payload is
    // recorded, and of it the second byte, the colour; other calls get the same answer of 1 and
    // leave no trace.
    Steinberg::int64 PLUGIN_API OnPluginVendorCall(Steinberg::uint32 index, Steinberg::int64 size, void* ptr,
                                                   float) override
    {
        const auto* bytes = static_cast<const uint8_t*>(ptr);
        if ((index & 0xFFFFu) == 20 && bytes != nullptr && size == 2)
            colours.push_back(bytes[1]);
        return 1;
    }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    // The object lives on the test's stack, so the counting calls return a constant and release
    // deletes nothing.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    std::vector<int> colours;
};

// With such a host a new editor sends every key's colour once, shortly after
// it opened; without one nothing waits to be sent.
TEST(EditorCreation, AnEditorOfAHostTakingVendorCallsSendsTheKeyColoursOnce)
{
    testsupport::TempFolder folder;
    const ControllerPtr controller = MakeControllerOverGui(folder, kGui);
    ViewPtr plain(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(plain, nullptr);
    // Without a host that takes vendor calls the timer is not even started.
    EXPECT_FALSE(controller->IsKeyColourTimerRunning());
    plain.reset();

    KeyColourHost host;
    controller->GetNksNotifier().SetVst3Host(&host);
    ViewPtr view(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(controller->IsKeyColourTimerRunning());
    // Opening the editor just starts the timer; nothing is sent from within createView.
    EXPECT_TRUE(host.colours.empty());
    // The timer fires from the message loop, so the loop is run in 50 ms steps until the timer
    // stops, for at most 400 steps or 20 seconds. A timer that never stops therefore shows up as a
    // failure rather than a hang.
    for (int waitedMs = 0; controller->IsKeyColourTimerRunning() && waitedMs < 20000; waitedMs += 50)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // The instrument has no key zones: every key shows "no zones" (16), once.
    EXPECT_EQ(host.colours, std::vector<int>(128, 16));
    // The host object is destroyed before the controller, so the notifier has to let go of its
    // pointer first.
    controller->GetNksNotifier().SetVst3Host(nullptr);
}

// An editor whose button opens its about panel through the view's slot.
constexpr const char* kGuiWithAbout = R"(<?xml version="1.0"?>
<rootnode>
  <resolutions><resolution name="100%" w="720" h="450"/></resolutions>
  <components x="0" y="0" w="720" h="450">
    <ibutton title="AboutButton" x="600" y="10" w="100" h="30" monostable="1"/>
    <aboutpanel title="AboutPanel" x="160" y="100" w="400" h="250" hide="1">
      <label title="AboutPanel_Content" x="0" y="0" w="400" h="250">
        <label title="AboutPanel_Name" x="20" y="20" w="360" h="40"/>
      </label>
    </aboutpanel>
  </components>
  <actions>
    <connect src="AboutButton" signal="MouseUpVoid" dest="View Component" slot="OpenAbout"/>
  </actions>
</rootnode>)";

// Covers the whole path from XML to action: the button's signal is connected by name to a slot of
// the view component, and a click must reach the panel through it.
TEST(EditorCreation, TheAboutButtonOpensTheAboutPanel)
{
    testsupport::TempFolder folder;
    const ControllerPtr controller = MakeControllerOverGui(folder, kGuiWithAbout);
    ViewPtr view(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    // Checked before the lookups, so that a faulty XML shows its error text instead of a missing
    // child.
    ASSERT_EQ(controller->GetBuilderErrorText(0), "");
    Vellmar::DuveZezorizIdo::SmartComponent& root = *controller->GetRootComponent();
    Vellmar::DuveZezorizIdo::SmartComponent* button = root.FindChildByName("AboutButton", true);
    Vellmar::DuveZezorizIdo::SmartComponent* panel = root.FindChildByName("AboutPanel", true);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(panel, nullptr);
    // The XML gives this label no text, so the name must have been filled in by the time the
    // editor is built, before the panel is opened.
    EXPECT_EQ(root.FindChildByName("AboutPanel_Name", true)->GetText(), "Kestrolyn One");
    EXPECT_FALSE(panel->isVisible());

    // The event is handed to the button's handlers directly, at (5, 5) inside its 100 by 30 area,
    // so no window or pointer movement is needed.
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, button, button, juce::Time(), {5.0f, 5.0f}, juce::Time(), 1, false);
    // The connected signal is the one for the mouse button's release, so the press alone is not
    // what opens the panel; it comes first as in a real click.
    button->mouseDown(click);
    button->mouseUp(click);
    EXPECT_TRUE(panel->isVisible());
}

// No view is created, so none of the slots has a builder, and each request must throw with the
// slot's own number in the text.
TEST(EditorCreation, TheBuilderErrorTextNamesAnEmptySlot)
{
    juce::MessageManager::getInstance();
    std::unique_ptr<GuiFileController, ControllerReleaser> controller(new GuiFileController(""));
    for (int slot : {0, 1, 2}) {
        try {
            controller->GetBuilderErrorText(slot);
            // Reached just when the call returned normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no exception for slot " << slot;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "No UI builder available for this slot idx: " + std::to_string(slot));
        }
    }
}

// Rebuilding needs a view: the call is refused before createView and succeeds on a live one, after
// which view and controller must share the same root again.
TEST(EditorCreation, RebuildingWithoutABrowserControllerRebuildsAndThrowsNothing)
{
    // Replaces the reload that threw "The preset Browser Controller hasn't been created yet".
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    const std::string gui = folder.MakeFile("gui/main_gui.xml", kGui);
    std::unique_ptr<GuiFileController, ControllerReleaser> controller(new GuiFileController(gui));
    EXPECT_FALSE(controller->RebuildGui()); // no view
    ViewPtr view(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    // The inner expectation checks the result and the outer one that no exception escapes.
    EXPECT_NO_THROW(EXPECT_TRUE(controller->ReloadMainGuiInView(static_cast<ZevevBaseView&>(*view))));
    EXPECT_NE(controller->GetRootComponent(), nullptr);
    // The root is fetched from the controller again, because a rebuild may have replaced the
    // earlier one.
    EXPECT_EQ(static_cast<ZevevBaseView&>(*view).GetRoot(), controller->GetRootComponent());
    // A loading mark left standing would make the parameter controllers report that they are
    // loading for good.
    EXPECT_FALSE(controller->IsGuiLoading());
}

// The editor's main build starts timer 2 of the controller's message
// listener: each tick the root asks for the keyboard focus until the keys
// typed reach the editor's key handling through it, and then the timer stops.
class ListeningGuiController : public GuiFileController
{
public:
    using GuiFileController::GuiFileController;
    // Must run before createView, since the main build starts the timer on a listener that has to
    // exist by then. The listener is owned by the controller it points to.
    void Listen() { mMessageListener = std::make_unique<Vellmar::WrapperLib::BaseControllerMessageListener>(this); }
};

// The host's window an editor embeds in, on the desktop while it lives.
struct HostWindow
{
    // Why the test cannot embed an editor here; empty when the window is up.
    std::string Open()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The in-process host window's X11 peer is never freed once an editor was
        // embedded in it, and Mesa's driver, unloaded with this program's last
        // context, leaves its allocations unnamed: the leak check cannot pass it.
        // Embedding is tried through the bundle in the host tests.
        return "the leak check reports the embedding host window's peer";
#endif
        juce::MessageManager::getInstance();
        if (!guitest::WindowManagerAtoms::ForProgram().IsOpen())
            return "no X display";
        // Larger than the 720 by 450 editor, so the embedded view fits inside.
        window.setBounds(0, 0, 800, 500);
        window.addToDesktop(0);
        window.setVisible(true);
        return "";
    }
    // Open can return early without having put the window on the desktop, so removal depends on
    // what really happened.
    ~HostWindow()
    {
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }
    // The handle comes from the window's peer, so it is null until Open has succeeded.
    void* Handle() const { return window.getWindowHandle(); }

    juce::Component window;
};

// Calls the timer's callback by hand and follows its states: off screen it goes on, the first tick
// on screen takes the focus, and the second finds that the keys arrive and stops it. The keys
// themselves are then sent through the window's peer.
TEST(EditorCreation, TheEditorAsksForTheKeyboardFocusUntilItsKeysReachTheEditor)
{
    using Listener = Vellmar::WrapperLib::BaseControllerMessageListener;
    HostWindow host;
    if (const std::string skip = host.Open(); !skip.empty())
        GTEST_SKIP() << skip;
    ASSERT_NE(host.Handle(), nullptr) << "an X display (Xvfb)";
    testsupport::TempFolder folder;
    std::unique_ptr<ListeningGuiController, ControllerReleaser> controller(
        new ListeningGuiController(folder.MakeFile("gui/main_gui.xml", kGui)));
    controller->Listen();
    ViewPtr view(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    Listener& listener = *controller->GetMessageListener();
    ASSERT_TRUE(listener.isTimerRunning(Listener::kKeyboardFocusTimer)) << "the main build starts it";

    // Not on screen: nothing takes the focus and the timer goes on.
    listener.timerCallback(Listener::kKeyboardFocusTimer);
    EXPECT_TRUE(listener.isTimerRunning(Listener::kKeyboardFocusTimer));

    // On the host's window, which does not give the editor the focus.
    ZevevViewComp& root = *controller->GetRootComponent();
    ASSERT_EQ(view->attached(host.Handle(), "X11EmbedWindowID"), kResultOk);
    ASSERT_TRUE(root.isShowing());
    EXPECT_FALSE(Vellmar::WrapperLib::EditorKeyHandler::IsServing(root));
    listener.timerCallback(Listener::kKeyboardFocusTimer);
    EXPECT_TRUE(root.hasKeyboardFocus(false)) << "the root itself, not one of its controls";
    // Holding the focus and wanting it are separate in JUCE; the root holds it here without
    // staying a stop for clicks or Tab.
    EXPECT_FALSE(root.getWantsKeyboardFocus()) << "clicks and Tab pass the root over";
    EXPECT_TRUE(listener.isTimerRunning(Listener::kKeyboardFocusTimer));
    listener.timerCallback(Listener::kKeyboardFocusTimer);
    // One tick asks and a later one confirms, so the timer was still running after the focus had
    // been taken.
    EXPECT_FALSE(listener.isTimerRunning(Listener::kKeyboardFocusTimer)) << "the editor's keys reach it";
    // A key on the editor's window: the root's arrows, the view's shortcuts.
    std::vector<int> arrows;
    int escapes = 0;
    // The signal passes 1 for the up arrow, as the list compared below shows.
    root.upOrDownArrowKeyPressed.connect([&arrows](int up) { arrows.push_back(up); });
    root.keyPressedEscape.connect([&escapes] { ++escapes; });
    ASSERT_NE(root.getPeer(), nullptr);
    EXPECT_TRUE(root.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(root.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(arrows, std::vector<int>{1});
    EXPECT_EQ(escapes, 1);

    // A removed view no longer serves the root, and hides it until it is attached again.
    EXPECT_TRUE(Vellmar::WrapperLib::EditorKeyHandler::IsServing(root));
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_FALSE(Vellmar::WrapperLib::EditorKeyHandler::IsServing(root));
    EXPECT_FALSE(root.isVisible());
    ASSERT_EQ(view->attached(host.Handle(), "X11EmbedWindowID"), kResultOk);
    EXPECT_TRUE(root.isVisible());
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_FALSE(root.isVisible());
    // The connected lambdas refer to arrows and escapes, which would be destroyed before the view
    // at the end of the scope. Ending the view and the controller here takes the root away while
    // both still exist.
    view.reset();
    controller.reset();
}

// In the standalone application a click on a text field of the editor brings
// the focus into the view from the application's own window: the view still
// holds the focus, and the note a held key plays ends all the same.
TEST(EditorCreation, TheFocusEnteringAFieldOfTheStandaloneEditorEndsTheHeldNote)
{
    HostWindow host;
    if (const std::string skip = host.Open(); !skip.empty())
        GTEST_SKIP() << skip;
    ASSERT_NE(host.Handle(), nullptr) << "an X display (Xvfb)";
    testsupport::TempFolder folder;
    ControllerPtr controller = ControllerWithGui(folder);
    // Set before createView, so the editor is already built for the standalone application.
    controller->SetHostNameForTest("Standalone Vellmar");
    ViewPtr view(controller->createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(host.Handle(), "X11EmbedWindowID"), kResultOk);
    auto& zevev = static_cast<ZevevBaseView&>(*view);
    juce::TextEditor field;
    field.setBounds(10, 10, 150, 24);
    controller->GetRootComponent()->addAndMakeVisible(field);
    // JUCE gives the focus to a component just if it wants it, and a plain component does not by
    // default.
    host.window.setWantsKeyboardFocus(true);
    host.window.grabKeyboardFocus();
    ASSERT_TRUE(host.window.hasKeyboardFocus(false)) << "the application's window takes the focus";

    Vellmar::WrapperLib::ComputerKeyboard& keyboard = zevev.GetKeyHandler().GetComputerKeyboard();
    constexpr int kScanCodeA = 30;
    // Makes sure the chosen scan code plays a note at all; otherwise a key that is not held at the
    // end would prove nothing.
    ASSERT_TRUE(Vellmar::WrapperLib::ComputerKeyboard::BaseNoteForScanCode(kScanCodeA).has_value());
    ASSERT_TRUE(keyboard.IsActive());
    ASSERT_TRUE(keyboard.PressKey(kScanCodeA, 'A'));
    ASSERT_TRUE(keyboard.IsHeld(kScanCodeA));
    // The focus moves from the host's window to a child of the root. The view as a whole gains it,
    // so the note cannot depend on the view losing the focus.
    field.grabKeyboardFocus(); // the click on the field
    ASSERT_TRUE(field.hasKeyboardFocus(false));
    EXPECT_FALSE(keyboard.IsHeld(kScanCodeA));

    EXPECT_EQ(view->removed(), kResultOk);
    // The field is a local that the root does not own, so it is taken out while the root still
    // exists.
    controller->GetRootComponent()->removeChildComponent(&field);
    view.reset();
    controller.reset();
}

} // namespace
