#pragma once

#include "duvezezorizido/src/widgets/samples/ISampleFileReader.h"
#include "wrapperlib/src/Params/SndfileWrapper.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// The editor's audio-file reader: a SndfileWrapper. A library that cannot be
// bound makes every open fail with the binding's text. Message thread.
class SndfileSampleFileReader : public DuveZezorizIdo::ISampleFileReader
{
public:
    // The factory the editor's builder hands to the sample widgets.
    static DuveZezorizIdo::SampleFileReaderFactory Factory();

    bool Open(const std::string& path, DuveZezorizIdo::SampleFileFacts& facts) override;
    using ISampleFileReader::ReadChannels;
    bool ReadChannels(std::vector<float>& left, std::vector<float>& right, uint64_t milliseconds) override;
    void Close() override;
    std::string LastErrorText() override;

private:
    SndfileWrapper file;
    std::string bindingError; // set when the library could not be bound
};

} // namespace Vellmar::WrapperLib
