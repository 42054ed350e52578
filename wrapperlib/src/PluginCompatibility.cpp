/*
 * Tells a VST3 host which older class id this plug-in's class id replaces. getCompatibilityJSON
 * passes the product name to WriteCompatibilityJson, which derives the old id from the lower-cased
 * name, pairs it with the current id as text and writes the result to the host's stream.
 * PluginCompatibility counts its own references and deletes itself when the last one goes.
 */
#include "wrapperlib/src/PluginCompatibility.h"

#include "basictools/log/CLog.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

const TUID& InstrumentClassId()
{
    static const TUID id = {'l', 'l', 'e', 'V', 'V', 'A', 'S', 'I', 'K', 'S', 'T', 'L', 'P', 'r', 'o', 'c'};
    return id;
}

tresult PLUGIN_API PluginCompatibility::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginCompatibility::iid))
    {
        // The reference handed to the caller is counted here, and the caller gives it back through
        // release.
        addRef();
        *obj = static_cast<IPluginCompatibility*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API PluginCompatibility::addRef()
{
    return static_cast<uint32>(++refCount);
}

uint32 PLUGIN_API PluginCompatibility::release()
{
    // The new count is kept in a local because the object may not be touched after delete.
    int32 count = --refCount;
    if (count == 0)
    {
        delete this;
        return 0;
    }
    return static_cast<uint32>(count);
}

tresult PLUGIN_API PluginCompatibility::getCompatibilityJSON(IBStream* stream)
{
    return WriteCompatibilityJson(stream, "Kestrolyn One");
}

// The first field is read as a little-endian 32-bit number and the next two as 16-bit ones, so the
// bytes 01 02 03 04 print as 04030201. The last eight bytes print in memory order.
std::string ClassIdToText(const TUID id)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(id);
    char text[33];
    uint32 first = static_cast<uint32>(bytes[0]) | static_cast<uint32>(bytes[1]) << 8
                   | static_cast<uint32>(bytes[2]) << 16 | static_cast<uint32>(bytes[3]) << 24;
    unsigned second = static_cast<unsigned>(bytes[4]) | static_cast<unsigned>(bytes[5]) << 8;
    unsigned third = static_cast<unsigned>(bytes[6]) | static_cast<unsigned>(bytes[7]) << 8;
    std::snprintf(text, sizeof(text), "%08X%04X%04X", first, second, third);
    for (int index = 0; index < 8; ++index)
        std::snprintf(text + 16 + index * 2, 3, "%02X", bytes[8 + index]);
    return std::string(text, 32);
}

// Builds 32 hex digits, 14 from the two numbers and 18 from nine name bytes, then stores them in
// the byte order that ClassIdToText reads back. Longer names are cut at nine bytes and shorter
// ones padded with zeros: "ab" gives 6162 and seven times 00.
void Vst2IdToClassId(const std::string& lowerCaseName, TUID out)
{
    std::memset(out, 0, sizeof(TUID));
    char text[40];
    std::snprintf(text, sizeof(text), "%06X%08X", 0x565354u, static_cast<unsigned>(kVst2UniqueId));
    std::string digits(text);
    for (size_t index = 0; index < 9; ++index)
    {
        unsigned value = index < lowerCaseName.size() ? static_cast<unsigned char>(lowerCaseName[index]) : 0u;
        std::snprintf(text, sizeof(text), "%02X", value);
        digits += text;
    }
    if (digits.size() != 32)
        return;
    auto parse = [&](size_t from, size_t count) {
        return static_cast<uint32>(std::stoul(digits.substr(from, count), nullptr, 16));
    };
    uint32 first = parse(0, 8);
    uint32 second = parse(8, 4);
    uint32 third = parse(12, 4);
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    for (int index = 0; index < 4; ++index)
        bytes[index] = static_cast<unsigned char>(first >> (8 * index));
    bytes[4] = static_cast<unsigned char>(second);
    bytes[5] = static_cast<unsigned char>(second >> 8);
    bytes[6] = static_cast<unsigned char>(third);
    bytes[7] = static_cast<unsigned char>(third >> 8);
    for (size_t index = 0; index < 8; ++index)
        bytes[8 + index] = static_cast<unsigned char>(parse(16 + index * 2, 2));
}

std::string CompatibilityJson(const std::string& productName)
{
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char character : productName)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    TUID oldId;
    Vst2IdToClassId(lower, oldId);
    return std::string("[") + "{" + "\"New\": \"" + ClassIdToText(InstrumentClassId()) + "\"," + "\"Old\": [\""
           + ClassIdToText(oldId) + "\"]," + "}," + "]";
}

// Answers kResultFalse without a stream; otherwise the stream's own result is returned, and a
// failure is logged too.
tresult WriteCompatibilityJson(IBStream* stream, const std::string& productName)
{
    if (stream == nullptr)
    {
        CLog::Log("parameters", 4, "[VST2 -> VST3] Failed to open the stream");
        return kResultFalse;
    }
    std::string json = CompatibilityJson(productName);
    tresult result = stream->write(json.data(), static_cast<int32>(json.size()), nullptr);
    if (result != kResultOk)
        CLog::Log("parameters", 4, "[VST2 -> VST3] Failed to write into the stream");
    return result;
}

} // namespace Vellmar::WrapperLib

namespace Steinberg {
DEF_CLASS_IID(IPluginCompatibility)
}
