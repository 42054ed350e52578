/*
 * Builds small editors from XML strings on top of fake parameters and checks how the highlight
 * container, the overlay and the menu react. A test changes a parameter through
 * HighlightEditor::Set or HighlightGenerator::SetRegion, the fake model notifies the views bound
 * to that id, and the assertions then read colours, visibility, signals or painted pixels. Writes
 * made by the widgets go the other way, through HighlightDataController::SetData into the model's
 * journal. The generator owns the model and the data map that its controllers share, so it has to
 * be installed and seeded before the tree is built and has to outlive it.
 */
#include "duvezezorizido/src/widgets/highlight/HighlightContainer.h"

#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/highlight/HighlightMenu.h"
#include "duvezezorizido/src/widgets/highlight/HighlightOverlay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The XML strings repeat these ids as plain digits, so a change here must be made there too. 13 is
// the container's own region and 14 the region that belongs to the slider in the knob test.
constexpr int32_t kTipsOn = 10, kTipsEdit = 11, kTipsHover = 12, kTipsRegion = 13, kKnobRegion = 14;

// The fake parameters, with data blocks: the region parameter holds its two
// floats and its writes are journaled as "<id>:<min>,<max>".
struct HighlightDataController : widgettest::FakeController
{
    // The member data is a reference bound to the argument, not a copy, so controllers with the
    // same id see the same bytes. The map must therefore outlive each controller.
    HighlightDataController(int32_t id, widgettest::FakeModel& model, IViewControlled* view,
                            std::map<int32_t, std::string>& data)
        : FakeController(id, model, view), data(data)
    {
    }
    // Only the two region ids carry a data block. Its size of 8 is two 4-byte floats, min and then
    // max; the other ids report 0.
    bool IsDataParameter() const override { return id == kTipsRegion || id == kKnobRegion; }
    int32_t GetDataSize() const override { return IsDataParameter() ? 8 : 0; }
    const char* GetData(size_t& size) const override
    {
        // Looks up with find rather than operator[], so reading an id that was never written adds
        // no empty entry. Such an id gives a null pointer and size 0.
        const auto found = data.find(id);
        size = found != data.end() ? found->second.size() : 0;
        return found != data.end() ? found->second.data() : nullptr;
    }
    bool SetData(const void* bytes, size_t size, bool update) override
    {
        // Replaces the whole block with a copy, so the caller's buffer need not live on. This
        // comes before the notification below, because views read the new bytes back through
        // GetData.
        data[id].assign(static_cast<const char*>(bytes), size);
        float range[2] = {0.0f, 0.0f};
        // The min keeps the copy within the two floats when the block is longer, and a shorter one
        // leaves zeros: a 4-byte block holding 0.5 is journaled with a max of 0.
        std::memcpy(range, bytes, std::min(size, sizeof range));
        model.journal.push_back(std::to_string(id) + ":" + widgettest::FakeModel::Number(range[0]) + ","
                                + widgettest::FakeModel::Number(range[1]));
        // Without update the bytes are stored and journaled, but no view hears of the change.
        if (update)
            model.Notify(id);
        return true;
    }
    std::map<int32_t, std::string>& data;
};

// Hands out controllers that refer to its own model and data map, so a test can change a parameter
// from outside and look at what the widgets wrote.
struct HighlightGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<HighlightDataController>(id, model, view, data);
    }
    // As the editor's generator: the controller now reads and notifies the other id.
    void RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t id,
                                   IViewControlled* view) override
    {
        // A controller of another kind gives null here and is left as it is.
        auto* fake = dynamic_cast<HighlightDataController*>(controller);
        if (fake == nullptr)
            return;
        // Several views can be registered under one id, so the entry to drop is found by its view
        // within the range of the old id. This has to run before the controller's id is
        // overwritten below.
        const auto [first, last] = model.views.equal_range(fake->id);
        for (auto it = first; it != last; ++it)
            if (it->second == fake->view) {
                // Erasing invalidates the iterator, so the loop must stop before it is
                // incremented. At most one entry goes, even if the view was registered twice under
                // the id.
                model.views.erase(it);
                break;
            }
        fake->id = id;
        fake->view = view;
        model.views.emplace(id, view);
    }
    // Changes the container's region, id 13, as if from outside: it writes the map directly
    // instead of calling SetData, so the journal gets no entry and holds only what went through
    // the controllers. The values -1, -1 take the tip away.
    void SetRegion(float low, float high)
    {
        // Lays the floats out as SetData reads them, low in bytes 0 to 3 and high in bytes 4 to 7.
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &low, 4);
        std::memcpy(bytes.data() + 4, &high, 4);
        data[kTipsRegion] = bytes;
        model.Notify(kTipsRegion);
    }
    widgettest::FakeModel model;
    std::map<int32_t, std::string> data;
};

