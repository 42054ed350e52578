#pragma once

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

namespace Performance {
class IPerformanceManager;
} // namespace Performance

class BaseView;
class UIBuilder;

// A widget drawing the editor's OpenGL background before the tree is drawn.
// Called on the OpenGL render thread while the message thread is locked.
class IOpenGLBackground
{
public:
    virtual ~IOpenGLBackground() = default;
    virtual void RenderOpenGLBackground() = 0;
};

// The root of the widget tree a builder fills. Owns the tree's render context
// and, while attached to a base view, the OpenGL context that draws the tree.
// Message thread, except the renderer callbacks (OpenGL render thread; each
// frame is drawn while JUCE holds the message-manager lock for it, so that
// the widgets read are not changed meanwhile).
class ViewComp : public SmartComponent,
                 public juce::DragAndDropContainer,
                 public juce::OpenGLRenderer,
                 private juce::Timer
{
public:
    explicit ViewComp(const std::string& name);
    ~ViewComp() override;

    // Shows the view in the base view and reports the builder's loading error.
    void SetBaseView(BaseView* view);
    BaseView* GetBaseView() const { return baseView; }

    void CreateOpenGLContext();
    void ConfigurePixelFormat();
    void DestroyOpenGLContext();
    juce::OpenGLContext* GetOpenGLContext() const { return openGLContext.get(); }
    // Opens the product's "ResourcesUrl" page when the information has one.
    void OpenResourcesPage();
    // The loading-error alert's answer: 0 (cancelled) does nothing, any other
    // opens the resources page.
    void LoadingErrorClosed(int result);
    // Opens a web address; the system's browser unless a test replaces it.
    std::function<void(const std::string&)> openUrl;

    // SmartComponent
    void PaintHighlightOverlay(juce::Graphics& g) override;
    // Creates the OpenGL context on the base view; the version check follows
    // once the context exists on its thread (OnOpenGLVersionFound).
    void AttachToParentRenderContext() override;
    void UpdateChildrenBounds() override;
    void OnScaleChanged() override;
    // The height is clamped to GetAvailableHeightBelow.
    void SetSize(int width, int height) override;
    int GetAvailableHeightBelow() const override;
    virtual void ResizeBaseViewToFit();
    // Without an OpenGL context the view refreshes the dirty cached images of
    // its tree (RefreshCachedImage) before it paints; with one, its render
    // loop does before each frame.
    void paint(juce::Graphics& g) override;

    // juce::OpenGLRenderer, and the two operations the frame adds to them.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    virtual void RenderOpenGLBackground();
    void openGLContextClosing() override;
    virtual bool ShouldRenderOpenGL() const;

    // The version and renderer texts read on the render thread, handled on
    // the message thread: major version 2 or more keeps the context, else it
    // is destroyed; so does a software rasteriser (IsSoftwareRasteriser),
    // whose threads, one per core, would take the processor from the audio
    // thread, unless OpenGL is forced on (IsOpenGLForced). The software
    // renderer then paints the tree.
    // One view at a time asks: views attached while an answer is out wait
    // for it, then keep or skip their context by it.
    void OnOpenGLVersionFound(const std::string& version, const std::string& renderer = std::string());

    // Whether the GL_RENDERER text names a software rasteriser ("llvmpipe",
    // "softpipe", "swrast"; any letter case).
    static bool IsSoftwareRasteriser(const std::string& renderer);
    // KESTROLYN_FORCE_OPENGL=1 keeps the OpenGL path on a software
    // rasteriser (tests of OpenGL drawing run on machines without a
    // graphics processor). Read at each check.
    static bool IsOpenGLForced();
    // Once a context of this process found a software rasteriser, later
    // views do not create a context to ask again (unless OpenGL is forced).
    static bool SoftwareRasteriserFound();
    // Tests: the process forgets the rasteriser it found, so that the next
    // context asks (and logs) again.
    static void ForgetSoftwareRasteriser();

    // Not owned; null stops the pushes. While set, every drawn OpenGL frame
    // pushes its timings to it from the render thread: the time since the
    // previous frame, the frame and the tree's rendering as this view times
    // them, and the GPU time of the view's previous frame where the context
    // has timer queries (0 otherwise). JUCE takes the lock and swaps the
    // buffers outside the view: those fields stay 0.
    void SetPerformanceManager(Performance::IPerformanceManager* manager) { performanceManager.store(manager); }

    RenderContext& GetOwnRenderContext() { return renderContext; }
    OpenGLRenderState& GetOpenGLState() { return openGLState; }

    // Set by the slot "SetOpenGLRendering" (0 draws, any other value stops).
    std::atomic<bool> renderFrames{true};
    bool multisampling = false;
    // Frames per second of the continuous drawing of an OpenGL background.
    int32_t frameRate = 50;
    std::atomic<bool> hasRenderedFrame{false};
    // Frames drawn since the context was made: renderOpenGL calls for which
    // ShouldRenderOpenGL answered true (render thread writes).
    std::atomic<uint64_t> openGLFrames{0};
    std::atomic<IOpenGLBackground*> openGLBackground{nullptr}; // non-owning; set through SetOpenGLBackground
    // The widget drawing the background continuously (null: none); the frame
    // clock runs only while there is one and a context.
    void SetOpenGLBackground(IOpenGLBackground* background);
    bool IsFrameClockRunning() const { return isTimerRunning(); }
    bool resizing = false;
    float initialWidth = 0.0f;
    int32_t requestedHeight = 0;
    // Set by the builder for the whole of a resolution change; containers
    // that fit their length to their children then resize at once.
    bool changingResolution = false;
    bool repaintFlash = false;
    SmartComponent* messagePopup = nullptr; // non-owning
    std::unique_ptr<Signal<void()>> guiWillRebuildSignal;

private:
    void timerCallback() override;
    // Render thread: starts a frame's GPU query; the other answers the GPU
    // milliseconds of the frame before, or 0 while its result is not there.
    void BeginGpuTiming();
    float EndGpuTiming();
    void ReleaseGpuTiming();
    void StartFrameClockIfNeeded();
    void RestartFrameClock();

    std::unique_ptr<juce::OpenGLContext> openGLContext;
    BaseView* baseView = nullptr; // non-owning
    RenderContext renderContext;
    OpenGLRenderState openGLState;
    std::chrono::steady_clock::time_point lastFrame; // render thread
    std::atomic<Performance::IPerformanceManager*> performanceManager{nullptr};
    // GPU timer queries of the frame timings, alternating (render thread).
    unsigned int gpuQueries[2] = {};
    bool gpuQueryPending[2] = {};
    int gpuQueryIndex = 0;
    std::chrono::steady_clock::time_point lastTimedFrame; // render thread
    bool timedFrameBefore = false;                         // render thread
    bool contextCreatedPending = false;              // render thread
    std::atomic<bool> frameClockRestarted{true};
    // Keeps or destroys the context by its version and renderer; true when kept.
    bool FindOpenGLVersion(const std::string& version, const std::string& renderer);

    std::shared_ptr<std::atomic<ViewComp*>> alive; // for the asynchronous version check
};

