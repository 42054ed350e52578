// A slot view's adapter in a root view drawn through OpenGL on the test
// desktop (forced on for a software rasteriser).
#include "duvezezorizido/src/widgets/panels/BaseViewOpenGLAdapter.h"

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/DeclarativeUI/ViewCompOpenGLTestSupport_test.h"

#include <gtest/gtest.h>

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace juce::gl;
using BaseViewOpenGLAdapterRoot = viewcomptest::PixelProbeRoot;

// Draws its whole viewport in blue and counts its renders.
class BaseViewOpenGLAdapterChild : public SmartComponent
{
public:
    BaseViewOpenGLAdapterChild() : SmartComponent("Blue") { openGLRendered = true; }
    void RenderOwnOpenGL() override
    {
        renders.fetch_add(1);
        glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        glRectf(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    }
    std::atomic<int> renders{0};
};

// A base view on the desktop holding the root view, 60 x 60.
using BaseViewOpenGLAdapterWindow = viewcomptest::OpenGLWindow<BaseViewOpenGLAdapterRoot>;

} // namespace

TEST(BaseViewOpenGLAdapter, RendersItsChildrenOncePerFrame)
{
    BaseViewOpenGLAdapterWindow window;
    BaseViewOpenGLAdapter adapter("Slot 1 View Comp");
    BaseViewOpenGLAdapterChild child;
    EXPECT_TRUE(adapter.IsOpenGLRendered());
    EXPECT_FALSE(adapter.AreChildrenRendered());
    adapter.setBounds(10, 10, 40, 40);
    child.setBounds(10, 10, 20, 20);
    adapter.addAndMakeVisible(child);
    window.view.addAndMakeVisible(adapter);
    adapter.AttachToParentRenderContext();
    // The child's centre: (30, 30) in the root, y up.
    window.view.probe = {30, 60 - 30};
    ASSERT_TRUE(window.Frames(1)) << "no OpenGL frame under this display";
    EXPECT_TRUE(adapter.AreChildrenRendered());

    const int rendersBefore = child.renders.load();
    const int framesBefore = window.view.frames.load();
    ASSERT_TRUE(window.Frames(5));
    // Frames are drawn with the message manager locked: both counts are read between frames.
    EXPECT_EQ(child.renders.load() - rendersBefore, window.view.frames.load() - framesBefore);
    EXPECT_EQ(window.view.pixel.load(), 0xFF0000FFu);
    window.view.removeChildComponent(&adapter);
}

} // namespace Vellmar::DuveZezorizIdo
