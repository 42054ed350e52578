/*
 * Shows widget templates as clickable tiles and hands a chosen one to the advanced panel. The
 * panel reads the catalogue on first display, makes one tile for each entry, and RefreshPage then
 * decides which of them are placed in the container. Clicks change the category or page and end in
 * another RefreshPage. Tiles point into the catalogue's entries, so the catalogue must outlive
 * them. A tile needs BuildContent, then SetUpPreviewer, then ShowTemplate, in that order.
 */
#include "duvezezorizido/src/debug/WidgetEditorCatalogPanel.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/debug/WidgetEditorWindow.h"
#include "duvezezorizido/src/debug/WidgetPreviewer.h"
#include "duvezezorizido/src/graphics/Gradient.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
constexpr float kTileBorderThickness = 1.5f;
constexpr int kTileAllCorners = 15;
constexpr float kTileCornerSize = 2.0f;
constexpr float kTileTitleFontSize = 16.0f;
constexpr float kTileHoverFactor = 0.71428573f;
constexpr const char* kTileTitleColour = "AAAAAA";
constexpr const char* kTileTitleFont = "BarlowCondensed-Medium.ttf";

Gradient CatalogTileGradient(uint32_t stopColour)
{
    Gradient gradient;
    gradient.x1 = 1.0f;
    gradient.stops = {{1.0f, stopColour}};
    return gradient;
}

[[noreturn]] void ThrowCatalogComponentNotFound(const std::string& name)
{
    THROW_CEXCEPTION("Component \"" + name + "\" not found.");
}
} // namespace

// ---- WidgetTemplateComponent

WidgetTemplateComponent::WidgetTemplateComponent(const WidgetTemplateEntry* templateEntry)
    : SmartComponent("Widget Template Component"), ISmartComponentListener("Widget Template Component Listener"),
      entry(templateEntry)
{
    // The tile listens to itself, which is how its own hover callbacks are reached.
    SmartComponent::AddListener(this, this);
}

WidgetTemplateComponent::~WidgetTemplateComponent()
{
    // The previewer never outlives its area, a child of this tile.
    previewer.reset();
}

uint32_t WidgetTemplateComponent::Lighten(uint32_t argb)
{
    const auto lighten = [](uint32_t component) {
        // The distance to 255 shrinks and the fraction is cut off: 60 is 195 away, 195 x 5/7 is
        // about 139.3, and 255 - 139.3 gives 115. A component of 255 stays 255, so no result
        // leaves the byte.
        return static_cast<uint32_t>(255.0f - static_cast<float>(255u - component) * kTileHoverFactor);
    };
    const uint32_t red = lighten((argb >> 16) & 0xFFu);
    const uint32_t green = lighten((argb >> 8) & 0xFFu);
    const uint32_t blue = lighten(argb & 0xFFu);
    // Alpha is carried over unchanged, so a translucent tile keeps its transparency when
    // lightened.
    return (argb & 0xFF000000u) | (red << 16) | (green << 8) | blue;
}

void WidgetTemplateComponent::SetColours(uint32_t background, uint32_t gradient, uint32_t border)
{
    SetBackgroundColour(background);
    GetBackground().SetGradient(CatalogTileGradient(gradient));
    SetBorderColour(border);
}

void WidgetTemplateComponent::BuildContent()
{
    // Children of an earlier call are removed first, so building again does not stack a second
    // title and preview on the tile.
    if (title != nullptr)
        RemoveAndDeleteSmartChild(title);
    if (preview != nullptr)
        RemoveAndDeleteSmartChild(preview);
    auto titleComponent = std::make_unique<SmartComponent>("Widget Template Title Component");
    auto previewComponent = std::make_unique<SmartComponent>("Widget Template Preview Component");
    // The plain pointers are taken while the unique_ptrs still hold the children; ownership moves
    // to the child list further down.
    title = titleComponent.get();
    preview = previewComponent.get();

    GetBackground().SetGradientEnabled(true);
    SetColours(kBackgroundColour, kGradientColour, kBorderColour);
    SetBorderEnabled(true);
    GetBorder().SetThickness(kTileBorderThickness);
    SetRoundedCorners(kTileAllCorners);
    SetRoundedCornersSize(kTileCornerSize);

    addAndMakeVisible(*title);
    AddSmartChild(std::move(titleComponent));
    addAndMakeVisible(*preview);
    AddSmartChild(std::move(previewComponent));
}

