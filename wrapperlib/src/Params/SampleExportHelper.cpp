/*
 * Moves sample files along with a preset: it matches the preset's stored sample records against
 * files on disk or in an archive, rewrites the records and hands the caller a list of paths, while
 * copying and writing stay with the caller. A samplesmanager element is first read into lists,
 * which become the description shared by the two collectors and the import placer. All three walk
 * the records through VisitSamples, test a path first as text and then against the file system,
 * and change a record through Rewrite. The collectors finish their checks before rewriting, so a
 * sample they refuse keeps its old record.
 */
#include "wrapperlib/src/Params/SampleExportHelper.h"

#include "wrapperlib/src/Params/FilePathIndexer.h"
#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/CException.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace Vellmar::WrapperLib::SampleExportHelper {

namespace fs = std::filesystem;
using DuveZezorizIdo::DecodeAudioSample;
using DuveZezorizIdo::EncodeAudioSample;
using DuveZezorizIdo::ISamplesManager;
using DuveZezorizIdo::PresetData;
namespace DeclarativeUI = DuveZezorizIdo::DeclarativeUI;
using AudioSample = ISamplesManager::AudioSample;

namespace {

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The result includes the dot and keeps its case, so "Kit/Kick.WAV" gives ".WAV". The collectors
// compare it with the ignore list by plain equality, so entries there need the dot and the same
// case.
std::string Extension(const std::string& path) { return fs::path(path).extension().string(); }
std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

std::string FirstElement(const std::string& path)
{
    if (IsAbsolute(path))
        return "/";
    // Without a slash, find gives npos and substr returns the whole text, so "Factory" alone
    // yields "Factory".
    return path.substr(0, path.find('/'));
}

// Joins the non-empty pieces with "/".
std::string Join(std::initializer_list<std::string> pieces)
{
    std::string result;
    for (const std::string& piece : pieces) {
        // Skipping empty pieces lets a sample without an export subfolder drop that level: "User",
        // "", "Live", "kick.wav" give "User/Live/kick.wav" with no doubled slash.
        if (piece.empty())
            continue;
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += piece;
    }
    return result;
}

// A relative path that stays inside the folder it is joined to.
bool StaysInside(const std::string& relative)
{
    // The text is normalized before the tests because a climb can hide in the middle:
    // "User/../../c.wav" reduces to "../c.wav" and is refused. "." is refused as well, since it
    // names the folder itself rather than something in it. The prefix test includes the slash, so
    // a name that merely begins with two dots still passes.
    const std::string normalized = NormalizePath(ToGenericPath(relative));
    return !normalized.empty() && !IsAbsolute(normalized) && normalized != "." && normalized != ".."
           && normalized.rfind("../", 0) != 0;
}

// The regular file at path lies inside folder once links are resolved.
bool IsSampleFileInside(const std::string& path, const std::string& folder)
{
    std::error_code error;
    // An empty folder text is refused up front, so it cannot be resolved to some unrelated place
    // and then accept the file.
    if (folder.empty() || !fs::is_regular_file(path, error))
        return false;
    // Both sides are resolved, because a link in either path would otherwise make the comparison
    // of the two texts meaningless.
    return PathIsInside(WeaklyCanonicalPath(path), WeaklyCanonicalPath(folder));
}

// An absolute record comes with the preset: only a regular sample file is taken.
bool IsAcceptedSampleFile(const std::string& path, const std::vector<std::string>& extensions)
{
    std::error_code error;
    return fs::is_regular_file(path, error) && SamplesManager::HasAcceptedExtension(path, extensions);
}

// Sample files whose existing copy is kept over an imported one of the same
// name, whatever the case of the extension.
bool KeepsExistingFile(const std::string& path)
{
    // The entries are lower case, as HasAcceptedExtension is also given the description's
    // lower-case list; "pad.WAV" still matches ".wav".
    static const std::vector<std::string> kept = {".wav", ".vela", ".velx", ".sfz"};
    return SamplesManager::HasAcceptedExtension(path, kept);
}

const std::string& EntryOrEmpty(const std::vector<std::string>& list, size_t i)
{
    // The function returns a reference, so the fallback has to outlive the call; a local string
    // would leave the caller with a dangling one.
    static const std::string empty;
    return i < list.size() ? list[i] : empty;
}

// Stores the record under name with its new path (state 0); false, with the
// preset unchanged, when the text would not fit a record whole.
bool Rewrite(PresetData& preset, const std::string& key, AudioSample sample, const std::string& path)
{
    // The length is tested before anything changes, and a path of exactly kMaxPathBytes still
    // fits. The record arrives by value, so the fields not set here, such as folderIndex, carry
    // over from the old one.
    if (path.size() > AudioSample::kMaxPathBytes)
        return false;
    sample.SetName(path);
    sample.state = 0;
    preset.strings[key] = EncodeAudioSample(sample);
    return true;
}

// Anything at the path, a dangling link included.
bool EntryExists(const std::string& path)
{
    std::error_code error;
    // symlink_status looks at the link itself. With a following status a dangling link would count
    // as free, and the import would be sent to a name that is already taken.
    return fs::exists(fs::symlink_status(path, error));
}

bool SameContent(const std::string& path, const std::string& content)
{
    std::error_code error;
    // A link does not count as the same content even if its target matches, since the status is
    // taken without following it. Comparing sizes first spares reading a file that cannot be
    // equal, and a failed file_size returns the largest value, which no content matches.
    if (!fs::is_regular_file(fs::symlink_status(path, error)) || fs::file_size(path, error) != content.size())
        return false;
    std::ifstream file(path, std::ios::binary);
    const std::string existing((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set and counts as different; without this
    // test it would look equal to empty content.
    return file.good() || file.eof() ? existing == content : false;
}

template <typename Visit>
void VisitSamples(PresetData& preset, const SampleExportDescription& description, const std::string& namePrefix,
                  Visit&& visit)
{
    // The index goes to the visitor because exportSubfolders is matched to the sample parameters
    // by position. The visitor may store a new text under the same key: the record has been
    // decoded by then and the map iterator is not used again.
    for (size_t i = 0; i < description.sampleParamNames.size(); ++i) {
        const std::string key = namePrefix + description.sampleParamNames[i];
        const auto value = preset.strings.find(key);
        if (value == preset.strings.end())
            continue;
        visit(i, key, DecodeAudioSample(value->second));
    }
}

// Items between ";": empty ones kept, blanks kept, no item after a final ";".
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start < text.size()) {
        // For the last item find gives npos, which min turns into the text's end; start then lands
        // past the end and the loop stops. "A;;B;" gives "A", "", "B", a lone ";" gives one empty
        // item, and an empty text gives none.
        const size_t end = std::min(text.find(';', start), text.size());
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

} // namespace

namespace {
constexpr const char* kGetAllParametersSource = "SampleExportHelper::GetAllParametersAndExtensions";

// The integer at the start of the text as C atoi reads it: leading blanks,
// a sign, digits; 0 without digits.
long LeadingInteger(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

void AppendAll(std::vector<std::string>& list, std::vector<std::string> items)
{
    list.insert(list.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}
} // namespace

void GetAllParametersAndExtensions(const rapidxml::xml_node<char>* node, DeclarativeUI::SShared& context,
                                   const std::function<uint32_t(const std::string&)>& resolveParamId,
                                   const std::string& instrumentName, SamplesManagerElement& element)
{
    if (node == nullptr)
        THROW_CEXCEPTION("No samplesmanager node.");
    element.samplesFolder = SamplesManager::GetSamplesFolderForInstrument(instrumentName);

    // Every attribute counts, a repeated one too.
    for (const auto* attribute = node->first_attribute(); attribute != nullptr; attribute = attribute->next_attribute()) {
        const std::string_view name = xml_tools::NameOf(attribute);
        const std::string value = xml_tools::ValueOf(attribute);
        if (name == "extension") {
            // The list is split before constants are expanded, so a constant whose value contains
            // ";" still yields a single extension.
            for (const std::string& entry : SplitList(value))
                element.extensions.push_back(context.ExpandTextConstants(entry));
        } else if (name == "ignore-export-ext") {
            // Appending rather than assigning makes repeated attributes add up.
            AppendAll(element.ignoredExtensions, SplitList(value));
        } else if (name == "ignore-export-folders") {
            AppendAll(element.ignoredFolders, SplitList(value));
        } else if (name == "full-inapp-export") {
            // This one is assigned, so the last of several attributes decides: "1" followed by "0"
            // leaves the flag off.
            element.fullInAppExport = LeadingInteger(value) > 0;
        }
    }

    DeclarativeUI::ForEachChildNodeWithCallback(
        node, context,
        [&](const xml_tools::Node* child) {
            const std::string tag(xml_tools::NameOf(child));
            if (tag != "sample")
                throw CException("[SAMPLES MANAGER] unknown tag name " + tag, kGetAllParametersSource, __LINE__);
            const auto* param = xml_tools::FindAttribute(child, "param");
            const auto* processorParam = xml_tools::FindAttribute(child, "processor_param");
            // Both attributes are checked before either list grows, so an incomplete sample adds
            // nothing to the element.
            if (param == nullptr || processorParam == nullptr)
                throw CException("[SAMPLES MANAGER] missing param id for sample and/or processor path " + tag,
                                 kGetAllParametersSource, __LINE__);
            // Each list grows as soon as its name is known: a failing
            // processor_param leaves its param behind.
            const auto take = [&](const xml_tools::Attribute* attribute, std::vector<std::string>& names,
                                  std::vector<uint32_t>& ids) {
                std::string name = context.ExpandTextConstants(xml_tools::ValueOf(attribute));
                // The id is resolved before the name is stored. If the resolver throws, neither
                // list receives the refused name, and ids and names stay the same length.
                if (resolveParamId)
                    ids.push_back(resolveParamId(name));
                names.push_back(std::move(name));
            };
            take(param, element.sampleParamNames, element.sampleParamIds);
            take(processorParam, element.processorParamNames, element.processorParamIds);
            // A sample without the attribute still adds an empty entry, otherwise the subfolders
            // of all later samples would shift to the wrong parameter.
            const auto* subfolder = xml_tools::FindAttribute(child, "export-subfolder");
            element.exportSubfolders.push_back(
                subfolder != nullptr ? context.ExpandTextConstants(xml_tools::ValueOf(subfolder)) : std::string());
        },
        DeclarativeUI::DefineNumbers | DeclarativeUI::RefuseArrays);
}

SampleExportDescription DescriptionFromElement(const rapidxml::xml_node<char>* node, DeclarativeUI::SShared& context,
                                               const std::string& instrumentName)
{
    SamplesManagerElement element;
    GetAllParametersAndExtensions(node, context, {}, instrumentName, element);
    SampleExportDescription description;
    description.sampleParamNames = std::move(element.sampleParamNames);
    description.processorParamNames = std::move(element.processorParamNames);
    description.ignoredExtensions = std::move(element.ignoredExtensions);
    description.ignoredFolders = std::move(element.ignoredFolders);
    description.exportSubfolders = std::move(element.exportSubfolders);
    description.samplesFolder = std::move(element.samplesFolder);
    // An element that names no extension falls back to the default one. Without this the list
    // would be empty and no absolute sample could match an accepted extension.
    description.extensions = element.extensions.empty() ? std::vector<std::string>{SamplesManager::kDefaultExtension}
                                                        : std::move(element.extensions);
    description.fullInAppExport = element.fullInAppExport;
    return description;
}

void CollectSamplesForExport(PresetData& preset, std::vector<SampleFileTransfer>& list,
                             const SampleExportDescription& description, const std::string& namePrefix,
                             bool inAppExport)
{
    const std::string& bank = preset.id.bankName;
    VisitSamples(preset, description, namePrefix, [&](size_t i, const std::string& key, const AudioSample& sample) {
        const std::string t = sample.GetPathText();
        const auto& ignored = description.ignoredExtensions;
        bool ignoredExt = std::find(ignored.begin(), ignored.end(), Extension(t)) != ignored.end();
        const bool inBank = t.find("Factory/" + bank) != std::string::npos;
        // takeAll lifts both ignore lists, but for in-app exports alone. With ".wav" ignored and
        // bank "Kit", "Factory/Kit/snare.wav" still travels in an in-app export, while
        // "Factory/Old/hat.wav" needs fullInAppExport.
        const bool takeAll = inAppExport && (description.fullInAppExport || inBank);
        if (takeAll)
            ignoredExt = false;
        if (t.empty() || ignoredExt)
            return;

        const std::string generic = ToGenericPath(t);
        SampleFileTransfer transfer;
        // An absolute record leaves sourceRoot empty and skips the ignored folders; a relative one
        // has to pass them and is then looked up below the samples folder.
        if (IsAbsolute(generic)) {
            transfer.source = NormalizePath(generic);
        } else {
            bool ignoredFolder = false;
            // An empty entry (the list "a;;b" holds one) is passed over: it
            // occurs in every path and would export no relative sample.
            for (const std::string& folder : description.ignoredFolders)
                ignoredFolder = ignoredFolder || (!folder.empty() && generic.find(folder) != std::string::npos);
            if (ignoredFolder && !takeAll)
                return;
            if (!StaysInside(generic))
                return;
            transfer.sourceRoot = description.samplesFolder;
            transfer.source = NormalizePath(description.samplesFolder + "/" + generic);
        }
        // An absolute sample is taken from where it is; a relative one only from
        // inside the samples folder.
        if (IsAbsolute(generic) ? !IsAcceptedSampleFile(transfer.source, description.extensions)
                                : !IsSampleFileInside(transfer.source, description.samplesFolder))
            return;

        const std::string relative = NormalizePath(generic);
        // "Factory" must be the first element of a relative path to keep its place. Otherwise
        // "MyDrums/kick.wav" with subfolder "Drums" and bank "Live" becomes
        // "User/Drums/Live/kick.wav".
        transfer.destination = !IsAbsolute(relative) && FirstElement(relative) == "Factory"
                                   ? relative
                                   : Join({"User", EntryOrEmpty(description.exportSubfolders, i), bank, FileNameOf(generic)});
        // The destination is checked again because bank and subfolder are part of it: a bank named
        // "../.." would lead out of the exported sample area.
        if (!StaysInside(transfer.destination))
            return;
        // The record is rewritten before the transfer is listed, so a path too long for a record
        // does not export a file the preset cannot name.
        if (!Rewrite(preset, key, sample, transfer.destination))
            return;
        list.push_back(std::move(transfer));
    });
}

void CollectSamplesForHardware(PresetData& preset, std::vector<SampleFileTransfer>& list,
                               const SampleExportDescription& description, const std::string& namePrefix)
{
    // canonical needs an existing path and throws otherwise; it also resolves links, so sources
    // built from root carry the resolved folder.
    const std::string root = fs::canonical(fs::absolute(description.samplesFolder)).generic_string();
    const std::string& bank = preset.id.bankName;
    VisitSamples(preset, description, namePrefix, [&](size_t, const std::string& key, const AudioSample& sample) {
        const std::string t = ToGenericPath(sample.GetPathText());
        const auto& ignored = description.ignoredExtensions;
        if (t.empty() || std::find(ignored.begin(), ignored.end(), Extension(t)) != ignored.end())
            return;

        SampleFileTransfer transfer;
        // Unlike the export, absolute samples get the root here too.
        transfer.sourceRoot = root;
        const bool absolute = IsAbsolute(t);
        if (absolute) {
            transfer.source = NormalizePath(t);
            transfer.destination = Join({"User", bank, FileNameOf(t)});
        } else {
            if (!StaysInside(t))
                return;
            transfer.source = NormalizePath(root + "/" + t);
            transfer.destination = t;
        }
        if (absolute ? !IsAcceptedSampleFile(transfer.source, description.extensions)
                     : !IsSampleFileInside(transfer.source, root))
            return;
        if (!StaysInside(transfer.destination))
            return;
        // A relative sample keeps its text, so just the absolute ones are rewritten. Their new
        // record is relative, which means a second call looks for it inside the samples folder.
        if (absolute && !Rewrite(preset, key, sample, transfer.destination))
            return;
        // The comparison covers source, destination and root, and includes entries the caller's
        // list already held, so several presets can be gathered into one list without repeats.
        if (std::find(list.begin(), list.end(), transfer) == list.end())
            list.push_back(std::move(transfer));
    });
}

void PlaceImportedSamples(PresetData& preset, std::vector<SampleArchiveFile>& files,
                          const SampleExportDescription& description, const std::string& namePrefix)
{
    // Archive paths come from outside: only places below the sample area.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const SampleArchiveFile& file) { return !StaysInside(file.path); }),
                files.end());

    const std::string& folder = description.samplesFolder;
    const std::string& bank = preset.id.bankName;
    // Where the caller may write: inside the samples folder once links are resolved.
    const auto writable = [&](const std::string& path) {
        // The target usually does not exist yet, so the weak form is used, which resolves the part
        // that does exist. A "User/Live" that is a link out of the folder is caught this way.
        return PathIsInside(WeaklyCanonicalPath(path), WeaklyCanonicalPath(folder));
    };

    VisitSamples(preset, description, namePrefix, [&](size_t i, const std::string& key, const AudioSample& sample) {
        const std::string h = NormalizePath(ToGenericPath(sample.GetPathText()));
        if (h.empty() || h == ".")
            return;
        const auto file = std::find_if(files.begin(), files.end(), [&](const SampleArchiveFile& candidate) {
            // A file already given its absolute target by an earlier parameter is passed over
            // here. Both paths are normalized so that different spellings of one place still
            // match.
            return !IsAbsolute(candidate.path) && NormalizePath(ToGenericPath(candidate.path)) == h;
        });
        if (file == files.end())
            return;
        // r is the place relative to the samples folder and e the same place below it. They have
        // to change together, because the record is written from r and the disk is tested at e.
        std::string r = NormalizePath(ToGenericPath(file->path));
        std::string e = folder + "/" + r;

        if (!EntryExists(e)) {
            if (FirstElement(r) == "Factory") {
                if (writable(e))
                    file->path = e;
                return;
            }
            // Relocation is considered just while the archive's own place is free: "Other/pad.wav"
            // in bank "Live" moves to "User/Live/pad.wav". If that new place is taken, r and e
            // follow it and the clash handling below works on the new name.
            const std::string a = Join({preset.id.factory ? "Factory" : "User",
                                        EntryOrEmpty(description.exportSubfolders, i), bank, FileNameOf(r)});
            if (a == r) {
                if (writable(e))
                    file->path = e;
                return;
            }
            if (!StaysInside(a) || !Rewrite(preset, key, sample, a))
                return;
            e = folder + "/" + a;
            if (!EntryExists(e)) {
                if (writable(e))
                    file->path = e;
                return;
            }
            r = a;
        }

        // Something is already at e: it serves when identical, and so does a
        // different sample file of the kinds kept (the record goes on naming
        // it); else the import takes the first free numbered name. The existing
        // entry is never written over.
        std::error_code error;
        if (SameContent(e, file->content)
            || (fs::is_regular_file(fs::symlink_status(e, error)) && KeepsExistingFile(e))) {
            // Erasing invalidates the iterator, so the visitor has to return right after it.
            files.erase(file);
            return;
        }
        // With "pad.xyz" and a different "pad_1.xyz" present, n = 1 is skipped and n = 2 is taken.
        // If "pad_1.xyz" already holds the imported content, the search stops there and the record
        // names that file.
        for (int n = 1;; ++n) {
            const std::string candidate = UniqueSampleName(e, n);
            const bool identical = SameContent(candidate, file->content);
            if (EntryExists(candidate) && !identical)
                continue;
            // The same number applied to r gives the relative twin of candidate, so the record and
            // the file to be written agree.
            const std::string renamed = UniqueSampleName(r, n);
            if (!Rewrite(preset, key, sample, renamed))
                return;
            if (identical)
                files.erase(file);
            else if (writable(candidate))
                file->path = folder + "/" + renamed;
            return;
        }
    });
}

std::string UniqueSampleName(const std::string& path, int n)
{
    const fs::path original(path);
    // The number goes before the last extension: "pad.tar.gz" with 1 gives "pad.tar_1.gz".
    const std::string name = original.stem().string() + "_" + std::to_string(n) + original.extension().string();
    return original.has_parent_path() ? (original.parent_path() / name).generic_string() : name;
}

} // namespace Vellmar::WrapperLib::SampleExportHelper
