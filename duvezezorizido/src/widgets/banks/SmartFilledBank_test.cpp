/*
 * Runs both bank widgets, built from XML, against a real preset database and real files in a
 * temporary folder. The fixture fills the database, loads the bank names into one shared
 * controller and replaces the list's blocking menu with a runner that records the entries and
 * returns a preset choice. A test then right-clicks a bank, answers the popups through their
 * callbacks or a responder, and compares the bank names, files and messages with what it expects.
 * The last test needs no database and checks how the picture layout is read from attributes.
 */
#include "duvezezorizido/src/widgets/banks/SmartFilledBank.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/banks/BankMenu.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The editor's popups and both bank kinds.
const std::string kSmartFilledBankXml =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200" hide="1">)"
    R"(<label title="MessagePopup Title" x="10" y="5" w="280" h="20"/>)"
    R"(<label title="MessagePopup Message" x="10" y="30" w="280" h="60"/>)"
    R"(<ibutton title="MessagePopup Buttons 1" x="160" y="160" w="60" h="24"/>)"
    R"(<ibutton title="MessagePopup Buttons 2" x="230" y="160" w="60" h="24"/>)"
    "</message-popup>"
    R"(<textinputpopup title="TextInputPopup" x="50" y="50" w="300" h="160" hide="1">)"
    R"(<label title="TextInputPopup Title" x="10" y="5" w="280" h="20"/>)"
    R"(<label title="TextInputPopup Message" x="10" y="30" w="280" h="30"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="10" y="70" w="280" h="24" editable="1"/>)"
    R"(<ibutton title="TextInputPopup Buttons 1" x="160" y="120" w="60" h="24"/>)"
    R"(<ibutton title="TextInputPopup Buttons 2" x="230" y="120" w="60" h="24"/>)"
    "</textinputpopup>"
    R"(<smartfilledbanklist title="Banks" x="0" y="0" w="200" h="100" item-h="22"/>)"
    R"(<smartfilledbankimage title="BankPics" x="0" y="100" w="200" h="100" item-h="20"/>)";

// Made by hand with the button's modifier set, since onSmartComponentClicked decides by the
// modifiers. It describes one click without a drag.
juce::MouseEvent SmartFilledBankClick(juce::Component& widget, bool right)
{
    const juce::ModifierKeys mods(right ? juce::ModifierKeys::rightButtonModifier
                                        : juce::ModifierKeys::leftButtonModifier);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                            juce::Time::getCurrentTime(), 1, false);
}

// A database in a temporary folder with the factory bank, another factory
// bank, the user banks "Mine" (one preset) and "Other", and both widgets
// built from XML over one filter controller.
struct SmartFilledBankTest : testing::Test
{
    // The order matters: the banks must be in the database before LoadItems queries them, the tree
    // must be built before List() and Pictures() can find their widgets, and the controller must
    // be set before RebuildItems makes the buttons.
    SmartFilledBankTest()
    {
        // Creates JUCE's message manager before widgets are built and messages are posted.
        juce::MessageManager::getInstance();
        browser.SetModel(&model);
        browser.SetPackImagesFolder(packs);
        // The flag marks a bank of factory presets; "Other" below is added with false and so is a
        // user bank.
        model.GetOrAddPackKey("Factory", true);
        model.GetOrAddPackKey("Extra", true);
        PresetDataId identity;
        identity.name = "Lead";
        identity.bankName = "Mine";
        identity.instrumentId = kOwnInstrumentId;
        // "Mine" gets its preset both as a file and as a database row, so a rename or deletion
        // meets a bank that has content.
        const std::filesystem::path lead = folder / "Kestrolyn One/User/Mine/Lead";
        PresetData::WritePresetFile(lead, PresetData(identity));
        model.AddOrUpdatePreset(identity, lead.string(), 1);
        // A user bank with no preset in it.
        model.GetOrAddPackKey("Other", false);
        std::filesystem::create_directories(packs);
        controller.SetImagesFolder(packs);
        // Ordering by key gives the order of insertion: Factory, Extra, Mine, Other.
        controller.LoadItems("SELECT name FROM Packs ORDER BY key_id", false);
        // Kept in a member because ASSERT macros cannot be used in a constructor; the first test
        // compares it with the empty string.
        error = tree.Build();
        for (SimpleFilledComponent* bank : {static_cast<SimpleFilledComponent*>(&List()),
                                            static_cast<SimpleFilledComponent*>(&Pictures())}) {
            bank->SetFilterController(&controller);
            bank->RebuildItems();
        }
        // Only the list gets a runner. A right-click on the picture widget would open the real,
        // blocking menu.
        List().SetMenuRunner([this](const juce::PopupMenu& menu, EditableButton&) {
            shown.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                shown.push_back(it.getItem().text.toStdString());
            return choice;
        });
    }

