/*
 * Moves presets between disk and the preset manager in two layers. The free functions read and
 * write preset files and zip archives and report by a bool, an error text and a list of failed
 * names; the toolbar methods put choosers, popups and event records around them. An import runs
 * from ImportFromMenu or ImportDroppedFile through Import, which picks a handler by file
 * extension, to ImportPresets, which reads, checks and then saves in one batch. An export gathers
 * its presets, asks for a target and ends in ExportPresets. The toolbar methods share lastFolder,
 * where the next chooser starts, and lastImportedPaths, which ImportDroppedFile reads after Import
 * has filled it.
 */
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/PlaylistController.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include "basictools/log/CLog.h"
#include "ziptool/src/ZipFile.h"

#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace PresetImportExport {

namespace {
// Empty text counts as blank too, because the search then finds nothing.
bool PresetImportExportIsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The file of entry index, under its place below the files folder; one past
// kMaxArchiveFileBytes is refused (logged) and left out.
void ReadArchiveFile(juce::ZipFile& zip, int index, const std::string& place, const std::filesystem::path& source,
                     std::vector<FileToImport>& files)
{
    // The index must come from the loop in ReadPresets, which has already skipped null entries;
    // the entry is used here without a test.
    const juce::ZipFile::ZipEntry* entry = zip.getEntry(index);
    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(index));
    juce::MemoryBlock bytes;
    // An entry whose declared size is past the limit is not inflated at all. For the others the
    // read may take one byte more than the limit, which tells a file of exactly 268435456 bytes
    // (kept) from one of 268435457 or more (left out), whatever the header says.
    if (entry->uncompressedSize <= kMaxArchiveFileBytes && stream != nullptr)
        stream->readIntoMemoryBlock(bytes, kMaxArchiveFileBytes + 1);
    if (entry->uncompressedSize > kMaxArchiveFileBytes || static_cast<int64_t>(bytes.getSize()) > kMaxArchiveFileBytes) {
        CLog::Log("preset", 4, "[PresetImportExport::ReadPresets] ", source.string(), " : the file ", place,
                  " holds more than ", kMaxArchiveFileBytes, " bytes: left out");
        return;
    }
    if (stream == nullptr) {
        CLog::Log("preset", 4, "[PresetImportExport::ReadPresets] ", source.string(), " : the file ", place,
                  " could not be read: left out");
        return;
    }
    // The length is passed along with the pointer, so zero bytes inside a sample do not cut it
    // short.
    files.push_back({place, std::string(static_cast<const char*>(bytes.getData()), bytes.getSize())});
}

// A bank or preset name as one segment of an entry name that stays inside
// the folder the archive is unpacked into; the preset's own text keeps the
// name as it is.
std::string EntrySegment(std::string text)
{
    // "A/B:C" becomes "A_B_C". A name that is empty, "." or ".." gets a leading "_", so ".."
    // becomes "_..", which is an ordinary name instead of a step up.
    for (char& c : text)
        if (c == '\0' || c == '/' || c == '\\' || c == ':')
            c = '_';
    return text.empty() || text == "." || text == ".." ? "_" + text : text;
}

// Goes by the first four bytes, not by the extension. A file that cannot be opened or is shorter
// than four bytes fails the read and counts as no zip. The bytes are those of a local entry
// header, so an archive without entries, which starts differently, is not recognised either and
// ReadPresets then tries it as a single preset.
bool PresetImportExportIsZip(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    char magic[4] = {};
    return stream.read(magic, 4) && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}
} // namespace

std::string FormatDateStamp(const juce::Time& time) { return time.formatted("%Y%m%d_%Hh%M").toStdString(); }

std::string PresetExportFileName(const std::string& instrumentName, const std::string& presetName,
                                 const juce::Time& time)
{
    return instrumentName + "_Preset_" + presetName + "_" + FormatDateStamp(time);
}

std::string BankExportFileName(const std::string& instrumentName, const std::string& bankName, const juce::Time& time)
{
    return instrumentName + "_Bank_" + bankName + "_" + FormatDateStamp(time);
}

std::string BuildImportPattern(const std::string& presetPattern, bool withSysex)
{
    const std::string pattern =
        std::string("*") + kPlaylistExtension + ";" + presetPattern + ";" + (withSysex ? ";*.syx" : "");
    return PresetImportExportIsBlank(pattern) ? "*" : pattern;
}

