#pragma once

#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

// Bank management over a filled component of the preset browser's banks: a
// right-click on a bank's button opens its menu (delete, rename, export,
// import or delete its picture); other clicks select as the base does.
// Message thread.
template <typename Base>
class ISmartFilledBank : public Base
{
public:
    // Shows the menu attached to the button; the chosen id, 0 when dismissed.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, EditableButton& button)>;
    // Asks for the picture to import; a file that does not exist when cancelled.
    using ImageFileChooser = std::function<juce::File()>;

    static constexpr const char* kRefusalTitle = "Operation canceled";

    explicit ISmartFilledBank(const std::string& name);
    // The base made with its own further arguments (attributes, layout).
    template <typename... BaseArguments>
    ISmartFilledBank(const std::string& name, BaseArguments&&... arguments)
        : Base(name, std::forward<BaseArguments>(arguments)...)
    {
        InitIcons();
    }

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;

    // Runs the menu entry of the id for the bank button.
    void RunMenuItem(int id, EditableButton& button);

    // The delete confirmation's "Ok": false without a browser controller.
    // Otherwise asks the controller to delete the pending bank and answers
    // true whatever it answered; a refusal shows nothing.
    bool ConfirmDeleteBank();
    // The rename popup's confirmation for the old name.
    std::function<bool(const std::string&)> RenameBank(const std::string& oldName);
    // False without a browser controller. Otherwise renames when the
    // controller agrees, else shows its refusal; true.
    bool ApplyRename(const std::string& oldName, const std::string& newName);
    // The message popup as an information box with the title, the text and "Ok".
    void ShowOperationError(const std::string& title, const std::string& text);

    // Removes, then writes (when valid) the bank's picture, and refreshes; a
    // picture that could not be stored is reported in the message popup.
    void SetBankImage(const std::string& bankName, const std::string& path, const juce::Image& image);
    virtual void OnBankImageChanged(const std::string& path) = 0;

    const std::string& GetPendingBankName() const { return mPendingBankName; }
    void SetMenuRunner(MenuRunner runner) { mMenuRunner = std::move(runner); }
    void SetImageFileChooser(ImageFileChooser chooser) { mImageFileChooser = std::move(chooser); }

private:
    void InitIcons();
    juce::PopupMenu BuildMenu(const std::string& name);
    std::unique_ptr<juce::Drawable> IconFor(juce::juce_wchar glyph) const;
    void ImportImage(const std::string& name, const std::string& path);

    std::string mPendingBankName;
    juce::DrawableText mDeleteIcon;
    juce::DrawableText mRenameIcon;
    juce::DrawableText mExportIcon;
    juce::DrawableText mImportImageIcon;
    MenuRunner mMenuRunner;
    ImageFileChooser mImageFileChooser;
};

extern template class ISmartFilledBank<SmartFilledComponent>;
extern template class ISmartFilledBank<SmartFilledWithImage>;

// The banks as a plain list ("smartfilledbanklist").
class SmartFilledBankList : public ISmartFilledBank<SmartFilledComponent>
{
public:
    // The filled attributes, as every filter list reads them.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared)
    {
        return CreateFilled<SmartFilledBankList>(node, name, shared);
    }

    explicit SmartFilledBankList(const std::string& name) : ISmartFilledBank(name) {}
    SmartFilledBankList(const std::string& name, const FilledComponentAttributes& attributes)
        : ISmartFilledBank(name, attributes)
    {
    }
    // Refreshes the controller's views.
    void OnBankImageChanged(const std::string& path) override;
};

// The banks each with its picture ("smartfilledbankimage").
class SmartFilledBankImage : public ISmartFilledBank<SmartFilledWithImage>
{
public:
    static constexpr const char* kBankNavigationHint =
        ": preset bank. Navigate through banks with Tab, Press Enter to select one or Escape to stop browsing.";

    class SmartFilledBankImageAH : public juce::AccessibilityHandler
    {
    public:
        explicit SmartFilledBankImageAH(juce::Component& component)
            : juce::AccessibilityHandler(component, juce::AccessibilityRole::ignored)
        {
        }
    };

    // The filled attributes and the picture layout, read as
    // SmartFilledWithImage reads them.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    explicit SmartFilledBankImage(const std::string& name) : ISmartFilledBank(name) {}
    SmartFilledBankImage(const std::string& name, const FilledComponentAttributes& attributes,
                         const ImageLayout& layout)
        : ISmartFilledBank(name, attributes, layout)
    {
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // The picture, then the bank hint.
    void ConfigureItem(EditableButton& button) override;
    // Reloads the picture, refreshes the controller's views, repaints.
    void OnBankImageChanged(const std::string& path) override;
    // A bank's picture is its bank picture file, which the controller names;
    // empty without a controller.
    std::string GetElementImagePath(const std::string& name, bool hover, bool useDefault) override;
};

} // namespace Vellmar::DuveZezorizIdo
