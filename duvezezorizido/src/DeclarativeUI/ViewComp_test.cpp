#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/DeclarativeUI/ViewCompOpenGLTestSupport_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/Performance/PerformanceManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace juce::gl;

TEST(ViewComp, ConstructionSlotAndSignal)
{
    ViewComp view("Root");
    EXPECT_EQ(view.GetBackgroundColour(), 0xEE2A2A2Au);
    EXPECT_TRUE(view.isOpaque());
    EXPECT_NE(view.GetSignalAs<void()>("GuiWillRebuild"), nullptr);
    EXPECT_NE(view.GetRenderContext(), nullptr);
    EXPECT_EQ(view.GetRenderContext()->openGL, &view.GetOpenGLState());
    const auto slot = view.GetSlotAs<void(int)>("SetOpenGLRendering");
    ASSERT_TRUE(slot.has_value());
    (*slot)(1);
    EXPECT_FALSE(view.renderFrames.load());
    (*slot)(0);
    EXPECT_TRUE(view.renderFrames.load());

    // A child reaches the root's render context through its JUCE parents.
    SmartComponent child("C");
    view.addChildComponent(child);
    EXPECT_EQ(child.GetRenderContext(), &view.GetOwnRenderContext());
    view.removeChildComponent(&child);
}

TEST(ViewComp, ReinstallOpensTheProductsResourcesPage)
{
    ViewComp view("Root");
    std::vector<std::string> opened;
    view.openUrl = [&](const std::string& url) { opened.push_back(url); };
    view.LoadingErrorClosed(0); // "Cancel" or dismissed
    EXPECT_TRUE(opened.empty());
    view.LoadingErrorClosed(1);
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.vellmar.invalid/kestrolyn-one/resources"});

    // Without the entry, or with an empty one, nothing opens.
    EXPECT_EQ(GetProductUrl({}, "ResourcesUrl"), std::nullopt);
    EXPECT_EQ(GetProductUrl({{"ResourcesUrl", ""}}, "ResourcesUrl"), std::nullopt);
    EXPECT_EQ(GetProductUrl({{"FAQUrl", "https://a.invalid"}}, "FAQUrl"), "https://a.invalid");
    EXPECT_TRUE(GetInstrumentInfo(60).empty());
}

