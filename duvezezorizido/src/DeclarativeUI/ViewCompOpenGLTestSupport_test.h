#pragma once

// A root view drawn through OpenGL in a desktop window, for the tests of the
// view and of what it draws.

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include <juce_events/juce_events.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace Vellmar::DuveZezorizIdo::viewcomptest {

// KESTROLYN_FORCE_OPENGL=1 while it lives: the OpenGL path also on a
// software rasteriser, as the machines without a graphics processor have.
struct ForcedOpenGL
{
    ForcedOpenGL() { setenv("KESTROLYN_FORCE_OPENGL", "1", 1); }
    ~ForcedOpenGL() { unsetenv("KESTROLYN_FORCE_OPENGL"); }
};

// A desktop window holding a base view and its root view, 60 x 60, drawn
// through OpenGL (forced on). RootView is a ViewComp that counts its drawn
// frames in an atomic int `frames`.
template <typename RootView>
struct OpenGLWindow
{
    OpenGLWindow()
    {
        base.setBounds(0, 0, 60, 60);
        view.setBounds(0, 0, 60, 60);
        base.addToDesktop(0);
        base.setVisible(true);
        view.SetBaseView(&base);
        view.AttachToParentRenderContext();
    }
    ~OpenGLWindow()
    {
        view.DestroyOpenGLContext();
        base.removeChildComponent(&view);
        base.removeFromDesktop();
    }
    // Pumps the message loop until n more frames were drawn (false when they never come).
    bool Frames(int n)
    {
        const int target = view.frames.load() + n;
        for (int i = 0; i < 2000 && view.frames.load() < target; ++i) {
            if (view.GetOpenGLContext() != nullptr)
                view.GetOpenGLContext()->triggerRepaint();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        return view.frames.load() >= target;
    }

    ForcedOpenGL forced;
    RootView view;
    BaseView base{nullptr, &view, true};
};

// A root view whose frames are cleared black first and read back at its
// probes after drawing, as ARGB; frames are counted while the message thread
// is locked for the render.
class ProbeView : public ViewComp
{
public:
    ProbeView() : ViewComp("Root") {}
    void renderOpenGL() override
    {
        using namespace juce::gl;
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ViewComp::renderOpenGL();
        if (!juce::MessageManager::existsAndIsLockedByCurrentThread())
            return;
        if (onFrame)
            onFrame(GetOpenGLState());
        for (size_t i = 0; i < probes.size() && i < read.size(); ++i) {
            uint8_t rgba[4] = {};
            glReadPixels(probes[i].x, probes[i].y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            read[i].store((uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2]);
        }
        frames.fetch_add(1);
    }
    std::function<void(OpenGLRenderState&)> onFrame; // render thread, message thread locked
    std::vector<juce::Point<int>> probes;            // GL pixels, bottom-left origin
    std::array<std::atomic<uint32_t>, 4> read{};
    std::atomic<int> frames{0};
};

// A root view that reads one pixel back after every frame and counts the
// frames in which its tree was drawn.
class PixelProbeRoot : public ViewComp
{
public:
    PixelProbeRoot() : ViewComp("Root") {}
    void renderOpenGL() override
    {
        using namespace juce::gl;
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ViewComp::renderOpenGL();
        uint8_t rgba[4] = {};
        glReadPixels(probe.x, probe.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        pixel.store((uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2]);
    }
    void RenderOpenGL(juce::Point<int> origin) override
    {
        ViewComp::RenderOpenGL(origin);
        frames.fetch_add(1);
    }
    juce::Point<int> probe; // GL pixels, bottom-left origin
    std::atomic<uint32_t> pixel{0};
    std::atomic<int> frames{0};
};

} // namespace Vellmar::DuveZezorizIdo::viewcomptest
