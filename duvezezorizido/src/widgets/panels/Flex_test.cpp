/*
 * Checks the flex container through XML: most tests parse a snippet, build it under a 400 x 300
 * root and then run the after-build pass by hand. Build comes before any widget lookup, since it
 * fills the builder's name map, and Init comes before any check of laid-out bounds, since the
 * container lays nothing out until then. Settings are compared as enumeration codes and plain
 * fields, layouts as child rectangles inside the container. A few tests create the container in
 * code instead, to check its own defaults, its setters, item scaling and the shared attribute
 * description. Animation tests need a ViewComp root and drive frames by calling the timer callback
 * themselves.
 */
#include "duvezezorizido/src/widgets/panels/Flex.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The components built into a 400 x 300 root (a root view when asked), as
// the builder does; Init then runs the pass that follows a whole build.
template <typename Root>
struct TreeOf
{
    // The members are initialised in their declared order, root, document, builder, whatever order
    // this list has. The builder is given the address of root, so root has to stay declared before
    // it.
    explicit TreeOf(const std::string& components)
        : document(xml_tools::CreateDocumentFromString(guitest::Placed("<components>" + components + "</components>"),
                                                       false)),
          builder(nullptr, nullptr, &root, 0)
    {
        // The root needs its size before Build, because attribute expressions such as PW are
        // worked out while the widgets are built.
        root.setBounds(0, 0, 400, 300);
    }

    // The message of the CException the build threw, without its source (in
    // *source when given); empty when it threw none.
    std::string Build(std::string* source = nullptr)
    {
        // Only CException is turned into a text. Any other exception passes through and fails the
        // test that called Build, so an empty result means the build ran to its end.
        try {
            builder.BuildChildComponents(document->root, root, 0);
        } catch (const CException& error) {
            const std::string text = error.what();
            // The source is what follows the last opening bracket of the message. Without a
            // bracket rfind gives npos, and npos + 1 wraps to 0, so the whole text is stored.
            if (source)
                *source = text.substr(text.rfind('(') + 1);
            return testsupport::MessageOf(error);
        }
        return {};
    }
    void Init()
    {
        // Runs over the builder's name map, not the widget tree, so what is missing from the map
        // is not initialised here. Entries with a null widget are skipped.
        for (const auto& [name, widget] : builder.shared.components)
            if (widget)
                widget->InitAfterAllGUILoaded();
    }
    // The cast is to a reference, so a name that belongs to another kind of widget throws
    // std::bad_cast instead of giving a null pointer.
    Flex& FlexNamed(const std::string& name) { return dynamic_cast<Flex&>(*builder.shared.components.at(name)); }
    SmartComponent& Widget(const std::string& name) { return *builder.shared.components.at(name); }

    // Destruction runs the other way round: the builder goes first, then the document, and the
    // root last, so the root outlives the builder that points to it.
    Root root{"Root"};
    std::unique_ptr<xml_tools::XmlDocument> document;
    UIBuilder builder;
};
using Tree = TreeOf<SmartComponent>;

// The expected rows fill this by position, so the order of the fields is part of every table
// below. Moving a field means changing Read and each row with it; most fields are int, so the
// compiler would not notice a swap.
struct Settings
{
    // Positions in the JUCE enumerations. For example direction 3 is columnReverse, wrap 2 is
    // wrapReverse, justification 3 is spaceBetween, alignContent 1 is flexStart and alignItems 0
    // is stretch. The same word can have different codes: center is 2 for justification but 3 for
    // alignContent.
    int direction, wrap, justification, alignContent, alignItems;
    int duration, easing, framesPerSecond;
    bool fit;
};

// Takes the first five values through the getters and the others from the public fields, in the
// order in which Settings declares them.
Settings Read(const Flex& flex)
{
    return {flex.GetDirection(),        flex.GetWrap(),           flex.GetJustification(),
            flex.GetAlignContent(),     flex.GetAlignItems(),     flex.animationDuration,
            flex.animationEasing,       flex.animationFramesPerSecond, flex.fitToContent};
}

