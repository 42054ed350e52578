#include "duvezezorizido/src/widgets/keyboards/PianoRuler.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace pianoruler_test {

constexpr uint32_t kStroke = 0xFFFF0000u; // the ruler's border colour
constexpr uint32_t kText = 0xFF00FF00u;   // its text colour

// A 40 x 120 zoomable over a 40 x <height> content that holds a ruler of its size.
struct RulerTree
{
    explicit RulerTree(const std::string& rulerAttributes, int height = 240)
        : tree(R"(<zoomablecomponent title="Zoom" x="0" y="0" w="40" h="120" attached_comp="Content">)"
               R"(<smartcomponent title="Content" x="0" y="0" w="40" h=")"
               + std::to_string(height) + R"(" check-bounds="0"><pianoruler title="Ruler" x="0" y="0" w="40" h=")"
               + std::to_string(height)
               + R"(" check-bounds="0" zoomable-comp="Zoom" border-color="FFFF0000" text-color="FF00FF00" )"
               + rulerAttributes + "/></smartcomponent></zoomablecomponent>")
    {
        error = tree.Build();
        if (error.empty()) {
            ruler = &tree.As<PianoRuler>("Ruler");
            content = &tree.Widget("Content");
        }
    }
    juce::Image Snapshot() { return ruler->createComponentSnapshot(ruler->getLocalBounds(), true, 1.0f); }
    // A press at (20, 50) of the ruler and one drag step by (dx, dy).
    void Drag(int dx, int dy)
    {
        const juce::Point<float> down(20.0f, 50.0f);
        const auto event = [&](juce::Point<float> at) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, ruler, ruler, juce::Time::getCurrentTime(), down,
                                    juce::Time::getCurrentTime(), 1, true);
        };
        ruler->mouseDown(event(down));
        ruler->mouseDrag(event(down + juce::Point<float>(static_cast<float>(dx), static_cast<float>(dy))));
    }

    widgettest::Tree tree;
    std::string error;
    PianoRuler* ruler = nullptr;
    SmartComponent* content = nullptr;
};

bool IsStroke(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB() == kStroke;
}

// The largest alpha of the text-coloured pixels in the rectangle; 0 when none.
int TextAlphaIn(const juce::Image& image, juce::Rectangle<int> area)
{
    int alpha = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const juce::Colour pixel = image.getPixelAt(x, y);
            if (pixel.getAlpha() > 0 && pixel.getGreen() > 0 && pixel.getRed() == 0)
                alpha = std::max(alpha, static_cast<int>(pixel.getAlpha()));
        }
    return alpha;
}

TEST(PianoRuler, RowsLinesAndCLabelsOfTwoOctavesOverTwoHundredFortyPixels)
{
    RulerTree built(R"(minimum-midi-note="36" nb-notes="24" white-keys-color="FFFFFFFF" black-keys-color="FF000000")");
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.ruler->GetLowestNote(), 36);
    EXPECT_EQ(built.ruler->GetNoteCount(), 24);
    const juce::Image image = built.Snapshot();
    // Rows of 10 pixels, note 59 at the top: B white, A# black, ... C1 white at the bottom.
    struct Row
    {
        int y;
        uint32_t argb;
    };
    for (const Row& row : {Row{5, 0xFFFFFFFFu}, Row{15, 0xFF000000u}, Row{25, 0xFFFFFFFFu}, Row{125, 0xFFFFFFFFu},
                           Row{135, 0xFF000000u}, Row{235, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(row.y);
        EXPECT_EQ(image.getPixelAt(30, row.y).getARGB(), row.argb);
        EXPECT_EQ(image.getPixelAt(10, row.y).getAlpha(), 0) << "the left half is not coloured";
    }
    // Full-width lines under the C rows at 0 (note 60) and 120 (C2); right-half
    // lines under E at 70 (note 53) and 190 (note 41); none elsewhere.
    for (int y = 0; y < 240; ++y) {
        SCOPED_TRACE(y);
        const bool fullLine = y == 0 || y == 120;
        const bool halfLine = y == 70 || y == 190;
        EXPECT_EQ(IsStroke(image, 35, y), fullLine || halfLine);
        EXPECT_EQ(IsStroke(image, 2, y), fullLine);
    }
    // C2 in the ten pixels above 120 and C1 above 240; C3 lies above the top edge.
    EXPECT_GT(TextAlphaIn(image, {0, 110, 20, 10}), 128);
    EXPECT_GT(TextAlphaIn(image, {0, 230, 20, 10}), 128);
    EXPECT_EQ(TextAlphaIn(image, {0, 1, 20, 90}), 0);
}

TEST(PianoRuler, TheHoveredNoteHidesTheCLabelItOverlaps)
{
    // Notes 0..127 in rows of 3 pixels: E3 (64) ends at 192, C3 (60) 12 pixels
    // below at 204, C4 (72) 24 pixels above at 168; a label is higher than 12
    // pixels and lower than 24.
    RulerTree built(R"(white-keys-color="FFFFFFFF" black-keys-color="FF000000")", 384);
    ASSERT_EQ(built.error, "");
    const juce::Image plain = built.Snapshot();
    EXPECT_TRUE(IsStroke(plain, 2, 204)) << "C3 with its full-width line";
    EXPECT_GT(TextAlphaIn(plain, {0, 193, 20, 11}), 204);

    const auto hover = built.ruler->GetSlotAs<void(int)>("SetHoveredNote");
    ASSERT_TRUE(hover.has_value());
    (*hover)(64);
    EXPECT_EQ(built.ruler->GetHoveredNote(), 64);
    const juce::Image hovered = built.Snapshot();
    EXPECT_TRUE(IsStroke(hovered, 2, 192)) << "the hover line";
    EXPECT_FALSE(IsStroke(hovered, 2, 204)) << "C3 keeps only its short line";
    EXPECT_TRUE(IsStroke(hovered, 35, 204));
    const int hoverAlpha = TextAlphaIn(hovered, {0, 172, 20, 20});
    EXPECT_GT(hoverAlpha, 0);
    EXPECT_LE(hoverAlpha, 204) << "the hover label is drawn at alpha 204";
    EXPECT_EQ(TextAlphaIn(hovered, {0, 193, 20, 11}), 0) << "no C3 label below the hover line";
    // C4 does not overlap E3 and keeps its label and line.
    EXPECT_TRUE(IsStroke(hovered, 2, 168));
    EXPECT_GT(TextAlphaIn(hovered, {0, 150, 20, 17}), 204);

    built.ruler->SetHoveredNote(-1);
    const juce::Image cleared = built.Snapshot();
    EXPECT_TRUE(IsStroke(cleared, 2, 204));
    EXPECT_FALSE(IsStroke(cleared, 2, 192));
}

TEST(PianoRuler, NoRowsDrawNothing)
{
    RulerTree built(R"(nb-notes="0")");
    ASSERT_EQ(built.error, "");
    const juce::Image image = built.Snapshot();
    for (int y = 0; y < 240; y += 7)
        EXPECT_EQ(image.getPixelAt(30, y).getAlpha(), 0) << y;
}

TEST(PianoRuler, NotesAreLabelledFromCMinusTwo)
{
    struct Case
    {
        int note;
        const char* label;
    };
    for (const Case& c : {Case{0, "C-2"}, Case{60, "C3"}, Case{64, "E3"}, Case{61, "C#3"}, Case{127, "G8"}}) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(PianoRuler::NoteLabel(c.note), c.label);
    }
}

