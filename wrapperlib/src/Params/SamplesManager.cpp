/*
 * Keeps two parameter lists in step, entry n of one paired with entry n of the other: an encoded
 * sample record and the file path derived from it. A changed record is resolved against the
 * indexed folders and its path pushed to the processor parameter; a changed processor path is
 * turned back into a record. Both directions enter through ParamChangedNotification, and the
 * shared mBusy flag keeps the edits made on the way from starting another round. Listeners hear
 * the outcome of each record check. Construction validates, registers and indexes first; Create
 * then supplies the extensions and export settings.
 */
#include "wrapperlib/src/Params/SamplesManager.h"

#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "wrapperlib/src/IParamManager.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/SampleExportHelper.h"
#include "wrapperlib/src/Params/SndfileWrapper.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/system/ModuleLocation.h"
#include "basictools/system/Paths.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Vellmar::WrapperLib {

namespace fs = std::filesystem;
using namespace DuveZezorizIdo;

namespace {
// Tests the leading slash only, so the text needs to be in generic form; an empty path counts as
// relative.
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string Lowered(std::string text)
{
    // std::tolower is defined only for unsigned char values and EOF. Bytes from 0x80 up, as in
    // UTF-8 names, can be negative as plain char, hence the unsigned parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Processor data comes in both forms: ApplySample pushes the bare path, SetSampleFromPath one with
// a closing zero. Without a zero, find returns npos and substr keeps the whole text, so both read
// back alike.
std::string TextUpToZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// Reading one byte past size() is valid here because data() is null-terminated; "a.wav" becomes 6
// bytes.
std::string WithZero(const std::string& text) { return std::string(text.data(), text.size() + 1); }

} // namespace

// The set is built on the first call and shared by reference afterwards. The constructor looks its
// instrument id up here: 12 passes, 13 throws.
const std::set<uint32_t>& UsesSamples()
{
    // The product (91) and the sample-playing rows of the instrument table.
    static const std::set<uint32_t> ids = {7,  12, 18, 21, 24, 29, 33, 37, 42, 45, 48, 53,
                                           57, 62, 66, 70, 74, 77, 81, 84, 88, 91, 95, 99};
    return ids;
}

std::unique_ptr<SamplesManager> SamplesManager::Create(const rapidxml::xml_node<char>* node,
                                                      const std::function<int64_t(const std::string&)>& resolveParamId,
                                                      IParamManager* controller,
                                                      DuveZezorizIdo::DeclarativeUI::SShared& context,
                                                      uint32_t instrumentId)
{
    if (node == nullptr)
        THROW_CEXCEPTION("No samplesmanager node.");
    // A null controller is tolerated here only to get an empty name; the constructor called
    // further down still refuses it.
    const std::string instrumentName = controller != nullptr ? controller->GetInstrumentName(instrumentId, true) : "";
    // The id travels as a signed 64-bit value so that -1 can mean "unknown" without taking away
    // any 32-bit id. The test has to come before the cast, which would turn -1 into 4294967295.
    const auto resolve = [&resolveParamId](const std::string& name) -> uint32_t {
        const int64_t id = resolveParamId(name);
        if (id == -1)
            THROW_CEXCEPTION("[SAMPLES MANAGER] unknown parameter " + name);
        return static_cast<uint32_t>(id);
    };
    SamplesManagerElement element;
    SampleExportHelper::GetAllParametersAndExtensions(node, context, resolve, instrumentName, element);
    // The lists are moved out of element, so they must not be read from it again. The extensions
    // can follow after construction because the constructor only indexes folders and checks no
    // sample.
    auto manager = std::make_unique<SamplesManager>(std::move(element.sampleParamIds),
                                                    std::move(element.processorParamIds),
                                                    std::move(element.samplesFolder), controller, instrumentId);
    manager->SetExtensions(std::move(element.extensions));
    manager->SetExportSettings(std::move(element.exportSubfolders), std::move(element.ignoredExtensions),
                               std::move(element.ignoredFolders), element.fullInAppExport);
    return manager;
}

SamplesManager::SamplesManager(std::vector<uint32_t> sampleParamIds, std::vector<uint32_t> processorParamIds,
                               std::string samplesFolder, IParamManager* controller, uint32_t instrumentId)
    : mController(controller)
    , mSampleParamIds(std::move(sampleParamIds))
    , mProcessorParamIds(std::move(processorParamIds))
    , mSamplesFolder(std::move(samplesFolder))
    , mExtraFolderIndex(-1)
    , mInstrumentId(instrumentId)
{
    // All four checks come before the first registration, so a refused manager leaves no listener
    // behind. The equal-length check is what lets an index found in mSampleParamIds be used on
    // mProcessorParamIds without a further range check.
    if (UsesSamples().count(mInstrumentId) == 0)
        THROW_CEXCEPTION("[SamplesManager] You need to add the current instrumentId to `DuveZezorizIdo::UsesSamples`");
    if (mController == nullptr)
        THROW_CEXCEPTION("[SamplesManager] Controller not initialized");
    if (!mController->HasPresetManager())
        THROW_CEXCEPTION("[SamplesManager] Preset Manager not initialized");
    if (mSampleParamIds.size() != mProcessorParamIds.size())
        THROW_CEXCEPTION("[SamplesManager] sample and processor parameter lists differ in length");

    // Taken once per manager and passed with the edits PushParamData makes, as their origin.
    mOriginToken = mController->TakeOriginToken();
    // A throw below runs the IParamListener destructor, which unregisters these.
    for (uint32_t id : mSampleParamIds)
        mController->RegisterParamListener(id, this);
    for (uint32_t id : mProcessorParamIds)
        mController->RegisterParamListener(id, this);

    mIndexer = std::make_unique<FilePathIndexer>();
    int32_t index = -1;
    // The slot index is an in-out argument. This one is local and dropped, while the extra
    // folder's index is kept in mExtraFolderIndex so that its path can be replaced later.
    IndexFolder(mSamplesFolder, index);

    // No value and an empty value differ: without a value construction fails, while an empty
    // folder only means that no extra folder is indexed.
    const std::optional<std::string> contentFolder = mController->GetPresetBrowserContentFolder();
    if (!contentFolder)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    if (!contentFolder->empty())
        RegisterExtraFolder(*contentFolder + "/" + mController->GetInstrumentName(mInstrumentId, true));
}

SamplesManager::~SamplesManager() = default;

void SamplesManager::SetExtensions(std::vector<std::string> extensions)
{
    // The entries are kept as given, and HasAcceptedExtension lowers only the path's side. An
    // entry must therefore be lower case with its dot: ".wav" accepts "Kick.WAV", whereas an entry
    // ".WAV" would match nothing.
    mExtensions = extensions.empty() ? std::vector<std::string>{kDefaultExtension} : std::move(extensions);
}

void SamplesManager::SetExportSettings(std::vector<std::string> exportSubfolders,
                                       std::vector<std::string> ignoredExtensions,
                                       std::vector<std::string> ignoredFolders, bool fullInAppExport)
{
    mExportSubfolders = std::move(exportSubfolders);
    mIgnoredExportExtensions = std::move(ignoredExtensions);
    mIgnoredExportFolders = std::move(ignoredFolders);
    mFullInAppExport = fullInAppExport;
}

void SamplesManager::RegisterExtraFolder(const std::string& path)
{
    // -1 marks that no slot is held yet. Once IndexFolder has set the index, a new path goes into
    // the same slot and does not use up another one.
    if (mExtraFolderIndex == -1)
        IndexFolder(path, mExtraFolderIndex);
    else
        SetFolder(mExtraFolderIndex, path);
}

void SamplesManager::CheckAllSamples()
{
    for (uint32_t id : mSampleParamIds) {
        // When called from inside a notification or an edit of this manager, the flag is already
        // set and the samples are skipped. Otherwise it stays set for the whole check, including
        // the listener calls, so parameter changes reported during them are ignored.
        if (mBusy)
            continue;
        mBusy = true;
        CheckSample(id);
        mBusy = false;
    }
}

void SamplesManager::ReportSampleStatuses()
{
    for (uint32_t id : mSampleParamIds) {
        std::string path;
        uint32_t code = ResolveSamplePath(GetSample(id), path);
        // The same limit as in ApplySample, so the status reported here agrees with what a real
        // check would give for the record.
        if (code == kSampleSuccess && path.size() > kMaxResolvedPathBytes)
            code = kSamplePathTooLong;
        // Iterates over a copy because a listener may register or leave during the call, which
        // would invalidate iterators of the live set.
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->OnSampleStatus(id, code, path);
    }
}

void SamplesManager::NotifyReplacedBy(ISamplesManager* replacement)
{
    if (replacement == nullptr || replacement == this)
        return;
    // A listener may move to the replacement while told.
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->SamplesManagerReplaced(this, replacement);
}

void SamplesManager::ReleaseReplaced(std::shared_ptr<SamplesManager> previous,
                                     const std::shared_ptr<SamplesManager>& replacement)
{
    if (!previous)
        return;
    // Asks for the message manager without creating one. If there is none, nothing could deliver a
    // posted call, so the hand-over is done at once on the calling thread.
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread()) {
        previous->NotifyReplacedBy(replacement.get());
        previous.reset();
        return;
    }
    // Held weakly so that the queued call does not prolong the replacement's life; the previous
    // manager is moved into the call and is kept alive by it.
    const std::weak_ptr<SamplesManager> next = replacement;
    // The lambda is mutable because reset() changes its captured pointer. Releasing inside the
    // call drops this reference on the message thread, after the listeners have been told.
    juce::MessageManager::callAsync([previous = std::move(previous), next]() mutable {
        if (const std::shared_ptr<SamplesManager> live = next.lock())
            previous->NotifyReplacedBy(live.get());
        previous.reset();
    });
}

