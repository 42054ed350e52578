/*
 * Draws a slot view's children in the parent's render pass, with a flag that stops the own-content
 * pass from drawing them again.
 */
#include "duvezezorizido/src/widgets/panels/BaseViewOpenGLAdapter.h"

namespace Vellmar::DuveZezorizIdo {

BaseViewOpenGLAdapter::BaseViewOpenGLAdapter(const std::string& name) : SmartComponent(name)
{
    openGLRendered = true;
}

void BaseViewOpenGLAdapter::RenderOpenGL(juce::Point<int> origin)
{
    // Set before the base call, so a RenderOwnOpenGL reached from within it returns instead of
    // recursing.
    mChildrenRendered.store(true);
    mOrigin = origin;
    SmartComponent::RenderOpenGL(origin);
}

void BaseViewOpenGLAdapter::RenderOwnOpenGL()
{
    if (!mChildrenRendered.load())
        RenderOpenGL(mOrigin);
}

} // namespace Vellmar::DuveZezorizIdo
