// The sample record of the samples manager and its data-value form; in the
// editor library, which the plug-in library links, so that both use it.
#include "wrapperlib/src/Params/ISamplesManager.h"

#include "basictools/log/CLog.h"
#include "basictools/serialization/portable_binary_iarchive.h"
#include "basictools/serialization/portable_binary_oarchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/tracking.hpp>

#include <array>
#include <cstring>
#include <sstream>

// Class preamble once per archive (tracking flag, version 0); never tracked.
BOOST_CLASS_IMPLEMENTATION(Vellmar::DuveZezorizIdo::ISamplesManager::AudioSample,
                           boost::serialization::object_class_info)
BOOST_CLASS_TRACKING(Vellmar::DuveZezorizIdo::ISamplesManager::AudioSample, boost::serialization::track_never)

namespace Vellmar::DuveZezorizIdo {

namespace {

// Length of the longest prefix of at most limit bytes that does not end
// inside a multi-byte UTF-8 character.
size_t WholeCharacterPrefix(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    size_t length = limit;
    // A continuation byte (10xxxxxx) at the cut belongs to the character before it.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}
} // namespace

ISamplesManager::AudioSample::AudioSample(const std::string& text, int32_t sampleState)
    : state(sampleState)
{
    SetName(text);
}

void ISamplesManager::AudioSample::SetName(const std::string& text)
{
    std::memset(path, 0, sizeof path);
    const size_t length = WholeCharacterPrefix(text, kMaxPathBytes);
    std::memcpy(path, text.data(), length);
    pathLength = length;
}

std::string ISamplesManager::AudioSample::GetPathText() const
{
    return std::string(path, std::min<uint64_t>(pathLength, sizeof path));
}

std::string ISamplesManager::AudioSample::GetZeroTerminatedPath() const
{
    return std::string(path, strnlen(path, sizeof path));
}

std::string EncodeAudioSample(const ISamplesManager::AudioSample& sample)
{
    std::ostringstream stream;
    {
        portable_binary_oarchive archive(stream, 0);
        archive << sample;
    }
    return stream.str();
}

ISamplesManager::AudioSample DecodeAudioSample(const std::string& bytes)
{
    ISamplesManager::AudioSample sample;
    if (bytes.empty() || bytes[0] == '\0')
        return sample;
    try {
        std::istringstream stream(bytes);
        portable_binary_iarchive archive(stream, 0);
        archive >> sample;
    } catch (const boost::archive::archive_exception& error) {
        CLog::Log("parameters", 4, "[AudioSample]: Unable to deserialize audio sample data, boost exception: ",
                  error.what());
    } catch (const std::exception& error) {
        CLog::Log("parameters", 4, "[AudioSample]: Unable to deserialize audio sample data with error : ",
                  error.what());
    } catch (...) {
        CLog::Log("parameters", 4, "[AudioSample]: Unable to deserialize audio sample data");
    }
    return sample;
}

} // namespace Vellmar::DuveZezorizIdo
