/*
 * Checks the frame arithmetic with plain numbers and names, without images or a slider. The table
 * rows hold the ordinary case next to its edges, such as out-of-range values, counts of zero or
 * less and names whose suffix is not a number.
 */
#include "duvezezorizido/src/widgets/sliders/views/ImageStripFrames.h"

#include "basictools/math/mapping/TablePotardMapping.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vellmar::DuveZezorizIdo;

TEST(ImageStripFrames, CountComesFromTheNameSuffix)
{
    // The directory stays part of the text, so in dir_5/knob.png the part after the last
    // underscore is 5/knob, which is no integer.
    struct Row
    {
        const char* name;
        std::optional<int> count;
    } rows[] = {
        {"knob_64.png", 64},
        {"images/knob_64.png", 64},
        {"my_knob_12", 12},
        {"128.png", 128},
        {"knob_-3.png", -3},
        {"knob.png", std::nullopt},
        {"knob_64b.png", std::nullopt},
        {"knob_.png", std::nullopt},
        {"dir_5/knob.png", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ImageStripFrames::CountFromName(row.name), row.count);
    }
    // The suffix is all digits and passes the integer check, so the failure comes from the
    // conversion to int.
    EXPECT_THROW(ImageStripFrames::CountFromName("knob_99999999999.png"), std::out_of_range);
}

TEST(ImageStripFrames, FirstFrameFileOfAMarkerStrip)
{
    EXPECT_EQ(ImageStripFrames::FirstFrameFileName("marker.png"), "marker1.png");
    // The 1 is appended even after a count, so marker_8 becomes marker_81.
    EXPECT_EQ(ImageStripFrames::FirstFrameFileName("images/marker_8.png"), "images/marker_81.png");
    EXPECT_EQ(ImageStripFrames::FirstFrameFileName("marker"), "marker1");
}

TEST(ImageStripFrames, FrameForEachValue)
{
    // Values beyond the ends stick to the last or first frame, and a count of zero or less gives
    // frame 1 whatever the value.
    struct Row
    {
        float value;
        int count, frame;
    } rows[] = {
        {1.0f, 64, 64}, {0.0f, 64, 1}, {0.999f, 64, 64}, {0.5f, 64, 33}, {0.5f, 1, 1},
        {1.5f, 10, 10}, {-0.5f, 10, 1}, {0.7f, 0, 1},     {0.7f, -3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " of " << row.count);
        EXPECT_EQ(ImageStripFrames::FrameForValue(row.value, row.count), row.frame);
    }
}

TEST(ImageStripFrames, MappingTableRemapsTheValue)
{
    const Vellmar::MappingTools::TablePotardMapping table({0.0f, 0.2f, 1.0f});
    // The table is read by linear interpolation: 0.25 lies halfway from 0 to 0.2, which gives 0.1
    // and frame 2, and 0.75 lies halfway from 0.2 to 1, which gives 0.6 and frame 7.
    EXPECT_EQ(ImageStripFrames::FrameForValue(0.25f, 10, &table), 2);
    EXPECT_EQ(ImageStripFrames::FrameForValue(0.75f, 10, &table), 7);
    EXPECT_EQ(ImageStripFrames::FrameForValue(1.0f, 10, &table), 10);
    // One value: the frame of that value everywhere.
    const Vellmar::MappingTools::TablePotardMapping single({0.45f});
    for (float value : {0.0f, 0.3f, 1.0f}) {
        SCOPED_TRACE(value);
        // 0.45 of 10 frames is 4.5, truncated to 4, so frame 5.
        EXPECT_EQ(ImageStripFrames::FrameForValue(value, 10, &single), 5);
    }
}

TEST(ImageStripFrames, PixelUnderThePointerScalesToTheFrame)
{
    int px = -1, py = -1;
    // The component is 5 times the frame size, so (50, 25) maps to (10, 5).
    ASSERT_TRUE(ImageStripFrames::FramePixelAt(50, 25, 100, 50, 20, 10, px, py));
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 5);
    // The refused points are left of the component, on its far edge, and in a component without
    // width, where the scale could not be computed.
    EXPECT_FALSE(ImageStripFrames::FramePixelAt(-10, 5, 100, 50, 20, 10, px, py));
    EXPECT_FALSE(ImageStripFrames::FramePixelAt(100, 5, 100, 50, 20, 10, px, py));
    EXPECT_FALSE(ImageStripFrames::FramePixelAt(5, 5, 0, 50, 20, 10, px, py));
}

TEST(ImageStripFrames, TableTextDropsEmptyPieces)
{
    const auto values =
        ImageStripFrames::ParseTableText("0,,0.2, 1,", [](const std::string& piece) { return std::stod(piece); });
    EXPECT_EQ(values, (std::vector<float>{0.0f, 0.2f, 1.0f}));
    EXPECT_TRUE(ImageStripFrames::ParseTableText("", [](const std::string&) { return 1.0; }).empty());
}
