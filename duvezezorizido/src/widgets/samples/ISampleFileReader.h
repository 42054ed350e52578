#pragma once

#include <cstdint>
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
    // Every frame of the open file, one list per channel (the right one only
    // for two channels); false when a read stopped early or the file has
    // more than two channels. Allocates.
    virtual bool ReadChannels(std::vector<float>& left, std::vector<float>& right) = 0;
    virtual void Close() = 0;
    // The library's text for the latest error.
    virtual std::string LastErrorText() = 0;
};

// Makes a reader; null when the editor has none.
using SampleFileReaderFactory = std::function<std::unique_ptr<ISampleFileReader>()>;

} // namespace Vellmar::DuveZezorizIdo
