/*
 * Turns a right-click on a bank button into a menu and carries out the chosen entry. The click
 * handler builds the menu from the controller's current state, shows it and hands the id to
 * RunMenuItem. Delete and rename then go on in popup callbacks, which hold a SafePointer because
 * they can run after the widget is gone; export goes to the browser's toolbar, and pictures go
 * through SetBankImage. In the confirmation callbacks true means the popup may close and false
 * keeps it open. The two widgets at the end differ in how they show a bank and refresh its
 * picture.
 */
#include "duvezezorizido/src/widgets/banks/SmartFilledBank.h"

#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/banks/BankImages.h"
#include "duvezezorizido/src/widgets/banks/BankMenu.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <exception>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The kind word of the name refusals.
constexpr const char* kSmartFilledBankNameKind = "Bank";

void SmartFilledBankSetIcon(juce::DrawableText& icon, juce::juce_wchar glyph)
{
    juce::Font font;
    // Without a BaseLookAndFeel as the default, the font stays JUCE's default one, while the
    // glyphs are private-use code points that stand for an icon only in the icon font.
    if (auto* lookAndFeel = dynamic_cast<BaseLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()))
        font = lookAndFeel->GetSymbolFont();
    icon.setFont(font, true);
    icon.setText(juce::String::charToString(glyph));
    icon.setJustification(juce::Justification::centred);
}

SmartFilledController* SmartFilledBankController(SimpleFilledComponent& bank) { return bank.GetFilterController(); }

// Null when the widget has no controller or the controller has no browser, so callers need a
// single test for both.
PresetBrowserController* SmartFilledBankBrowser(SimpleFilledComponent& bank)
{
    SmartFilledController* controller = bank.GetFilterController();
    return controller != nullptr ? controller->GetPresetBrowserController() : nullptr;
}

} // namespace

template <typename Base>
ISmartFilledBank<Base>::ISmartFilledBank(const std::string& name) : Base(name)
{
    // The symbol font is looked up once, here; a default look and feel installed later does not
    // change these icons.
    InitIcons();
}

template <typename Base>
void ISmartFilledBank<Base>::InitIcons()
{
    SmartFilledBankSetIcon(mDeleteIcon, kBankDeleteGlyph);
    SmartFilledBankSetIcon(mRenameIcon, kBankRenameGlyph);
    SmartFilledBankSetIcon(mExportIcon, kBankExportGlyph);
    SmartFilledBankSetIcon(mImportImageIcon, kBankImportImageGlyph);
}

template <typename Base>
void ISmartFilledBank<Base>::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    // Everything but a right-click belongs to the base. A right-click is never passed on, so
    // opening the menu leaves the selection alone.
    if (!e.mods.isRightButtonDown()) {
        Base::onSmartComponentClicked(component, e);
        return;
    }
    auto* button = dynamic_cast<EditableButton*>(component);
    if (button == nullptr)
        return;
    juce::PopupMenu menu = BuildMenu(button->GetText());
    // A built-in bank has no entries; returning here avoids showing an empty menu and leaves the
    // menu runner uncalled.
    if (menu.getNumItems() == 0)
        return;
    // Without a runner, showAt blocks in a modal loop until an entry is chosen or the menu is
    // dismissed. Dismissal gives 0, which matches no case in RunMenuItem.
    const int id = mMenuRunner ? mMenuRunner(menu, *button) : menu.showAt(button, 0, button->getWidth());
    RunMenuItem(id, *button);
}

template <typename Base>
std::unique_ptr<juce::Drawable> ISmartFilledBank<Base>::IconFor(juce::juce_wchar glyph) const
{
    switch (glyph) {
    case kBankRenameGlyph:
        // The menu item takes ownership of its drawable, so each entry gets a copy and the member
        // stays for the next menu.
        return mRenameIcon.createCopy();
    case kBankExportGlyph:
        return mExportIcon.createCopy();
    case kBankImportImageGlyph:
        return mImportImageIcon.createCopy();
    // The delete glyph lands here, for "Delete bank" and "Delete image" alike.
    default:
        return mDeleteIcon.createCopy();
    }
}

