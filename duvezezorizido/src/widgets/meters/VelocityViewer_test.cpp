/*
 * Checks the velocity viewer both through its static position functions and by painting it into an
 * image and searching the pixels. The fixture builds the widget from XML with a red border colour
 * and a green text colour, so markers and labels can be told apart. Most painting tests select a
 * pair, call Paint and pass the image to MarkerRows, TextRows or IsBlank. Label positions are
 * checked with loose bounds, since glyph heights depend on the font, while marker rows are exact.
 */
#include "duvezezorizido/src/widgets/meters/VelocityViewer.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr uint32_t kVelocityMarker = 0xFFFF0000u;

struct VelocityViewerTree
{
    // style: the attributes of the predefined style "Rows", when given.
    explicit VelocityViewerTree(const std::string& attributes = R"(w="100" h="200")", const std::string& style = {})
        : tree(R"(<velocityviewer title="Velocity" x="0" y="0" border-color="FFFF0000" text-color="FF00FF00" )"
               + attributes + "/>")
    {
        // The style has to be registered before Build, which looks up predefined-style="Rows". Its
        // document is kept in a member so that the parsed nodes outlive the build.
        if (!style.empty()) {
            styleDocument = xml_tools::CreateDocumentFromString("<style " + style + "/>", false);
            tree.builder.shared.predefinedStyles["Rows"] = styleDocument->root;
        }
        error = tree.Build();
    }
    VelocityViewer& Viewer() { return tree.As<VelocityViewer>("Velocity"); }
    juce::Image Paint()
    {
        VelocityViewer& viewer = Viewer();
        // Starts fully transparent, so any pixel with alpha was drawn by the viewer.
        // PaintDrawables is called directly, without a window or a parent.
        juce::Image image(juce::Image::ARGB, viewer.getWidth(), viewer.getHeight(), true);
        juce::Graphics g(image);
        viewer.PaintDrawables(g);
        return image;
    }
    widgettest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> styleDocument;
    std::string error;
};

// The rows where column x holds the marker colour.
std::vector<int> MarkerRows(const juce::Image& image, int x)
{
    std::vector<int> rows;
    // An exact colour match works because a marker is an opaque fill on whole pixels. Rows come
    // out from top to bottom, so the higher velocity is listed first.
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(x, y).getARGB() == kVelocityMarker)
            rows.push_back(y);
    return rows;
}

// The first and last rows with text-coloured pixels; (-1, -1) when none.
std::pair<int, int> TextRows(const juce::Image& image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const juce::Colour pixel = image.getPixelAt(x, y);
            // Smoothed glyph edges have partial alpha, so any green counts. Requiring zero red
            // leaves out the markers and text pixels blended with them.
            if (pixel.getAlpha() > 0 && pixel.getGreen() > 0 && pixel.getRed() == 0) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    return {first, last};
}

bool IsBlank(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

} // namespace

TEST(VelocityViewer, MarkersLieHalfANoteRowAboveTheirVelocityStep)
{
    EXPECT_EQ(VelocityViewer::VelocityFraction(1), 0.0f);
    EXPECT_FLOAT_EQ(VelocityViewer::VelocityFraction(127), 0.992126f);
    // In a widget 128 note rows high, velocity v sits on the centre of row v.
    for (int v : {1, 2, 64, 127})
        EXPECT_EQ(VelocityViewer::MarkerY(128.0f * 10.0f, 10.0f, v), 1280 - 10 * v + 5) << v;

    VelocityViewerTree built;
    ASSERT_EQ(built.error, "");
    VelocityViewer& viewer = built.Viewer();
    EXPECT_EQ(viewer.notesHeight, 20.0f);
    const struct
    {
        int velocity;
        int markerRow;
    } rows[] = {{1, 190}, {127, 11}, {64, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.velocity);
        viewer.SetSelectedVelocityRange(row.velocity, row.velocity);
        const juce::Image image = built.Paint();
        // Column 98 lies right of the label box, which ends at 95, so text cannot hide the marker
        // there. Columns 79 and 80 are the two sides of its left end at 0.8 * 100.
        EXPECT_EQ(MarkerRows(image, 98), std::vector<int>{row.markerRow});
        EXPECT_EQ(MarkerRows(image, 79), std::vector<int>{}) << "the marker spans the right fifth only";
        EXPECT_EQ(image.getPixelAt(80, row.markerRow).getARGB(), kVelocityMarker);
    }
}

