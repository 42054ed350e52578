/*
 * Moves two cursors over the flattened rows: the current row, which stands for the selected entry,
 * and the cued row, which marks what LoadCuedPreset would load. Selections go through SelectRow,
 * which may load the entry, then moves the cue to the same row and tells views, hardware and
 * preset manager. The cue functions change cuedRow and notify the views without loading. Both
 * cursors are indexes into rows as last built, hence the range checks before rows are read.
 */
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "duvezezorizido/src/Preset/IOutputHWManager.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

bool IPlaylistController::IsSongRow(int32_t row) const
{
    return row >= 0 && size_t(row) < rows.size() && rows[size_t(row)].isSong;
}

bool IPlaylistController::IsPresetRow(int32_t row) const
{
    return row >= 0 && size_t(row) < rows.size() && !rows[size_t(row)].isSong;
}

// With six rows the accepted values are -1 to 5. The busy flag also refuses a nested call, such as
// one made by the loader or by a view while it is being notified.
bool IPlaylistController::SelectRow(int32_t row, bool selectOnly)
{
    if (row < -1 || row >= int32_t(rows.size()) || busy)
        return false;
    busy = true;
    if (row == -1) {
        currentRow = -1;
        pendingUuid.clear();
    }
    else if (IsPresetRow(row)) {
        const Playlists::Entry& entry = rows[size_t(row)].entry;
        if (selectOnly) {
            currentRow = row;
            pendingUuid = entry.uuid;
        }
        else {
            // A sound that did not come from this playlist forgets the entry.
            if (presetManager != nullptr && !presetManager->GetCurrentPresetId().playlistMarker)
                pendingUuid.clear();
            // Must come before the loader runs, so that the preset manager knows of the playlist
            // load in advance.
            if (presetManager != nullptr)
                presetManager->PrepareForPlaylistLoad(0);
            // Taken after the possible clear above: a failed load restores the row, but a uuid
            // already forgotten stays empty.
            const int32_t previousRow = currentRow;
            const std::string previousUuid = pendingUuid;
            // Row and uuid are set before the load, so code reached from the loader already reads
            // the new entry.
            currentRow = row;
            pendingUuid = entry.uuid;
            if (!presetLoader || !presetLoader(entry)) {
                currentRow = previousRow;
                pendingUuid = previousUuid;
                busy = false;
                return false;
            }
        }
    }
    // A song row also arrives here with the old current row and so repeats its notifications.
    // After a clear nothing is sent and the cued row stays.
    if (currentRow != -1) {
        ShowRow(currentRow);
        // Has to precede the hardware display, which shows cuedRow and marks it when it equals
        // currentRow.
        SetCuedRow(currentRow, false);
        DisplayCuedEntryOnHardware();
        for (IView* view : views)
            view->OnCurrentRowChanged(currentRow);
        if (presetManager != nullptr)
            presetManager->SetPlaylistPosition(float(currentRow));
    }
    busy = false;
    return true;
}

IOutputHWManager* IPlaylistController::GetOutputHWManager() const
{
    return presetManager != nullptr ? presetManager->GetOutputHWManager() : nullptr;
}

void IPlaylistController::DisplayCuedEntryOnHardware()
{
    IOutputHWManager* hardware = GetOutputHWManager();
    if (cuedRow == -1 || hardware == nullptr || !hardware->HasControllerFlag(IOutputHWManager::kPlaylistDisplayFlag))
        return;
    // A cued song row sends an empty label, but still its song name.
    const std::string label = IsPresetRow(cuedRow) ? FormatEntryName(rows[size_t(cuedRow)].entry, true) : std::string();
    hardware->DisplayBrowserItem({label, GetCuedSongName(), std::string(), false});
}

bool IPlaylistController::SelectEntryByUuid(const std::string& uuid)
{
    for (size_t row = 0; row < rows.size(); ++row)
        if (!rows[row].isSong && rows[row].entry.uuid == uuid) {
            SelectRow(int32_t(row), true);
            return true;
        }
    return false;
}

