#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/widgets/comboboxes/ComboboxView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ButtonBase;
class IPresetManager;
class PresetBrowserController;
class TextBox;
class UIBuilder;

// A combobox of the preset browser ("browsercombobox"): a text box (the
// owned child whose name contains "text", possibly none) and a button (the
// child whose name contains "button") that opens a menu of existing values:
// the banks ("Packs") or the preset types with their subtypes ("Types").
// Picking a value puts it into the text box and validates it; for banks the
// user may also type a new one, for types a new subtype under " + New".
// Validations are told to the combobox's own listeners as
// onTextBoxEditingFinished with the combobox as sender. Message thread.
class BrowserCombobox : public ComboboxView, public ISmartComponentListener
{
public:
    // Reads "fixed-button-w", constructs, reads "item-type". Throws CException
    // without "item-type", std::runtime_error without a browser controller.
    static std::unique_ptr<BrowserCombobox> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared, IPresetManager* presetManager);
    // The factory's entry: Create with the build's preset manager.
    static std::unique_ptr<SmartComponent> CreateForBuild(UIBuilder& builder, const xml_tools::Node* node,
                                                          const std::string& name, bool& buildChildren);

    // "item-type", compared exactly: "Types" lists the preset types with
    // their subtypes, "Packs" the banks; any other value keeps the items as set.
    enum ItemType : int
    {
        kTypes = 0,
        kPacks = 1,
        kOtherItems = 2,
    };
    static constexpr const char* kNewEntryLabel = " + New";

    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" when the preset manager (or its controller) is missing.
    BrowserCombobox(const std::string& name, IPresetManager* presetManager, bool fixedButtonWidth);
    ~BrowserCombobox() override;

    void SetItems(std::vector<std::string> items);
    const std::vector<std::string>& GetItems() const { return mItems; }
    // Shows the item and hands it to the text box; out of range: nothing.
    void SelectItem(int index);
    int GetSelectedIndex() const { return mSelectedIndex; }
    // The text box's text; without one the selected item, else empty.
    std::string GetEntryText() const;
    TextBox* GetTextBox() const { return mTextBox; }
    ButtonBase* GetButton() const { return mButton; }
    // Fills the items and shows the menu of the item type.
    void OpenDropDown();
    // A synthetic press of the button, which opens the menu; without a
    // button the menu opens at once.
    void PressButton();
    // Without a text box nothing happens. Read-only commits the editor's text
    // and hides the live editor first; emits "TextIsEditable" (1 or 0). For
    // types, editable also shows the live editor and starts editing.
    void SetTextEditable(bool editable);
    int GetItemType() const { return itemType; }
    void SetItemType(int type) { itemType = type; }
    // Rebuilds the items: the built-in type names, or the banks offered for
    // saving (every bank in sound-design mode, else the user banks).
    void FillItems();
    // For types: every subtype of the last menu, in menu order.
    const std::vector<std::string>& GetSubItems() const { return mSubItems; }
    // The button stands beside a text box narrowed by the combobox's height.
    bool IsEllipsisMode() const { return ellipsisMode; }
    bool HasFixedButtonWidth() const { return fixedButtonWidth; }
    // "SetEllipsis": narrows an ellipsizing text box by the combobox's
    // height for the button; "SetNoEllipsis" widens it back.
    void SetEllipsis();
    void SetNoEllipsis();

    // Several choices at once (a preset's characteristics of one kind): the
    // menu ticks every ticked item, a pick toggles it and is told to the
    // listeners like a pick of one; the view shows the ticked items joined by
    // ", ", or shownInstead when that is given.
    void SetMultipleChoice(bool multiple) { multipleChoice = multiple; }
    bool IsMultipleChoice() const { return multipleChoice; }
    void SetTickedItems(std::vector<std::string> ticked, const std::string& shownInstead = {});
    const std::vector<std::string>& GetTickedItems() const { return mTicked; }

    // For subtypes: the type of the current subtype, the type before the
    // last new entry, and whether a new subtype is being typed. The save
    // popup reads and writes them.
    std::string currentGroup;
    std::string previousGroup;
    bool newEntryMode = false;

    // SmartComponent
    // The shared widget attributes; the view's are read by Create.
    const AttributesDescription& DescribeAttributes() const override;
    // Binds the "text" and "button" children; throws CException for a child
    // of the wrong kind.
    void UpdateAfterChildrenLoading() override;
    void mouseDown(const juce::MouseEvent& e) override;
    // Down without shift, control or alt presses the button.
    bool keyPressed(const juce::KeyPress& key) override;
    // Gaining the focus starts editing the text box.
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void enablementChanged() override;

    // ISmartComponentListener: the text box's and the button's events.
    void onSmartComponentClicked(SmartComponent* sender, const juce::MouseEvent& e) override;
    bool onSmartComponentArrowPressed(SmartComponent* sender, bool up) override;
    void onTextBoxEditingFinished(SmartComponent* sender, bool validated) override;

    // Shows the menu and answers the chosen id (0: dismissed); tests put
    // their own in its place.
    std::function<int(juce::PopupMenu&, const juce::PopupMenu::Options&)> runMenu;

protected:
    void PaintOverlay(juce::Graphics&) override {}

private:
    // The types menu: a submenu of subtypes per type (ids from 1 across all
    // types), each ending with " + New" (id subtype count + 1 + type index).
    void OpenTypesMenu();
    void OpenBanksMenu();
    int RunMenu(juce::PopupMenu& menu);
    // Applies the text to the text box and validates it, as Return does.
    void ValidateText(const std::string& text);
    // Forwards the text box's end of editing to the combobox's listeners.
    void OnTextBoxValidated(bool validated);
    // Moves the text box's right edge by delta pixels and, unless the width
    // is fixed, gives the button the combobox's height as width.
    void ResizeForButton(int delta);
    // Keeps Down for the combobox while the text box's editor has the focus.
    struct EditorKeys : juce::KeyListener
    {
        explicit EditorKeys(BrowserCombobox& owner) : owner(owner) {}
        bool keyPressed(const juce::KeyPress& key, juce::Component*) override;
        BrowserCombobox& owner;
    };

    std::vector<std::string> mItems;
    std::vector<std::string> mSubItems;
    std::vector<std::string> mTicked; // multiple choice, in tick order
    bool multipleChoice = false;
    int itemType = kOtherItems;
    IPresetManager* presetManager;                 // not owned
    PresetBrowserController* browserController;    // not owned
    const bool fixedButtonWidth;                   // "fixed-button-w"
    bool ellipsisMode = false;
    int mSelectedIndex = -1;
    TextBox* mTextBox = nullptr;   // an owned child, may be null
    ButtonBase* mButton = nullptr; // an owned child, may be null
    EditorKeys editorKeys{*this};
    Signal<void(int)> textIsEditable;
};

} // namespace Vellmar::DuveZezorizIdo