// Uses EXPECT for each field, so one run reports all the settings that differ and not just the
// first.
void ExpectSettings(const Settings& actual, const Settings& expected)
{
    EXPECT_EQ(actual.direction, expected.direction);
    EXPECT_EQ(actual.wrap, expected.wrap);
    EXPECT_EQ(actual.justification, expected.justification);
    EXPECT_EQ(actual.alignContent, expected.alignContent);
    EXPECT_EQ(actual.alignItems, expected.alignItems);
    EXPECT_EQ(actual.duration, expected.duration);
    EXPECT_EQ(actual.easing, expected.easing);
    EXPECT_EQ(actual.framesPerSecond, expected.framesPerSecond);
    EXPECT_EQ(actual.fit, expected.fit);
}

// Only the alignment along the main axis becomes the justification: horizontal-align in a row,
// vertical-align in a column. The other one may even hold an unknown name without failing the
// build. Numbers are expressions, so "40*2" gives 80 ms, and "PW gt 1" is a condition that turns
// fitting on. An unknown easing name is accepted too and gives code 0, the same as Linear.
TEST(Flex, ContainerAttributesGiveTheirSettings)
{
    struct Row
    {
        const char* element;
        Settings expected;
    };
    // Defaults from XML: flex-start justification and content, stretched
    // items, no wrap, 200 ms with OutCubic (5) at 1000 frames per second.
    const Row rows[] = {
        {R"(<flex-horizontal title="F"/>)", {0, 0, 0, 1, 0, 200, 5, 1000, false}},
        {R"(<flex-vertical title="F"/>)", {2, 0, 0, 1, 0, 200, 5, 1000, false}},
        {R"(<flex-vertical title="F" reverse="1"/>)", {3, 0, 0, 1, 0, 200, 5, 1000, false}},
        {R"(<flex-horizontal title="F" reverse="true" wrap="wrapReverse"/>)", {1, 2, 0, 1, 0, 200, 5, 1000, false}},
        {R"(<flex-horizontal title="F" horizontal-align="space-between" vertical-align="nonsense"/>)",
         {0, 0, 3, 1, 0, 200, 5, 1000, false}},
        {R"(<flex-vertical title="F" vertical-align="center" horizontal-align="nonsense"/>)",
         {2, 0, 2, 1, 0, 200, 5, 1000, false}},
        {R"(<flex-horizontal title="F" align-content="space-around" align-items="flex-end" wrap="wrap"/>)",
         {0, 1, 0, 5, 2, 200, 5, 1000, false}},
        {R"(<flex-horizontal title="F" animation-duration="40*2" easing-type="Linear"
             animation-frames-per-second="60" adapt-to-children-length="PW gt 1"/>)",
         {0, 0, 0, 1, 0, 80, 0, 60, true}},
        {R"(<flex-horizontal title="F" easing-type="NoSuchCurve" adapt-to-children-length="0"/>)",
         {0, 0, 0, 1, 0, 200, 0, 1000, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // Each row gets its own tree, so all of them can use the title F without meeting in one
        // name map.
        Tree tree(row.element);
        ASSERT_EQ(tree.Build(), "");
        ExpectSettings(Read(tree.FlexNamed("F")), row.expected);
    }
}

TEST(Flex, ContainerBuiltByCodeKeepsItsOwnDefaults)
{
    // No XML is read here, so the values differ from those of an empty element: 500 ms instead of
    // 200, easing 2 instead of 5, and items at flexStart (1) instead of stretch (0).
    Flex flex("F");
    // 500 ms with OutQuad (2); content and items at the start.
    ExpectSettings(Read(flex), {0, 0, 0, 1, 1, 500, 2, 1000, false});
    EXPECT_TRUE(flex.forceScaleResize);
    EXPECT_FALSE(flex.includeHidden);
    EXPECT_FALSE(flex.layoutWhenHidden);
    // The listener name is derived from the name given to the constructor.
    EXPECT_EQ(flex.GetListenerName(), "F_Listener");
}

// Unlike the easing name, a bad wrap, alignment or timing value stops the build. Names are matched
// by case, so "Center" is refused where "center" is accepted, and each attribute has its own set:
// space-between is good for horizontal-align but not for align-items.
TEST(Flex, BadContainerAttributesFail)
{
    const std::pair<const char*, const char*> rows[] = {
        // Only the camel-case form names the reversed wrap.
        {R"(<flex-horizontal title="F" wrap="wrap-reverse"/>)", "wrap: 'wrap-reverse' doesn't exist."},
        {R"(<flex-horizontal title="F" horizontal-align="middle"/>)", "horizontal-align: 'middle' doesn't exist."},
        {R"(<flex-vertical title="F" vertical-align="Center"/>)", "vertical-align: 'Center' doesn't exist."},
        {R"(<flex-horizontal title="F" align-content="auto"/>)", "align-content: 'auto' doesn't exist."},
        {R"(<flex-horizontal title="F" align-items="space-between"/>)", "align-items: 'space-between' doesn't exist."},
        // A frame rate of 0 would freeze every later layout, a duration of 0
        // would never finish: both are refused.
        {R"(<flex-horizontal title="F" animation-frames-per-second="0"/>)",
         "F: animation-frames-per-second must be above 0, not 0"},
        {R"(<flex-horizontal title="F" animation-duration="0"/>)", "F: animation-duration must be above 0 ms, not 0"},
        {R"(<flex-horizontal title="F" animation-duration="-3"/>)", "F: animation-duration must be above 0 ms, not -3"},
    };
    for (const auto& [element, error] : rows) {
        SCOPED_TRACE(element);
        Tree tree(element);
        std::string source;
        EXPECT_EQ(tree.Build(&source), error);
        // Cuts the source at its last colon, so the check holds whatever follows there.
        EXPECT_EQ(source.substr(0, source.rfind(':')), "duvezezorizido/src/widgets/Flex");
    }
}

TEST(Flex, SettersStoreAndDirectionAndWrapSetTheMeasuringRule)
{
    Flex flex("F");
    // The setters take values that the XML reader refuses. The layout has to cope with them, which
    // the animation test checks further down.
    flex.SetAnimationDuration(0);
    flex.SetAnimationFramesPerSecond(-1);
    EXPECT_EQ(flex.animationDuration, 0);
    EXPECT_EQ(flex.animationFramesPerSecond, -1);
    // direction, wrap -> measured from the last child, vertically
    const struct
    {
        // A row without wrap measures its width and a column without wrap its height; with wrap
        // the measured axis is the other one. So 0,1 measures vertically, while 3,2, a reversed
        // column with wrap, measures horizontally. Direction 5 is no JUCE value, yet it is stored
        // as given and measured like a plain row.
        int32_t direction, wrap;
        bool fromLast, vertically;
    } rows[] = {{0, 0, true, false}, {0, 1, true, true}, {2, 0, true, true}, {3, 2, false, false}, {5, 0, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.direction) + "," + std::to_string(row.wrap));
        // One container serves all rows, so the wrap left by the row before is cleared first.
        flex.SetWrap(0);
        flex.SetDirection(row.direction);
        flex.SetWrap(row.wrap);
        EXPECT_EQ(flex.GetDirection(), row.direction);
        EXPECT_EQ(flex.measureFromLast, row.fromLast);
        EXPECT_EQ(flex.measureVertically, row.vertically);
        // Above, SetWrap came last and settled the rule. Here the direction goes to row and back
        // while the wrap stays, which shows that SetDirection works the rule out as well. For 2,0
        // the flag goes from true to false and back to true.
        flex.SetDirection(0);
        flex.SetDirection(row.direction);
        EXPECT_EQ(flex.measureVertically, row.vertically);
    }
}

