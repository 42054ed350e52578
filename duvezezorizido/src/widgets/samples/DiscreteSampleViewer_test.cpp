#include "duvezezorizido/src/widgets/samples/DiscreteSampleViewer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/GLTestWindow_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using gltest::GLWindow;

// Memory 1 with one slot under a 64 x 64 discrete viewer of the attributes.
struct BarsFixture
{
    explicit BarsFixture(const std::string& attributes)
        : tree(R"(<discretesampleviewer title="D" x="0" y="0" w="64" h="64" memory-index="1" listen-slot="0" )"
               + attributes + "/>")
    {
        tree.builder.shared.sampleMemories.push_back(&memory);
        error = tree.Build();
        if (error.empty())
            viewer = &tree.As<DiscreteSampleViewer>("D");
    }
    // One sample per pixel: `level` and -`level` alternately in bar `loud`, silence elsewhere.
    void SetLoudBar(int loud, float level)
    {
        SampleData sample;
        sample.channelCount = 1;
        sample.length = 64;
        sample.channels[0].assign(64, 0.0f);
        for (int i = loud * 10; i < loud * 10 + 10 && i < 64; ++i)
            sample.channels[0][static_cast<size_t>(i)] = i % 2 == 0 ? level : -level;
        memory.SetSample(0, sample);
    }

    MultiSampleMemory memory{1, 1};
    widgettest::BoundTree tree;
    std::string error;
    DiscreteSampleViewer* viewer = nullptr;
};

} // namespace

TEST(DiscreteSampleViewer, TheCornerSizeRoundsTheBarOutline)
{
    struct Row
    {
        const char* attributes;
        float width;
        size_t points;
    };
    // Corner 0: a square; corner 2 of a 6-pixel bar: k = 2, four arcs of 3
    // points; corner 9 is cut to just under the half width (k = 3).
    const Row rows[] = {{"", 6.0f, 4}, {R"(rounded-corners-size="2")", 6.0f, 12},
                        {R"(rounded-corners-size="9")", 6.0f, 16}, {R"(bar-width="4 * 2" bar-padding="1")", 8.0f, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        BarsFixture fixture(row.attributes);
        ASSERT_EQ(fixture.error, "");
        const std::vector<ISampleViewer::Point>& outline = fixture.viewer->GetBarOutline();
        EXPECT_EQ(outline.size(), row.points);
        EXPECT_FLOAT_EQ(fixture.viewer->GetBarWidth(), row.width);
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const auto& [x, y] : outline) {
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
        EXPECT_NEAR(left, 0.0f, 1e-5f);
        EXPECT_NEAR(right, row.width, 1e-5f);
        EXPECT_NEAR(top, row.width / 2.0f, 1e-5f);
        EXPECT_NEAR(bottom, -row.width / 2.0f, 1e-5f);
    }
    BarsFixture padded(R"(bar-width="8" bar-padding="1")");
    EXPECT_FLOAT_EQ(padded.viewer->GetBarPadding(), 1.0f);
}

// Bars 6 wide every 10 pixels: (64 + 4) / 10 = 6 bars of 3 triangles per
// outline point; the loud bar spans its peaks, a silent one is a square.
TEST(DiscreteSampleViewer, EachBarSpansTheExtremesOfItsPixels)
{
    BarsFixture fixture("");
    ASSERT_EQ(fixture.error, "");
    fixture.SetLoudBar(2, 0.5f);
    const std::vector<ISampleViewer::Point>& triangles = fixture.viewer->GetTriangles();
    ASSERT_EQ(triangles.size(), 6u * 4u * 3u);
    const auto extent = [&](int bar) {
        float bottom = 1e9f, top = -1e9f, left = 1e9f, right = -1e9f;
        for (size_t i = static_cast<size_t>(bar) * 12; i < static_cast<size_t>(bar + 1) * 12; ++i) {
            bottom = std::min(bottom, triangles[i].second);
            top = std::max(top, triangles[i].second);
            left = std::min(left, triangles[i].first);
            right = std::max(right, triangles[i].first);
        }
        return std::array<float, 4>{left, right, bottom, top};
    };
    // a = (inner height 64 - width 6) / 2 = 29: the loud bar spans 29 around the centre plus the width.
    const std::array<float, 4> loud = extent(2);
    EXPECT_FLOAT_EQ(loud[0], 20.0f);
    EXPECT_FLOAT_EQ(loud[1], 26.0f);
    EXPECT_FLOAT_EQ(loud[2], 32.0f - 14.5f - 3.0f);
    EXPECT_FLOAT_EQ(loud[3], 32.0f + 14.5f + 3.0f);
    const std::array<float, 4> silent = extent(5);
    EXPECT_FLOAT_EQ(silent[0], 50.0f);
    EXPECT_FLOAT_EQ(silent[2], 29.0f);
    EXPECT_FLOAT_EQ(silent[3], 35.0f);
}

TEST(DiscreteSampleViewer, TheOpenGLPassDrawsSeparateBars)
{
    GLWindow window;
    ASSERT_TRUE(window.Ready()) << "no OpenGL context on the test display";
    BarsFixture fixture(R"(curve-color="FFFF0000")");
    ASSERT_EQ(fixture.error, "");
    fixture.SetLoudBar(2, 0.5f);
    std::vector<std::pair<std::string, juce::Colour>> seen;
    ASSERT_TRUE(window.Run([&] {
        GLWindow::Clear();
        fixture.viewer->RenderOwnOpenGL();
        for (const auto& [name, x, y] : {std::tuple{"loud bar top", 23, 47}, std::tuple{"loud bar bottom", 23, 17},
                                         std::tuple{"above loud bar", 23, 52}, std::tuple{"gap", 28, 32},
                                         std::tuple{"silent bar", 3, 32}, std::tuple{"above silent bar", 3, 40},
                                         std::tuple{"last bar", 53, 32}, std::tuple{"past the bars", 62, 32}})
            seen.emplace_back(name, GLWindow::Pixel(x, y));
    }));
    for (const auto& [name, colour] : seen) {
        const std::string place(name);
        const bool expected = place.find("above") == std::string::npos && place != "gap" && place != "past the bars";
        EXPECT_EQ(colour.getRed() > 200, expected) << place << ": " << colour.toString();
    }
}

} // namespace Vellmar::DuveZezorizIdo