template <typename Base>
juce::PopupMenu ISmartFilledBank<Base>::BuildMenu(const std::string& name)
{
    // Browser, user banks and picture file are asked anew for each menu, so a bank renamed or a
    // picture stored since the last right-click is taken into account.
    PresetBrowserController* browser = SmartFilledBankBrowser(*this);
    bool isUserBank = false;
    if (browser != nullptr) {
        const std::vector<std::string> user = browser->GetBankNames(PresetBrowserController::kUserBanks);
        // Membership is an exact, case-sensitive match with the button's text, so that text must
        // be the bank's name.
        isUserBank = std::find(user.begin(), user.end(), name) != user.end();
    }
    SmartFilledController* controller = SmartFilledBankController(*this);
    const std::string path = controller != nullptr ? controller->GetImagePath(name) : std::string();
    // The empty path of a bank without a picture is sorted out before a juce::File is made from
    // it.
    const bool imageExists = !path.empty() && juce::File(path).existsAsFile();
    juce::PopupMenu menu;
    for (const BankMenuEntry& entry :
         BankMenuEntries(name, GetInstrumentKind(kOwnInstrumentId), browser != nullptr, isUserBank, imageExists))
        menu.addItem(static_cast<int>(entry.item), entry.text, true, false, IconFor(entry.glyph));
    return menu;
}

template <typename Base>
void ISmartFilledBank<Base>::RunMenuItem(int id, EditableButton& button)
{
    // Name and path are taken before any popup opens. The popup callbacks work with the stored or
    // captured name and never touch the button again, which may no longer exist by then.
    const std::string name = button.GetText();
    const std::string component = button.GetComponentName();
    SmartFilledController* controller = SmartFilledBankController(*this);
    const std::string path = controller != nullptr ? controller->GetImagePath(name) : std::string();
    // Becomes null when the widget is deleted, which the delete callback tests before it calls
    // back.
    juce::Component::SafePointer<ISmartFilledBank> safe(this);
    switch (static_cast<BankMenuItem>(id)) {
    case BankMenuItem::Delete: {
        CLog::Log("gui", 1, "Right-Click - Delete ", component);
        // ConfirmDeleteBank takes no argument and reads the name from here. Cancel leaves it set,
        // and the next Delete overwrites it before its popup opens.
        mPendingBankName = name;
        MessagePopup* popup = this->GetMessagePopup();
        if (popup == nullptr)
            return;
        popup->Reset(1);
        popup->SetMessage(BankDeleteQuestion(name));
        // If the widget is gone there is nothing left to confirm, and true lets the popup close.
        popup->SetButton(0, "Ok", true, [safe] { return safe != nullptr ? safe->ConfirmDeleteBank() : true; });
        popup->SetButton(1, "Cancel", true, [] { return true; });
        popup->Open();
        return;
    }
    case BankMenuItem::Rename: {
        TextInputPopup* popup = this->GetTextInputPopup();
        if (popup == nullptr)
            return;
        popup->SetTitle("Please choose a new name for this bank :");
        popup->SetTitleIcon(juce::String::charToString(kBankRenameGlyph).toStdString());
        if (TextBox* box = popup->GetTextBox()) {
            box->SetTextBoxText(name);
            // This limits what can be typed; ApplyRename still checks the name, as an empty one or
            // ".." must be refused there.
            box->SetInputRestrictions(kBankNameMaxLength, kBankNameCharacters);
        }
        // Replaces the callback of an earlier rename, so the shared popup acts on this bank's old
        // name.
        popup->confirmCallback = RenameBank(name);
        // Cancel only closes the popup.
        popup->SetOkCancelCallbacks({});
        popup->Open();
        return;
    }
    case BankMenuItem::Export:
        CLog::Log("gui", 1, "Right-Click - Export ", component);
        // The preset toolbar exports the bank (chooser, waiting popup, outcome).
        if (PresetBrowserController* browser = SmartFilledBankBrowser(*this))
            if (BrowserToolbarPreset* toolbar = browser->GetToolbar())
                toolbar->ExportBank(name);
        return;
    case BankMenuItem::ImportImage:
        CLog::Log("gui", 1, "Right-Click - Import Pack Image ", component);
        ImportImage(name, path);
        return;
    case BankMenuItem::DeleteImage:
        // The empty image is the request to delete the file.
        SetBankImage(name, path, {});
        return;
    }
}

