// The function editor in a root view drawn through OpenGL on the test
// desktop (forced on for a software rasteriser).
#include "duvezezorizido/src/widgets/functions/FunctionEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/DeclarativeUI/ViewCompOpenGLTestSupport_test.h"
#include "duvezezorizido/src/widgets/functions/FunctionEditorTestSupport_test.h"

#include <gtest/gtest.h>

#include <juce_opengl/juce_opengl.h>

#include <atomic>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace juce::gl;
using FunctionEditorGLRoot = viewcomptest::PixelProbeRoot;

TEST(FunctionEditorOpenGL, APointPlayheadIsADiscInTheCurveColour)
{
    // 60 x 60 with 5-pixel margins; a flat line at half height.
    widgettest::BoundTree tree(
        R"(<paramdata-functioneditor title="Fn" x="0" y="0" w="60" h="60" point-size="10" edge-continuity="0" )"
        R"(curve-color="FF00FF00" feedback-type="point" feedback-point-size="20">)"
        R"(<multiple_params title="function-data" param="1"/><multiple_params title="feedback-phase" param="2"/>)"
        R"(<multiple_params title="feedback-next-segment-index" param="3"/></paramdata-functioneditor>)");
    std::vector<FunctionPoints::Triple> flat = {{0.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}};
    tree.parameters.params[1].data = functiontest::Blob(2, flat, 28);
    tree.parameters.params[2].value = 0.2f;
    tree.parameters.params[3].items = {"0", "1", "2"};
    tree.parameters.params[3].value = 0.5f; // item 1: the first segment
    ASSERT_EQ(tree.Build(), "");
    auto& editor = tree.As<ParamDataFunctionEditor>("Fn");
    viewcomptest::OpenGLWindow<FunctionEditorGLRoot> window;
    window.view.addAndMakeVisible(editor);
    editor.AttachToParentRenderContext();
    // The playhead at x = 5 + 0.2 x 50 = 15 on the line y = 30.
    window.view.probe = {15, 60 - 30};
    ASSERT_TRUE(window.Frames(2)) << "no OpenGL frame under this display";
    EXPECT_EQ(window.view.pixel.load(), 0xFF00FF00u);
    // Above the curve, far from the disc of radius 10.
    window.view.probe = {45, 60 - 8};
    ASSERT_TRUE(window.Frames(2));
    EXPECT_NE(window.view.pixel.load(), 0xFF00FF00u) << "no disc away from the playhead";
    window.view.removeChildComponent(&editor);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
