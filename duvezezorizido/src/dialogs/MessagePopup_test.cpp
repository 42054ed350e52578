/*
 * These tests build a message popup by hand inside a 600 x 400 editor and check how it finds its
 * parts, reacts to clicks and lays itself out. MakePopup adds named children to the popup, and
 * UpdateAfterChildrenLoading then looks them up, so parts have to be added or swapped before that
 * call. After it a test sets texts, callbacks or details and reads the result back from the child
 * components. The last test reaches the popup through a UIBuilder and PopupsHelper instead of
 * calling it directly.
 */
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// One child to create: the suffix is appended to the popup's name exactly as written, so a leading
// space or underscore belongs to it. The bounds are relative to the popup.
struct Part
{
    const char* suffix;
    juce::Rectangle<int> bounds;
};

// The editor a popup opens over.
struct Editor : SmartComponent
{
    // Larger than the 300 x 200 popup, so centring has room: the editor's centre is (300, 200),
    // and a popup 300 wide then starts at x = 150.
    Editor() : SmartComponent("Editor") { setSize(600, 400); }
};

// A 300 x 200 popup in the editor, holding the parts named by the suffixes
// (after the popup's name).
std::unique_ptr<MessagePopup> MakePopup(Editor& editor, const std::string& name, const std::vector<Part>& parts)
{
    auto popup = std::make_unique<MessagePopup>(name);
    popup->setBounds(0, 0, 300, 200);
    // Only links the popup into the component tree, still hidden. The returned pointer keeps the
    // ownership, so callers declare the editor first and the popup is destroyed before it.
    editor.addChildComponent(*popup);
    for (const Part& part : parts) {
        // The checkbox and the button slots are buttons.
        const std::string suffix = part.suffix;
        std::unique_ptr<SmartComponent> child;
        // The rfind call with position 0 is a prefix test, so " Buttons 1" matches. " Checkbox" is
        // compared whole, which leaves " Checkbox Container" a plain component.
        if (suffix == " Checkbox" || suffix.rfind(" Buttons ", 0) == 0)
            child = std::make_unique<IButton>(name + part.suffix);
        else
            child = std::make_unique<SmartComponent>(name + part.suffix);
        child->setBounds(part.bounds);
        // The child is linked through its reference before the next line moves the pointer away
        // and hands the ownership to the popup.
        popup->addChildComponent(*child);
        popup->AddSmartChild(std::move(child));
    }
    return popup;
}

// Title, icon, message (40 high), separator, buttons 1 and 3 (button 2 absent), checkbox.
const std::vector<Part> kParts = {
    {" Title", {10, 5, 280, 20}},          {" Title Icon", {10, 5, 20, 20}},
    {" Message", {20, 50, 260, 40}},       {" Separator", {0, 30, 300, 2}},
    {" Buttons 1", {200, 160, 80, 30}},    {" Buttons 3", {20, 150, 60, 20}},
    {" Checkbox Container", {20, 100, 200, 20}}, {" Checkbox", {20, 100, 20, 20}},
};

// Runs the action and returns the text of its CException cut before the last '(', or an empty
// string when nothing was thrown. A text without '(' comes back whole. Exceptions of other types
// pass through and fail the test.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CException& error) {
        const std::string text = error.what();
        return text.substr(0, text.rfind('('));
    }
    return {};
}

} // namespace

