/*
 * Builds the combobox popup from XML in a component tree, then clicks its buttons or sends it keys
 * and checks whether it is still open and which names its confirm callback received.
 * BrowserComboboxPopupBuilt owns the preset manager, the tree and the list of received names. It
 * looks up its components only when the build returned an empty error string, so the tests that
 * use it assert on that string before touching its pointers. Lookups go by title, so the XML text
 * and the lookup strings have to change together.
 */
#include "duvezezorizido/src/dialogs/BrowserComboboxMessagePopup.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::Tree;

// The preset manager a browser combobox needs: one with a browser controller.
struct BrowserComboboxPopupPresets
{
    BrowserComboboxPopupPresets()
    {
        // Done in the body because the controller's constructor takes the manager itself, which
        // has to exist by then.
        manager.SetBrowserController(
            std::make_shared<PresetBrowserController>(folder / "db.db3", manager, std::vector<std::string>{}));
    }
    // Declared before the manager, so it is destroyed after it: the folder object outlives the
    // manager whose controller was given a path inside it.
    testsupport::TempFolder folder;
    IPresetManager manager;
};

// The popup the editor declares: title, message, the pack selector with its
// text box and two buttons.
std::string BrowserComboboxPopupXml(const std::string& attributes = "")
{
    // The part titles must start with the popup's own title, because FindComponents searches for
    // that name plus " Title", " Message" and " Buttons 1". The first piece ends in a space, so
    // extra attributes can be appended before the closing bracket.
    return R"(<combobox-popup title="BrowserComboboxMessagePopup" x="50" y="50" w="300" h="160" hide="1" )"
           + attributes + ">"
           R"(<label title="BrowserComboboxMessagePopup Title" x="10" y="5" w="280" h="20"/>)"
           R"(<label title="BrowserComboboxMessagePopup Message" x="10" y="30" w="280" h="30"/>)"
           R"(<browsercombobox title="BrowserComboboxMessagePopup Save Pack Selector" x="10" y="70" w="280" h="24")"
           R"( item-type="Other"><textbox title="Save Pack text" x="0" y="0" w="250" h="24" editable="1"/>)"
           "</browsercombobox>"
           R"(<ibutton title="BrowserComboboxMessagePopup Buttons 1" x="160" y="120" w="60" h="24"/>)"
           R"(<ibutton title="BrowserComboboxMessagePopup Buttons 2" x="230" y="120" w="60" h="24"/>)"
           "</combobox-popup>";
}

void BrowserComboboxPopupClick(SmartComponent& widget)
{
    widget.mouseDown(EventOn(widget));
    widget.mouseUp(EventOn(widget));
}

struct BrowserComboboxPopupBuilt
{
    // The tree's initialiser already takes the address of presets.manager. Members are initialised
    // in declaration order, so presets has to stay declared above tree.
    explicit BrowserComboboxPopupBuilt(const std::string& attributes = "") : tree(BrowserComboboxPopupXml(attributes), &presets.manager)
    {
        error = tree.Build();
        if (error.empty()) {
            popup = &tree.As<BrowserComboboxMessagePopup>("BrowserComboboxMessagePopup");
            selector = &tree.As<BrowserCombobox>("BrowserComboboxMessagePopup Save Pack Selector");
            box = &tree.As<TextBox>("Save Pack text");
            tree.Show();
            // The name expected when Ok is clicked while the text is empty.
            popup->defaultText = "User";
            // Captures this, so a fixture must stay where it was constructed; a copy would still
            // report into the first object's list.
            popup->confirmCallback = [this](const std::string& text) { received.push_back(text); };
        }
    }
    // Dereferences the slot's component, so it needs a successful build whose XML declares this
    // button.
    SmartComponent& Ok() { return *popup->GetButton(0).component; }
    SmartComponent& Cancel() { return *popup->GetButton(1).component; }

    BrowserComboboxPopupPresets presets;
    Tree tree;
    std::string error;
    BrowserComboboxMessagePopup* popup = nullptr;
    BrowserCombobox* selector = nullptr;
    TextBox* box = nullptr;
    std::vector<std::string> received;
};

} // namespace