TEST(ViewComp, SizeIsClampedToTheDisplayAndTheBaseViewFollows)
{
    ViewComp view("Root");
    BaseView base(nullptr, &view, false);
    view.SetBaseView(&base);
    EXPECT_TRUE(base.loaded); // no builder error
    const int available = view.GetAvailableHeightBelow();
    ASSERT_LT(available, 100000);
    view.SetSize(300, 100000);
    EXPECT_EQ(view.requestedHeight, 100000);
    EXPECT_EQ(view.getHeight(), available);
    EXPECT_EQ(base.getBounds(), juce::Rectangle<int>(0, 0, 300, available));
    view.SetSize(200, 100);
    EXPECT_EQ(base.getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    base.removeChildComponent(&view);
}

// Off every display the requested height stands; on one, its user area limits it.
TEST(ViewComp, OnlyTheDisplayUnderTheRootLimitsItsHeight)
{
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    ASSERT_FALSE(displays.displays.isEmpty());
    const juce::Rectangle<int> user = displays.displays.getReference(0).userArea;
    const juce::Rectangle<int> total = displays.getTotalBounds(true);
    const struct
    {
        const char* name;
        juce::Point<int> position;
        int available;
        int height;
    } rows[] = {
        {"off every display", {total.getRight() + 1000, total.getBottom() + 1000}, INT_MAX, 100000},
        {"on a display", user.getPosition(), user.getHeight() - user.getY(), user.getHeight() - user.getY()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ViewComp view("Root");
        view.setTopLeftPosition(row.position);
        EXPECT_EQ(view.GetAvailableHeightBelow(), row.available);
        view.SetSize(300, 100000);
        EXPECT_EQ(view.getHeight(), row.height);
    }
}

// A resources folder of its own for the list of XML files.
struct ResourcesFolder
{
    ResourcesFolder()
        : root(std::filesystem::temp_directory_path() / ("viewcomp_" + std::to_string(::getpid()))),
          saved(Resources::GetInstance().GetResourcesFolder())
    {
        std::filesystem::create_directories(root / "tmp");
        std::filesystem::create_directories(root / "gui");
        Resources::GetInstance().SetResourcesFolder(root.string());
    }
    ~ResourcesFolder()
    {
        Resources::GetInstance().SetResourcesFolder(saved);
        std::filesystem::remove_all(root);
    }
    void Write(const std::filesystem::path& path, const std::string& text) const { std::ofstream(path) << text; }
    std::string Read(const std::filesystem::path& path) const
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path root;
    std::string saved;
};

TEST(ViewComp, XmlFilesListIsAnAuthoringToolInsideTheResources)
{
    ResourcesFolder folder;
    const std::filesystem::path outside = folder.root.parent_path() / ("outside_" + std::to_string(::getpid()) + ".xml");
    folder.Write(outside, "keep");
    folder.Write(folder.root / "gui/a.xml", "new a");
    folder.Write(folder.root / "gui/b.xml", "old b");
    folder.Write(folder.root / "gui/c.xml", "old c");
    folder.Write(folder.root / "tmp/xml_files.txt",
                 "gui/a.xml;gui/b.xml\nno separator\ngui/a.xml;gui/c.xml\ngui/a.xml;" + outside.string() + "\n");

    // An installed editor neither reads the list nor copies anything (it used
    // to read it at every construction and overwrite whatever it named).
    {
        ViewComp view("Root");
        BaseView base(nullptr, &view, true);
        EXPECT_TRUE(base.xmlFiles.empty());
        base.CopyXMLFiles();
        EXPECT_EQ(folder.Read(folder.root / "gui/b.xml"), "old b");
    }
    ViewComp view("Root");
    BaseView base(nullptr, &view, true, true);
    ASSERT_EQ(base.xmlFiles.size(), 1u);
    EXPECT_EQ(base.xmlFiles["gui/a.xml"],
              (std::set<std::string>{"gui/b.xml", "gui/c.xml", outside.string()}));
    base.CopyXMLFiles();
    EXPECT_EQ(folder.Read(folder.root / "gui/b.xml"), "new a");
    EXPECT_EQ(folder.Read(folder.root / "gui/c.xml"), "new a");
    EXPECT_EQ(folder.Read(outside), "keep"); // outside the resources: refused
    std::filesystem::remove(outside);
}

TEST(ViewComp, ErrorOverlayWhenTheGuiFailedToLoad)
{
    ViewComp view("Root");
    BaseView base(nullptr, &view, false);
    base.setBounds(0, 0, 80, 80);
    const juce::Image image = base.createComponentSnapshot(base.getLocalBounds(), true, 1.0f);
    EXPECT_LT(image.getPixelAt(2, 2).getBrightness(), 0.05f);   // dark veil
    EXPECT_GT(image.getPixelAt(2, 2).getAlpha(), 100);
    EXPECT_EQ(image.getPixelAt(20, 40).getARGB(), 0xFFFFFFFFu); // box outline
}

// A loading error goes to the GUI's own message popup when the tree has one,
// and the base view paints no error overlay then.
TEST(ViewComp, ALoadingErrorIsShownInTheGuisMessagePopup)
{
    ViewComp view("View Component");
    view.setBounds(0, 0, 400, 300);
    UIBuilder builder(nullptr, nullptr, &view, 0);
    builder.shared.rootComponent = &view;
    const auto document = xml_tools::CreateDocumentFromString(
        guitest::Placed(R"(<components><message-popup title="MessagePopup" hide="1">)"
                        R"(<label title="MessagePopup Title"/><label title="MessagePopup Message"/>)"
                        R"(</message-popup></components>)"),
        false);
    ASSERT_EQ(guitest::BuildAndInit(builder, document->root, view), "");
    builder.lastError = "Widget (Knob) not found on node Panel";
    BaseView base(&builder, &view, false);
    view.SetBaseView(&base);
    auto& popup = dynamic_cast<MessagePopup&>(*builder.shared.components.at("MessagePopup"));
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetMessage(), "Error on GUI loading: Widget (Knob) not found on node Panel");
    EXPECT_EQ(popup.GetButton(0).text, "Ok");
    EXPECT_EQ(popup.GetButton(1).text, "Reinstall");
    EXPECT_TRUE(base.loaded);
    base.removeChildComponent(&view);
}

// Moving the editor to a screen of another scale switches the images to the
// folder the builder picks for it.
TEST(ViewComp, AScaleChangeLetsTheBuilderPickTheImageFolder)
{
    ViewComp view("View Component");
    UIBuilder builder(nullptr, nullptr, &view, 0);
    const auto section = xml_tools::CreateDocumentFromString(
        R"(<resolutions><resolution name="50%" w="200" h="150"/>)"
        R"(<resolution name="100%" path="200%" w="400" h="300"/></resolutions>)",
        false);
    ASSERT_TRUE(builder.BuildResolutionsNode(section->root));
    builder.shared.currentResolution = "100%";
    VellmarImageManager& images = VellmarImageManager::GetInstance();
    images.SetSizeFolder("");
    BaseView base(&builder, &view, true);
    base.OnScaleChanged();
    EXPECT_EQ(images.GetSizeFolder(), builder.ChooseImageSizePath(static_cast<float>(
                                          juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale)));
    EXPECT_NE(images.GetSizeFolder(), "");
    images.SetSizeFolder("");
}

TEST(ViewComp, TheLoadingErrorIsLaidOutUpTo200Lines)
{
    const auto linesOf = [](juce::GlyphArrangement glyphs) {
        std::set<float> baselines;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            baselines.insert(glyphs.getGlyph(i).getBaselineY());
        return baselines.size();
    };
    const auto text = [](int lines) {
        juce::String result;
        for (int i = 1; i <= lines; ++i)
            result << "line " << i << "\n";
        return result;
    };
    const juce::Font font(12.0f);
    for (const auto& [lines, kept] : {std::pair{10, 10u}, std::pair{200, 200u}, std::pair{250, 200u}}) {
        SCOPED_TRACE(lines);
        const juce::GlyphArrangement glyphs = LayOutLoadingError(font, text(lines), 5.0f, 7.0f, 300.0f);
        EXPECT_EQ(linesOf(glyphs), kept);
    }
    // A long line wraps: its wrapped lines count too.
    const juce::GlyphArrangement wrapped =
        LayOutLoadingError(font, juce::String::repeatedString("word ", 2000), 0.0f, 0.0f, 60.0f);
    EXPECT_EQ(linesOf(wrapped), 200u);
}

// Draws its whole viewport in blue through OpenGL.
class GLChild : public SmartComponent
{
public:
    GLChild() : SmartComponent("GL") { openGLRendered = true; }
    void RenderOwnOpenGL() override
    {
        glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        glRectf(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    }
};

// A desktop window holding a base view and its root view, drawn through
// OpenGL (forced on).
using viewcomptest::ProbeView;
using GLWindow = viewcomptest::OpenGLWindow<ProbeView>;

TEST(ViewComp, TreeIsDrawnThroughOpenGLWithClipsAndOverlay)
{
    GLWindow window;
    GLChild child;
    child.setBounds(10, 10, 20, 20);
    window.view.addAndMakeVisible(child);
    window.view.probes = {{20, 60 - 20}, {50, 60 - 50}};
    ASSERT_TRUE(window.Frames(2)) << "no OpenGL frame under this display";
    EXPECT_TRUE(window.view.hasRenderedFrame.load());
    EXPECT_FALSE(window.base.NeedsSoftwareFrame());
    EXPECT_EQ(window.view.read[0].load(), 0xFF0000FFu); // the child, inside its clip
    EXPECT_EQ(window.view.read[1].load(), 0xFF000000u); // outside the child

    window.view.openGLOverlayColour = 0xFF00FF00u;
    ASSERT_TRUE(window.Frames(2));
    EXPECT_EQ(window.view.read[0].load(), 0xFF00FF00u);
    EXPECT_EQ(window.view.read[1].load(), 0xFF00FF00u);

    // Frames stop while the slot says so.
    (*window.view.GetSlotAs<void(int)>("SetOpenGLRendering"))(1);
    window.view.openGLOverlayColour = 0x00FFFFFFu;
    window.Frames(1);
    window.view.removeChildComponent(&child);
}

// Clears the root's area to red.
struct RedBackground : IOpenGLBackground
{
    void RenderOpenGLBackground() override
    {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// The image a cache or a blur takes of a subtree keeps the subtree's OpenGL
// drawing where it lies; the root's image has its background under the tree.
TEST(ViewComp, ASubtreeDrawnIntoAnImageKeepsItsOpenGLContent)
{
    GLWindow window;
    auto ownedPanel = std::make_unique<SmartComponent>("Panel");
    SmartComponent& panel = *ownedPanel;
    panel.setBounds(20, 20, 40, 40);
    auto ownedChild = std::make_unique<GLChild>();
    GLChild& child = *ownedChild;
    child.setBounds(10, 10, 20, 20);
    panel.addAndMakeVisible(child);
    panel.AddSmartChild(std::move(ownedChild));
    window.view.addAndMakeVisible(panel);
    window.view.AddSmartChild(std::move(ownedPanel));
    panel.AttachToParentRenderContext();
    child.AttachToParentRenderContext();
    ASSERT_TRUE(window.Frames(2)) << "no OpenGL frame under this display";

    const juce::Image image = panel.RenderToImage();
    ASSERT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 40, 40));
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), 0xFF0000FFu); // the child
    EXPECT_EQ(image.getPixelAt(12, 27).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0u); // the panel draws nothing
    EXPECT_EQ(image.getPixelAt(35, 35).getAlpha(), 0u);

    // The view's own look, drawn over its background, lets the background through.
    window.view.SetBackgroundColour(0);
    window.view.setOpaque(false);
    RedBackground background;
    window.view.SetOpenGLBackground(&background);
    const juce::Image whole = window.view.RenderToImage();
    ASSERT_EQ(whole.getBounds(), juce::Rectangle<int>(0, 0, 60, 60));
    EXPECT_EQ(whole.getPixelAt(5, 5).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(whole.getPixelAt(40, 40).getARGB(), 0xFF0000FFu);
    window.view.SetOpenGLBackground(nullptr);
    // Frames go on after the captures.
    EXPECT_TRUE(window.Frames(1));
}

// A widget that asked for its cached look gets it before it is drawn: from
// the window's paint without OpenGL, from the render loop with it.
TEST(ViewComp, DirtyCachesAreTakenBeforeTheTreeIsDrawn)
{
    const auto cachedPanel = [](SmartComponent& parent) {
        auto owned = std::make_unique<SmartComponent>("Cached");
        SmartComponent& panel = *owned;
        panel.setBounds(10, 10, 20, 20);
        panel.SetBackgroundColour(0xFF00FF00u);
        parent.addAndMakeVisible(panel);
        parent.AddSmartChild(std::move(owned));
        panel.paintFromCache = true;
        panel.cacheDirty = true;
        return &panel;
    };
    {
        ViewComp view("Root");
        view.setBounds(0, 0, 60, 60);
        BaseView base(nullptr, &view, true);
        base.setBounds(0, 0, 60, 60);
        base.addAndMakeVisible(view);
        base.addToDesktop(0);
        SmartComponent* panel = cachedPanel(view);
        const juce::Image window = base.createComponentSnapshot(base.getLocalBounds(), true, 1.0f);
        EXPECT_FALSE(panel->cacheDirty);
        ASSERT_TRUE(panel->cachedImage.isValid());
        EXPECT_EQ(panel->cachedImage.getPixelAt(10, 10).getARGB(), 0xFF00FF00u);
        EXPECT_EQ(window.getPixelAt(20, 20).getARGB(), 0xFF00FF00u); // drawn from the cache
        base.removeChildComponent(&view);
        base.removeFromDesktop();
    }
    GLWindow window;
    SmartComponent* panel = cachedPanel(window.view);
    ASSERT_TRUE(window.Frames(2)) << "no OpenGL frame under this display";
    EXPECT_FALSE(panel->cacheDirty);
    EXPECT_TRUE(panel->cachedImage.isValid());
}

TEST(ViewComp, EveryDrawnFramePushesItsTimingsToThePerformanceManager)
{
    using namespace Performance;
    PerformanceManagerImpl manager;
    GLWindow window;
    // The worker leaves the queue to the test.
    auto paused = PerformanceManagersThread::GetInstance().HoldRegistry();
    ASSERT_TRUE(window.Frames(1)) << "no OpenGL frame under this display";
    window.view.SetPerformanceManager(&manager);
    ASSERT_TRUE(window.Frames(4));
    window.view.SetPerformanceManager(nullptr);
    window.Frames(1);
    manager.DrainQueues();

    RenderStatistics frames[PerformanceManagerImpl::kInitialHistoryCapacity];
    const size_t count = manager.GetRenderHistory(frames);
    // Frames draw only while the message loop runs: none after the manager was taken away.
    ASSERT_GE(count, 4u);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const float* ms = frames[i].fieldsMs;
        EXPECT_GT(ms[RenderStatistics::kRenderFrame], 0.0f);
        EXPECT_GE(ms[RenderStatistics::kRenderFrame], ms[RenderStatistics::kRenderOpenGL]);
        EXPECT_GE(ms[RenderStatistics::kRenderOpenGL], 0.0f);
        EXPECT_GE(ms[RenderStatistics::kGpu], 0.0f);
        EXPECT_EQ(ms[RenderStatistics::kMessageManagerLock], 0.0f);
        EXPECT_EQ(ms[RenderStatistics::kSwapBuffers], 0.0f);
        // The first timed frame has no previous one.
        if (i == 0) {
            EXPECT_EQ(ms[RenderStatistics::kSincePreviousFrame], 0.0f);
        } else {
            EXPECT_GT(ms[RenderStatistics::kSincePreviousFrame], 0.0f);
        }
    }
    // The first frame with a GPU time is the first paint on screen.
    const bool gpuTimed = std::any_of(frames, frames + count, [](const RenderStatistics& frame) {
        return frame.fieldsMs[RenderStatistics::kGpu] > 0.0f;
    });
    char unit[2] = {};
    float seconds = 0.0f;
    EXPECT_EQ(manager.GetNamedDataPoint("First onscreen paint", unit, seconds), gpuTimed);
}