// Binds the four roles by title. BuildErrors shows that a container given only the first of them
// does not build.
const char* const kHighlightParams = R"(<multiple_params title="highlight-on" param="10"/>)"
                                     R"(<multiple_params title="highlight-edit" param="11"/>)"
                                     R"(<multiple_params title="highlight-hover" param="12"/>)"
                                     R"(<multiple_params title="highlighted-region" param="13"/>)";

// The default argument names a "Lamp", which the rest of the XML must then declare, since an LED
// name that matches no component fails the build. Editors without a lamp pass an empty string.
std::string HighlightOverlayXml(const std::string& attributes = R"( leds="Lamp")")
{
    return R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="400" h="300" bg-color="80000000")"
           + attributes + "/>";
}

// An editor with the overlay, a lamp, and a bordered control "Cutoff" in the
// container "Cutoff bg" at (50, 50), 100 x 100, with its label "Cutoff Text".
std::string HighlightEditorXml(const std::string& containerAttributes, const std::string& extra = "")
{
    // The overlay comes first because the container looks it up while it is being built. The label
    // may follow the container, as it is still found. In editor coordinates the container covers
    // 50 to 149 on both axes, and the pixel tests rely on these numbers.
    return HighlightOverlayXml() + R"(<label title="Lamp" x="300" y="10" w="20" h="20"/>)"
           + R"(<highlightcontainer title="Cutoff bg" x="50" y="50" w="100" h="100" )" + containerAttributes + ">"
           + kHighlightParams + R"(<label title="Cutoff" x="10" y="10" w="80" h="80"/></highlightcontainer>)"
           + R"(<label title="Cutoff Text" x="50" y="160" w="100" h="20" text-color="FFFFFFFF"/>)" + extra;
}

// The fixture of these tests: it builds the editor in its constructor and keeps the error text,
// empty on success, so that a test can check for a failed build as well as a good one.
struct HighlightEditor
{
    explicit HighlightEditor(const std::string& xml) : tree(xml)
    {
        // Must be set before Build, when the widgets ask for their controllers.
        tree.builder.shared.parameterControllerGenerator = &generator;
        // Starts with no tip. Without a stored block, GetData would return null and size 0 instead
        // of -1, -1.
        generator.SetRegion(-1.0f, -1.0f);
        // SetRegion writes id 13 only, so the knob's region gets its "no tip" bytes by copying.
        generator.data[kKnobRegion] = generator.data[kTipsRegion];
        error = tree.Build();
    }
    HighlightContainer& Container() { return tree.As<HighlightContainer>("Cutoff bg"); }
    HighlightOverlay& Overlay() { return tree.As<HighlightOverlay>("Highlight Overlay"); }
    void Set(int32_t id, float value) { generator.model.Set(id, value); }

    // Declared before the tree so that it is destroyed after it: the controllers hold references
    // into the generator's model and map.
    HighlightGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

// Paints the widget's drawables into a cleared, transparent image of the widget's size. An alpha
// of 0 thus means that nothing covers the pixel, and coordinates are local to the widget.
juce::Image HighlightPaint(SmartComponent& widget)
{
    juce::Image image(juce::Image::ARGB, widget.getWidth(), widget.getHeight(), true);
    juce::Graphics g(image);
    widget.PaintDrawables(g);
    return image;
}

} // namespace

