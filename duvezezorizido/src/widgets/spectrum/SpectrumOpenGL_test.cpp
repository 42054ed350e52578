/*
 * Draws three kinds of 64 x 64 spectrum widget through OpenGL and reads single pixels back to
 * check where their curves and lines land. Each test builds a widget tree from an XML node, feeds
 * its stream or parameters, works out the expected pixels, then draws inside GLWindow::Run with a
 * RenderContext set on the widget. Pixel rows count from the bottom, so a higher level has a
 * larger y. The draw lambdas fill local colours, which are checked once Run has returned.
 */
#include "duvezezorizido/src/widgets/spectrum/EQSpectrum.h"
#include "duvezezorizido/src/widgets/spectrum/LoFiFilterScreen.h"
#include "duvezezorizido/src/widgets/spectrum/Spectrum.h"

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/graphics/GLTestWindow_test.h"
#include "duvezezorizido/src/widgets/spectrum/SpectrumTestSupport_test.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using gltest::GLWindow;

// 372 bins of 44100 / 16384 Hz: about 1 kHz, centred on a bin.
constexpr double kGLToneHz = 372.0 * 44100.0 / 16384.0;

// The transparent grid and the switched-off lines and amplitude labels add no colour to the probed
// pixels. Both attributes and params land inside the opening tag, so neither may repeat an
// attribute set here.
std::string GLSpectrumNode(const std::string& tag, const std::string& attributes, const std::string& params)
{
    return "<" + tag + R"( title="S" x="0" y="0" w="64" h="64" spectrum-color="FFFF0000" grid-color="00000000" )"
           R"(display-vertical-lines="0" display-amplitude-labels="0" max-db="6" )" + attributes + " " + params +
           "></" + tag + ">";
}

TEST(SpectrumOpenGL, ThePassDrawsTheCurvePeakAtItsFrequency)
{
    GLWindow window;
    ASSERT_TRUE(window.Ready()) << "no OpenGL context on the test display";
    spectrumtest::SpectrumTree tree(GLSpectrumNode("spectrum", "", R"(param="1")"));
    ASSERT_EQ(tree.Build(), "");
    auto& s = tree.As<Spectrum>("S");
    // 65536 samples are four windows of 16384, and amplitude 1 puts the peak at 0 dB.
    tree.streams[0].WriteSine(kGLToneHz, 1.0f, 16384 * 4);
    ASSERT_TRUE(s.PullStreams());
    const int peakX = static_cast<int>(std::lround(s.FrequencyToPosition(static_cast<float>(kGLToneHz))));
    // 0 dB in -160 .. 6 dB: y = 166 / 166 ... 160 / 166 of 64.
    const int peakY = static_cast<int>(160.0f / 166.0f * 64.0f);
    juce::Colour atPeak, beside, below;
    const auto draw = [&] {
        GLWindow::Clear();
        s.RenderOwnOpenGL();
        // Row 61: 160 / 166 * 64 is 61.7, cut down to a whole row.
        atPeak = GLWindow::Pixel(peakX, peakY);
        // Probes the peak's own row 25 columns to the left; column 62 does the same near the right
        // edge. The curve lies far lower at both.
        beside = GLWindow::Pixel(peakX - 25, peakY);
        below = GLWindow::Pixel(62, peakY);
    };
    RenderContext context;
    // The widget gets a pointer to a local that is destroyed before the tree, so the pointer is
    // taken back at the end of the test.
    s.SetRenderContext(&context);
    ASSERT_TRUE(window.Run(draw));
    EXPECT_GT(atPeak.getRed(), 200);
    EXPECT_EQ(atPeak.getGreen(), 0);
    EXPECT_EQ(beside.getRed(), 0);
    EXPECT_EQ(below.getRed(), 0);
    s.SetRenderContext(nullptr);
}