void IPlaylistController::SelectSongPreset(int32_t songIdx, int32_t presetIdx, bool selectOnly)
{
    if (songIdx < 0 || size_t(songIdx) >= songs.size())
        return;
    int32_t songRow = -1;
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].isSong && rows[row].song.idx == songIdx) {
            songRow = int32_t(row);
            break;
        }
    // Without the upper bound, preset 0 of an empty song would land on the next song's row.
    if (songRow < 0 || presetIdx < 0 || size_t(presetIdx) >= songs[size_t(songIdx)].presets.size())
        return;
    // A song's entries follow its row directly: for a song at row 4, preset 0 is row 5.
    SelectRow(songRow + 1 + presetIdx, selectOnly);
}

void IPlaylistController::SelectAdjacentSong(bool forward)
{
    const int32_t count = int32_t(songs.size());
    if (count < 2)
        return;
    // Steps through the positions in songs, not through idx values: an idx
    // that is no position must still end the walk after one round.
    const int32_t startIdx = GetSongOfRow(currentRow).idx;
    const auto startSong = std::find_if(songs.begin(), songs.end(),
                                        [&](const Playlists::Song& each) { return each.idx == startIdx; });
    const int32_t start = startSong != songs.end() ? int32_t(startSong - songs.begin()) : -1;
    // With no start song the first step must reach an end of the list: forward from -1 gives 0,
    // backward from count gives count - 1.
    int32_t position = start != -1 ? start : (forward ? -1 : count);
    for (int32_t step = 0; step < count; ++step) {
        // Adding count keeps the left side from going negative: backward from 0 of 3 songs is (0 -
        // 1 + 3) % 3 = 2.
        position = (position + (forward ? 1 : -1) + count) % count;
        if (position == start)
            return;
        if (!songs[size_t(position)].presets.empty()) {
            SelectSongPreset(songs[size_t(position)].idx, 0, false);
            return;
        }
    }
}

void IPlaylistController::LoadNextPreset()
{
    const int32_t count = int32_t(rows.size());
    if (currentRow >= count - 1)
        return;
    // Moves currentRow without telling the views. In [Song 1] A B [Empty] [Last] C, row 2 walks to
    // row 4 and row 5 is then loaded.
    while (currentRow + 1 < count && rows[size_t(currentRow + 1)].isSong)
        ++currentRow; // the current row may end on a trailing song row
    if (currentRow + 1 < count)
        SelectRow(currentRow + 1, false);
}

void IPlaylistController::LoadPreviousPreset()
{
    // The upper bound keeps previous a valid index. From row 1 below a first song row, the walk
    // ends on row 0 and loads nothing.
    while (currentRow > 0 && currentRow <= int32_t(rows.size())) {
        const int32_t previous = currentRow - 1;
        if (!rows[size_t(previous)].isSong) {
            SelectRow(previous, false);
            return;
        }
        currentRow = previous;
    }
}

void IPlaylistController::NotifyCuedRow()
{
    for (IView* view : views)
        view->OnCuedRowChanged(cuedRow);
    // The guard is needed because ShowRow reads -1 as the current row and would scroll there with
    // nothing cued.
    if (cuedRow >= 0)
        ShowRow(cuedRow);
}

void IPlaylistController::SetCuedRow(int32_t row, bool skipSongRow)
{
    const int32_t count = int32_t(rows.size());
    if (row >= count)
        return;
    // Negative rows are let through, so -1 clears the cue.
    cuedRow = row;
    if (skipSongRow && row >= 0 && row < count - 1 && rows[size_t(row)].isSong)
        cuedRow = row + 1;
    NotifyCuedRow();
}

void IPlaylistController::ShowRow(int32_t row)
{
    if (row == -1)
        row = currentRow;
    if (row < 0 || row >= int32_t(rows.size()))
        return;
    for (IView* view : views)
        view->ShowRow(row);
}

void IPlaylistController::EnsureCuedPreset()
{
    // Tests the current row, not the cued one. Without a current preset the cue goes to the start
    // of the playlist, past its song row.
    if (IsPresetRow(currentRow) && rows[size_t(currentRow)].entry.presetIdx != -1)
        return;
    SetCuedRow(0, true);
}

void IPlaylistController::CueNextPreset()
{
    // Without a cue the search starts at row 0. When no preset follows, the cue stays and nobody
    // is notified.
    for (int32_t row = std::max(cuedRow + 1, 0); row < int32_t(rows.size()); ++row)
        if (!rows[size_t(row)].isSong) {
            cuedRow = row;
            NotifyCuedRow();
            return;
        }
}