TEST(HighlightContainer, NamesItsControlAndLabelAfterItself)
{
    HighlightEditor editor(HighlightEditorXml(R"(highlight-method="border")"));
    ASSERT_EQ(editor.error, "");
    HighlightContainer& container = editor.Container();
    EXPECT_EQ(container.GetHighlightedName(), "Cutoff");
    EXPECT_EQ(container.GetLabelName(), "Cutoff Text");
    EXPECT_EQ(container.GetHighlightedComponent(), &editor.tree.Widget("Cutoff"));
    EXPECT_EQ(container.GetLabel(), &editor.tree.Widget("Cutoff Text"));
    EXPECT_EQ(editor.Overlay().GetContainerCount(), 1u);
    ASSERT_NE(container.GetEditButton(), nullptr);
    // The button's name is built from the container's full name, " bg" included, and not from the
    // name of the control.
    EXPECT_EQ(container.GetEditButton()->GetComponentName(), "Cutoff bg Edit");
    EXPECT_EQ(container.GetEditButton()->getBounds(), juce::Rectangle<int>(6, 6, 24, 34));
    EXPECT_FALSE(container.GetEditButton()->isVisible());
    // The border method enables a 2-pixel border, unset until highlighted.
    EXPECT_TRUE(container.GetHighlightedComponent()->GetBorderEnabled());
    EXPECT_FLOAT_EQ(container.GetHighlightedComponent()->GetBorder().GetThickness(), 2.0f);

    // Explicit "comp" and "label" attributes take the place of the derived names. The lamp serves
    // as the label because it is a widget the XML already declares.
    HighlightEditor named(HighlightEditorXml(R"(highlight-method="border" comp="Cutoff" label="Lamp")"));
    ASSERT_EQ(named.error, "");
    EXPECT_EQ(named.Container().GetLabel(), &named.tree.Widget("Lamp"));
}