    SmartFilledBankList& List() { return tree.As<SmartFilledBankList>("Banks"); }
    SmartFilledBankImage& Pictures() { return tree.As<SmartFilledBankImage>("BankPics"); }
    MessagePopup& Popup() { return tree.As<MessagePopup>("MessagePopup"); }
    TextInputPopup& Input() { return tree.As<TextInputPopup>("TextInputPopup"); }
    // Dereferences the result of the search, so the bank must have a button in the list.
    EditableButton& Button(const std::string& bank) { return *List().FindItemButton(bank); }
    void RightClick(const std::string& bank, int chosen)
    {
        choice = chosen;
        // The runner is not called for an empty menu, so the texts of an earlier click would
        // otherwise remain and look like this one's.
        shown.clear();
        List().onSmartComponentClicked(&Button(bank), SmartFilledBankClick(Button(bank), true));
    }
    std::vector<std::string> Banks() { return browser.GetBankNames(PresetBrowserController::kAllBanks); }
    // Delivers the messages posted meanwhile, so a popup posted for later shows.
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    // Members are destroyed in reverse order, which this order relies on: the widgets in the tree
    // go before the controller they point to, the controller before the browser, and the folder
    // last, after the objects that use its database file.
    testsupport::TempFolder folder;
    std::string packs = folder / "packs";
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    SmartFilledController controller{&browser};
    widgettest::Tree tree{kSmartFilledBankXml};
    std::string error;
    std::vector<std::string> shown;
    // The id the menu runner returns; 0 stands for a dismissed menu.
    int choice = 0;
};

TEST_F(SmartFilledBankTest, BothKindsAreBuiltFromXmlWithABankButtonEach)
{
    ASSERT_EQ(error, "");
    for (SimpleFilledComponent* bank : {static_cast<SimpleFilledComponent*>(&List()),
                                        static_cast<SimpleFilledComponent*>(&Pictures())}) {
        SCOPED_TRACE(bank->GetComponentName());
        // One button for each of Factory, Extra, Mine and Other.
        EXPECT_EQ(bank->GetItemButtons().size(), 4u);
        // Both widgets must find the same popups, the ones declared beside them in the XML.
        EXPECT_EQ(bank->GetMessagePopup(), &Popup());
        EXPECT_EQ(bank->GetTextInputPopup(), &Input());
    }
    // Both read the filled attributes.
    EXPECT_EQ(List().GetAttributes().itemH, 22);
    EXPECT_EQ(Pictures().GetAttributes().itemH, 20);
    // The list keeps the button role, while the picture widget has its own handler with the
    // ignored role.
    EXPECT_EQ(List().createAccessibilityHandler()->getRole(), juce::AccessibilityRole::button);
    EXPECT_EQ(Pictures().createAccessibilityHandler()->getRole(), juce::AccessibilityRole::ignored);
    EditableButton& picture = *Pictures().FindItemButton("Mine");
    EXPECT_EQ(picture.getTitle().toStdString(), std::string("Mine") + SmartFilledBankImage::kBankNavigationHint);
    // The picture is a child of the bank's button, named after the widget and the bank.
    EXPECT_NE(picture.FindChildByName("BankPics image Mine", false), nullptr);
    EXPECT_EQ(Button("Mine").getTitle().toStdString(), "Mine, use arrow keys to navigate through.");
}