// The name only has to contain "MessagePopup" somewhere: text before or after it is accepted,
// while "Popup" alone is refused. The last two rows leave out the title or the message, and either
// one missing is enough for the error.
TEST(MessagePopupParts, NameAndMandatoryParts)
{
    struct Row
    {
        const char* name;
        std::vector<Part> parts;
        const char* error;
    };
    const char* kFormat = "Popup title must have the format \"<some optional string> MessagePopup\"";
    const char* kMissing = "Missing mandatory component in IMessagePopup";
    const Row rows[] = {
        {"MessagePopup", kParts, ""},
        {"Delete MessagePopup", kParts, ""},
        {"BrowserMessagePopupLarge", kParts, ""},
        {"Popup", kParts, kFormat},
        {"MessagePopup", {{" Message", {0, 0, 10, 10}}}, kMissing},
        {"MessagePopup", {{" Title", {0, 0, 10, 10}}}, kMissing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Editor editor;
        std::unique_ptr<MessagePopup> popup = MakePopup(editor, row.name, row.parts);
        EXPECT_EQ(ErrorOf([&] { popup->UpdateAfterChildrenLoading(); }), row.error);
    }
}

// Reset has to bring the parts to the same starting state for kinds 0 to 6, apart from the title
// and the icon. Kinds 0 and 1 have icons of their own; the others share one, and 2, 3 and 6 share
// the title as well.
TEST(MessagePopupParts, KindsShowOnTheParts)
{
    struct Row
    {
        int kind;
        const char* title;
        const char* icon;
    };
    const Row rows[] = {{0, "Save", "\xEE\xA8\x9C"}, {1, "Delete", "\xEE\xA8\x8A"}, {2, "Info", "\xEE\xA4\x8E"},
                        {3, "Info", "\xEE\xA4\x8E"}, {4, "Error", "\xEE\xA4\x8E"}, {5, "Warning", "\xEE\xA4\x8E"},
                        {6, "Info", "\xEE\xA4\x8E"}};
    Editor editor;
    std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", kParts);
    popup->UpdateAfterChildrenLoading();
    SmartComponent& first = *popup->GetButton(0).component;
    // GetButton counts slots from 0 while the part names count from 1, so slot 2 is " Buttons 3"
    // and the missing " Buttons 2" leaves slot 1 without a component.
    SmartComponent& third = *popup->GetButton(2).component;
    EXPECT_EQ(popup->GetButton(1).component, nullptr);
    // The popup must be among the button's listeners, otherwise a real click would never reach it.
    EXPECT_EQ(first.GetListeners().count(popup.get()), 1u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // The message, the third button and the checkbox are all switched on first, so that the
        // checks after Reset prove it cleared them and didn't just find them unused.
        popup->SetMessage("Something happened");
        popup->SetButton(2, "Later", true, [] { return false; });
        popup->SetCheckbox(true, [] { return true; }, {0});
        popup->Reset(row.kind);
        EXPECT_EQ(popup->GetTitleComponent()->GetText(), row.title);
        EXPECT_EQ(popup->GetTitleIconComponent()->GetText(), row.icon);
        EXPECT_FALSE(popup->GetMessageComponent()->isVisible());
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), "");
        EXPECT_TRUE(first.isVisible());
        EXPECT_EQ(first.GetText(), "Ok");
        EXPECT_FALSE(third.isVisible());
        EXPECT_EQ(third.GetText(), "");
        EXPECT_FALSE(popup->GetCheckboxContainer()->isVisible());
        EXPECT_FALSE(popup->IsCheckboxEnabled());
    }
}

