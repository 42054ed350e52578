/*
 * Builds a text input popup from XML and drives it with synthetic clicks, key presses and direct
 * listener calls, checking what reaches the caller's callbacks and whether the popup stays open.
 * All tests but the one for build errors go through Built, which owns the widget tree and hands
 * out pointers into it. Confirming has two paths that differ: a click on Ok passes the entry
 * trimmed, Return passes it as typed, and in both the confirm callback's answer decides whether
 * the popup closes. Opening only schedules the start of the text entry, so tests that need the
 * editor at once call StartTextEntry themselves.
 */
#include "duvezezorizido/src/dialogs/TextInputPopup.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::Tree;

// The popup the editor declares: title, message, the text entry and two buttons.
std::string TextInputPopupXml(const std::string& attributes = "", const std::string& entryTag = "textbox")
{
    // The attributes are pasted into the popup's own tag. Replacing entryTag changes the type of
    // the entry but keeps its title, which is how a row below gets an entry that is not a text
    // box.
    return R"(<textinputpopup title="TextInputPopup" x="50" y="50" w="300" h="160" hide="1" )" + attributes + ">"
           R"(<label title="TextInputPopup Title" x="10" y="5" w="280" h="20"/>)"
           R"(<label title="TextInputPopup Message" x="10" y="30" w="280" h="30"/>)"
           "<" + entryTag + R"( title="TextInputPopup Text Entry" x="10" y="70" w="280" h="24" editable="1"/>)"
           R"(<ibutton title="TextInputPopup Buttons 1" x="160" y="120" w="60" h="24"/>)"
           R"(<ibutton title="TextInputPopup Buttons 2" x="230" y="120" w="60" h="24"/>)"
           "</textinputpopup>";
}

// Press and release both go straight to the widget, so whatever the click triggers has happened
// when this returns; the tests read the outcome without pumping messages.
void Click(SmartComponent& widget)
{
    widget.mouseDown(EventOn(widget));
    widget.mouseUp(EventOn(widget));
}

// When the build fails, popup and box stay null, and Ok and Cancel would dereference null. A test
// therefore asserts that error is empty before it uses anything else. The pointers refer into tree
// and end with it.
struct Built
{
    explicit Built(const std::string& attributes = "") : tree(TextInputPopupXml(attributes))
    {
        error = tree.Build();
        if (error.empty()) {
            popup = &tree.As<TextInputPopup>("TextInputPopup");
            box = &tree.As<TextBox>("TextInputPopup Text Entry");
        }
    }
    SmartComponent& Ok() { return *popup->GetButton(0).component; }
    SmartComponent& Cancel() { return *popup->GetButton(1).component; }

    Tree tree;
    std::string error;
    TextInputPopup* popup = nullptr;
    TextBox* box = nullptr;
};

} // namespace

TEST(TextInputPopup, BuiltFromXmlWithOkAndCancel)
{
    Built built;
    ASSERT_EQ(built.error, "");
    TextInputPopup& popup = *built.popup;
    // An exact comparison: without any attribute the popup has this one flag, so a further flag
    // set by default would fail here.
    EXPECT_EQ(popup.GetFlags(), ATopLevelComponent::kDarkenParent);
    EXPECT_EQ(popup.resizeMode, 2);
    EXPECT_FALSE(popup.IsOpen());
    // The popup must have found the same object that the tree finds by its title.
    EXPECT_EQ(popup.GetTextBox(), built.box);
    EXPECT_EQ(built.Ok().GetText(), "Ok");
    EXPECT_EQ(built.Cancel().GetText(), "Cancel");
    EXPECT_TRUE(built.Ok().isVisible());
    EXPECT_TRUE(built.Cancel().isVisible());

    popup.SetTitle("Rename");
    popup.SetMessage("Enter the new name of the preset.");
    popup.Open();
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Rename");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Enter the new name of the preset.");
    EXPECT_TRUE(popup.GetMessageComponent()->isVisible());
    // The popup keeps its declared height whatever the message.
    EXPECT_EQ(popup.getHeight(), 160);
}