TEST(BrowserComboboxMessagePopup, BuiltFromXmlWithOkAndCancel)
{
    BrowserComboboxPopupBuilt built;
    ASSERT_EQ(built.error, "");
    BrowserComboboxMessagePopup& popup = *built.popup;
    EXPECT_EQ(popup.GetTypeName(), "BrowserComboboxMessagePopup");
    EXPECT_EQ(popup.GetFlags(), ATopLevelComponent::kDarkenParent | ATopLevelComponent::kCentreOnOpening
                                    | ATopLevelComponent::kCloseOnEscape);
    // Set by the popup itself: the XML gives no resize attribute.
    EXPECT_EQ(popup.resizeMode, 2);
    EXPECT_EQ(popup.GetSelector(), built.selector);
    EXPECT_EQ(built.selector->GetTextBox(), built.box);
    EXPECT_EQ(built.Ok().GetText(), "Ok");
    EXPECT_EQ(built.Cancel().GetText(), "Cancel");
    EXPECT_TRUE(built.Ok().isVisible());
    EXPECT_TRUE(built.Cancel().isVisible());
    popup.SetTitle("Save Pack");
    popup.Open();
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Save Pack");
    // The XML height is kept. IMessagePopup's automatic layout would have changed it for the empty
    // message: the fixed height is 160 - 30 = 130, the message would get 19 and the popup 149.
    EXPECT_EQ(popup.getHeight(), 160);
}

TEST(BrowserComboboxMessagePopup, BuildErrors)
{
    struct Row
    {
        std::string xml;
        const char* error;
    };
    // The first row has no selector at all; the second has a label under the selector's title. The
    // same error for both shows that a part with the right name but the wrong class counts as
    // missing.
    const Row rows[] = {
        {R"(<combobox-popup title="BrowserComboboxMessagePopup">)"
         R"(<label title="BrowserComboboxMessagePopup Title"/><label title="BrowserComboboxMessagePopup Message"/>)"
         "</combobox-popup>",
         "Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup"},
        {R"(<combobox-popup title="BrowserComboboxMessagePopup">)"
         R"(<label title="BrowserComboboxMessagePopup Title"/><label title="BrowserComboboxMessagePopup Message"/>)"
         R"(<label title="BrowserComboboxMessagePopup Save Pack Selector"/></combobox-popup>)",
         "Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup"},
    };
    for (const Row& row : rows) {
        BrowserComboboxPopupPresets presets;
        Tree tree(row.xml, &presets.manager);
        // A substring search, so the build may put other text around the message.
        EXPECT_NE(tree.Build().find(row.error), std::string::npos) << row.xml;
    }
}