TEST_F(SmartFilledBankTest, TheMenuHoldsWhatTheBankAllows)
{
    using Texts = std::vector<std::string>;
    const struct
    {
        const char* bank;
        // The picture file must exist for this row. It stays on disk afterwards, so the row with a
        // picture comes last.
        bool picture;
        Texts entries;
    } rows[] = {
        {"Factory", false, {}},
        // A bank of factory presets offers its deletion.
        {"Extra", false, {"Delete bank Extra"}},
        {"Mine", false, {"Delete bank Mine", "Rename bank Mine", "Export bank Mine", "Import image"}},
        {"Mine", true, {"Delete bank Mine", "Rename bank Mine", "Export bank Mine", "Import image", "Delete image"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.bank) + (row.picture ? " with picture" : ""));
        // The content is no real PNG, which does not matter here: the menu asks whether the file
        // exists and does not decode it.
        if (row.picture)
            folder.MakeFile("packs/Mine.png", "png");
        RightClick(row.bank, 0);
        EXPECT_EQ(shown, row.entries);
    }
    // "Delete image" removes the picture, and the entry with it.
    RightClick("Mine", static_cast<int>(BankMenuItem::DeleteImage));
    // The choice went through SetBankImage with an empty image, which deletes the file.
    EXPECT_FALSE(std::filesystem::exists(packs + "/Mine.png"));
    RightClick("Mine", 0);
    // Of the five entries "Delete image" is gone, since the menu looks for the file each time it
    // is built.
    EXPECT_EQ(shown.size(), 4u);
}

TEST_F(SmartFilledBankTest, LeftClicksSelectRightClicksNever)
{
    List().onSmartComponentClicked(&Button("Mine"), SmartFilledBankClick(Button("Mine"), false));
    EXPECT_TRUE(controller.IsSelected("Mine"));
    // The click was in the list, but both widgets share one controller, so the picture widget's
    // button is selected too.
    EXPECT_TRUE(Pictures().FindItemButton("Mine")->IsSelected());
    // One unselected and one selected bank are right-clicked, and neither click may change the
    // selection.
    RightClick("Other", 0);
    RightClick("Mine", 0);
    EXPECT_EQ(controller.GetSelection(), std::set<std::string>({"Mine"}));
    // Anything but a bank button: nothing.
    shown.clear();
    // The list itself is not an EditableButton, so the cast in the click handler gives null and no
    // menu is built.
    List().onSmartComponentClicked(&List(), SmartFilledBankClick(List(), true));
    EXPECT_TRUE(shown.empty());
}

TEST_F(SmartFilledBankTest, OnlyTheConfirmedBankIsDeleted)
{
    // Captured by reference, so changing it later changes what the same responder presses.
    int answer = 1; // Cancel
    Popup().SetResponder([&answer](IMessagePopup& popup) { popup.OnButtonClicked(answer); });
    RightClick("Other", static_cast<int>(BankMenuItem::Delete));
    EXPECT_EQ(Popup().GetTitle(), "Delete");
    EXPECT_EQ(Popup().GetMessage(), "Are you sure you want to delete bank Other ? This will delete any presets it "
                                    "contains. This process cannot be undone.");
    // After Cancel the four banks are still there, although "Other" remains the pending name.
    EXPECT_EQ(Banks().size(), 4u);
    answer = 0; // Ok
    RightClick("Mine", static_cast<int>(BankMenuItem::Delete));
    // Exactly the bank of the second click is gone; the name left pending by the cancelled one was
    // overwritten.
    EXPECT_EQ(Banks(), std::vector<std::string>({"Factory", "Extra", "Other"}));
    EXPECT_FALSE(Popup().IsOpen());
    // A popup could also be posted for later, so the messages are delivered before looking again.
    Pump();
    EXPECT_FALSE(Popup().IsOpen());
}

// The controller refuses to delete the factory bank: the confirmation still
// closes as accepted, the bank stays and no popup of the widget's own follows.
TEST_F(SmartFilledBankTest, ARefusedDeletionKeepsTheBankAndShowsNothing)
{
    // Called directly, because the factory bank's menu is empty and a right-click would never
    // reach the delete entry.
    List().RunMenuItem(static_cast<int>(BankMenuItem::Delete), Button("Factory"));
    ASSERT_TRUE(Popup().IsOpen());
    // The callback is called by hand to see its answer, then once more through the button click,
    // so the refused deletion runs twice and changes nothing either time.
    EXPECT_TRUE(Popup().GetButton(0).callback());
    Popup().OnButtonClicked(0);
    EXPECT_FALSE(Popup().IsOpen());
    Pump();
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_EQ(Banks().size(), 4u);
}