// Lays out the loading error as justified text from (x, y) in lines of the
// given width, keeping at most maxLines lines.
juce::GlyphArrangement LayOutLoadingError(const juce::Font& font, const juce::String& text, float x, float y,
                                          float lineWidth, int maxLines = 200);

// The top component of an editor window: holds the root view, paints the
// loading-error overlay and keeps the authoring list of XML files to copy
// before a rebuild. Message thread.
class BaseView : public SmartComponent
{
public:
    // With authoring on, the list of XML files to copy is read from
    // "<resources>/tmp/xml_files.txt".
    BaseView(UIBuilder* builder, ViewComp* view, bool loaded, bool authoring = false);
    ~BaseView() override;

    // Reads the list (authoring only): each "source;destination" line adds
    // the destination to the source; other lines are skipped.
    void ReadXMLFilesList();
    // Authoring only: copies every source over its destinations; sources
    // and destinations outside the resources folder are refused (logged).
    void CopyXMLFiles();

    // Whether the view's context has drawn no frame since it was created.
    bool NeedsSoftwareFrame() const;
    void PaintHighlightOverlay(juce::Graphics& g) override;
    void OnScaleChanged() override;
    virtual bool CanRenderOpenGL() const { return true; }
    virtual bool RebuildGUI() { return false; }

    class RebuildHelper : public juce::Timer
    {
    public:
        void timerCallback() override;
        BaseView* view = nullptr; // non-owning
    };

    std::unordered_map<std::string, std::set<std::string>> xmlFiles;
    ViewComp* viewComp = nullptr; // non-owning
    UIBuilder* builder = nullptr; // non-owning
    bool loaded = false;
    bool authoring = false;
    std::string openGLVersion;
    RebuildHelper rebuildHelper;
};

} // namespace Vellmar::DuveZezorizIdo