std::string BuildExportPattern(const std::string& presetPattern)
{
    return PresetImportExportIsBlank(presetPattern) ? "*" : presetPattern;
}

// The empty lister tests false in the overload below, which then lists no files and works on the
// caller's presets without copying them.
bool ExportPresets(const std::filesystem::path& target, const std::vector<PresetData>& presets,
                   const std::string& extension, std::string& error)
{
    return ExportPresets(target, presets, extension, FilesToExportLister(), error);
}

// Runs in stages: collect the files, check every place and source, build the archive in memory,
// then write it out. All sources are checked before the target is touched, so a missing sample
// leaves an existing target as it was.
bool ExportPresets(const std::filesystem::path& target, const std::vector<PresetData>& presets,
                   const std::string& extension, const FilesToExportLister& filesOf, std::string& error)
{
    if (presets.empty()) {
        error = "Cannot export an empty preset list";
        return false;
    }
    std::vector<PresetData> listed;
    std::vector<FileToExport> files;
    if (filesOf) {
        listed = presets;
        for (PresetData& preset : listed)
            filesOf(preset, files);
    }
    // Both operands are lvalues, so this refers to one of the two vectors and copies neither.
    const std::vector<PresetData>& written = filesOf ? listed : presets;
    // Archive entry -> source, each destination once.
    std::map<std::string, std::filesystem::path> entries;
    for (const FileToExport& file : files) {
        // Normalizing works on the text alone and moves any ".." that is left to the front, so
        // looking at the first component is enough: "a/../b.wav" becomes "b.wav" and stays,
        // "a/../../b.wav" becomes "../b.wav" and is left out. An empty place is caught by
        // has_filename before begin() is dereferenced, while "." does have a file name and needs
        // its own test.
        const std::filesystem::path place = std::filesystem::path(file.destination).lexically_normal();
        if (place.is_absolute() || !place.has_filename() || place == "." || *place.begin() == "..") {
            CLog::Log("preset", 3, "[PresetImportExport::ExportPresets] ", file.source, " : the place ",
                      file.destination, " leaves the archive's files folder: left out");
            continue;
        }
        std::error_code fileError;
        // A source that is no regular file ends the whole export, unlike a bad destination, which
        // costs just that file. The error_code overload makes a file system error read as "no
        // file" instead of throwing.
        if (!std::filesystem::is_regular_file(file.source, fileError)) {
            error = "The file " + file.source + " could not be read.";
            return false;
        }
        const std::string entry = std::string(kArchiveFilesFolder) + "/" + place.generic_string();
        // emplace does not replace an existing key, so the first source wins. The key is the
        // normalized place: "a/x.wav" and "a/./x.wav" are the same entry.
        if (!entries.emplace(entry, std::filesystem::absolute(file.source, fileError)).second)
            CLog::Log("preset", 3, "[PresetImportExport::ExportPresets] ", entry, " is written once, from ",
                      entries.at(entry).string(), " (not from ", file.source, ")");
    }
    // The test is on the entries, not on filesOf: a lister that adds no usable file still gives a
    // plain preset file for one preset.
    if (written.size() == 1 && entries.empty()) {
        if (PresetData::WritePresetFile(target, written.front()))
            return true;
        error = "The file " + target.string() + " could not be written.";
        return false;
    }
    // Entries are stored, not compressed: the reader takes stored and
    // deflated entries alike.
    zip::ZipFile archive;
    for (const PresetData& preset : written) {
        std::istringstream text(preset.ToArchiveText());
        // Bank "Bass/Low", name "Sub" and extension "abc" give "Bass_Low/Sub.abc". Without a bank
        // the preset sits at the top of the archive, and without an extension no dot is added.
        const std::string entry = (preset.id.bankName.empty() ? std::string() : EntrySegment(preset.id.bankName) + "/")
                                  + EntrySegment(preset.id.name)
                                  + (extension.empty() ? std::string() : "." + extension);
        // A name already there was logged by the archive: that preset is written once.
        if (!archive.AddFile(entry, text) && archive.data.count(entry) == 0) {
            error = "The preset " + preset.id.name + " could not be added to " + target.string() + ".";
            return false;
        }
    }
    for (const auto& [entry, source] : entries) {
        // Binary mode keeps the sample's bytes as they are on platforms that translate line ends.
        std::ifstream file(source, std::ios::binary);
        if (!file || !archive.AddFile(entry, file)) {
            error = "The file " + source.string() + " could not be read.";
            return false;
        }
    }
    // Written beside the target and renamed over it: a failure keeps the old file.
    const juce::File file(juce::String::fromUTF8(target.string().c_str()));
    // Its destructor deletes the temporary file if it is still there, so the failing returns below
    // need no cleanup of their own.
    juce::TemporaryFile temporary(file);
    bool archived = false;
    try {
        // The stream lives inside the try block and is thus closed before the temporary file is
        // moved over the target; Windows can refuse to move a file that is still open.
        std::ofstream stream(temporary.getFile().getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        if (stream) {
            archive.Write(stream);
            // Flushing before the state is read brings out errors of bytes still buffered, such as
            // a full disk.
            stream.flush();
            archived = static_cast<bool>(stream);
        }
    } catch (const std::exception& exception) {
        CLog::Log("preset", 4, "[PresetImportExport::ExportPresets] ", target.string(), " : ", exception.what());
        archived = false;
    }
    // The target is replaced only after a complete write, since the first test short-circuits the
    // second.
    if (!archived || !temporary.overwriteTargetFileWithTemporary()) {
        error = "The file " + target.string() + " could not be written.";
        return false;
    }
    return true;
}

// The archive's sample files are still read into memory here; the local list is dropped on return.
bool ReadPresets(const std::filesystem::path& source, std::vector<PresetData>& presets,
                 std::vector<std::string>& failedNames, std::string& error)
{
    std::vector<FileToImport> files;
    return ReadPresets(source, presets, files, failedNames, error);
}

// Presets, files and failed names are appended, so callers who want just this source's results
// pass empty lists. For an archive the result is true even when entries were refused: callers must
// look at failedNames to learn of those.
bool ReadPresets(const std::filesystem::path& source, std::vector<PresetData>& presets,
                 std::vector<FileToImport>& files, std::vector<std::string>& failedNames, std::string& error)
{
    std::error_code fileError;
    if (!std::filesystem::is_regular_file(source, fileError)) {
        error = "The file " + source.string() + " does not exist.";
        return false;
    }
    if (!PresetImportExportIsZip(source)) {
        PresetData preset;
        if (!PresetData::ReadPresetFile(source, preset, 0)) {
            error = "The file " + source.string() + " is not a preset.";
            return false;
        }
        presets.push_back(std::move(preset));
        return true;
    }
    juce::ZipFile zip(juce::File(juce::String::fromUTF8(source.string().c_str())));
    // An archive whose directory cannot be read also shows up as having no entries.
    if (zip.getNumEntries() == 0) {
        error = "The file " + source.string() + " is not a preset archive.";
        return false;
    }
    // The slash belongs to the prefix: without it a bank folder that merely starts with the same
    // letters would match.
    const juce::String filesFolder = juce::String(kArchiveFilesFolder) + "/";
    for (int i = 0; i < zip.getNumEntries(); ++i) {
        const juce::ZipFile::ZipEntry* entry = zip.getEntry(i);
        // Folder entries and symbolic links are passed over silently; they are not counted as
        // failed.
        if (entry == nullptr || entry->isSymbolicLink || entry->filename.endsWithChar('/'))
            continue;
        const std::string name = entry->filename.toStdString();
        if (entry->filename.startsWith(filesFolder)) {
            // ".samples/kick/a.wav" is handed on as "kick/a.wav". The length counts characters
            // while name holds UTF-8 bytes; the two agree because the folder's name is plain
            // ASCII.
            ReadArchiveFile(zip, i, name.substr(filesFolder.length()), source, files);
            continue;
        }
        // The header's size may understate what the entry inflates to: the
        // read itself stops one byte past the bound.
        const auto refuseTooLarge = [&] {
            CLog::Log("preset", 4, "[PresetImportExport::ReadPresets] ", source.string(), " : the entry ", name,
                      " holds more than ", kMaxArchiveEntryBytes, " bytes, which no preset does: refused");
            failedNames.push_back(name);
        };
        // An entry of exactly 16777216 bytes is still accepted. Past that the entry is refused
        // before its stream is opened.
        if (entry->uncompressedSize > kMaxArchiveEntryBytes) {
            refuseTooLarge();
            continue;
        }
        std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
        PresetData preset;
        juce::MemoryBlock bytes;
        if (stream != nullptr)
            stream->readIntoMemoryBlock(bytes, kMaxArchiveEntryBytes + 1);
        // The size is tested before the text is parsed, so a cut-off read is never taken for a
        // preset. An entry without a stream has 0 bytes here and is caught by the next condition.
        if (static_cast<int64_t>(bytes.getSize()) > kMaxArchiveEntryBytes)
            refuseTooLarge();
        // The archive text is bytes: zero bytes and others that are no UTF-8 included.
        else if (stream == nullptr ||
                 !preset.ReadFromArchiveText(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize())))
            failedNames.push_back(name);
        else
            presets.push_back(std::move(preset));
    }
    return true;
}