// Each row holds one mistake. Method names are matched with case, so "Border" is unknown, and with
// no attributes the knob method applies, which a plain label cannot serve. Two rows declare the
// overlay after the container or give its name to a label, which shows that both its position and
// its type matter.
TEST(HighlightContainer, BuildErrors)
{
    const struct
    {
        std::string xml;
        const char* error;
        const char* source; // empty: the shared component lookup's
    } rows[] = {
        {HighlightEditorXml(R"(highlight-method="Border")"), "Cutoff bg: highlight-method unknown: Border",
         "(duvezezorizido/src/widgets/HighlightContainer:431)"},
        {HighlightEditorXml(R"(label-highlight-method="blink")"), "Cutoff bg: highlight-method unknown: blink",
         "(duvezezorizido/src/widgets/HighlightContainer:444)"},
        {HighlightEditorXml(R"(highlight-method="border" comp="Missing")"),
         "HighlightContainer: can't find component 'Missing'", "(duvezezorizido/src/widgets/HighlightContainer:103)"},
        {HighlightEditorXml(""), "HighlightContainer: comp 'Cutoff' is not highlightable.",
         "(duvezezorizido/src/widgets/HighlightContainer:119)"},
        {R"(<highlightcontainer title="Cutoff bg" highlight-method="border">)" + std::string(kHighlightParams)
             + R"(<label title="Cutoff"/></highlightcontainer>)" + HighlightOverlayXml(""),
         "highlightcontainer: can't find component \"Highlight Overlay\"",
         "(duvezezorizido/src/widgets/HighlightContainer:465)"},
        {R"(<label title="Highlight Overlay"/><highlightcontainer title="Cutoff bg" highlight-method="border">)"
             + std::string(kHighlightParams) + R"(<label title="Cutoff"/></highlightcontainer>)",
         "highlightcontainer: component \"Highlight Overlay\" doesn't have the right type.",
         "(duvezezorizido/src/widgets/HighlightContainer:470)"},
        {R"(<highlight_overlay title="Overlay"/>)", "highlight_overlay: must be named Highlight Overlay",
         "(duvezezorizido/src/widgets/HighlightOverlay:67)"},
        {HighlightOverlayXml(R"( leds="NoLamp")"), "[highlight_overlay] Mandatory component NoLamp not found.", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        HighlightEditor editor(row.xml);
        EXPECT_EQ(editor.error, row.error);
        // The lookup of the LED names reports from shared code, so its row leaves the source empty
        // and only the message is compared.
        if (*row.source != '\0') {
            EXPECT_EQ(editor.tree.thrownSource, row.source);
        }
    }
    HighlightEditor missing(HighlightOverlayXml("") + R"(<highlightcontainer title="Cutoff bg" highlight-method="border">)"
                            R"(<multiple_params title="highlight-on" param="10"/><label title="Cutoff"/></highlightcontainer>)");
    // Only part of the message is checked here; the whole text is printed if the check fails.
    EXPECT_NE(missing.error.find("Missing required parameter"), std::string::npos) << missing.error;
}

// Edit on, tips on, the mouse over a control without a tip: the Edit button
// shows; clicking it writes (0, 1) and highlights the border and the label;
// clicking again writes (-1, -1).
TEST(HighlightContainer, TheEditButtonCreatesAndRemovesATip)
{
    HighlightEditor editor(HighlightEditorXml(R"(highlight-method="border" highlight-color="FF00FF00")"));
    ASSERT_EQ(editor.error, "");
    HighlightContainer& container = editor.Container();
    Button& edit = *container.GetEditButton();
    SmartComponent& control = editor.tree.Widget("Cutoff");
    SmartComponent& label = editor.tree.Widget("Cutoff Text");
    std::vector<int> published;
    auto* signal = container.GetSignalAs<void(int)>("HasHighlight");
    ASSERT_NE(signal, nullptr);
    signal->connect([&published](int on) { published.push_back(on); });

    editor.Set(kTipsOn, 1.0f);
    editor.Set(kTipsEdit, 1.0f);
    // Tips and edit mode are both on, yet the button stays hidden: the pointer must be over the
    // container as well.
    EXPECT_FALSE(edit.isVisible());
    // The event comes from the control, to which the container listens. Entering the child
    // therefore counts as hovering over the container.
    container.onSmartComponentMouseEnter(&control, widgettest::EventOn(control));
    EXPECT_TRUE(container.IsContainerHovered());
    EXPECT_TRUE(edit.isVisible());

    // The click callback is called directly, so the toggle's new state is set by hand first. The
    // container acts on that state: true writes 0, 1 and false writes -1, -1.
    edit.SetState(true);
    container.onSmartComponentClicked(&edit, widgettest::EventOn(edit));
    EXPECT_EQ(editor.generator.model.journal.back(), "13:0,1");
    EXPECT_TRUE(container.IsHighlighted());
    EXPECT_EQ(control.GetBorderColour(), 0xFF00FF00u);
    EXPECT_EQ(label.GetTextColour(), 0xFF00FF00u);
    // A single entry proves that the signal fires on a change of the highlight only; switching
    // tips and edit mode on and hovering left the state at "no highlight" and published nothing.
    EXPECT_EQ(published, std::vector<int>{1});

    edit.SetState(false);
    container.onSmartComponentClicked(&edit, widgettest::EventOn(edit));
    EXPECT_EQ(editor.generator.model.journal.back(), "13:-1,-1");
    EXPECT_FALSE(container.IsHighlighted());
    // The border goes back to the fully transparent saved colour, while the label below gets back
    // the opaque white its own XML gave it.
    EXPECT_EQ(control.GetBorderColour(), 0x00FFFFFFu);
    EXPECT_EQ(label.GetTextColour(), 0xFFFFFFFFu);
    EXPECT_EQ(published, (std::vector<int>{1, 0}));
    container.SetHovered(false);
}

// The knob method: the container follows the knob's own region parameter and
// its Edit button asks the knob for a default range.
TEST(HighlightContainer, TheKnobMethodUsesTheKnobsRegion)
{
    // No highlight-method is given, so the default knob method applies. The slider of type
    // "highlight" brings its own region parameter, 14, besides the container's 13.
    HighlightEditor editor(HighlightOverlayXml("") + R"(<highlightcontainer title="Cutoff bg" x="50" y="50" w="100" h="100">)"
                           + kHighlightParams
                           + R"(<slider title="Cutoff" type="highlight" param="1" x="10" y="10" w="80" h="80">)"
                             R"(<multiple_params param="1" title="main"/>)"
                             R"(<multiple_params param="14" title="highlighted-region"/></slider></highlightcontainer>)");
    ASSERT_EQ(editor.error, "");
    HighlightContainer& container = editor.Container();
    // Role 3 was declared with id 13 and now reads 14: the container has been rebound to the
    // knob's region, the case RebindParameterController serves.
    EXPECT_EQ(container.GetParamIdFromIdx(size_t{3}), kKnobRegion);
    EXPECT_FALSE(container.HasTip());
    editor.Set(kTipsOn, 1.0f);
    editor.Set(kTipsEdit, 1.0f);
    Button& edit = *container.GetEditButton();
    edit.SetState(true);
    container.onSmartComponentClicked(&edit, widgettest::EventOn(edit));
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // written.
    ASSERT_FALSE(editor.generator.model.journal.empty());
    // rfind with position 0 can match only at the start, which makes this a "starts with" check.
    // The range after the id is the knob's choice and is left open.
    EXPECT_EQ(editor.generator.model.journal.back().rfind("14:", 0), 0u) << editor.generator.model.journal.back();
    EXPECT_TRUE(container.HasTip());
    EXPECT_TRUE(container.IsHighlighted());
}

// Which parameters show a tip: hover-only waits for the hover parameter (or
// the edit mode).
TEST(HighlightContainer, ShownStatesTable)
{
    // Without hover-only, either the tips or the hover preview is enough, so 0, 0, 1 highlights.
    // With it, tips alone are not: 1, 0, 0 stays dark until hover or edit is added.
    const struct
    {
        bool hoverOnly;
        float on, edit, hover;
        bool highlighted;
    } rows[] = {
        {false, 1, 0, 0, true}, {false, 0, 0, 0, false}, {false, 0, 0, 1, true},
        {true, 1, 0, 0, false}, {true, 1, 0, 1, true},   {true, 1, 1, 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hoverOnly << " " << row.on << row.edit << row.hover);
        HighlightEditor editor(HighlightEditorXml(std::string(R"(highlight-method="border" hover-only=")")
                                                  + (row.hoverOnly ? "1" : "0") + R"(")"));
        ASSERT_EQ(editor.error, "");
        // Gives every row a tip, so that the result depends only on whether tips are shown.
        editor.generator.SetRegion(0.2f, 0.6f);
        editor.Set(kTipsEdit, row.edit);
        editor.Set(kTipsHover, row.hover);
        editor.Set(kTipsOn, row.on);
        EXPECT_EQ(editor.Container().IsHighlighted(), row.highlighted);
        // 0xFFFFFF00 is the default highlight colour, as the XML sets none. Comparing the equality
        // with the expected flag covers both the marked and the unmarked rows.
        EXPECT_EQ(editor.tree.Widget("Cutoff").GetBorderColour() == 0xFFFFFF00u, row.highlighted);
        // The hover preview darkens the container behind the control.
        EXPECT_EQ(editor.Container().GetBackgroundColour(), row.hover > 0 ? 0x90000000u : 0u);
    }
}

TEST(HighlightContainer, LabelMethodsToggleOrOpenTheLabel)
{
    // Checks only that the toggle method builds when the label is a plain text label and not a
    // button; its effect is tested on a real button further down.
    HighlightEditor toggled(HighlightEditorXml(R"(highlight-method="none" label-highlight-method="toggle")",
                                               R"(<button title="Cutoff Button"/>)"));
    ASSERT_EQ(toggled.error, "");
    HighlightEditor opened(HighlightEditorXml(R"(highlight-method="none" label-highlight-method="open-close")"));
    ASSERT_EQ(opened.error, "");
    for (HighlightEditor* editor : {&opened}) {
        editor->Set(kTipsOn, 1.0f);
        editor->generator.SetRegion(0.0f, 1.0f);
        EXPECT_TRUE(editor->tree.Widget("Cutoff Text").isVisible());
        editor->generator.SetRegion(-1.0f, -1.0f);
        EXPECT_FALSE(editor->tree.Widget("Cutoff Text").isVisible());
    }
    // The label attribute points the container at the button instead of "Cutoff Text", so the
    // tip's presence shows in the button's state.
    HighlightEditor buttonLabel(HighlightEditorXml(R"(highlight-method="none" label-highlight-method="toggle" label="Cutoff Button")",
                                                   R"(<button title="Cutoff Button"/>)"));
    ASSERT_EQ(buttonLabel.error, "");
    auto& button = buttonLabel.tree.As<Button>("Cutoff Button");
    buttonLabel.Set(kTipsOn, 1.0f);
    buttonLabel.generator.SetRegion(0.0f, 1.0f);
    EXPECT_TRUE(button.GetState());
    // Writes -1, -1 through the region parameter, and the notification that follows switches the
    // button off.
    buttonLabel.Container().RemoveHighlight();
    EXPECT_FALSE(button.GetState());
}

TEST(HighlightContainer, ADeletedLabelIsLetGo)
{
    HighlightEditor editor(HighlightEditorXml(R"(highlight-method="none" label-highlight-method="open-close")"));
    ASSERT_EQ(editor.error, "");
    SmartComponent& label = editor.tree.Widget("Cutoff Text");
    ASSERT_EQ(editor.Container().GetLabel(), &label);
    auto* parent = dynamic_cast<SmartComponent*>(label.getParentComponent());
    ASSERT_NE(parent, nullptr);
    // The container is not told about the removal. Its SafePointer becomes null by itself when the
    // component is deleted, which the next check relies on.
    ASSERT_NE(parent->RemoveSmartChildByName("Cutoff Text", false), nullptr);
    EXPECT_EQ(editor.Container().GetLabel(), nullptr);
    // A highlight change after the deletion touches no label.
    editor.Set(kTipsOn, 1.0f);
    // Sets and clears the tip, so both the opening and the closing path run with no label. There
    // is nothing to compare; the test passes if neither path uses the deleted component.
    editor.generator.SetRegion(0.0f, 1.0f);
    editor.generator.SetRegion(-1.0f, -1.0f);
}

// The container's own enter and exit: hovered while the pointer is inside;
// an exit that is still one pixel inside makes it hovered.
TEST(HighlightContainer, HoverFollowsThePointerInsideTheContainer)
{
    HighlightEditor editor(HighlightEditorXml(R"(highlight-method="border")"));
    ASSERT_EQ(editor.error, "");
    HighlightContainer& container = editor.Container();
    // The container is 100 wide. An enter sets the state by whether the point lies in 0 to 99, so
    // x = 120 clears it. An exit uses the range 1 to 98 to set it and 0 to 99 to keep it: x = 1
    // makes it hovered, x = 0 and x = 99 change nothing, and x = 100 clears it. This is why x = 0
    // appears twice, with a different result for each starting state.
    const struct
    {
        bool before;
        bool enter;
        float x, y;
        bool after;
    } rows[] = {
        {false, true, 50, 50, true},  {true, true, 50, 50, true},   {true, true, 120, 50, false},
        {true, false, 0, 50, true},   {true, false, 100, 50, false}, {false, false, 0, 50, false},
        {false, false, 1, 1, true},   {false, false, 99, 50, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.enter << " " << row.x << "," << row.y);
        // Forces the starting state, since the same container goes through all rows.
        container.SetHovered(row.before);
        const juce::MouseEvent event = widgettest::EventOn(container, {row.x, row.y});
        if (row.enter)
            container.mouseEnter(event);
        else
            container.mouseExit(event);
        EXPECT_EQ(container.IsContainerHovered(), row.after);
    }
    container.SetHovered(false);
}

// The overlay dims the editor except over the containers with a tip and the
// LEDs.
TEST(HighlightOverlay, LeavesHolesOverTipsAndLeds)
{
    HighlightEditor editor(HighlightEditorXml(R"(highlight-method="border")"));
    ASSERT_EQ(editor.error, "");
    HighlightOverlay& overlay = editor.Overlay();
    // Visibility decides whether a container gets a hole, as the end of this test shows, so the
    // tree is shown before the first paint.
    editor.tree.Show();
    const juce::Image without = HighlightPaint(overlay);
    EXPECT_EQ(without.getPixelAt(100, 100), juce::Colour(0x80000000u));
    // The lamp covers 300 to 319 by 10 to 29. Its hole is there without any tip.
    EXPECT_EQ(without.getPixelAt(310, 20).getAlpha(), 0); // the lamp
    EXPECT_EQ(without.getPixelAt(5, 5), juce::Colour(0x80000000u));

    // Only the region changes and highlight-on is never set: a hole depends on the tip existing,
    // not on tips being shown.
    editor.generator.SetRegion(0.1f, 0.9f);
    const juce::Image with = HighlightPaint(overlay);
    EXPECT_EQ(with.getPixelAt(100, 100).getAlpha(), 0);
    // The first pixel of the container is clear, while 49 and 150, the first ones outside it on
    // either side, stay dimmed. The hole matches the bounds exactly.
    EXPECT_EQ(with.getPixelAt(50, 50).getAlpha(), 0);
    EXPECT_EQ(with.getPixelAt(49, 100), juce::Colour(0x80000000u));
    EXPECT_EQ(with.getPixelAt(150, 100), juce::Colour(0x80000000u));

    // A hidden container leaves no hole.
    editor.Container().setVisible(false);
    EXPECT_EQ(HighlightPaint(overlay).getPixelAt(100, 100), juce::Colour(0x80000000u));

    overlay.Open();
    EXPECT_TRUE(overlay.isAlwaysOnTop());
    EXPECT_TRUE(overlay.isVisible());
    overlay.Close();
    EXPECT_FALSE(overlay.isAlwaysOnTop());
    EXPECT_FALSE(overlay.isVisible());
}

namespace {

// The popup with its named title, message and two buttons, which the menu uses for its question.
// It is declared ahead of the menu wherever it is used.
std::string HighlightPopupXml()
{
    return R"(<message-popup title="MessagePopup" hide="1"><label title="MessagePopup Title"/>)"
           R"(<label title="MessagePopup Message"/><ibutton title="MessagePopup Buttons 1"/>)"
           R"(<ibutton title="MessagePopup Buttons 2"/></message-popup>)";
}

// The argument only changes the name the menu is told to watch; "Tips Area" is declared in any
// case, so another name stands for a component that does not exist. The menu takes three roles and
// has no region of its own.
std::string HighlightMenuXml(const std::string& watched = "Tips Area")
{
    return HighlightPopupXml() + R"(<label title="Tips Area"/><highlightmenu title="Tips" button=")" + watched
           + R"(">)" + R"(<multiple_params title="highlight-on" param="10"/>)"
           + R"(<multiple_params title="highlight-edit" param="11"/>)"
           + R"(<multiple_params title="highlight-hover" param="12"/></highlightmenu>)";
}

} // namespace

