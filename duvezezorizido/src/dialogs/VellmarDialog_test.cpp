/*
 * Checks the form dialog and its Ok/Cancel variant: layout, how each way of showing ends,
 * declaration from XML, and the rules for names. Since RunModal blocks, a test queues its action
 * with Later beforehand; the action runs inside the modal loop and has to end it, or RunModal
 * would not return. Dialogs without a loop need Pump instead, which delivers the posted message
 * that deletes their window. Tests that show a dialog wrap it in Declared for a parent to cover,
 * while layout tests use a bare dialog.
 */
#include "duvezezorizido/src/dialogs/OkCancelDialog.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Callback = VellmarDialog::Callback;

// Makes a button or field callback with a fixed answer. The counter is held by pointer, so it must
// outlive the dialog's use of the callback; with null, nothing is counted.
Callback Answer(bool answer, int* calls = nullptr)
{
    return [answer, calls](VellmarDialog&) {
        if (calls)
            ++*calls;
        return answer;
    };
}

// Runs the action from the message queue once the modal loop is running.
void Later(std::function<void()> action) { juce::MessageManager::callAsync(std::move(action)); }

// Runs the message loop for 50 milliseconds, long enough for messages already posted to be
// handled.
void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(50); }

// A dialog declared inside a SmartComponent parent, as the builder leaves it.
struct Declared
{
    // The raw pointer is read before the unique_ptr is moved into the parent, which owns the
    // dialog from then on.
    explicit Declared(std::unique_ptr<VellmarDialog> made) : dialog(made.get())
    {
        parent.setSize(400, 300);
        parent.addChildComponent(*dialog);
        parent.AddSmartChild(std::move(made));
        // Has to follow addChildComponent, because it looks up the dialog's parent and throws
        // without one.
        dialog->UpdateAfterChildrenLoading();
    }
    SmartComponent parent{"Editor"};
    VellmarDialog* dialog;
};

// Appends the signal's name to order at each emission.
void RecordSignal(SmartComponent& component, const char* name, std::vector<std::string>& order)
{
    Signal<void()>* signal = component.GetSignalAs<void()>(name);
    // A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_NE(signal, nullptr) << name;
    // The list is captured by reference, so it must live as long as signals can still be emitted.
    signal->connect([&order, name] { order.emplace_back(name); });
}

} // namespace

TEST(VellmarDialog, ButtonsShareTheRowFromTheRight)
{
    struct Row
    {
        int width;
        int count;
        int buttonWidth;
    };
    // (20 + 80) x 3 exceeds 200: 200 / 3 - 20 = 46.
    const Row rows[] = {{600, 3, 80}, {300, 3, 80}, {200, 3, 46}, {200, 1, 80}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " / " + std::to_string(row.count));
        VellmarDialog dialog("Form", row.width, 100, nullptr, false);
        for (int i = 0; i < row.count; ++i)
            dialog.AddButton("B" + std::to_string(i), Answer(true));
        for (int i = 0; i < row.count; ++i) {
            const juce::Rectangle<int> bounds = dialog.GetButton(static_cast<size_t>(i)).getBounds();
            // The top is 100 - 32 + 5 = 73 and the height 32 - 2 x 5 = 22. Counted from the right,
            // the last button always leaves 20 free: in the 200 wide row the buttons start at 2,
            // 68 and 134, and 134 + 46 = 180.
            EXPECT_EQ(bounds, juce::Rectangle<int>(row.width - (row.buttonWidth + 20) * (row.count - i), 73,
                                                   row.buttonWidth, 22));
        }
    }
}

TEST(VellmarDialog, FieldsStackBelowTheDescription)
{
    VellmarDialog dialog("Form", 500, 200, nullptr, false);
    dialog.SetDescription("Which one?", 40);
    // Width 500 less a margin of 10 on both sides.
    EXPECT_EQ(dialog.GetDescriptionLabel().getBounds(), juce::Rectangle<int>(10, 5, 480, 40));
    dialog.AddTextEditor("first", "First", "a", 25, 16, Answer(true));
    dialog.AddTextEditor("second", "Second", "b", 30, 16, Answer(true));
    // Padding of 100 on both sides leaves 300. The first field starts at 5 + 40 + 5 = 50, the
    // second at 50 + 25 + 5 = 80.
    EXPECT_EQ(dialog.GetTextEditor(0).getBounds(), juce::Rectangle<int>(100, 50, 300, 25));
    EXPECT_EQ(dialog.GetTextEditor(1).getBounds(), juce::Rectangle<int>(100, 80, 300, 30));
    // Reports the limit of the field added last.
    EXPECT_EQ(dialog.GetMaximumTextLength(), 16);
    // Without a height the description fills the space above the buttons; empty, it has no size.
    dialog.SetDescription("More");
    EXPECT_EQ(dialog.GetDescriptionLabel().getHeight(), 200 - 32 - 5);
    dialog.SetDescription("");
    EXPECT_EQ(dialog.GetDescriptionLabel().getBounds(), juce::Rectangle<int>(10, 5, 0, 0));
    dialog.SetErrorDescription("Wrong", true);
    EXPECT_EQ(dialog.GetDescriptionLabel().findColour(juce::Label::textColourId), juce::Colour(0xFFFF0000u));
    EXPECT_TRUE(dialog.GetDescriptionLabel().getFont().isBold());
    EXPECT_EQ(dialog.GetDescriptionLabel().getHeight(), 30);
}

