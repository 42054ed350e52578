#pragma once

#include "wrapperlib/src/Params/FilePathIndexer.h"
#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch>
class xml_node;
}

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
class SShared;
}

namespace Vellmar::WrapperLib {

class IParamManager;
struct SampleExportDescription;

// The identifiers of the instrument table whose instruments play samples; a
// samples manager is refused for any other instrument.
const std::set<uint32_t>& UsesSamples();

// Keeps, for every sample of a processor slot, the sample parameter (an
// encoded AudioSample naming the file portably) and the processor parameter
// (the file's UTF-8 path, read by the engine and the sample views) in step,
// resolves records against up to 16 indexed sample folders and tells
// listeners the outcome. One per processor slot, owned by the controller.
// Message thread; no lock (mBusy guards against re-entry on that thread).
class SamplesManager : public DuveZezorizIdo::ISamplesManager, public IParamListener
{
public:
    // Extensions accepted when the description names none.
    static constexpr const char* kDefaultExtension = ".wav";
    static constexpr size_t kMaxProcessorPathBytes = 259; // without the terminating zero
    static constexpr size_t kMaxResolvedPathBytes = 255;

    // Builds a manager from a "samplesmanager" element (owned by the caller).
    // resolveParamId: parameter name to id, -1 for an unknown name, which
    // throws "[SAMPLES MANAGER] unknown parameter <name>"; an empty one throws
    // std::bad_function_call. context: the actions file's build context, whose
    // constants and syntax the names and extensions are read with. Throws
    // CException (or std::runtime_error from the constructor) with the
    // description's texts. ".wav" when the element names no extension.
    static std::unique_ptr<SamplesManager> Create(const rapidxml::xml_node<char>* node,
                                                  const std::function<int64_t(const std::string&)>& resolveParamId,
                                                  IParamManager* controller,
                                                  DuveZezorizIdo::DeclarativeUI::SShared& context, uint32_t instrumentId);

    // Registers for both id lists and indexes the samples folder (normally
    // slot 0). Throws CException for an instrument outside UsesSamples (before
    // any registration), a null controller or one without preset manager;
    // std::runtime_error "The preset Browser Controller hasn't been created
    // yet" without browser controller (registrations are undone while unwinding).
    SamplesManager(std::vector<uint32_t> sampleParamIds, std::vector<uint32_t> processorParamIds,
                   std::string samplesFolder, IParamManager* controller, uint32_t instrumentId);
    ~SamplesManager() override;

    // Description lists (set by Create).
    void SetExtensions(std::vector<std::string> extensions);
    void SetExportSettings(std::vector<std::string> exportSubfolders, std::vector<std::string> ignoredExtensions,
                           std::vector<std::string> ignoredFolders, bool fullInAppExport);

    // The first call indexes the folder; later ones replace that slot's path.
    void RegisterExtraFolder(const std::string& path);
    // Runs the sample check for every sample parameter (after a preset load).
    void CheckAllSamples();
    // Tells every listener the status of each sample as it resolves now,
    // without writing a parameter (an editor that opens).
    void ReportSampleStatuses();
    // Tells every listener that the replacement takes this manager's place.
    void NotifyReplacedBy(ISamplesManager* replacement);
    // The previous manager's listeners (the editor's) live on the message
    // thread: there the replacement, when given, takes its place
    // (NotifyReplacedBy) and the previous one is released, so that its
    // deletion reaches them there too. From another thread both are posted
    // and the previous manager lives until then; a replacement gone by then
    // is not announced.
    static void ReleaseReplaced(std::shared_ptr<SamplesManager> previous,
                                const std::shared_ptr<SamplesManager>& replacement);
    // Names and settings for the export, hardware and import operations.
    void BuildExportDescription(SampleExportDescription& description);