TEST(HighlightMenu, MenuItemsSwitchTheTips)
{
    // "Show Tips" flips only the tips. "Edit Tips" flips the edit mode and, when switching it on,
    // the tips too: 0, 0 becomes 1, 1, whereas 0, 1 becomes 0, 0. Item 0 is what a dismissed JUCE
    // menu returns, and it changes nothing.
    const struct
    {
        int item;
        float on, edit;
        float onAfter, editAfter;
    } rows[] = {
        {HighlightMenu::kShowTips, 0, 0, 1, 0},  {HighlightMenu::kShowTips, 1, 1, 0, 1},
        {HighlightMenu::kEditTips, 1, 1, 1, 0},  {HighlightMenu::kEditTips, 0, 1, 0, 0},
        {HighlightMenu::kEditTips, 0, 0, 1, 1},  {0, 1, 0, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.item << " " << row.on << row.edit);
        HighlightEditor editor(HighlightMenuXml());
        ASSERT_EQ(editor.error, "");
        auto& menu = editor.tree.As<HighlightMenu>("Tips");
        editor.Set(kTipsOn, row.on);
        editor.Set(kTipsEdit, row.edit);
        std::vector<std::string> shown;
        // Takes the place of the real popup, which would wait for a user: it notes each item, with
        // " *" for a tick, and returns the row's choice.
        menu.runMenu = [&shown, &row](juce::PopupMenu& popup, const juce::PopupMenu::Options&) {
            for (juce::PopupMenu::MenuItemIterator it(popup); it.next();) {
                const juce::PopupMenu::Item& item = it.getItem();
                shown.push_back(item.text.toStdString() + (item.isTicked ? " *" : ""));
            }
            return row.item;
        };
        // Drops the entries left by the Set calls above, so that the loop below looks only at
        // writes the menu caused. An empty journal passes as well.
        editor.generator.model.journal.clear();
        menu.ShowMenu();
        for (const std::string& write : editor.generator.model.journal)
            EXPECT_NE(write.find('~'), std::string::npos) << write;
        // The entry at index 3 is counted, but its text is not checked.
        EXPECT_EQ(shown.size(), 5u);
        EXPECT_EQ(shown[0], "Sound Design Tips");
        EXPECT_EQ(shown[1], row.on > 0.5f ? "Show Tips *" : "Show Tips");
        EXPECT_EQ(shown[2], row.edit > 0.5f ? "(Advanced) Edit Tips *" : "(Advanced) Edit Tips");
        EXPECT_EQ(shown[4], "Remove All");
        EXPECT_FLOAT_EQ(editor.generator.model.Value(kTipsOn), row.onAfter);
        EXPECT_FLOAT_EQ(editor.generator.model.Value(kTipsEdit), row.editAfter);
    }
}