void WidgetTemplateComponent::SetUpPreviewer(IPresetManager* presetManager)
{
    // Called before BuildContent, this does nothing, and ShowTemplate then returns early too
    // because previewer stays null.
    if (title == nullptr || preview == nullptr)
        return;
    preview->setInterceptsMouseClicks(false, false);
    previewer = std::make_unique<WidgetPreviewer>(presetManager, preview);
    const std::optional<juce::Colour> colour = AColour::ParseHexColour(kTileTitleColour);
    if (!colour)
        THROW_CEXCEPTION(std::string("Attribute color malformed ") + kTileTitleColour);
    title->SetTextColour(colour->getARGB());
    try {
        title->SetFont(AFont::GetInstance().GetFont(kTileTitleFont), true);
    } catch (const CException& error) {
        // Resources without the font keep the default one.
        CLog::Log("gui", 3, "Widget template title: ", error.what());
    }
    title->GetTextDrawable().SetCase(TextDrawable::kUpperCase);
    title->GetTextDrawable().SetFontSize(kTileTitleFontSize);
    title->setInterceptsMouseClicks(false, false);
}

void WidgetTemplateComponent::ShowTemplate()
{
    if (title == nullptr || previewer == nullptr)
        return;
    previewer->Preview(entry->templateText, entry->styleTexts, {});
    title->SetText(entry->title);
    preview->setBounds(0, 0, getWidth(), getHeight());
    // Centres a title 120 wide: in a tile 200 wide it starts at 40 and ends at 160.
    title->setBounds(getWidth() / 2 - 60, 0, 120, 30);
    title->repaint();
    preview->repaint();
    repaint();
}

void WidgetTemplateComponent::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != this)
        return;
    // The lighter colours are derived from the constants, not from the current ones, so repeated
    // enter events do not brighten the tile further.
    SetColours(Lighten(kBackgroundColour), Lighten(kGradientColour), Lighten(kBorderColour));
    repaint();
}

void WidgetTemplateComponent::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != this)
        return;
    SetColours(kBackgroundColour, kGradientColour, kBorderColour);
    repaint();
}

// ---- WidgetEditorCatalogPanel

WidgetEditorCatalogPanel::WidgetEditorCatalogPanel(IPresetManager* manager, SmartComponent* panel,
                                                   WidgetEditor* owner)
    : WidgetEditorPanel(manager, panel, owner)
{
}

WidgetEditorCatalogPanel::~WidgetEditorCatalogPanel()
{
    // The container lists the tiles of the page without owning them.
    if (tileContainer != nullptr)
        for (const auto& tile : tiles)
            tileContainer->ForgetSmartChild(tile.get());
    // Tiles go before the catalogue because each holds a pointer to one of its entries.
    tiles.clear();
    catalogue.reset();
}

void WidgetEditorCatalogPanel::Init()
{
    WidgetEditorPanel::Init();
    // Throws for a missing name and for a widget that is not a Button, so after Init the three
    // button pointers are usable without null checks. RefreshPage relies on that.
    const auto button = [this](const std::string& name) {
        Button* found = dynamic_cast<Button*>(FindComponent(name));
        if (found == nullptr)
            ThrowCatalogComponentNotFound(name);
        return found;
    };
    previousButton = button("catalog-templates-previous-button");
    nextButton = button("catalog-templates-next-button");
    backButton = button("catalog-templates-back-button");
    for (Button* each : {previousButton, nextButton, backButton})
        SmartComponent::AddListener(each, this);
}

void WidgetEditorCatalogPanel::SetVisible(bool visible)
{
    if (sidePanel != nullptr)
        sidePanel->setVisible(false);
    if (!visible) {
        panelComponent->setVisible(false);
        return;
    }
    panelComponent->setVisible(true);
    // A set tileContainer doubles as the mark that loading got past the container lookup. Later
    // displays therefore keep the tiles, category and page and just lay the page out again.
    if (tileContainer != nullptr)
        RefreshPage();
    else
        LoadTemplates();
}

void WidgetEditorCatalogPanel::LoadTemplates()
{
    // The old tiles leave the container and are destroyed before the catalogue they point into is
    // replaced.
    if (tileContainer != nullptr)
        for (const auto& tile : tiles)
            tileContainer->ForgetSmartChild(tile.get());
    tiles.clear();
    catalogue = WidgetTemplateCatalogue::ReadFolder(WidgetTemplateFolder());
    tileContainer = panelComponent->FindChildByName("catalog-templates", true);
    // The pointer is null when this throws, so the next SetVisible(true) tries to load again.
    if (tileContainer == nullptr)
        ThrowCatalogComponentNotFound("catalog-templates");
    for (const WidgetTemplateEntry& entry : catalogue->entries) {
        // The tile keeps the address of the entry itself, so the entries must not be moved or
        // resized while tiles exist.
        auto tile = std::make_unique<WidgetTemplateComponent>(&entry);
        tile->BuildContent();
        tile->SetUpPreviewer(presetManager);
        SmartComponent::AddListener(tile.get(), this);
        tiles.push_back(std::move(tile));
    }
    currentCategory = 0;
    RefreshPage();
}

