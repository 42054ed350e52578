#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Performance/IPerformanceManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

namespace {

// Set once a context found a software rasteriser; the process keeps it.
std::atomic<bool> softwareRasteriserFound{false};

// One view at a time asks a new context what renders, and the others wait
// for its answer: a software context is destroyed on the message thread,
// and that must not overlap another context's creation on the render
// thread (the rasteriser crashes in it). Message thread only.
struct RasteriserProbe
{
    const ViewComp* asking = nullptr;
    bool contextKept = false; // contexts stay: views need not wait any more
    std::vector<std::weak_ptr<std::atomic<ViewComp*>>> waiting;
};

RasteriserProbe& ViewCompProbe()
{
    static RasteriserProbe probe;
    return probe;
}

// The waiting views try again: the first becomes the asking one when no
// answer holds yet, the others wait for it.
void ViewCompWakeWaiting()
{
    std::vector<std::weak_ptr<std::atomic<ViewComp*>>> waiting;
    waiting.swap(ViewCompProbe().waiting);
    for (const auto& weak : waiting)
        if (const auto view = weak.lock())
            if (ViewComp* self = view->load())
                self->AttachToParentRenderContext();
}

} // namespace

// ---- ViewComp

ViewComp::ViewComp(const std::string& name)
    : SmartComponent(name), alive(std::make_shared<std::atomic<ViewComp*>>(this))
{
    guiWillRebuildSignal = std::make_unique<Signal<void()>>();
    RegisterSignal("GuiWillRebuild", guiWillRebuildSignal.get());
    RegisterSlot<void(int)>("SetOpenGLRendering", [this](int value) { renderFrames.store(value == 0); });
    renderContext.openGL = &openGLState;
    SetRenderContext(&renderContext);
    SetBackgroundColour(0xEE2A2A2Au);
    setOpaque(true);
}

ViewComp::~ViewComp()
{
    alive->store(nullptr);
    stopTimer();
    DestroyOpenGLContext();
    // Gone before its answer came: a waiting view asks in its place.
    if (ViewCompProbe().asking == this) {
        ViewCompProbe().asking = nullptr;
        juce::MessageManager::callAsync([] { ViewCompWakeWaiting(); });
    }
}

void ViewComp::SetBaseView(BaseView* view)
{
    baseView = view;
    if (view == nullptr)
        return;
    setVisible(true);
    view->addChildComponent(this);
    setVisible(true);
    setBounds(0, 0, getWidth(), getHeight());
    const std::string error = view->builder != nullptr ? view->builder->lastError : std::string();
    if (error.empty()) {
        view->loaded = true;
        return;
    }
    // The GUI's message popup shows the error when the tree has one; else a
    // warning box does, over the base view's error overlay.
    if (auto* popup = dynamic_cast<MessagePopup*>(FindChildByName("MessagePopup", true))) {
        messagePopup = popup;
        popup->SetMessage("Error on GUI loading: " + error);
        popup->SetButton(0, "Ok", true, [] { return true; });
        popup->SetButton(1, "Reinstall", true, [weak = alive] {
            if (ViewComp* self = weak->load(); self != nullptr)
                self->OpenResourcesPage();
            return true;
        });
        popup->Open();
        view->loaded = true;
        return;
    }
    juce::AlertWindow::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::WarningIcon)
            .withTitle("Error while loading the plugin interface")
            .withMessage("Something went wrong, we strongly recommend you to reinstall the product.")
            .withButton("Reinstall")
            .withButton("Cancel"),
        [weak = alive](int result) {
            if (ViewComp* self = weak->load(); self != nullptr)
                self->LoadingErrorClosed(result);
        });
    view->loaded = false;
}

void ViewComp::LoadingErrorClosed(int result)
{
    if (result != 0)
        OpenResourcesPage();
}

void ViewComp::OpenResourcesPage()
{
    const std::optional<std::string> url = GetProductUrl(GetInstrumentInfo(kOwnInstrumentId), "ResourcesUrl");
    if (!url)
        return;
    if (openUrl)
        openUrl(*url);
    else
        juce::URL(juce::String::fromUTF8(url->c_str())).launchInDefaultBrowser();
}

