#include "duvezezorizido/src/PresetBrowser/PresetResultList.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Glyphs of the icon font, UTF-8.
constexpr const char* kPresetsResultListFeaturedGlyph = "\xEE\xA4\x80";  // U+E900
constexpr const char* kPresetsResultListLikedGlyph = "\xEE\xAA\xAD";     // U+EAAD
constexpr const char* kPresetsResultListLikeHintGlyph = "\xEE\xAA\xAC";  // U+EAAC
constexpr const char* kPresetsResultListRecommendGlyph = "\xEE\xA8\x8D"; // U+EA0D
constexpr const char* kPresetsResultListIconFont = "Vellmar.ttf";

struct PresetsResultListColumnLayout
{
    float width;
    float inset;
    int justification;
};

constexpr int kPresetsResultListCentred = 36;    // juce::Justification::centred
constexpr int kPresetsResultListLeftCentre = 33; // centredLeft

std::vector<ResultListColumn> PresetsResultListColumns(int mode)
{
    std::vector<PresetsResultListColumnLayout> layouts;
    if (mode == 0)
        layouts = {{1.0f, 0.0f, kPresetsResultListCentred}};
    else if (mode == 1)
        layouts = {{0.64f, 0.11f, kPresetsResultListLeftCentre}, {0.5f, 0.04f, kPresetsResultListLeftCentre}};
    else
        layouts = {{0.36f, 0.07f, kPresetsResultListLeftCentre},
                 {0.3f, 0.02f, kPresetsResultListLeftCentre},
                 {0.3f, 0.02f, kPresetsResultListLeftCentre}};
    std::vector<ResultListColumn> columns;
    for (const PresetsResultListColumnLayout& layout : layouts) {
        ResultListColumn column;
        column.relativeWidth = layout.width;
        column.relativePadding = layout.inset;
        column.justification = layout.justification;
        columns.push_back(column);
    }
    return columns;
}

} // namespace

PresetsResultListController::PresetsResultListController(PresetBrowserController* browser)
    : browserController(browser), model(browser != nullptr ? browser->GetModel() : nullptr)
{
}

PresetsResultList::PresetsResultList(const std::string& name, std::unique_ptr<PresetsResultListController> owned,
                                     const ResultListAttribute& style, int mode, const std::string& firstRowFont)
    : ResultList(name, style, this, firstRowFont), controller(std::move(owned)), columnMode(mode)
{
    columns = PresetsResultListColumns(mode);
    dragEnabled = true;
    rightClickActivates = true;
    RegisterSignal("StartDraggingPreset", &startDraggingPreset);
    RegisterSignal("StartDraggingPresetRestricted", &startDraggingPresetRestricted);
    RegisterSignal("StartDraggingPresetList", &startDraggingPresetList);
    RegisterSignal("PresetDropped", &presetDropped);
    RegisterSignal("OpenRecommendation", &openRecommendation);
    RegisterSignal("EscapePressed", &escapePressed);
    RegisterSignal("CreateNewPlaylist", &createNewPlaylist);
    RegisterSignal("NbPresetsChanged", &nbPresetsChanged);
    RegisterSlot<void()>("OpenRecommendation", [this] {
        if (!dragging)
            openRecommendation();
    });
}

PresetsResultList::~PresetsResultList() = default;

std::string PresetsResultList::CountText(int count)
{
    return std::to_string(count) + " preset" + (count >= 2 ? "s" : "");
}

std::string PresetsResultList::CellText(const SBrowserRow& row, int column) const
{
    return row.columns[static_cast<size_t>(std::clamp(column, 0, 2))];
}

void PresetsResultList::SetRows(std::vector<SBrowserRow> newRows)
{
    rowsData = std::move(newRows);
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [this](int row) { return row < 0 || row >= GetRowCount(); }),
                    selection.end());
    OnRowsChanged();
}

void PresetsResultList::SendCount() { nbPresetsChanged(CountText(GetRowCount())); }

void PresetsResultList::OnRowsChanged()
{
    hoverRow = -1;
    suppressAutoScroll = true;
    UpdateChildrenBounds();
    suppressAutoScroll = false;
    repaint();
    listChanged();
    SendCount();
}

const PresetBrowserRow* PresetsResultList::ResultEntry(int row) const
{
    PresetBrowserModel* model = controller ? controller->GetModel() : nullptr;
    if (model == nullptr || row < 0 || static_cast<size_t>(row) >= model->resultRows.size())
        return nullptr;
    return &model->resultRows[static_cast<size_t>(row)];
}