// Another bank of factory presets is deleted once confirmed.
TEST_F(SmartFilledBankTest, AConfirmedBankOfFactoryPresetsIsDeleted)
{
    // Presses "Ok" as soon as the popup opens, so the deletion is finished when the right-click
    // returns.
    Popup().SetResponder([](IMessagePopup& popup) { popup.OnButtonClicked(0); });
    RightClick("Extra", static_cast<int>(BankMenuItem::Delete));
    EXPECT_EQ(Banks(), std::vector<std::string>({"Factory", "Mine", "Other"}));
}

TEST_F(SmartFilledBankTest, RenameThroughTheTextInputPopup)
{
    // The choice opens the input popup and returns. The rest of the test calls the callback stored
    // there with different names, as a confirmed text would.
    RightClick("Mine", static_cast<int>(BankMenuItem::Rename));
    ASSERT_TRUE(Input().IsOpen());
    EXPECT_EQ(Input().GetTitle(), "Please choose a new name for this bank :");
    EXPECT_EQ(Input().GetTextBox()->GetText(), "Mine");
    ASSERT_TRUE(Input().confirmCallback);
    // Refused: the controller's text under "Operation canceled"; the popup closes anyway.
    EXPECT_TRUE(Input().confirmCallback("Factory"));
    EXPECT_TRUE(Popup().IsOpen());
    EXPECT_EQ(Popup().GetTitle(), "Operation canceled");
    EXPECT_EQ(Popup().GetMessage(), "This bank name is not allowed.");
    // Closed by hand so that the next check for an open popup cannot be met by this one.
    Popup().Close();
    // A name that cannot be a folder is refused; one another bank has, user
    // or factory, is refused by the controller.
    const struct
    {
        const char* typed;
        const char* refusal;
    } refused[] = {
        {"", "Bank name cannot be empty."},
        {"..", "Bank name cannot start or end with a dot."},
        {"a/b", "This Bank name is not allowed."},
        {" Mine", "Bank name cannot start or end with a space."},
        {"Other", "The bank Other already exists."},
        {"Extra", "The bank Extra already exists."},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.typed);
        // True although the name is refused: the answer closes the input popup and does not say
        // whether the bank was renamed.
        EXPECT_TRUE(Input().confirmCallback(row.typed));
        EXPECT_TRUE(Popup().IsOpen());
        EXPECT_EQ(Popup().GetTitle(), "Operation canceled");
        EXPECT_EQ(Popup().GetMessage(), row.refusal);
        Popup().Close();
        // Checked after every row, so a refusal that still renamed something shows at the name
        // that caused it.
        EXPECT_EQ(Banks(), std::vector<std::string>({"Factory", "Extra", "Mine", "Other"}));
    }
    // Its own name goes to the controller like any other.
    EXPECT_TRUE(Input().confirmCallback("Mine"));
    // The callback still holds "Mine" as the old name, which fits because none of the attempts
    // before changed it.
    EXPECT_TRUE(Input().confirmCallback("Yours"));
    // The message popup was closed after the last refusal, so its staying closed shows that
    // neither "Mine" nor "Yours" was refused.
    EXPECT_FALSE(Popup().IsOpen());
    // The renamed bank keeps its place in the order.
    EXPECT_EQ(Banks(), std::vector<std::string>({"Factory", "Extra", "Yours", "Other"}));
}