// Works in three passes: read everything, check each preset and offer it to the hook, then save
// the accepted ones in one call. A refused preset is named and the others go on; only an
// unreadable source or an exception ends the import.
bool ImportPresets(IPresetManager& manager, const std::filesystem::path& source, ImportedPresets& result)
{
    // Cleared first because the passes below append to these lists; a reused result would
    // otherwise mix two imports.
    result = {};
    try {
        std::vector<PresetData> read;
        std::vector<FileToImport> files;
        if (!ReadPresets(source, read, files, result.failedNames, result.error))
            return false;
        // Throws, before anything is written, when there is no browser.
        manager.GetBrowserController();
        // A musician's import never makes a factory preset, which they could
        // not delete; a sound designer's keeps each preset's own identity.
        const bool keepFactory = manager.IsSoundDesignMode();
        std::vector<PresetData> accepted;
        for (PresetData& preset : read) {
            // The names come from the file and may not leave their folders.
            // A user preset may share another factory bank's name, never
            // "Factory" itself, which no bank deletion removes.
            if (!keepFactory)
                preset.id.factory = false;
            if (preset.id.instrumentId == 0)
                preset.id.instrumentId = kOwnInstrumentId;
            // The identity is tested after the changes above. Outside sound-design mode a factory
            // preset of a reserved bank has therefore become a user preset by now and is refused
            // here.
            if (ValidateFileName(preset.id.name) != NameAllowed || ValidateFileName(preset.id.bankName) != NameAllowed ||
                (!preset.id.factory && IPresetManager::IsReservedBankName(preset.id.bankName)) ||
                GetInstrumentName(preset.id.instrumentId, true).empty()) {
                result.failedNames.push_back(preset.id.name);
                continue;
            }
            // A missing time stamp becomes the time of import, set before the hook and the save so
            // that both see it.
            if (preset.id.timeStamp == 0)
                preset.id.timeStamp = static_cast<int64_t>(std::time(nullptr));
            // The files come before the preset is saved: taking them over
            // may rename a sample, and the preset's record with it.
            std::vector<FileToImport> offered = files;
            // The hook works on its own copy of the list, so whatever it removes or renames for
            // one preset is still offered to the next.
            if (!manager.ImportPresetHook(preset, offered, 0)) {
                result.failedNames.push_back(preset.id.name);
                continue;
            }
            accepted.push_back(std::move(preset));
        }
        // Each preset is saved once, by the manager, which enters it in the
        // database (the same file imported again keeps its one row).
        std::vector<std::string> saved;
        manager.AddPresetsToDataBase(accepted, true, &saved);
        // saved runs parallel to accepted, with an empty path for a preset that was not saved.
        // Accepted A, B, C with paths "a", "", "c" gives the presets A, C, the paths "a", "c" and
        // the failed name B, so presets and paths stay matched by index.
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].empty()) {
                result.failedNames.push_back(accepted[i].id.name);
                continue;
            }
            result.paths.push_back(saved[i]);
            result.presets.push_back(std::move(accepted[i]));
        }
    } catch (const std::exception& exception) {
        // Names gathered before the exception stay in failedNames, so the caller can report both.
        result.error = exception.what();
        return false;
    }
    return true;
}

} // namespace PresetImportExport

