/*
 * Turns legacy project archives into playlists in the preset tree, then archives and removes the
 * folder they came from. For each project, control runs through unpacking, parsing its XML file,
 * choosing a free name, planning the copies and performing them; only a project that passes all of
 * these is added to the result. A project that fails is logged and skipped, and the run goes on.
 * The projects folder is deleted only after a backup has been written and read back, so a failed
 * backup leaves the source in place. The steps are static and pass their data through arguments.
 */
#include "duvezezorizido/src/UserPresets/PlaylistLegacyImporter.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/xml_tools.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"

#include <Poco/Delegate.h>
#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/Decompress.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipStream.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace Vellmar::DuveZezorizIdo::UserPresets {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProjectsFolder = "projects";
constexpr const char* kProjectMarker = "project_info.xml";
// Keeps its dot because it is compared with path::extension(), which includes the dot, and is
// appended to bare project names.
constexpr const char* kProjectExtension = ".vplst";
constexpr const char* kConcertExtension = ".mvconcert";
constexpr const char* kPlaylistFolder = "Playlist";
constexpr const char* kConcertFile = "plugin.concert.xml";
constexpr const char* kBackupFile = "ProjectsBackup.zip";
constexpr const char* kPlaylistsFolder = "Playlists";
// Skipped by the import, yet still archived and removed with the rest of the projects folder.
constexpr const char* kDemoProject = "Demo Playlist";