TEST_F(SmartFilledBankTest, WithoutABrowserNeitherActionChangesAnything)
{
    // The widgets keep their filter controller and lose the browser behind it, which is the second
    // way SmartFilledBankBrowser gives null.
    controller.SetPresetBrowserController(nullptr);
    RightClick("Mine", 0);
    // Without a browser the user banks cannot be asked for, so even "Mine" is offered its deletion
    // alone.
    EXPECT_EQ(shown, std::vector<std::string>({"Delete bank Mine"}));
    // Makes "Mine" the pending bank, so the false below comes from the absent browser and not from
    // an absent name.
    List().RunMenuItem(static_cast<int>(BankMenuItem::Delete), Button("Mine"));
    EXPECT_FALSE(List().ConfirmDeleteBank());
    EXPECT_FALSE(List().ApplyRename("Mine", "Yours"));
    // The returned function passes on the false of ApplyRename, which keeps the input popup open.
    EXPECT_FALSE(List().RenameBank("Mine")("Yours"));
    // The fixture's own browser still reads the database, so the banks can be counted although the
    // widgets have lost it.
    EXPECT_EQ(Banks().size(), 4u);
}

TEST_F(SmartFilledBankTest, AnImportedPictureIsStoredAsItsCentredSquare)
{
    const juce::File source(folder / "wide.png");
    {
        juce::Image wide(juce::Image::ARGB, 300, 200, true);
        // The marked pixel is the centre. The crop to 200 by 200 starts at x = (300 - 200) / 2 =
        // 50, so it is found at (150 - 50, 100) = (100, 100) in the stored picture.
        wide.setPixelAt(150, 100, juce::Colours::red);
        // The inner block closes the stream, so the file is complete before the import reads it.
        juce::FileOutputStream stream(source);
        juce::PNGImageFormat().writeImageToStream(wide, stream);
    }
    List().SetImageFileChooser([&source] { return source; });
    RightClick("Mine", static_cast<int>(BankMenuItem::ImportImage));
    const juce::Image stored = juce::ImageFileFormat::loadFrom(juce::File(packs + "/Mine.png"));
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(stored.getWidth(), 200);
    EXPECT_EQ(stored.getHeight(), 200);
    EXPECT_EQ(stored.getPixelAt(100, 100), juce::Colours::red);
    // A picture that cannot be written is reported, not passed over.
    EXPECT_FALSE(Popup().IsOpen());
    // The images folder is now an ordinary file, so no picture can be created below it and the
    // store must fail.
    controller.SetImagesFolder(folder.MakeFile("NotAFolder", "txt"));
    RightClick("Mine", static_cast<int>(BankMenuItem::ImportImage));
    EXPECT_TRUE(Popup().IsOpen());
    EXPECT_EQ(Popup().GetTitle(), "Operation canceled");
    EXPECT_EQ(Popup().GetMessage(), "The picture of bank Mine could not be saved.");
    Popup().Close();
    // The last part needs a folder that can be written to, or the absent file would prove nothing
    // about cancelling.
    controller.SetImagesFolder(packs);
    // A cancelled dialog writes nothing.
    std::filesystem::remove(packs + "/Mine.png");
    // A default juce::File does not exist, which is how a chooser reports a cancelled dialog.
    List().SetImageFileChooser([] { return juce::File(); });
    RightClick("Mine", static_cast<int>(BankMenuItem::ImportImage));
    EXPECT_FALSE(std::filesystem::exists(packs + "/Mine.png"));
}

TEST_F(SmartFilledBankTest, AReplacedPictureIsReadAgainAndTheViewsRefilled)
{
    const std::string path = packs + "/Mine.png";
    const auto square = [](int side, juce::Colour colour) {
        juce::Image image(juce::Image::ARGB, side, side, true);
        image.clear(image.getBounds(), colour);
        return image;
    };
    // Pictures are read from inside the image roots, as the shared folder is in the product.
    Resources& resources = Resources::GetInstance();
    // The resources object is shared by the whole process, so the folder is remembered here and
    // put back at the end for the tests that follow.
    const std::string previousResources = resources.GetResourcesFolder();
    resources.SetResourcesFolder(folder.path);
    VellmarImageManager& images = VellmarImageManager::GetInstance();
    // Both pictures go to the same path but differ in size and colour, so a cached first picture
    // would be noticed in the second round.
    const struct
    {
        int side;
        juce::Colour colour;
    } pictures[] = {{8, juce::Colours::red}, {4, juce::Colours::blue}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.side);
        const int updates = controller.GetUpdateCount();
        // Called on the picture widget, whose hook reloads the file in the image manager and then
        // updates the views.
        Pictures().SetBankImage("Mine", path, square(picture.side, picture.colour));
        EXPECT_GT(controller.GetUpdateCount(), updates);
        // Asked of the image manager by path, as its cache is what the reload must have renewed.
        const juce::Image shown = images.GetImage(path);
        EXPECT_EQ(shown.getWidth(), picture.side);
        EXPECT_EQ(shown.getPixelAt(1, 1), picture.colour);
    }
    // The plain list reads no picture; it refreshes the views.
    const int updates = controller.GetUpdateCount();
    // The hook is called directly, without storing a picture, so the added update comes from the
    // hook alone.
    List().OnBankImageChanged(path);
    EXPECT_GT(controller.GetUpdateCount(), updates);
    // The image manager outlives this test while the temporary file does not, so its entry is
    // dropped.
    images.ForgetImage(path);
    resources.SetResourcesFolder(previousResources);
}

