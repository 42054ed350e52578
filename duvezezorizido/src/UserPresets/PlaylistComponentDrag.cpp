/*
 * Handles dragging playlist rows out of the list and dropping rows or presets onto it. A drag
 * copies the selected rows into the model and hands a snapshot of them to dragStarter; a drop
 * turns the pointer position into a row and changes the model. Rows mean "insert after": -1 is
 * before the first row, -2 is no drop. itemDragMove sets editorDragOver, which GetDropRow needs
 * for snapping songs, and ClearDragFeedback resets it, so the drop row must be found before the
 * feedback is cleared.
 */
#include "duvezezorizido/src/UserPresets/PlaylistComponent.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/UserPresets/SongDetailComponent.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr int kPlaylistDragThresholdPixels = 6;
constexpr float kPlaylistDragImageAlpha = 0.7f;

} // namespace

// ---- Drop position

int PlaylistComponent::GetRowAt(juce::Point<int> position, bool songMode) const
{
    // Walks the visible items from top to bottom. With 20 pixel rows, y = 25 lies in the upper
    // half of row 1 and gives 0, y = 35 in its lower half gives 1. Row 0 has no predecessor, so y
    // = 5 still gives 0 outside song mode.
    const auto& items = GetItems();
    if (items.empty())
        return -2;
    const int y = position.y;
    int previousBottom = 0;
    bool first = true;
    int lastBottom = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Button& item = *items[i];
        if (!item.isVisible())
            continue;
        // A row's band starts where the previous visible row ended, so a gap belongs to the lower
        // row. The first visible row starts at its own top, and a point above it gives -2.
        const int top = first ? item.getY() : previousBottom;
        first = false;
        previousBottom = item.getBottom();
        lastBottom = item.getBottom();
        if (y < top || y >= item.getBottom())
            continue;
        int row = static_cast<int>(i);
        if (y < item.getY() + item.getHeight() / 2 && row > 0)
            --row;
        // The test is against the top of the list, not of the item. With rows stacked from 0 it
        // acts in the first row's upper half: y = 5 gives -1, ahead of the first song.
        if (songMode && selectionKind == kSongsSelected && y < item.getHeight() / 2)
            --row;
        return row;
    }
    if (y >= getHeight() || (!first && y >= lastBottom))
        return static_cast<int>(items.size()) - 1;
    return -2;
}

// With songs selected, the row is moved to the nearer song boundary, so a song is not dropped
// among another song's entries. With song rows 0 and 3 at y = 0 and 60, y = 25 gives -1 and y = 45
// gives 2. The last row is returned unsnapped, which allows a drop at the end.
int PlaylistComponent::GetDropRow(const SourceDetails& details) const
{
    int row = GetRowAt(details.localPosition, true);
    if (row < -1)
        return -2;
    const auto& rows = model.GetRows();
    const int last = static_cast<int>(GetItems().size()) - 1;
    if (selectionKind != kSongsSelected || !editorDragOver || row == last)
        return row;
    int header = -1;
    // For row -1 this loop does not run, and the forward search below picks the list's first song
    // instead.
    for (int r = std::min(row, static_cast<int>(rows.size()) - 1); r >= 0; --r)
        if (rows[static_cast<size_t>(r)].isSong) {
            header = r;
            break;
        }
    if (header < 0)
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r].isSong) {
                header = static_cast<int>(r);
                break;
            }
    if (header < 0 || header > last)
        return row;
    // If no song follows, next stays equal to header and both outcomes below are header - 1, the
    // place before that song.
    int next = header;
    for (int r = header + 1; r <= last && static_cast<size_t>(r) < rows.size(); ++r)
        if (rows[static_cast<size_t>(r)].isSong) {
            next = r;
            break;
        }
    const int y = details.localPosition.y;
    const int headerTop = GetItems()[static_cast<size_t>(header)]->getY();
    const int nextTop = GetItems()[static_cast<size_t>(next)]->getY();
    return y - headerTop < nextTop - y ? header - 1 : next - 1;
}

// ---- Drag of the rows