TEST(ViewComp, OldOrMissingOpenGLFallsBackToSoftware)
{
    {
        GLWindow window;
        ASSERT_TRUE(window.Frames(1)) << "no OpenGL frame under this display";
        for (int i = 0; i < 50 && window.base.openGLVersion.empty(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        ASSERT_FALSE(window.base.openGLVersion.empty()); // read on the render thread
        EXPECT_GT(window.base.openGLVersion[0], '1');
        EXPECT_NE(window.view.GetOpenGLContext(), nullptr);
        window.view.OnOpenGLVersionFound("1.4 Old");
        EXPECT_EQ(window.view.GetOpenGLContext(), nullptr);
        EXPECT_EQ(window.view.GetOpenGLState().context, nullptr);
        EXPECT_EQ(window.base.openGLVersion, "1.4 Old");
    }
    GLWindow window;
    window.view.OnOpenGLVersionFound("");
    EXPECT_EQ(window.view.GetOpenGLContext(), nullptr);
}

// The render thread draws while the message thread moves, hides and recolours
// widgets (run under ThreadSanitizer).
TEST(ViewComp, RenderingWhileWidgetsChange)
{
    GLWindow window;
    GLChild first;
    SmartComponent second("S");
    window.view.addAndMakeVisible(first);
    window.view.addAndMakeVisible(second);
    window.view.probes = {{5, 5}};
    ASSERT_TRUE(window.Frames(1)) << "no OpenGL frame under this display";
    for (int i = 0; i < 60; ++i) {
        first.setBounds(i % 30, i % 20, 10 + i % 7, 10 + i % 5);
        second.setVisible(i % 2 == 0);
        second.SetRotation(static_cast<float>(i * 6));
        window.view.openGLOverlayColour = (i % 3 == 0) ? 0x40FF0000u : 0x00FFFFFFu;
        SmartComponent::TriggerOpenGLRepaint(&first);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    EXPECT_TRUE(window.Frames(1));
    window.view.removeChildComponent(&first);
    window.view.removeChildComponent(&second);
}

// Draws nothing; its presence alone asks for continuous frames.
struct StillBackground : IOpenGLBackground
{
    void RenderOpenGLBackground() override {}
};

// An editor with nothing to animate wakes nobody: its frame clock runs only
// while a background draws continuously, and stops when it goes.
TEST(ViewComp, TheFrameClockRunsOnlyWhileABackgroundAnimates)
{
    GLWindow window;
    ASSERT_NE(window.view.GetOpenGLContext(), nullptr);
    EXPECT_FALSE(window.view.IsFrameClockRunning());
    StillBackground background;
    window.view.SetOpenGLBackground(&background);
    EXPECT_TRUE(window.view.IsFrameClockRunning());
    window.view.SetOpenGLBackground(nullptr);
    EXPECT_FALSE(window.view.IsFrameClockRunning());
    // A new context keeps a background's clock.
    window.view.SetOpenGLBackground(&background);
    window.view.CreateOpenGLContext();
    EXPECT_TRUE(window.view.IsFrameClockRunning());
    window.view.DestroyOpenGLContext();
    EXPECT_FALSE(window.view.IsFrameClockRunning());
    window.view.SetOpenGLBackground(nullptr);
}

TEST(ViewComp, ClipStacksIntersectInPixels)
{
    OpenGLRenderState state;
    state.pixelScale = 2.0f;
    state.PushClipRectangle({0.0f, 0.0f, 50.0f, 40.0f});
    state.PushClipRectangle({10.25f, 30.0f, 60.0f, 20.0f});
    EXPECT_EQ(state.viewportStack.back(), juce::Rectangle<int>(20, 60, 121, 40));
    EXPECT_EQ(state.clipStack.back(), juce::Rectangle<int>(20, 60, 80, 20));
    state.PushClipRectangle({200.0f, 200.0f, 5.0f, 5.0f}); // apart: empty clip
    EXPECT_TRUE(state.clipStack.back().isEmpty());
    state.PopClipRectangle();
    state.PopClipRectangle();
    EXPECT_EQ(state.clipStack.back(), juce::Rectangle<int>(0, 0, 100, 80));

    state.ComposeTransform(juce::AffineTransform::translation(3.0f, 4.0f));
    state.ComposeTransform(juce::AffineTransform::scale(2.0f));
    EXPECT_EQ(juce::Point<float>(1.0f, 1.0f).transformedBy(state.transform), juce::Point<float>(8.0f, 10.0f));

    SmartComponent root("R");
    root.setBounds(0, 0, 30, 20);
    state.root = &root;
    state.EnsureCaptureImage(); // no OpenGL in use: no image
    EXPECT_FALSE(state.captureImage.isValid());
    state.usesOpenGL = true;
    state.EnsureCaptureImage();
    EXPECT_EQ(state.captureImage.getBounds(), juce::Rectangle<int>(0, 0, 60, 40));
    state.usesOpenGL = false;
    state.EnsureCaptureImage();
    EXPECT_FALSE(state.captureImage.isValid());
}

// The log's "gui" lines while it lives (configured in the folder).
struct CapturedLog : CLog::Output
{
    explicit CapturedLog(const ResourcesFolder& folder, const std::string& categories = "gui debug\n")
    {
        std::ofstream(folder.root / "log.conf") << "LogInRelease 1\nLogOutputColors 0\n" << categories;
        CLog::DestroyInstance();
        CLog& log = CLog::GetInstance();
        {
            std::lock_guard<std::mutex> lock(log.Mutex());
            log.LoadConfiguration((folder.root / "log.conf").string(), "", false);
        }
        log.SetOutput(this);
    }
    ~CapturedLog() override { Stop(); }
    void Stop()
    {
        if (stopped)
            return;
        stopped = true;
        CLog::GetInstance().SetOutput(nullptr);
        CLog::DestroyInstance();
    }
    void WriteLine(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    }
    int Count(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    std::mutex mutex;
    std::vector<std::string> lines;
    bool stopped = false;
};

// The version found is logged, and with it how long the images took to load.
TEST(ViewComp, TheFoundVersionIsLoggedWithTheImagesLoadingTime)
{
    ResourcesFolder folder;
    CapturedLog log(folder, "gui debug\ntiming debug\n");
    const int32_t loadingMs = VellmarImageManager::GetInstance().GetTotalLoadingTimeMicroseconds() / 1000;
    {
        GLWindow window;
        window.view.OnOpenGLVersionFound("1.4 Old", "Old renderer");
    }
    log.Stop();
    EXPECT_EQ(log.Count("Found OpenGl version : 1"), 1);
    EXPECT_EQ(log.Count("[Images] Total Loading time : " + std::to_string(loadingMs) + " ms."), 1);
}

TEST(ViewComp, SoftwareRasterisersAreNamedByTheirRendererText)
{
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [renderer, software] : cases)
        EXPECT_EQ(ViewComp::IsSoftwareRasteriser(renderer), software) << renderer;
}

// A software rasteriser starts a thread per core, which take the processor
// from the audio thread: its context goes as that of old OpenGL does, the
// finding is logged once, and later views create no context at all, unless
// OpenGL is forced on.
TEST(ViewComp, ASoftwareRasteriserGivesTheSoftwareRenderer)
{
    // The process keeps what it found: forgotten before and after.
    struct Forgotten
    {
        Forgotten() { ViewComp::ForgetSoftwareRasteriser(); }
        ~Forgotten() { ViewComp::ForgetSoftwareRasteriser(); }
    } forgotten;
    ResourcesFolder folder;
    CapturedLog log(folder);
    const std::string renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    {
        GLWindow window;
        ASSERT_NE(window.view.GetOpenGLContext(), nullptr);
        window.view.OnOpenGLVersionFound("4.5 (Compatibility Profile) Mesa 22.3.6", renderer);
        EXPECT_NE(window.view.GetOpenGLContext(), nullptr); // forced on
        // The environment changes while no render thread could read it.
        window.view.DestroyOpenGLContext();
        unsetenv("KESTROLYN_FORCE_OPENGL");
        window.view.CreateOpenGLContext();
        window.view.OnOpenGLVersionFound("4.5 (Compatibility Profile) Mesa 22.3.6", renderer);
        EXPECT_EQ(window.view.GetOpenGLContext(), nullptr);
        EXPECT_EQ(window.view.GetOpenGLState().context, nullptr);
        EXPECT_TRUE(ViewComp::SoftwareRasteriserFound());
        window.view.CreateOpenGLContext();
        window.view.OnOpenGLVersionFound("4.5 (Compatibility Profile) Mesa 22.3.6", renderer);
        EXPECT_EQ(window.view.GetOpenGLContext(), nullptr); // logged no second time
        // Another view of the process asks no context again.
        window.view.AttachToParentRenderContext();
        EXPECT_EQ(window.view.GetOpenGLContext(), nullptr);
        setenv("KESTROLYN_FORCE_OPENGL", "1", 1);
        window.view.AttachToParentRenderContext();
        EXPECT_NE(window.view.GetOpenGLContext(), nullptr);
    }
    log.Stop();
    EXPECT_EQ(log.Count("OpenGL renderer " + renderer + " is a software rasteriser"), 1);
}

// A shader program that does not build is logged and the default pipeline
// stays in use (it used to be put in use unlinked, its log on stdout).
TEST(ViewComp, ShaderProgramsBuildOnceOrFallBackToTheDefault)
{
    ResourcesFolder folder;
    for (const char* name : {"plain", "broken"})
        std::filesystem::create_directories(folder.root / "shaders" / name);
    folder.Write(folder.root / "shaders/plain/vertex.glsl", "attribute vec4 position;\nvoid main() { gl_Position = position; }\n");
    folder.Write(folder.root / "shaders/plain/fragment.glsl", "void main() { gl_FragColor = vec4(1.0); }\n");
    folder.Write(folder.root / "shaders/broken/vertex.glsl", "attribute vec4 position;\nvoid main() { gl_Position = position; }\n");
    folder.Write(folder.root / "shaders/broken/fragment.glsl", "void main() { this is not a shader }\n");
    EXPECT_EQ(OpenGLRenderState::GetShaderPath("plain", "vertex.glsl"), (folder.root / "shaders/plain/vertex.glsl").string());

    CapturedLog sink(folder);

    std::vector<std::string> shown;
    size_t programs = 0;
    int laterFrames = 0;
    {
        GLWindow window;
        window.view.onFrame = [&](OpenGLRenderState& state) {
            if (!shown.empty()) {
                // Later frames select the broken program again: it is not
                // built (nor logged) again.
                state.SelectShaderProgram("broken");
                if (state.currentShader == "common/Default")
                    ++laterFrames;
                state.SelectShaderProgram("common/Default");
                return;
            }
            state.SelectShaderProgram("broken");
            shown.push_back(state.currentShader);
            state.SelectShaderProgram("plain");
            shown.push_back(state.currentShader);
            state.SelectShaderProgram("plain");
            state.SelectShaderProgram("common/Default");
            shown.push_back(state.currentShader);
            programs = state.shaderPrograms.size();
        };
        ASSERT_TRUE(window.Frames(1)) << "no OpenGL frame under this display";
        ASSERT_TRUE(window.Frames(3));
    }
    sink.Stop();
    EXPECT_EQ(shown, (std::vector<std::string>{"common/Default", "plain", "common/Default"}));
    EXPECT_EQ(programs, 1u);
    EXPECT_GE(laterFrames, 3);
    EXPECT_EQ(sink.Count("Shader program broken failed to build"), 1);
}

// A program whose sources name their language version (as the installed
// ones do) builds as written, without a second version line put before it.
TEST(ViewComp, ShaderProgramsThatNameTheirVersionBuildAsWritten)
{
    ResourcesFolder folder;
    std::filesystem::create_directories(folder.root / "shaders" / "versioned");
    folder.Write(folder.root / "shaders/versioned/vertex.glsl",
                 "#version 120\nvarying vec2 uv;\nvoid main() { uv = gl_MultiTexCoord0.xy; "
                 "gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n");
    folder.Write(folder.root / "shaders/versioned/fragment.glsl",
                 "#version 120\nvarying vec2 uv;\nvoid main() { gl_FragColor = vec4(uv, 1.0, 1.0); }\n");
    std::string shown;
    {
        GLWindow window;
        window.view.onFrame = [&](OpenGLRenderState& state) {
            if (!shown.empty())
                return;
            state.SelectShaderProgram("versioned");
            shown = state.currentShader;
            state.SelectShaderProgram("common/Default");
        };
        ASSERT_TRUE(window.Frames(2)) << "no OpenGL frame under this display";
    }
    EXPECT_EQ(shown, "versioned");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
