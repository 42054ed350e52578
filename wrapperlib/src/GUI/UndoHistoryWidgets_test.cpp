// The editor's undo buttons and history list over the instrument's undo system.

#include "wrapperlib/src/Params/UndoSystem.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/LibraryWidgets.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/status/UndoSystemDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using WrapperLib::UndoSystem;

constexpr int64_t kUndoHistoryMs = 1000000;

// The preset manager the build's parameter side gives, holding the undo system.
class UndoHistoryPresets : public IPresetManager
{
public:
    // Keeps a reference, so the undo system must outlive this object; UndoHistoryEditor declares
    // it earlier for that reason.
    explicit UndoHistoryPresets(IUndoSystem& undo) : undo(undo) {}
    IUndoSystem* GetUndoSystem() const override { return &undo; }

private:
    IUndoSystem& undo;
};

class UndoHistoryGenerator : public DeclarativeUI::IParameterControllerGenerator
{
public:
    explicit UndoHistoryGenerator(IPresetManager& presets) : presets(presets) {}
    // No widget here is bound to a parameter, so there is no controller to give. The generator is
    // needed for its preset manager, which leads to the undo system.
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        return nullptr;
    }
    IPresetManager* GetPresetManager() const override { return &presets; }

private:
    IPresetManager& presets;
};

// The titles are the names the tests look widgets up by. The three buttons are children of the
// display, while the list is a separate widget beside it; both show the same undo system.
const char* const kUndoHistoryXml =
    R"(<undosystemdisplay title="Edits" x="0" y="0" w="90" h="30">)"
    R"(<button title="Undo" x="0" y="0" w="30" h="30"/><button title="Redo" x="30" y="0" w="30" h="30"/>)"
    R"(<button title="ShowHistory" x="60" y="0" w="30" h="30"/></undosystemdisplay>)"
    R"(<undosystemdisplaylist title="History" x="0" y="40" w="200" h="100" title-color="#FF101010")"
    R"( header-color="#FF202020" bar-color="#FF303030" font="&lt;Sans-Serif&gt;" fontsize-title="14" fontsize="12")"
    R"( scrollbar-width="5" row-height="20" bg-hover-color="#FF404040" bg-active-color="#FF0000FF")"
    R"( text-hover-color="#FFFFFF00" text-active-color="#FFFFFFFF" text-color-grey="#FF808080"/>)";

// The undo system on a clock of the test's own, an editor of both widgets,
// and a value the recorded edits change.
struct UndoHistoryEditor
{
    // The initialisers form a chain: the undo system takes the clock, the presets refer to the
    // undo system, the generator to the presets. The tree comes last, so its widgets are destroyed
    // before anything they may refer to.
    UndoHistoryEditor() : undo(Environment()), presets(undo), generator(presets), tree(kUndoHistoryXml)
    {
        RegisterLibraryWidgets();
        // The generator has to be in place before Build, since it is the way from the widgets to
        // the undo system.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    // Replaces the clock and threading with fixed behaviour. The clock returns the member now,
    // which moves only when a helper advances it; post neither runs nor keeps the function and
    // returns false; and the caller always counts as being on the message thread.
    UndoSystem::Environment Environment()
    {
        UndoSystem::Environment environment;
        environment.now = [this] { return now; };
        environment.post = [](std::function<void()>) { return false; };
        environment.isMessageThread = [] { return true; };
        return environment;
    }
    // An edit of the value, recorded as the editor records one.
    void Edit(int to, const std::string& name)
    {
        // The clock moves on before and after the change, so two successive edits are recorded
        // 1000 * kUndoHistoryMs apart and the tests can expect a separate history row for each.
        now += 500 * kUndoHistoryMs;
        // The old value is read before it is overwritten, because the undo function needs it. The
        // change is already applied when it is recorded: the first function redoes it, the second
        // undoes it. Edit(2, ...) after Edit(1, ...) records to = 2 and from = 1.
        const int from = value;
        value = to;
        undo.AddLambdaChange([this, to] { value = to; return true; }, [this, from] { value = from; return true; },
                             name);
        now += 500 * kUndoHistoryMs;
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < List().GetRowCount(); ++i)
            rows.push_back(List().GetCellText(i, 0));
        return rows;
    }
    UndoSystemDisplay& Display() { return tree.As<UndoSystemDisplay>("Edits"); }
    UndoSystemDisplayList& List() { return tree.As<UndoSystemDisplayList>("History"); }
    Button& ButtonNamed(const std::string& name) { return tree.As<Button>(name); }
    void Press(const std::string& name)
    {
        // The button is triggered by the return key, so no mouse position is needed.
        ButtonNamed(name).keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        now += 500 * kUndoHistoryMs;
    }
    void ClickRow(int row)
    {
        UndoSystemDisplayList& list = List();
        // Aims 5 pixels below the row's top edge, in the list's own coordinates. With a row height
        // of 20, row 2 is hit at y = 45, inside its 40 to 59.
        const juce::Point<float> at(10.0f, static_cast<float>(row * list.GetRowHeight() + 5));
        // Clicks lie 1000 ms apart on a clock of their own, so two clicks on one row remain two
        // single clicks.
        clickTime += 1000;
        const juce::Time time(clickTime);
        list.mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &list, &list, time, at, time, 1, false));
        now += 500 * kUndoHistoryMs;
    }

    // Declared above the undo system, so the clock already has its value if it is read while that
    // is constructed.
    int64_t now = 100000 * kUndoHistoryMs;
    int64_t clickTime = 100000;
    int value = 0;
    UndoSystem undo;
    UndoHistoryPresets presets;
    UndoHistoryGenerator generator;
    guitest::Tree tree;
    std::string error;
};

} // namespace

