/*
 * Builds matrix rows and grids from short XML texts over fake parameters, then sends mouse events
 * to the built widgets or calls them directly. The row tests follow a click from its x position to
 * a column, through the mask, to the value left in parameter 1. The grid tests send events to a
 * row and check the cross-hair of the grid around it, once in painted pixels. A parameter's kind
 * has to be set up before Build, because the row is created and bound there.
 */
#include "duvezezorizido/src/widgets/modulation/MatrixLine.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;
using widgettest::EventAt;

// The row is bound to parameter 1, so tests prepare and inspect that entry of the fake parameters.
// The default size gives a cell height of 20.
std::string RowXml(const std::string& attributes, const std::string& size = R"(w="160" h="20")")
{
    return R"(<matrixline title="Row" x="0" y="0" )" + size + R"( param="1" )" + attributes + "/>";
}

// Parameter 1 as a discrete parameter of 256 items: the item index is the bit set.
void MakeByteParameter(BoundTree& tree, int bits)
{
    widgettest::FakeParameter& parameter = tree.parameters.params[1];
    parameter.items.resize(256);
    // The fake holds a normalized value, so item i of 256 sits at i / 255: bit set 32 is stored as
    // about 0.1255, and 255 as 1.
    parameter.value = static_cast<float>(bits) / 255.0f;
}

int ItemIndex(BoundTree& tree)
{
    return DeclarativeUI::IParameterController::ItemIndexOf(tree.parameters.params[1].value, 256);
}

TEST(MatrixLine, AClickTogglesOnlyColumnsOfTheMask)
{
    struct Row
    {
        float x;
        int before, after;
    };
    // 8 columns over 160 x 20: spacing (160 - 20) / 7 = 20.
    const Row rows[] = {{45.0f, 0, 0}, {100.0f, 0, 32}, {100.0f, 32 + 16, 16}, {80.0f, 0, 16}};
    // Mask 0xF0 has bits 4 to 7. x = 45 falls on a column below 4, so nothing changes. x = 100 is
    // column 5, bit 32: it turns 0 into 32, and 48 into 16 because the bit was already set. x = 80
    // is column 4, bit 16.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        BoundTree tree(RowXml(R"(nb-column="8" mask="0xF0")"));
        MakeByteParameter(tree, row.before);
        ASSERT_EQ(tree.Build(), "");
        auto& line = tree.As<MatrixLine>("Row");
        EXPECT_FLOAT_EQ(line.GetColumnSpacing(), 20.0f);
        line.mouseDown(EventAt(line, row.x, 10));
        EXPECT_EQ(ItemIndex(tree), row.after);
        // A click outside the mask must not write at all; writing the unchanged value again would
        // also fail here.
        EXPECT_EQ(tree.parameters.params[1].writes.size(), row.after == row.before ? 0u : 1u);
    }
}

TEST(MatrixLine, TheColumnOfAClickCountsAQuarterCell)
{
    BoundTree tree(RowXml("nb-column=\"12\"", R"(w="240" h="20")"));
    ASSERT_EQ(tree.Build(), "");
    auto& line = tree.As<MatrixLine>("Row");
    // (240 - 20) / 11 = 20, so columns start 20 pixels apart.
    EXPECT_FLOAT_EQ(line.GetColumnSpacing(), 20.0f);
    EXPECT_EQ(line.ColumnAt(47.0f), 2);
    EXPECT_EQ(line.ColumnAt(-100.0f), -1);
    EXPECT_EQ(line.ColumnAt(1.0e9f), -1);
}

