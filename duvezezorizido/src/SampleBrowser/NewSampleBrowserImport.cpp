/*
 * Carries a user's add or delete request through to disk and then brings the lists back in step.
 * Imports build a target from the settings and the viewed bank, let the samplebankfiles helpers
 * pick a free name, copy, then switch or refresh the view. Deletions first have the path confirmed
 * as lying inside a permitted folder, then remove it, queue a message for the later rebuild and
 * emit a signal. In the folder view, adding or removing a folder edits the XML register instead of
 * copying or deleting files. That register is read afresh from its file on each edit, so no parsed
 * copy is kept between calls.
 */
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowser.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/SampleBrowser/SampleBankFiles.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

// The sample browser's disk operations: importing files and folders into the
// user banks by copying them, the folder register of the folder view, and
// removing user banks, samples and registered folders.

namespace Vellmar::DuveZezorizIdo {
namespace fs = std::filesystem;

namespace {

// The first "folderpath" of the register's root whose "path" is the text
// exactly; null when none has it.
xml_tools::Node* FindFolderEntry(xml_tools::Node* root, const std::string& path)
{
    for (xml_tools::Node* entry = root->first_node("folderpath"); entry != nullptr;
         entry = entry->next_sibling("folderpath")) {
        // Entries without the attribute are skipped. The comparison is on the raw text, so
        // "/media/loops" does not match "/media/loops/".
        const xml_tools::Attribute* attribute = xml_tools::FindAttribute(entry, "path");
        if (attribute != nullptr && std::string_view(attribute->value(), attribute->value_size()) == path)
            return entry;
    }
    return nullptr;
}

// The register's document written back as it is; the write message is
// logged on failure.
void WriteFolderRegister(const std::string& file, const xml_tools::Document& document)
{
    // A failed write is not reported back, so callers carry on as if the register had been saved.
    if (!xml_tools::WriteDocumentToFile(file, &document))
        CLog::Log("internal", 4, samplebankfiles::RegisterWriteMessage());
}

} // namespace

bool NewSampleBrowser::IsAcceptedSample(const std::string& fileName) const
{
    // Used while there is no sample list to supply the extensions. Entries include the leading
    // dot, and the name's extension has to equal one of them in full.
    const std::vector<std::string> fallback{".wav"};
    const std::vector<std::string>& extensions = sampleList != nullptr ? sampleList->GetExtensions() : fallback;
    const std::string extension = NewSampleList::LowerExtension(fileName);
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

void NewSampleBrowser::AddFolder(const std::string& path, bool refresh)
{
    // Nothing is copied in the folder view: the folder is shown in place and registered. From here
    // on viewedBank holds a whole path instead of a bank name, which DeleteSampleFile relies on
    // when it uses viewedBank as a permitted folder.
    if (folderView && sampleList != nullptr) {
        sampleList->SetFolder(path, refresh, false, false);
        AddFolderToFolderList(path);
        viewedBank = path;
        Refresh(true, true, false, false);
        return;
    }
    const fs::path source = fs::u8path(path);
    std::error_code error;
    if (!fs::is_directory(source, error)) {
        CLog::Log("sample", 4, path, " is not a valid folder path.");
        return;
    }
    const fs::path destination = samplebankfiles::FreeFolderName(fs::u8path(settings.sampleRoot) / fs::u8path(UserKey())
                                                                 / samplebankfiles::FolderName(source));
    // Taken from the destination, not the source, so that the view switches to the folder that is
    // really created below.
    const std::string name = destination.filename().string();
    // Missing parents, such as the user folder itself, are created too, and a directory that
    // already exists is not an error.
    fs::create_directories(destination, error);
    if (error) {
        CLog::Log("sample", 4, "Cannot create directory ", samplebankfiles::QuotedPath(destination), ": ",
                  error.message());
        return;
    }
    samplebankfiles::CopySampleFiles(source, destination,
                                     [this](const std::string& fileName) { return IsAcceptedSample(fileName); });
    SwitchToBank(false, name);
    // AddMultipleSamples passes false and refreshes once after its whole batch.
    if (refresh)
        Refresh(true, true, true, false);
}

void NewSampleBrowser::AddSample(const std::string& path, bool refresh, bool select)
{
    const fs::path source = fs::u8path(path);
    // Outside sound design mode, an import made while a factory bank is viewed is redirected to
    // the default user bank. This has to come first, because the target folder is built from the
    // viewed bank type and name.
    if (!IPresetManager::ReadSoundDesignModeFlags().soundDesign && viewedBankType == FactoryKey())
        SwitchToBank(false, settings.defaultUserBank);
    // Appending an absolute path replaces what stands before it. A viewed bank "Kicks" gives
    // <root>/User/Kicks, while a registered folder "/media/loops" gives just "/media/loops", so
    // the copy lands in that folder.
    const fs::path folder = fs::u8path(settings.sampleRoot) / fs::u8path(viewedBankType) / fs::u8path(viewedBank);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        error.clear();
        fs::create_directories(folder, error);
        if (error)
            CLog::Log("sample", 4, "Cannot create directory ", samplebankfiles::QuotedPath(folder), ": ",
                      error.message());
    }
    const fs::path target = samplebankfiles::FreeFileName(folder, source.filename());
    error.clear();
    // With copy_options::none an existing target is an error and is not overwritten. Selection
    // happens after a successful copy, and generic_string supplies the "/" separators that sample
    // paths use.
    if (!fs::copy_file(source, target, fs::copy_options::none, error) || error)
        samplebankfiles::LogCopyFailure(source, target, error.message());
    else if (select)
        SelectSample(target.generic_string(), false, 0);
    if (refresh)
        Refresh(false, true, true, false);
}

void NewSampleBrowser::AddMultipleSamples(const std::string& list)
{
    std::vector<std::string> pieces;
    // Empty pieces are kept here and skipped in the next loop: "a.wav;;b.wav" gives "a.wav", ""
    // and "b.wav".
    for (size_t start = 0;;) {
        const size_t end = list.find(';', start);
        pieces.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece.empty())
            continue;
        const fs::path entry = fs::u8path(piece);
        std::error_code error;
        // Files are filtered by extension here because AddSample does not check it. Pieces that
        // are neither a folder nor an accepted file are dropped without a log entry. Selection is
        // requested for the last piece alone, so a batch does not load every file in turn.
        if (fs::is_directory(entry, error))
            AddFolder(piece, false);
        else if (fs::is_regular_file(entry, error) && IsAcceptedSample(entry.filename().string()))
            AddSample(piece, false, i + 1 == pieces.size());
    }
    Refresh(true, true, true, false);
}

