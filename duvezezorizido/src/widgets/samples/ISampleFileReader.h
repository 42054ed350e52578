#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What the sample widgets learn of an opened audio file.
struct SampleFileFacts
{
    int64_t frames = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
};

// One audio file opened for reading. The plug-in module gives the editor
// readers bound to the audio-file library (SShared::sampleFileReaders); the
// widgets only see this interface. Owned by one widget, message thread.
class ISampleFileReader
{
public:
    virtual ~ISampleFileReader() = default;
    // Closes a file still open, then opens the UTF-8 path; false when it
    // cannot be read as audio (LastErrorText tells why).
    virtual bool Open(const std::string& path, SampleFileFacts& facts) = 0;
    // At most the first `milliseconds` of the open file (0: every frame),
    // truncated to whole frames, into empty lists, one per channel (the right
    // one only for two channels), each sized to that count first; frames the
    // file does not deliver stay 0 and give false, as does a file of more
    // than two channels. Throws a std::exception when the file cannot be
    // decoded or the lists cannot be sized. Allocates.
    virtual bool ReadChannels(std::vector<float>& left, std::vector<float>& right, uint64_t milliseconds) = 0;
    // Every frame; false also when the file cannot be decoded.
    bool ReadChannels(std::vector<float>& left, std::vector<float>& right)
    {
        try {
            return ReadChannels(left, right, 0);
        } catch (const std::exception&) {
            return false;
        }
    }
    virtual void Close() = 0;
    // The library's text for the latest error.
    virtual std::string LastErrorText() = 0;
};

// Makes a reader; null when the editor has none.
using SampleFileReaderFactory = std::function<std::unique_ptr<ISampleFileReader>()>;

} // namespace Vellmar::DuveZezorizIdo
