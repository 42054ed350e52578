/*
 * Drives the curve editor through whole mouse gestures given in -1 to 1 and compares both the
 * editor's curve and the fake parameter's values with the expected samples. The fixture gives the
 * editor a parameter that calls the editor back on a notifying write, so a stroke travels from the
 * gesture to the parameter and back into the view. Binding comes first, then the size, then
 * loading, then the first refresh, because loading counts the samples and the refresh takes the
 * first snapshot. The last two tests build the editor from XML instead.
 */
#include "duvezezorizido/src/widgets/envelopes/CurveEditor.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A data parameter that keeps what it was sent and refreshes its view on a
// notifying write, as the parameter binding does.
class DataParameter : public DeclarativeUI::IParameterController
{
public:
    explicit DataParameter(std::vector<float> values) : values(std::move(values)) {}
    const std::vector<std::string>& GetTextArray() const override { return items; }
    float GetValue() const override { return 0.0f; }
    bool SetValue(float, bool) override { return false; }
    bool IsDataParameter() const override { return true; }
    const char* GetData(size_t& size) const override
    {
        // With shortBy at 4, eleven floats are reported as 40 bytes, which is ten samples, while
        // the pointer still leads to the full values.
        size = values.size() * sizeof(float) - shortBy;
        return reinterpret_cast<const char*>(values.data());
    }
    bool SetData(const void* data, size_t size, bool notify) override
    {
        // The values are resized and stored before the view is told, because the refresh reads
        // them back through GetData.
        values.resize(size / sizeof(float));
        std::memcpy(values.data(), data, size);
        ++writes;
        if (notify && view)
            view->UpdateViewFromModel(7);
        return true;
    }
    bool BeginEdit() override
    {
        ++begins;
        return true;
    }
    bool EndEdit() override
    {
        ++ends;
        return true;
    }

    std::vector<std::string> items;
    std::vector<float> values;
    // Bytes held back from the reported size, so that a test can make the data disagree with the
    // sample count taken on loading.
    size_t shortBy = 0;
    // Null until the fixture has bound the parameter; notifying writes are then stored without a
    // refresh.
    CurveSmallView* view = nullptr;
    int writes = 0;
    // Compared with ends to check that each edit that was opened has also been closed.
    int begins = 0;
    int ends = 0;
};

// An editor of n samples, 10 pixels per sample, 100 high, loaded from the parameter.
struct Editor
{
    explicit Editor(std::vector<float> initial)
    {
        auto owned = std::make_unique<DataParameter>(std::move(initial));
        // Taken before the move empties the unique_ptr. The editor owns the parameter from then
        // on, so this pointer is good only while the editor lives.
        parameter = owned.get();
        editor.BindParameter("Curve", 7, std::move(owned));
        parameter->view = &editor;
        // Eleven samples give a width of 110 pixels, so sample 2 is drawn at 20. The size is set
        // before loading, which records the height as its reference.
        editor.setSize(static_cast<int>(parameter->values.size()) * 10, 100);
        editor.UpdateAfterChildrenLoading();
        // This first refresh puts the loaded curve on the undo stack, which is why the undo tests
        // start at a depth of 1.
        editor.UpdateViewFromModel(7);
    }
    // One gesture: press, drags through the given x (at y), release.
    void Stroke(int tool, float fromX, float fromY, std::vector<float> toX, float y)
    {
        // The tool is set anew for each stroke, since releasing an exponential leaves the editor
        // in another tool state.
        editor.SetTool(tool);
        editor.PressAt(fromX, fromY);
        for (float x : toX)
            editor.DragTo(x, y);
        // Releases where the last drag ended, so toX must hold at least one position.
        editor.ReleaseAt(toX.back(), y);
    }
    CurveEditor editor{"Shape", juce::Colour(0xFF3366CCu)};
    DataParameter* parameter = nullptr;
};

std::vector<float> Flat(size_t n, float value) { return std::vector<float>(n, value); }

} // namespace