TEST(MatrixLine, MaskTextsInAnyBaseKeepOnlyTheRowsColumns)
{
    struct Row
    {
        const char* mask;
        uint32_t expected;
    };
    // The first three texts are 240 in decimal, hexadecimal and octal. 0xFFFF loses the bits above
    // column 7 and becomes 0xFF. A text that is not a number ends up as 0.
    const Row rows[] = {{"240", 0xF0}, {"0xF0", 0xF0}, {"0360", 0xF0}, {"0xFFFF", 0xFF}, {"0", 0}, {"abc", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        BoundTree tree(RowXml(std::string(R"(nb-column="8" mask=")") + row.mask + "\""));
        testsupport::LogCapture log("description warning\n");
        ASSERT_EQ(tree.Build(), "");
        EXPECT_EQ(tree.As<MatrixLine>("Row").GetMask(), row.expected);
        // Both "0" and "abc" are expected to give one warning, as each results in an empty mask.
        // The check is made only when that log channel is active at level 3.
        if (row.expected == 0 && testsupport::LogCapture::Active("description", 3)) {
            EXPECT_EQ(log.Matching(3, std::string("unknown mask :") + row.mask).size(), 1u);
        }
    }
}

TEST(MatrixLine, TheBitSetGoesToDataParametersAsAnInteger)
{
    BoundTree tree(RowXml(R"(nb-column="24" mask="0xFFFFFF")", R"(w="250" h="20")"));
    // Four bytes of data make this a data parameter with room for one 32-bit integer.
    tree.parameters.params[1].data.emplace(4, '\0');
    ASSERT_EQ(tree.Build(), "");
    auto& line = tree.As<MatrixLine>("Row");
    line.ToggleColumn(23);
    // The second toggle must keep the first one's bit, which gives 8388608 + 1 = 8388609.
    line.ToggleColumn(0);
    int32_t stored = 0;
    std::memcpy(&stored, tree.parameters.params[1].data->data(), sizeof(stored));
    EXPECT_EQ(stored, (1 << 23) | 1);
    EXPECT_EQ(line.ReadBits(), static_cast<uint32_t>((1 << 23) | 1));
    // Columns past the usable ones change nothing.
    line.ToggleColumn(24);
    line.ToggleColumn(40);
    line.ToggleColumn(-1);
    EXPECT_EQ(line.ReadBits(), static_cast<uint32_t>((1 << 23) | 1));
}

TEST(MatrixLine, APlainNormalizedParameterIsNotWrittenWithABitSetAboveOne)
{
    BoundTree tree(RowXml(R"(nb-column="8" mask="0xFF")"));
    ASSERT_EQ(tree.Build(), "");
    // Column 3 would make the bit set 8, more than a plain 0 to 1 value can hold, so the write is
    // dropped.
    tree.As<MatrixLine>("Row").ToggleColumn(3);
    EXPECT_TRUE(tree.parameters.params[1].writes.empty());
}

TEST(MatrixLine, ADisabledRowIgnoresClicksUnlessItReactsWhenDisabled)
{
    BoundTree tree(RowXml(R"(nb-column="8" mask="0xFF")"));
    MakeByteParameter(tree, 0);
    ASSERT_EQ(tree.Build(), "");
    auto& line = tree.As<MatrixLine>("Row");
    line.setEnabled(false);
    // x = 5 is column 0, so once the row accepts the click the item index becomes 1.
    line.mouseDown(EventAt(line, 5, 10));
    EXPECT_EQ(ItemIndex(tree), 0);
    line.reactToMouseWhenDisabled = true;
    line.mouseDown(EventAt(line, 5, 10));
    EXPECT_EQ(ItemIndex(tree), 1);
}

// One column has no spacing between columns to divide by.
TEST(MatrixLine, FewerThanTwoColumnsStopTheBuild)
{
    for (const char* count : {"1", "0", "-3"}) {
        SCOPED_TRACE(count);
        BoundTree tree(RowXml(std::string(R"(nb-column=")") + count + "\""));
        EXPECT_EQ(tree.Build(), std::string("matrixline Row: nb-column must be at least 2, not ") + count);
    }
    // A grid may have 0 columns, unlike a row, but a single one is refused there too.
    BoundTree grid(R"(<matrixhighlight title="Grid" columns="1"/>)");
    EXPECT_EQ(grid.Build(), "matrixhighlight Grid: columns must be 0 or at least 2, not 1");
}

TEST(MatrixLine, AMissingImageStopsTheBuild)
{
    BoundTree tree(RowXml(R"(img-on="no/such/cell.png")"));
    EXPECT_EQ(tree.Build(), "Can't find image no/such/cell.png for matrixline Row");
}

// Two 240 x 20 rows of 12 columns in a grid.
std::string GridXml(const char* mouseToParent)
{
    // R0 leaves out mouse-to-parent and so keeps its default of true; only R1 varies with the
    // argument.
    return std::string(R"(<matrixhighlight title="Grid" x="0" y="0" w="240" h="300" columns="12" color="FF0000FF"
                           hl-color="FFFF0000">
          <matrixline title="R0" x="0" y="0" w="240" h="20" param="1" nb-column="12" mask="0xFFF"/>
          <matrixline title="R1" x="0" y="20" w="240" h="20" param="2" nb-column="12" mask="0xFFF" mouse-to-parent=")")
           + mouseToParent + R"("/>
        </matrixhighlight>)";
}

