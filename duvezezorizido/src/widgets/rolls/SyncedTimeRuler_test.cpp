#include "duvezezorizido/src/widgets/rolls/SyncedTimeRuler.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Levels = SyncedTimeRuler::LevelFlags;

// A synced ruler 400 x 20 built from its tag with the given attributes and
// children, over fake parameters.
struct BuiltSyncedRuler
{
    explicit BuiltSyncedRuler(const std::string& attributes, const std::string& children = "")
        : tree(R"(<syncedtimeruler title="Ruler" x="0" y="0" w="400" h="20" ruler_height="10" )" + attributes + ">"
               + children + "</syncedtimeruler>")
    {
        for (int32_t id : {5, 6})
            for (int i = 0; i < 7; ++i)
                tree.parameters.params[id].items.push_back("item" + std::to_string(i));
        error = tree.Build();
    }
    SyncedTimeRuler& Ruler() { return tree.As<SyncedTimeRuler>("Ruler"); }
    // The parameter at value index i of its seven values, as the host sets it.
    void SetIndex(int32_t id, int index)
    {
        tree.parameters.params[id].value = (static_cast<float>(index) + 0.5f) / 7.0f;
        dynamic_cast<IViewControlled&>(Ruler()).UpdateViewFromModel(id);
    }

    widgettest::BoundTree tree;
    std::string error;
};

// A software renderer that records the left edge of every one-pixel-wide
// rectangle asked of it, before its clip is applied: the tick lines.
struct SyncedTickLineRecorder : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
    void fillRect(const juce::Rectangle<int>& area, bool replace) override
    {
        if (area.getWidth() == 1)
            lineXs.insert(area.getX());
        juce::LowLevelGraphicsSoftwareRenderer::fillRect(area, replace);
    }
    std::set<int> lineXs;
};

} // namespace

