#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/debug/WidgetEditorPanel.h"
#include "duvezezorizido/src/debug/WidgetEditorTemplates.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Debug {

class WidgetPreviewer;

// One tile of the catalogue: a live preview of its entry's template under
// its title; lighter while the mouse is over it. Message thread.
class WidgetTemplateComponent : public SmartComponent, public ISmartComponentListener
{
public:
    static constexpr uint32_t kBackgroundColour = 0x553C3A45u;
    static constexpr uint32_t kGradientColour = 0x22FFFFFFu;
    static constexpr uint32_t kBorderColour = 0x33CCCCCCu;

    explicit WidgetTemplateComponent(const WidgetTemplateEntry* entry);
    ~WidgetTemplateComponent() override;

    // The title and preview children and the tile's looks.
    void BuildContent();
    // The previewer of the preview child; clicks go through to the tile.
    void SetUpPreviewer(IPresetManager* presetManager);
    // Previews the entry's template and lays the tile out.
    void ShowTemplate();
    // Each red, green and blue component c becomes 255 - (255 - c) x 5/7.
    static uint32_t Lighten(uint32_t argb);

    void onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent& e) override;

    const WidgetTemplateEntry* GetEntry() const { return entry; }
    SmartComponent* GetTitle() const { return title; }
    SmartComponent* GetPreview() const { return preview; }

private:
    void SetColours(uint32_t background, uint32_t gradient, uint32_t border);

    const WidgetTemplateEntry* entry;
    SmartComponent* title = nullptr;   // owned as a smart child
    SmartComponent* preview = nullptr; // owned as a smart child
    std::unique_ptr<WidgetPreviewer> previewer;
};

// The template catalogue of the widget editor: the category overview, then
// a category's templates eight to a page; a template tile opens the template
// in the advanced panel. The template folder is read when the panel is
// first shown. Message thread.
class WidgetEditorCatalogPanel : public WidgetEditorPanel
{
public:
    WidgetEditorCatalogPanel(IPresetManager* presetManager, SmartComponent* panelComponent, WidgetEditor* editor);
    ~WidgetEditorCatalogPanel() override;

    void Init() override;
    void SetVisible(bool visible) override;
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;

    // Reads the template folder and makes a tile per entry. Throws
    // CException when "catalog-templates" is not in the panel.
    void LoadTemplates();
    // Shows the tiles of the current page and the buttons that apply.
    void RefreshPage();

    uint64_t GetCurrentCategory() const { return currentCategory; }
    uint64_t GetCurrentPage() const { return currentPage; }
    uint64_t GetPageCount() const { return pageCount; }
    const WidgetTemplateCatalogue* GetCatalogue() const { return catalogue.get(); }
    const std::vector<std::unique_ptr<WidgetTemplateComponent>>& GetTiles() const { return tiles; }

private:
    uint64_t currentCategory = 0;
    uint64_t currentPage = 0;
    uint64_t pageCount = 0;
    uint64_t columns = 4;
    uint64_t tilesPerPage = 8;
    uint64_t spacing = 20;
    uint64_t tilesInCategory = 0;
    std::unique_ptr<WidgetTemplateCatalogue> catalogue;
    // One per catalogue entry, in entry order.
    std::vector<std::unique_ptr<WidgetTemplateComponent>> tiles;
    SmartComponent* tileContainer = nullptr;
    Button* previousButton = nullptr;
    Button* nextButton = nullptr;
    Button* backButton = nullptr;
};

} // namespace Vellmar::DuveZezorizIdo::Debug