// Ok hands over the picked or typed name, or the default one for an empty
// text; Cancel hands over nothing. Both close.
TEST(BrowserComboboxMessagePopup, OkPassesThePickedOrTypedNameCancelNothing)
{
    struct Row
    {
        const char* what;
        int picked;          // -1: none
        const char* typed;   // nullptr: none
        bool ok;
        std::vector<std::string> received;
    };
    // The picks index the items set below: 1 is "Drums" and 0 is "Factory". The cancelled row
    // picks "Drums" as well, so its empty list shows that a pick alone confirms nothing.
    const Row rows[] = {
        {"picked", 1, nullptr, true, {"Drums"}},
        {"typed over a pick", 0, "My Pack", true, {"My Pack"}},
        {"empty", -1, nullptr, true, {"User"}},
        {"cancelled", 1, nullptr, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BrowserComboboxPopupBuilt built;
        ASSERT_EQ(built.error, "");
        built.selector->SetItems({"Factory", "Drums", "Leads"});
        // Stands in for the real menu. A JUCE menu result is 1-based, with 0 for a dismissed menu:
        // picked 1 returns 2 and selects index 1, while picked -1 returns 0 and selects nothing.
        built.selector->runMenu = [&row](juce::PopupMenu&, const juce::PopupMenu::Options&) { return row.picked + 1; };
        built.popup->Open();
        // Needs the stub above in place, since this click is what runs the menu.
        BrowserComboboxPopupClick(*built.selector);
        EXPECT_EQ(built.selector->GetSelectedIndex(), row.picked);
        // Typed after the pick, so the typed text has to replace the picked item's name.
        if (row.typed != nullptr)
            built.box->SetTextBoxText(row.typed);
        BrowserComboboxPopupClick(row.ok ? built.Ok() : built.Cancel());
        EXPECT_FALSE(built.popup->IsOpen());
        EXPECT_EQ(built.received, row.received);
    }
}

// Return in the selector's text box or on the popup confirms and closes;
// Return with a modifier or from another part does not.
TEST(BrowserComboboxMessagePopup, ReturnConfirmsAndCloses)
{
    BrowserComboboxPopupBuilt built;
    ASSERT_EQ(built.error, "");
    built.box->SetTextBoxText("Keys");
    built.popup->Open();
    // Return reported by the title must be ignored, although the selector already holds a usable
    // name.
    built.popup->onSmartComponentReturnPressed(built.popup->GetTitleComponent());
    EXPECT_TRUE(built.popup->IsOpen());
    built.popup->keyPressed(juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE(built.popup->IsOpen());
    EXPECT_TRUE(built.received.empty());
    built.popup->onSmartComponentReturnPressed(built.box);
    EXPECT_FALSE(built.popup->IsOpen());
    EXPECT_EQ(built.received, std::vector<std::string>{"Keys"});

    built.popup->confirmCallback = [&built](const std::string& text) { built.received.push_back(text); };
    built.popup->Open();
    // A true result tells JUCE that the key was consumed and need not be offered to other
    // components.
    EXPECT_TRUE(built.popup->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(built.popup->IsOpen());
    // The text is not set again for the second opening, so the second "Keys" shows that it
    // survives closing.
    EXPECT_EQ(built.received, (std::vector<std::string>{"Keys", "Keys"}));
}

TEST(BrowserComboboxMessagePopup, EscapeClosesWithoutConfirming)
{
    BrowserComboboxPopupBuilt built;
    ASSERT_EQ(built.error, "");
    built.popup->Open();
    EXPECT_TRUE(built.popup->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(built.popup->IsOpen());
    EXPECT_TRUE(built.received.empty());
}

// A caller's callbacks stay across closing until the next caller replaces
// them: a later opening runs them again.
TEST(BrowserComboboxMessagePopup, CallbacksStayAcrossClosing)
{
    BrowserComboboxPopupBuilt built;
    ASSERT_EQ(built.error, "");
    int cancels = 0;
    built.popup->SetOkCancelCallbacks([&cancels] { ++cancels; });
    built.popup->Open();
    BrowserComboboxPopupClick(built.Cancel());
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(built.popup->confirmCallback);

    built.popup->Open();
    // Nothing was picked or typed, so this confirms with the default name and adds one entry. The
    // cancel count reaching 2 only after the next Cancel shows that Ok does not run the cancel
    // action.
    BrowserComboboxPopupClick(built.Ok());
    EXPECT_FALSE(built.popup->IsOpen());
    EXPECT_EQ(built.received.size(), 1u);
    built.popup->Open();
    BrowserComboboxPopupClick(built.Cancel());
    EXPECT_EQ(cancels, 2);

    // An empty function removes the action but not the button: SetOkCancelCallbacks then installs
    // AnswerTrue, so Cancel still closes while the count stays at 2.
    built.popup->SetOkCancelCallbacks({});
    built.popup->Open();
    BrowserComboboxPopupClick(built.Cancel());
    EXPECT_FALSE(built.popup->IsOpen());
    EXPECT_EQ(cancels, 2);
}

// At most 32 characters of the pack name set reach the text box's editor.
TEST(BrowserComboboxMessagePopup, TheNameEntryIsRestricted)
{
    BrowserComboboxPopupBuilt built;
    ASSERT_EQ(built.error, "");
    built.popup->Open();
    // Opening leaves the focus step pending; the test carries it out by calling StartTextEntry
    // directly.
    EXPECT_TRUE(built.popup->IsFocusStepPending());
    built.popup->StartTextEntry();
    EXPECT_FALSE(built.popup->IsFocusStepPending());
    EXPECT_TRUE(built.box->IsEditorShown());
    juce::TextEditor& editor = built.box->GetEditor();
    editor.setText("", false);
    // insertTextAtCaret passes the text through the editor's input filter, as typing does. Here
    // the slash, colon, asterisk and percent sign are dropped, while spaces, brackets, ampersand,
    // apostrophe, underscore, hyphen and dot stay.
    editor.insertTextAtCaret("My/Pack: (v2) {a}[b]&'c_d-e.f*%");
    EXPECT_EQ(editor.getText().toStdString(), "MyPack (v2) {a}[b]&'c_d-e.f");
    editor.setText("", false);
    // The first 32 of the 40 characters are kept; the insertion is not refused as a whole.
    editor.insertTextAtCaret(std::string(40, 'x'));
    EXPECT_EQ(editor.getText().length(), 32);
    built.popup->Close();
    EXPECT_FALSE(built.popup->IsFocusStepPending());
}

} // namespace Vellmar::DuveZezorizIdo