void SamplesManager::BuildExportDescription(SampleExportDescription& description)
{
    // Starts from a fresh description, so the names appended below do not add to those of an
    // earlier call.
    description = SampleExportDescription();
    for (uint32_t id : mSampleParamIds)
        description.sampleParamNames.push_back(mController->GetParamDescriptor(id).mName);
    for (uint32_t id : mProcessorParamIds)
        description.processorParamNames.push_back(mController->GetParamDescriptor(id).mName);
    description.ignoredExtensions = mIgnoredExportExtensions;
    description.ignoredFolders = mIgnoredExportFolders;
    description.exportSubfolders = mExportSubfolders;
    description.samplesFolder = mSamplesFolder;
    description.extensions = mExtensions;
    description.fullInAppExport = mFullInAppExport;
}

// ---- ISamplesManager ----

bool SamplesManager::IndexFolder(const std::string& folderPath, int32_t& slotIndex)
{
    return mIndexer->IndexFolder(folderPath, slotIndex);
}

bool SamplesManager::SetFolder(int32_t slotIndex, const std::string& folderPath)
{
    return mIndexer->SetFolder(slotIndex, folderPath);
}

bool SamplesManager::HasAcceptedExtension(const std::string& path, const std::vector<std::string>& extensions)
{
    // The extension is compared whole, dot included. The empty test refuses a path without
    // extension even if the list held an empty entry.
    const std::string extension = Lowered(GetExtension(path));
    return !extension.empty() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

bool SamplesManager::HasAcceptedExtension(const std::string& path) const
{
    return HasAcceptedExtension(path, mExtensions);
}

uint32_t SamplesManager::ResolveSamplePath(const AudioSample& sample, std::string& resolvedPath)
{
    const std::string text = sample.GetZeroTerminatedPath();
    resolvedPath = text;
    // resolvedPath already holds the record's text at this point; later exits leave either that
    // text or the path last tried, which CheckSample uses in its log line.
    if (text.empty())
        return kSampleEmpty;

    // Passing an error_code selects the non-throwing filesystem overloads. The value itself is not
    // read: a failed query returns false and counts as "no".
    std::error_code error;
    // An absolute record names a file of this machine, used from where it is.
    // A preset comes from outside: only a regular file of an accepted sample
    // type is taken.
    if (sample.folderIndex == -1 && IsAbsolute(text) && fs::is_regular_file(text, error)
        && HasAcceptedExtension(text))
        return kSampleSuccess;
    if (!mIndexer)
        return kSampleIndexerNotFound;

    // Looked up below each folder; the record's text may not climb out of it.
    const std::string normalized = NormalizePath(ToGenericPath(text));
    // An absolute record that was not accepted above is tried again below each folder. With a
    // folder "/s", "/kits/a.wav" loses its slash and is looked up as "/s/kits/a.wav".
    const std::string relativeText = IsAbsolute(normalized) ? normalized.substr(1) : normalized;
    // rfind with position 0 tests for a prefix. The slash matters: "../a.wav" climbs out, while a
    // file named "..a.wav" does not.
    const bool escapes = relativeText == ".." || relativeText.rfind("../", 0) == 0;

    // This value survives only when no slot yields a folder.
    uint32_t result = kSamplePathNotInIndexer;
    int32_t found = 0;
    // Used slots need not be contiguous, so the loop may run up to the capacity but ends once as
    // many folders as the count have been seen. The record's folder index does not choose the
    // slot; it only tells an absolute record by its -1.
    for (int32_t i = 0; i < mIndexer->GetCapacity() && found < mIndexer->GetCount(); ++i) {
        std::string folder;
        if (mIndexer->GetFolder(i, folder) != kSampleSuccess)
            continue;
        ++found;
        resolvedPath = NormalizePath(folder + "/" + relativeText);
        // A failure does not end the search, and each one overwrites the result of the folder
        // before it. If the first folder is missing and the second lacks the file, the caller gets
        // kSampleFileNotFound.
        if (!fs::exists(folder, error)) {
            result = kSampleFolderMissing;
            continue;
        }
        if (fs::is_regular_file(folder, error)) {
            result = kSampleInvalidFolder;
            continue;
        }
        if (escapes) {
            result = kSampleInvalidFileName;
            continue;
        }
        if (!fs::exists(resolvedPath, error)) {
            result = kSampleFileNotFound;
            continue;
        }
        // A link inside the folder may not lead out of it.
        const bool inside = PathIsInside(WeaklyCanonicalPath(resolvedPath), WeaklyCanonicalPath(folder));
        // The type is tested on the joined path as well, because a directory may carry an accepted
        // name such as "kit.wav".
        if (inside && fs::is_regular_file(resolvedPath, error) && HasAcceptedExtension(resolvedPath))
            return kSampleSuccess;
        result = kSampleInvalidFileName;
    }
    return result;
}

uint32_t SamplesManager::ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool storeSample,
                                     std::string& resolvedPath)
{
    resolvedPath.clear();
    const int n = FindSample(sampleParamId);
    if (n < 0)
        return kSampleInternalError;
    const uint32_t code = ResolveSamplePath(sample, resolvedPath);
    // On failure the processor parameter is emptied, so it does not go on naming the file of an
    // earlier sample. The record stays untouched and can resolve later, for instance once its
    // folder is back.
    if (code != kSampleSuccess) {
        PushParamData(mProcessorParamIds[n], {});
        return code;
    }
    if (resolvedPath.size() > kMaxResolvedPathBytes) {
        PushParamData(mProcessorParamIds[n], {});
        return kSamplePathTooLong;
    }
    PushParamData(mProcessorParamIds[n], resolvedPath);
    // CheckSample passes false here since its record was just read from this very parameter;
    // writing it back would be redundant.
    if (storeSample)
        PushParamData(sampleParamId, EncodeAudioSample(sample));
    return kSampleSuccess;
}