TEST(SpectrumOpenGL, TheLoFiPassDrawsTheNyquistBand)
{
    GLWindow window;
    ASSERT_TRUE(window.Ready()) << "no OpenGL context on the test display";
    std::string params;
    const char* titles[] = {"audio-input", "audio-output", "freq", "freq-cont", "jitter", "pre-filter-on",
                            "pre-filter-freq", "post-filter-on", "post-filter-freq"};
    // Ids pair with titles by position, so freq is 10. Ids 1 and 2 are streams already; 11 to 16
    // become plain default parameters when first asked for.
    const int ids[] = {1, 2, 10, 11, 12, 13, 14, 15, 16};
    for (size_t i = 0; i < std::size(titles); ++i)
        params += std::string(R"(<multiple_params title=")") + titles[i] + R"(" param=")" + std::to_string(ids[i]) +
                  R"("/>)";
    const std::string node = R"(<filterscreen_lofi title="S" x="0" y="0" w="64" h="64" grid-color="00000000" )"
                             R"(display-vertical-lines="0" nyquist-color="FF00FF00" nyquist-thickness="2">)" + params +
                             "</filterscreen_lofi>";
    spectrumtest::SpectrumTree tree(node);
    // With this mapping the normalized 16000 / 44100 stands for a plain value of 16000, whose
    // half, 8000 Hz, is where the Nyquist line belongs.
    tree.parameters.params[10].mapping.emplace(0.0f, 44100.0f, 1, 1.0f);
    tree.parameters.params[10].value = 16000.0f / 44100.0f;
    ASSERT_EQ(tree.Build(), "");
    auto& s = tree.As<LoFiFilterScreen>("S");
    s.timerCallback();
    ASSERT_TRUE(s.IsNyquistVisible());
    const int x = static_cast<int>(std::floor(s.FrequencyToPosition(8000.0f)));
    juce::Colour band, left;
    const auto draw = [&] {
        GLWindow::Clear();
        s.RenderOwnOpenGL();
        band = GLWindow::Pixel(x, 32);
        left = GLWindow::Pixel(x - 4, 32);
    };
    RenderContext context;
    s.SetRenderContext(&context);
    ASSERT_TRUE(window.Run(draw));
    EXPECT_GT(band.getGreen(), 200);
    EXPECT_EQ(left.getGreen(), 0);
    s.SetRenderContext(nullptr);
}

TEST(SpectrumOpenGL, TheEqualiserPassDrawsAFeedbackCurveAtItsLevel)
{
    GLWindow window;
    ASSERT_TRUE(window.Ready()) << "no OpenGL context on the test display";
    const std::string node =
        R"(<eq_spectrum title="S" x="0" y="0" w="64" h="64" grid-color="00000000" display-vertical-lines="0" )"
        R"(nb-spectrum-streams="1" filter-curve-type="feedback" nb-filter-feedbacks="1" filter-color="FF00FF00">)"
        R"(<multiple_params title="s" param="1"/><multiple_params title="f" param="20"/>)"
        R"(<multiple_params title="r" param="30"/></eq_spectrum>)";
    spectrumtest::SpectrumTree tree(node);
    // An empty vector is enough for parameter 20 to report itself as a data parameter during
    // Build; the levels come later.
    tree.parameters.params[20].floats.emplace();
    tree.parameters.params[30].mapping.emplace(0.0f, 1000.0f, 1, 1.0f);
    ASSERT_EQ(tree.Build(), "");
    auto& s = tree.As<EQSpectrum>("S");
    // Controllers refer to the parameter rather than copy it, so they see the new vector at once.
    tree.parameters.params[20].floats = std::vector<float>(64, -6.0f);
    s.UpdateViewFromModel(20);
    // -6 dB in -30 .. 20 dB: 0.48 of the height up.
    juce::Colour onCurve, above;
    const auto draw = [&] {
        GLWindow::Clear();
        s.RenderOwnOpenGL();
        // 0.48 * 64 is 30.7, hence row 30. Row 45 would be about 5 dB, well clear of the curve.
        onCurve = GLWindow::Pixel(32, 30);
        above = GLWindow::Pixel(32, 45);
    };
    RenderContext context;
    s.SetRenderContext(&context);
    ASSERT_TRUE(window.Run(draw));
    EXPECT_GT(onCurve.getGreen(), 200);
    EXPECT_EQ(onCurve.getRed(), 0);
    EXPECT_EQ(above.getGreen(), 0);
    s.SetRenderContext(nullptr);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