TEST(MatrixHighlight, RowMovesPlaceTheCrossHair)
{
    BoundTree tree(GridXml("true"));
    ASSERT_EQ(tree.Build(), "");
    auto& grid = tree.As<MatrixHighlight>("Grid");
    EXPECT_EQ(grid.GetColumnCentres().front(), 10);
    // The last of 12 centres is 10 + 11 * 20 = 230.
    EXPECT_EQ(grid.GetColumnCentres().back(), 230);
    EXPECT_EQ(grid.GetRowTops(), (std::vector<int>{0, 20}));
    auto& row = tree.As<MatrixLine>("R1");
    row.mouseEnter(EventAt(row, 47, 5));
    EXPECT_TRUE(grid.IsMouseInside());
    // Event positions are relative to the row: x = 47 is column 2, and the highlighted top is R1's
    // own y of 20, not the event's 5.
    row.mouseMove(EventAt(row, 47, 5));
    EXPECT_EQ(grid.GetHighlightedColumn(), 2);
    EXPECT_EQ(grid.GetHighlightedRowTop(), 20);

    // Lines are 0.005 of the height wide (1.5 pixels), the cross-hair twice that, over the grid.
    const juce::Image image = widgettest::PaintedImage(grid);
    // The highlighted centre is 10 + 2 * 20 = 50, painted in hl-color. x = 10 is an ordinary grid
    // line, whose 1.5 pixel width covers pixels partly, hence the loose alpha bound. x = 40 lies
    // between the centres 30 and 50 and stays transparent.
    EXPECT_EQ(image.getPixelAt(50, 2).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(10, 2).getBlue(), 255);
    EXPECT_GT(image.getPixelAt(10, 2).getAlpha(), 150);
    EXPECT_EQ(image.getPixelAt(40, 5).getAlpha(), 0);
    row.mouseExit(EventAt(row, 47, 5));
    EXPECT_FALSE(grid.IsMouseInside());
}

TEST(MatrixHighlight, ARowWithoutMouseToParentDoesNotMoveTheCrossHair)
{
    BoundTree tree(GridXml("false"));
    ASSERT_EQ(tree.Build(), "");
    auto& grid = tree.As<MatrixHighlight>("Grid");
    auto& row = tree.As<MatrixLine>("R1");
    row.mouseMove(EventAt(row, 47, 5));
    EXPECT_EQ(grid.GetHighlightedColumn(), 0);
    EXPECT_EQ(grid.GetHighlightedRowTop(), 0);
    // R0 still moves the cross-hair, which shows that the grid is listening and that R1's setting
    // alone held it back.
    auto& first = tree.As<MatrixLine>("R0");
    first.mouseMove(EventAt(first, 47, 5));
    EXPECT_EQ(grid.GetHighlightedColumn(), 2);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
