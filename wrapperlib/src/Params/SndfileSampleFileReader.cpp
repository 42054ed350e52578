#include "wrapperlib/src/Params/SndfileSampleFileReader.h"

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

bool SndfileSampleFileReader::ReadChannels(std::vector<float>& left, std::vector<float>& right)
{
    if (!file.IsOpen())
        return false;
    try {
        return file.ReadChannels(left, right, 0);
    } catch (const std::runtime_error&) {
        return false;
    }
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