template <typename Base>
void ISmartFilledBank<Base>::ImportImage(const std::string& name, const std::string& path)
{
    try {
        juce::File file;
        // An installed chooser replaces the blocking file dialog, so an import can run without
        // user input.
        if (mImageFileChooser) {
            file = mImageFileChooser();
        } else {
            juce::FileChooser chooser("Import png Image", juce::File(), "*.png");
            if (chooser.browseForFileToOpen())
                file = chooser.getResult();
        }
        // A cancelled dialog leaves a default juce::File, which does not exist, so cancelling
        // changes nothing.
        if (!file.existsAsFile())
            return;
        const juce::Image square = BankImageSquare(juce::ImageFileFormat::loadFrom(file));
        // A file that cannot be decoded gives an invalid image. Passed on, it would count as a
        // request to delete and remove the bank's present picture.
        if (square.isValid())
            SetBankImage(name, path, square);
    } catch (const std::exception& error) {
        CLog::Log("preset", 4, "could not find bank image for : ", path, ". error : ", error.what());
    }
}

template <typename Base>
void ISmartFilledBank<Base>::SetBankImage(const std::string& bankName, const std::string& path,
                                          const juce::Image& image)
{
    // A name that is not a plain file name has no picture path.
    if (path.empty())
        return;
    // A failure is reported but does not return: the old file may already have been removed, so
    // the cache and the views below are refreshed in either case.
    if (!StoreBankImage(path, image)) {
        CLog::Log("gui", 3, "[SmartFilledBank] could not store the picture of bank ", bankName, " at ", path);
        ShowOperationError(kRefusalTitle, "The picture of bank " + bankName + " could not be saved.");
    }
    // Dropped before the refresh, so that the views cannot be refilled from the bank's old cache
    // entry.
    this->GetItemImageCache().erase(bankName);
    // A valid picture goes to the widget's own hook, which may reload the file. After a deletion
    // there is no file to reload, and updating the views is enough.
    if (image.isValid())
        OnBankImageChanged(path);
    else if (SmartFilledController* controller = SmartFilledBankController(*this))
        controller->UpdateViews();
}

template <typename Base>
bool ISmartFilledBank<Base>::ConfirmDeleteBank()
{
    PresetBrowserController* browser = SmartFilledBankBrowser(*this);
    if (browser == nullptr)
        return false;
    // A bank the controller refuses to delete (the factory bank) stays; the
    // controller's answer is not shown.
    std::string refusal;
    browser->DeleteBank(mPendingBankName, refusal);
    return true;
}

template <typename Base>
std::function<bool(const std::string&)> ISmartFilledBank<Base>::RenameBank(const std::string& oldName)
{
    // The returned function is kept by the popup and may outlive this widget; it then answers
    // true, so the popup closes. The old name is captured by value for the same reason.
    juce::Component::SafePointer<ISmartFilledBank> safe(this);
    return [safe, oldName](const std::string& newName) {
        // Without a browser controller the input popup stays open.
        return safe == nullptr || safe->ApplyRename(oldName, newName);
    };
}