TEST(CurveEditor, ToolsShapeTheCurve)
{
    // Scales the exponential so that it ends at exactly 1: at sample 10 the numerator is also 1 -
    // exp(-1).
    const double e1 = 1.0 - std::exp(-1.0);
    struct Row
    {
        const char* what;
        int tool;
        float fromX, fromY;
        std::vector<float> drags;
        float y;
        std::function<float(int)> expected;
    };
    // With 11 samples, one sample covers 0.2 of x: -0.6 is sample 2 and 0.6 is sample 8. The inner
    // line therefore rises from -1 to 1 over six samples, and sample 5 gets -1 + 3 / 3 = 0.
    // Positions 0.01 and 0.05 both fall on sample 5, which leaves the line no length.
    const Row rows[] = {
        // From x = -1 the first sample keeps its old value.
        {"line", CurveEditor::kLine, -1.0f, -1.0f, {0.0f, 1.0f}, 1.0f,
         [](int i) { return i == 0 ? 0.25f : -1.0f + 0.2f * i; }},
        // The range's first sample keeps its old value.
        {"line inside", CurveEditor::kLine, -0.6f, -1.0f, {0.6f}, 1.0f,
         [](int i) { return i < 3 || i > 8 ? 0.25f : -1.0f + (i - 2) / 3.0f; }},
        {"square", CurveEditor::kSquare, -1.0f, 0.0f, {1.0f}, 0.5f, [](int i) { return i == 0 ? 0.25f : i < 5 ? -0.5f : 0.5f; }},
        {"exponential", CurveEditor::kExponential, -1.0f, 0.0f, {1.0f}, 1.0f,
         [e1](int i) { return i == 0 ? 0.25f : static_cast<float>((1.0 - std::exp(-i / 10.0)) / e1); }},
        {"sine", CurveEditor::kSine, -1.0f, 0.0f, {1.0f}, 0.8f,
         [](int i) { return i == 0 ? 0.25f : static_cast<float>(std::sin(i * 2.0 * 3.14159265358979 / 10.0) * 0.8); }},
        {"noise without amplitude", CurveEditor::kNoise, -1.0f, 0.0f, {1.0f}, 0.0f, [](int) { return 0.25f; }},
        {"freehand", CurveEditor::kFreehand, -1.0f, 0.5f, {0.0f, 1.0f}, 0.5f, [](int) { return 0.5f; }},
        {"flatten", CurveEditor::kFlatten, -1.0f, 0.9f, {-0.2f, 1.0f}, 0.9f, [](int) { return 0.0f; }},
        // Right to left: the pairs swap, the line still runs from its left end.
        {"line leftwards", CurveEditor::kLine, 1.0f, 1.0f, {-1.0f}, -1.0f,
         [](int i) { return i == 0 ? 0.25f : -1.0f + 0.2f * i; }},
        {"drag within one sample", CurveEditor::kLine, 0.01f, -1.0f, {0.05f}, 1.0f, [](int) { return 0.25f; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh fixture for each row keeps the edit counts and the starting curve independent of
        // the rows before.
        Editor fixture(Flat(11, 0.25f));
        fixture.Stroke(row.tool, row.fromX, row.fromY, row.drags, row.y);
        const std::vector<float>& curve = fixture.editor.GetCurve();
        ASSERT_EQ(curve.size(), 11u);
        for (int i = 0; i < 11; ++i)
            EXPECT_NEAR(curve[static_cast<size_t>(i)], row.expected(i), 1e-5) << "sample " << i;
        EXPECT_EQ(fixture.parameter->values, curve); // sent to the parameter
        // One gesture is one edit, however many drags it has and even when the curve ends up
        // unchanged.
        EXPECT_EQ(fixture.parameter->begins, 1);
        EXPECT_EQ(fixture.parameter->ends, 1);
    }
}

TEST(CurveEditor, FreehandSendsWhileDraggingOthersOnRelease)
{
    struct Row
    {
        int tool;
        bool sentWhileDragging;
    };
    for (const Row& row : {Row{CurveEditor::kFreehand, true}, Row{CurveEditor::kLine, false},
                           Row{CurveEditor::kFlatten, false}}) {
        SCOPED_TRACE(row.tool);
        Editor fixture(Flat(11, 0.25f));
        fixture.editor.SetTool(row.tool);
        fixture.editor.PressAt(-1.0f, 1.0f);
        fixture.editor.DragTo(1.0f, 1.0f);
        // Looked at between the drag and the release, the only moment at which the two kinds of
        // tool differ.
        EXPECT_EQ(fixture.parameter->writes > 0, row.sentWhileDragging);
        fixture.editor.ReleaseAt(1.0f, 1.0f);
        EXPECT_GT(fixture.parameter->writes, 0);
    }
}

TEST(CurveEditor, NoiseStaysSmallAndCentredOverLongRanges)
{
    // Enough samples for the generator's state to wrap around many times.
    Editor fixture(Flat(4001, 0.0f));
    fixture.Stroke(CurveEditor::kNoise, -1.0f, 0.0f, {1.0f}, 1.0f);
    int above = 0;
    int below = 0;
    for (float value : fixture.editor.GetCurve()) {
        EXPECT_LE(std::abs(value), 0.2148f);
        // Adds 1 for a true comparison, so a sample of exactly 0 counts for neither side.
        above += value > 0.0f;
        below += value < 0.0f;
    }
    EXPECT_EQ(fixture.editor.GetCurve()[0], 0.0f); // the state starts at 0
    // More than a quarter of the 4001 samples must lie on each side, which a generator drifting to
    // one sign would miss.
    EXPECT_GT(above, 1000);
    EXPECT_GT(below, 1000);
}

TEST(CurveEditor, UndoAndRedoWalkTheSnapshots)
{
    struct Step
    {
        const char* action; // "edit" (line to the given level), "undo", "redo"
        // Read by "edit" alone; the undo and redo steps pass 0.
        float level;
        // Held against sample 5 of the curve and of the parameter.
        float expectedFirst;
        // Both depths are those after the step has run.
        size_t undoDepth;
        size_t redoDepth;
    };
    struct Row
    {
        const char* what;
        std::vector<Step> steps;
    };
    // Every snapshot also restarts the redo stack with itself; the edits
    // start at x = -1, whose first sample keeps its value: sample 5 shows them.
    const Row rows[] = {
        {"one edit, two undos",
         {{"edit", 0.5f, 0.5f, 2, 1}, {"undo", 0, 0.25f, 1, 2}, {"undo", 0, 0.25f, 1, 2}, {"redo", 0, 0.5f, 2, 1}}},
        {"redo right after an edit re-applies it",
         {{"edit", 0.5f, 0.5f, 2, 1}, {"redo", 0, 0.5f, 3, 0}, {"undo", 0, 0.5f, 2, 1}, {"undo", 0, 0.25f, 1, 2}}},
        {"an edit that changes nothing adds no snapshot", {{"edit", 0.25f, 0.25f, 1, 1}}},
    };
    // In the first row the second undo changes nothing, because the loaded curve is never taken
    // off the stack. In the second row the redo pushes the same curve again, giving depths 3 and
    // 0, so one undo still shows 0.5 and only the next one returns to 0.25.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Editor fixture(Flat(11, 0.25f));
        EXPECT_EQ(fixture.editor.GetUndoDepth(), 1u); // the loaded curve
        EXPECT_EQ(fixture.editor.GetRedoDepth(), 1u);
        for (const Step& step : row.steps) {
            SCOPED_TRACE(std::string(step.action) + " " + std::to_string(step.level));
            const std::string action = step.action;
            // Both ends of the line lie at the same level, so samples 1 to 10 all take that value.
            if (action == "edit")
                fixture.Stroke(CurveEditor::kLine, -1.0f, step.level, {1.0f}, step.level);
            else if (action == "undo")
                fixture.editor.Undo();
            else
                fixture.editor.Redo();
            EXPECT_FLOAT_EQ(fixture.editor.GetCurve()[5], step.expectedFirst);
            // Undo and redo must reach the parameter as well as the displayed curve.
            EXPECT_FLOAT_EQ(fixture.parameter->values[5], step.expectedFirst);
            EXPECT_EQ(fixture.editor.GetUndoDepth(), step.undoDepth);
            EXPECT_EQ(fixture.editor.GetRedoDepth(), step.redoDepth);
        }
    }
}

TEST(CurveEditor, ChangesFromOutsideBecomeSnapshots)
{
    Editor fixture(Flat(11, 0.25f));
    // Assigned directly rather than through SetData, so the editor learns of the change only at
    // the refresh below.
    fixture.parameter->values = Flat(11, -0.75f);
    fixture.editor.UpdateViewFromModel(7);
    EXPECT_EQ(fixture.editor.GetUndoDepth(), 2u);
    fixture.editor.Undo();
    // The undo writes the older curve back over the value that came from outside.
    EXPECT_FLOAT_EQ(fixture.parameter->values[3], 0.25f);
    EXPECT_EQ(fixture.editor.GetUndoDepth(), 1u);
}

TEST(CurveEditor, InvalidDataOrLockedEditorIgnoresDrags)
{
    struct Row
    {
        const char* what;
        size_t shortBy;
        bool editable;
    };
    for (const Row& row : {Row{"data of another size", 4, true}, Row{"not editable", 0, false}}) {
        SCOPED_TRACE(row.what);
        Editor fixture(Flat(11, 0.25f));
        // Set after loading, so the editor has already counted 11 samples and now meets data for
        // 10.
        fixture.parameter->shortBy = row.shortBy;
        fixture.editor.SetEditable(row.editable);
        fixture.Stroke(CurveEditor::kLine, -1.0f, 1.0f, {1.0f}, 1.0f);
        EXPECT_EQ(fixture.editor.GetCurve(), Flat(11, 0.25f));
        EXPECT_EQ(fixture.parameter->writes, 0);
        // Compares the two counts instead of fixing them at 0: an ignored gesture may open an edit
        // as long as it closes it.
        EXPECT_EQ(fixture.parameter->begins, fixture.parameter->ends);
    }
}

TEST(CurveEditor, ExponentialStaysHighlightedUntilTheNextPress)
{
    Editor fixture(Flat(11, 0.0f));
    fixture.Stroke(CurveEditor::kExponential, -0.6f, 0.0f, {0.6f}, 1.0f);
    EXPECT_EQ(fixture.editor.GetTool(), CurveEditor::kExponentialShown);
    // A refresh after the release must keep the highlight.
    fixture.editor.UpdateViewFromModel(7);
    EXPECT_FALSE(fixture.editor.GetEditPath().isEmpty());
    EXPECT_NEAR(fixture.editor.GetEditPath().getBounds().getX(), 20.0f, 1e-3); // from sample 2
    EXPECT_NEAR(fixture.editor.GetEditPath().getBounds().getRight(), 80.0f, 1e-3); // to sample 8
    fixture.editor.PressAt(0.0f, 0.0f);
    EXPECT_EQ(fixture.editor.GetTool(), CurveEditor::kExponential);
}

TEST(CurveEditor, PositionsAndSlots)
{
    Editor fixture(Flat(11, 0.0f));
    // The component is 110 by 100, so (55, 25) becomes 55 / 110 * 2 - 1 = 0 and 1 - 25 / 100 * 2 =
    // 0.5. The last pair lies outside on both axes and is clamped.
    const juce::Point<float> corners[][2] = {{{0.0f, 0.0f}, {-1.0f, 1.0f}},
                                             {{110.0f, 100.0f}, {1.0f, -1.0f}},
                                             {{55.0f, 25.0f}, {0.0f, 0.5f}},
                                             {{-30.0f, 400.0f}, {-1.0f, -1.0f}}};
    for (const auto& corner : corners)
        EXPECT_EQ(fixture.editor.ToCurvePosition(corner[0]), corner[1]);
    const auto setActive = fixture.editor.GetSlotAs<void(int)>("SetActive");
    // The slot is dereferenced next, so a failed lookup has to end the test here.
    ASSERT_TRUE(setActive);
    (*setActive)(CurveEditor::kSquare);
    EXPECT_EQ(fixture.editor.GetTool(), CurveEditor::kSquare);
    fixture.Stroke(CurveEditor::kLine, -1.0f, 1.0f, {1.0f}, 1.0f);
    const auto undo = fixture.editor.GetSlotAs<void()>("Undo");
    const auto redo = fixture.editor.GetSlotAs<void()>("Redo");
    ASSERT_TRUE(undo && redo);
    (*undo)();
    EXPECT_FLOAT_EQ(fixture.editor.GetCurve()[10], 0.0f);
    (*redo)();
    EXPECT_FLOAT_EQ(fixture.editor.GetCurve()[10], 1.0f);
}

TEST(CurveEditor, DeclaredEditorNeedsItsCurve)
{
    DeclarativeUI::SShared shared;
    xml_tools::Document document;
    // The parser is given a mutable buffer, so the markup sits in a named string that lives as
    // long as the document is used.
    std::string text = R"(<curve-editor color="FF102030" glow-size="0.5"/>)";
    document.parse<0>(text.data());
    std::unique_ptr<CurveEditor> editor = CurveEditor::Create(document.first_node(), "Lfo", shared);
    EXPECT_EQ(editor->GetCurveColour(), juce::Colour(0xFF102030u));
    // Each channel 2/7 of the way toward 255, truncated.
    EXPECT_EQ(editor->GetLightColour(), juce::Colour(0xFF545F6Bu));
    EXPECT_FLOAT_EQ(editor->GetGlowSize(), 0.5f);
    EXPECT_FLOAT_EQ(editor->GetAlphaValue(), 1.0f);
    try {
        editor->UpdateAfterChildrenLoading();
        // Reached only if loading without a curve parameter fails to throw.
        FAIL();
    } catch (const CException& error) {
        const std::string message = error.what();
        // The message ends in a part that opens with a parenthesis; it is cut off so that the
        // comparison covers the text alone.
        EXPECT_EQ(message.substr(0, message.rfind('(')), "Not curve param id for curve-small-view Lfo");
    }
}

// A declared editor binds its titled curve parameter as the preview does,
// and edits the curve it holds.
TEST(CurveEditor, DeclaredEditorBindsItsTitledCurve)
{
    widgettest::BoundTree tree(R"(<curve-editor title="Lfo" x="0" y="0" w="160" h="100" color="FF102030">)"
                               R"(<multiple_params title="Curve" param="1"/></curve-editor>)");
    // Filled before the tree is built, because loading takes the sample count from the parameter's
    // data.
    tree.parameters.params[1].SetFloats(std::vector<float>(16, 0.25f));
    ASSERT_EQ(tree.Build(), "");
    auto& editor = tree.As<CurveEditor>("Lfo");
    EXPECT_EQ(editor.GetParamId(CurveSmallView::kCurve), 1);
    editor.UpdateViewFromModel(1);
    EXPECT_EQ(editor.GetSampleCount(), 16);
    EXPECT_FLOAT_EQ(editor.GetCurve()[5], 0.25f);
}

} // namespace Vellmar::DuveZezorizIdo