// Adds one slash without looking for an existing one, so callers strip trailing slashes from the
// folder first.
std::string JoinLegacyPath(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

// Gives the category and number, such as "system:2", which does not vary with the system's
// language as a message text may.
std::string ErrorCodeText(const std::error_code& error)
{
    return std::string(error.category().name()) + ":" + std::to_string(error.value());
}

// A name that stays one entry of its folder.
bool IsPlainLegacyName(const std::string& name)
{
    // An empty name or "." would mean the folder itself and ".." its parent; a separator of either
    // platform would add a level.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// A relative path whose every step stays below its folder.
bool IsContainedLegacyPath(const std::string& path)
{
    // A leading separator makes the path absolute, and a colon could name a Windows drive.
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find(':') != std::string::npos)
        return false;
    // Cuts the path at either separator and refuses a step that is exactly "..". "a/../b" fails at
    // its second step, while "a/..b" passes. A trailing separator gives one last empty step, which
    // is accepted.
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find_first_of("/\\", start);
        const std::string step = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (step == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

std::string ReadWholeFile(const fs::path& path)
{
    // Binary mode keeps line endings as they are, which the byte comparison in BackupFolder needs.
    // A file that cannot be opened reads as empty.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Collects the errors Poco's decompression reports per entry instead of throwing.
struct LegacyUnzipErrors
{
    // The signature is the one Poco's event delegates require: the sender, then the event's
    // argument, whose second half is the message.
    void OnError(const void*, std::pair<const Poco::Zip::ZipLocalFileHeader, const std::string>& info)
    {
        messages.push_back(info.second);
    }
    std::vector<std::string> messages;
};

} // namespace

bool PlaylistLegacyImporter::HasLegacyProjects()
{
    // "/data/res//" becomes "/data/res", so the marker is looked up as
    // "/data/res/projects/project_info.xml". A lone "/" becomes empty, and the join still starts
    // at the root.
    std::string resources = Resources::GetInstance().GetResourcesFolder();
    while (!resources.empty() && resources.back() == '/')
        resources.pop_back();
    return fs::exists(JoinLegacyPath(JoinLegacyPath(resources, kProjectsFolder), kProjectMarker));
}

// Fills playlists project by project. A failure inside the loop skips that project only; the
// return value depends on finding project names, the backup and the removal.
bool PlaylistLegacyImporter::ImportLegacyMVV()
{
    std::string resources = Resources::GetInstance().GetResourcesFolder();
    while (!resources.empty() && resources.back() == '/')
        resources.pop_back();
    const std::string projects = JoinLegacyPath(resources, kProjectsFolder);
    // After a completed run the folder and its marker are gone, so later runs end here with true.
    if (!HasLegacyProjects())
        return true;

    std::vector<std::string> names;
    // A marked folder without project archives ends the run before the backup, and the folder
    // stays.
    if (!GetAvailableProjectsMVV(fs::path(projects).generic_string(), names))
        return false;

    for (const std::string& projectName : names) {
        if (projectName == kDemoProject)
            continue;
        const std::string archive = JoinLegacyPath(projects, projectName + kProjectExtension);
        if (!fs::exists(archive)) {
            CLog::Log("init", 4, "[ImportLegacyMVV] Can't load project ", projectName, ". File not found: ", archive);
            continue;
        }
        // Each project unpacks into a folder of its own.
        const std::string unpack = JoinLegacyPath(projects, projectName);
        // Where the project's playlist lies once UnzipAndRenameProject has given its folder the
        // project's name. For "Live" this is "projects/Live/Live.vplst/Playlist".
        const std::string playlistFolder =
            JoinLegacyPath(JoinLegacyPath(unpack, projectName + kProjectExtension), kPlaylistFolder);
        // Leftovers of an interrupted run would otherwise mix with the newly unpacked files.
        ClearPath(unpack);
        if (!UnzipAndRenameProject(projectName, archive, unpack))
            continue;
        const std::string concert = JoinLegacyPath(playlistFolder, kConcertFile);
        if (!fs::exists(concert)) {
            CLog::Log("init", 4, "[ImportLegacyMVV] Can't find ", kConcertFile, " For project: ", archive);
            continue;
        }
        std::vector<LegacySong> songs;
        if (!ParseFromFile(concert, songs))
            continue;
        std::string playlistName = projectName;
        // Names are checked against the folders on disk, so one project's copies are made before
        // the next project's name is chosen.
        MakeUniquePlaylistName(playlistName);
        LegacyImportContext context;
        context.playlistName = playlistName;
        // Planning comes first because it fills context.moves and points the entries at their new
        // files. The unpacked folder is cleared after success to keep it out of the backup; after
        // a failure it stays and is archived with the rest.
        if (UpdatePathPresetToMove(playlistFolder, songs, context) && CopyPlaylists(context.moves)) {
            ClearPath(unpack);
            playlists[playlistName] = std::move(songs);
        }
    }

    // The backup must succeed before anything is removed. Returning here keeps the marker, so
    // HasLegacyProjects stays true.
    if (!BackupFolder(JoinLegacyPath(resources, kBackupFile), projects))
        return false;
    return ClearPath(projects);
}

bool PlaylistLegacyImporter::GetAvailableProjectsMVV(const std::string& folder, std::vector<std::string>& names)
{
    // The error_code forms keep file system errors from throwing. A missing folder is logged and
    // then falls through to the check for an empty list.
    std::error_code error;
    if (!fs::exists(folder, error)) {
        CLog::Log("init", 4, " [ImportLegacyMVV::GetAvailableProjectsMVV] Project folder does not exist.", folder);
    }
    else {
        fs::directory_iterator entry(folder, error);
        // An error while advancing ends the loop but keeps the names found so far, so a partial
        // listing can still return true. stem() drops only the last extension: "Live.old.vplst"
        // gives "Live.old".
        for (; !error && entry != fs::directory_iterator(); entry.increment(error))
            if (entry->path().extension() == kProjectExtension)
                names.push_back(entry->path().stem().string());
        if (error)
            CLog::Log("init", 4, " [ImportLegacyMVV::GetAvailableProjectsMVV] Failed to find/create project directory: ",
                      error.message());
    }
    if (names.empty()) {
        CLog::Log("init", 4, " [ImportLegacyMVV::GetAvailableProjectsMVV] No project detected ", folder);
        return false;
    }
    return true;
}

bool PlaylistLegacyImporter::UnzipAndRenameProject(const std::string& name, const std::string& archive,
                                                   const std::string& destination)
{
    try {
        {
            // Checks the name of each entry before anything is written, so one bad entry leaves
            // nothing of the archive unpacked.
            std::ifstream in(archive, std::ios::binary);
            const Poco::Zip::ZipArchive listing(in);
            for (auto info = listing.headerBegin(); info != listing.headerEnd(); ++info)
                if (!IsContainedLegacyPath(info->first))
                    throw Poco::RuntimeException("entry " + info->first + " would leave the unpack folder");
        }
        // Opened afresh, because building the listing has already read through the first stream.
        std::ifstream in(archive, std::ios::binary);
        fs::create_directories(destination);
        Poco::Zip::Decompress unpack(in, Poco::Path::forDirectory(destination));
        LegacyUnzipErrors errors;
        // Poco reports a failed entry through this event and carries on, so the messages are
        // collected and the first one is thrown below to reach the common error path.
        unpack.EError += Poco::delegate(&errors, &LegacyUnzipErrors::OnError);
        unpack.decompressAllFiles();
        // errors is destroyed before unpack, so the delegate pointing at it is taken off first.
        unpack.EError -= Poco::delegate(&errors, &LegacyUnzipErrors::OnError);
        if (!errors.messages.empty())
            throw Poco::RuntimeException(errors.messages.front());
    }
    catch (const std::exception& error) {
        // For a Poco exception what() gives only its class name; displayText() adds the message.
        const auto* poco = dynamic_cast<const Poco::Exception*>(&error);
        CLog::Log("init", 4, " [ImportLegacyMVV::UnzipAndRenameProject] Failed to unzip ", archive, " ERROR CODE : ",
                  poco != nullptr ? poco->displayText() : std::string(error.what()));
        return false;
    }

    const std::string bareName = name + kProjectExtension;
    // Collected first and renamed afterwards, since changing a folder while iterating over it may
    // or may not show up in the iteration. A folder that already has the right name is left out.
    std::vector<fs::path> concerts;
    for (const auto& entry : fs::directory_iterator(destination)) {
        const auto extension = entry.path().extension();
        if ((extension == kProjectExtension || extension == kConcertExtension) && entry.path().filename() != bareName)
            concerts.push_back(entry.path());
    }
    // In the project "Live", "Old.mvconcert" becomes "Live.vplst". With no candidate the method
    // still returns true, and ImportLegacyMVV then skips the project if its concert file is not
    // found.
    for (const fs::path& old : concerts) {
        const fs::path target = fs::path(destination) / bareName;
        CLog::Log("init", 2, " [ImportLegacyMVV::UnzipAndRenameProject] Renaming ", old.string(), " To ",
                  target.string());
        std::error_code error;
        // A rename onto a folder with contents fails, so the target is removed first. If there are
        // several candidates, the last one renamed remains.
        if (fs::exists(target, error))
            fs::remove_all(target, error);
        fs::rename(old, target, error);
        if (error) {
            CLog::Log("init", 2, " [ImportLegacyMVV::UnzipAndRenameProject] Cannot rename imported project folder from ",
                      old.string(), " to ", target.string(), error.message());
            return false;
        }
    }
    return true;
}

bool PlaylistLegacyImporter::BackupFolder(const std::string& archive, const std::string& folder)
{
    // Written beside the archive and renamed over it once checked, so an
    // earlier backup survives a failed one.
    const std::string temporary = archive + ".tmp";
    std::error_code error;
    try {
        {
            // This scope closes the output file before it is opened again for reading.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            // The flag tells Poco that the output can seek.
            Poco::Zip::Compress zip(out, true);
            zip.addDirectory(Poco::Path("projects/"), Poco::DateTime());
            // The flag leaves out the folder's own name, so its contents go directly below
            // "projects/", as in "projects/Live.vplst".
            zip.addRecursive(Poco::Path::forDirectory(folder), Poco::Zip::ZipCommon::CL_NORMAL, true,
                             Poco::Path("projects/"));
            zip.close();
            // A full disk shows only in the stream's state, and buffered data has to be flushed
            // before that state means anything.
            out.flush();
            if (!out)
                throw Poco::WriteFileException(temporary);
        }
        // Read back: every file of the folder, byte for byte.
        std::ifstream in(temporary, std::ios::binary);
        const Poco::Zip::ZipArchive written(in);
        std::set<std::string> checked;
        for (auto info = written.fileInfoBegin(); info != written.fileInfoEnd(); ++info) {
            if (info->second.isDirectory())
                continue;
            const std::string& entryName = info->first;
            // Drops the nine characters of the prefix: "projects/Live.vplst" becomes "Live.vplst",
            // which is looked up below the folder.
            const std::string relative = entryName.substr(std::string("projects/").size());
            // Earlier reads may have left the stream at its end, and its error flags would make
            // the next reads fail.
            in.clear();
            in.seekg(0);
            const auto header = written.findHeader(entryName);
            if (header == written.headerEnd())
                throw Poco::DataException("entry " + entryName + " has no header");
            Poco::Zip::ZipInputStream entry(in, header->second);
            const std::string stored{std::istreambuf_iterator<char>(entry), std::istreambuf_iterator<char>()};
            if (stored != ReadWholeFile(fs::path(folder) / relative))
                throw Poco::DataException("entry " + entryName + " differs from its file");
            checked.insert(relative);
        }
        // The loop above proves that what is in the archive is right; this one proves that no
        // regular file was left out. generic_string() gives forward slashes, matching the entry
        // names in checked.
        for (const auto& file : fs::recursive_directory_iterator(folder))
            if (file.is_regular_file()
                && checked.count(fs::relative(file.path(), folder).generic_string()) == 0)
                throw Poco::DataException("file " + file.path().string() + " is missing from the archive");
    }
    // A zip error is a failed backup, not the end of the population run: the
    // projects folder then stays, so nothing is lost and the next start imports
    // again, while this run still reads the presets and the existing playlists.
    catch (const std::exception& exception) {
        const auto* poco = dynamic_cast<const Poco::Exception*>(&exception);
        CLog::Log("init", 4, "[ImportLegacyMVV::BackupFolder] Couldn't archive : \n", archive, " ",
                  poco != nullptr ? poco->displayText() : std::string(exception.what()));
        fs::remove(temporary, error);
        return false;
    }
    // The reading stream ended with the try block, so the file is closed before it is renamed over
    // any earlier backup.
    fs::rename(temporary, archive, error);
    if (error || !fs::exists(archive)) {
        CLog::Log("init", 4, "[ImportLegacyMVV::BackupFolder] Couldn't archive : \n", archive);
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

void PlaylistLegacyImporter::MakeUniquePlaylistName(std::string& name)
{
    // The counter is shared by all instruments and never goes back. If one instrument holds "Song"
    // and a later one "Song (1)", the name becomes "Song (1)" and then "Song (1) (2)".
    int32_t counter = 0;
    bool changed = true;
    // A name changed for a later instrument may clash with an earlier one, so the passes repeat
    // until one leaves the name alone.
    while (changed) {
        changed = false;
        for (uint32_t index = 0; index < kInstrumentCount; ++index) {
            const std::string folder = JoinLegacyPath(GetInstrumentName(index, true), kPlaylistsFolder);
            // Candidates within one instrument grow from the name as it stood ("Song (2)" after
            // "Song (1)"); only a clash for a later instrument suffixes the grown name ("Song (1) (2)").
            if (!PresetPathExists(JoinLegacyPath(folder, name)))
                continue;
            std::string candidate;
            do
                candidate = name + " (" + std::to_string(++counter) + ")";
            while (PresetPathExists(JoinLegacyPath(folder, candidate)));
            name = candidate;
            changed = true;
        }
    }
}

bool PlaylistLegacyImporter::PresetPathExists(const std::string& relativePath)
{
    // A path that cannot be tested counts as absent, so its name is taken as free.
    std::error_code error;
    return fs::exists(JoinLegacyPath(GetPresetRootPath(), relativePath), error);
}

bool PlaylistLegacyImporter::ParseFromFile(const std::string& file, std::vector<LegacySong>& outInfo)
{
    outInfo.clear();
    CLog::Log("init", 1, " [ImportLegacyMVV::ParseFromFile] Opening playlist XML file : ", file);
    try {
        // Inside the try: a path the system cannot test (too long, a link loop) is a refused file.
        if (!fs::exists(file)) {
            CLog::Log("init", 1, " [ImportLegacyMVV::ParseFromFile] File not found : ", file);
            return false;
        }
        // document and text stay in scope for the whole walk, because root points into document.
        xml_tools::Document document;
        std::string text;
        const xml_tools::Node* root = nullptr;
        if (xml_tools::ParseXMLFile(file, document, text))
            root = document.first_node("rootnode");
        if (root == nullptr) {
            CLog::Log("init", 4, " [ImportLegacyMVV::ParseFromFile] Error on opening playlist XML file : ", file);
            return false;
        }
        int32_t songIndex = 0;
        for (const xml_tools::Node* song = root->first_node("playlist"); song != nullptr;
             song = song->next_sibling("playlist")) {
            LegacySong legacySong;
            legacySong.name = xml_tools::GetRequiredAttribute(song, "name");
            if (const xml_tools::Attribute* notes = xml_tools::FindAttribute(song, "notes"))
                legacySong.notes = notes->value();
            // Counts "playlist" nodes only, in file order, so the songs are numbered without gaps.
            legacySong.index = songIndex++;
            int32_t entryIndex = 0;
            for (const xml_tools::Node* preset = song->first_node("preset"); preset != nullptr;
                 preset = preset->next_sibling("preset")) {
                LegacyPresetEntry entry;
                entry.index = entryIndex++;
                entry.path = xml_tools::GetRequiredAttribute(preset, "path");
                // The uuid later names the preset's own folder, which keeps two presets of the
                // same name in one song apart.
                entry.uuid = FillRandomHex("%%%%-%%%%-%%%%-%%%%");
                // Without a name the last step of the path is used: "Bass/Deep" gives "Deep". With
                // no slash, rfind returns npos, adding 1 wraps to 0, and the whole path is the
                // name.
                if (const xml_tools::Attribute* presetName = xml_tools::FindAttribute(preset, "name"))
                    entry.name = presetName->value();
                else
                    entry.name = entry.path.substr(entry.path.rfind('/') + 1);
                legacySong.entries.push_back(std::move(entry));
            }
            outInfo.push_back(std::move(legacySong));
        }
    }
    catch (const std::exception& error) {
        CLog::Log("init", 4, "[ImportLegacyMVV::ParseFromFile][XML] Error on parse playlist file ", file, " : ",
                  error.what());
        return false;
    }
    catch (...) {
        CLog::Log("init", 4, "[ImportLegacyMVV::ParseFromFile][XML] Error on parse playlist file ", file);
        return false;
    }
    // A readable file without songs counts as a failure. A song without presets passes here, but
    // adds no copy in UpdatePathPresetToMove.
    if (outInfo.empty()) {
        CLog::Log("init", 4, "[ImportLegacyMVV::ParseFromFile] Failed to parse playlist file, outInfo is empty");
        return false;
    }
    return true;
}

bool PlaylistLegacyImporter::UpdatePathPresetToMove(const std::string& folder, std::vector<LegacySong>& songs,
                                                    LegacyImportContext& context)
{
    // Kept local until the end, so context.moves changes only when at least one copy is planned.
    std::vector<PresetMove> moves;
    // A playlist name that fails the check refuses each preset in turn, so the method ends with no
    // moves and returns false.
    const bool playlistNameSafe = IsPlainLegacyName(context.playlistName);
    for (LegacySong& song : songs) {
        for (LegacyPresetEntry& entry : song.entries) {
            const std::string source = JoinLegacyPath(JoinLegacyPath(folder, song.name), entry.path);
            // Each name becomes a folder or file of the preset tree.
            if (!playlistNameSafe || !IsPlainLegacyName(song.name) || !IsContainedLegacyPath(entry.path)
                || !IsPlainLegacyName(entry.name)) {
                CLog::Log("init", 3, "[ImportLegacyMVV::UpdatePathPresetToMove] Preset ", source,
                          " refused: a name or path leaves its folder");
                // The refused entry stays in its song with the relative path it was read with, and
                // no copy is planned for it.
                continue;
            }
            // Read only to prove that the source is a readable preset; the contents are dropped
            // and the file itself is copied later.
            PresetData preset;
            if (!PresetData::ReadPresetFile(source, preset, 3)) {
                CLog::Log("init", 3, "[ImportLegacyMVV::UpdatePathPresetToMove] Preset ", source, " could not be read");
                continue;
            }
            // For playlist "Live" and song "Intro" the folder ends in "Playlists/Live/Intro/"
            // followed by the uuid, and the file in it takes the entry's name.
            const std::string target = JoinLegacyPath(
                JoinLegacyPath(JoinLegacyPath(JoinLegacyPath(GetPresetRootPath(), kOwnInstrumentName), kPlaylistsFolder),
                               JoinLegacyPath(context.playlistName, song.name)),
                entry.uuid);
            PresetMove move{source, target, JoinLegacyPath(target, entry.name)};
            // Taken before the move into the vector, which may leave move.target empty.
            entry.path = move.target;
            moves.push_back(std::move(move));
        }
    }
    if (moves.empty()) {
        CLog::Log("init", 3, "[ImportLegacyMVV::UpdatePathPresetToMove] No preset to move from playlists ");
        return false;
    }
    context.moves = std::move(moves);
    return true;
}

bool PlaylistLegacyImporter::CopyPlaylists(const std::vector<PresetMove>& moves)
{
    for (const PresetMove& move : moves) {
        std::error_code error;
        // A folder that cannot be tested cannot be created either: that error is reported below.
        if (!fs::exists(move.folder, error)) {
            fs::create_directories(move.folder, error);
            if (error) {
                CLog::Log("init", 4, "[ImportLegacyMVV::CopyPlaylists] Couldn't create directory : ", move.folder, " ",
                          ErrorCodeText(error));
                return false;
            }
        }
        // An existing target is replaced instead of causing an error. After a failure the copies
        // already made stay where they are.
        fs::copy_file(move.source, move.target, fs::copy_options::overwrite_existing, error);
        if (error) {
            CLog::Log("init", 4, "[ImportLegacyMVV::CopyPlaylists] Couldn't copy file : \n", move.source, " to \n",
                      move.target, " ", ErrorCodeText(error));
            return false;
        }
    }
    // Runs once all copies are done, so true means that the whole set was found on disk.
    for (const PresetMove& move : moves)
        if (std::error_code error; !fs::exists(move.target, error)) {
            CLog::Log("init", 4, "[ImportLegacyMVV::CopyPlaylists] File doesn't exist : \n", move.target);
            return false;
        }
    return true;
}

bool PlaylistLegacyImporter::ClearPath(const std::string& folder)
{
    // A folder that cannot be tested goes on to the removal, whose error is reported.
    std::error_code error;
    // A folder that is already gone counts as success, which lets ImportLegacyMVV clear an unpack
    // folder that was never created.
    if (!fs::exists(folder, error) && !error) {
        CLog::Log("init", 2, "[ImportLegacyMVV::ClearPath] The directory doesn't exist : ", folder);
        return true;
    }
    try {
        fs::remove_all(folder);
    }
    catch (const fs::filesystem_error& failure) {
        CLog::Log("init", 4, "[ImportLegacyMVV::ClearPath] Failed to delete old playlist directory : ", folder, ": ",
                  failure.what());
        return false;
    }
    catch (...) {
        CLog::Log("init", 4, "[ImportLegacyMVV::ClearPath] Failed to delete old playlist directory (Unknown Error) : ",
                  folder);
        return false;
    }
    // A folder that cannot be tested after the removal counts as still present.
    if (fs::exists(folder, error) || error) {
        CLog::Log("init", 4, "[ImportLegacyMVV::ClearPath] Failed to delete old playlist directory : ", folder);
        return false;
    }
    return true;
}

} // namespace Vellmar::DuveZezorizIdo::UserPresets