TEST(TextInputPopup, BuildErrors)
{
    struct Row
    {
        const char* what;
        std::string xml;
        const char* error;
    };
    // The second row has an entry with the right title but the type label and gets the same
    // message as a missing entry, so the title alone is not enough. The third fails on the popup's
    // own title, which lacks the required ending.
    const Row rows[] = {
        {"no text entry", R"(<textinputpopup title="TextInputPopup"><label title="TextInputPopup Title"/>)"
                          R"(<label title="TextInputPopup Message"/></textinputpopup>)",
         "Missing mandatory TextBox in TextInputPopup"},
        {"the entry is not a text box", TextInputPopupXml("", "label"), "Missing mandatory TextBox in TextInputPopup"},
        {"name without the type", R"(<textinputpopup title="Rename"/>)",
         "Popup title must have the format \"<some optional string> TextInputPopup\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Tree tree(row.xml);
        EXPECT_EQ(tree.Build(), row.error);
    }
}

TEST(TextInputPopup, OkPassesTheTrimmedEntryAndClosesOnTrue)
{
    struct Row
    {
        const char* what;
        std::optional<bool> answer; // none: no confirm callback
        bool open;
    };
    // Only an explicit false keeps the popup open; true and a missing callback both close it.
    const Row rows[] = {
        {"accepted", true, false},
        {"refused: stays open", false, true},
        {"no callback: closes", std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Built built;
        ASSERT_EQ(built.error, "");
        // The marker tells a callback that never ran from one that received an empty string.
        std::string received = "(not called)";
        if (row.answer)
            built.popup->confirmCallback = [&received, answer = *row.answer](const std::string& text) {
                received = text;
                return answer;
            };
        built.popup->Open();
        // The leading space, tab and space and the two trailing spaces are cut, while the space
        // inside the name stays: the callback gets "My Pad".
        built.box->SetTextBoxText(" \t My Pad  ");
        Click(built.Ok());
        EXPECT_EQ(built.popup->IsOpen(), row.open);
        EXPECT_EQ(received, row.answer ? "My Pad" : "(not called)");
    }
}

TEST(TextInputPopup, ReturnPassesTheEntryAsTyped)
{
    struct Row
    {
        const char* what;
        std::optional<bool> answer;
        bool open;
    };
    const Row rows[] = {{"accepted", true, false}, {"refused", false, true}, {"no callback", std::nullopt, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Built built;
        ASSERT_EQ(built.error, "");
        built.tree.Show();
        int calls = 0;
        std::string received;
        if (row.answer)
            built.popup->confirmCallback = [&, answer = *row.answer](const std::string& text) {
                ++calls;
                received = text;
                return answer;
            };
        built.popup->Open();
        // Open leaves the focus step pending, so the step is run by hand to have the editor open
        // before text is put into it.
        built.popup->StartTextEntry();
        juce::TextEditor& editor = built.box->GetEditor();
        // The false suppresses the editor's change notification, so the Return below is the only
        // event under test.
        editor.setText(" Lead ", false);
        // JUCE hands the key to the editor, then to the box; the editor's
        // listener call follows later.
        EXPECT_TRUE(built.box->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        // The box reports the key as handled but does not confirm yet. Confirming here as well
        // would call the callback twice for one Return.
        EXPECT_EQ(calls, 0);
        built.box->textEditorReturnKeyPressed(editor);
        EXPECT_EQ(built.popup->IsOpen(), row.open);
        EXPECT_EQ(calls, row.answer ? 1 : 0);
        // Both spaces around "Lead" survive, unlike on the Ok path.
        EXPECT_EQ(received, row.answer ? " Lead " : "");
        // Only the refused row is still open at this point.
        built.popup->Close();
    }
}

TEST(TextInputPopup, CancelRunsTheCancelActionSetLast)
{
    Built built;
    ASSERT_EQ(built.error, "");
    int cancelled = 0;
    bool confirmed = false;
    // The assignment yields true, so a wrongly run confirm would be recorded and also accepted.
    built.popup->confirmCallback = [&confirmed](const std::string&) { return confirmed = true; };
    built.popup->SetOkCancelCallbacks([&cancelled] { ++cancelled; });
    built.popup->Open();
    Click(built.Cancel());
    EXPECT_FALSE(built.popup->IsOpen());
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(confirmed);

    // An empty action clears an earlier caller's: Cancel only closes.
    built.popup->SetOkCancelCallbacks({});
    built.popup->Open();
    Click(built.Cancel());
    EXPECT_FALSE(built.popup->IsOpen());
    // Still 1 from the first round: the replaced action did not run again.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(built.Cancel().GetText(), "Cancel");
}

// A caller's callbacks stay across closing, however it closed, until the
// next caller replaces them: a later opening without new ones runs them again.
TEST(TextInputPopup, CallbacksStayUntilTheNextCallerReplacesThem)
{
    Built built;
    ASSERT_EQ(built.error, "");
    int confirmed = 0;
    int cancelled = 0;
    // The count is at least 1 after the increment, so this callback accepts each time and the
    // popup closes.
    built.popup->confirmCallback = [&confirmed](const std::string&) { return ++confirmed > 0; };
    built.popup->SetOkCancelCallbacks([&cancelled] { ++cancelled; });
    built.popup->Open();
    built.popup->Close();
    // Closing from code, with neither button involved, leaves the callback set.
    EXPECT_TRUE(built.popup->confirmCallback);

    built.popup->Open();
    Click(built.Cancel());
    EXPECT_FALSE(built.popup->IsOpen());
    EXPECT_EQ(cancelled, 1);
    built.popup->Open();
    Click(built.Ok());
    EXPECT_FALSE(built.popup->IsOpen());
    EXPECT_EQ(confirmed, 1);
    built.popup->Open();
    // Calls the popup's own handler with the box as source, the Return path without key or editor.
    // It is the second confirmation after the Ok click.
    built.popup->onSmartComponentReturnPressed(built.box);
    EXPECT_FALSE(built.popup->IsOpen());
    EXPECT_EQ(confirmed, 2);
    built.popup->Open();
    Click(built.Cancel());
    EXPECT_EQ(cancelled, 2);

    // The next caller replaces them.
    bool replaced = false;
    built.popup->confirmCallback = [&replaced](const std::string&) { return replaced = true; };
    built.popup->SetOkCancelCallbacks({});
    built.popup->Open();
    Click(built.Cancel());
    built.popup->Open();
    Click(built.Ok());
    EXPECT_FALSE(built.popup->IsOpen());
    EXPECT_TRUE(replaced);
    // Both old counters stand at 2 as before the replacement, although Cancel and Ok were each
    // clicked once more.
    EXPECT_EQ(confirmed, 2);
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(built.Cancel().GetText(), "Cancel");
}

TEST(TextInputPopup, EscapeOnItsPartsCloses)
{
    Built built;
    ASSERT_EQ(built.error, "");
    // The cast gives the list one element type; without it a TextBox pointer beside SmartComponent
    // pointers could not be deduced.
    for (SmartComponent* part : {static_cast<SmartComponent*>(built.box), &built.Ok(), &built.Cancel()}) {
        SCOPED_TRACE(part->GetComponentName());
        built.popup->Open();
        EXPECT_TRUE(part->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        EXPECT_FALSE(built.popup->IsOpen());
    }
    // Escape on a widget it does not watch is not its.
    built.popup->Open();
    // False means the key was not handled, so it remains available to others, and the popup stays
    // open.
    EXPECT_FALSE(built.popup->onSmartComponentEscapePressed(built.popup->GetTitleComponent()));
    EXPECT_TRUE(built.popup->IsOpen());
}

TEST(TextInputPopup, ClicksOnTheEntryAndTheDarkenedEditor)
{
    for (const bool closeOnClick : {false, true}) {
        SCOPED_TRACE(closeOnClick);
        Built built(closeOnClick ? R"(close-on-click="1")" : "");
        ASSERT_EQ(built.error, "");
        built.tree.Show();
        bool confirmed = false;
        built.popup->confirmCallback = [&confirmed](const std::string&) { return confirmed = true; };
        built.popup->Open();
        // The entry belongs to the popup, so a click on it must leave the popup open even with
        // close-on-click set.
        built.popup->onSmartComponentClicked(built.box, EventOn(*built.box));
        EXPECT_TRUE(built.popup->IsOpen());
        SmartComponent& overlay = built.popup->GetTransparentPanel();
        EXPECT_TRUE(overlay.isVisible());
        Click(overlay);
        // The overlay takes clicks beside the popup. They close it only with the attribute, and
        // never count as a confirmation.
        EXPECT_EQ(built.popup->IsOpen(), !closeOnClick);
        EXPECT_FALSE(confirmed);
    }
}

TEST(TextInputPopup, OpeningStartsTheEntryWithTheCaretAtTheEnd)
{
    Built built;
    ASSERT_EQ(built.error, "");
    built.tree.Show();
    built.box->SetTextBoxText("Init");
    built.popup->Open();
    EXPECT_TRUE(built.popup->IsFocusStepPending());
    EXPECT_FALSE(built.box->IsEditorShown());

    built.popup->StartTextEntry();
    juce::TextEditor& editor = built.box->GetEditor();
    EXPECT_FALSE(built.popup->IsFocusStepPending());
    EXPECT_TRUE(built.box->IsEditorShown());
    EXPECT_TRUE(editor.hasKeyboardFocus(true));
    // "Init" has four characters, so index 4 is behind the last one. With the empty highlight
    // checked next, typing appends instead of replacing the text.
    EXPECT_EQ(editor.getCaretPosition(), 4);
    EXPECT_TRUE(editor.getHighlightedRegion().isEmpty());

    built.popup->Open();
    // Closing must leave neither a pending step nor a shown editor; a step running later would
    // start text entry in a closed popup.
    built.popup->Close();
    EXPECT_FALSE(built.popup->IsFocusStepPending());
    EXPECT_FALSE(built.box->IsEditorShown());
}

} // namespace Vellmar::DuveZezorizIdo