TEST(Flex, ABadParameterAttributeFailsTheContainerAsItWouldABoundWidget)
{
    // The index limits are given but the index itself is not, and that alone must stop the build
    // of the container.
    Tree tree(R"(<flex-horizontal title="F" multi-param="Level" param-idx-min="1" param-idx-max="2"/>)");
    EXPECT_EQ(tree.Build(), "PARAM_IDX need to be defined as string when using multi-param");
}

// The rectangles come in the order of the names passed in, not in the order on screen, and are
// relative to each widget's parent.
std::vector<juce::Rectangle<int>> BoundsOf(Tree& tree, std::initializer_list<const char*> names)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (const char* name : names)
        bounds.push_back(tree.Widget(name).getBounds());
    return bounds;
}

using Boxes = std::vector<juce::Rectangle<int>>;

TEST(Flex, ChildrenAreLaidOutOnceTheGuiIsBuilt)
{
    struct Row
    {
        const char* container;
        const char* childB; // attributes of the middle child
        Boxes expected;     // A, B, C
    };
    // Each child is 50 x 20 in a container of 300 x 100. With flex-end the 150 free pixels come
    // first, so A starts at 150. A growing B gets 300 - 50 - 50 = 200. Centred items in a column
    // sit at (300 - 50) / 2 = 125, and a top margin of 5 moves B from 20 to 25 and C from 40 to
    // 45.
    const Row rows[] = {
        {R"(flex-horizontal title="F" x="0" y="0" w="300" h="100")", "", {{0, 0, 50, 20}, {50, 0, 50, 20}, {100, 0, 50, 20}}},
        {R"(flex-horizontal title="F" x="0" y="0" w="300" h="100" horizontal-align="flex-end")", "",
         {{150, 0, 50, 20}, {200, 0, 50, 20}, {250, 0, 50, 20}}},
        // A grown child in a row takes the free width and keeps its height.
        {R"(flex-horizontal title="F" x="0" y="0" w="300" h="100")", R"(flex="1")",
         {{0, 0, 50, 20}, {50, 0, 200, 20}, {250, 0, 50, 20}}},
        // The flex order moves B last.
        {R"(flex-horizontal title="F" x="0" y="0" w="300" h="100")", R"(flex-order="1")",
         {{0, 0, 50, 20}, {100, 0, 50, 20}, {50, 0, 50, 20}}},
        // Column-reverse stacks from the bottom.
        {R"(flex-vertical title="F" x="0" y="0" w="300" h="100" reverse="1")", "",
         {{0, 80, 50, 20}, {0, 60, 50, 20}, {0, 40, 50, 20}}},
        {R"(flex-vertical title="F" x="0" y="0" w="300" h="100" align-items="center")", R"(flex-margin-top="5")",
         {{125, 0, 50, 20}, {125, 25, 50, 20}, {125, 45, 50, 20}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.container);
        // The closing tag is the container text up to its first space, so each row has to start
        // with the element name followed by a space.
        Tree tree(std::string("<") + row.container + R"(>
            <label title="A" x="0" y="0" w="50" h="20"/>
            <label title="B" x="0" y="0" w="50" h="20" )" + row.childB + R"(/>
            <label title="C" x="0" y="0" w="50" h="20"/>
        </)" + std::string(row.container).substr(0, std::string(row.container).find(' ')) + ">");
        ASSERT_EQ(tree.Build(), "");
        tree.FlexNamed("F").setSize(300, 100);
        // Nothing before the whole GUI is built.
        EXPECT_EQ(BoundsOf(tree, {"A", "B", "C"}), Boxes(3, {0, 0, 50, 20}));
        // This pass makes the first layout; until then the children keep the bounds given by their
        // own x, y, w and h.
        tree.Init();
        EXPECT_EQ(BoundsOf(tree, {"A", "B", "C"}), row.expected);
    }
}

// The two placeholders are filled by RowWith: the first takes attributes of the container, the
// second attributes of the last child, C.
const char* const kRow = R"(<flex-horizontal title="F" x="0" y="0" w="300" h="100" %s>
    <label title="A" x="0" y="0" w="50" h="20"/>
    <label title="B" x="0" y="0" w="50" h="20"/>
    <label title="C" x="0" y="0" w="50" h="20" %s/>
</flex-horizontal>)";