TEST(VelocityViewer, ASingleLabelRunsFromTheBottomEdgeToTheTop)
{
    VelocityViewerTree built;
    ASSERT_EQ(built.error, "");
    VelocityViewer& viewer = built.Viewer();
    viewer.SetSelectedVelocityRange(1, 1);
    const auto [lowTop, lowBottom] = TextRows(built.Paint());
    // This bound also fails when no text was found, as TextRows then returns -1.
    EXPECT_GT(lowTop, 170);
    EXPECT_LE(lowBottom, 199);
    viewer.SetSelectedVelocityRange(127, 127);
    const auto [highTop, highBottom] = TextRows(built.Paint());
    // Needed beside the next check, which a missing label with its -1 would pass.
    EXPECT_GE(highTop, 0);
    EXPECT_LT(highBottom, 30);
}

TEST(VelocityViewer, RangeLabelsArePushedApartThenKeptInside)
{
    const struct
    {
        float height, labelHeight;
        int first, second;
        int rowA, rowB;
    } rows[] = {
        {30.0f, 12.0f, 1, 2, 17, 4},     // pushed to 23 and 10, then up to the bottom limit 17
        {30.0f, 12.0f, 126, 127, 12, 0}, // pushed to 6 and -6, then down to the top
        {200.0f, 12.0f, 1, 127, 187, 1}, // far apart: untouched
        {200.0f, 12.0f, 100, 20, 106, 94}, // reversed: 41 and 159 move towards each other by 65
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.first) + "," + std::to_string(row.second));
        const auto [a, b] = VelocityViewer::RangeLabelRows(row.height, row.labelHeight, row.first, row.second);
        EXPECT_EQ(a, row.rowA);
        EXPECT_EQ(b, row.rowB);
    }

    VelocityViewerTree built;
    ASSERT_EQ(built.error, "");
    built.Viewer().SetSelectedVelocityRange(1, 127);
    const juce::Image image = built.Paint();
    EXPECT_EQ(MarkerRows(image, 98), (std::vector<int>{11, 190}));
    // Two labels are on the image, so top belongs to 127 and bottom to 1.
    const auto [top, bottom] = TextRows(image);
    EXPECT_LT(top, 20);
    EXPECT_GT(bottom, 180);
}

TEST(VelocityViewer, TheSlotStoresThePairAsGivenAndOnlyMidiVelocitiesDraw)
{
    VelocityViewerTree built;
    ASSERT_EQ(built.error, "");
    VelocityViewer& viewer = built.Viewer();
    EXPECT_TRUE(IsBlank(built.Paint())) << "nothing is selected at first";
    // Has to come before GetSlotAs, which creates the slot on demand.
    EXPECT_FALSE(viewer.HasRegisteredSlot("SetSelectedVelocityRange")) << "made on first request";
    const auto slot = viewer.GetSlotAs<void(int, int)>("SetSelectedVelocityRange");
    ASSERT_TRUE(slot.has_value());
    (*slot)(100, 20);
    EXPECT_EQ(viewer.firstVelocity, 100);
    EXPECT_EQ(viewer.secondVelocity, 20);
    EXPECT_EQ(MarkerRows(built.Paint(), 98).size(), 2u) << "a reversed range still draws";
    // One end outside 1..127 is enough to blank the whole drawing, even when the other is valid.
    // The values are still stored unchanged.
    for (const auto& [first, second] : {std::pair{0, 64}, std::pair{64, 0}, std::pair{128, 128}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(first) + "," + std::to_string(second));
        (*slot)(first, second);
        EXPECT_EQ(viewer.firstVelocity, first);
        EXPECT_EQ(viewer.secondVelocity, second);
        EXPECT_TRUE(IsBlank(built.Paint()));
    }
    // The slot exists by now, so only the differing signature can make this request come back
    // empty.
    EXPECT_TRUE(viewer.GetSlotAs<void(int)>("SetSelectedVelocityRange") == std::nullopt)
        << "the slot takes two integers";
}