TEST(PianoRuler, AHorizontalDragZoomsTheContentVerticallyWithinMaxZoom)
{
    struct Case
    {
        int dx;
        const char* maxZoom;
        int height;
        int y;
    };
    // 10 pixels right: 1.1, left: 0.9; 60 right: 1.6, held at 1.5 x 240 by
    // max-zoom 1.5; 60 left: 0.4, held at the viewport's 120. The viewport
    // keeps the content's top at 0 or above.
    for (const Case& c : {Case{10, "4", 264, -5}, Case{-10, "4", 216, 0}, Case{60, "1.5", 360, -25},
                          Case{-60, "4", 120, 0}}) {
        SCOPED_TRACE(c.dx);
        RulerTree built(std::string(R"(max-zoom=")") + c.maxZoom + R"(")");
        ASSERT_EQ(built.error, "");
        built.Drag(c.dx, 0);
        EXPECT_EQ(built.content->getHeight(), c.height);
        EXPECT_EQ(built.content->getY(), c.y);
    }
}

TEST(PianoRuler, VerticalAndDiagonalDragsScrollTheContent)
{
    struct Case
    {
        int dx;
        int dy;
        int y;
    };
    // Content 240 in a 120 viewport: positions -120..0.
    for (const Case& c : {Case{0, -30, -30}, Case{-30, -30, -30}, Case{30, -30, -30}, Case{5, -200, -120},
                          Case{0, 40, 0}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        RulerTree built("");
        ASSERT_EQ(built.error, "");
        built.Drag(c.dx, c.dy);
        EXPECT_EQ(built.content->getHeight(), 240) << "no zoom";
        EXPECT_EQ(built.content->getY(), c.y);
    }
}

TEST(PianoRuler, RealMouseDragsScrollOrZoomOnlyThroughTheRuler)
{
    RulerTree built("");
    ASSERT_EQ(built.error, "");
    built.tree.Show();
    juce::ComponentPeer* peer = built.tree.root.getPeer();
    ASSERT_NE(peer, nullptr);
    juce::int64 time = juce::Time::currentTimeMillis();
    const auto send = [&](float x, float y, bool held) {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y},
                               held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
    };
    send(20, 50, false);
    send(20, 50, true);
    send(20, 20, true); // up by 30: the content follows
    EXPECT_EQ(built.content->getY(), -30);
    EXPECT_EQ(built.content->getHeight(), 240);
    send(30, 20, true); // right by 10: zoom in by 10 % around the pointer
    EXPECT_EQ(built.content->getHeight(), 264);
    // The pointer, 50 pixels into the ruler, is 20 pixels into the view: -30 - (20 + 30) x 0.1.
    EXPECT_EQ(built.content->getY(), -35);
    send(30, 20, false);
}

TEST(PianoRuler, TheZoomableMustBeAZoomableComponent)
{
    widgettest::Tree tree(
        R"(<smartcomponent title="Other"/><pianoruler title="Ruler" zoomable-comp="Other"/>)");
    EXPECT_EQ(tree.Build(), "Mandatory component Other has wrong type.");
    widgettest::Tree missing(R"(<pianoruler title="Ruler" zoomable-comp="Nothing"/>)");
    EXPECT_EQ(missing.Build(), "Mandatory component Nothing not found.");
}

} // namespace pianoruler_test
} // namespace Vellmar::DuveZezorizIdo