bool ViewComp::IsSoftwareRasteriser(const std::string& renderer)
{
    const juce::String text = juce::String::fromUTF8(renderer.c_str()).toLowerCase();
    return text.contains("llvmpipe") || text.contains("softpipe") || text.contains("swrast");
}

bool ViewComp::IsOpenGLForced()
{
    const char* value = std::getenv("KESTROLYN_FORCE_OPENGL");
    return value != nullptr && std::string(value) == "1";
}

bool ViewComp::SoftwareRasteriserFound()
{
    return softwareRasteriserFound.load();
}

void ViewComp::ForgetSoftwareRasteriser() { softwareRasteriserFound.store(false); }

void ViewComp::AttachToParentRenderContext()
{
    if (baseView == nullptr)
        return;
    openGLState.root = this;
    // The answer of the first context holds for the process: no context (and
    // no rasteriser threads) for the software renderer's views.
    if (softwareRasteriserFound.load() && !IsOpenGLForced()) {
        DestroyOpenGLContext();
        return;
    }
    RasteriserProbe& probe = ViewCompProbe();
    if (!probe.contextKept && probe.asking != nullptr && probe.asking != this) {
        DestroyOpenGLContext();
        probe.waiting.push_back(alive);
        return;
    }
    if (!probe.contextKept)
        probe.asking = this;
    CreateOpenGLContext();
}

void ViewComp::CreateOpenGLContext()
{
    DestroyOpenGLContext();
    openGLContext = std::make_unique<juce::OpenGLContext>();
    openGLContext->setContinuousRepainting(false);
    openGLContext->setImageCacheSize(64 * 1024 * 1024);
    openGLContext->setRenderer(this);
    ConfigurePixelFormat();
    RestartFrameClock();
    openGLContext->attachTo(*baseView);
    // Continuous drawing of an OpenGL background runs at frameRate frames a
    // second; other frames come when a repaint is triggered.
    openGLState.context = openGLContext.get();
    StartFrameClockIfNeeded();
    openGLContext->triggerRepaint();
    if (messagePopup != nullptr)
        messagePopup->UpdateChildrenBounds();
}

void ViewComp::ConfigurePixelFormat()
{
    if (openGLContext == nullptr)
        return;
    const bool attached = openGLContext->isAttached();
    if (attached)
        openGLContext->detach();
    openGLContext->setMultisamplingEnabled(multisampling);
    juce::OpenGLPixelFormat format(8, 8, 16, 1);
    format.accumulationBufferRedBits = format.accumulationBufferGreenBits = 0;
    format.accumulationBufferBlueBits = format.accumulationBufferAlphaBits = 0;
    format.multisamplingLevel = multisampling ? 4 : 0;
    openGLContext->setPixelFormat(format);
    if (attached && baseView != nullptr)
        openGLContext->attachTo(*baseView);
}

void ViewComp::DestroyOpenGLContext()
{
    stopTimer();
    if (openGLContext == nullptr)
        return;
    openGLContext->detach();
    openGLContext.reset();
    openGLState.context = nullptr;
}

void ViewComp::OnOpenGLVersionFound(const std::string& version, const std::string& renderer)
{
    const bool wasAsking = ViewCompProbe().asking == this;
    if (wasAsking)
        ViewCompProbe().asking = nullptr;
    const bool kept = FindOpenGLVersion(version, renderer);
    if (wasAsking) {
        ViewCompProbe().contextKept = kept;
        ViewCompWakeWaiting();
    }
}