// ---- The toolbar's import and export

namespace {
// One imported preset is loaded when the current preset is a multi of the
// multi-part host or of the imported preset's instrument.
bool PresetImportExportLoadsImported(IPresetManager* presetManager, uint32_t importedInstrumentId)
{
    if (presetManager == nullptr)
        return false;
    const uint32_t current = presetManager->GetCurrentPresetId().instrumentId;
    return current == kMultiHostInstrumentId || current == importedInstrumentId;
}
} // namespace

// Shows the waiting popup, asks for files, imports each and announces success only when all of
// them went in.
void BrowserToolbarPreset::ImportFromMenu(const std::string& presetPattern)
{
    ChooserRequest request;
    request.title = "Import";
    request.start = lastFolder;
    request.pattern = PresetImportExport::BuildImportPattern(
        presetPattern, presetManager != nullptr && presetManager->IsSysexImportSupported());
    request.multiple = presetManager != nullptr && presetManager->IsSoundDesignMode();
    // The waiting popup stays while the chooser and the import run: neither
    // a click beside it nor Escape closes it. The shared popup gets its own
    // closing back once the import is over, for the messages shown after it.
    struct ClosingRestorer
    {
        // Becomes null if the panel is deleted while the chooser is open, so the destructor does
        // not write to a dead component. Being a destructor, it also covers the early returns.
        juce::Component::SafePointer<ATopLevelComponent> panel;
        uint8_t flags = 0;
        ~ClosingRestorer()
        {
            if (panel != nullptr)
                panel->flags = flags;
        }
    } restorer;
    // The cast gives null when there is no popup or it is of another type; the flags are then
    // neither changed nor restored. The old flags must be saved before the two bits are cleared.
    if (auto* panel = dynamic_cast<ATopLevelComponent*>(messagePopup)) {
        restorer.panel = panel;
        restorer.flags = panel->flags;
        panel->flags = static_cast<uint8_t>(panel->flags & ~(ATopLevelComponent::kCloseOnClick |
                                                             ATopLevelComponent::kCloseOnEscape));
    }
    ShowWaitingPopup(3, {}, "Importing, please wait . . .");
    const std::vector<juce::File> files = ChooseFiles(request);
    if (files.empty()) {
        HideMessagePopup();
        return;
    }
    bool all = true;
    for (const juce::File& file : files) {
        lastFolder = file.getParentDirectory();
        // Import stands left of && on purpose: the other way round, the first failure would keep
        // the remaining files from being imported.
        all = Import(file.getFullPathName().toStdString()) && all;
    }
    // Import has shown its own message for a failure, and a success message would cover it. A
    // backup file ends up here as well, because Import returns false for it.
    if (!all)
        return;
    if (messagePopup != nullptr) {
        messagePopup->Reset(3);
        messagePopup->SetMessage("Presets imported successfully.");
        messagePopup->SetButton(0, "Ok", true, [this] {
            importSuccessful();
            return true;
        });
        messagePopup->Open();
    }
    Browser().UpdatePresetList(true, true);
}

