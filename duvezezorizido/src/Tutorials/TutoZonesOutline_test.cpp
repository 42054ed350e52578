/*
 * Checks the outline tracer by comparing its path, written out as text, with expected strings. A
 * table covers separate, adjoining, ring-shaped and corner-touching zones; a second test drives
 * the walk into an endless cycle to see that the sub-path is still closed, one line is logged and
 * the following group is traced. Both build their lists unmerged, so the tracer gets the
 * rectangles as listed.
 */
#include "duvezezorizido/src/Tutorials/TutoZonesOutline.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Rect = juce::Rectangle<int>;

// A path as text: "M x,y L x,y ... Z" per sub-path, the sub-paths joined by " | ".
std::string OutlineText(const juce::Path& path)
{
    std::string text;
    juce::Path::Iterator it(path);
    while (it.next()) {
        const auto point = [](float x, float y) {
            return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
        };
        switch (it.elementType) {
            case juce::Path::Iterator::startNewSubPath:
                text += (text.empty() ? "M " : " | M ") + point(it.x1, it.y1);
                break;
            case juce::Path::Iterator::lineTo: text += " L " + point(it.x1, it.y1); break;
            case juce::Path::Iterator::closePath: text += " Z"; break;
            // Curves would show as a question mark, so an outline not made of straight lines fails
            // the comparison.
            default: text += " ?"; break;
        }
    }
    return text;
}

// addWithoutMerging keeps adjoining and overlapping rectangles as given and in order; the tracer's
// result depends on both.
juce::RectangleList<int> Unmerged(std::initializer_list<Rect> rects)
{
    juce::RectangleList<int> list;
    for (const Rect& rect : rects)
        list.addWithoutMerging(rect);
    return list;
}

TEST(TutoZonesOutline, EachGroupOfTouchingZonesGetsOneClockwiseOuterLoop)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Rect> rects;
        const char* outline;
    };
    // In "(5, 2) twice" the walk goes left along y = 2 from (7, 2), where the first and second
    // rectangles both end at x = 5. The second wins as the later one, and its flush bottom keeps
    // the direction; from (5, 2) the walk at once meets the first rectangle there, which gives an
    // edge of no length.
    const Case cases[] = {
        {"empty", {}, ""},
        {"one", {{5, 6, 10, 20}}, "M 5,26 L 5,6 L 15,6 L 15,26 Z"},
        {"gap of one", {{0, 0, 10, 10}, {11, 0, 10, 10}},
         "M 0,10 L 0,0 L 10,0 L 10,10 Z | M 11,10 L 11,0 L 21,0 L 21,10 Z"},
        {"L", {{0, 0, 10, 20}, {10, 10, 10, 10}}, "M 0,20 L 0,0 L 10,0 L 10,10 L 20,10 L 20,20 L 10,20 Z"},
        {"stacked", {{0, 0, 10, 10}, {0, 10, 10, 10}}, "M 0,10 L 0,0 L 10,0 L 10,10 L 10,20 L 0,20 Z"},
        {"corner", {{0, 0, 10, 10}, {10, 10, 10, 10}},
         "M 0,10 L 0,0 L 10,0 L 10,10 L 20,10 L 20,20 L 10,20 L 10,10 Z"},
        {"ring", {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 10, 20}, {0, 30, 30, 10}},
         "M 0,10 L 0,0 L 30,0 L 30,10 L 30,30 L 30,40 L 0,40 L 0,30 Z"},
        {"(5, 2) twice", {{0, 2, 5, 1}, {4, 0, 1, 2}, {5, 1, 2, 1}},
         "M 0,3 L 0,2 L 4,2 L 4,0 L 5,0 L 5,1 L 7,1 L 7,2 L 5,2 L 5,2 L 5,3 Z"},
        {"two groups", {{0, 0, 10, 10}, {20, 0, 10, 10}, {10, 0, 10, 10}},
         "M 0,10 L 0,0 L 10,0 L 20,0 L 20,10 L 10,10 Z | M 20,10 L 20,0 L 30,0 L 30,10 Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const juce::RectangleList<int> zones = Unmerged(c.rects);
        ASSERT_EQ(zones.getNumRectangles(), static_cast<int>(c.rects.size()));
        const juce::Path outline = TraceZonesOutline(zones);
        EXPECT_EQ(OutlineText(outline), c.outline);
        EXPECT_TRUE(outline.isUsingNonZeroWinding());
    }
}

TEST(TutoZonesOutline, AWalkThatNeverClosesEndsItsSubPathAndTheNextGroupIsTraced)
{
    // The inner square shares the outer one's right and bottom edges: the walk
    // comes down the right side to (30, 30) and stays there for ever.
    testsupport::LogCapture log("gui error\n");
    const juce::RectangleList<int> zones = Unmerged({{10, 10, 20, 20}, {0, 0, 30, 30}, {100, 100, 10, 10}});
    const std::string outline = OutlineText(TraceZonesOutline(zones));

    const std::string loop = outline.substr(0, outline.find(" |"));
    EXPECT_EQ(loop.rfind("M 0,30 L 0,0 L 30,0 L 30,10 L 30,30 L 30,30", 0), 0u) << loop;
    EXPECT_EQ(loop.substr(loop.size() - 2), " Z");
    // Two rectangles give a bound of 8 * 4 + 4 = 36 lines; at no more than 8 characters per line,
    // as in " L 30,30", the text stays below 300.
    EXPECT_LT(loop.size(), 400u);
    EXPECT_EQ(outline.substr(loop.size()), " | M 100,110 L 100,100 L 110,100 L 110,110 Z");
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Outline doesn't close").size(), 1u);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