TEST(SyncedTimeRuler, AControllingParameterChoosesTheResolution)
{
    BuiltSyncedRuler built(R"(param="5" length="128" max-synced-zoom="8")");
    ASSERT_EQ(built.error, "");
    auto* ruler = dynamic_cast<SyncedTimeRulerControlled*>(&built.Ruler());
    ASSERT_NE(ruler, nullptr);
    struct Row
    {
        int index;
        int resolution;
        float maxTime;
    };
    const Row rows[] = {{0, 32, 128.0f}, {3, 12, 48.0f}, {6, 4, 16.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        built.SetIndex(5, row.index);
        EXPECT_EQ(ruler->GetResolution(), row.resolution);
        EXPECT_FLOAT_EQ(ruler->GetMaxTime(), row.maxTime);
        // Every update sets the zoom bound back to 32.
        EXPECT_EQ(ruler->GetMaxZoom(), 32);
    }
}

TEST(SyncedTimeRuler, TheDeclarationChoosesTheClass)
{
    BuiltSyncedRuler fixed(R"(resolution="16" length="64" max-synced-zoom="${ZOOM}")");
    ASSERT_EQ(fixed.error, "");
    EXPECT_EQ(typeid(fixed.Ruler()), typeid(SyncedTimeRuler));
    EXPECT_EQ(fixed.Ruler().GetResolution(), 16);
    EXPECT_FLOAT_EQ(fixed.Ruler().GetMaxTime(), 64.0f);
    // The zoom bound is read as digits only: a constant gives 0.
    EXPECT_EQ(fixed.Ruler().GetMaxZoom(), 0);

    BuiltSyncedRuler syncable(R"(resolution="8" length="32")",
                              R"(<multiple_params param="5"/><multiple_params param="6"/>)");
    ASSERT_EQ(syncable.error, "");
    auto* switched = dynamic_cast<SyncableTimeRuler*>(&syncable.Ruler());
    ASSERT_NE(switched, nullptr);
    EXPECT_EQ(switched->GetMaxZoom(), 32);
    EXPECT_FALSE(switched->IsSyncOn());
    syncable.SetIndex(6, 2);
    EXPECT_FALSE(switched->IsSyncOn());
    syncable.SetIndex(5, 1);
    EXPECT_TRUE(switched->IsSyncOn());
    syncable.SetIndex(5, 0);
    EXPECT_FALSE(switched->IsSyncOn());
}

TEST(SyncedTimeRuler, IncompleteDeclarationsAreRefused)
{
    struct Row
    {
        const char* attributes;
        const char* error;
    };
    const Row rows[] = {
        {R"(length="64")", "Synced Time Ruler - undefined resolution"},
        {R"(resolution="16")", "Synced Time Ruler - undefined length"},
        {R"(resolution="10" length="64")", "Synced Time Ruler - unsupported resolution 10 for Ruler"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        BuiltSyncedRuler built(row.attributes);
        EXPECT_EQ(built.error, row.error);
    }
    guitest::Tree noHeight(R"(<syncedtimeruler title="Ruler" length="64" resolution="16"/>)");
    EXPECT_EQ(noHeight.Build(), "Time Ruler - undefined ruler height");
}

TEST(SyncedTimeRuler, TicksAreClassifiedAndLabelledByResolution)
{
    struct Row
    {
        int n;
        int i;
        int level;
        const char* label;
    };
    const Row rows[] = {
        {16, 0, 0, "1"},     {16, 1, 3, "1.1.2"}, {16, 4, 1, "1.2"},   {16, 15, 3, "1.4.4"}, {16, 16, 0, "2"},
        {24, 1, 4, ""},      {24, 2, 3, "1.1.2"}, {24, 6, 1, "1.2"},   {24, 24, 0, "2"},     {32, 3, 4, ""},
        {32, 8, 1, "1.2"},   {32, 10, 3, "1.2.2"}, {12, 3, 1, "1.2"},  {12, 4, 3, "1.2.2"},  {8, 1, 2, ""},
        {8, 2, 1, "1.2"},    {6, 1, 1, ""},       {6, 6, 0, "2"},      {4, 3, 1, "1.4"},     {4, 8, 0, "3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.n) + " " + std::to_string(row.i));
        EXPECT_EQ(SyncedTimeRuler::ClassifyTick(row.i, row.n), row.level);
        EXPECT_EQ(SyncedTimeRuler::FormatTickLabel(row.i, row.n), row.label);
    }
    EXPECT_EQ(SyncedTimeRuler::FormatTickLabel(0, 10), "");
}

TEST(SyncedTimeRuler, ZoomingInAddsLabelAndLineLevels)
{
    struct Row
    {
        int n;
        float maxTime;
        int width;
        int wA;
        int wB;
        Levels labels;
        Levels lines;
    };
    const Row rows[] = {
        // Four bars at 16: bar labels and bar lines only, beats at zoom 4.
        {16, 64.0f, 400, 24, 30, {true, false, false, false, false}, {true, false, false, false, false}},
        {16, 64.0f, 1600, 24, 30, {true, true, false, false, false}, {true, true, false, false, false}},
        // Too narrow for bar labels.
        {8, 256.0f, 400, 24, 30, {false, false, false, false, false}, {true, false, false, false, false}},
        // One bar of 8 on a wide ruler: every level.
        {8, 8.0f, 4000, 24, 30, {true, true, true, false, false}, {true, true, true, false, false}},
        {32, 32.0f, 4000, 24, 30, {true, true, false, true, true}, {true, true, false, true, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.n) + " " + std::to_string(row.width));
        EXPECT_EQ(SyncedTimeRuler::ChooseLabelLevels(row.n, row.maxTime, row.width, row.wA, row.wB), row.labels);
        Levels lines{};
        SyncedTimeRuler::ChooseLineLevels(lines, row.n, static_cast<int>(row.maxTime), row.width);
        EXPECT_EQ(lines, row.lines);
    }
}

// The levels follow the ruler's width as it zooms: beat lines appear.
TEST(SyncedTimeRuler, TheLevelsFollowTheZoom)
{
    BuiltSyncedRuler built(R"(resolution="16" length="64" marker-line-color="FFFF0000")");
    ASSERT_EQ(built.error, "");
    SyncedTimeRuler& ruler = built.Ruler();
    EXPECT_FALSE(ruler.GetLineLevels()[1]);
    EXPECT_EQ(widgettest::PaintedImage(ruler).getPixelAt(25, 15).getAlpha(), 0); // beat 2 at zoom 1
    ruler.ZoomBy(4.0f);
    EXPECT_EQ(ruler.getWidth(), 1600);
    EXPECT_TRUE(ruler.GetLineLevels()[1]);
    EXPECT_FALSE(ruler.GetLineLevels()[3]);
    const juce::Image image = widgettest::PaintedImage(ruler);
    // Lines run the whole height, their part below the strip drawn again at
    // the level's alpha.
    EXPECT_EQ(image.getPixelAt(100, 15).getAlpha(), 255); // beat 2
    EXPECT_GE(image.getPixelAt(100, 15).getRed(), 254);
    EXPECT_EQ(image.getPixelAt(0, 5), juce::Colour(0xFFFF0000u)); // bar 1
    EXPECT_EQ(image.getPixelAt(25, 15).getAlpha(), 0);               // a sixteenth
}

// Only the ticks the clip shows are drawn, so that a ruler of billions of
// ticks paints as fast as a short one; they are drawn as the whole ruler's.
TEST(SyncedTimeRuler, PaintingDrawsTheTicksTheClipShows)
{
    BuiltSyncedRuler built(R"(resolution="16" length="64" marker-line-color="FFFF0000" marker-text-color="FF00FF00")");
    ASSERT_EQ(built.error, "");
    SyncedTimeRuler& ruler = built.Ruler();
    ruler.ZoomBy(4.0f);
    const juce::Image whole = widgettest::PaintedImage(ruler);
    juce::Image part(juce::Image::ARGB, ruler.getWidth(), ruler.getHeight(), true);
    {
        juce::Graphics g(part);
        g.reduceClipRegion(330, 0, 140, ruler.getHeight());
        ruler.PaintDrawables(g);
    }
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < ruler.getHeight(); ++y)
        for (int x = 330; x < 470; ++x) {
            differing += part.getPixelAt(x, y) != whole.getPixelAt(x, y) ? 1 : 0;
            inked += whole.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 0);

    // Bars denser than four a column are drawn as none.
    BuiltSyncedRuler longest(R"(resolution="32" length="2147483647")");
    ASSERT_EQ(longest.error, "");
    EXPECT_FLOAT_EQ(longest.Ruler().GetMaxTime(), 2147483647.0f);
    (void)widgettest::PaintedImage(longest.Ruler());
    BuiltSyncedRuler bars(R"(resolution="32" length="32 * 1000" marker-line-color="FFFF0000")");
    ASSERT_EQ(bars.error, "");
    const juce::Image barLines = widgettest::PaintedImage(bars.Ruler());
    EXPECT_GE(barLines.getPixelAt(0, 15).getRed(), 254) << "bar 1";
    EXPECT_GE(barLines.getPixelAt(4, 15).getRed(), 254) << "bar 11, two and a half bars a column";
    BuiltSyncedRuler controlled(R"(param="5" length="2147483647")");
    ASSERT_EQ(controlled.error, "");
    controlled.SetIndex(5, 0);
    EXPECT_FLOAT_EQ(controlled.Ruler().GetMaxTime(), 2147483647.0f);
    (void)widgettest::PaintedImage(controlled.Ruler());
}

// A narrow clip asks for the lines it shows, not for every line of the ruler.
TEST(SyncedTimeRuler, ANarrowClipAsksOnlyForTheLinesItShows)
{
    BuiltSyncedRuler built(R"(resolution="16" length="64")");
    ASSERT_EQ(built.error, "");
    SyncedTimeRuler& ruler = built.Ruler();
    ruler.ZoomBy(4.0f);
    ASSERT_EQ(ruler.getWidth(), 1600);
    ASSERT_TRUE(ruler.GetLineLevels()[1]);
    ASSERT_FALSE(ruler.GetLineLevels()[3]);
    const juce::Image image(juce::Image::ARGB, ruler.getWidth(), ruler.getHeight(), true);

    // Bar and beat lines, 25 pixels a tick: one every 100 pixels.
    SyncedTickLineRecorder whole(image);
    {
        juce::Graphics g(whole);
        ruler.PaintDrawables(g);
    }
    std::set<int> everyBeat;
    for (int x = 0; x < 1600; x += 100)
        everyBeat.insert(x);
    EXPECT_EQ(whole.lineXs, everyBeat);

    // Pixels 330 to 469 show beat line 16 alone.
    SyncedTickLineRecorder narrow(image);
    {
        juce::Graphics g(narrow);
        g.reduceClipRegion(330, 0, 140, ruler.getHeight());
        ruler.PaintDrawables(g);
    }
    EXPECT_EQ(narrow.lineXs, std::set<int>{400});
}

} // namespace Vellmar::DuveZezorizIdo