std::pair<std::set<std::string>, std::vector<std::string>>
PresetsResultList::GetTagsAndPaths(const std::vector<int>& indices)
{
    std::pair<std::set<std::string>, std::vector<std::string>> result;
    PresetBrowserModel* model = controller ? controller->GetModel() : nullptr;
    for (const int index : indices) {
        const PresetBrowserRow* entry = ResultEntry(index);
        if (entry == nullptr || entry->identity.name.empty() || entry->identity.bankName.empty())
            continue;
        result.second.push_back(entry->filePath);
        for (std::string& tag : model->GetTagsOfPreset(entry->filePath))
            result.first.insert(std::move(tag));
    }
    return result;
}

PresetDataId PresetsResultList::GetPresetIdentity(int row)
{
    const PresetBrowserRow* entry = ResultEntry(row);
    return entry != nullptr ? entry->identity : PresetDataId();
}

void PresetsResultList::SetLiked(const std::vector<int>& indices, bool liked)
{
    std::map<int, SBrowserRow> changed;
    for (const int index : indices) {
        if (index < 0 || index >= GetRowCount())
            continue;
        rowsData[static_cast<size_t>(index)].liked = liked;
        changed[index] = rowsData[static_cast<size_t>(index)];
    }
    for (ResultList::IListener* listener : std::set<ResultList::IListener*>(listeners))
        if (auto* presetListener = dynamic_cast<IListener*>(listener))
            presetListener->OnLikedChanged(changed);
    repaint();
}

const std::vector<int>& PresetsResultList::SourceRows() const { return dragging ? draggedRows : selection; }

std::string PresetsResultList::GetFirstPresetPath()
{
    const std::vector<int>& source = SourceRows();
    if (source.empty())
        return {};
    const PresetBrowserRow* entry = ResultEntry(source.front());
    return entry != nullptr ? entry->filePath : std::string();
}

std::vector<DraggedPreset> PresetsResultList::GetDraggedPresets()
{
    std::vector<DraggedPreset> presets;
    for (const int row : SourceRows()) {
        const PresetBrowserRow* entry = ResultEntry(row);
        if (entry == nullptr || entry->identity.name.empty() || entry->identity.bankName.empty())
            continue;
        DraggedPreset dragged;
        if (!PresetData::ReadPresetFile(entry->filePath, dragged.preset,
                                        PresetData::kReadCheckFileSystem | PresetData::kReadNormalize)) {
            CLog::Log("internal", 4, "Preset ", entry->filePath, " could not be read");
            continue;
        }
        dragged.path = entry->filePath;
        presets.push_back(std::move(dragged));
    }
    return presets;
}

int PresetsResultList::GetDraggedPresetCount() { return static_cast<int>(SourceRows().size()); }

bool PresetsResultList::InLikeZone(int x) const
{
    if (columns.empty())
        return false;
    const int inset = columns[0].textX - columns[0].x;
    return std::abs(x - (inset / 2 + GetMargin())) < GetRowHeight() / 4;
}

void PresetsResultList::mouseUp(const juce::MouseEvent& e)
{
    if (dragging) {
        presetDropped();
        if (dragFinished) {
            std::function<void()> finished = std::move(dragFinished);
            dragFinished = nullptr;
            juce::MessageManager::callAsync(std::move(finished));
        }
        ResultList::mouseUp(e);
        return;
    }
    if (e.mods.isRightButtonDown() && rightClickOpensMenu) {
        ShowContextMenu(e);
        return;
    }
    if (InLikeZone(e.x)) {
        // The heart zone likes without changing the selection.
        const int row = RowAt(e.y);
        if (row >= 0 && row < GetRowCount()) {
            suppressSelection = true;
            OnRowClicked(1, row, e.x, &e.mods);
            suppressSelection = false;
        }
        return;
    }
    ResultList::mouseUp(e);
}

void PresetsResultList::ShowContextMenu(const juce::MouseEvent&) {}

void PresetsResultList::OnRowClicked(int type, int row, int x, const juce::ModifierKeys* mods)
{
    if (suppressSelection && type != 0 && row >= 0 && row < GetRowCount()) {
        const bool liked = !rowsData[static_cast<size_t>(row)].liked;
        const bool inSelection = std::find(selection.begin(), selection.end(), row) != selection.end();
        SetLiked(inSelection ? selection : std::vector<int>{row}, liked);
        return;
    }
    ResultList::OnRowClicked(type, row, x, mods);
}