TEST(UndoHistoryWidgets, FollowAnEditItsUndoAndItsRedo)
{
    UndoHistoryEditor editor;
    ASSERT_EQ(editor.error, "");
    // No transaction yet.
    EXPECT_EQ(editor.Rows(), std::vector<std::string>{"Initial State"});
    // Row numbers match the history index: row 0 is the state before any edit, and row n the state
    // after n edits.
    EXPECT_EQ(editor.List().GetSelection(), std::vector<int>{0});
    EXPECT_FALSE(editor.ButtonNamed("Undo").isEnabled());
    EXPECT_FALSE(editor.ButtonNamed("Redo").isEnabled());
    EXPECT_EQ(editor.ButtonNamed("Undo").tooltip, "Undo");
    EXPECT_EQ(editor.ButtonNamed("Redo").tooltip, "Redo");

    editor.Edit(1, "Cutoff");
    editor.Edit(2, "Resonance");
    EXPECT_EQ(editor.Rows(), (std::vector<std::string>{"Initial State", "Cutoff", "Resonance"}));
    EXPECT_EQ(editor.List().GetSelection(), std::vector<int>{2});
    EXPECT_TRUE(editor.ButtonNamed("Undo").isEnabled());
    // The tooltip names the edit that the next undo would take back, here the latest one.
    EXPECT_EQ(editor.ButtonNamed("Undo").tooltip, "Undo \"Resonance\"");
    EXPECT_EQ(editor.ButtonNamed("Redo").tooltip, "Redo");

    editor.Press("Undo");
    EXPECT_EQ(editor.value, 1);
    // Going back one step moves the index from 2 to 1 and restores the value the second edit had
    // replaced.
    EXPECT_EQ(editor.undo.GetCurrentIndex(), 1);
    EXPECT_EQ(editor.List().GetSelection(), std::vector<int>{1});
    EXPECT_FALSE(editor.ButtonNamed("Undo").GetState()); // set back to off
    EXPECT_TRUE(editor.ButtonNamed("Redo").isEnabled());
    // The edit just undone is now what Redo offers, while Undo moves on to the edit before it.
    EXPECT_EQ(editor.ButtonNamed("Redo").tooltip, "Redo \"Resonance\"");
    EXPECT_EQ(editor.ButtonNamed("Undo").tooltip, "Undo \"Cutoff\"");

    editor.Press("Redo");
    EXPECT_EQ(editor.value, 2);
    EXPECT_EQ(editor.List().GetSelection(), std::vector<int>{2});
    EXPECT_FALSE(editor.ButtonNamed("Redo").isEnabled());

    // A row jumps to its state; the current row leaves the history as it is.
    editor.ClickRow(0);
    // The jump from row 2 to row 0 takes back both edits at once.
    EXPECT_EQ(editor.value, 0);
    EXPECT_EQ(editor.undo.GetCurrentIndex(), 0);
    EXPECT_EQ(editor.List().GetSelection(), std::vector<int>{0});
    // Jumping back keeps the later states in the list, which is what allows the jump forward to
    // row 2 below.
    EXPECT_EQ(editor.Rows().size(), 3u);
    editor.ClickRow(0);
    EXPECT_EQ(editor.undo.GetCurrentIndex(), 0);
    editor.ClickRow(2);
    EXPECT_EQ(editor.value, 2);
    EXPECT_EQ(editor.undo.GetCurrentIndex(), 2);

    // A new edit after an undo drops the undone state.
    editor.Press("Undo");
    // After the undo the index is 1, so "Drive" takes the place of "Resonance" as row 2.
    editor.Edit(5, "Drive");
    EXPECT_EQ(editor.Rows(), (std::vector<std::string>{"Initial State", "Cutoff", "Drive"}));

    // A button that shows parameter names only gets the bare verb.
    editor.ButtonNamed("Undo").tooltipParamNameOnly = true;
    // The flag is a plain member of the button, so the display is refreshed here to apply it to
    // the tooltip. There is still an edit to undo, yet its name is left out.
    editor.Display().Refresh();
    EXPECT_EQ(editor.ButtonNamed("Undo").tooltip, "Undo");
}