void WidgetEditorCatalogPanel::RefreshPage()
{
    if (catalogue == nullptr || tileContainer == nullptr)
        return;
    // A category number beyond the counts is treated as an empty category instead of reading past
    // the end.
    const uint64_t count = currentCategory < catalogue->counts.size() ? catalogue->counts[currentCategory] : 0;
    tilesInCategory = count;
    // Rounds up: 17 templates at 8 to a page give 2 full pages and 1 more, 16 give exactly 2, and
    // none give 0.
    pageCount = count / tilesPerPage + (count % tilesPerPage != 0 ? 1 : 0);
    // Fewer tiles than columns share the width, so they become larger: in 800 pixels, 17 tiles
    // give 800 / 4 - 20 = 180 and two give 800 / 2 - 20 = 380. Signed arithmetic lets a very
    // narrow container go below zero, which the next step turns into 0. The zero count is handled
    // apart to avoid dividing by it.
    const int64_t size = count == 0 ? 0
                                    : static_cast<int64_t>(tileContainer->getWidth())
                                              / static_cast<int64_t>(std::min(columns, count))
                                          - static_cast<int64_t>(spacing);
    const int d = static_cast<int>(std::max<int64_t>(size, 0));
    const bool lastPage = pageCount == currentPage + 1;
    // Positions refer to the whole tile list, in which a category is one run. If the run starts at
    // 5 and has 17 templates, page index 2 begins at 5 + 16 = 21 and, being the last, ends before
    // 5 + 17 = 22, so it shows one tile.
    const uint64_t start = catalogue->GroupStart(currentCategory);
    const uint64_t first = start + tilesPerPage * currentPage;
    const uint64_t end = lastPage ? start + count : first + tilesPerPage;

    for (size_t index = 0; index < tiles.size(); ++index) {
        WidgetTemplateComponent& tile = *tiles[index];
        // Every tile is hidden and taken off the container's list first, including those shown
        // again below; otherwise a tile that stays on the page would be listed twice.
        tile.setVisible(false);
        tileContainer->ForgetSmartChild(&tile);
        if (index < first || index >= end)
            continue;
        // Placed on the page's grid: the container does not lay children out.
        const uint64_t slot = index - first;
        const int step = d + static_cast<int>(spacing);
        // Slots fill row by row: with d at 180 the step is 200, and slot 5 of four columns lands
        // in column 1, row 1, at (200, 200).
        tile.setBounds(static_cast<int>(slot % columns) * step, static_cast<int>(slot / columns) * step, d, d);
        tile.ShowTemplate();
        tile.setVisible(true);
        tileContainer->addAndMakeVisible(tile);
        // The container's list takes a unique_ptr although the tiles vector keeps owning the tile.
        // That is why ForgetSmartChild has to come before a tile is destroyed or listed again.
        tileContainer->AddSmartChild(std::unique_ptr<SmartComponent>(&tile));
    }
    previousButton->setVisible(currentPage != 0);
    nextButton->setVisible(!lastPage);
    // Category 0 is the overview, from which there is nothing to go back to.
    backButton->setVisible(currentCategory != 0);
    tileContainer->UpdateAfterChildrenLoading();
}

void WidgetEditorCatalogPanel::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == previousButton) {
        if (currentPage > 0)
            --currentPage;
    } else if (widget == nextButton) {
        if (currentPage < pageCount)
            ++currentPage;
    } else if (widget == backButton) {
        currentCategory = 0;
        currentPage = 0;
        pageCount = 1;
    } else if (auto* tile = dynamic_cast<WidgetTemplateComponent*>(widget)) {
        const WidgetTemplateEntry& entry = *tile->GetEntry();
        // In the overview a tile stands for a category and its entry names the one to open; in
        // other categories the tile stands for a template.
        if (currentCategory == 0) {
            currentCategory = static_cast<uint64_t>(entry.categoryToOpen);
            currentPage = 0;
        } else if (WidgetEditorAdvancedPanel* advanced = editor->GetAdvancedPanel()) {
            advanced->SetVisible(true);
            SetVisible(false);
            advanced->componentText = entry.templateText;
            advanced->styleTexts = entry.styleTexts;
            advanced->RefreshEditors();
            advanced->GetPreviewer().Preview(entry.templateText, entry.styleTexts, {});
        }
    } else {
        // A click on any other widget leaves the page as it is, without a new layout.
        return;
    }
    // Recomputes the page count and button visibility from the changed category and page, so the
    // branches above need not do so.
    RefreshPage();
}

} // namespace Vellmar::DuveZezorizIdo::Debug
