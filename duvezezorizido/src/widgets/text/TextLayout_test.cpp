/*
 * Builds small text-layout elements from XML and checks the runs they hold, the text those runs
 * give and the pixels they paint. TextLayoutTree wraps the content in a 300 x 100 element, sets
 * the syntax version and the parameter generator on the builder, and builds in its own
 * constructor, so a test that needs other builder settings makes its tree by hand. A build failure
 * comes back as a string in error, which a test compares before it asks for the widget. The
 * painting tests draw into an off-screen image and read the pixels back.
 */
#include "duvezezorizido/src/widgets/text/TextLayout.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Parameters whose value text is "<value> Hz"; parameter 9 is a string.
struct TextLayoutController : widgettest::FakeController
{
    using FakeController::FakeController;
    std::string GetValueText() const override { return widgettest::FakeModel::Number(GetValue()) + " Hz"; }
    bool IsDataParameter() const override { return id == 9; }
    const char* GetData(size_t& size) const override
    {
        // sizeof counts the padding as well: 8 letters, the 3 written nulls and the closing one
        // make 12. The run is later expected to read just "Warm Pad", so the text has to end at
        // the first null and not at the reported size.
        size = sizeof(kTextLayoutName);
        return id == 9 ? kTextLayoutName : nullptr;
    }
    static constexpr char kTextLayoutName[] = "Warm Pad\0\0\0";
};

struct TextLayoutGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<TextLayoutController>(id, model, view);
    }
    widgettest::FakeModel model;
};