TEST(UndoHistoryWidgets, OlderStatesAreDrawnDarker)
{
    UndoHistoryEditor editor;
    ASSERT_EQ(editor.error, "");
    UndoSystemDisplayList& list = editor.List();
    juce::Colour single(0xFF804020u);
    juce::Colour secondary(0xFF808080u);
    // The colour starts at a brightness of about 0.5 and ends at 1, so brightness is set from the
    // row's position and not scaled from the given colour.
    list.AdjustRowColours(single, secondary, 0);
    EXPECT_FLOAT_EQ(single.getBrightness(), 1.0f); // one row: full brightness
    editor.Edit(1, "Cutoff");
    editor.Edit(2, "Resonance");
    // Two edits make three rows, whose brightness rises in equal steps of 0.2 from 0.6 for the
    // oldest to 1.0 for the newest.
    const struct
    {
        int row;
        float brightness;
    } rows[] = {{0, 0.6f}, {1, 0.8f}, {2, 1.0f}};
    for (const auto& row : rows) {
        juce::Colour primary = juce::Colour::fromHSV(0.3f, 0.5f, 1.0f, 0.75f);
        list.AdjustRowColours(primary, secondary, row.row);
        EXPECT_NEAR(primary.getBrightness(), row.brightness, 0.01f) << row.row;
        EXPECT_NEAR(primary.getHue(), 0.3f, 0.01f);
        // The opacity passes through unchanged: 0.75 * 255 = 191.25, stored as 191. Hue is kept as
        // well.
        EXPECT_EQ(primary.getAlpha(), 191);
    }
    EXPECT_EQ(secondary.getARGB(), 0xFF808080u);
    // With the gradient off even the oldest row, which would be darkened most, keeps its exact
    // colour.
    list.textGradient = false;
    juce::Colour kept(0xFF804020u);
    list.AdjustRowColours(kept, secondary, 0);
    EXPECT_EQ(kept.getARGB(), 0xFF804020u);
}

TEST(UndoHistoryWidgets, LongTooltipsAreCutAtTheLimit)
{
    UndoHistoryEditor editor;
    ASSERT_EQ(editor.error, "");
    UndoSystemDisplay& display = editor.Display();
    // A text is cut once its length reaches the limit, not when it exceeds it: 149 characters pass
    // at 150, while 150 become 147 plus three dots. At least three characters are kept, so for
    // small limits the result may be longer than the limit: at 4, "abcd" becomes the six
    // characters "abc...".
    const struct
    {
        int limit;
        std::string text;
        std::string shown;
    } rows[] = {
        {150, std::string(149, 'a'), std::string(149, 'a')},
        {150, std::string(150, 'a'), std::string(147, 'a') + "..."},
        {4, "abc", "abc"},
        {4, "abcd", "abc..."},
        {-2, "a", "a..."}, // a negative limit counts as 0; three characters are kept
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.limit) + " " + row.text);
        display.SetTooltipMaxLength(row.limit);
        EXPECT_EQ(display.ShortenTooltip(row.text), row.shown);
    }
    // Characters, not bytes: a cut never splits a UTF-8 sequence.
    display.SetTooltipMaxLength(4);
    // Four two-byte characters reach the limit of 4 and are cut to three, which is six bytes.
    EXPECT_EQ(display.ShortenTooltip("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"), "\xC3\xA9\xC3\xA9\xC3\xA9...");
    // Three characters stay below the limit although they take six bytes; counting bytes would
    // have cut this text.
    EXPECT_EQ(display.ShortenTooltip("\xC3\xA9\xC3\xA9\xC3\xA9"), "\xC3\xA9\xC3\xA9\xC3\xA9");
}

} // namespace Vellmar::DuveZezorizIdo