// A button's answer and the checkbox action are independent: the answer alone decides about
// closing, and the action runs only if the checkbox is enabled, on, and lists the clicked slot. In
// the third row button 1 answers false, so the popup stays open, yet the action runs because slot
// 0 is listed.
TEST(MessagePopupParts, ClicksRunCallbacksAndTheCheckboxAction)
{
    struct Row
    {
        const char* what;
        int button; // slot index, -1 for another component
        bool answer;
        bool checkboxEnabled;
        bool checkboxOn;
        std::vector<int> listed;
        bool closed;
        bool actionRan;
    };
    const Row rows[] = {
        {"button 1 answers true", 0, true, false, false, {}, true, false},
        {"button 1 answers false", 0, false, false, false, {}, false, false},
        {"refused, listed, checkbox on", 0, false, true, true, {0}, false, true},
        {"listed, checkbox off", 0, true, true, false, {0}, true, false},
        {"checkbox on, button not listed", 2, true, true, true, {0}, true, false},
        {"checkbox disabled", 2, true, false, true, {2}, true, false},
        {"not one of the buttons", -1, true, true, true, {0, 1, 2}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Editor editor;
        std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", kParts);
        popup->UpdateAfterChildrenLoading();
        // Opened before the click, as a popup that was closed from the start would pass the
        // "closed" rows without doing anything.
        popup->Open();
        bool actionRan = false;
        const bool answer = row.answer;
        popup->SetButton(0, "Ok", true, [answer] { return answer; });
        popup->SetButton(2, "Other", true, [answer] { return answer; });
        popup->SetCheckbox(row.checkboxEnabled, [&actionRan] { return actionRan = true; }, row.listed);
        ASSERT_NE(popup->GetCheckbox(), nullptr);
        // Toggled after SetCheckbox, so the row's state is the one in force when the click comes.
        popup->GetCheckbox()->SetToggleState(row.checkboxOn);
        // The separator stands in for a component outside the button slots. Its row lists every
        // slot and has the checkbox on, so only the unknown component can be what prevents the
        // action.
        SmartComponent* clicked =
            row.button < 0 ? popup->GetSeparatorComponent() : popup->GetButton(row.button).component;
        popup->OnButtonClicked(clicked);
        EXPECT_EQ(!popup->IsOpen(), row.closed);
        EXPECT_EQ(actionRan, row.actionRan);
    }
}

// The lookup goes by class as well as by name: a plain component called " Checkbox" is treated
// like a missing one.
TEST(MessagePopupParts, ACheckboxThatIsNoButtonIsTakenAsAbsent)
{
    Editor editor;
    std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", kParts);
    auto plain = std::make_unique<SmartComponent>("MessagePopup Checkbox");
    // The container has to be there, so that the checkbox is dropped for its class and not for
    // want of its container.
    SmartComponent* container = popup->FindChildByName("MessagePopup Checkbox Container", true);
    ASSERT_NE(container, nullptr);
    // The " Checkbox" part becomes a plain widget.
    SmartComponent* button = popup->FindChildByName("MessagePopup Checkbox", true);
    // The original is removed before the replacement is added, so that just one child carries the
    // name when the parts are looked up.
    popup->RemoveAndDeleteSmartChild(button);
    popup->addChildComponent(*plain);
    popup->AddSmartChild(std::move(plain));
    popup->UpdateAfterChildrenLoading();
    EXPECT_EQ(popup->GetCheckbox(), nullptr);
    popup->Open();
    bool actionRan = false;
    popup->SetCheckbox(true, [&actionRan] { return actionRan = true; }, {0});
    // Slot 0 is listed and the checkbox was requested as enabled, but with no checkbox to be on
    // the action must not run.
    popup->OnButtonClicked(popup->GetButton(0).component);
    EXPECT_FALSE(actionRan);
}

// A slot filled by a component of the wrong class becomes absent without moving its neighbours:
// slots 0 and 2 keep their own buttons.
TEST(MessagePopupParts, AButtonSlotThatIsNoButtonIsTakenAsAbsent)
{
    Editor editor;
    std::vector<Part> parts = kParts;
    parts.push_back({" Buttons 2", {110, 160, 80, 30}});
    std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", parts);
    SmartComponent* second = popup->FindChildByName("MessagePopup Buttons 2", true);
    ASSERT_NE(second, nullptr);
    popup->RemoveAndDeleteSmartChild(second);
    auto plain = std::make_unique<SmartComponent>("MessagePopup Buttons 2");
    plain->setBounds(110, 160, 80, 30);
    popup->addChildComponent(*plain);
    popup->AddSmartChild(std::move(plain));
    popup->UpdateAfterChildrenLoading();
    EXPECT_TRUE(popup->GetButton(0).present);
    EXPECT_FALSE(popup->GetButton(1).present);
    EXPECT_EQ(popup->GetButton(1).component, nullptr);
    EXPECT_TRUE(popup->GetButton(2).present);
}

// Callbacks and actions set by a caller stay across closing until the next
// caller replaces them (Reset gives every button the closing answer again).
TEST(MessagePopupParts, CallbacksAndActionsStayUntilReplaced)
{
    const struct
    {
        const char* what;
        bool byButton;
    } rows[] = {{"closed by its button", true}, {"closed by its owner", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Editor editor;
        std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", kParts);
        popup->UpdateAfterChildrenLoading();
        // The shared pointer does two jobs: its value counts how often the callbacks ran, and its
        // use count shows how many of them the popup still holds.
        const auto owner = std::make_shared<int>(0);
        popup->Open();
        popup->SetButton(0, "Ok", true, [owner] { return ++*owner > 0; });
        popup->SetButton(2, "Other", true, [owner] { return *owner == 0; });
        popup->SetCheckbox(true, [owner] { return ++*owner > 0; }, {0});
        ASSERT_NE(popup->GetCheckbox(), nullptr);
        popup->GetCheckbox()->SetToggleState(true);
        // One reference is the test's own and three are in the stored callbacks. A further copy
        // kept inside the popup would raise the count above 4.
        EXPECT_EQ(owner.use_count(), 4);
        if (row.byButton)
            popup->OnButtonClicked(popup->GetButton(0).component);
        else
            popup->Close();
        EXPECT_FALSE(popup->IsOpen());
        EXPECT_EQ(owner.use_count(), 4);
        // Through the button, the callback raises the value to 1 and the checkbox action to 2.
        // Close runs neither, so it stays 0.
        EXPECT_EQ(*owner, row.byButton ? 2 : 0) << "the button and the checkbox action ran once";
        // Opened again without new callbacks, the same ones answer.
        popup->Open();
        popup->OnButtonClicked(popup->GetButton(0).component);
        EXPECT_FALSE(popup->IsOpen());
        // The second click adds two again, from 2 to 4 or from 0 to 2. That needs the checkbox to
        // be still on after closing, since its action accounts for one of the two.
        EXPECT_EQ(*owner, row.byButton ? 4 : 2);
        // The next caller's kind replaces them.
        popup->Reset(6);
        // Reset drops all three stored callbacks, including that of button 3, which was never
        // clicked, so what they captured is released here.
        EXPECT_EQ(owner.use_count(), 1);
    }
}

TEST(MessagePopupParts, ShowMessageFitsThePopupToTheText)
{
    Editor editor;
    std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", kParts);
    SmartComponent& first = *popup->FindChildByName("MessagePopup Buttons 1", false);
    SmartComponent& third = *popup->FindChildByName("MessagePopup Buttons 3", false);
    popup->UpdateAfterChildrenLoading();
    // The fixed height is what the popup needs besides its message: 200 - 40 = 160.
    EXPECT_EQ(popup->GetFixedHeight(), 160);
    // Reset laid the popup out for the empty message: 160 x 0.15 = 24, truncated.
    EXPECT_EQ(popup->GetMessageComponent()->getHeight(), 24);
    EXPECT_EQ(popup->getHeight(), 184);
    // Buttons keep their distance from the bottom edge. Button 1 began at 160 of 200, so 40 above
    // it, and now sits at 144; button 3 keeps its 50 and sits at 134.
    EXPECT_EQ(first.getY(), 184 - 40);
    EXPECT_EQ(third.getY(), 184 - 50);

    const std::string text = "A message long enough to take more than one line in the popup's message part.";
    // The sum is truncated once, at the end. A measured height of 34.6 would give 24 + 34.6 =
    // 58.6, so a message part of 58 and a popup of 218.
    const int needed = static_cast<int>(160 * 0.15f + popup->MeasureMessageHeight(text));
    EXPECT_GT(popup->MeasureMessageHeight(text), 20.0f);
    popup->SetMessage(text);
    EXPECT_TRUE(popup->GetMessageComponent()->isVisible());
    EXPECT_EQ(popup->GetMessageComponent()->getHeight(), needed);
    EXPECT_EQ(popup->getHeight(), needed + 160);
    EXPECT_EQ(first.getY(), needed + 160 - 40);
    EXPECT_EQ(third.getY(), needed + 160 - 50);
    // The fixed height must not follow the popup's new size, or every further message would be
    // laid out from a wrong base.
    EXPECT_EQ(popup->GetFixedHeight(), 160);

    // With auto-resize off nothing moves.
    popup->SetAutoResize(false);
    const juce::Rectangle<int> before = popup->getBounds();
    popup->SetMessage("Short");
    EXPECT_EQ(popup->getBounds(), before);
    EXPECT_EQ(popup->GetMessageComponent()->getHeight(), needed);
}

// The popup stays closed here. isVisible reads a component's own flag and ignores its parents, so
// the details part can be checked all the same.
TEST(MessagePopupParts, DetailsShowTheirTextUntilReset)
{
    std::vector<Part> parts = kParts;
    parts.push_back({"_Message_Details", {20, 95, 260, 40}});
    Editor editor;
    std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", parts);
    popup->UpdateAfterChildrenLoading();
    ASSERT_NE(popup->GetDetailsComponent(), nullptr);
    popup->SetDetails("Bass\nKeys\n");
    EXPECT_TRUE(popup->IsDetailsVisible());
    EXPECT_TRUE(popup->GetDetailsComponent()->isVisible());
    EXPECT_EQ(popup->GetDetailsComponent()->GetText(), "Bass\nKeys\n");
    popup->Reset(4);
    EXPECT_FALSE(popup->IsDetailsVisible());
    EXPECT_EQ(popup->GetDetails(), "");
    EXPECT_FALSE(popup->GetDetailsComponent()->isVisible());
    EXPECT_EQ(popup->GetDetailsComponent()->GetText(), "");
    // An empty details text leaves the part hidden.
    popup->SetDetails("");
    EXPECT_FALSE(popup->GetDetailsComponent()->isVisible());
}

TEST(MessagePopupParts, DetailsGoUnderTheMessageAndGrowThePopupByTheirHeight)
{
    std::vector<Part> parts = kParts;
    parts.push_back({"_Message_Details", {20, 95, 260, 40}});
    Editor editor;
    std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", parts);
    popup->UpdateAfterChildrenLoading();
    SmartComponent& details = *popup->GetDetailsComponent();
    SmartComponent& first = *popup->FindChildByName("MessagePopup Buttons 1", false);
    popup->SetMessage("Import failed");
    // Height and message height without details, the base for the comparisons below.
    const int plain = popup->getHeight();
    const int message = popup->GetMessageComponent()->getHeight();

    popup->SetDetails("Bass\nKeys\n");
    EXPECT_EQ(details.getY(), popup->GetMessageComponent()->getBottom());
    EXPECT_EQ(details.getHeight(), 40);
    // The popup grows by exactly the details' 40. With a message part 50 high it goes from 210 to
    // 250, and button 1 moves down to 210.
    EXPECT_EQ(popup->getHeight(), plain + 40);
    EXPECT_EQ(first.getY(), popup->getHeight() - 40);
    EXPECT_GE(first.getY(), details.getBottom());
    // A layout pass keeps the fixed height of the popup without details.
    popup->UpdateChildrenBounds();
    EXPECT_EQ(popup->GetFixedHeight(), 160);

    // A new message keeps the details under it.
    popup->SetMessage("Import failed");
    EXPECT_EQ(popup->GetMessageComponent()->getHeight(), message);
    EXPECT_EQ(popup->getHeight(), plain + 40);
    EXPECT_EQ(details.getY(), popup->GetMessageComponent()->getBottom());

    // Without details the popup is laid out as before.
    popup->Reset(6);
    popup->SetMessage("Import failed");
    EXPECT_EQ(popup->getHeight(), plain);
    EXPECT_EQ(first.getY(), plain - 40);
}

// The details part may also be a TextBox. Its text must then reach the inner editor too, unchanged
// down to the slashes and the final line break, and Reset must empty both.
TEST(MessagePopupParts, DetailsInATextBoxShowInItsEditor)
{
    Editor editor;
    std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", kParts);
    auto box = std::make_unique<TextBox>("MessagePopup_Message_Details", TextBoxAttributes{});
    box->setBounds(20, 95, 260, 40);
    // Taken before the box is moved into the popup, which owns it from then on.
    TextBox& details = *box;
    popup->addChildComponent(*box);
    popup->AddSmartChild(std::move(box));
    popup->UpdateAfterChildrenLoading();
    ASSERT_EQ(popup->GetDetailsComponent(), &details);
    popup->SetDetails("../../Escape\n");
    EXPECT_EQ(details.GetText(), "../../Escape\n");
    EXPECT_EQ(details.GetEditorText(), "../../Escape\n");
    popup->Reset(6);
    EXPECT_EQ(details.GetEditorText(), "");
}

TEST(MessagePopupParts, AutoResizeFromXml)
{
    DeclarativeUI::SShared shared;
    struct Row
    {
        const char* xml;
        bool autoResize;
    };
    for (const Row& row : {Row{"<message-popup/>", true}, Row{R"(<message-popup auto-resize="false"/>)", false}}) {
        SCOPED_TRACE(row.xml);
        xml_tools::Document document;
        // parse takes a writable character buffer, so the literal is copied, and the copy has to
        // live as long as the nodes are read.
        std::string text = row.xml;
        document.parse<0>(text.data());
        std::unique_ptr<MessagePopup> popup = MessagePopup::Create(document.first_node(), "MessagePopup", shared);
        EXPECT_EQ(popup->IsAutoResize(), row.autoResize);
        // Checked for both rows: the auto-resize attribute changes neither the flags nor the
        // resize mode.
        EXPECT_EQ(popup->GetFlags(), MessagePopup::kInitialFlags);
        EXPECT_EQ(popup->resizeMode, 2);
    }
}

// Opening shows a transparent panel that belongs to the editor and covers all of it, with the
// popup centred above. Panel and popup have to appear and disappear together.
TEST(MessagePopupParts, OpensAsATopLevelPanelOverTheEditor)
{
    Editor editor;
    std::unique_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", kParts);
    popup->UpdateAfterChildrenLoading();
    SmartComponent& panel = popup->GetTransparentPanel();
    ASSERT_EQ(panel.getParentComponent(), &editor);

    popup->SetMessage("Preset saved.");
    popup->Open();
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.getBounds(), editor.getLocalBounds());
    EXPECT_EQ(popup->getBounds().getCentre(), editor.getLocalBounds().getCentre());
    // A click beside the popup, on the darkened panel, leaves it open.
    popup->onSmartComponentClicked(&panel, juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                                                            {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel,
                                                            juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_TRUE(popup->IsOpen());
    // Its "Ok" button closes it, and the darkening with it.
    popup->OnButtonClicked(popup->GetButton(0).component);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(panel.isVisible());
}

TEST(PopupsHelper, ShowsAMessageInTheSharedPopup)
{
    struct Helped : PopupsHelper
    {
    };
    // Without a popup, or with a component of another class under the name, nothing is shown.
    Editor editor;
    Helped none;
    // Called before InitPopups, when the popup pointer still has its null default.
    none.ShowPopup("Title", "Text");
    UIBuilder plainBuilder(nullptr, nullptr, nullptr, 0);
    // The name matches but the class doesn't, so InitPopups must leave the pointer null.
    plainBuilder.AddNamedComponent(std::make_shared<SmartComponent>("MessagePopup"));
    none.InitPopups(plainBuilder);
    EXPECT_EQ(none.GetMessagePopup(), nullptr);

    UIBuilder builder(nullptr, nullptr, nullptr, 0);
    std::shared_ptr<MessagePopup> popup = MakePopup(editor, "MessagePopup", kParts);
    builder.AddNamedComponent(popup);
    popup->UpdateAfterChildrenLoading();
    // Made visible beforehand, so that the check on button 3 below proves ShowPopup hid it.
    popup->SetButton(2, "Later", true, {});
    Helped helped;
    helped.InitPopups(builder);
    ASSERT_EQ(helped.GetMessagePopup(), popup.get());
    struct Row
    {
        const char* message;
        bool messageVisible;
    };
    // An empty message still opens the popup with its title and "Ok"; only the message part is
    // hidden.
    for (const Row& row : {Row{"Saved.", true}, Row{"", false}}) {
        SCOPED_TRACE(row.message);
        popup->Close();
        helped.ShowPopup("Done", row.message);
        EXPECT_TRUE(popup->IsOpen());
        EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Done");
        EXPECT_EQ(popup->GetMessageComponent()->isVisible(), row.messageVisible);
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), row.message);
        EXPECT_EQ(popup->GetButton(0).component->GetText(), "Ok");
        EXPECT_FALSE(popup->GetButton(2).component->isVisible());
        popup->OnButtonClicked(popup->GetButton(0).component);
        EXPECT_FALSE(popup->IsOpen());
    }
}

} // namespace Vellmar::DuveZezorizIdo