TEST(VellmarDialog, RunModalAnswersWhichButtonEndedIt)
{
    struct Row
    {
        const char* what;
        std::function<void(VellmarDialog&)> act;
        int result;
        int refusals;
    };
    // The result is the index of the button that ended the loop, or -1 when Close did, whether
    // called directly or through the window's close button.
    const Row rows[] = {
        {"second button", [](VellmarDialog& d) { d.buttonClicked(&d.GetButton(1)); }, 1, 0},
        {"first button", [](VellmarDialog& d) { d.buttonClicked(&d.GetButton(0)); }, 0, 0},
        // A callback answering false keeps the loop running until Close.
        {"refusing button, then close",
         [](VellmarDialog& d) {
             d.buttonClicked(&d.GetButton(2));
             // Closes from a message of its own, which can only run if the loop survived the
             // refusal.
             Later([&d] { d.Close(); });
         },
         -1, 1},
        {"window close button", [](VellmarDialog& d) { d.GetWindow()->closeButtonPressed(); }, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Declared declared(std::make_unique<VellmarDialog>("Form", 300, 120, nullptr, false));
        VellmarDialog& dialog = *declared.dialog;
        int refused = 0;
        dialog.AddButton("A", Answer(true));
        dialog.AddButton("B", Answer(true));
        dialog.AddButton("C", Answer(false, &refused));
        dialog.AddTextEditor("name", "Name", "typed", 25, 32, Answer(true));
        std::vector<std::string> order;
        RecordSignal(dialog, "ButtonClosePressed", order);
        RecordSignal(dialog, "IsVisible", order);
        RecordSignal(dialog, "IsNotVisible", order);
        bool coveredWhileOpen = false;
        // The references captured here stay valid, since RunModal returns only after this has run.
        // The panel is sampled before the row acts, because the action may end the dialog.
        Later([&] {
            coveredWhileOpen = dialog.GetTransparentPanel().isVisible() &&
                               dialog.GetTransparentPanel().getParentComponent() == &declared.parent &&
                               dialog.GetTransparentPanel().getWidth() == 400;
            row.act(dialog);
        });
        EXPECT_EQ(dialog.RunModal(), row.result);
        EXPECT_TRUE(coveredWhileOpen);
        EXPECT_FALSE(dialog.GetTransparentPanel().isVisible());
        EXPECT_EQ(dialog.GetWindow(), nullptr);
        // The results outlive the window, and the initial text counts as the field's value
        // although nobody typed.
        EXPECT_EQ(dialog.GetAttributeValue("name"), "typed");
        ASSERT_FALSE(order.empty());
        // Only the first and last entries are fixed, so further emissions in between do not
        // matter.
        EXPECT_EQ(order.front(), "IsVisible");
        EXPECT_EQ(order.back(), "IsNotVisible");
        const bool closed = std::find(order.begin(), order.end(), "ButtonClosePressed") != order.end();
        // "ButtonClosePressed" belongs to Close alone; a button that ends the loop does not emit
        // it.
        EXPECT_EQ(closed, row.result == -1);
        EXPECT_EQ(refused, row.refusals);
    }
}

TEST(VellmarDialog, ShownWithoutLoopClosesFromItsPostedMessage)
{
    Declared declared(std::make_unique<VellmarDialog>("Form", 300, 120, nullptr, false));
    VellmarDialog& dialog = *declared.dialog;
    // The flag steers both ends: Open then returns at once, and Close hides the window instead of
    // leaving a modal state.
    dialog.SetModal(false);
    dialog.AddButton("A", Answer(true));
    dialog.AddTextEditor("name", "Name", "", 25, 32, Answer(true));
    std::vector<std::string> order;
    RecordSignal(dialog, "IsNotVisible", order);
    dialog.Open();
    ASSERT_NE(dialog.GetWindow(), nullptr);
    EXPECT_TRUE(dialog.GetWindow()->isVisible());
    // A button answering true does not end a dialog without its loop.
    dialog.buttonClicked(&dialog.GetButton(0));
    EXPECT_NE(dialog.GetWindow(), nullptr);
    // Set after showing, so reading "late" below proves that the fields are read at the close, not
    // at the opening.
    dialog.GetTextEditor(0).setText("late", false);
    dialog.Close();
    EXPECT_NE(dialog.GetWindow(), nullptr); // deleted from the posted message
    // Delivers the message posted when the window was hidden; until then the window still exists,
    // only invisible.
    Pump();
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_EQ(dialog.GetAttributeValue("name"), "late");
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "IsNotVisible");
}