// ---- Removal

void NewSampleBrowser::ReportRemovalFailure(const std::string& what, const std::string& error)
{
    // Logged only: the view and the signals stay as they were.
    samplebankfiles::LogRemovalFailure(what, error);
}

void NewSampleBrowser::RemoveBank(const std::string& name)
{
    if (folderView) {
        // In this view the name is a registered path; its entry is dropped and the files on disk
        // stay.
        RemoveFolderFromFolderList(name);
        if (viewedBank.find(name) != std::string::npos)
            viewedBank.clear();
        Refresh(true, true, true, false);
        // Tested after the refresh, so the item count is read from the column as the refresh left
        // it.
        if (name == modelBank || (currentBankColumn != nullptr && currentBankColumn->GetItems().empty()))
            modelBank.clear();
        return;
    }
    const std::string folder = settings.sampleRoot + "/" + UserKey() + "/" + name;
    if (!samplebankfiles::EntryExists(fs::u8path(folder)))
        return;
    const std::string contained = samplebankfiles::ContainedIn(folder, settings.sampleRoot);
    // An empty result means the folder is not inside the root. Otherwise the returned path is the
    // one deleted, while the log and the signal keep the original text.
    if (contained.empty()) {
        ReportRemovalFailure(folder, "outside the sample root folder");
        return;
    }
    // remove_all deletes a link itself, never what it points to.
    std::error_code error;
    fs::remove_all(fs::u8path(contained), error);
    if (error) {
        ReportRemovalFailure(folder, error.message());
        return;
    }
    if (name == viewedBank)
        SwitchToBank(true, settings.defaultBank);
    // The viewed bank and the model's bank can differ, so each is tested separately. This part
    // changes the model strings directly and writes no parameter.
    if (name == modelBank) {
        modelBankType = FactoryKey();
        modelBank = settings.defaultBank;
        modelSample.clear();
    }
    // The message queue takes ownership of the pointer. The message is dispatched later, so
    // receivers of removedFolder run before handleMessage does.
    postMessage(new NewSampleBrowserMessage(NewSampleBrowserMessage::kBankRemoved));
    Emit(removedFolder, folder);
}