std::string RowWith(const std::string& container, const std::string& lastChild = {})
{
    std::string text = kRow;
    // Each search finds the first placeholder still left, so the container text has to be put in
    // first and must not contain "%s" itself, or the child's attributes would land inside it.
    text.replace(text.find("%s"), 2, container);
    text.replace(text.find("%s"), 2, lastChild);
    return text;
}

TEST(Flex, ChildChangesLayTheContainerOutAgain)
{
    Tree tree(RowWith(""));
    ASSERT_EQ(tree.Build(), "");
    tree.Init();
    // Hiding B closes the gap, so C moves from 100 to 50, and showing it again brings C back to
    // 100.
    tree.Widget("B").setVisible(false);
    EXPECT_EQ(BoundsOf(tree, {"A", "C"}), (Boxes{{0, 0, 50, 20}, {50, 0, 50, 20}}));
    tree.Widget("B").setVisible(true);
    EXPECT_EQ(BoundsOf(tree, {"A", "B", "C"}), (Boxes{{0, 0, 50, 20}, {50, 0, 50, 20}, {100, 0, 50, 20}}));
    // A child's own resize is laid out again: the fixed width stays its base width.
    tree.Widget("A").setSize(80, 20);
    EXPECT_EQ(tree.Widget("B").getX(), 50);
    tree.FlexNamed("F").RemoveAndDeleteSmartChild(&tree.Widget("A"));
    // The widget has just been destroyed, so its name is taken out of the map here and no later
    // lookup can reach it.
    tree.builder.shared.components.erase("A");
    // The width has to differ from the current 300, because JUCE reports no resize when the size
    // stays the same.
    tree.FlexNamed("F").setSize(310, 100);
    EXPECT_EQ(BoundsOf(tree, {"B", "C"}), (Boxes{{0, 0, 50, 20}, {50, 0, 50, 20}}));

    // Hidden children count when told.
    Tree hidden(RowWith(R"(ignore-visible-state="1")"));
    ASSERT_EQ(hidden.Build(), "");
    hidden.Widget("B").setVisible(false);
    hidden.Init();
    // B keeps its 50 pixels although it is hidden, so C stays at 100 instead of moving to 50.
    EXPECT_EQ(hidden.Widget("C").getX(), 100);
}