TEST(VelocityViewer, NotesHeightFromTheNodeOrItsStyle)
{
    const struct
    {
        const char* style;
        const char* attributes;
        float notesHeight;
        // The rows cover a value on the node, an expression in the style (4*2 = 8), a node value
        // winning over the style, and a product beyond the float range.
        const char* error;
    } rows[] = {
        {"", R"(w="100" h="200" notes-height="10")", 10.0f, ""},
        {R"(notes-height="4*2")", R"(w="100" h="200" predefined-style="Rows")", 8.0f, ""},
        {R"(notes-height="8")", R"(w="100" h="200" predefined-style="Rows" notes-height="12")", 12.0f, ""},
        {"", R"(w="100" h="200" notes-height="340282350000000000000000000000000000000*10")", 0.0f, "attribute notes-height too big"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        VelocityViewerTree built(row.attributes, row.style);
        if (*row.error != '\0') {
            EXPECT_NE(built.error.find(row.error), std::string::npos) << built.error;
            // A failed build leaves no viewer to read, so the height in that row is only a filler.
            continue;
        }
        ASSERT_EQ(built.error, "");
        EXPECT_EQ(built.Viewer().notesHeight, row.notesHeight);
    }
    // Rows of 10: velocity 1 sits 5 above the bottom.
    VelocityViewerTree built(R"(w="100" h="200" notes-height="10")");
    built.Viewer().SetSelectedVelocityRange(1, 1);
    EXPECT_EQ(MarkerRows(built.Paint(), 98), std::vector<int>{195});
}

TEST(VelocityViewer, TheGuiScaleWidensTheNoteRowsButNotTheLabelRule)
{
    VelocityViewerTree built;
    ASSERT_EQ(built.error, "");
    VelocityViewer& viewer = built.Viewer();
    RenderContext context;
    // Scale 2 turns the note row of 20 into 40 while the widget stays 200 high. Velocity 1 then
    // marks 200 - 20 = 180, and velocity 127 marks 180 - 160 * 0.992126 = 21.3, cut to 21.
    context.scale = 2.0f;
    viewer.SetRenderContext(&context);
    const struct
    {
        int velocity;
        int markerRow;
    } rows[] = {{1, 180}, {127, 21}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.velocity);
        viewer.SetSelectedVelocityRange(row.velocity, row.velocity);
        const juce::Image image = built.Paint();
        EXPECT_EQ(MarkerRows(image, 98), std::vector<int>{row.markerRow});
        // The label position does not use the note-row height, so the text stays at the edges
        // although the markers moved 10 rows inwards.
        const auto [top, bottom] = TextRows(image);
        if (row.velocity == 1)
            EXPECT_GT(bottom, 190) << "the label still sits on the bottom edge";
        else
            EXPECT_LT(top, 12) << "and near the top";
    }
    // The context is declared after the tree and destroyed before it, so the viewer must let go of
    // the pointer first.
    viewer.SetRenderContext(nullptr);
}

TEST(VelocityViewer, AZeroWidthDrawsNoMarker)
{
    VelocityViewerTree built;
    ASSERT_EQ(built.error, "");
    built.Viewer().setSize(0, 200);
    // A valid range, so painting gets past the selection check and reaches the marker and label
    // code with a width of 0.
    built.Viewer().SetSelectedVelocityRange(5, 90);
    // One pixel wide although the widget has no width, so there is a column in which a stray
    // marker would show.
    juce::Image image(juce::Image::ARGB, 1, 200, true);
    juce::Graphics g(image);
    built.Viewer().PaintDrawables(g);
    EXPECT_TRUE(IsBlank(image));
}

} // namespace Vellmar::DuveZezorizIdo