bool ViewComp::FindOpenGLVersion(const std::string& version, const std::string& renderer)
{
    if (version.empty()) {
        CLog::Log("gui", 3, "glGetString returned nullptr");
        DestroyOpenGLContext();
        return false;
    }
    if (baseView != nullptr)
        baseView->openGLVersion = version;
    const bool software = IsSoftwareRasteriser(renderer) && !IsOpenGLForced();
    if (software && !softwareRasteriserFound.exchange(true))
        CLog::Log("gui", 2, "OpenGL renderer ", renderer,
                  " is a software rasteriser: the editor is drawn by the software renderer");
    const bool kept = version[0] > '1' && !software;
    if (kept) {
        openGLState.EnsureCaptureImage();
    } else {
        // Too old for the tree's drawing, or drawn by the processor's cores
        // that the audio thread needs: the software renderer paints it.
        DestroyOpenGLContext();
    }
    CLog::Log("gui", 2, "Found OpenGl version : ", version.substr(0, 1));
    CLog::Log("timing", 2, "[Images] Total Loading time : ",
              VellmarImageManager::GetInstance().GetTotalLoadingTimeMicroseconds() / 1000, " ms.");
    return kept;
}

void ViewComp::SetOpenGLBackground(IOpenGLBackground* background)
{
    openGLBackground.store(background);
    StartFrameClockIfNeeded();
}

void ViewComp::StartFrameClockIfNeeded()
{
    // An idle editor wakes nobody: without a background to animate, frames
    // come only from repaints.
    if (openGLContext != nullptr && openGLBackground.load() != nullptr) {
        if (!isTimerRunning())
            startTimer(std::max(1, 1000 / std::max(1, frameRate)));
    } else {
        stopTimer();
    }
}

void ViewComp::timerCallback()
{
    if (openGLContext == nullptr || openGLBackground.load() == nullptr) {
        stopTimer();
        return;
    }
    openGLContext->triggerRepaint();
}

void ViewComp::RestartFrameClock()
{
    frameClockRestarted.store(true);
}

// ---- Renderer callbacks (render thread)

void ViewComp::newOpenGLContextCreated()
{
    // JUCE calls this without locking the message thread: the widgets hear
    // of the new context at the first frame, which is drawn locked.
    contextCreatedPending = true;
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string version = text != nullptr ? std::string(text) : std::string();
    const auto* rendererText = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = rendererText != nullptr ? std::string(rendererText) : std::string();
    juce::MessageManager::callAsync([weak = alive, version, renderer] {
        if (ViewComp* self = weak->load())
            self->OnOpenGLVersionFound(version, renderer);
    });
}