void NewSampleBrowser::DeleteSampleFile(const std::string& path)
{
    if (!samplebankfiles::EntryExists(fs::u8path(path)))
        return;
    // In the folder view the file lies in the viewed registered folder.
    std::string contained = samplebankfiles::ContainedIn(path, settings.sampleRoot);
    // The viewed folder is a second permitted place, tried when the sample root does not contain
    // the file. With root "/samples" and viewed folder "/media/loops", "/media/loops/a.wav" fails
    // the first check and passes this one. An empty viewedBank is not accepted as a boundary.
    if (contained.empty() && folderView && !viewedBank.empty())
        contained = samplebankfiles::ContainedIn(path, viewedBank);
    if (contained.empty()) {
        ReportRemovalFailure(path, "outside the sample folders");
        return;
    }
    std::error_code error;
    fs::remove_all(fs::u8path(contained), error);
    if (error) {
        ReportRemovalFailure(path, error.message());
        return;
    }
    postMessage(new NewSampleBrowserMessage(NewSampleBrowserMessage::kSampleRemoved));
    Emit(removedSample, path);
}

// ---- The folder register

void NewSampleBrowser::AddFolderToFolderList(const std::string& path)
{
    const std::string file = RegisterPath();
    try {
        // The register's other content is written back with the new entry.
        xml_tools::Document document;
        std::string text;
        xml_tools::Node* root = nullptr;
        if (samplebankfiles::EntryExists(fs::u8path(file))) {
            // An empty register, or one without "rootnode", stays as it is.
            root = xml_tools::GetRootNodeFromFile(file, document, text);
            if (root == nullptr)
                return;
        } else {
            root = xml_tools::CreateDocument(&document);
            if (root == nullptr) {
                CLog::Log("internal", 4, samplebankfiles::RegisterCreationMessage());
                return;
            }
        }
        // Registering the same path twice leaves the file untouched.
        if (FindFolderEntry(root, path) != nullptr)
            return;
        // Adds a "folderpath" node under the root with the path as its "path" attribute, the form
        // FindFolderEntry searches for.
        xml_tools::AppendAttribute(document, xml_tools::AllocateNode(document, "folderpath", root), "path", path);
        WriteFolderRegister(file, document);
    } catch (const std::exception&) {
        // Standard exceptions end here, so AddFolder still goes on to update its view.
        CLog::Log("internal", 4, samplebankfiles::RegisterParseMessage());
    }
}

void NewSampleBrowser::RemoveFolderFromFolderList(const std::string& path)
{
    const std::string file = RegisterPath();
    try {
        if (!samplebankfiles::EntryExists(fs::u8path(file)))
            return;
        xml_tools::Document document;
        std::string text;
        xml_tools::Node* root = xml_tools::GetRootNodeFromFile(file, document, text);
        if (root == nullptr)
            return;
        // Later duplicates stay.
        xml_tools::Node* entry = FindFolderEntry(root, path);
        // An unregistered path causes neither a signal nor a write.
        if (entry == nullptr)
            return;
        root->remove_node(entry);
        // Emitted before the file is rewritten, so a receiver reading the register from disk still
        // finds the entry. Here the signal carries the registered path, whereas RemoveBank sends a
        // folder below the sample root.
        Emit(removedFolder, path);
        WriteFolderRegister(file, document);
    } catch (const std::exception&) {
        CLog::Log("internal", 4, samplebankfiles::RegisterParseMessage());
    }
}

} // namespace Vellmar::DuveZezorizIdo
