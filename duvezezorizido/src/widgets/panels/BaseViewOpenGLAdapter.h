#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <atomic>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The container of one processor slot's view, which the editor's slot-view
// builder makes ("Slot " + n + " View Comp") and builds the slot's GUI in.
// It is OpenGL-rendered, so the parent's pass gives it its own clip and
// projection; its children are drawn once per frame, by the parent's
// recursion. Built and owned on the message thread; rendered on the OpenGL
// render thread.
class BaseViewOpenGLAdapter : public SmartComponent
{
public:
    explicit BaseViewOpenGLAdapter(const std::string& name);

    // The render-children pass: marks the children rendered, then renders
    // them as every SmartComponent does.
    void RenderOpenGL(juce::Point<int> origin) override;
    // Renders the children only while no render-children pass has run yet;
    // afterwards it draws nothing.
    void RenderOwnOpenGL() override;

    bool AreChildrenRendered() const { return mChildrenRendered.load(); }

private:
    std::atomic<bool> mChildrenRendered{false}; // written on the render thread
    juce::Point<int> mOrigin;                   // render thread: the origin of the pass running
};

} // namespace Vellmar::DuveZezorizIdo
