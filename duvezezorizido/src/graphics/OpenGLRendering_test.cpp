// OpenGL drawing on the test desktop's Mesa rasteriser: a 64 x 64 window with
// a stencil buffer, the test code run on its render thread and the result
// read back from its back buffer.

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"
#include "duvezezorizido/src/graphics/GLAnimatedImage.h"
#include "duvezezorizido/src/graphics/GLTestWindow_test.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"
#include "duvezezorizido/src/graphics/OpenGLOscilloscope.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLSlider.h"
#include "duvezezorizido/src/widgets/envelopes/ADSREnvelope.h"
#include "duvezezorizido/src/widgets/meters/OscilloscopeTestSupport_test.h"
#include "duvezezorizido/src/widgets/meters/StreamFeedbackTracer.h"
#include "duvezezorizido/src/widgets/sliders/legacy/SliderTestSupport_test.h"
#include "duvezezorizido/src/widgets/panels/BlurableComponent.h"

#include "basictools/stream/StreamDataBlock.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include "TestPaths.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace juce::gl;
using namespace OpenGLHelpers;

// Both the window's edge in pixels and the extent of the projections below, so one drawing unit is
// one pixel.
constexpr int kSize = gltest::GLWindow::kSize;

// Reads a whole file into a string. A file that cannot be opened gives an empty string, not an
// exception.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

using gltest::GLWindow;

// Resets the window for a drawing: viewport, projection of its size (y up),
// cleared colour and stencil, blending over.
void BeginDrawing()
{
    // Needs the window's context to be current, so it is called from inside RunGL. Both matrices
    // are set afresh because an earlier drawing may have left its own on them.
    GLWindow::Clear();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, 0, kSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Empties the queue of OpenGL errors, so the glGetError checks at the end of a test report
    // only what that test caused.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Pixel (x, y) with y up, as ARGB.
uint32_t ReadPixel(int x, int y)
{
    return GLWindow::Pixel(x, y).getARGB();
}

// The programs of the shader folder, built on first selection.
class TestRenderer : public IOpenGLRenderer
{
public:
    explicit TestRenderer(juce::OpenGLContext& context) : context(context) {}
    juce::OpenGLContext& GetOpenGLContext() override { return context; }
    float GetRenderingScale() const override { return 1.0f; }
    void SelectShaderProgram(const std::string& name) override
    {
        // The name is recorded before the program is built, so the list shows what was asked for
        // even if the build fails.
        selected.push_back(name);
        // Selecting a program that is null falls back to the fixed pipeline, and
        // GetCurrentShaderProgram then returns null as well.
        current = Program(name);
        if (current)
            current->use();
        else
            glUseProgram(0);
    }
    juce::OpenGLShaderProgram* GetCurrentShaderProgram() override { return current; }
    void ReapplyClipAndViewport() override { glViewport(0, 0, kSize, kSize); }

    // Null for "common/Default" (the fixed pipeline) and for a program that
    // does not build; the build log is kept.
    juce::OpenGLShaderProgram* Program(const std::string& name)
    {
        if (name == "common/Default")
            return nullptr;
        // A failed build is stored as a null entry. Later requests find that entry and return null
        // without compiling again.
        auto found = programs.find(name);
        if (found == programs.end()) {
            auto program = std::make_unique<juce::OpenGLShaderProgram>(context);
            const std::string folder = std::string(KESTROLYN_SHADER_FOLDER) + "/" + name + "/";
            // The chain stops at the first step that fails, so the log read below belongs to that
            // step.
            const bool built = program->addVertexShader(ReadText(folder + "vertex.glsl")) &&
                               program->addFragmentShader(ReadText(folder + "fragment.glsl")) && program->link();
            // Read before the program is moved into the map or destroyed with the local pointer.
            errors[name] = program->getLastError().toStdString();
            found = programs.emplace(name, built ? std::move(program) : nullptr).first;
        }
        return found->second.get();
    }
    // The destructor body runs before the members go, so no program is in use when the map deletes
    // them. The context must be current here, which is why the tests create the renderer inside
    // RunGL.
    ~TestRenderer() override { glUseProgram(0); }

    // Build logs by program name. Looking up a name that was never built also gives an empty
    // string, so an empty log alone does not prove a build.
    std::map<std::string, std::string> errors;
    std::vector<std::string> selected;

private:
    juce::OpenGLContext& context;
    // Owns the programs; the current pointer only refers to one of them.
    std::map<std::string, std::unique_ptr<juce::OpenGLShaderProgram>> programs;
    juce::OpenGLShaderProgram* current = nullptr;
};

class OpenGLRendering : public testing::Test
{
protected:
    // The tests of this suite share one window and its context. OpenGL state therefore carries
    // over from test to test until BeginDrawing resets what it covers.
    static void SetUpTestSuite() { window = std::make_unique<GLWindow>(); }
    static void TearDownTestSuite() { window.reset(); }
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // context.
        if (!window->Ready())
            FAIL() << "no OpenGL context on the test display";
    }
    // The lambdas capture locals by reference and their results are read right afterwards, so this
    // relies on Run returning only once the code has finished. An ASSERT inside a lambda leaves
    // only that lambda; the test body goes on after it.
    void RunGL(const std::function<void()>& code) { ASSERT_TRUE(window->Run(code)); }

    static std::unique_ptr<GLWindow> window;
};
std::unique_ptr<GLWindow> OpenGLRendering::window;