void ViewComp::renderOpenGL()
{
    // Frames come from triggered repaints, which JUCE draws with the message
    // manager locked: the tree cannot change under the frame. A frame
    // without the lock draws nothing.
    if (!juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;
    if (contextCreatedPending) {
        contextCreatedPending = false;
        OnOpenGLContextCreated();
    }
    if (!ShouldRenderOpenGL())
        return;
    openGLFrames.fetch_add(1);
    // The caches that widgets asked for are taken before the frame draws them
    // (a root painting from its own cache included).
    RefreshCachedImage();
    if (!renderFrames.load() || !isVisible() || paintFromCache)
        return;
    Performance::IPerformanceManager* const performance = performanceManager.load();
    const auto frameStart = std::chrono::steady_clock::now();
    if (performance != nullptr)
        BeginGpuTiming();
    const auto now = frameStart;
    if (frameClockRestarted.exchange(false))
        lastFrame = now;
    openGLState.time += static_cast<float>(
                            std::chrono::duration_cast<std::chrono::microseconds>(now - lastFrame).count())
                        / 1.0e6f;
    lastFrame = now;
    openGLState.transform = juce::AffineTransform();
    // The displays' scale is the desktop scale; the GUI scale stays the one the
    // resolution set (overwriting it drew every size's text at the largest size).
    float largest = 1.0f;
    for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
        largest = std::max(largest, static_cast<float>(display.scale));
    if (largest > 0.0f && largest != renderContext.desktopScale)
        renderContext.desktopScale = largest;
    openGLState.pixelScale = static_cast<float>(openGLContext != nullptr ? openGLContext->getRenderingScale() : 1.0);

    glClear(GL_DEPTH_BUFFER_BIT);
    RenderOpenGLBackground();
    openGLState.PushClipRectangle(getBounds().toFloat());
    glEnable(GL_SCISSOR_TEST);
    openGLState.ApplyClipRectangle();
    const auto treeStart = std::chrono::steady_clock::now();
    RenderOpenGL({0, 0});
    const auto treeEnd = std::chrono::steady_clock::now();
    openGLState.ApplyClipRectangle();
    openGLState.PopClipRectangle();
    openGLState.transform = juce::AffineTransform();
    glDisable(GL_SCISSOR_TEST);
    hasRenderedFrame.store(true);
    if (performance == nullptr)
        return;
    using Milliseconds = std::chrono::duration<float, std::milli>;
    Performance::RenderStatistics statistics;
    statistics.fieldsMs[Performance::RenderStatistics::kSincePreviousFrame] =
        timedFrameBefore ? Milliseconds(frameStart - lastTimedFrame).count() : 0.0f;
    statistics.fieldsMs[Performance::RenderStatistics::kRenderOpenGL] = Milliseconds(treeEnd - treeStart).count();
    statistics.fieldsMs[Performance::RenderStatistics::kGpu] = EndGpuTiming();
    statistics.fieldsMs[Performance::RenderStatistics::kRenderFrame] =
        Milliseconds(std::chrono::steady_clock::now() - frameStart).count();
    lastTimedFrame = frameStart;
    timedFrameBefore = true;
    performance->PushRenderStatistics(statistics);
}

void ViewComp::BeginGpuTiming()
{
    // Timer queries came with OpenGL 3.3; older contexts leave the entry points null.
    if (glGenQueries == nullptr || glBeginQuery == nullptr || glGetQueryObjectui64v == nullptr)
        return;
    if (gpuQueries[0] == 0)
        glGenQueries(2, gpuQueries);
    if (gpuQueries[0] == 0)
        return;
    glBeginQuery(GL_TIME_ELAPSED, gpuQueries[gpuQueryIndex]);
}

float ViewComp::EndGpuTiming()
{
    if (gpuQueries[0] == 0)
        return 0.0f;
    glEndQuery(GL_TIME_ELAPSED);
    gpuQueryPending[gpuQueryIndex] = true;
    gpuQueryIndex = 1 - gpuQueryIndex;
    // The other query timed the frame before; its result is never waited for.
    float gpuMs = 0.0f;
    if (gpuQueryPending[gpuQueryIndex]) {
        GLuint available = 0;
        glGetQueryObjectuiv(gpuQueries[gpuQueryIndex], GL_QUERY_RESULT_AVAILABLE, &available);
        if (available != 0) {
            GLuint64 elapsedNs = 0;
            glGetQueryObjectui64v(gpuQueries[gpuQueryIndex], GL_QUERY_RESULT, &elapsedNs);
            gpuMs = static_cast<float>(static_cast<double>(elapsedNs) * 1.0e-6);
        }
        gpuQueryPending[gpuQueryIndex] = false;
    }
    return gpuMs;
}

void ViewComp::ReleaseGpuTiming()
{
    if (gpuQueries[0] != 0 && glDeleteQueries != nullptr)
        glDeleteQueries(2, gpuQueries);
    gpuQueries[0] = gpuQueries[1] = 0;
    gpuQueryPending[0] = gpuQueryPending[1] = false;
    gpuQueryIndex = 0;
    timedFrameBefore = false;
}

void ViewComp::RenderOpenGLBackground()
{
    if (IOpenGLBackground* background = openGLBackground.load(); background != nullptr && !paintFromCache)
        background->RenderOpenGLBackground();
}

void ViewComp::openGLContextClosing()
{
    // Called while the message thread waits for the context to detach; the
    // widgets hear of it only when they heard of the context.
    if (!contextCreatedPending)
        OnOpenGLContextClosing();
    contextCreatedPending = false;
    openGLState.ReleaseShaderPrograms();
    ReleaseGpuTiming();
    hasRenderedFrame.store(false);
}

bool ViewComp::ShouldRenderOpenGL() const
{
    return baseView == nullptr || baseView->CanRenderOpenGL();
}

// ---- Layout

void ViewComp::SetSize(int width, int height)
{
    requestedHeight = height;
    const int used = std::min(height, GetAvailableHeightBelow());
    const bool nested = resizing;
    resizing = true;
    setBounds(getX(), getY(), width, used);
    resizing = nested;
    if (!nested) {
        ResizeBaseViewToFit();
        RestartFrameClock();
    }
}

int ViewComp::GetAvailableHeightBelow() const
{
    // Window decorations belong to the window manager on this platform: the
    // theme sizes subtracted elsewhere are 0 here.
    return SmartComponent::GetAvailableHeightBelow();
}

void ViewComp::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (initialWidth == 0.0f)
        initialWidth = static_cast<float>(getWidth());
    openGLState.EnsureCaptureImage();
    if (!resizing)
        ResizeBaseViewToFit();
}