// The extension picks the handler: SysEx dump, playlist archive, backup, and anything else as a
// preset file or archive. True means the callers may go on as after a complete import; a partly
// failed archive gives false although its good presets are saved.
bool BrowserToolbarPreset::Import(const std::string& path)
{
    PresetBrowserController& browser = Browser();
    const std::string failure = "An error occured while importing " + path;
    const std::string extension = juce::File(juce::String::fromUTF8(path.c_str())).getFileExtension().toStdString();
    // Ignores case, so "BANK.SYX" is taken as a SysEx dump too.
    const auto same = [&](const std::string& other) { return juce::String(extension).equalsIgnoreCase(juce::String(other)); };
    if (same(".syx")) {
        std::vector<PresetData> converted;
        std::error_code fileError;
        if (presetManager != nullptr && std::filesystem::exists(path, fileError)) {
            presetManager->RecordEvent("Preset", "Import Sysex", {}, 0);
            presetManager->ImportSysex(path, converted, std::filesystem::path(path).stem().string());
        }
        // One converted preset is enough for success. A missing manager or file leaves the list
        // empty and ends in the same message as a failed conversion.
        if (!converted.empty())
            return true;
        ShowMessage(6, "Error", "The Sysex file could not be converted.");
        return false;
    }
    if (same(PresetImportExport::kPlaylistExtension)) {
        // Playlist archives are taken in by the playlist controller, which
        // lists the playlist once it is in.
        bool imported = false;
        // A controller that is absent or of another type leaves imported false, just as an
        // exception does, so all of these share one failure message.
        if (auto* playlists = dynamic_cast<PlaylistController*>(browser.GetPlaylistController())) {
            try {
                imported = playlists->Import(path);
            } catch (const std::exception& exception) {
                CLog::Log("playlist", 4, "[BrowserToolbarPreset::Import] ", path, " : ", exception.what());
            }
        }
        if (imported)
            return true;
        ShowMessage(4, {}, failure);
        CLog::Log("playlist", 4, "[BrowserToolbarPreset::Import] ", path);
        return false;
    }
    // An empty backup extension turns this branch off; without the first test it would be compared
    // as a lone ".".
    if (!browser.GetBackupExtension().empty() && same("." + browser.GetBackupExtension())) {
        ImportBackupFile(path);
        // False keeps ImportFromMenu from announcing imported presets and ImportDroppedFile from
        // looking for one to hand over.
        return false;
    }
    if (presetManager != nullptr)
        presetManager->RecordEvent("Preset", "Import Files", {}, 0);

    PresetImportExport::ImportedPresets result;
    // Without a manager nothing is read, and success stays false with an empty error text.
    const bool success = presetManager != nullptr && PresetImportExport::ImportPresets(*presetManager, path, result);
    const std::vector<PresetData>& imported = result.presets;
    const std::vector<std::string>& failedNames = result.failedNames;
    lastImportedPaths = result.paths;
    if (success && !imported.empty() && updateFiltersAfterImport) {
        std::vector<std::string> banks;
        for (const PresetData& preset : imported)
            banks.push_back(preset.id.bankName);
        browser.GetBanksController().SetSelectedItems(banks, true);
    }
    // Only saved presets are counted: an archive that gave one good preset and several failed ones
    // also has its good one loaded.
    if (success && imported.size() == 1 && lastImportedPaths.size() == 1 &&
        PresetImportExportLoadsImported(presetManager, imported.front().id.instrumentId)) {
        PresetLoadRequest request;
        request.path = lastImportedPaths.front();
        request.slot = 0;
        // This is the current preset's instrument, not the imported one's; under the multi-part
        // host the two can differ.
        request.instrumentId = presetManager->GetCurrentPresetId().instrumentId;
        request.readFlags = 1;
        request.markModified = false;
        request.async = false;
        presetManager->Load(request);
    }
    // This block and the next can both run, when an exception came after some names had already
    // failed.
    if (!success) {
        CLog::Log("preset", 4, "[BrowserToolbarPreset::Import] ", path, " : ", result.error);
        ShowMessage(6, "Error", failure);
    }
    if (!failedNames.empty()) {
        if (messagePopup != nullptr) {
            messagePopup->Reset(4);
            std::string details;
            for (const std::string& name : failedNames)
                details += name + "\n";
            messagePopup->SetMessage(failure + ". List of preset in error :");
            messagePopup->SetDetails(details);
            messagePopup->SetButton(0, "Ok", true, [this] {
                importSuccessful();
                return true;
            });
            messagePopup->Open();
        }
        // The presets that did go in must still appear: the false returned below makes
        // ImportFromMenu skip its own update.
        browser.UpdatePresetList(true, true);
        return false;
    }
    return success;
}