uint32_t SamplesManager::SetSampleFromPath(const std::string& filePath, uint32_t sampleParamId,
                                           bool alsoSetProcessorPath)
{
    const int n = FindSample(sampleParamId);
    AudioSample sample;
    sample.state = 0;
    int32_t index = -1;
    std::string relative;
    // Made canonical so that links and dot elements do not hide that a file lies in an indexed
    // folder. For a folder "/s", "/s/kits/../a.wav" is stored as "a.wav".
    const std::string canonical = WeaklyCanonicalPath(ToGenericPath(filePath));
    const bool inside = FindContainingFolder(canonical, index, relative);
    const std::string& recordText = inside ? relative : filePath;
    // A record names its file whole or not at all.
    if (recordText.size() > AudioSample::kMaxPathBytes)
        return kSamplePathTooLong;
    // A file from elsewhere is stored as an absolute record and used from
    // where it is, once it is seen to be a sample the reader takes.
    if (!inside && !filePath.empty()) {
        // This check runs before any parameter is written, so a refused file leaves the previous
        // record and processor path in place.
        const uint32_t code = CheckOutsideSample(canonical);
        if (code != kSampleSuccess) {
            CLog::Log("preset", 4, "Sample not taken: ", filePath, ": ", GetSamplesManagerErrorText(code));
            return code;
        }
    }
    sample.SetName(recordText);
    sample.folderIndex = index;

    // n is tested here and again below because an unknown id must neither write a record nor be
    // used to index mProcessorParamIds.
    if (n >= 0)
        PushParamData(sampleParamId, EncodeAudioSample(sample));
    if (!alsoSetProcessorPath)
        return kSampleSuccess;
    if (n < 0)
        return kSampleInternalError;
    // The record is stored first: a path the processor cannot take leaves it
    // naming the file, and the processor without one.
    if (filePath.empty() || filePath.size() > kMaxProcessorPathBytes) {
        PushParamData(mProcessorParamIds[n], {});
        return filePath.empty() ? kSampleEmpty : kSamplePathTooLong;
    }
    PushParamData(mProcessorParamIds[n], WithZero(filePath));
    return kSampleSuccess;
}

