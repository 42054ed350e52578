/*
 * Drives the save popup through a widget tree built from XML, over a preset database in a
 * temporary folder, and checks which identities reach a recording listener. A typical test opens
 * the popup on an identity, edits fields, calls SaveClicked and compares what was saved. The
 * popup's message and question functions are replaced by ones that record their text or fail the
 * test, so a save can be followed without a dialog. Where a save is expected, model, controller
 * and preset manager are linked before the tree is built, because the popup is handed just the
 * manager.
 */
#include "duvezezorizido/src/PresetBrowser/PresetSavePopup.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/Json/TagFile.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;
using Names = std::vector<std::string>;

// The popup beside the editor's message popup, which its filled lists need.
std::string SavePopupXml(bool withAuthor = true, const std::string& extra = {})
{
    // The popup's title is "Save", so a part whose suffix begins with "Save" reads "Save Save
    // ...". Passing false for withAuthor leaves out one mandatory part. The extra markup goes
    // inside the popup element, so optional lists become its children.
    return guitest::kMessagePopup +
           std::string(R"(<preset-save-popup title="Save" x="0" y="0" w="400" h="300">)"
                       R"(<textbox title="Save Save Preset Name Editor" x="0" y="0" w="200" h="20" editable="1"/>)") +
           (withAuthor ? R"(<textbox title="Save Save Author Name Editor" x="0" y="20" w="200" h="20" editable="1"/>)"
                       : "") +
           R"(<browsercombobox title="Save Save Pack Selector" x="0" y="40" w="200" h="20" item-type="Packs">)"
           R"(<textbox title="Save Pack text" x="0" y="0" w="180" h="20" editable="1"/></browsercombobox>)"
           R"(<browsercombobox title="Save Save Type Selector" x="0" y="60" w="200" h="20" item-type="Types">)"
           R"(<textbox title="Save Type text" x="0" y="0" w="180" h="20" editable="1"/></browsercombobox>)"
           R"(<textbox title="Save Save Comment Name Editor" x="0" y="80" w="200" h="20" editable="1"/>)"
           R"(<ibutton title="Save Save Buttons Cancel" x="0" y="100" w="50" h="20"/>)"
           R"(<ibutton title="Save Save Buttons Ok" x="60" y="100" w="50" h="20"/>)"
           R"(<label title="Save Toolbar_Save Title" x="0" y="120" w="200" h="20"/>)" + extra +
           R"(</preset-save-popup>)";
}

// Records what the popup hands over. The closed count rises on each hiding the popup reports,
// whether after a save, on Cancel or while a question is pending, so tests can tell one hiding
// from two.
struct PresetSavePopupListener : SavePopupListener
{
    void PopupSaveOk(const PresetDataId& identity, bool saveAs) override
    {
        saved.push_back(identity);
        // This popup always saves as a new preset, so a false flag fails the running test; being
        // an EXPECT, it lets the test go on.
        EXPECT_TRUE(saveAs);
    }
    void PopupClosed() override { ++closed; }
    std::vector<PresetDataId> saved;
    int closed = 0;
};

// A user bank "Mine" holding "Lead" in a temporary preset root; the popup
// built from XML with its messages and confirmations recorded.
struct PresetSavePopupFixture : testing::Test
{
    // Links the objects from the database up to the popup, and only then builds the tree. The row
    // for "Lead" is also in place before any test opens the popup, so its bank "Mine" can be
    // offered.
    PresetSavePopupFixture()
    {
        // The popup is a juce::Timer, and JUCE timers need the message manager to exist before
        // they start.
        juce::MessageManager::getInstance();
        controller = std::make_shared<PresetBrowserController>(folder / "db.db3", presets, Names{});
        controller->SetModel(&model);
        presets.SetBrowserController(controller);
        existing.name = "Lead";
        existing.bankName = "Mine";
        existing.instrumentId = kOwnInstrumentId;
        existing.soundDesigner = "Ann";
        existing.subtype = "";
        // Gives "Lead" both a file and a database row, so saving under the same name and bank
        // counts as an overwrite.
        model.AddOrUpdatePreset(existing, folder.MakeFile("User/Mine/Lead", "preset"), 1);
        // Build answers with an error text, empty on success. EXPECT is used because ASSERT
        // returns from the function in a way a constructor does not allow.
        EXPECT_EQ(tree.Build(), "");
        popup = &tree.As<PresetSavePopup>("Save");
        // Joins title and text as "title: message", the form the expected strings of the tests
        // use.
        popup->showMessage = [this](const std::string& title, const std::string& message) {
            messages.push_back(title + ": " + message);
        };
        // Neither answer runs here. The save stays pending until the test itself calls confirm or
        // refuse, so the state in between can be checked.
        popup->askConfirmation = [this](const std::string& question, std::function<void()> ok,
                                        std::function<void()> cancel) {
            questions.push_back(question);
            confirm = std::move(ok);
            refuse = std::move(cancel);
        };
    }