void IPlaylistController::CuePreviousPreset()
{
    if (cuedRow < 1)
        return;
    // The min keeps the index valid when the cue lies past the end: 9 with 6 rows starts at row 5.
    for (int32_t row = std::min(cuedRow, int32_t(rows.size())) - 1; row >= 0; --row)
        if (!rows[size_t(row)].isSong) {
            cuedRow = row;
            NotifyCuedRow();
            return;
        }
}

void IPlaylistController::CueNextSong()
{
    if (rows.empty())
        return;
    int32_t lastSongRow = -1;
    for (int32_t row = 0; row < int32_t(rows.size()); ++row)
        if (rows[size_t(row)].isSong)
            lastSongRow = row;
    // At or below the last song row there is no further song to cue.
    if (cuedRow >= lastSongRow)
        return;
    const std::string cuedSong = GetCuedSongName();
    for (int32_t row = cuedRow + 1; row < int32_t(rows.size()); ++row) {
        const Playlists::Row& candidate = rows[size_t(row)];
        // Skips song rows with the cued song's name and songs without presets, as those have no
        // preset row to cue.
        if (!candidate.isSong || candidate.song.name == cuedSong || candidate.song.presets.empty())
            continue;
        if (IsPresetRow(row + 1))
            SetCuedRow(row + 1, false);
        return;
    }
}

void IPlaylistController::CuePreviousSong()
{
    if (cuedRow < 2)
        return;
    const std::string cuedSong = GetCuedSongName();
    // Stays -1 when no earlier song qualifies, so the cue is then cleared, unlike in CueNextSong,
    // which leaves it.
    int32_t target = -1;
    for (int32_t row = std::min(cuedRow, int32_t(rows.size())) - 1; row >= 0; --row) {
        const Playlists::Row& candidate = rows[size_t(row)];
        if (!candidate.isSong || candidate.song.name == cuedSong || candidate.song.presets.empty())
            continue;
        target = IsPresetRow(row + 1) ? row + 1 : row;
        break;
    }
    cuedRow = target;
    NotifyCuedRow();
}

void IPlaylistController::LoadCuedPreset()
{
    if (IsPresetRow(cuedRow))
        SelectRow(cuedRow, false);
}

std::string IPlaylistController::GetCuedSongName() const
{
    if (cuedRow == -1)
        return {};
    return GetSongOfRow(cuedRow).name;
}

std::pair<std::string, std::string> IPlaylistController::GetCurrentSongAndPresetNames() const
{
    if (currentRow == -1)
        return {};
    const Playlists::Song song = GetSongOfRow(currentRow);
    if (song.idx == -1 && song.name.empty())
        return {};
    if (IsSongRow(currentRow))
        return {song.name, "No preset"};
    const int32_t presetIdx = rows[size_t(currentRow)].entry.presetIdx;
    if (presetIdx < 0 || size_t(presetIdx) >= song.presets.size())
        return {song.name, "No preset"};
    return {song.name, song.presets[size_t(presetIdx)].name};
}

std::string IPlaylistController::FormatEntryName(const Playlists::Entry& entry, bool numbered) const
{
    // The compact model marks nothing; the Fennick 3 marks the current entry first.
    const IOutputHWManager* hardware = GetOutputHWManager();
    const bool compact = hardware != nullptr && hardware->IsPendrelCompactMk3();
    const bool fennick = hardware != nullptr && hardware->IsFennick3();
    // Compares the two rows, not the entry passed in. Entry B at presetIdx 1 reads "*2 B" on the
    // Fennick 3, "2 B" on the compact model and "2 *B" otherwise.
    const bool marked = currentRow == cuedRow;
    std::string label;
    if (marked && fennick)
        label += "*";
    if (numbered) {
        label += std::to_string(entry.presetIdx + 1) + " ";
        if (marked && !compact && !fennick)
            label += "*";
    }
    return label + entry.name;
}

std::string IPlaylistController::FormatCuedEntryName(bool numbered) const
{
    if (!IsPresetRow(cuedRow))
        return {};
    return FormatEntryName(rows[size_t(cuedRow)].entry, numbered);
}

} // namespace Vellmar::DuveZezorizIdo