uint32_t SamplesManager::CheckOutsideSample(const std::string& path) const
{
    std::error_code error;
    // Existence is tested first so that a missing file gets its own code; the costlier opening of
    // the file comes last, after its kind and extension have passed.
    if (!fs::exists(path, error))
        return kSampleFileNotFound;
    if (!IsAbsolute(path) || !fs::is_regular_file(path, error) || !HasAcceptedExtension(path))
        return kSampleInvalidFileName;
    return CheckAudioReadable(path);
}

uint32_t SamplesManager::CheckAudioReadable(const std::string& path)
{
    // An exception becomes a status code, so callers that run inside a parameter notification get
    // a result they can handle.
    try {
        SndfileWrapper file;
        // Open logs the library's reason when it refuses the file.
        return file.Open(path) ? kSampleSuccess : kSampleInvalidFileName;
    } catch (const std::exception& exception) {
        CLog::Log("preset", 4, "Sample not checked: ", path, ": ", exception.what());
        return kSampleInternalError;
    }
}

uint32_t SamplesManager::SetProcessorPath(const std::string& filePath, uint32_t processorParamId)
{
    // Too long a path empties the parameter and is not cut, since a shortened path would name
    // another file. At the limit, 259 bytes of text plus the zero make 260 bytes pushed.
    if (filePath.size() > kMaxProcessorPathBytes) {
        PushParamData(processorParamId, {});
        return kSamplePathTooLong;
    }
    PushParamData(processorParamId, WithZero(filePath));
    return kSampleSuccess;
}

