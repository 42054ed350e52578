#pragma once

#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class ActiveFilterList;

// The row of active filters of the preset browser: one chip per item of the
// browser's ActiveFilterList; clicking a chip (or its cross) removes that
// filter. Message thread.
class ActiveFiltersComponent : public SimpleFilledComponent
{
public:
    static constexpr const char* kActiveFilterSuffix =
        ": Active filter, press Enter to remove it or arrow keys to navigate through other active filters.";
    // The icon glyph of the chips' delete cross.
    static constexpr const char* kCrossGlyph = "\xee\xa4\x85"; // U+E905

    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared)
    {
        return CreateFilled<ActiveFiltersComponent>(node, name, shared);
    }
    ActiveFiltersComponent(const std::string& name, const FilledComponentAttributes& attributes);
    // The list forgets the view.
    ~ActiveFiltersComponent() override;

    // The browser's list, not owned; null detaches.
    void SetActiveFilterList(ActiveFilterList* list) { activeFilterList = list; }
    ActiveFilterList* GetActiveFilterList() const { return activeFilterList; }

    // Chips are never on; the last-element entry is a momentary button,
    // hidden while no filter is active; the others get their cross.
    void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool available) override;
    // The last-element entry emits "LastAdditionalElementClicked"; a chip
    // removes its filter from the list.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentFocusGained(SmartComponent* component) override;
    void onSmartComponentFocusLost(SmartComponent* component) override;
    // Right on the last chip, Left on the first and Tab leave the row for the
    // browser's search bar.
    bool keyPressed(const juce::KeyPress& key) override;

private:
    bool IsLastElementEntry(int index) const;
    // Closes the filter popup and moves to the browser view's search bar when
    // it is showing: editing it for Right and Left, focusing it for Tab.
    void LeaveToSearchBar(bool startEditing);

    ActiveFilterList* activeFilterList = nullptr; // the browser controller's, not owned
};

} // namespace Vellmar::DuveZezorizIdo