    // Part 0 is the main preset, which keeps the title a plain "Save As".
    void OpenWith(const PresetDataId& identity)
    {
        popup->Open(identity, &listener, 0);
        popup->Show();
    }

    // Members are initialised in this order, and later ones depend on earlier ones: the model
    // needs the folder's path and the tree takes the address of presets. Reordering them would use
    // objects before they are constructed.
    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    std::shared_ptr<PresetBrowserController> controller;
    guitest::Tree tree{SavePopupXml(), &presets};
    PresetSavePopup* popup = nullptr;
    PresetSavePopupListener listener;
    PresetDataId existing;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::function<void()> confirm;
    std::function<void()> refuse;
};

TEST_F(PresetSavePopupFixture, OpeningFillsTheFieldsAndTheTitle)
{
    // Works on a copy, because the fixture's preset has no comment and the comment field needs
    // something to show.
    PresetDataId identity = existing;
    identity.comment = "warm";
    OpenWith(identity);
    EXPECT_TRUE(popup->IsPopupShown());
    EXPECT_EQ(popup->GetNameEditor()->GetText(), "Lead");
    EXPECT_EQ(popup->GetAuthorEditor()->GetText(), "Ann");
    EXPECT_EQ(popup->GetBankSelector()->GetEntryText(), "Mine");
    EXPECT_EQ(popup->GetSubtypeSelector()->GetEntryText(), "Default"); // no subtype
    EXPECT_EQ(popup->GetCommentEditor()->GetText(), "warm");
    EXPECT_EQ(popup->GetTitleText(), "Save As");
}

// A part's save names the part as the instrument table labels it.
TEST_F(PresetSavePopupFixture, APartsSaveNamesThePartInTheTitle)
{
    // The label is not simply the part number passed to Open: part 2 reads "Part 2" for
    // kOwnInstrumentId but "Part 1" for kMultiHostInstrumentId, and part 3 of instrument 50 reads
    // "Part 2". A title built from the number alone would fail here.
    const struct
    {
        std::uint32_t instrument;
        int part;
        const char* title;
    } rows[] = {
        {kOwnInstrumentId, 1, "Save As (Part 1)"},
        {kOwnInstrumentId, 2, "Save As (Part 2)"},
        {kMultiHostInstrumentId, 2, "Save As (Part 1)"},
        {50, 3, "Save As (Part 2)"},
        {kOwnInstrumentId, 0, "Save As"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.instrument << " part " << row.part);
        PresetDataId identity = existing;
        identity.instrumentId = row.instrument;
        // Open already sets the title, so the popup need not be shown for this check.
        popup->Open(identity, &listener, row.part);
        EXPECT_EQ(popup->GetTitleText(), row.title);
    }
}

TEST_F(PresetSavePopupFixture, FactoryAndUnofferedBanksOpenAsUser)
{
    // The fixture's one preset is in "Mine", so "Elsewhere" is a bank the database does not know.
    // Both names must fall back to "User" instead of being shown as a target for the save.
    for (const char* bank : {"Factory", "Elsewhere"}) {
        SCOPED_TRACE(bank);
        PresetDataId identity = existing;
        identity.bankName = bank;
        OpenWith(identity);
        EXPECT_EQ(popup->GetBankSelector()->GetEntryText(), "User");
    }
}