ISamplesManager::AudioSample SamplesManager::GetSample(uint32_t sampleParamId)
{
    if (FindSample(sampleParamId) < 0)
        return {};
    const std::optional<std::string> bytes = mController->GetParamData(sampleParamId);
    // A parameter without data is decoded like an empty one, so callers have no separate case for
    // it.
    return DecodeAudioSample(bytes ? *bytes : std::string());
}

// ---- IParamListener ----

void SamplesManager::ParamChangedNotification(uint32_t id, const ::ParamValue& /*value*/, int32_t /*origin*/)
{
    // Edits made through PushParamData come back here as notifications. Without this test, a
    // record change would write the path, the path change would write the record, and so on.
    if (mBusy)
        return;
    mBusy = true;
    if (FindSample(id) >= 0) {
        CheckSample(id);
    } else {
        // The distance from the start of the list is the pair index n that both lists share. An id
        // in neither list is ignored.
        const auto found = std::find(mProcessorParamIds.begin(), mProcessorParamIds.end(), id);
        if (found != mProcessorParamIds.end())
            SyncFromProcessorPath(static_cast<size_t>(found - mProcessorParamIds.begin()));
    }
    mBusy = false;
}

void SamplesManager::CheckSample(uint32_t id)
{
    std::string path;
    const uint32_t code = ApplySample(GetSample(id), id, false, path);
    // An empty sample is a normal state and is not logged. An unknown id leaves the path empty and
    // is skipped too.
    if (code != kSampleSuccess && code != kSampleEmpty && !path.empty())
        CLog::Log("preset", 4, "Missing sample: ", path, ": ", GetSamplesManagerErrorText(code));
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->OnSampleStatus(id, code, path);
}

