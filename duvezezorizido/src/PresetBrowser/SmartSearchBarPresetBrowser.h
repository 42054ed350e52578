#pragma once

#include "duvezezorizido/src/widgets/text/SmartSearchBar.h"

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;
class IPresetManager;
class PresetBrowserController;
class SearchResultComponent;
class SearchResultDialog;
class SimpleFilledComponent;

// The preset browser's search field ("smartsearchbarpresetbrowser"): after a
// typing pause it shows the shared "SearchResultDialog" under itself with the
// matching filter names; choosing one adds it as a browser filter. Return
// without a chosen result validates the search and loads the first listed
// preset. Signals "FilterValidatedVoid", "FilterValidated" (int) and
// "DeleteKeyPressed". Message thread.
class SmartSearchBarPresetBrowser : public SmartSearchBar
{
public:
    static constexpr const char* kDialogName = "SearchResultDialog";
    static constexpr const char* kActiveFiltersName = "Active Filters";

    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" without one; CException for a bad "refresh-delay".
    static std::unique_ptr<SmartComponent> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool& buildChildren);
    SmartSearchBarPresetBrowser(const std::string& name, const TextBoxAttributes& attributes, int refreshDelayMs,
                                IPresetManager* presetManager);
    ~SmartSearchBarPresetBrowser() override;

    // Attaches the shared dialog to the editor's root; CException when it is
    // missing or of another type.
    void InitAfterAllGUILoaded() override;

    // The text becomes the browser's search: the preset list keeps the
    // presets whose name or comment holds it (all for an empty text).
    void ApplySearchText();
    // The dialog for a non-empty text, else hidden.
    void OnSearchChanged();
    // After Return: applies the highlighted result, else searches the text
    // (when the pause has not yet), validates and loads the first preset.
    void OnSearchValidated();
    // Applies the result at the index; false when there is none.
    bool SelectResult(int index);
    void ApplyResult(SearchResultComponent& result);
    // "Currently no active filters." or "Currently <n> Active filters : a, b, ".
    std::string GetActiveFiltersText() const;
    // The title of the live editor for assistive technology.
    std::string GetEditorAccessibilityTitle() const;

    SearchResultDialog* GetDialog() const;
    // The browser's active-filter view, or null.
    SimpleFilledComponent* GetActiveFilters() const;

    // Loads the first preset of the browser's list (the controller's
    // LoadFirstPreset unless replaced); empty: nothing.
    std::function<void()> loadFirstPreset;
    // Selects the first row of the browser's preset list and focuses it.
    std::function<void()> focusFirstRow;
    // Speaks to assistive technology (when a client is active).
    std::function<void(const std::string&)> announce;

    // SmartSearchBar
    // After a typing pause: the search, then the dialog.
    void OnSearchPause() override
    {
        ApplySearchText();
        OnSearchChanged();
    }
    void OnReturnPause() override { OnSearchValidated(); }
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void focusGained(FocusChangeType cause) override;
    // Focus passed into the bar's own editor: the dialog comes back for the text.
    void focusLost(FocusChangeType cause) override;
    // Setting the flag first hides a shown dialog.
    void SetStateFlag(bool flag) override;

private:
    bool MoveIntoActiveFilters(bool first);
    void EmitValidated();

    PresetBrowserController* controller = nullptr; // not owned
    SmartComponent* container = nullptr;           // the editor's root, not owned
    // Shared, not owned; null once the dialog is destroyed.
    juce::Component::SafePointer<SearchResultDialog> dialog;
    DeclarativeUI::SShared* shared = nullptr;      // the build's, not owned
    Signal<void()> filterValidatedVoid;
    Signal<void(int)> filterValidated;
    Signal<void()> deleteKeyPressed;
};

} // namespace Vellmar::DuveZezorizIdo
