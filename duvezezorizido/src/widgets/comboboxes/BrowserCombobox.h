#pragma once

#include "duvezezorizido/src/widgets/comboboxes/ComboboxView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;
class PresetBrowserController;
class TextBox;
class UIBuilder;

// A combobox of the preset browser ("browsercombobox"): a list of names (the
// packs, say) shown in a menu, and an editable text box member, the first
// descendant TextBox, possibly none. Picking a name puts it into the text
// box, where the user may also type one; owners read the text box's text.
// A pick from the menu and a validated entry are told to the combobox's own
// listeners as onTextBoxEditingFinished with the combobox as sender.
// Message thread.
class BrowserCombobox : public ComboboxView
{
public:
    static std::unique_ptr<BrowserCombobox> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    // The factory's entry: Create, then the build's preset manager and its
    // browser controller (both may be absent: the lists then stay as set).
    static std::unique_ptr<SmartComponent> CreateForBuild(UIBuilder& builder, const xml_tools::Node* node,
                                                          const std::string& name, bool& buildChildren);

    // "item-type": "Types" lists the preset types with their subtypes,
    // "Packs" the banks; anything else (or none) keeps the items as set.
    enum ItemType : int
    {
        kTypes = 0,
        kPacks = 1,
        kOtherItems = 2,
    };
    static constexpr const char* kNewEntryLabel = " + New";

    explicit BrowserCombobox(const std::string& name);
    ~BrowserCombobox() override;

    void SetItems(std::vector<std::string> items);
    const std::vector<std::string>& GetItems() const { return mItems; }
    // Shows the item and hands it to the text box; out of range: nothing.
    void SelectItem(int index);
    int GetSelectedIndex() const { return mSelectedIndex; }
    // The text box's text; without one the selected item, else empty.
    std::string GetEntryText() const;
    TextBox* GetTextBox() const { return mTextBox; }
    void OpenDropDown();
    // Without a text box nothing happens. Read-only commits the editor's text
    // and hides the live editor first; emits "TextIsEditable" (1 or 0).
    void SetTextEditable(bool editable);
    int GetItemType() const { return itemType; }
    void SetItemType(int type) { itemType = type; }
    void SetPresetManager(IPresetManager* manager);
    // Rebuilds the items: the built-in type names, or the banks offered for
    // saving (every bank in sound-design mode, else the user banks).
    void FillItems();
    // For types: every subtype of the last menu, in menu order.
    const std::vector<std::string>& GetSubItems() const { return mSubItems; }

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
    void UpdateAfterChildrenLoading() override;
    void mouseDown(const juce::MouseEvent& e) override;

    // Shows the menu and answers the chosen id (0: dismissed); tests put
    // their own in its place.
    std::function<int(juce::PopupMenu&, const juce::PopupMenu::Options&)> runMenu;

protected:
    void PaintOverlay(juce::Graphics&) override {}

private:
    // The types menu: a submenu of subtypes per type (ids from 1 across all
    // types), each ending with " + New" (id subtype count + 1 + type index).
    void OpenTypesMenu();
    // Forwards the text box's end of editing to the combobox's listeners.
    void OnTextBoxValidated(bool validated);

    std::vector<std::string> mItems;
    std::vector<std::string> mSubItems;
    std::vector<std::string> mTicked; // multiple choice, in tick order
    bool multipleChoice = false;
    int itemType = kOtherItems;
    IPresetManager* presetManager = nullptr;         // not owned, may be null
    PresetBrowserController* browserController = nullptr; // not owned, may be null
    std::unique_ptr<ISmartComponentListener> textListener;
    int mSelectedIndex = -1;
    TextBox* mTextBox = nullptr; // non-owning, a descendant
    Signal<void(int)> textIsEditable;
};

} // namespace Vellmar::DuveZezorizIdo
