#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::UserPresets {

// One preset of a legacy song.
struct LegacyPresetEntry
{
    int32_t index = 0; // position in its song, from 0
    // As read: relative to the song's folder; once relocated, the full path
    // of the copied preset file.
    std::string path;
    std::string name;
    std::string uuid; // "xxxx-xxxx-xxxx-xxxx", lower-case hexadecimal
};

// One song of a legacy playlist.
struct LegacySong
{
    int32_t index = 0; // position in the file, from 0
    std::string name;
    std::string notes;
    std::vector<LegacyPresetEntry> entries;
};

// One copy of a preset file into the preset tree.
struct PresetMove
{
    std::string source;
    std::string folder;
    std::string target;
};

// The relocation of one legacy playlist: its new name in, the copies out.
struct LegacyImportContext
{
    std::string playlistName;
    std::vector<PresetMove> moves;
};

// Brings the legacy projects of the resources folder ("projects", one
// ".vplst" archive each, the folder marked by "project_info.xml") into
// playlists of this instrument once: each project's playlist file becomes
// songs whose presets are copied into the preset tree; the projects folder
// is then archived into "ProjectsBackup.zip" and removed. Writing the new
// playlist files is the caller's. Runs on the database population worker;
// no database, no shared state. Logs in category "init".
class PlaylistLegacyImporter
{
public:
    // The imported playlists, by their new (unique) name.
    using Playlists = std::map<std::string, std::vector<LegacySong>>;

    // True when there was nothing to import, or when every project was
    // handled and the projects folder archived, checked and removed.
    bool ImportLegacyMVV();
    const Playlists& GetPlaylists() const { return playlists; }
    // True while the resources folder holds marked legacy projects: the next
    // population imports them again.
    static bool HasLegacyProjects();

    // Appends the names of the folder's ".vplst" files (without extension);
    // true when names is not empty afterwards.
    static bool GetAvailableProjectsMVV(const std::string& folder, std::vector<std::string>& names);
    // Unpacks the archive into the destination folder and moves its top-level
    // ".vplst" or ".mvconcert" folder to name".vplst". An archive holding an
    // entry that would land outside the destination is refused whole.
    static bool UnzipAndRenameProject(const std::string& name, const std::string& archive,
                                      const std::string& destination);
    // Writes the folder's tree into the archive under "projects/" and reads
    // the archive back: true only when every file of the folder is in it,
    // whole. A failed write leaves any older archive in place.
    static bool BackupFolder(const std::string& archive, const std::string& folder);
    // Appends " (n)" until no instrument's playlist folder holds the name.
    static void MakeUniquePlaylistName(std::string& name);
    // A file or folder at the preset root joined with the relative path.
    static bool PresetPathExists(const std::string& relativePath);

    // Reads a legacy playlist file ("rootnode", "playlist" songs holding
    // "preset" entries); true when at least one song was read.
    static bool ParseFromFile(const std::string& file, std::vector<LegacySong>& outInfo);
    // Plans a copy for every readable preset of the songs into the preset
    // tree (instrument, "Playlists", playlist, song, entry uuid) and points
    // its entry there. Songs, entries and playlist names that would leave
    // their folder are refused like unreadable presets. True when at least
    // one copy is planned.
    static bool UpdatePathPresetToMove(const std::string& folder, std::vector<LegacySong>& songs,
                                       LegacyImportContext& context);
    // Performs the copies in order, stopping at the first failure; true when
    // every target exists afterwards.
    static bool CopyPlaylists(const std::vector<PresetMove>& moves);
    // Removes the folder and everything below it; true when it is gone.
    static bool ClearPath(const std::string& folder);

private:
    Playlists playlists;
};

} // namespace Vellmar::DuveZezorizIdo::UserPresets