// The new name passes the controller's check, the file name check and the rename itself, in that
// order. The first refusal is shown in the message popup and ends the attempt. It still answers
// true, so the input popup closes and does not stay open beside the message.
template <typename Base>
bool ISmartFilledBank<Base>::ApplyRename(const std::string& oldName, const std::string& newName)
{
    PresetBrowserController* browser = SmartFilledBankBrowser(*this);
    if (browser == nullptr)
        return false;
    std::string refusal;
    PresetInfoEdit edit;
    PresetInfoEdit previous;
    // Both edits carry the current preset's instrument, so the bank text is the one thing in which
    // they can differ.
    const std::string instrument = std::to_string(static_cast<uint32_t>(browser->GetCurrentPresetId().instrumentId));
    edit.texts[PresetInfoEdit::kBankText] = newName;
    edit.texts[PresetInfoEdit::kInstrumentText] = instrument;
    previous.texts[PresetInfoEdit::kBankText] = oldName;
    previous.texts[PresetInfoEdit::kInstrumentText] = instrument;
    if (!browser->CheckPresetInfoChange(edit, previous, refusal)) {
        ShowOperationError(kRefusalTitle, refusal);
        return true;
    }
    // The name becomes the bank's folder: it is checked as every typed file name is.
    if (const int32_t code = ValidateFileName(newName); code != NameAllowed) {
        ShowOperationError(kRefusalTitle, GetNameErrorMessage(code, kSmartFilledBankNameKind));
        return true;
    }
    // A failed rename that gives no reason shows nothing, as an empty message would tell the user
    // nothing.
    if (!browser->RenameBank(oldName, newName, refusal) && !refusal.empty())
        ShowOperationError(kRefusalTitle, refusal);
    return true;
}

// Without a message popup in the editor the text is dropped, and the caller goes on as if it had
// been shown.
template <typename Base>
void ISmartFilledBank<Base>::ShowOperationError(const std::string& title, const std::string& text)
{
    MessagePopup* popup = this->GetMessagePopup();
    if (popup == nullptr)
        return;
    popup->Reset(6);
    popup->SetTitle(title);
    popup->SetMessage(text);
    popup->SetButton(0, "Ok", true, [] { return true; });
    popup->Open();
}

// The template's members are defined in this file, so other files can link just the bases
// instantiated here. A further base needs a line here and its extern counterpart in the header.
template class ISmartFilledBank<SmartFilledComponent>;
template class ISmartFilledBank<SmartFilledWithImage>;

void SmartFilledBankList::OnBankImageChanged(const std::string&)
{
    if (SmartFilledController* controller = GetFilterController())
        controller->UpdateViews();
}

std::unique_ptr<SmartComponent> SmartFilledBankImage::Create(const xml_tools::Node* node, const std::string& name,
                                                            DeclarativeUI::SShared& shared)
{
    FilledComponentAttributes attributes;
    GetFilledAttribute(attributes, node, shared);
    // The layout is read from the same node as the filled attributes and handed to the
    // constructor, so the widget has both from the start.
    return std::make_unique<SmartFilledBankImage>(name, attributes, ReadImageLayout(node, shared));
}

std::unique_ptr<juce::AccessibilityHandler> SmartFilledBankImage::createAccessibilityHandler()
{
    return std::make_unique<SmartFilledBankImageAH>(*this);
}

void SmartFilledBankImage::ConfigureItem(EditableButton& button)
{
    ISmartFilledBank::ConfigureItem(button);
    // The hint is set on the widget, not on the button passed in, so repeating it for each item
    // changes nothing.
    SetNavigationHint(kBankNavigationHint);
}

// Both flags are ignored: a bank has one picture file, whether hovered or not.
std::string SmartFilledBankImage::GetElementImagePath(const std::string& name, bool, bool)
{
    SmartFilledController* controller = GetFilterController();
    return controller != nullptr ? controller->GetImagePath(name) : std::string();
}

void SmartFilledBankImage::OnBankImageChanged(const std::string& path)
{
    // A replaced picture keeps its path, so the image manager must read the file again before the
    // views are refilled; otherwise they could get the old picture.
    VellmarImageManager::GetInstance().ReloadImage(path);
    if (SmartFilledController* controller = GetFilterController())
        controller->UpdateViews();
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
