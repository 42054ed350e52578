/*
 * Builds sliders from small XML texts and checks what comes out: the class chosen, the error text
 * and its source, the recorded components, the bound parameters and the reaction to a drag. Each
 * case creates its own Gui, whose Build returns an empty string on success and the error message
 * on failure, so a test confirms the build before it fetches the slider by its title. Settings on
 * the shared builder state, such as styles or recording, have to be made before Build.
 */
#include "duvezezorizido/src/widgets/sliders/Sliders.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

#include <gtest/gtest.h>

#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A GUI built by the builder over fake parameters 1 and 2.
struct Gui
{
    explicit Gui(const std::string& components) : tree(components)
    {
        // Indexing creates the entry with default values, so both parameters start at 0.
        params[1];
        params[2];
        tree.builder.shared.parameterControllerGenerator = &generator;
    }
    std::string Build() { return tree.Build(); }
    ISlider& Slider(const std::string& name = "S") { return tree.As<ISlider>(name); }

    // The order matters: generator refers to params and tree's builder points to generator, so
    // tree is destroyed first and params last.
    slidertest::FakeParams params;
    slidertest::FakeGenerator generator{params};
    widgettest::Tree tree;
};

// Covers where the view and type come from. Type "slider" is expected back as an empty type name,
// because CreateSlider passes "" on for it.
TEST(Sliders, ViewAndTypeSelectTheComposedClass)
{
    struct Row
    {
        const char* xml;
        const char* view;
        const char* type;
        bool isBar;
    };
    const Row rows[] = {
        {R"(<softbar title="S" param="1"/>)", "softbar", "", true},
        {R"(<softbar title="S" param="1" view="slider"/>)", "softbar", "", true}, // view ignored here
        {R"(<slider title="S" param="1" view="softbar"/>)", "softbar", "", true},
        {R"(<slider title="S" param="1" view="softbar" type="slider"/>)", "softbar", "", true},
        {R"(<slider title="S" param="1"/>)", "slider", "", false},
        {R"(<slider title="S" param="1" view="softknob" type="fader" fader-size="4"/>)", "softknob", "fader", false},
        {R"(<softknob title="S" param="1" view="softbar"/>)", "softknob", "", false}, // view counts on "slider" only
        {R"(<softbar title="S" param="1" type=""/>)", "softbar", "", true},
        {R"(<slider title="S" param="1" type="fader" fader-size="4"/>)", "slider", "fader", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        Gui gui(row.xml);
        ASSERT_EQ(gui.Build(), "");
        ISlider& slider = gui.Slider();
        EXPECT_EQ(slider.GetViewName(), row.view);
        EXPECT_EQ(slider.GetTypeName(), row.type);
        // Checks the real class as well, since the names alone could match on a wrongly composed
        // slider.
        EXPECT_EQ(dynamic_cast<SoftBar*>(&slider) != nullptr, row.isBar);
    }
}

// Names match exactly, so another case or a leading space is enough to fail. When view and type
// are both unknown, as with "knob" and "fader", the type decides the branch and the message is the
// "slider unknown" one.
TEST(Sliders, UnknownNamesThrowTheirTexts)
{
    struct Row
    {
        const char* xml;
        const char* message;
    };
    const Row rows[] = {
        {R"(<slider title="S" param="1" view="SoftBar"/>)", "ISlider: view unknown:'SoftBar'"},
        {R"(<softbar title="S" param="1" type="rnadomfaderandtooltip"/>)",
         "ISlider: slider unknown. view:'softbar', type='rnadomfaderandtooltip'"},
        {R"(<softbar title="S" param="1" type="Fader"/>)", "ISlider: slider unknown. view:'softbar', type='Fader'"},
        {R"(<slider title="S" param="1" type="Fader"/>)", "ISlider: slider unknown. view:'slider', type='Fader'"},
        {R"(<slider title="S" param="1" view="knob"/>)", "ISlider: view unknown:'knob'"},
        {R"(<slider title="S" param="1" view="knob" type="fader"/>)",
         "ISlider: slider unknown. view:'knob', type='fader'"},
        {R"(<slider title="S" param="1" view=""/>)", "ISlider: view unknown:''"},
        {R"(<softbar title="S" param="1" type=" fader"/>)", "ISlider: slider unknown. view:'softbar', type=' fader'"},
        {R"(<softbar title="S" param="1" type="randomfaderandtooltip"/>)",
         "ISlider: slider unknown. view:'softbar', type='randomfaderandtooltip'"},
        {R"(<softbar title="S" param="1" type="mappedsensitivity"/>)",
         "ISlider: slider unknown. view:'softbar', type='mappedsensitivity'"},
        {R"(<softbar title="S" param="1" type="doublemodulationfader"/>)",
         "ISlider: slider unknown. view:'softbar', type='doublemodulationfader'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        Gui gui(row.xml);
        EXPECT_EQ(gui.Build(), row.message);
    }
}

TEST(Sliders, BuildErrorsNameTheirStatedSourceAndLine)
{
    // Gives a softbar of the wanted type with parameter 1 as "main" and parameter 2 under the
    // title passed in, so one wrong title can trigger the error of a feature.
    const auto titled = [](const char* type, const char* title) {
        return std::string(R"(<softbar title="S" param="1" type=")") + type + R"("><multiple_params param="1" title="main"/>)"
               + R"(<multiple_params param="2" title=")" + title + R"("/></softbar>)";
    };
    // The expected numbers are fixed texts, like the 372 and 379 handed to the throws in
    // Sliders.cpp, and do not follow the code when it moves. Inserting at offset 9 puts an
    // attribute right after "<softbar ", ahead of the title.
    const std::pair<std::string, const char*> rows[] = {
        {R"(<slider title="S" param="1" view="knob"/>)", "(duvezezorizido/src/widgets/sliders/Sliders:372)"},
        {R"(<softbar title="S" param="1" type="Fader"/>)", "(duvezezorizido/src/widgets/sliders/Sliders:379)"},
        {titled("switch", "Switch").insert(9, R"(switch-img="no-such-image.png" )"),
         "(duvezezorizido/src/widgets/sliders/features/WithSwitch:26)"},
        {titled("switch", "Switch").insert(9, R"(switch-on-min="1" switch-on-max="0" )"),
         "(duvezezorizido/src/widgets/sliders/features/WithSwitch:34)"},
        {titled("switch", "other"), "(duvezezorizido/src/widgets/sliders/features/WithSwitch:50)"},
        {titled("highlight", "other"), "(duvezezorizido/src/widgets/sliders/features/WithHighlightedRegion:23)"},
        {titled("highlight", "highlighted-region"),
         "(duvezezorizido/src/widgets/sliders/features/WithHighlightedRegion:27)"},
        {titled("mousedownparam", "other"), "(duvezezorizido/src/widgets/sliders/features/WithMouseDownParam:8)"},
        {titled("mouseupnotifier", "other"), "(duvezezorizido/src/widgets/sliders/features/WithNotifyOnMouseUp:27)"},
        {titled("constrained", "other"), "(duvezezorizido/src/widgets/sliders/features/WithParamConstrainer:17)"},
        {titled("parametersum", "sum-base"), "(duvezezorizido/src/widgets/sliders/features/WithParamSum:14)"},
        {R"(<softbar title="S" param="1" type="parametersum" sum-offset-type="up">)"
         R"(<multiple_params param="1" title="main"/>)"
         R"(<multiple_params param="2" title="sum-base"/><multiple_params param="2" title="sum-offset"/></softbar>)",
         "(duvezezorizido/src/widgets/sliders/features/WithParamSum:34)"},
    };
    for (const auto& [xml, source] : rows) {
        SCOPED_TRACE(xml);
        Gui gui(xml);
        // Only asserts that the build failed; the row is about the source of the error, not its
        // wording.
        EXPECT_NE(gui.Build(), "");
        EXPECT_EQ(gui.tree.thrownSource, source);
    }
}

TEST(Sliders, AlphaHitTestOffHitsTheTransparentCorner)
{
    const std::pair<const char*, bool> rows[] = {{"", false}, {R"(alpha-hit-test="0")", true}};
    for (const auto& [attribute, hit] : rows) {
        SCOPED_TRACE(attribute);
        Gui gui(std::string(R"(<softknob title="S" param="1" w="100" h="100" hittest-radius="0.5" )") + attribute
                + "/>");
        ASSERT_EQ(gui.Build(), "");
        EXPECT_TRUE(gui.Slider().hitTest(50, 50));
        // In a 100 x 100 widget (2, 2) lies about 68 pixels from the centre, outside the inscribed
        // circle of radius 50, so it is hit only with the alpha test off.
        EXPECT_EQ(gui.Slider().hitTest(2, 2), hit);
    }
}

// The element has neither a view nor a type, so without the style the view name would stay
// "slider". The local style variable keeps the parsed document through Build.
TEST(Sliders, StyleNodeGivesViewAndType)
{
    Gui gui(R"(<slider title="S" param="1" predefined-style="bar"/>)");
    auto style = xml_tools::CreateDocumentFromString(R"(<style view="softbar" type="slider"/>)", false);
    gui.tree.builder.shared.predefinedStyles["bar"] = style->root;
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.Slider().GetViewName(), "softbar");
}

// The type adds no features here, yet it is still part of the recorded key.
TEST(Sliders, RecordsTheComponentsItBuilds)
{
    Gui gui(R"(<slider title="S" param="1" view="softbar" type="slider"/>)");
    gui.tree.builder.shared.recordUsedComponents = true;
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.tree.builder.shared.usedComponents.count("ISlider"), 1u);
    EXPECT_EQ(gui.tree.builder.shared.usedComponents.count("slider_softbar"), 1u);
}

TEST(Sliders, RecordsTheKeyOfTheTypeAndViewOrTheViewAlone)
{
    struct Row
    {
        const char* xml;
        std::set<std::string> recorded;
    };
    const Row rows[] = {
        {R"(<softbar title="S" param="1"/>)", {"ISlider", "softbar"}},
        {R"(<slider title="S" param="1" type="slider"/>)", {"ISlider", "slider_slider"}},
        {R"(<slider title="S" param="1" view="softknob" type="fader" fader-size="4"/>)", {"ISlider", "fader_softknob"}},
        {R"(<slider title="S" param="1" type="Fader"/>)", {}}, // a failure records nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        Gui gui(row.xml);
        gui.tree.builder.shared.recordUsedComponents = true;
        // The result is ignored because the last row is meant to fail; its expected set is empty.
        gui.Build();
        // The builder records the element's own tag too.
        std::set<std::string> used = gui.tree.builder.shared.usedComponents;
        // Removes only the exact entry "slider", so "slider_slider" stays, and does nothing for a
        // softbar. A row with an untyped slider element would lose its own key here too.
        used.erase("slider");
        EXPECT_EQ(used, row.recorded);
    }
}

// The main parameter has the higher id, which shows that index 0 comes from the "param" attribute
// and not from sorting the ids. An unknown title gives index -1.
TEST(Sliders, BindsTheDeclaredParametersMainFirst)
{
    Gui gui(R"(<softbar title="S" param="2"><multiple_params title="Other" param="1"/></softbar>)");
    ASSERT_EQ(gui.Build(), "");
    ISlider& slider = gui.Slider();
    EXPECT_EQ(slider.GetParamIdFromIdx(0), 2);
    EXPECT_EQ(slider.GetParamIdFromIdx(1), 1);
    EXPECT_EQ(slider.GetParamIdByTitle("Other"), 1);
    EXPECT_EQ(slider.GetParamIndexByTitle("Other"), 1);
    EXPECT_EQ(slider.GetParamIndexByTitle("Missing"), -1);
}

TEST(Sliders, SliderTagsAreTheNineViews)
{
    for (const char* tag : {"slider", "softbar", "softknob", "softimageknob", "slidingknob", "imageslider",
                            "textslider", "imagetextslider", "curveslopeslider"})
        EXPECT_TRUE(IsSliderView(tag)) << tag;
    // Neither a name outside the list nor a different case is accepted.
    EXPECT_FALSE(IsSliderView("knob"));
    EXPECT_FALSE(IsSliderView("Slider"));
}

TEST(Sliders, BuiltSliderFollowsItsParameter)
{
    Gui gui(R"(<softbar title="S" param="1" sensitivity="0.01"/>)");
    ASSERT_EQ(gui.Build(), "");
    ISlider& slider = gui.Slider();
    slidertest::RecordingPointer pointer;
    // Has to be set before the drag, so that the pointer calls are recorded and the system pointer
    // stays where it is.
    slider.pointerControl = &pointer;
    // Moves 5 pixels up, from y = 8 to y = 3; at 0.01 per pixel the value rises from 0 to 0.05.
    slidertest::Drag(slider, {5, 8}, {{5, 3}});
    EXPECT_NEAR(gui.params[1].value, 0.05f, 1e-5f);
    // The slider has to show the value its parameter now holds.
    EXPECT_FLOAT_EQ(slider.displayedValue, gui.params[1].value);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