bool PresetsResultList::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown()) {
        escapePressed();
        return ResultList::keyPressed(key);
    }
    if (mods.isCommandDown() && !mods.isAltDown() && (code == 'L' || code == 'l') && !selection.empty()) {
        const int first = selection.front();
        if (first >= 0 && first < GetRowCount())
            SetLiked(selection, !rowsData[static_cast<size_t>(first)].liked);
        return true;
    }
    return ResultList::keyPressed(key);
}

void PresetsResultList::focusGained(FocusChangeType cause)
{
    UpdateAccessibilityTitle({}, false);
    SmartComponent::focusGained(cause);
    SendCount();
}

void PresetsResultList::InitAfterAllGUILoaded()
{
    ResultList::InitAfterAllGUILoaded();
    SendCount();
}

void PresetsResultList::UpdateAccessibilityTitle(const std::string& prefix, bool force)
{
    if (selection.empty()) {
        std::string title = prefix.empty() ? std::string() : prefix + " presets, ";
        title += std::to_string(GetRowCount()) + " presets found";
        SetAccessibilityTexts(title, getHelpText().toStdString(), "", false);
        return;
    }
    const int last = selection.back();
    if (last < 0 || last >= GetRowCount())
        return;
    const SBrowserRow& row = rowsData[static_cast<size_t>(last)];
    const std::string title = row.columns[0] + (row.liked ? ", liked" : "");
    if (force || getTitle() != juce::String::fromUTF8(title.c_str()))
        SetAccessibilityTexts(title, "", "", false);
}

int PresetsResultList::GetColumnTextWidth(int column)
{
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return 0;
    return ResultList::GetColumnTextWidth(column) - GetRowHeight();
}

void PresetsResultList::StartRowDrag(juce::DragAndDropContainer* container, const juce::Image& image,
                                     juce::Point<int> imageOffset)
{
    if (draggedRows.empty() || GetCellText(draggedRows.front(), 0).empty())
        return;
    if (container != nullptr)
        container->startDragging(juce::String(GetDragDescription()), this, juce::ScaledImage(image), false,
                                 &imageOffset);
    startDraggingPresetList(static_cast<int>(draggedRows.size()));
    if (draggedRows.size() == 1 && draggedRows.front() < GetRowCount()) {
        startDraggingPreset();
        startDraggingPresetRestricted();
    }
}

void PresetsResultList::PaintDrawables(juce::Graphics& g)
{
    ResultList::PaintDrawables(g);
    const int rowH = GetRowHeight();
    if (!loaded || rowH <= 0 || columns.empty())
        return;
    const int margin = GetMargin();
    const int inset = columns[0].textX - columns[0].x;
    const juce::Font glyphFont = LoadFont(kPresetsResultListIconFont, 1.3f * fontSize * static_cast<float>(getWidth()));
    g.setFont(glyphFont);
    const int count = GetRowCount();
    const int last = std::min(LastVisibleRow(), count);
    for (int row = std::max(FirstVisibleRow(), 0); row < last; ++row) {
        const SBrowserRow& data = rowsData[static_cast<size_t>(row)];
        const bool selected = std::find(selection.begin(), selection.end(), row) != selection.end();
        const bool hovered = row == hoverRow || row == cursorRow;
        const juce::Colour text(selected ? textActiveColour : hovered ? textHoverColour : GetTextColour());
        const int top = row * rowH;
        if (pinnedFirstRow && row == 0) {
            g.setColour(juce::Colour(separatorColour));
            g.fillRect(margin, top + rowH - 1, getWidth() - 2 * margin, 1);
        }
        const auto glyph = [&](const char* code, int x, juce::Colour colour) {
            g.setColour(colour);
            g.drawText(juce::String::fromUTF8(code), x, top, rowH, rowH, juce::Justification::centred, false);
        };
        if (data.featured)
            glyph(kPresetsResultListFeaturedGlyph,
                  margin + columns[0].width - rowH / 2 - static_cast<int>(featuredOffset * GetScale()), text);
        if (data.liked)
            glyph(kPresetsResultListLikedGlyph, margin + inset / 2 - rowH / 2, text);
        else if (row == hoverRow)
            glyph(kPresetsResultListLikeHintGlyph, margin + inset / 2 - rowH / 2,
                  juce::Colour(textHoverColour).withAlpha(static_cast<juce::uint8>(51)));
        if (recommendationMark && selected && selection.size() == 1 && (!pinnedFirstRow || row != 0))
            glyph(kPresetsResultListRecommendGlyph, getWidth() - rowH, text);
    }
}

} // namespace Vellmar::DuveZezorizIdo
