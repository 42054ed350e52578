#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserItem.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class MessagePopup;
class ZoomableComponent;

// The base of the sample browser's lists: the entries of one folder on disk
// as a column of rows inside the parent ZoomableComponent, styled from the
// list's attributes, with one selected row. A chosen row takes the keyboard
// focus; removing a row asks first in the editor's "MessagePopup". The rows
// are owned here and are JUCE children of the list. Slots (string):
// "SetTextColorSelected", "SetBorderColorSelected", "SetBgColorSelected"
// (used from the next selection change). Message thread.
class NewSampleBrowserList : public SmartComponent,
                             public ISmartComponentListener,
                             public NewSampleBrowserItem::Container
{
public:
    using Rows = std::vector<std::unique_ptr<NewSampleBrowserItem>>;

    NewSampleBrowserList(const std::string& title, DeclarativeUI::SShared& shared);
    ~NewSampleBrowserList() override;

    // The style attributes of the node (else its predefined style); CException
    // for a malformed colour or a number above the largest float.
    void ReadListAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // ---- The list's operations
    // Selects the row of that name (last match wins); empty: ClearSelection.
    virtual void SelectItemByName(const std::string& name, bool cueMark);
    virtual int64_t GetSelectedIndex(bool selection) const;
    virtual void SetSelectedIndex(int64_t index, bool selection);
    // Places the rows; the content height.
    virtual int LayoutItems() = 0;
    virtual void FillItems(bool factory, bool extra) = 0;
    virtual void DeleteItem(const std::string& name) = 0;
    virtual void ChooseItem(NewSampleBrowserItem& row, bool flag) = 0;
    virtual std::string GetDeleteConfirmationText(const std::string& name) const = 0;
    virtual void ItemAboutToBeDeleted(NewSampleBrowserItem&) {}

    // Rebuilds the rows of the folder (UTF-8 path) unless it is the current
    // one and force is false; a folder that does not exist leaves the list
    // empty with its size. The selection fields are kept.
    void SetFolder(const std::string& path, bool force, bool factory, bool extra);
    void ClearSelection();
    // Steps the selection (which true) or the cue mark (false) by delta,
    // wrapping around; the row reached is chosen with flag.
    void SelectRelative(int64_t delta, bool flag, bool which);

    // ---- NewSampleBrowserItem::Container
    // Asks in the message popup; "Ok" deletes the entry (DeleteItem).
    void RequestItemDeletion(NewSampleBrowserItem& row) override;

    // ---- SmartComponent
    // The row style from the list's own drawables.
    void UpdateAfterChildrenLoading() override;
    // Finds "MessagePopup" and the parent ZoomableComponent; std::runtime_error without them.
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics&) override {}
    // Brings the selected row into view.
    void NotifyShowingChanged(bool showing) override;
    void focusLost(FocusChangeType cause) override;

    // ---- ISmartComponentListener
    // A click on a row other than the selected one chooses it.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&) override;

    const std::string& GetFolder() const { return folder; }
    const std::string& GetSelectedName() const { return selectedName; }
    const Rows& GetItems() const { return rows; }
    ItemStyle& GetItemStyle() { return itemStyle; }
    const ItemStyle& GetItemStyle() const { return itemStyle; }
    const std::string& GetSampleType() const { return sampleType; }
    ZoomableComponent* GetParentZoomable() const { return parentZoomable; }

protected:
    // Takes the keyboard focus unless the list has it, remembering whether it wanted it.
    void TakeKeyboardFocus();
    // Lays the rows out and takes their height, keeping position and width.
    void Relayout();
    // Inserts at index (clamped), visible, listened to.
    NewSampleBrowserItem& InsertItem(std::unique_ptr<NewSampleBrowserItem> row, size_t index);
    // Detaches and deletes the row at index.
    void EraseItem(size_t index);
    bool IsValidIndex(int64_t index) const { return index >= 0 && index < static_cast<int64_t>(rows.size()); }
    // The drawable values the row style follows: font, text offset, border
    // thickness and corner size.
    void ReadDrawableStyle();
    // The list's border thickness when its border is on (at least 0.1 when positive), else 0.
    float EnabledBorderThickness() const;

    DeclarativeUI::SShared& shared;
    bool wantsFocusBefore = false;
    std::string folder;
    std::string selectedName;
    int64_t selectedIndex = -1;
    Rows rows;
    std::string sampleType;
    ZoomableComponent* parentZoomable = nullptr; // non-owning
    ItemStyle itemStyle;
    bool layoutInProgress = false;
    MessagePopup* messagePopup = nullptr; // non-owning
};

// A list name as the lists compare it: "\" replaced by "/".
std::string GenericPathText(std::string text);

} // namespace Vellmar::DuveZezorizIdo