juce::Image PlaylistComponent::MakeDragImage(const Button& dragged, juce::Point<int> mouse, juce::Point<int>& offset)
{
    // Two passes over the selection: the first sums the heights and notes how much lies above the
    // grabbed row, the second draws the rows one below the other without the gaps of unselected
    // rows.
    const auto& items = GetItems();
    int height = 0;
    int above = 0;
    for (const int row : selection)
        if (row >= 0 && static_cast<size_t>(row) < items.size()) {
            if (items[static_cast<size_t>(row)].get() == &dragged)
                above = height;
            height += items[static_cast<size_t>(row)]->getHeight();
        }
    // At least 1 x 1, since an image without area would not be valid.
    juce::Image image(juce::Image::ARGB, std::max(1, getWidth()), std::max(1, height), true);
    {
        juce::Graphics g(image);
        int y = 0;
        for (const int row : selection)
            if (row >= 0 && static_cast<size_t>(row) < items.size()) {
                Button& item = *items[static_cast<size_t>(row)];
                if (item.getWidth() > 0 && item.getHeight() > 0)
                    g.drawImageAt(item.createComponentSnapshot(item.getLocalBounds(), false), 0, y);
                y += item.getHeight();
            }
    }
    image.multiplyAllAlphas(kPlaylistDragImageAlpha);
    // Keeps the grabbed point under the pointer: grabbing the second of two 20 pixel rows at (15,
    // 5) gives (-15, -25).
    offset = {-mouse.x, -above - mouse.y};
    return image;
}

void PlaylistComponent::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e)
{
    // The distance is a rounded whole number, so 6.4 pixels count as 6 and do not start a drag,
    // while 6.6 count as 7 and do.
    if (e.getDistanceFromDragStart() <= kPlaylistDragThresholdPixels)
        return;
    auto* item = dynamic_cast<Button*>(component);
    const int row = IndexOfItem(item);
    if (item == nullptr || row < 0 || GetItems()[static_cast<size_t>(row)].get() != item)
        return;
    if (!canStartDrag || !canStartDrag(*this))
        return;
    // Dragging an unselected row selects it first, alone or, with Ctrl or Command, added to the
    // selection. A row that is already selected leaves the selection as it is, so the whole of it
    // is dragged.
    if (selection.count(row) == 0) {
        if (!e.mods.isCtrlDown() && !e.mods.isCommandDown())
            selection.clear();
        selection.insert(row);
        currentIndex = row;
        selectionKind = KindOfRow(row);
        UpdateItemStates();
    }
    // The result is dropped on purpose: a list still prepared from before would make itemDropped
    // add presets instead of moving the rows.
    TakePreparedPresets();
    model.CopyRows(std::set<int32_t>(selection.begin(), selection.end()));
    // Compared with the current playlist at the drop, because the list may show another one by
    // then.
    dragSourcePlaylist = model.GetCurrentPlaylistName();
    juce::Point<int> offset;
    const juce::Image image = MakeDragImage(*item, e.getEventRelativeTo(item).getPosition(), offset);
    if (dragStarter)
        dragStarter(*this, image, offset);
}

// ---- Drop target

bool PlaylistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    juce::Component* source = details.sourceComponent.get();
    if (source == this)
        return true;
    // Another playlist list also drags with kDragDescription and is refused here; just this list's
    // own rows pass, through the test above.
    return dynamic_cast<IPresetDragSource*>(source) != nullptr && details.description.toString() != kDragDescription;
}

void PlaylistComponent::itemDragMove(const SourceDetails& details)
{
    editorDragOver = true;
    const auto& items = GetItems();
    if (details.sourceComponent.get() != this) {
        const int row = GetRowAt(details.localPosition, true);
        // Cleared on each move, then set to the nearest song at or above the drop row, which
        // UpdateItemStates highlights.
        editorIndex = -1;
        if (row >= 0) {
            const auto& rows = model.GetRows();
            for (int r = std::min(row, static_cast<int>(rows.size()) - 1); r >= 0; --r)
                if (rows[static_cast<size_t>(r)].isSong) {
                    editorIndex = r;
                    break;
                }
        }
        UpdateItemStates();
        if (row < 0)
            HideDraggingLine();
        else if (static_cast<size_t>(row) + 1 < items.size())
            ShowDraggingLine(items[static_cast<size_t>(row) + 1]->getY());
        else
            ShowDraggingLine(items.back()->getBottom());
        repaint();
    } else {
        const int row = GetDropRow(details);
        if (row < -1)
            HideDraggingLine();
        else if (row == -1)
            ShowDraggingLine(0);
        else if (static_cast<size_t>(row) < items.size())
            ShowDraggingLine(items[static_cast<size_t>(row)]->getBottom());
    }
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::CopyingCursor);
    // Near the zoomable's top or bottom edge its view scrolls after a wait.
    if (zoomable != nullptr)
        zoomable->OnChildDraggedY(zoomable->getLocalPoint(this, details.localPosition).y);
}

void PlaylistComponent::ClearDragFeedback()
{
    editorIndex = -1;
    UpdateItemStates();
    HideDraggingLine();
    editorDragOver = false;
    repaint();
}