TEST(Flex, HiddenContainerLaysOutOnlyWhenTold)
{
    // Both cases get their first layout at a width of 300 while visible, which puts C at 300 - 50
    // = 250. After the container is hidden and widened to 400, C moves to 350 only in the told
    // case and otherwise keeps 250.
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told);
        Tree tree(RowWith(told ? R"(ignore-own-visible-state="1" horizontal-align="flex-end")"
                               : R"(horizontal-align="flex-end")"));
        ASSERT_EQ(tree.Build(), "");
        tree.Init();
        tree.FlexNamed("F").setVisible(false);
        tree.FlexNamed("F").setSize(400, 100);
        EXPECT_EQ(tree.Widget("C").getX(), told ? 350 : 250);
    }
}

TEST(Flex, ShownContainerLaysOutWhatChangedWhileHidden)
{
    Tree tree(RowWith(""));
    // A JUCE component counts as showing only if it and all its parents are visible and the
    // topmost one has a window. Without this step the container would never become showing.
    tree.root.addToDesktop(0);
    tree.root.setVisible(true);
    ASSERT_EQ(tree.Build(), "");
    tree.Init();
    Flex& flex = tree.FlexNamed("F");
    flex.setVisible(false);
    // Writing a flex item setting lays nothing out by itself.
    tree.Widget("A").flexItem.order = 5;
    EXPECT_EQ(tree.Widget("A").getX(), 0);
    flex.setVisible(true);
    EXPECT_TRUE(flex.isShowing());
    EXPECT_EQ(BoundsOf(tree, {"A", "B", "C"}), (Boxes{{100, 0, 50, 20}, {0, 0, 50, 20}, {50, 0, 50, 20}}));
}

TEST(Flex, FittingToTheChildrenSetsTheLength)
{
    struct Row
    {
        std::string element;
        int width, height;
    };
    // The fitted length is the measured far edge plus its margin plus 1: 150 + 4 + 1 = 155 for the
    // first row and 20 + 30 + 1 = 51 for the column. With order -1, C stands first on screen but
    // is still last in the list, so its edge at 50 gives 51. The reversed row with wrap packs its
    // children against the default measuring length of 100000, hence 100001. The other axis keeps
    // its size from the XML.
    const Row rows[] = {
        // The last child's right edge, its right margin and 1.
        {RowWith(R"(adapt-to-children-length="1")", R"(flex-margin-right="4")"), 155, 100},
        // Without wrap the last of the children list is measured, whatever the flex order.
        {RowWith(R"(adapt-to-children-length="1")", R"(flex-order="-1")"), 51, 100},
        {R"(<flex-vertical title="F" x="0" y="0" w="300" h="100" adapt-to-children-length="1">
              <label title="A" x="0" y="0" w="50" h="20"/><label title="B" x="0" y="0" w="50" h="30"/>
          </flex-vertical>)",
         300, 51},
        // No child: length 1.
        {R"(<flex-vertical title="F" x="0" y="0" w="300" h="100" adapt-to-children-length="1"/>)", 300, 1},
        // Row-reverse with wrap measures the width, from the right edges of
        // children packed at the end of the measuring length.
        {RowWith(R"(adapt-to-children-length="1" reverse="1" wrap="wrap")"), 100001, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        Tree tree(row.element);
        ASSERT_EQ(tree.Build(), "");
        tree.Init();
        EXPECT_EQ(tree.FlexNamed("F").getWidth(), row.width);
        EXPECT_EQ(tree.FlexNamed("F").getHeight(), row.height);
    }
}