void SamplesManager::SyncFromProcessorPath(size_t n)
{
    const uint32_t sampleId = mSampleParamIds[n];
    const std::optional<std::string> bytes = mController->GetParamData(mProcessorParamIds[n]);
    std::string path = TextUpToZero(bytes ? *bytes : std::string());
    // Taken before path is rewritten below, because it later decides whether the processor
    // parameter must be written as well. An empty path counts as relative and ends up clearing the
    // record.
    const bool relative = !IsAbsolute(path);
    if (relative && !path.empty()) {
        // A relative path names a file below the samples folder, never above it.
        const std::string normalized = NormalizePath(ToGenericPath(path));
        // With samples folder "/s", "kits/a.wav" becomes "/s/kits/a.wav", while "../a.wav" becomes
        // empty and so clears the sample.
        path = normalized == ".." || normalized.rfind("../", 0) == 0 ? std::string() : mSamplesFolder + "/" + path;
    }

    std::string resolved;
    // Compares files, not spellings: a path that reaches the current sample's file through a link
    // or a dot element leaves the record alone.
    const bool same = ResolveSamplePath(GetSample(sampleId), resolved) == kSampleSuccess
                      && WeaklyCanonicalPath(path) == WeaklyCanonicalPath(resolved);
    if (!same) {
        // The last argument makes the processor path be written only when it was relative,
        // replacing it with its full form. An absolute path already stands in the parameter, so
        // only the record is stored.
        const uint32_t code = SetSampleFromPath(path, sampleId, relative);
        // A path that was not taken leaves the sample as it was: the processor
        // path goes back to that sample's file.
        if (code != kSampleSuccess && code != kSampleEmpty && code != kSampleInternalError) {
            std::string current;
            ApplySample(GetSample(sampleId), sampleId, false, current);
        }
    } else if (relative) {
        // The record already fits, so only the path is expanded to its full form. The edit
        // bypasses PushParamData to carry the Engine source; mBusy is already set by
        // ParamChangedNotification, the only caller. The WithZero temporary lives until the end of
        // the full expression, so its data() stays valid while ParamValue is built.
        mController->PerformEdit(ToInt(EditSource::Engine), mProcessorParamIds[n],
                                 ::ParamValue(WithZero(path).data(), path.size() + 1));
    }
}