void PlaylistComponent::itemDragExit(const SourceDetails& details)
{
    ClearDragFeedback();
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
}

void PlaylistComponent::itemDropped(const SourceDetails& details)
{
    // While this is set, ShowRow does not scroll the list, although the model changes below.
    editorDropping = true;
    itemDroppedSignal();
    juce::Component* source = details.sourceComponent.get();
    if (source != this || HasPreparedPresets()) {
        if (auto* presets = dynamic_cast<IPresetDragSource*>(source))
            AddDroppedPresets(details, *presets);
    } else if (const int row = GetDropRow(details); row >= -1) {
        MoveDroppedRows(row);
    }
    ClearDragFeedback();
    if (source != nullptr)
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    editorDropping = false;
}

void PlaylistComponent::MoveDroppedRows(int row)
{
    if (row < -1)
        return;
    const std::string playlist = model.GetCurrentPlaylistName();
    if (selectionKind == kPresetsSelected) {
        // Rows from another playlist are pasted as copies; within the same playlist the copied
        // entries are moved, leaving out song rows.
        if (dragSourcePlaylist != playlist) {
            model.PasteCopiedElements(row, std::string());
        } else {
            std::vector<Playlists::Entry> entries;
            for (const Playlists::Row& copied : model.GetCopiedRows())
                if (!copied.isSong)
                    entries.push_back(copied.entry);
            std::vector<Playlists::Row> rows = model.GetRows();
            model.MovePresets(playlist, rows, entries, row);
        }
    } else {
        std::vector<Playlists::Song> songs = model.GetCurrentSongs();
        const std::vector<Playlists::Song> moved =
            model.GetSongsOfRows(std::set<int32_t>(selection.begin(), selection.end()));
        model.MoveSongs(playlist, songs, moved, model.GetSongOfRow(row).idx);
    }
    model.RefreshCurrentPlaylist();
}

void PlaylistComponent::AddDroppedPresets(const SourceDetails& details, IPresetDragSource& source)
{
    const int row = GetDropRow(details);
    if (row < -1)
        return;
    // A prepared list is taken in preference to asking the source, and taking it removes it from
    // the source.
    const std::vector<DraggedPreset> presets =
        source.HasPreparedPresets() ? source.TakePreparedPresets() : source.GetDraggedPresets();
    if (presets.empty() || model.IsFixedLayout())
        return;
    std::vector<std::string> paths;
    for (const DraggedPreset& preset : presets)
        paths.push_back(preset.path);
    const std::string playlist = model.GetCurrentPlaylistName();
    // Two steps: the presets are appended, then that many last rows are moved behind the drop row.
    model.AddPresets(paths, playlist, -1);
    model.MoveLastRows(playlist, static_cast<int32_t>(paths.size()), row);
}

// ---- Drag source

std::string PlaylistComponent::GetFirstPresetPath()
{
    if (GetDraggedPresetCount() == 0 || (HasPreparedPresets() && GetPreparedPresets().empty()))
        return {};
    const auto& rows = model.GetRows();
    for (const int row : selection)
        if (row >= 0 && static_cast<size_t>(row) < rows.size())
            return rows[static_cast<size_t>(row)].entry.filePath;
    return {};
}

std::vector<DraggedPreset> PlaylistComponent::GetDraggedPresets()
{
    std::vector<DraggedPreset> presets;
    if (selectionKind != kPresetsSelected)
        return presets;
    const auto& rows = model.GetRows();
    for (const int row : selection) {
        // Song rows are skipped, and so are files that cannot be read below, so the result can be
        // shorter than GetDraggedPresetCount.
        if (row <= 0 || static_cast<size_t>(row) >= rows.size() || rows[static_cast<size_t>(row)].isSong)
            continue;
        const std::string& path = rows[static_cast<size_t>(row)].entry.filePath;
        DraggedPreset dragged;
        if (!PresetData::ReadPresetFile(path, dragged.preset,
                                        PresetData::kReadCheckFileSystem | PresetData::kReadNormalize)) {
            CLog::Log("playlists", 4, "Preset ", path, " could not be read");
            continue;
        }
        dragged.path = path;
        presets.push_back(std::move(dragged));
    }
    return presets;
}

int PlaylistComponent::GetDraggedPresetCount()
{
    // Counts the rows copied when the drag started, not the current selection.
    return selectionKind == kPresetsSelected ? static_cast<int>(model.GetCopiedRows().size()) : 0;
}

} // namespace Vellmar::DuveZezorizIdo