// Wide was built at 200, the width of the container, and must grow to 320 with it, while Narrow
// keeps its own 30 and only sits below, at y 20.
TEST(Flex, ChildSpanningTheContainerFollowsItsWidth)
{
    Tree tree(R"(<flex-vertical title="F" x="0" y="0" w="200" h="100">
        <label title="Wide" x="0" y="0" w="PW" h="20"/><label title="Narrow" x="0" y="0" w="30" h="20"/>
    </flex-vertical>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Init();
    tree.FlexNamed("F").setSize(320, 100);
    EXPECT_EQ(tree.Widget("Wide").getBounds(), juce::Rectangle<int>(0, 0, 320, 20));
    EXPECT_EQ(tree.Widget("Narrow").getBounds(), juce::Rectangle<int>(0, 20, 30, 20));
}

TEST(Flex, ItemsScaleTheirLimitsButNotUnsetOnes)
{
    // Declared before the container, which is handed its address, so the context outlives it.
    RenderContext context;
    context.scale = 2.0f;
    Flex flex("F");
    flex.SetRenderContext(&context);
    flex.setBounds(0, 0, 300, 100);
    auto child = std::make_unique<SmartComponent>("A");
    child->setBounds(0, 0, 50, 20);
    // A grow factor of 0 still counts as set: the item below gets no width, just as with a
    // positive factor.
    child->flexItem.flex = 0;
    // -1 means unset and must pass through unscaled; multiplied by 2 it would become -2. Real
    // values are scaled, so the top margin goes from 3 to 6 and the minimum height from 4 to 8.
    child->flexItem.marginLeft = -1;
    child->flexItem.marginTop = 3;
    child->flexItem.maxWidth = -1;
    child->flexItem.minHeight = 4;
    // Has to come before the move, which leaves the pointer empty and the container as the owner.
    flex.addAndMakeVisible(child.get());
    flex.AddSmartChild(std::move(child));

    const juce::FlexItem item = flex.MakeFlexItem(flex.GetSmartChildren().front());
    EXPECT_EQ(item.flexGrow, 0.0f);
    EXPECT_EQ(item.width, -1.0f);   // grown along the row: no width
    EXPECT_EQ(item.height, 40.0f);  // the base height at scale 2
    EXPECT_EQ(item.margin.left, -1.0f);
    EXPECT_EQ(item.margin.top, 6.0f);
    EXPECT_EQ(item.maxWidth, -1.0f);
    EXPECT_EQ(item.minHeight, 8.0f);
}

// The three 50 pixel children need 150 + 1 = 151, and the container starts at 300. The cases
// differ in whether it gets there at once or through the timer.
TEST(Flex, AnimatedFittingNeedsARootView)
{
    const std::string element = RowWith(R"(adapt-to-children-length="1" animate-resize="1")");
    {
        // Any other root: at once.
        Tree tree(element);
        ASSERT_EQ(tree.Build(), "");
        tree.Init();
        EXPECT_FALSE(tree.FlexNamed("F").IsAnimating());
        EXPECT_EQ(tree.FlexNamed("F").getWidth(), 151);
    }
    {
        TreeOf<ViewComp> tree(element);
        // While the root view is changing resolution the new length is applied at once, even with
        // the animation asked for.
        tree.root.changingResolution = true;
        ASSERT_EQ(tree.Build(), "");
        tree.Init();
        EXPECT_EQ(tree.FlexNamed("F").getWidth(), 151);
    }
    {
        TreeOf<ViewComp> tree(element);
        ASSERT_EQ(tree.Build(), "");
        tree.Init();
        Flex& flex = tree.FlexNamed("F");
        ASSERT_TRUE(flex.IsAnimating());
        EXPECT_EQ(flex.getWidth(), 300);
        EXPECT_EQ(flex.animationTarget, 151);
        EXPECT_FALSE(flex.animationGrowing);
        // A frame past the duration ends it at the target.
        flex.animationLastMs -= 10000;
        flex.timerCallback();
        EXPECT_FALSE(flex.IsAnimating());
        EXPECT_FALSE(flex.isTimerRunning());
        EXPECT_EQ(flex.getWidth(), 151);
        // The parent's entry has the new width at scale 1.
        EXPECT_EQ(tree.root.GetSmartChildren().front().baseW, 151.0);
    }
    // A duration or frame rate of 0 or below, stored by a write: at once.
    const struct
    {
        int32_t duration, framesPerSecond;
    } stored[] = {{0, 1000}, {-5, 1000}, {500, 0}, {500, -1}};
    // The values are written between Build and Init: the XML reader would refuse them, and Init
    // already makes the layout that reads them.
    for (const auto& row : stored) {
        SCOPED_TRACE(std::to_string(row.duration) + "," + std::to_string(row.framesPerSecond));
        TreeOf<ViewComp> tree(element);
        ASSERT_EQ(tree.Build(), "");
        Flex& flex = tree.FlexNamed("F");
        flex.SetAnimationDuration(row.duration);
        flex.SetAnimationFramesPerSecond(row.framesPerSecond);
        tree.Init();
        EXPECT_FALSE(flex.IsAnimating());
        EXPECT_FALSE(flex.isTimerRunning());
        EXPECT_EQ(flex.getWidth(), 151);
    }
    {
        // A child's resize stops the animation; the next layout starts again from the current length.
        TreeOf<ViewComp> tree(element);
        ASSERT_EQ(tree.Build(), "");
        tree.Init();
        Flex& flex = tree.FlexNamed("F");
        ASSERT_TRUE(flex.IsAnimating());
        // No frame has run yet, so the width is still 300 and the restarted animation begins
        // there.
        tree.Widget("A").setSize(60, 20);
        EXPECT_TRUE(flex.IsAnimating());
        EXPECT_EQ(flex.animationStart, 300);
    }
}

// The description is one object for the whole program, and its class name is fixed by the first
// container that asks. A test that asks a horizontal container earlier in the same run would
// change the name expected here.
TEST(Flex, DescriptionIsSharedAndNamedByTheFirstContainer)
{
    // The only caller of the description in this program: the vertical one asks first.
    Flex vertical("V");
    // Direction 2 is column, and this is what makes the description take the name "flex-vertical".
    vertical.SetDirection(2);
    Flex horizontal("H");
    const AttributesDescription& description = vertical.DescribeAttributes();
    EXPECT_EQ(&description, &horizontal.DescribeAttributes());
    EXPECT_EQ(description.className, "flex-vertical");
    // The described defaults are those of a container built in code, 500 ms and easing 2, not the
    // 200 ms and 5 that an empty XML element gets.
    EXPECT_EQ(description.GetAttribute("animation-duration").value, AttributeValue(500));
    EXPECT_EQ(description.GetAttribute("easing-type").value, AttributeValue(2));

    // For a row the vertical alignment is read from alignContent, where center is code 3. The
    // getter works on the container passed in, so it answers for the horizontal one although the
    // vertical one gave the description its name.
    horizontal.flexBox.alignContent = juce::FlexBox::AlignContent::center;
    EXPECT_EQ(description.GetAttribute("vertical-align").getter(horizontal), AttributeValue(3));
    // Writing through the description must also update the measuring rule, as SetWrap does, and
    // not only the stored wrap.
    description.GetAttribute("wrap").setter(horizontal, AttributeValue(1));
    EXPECT_EQ(horizontal.GetWrap(), 1);
    EXPECT_TRUE(horizontal.measureVertically); // row with wrap measures the height
    // The container and its own flex item each have a setting of this name; the attribute writes
    // only the container's.
    description.GetAttribute("force-scale-resize").setter(horizontal, AttributeValue(false));
    EXPECT_FALSE(horizontal.forceScaleResize);
    EXPECT_TRUE(horizontal.flexItem.forceScaleResize);
    // Writes through the description skip the above-0 check of the XML reader, so 0 and -20 are
    // stored as they come.
    description.GetAttribute("animation-frames-per-second").setter(horizontal, AttributeValue(0));
    EXPECT_EQ(horizontal.animationFramesPerSecond, 0);
    description.GetAttribute("animation-duration").setter(horizontal, AttributeValue(-20));
    EXPECT_EQ(horizontal.animationDuration, -20);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