bool SamplesManager::FindContainingFolder(const std::string& path, int32_t& index, std::string& relative) const
{
    for (int32_t a = 0; a < mIndexer->GetCount(); ++a) {
        std::string folder;
        if (mIndexer->GetFolder(a, folder) != kSampleSuccess) {
            CLog::Log("internal", 4, "Unable to reconstruct path ", a, CLOG_HERE);
            continue;
        }
        // Both sides must be canonical for the comparison and for the cut below, which relies on
        // the folder being a literal prefix of the path.
        const std::string canonical = WeaklyCanonicalPath(folder);
        // A whole folder element must match: "/a/b" does not hold "/a/bc".
        if (!PathIsInside(path, canonical))
            continue;
        index = a;
        // For folder "/a/b" and path "/a/b/c.wav" the cut leaves "/c.wav", then "c.wav". The slash
        // is tested before it is removed because a root folder "/" leaves none.
        relative = path.substr(canonical.size());
        if (!relative.empty() && relative.front() == '/')
            relative.erase(0, 1);
        return true;
    }
    index = -1;
    relative = path;
    return false;
}

std::string SamplesManager::GetSamplesFolderForInstrument(const std::string& instrumentName)
{
    std::error_code error;
    // Under the data root as it is now, not the one the process's resources saw first.
    std::string folder = DuveZezorizIdo::GetMakerDataFolder() + "/Samples/" + instrumentName;

    const std::string moduleBase = GetFolderFromPath(GetFolderFromPath(GetFolderFromPath(GetDyLibFullPath())));
    // The existence test comes first, so the other two only run on a folder that is there. One
    // with no permission bits at all counts as unusable, like an empty one.
    const bool defaultUnusable = !fs::exists(folder, error) || fs::is_empty(folder, error)
                                 || fs::status(folder, error).permissions() == fs::perms::none;
    const std::string candidate = moduleBase + "/data/sample/" + instrumentName;
    // The module's folder replaces an unusable default only if it exists. Otherwise a missing
    // default is created, while an empty one is kept as it is. A failed creation is not reported
    // as an error: the path is still returned and only the log line differs.
    if (!moduleBase.empty() && fs::exists(moduleBase, error) && defaultUnusable && fs::exists(candidate, error))
        folder = candidate;
    else if (!fs::exists(folder, error))
        fs::create_directories(folder, error); // indexed as the manager's first folder

    if (fs::exists(folder, error))
        CLog::Log("description", 1, "[CONF] Samples located on ", folder);
    else
        CLog::Log("description", 1, "[CONF] No samples folder defined.");
    return folder;
}

int SamplesManager::FindSample(uint32_t id) const
{
    // Returns a position, not an id, since callers use it on mProcessorParamIds as well. -1 must
    // be ruled out before indexing.
    const auto found = std::find(mSampleParamIds.begin(), mSampleParamIds.end(), id);
    return found == mSampleParamIds.end() ? -1 : static_cast<int>(found - mSampleParamIds.begin());
}

void SamplesManager::PushParamData(uint32_t id, const std::string& bytes)
{
    // Restored rather than cleared: a call nested in a notification stays guarded.
    const bool wasBusy = mBusy;
    // Called from outside, the flag goes false, true, false. Called during
    // ParamChangedNotification it stays true throughout, so the rest of that notification remains
    // guarded.
    mBusy = true;
    // The length is passed explicitly, so bytes may contain zeros, and an empty string clears the
    // parameter.
    mController->PerformEdit(mOriginToken, id, ::ParamValue(bytes.data(), bytes.size()));
    mBusy = wasBusy;
}

} // namespace Vellmar::WrapperLib