TEST(SmartFilledBankImageAttributes, ThePictureLayoutAndTheFilledAttributesAreRead)
{
    const struct
    {
        const char* attributes;
        // The expected values of each row; the first row, with no attributes, gives the defaults
        // 15, 15 and 0.
        int32_t horizontalPadding;
        int32_t topPadding;
        int32_t corner;
    } rows[] = {
        {"", 15, 15, 0},
        {R"(image-horizontal-padding="4")", 4, 15, 0},
        {R"(image-top-padding="7")", 15, 7, 0},
        {R"(image-corner="6")", 15, 15, 6},
        {R"(image-horizontal-padding="2" image-top-padding="3" image-corner="9")", 2, 3, 9},
    };
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        // A new tree for each row, because the layout is read once, when the widget is created
        // from its node.
        widgettest::Tree tree(guitest::kMessagePopup +
                              R"(<smartfilledbankimage title="Pics" x="0" y="0" w="200" h="100" )" +
                              R"(item-h="40" )" + row.attributes + "/>");
        ASSERT_EQ(tree.Build(), "");
        SmartFilledBankImage& pictures = tree.As<SmartFilledBankImage>("Pics");
        EXPECT_EQ(pictures.GetImageLayout().horizontalPadding, row.horizontalPadding);
        EXPECT_EQ(pictures.GetImageLayout().topPadding, row.topPadding);
        EXPECT_EQ(pictures.GetImageLayout().corner, row.corner);
        EXPECT_EQ(pictures.GetAttributes().itemH, 40);

        // The bank's picture: a square inset by the horizontal padding, below the top padding.
        SmartFilledController controller;
        // This controller has no browser or database; the bank is added by name, which is enough
        // for the widget to make a button and its picture.
        controller.SetImagesFolder(folder / "packs");
        controller.AddUserItem("Mine");
        pictures.SetFilterController(&controller);
        pictures.RebuildItems();
        EditableButton* item = pictures.FindItemButton("Mine");
        ASSERT_NE(item, nullptr);
        // Makes sure some width is left for the picture: with a padding of 15 the button must be
        // wider than 30.
        ASSERT_GT(item->getWidth(), 2 * row.horizontalPadding);
        const SmartComponent* picture = item->FindChildByName("Pics image Mine", false);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getX() - item->getX(), row.horizontalPadding);
        EXPECT_EQ(picture->getY() - item->getY(), row.topPadding);
        // The padding is taken off on both sides: with a padding of 4 the picture starts 4 to the
        // right of the button's edge and is 8 narrower.
        EXPECT_EQ(picture->getWidth(), item->getWidth() - 2 * row.horizontalPadding);
        EXPECT_EQ(picture->getHeight(), picture->getWidth());
        EXPECT_FLOAT_EQ(picture->GetRoundedCornersSize(), static_cast<float>(row.corner));
        EXPECT_EQ(item->getTitle().toStdString(), std::string("Mine") + SmartFilledBankImage::kBankNavigationHint);
        // The controller is declared after the tree and so destroyed before it. Detaching it keeps
        // the widget from holding a pointer to a destroyed controller.
        pictures.SetFilterController(nullptr);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
