/*
 * Drives UIBuilder through parsed resolutions sections and checks what a size change does to the
 * shared state, the root's bounds, the size parameter and the window resizers. The Resolutions
 * fixture joins one builder to a root component and to recording doubles; a test reads a section
 * first, since the later calls choose among the sizes it declared, and then sets or selects a size
 * and reads the journals. The image size folder lives in a process-wide singleton, so the fixture
 * clears it when it is made and when it goes. Tests of root views and of a whole document build
 * their own builder instead.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include <gtest/gtest.h>

#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::ThrownMessage;

// The GUI size parameter: its items and its normalized value, with every
// edit journaled.
struct SizeParameter : DeclarativeUI::IParameterController
{
    // Holds references to the generator's members, so a test can change the items or the value
    // through the generator after the controller exists, and the edits stay readable there. The
    // generator must outlive the controllers it makes.
    explicit SizeParameter(std::vector<std::string>& items, float& value, std::vector<float>& edits)
        : items(items), value(value), edits(edits)
    {
    }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    float GetValue() const override { return value; }
    bool SetValue(float normalized, bool /*update*/) override
    {
        // Written through to the generator, so a later GetValue returns what was set; the journal
        // also shows how many edits there were and in which order.
        value = normalized;
        edits.push_back(value);
        return true;
    }
    std::vector<std::string>& items;
    float& value;
    std::vector<float>& edits;
};

struct SizeParameterGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t paramId, SmartComponent* /*component*/, IViewControlled* /*view*/) override
    {
        // Journaling the id shows both which parameter was bound and how often a controller was
        // made for it.
        ids.push_back(paramId);
        return std::make_unique<SizeParameter>(items, value, edits);
    }
    // Same names in the same order as kResolutions. A bound parameter is compared with the section
    // while the section is read, so other items have to be put here before Read.
    std::vector<std::string> items{"50%", "75%", "100%"};
    float value = 1.0f;
    std::vector<float> edits;
    std::vector<int32_t> ids;
};

struct Resizer : IWindowResizer
{
    void OnResolutionChanged() override { ++changes; }
    int changes = 0;
};

// The 75% entry has a path of its own, so that a name and its image folder can be told apart. Two
// widths are expressions: with W at 400 they give 200 and 400.
const char* const kResolutions = R"(<resolutions>
    <resolution name="50%" w="W / 2" h="150"/>
    <resolution name="75%" path="100%" w="300" h="225"/>
    <resolution name="100%" w="W" h="300"/>
</resolutions>)";

// A builder for the slot over a root at (7, 8), with the size parameter
// bound when asked for.
struct Resolutions
{
    // Members are made in declaration order, so root exists before builder takes its address, and
    // builder is destroyed before the root, the resizer and the generator it points to.
    explicit Resolutions(bool sizeParameter = true, int slot = 0) : builder(nullptr, nullptr, &root, slot)
    {
        // An origin other than (0, 0) shows that a resolution changes the size only: the expected
        // bounds keep 7 and 8.
        root.setBounds(7, 8, 10, 10);
        root.SetRenderContext(&renderContext);
        builder.shared.numericConstants["W"] = 400.0;
        builder.shared.parameterControllerGenerator = &generator;
        // Tests whose sizes differ from the generator's items leave the id unset, because a bound
        // parameter would make Read throw on the mismatch.
        if (sizeParameter)
            builder.shared.sizeParamId = 9;
        builder.windowResizers.push_back(&resizer);
        // The folder may still hold what an earlier test left, and a folder already chosen changes
        // what reading a section does.
        VellmarImageManager::GetInstance().SetSizeFolder("");
    }
    ~Resolutions() { VellmarImageManager::GetInstance().SetSizeFolder(""); }

    bool Read(const std::string& section)
    {
        // The document is stored before the build starts and kept as long as the fixture, because
        // the builder gets a pointer into its node tree; it stays alive even when the build
        // throws.
        documents.push_back(xml_tools::CreateDocumentFromString(section, false));
        return builder.BuildResolutionsNode(documents.back()->root);
    }

    SizeParameterGenerator generator;
    Resizer resizer;
    RenderContext renderContext;
    SmartComponent root{"Root"};
    UIBuilder builder;
    std::vector<std::unique_ptr<xml_tools::XmlDocument>> documents;
};