bool BrowserToolbarPreset::ImportDroppedFile(const std::string& path)
{
    if (!Import(path))
        return false;
    Browser().GetActiveFilterList().Rebuild();
    // Import loaded its one preset already when the current preset allows it.
    if (lastImportedPaths.size() == 1) {
        PresetDataId identity;
        // Asks the same question as Import did, now from the saved file's identity, so that a
        // preset Import has loaded is not handed over again. A file whose identity cannot be read
        // is handed over as well.
        if (!PresetData::ReadPresetId(lastImportedPaths.front(), identity, 0) ||
            !PresetImportExportLoadsImported(presetManager, identity.instrumentId))
            HandOverPreset(lastImportedPaths.front(), 0);
    }
    return true;
}

void BrowserToolbarPreset::ExportPreset()
{
    if (presetManager == nullptr)
        return;
    PresetBrowserController& browser = Browser();
    // Taken before the chooser opens, so what is written is the preset as it was when the export
    // was asked for.
    const PresetData copy = presetManager->GetCurrentPresetData();
    const std::string fileName =
        PresetImportExport::PresetExportFileName(GetInstrumentName(copy.id.instrumentId, false), copy.id.name, now());
    ShowWaitingPopup(6, "Export Preset", "Exporting , please wait . . .");
    ChooserRequest request;
    request.title = "Export Preset " + std::string(copy.id.factory ? "Factory" : "User") + "\\" + copy.id.bankName +
                    "\\" + copy.id.name;
    // Suggests a name below the last folder, such as "Synth_Preset_Sub_20250131_14h05" for
    // instrument "Synth" and preset "Sub".
    request.start = lastFolder.getChildFile(juce::String::fromUTF8(fileName.c_str()));
    request.pattern = PresetImportExport::BuildExportPattern(browser.GetPresetFilePattern());
    request.save = true;
    const std::vector<juce::File> chosen = ChooseFiles(request);
    if (chosen.empty()) {
        HideMessagePopup();
        return;
    }
    // Remembered only after a choice; a cancelled chooser leaves the folder as it was.
    lastFolder = chosen.front().getParentDirectory();
    // Recorded before the write, so a failed export leaves an event too.
    presetManager->RecordEvent("Preset", "Export", copy.id.ToJson(chosen.front().getFullPathName().toStdString()), 0);
    std::string error;
    // One preset without a lister is written as a plain preset file, for which the extension
    // argument is not used.
    if (PresetImportExport::ExportPresets(chosen.front().getFullPathName().toStdString(), {copy},
                                          browser.GetPresetExtension(), error)) {
        HideMessagePopup();
        return;
    }
    ShowMessage(4, {}, error.empty() ? "An error occured while exporting the preset(s)." : error);
}

