#pragma once

// A root view drawn through OpenGL in a desktop window, for the tests of the
// view and of what it draws.

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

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

} // namespace Vellmar::DuveZezorizIdo::viewcomptest