struct TextLayoutTree
{
    explicit TextLayoutTree(const std::string& content, int syntaxVersion = 1, const std::string& attributes = "")
        : tree(R"(<text-layout title="Text" x="0" y="0" w="300" h="100" )" + attributes + ">" + content
               + "</text-layout>")
    {
        // The syntax version and the generator are set before Build, because the parameter
        // controllers are created from the content while it is being built.
        tree.builder.shared.SetSyntaxVersion(syntaxVersion);
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    TextLayout& Widget() { return tree.As<TextLayout>("Text"); }

    // Declared before the tree, so it is destroyed after it: the builder keeps a pointer to this
    // generator, and the controllers it makes are built on its model.
    TextLayoutGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

std::string TextLayoutAllText(TextLayout& layout)
{
    std::string text;
    for (const TextLayout::Run& run : layout.GetRuns())
        text += layout.RunText(run);
    return text;
}

} // namespace

TEST(TextLayout, SourceLineBreaksJoinWithoutSpaces)
{
    // A line break goes together with the indent that follows it, while spaces before the break
    // and at the very start stay. So "first \n  second" keeps its one space, and "  first\n
    // second" keeps its two leading ones but joins the words.
    const struct
    {
        const char* source;
        const char* normalized;
    } rows[] = {
        {"plain text", "plain text"},
        {"  first\n    second", "  firstsecond"},
        {"first \n  second", "first second"},
        {"a\n\n  b\n", "ab"},
        {"\n   ", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(TextLayout::NormalizeText(row.source), row.normalized);
    }
}

TEST(TextLayout, RunsCarryTextsBreaksParametersAndStyles)
{
    TextLayoutTree built("<content>Cutoff: <param param=\"4\"/><br/>"
                         "<font text-color=\"FFFF0000\" fontsize=\"20\">Red <font fontsize=\"10\">small</font></font>"
                         ", <param param=\"9\"/></content>");
    ASSERT_EQ(built.error, "");
    // The value is set after the build, so the "0.25 Hz" below shows that a run's text follows the
    // parameter and is not frozen at build time.
    built.generator.model.Set(4, 0.25f);
    TextLayout& layout = built.Widget();
    EXPECT_EQ(TextLayoutAllText(layout), "Cutoff: 0.25 Hz\nRed small, Warm Pad");
    const std::vector<TextLayout::Run>& runs = layout.GetRuns();
    // Seven runs in source order: "Cutoff: ", parameter 4, the break, "Red ", "small", ", " and
    // parameter 9. The count is asserted because the checks below index up to 6.
    ASSERT_EQ(runs.size(), 7u);
    // paramIndex counts the param nodes in order and is not the parameter id: parameter 4 has
    // index 0 and parameter 9 has index 1. GetParamIdFromIdx turns it back into the id.
    EXPECT_EQ(runs[1].paramIndex, 0);
    EXPECT_EQ(runs[6].paramIndex, 1);
    EXPECT_EQ(layout.GetParamIdFromIdx(1), 9);
    // The inner font keeps the outer colour and takes its own size.
    EXPECT_EQ(runs[4].text, "small");
    EXPECT_EQ(runs[4].style.colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(*runs[4].style.fontSize, 10.0f);
    EXPECT_FLOAT_EQ(*runs[3].style.fontSize, 20.0f);
    // Text outside a font node has no colour of its own, which is told apart from having some
    // default colour.
    EXPECT_FALSE(runs[0].style.colour.has_value());
    // The drawable's own text is not drawn; the layout holds two lines.
    EXPECT_FALSE(layout.GetTextDisplay());
    EXPECT_EQ(layout.GetLayout().getNumLines(), 2);
}

TEST(TextLayout, LoopsInsideAFontExpandAmongItsTexts)
{
    TextLayoutTree built("<content><font fontsize=\"12\">Steps:<br/>"
                         "<for src=\"i\" from=\"1\" to=\"3\">Step ${i}<br/></for>end</font></content>",
                         2);
    ASSERT_EQ(built.error, "");
    TextLayout& layout = built.Widget();
    EXPECT_EQ(TextLayoutAllText(layout), "Steps:\nStep 1\nStep 2\nStep 3\nend");
    // "Steps:" and its break are 2 runs, the three passes give a text and a break each, so 6 more,
    // and "end" is the ninth. The size of 12 on each run shows that the loop body inherits the
    // font around it.
    ASSERT_EQ(layout.GetRuns().size(), 9u);
    for (const TextLayout::Run& run : layout.GetRuns())
        EXPECT_FLOAT_EQ(*run.style.fontSize, 12.0f);
}

TEST(TextLayout, MalformedContentFailsTheBuild)
{
    const struct
    {
        const char* content;
        const char* error;
        const char* source;
    } rows[] = {
        {"<content><br><b/></br></content>", "[TextLayout] node <br> can't have child nodes ! (Found b)",
         "(duvezezorizido/src/widgets/TextLayout:137)"},
        {"<content><param param=\"1\">x</param></content>",
         "[TextLayout] node <param> can't have child nodes ! (Found x)", "(duvezezorizido/src/widgets/TextLayout:137)"},
        {"<content><b>bold</b></content>", "[TextLayout] found unknown node <b> !",
         "(duvezezorizido/src/widgets/TextLayout:180)"},
    };
    // Message and source are compared as exact text, so a change of wording or of the reported
    // position shows up here. The second row shows that plain text inside a param node counts as a
    // child too.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.content);
        TextLayoutTree built(row.content);
        EXPECT_EQ(built.error, row.error);
        EXPECT_EQ(built.tree.thrownSource, row.source);
    }
}

TEST(TextLayout, AnUnknownParameterFailsInAStrictBuild)
{
    // Built by hand because TextLayoutTree would already have run Build before strictParameters
    // and the name lookup could be set. The lookup answers 0xFFFFFFFF whatever the name.
    widgettest::Tree tree(R"(<text-layout title="Text"><content><param param="NoSuchParam"/></content></text-layout>)");
    tree.builder.shared.strictParameters = true;
    tree.builder.shared.getParamId = [](const std::string&, const std::string&, bool&) { return 0xFFFFFFFFu; };
    EXPECT_NE(tree.Build().find("NoSuchParam"), std::string::npos);
}

// A run without a size takes the drawable font's height as its point
// height; a sized run takes the GUI scale times its size.
TEST(TextLayout, RunFontsTakeTheirPointHeight)
{
    TextLayoutTree built("<content>plain <font fontsize=\"30\">big</font></content>");
    ASSERT_EQ(built.error, "");
    TextLayout& layout = built.Widget();
    const float drawableHeight = layout.GetTextDrawable().GetFont().getHeight();
    const juce::TextLayout& laid = layout.GetLayout();
    // Asserted first, since getLine(0) needs a line to exist; the two runs are asserted next for
    // the same reason.
    ASSERT_GT(laid.getNumLines(), 0);
    const juce::TextLayout::Line& line = laid.getLine(0);
    ASSERT_EQ(line.runs.size(), 2);
    EXPECT_NEAR(line.runs[0]->font.getHeightInPoints(), drawableHeight, 1e-3f);
    EXPECT_NEAR(line.runs[1]->font.getHeightInPoints(), layout.GetScale() * 30.0f, 1e-3f);
}

TEST(TextLayout, DrawsTheRunsInTheirColours)
{
    TextLayoutTree built("<content><font text-color=\"FFFF0000\" fontsize=\"40\">WWWW</font></content>");
    ASSERT_EQ(built.error, "");
    TextLayout& layout = built.Widget();
    layout.GetTextDrawable().SetJustification(33); // centred left
    // The layout was already made during the build, so it is made again to take up the new
    // justification.
    layout.Rebuild();
    juce::Image image(juce::Image::ARGB, 300, 100, true);
    {
        // The graphics context ends with this block, before the image is read.
        juce::Graphics g(image);
        layout.PaintDrawables(g);
    }
    int red = 0;
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 100; ++y)
            if (const juce::Colour pixel = image.getPixelAt(x, y); pixel.getAlpha() > 128) {
                // Faint edge pixels are skipped by the alpha test, as smoothing makes their colour
                // unreliable. The count after the loops keeps an empty image from passing.
                EXPECT_GT(pixel.getRed(), 200);
                ++red;
            }
    EXPECT_GT(red, 100);
    // Left-justified: nothing at the right end.
    for (int y = 0; y < 100; ++y)
        EXPECT_EQ(image.getPixelAt(295, y).getAlpha(), 0);
}

// The text goes into the text drawable's area only, an empty one included.
TEST(TextLayout, TheTextStaysInTheTextDrawablesArea)
{
    // The first area starts in the middle of the 300-pixel element and the second has no width at
    // all. In both cases the columns from 0 to 149 must stay transparent.
    for (const char* area : {R"(text-x="150")", R"(text-x="150" text-w="0")"}) {
        SCOPED_TRACE(area);
        TextLayoutTree built("<content><font text-color=\"FFFF0000\" fontsize=\"40\">WWWW</font></content>", 1,
                             area);
        ASSERT_EQ(built.error, "");
        TextLayout& layout = built.Widget();
        layout.GetTextDrawable().SetJustification(33);
        layout.Rebuild();
        juce::Image image(juce::Image::ARGB, 300, 100, true);
        {
            juce::Graphics g(image);
            layout.PaintDrawables(g);
        }
        for (int x = 0; x < 150; ++x)
            for (int y = 0; y < 100; ++y)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    }
}

} // namespace Vellmar::DuveZezorizIdo
