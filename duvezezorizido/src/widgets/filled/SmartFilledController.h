#pragma once

#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;
class SimpleFilledComponent;

// The filter of a filled component family: the items its views show (the
// banks of the preset browser), the selected ones, and the views it keeps in
// step. Message thread.
class SmartFilledController
{
public:
    explicit SmartFilledController(PresetBrowserController* browser = nullptr) : mBrowser(browser) {}
    ~SmartFilledController();
    SmartFilledController(const SmartFilledController&) = delete;
    SmartFilledController& operator=(const SmartFilledController&) = delete;

    // May be null: the views then offer no browser operation.
    PresetBrowserController* GetPresetBrowserController() const { return mBrowser; }
    void SetPresetBrowserController(PresetBrowserController* browser) { mBrowser = browser; }

    void AddView(SimpleFilledComponent* view);
    void RemoveView(SimpleFilledComponent* view);

    // Every bank of the browser; none without one.
    std::vector<std::string> GetItems() const;
    const std::set<std::string>& GetSelection() const { return mSelection; }
    bool IsSelected(const std::string& item) const { return mSelection.count(item) != 0; }
    void SetSelected(const std::string& item, bool selected);

    // "<images folder>/<item>.png" for a plain file name, else empty. The
    // folder is the shared data folder's packs folder unless one was set.
    std::string GetImagePath(const std::string& item) const;
    void SetImagesFolder(const std::string& folder) { mImagesFolder = folder; }

    // Pushes the selection to every view and redraws them.
    void UpdateViews();
    int GetUpdateCount() const { return mUpdateCount; }

    // Operations the filter lists call.
    // The selected names in set order.
    std::vector<std::string> GetSelectedItems() const;
    // A click on an item: an unselected name replaces the selection (joins it
    // when additive), a selected one leaves it; then the views follow. An
    // empty name only drops the selection unless additive.
    void ToggleItem(const std::string& name, bool additive, bool notify);
    // Replaces the selection; nothing happens when both are empty.
    void SetSelectedItems(const std::vector<std::string>& names, bool notify);
    void ClearSelection(bool notify) { SetSelectedItems({}, notify); }
    // Whether the name is one of the items (every item matches here).
    bool IsMatching(const std::string& name) const;

private:
    PresetBrowserController* mBrowser = nullptr;
    std::vector<SimpleFilledComponent*> mViews;
    std::set<std::string> mSelection;
    std::string mImagesFolder;
    int mUpdateCount = 0;
};

} // namespace Vellmar::DuveZezorizIdo