void ViewComp::OnScaleChanged()
{
    SmartComponent::OnScaleChanged();
    openGLState.EnsureCaptureImage();
}

void ViewComp::paint(juce::Graphics& g)
{
    if (openGLContext == nullptr)
        RefreshCachedImage();
    SmartComponent::paint(g);
}

void ViewComp::ResizeBaseViewToFit()
{
    if (baseView != nullptr)
        baseView->setBounds(0, 0, getWidth(), getHeight());
}

void ViewComp::PaintHighlightOverlay(juce::Graphics& g)
{
    SmartComponent::PaintHighlightOverlay(g);
    if (!repaintFlash)
        return;
    const float hue = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    g.setColour(juce::Colour::fromHSV(hue, 0.7f, 0.7f, 63.75f / 255.0f));
    g.fillAll();
}

// ---- BaseView

BaseView::BaseView(UIBuilder* builderIn, ViewComp* view, bool loadedIn, bool authoringIn)
    : SmartComponent("JUCE_BASE_VIEW"), viewComp(view), builder(builderIn), loaded(loadedIn), authoring(authoringIn)
{
    CLog::Log("gui", 2, "CTOR BaseView");
    if (builder != nullptr)
        builder->baseView = this;
    ReadXMLFilesList();
}

BaseView::~BaseView()
{
    if (viewComp != nullptr)
        viewComp->DestroyOpenGLContext();
    CLog::Log("gui", 2, "DTOR BaseView");
    rebuildHelper.stopTimer();
}

namespace {

// The resources folder as a file; an invalid file when it is not set.
juce::File ResourcesRoot()
{
    const std::string folder = Resources::GetInstance().GetResourcesFolder();
    if (folder.empty())
        return {};
    return juce::File(juce::String::fromUTF8(folder.c_str()));
}

bool InsideResources(const juce::File& root, const std::string& path)
{
    if (root == juce::File() || path.empty())
        return false;
    const juce::File file = juce::File::isAbsolutePath(juce::String::fromUTF8(path.c_str()))
                                ? juce::File(juce::String::fromUTF8(path.c_str()))
                                : root.getChildFile(juce::String::fromUTF8(path.c_str()));
    return file.getLinkedTarget().isAChildOf(root.getLinkedTarget())
           || file.getParentDirectory().getLinkedTarget().isAChildOf(root.getLinkedTarget());
}

} // namespace

void BaseView::ReadXMLFilesList()
{
    // The list belongs to the authoring tools: an installed editor never
    // reads it.
    if (!authoring)
        return;
    const juce::File root = ResourcesRoot();
    if (root == juce::File())
        return;
    try {
        std::ifstream in(root.getChildFile("tmp/xml_files.txt").getFullPathName().toStdString());
        std::string line;
        while (in && std::getline(in, line)) {
            const size_t split = line.find(';');
            if (split == std::string::npos)
                continue;
            xmlFiles[line.substr(0, split)].insert(line.substr(split + 1));
        }
    } catch (const std::exception& e) {
        CLog::Log("Error while reading xml_files.txt", 4, e.what());
    }
}