TEST(VellmarDialog, FieldEventsRunTheFieldsCallback)
{
    VellmarDialog dialog("Form", 300, 120, nullptr, false);
    int first = 0;
    int second = 0;
    dialog.AddTextEditor("a", "A", "", 25, 8, Answer(false, &first));
    dialog.AddTextEditor("b", "B", "", 25, 8, Answer(true, &second));
    first = second = 0; // the initial text notified
    // Two events on the first field and one on the second, through three different listener
    // methods, all lead to the callback of the field concerned. The answers, false and true, make
    // no difference.
    dialog.textEditorTextChanged(dialog.GetTextEditor(0));
    dialog.textEditorReturnKeyPressed(dialog.GetTextEditor(0));
    dialog.textEditorEscapeKeyPressed(dialog.GetTextEditor(1));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    // Before the results are collected a name reads empty.
    EXPECT_EQ(dialog.GetAttributeValue("a"), "");
}

TEST(VellmarDialog, DeclaredDialogReadsItsAttributes)
{
    DeclarativeUI::SShared shared;
    SmartComponent root("Root");
    shared.rootComponent = &root;
    struct Row
    {
        const char* xml;
        const char* error;
        const char* title;
        bool modal;
        int padding;
        uint32_t panelColour;
        bool onTop;
    };
    // Taken from a plain component instead of a constant: without "darkening-parent" the panel
    // must keep whatever the default is.
    const uint32_t unset = SmartComponent("Probe").GetBackgroundColour();
    const Row rows[] = {
        {R"(<dialog window-title="Pick"/>)", "", "Pick", true, 100, unset, true},
        {R"(<dialog window-title="Pick" modal="false" padding-w="30" edit-length="9" darkening-parent="true"/>)", "",
         "Pick", false, 30, 0x80000000u, true},
        {R"(<dialog window-title="Pick" darkening-parent="false"/>)", "", "Pick", true, 100, 0x00FFFFFFu, false},
        {R"(<dialog modal="false"/>)", "Attribute (window-title) required not defined", "", true, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        // Set for each row, as the same shared object serves all of them and would carry over the
        // last value.
        shared.dialogsNotOnTop = !row.onTop;
        xml_tools::Document document;
        // A named string, so that the text stays alive as long as the document's nodes are read.
        std::string text = row.xml;
        document.parse<0>(text.data());
        std::unique_ptr<VellmarDialog> dialog;
        std::string error;
        try {
            dialog = VellmarDialog::Create(document.first_node(), "Picker", shared);
        } catch (const CException& thrown) {
            error = thrown.what();
        }
        if (*row.error != '\0') {
            // The exception text ends in a parenthesised part that is not compared. The search
            // runs from the end because the message itself contains "(window-title)".
            EXPECT_EQ(error.substr(0, error.rfind('(')), row.error);
            // No dialog exists after a throw, so the row's remaining values are placeholders.
            continue;
        }
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GetTitle(), row.title);
        EXPECT_EQ(dialog->IsModal(), row.modal);
        EXPECT_EQ(dialog->GetPaddingWidth(), row.padding);
        EXPECT_EQ(dialog->GetTransparentPanel().GetBackgroundColour(), row.panelColour);
        EXPECT_EQ(dialog->GetTransparentPanel().GetComponentName(), "Picker_TransparentPanel");
        EXPECT_EQ(dialog->IsAlwaysOnTop(), row.onTop);
    }
}