// Unlike ExportPreset, this reads its presets from disk after the target is chosen, so the bank is
// exported as it stands then. A bank of one preset becomes a plain preset file, a larger one an
// archive.
void BrowserToolbarPreset::ExportBank(const std::string& bankName)
{
    if (presetManager == nullptr)
        return;
    PresetBrowserController& browser = Browser();
    const std::string fileName =
        PresetImportExport::BankExportFileName(GetInstrumentName(kOwnInstrumentId, false), bankName, now());
    ShowWaitingPopup(6, "Export Bank", "Exporting, please wait . . .");
    ChooserRequest request;
    request.title = "Export Bank " + std::string(presetManager->GetCurrentPresetId().factory ? "Factory" : "User") +
                    "\\" + bankName;
    request.start = lastFolder.getChildFile(juce::String::fromUTF8(fileName.c_str()));
    request.pattern = PresetImportExport::BuildExportPattern(browser.GetPresetFilePattern());
    request.save = true;
    const std::vector<juce::File> chosen = ChooseFiles(request);
    if (chosen.empty()) {
        HideMessagePopup();
        return;
    }
    std::vector<PresetData> presets;
    // Without a model the list stays empty, and ExportPresets answers with its own message about
    // an empty list.
    if (PresetBrowserModel* model = browser.GetModel()) {
        const bool soundDesign = presetManager->IsSoundDesignMode();
        // User presets come first. When a factory preset shares its bank and name with one of
        // them, both map to the same archive entry and the user preset is the one kept.
        std::vector<std::string> paths = model->GetBankPresetPaths(bankName, false, kOwnInstrumentId);
        if (soundDesign) {
            const std::vector<std::string> factory = model->GetBankPresetPaths(bankName, true, kOwnInstrumentId);
            paths.insert(paths.end(), factory.begin(), factory.end());
        }
        for (const std::string& path : paths) {
            PresetData preset;
            // A file that cannot be read is left out without a message; the rest of the bank is
            // still exported.
            if (PresetData::ReadPresetFile(path, preset, 0))
                presets.push_back(std::move(preset));
        }
    }
    lastFolder = chosen.front().getParentDirectory();
    presetManager->RecordEvent("Preset", "Export Bank", bankName, 0);
    std::string error;
    if (PresetImportExport::ExportPresets(chosen.front().getFullPathName().toStdString(), presets,
                                          browser.GetPresetExtension(), error)) {
        HideMessagePopup();
        return;
    }
    ShowMessage(4, {}, error.empty() ? "An error occured while exporting the bank." : error);
}

} // namespace Vellmar::DuveZezorizIdo
