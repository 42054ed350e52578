#include "wrapperlib/src/Params/SndfileSampleFileReader.h"

#include <new>
#include <stdexcept>

namespace Vellmar::WrapperLib {

DuveZezorizIdo::SampleFileReaderFactory SndfileSampleFileReader::Factory()
{
    return [] { return std::make_unique<SndfileSampleFileReader>(); };
}

bool SndfileSampleFileReader::Open(const std::string& path, DuveZezorizIdo::SampleFileFacts& facts)
{
    bindingError.clear();
    try {
        // An empty path opens nothing, which is no file to read.
        if (path.empty() || !file.Open(path))
            return false;
    } catch (const std::runtime_error& error) {
        bindingError = error.what();
        return false;
    }
    facts.frames = file.info.frames;
    facts.sampleRate = file.info.sampleRate;
    facts.channels = file.info.channels;
    return true;
}

bool SndfileSampleFileReader::ReadChannels(std::vector<float>& left, std::vector<float>& right,
                                           uint64_t milliseconds)
{
    left.clear();
    right.clear();
    if (!file.IsOpen())
        throw std::runtime_error("no file is open");
    // A failure of the library's binding throws through to the caller.
    const bool read = file.ReadChannels(left, right, milliseconds);
    // The wrapper leaves the lists empty only for a count it cannot hold
    // (a count of 0 reads as complete).
    const bool sizable = file.info.channels == 1 || file.info.channels == 2;
    if (!read && sizable && left.empty())
        throw std::bad_alloc();
    return read;
}

void SndfileSampleFileReader::Close()
{
    try {
        file.Close();
    } catch (const std::runtime_error&) {
        // Nothing was open: the library was never bound.
    }
}

std::string SndfileSampleFileReader::LastErrorText()
{
    if (!bindingError.empty())
        return bindingError;
    try {
        return file.LastErrorText();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

} // namespace Vellmar::WrapperLib