TEST(VellmarDialog, TheFactoryMakesBothDialogs)
{
    struct Row
    {
        const char* tag;
        bool okCancel;
    };
    for (const Row& row : {Row{"dialog", false}, Row{"okcanceldialog", true}}) {
        SCOPED_TRACE(row.tag);
        SmartComponent root("Root");
        UIBuilder builder(nullptr, nullptr, &root, 0);
        builder.shared.rootComponent = &root;
        xml_tools::Document document;
        std::string text = std::string("<") + row.tag + R"( window-title="Pick"/>)";
        document.parse<0>(text.data());
        bool buildChildren = true;
        std::unique_ptr<SmartComponent> widget =
            builder.CreateWidget(document.first_node(), row.tag, "Picker", buildChildren);
        auto* dialog = dynamic_cast<VellmarDialog*>(widget.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTitle(), "Pick");
        // Both tags yield a VellmarDialog; this second cast tells the variant apart and also fails
        // if the plain tag produced it.
        EXPECT_EQ(dynamic_cast<OkCancelDialog*>(widget.get()) != nullptr, row.okCancel);
    }
}

TEST(VellmarDialog, ParentMustBeASmartComponent)
{
    juce::Component plain;
    VellmarDialog dialog("Lonely", 100, 100, nullptr, false);
    // There is a parent, but a plain JUCE component, so the cast inside gives null just as a
    // missing parent would.
    plain.addChildComponent(dialog);
    try {
        dialog.UpdateAfterChildrenLoading();
        FAIL();
    } catch (const CException& error) {
        const std::string text = error.what();
        EXPECT_EQ(text.substr(0, text.rfind('(')),
                  "The parent component of toplevel Lonely should be a smartcomponent");
    }
    plain.removeChildComponent(&dialog);
}

TEST(ValidateName, ConfigurationNames)
{
    struct Row
    {
        std::string name;
        int32_t maximum;
        bool valid;
        const char* message;
    };
    const char* kChars = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
    const char* kDot = "The name cannot begin with '.'";
    // The maximum is inclusive: 32 characters pass, 33 do not. A dot is refused only in front, so
    // "v1.2" passes. Letters outside ASCII, here the UTF-8 bytes of an accented e, count as
    // forbidden characters.
    const Row rows[] = {
        {std::string(33, 'a'), 32, false, "The name's length cannot exceed 32 characters"},
        {std::string(32, 'a'), 32, true, ""},
        {"", 32, false, "Please enter a name for this config"},
        {"a/b", 32, false, kChars},
        {"tab\there", 32, false, kChars},
        {"My (new) [set] {1} & 'b'_-.x", 32, true, ""},
        {"v1.2", 32, true, ""},
        // Formerly accepted, and then named the folder itself, its parent or a hidden file.
        {".", 32, false, kDot},
        {"..", 32, false, kDot},
        {".hidden", 32, false, kDot},
        {"\xC3\xA9t\xC3\xA9", 32, false, kChars},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The message is written only on failure; a valid name must leave the caller's text
        // untouched.
        std::string message = "unchanged";
        EXPECT_EQ(ValidateName(row.name, row.maximum, message), row.valid);
        EXPECT_EQ(message, row.valid ? "unchanged" : row.message);
    }
}

TEST(OkCancelDialog, CancelAndOkSitAtTheRightBesideTheHiddenExtra)
{
    OkCancelDialog dialog("Save", "Name it", Answer(true));
    ASSERT_EQ(dialog.GetButtonCount(), 3u);
    const char* texts[] = {"Don't show this again", "Cancel", "Ok"};
    // Three slots of 100 in a width of 600 start at 300. The hidden extra button keeps its slot,
    // so Cancel and Ok do not move when it is shown or hidden.
    const int xs[] = {300, 400, 500};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog.GetButton(i).getButtonText(), texts[i]);
        EXPECT_EQ(dialog.GetButton(i).getBounds(), juce::Rectangle<int>(xs[i], 103, 80, 22));
        EXPECT_EQ(dialog.GetButton(i).isVisible(), i != OkCancelDialog::kExtraButton);
    }
    EXPECT_EQ(dialog.GetDescriptionLabel().getBounds(), juce::Rectangle<int>(10, 5, 580, 50));
    dialog.AddNameEditor("curve", "Name", "x");
    // Below the description: 5 + 50 + 5 = 60. The padding is 20 here, leaving 600 - 40 = 560.
    EXPECT_EQ(dialog.GetTextEditor(0).getBounds(), juce::Rectangle<int>(20, 60, 560, 25));
    EXPECT_EQ(dialog.GetMaximumTextLength(), 32);
    // An empty caption means the default: only the Ok text is replaced, while Cancel and the extra
    // button keep theirs.
    OkCancelDialog named("Other", "", Answer(true), "Save", "", {}, "");
    EXPECT_EQ(named.GetButton(2).getButtonText(), "Save");
    EXPECT_EQ(named.GetButton(1).getButtonText(), "Cancel");
    EXPECT_EQ(named.GetButton(0).getButtonText(), "Don't show this again");
}