// Draws one frame of the envelope tracer through its shader for each playhead type and compares a
// pixel the playhead tints with one it leaves alone.
TEST_F(OpenGLRendering, TheFunctionTracerDrawsTheCurveItsFillAndThePlayhead)
{
    // A flat red curve at y 20; the playhead at x 40 in green.
    struct Case
    {
        const char* name;
        int type;
        juce::Point<int> lit;   // tinted by the playhead
        juce::Point<int> plain; // untouched by it
    };
    // With the head at x 40 and a feedback width of 20, the scanner tints x 20 to 40, so 30 is lit
    // and 50 is not. The bar tints its own column even at y 50, far above the curve, and leaves x
    // 30 alone.
    const Case cases[] = {
        {"hard scanner: 20 pixels behind the head", 1, {30, 20}, {50, 20}},
        {"vertical bar: over the whole height", 2, {40, 50}, {30, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunGL([&c] {
            TestRenderer renderer(window->context);
            BeginDrawing();
            ADSREnvelope::TracerFrame frame;
            // Steps of 4 from 0 to 64 give 17 points, stored as 34 floats.
            for (int x = 0; x <= kSize; x += 4)
                frame.vertices.insert(frame.vertices.end(), {static_cast<float>(x), 20.0f});
            // Counted before the zeros are appended below; otherwise the padding would count as
            // points at (0, 0).
            frame.pointCount = static_cast<int>(frame.vertices.size() / 2);
            frame.vertices.insert(frame.vertices.end(), 128, 0.0f);
            frame.thickness = 3.0f;
            frame.feedbackWidth = 20.0f;
            frame.feedback = {40.0f, 20.0f};
            frame.colour = juce::Colour(0xFFFF0000u);
            frame.feedbackColour = juce::Colour(0xFF00FF00u);
            frame.feedbackType = c.type;
            juce::OpenGLShaderProgram* program = renderer.Program("common/FunctionTracer");
            ASSERT_NE(program, nullptr) << renderer.errors["common/FunctionTracer"];
            program->use();
            const std::vector<ADSREnvelope::TracerUniform> uniforms = ADSREnvelope::TracerUniforms(frame, 0.0f);
            GLLineRenderer::SetSegmentUniforms(
                frame.vertices, frame.pointCount, ADSREnvelope::TracerLineWidth(frame), {0, 0, kSize, kSize},
                [&](juce::OpenGLShaderProgram& p) {
                    // Each value goes out in the form its uniform declares. OpenGL rejects a float
                    // sent to an integer uniform, and the error check at the end would report it.
                    for (const ADSREnvelope::TracerUniform& u : uniforms)
                        if (u.integer)
                            p.setUniform(u.name.c_str(), static_cast<GLint>(u.value[0]));
                        else if (u.size == 4)
                            p.setUniform(u.name.c_str(), u.value[0], u.value[1], u.value[2], u.value[3]);
                        else
                            p.setUniform(u.name.c_str(), u.value[0]);
                },
                *program);
            glUseProgram(0);
            // x 10 lies outside both tints, as the scanner reaches back only to x 20, so the curve
            // must show its own red here in both cases.
            const juce::Colour line(ReadPixel(10, 20));
            EXPECT_GT(line.getAlpha(), 200);
            EXPECT_GT(line.getRed(), 200);
            EXPECT_LT(line.getGreen(), 60);
            // Filled below, translucent; nothing above.
            const juce::Colour fill(ReadPixel(10, 10));
            EXPECT_GT(fill.getAlpha(), 0);
            EXPECT_LT(fill.getAlpha(), 200);
            EXPECT_EQ(juce::Colour(ReadPixel(10, 50)).getAlpha(), 0);
            // The tint must replace the red rather than add to it, hence the upper limit on red as
            // well.
            const juce::Colour lit(ReadPixel(c.lit.x, c.lit.y));
            EXPECT_GT(lit.getGreen(), 150);
            EXPECT_LT(lit.getRed(), 100);
            EXPECT_LT(juce::Colour(ReadPixel(c.plain.x, c.plain.y)).getGreen(), 60);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        });
    }
}

// Checks the fill helpers by pixels just inside and just outside each shape. The shapes lie apart
// in the window, so one clearing serves for the whole test.
TEST_F(OpenGLRendering, FillsAndSectors)
{
    RunGL([] {
        BeginDrawing();
        // Covers x and y from 4 up to 14, so pixel (8, 8) is inside and (20, 8) is outside.
        FillRectangle({4, 4, 10, 10}, juce::Colour(0xFFFF0000u));
        // The radii differ, 10 across and 6 up, so rows 44 and 48 above the centre also show that
        // the two are not swapped.
        FillEllipse({40, 40}, 10, 6, juce::Colour(0xFF00FF00u));
        // Start and end angle are both 1, so the sector has no extent. It is drawn in the spot the
        // real sector uses next, and the pixel there is checked in between.
        DrawRingSector(8, {40, 12}, 10, juce::Colour(0xFF0000FFu), 0, juce::Colour(0xFF0000FFu), 1.0f, 1.0f);
        EXPECT_EQ(ReadPixel(8, 8), 0xFFFF0000u);
        EXPECT_EQ(ReadPixel(20, 8), 0u);
        EXPECT_EQ(ReadPixel(40, 40), 0xFF00FF00u);
        EXPECT_EQ(ReadPixel(40, 44), 0xFF00FF00u);
        EXPECT_EQ(ReadPixel(40, 48), 0u); // beyond the vertical radius
        EXPECT_EQ(ReadPixel(45, 12), 0u); // an empty sector draws nothing
        // Angles run anticlockwise from the right with y up, so 0 to half pi is the upper right
        // quarter. (44, 16) lies in it and (36, 16) lies to the left of the centre.
        DrawRingSector(20, {40, 12}, 10, juce::Colour(0xFF0000FFu), 0, juce::Colour(0xFF0000FFu), 0.0f,
                       juce::MathConstants<float>::halfPi);
        EXPECT_EQ(ReadPixel(44, 16), 0xFF0000FFu); // inside the quarter
        EXPECT_EQ(ReadPixel(36, 16), 0u);
        // A ring of radius 8 around (12, 40) must light (12, 48) and leave its middle empty.
        DrawEllipseRing({12, 40}, 8, 8, juce::Colour(0xFFFFFFFFu), 2.0f);
        EXPECT_EQ(ReadPixel(12, 48), 0xFFFFFFFFu);
        EXPECT_EQ(ReadPixel(12, 40), 0u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

TEST_F(OpenGLRendering, StencilMaskUsesTheEvenOddRule)
{
    RunGL([] {
        BeginDrawing();
        // A square with a square hole, as one fan of two overlapping outlines.
        const FloatList outline{0, 0, 48, 0, 48, 48, 0, 48, 0, 0, 12, 12, 36, 12, 36, 36, 12, 36, 12, 12};
        int calls = 0;
        // An empty outline must not run the callback at all, since there would be no mask to limit
        // what it draws.
        GLLineRenderer::ForEachPoint({}, [&] { ++calls; });
        EXPECT_EQ(calls, 0);
        GLLineRenderer::ForEachPoint(outline, [&] {
            ++calls;
            // The mask lets each pixel be drawn once. If the second fill also blended, the red at
            // (6, 24) would rise from 0x80 to about 0xC0.
            FillRectangle({0, 0, kSize, kSize}, juce::Colour(0x80FFFFFFu));
            FillRectangle({0, 0, kSize, kSize}, juce::Colour(0x80FFFFFFu)); // blended once
        });
        EXPECT_EQ(calls, 1);
        // (6, 24) lies in the outer square only, an odd count, so it is drawn. (24, 24) lies in
        // both squares, an even count, so it stays empty.
        EXPECT_EQ(juce::Colour(ReadPixel(6, 24)).getRed(), 0x80); // half white over black, once
        EXPECT_EQ(ReadPixel(24, 24), 0u); // the hole
        EXPECT_EQ(ReadPixel(56, 56), 0u); // outside
        // Starts as true, so the check passes only if the query really wrote false.
        GLboolean stencil = GL_TRUE;
        glGetBooleanv(GL_STENCIL_TEST, &stencil);
        EXPECT_EQ(stencil, GL_FALSE);
    });
}

// Builds a strip around a horizontal line and draws it with plain vertex arrays, so only the
// strip's geometry is tested and not a shader.
TEST_F(OpenGLRendering, ThickStripDrawsInside)
{
    RunGL([] {
        BeginDrawing();
        FloatList strip;
        // A thickness of 6 around y 32 spans 29 to 35: row 34 is still inside and row 37 is
        // outside.
        BuildThickLineStrip({{8, 32}, {56, 32}}, strip, 6.0f);
        glColor4f(1, 1, 1, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, strip.data());
        // The strip is a flat list of x and y, so it holds half as many vertices as floats.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
        EXPECT_EQ(ReadPixel(30, 32), 0xFFFFFFFFu);
        EXPECT_EQ(ReadPixel(30, 34), 0xFFFFFFFFu);
        EXPECT_EQ(ReadPixel(30, 37), 0u);
    });
}

TEST_F(OpenGLRendering, CheckGLErrorLogsWhatIsPending)
{
    testsupport::LogCapture log("gui notice\n");
    RunGL([] {
        BeginDrawing();
        // Nothing is pending after BeginDrawing, so this call must not log.
        CheckGLError("Knob.cpp", 7);
        glEnable(0x7FFF); // not a capability
        // Reports the error and also takes it off the queue, which the glGetError below confirms.
        CheckGLError("Knob.cpp", 8);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
    // The expectations need the gui channel to be active at level 3; where it is not, there are no
    // log lines to look for.
    if (testsupport::LogCapture::Active("gui", 3)) {
        EXPECT_TRUE(log.Matching(3, "at Knob.cpp: 7").empty());
        EXPECT_EQ(log.Matching(3, "[OpenGL Error] 1280: GL_INVALID_ENUM at Knob.cpp: 8").size(), 1u);
    }
}

TEST_F(OpenGLRendering, ShaderProgramsBuildAndDraw)
{
    RunGL([] {
        TestRenderer renderer(window->context);
        for (const char* name : {"common/Texture", "common/ConvoBlurX", "common/ConvoBlurY", "common/Polyline",
                                 "common/FunctionTracer"}) {
            SCOPED_TRACE(name);
            // An EXPECT rather than an ASSERT, so a broken program does not hide the results of
            // those after it.
            EXPECT_NE(renderer.Program(name), nullptr) << renderer.errors[name];
        }

        // The texture program composites a premultiplied texture as it is.
        BeginDrawing();
        juce::Image red(juce::Image::ARGB, 8, 8, true);
        red.clear(red.getBounds(), juce::Colour(0xFFFF0000u));
        juce::OpenGLTexture texture;
        texture.loadImage(red);
        // The image's colours are stored already multiplied by alpha, so the source factor is one,
        // as in the component's own compositing.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        renderer.SelectShaderProgram("common/Texture");
        ASSERT_NE(renderer.GetCurrentShaderProgram(), nullptr);
        renderer.GetCurrentShaderProgram()->setUniform("texture0", 0);
        glColor4f(1, 1, 1, 0);
        // DrawTextureQuad is checked with both matrices at identity, the state RenderOwnOpenGL
        // gives its overlay drawing, so the ones from BeginDrawing are removed.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        DrawTextureQuad(texture.getTextureID(), {0, 0, 16, 16}, false, false);
        renderer.SelectShaderProgram("common/Default");
        EXPECT_EQ(ReadPixel(4, 4), 0xFFFF0000u);
        EXPECT_EQ(ReadPixel(60, 60), 0xFFFF0000u); // the quad covers the window at its own size
        // Released by hand while the context is current on this thread.
        texture.release();

        // The polyline program draws the line through the strip's points.
        BeginDrawing();
        // 150 points from (0, 20) to (59.6, 34.9), a gentle slope across nearly the whole window.
        FloatList line;
        for (int i = 0; i < 150; ++i)
            line.insert(line.end(), {static_cast<float>(i) * 0.4f, 20.0f + static_cast<float>(i) * 0.1f});
        juce::OpenGLShaderProgram* polyline = renderer.Program("common/Polyline");
        ASSERT_NE(polyline, nullptr);
        polyline->use();
        // The callback sets the uniforms again for each batch. At least three calls show that 150
        // points are split, and the pixel checks near both ends show that the later batches are
        // drawn as well.
        int batches = 0;
        GLLineRenderer::SetSegmentUniforms(line, 150, 3, {0, 0, kSize, kSize},
                                           [&](juce::OpenGLShaderProgram& program) {
                                               ++batches;
                                               program.setUniform("line_width", 3.0f);
                                               program.setUniform("colour", 0.0f, 1.0f, 0.0f, 1.0f);
                                           },
                                           *polyline);
        glUseProgram(0);
        EXPECT_GE(batches, 3);
        // On the line at x 10 (point 25, y 22.5) and at x 50 (point 125, y 32.5); off it.
        EXPECT_EQ(juce::Colour(ReadPixel(10, 22)).getGreen(), 255);
        EXPECT_EQ(juce::Colour(ReadPixel(50, 32)).getGreen(), 255);
        EXPECT_EQ(ReadPixel(30, 50), 0u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

// Blurs a small white square, checks how far it spreads, then checks when the two frame buffers
// are kept and when they are made anew.
TEST_F(OpenGLRendering, GlowBlursTheContentAtItsArea)
{
    RunGL([] {
        TestRenderer renderer(window->context);
        // As in the render pass: the projection reset, the widget's own
        // projection on the model-view matrix, which the frame buffer passes
        // reset for their content.
        const auto begin = [] {
            BeginDrawing();
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glOrtho(0, kSize, 0, kSize, -1, 1);
        };
        begin();
        GlowRenderer glow;
        glow.sigma = 2.0f;
        const auto square = [] {
            // Multiplies on to the current matrix, so it depends on the reset the frame buffer
            // passes make. In this 32 x 32 space the square covers 14 to 18 and is centred on 16;
            // the area starts at 16, which puts the centre at 32 in the window.
            glOrtho(0, 32, 0, 32, -1, 1);
            FillRectangle({14, 14, 4, 4}, juce::Colours::white);
        };
        glow.BlurHorizontal(&renderer, {16, 16, 32, 32}, square);
        ASSERT_TRUE(glow.HasBuffers());
        // The default program must be selected last, or whatever is drawn next would run through
        // the blur shader.
        EXPECT_EQ(renderer.selected.back(), "common/Default");
        // Drawn at the area: the square's middle lands near (32, 32), blurred
        // beyond its edges, and nothing lands far away.
        begin();
        glow.BlurHorizontal(&renderer, {16, 16, 32, 32}, square);
        // The unblurred square would end at x 34, so the pixel at 36 is lit by the blur alone.
        // (46, 46) lies well beyond its reach.
        const juce::Colour centre(ReadPixel(32, 32)), beside(ReadPixel(36, 32)), far(ReadPixel(46, 46));
        EXPECT_GT(centre.getAlpha(), 0);
        EXPECT_GT(beside.getAlpha(), 0);
        EXPECT_LT(beside.getAlpha(), centre.getAlpha());
        EXPECT_EQ(far.getAlpha(), 0);

        // The same size reuses both buffers; a new height makes new ones.
        const juce::OpenGLFrameBuffer* source = glow.GetSourceBuffer();
        const juce::OpenGLFrameBuffer* pass = glow.GetPassBuffer();
        // The name is compared as well as the pointer, because a buffer set up again inside the
        // same object would keep its address.
        const GLuint sourceName = source->getFrameBufferID();
        // Only the position changes here; the size stays 32 x 32, so the buffers must survive.
        glow.BlurHorizontal(&renderer, {0, 0, 32, 32}, square);
        EXPECT_EQ(glow.GetSourceBuffer(), source);
        EXPECT_EQ(glow.GetPassBuffer(), pass);
        EXPECT_EQ(glow.GetSourceBuffer()->getFrameBufferID(), sourceName);
        glow.BlurHorizontal(&renderer, {0, 0, 32, 20}, square);
        EXPECT_EQ(glow.GetSourceBuffer()->getHeight(), 20);
        EXPECT_EQ(glow.GetPassBuffer()->getHeight(), 20);
        // Done inside RunGL, where the context that owns the buffers is current.
        glow.ReleaseBuffers();
        EXPECT_FALSE(glow.HasBuffers());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

// Makes a small image of one colour. Each call creates its own pixel data, so two results count as
// different images for the texture cache.
juce::Image Solid(juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    image.clear(image.getBounds(), colour);
    return image;
}

// Counts uploads while images alternate, then after a resize, and finally after the context
// closes.
TEST_F(OpenGLRendering, AnimatedImageUploadsEachImageOnce)
{
    GLAnimatedImage animation("Spinner");
    animation.setBounds(0, 0, kSize, kSize);
    const juce::Image a = Solid(juce::Colour(0xFFFF0000u)), b = Solid(juce::Colour(0xFF0000FFu));
    RunGL([&] {
        BeginDrawing();
        animation.RenderOwnOpenGL(); // no image: nothing
        EXPECT_EQ(ReadPixel(8, 8), 0u);
        EXPECT_EQ(animation.GetUploadCount(), 0);
        // Frames come through the widget's image setter, as the animation
        // action gives them.
        SmartComponent& widget = animation;
        // Showing a, b and a again makes three renders but two uploads: the third finds the
        // texture of a still cached. The pixel check shows that the right one is drawn each time.
        for (const juce::Image* image : {&a, &b, &a}) {
            widget.SetImage(*image);
            BeginDrawing();
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            animation.RenderOwnOpenGL();
            EXPECT_EQ(ReadPixel(8, 8), image->getPixelAt(0, 0).getARGB());
        }
        EXPECT_EQ(animation.GetUploadCount(), 2);
        animation.UpdateChildrenBounds(); // a resize: uploaded again at the next render
        animation.RenderOwnOpenGL();
        EXPECT_EQ(animation.GetUploadCount(), 3);
        // The resize dropped the textures of both images, and only the one on show came back.
        EXPECT_EQ(animation.GetCachedTextureCount(), 1u);
        // The texture of b went with the resize, so this is a fresh upload and the count rises to
        // 4.
        animation.SetImage(b, true);
        animation.RenderOwnOpenGL();
        EXPECT_EQ(animation.GetUploadCount(), 4);
        // Closing must empty the cache, since texture names mean nothing once their context is
        // gone.
        animation.OnOpenGLContextClosing();
        EXPECT_EQ(animation.GetCachedTextureCount(), 0u);
    });
}

TEST_F(OpenGLRendering, AnimatedImageCacheIsBounded)
{
    // Replaces a cache that kept one texture per image ever shown.
    GLAnimatedImage animation("Spinner");
    animation.setBounds(0, 0, kSize, kSize);
    std::vector<juce::Image> frames;
    // The frames differ in red, 0 to 79, and are separate images, so each costs one upload.
    for (int i = 0; i < 80; ++i)
        frames.push_back(Solid(juce::Colour(static_cast<juce::uint8>(i), 0, 0)));
    RunGL([&] {
        BeginDrawing();
        for (const juce::Image& frame : frames) {
            animation.SetImage(frame, false);
            animation.RenderOwnOpenGL();
        }
        // kMaxTextures has to stay below 80 for this test to hold; otherwise the first frame would
        // still be cached and the last count would remain 80.
        EXPECT_EQ(animation.GetCachedTextureCount(), GLAnimatedImage::kMaxTextures);
        EXPECT_EQ(animation.GetUploadCount(), 80);
        // The most recent frames stay; the oldest went first.
        animation.SetImage(frames[79], false);
        // The last frame is still cached, so the count does not move. The first one has been
        // evicted and raises it to 81 below.
        animation.RenderOwnOpenGL();
        EXPECT_EQ(animation.GetUploadCount(), 80);
        animation.SetImage(frames[0], false);
        animation.RenderOwnOpenGL();
        EXPECT_EQ(animation.GetUploadCount(), 81);
        animation.OnOpenGLContextClosing();
    });
}

// A panel painting a red background and a blue child into its texture.
struct Panel : OpenGLRenderedSmartComponent
{
    Panel() : OpenGLRenderedSmartComponent("Panel") {}
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFFFF0000u)); }
};

// Follows one texture through its life: created with the context, refused at zero size, rendered
// at scale 2, partly invalidated, and dropped when the context closes.
TEST_F(OpenGLRendering, RenderedComponentKeepsATexture)
{
    Panel panel;
    panel.setBounds(0, 0, 32, 16);
    // Creating the texture object makes no frame buffer yet; the first successful Render does.
    RunGL([&] { panel.OnOpenGLContextCreated(); });
    OpenGLRenderedSmartComponent::CachedTexture* texture = panel.GetCachedTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(panel.IsOpenGLRendered());

    panel.setBounds(0, 0, 0, 16);
    // With a width of 0 there is no area to record, so the list must be empty rather than hold an
    // empty rectangle.
    texture->invalidateAll();
    EXPECT_TRUE(texture->GetInvalidAreas().isEmpty());
    RunGL([&] { EXPECT_EQ(texture->Render(1.0f), -1); }); // a 0-sized buffer cannot be made

    panel.setBounds(0, 0, 32, 16);
    RunGL([&] {
        // At scale 2 the 32 x 16 panel needs a 64 x 32 buffer. Making it invalidates everything,
        // so the panel is painted without a repaint request.
        const int name = texture->Render(2.0f);
        ASSERT_GT(name, 0);
        EXPECT_EQ(texture->GetFrameBuffer()->getWidth(), 64);
        EXPECT_EQ(texture->GetFrameBuffer()->getHeight(), 32);
        EXPECT_TRUE(texture->GetInvalidAreas().isEmpty());
        // The accessor returns a const pointer, while JUCE's readPixels is not a const method.
        juce::OpenGLFrameBuffer* buffer = const_cast<juce::OpenGLFrameBuffer*>(texture->GetFrameBuffer());
        juce::PixelARGB pixels[64 * 32];
        EXPECT_TRUE(buffer->readPixels(pixels, {0, 0, 64, 32}));
        // Row 10, column 10 of the pixel array. The panel is one colour throughout, so it does not
        // matter which end the rows are counted from.
        EXPECT_EQ(pixels[10 * 64 + 10].getNativeARGB() | 0u, juce::Colour(0xFFFF0000u).getPixelARGB().getNativeARGB());
    });
    // Repainting a child invalidates only the child's area.
    panel.setVisible(true);
    juce::Component child;
    panel.addAndMakeVisible(child);
    child.setBounds(20, 4, 6, 5);
    // Adding and moving the child invalidated areas as well. Rendering clears them, so the list
    // afterwards holds only what the repaint adds.
    RunGL([&] { EXPECT_GT(texture->Render(2.0f), 0); });
    child.repaint();
    // The area is in the panel's unscaled coordinates, although the texture was rendered at scale
    // 2.
    EXPECT_EQ(texture->GetInvalidAreas().getBounds(), juce::Rectangle<int>(20, 4, 6, 5));
    // The child is taken out before the next render and before it goes out of scope.
    panel.removeChildComponent(&child);
    panel.UpdateChildrenBounds(); // a resize repaints everything
    EXPECT_EQ(texture->GetInvalidAreas().getBounds(), juce::Rectangle<int>(0, 0, 32, 16));
    RunGL([&] {
        EXPECT_GT(texture->Render(2.0f), 0);
        // Called inside RunGL so that the frame buffer can be released with its context current.
        panel.OnOpenGLContextClosing();
    });
    EXPECT_EQ(panel.GetCachedTexture(), nullptr);
}

// Its texture is the panel's content: neither the panel nor an OpenGL child
// of it counts as OpenGL content, nor switches the root's OpenGL pass on.
TEST(OpenGLRenderedSmartComponent, GivesNoOpenGLContentAndLeavesThePassOff)
{
    RenderContext context;
    OpenGLRenderState state;
    // The state is the renderer the context points to, and its usesOpenGL flag shows whether the
    // pass was switched on. No window is needed, as nothing is drawn.
    context.openGL = &state;
    SmartComponent root("Root");
    root.SetRenderContext(&context);
    auto owned = std::make_unique<Panel>();
    Panel& panel = *owned;
    root.setBounds(0, 0, 40, 40);
    // Each widget joins the JUCE hierarchy first and is then handed over to its parent. The
    // references taken before the move remain usable because the objects themselves stay where
    // they are.
    root.addChildComponent(panel);
    root.AddSmartChild(std::move(owned));
    auto glChild = std::make_unique<SmartComponent>("GL");
    SmartComponent& child = *glChild;
    panel.addChildComponent(child);
    panel.AddSmartChild(std::move(glChild));
    child.openGLRendered = true;
    panel.setVisible(true);
    child.setVisible(true);
    // Attaching the panel hands it the context but must leave the flag off, even though its child
    // is marked as drawn by OpenGL.
    panel.AttachToParentRenderContext();
    EXPECT_EQ(panel.GetRenderContext(), &context);
    EXPECT_FALSE(state.usesOpenGL.load());
    EXPECT_FALSE(panel.HasOpenGLInSubtree());
    EXPECT_FALSE(root.HasOpenGLInSubtree());
    child.AttachToParentRenderContext(); // a widget drawing through OpenGL itself still does
    EXPECT_TRUE(state.usesOpenGL.load());
}

// Covers the precondition BuildWaveform keeps for its lists: a strip needs two lists of equal
// length with at least two points each.
TEST_F(OpenGLRendering, GradientStripNeedsListsOfOneLength)
{
    const PointList two = {{0, 40}, {64, 40}}, three = {{0, 40}, {32, 40}, {64, 40}};
    const PointList inner = {{0, 20}, {64, 20}}, one = {{0, 20}};
    // The second row has 3 points against 2. The third has equal lengths, but a single point on
    // each side spans no area.
    const struct { const PointList* outer; const PointList* inner; bool drawn; } rows[] = {
        {&two, &inner, true},
        {&three, &inner, false},
        {&one, &one, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.outer->size());
        RunGL([&] {
            BeginDrawing();
            DrawGradientStrip(*row.outer, juce::Colour(0xFFFF0000u), *row.inner, juce::Colour(0xFF0000FFu));
            // Pixel centres lie half a unit in, so row 20 is sampled at 20.5 and has 19.5 / 20 of
            // the full blue, about 249. Row 39 mirrors this for red.
            const juce::Colour nearInner(ReadPixel(32, 20)), nearOuter(ReadPixel(32, 39));
            if (row.drawn) {
                EXPECT_GT(nearInner.getBlue(), 240);
                EXPECT_GT(nearOuter.getRed(), 240);
                EXPECT_EQ(ReadPixel(32, 45), 0u);
            } else {
                EXPECT_EQ(nearInner.getARGB(), 0u);
                EXPECT_EQ(nearOuter.getARGB(), 0u);
            }
        });
    }
}

// A 64 x 64 knob: centre (32, 34.25), ring 12.5 to 23.5, value arc 18.75 to
// 23.5 (its outer part from 20.5), pointer 16.25 to 23.5, dots at y 58.75.
TEST_F(OpenGLRendering, KnobRegions)
{
    // Only the disc colour is given to the knob; the other two are what it draws by itself.
    constexpr uint32_t kBase = 0xFF252525u, kGap = 0xFF373737u, kDisc = 0xFF20A0F0u;
    // The rows fit an angle of 2 pi / 3 + v x 5 pi / 3, anticlockwise from the right: v = 0.25
    // gives 13 pi / 12, 0.5 gives 3 pi / 2 (straight down) and 1 gives 7 pi / 3. Pixel (27, 12)
    // lies just before 3 pi / 2 at radius 22, so it is covered by an arc ending there.
    const struct {
        const char* what;
        float value;
        bool bipolar;
        // 0 is fully transparent and stands for an unset disc colour.
        uint32_t disc;
        int x, y;
        uint32_t expected;
    } rows[] = {
        {"centre", 0.0f, false, kDisc, 32, 34, 0u},
        {"ring at angle 0, v = 0", 0.0f, false, kDisc, 54, 34, kBase},
        {"ring at angle 0 under the value arc, v = 1", 1.0f, false, kDisc, 54, 34, kDisc},
        {"gap at the top", 0.5f, false, kDisc, 32, 52, kGap},
        {"left dot", 0.0f, false, kDisc, 15, 58, kDisc},
        {"pointer ending at 7 pi / 3", 1.0f, false, kDisc, 41, 48, kDisc},
        {"past the pointer's end, v = 1", 1.0f, false, kDisc, 38, 49, kGap},
        {"value arc up to 3 pi / 2", 0.5f, false, kDisc, 27, 12, kDisc},
        {"bipolar at v = 0.5: no arc", 0.5f, true, kDisc, 27, 12, kBase},
        {"bipolar centre dot", 0.5f, true, kDisc, 31, 2, kDisc},
        {"bipolar at v = 0.25: arc from 13 pi / 12", 0.25f, true, kDisc, 27, 12, kDisc},
        {"unset disc: no dot", 0.0f, false, 0u, 15, 58, 0u},
        {"unset disc: no value arc", 1.0f, false, 0u, 54, 34, kBase},
    };
    slidertest::Generator generator;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        OpenGLKnob::Attributes knobAttributes;
        knobAttributes.discColour = juce::Colour(row.disc);
        knobAttributes.bipolar = row.bipolar;
        // A new knob for each row, because the attributes are passed in at construction.
        OpenGLSlider knob("K", SliderAttributes{}, &generator, 3, knobAttributes);
        knob.setBounds(0, 0, kSize, kSize);
        // Set after the knob exists, so the drawing has to pick up the parameter's current value.
        // The index matches the id 3 given to the knob.
        generator.params[3].value = row.value;
        RunGL([&] {
            BeginDrawing();
            knob.RenderOwnOpenGL();
            EXPECT_EQ(ReadPixel(row.x, row.y), row.expected);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        });
    }
}

// Puts the knob's MIDI learn record into the learning state by hand, then checks the black outline
// and the changed ring colour.
TEST_F(OpenGLRendering, KnobUnderMidiLearnIsMixedAndOutlined)
{
    slidertest::Generator generator;
    OpenGLKnob::Attributes knobAttributes;
    knobAttributes.discColour = juce::Colour(0xFF20A0F0u);
    OpenGLSlider knob("K", SliderAttributes{}, &generator, 3, knobAttributes);
    knob.setBounds(0, 0, kSize, kSize);
    MidiAssignable& record = knob.GetMidiAssignable(3);
    record.view = &knob;
    record.assignable = true;
    record.midiLearnOn = true;
    const juce::Colour learn(0xFF8A2BE2u); // the unassigned learn colour, opaque
    RunGL([&] {
        BeginDrawing();
        knob.RenderOwnOpenGL();
        // The left and top borders lie outside the ring, so only the outline can colour them.
        EXPECT_EQ(ReadPixel(1, 32), 0xFF000000u);
        EXPECT_EQ(ReadPixel(32, 62), 0xFF000000u);
        // Halfway between the ring's own colour and the learn colour: red moves from 0x25 towards
        // 0x8A and ends at about 0x57.
        EXPECT_EQ(ReadPixel(54, 34), juce::Colour(0xFF252525u).interpolatedWith(learn, 0.5f).getARGB());
    });
    // A disabled knob shows neither: its learn record gives no colour.
    knob.setEnabled(false);
    RunGL([&] {
        BeginDrawing();
        knob.RenderOwnOpenGL();
        EXPECT_EQ(ReadPixel(1, 32), 0u);
        EXPECT_EQ(ReadPixel(54, 34), 0xFF252525u);
    });
}

TEST_F(OpenGLRendering, AStreamTracersValueCurveLiesAtItsLevelAndAHiddenStreamIsNotDrawn)
{
    // One value stream, 1 s at 640 values a second over 64 columns, held at 0.5:
    // the curve lies at U x 0.5 = (64 - 2 x 3.2) x 0.5 = 28.8 above the bottom.
    StreamFifo fifo(4096);
    // 640 values a second shown for one second over 64 columns makes 10 values per column.
    StreamDataBlock block(fifo, 640.0f);
    scopetest::DataGenerator generator;
    generator.params[1].isStream = true;
    generator.params[1].block = &block;
    StreamFeedbackTracer tracer("T", &generator, {1}, {"ValStream0"}, StreamFeedbackTracer::StreamNames(0, 1), 1.0f,
                                0, 1);
    // The attribute's prefix matches the stream name given to the tracer, which is how the colour
    // finds its stream.
    drawabletest::Element element(R"(<streamfeedbacktracer ValStream0-color="FFFF0000"/>)");
    tracer.ReadStreamAttributes(element.Node(), element.shared);
    tracer.setBounds(0, 0, kSize, kSize);
    tracer.addToDesktop(0);
    tracer.setVisible(true);
    tracer.UpdateAfterChildrenLoading();
    // Exactly one second of values, enough to fill the whole width, so the curve must exist at the
    // middle column.
    const std::vector<float> level(640, 0.5f);
    fifo.Write(level.data(), level.size());
    // Moves the values from the queue into the tracer. It has to come after the write and before
    // the render, or there would be no curve to find.
    tracer.PullStreamData();
    RunGL([&] {
        BeginDrawing();
        tracer.RenderOwnOpenGL();
        // Row 28 covers y 28 to 29 and so contains the expected 28.8.
        EXPECT_EQ(juce::Colour(ReadPixel(32, 28)).getRed(), 255);
        EXPECT_EQ(juce::Colour(ReadPixel(32, 28)).getGreen(), 0);
        EXPECT_EQ(ReadPixel(32, 40), 0u);
        tracer.ShowStream(0, 0);
        // The window is cleared again; otherwise the curve from the first drawing would still be
        // there to read.
        BeginDrawing();
        tracer.RenderOwnOpenGL();
        EXPECT_EQ(ReadPixel(32, 28), 0u) << "hidden";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

// Renders the scope before any data has arrived and reads three columns, so the line must span the
// width and not just its middle.
TEST_F(OpenGLRendering, SilentOscilloscopeShowsTheCentreLine)
{
    scopetest::DataGenerator generator;
    OpenGLOscilloscope scope("S", &generator, {4, 5});
    scope.setBounds(0, 0, kSize, kSize);
    // No frame yet: 64 silent columns.
    RunGL([&] {
        BeginDrawing();
        scope.RenderOwnOpenGL();
        // y0 = 32: the line and its glow, a faint envelope out to +-9.6, nothing beyond.
        for (int x : {4, 32, 60}) {
            SCOPED_TRACE(x);
            // Row 38 is sampled at 38.5, which is 6.5 above the centre: outside the glow (3.2) but
            // inside the envelope (9.6). Its alpha there has faded from 20 to about 6, hence the
            // low limit. Row 26 checks the lower half in the same way.
            const juce::Colour line(ReadPixel(x, 32)), envelope(ReadPixel(x, 38)), below(ReadPixel(x, 26));
            EXPECT_GT(line.getGreen(), 180);
            EXPECT_LT(line.getRed(), 80);
            EXPECT_GT(envelope.getGreen(), 0);
            EXPECT_LT(envelope.getGreen(), 30);
            EXPECT_GT(below.getGreen(), 0);
            EXPECT_EQ(ReadPixel(x, 45), 0u);
            EXPECT_EQ(ReadPixel(x, 18), 0u);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

// The left half of its area red.
struct HalfRed : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        g.setColour(juce::Colour(0xFFFF0000u));
        // In a 64 pixel window the edge falls between columns 31 and 32.
        g.fillRect(0, 0, getWidth() / 2, getHeight());
    }
};

// Runs the three blur modes over one snapshot with an upright edge at x 32. A blur along x softens
// that edge, a blur along y leaves it sharp.
TEST_F(OpenGLRendering, BlurableComponentBlursItsSnapshotAlongX)
{
    BlurableComponent page("Page");
    page.setBounds(0, 0, kSize, kSize);
    HalfRed content;
    content.setBounds(0, 0, kSize, kSize);
    page.addAndMakeVisible(content);
    page.StartOrUpdateBlur(1.0f, true);
    // The snapshot is taken before the OpenGL code runs, since the render only uploads and blurs
    // what is already there.
    page.RefreshCachedImage();
    ASSERT_TRUE(page.GetSnapshot().isValid());
    RunGL([&] {
        TestRenderer renderer(window->context);
        // The renderer lives only as long as this lambda, so the pointer is reset at its end.
        page.renderer = &renderer;
        BeginDrawing();
        page.RenderOwnOpenGL();
        EXPECT_EQ(renderer.errors["common/BlurX"], "");
        // This list shows that the blur program was really requested; the empty log above would
        // look the same for a name never built.
        EXPECT_EQ(renderer.selected, (std::vector<std::string>{"common/BlurX", "common/Default"}));
        // The shift binds tighter than the mask, so this is the red byte of the ARGB value.
        EXPECT_EQ(ReadPixel(4, 32) >> 16 & 0xFFu, 0xFFu);
        EXPECT_EQ(ReadPixel(60, 32), 0u);
        // Beside the edge the red is spread out.
        const uint32_t edge = ReadPixel(32, 32) >> 16 & 0xFFu;
        EXPECT_GT(edge, 0u);
        EXPECT_LT(edge, 0xFFu);
        EXPECT_TRUE(page.IsTextureUploaded());

        // Along y the upright edge stays sharp.
        page.SetMode(BlurableComponent::kVertical);
        // Emptied before each mode, so the list compared below holds only that mode's programs.
        renderer.selected.clear();
        BeginDrawing();
        page.RenderOwnOpenGL();
        EXPECT_EQ(renderer.errors["common/BlurY"], "");
        EXPECT_EQ(renderer.selected, (std::vector<std::string>{"common/BlurY", "common/Default"}));
        // Columns 28 and 36 lie four to either side of the edge. Full red on one and nothing on
        // the other shows that no colour moved sideways.
        EXPECT_EQ(ReadPixel(28, 32) >> 16 & 0xFFu, 0xFFu);
        EXPECT_EQ(ReadPixel(36, 32), 0u);

        // Two passes go through a frame buffer of their own.
        page.SetMode(BlurableComponent::kTwoPasses);
        renderer.selected.clear();
        BeginDrawing();
        page.RenderOwnOpenGL();
        // The order matters: the x pass comes first, its result goes through the y pass, and the
        // default program is restored once at the end.
        EXPECT_EQ(renderer.selected,
                  (std::vector<std::string>{"common/BlurX", "common/BlurY", "common/Default"}));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Closing while the context is current lets the page drop its texture, and the flag must
        // follow.
        page.OnOpenGLContextClosing();
        EXPECT_FALSE(page.IsTextureUploaded());
        page.renderer = nullptr;
    });
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