void BaseView::CopyXMLFiles()
{
    if (!authoring)
        return;
    const juce::File root = ResourcesRoot();
    for (const auto& [source, destinations] : xmlFiles)
        for (const std::string& destination : destinations) {
            // Only files of the resource tree are overwritten, from files of it.
            if (!InsideResources(root, source) || !InsideResources(root, destination)) {
                CLog::Log("Error while copying xml file ", 4, source, " to ", destination,
                          " outside the resources folder");
                continue;
            }
            try {
                const juce::File from = root.getChildFile(juce::String::fromUTF8(source.c_str()));
                const juce::File to = root.getChildFile(juce::String::fromUTF8(destination.c_str()));
                if (!from.existsAsFile())
                    throw std::runtime_error(" source missing");
                to.deleteFile();
                if (!from.copyFileTo(to))
                    throw std::runtime_error(" copy failed");
            } catch (const std::exception& e) {
                CLog::Log("Error while copying xml file ", 4, source, " to ", destination, e.what());
            }
        }
}

bool BaseView::NeedsSoftwareFrame() const
{
    return viewComp == nullptr || !viewComp->hasRenderedFrame.load();
}

void BaseView::PaintHighlightOverlay(juce::Graphics& g)
{
    SmartComponent::PaintHighlightOverlay(g);
    if (loaded)
        return;
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(juce::Colours::black.withAlpha(127.5f / 255.0f));
    g.fillAll();
    const juce::Rectangle<int> box(w / 4, h / 4, w / 2, h / 2);
    g.setColour(juce::Colours::black);
    g.fillRect(box);
    g.setColour(juce::Colours::white);
    g.drawRect(box, 1);
    g.drawText("Unexpected error on gui loading", juce::Rectangle<int>(w / 4, h / 4, w / 2, h / 8),
               juce::Justification::centred);
    const std::string error = builder != nullptr ? builder->lastError : std::string("Unkwown error");
    const int x = w / 4 + w / 16;
    if (error.empty() || x > g.getClipBounds().getRight())
        return;
    LayOutLoadingError(g.getCurrentFont(), juce::String::fromUTF8(error.c_str()), static_cast<float>(x),
                       static_cast<float>(h / 4 + h / 8), static_cast<float>(w / 2 - 2 * (w / 16)))
        .draw(g);
}

juce::GlyphArrangement LayOutLoadingError(const juce::Font& font, const juce::String& text, float x, float y,
                                          float lineWidth, int maxLines)
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, text, x, y, lineWidth, juce::Justification::left);
    // Lines are told apart by their baselines, which grow line after line.
    int lines = 0;
    float baseline = 0.0f;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i) {
        const float glyphBaseline = glyphs.getGlyph(i).getBaselineY();
        if (lines == 0 || glyphBaseline > baseline) {
            baseline = glyphBaseline;
            if (++lines > maxLines) {
                glyphs.removeRangeOfGlyphs(i, -1);
                break;
            }
        }
    }
    return glyphs;
}

void BaseView::OnScaleChanged()
{
    SmartComponent::OnScaleChanged();
    // The builder picks the image folder for the new display scale.
    if (builder != nullptr)
        builder->UpdateImageSizeForDisplay();
    if (viewComp != nullptr)
        viewComp->OnScaleChanged();
    repaint();
}

void BaseView::RebuildHelper::timerCallback()
{
    stopTimer();
    if (view == nullptr)
        return;
    // An open debug tool window listens to the widgets the rebuild replaces:
    // it is closed first and opened again where it was.
    std::optional<juce::Rectangle<int>> debugWindowBounds;
    if (view->builder != nullptr && view->builder->GetDebugToolWindow() != nullptr) {
        debugWindowBounds = view->builder->GetDebugToolWindow()->getBounds();
        view->builder->CloseDebugToolWindow();
    }
    view->RebuildGUI();
    if (debugWindowBounds && view->builder != nullptr) {
        view->builder->OpenDebugToolWindow(false);
        if (juce::DocumentWindow* window = view->builder->GetDebugToolWindow())
            window->setBounds(*debugWindowBounds);
        // The keys go on to the rebuilt editor, not the reopened window.
        view->grabKeyboardFocus();
    }
}

} // namespace Vellmar::DuveZezorizIdo