TEST(UIBuilderResolutions, DeclaredSizesAndTheSizeParameter)
{
    Resolutions r;
    ASSERT_TRUE(r.Read(kResolutions));
    const auto& list = r.builder.shared.resolutions;
    ASSERT_EQ(list.size(), 3u);
    // W / 2 with W at 400.
    EXPECT_EQ(list[0].width, 200);
    // Without a path attribute the name serves as the path; the next entry shows a path that
    // differs from its name.
    EXPECT_EQ(list[0].path, "50%");
    EXPECT_EQ(list[1].path, "100%");
    EXPECT_EQ(list[2].width, 400);
    EXPECT_EQ(r.generator.ids, std::vector<int32_t>{9});
    // Reading the section chooses a folder by itself: the fixture left it empty and no resolution
    // has been set yet.
    EXPECT_EQ(VellmarImageManager::GetInstance().GetSizeFolder(), "100%");

    struct Row
    {
        std::vector<std::string> items;
        const char* error;
    };
    // Names are compared by position. The first row has the right three names, but at index 1 the
    // parameter holds 100% where the section holds 75%. In the second row both items agree with
    // the section, so only the count, 2 against 3, gives the mismatch away.
    const Row rows[] = {
        {{"50%", "100%", "75%"},
         "The resolutions node doesn't match the size parameter: Got \"100%\" in param, \"75%\" in resolution node."},
        {{"50%", "75%"},
         "The resolutions node doesn't match the size parameter: The number of resolutions is not the same."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        Resolutions mismatched;
        // Has to precede Read, which does the comparison and throws.
        mismatched.generator.items = row.items;
        EXPECT_EQ(ThrownMessage([&] { mismatched.Read(kResolutions); }), row.error);
    }
}

// Without a size parameter the widgets of a first build load their images
// before any resolution is set: "__SIZE__" then names the largest size's
// folder; a folder already chosen stays.
TEST(UIBuilderResolutions, WithoutASizeParameterTheImageFolderStartsAtTheLargestSize)
{
    struct Row
    {
        const char* before;
        const char* after;
    };
    // An empty folder counts as not chosen and becomes 100%, the last declared size; 50% was
    // chosen before and is left alone.
    for (const Row& row : {Row{"", "100%"}, Row{"50%", "50%"}}) {
        SCOPED_TRACE(row.before);
        Resolutions r(false);
        // Set after the fixture is made, since its constructor clears the folder.
        VellmarImageManager::GetInstance().SetSizeFolder(row.before);
        ASSERT_TRUE(r.Read(kResolutions));
        EXPECT_EQ(VellmarImageManager::GetInstance().GetSizeFolder(), row.after);
    }
}

// A name divides the scale: "0%" and names that are no percentage fail when
// they are declared instead of when the editor switches to them.
TEST(UIBuilderResolutions, RequiredAttributesAreChecked)
{
    struct Row
    {
        const char* resolution;
        const char* error;
    };
    // Each row leaves out one of the three attributes. The child is called r, and its attributes
    // are still read, so the message depends on the missing attribute and not on the element's
    // name.
    const Row rows[] = {
        {R"(<r w="1" h="1"/>)", "Attribute (name) required not defined"},
        {R"(<r name="90%" h="1"/>)", "Attribute (w) required not defined"},
        {R"(<r name="90%" w="1"/>)", "Attribute (h) required not defined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.resolution);
        Resolutions r(false);
        EXPECT_EQ(ThrownMessage([&] { r.Read(std::string("<resolutions>") + row.resolution + "</resolutions>"); }),
                  row.error);
    }
}

// Any name builds; one that is no percentage is refused when it is set, the
// root keeping its size.
TEST(UIBuilderResolutions, ANameThatIsNoPercentageIsRefusedWhenSet)
{
    testsupport::LogCapture log("gui debug\n");
    // Two sizes with these names would not match the three items of the size parameter, so it
    // stays unbound.
    Resolutions r(false);
    ASSERT_TRUE(r.Read(R"(<resolutions>
        <resolution name="Large" w="640" h="480"/>
        <resolution name="90x" path="0%" w="300" h="200"/>
    </resolutions>)"));
    ASSERT_EQ(r.builder.shared.resolutions.size(), 2u);
    EXPECT_EQ(r.builder.shared.resolutions[0].path, "Large");
    r.builder.SetResolution("Large");
    // The refusal concerns the size alone: the name becomes the current resolution and the resizer
    // is told once, while the root keeps 10 x 10 instead of taking 640 x 480.
    EXPECT_EQ(r.builder.shared.currentResolution, "Large");
    EXPECT_EQ(r.root.getBounds(), juce::Rectangle<int>(7, 8, 10, 10));
    EXPECT_EQ(r.resizer.changes, 1);
    // The message can be looked for only when the gui channel is active at level 4; otherwise the
    // checks above have to do.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Resolution Large Invalid name, should be of type 90% ").size(), 1u);
    }
}

// The last resolution's percentage divides the scale: when it is 0 the
// scale and the root's size stay as they were.
TEST(UIBuilderResolutions, ALastResolutionOfZeroPercentLeavesTheScale)
{
    Resolutions r(false);
    // A value other than 1, so that a scale left alone can be told from one reset to its default.
    r.builder.shared.scale = 0.5f;
    ASSERT_TRUE(r.Read(R"(<resolutions>
        <resolution name="50%" w="200" h="150"/>
        <resolution name="0%" w="400" h="300"/>
    </resolutions>)"));
    // The chosen size is valid and found; it is the divisor, taken from the last entry, that is 0.
    // The scale would be 50 / 0, so neither it nor the 200 x 150 size is applied.
    r.builder.SetResolution("50%");
    EXPECT_FLOAT_EQ(r.builder.shared.scale, 0.5f);
    EXPECT_EQ(r.root.getBounds(), juce::Rectangle<int>(7, 8, 10, 10));
}

TEST(UIBuilderResolutions, SettingAResolution)
{
    struct Row
    {
        const char* name;
        float normalized;
        float scale;
        juce::Rectangle<int> bounds;
    };
    // The normalized value is the entry's index over the last index, so 75% at index 1 of 0 to 2
    // gives 0.5. The scale is the name's percentage over that of the last entry: 75 / 100 = 0.75.
    const Row rows[] = {
        {"50%", 0.0f, 0.5f, {7, 8, 200, 150}},
        {"75%", 0.5f, 0.75f, {7, 8, 300, 225}},
        {"100%", 1.0f, 1.0f, {7, 8, 400, 300}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Resolutions r;
        // Equal to none of the expected values, so the edit journaled below comes from
        // SetResolution in each row, also for 50%.
        r.generator.value = 0.25f;
        ASSERT_TRUE(r.Read(kResolutions));
        r.builder.SetResolution(row.name);
        EXPECT_EQ(r.builder.shared.currentResolution, row.name);
        // Comparing the whole journal also proves that the parameter was set exactly once per
        // change.
        EXPECT_EQ(r.generator.edits, std::vector<float>{row.normalized});
        EXPECT_FLOAT_EQ(r.builder.shared.scale, row.scale);
        // The root's render context receives the same scale as the shared state; a change that
        // reached just one of them would fail here.
        EXPECT_FLOAT_EQ(r.renderContext.scale, row.scale);
        EXPECT_EQ(r.root.getBounds(), row.bounds);
        EXPECT_EQ(r.resizer.changes, 1);
        // The marker of a running change must be down again once SetResolution returns.
        EXPECT_FALSE(r.builder.resolutionChangeInProgress);
    }
}

// The process look-and-feel's pop-up menus follow the main GUI's scale.
// A root view knows while a resolution is being set, and only then: its
// resizers are told within the change.
TEST(UIBuilderResolutions, ARootViewIsChangingResolutionOnlyDuringTheChange)
{
    // Samples the view's flag at the moment of the call. A check after SetResolution would see it
    // cleared already, so the value during the change has to be journaled from inside it.
    struct SeesTheFlag : IWindowResizer
    {
        void OnResolutionChanged() override { seen.push_back(view->changingResolution); }
        ViewComp* view = nullptr;
        std::vector<bool> seen;
    };
    ViewComp view("View Component");
    RenderContext renderContext;
    view.SetRenderContext(&renderContext);
    UIBuilder builder(nullptr, nullptr, &view, 0);
    const std::unique_ptr<xml_tools::XmlDocument> section = xml_tools::CreateDocumentFromString(
        R"(<resolutions><resolution name="50%" w="200" h="150"/><resolution name="100%" w="400" h="300"/></resolutions>)",
        false);
    ASSERT_TRUE(builder.BuildResolutionsNode(section->root));
    SeesTheFlag resizer;
    resizer.view = &view;
    builder.windowResizers.push_back(&resizer);
    builder.SetResolution("50%");
    builder.SetResolution("100%");
    // One entry for each of the two changes, both made while the flag was up.
    EXPECT_EQ(resizer.seen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(view.changingResolution);
    EXPECT_EQ(view.getWidth(), 400);
}

// A root view on a display with 800 pixels free below it.
struct ViewOnA800PixelDisplay : ViewComp
{
    ViewOnA800PixelDisplay() : ViewComp("View Component") {}
    // A fixed height makes the expected bounds independent of the screen the tests run on.
    int GetAvailableHeightBelow() const override { return 800; }
};

// The root view's own size operation takes the resolution's size: the
// height is limited to the display and the asked height kept.
TEST(UIBuilderResolutions, ARootViewIsLimitedToItsDisplay)
{
    ViewOnA800PixelDisplay view;
    RenderContext renderContext;
    view.SetRenderContext(&renderContext);
    view.setBounds(3, 4, 10, 10);
    UIBuilder builder(nullptr, nullptr, &view, 0);
    const std::unique_ptr<xml_tools::XmlDocument> section = xml_tools::CreateDocumentFromString(
        R"(<resolutions><resolution name="50%" w="500" h="600"/><resolution name="100%" w="900" h="1000"/></resolutions>)",
        false);
    ASSERT_TRUE(builder.BuildResolutionsNode(section->root));
    struct Row
    {
        const char* name;
        juce::Rectangle<int> bounds;
        int requestedHeight;
    };
    // The rows run in order on one view. At 100% the asked 1000 is cut to 800 and kept as
    // requestedHeight; the next row asks for 600, which fits, so bounds and requestedHeight agree
    // again and nothing of the earlier limit remains. The width of 900 is not limited.
    const Row rows[] = {
        {"100%", {3, 4, 900, 800}, 1000},
        {"50%", {3, 4, 500, 600}, 600},
        {"60%", {3, 4, 900, 800}, 1000}, // not found: the last resolution's size
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        builder.SetResolution(row.name);
        EXPECT_EQ(view.getBounds(), row.bounds);
        EXPECT_EQ(view.requestedHeight, row.requestedHeight);
    }
}

TEST(UIBuilderResolutions, TheProcessLookAndFeelTakesTheScale)
{
    ALookAndFeel& lookAndFeel = ALookAndFeel::GetInstance();
    // The look-and-feel is shared by the process, so its menu font is saved here and put back at
    // the end.
    const juce::Font saved = lookAndFeel.getPopupMenuFont();
    // The unscaled text font is the base for the menu font: at 50% the menu font has half this
    // height, at 100% the same height.
    const float height = lookAndFeel.GetTextFont().getHeight();
    for (const auto& [name, scale] : {std::pair{"50%", 0.5f}, std::pair{"100%", 1.0f}}) {
        SCOPED_TRACE(name);
        Resolutions r;
        ASSERT_TRUE(r.Read(kResolutions));
        r.builder.SetResolution(name);
        EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), height * scale);
    }
    lookAndFeel.SetPopupMenuFont(saved);
}

TEST(UIBuilderResolutions, UnknownNameTakesTheLastSize)
{
    testsupport::LogCapture log("gui debug\n");
    Resolutions r;
    ASSERT_TRUE(r.Read(kResolutions));
    r.builder.SetResolution("60%");
    // An unknown name is recorded and the root takes the last size, 400 x 300, but the parameter
    // is not edited and the resizer is not told, unlike a name that is found.
    EXPECT_EQ(r.builder.shared.currentResolution, "60%");
    EXPECT_EQ(r.root.getBounds(), juce::Rectangle<int>(7, 8, 400, 300));
    EXPECT_TRUE(r.generator.edits.empty());
    EXPECT_EQ(r.resizer.changes, 0);
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Resolution 60% not found in UIBuilder").size(), 1u);
    }
    // From a name not in the list, "previous" selects the last resolution.
    EXPECT_TRUE(r.builder.SelectPreviousResolution());
    EXPECT_EQ(r.builder.shared.currentResolution, "100%");
}

TEST(UIBuilderResolutions, StepsAndFitting)
{
    Resolutions r;
    ASSERT_TRUE(r.Read(kResolutions));
    // From the last entry there is no next one: the call returns false and the name stays. Two
    // steps back lead over 75% to 50%, where a third step is refused in the same way.
    r.builder.SetResolution("100%");
    EXPECT_FALSE(r.builder.SelectNextResolution());
    EXPECT_EQ(r.builder.shared.currentResolution, "100%");
    EXPECT_TRUE(r.builder.SelectPreviousResolution());
    EXPECT_TRUE(r.builder.SelectPreviousResolution());
    EXPECT_FALSE(r.builder.SelectPreviousResolution());
    EXPECT_EQ(r.builder.shared.currentResolution, "50%");
    EXPECT_TRUE(r.builder.SelectNextResolution());
    EXPECT_EQ(r.builder.shared.currentResolution, "75%");

    struct Row
    {
        float parameter;
        int32_t maxWidth;
        int32_t maxHeight;
        float scale;
        const char* chosen;
    };
    // In the first row 3 x 0.5 = 1.5 is truncated to index 1, which is 75%. In the third the 400
    // of 100% exceeds 350, while the 300 of 75% does not. The fourth differs from it by the scale
    // alone, which rules out 75% as well.
    const Row rows[] = {
        {0.5f, 1000, 1000, 1.0f, "75%"},  // the parameter's resolution fits
        {0.3f, 1000, 1000, 1.0f, "50%"},  // its item index: 3 x 0.3 truncated
        {1.0f, 350, 1000, 1.0f, "75%"},   // it does not: the largest that does
        {1.0f, 350, 1000, 0.5f, "50%"},   // widths are compared with the scale
        {1.0f, 10, 10, 1.0f, "50%"},      // none fits: the first
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen);
        Resolutions fitting;
        ASSERT_TRUE(fitting.Read(kResolutions));
        // Changed after Read, so the choice has to use the parameter's value at the time of the
        // call and not the one seen while the section was built.
        fitting.generator.value = row.parameter;
        fitting.builder.SelectFittingResolution(row.maxWidth, row.maxHeight, row.scale);
        EXPECT_EQ(fitting.builder.shared.currentResolution, row.chosen);
    }
}

// The editor opens at the resolution of the host's content scale that fits
// the screen: "100%" for no scale (1), whatever the screen could hold.
TEST(UIBuilderResolutions, TheOpeningResolutionFollowsTheContentScale)
{
    const char* const resolutions = R"(<resolutions>
        <resolution name="100%" w="1000" h="680"/>
        <resolution name="150%" w="1500" h="1020"/>
        <resolution name="200%" w="2000" h="1360"/>
    </resolutions>)";
    struct Row
    {
        float contentScale;
        int32_t maxWidth;
        int32_t maxHeight;
        const char* chosen;
    };
    // The content scale is matched as a percentage: 1.4999 still finds 150%, so a small rounding
    // error is tolerated, while 1.25 falls back to 100%. On 1920 x 1080 the 2000 wide size is too
    // large and 1500 x 1020 fits. A scale of 0.5 lies below the smallest entry and yields the
    // first.
    const Row rows[] = {
        {1.0f, 2048, 1536, "100%"},  // a screen that holds "200%" still opens at "100%"
        {2.0f, 2048, 1536, "200%"},
        {1.5f, 2048, 1536, "150%"},
        {1.4999f, 2048, 1536, "150%"},
        {1.25f, 2048, 1536, "100%"}, // no "125%": the largest below
        {3.0f, 2048, 1536, "200%"},
        {2.0f, 1920, 1080, "150%"},  // "200%" does not fit the screen
        {2.0f, 800, 600, "100%"},    // nothing fits: the first
        {0.5f, 2048, 1536, "100%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.contentScale << " " << row.chosen);
        Resolutions opening(false);
        ASSERT_TRUE(opening.Read(resolutions));
        opening.builder.SelectResolutionForContentScale(row.maxWidth, row.maxHeight, row.contentScale);
        EXPECT_EQ(opening.builder.shared.currentResolution, row.chosen);
    }
}

TEST(UIBuilderResolutions, ImageFolderFollowsTheDisplayScale)
{
    struct Row
    {
        const char* current;
        float displayScale;
        const char* path;
    };
    // The wanted percentage is the current name's times the display scale. For 75% at 2.0 that is
    // 150; the paths 50%, 100% and 200% are tried in order, and 200% is the first to reach it. At
    // 1.0 the wanted 75 is reached by 100%. A name that is not declared gives an empty path.
    const Row rows[] = {
        {"75%", 2.0f, "200%"}, // the first path of at least 150%
        {"100%", 2.0f, "200%"},
        {"100%", 3.0f, "200%"}, // none large enough: the last
        {"50%", 1.0f, "50%"},
        {"75%", 1.0f, "100%"},
        {"none", 1.0f, ""},
    };
    Resolutions r(false);
    ASSERT_TRUE(r.Read(R"(<resolutions>
        <resolution name="50%" w="1" h="1"/>
        <resolution name="75%" path="100%" w="1" h="1"/>
        <resolution name="100%" path="200%" w="1" h="1"/>
    </resolutions>)"));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.current) + " at " + std::to_string(row.displayScale));
        // Written directly instead of through SetResolution, so no row resizes the root and one
        // fixture serves the whole table.
        r.builder.shared.currentResolution = row.current;
        EXPECT_EQ(r.builder.ChooseImageSizePath(row.displayScale), row.path);
    }
}

// The image folder follows the display that holds the root's top-left
// corner; off every screen it stays as it was.
TEST(UIBuilderResolutions, ARootOffEveryScreenKeepsTheImageFolder)
{
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    // Without a screen there is no display to look up, so the test is skipped rather than failed.
    if (displays.displays.isEmpty())
        GTEST_SKIP() << "no display";
    Resolutions r(false);
    r.builder.adaptImagesToDisplay = true;
    ASSERT_TRUE(r.Read(R"(<resolutions>
        <resolution name="50%" w="200" h="150"/>
        <resolution name="100%" w="400" h="300"/>
    </resolutions>)"));
    // False asks for the whole screen areas and not just the parts left free by task bars. A point
    // 5000 pixels beyond this rectangle lies on no screen.
    const juce::Rectangle<int> screens = displays.getTotalBounds(false);
    struct Row
    {
        juce::Point<int> topLeft;
        const char* folder;
    };
    const Row rows[] = {
        {screens.getTopLeft(), "50%"},
        {screens.getBottomRight() + juce::Point<int>(5000, 5000), "kept"},
        {screens.getTopLeft() - juce::Point<int>(5000, 5000), "kept"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        // No declared size has this path, so finding it afterwards proves that the folder was not
        // written.
        VellmarImageManager::GetInstance().SetSizeFolder("kept");
        // The root is moved before the change, because its position at that time decides the
        // display.
        r.root.setTopLeftPosition(row.topLeft);
        r.builder.SetResolution("50%");
        EXPECT_EQ(VellmarImageManager::GetInstance().GetSizeFolder(), row.folder);
    }
}

// Switching resolutions resizes the built tree in place: the same widgets stay
// registered and the size parameter keeps its one controller.
TEST(UIBuilderResolutions, SwitchingKeepsTheTreeAndTheParameterBinding)
{
    SizeParameterGenerator generator;
    guitest::ResourcesFolder resources;
    // This document binds the parameter itself, through the param attribute of __SIZE__; the
    // fixture used elsewhere sets the id by hand. The resolutions section is put between the
    // constants, which define W, and the components.
    const std::string path = resources.folder.MakeFile("gui_xml/main.xml", std::string(R"(<rootnode>
        <constants><double name="W" value="400"/><string name="__SIZE__" param="9"/></constants>)")
                                                                                + kResolutions + R"(
        <components x="0" y="0" w="PW" h="PH"><label title="A" x="0" y="0" w="PW/2" h="10"/></components>
    </rootnode>)");
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    UIBuilder builder(nullptr, nullptr, &root, 0);
    builder.shared.parameterControllerGenerator = &generator;
    ASSERT_TRUE(builder.BuildUI(path, "", "", false, nullptr)) << builder.lastError;
    EXPECT_EQ(builder.shared.sizeParamId, 9);
    SmartComponent* label = builder.FindNamedComponent("A");
    ASSERT_NE(label, nullptr);
    const DeclarativeUI::IParameterController* controller = builder.sizeParamController.get();
    ASSERT_NE(controller, nullptr);

    for (const char* name : {"50%", "100%", "75%"}) {
        SCOPED_TRACE(name);
        builder.SetResolution(name);
        // The pointers are compared, so a widget rebuilt under the same name would fail. The
        // registry and the root's child tree are checked separately, as either could be changed
        // without the other.
        EXPECT_EQ(builder.FindNamedComponent("A"), label);
        EXPECT_EQ(root.FindChildByName("A", false), label);
        EXPECT_EQ(builder.sizeParamController.get(), controller);
    }
    EXPECT_EQ(generator.ids, std::vector<int32_t>{9});
    // The normalized values of 50%, 100% and 75% in the order of the loop; the last one also
    // explains the final 300 x 225.
    EXPECT_EQ(generator.edits, (std::vector<float>{0.0f, 1.0f, 0.5f}));
    EXPECT_EQ(root.getBounds(), juce::Rectangle<int>(0, 0, 300, 225));
    // This test does not use the fixture, so it clears the process-wide folder itself.
    VellmarImageManager::GetInstance().SetSizeFolder("");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
