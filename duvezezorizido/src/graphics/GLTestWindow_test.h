#pragma once

// A 64 x 64 desktop window with a stencil buffer whose OpenGL thread runs
// test code; pixels are read back from its back buffer, y up.

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace Vellmar::DuveZezorizIdo::gltest {

class GLWindow : public juce::OpenGLRenderer
{
public:
    static constexpr int kSize = 64;

    GLWindow()
    {
        juce::OpenGLPixelFormat format;
        format.stencilBufferBits = 8;
        format.depthBufferBits = 16;
        context.setPixelFormat(format);
        context.setRenderer(this);
        context.setComponentPaintingEnabled(false);
        context.setContinuousRepainting(false);
        window.setSize(kSize, kSize);
        window.addToDesktop(0);
        window.setVisible(true);
        context.attachTo(window);
        WaitFor([this] { return created.load(); });
    }
    ~GLWindow() override
    {
        context.detach();
        window.removeFromDesktop();
    }

    bool Ready() const { return created; }

    // Runs the code with the context current; false when it did not run.
    bool Run(const std::function<void()>& code)
    {
        std::atomic<bool> done{false};
        context.executeOnGLThread(
            [&](juce::OpenGLContext&) {
                code();
                done = true;
            },
            false);
        context.triggerRepaint();
        return WaitFor([&] { return done.load(); });
    }

    // The window's framebuffer cleared to transparent black, stencil 0,
    // blending over; no program, the whole window as viewport.
    static void Clear()
    {
        using namespace juce::gl;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        glUseProgram(0);
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Pixel (x, y) with y up.
    static juce::Colour Pixel(int x, int y)
    {
        using namespace juce::gl;
        juce::uint8 rgba[4] = {};
        glFinish();
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return juce::Colour(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    juce::OpenGLContext context;

private:
    bool WaitFor(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return condition();
    }
    void newOpenGLContextCreated() override { created = true; }
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    juce::Component window;
    std::atomic<bool> created{false};
};

} // namespace Vellmar::DuveZezorizIdo::gltest