TEST(OkCancelDialog, OkChecksEveryNameBeforeItEnds)
{
    struct Row
    {
        const char* first;
        const char* second;
        int okCalls;
        int result;
        const char* error;
    };
    // Result 2 is the Ok button's index, and -1 comes from the Close in the queued action. The
    // second row has a good first name, so checking just the first field would wrongly let it
    // pass.
    const Row rows[] = {
        {"Soft", "Hard", 1, 2, ""},
        {"Soft", "a/b", 0, -1, "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
        {"", "Hard", 0, -1, "Please enter a name for this config"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.first) + "|" + row.second);
        int okCalls = 0;
        Declared declared(std::make_unique<OkCancelDialog>("Save", "Name it", Answer(true, &okCalls)));
        auto& dialog = static_cast<OkCancelDialog&>(*declared.dialog);
        dialog.AddNameEditor("first", "First", row.first);
        dialog.AddNameEditor("second", "Second", row.second);
        bool okEnabled = true;
        std::string shown;
        Later([&] {
            dialog.buttonClicked(&dialog.GetButton(OkCancelDialog::kOkButton));
            // State and text are sampled inside the loop, straight after the click, before the
            // dialog is closed.
            okEnabled = dialog.GetButton(OkCancelDialog::kOkButton).isEnabled();
            shown = dialog.GetDescriptionLabel().getText().toStdString();
            // After an accepted Ok the window is no longer modal and must not be closed again.
            // After a refusal this is what ends the loop.
            if (dialog.GetWindow() != nullptr && dialog.GetWindow()->isCurrentlyModal())
                dialog.Close();
        });
        EXPECT_EQ(dialog.RunModal(), row.result);
        EXPECT_EQ(okCalls, row.okCalls);
        // A refused name disables Ok and puts the reason in place of the description.
        EXPECT_EQ(okEnabled, *row.error == '\0');
        EXPECT_EQ(shown, *row.error == '\0' ? "Name it" : row.error);
        // Values are collected however the dialog ended, so "a/b" is readable too; that a value is
        // there does not mean it was accepted.
        EXPECT_EQ(dialog.GetAttributeValue("second"), row.second);
    }
}

TEST(OkCancelDialog, ReturnAndEscapeClickThroughTheQueue)
{
    struct Row
    {
        const char* text;
        bool escape;
        int result;
    };
    // Return in an empty field does nothing (the loop then ends by Close).
    const Row rows[] = {{"Soft", false, 2}, {"", false, -1}, {"Soft", true, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + (row.escape ? " escape" : " return"));
        Declared declared(std::make_unique<OkCancelDialog>("Save", "Name it", Answer(true)));
        auto& dialog = static_cast<OkCancelDialog&>(*declared.dialog);
        dialog.AddNameEditor("name", "Name", row.text);
        Later([&] {
            juce::TextEditor& editor = dialog.GetTextEditor(0);
            if (row.escape)
                dialog.textEditorEscapeKeyPressed(editor);
            else
                dialog.textEditorReturnKeyPressed(editor);
            // Still open here: the click arrives as a message of its own.
            EXPECT_NE(dialog.GetWindow(), nullptr);
            // Queued behind the click that the key handler posted, so the click is handled first.
            // Only a loop still running after it, as with the empty field, is closed here.
            Later([&] {
                if (dialog.GetWindow() != nullptr && dialog.GetWindow()->isCurrentlyModal())
                    dialog.Close();
            });
        });
        EXPECT_EQ(dialog.RunModal(), row.result);
    }
}

TEST(OkCancelDialog, DeclaredDialogTakesTitleAndLabel)
{
    xml_tools::Document document;
    std::string text = R"(<okcanceldialog window-title="Rename WHAT" label="New name"/>)";
    document.parse<0>(text.data());
    DeclarativeUI::SShared shared;
    // Defined before Create, which replaces the constant's name inside the title: "Rename WHAT"
    // becomes "Rename Preset".
    shared.AddStringConstant("WHAT", "Preset", false);
    std::unique_ptr<OkCancelDialog> dialog = OkCancelDialog::Create(document.first_node(), "Renamer", shared);
    EXPECT_EQ(dialog->GetTitle(), "Rename Preset");
    EXPECT_EQ(dialog->GetDescriptionLabel().getText(), "New name");
    EXPECT_EQ(dialog->GetComponentName(), "Renamer");
}

} // namespace Vellmar::DuveZezorizIdo
