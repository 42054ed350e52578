#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/SampleBrowser/SampleBrowserItem.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;
class ZoomableComponent;

namespace DeclarativeUI {
class SShared;
}

// A column of the classic sample browser: rows (SampleBrowserItem) built
// from one folder on disk, one selected row, removal after a confirmation in
// the editor's "MessagePopup". It sits in a ZoomableComponent. Subclasses say
// which rows a folder gives and how they are laid out. Message thread.
class SampleBrowserList : public SmartComponent, public ISmartComponentListener, public SampleBrowserItem::Container
{
public:
    explicit SampleBrowserList(const std::string& name);
    ~SampleBrowserList() override;

    // Places every row with the item style; the content height in pixels.
    virtual int LayoutItems() = 0;
    // Makes the rows of the current folder.
    virtual void FillItems(bool flagA, bool flagB) = 0;
    // Removes what the row of that name stands for (the user confirmed).
    virtual void RemoveItem(const std::string& name) = 0;
    virtual void SelectItem(SampleBrowserItem* row) = 0;
    virtual std::string GetRemoveConfirmationText(const std::string& name) = 0;

    // "text-color-selected" and "border-color-selected" (node, then style).
    void ReadSelectionColours(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // Rebuilds the rows from the path when something exists there and it is
    // a new folder or force is set; otherwise nothing.
    void SetFolder(const std::string& path, bool force, bool flagA, bool flagB);
    // Highlights the rows whose shown name matches; empty: ClearSelection.
    void SelectByName(const std::string& name);
    void ClearSelection();

    // Takes the keyboard focus unless it has it, saving its wants-focus flag.
    void TakeKeyboardFocus();
    // Selects the previous (step < 0) or next row through SelectItem, wrapping
    // at both ends (the first row when none is selected), and makes its index
    // the selected index; nothing without rows.
    void SelectNeighbour(int step);
    // Up and down select the neighbouring row; true when the key was one of them.
    bool HandleUpDownKey(const juce::KeyPress& key);

    const std::string& GetFolder() const { return folder; }
    const std::string& GetSelectedName() const { return selectedName; }
    int64_t GetSelectedIndex() const { return selectedIndex; }
    void SetSelectedIndex(int64_t index) { selectedIndex = index; }
    size_t GetRowCount() const { return rows.size(); }
    SampleBrowserItem* GetRow(size_t index) const { return index < rows.size() ? rows[index] : nullptr; }
    const SampleBrowserItemStyle& GetItemStyle() const { return itemStyle; }
    SampleBrowserItemStyle& GetItemStyle() { return itemStyle; }
    const std::string& GetSampleType() const { return sampleType; }
    void SetSampleType(const std::string& type) { sampleType = type; }
    const std::string& GetAdditionalElementName() const { return additionalElementName; }
    MessagePopup* GetMessagePopup() const { return messagePopup; }
    ZoomableComponent* GetParentZoomable() const { return parentZoomable; }

    // SmartComponent
    // Captures the item style from the list's own drawables.
    void UpdateAfterChildrenLoading() override;
    // Finds the popup and the zoomable parent; throws std::runtime_error when
    // the parent is no ZoomableComponent.
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void focusLost(FocusChangeType cause) override;
    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    // SampleBrowserItem::Container: asks in the popup, then RemoveItem.
    void RemoveRequested(SampleBrowserItem& row) override;

protected:
    // A new row: shown, a child of the list and listened to.
    SampleBrowserItem& AddRow(std::unique_ptr<SampleBrowserItem> row);
    void AddRowAt(size_t index, std::unique_ptr<SampleBrowserItem> row);
    void DeleteRows();
    // The list's border thickness as the rows and lines use it.
    float BorderThickness() const;
    // Re-reads what depends on the list's geometry and scale.
    void CaptureGeometryStyle();

    DeclarativeUI::SShared* shared = nullptr; // not owned; set by Create
    std::string sampleType;
    std::string additionalElementName;
    SampleBrowserItemStyle itemStyle;

private:
    std::string folder;
    std::string selectedName;
    bool savedWantsFocus = false;
    int64_t selectedIndex = -1;
    std::vector<SampleBrowserItem*> rows; // owned as children, display order
    ZoomableComponent* parentZoomable = nullptr;
    bool layoutInProgress = false;
    MessagePopup* messagePopup = nullptr;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> isAdditionalElementClick;
};

} // namespace Vellmar::DuveZezorizIdo
