#pragma once

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Outcome of resolving or applying a sample; the texts come from
// GetSamplesManagerErrorText.
enum SamplesManagerError : uint32_t
{
    kSampleSuccess = 0,
    kSampleInternalError = 1,       // a parameter id that is not the manager's
    kSampleIndexerNotFound = 2,
    kSamplePathNotInIndexer = 3,
    kSampleFolderMissing = 4,       // an indexed folder does not exist
    kSampleInvalidFolder = 5,       // an indexed folder is a regular file
    kSampleFileNotFound = 6,
    kSampleInvalidFileName = 7,     // not an accepted extension, or not a regular file
    kSampleInvalidNodeDependency = 8,
    kSampleEmpty = 9,
    kSamplePathTooLong = 10,
};

// "Success" ... "Path to sample file is too long"; empty for any other code.
// Inline, so that the editor library's widgets need no more than this header.
inline std::string GetSamplesManagerErrorText(uint32_t code)
{
    static constexpr const char* kTexts[] = {
        "Success",
        "Internal error",
        "Indexer not found",
        "Path not found in indexer",
        "Path doesn't exist on filesystem",
        "Invalid folder path format",
        "File not found on filesystem",
        "Invalid filename format",
        "Invalid node dependency",
        "Empty sample",
        "Path to sample file is too long",
    };
    return code < std::size(kTexts) ? kTexts[code] : std::string();
}

// The editor's view of a samples manager, and the record that names one sample
// file. Message thread.
class ISamplesManager
{
public:
    // One sample file: UTF-8 path text (zero-terminated, zero-filled), its
    // length in bytes (0..255), state (-1 no sample, 0 a path is set) and the
    // folder slot the path is relative to (-1: absolute, or no sample).
    struct AudioSample
    {
        static constexpr size_t kMaxPathBytes = 255;

        AudioSample() = default;
        // SetName (text), the state, folder index -1.
        AudioSample(const std::string& text, int32_t state);

        // Zero-fills the path and copies at most 255 bytes of the text, ending
        // on a whole UTF-8 character (a cut inside one would store invalid
        // UTF-8, which every later path use refuses); pathLength is the number copied. Callers
        // that store a record refuse longer texts first (code 10).
        void SetName(const std::string& text);
        // pathLength bytes of path (the export and import form).
        std::string GetPathText() const;
        // path up to its first zero byte (the resolving form).
        std::string GetZeroTerminatedPath() const;

        bool operator==(const AudioSample& other) const = default;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        char path[256] = {};
        uint64_t pathLength = 0;
        int32_t state = -1;
        int32_t folderIndex = -1;
    };

    class IListener
    {
    public:
        virtual ~IListener() = default;
        // A sample was resolved with that outcome; path is the resolved path.
        virtual void OnSampleStatus(uint32_t sampleParamId, uint32_t errorCode, const std::string& path) = 0;
        // The manager is being destroyed: drop the pointer when it is that one.
        virtual void OnSamplesManagerDeleted(ISamplesManager* manager) = 0;
        // Rebind to the new manager; the first argument is not used.
        virtual void SamplesManagerReplaced(ISamplesManager* previous, ISamplesManager* replacement) = 0;
    };

    // Tells every registered listener that the manager goes away. Inline, so
    // that the editor library's listeners need no more than this header.
    virtual ~ISamplesManager()
    {
        // A listener may remove itself while told.
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->OnSamplesManagerDeleted(this);
    }

    virtual bool IndexFolder(const std::string& folderPath, int32_t& slotIndex) = 0;
    virtual uint32_t ResolveSamplePath(const AudioSample& sample, std::string& resolvedPath) = 0;
    virtual bool SetFolder(int32_t slotIndex, const std::string& folderPath) = 0;
    virtual uint32_t ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool storeSample,
                                 std::string& resolvedPath) = 0;
    virtual uint32_t SetSampleFromPath(const std::string& filePath, uint32_t sampleParamId,
                                       bool alsoSetProcessorPath) = 0;
    virtual uint32_t SetProcessorPath(const std::string& filePath, uint32_t processorParamId) = 0;
    virtual std::string GetSamplesFolder() const = 0;
    virtual AudioSample GetSample(uint32_t sampleParamId) = 0;
    virtual const std::vector<uint32_t>& GetSampleParameterIds() const = 0;
    virtual const std::vector<std::string>& GetExtensions() const = 0;

    // Not owned; a listener already registered is kept once.
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

protected:
    std::set<IListener*> mListeners; // ordered by address
};

// The record as a data value: the portable binary archive's header and class
// preamble, 256 raw path bytes, then pathLength, state and folderIndex as
// archive integers. Allocates.
std::string EncodeAudioSample(const ISamplesManager::AudioSample& sample);
// Empty bytes and a first byte 0 give the empty record without a log line.
// Never throws: errors are logged ("parameters", level 4) and the fields read
// before the error keep their values.
ISamplesManager::AudioSample DecodeAudioSample(const std::string& bytes);

template <class Archive>
void ISamplesManager::AudioSample::serialize(Archive& archive, unsigned int /*version*/)
{
    for (char& byte : path)
        archive & byte;
    archive & pathLength;
    archive & state;
    archive & folderIndex;
}

} // namespace Vellmar::DuveZezorizIdo