    // ---- ISamplesManager ----
    bool IndexFolder(const std::string& folderPath, int32_t& slotIndex) override;
    // Code 9 for an empty path. An absolute record (folder index -1) resolves
    // to itself as a regular file with an accepted extension, wherever it
    // lies; otherwise, and for relative records, every indexed folder is
    // tried in slot order (a path climbing out of the folder is refused with
    // 7) and the first accepted regular file wins.
    uint32_t ResolveSamplePath(const AudioSample& sample, std::string& resolvedPath) override;
    bool SetFolder(int32_t slotIndex, const std::string& folderPath) override;
    uint32_t ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool storeSample,
                         std::string& resolvedPath) override;
    // A file inside an indexed folder is stored as a record relative to that
    // folder; a file outside every indexed folder as an absolute record of
    // the path as passed (folder index -1), used from where it is: nothing is
    // copied. With alsoSetProcessorPath the processor path is the path as
    // passed. A file from outside is refused, with nothing stored, when
    // missing (6), of another extension or kind, or one libsndfile cannot open
    // (unreadable, not audio) (7), or when libsndfile is unavailable (1). A
    // record text over 255 bytes is refused with 10 and nothing is stored.
    // Otherwise the record is stored; then, with alsoSetProcessorPath, an
    // empty path clears the processor path (9), so does one of 260 bytes or
    // more (10). An id not the manager's stores nothing (1 with
    // alsoSetProcessorPath). Message thread; opens a file from outside.
    uint32_t SetSampleFromPath(const std::string& filePath, uint32_t sampleParamId,
                               bool alsoSetProcessorPath) override;
    uint32_t SetProcessorPath(const std::string& filePath, uint32_t processorParamId) override;
    std::string GetSamplesFolder() const override { return mSamplesFolder; }
    AudioSample GetSample(uint32_t sampleParamId) override;
    const std::vector<uint32_t>& GetSampleParameterIds() const override { return mSampleParamIds; }
    const std::vector<std::string>& GetExtensions() const override { return mExtensions; }

    // ---- IParamListener ----
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

    // Folder that holds a weakly canonical path: slot index and the relative
    // rest; false, -1 and the path itself when none does.
    bool FindContainingFolder(const std::string& path, int32_t& index, std::string& relative) const;

    // The per-user samples folder of an instrument: the data root's
    // "Vellmar/Samples/<name>", or the module's own "data/sample/<name>" when
    // the default is missing or empty and that one exists. Logged; not created.
    static std::string GetSamplesFolderForInstrument(const std::string& instrumentName);
    // Whether the path's extension, lower-cased, is one of extensions (each
    // lower case with its dot: ".wav"); false for a path without extension.
    static bool HasAcceptedExtension(const std::string& path, const std::vector<std::string>& extensions);

    // Read by the export description.
    const std::vector<uint32_t>& GetProcessorParameterIds() const { return mProcessorParamIds; }
    const FilePathIndexer& GetIndexer() const { return *mIndexer; }
    int32_t GetExtraFolderIndex() const { return mExtraFolderIndex; }

private:
    int FindSample(uint32_t id) const;
    void PushParamData(uint32_t id, const std::string& bytes);
    void CheckSample(uint32_t id);
    void SyncFromProcessorPath(size_t n);
    bool HasAcceptedExtension(const std::string& path) const;
    // 0 when a path outside the indexed folders may be stored as it is: an
    // absolute regular file of an accepted type that the reader opens.
    uint32_t CheckOutsideSample(const std::string& path) const;
    // 0 when libsndfile opens the file for reading, else 7 (1 without the library).
    static uint32_t CheckAudioReadable(const std::string& path);

    IParamManager* mController;  // not owned
    int32_t mOriginToken = 0;
    std::unique_ptr<FilePathIndexer> mIndexer;
    std::vector<uint32_t> mSampleParamIds;
    std::vector<uint32_t> mProcessorParamIds; // entry n belongs to mSampleParamIds[n]
    std::vector<std::string> mExtensions{kDefaultExtension};
    std::vector<std::string> mExportSubfolders;
    std::vector<std::string> mIgnoredExportExtensions;
    std::vector<std::string> mIgnoredExportFolders;
    bool mFullInAppExport = false;
    std::string mSamplesFolder;
    int32_t mExtraFolderIndex = -1;
    uint32_t mInstrumentId;
    bool mBusy = false;
};

} // namespace Vellmar::WrapperLib