// Names that would leave the bank folder, or that the file system refuses,
// are reported with the preset manager's save check (the name rule's text);
// nothing is saved.
TEST_F(PresetSavePopupFixture, RefusedNamesShowTheNameRuleMessage)
{
    // The name field drops "/", so "../x" is checked as "..x" and refused for its leading dot,
    // just like "..". The three spaces are trimmed to an empty name and give the mandatory
    // message. "CON" is a device name that Windows reserves.
    const struct
    {
        const char* name;
        const char* message;
    } rows[] = {
        {"..", "Action canceled: preset name cannot start or end with a dot."},
        {"../x", "Action canceled: preset name cannot start or end with a dot."},
        {"   ", "Missing information: Preset's name is mandatory"},
        {"CON", "Action canceled: preset name cannot be used because it's reserved by the system."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The comparison below covers the whole vector, so messages of earlier rows must go first.
        messages.clear();
        OpenWith(existing);
        popup->GetNameEditor()->SetTextBoxText(row.name);
        popup->SaveClicked();
        EXPECT_EQ(messages, Names({row.message}));
        // A refused save leaves the popup open, so the user can correct the name and try again.
        EXPECT_TRUE(popup->IsPopupShown());
    }
    // One listener serves all the rows, so this single check covers each refused name.
    EXPECT_TRUE(listener.saved.empty());
}

// Separators and over-long names never reach the name: the field drops
// what its character set lacks and keeps 32 characters.
TEST_F(PresetSavePopupFixture, TheNameFieldKeepsOnlyFileNameCharacters)
{
    // Slash, backslash and colon are in kExtraTextCharacters but not in kFileNameCharacters, so
    // this field drops them. The last name has 35 characters, and the limit of kNameLength cuts
    // its final "ars".
    const struct
    {
        const char* typed;
        const char* kept;
    } rows[] = {{"a/b", "ab"},
                {"x\\y:z", "xyz"},
                {"A name that is longer than 32 chars", "A name that is longer than 32 ch"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        OpenWith(existing);
        // Setting the text from code passes through the same filter and length limit, which is why
        // the kept text can be read back at once.
        popup->GetNameEditor()->SetTextBoxText(row.typed);
        EXPECT_EQ(popup->GetNameEditor()->GetText(), row.kept);
    }
}

TEST_F(PresetSavePopupFixture, ABankNameThatLeavesTheFolderIsRefused)
{
    OpenWith(existing);
    // The name is valid and new, so the bank alone can cause the message.
    popup->GetNameEditor()->SetTextBoxText("New");
    popup->GetBankSelector()->GetTextBox()->SetTextBoxText("../Mine");
    popup->SaveClicked();
    EXPECT_EQ(messages, Names({"Action canceled: bank name cannot start or end with a dot."})); // "/" is dropped
    EXPECT_TRUE(listener.saved.empty());
}

TEST_F(PresetSavePopupFixture, ANewNameIsSavedTrimmedAndThePopupHides)
{
    OpenWith(existing);
    popup->GetNameEditor()->SetTextBoxText("  Lead 2 ");
    popup->GetAuthorEditor()->SetTextBoxText(" Bo ");
    popup->GetCommentEditor()->SetTextBoxText(" as typed ");
    // Return in the name field must act as Ok does; this test reaches the save by that path
    // instead of calling SaveClicked.
    popup->onSmartComponentReturnPressed(popup->GetNameEditor());
    ASSERT_EQ(listener.saved.size(), 1u);
    const PresetDataId& saved = listener.saved[0];
    EXPECT_EQ(saved.name, "Lead 2");
    EXPECT_EQ(saved.soundDesigner, "Bo");
    // Name and author lose their outer spaces, while the comment keeps them: it is free text and
    // not part of a path.
    EXPECT_EQ(saved.comment, " as typed ");
    EXPECT_EQ(saved.bankName, "Mine");
    EXPECT_FALSE(saved.factory);
    // The preset was opened with an empty subtype, which the selector shows as "Default"; that
    // shown text is what gets saved.
    EXPECT_EQ(saved.subtype, "Default");
    // The type follows from the subtype through the instrument table, and "Custom" stands in when
    // no type has a subtype "Default". Asking the table here keeps the test valid for either case.
    EXPECT_EQ(saved.type, FindTypeOfSubtype(kOwnInstrumentId, "Default").empty()
                              ? std::string("Custom")
                              : FindTypeOfSubtype(kOwnInstrumentId, "Default"));
    // The fixture sets no time stamp, so a positive value shows that the save supplied one.
    EXPECT_GT(saved.timeStamp, 0);
    EXPECT_FALSE(popup->IsPopupShown());
    EXPECT_EQ(listener.closed, 1);
    // "Lead 2" is not in bank "Mine", so nothing is overwritten and no question is due.
    EXPECT_TRUE(questions.empty());
}

TEST_F(PresetSavePopupFixture, SavingOverAnExistingPresetAsksFirst)
{
    OpenWith(existing);
    // Showing the popup leaves its delayed focus timer running. Without this check, the later one
    // that the timer has stopped would prove nothing.
    ASSERT_TRUE(popup->isTimerRunning());
    // Name and bank are unchanged, so the identity matches the stored "Lead" and the save must
    // wait for an answer.
    popup->SaveClicked();
    ASSERT_EQ(questions, Names({"The preset you chose already exists. Are you sure you want to overwrite it ? This "
                                "operation cannot be reverted."}));
    EXPECT_FALSE(popup->IsPopupShown());
    // Hidden for the question as by any hiding: the listener hears of it and
    // the name field's focus does not come.
    EXPECT_EQ(listener.closed, 1);
    EXPECT_FALSE(popup->isTimerRunning());
    EXPECT_TRUE(listener.saved.empty());
    // Runs the Ok answer that the popup handed over. The save then goes to the listener with the
    // popup still hidden.
    confirm();
    ASSERT_EQ(listener.saved.size(), 1u);
    EXPECT_EQ(listener.saved[0].name, "Lead");
    EXPECT_FALSE(popup->IsPopupShown());
}

TEST_F(PresetSavePopupFixture, CancellingTheOverwriteReopensWithTheSameValues)
{
    OpenWith(existing);
    popup->GetCommentEditor()->SetTextBoxText("changed");
    popup->SaveClicked();
    // Calling an empty std::function throws, so the test stops here if no question was asked.
    ASSERT_TRUE(refuse);
    refuse();
    EXPECT_TRUE(popup->IsPopupShown());
    // The popup must come back with the edited text, not with the identity it was first opened
    // with, or a cancelled overwrite would lose the user's changes.
    EXPECT_EQ(popup->GetCommentEditor()->GetText(), "changed");
    EXPECT_TRUE(listener.saved.empty());
}

// The file system here tells letter cases apart, so only an existing file
// that the database does not list reaches this check.
TEST_F(PresetSavePopupFixture, AFileTheDatabaseDoesNotListIsNotOverwritten)
{
    // Reports a file for "lead" while the database lists "Lead". The names differ in case alone,
    // so the save must end in the refusal message and not reach the listener.
    popup->presetFileExists = [](const PresetDataId& identity) { return identity.name == "lead"; };
    OpenWith(existing);
    popup->GetNameEditor()->SetTextBoxText("lead");
    popup->SaveClicked();
    EXPECT_EQ(messages, Names({"Overwriting (Case-Sensitive): You are trying to update to an existing preset.\n"
                               "Operation not permitted."}));
    EXPECT_TRUE(listener.saved.empty());
    EXPECT_TRUE(popup->IsPopupShown());
}

TEST_F(PresetSavePopupFixture, CancelHidesAndTellsTheListener)
{
    OpenWith(existing);
    // The builder keeps components by title, so the button is found by the same prefixed name the
    // popup uses.
    SmartComponent& cancel = *tree.builder.shared.components.at("Save Save Buttons Cancel");
    // A click takes both a press and a release on the button.
    cancel.mouseDown(widgettest::EventOn(cancel));
    cancel.mouseUp(widgettest::EventOn(cancel));
    EXPECT_FALSE(popup->IsPopupShown());
    // Cancel hides the popup without a save, yet the listener must still hear of the closing, and
    // just once.
    EXPECT_EQ(listener.closed, 1);
    EXPECT_TRUE(listener.saved.empty());
}

// A listener that saves as the toolbar does: the file below the root and its row.
struct PresetSavePopupCataloguingListener : SavePopupListener
{
    // The popup adds the chosen tags right after this call returns, and an identity that is not
    // catalogued cannot take them. The file and its row must therefore exist before the listener
    // returns.
    void PopupSaveOk(const PresetDataId& identity, bool) override
    {
        const std::string path = folder->MakeFile("User/" + identity.bankName + "/" + identity.name, "preset");
        model->AddOrUpdatePreset(identity, path, 2);
        saved.push_back(path);
    }
    void PopupClosed() override {}
    testsupport::TempFolder* folder = nullptr;
    PresetBrowserModel* model = nullptr;
    std::vector<std::string> saved;
};

// Save-as offers the tags list's tags; the chosen ones take the saved preset.
TEST(PresetSavePopupTags, TheChosenTagsTakeTheSavedPresetAndNoneIsChosenAtOpening)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    // Sets the data root to the temporary folder before controller and tags are created, so the
    // tags do not depend on the machine's own data.
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    auto controller = std::make_shared<PresetBrowserController>(folder / "db.db3", presets, Names{});
    controller->SetModel(&model);
    presets.SetBrowserController(controller);
    // The popup's tags viewer offers the tags of this list, so the list has to be set up and
    // refreshed before the popup is opened.
    controller->InitTags();
    controller->GetTagsListModel().Refresh();
    // The tags viewer is an optional part, so it comes in as extra markup. Multiple selection is
    // needed because one round chooses two tags.
    guitest::Tree tree{SavePopupXml(true, R"(<simplefilledcomponent title="Save Save Viewer Tags" x="0" y="140" )"
                                          R"(w="200" h="60" item-h="20" multiple-selection="1"/>)"),
                       &presets};
    ASSERT_EQ(tree.Build(), "");
    auto& popup = tree.As<PresetSavePopup>("Save");
    // Both rounds save a name the catalogue does not hold yet, so a question here would mean a
    // wrong match. FAIL returns from the lambda alone, and the test still ends as failed.
    popup.askConfirmation = [](const std::string&, std::function<void()>, std::function<void()>) {
        FAIL() << "no overwrite expected";
    };
    popup.showMessage = [](const std::string& title, const std::string& message) {
        FAIL() << title << ": " << message;
    };
    ASSERT_NE(popup.GetTagsViewer(), nullptr);
    PresetSavePopupCataloguingListener listener;
    listener.folder = &folder;
    listener.model = &model;

    // The first round chooses nothing and must tag nothing. The second chooses "Red" and "Yellow",
    // with "Orange" between them as the tag that must stay without the preset.
    for (const std::vector<std::string>& chosen : {Names{}, Names{"Red", "Yellow"}}) {
        SCOPED_TRACE(chosen.size());
        PresetDataId identity;
        identity.name = chosen.empty() ? "Plain" : "My Bass";
        identity.bankName = "User";
        identity.soundDesigner = "Ann";
        identity.instrumentId = kOwnInstrumentId;
        popup.Open(identity, &listener, 0);
        popup.Show();
        EXPECT_EQ(popup.GetTagsViewer()->GetAllNames(),
                  (Names{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"}));
        // Checked before the choice is made: opening must start without tags, whatever list the
        // viewer offers.
        EXPECT_TRUE(popup.GetChosenTags().empty());
        popup.GetTagsViewer()->SetSelectedNames(chosen, true);
        popup.SaveClicked();
        ASSERT_FALSE(listener.saved.empty());
        for (const char* tag : {"Red", "Orange", "Yellow"}) {
            SCOPED_TRACE(tag);
            const TagFile file(tag, *controller);
            const bool expected = std::find(chosen.begin(), chosen.end(), tag) != chosen.end();
            bool tagged = false;
            // With position 0, rfind can match only at the start, so this is a prefix test: an
            // entry that begins with "My Bass" counts, whatever follows it.
            for (const JsonData::TagPreset& entry : file.data.presets)
                tagged = tagged || entry.name.rfind(identity.name, 0) == 0;
            EXPECT_EQ(tagged, expected);
        }
    }
}

// Save-as of a preset keeps the metadata it was saved with: the type of a
// subtype name that several types share, and every characteristic group,
// those the popup shows (here "Styles", with a name the catalogue lacks)
// and those it does not ("Genres", "Characteristics").
// A popup with the extra parts over an empty catalogue; a message it shows
// fails the test.
struct SavePopupWithParts
{
    // The tree cannot have a default initialiser like the other members, because its markup
    // depends on the extra parts. It takes the address of presets, which is declared before it and
    // thus already constructed.
    explicit SavePopupWithParts(const std::string& extra) : tree(SavePopupXml(true, extra), &presets)
    {
        juce::MessageManager::getInstance();
        controller->SetModel(&model);
        presets.SetBrowserController(controller);
        // A constructor cannot use ASSERT, so the error is kept for the test to check. After a
        // failed build the popup is not looked up.
        error = tree.Build();
        if (error.empty())
            tree.As<PresetSavePopup>("Save").showMessage = [](const std::string& title, const std::string& message) {
                FAIL() << title << ": " << message;
            };
    }
    PresetSavePopup& Popup() { return tree.As<PresetSavePopup>("Save"); }

    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    std::shared_ptr<PresetBrowserController> controller =
        std::make_shared<PresetBrowserController>(folder / "db.db3", presets, Names{});
    guitest::Tree tree;
    std::string error;
};

TEST(PresetSavePopupMetadata, ASavedCopyKeepsTypeSubtypeAndCharacteristicsUnlessTheUserChangesThem)
{
    // The popup gets a viewer for "Styles" and none for the other two groups, so those can reach
    // the saved identity only from the one it was opened with.
    SavePopupWithParts parts(R"(<simplefilledcomponent title="Save Save Viewer Characteristics Styles" )"
                             R"(x="0" y="140" w="200" h="60" item-h="20" multiple-selection="1"/>)");
    ASSERT_EQ(parts.error, "");
    PresetSavePopup& popup = parts.Popup();
    using Groups = std::map<std::string, std::vector<std::string>>;
    // "Other" appears under both "Lead" and "Brass & Winds", so the subtype name alone cannot give
    // the type. As long as the subtype is unchanged, the type of the opened identity has to be
    // kept.
    const struct
    {
        const char* name;
        const char* type;
        const char* subtype;
        Groups characteristics;
    } rows[] = {
        {"Metal Lead", "Lead", "Other",
         {{"Characteristics", {"Monophonic"}}, {"Genres", {"Electronica"}}, {"Styles", {"Aggressive"}}}},
        {"Crushed Texture", "Sound Effects", "Noise",
         {{"Characteristics", {"Evolving"}}, {"Genres", {"Techno"}}, {"Styles", {"Aggressive"}}}},
        {"Soft Horns", "Brass & Winds", "Other",
         {{"Characteristics", {"Polyphonic", "Sustained"}}, {"Genres", {"Cinematic"}}, {"Styles", {"Soft"}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PresetDataId identity;
        identity.name = row.name;
        // A factory preset opens with the bank "User", so its copy is saved there and needs no
        // confirmation.
        identity.bankName = "Factory";
        identity.soundDesigner = "Ann";
        identity.instrumentId = kOwnInstrumentId;
        identity.type = row.type;
        identity.subtype = row.subtype;
        identity.characteristics = row.characteristics;
        // A new listener for each row keeps the expected count at one.
        PresetSavePopupListener listener;
        popup.Open(identity, &listener, 0);
        popup.Show();
        popup.GetNameEditor()->SetTextBoxText(std::string("My ") + row.name);
        popup.SaveClicked();
        ASSERT_EQ(listener.saved.size(), 1u);
        EXPECT_EQ(listener.saved[0].name, std::string("My ") + row.name);
        EXPECT_EQ(listener.saved[0].type, row.type);
        EXPECT_EQ(listener.saved[0].subtype, row.subtype);
        EXPECT_EQ(listener.saved[0].characteristics, row.characteristics);
    }

    // A subtype the user picks from another type takes that type; a style
    // the user clears is no longer saved.
    PresetDataId identity;
    identity.name = "Metal Lead";
    identity.bankName = "User";
    identity.soundDesigner = "Ann";
    identity.instrumentId = kOwnInstrumentId;
    identity.type = "Lead";
    identity.subtype = "Other";
    identity.characteristics = rows[0].characteristics;
    PresetSavePopupListener listener;
    popup.Open(identity, &listener, 0);
    popup.Show();
    BrowserCombobox& types = *popup.GetSubtypeSelector();
    types.SetItemType(BrowserCombobox::kTypes);
    // Stands in for the menu and answers with the chosen item's id. Ids start at 1 because 0 means
    // that nothing was picked: a subtype at index 4 gives 5, and a missing "Sub Bass" gives 0,
    // which the check of the entry text then catches.
    types.runMenu = [&types](juce::PopupMenu&, const juce::PopupMenu::Options&) {
        const std::vector<std::string>& subtypes = types.GetSubItems();
        const auto sub = std::find(subtypes.begin(), subtypes.end(), "Sub Bass");
        return sub == subtypes.end() ? 0 : static_cast<int>(sub - subtypes.begin()) + 1;
    };
    types.OpenDropDown();
    ASSERT_EQ(types.GetEntryText(), "Sub Bass");
    ASSERT_EQ(popup.GetViewers().size(), 1u);
    // Clears the styles as a user would, although the opened identity holds "Aggressive".
    popup.GetViewers()[0].second->SetSelectedNames({}, true);
    popup.GetNameEditor()->SetTextBoxText("My Sub");
    popup.SaveClicked();
    ASSERT_EQ(listener.saved.size(), 1u);
    // The subtype changed from "Other" to "Sub Bass", so the type now follows the picked entry and
    // the stored "Lead" must not survive.
    EXPECT_EQ(listener.saved[0].type, "Bass");
    EXPECT_EQ(listener.saved[0].subtype, "Sub Bass");
    // A shown group with nothing chosen is saved as an empty list and its key stays. The groups
    // without a viewer keep their stored names.
    EXPECT_EQ(listener.saved[0].characteristics,
              (Groups{{"Characteristics", {"Monophonic"}}, {"Genres", {"Electronica"}}, {"Styles", {}}}));
}

// A save popup whose one characteristics list is the styles list, opened on
// the preset "Glass" of bank "User" with the given styles.
struct StylesOnlyPopup : SavePopupWithParts
{
    StylesOnlyPopup()
        : SavePopupWithParts(R"(<editablesmartfilledcomponent title="Save Save Viewer Characteristics Styles" )"
                             R"(x="0" y="140" w="400" h="60" item-h="20" multiple-selection="1" )"
                             R"(edit-width="96"/>)")
    {
    }
    // Fills the popup without showing it; a test that needs it visible calls Show itself.
    void Open(const Names& styles)
    {
        PresetDataId identity;
        identity.name = "Glass";
        identity.bankName = "User";
        identity.soundDesigner = "Ann";
        identity.instrumentId = kOwnInstrumentId;
        identity.characteristics = {{"Styles", styles}};
        Popup().Open(identity, &listener, 0);
    }
    // The popup keeps a plain pointer to its listener, so this is a member that lives on after
    // Open returns.
    PresetSavePopupListener listener;
};

// A name typed in a characteristics list's " + " entry is chosen and saved:
// the list adds it without the browser's controllers.
TEST(PresetSavePopupMetadata, ANameTypedInTheAddEntryIsSavedWithThePreset)
{
    StylesOnlyPopup parts;
    ASSERT_EQ(parts.error, "");
    PresetSavePopup& popup = parts.Popup();
    parts.Open({"Soft"});
    PresetSavePopupListener& listener = parts.listener;
    popup.Show();
    ASSERT_EQ(popup.GetViewers().size(), 1u);
    SimpleFilledComponent& styles = *popup.GetViewers()[0].second;
    ASSERT_EQ(styles.GetFilterController(), nullptr);
    // Looks up the last entry anew on each call, because adding a name changes the list and a
    // reference taken earlier could then point at another entry.
    const auto last = [&styles]() -> EditableButton& {
        return *styles.GetItemButtons().at(static_cast<size_t>(styles.GetElementCount() - 1));
    };
    ASSERT_EQ(last().GetItem(), " + ");
    // The popup's own entry is the list's only one.
    ASSERT_NE(styles.GetItemButtons().at(static_cast<size_t>(styles.GetElementCount() - 2))->GetItem(), " + ");
    // Selecting the add entry, setting its text and deselecting it imitates typing a name; the
    // name is taken over when the entry loses its selection.
    last().SetSelected(true);
    last().SetText("Dreamy");
    last().SetSelected(false);
    // After "Dreamy" is added, the add entry must be last again, so that another name can be
    // typed.
    EXPECT_EQ(last().GetItem(), " + ");
    popup.GetNameEditor()->SetTextBoxText("Glass Copy");
    popup.SaveClicked();
    ASSERT_EQ(listener.saved.size(), 1u);
    const auto saved = listener.saved[0].characteristics.find("Styles");
    ASSERT_NE(saved, listener.saved[0].characteristics.end());
    // Sorted in a copy, because the test is about which styles are saved and not about their
    // order.
    Names chosen = saved->second;
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (Names{"Dreamy", "Soft"}));
}

// Over a fresh catalogue the styles list offers the built-in styles in their
// list order, then the preset's own other style (chosen), then the add entry.
TEST(PresetSavePopupMetadata, AFreshCatalogueOffersTheBuiltInStyles)
{
    StylesOnlyPopup parts;
    ASSERT_EQ(parts.error, "");
    PresetSavePopup& popup = parts.Popup();
    parts.Open({"Dreamy"});
    ASSERT_EQ(popup.GetViewers().size(), 1u);
    const SimpleFilledComponent& styles = *popup.GetViewers()[0].second;
    Names offered;
    for (int i = 0; i < styles.GetElementCount(); ++i)
        offered.push_back(styles.GetItemButtons().at(static_cast<size_t>(i))->GetItem());
    // The expected names come from the instrument's own table, so the test follows a change of the
    // built-in styles.
    Names expected = GetCharacteristicTable(kOwnInstrumentId).at("Styles");
    // With an empty table the comparison would hold without any built-in style being offered.
    ASSERT_FALSE(expected.empty());
    expected.insert(expected.end(), {"Dreamy", " + "});
    EXPECT_EQ(offered, expected);
    // Being offered does not mean being chosen: of the whole list, just the preset's own style may
    // be selected.
    EXPECT_EQ(styles.GetSelectedNames(), Names{"Dreamy"});
}

TEST(PresetSavePopupCreation, AMissingRequiredPartIsNamed)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    IPresetManager presets;
    presets.SetBrowserController(std::make_shared<PresetBrowserController>(folder / "db.db3", presets, Names{}));
    // Leaves out the author editor, one of the mandatory parts, while the others are present.
    guitest::Tree tree(SavePopupXml(false), &presets);
    // Build turns the popup's exception into its text, so the failure can be compared as a string.
    EXPECT_EQ(tree.Build(), "Missing mandatory components in PresetSavePopup");
    EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), "duvezezorizido/src/PresetBrowser/PresetSavePopup");
    // The source reads as path and line number in brackets. A line of 0 would mean that the
    // exception does not tell where it was thrown.
    EXPECT_NE(tree.thrownSource, "(duvezezorizido/src/PresetBrowser/PresetSavePopup:0)");
}

} // namespace