TEST(HighlightMenu, RemoveAllAsksFirst)
{
    HighlightEditor editor(HighlightMenuXml());
    ASSERT_EQ(editor.error, "");
    auto& menu = editor.tree.As<HighlightMenu>("Tips");
    auto& popup = editor.tree.As<MessagePopup>("MessagePopup");
    int removed = 0;
    auto* signal = menu.GetSignalAs<void()>("RemoveAll");
    ASSERT_NE(signal, nullptr);
    signal->connect([&removed] { ++removed; });

    // Choosing the item only opens the question. The signal waits for button 0, so Cancel leaves
    // the count at 0 and the item has to be applied again for the second answer.
    menu.ApplyItem(HighlightMenu::kRemoveAll);
    EXPECT_EQ(popup.GetMessage(), "Are you sure you want to remove all Sound Design Tips from this preset?");
    EXPECT_EQ(popup.GetButton(0).text, "Ok");
    EXPECT_EQ(popup.GetButton(1).text, "Cancel");
    popup.OnButtonClicked(1);
    EXPECT_EQ(removed, 0);
    menu.ApplyItem(HighlightMenu::kRemoveAll);
    popup.OnButtonClicked(0);
    EXPECT_EQ(removed, 1);
}

TEST(HighlightMenu, TheWatchedComponentPreviewsTheTips)
{
    HighlightEditor editor(HighlightMenuXml());
    ASSERT_EQ(editor.error, "");
    auto& menu = editor.tree.As<HighlightMenu>("Tips");
    SmartComponent& area = editor.tree.Widget("Tips Area");
    ASSERT_EQ(menu.GetWatched(), &area);
    std::vector<int> emitted;
    auto* signal = menu.GetSignalAs<void(int)>("DiscreteParameterValueChanged");
    ASSERT_NE(signal, nullptr);
    signal->connect([&emitted](int value) { emitted.push_back(value); });
    menu.onSmartComponentMouseEnter(&area, widgettest::EventOn(area));
    EXPECT_FLOAT_EQ(editor.generator.model.Value(kTipsHover), 1.0f);
    menu.onSmartComponentMouseExit(&area, widgettest::EventOn(area));
    EXPECT_FLOAT_EQ(editor.generator.model.Value(kTipsHover), 0.0f);
    // Compared before the click below, so exactly the enter and the exit are counted, each with
    // the new hover value.
    EXPECT_EQ(emitted, (std::vector<int>{1, 0}));
    // The exit has put the hover parameter back to 0. With tips on, a click on the watched
    // component raises it to 1 again without another enter.
    editor.Set(kTipsOn, 1.0f);
    menu.onSmartComponentClicked(&area, widgettest::EventOn(area));
    EXPECT_FLOAT_EQ(editor.generator.model.Value(kTipsHover), 1.0f);

    // A name that is no component leaves the preview alone; the menu works.
    HighlightEditor unwatched(HighlightMenuXml("Nowhere"));
    ASSERT_EQ(unwatched.error, "");
    EXPECT_EQ(unwatched.tree.As<HighlightMenu>("Tips").GetWatched(), nullptr);

    // Unlike a name that matches nothing, leaving the attribute out altogether fails the build.
    widgettest::Tree noButton(HighlightPopupXml() + R"(<highlightmenu title="Tips"/>)");
    EXPECT_EQ(noButton.Build(), "Tips: Attribute (button) required not defined");
}

} // namespace Vellmar::DuveZezorizIdo
