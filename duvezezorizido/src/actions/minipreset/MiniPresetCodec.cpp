/*
 * Converts parameter values to and from the texts kept in a mini preset, and handles the paths and
 * failure texts around them. The functions share no state, so an Encode and its Decode match up
 * when they are given the same parameter kind, item list and samples folder. Decoders that return
 * a bool leave their output as it was on failure, while the others fall back to a usable value.
 */
#include "duvezezorizido/src/actions/minipreset/MiniPresetCodec.h"

#include "basictools/text/Base64.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::MiniPresetCodec {

std::string StatusMessage(Status status, const std::string& path)
{
    switch (status) {
    case Status::CannotOpen:
        return "An error occured when loading file " + path + ". File could not be opened.";
    case Status::Corrupted:
        return "An error occured when loading file " + path + ". File content is corrupted.";
    case Status::CannotWrite:
        return "An error occured when saving file " + path + ". File could not be written on disk.";
    case Status::Success:
        break;
    }
    return {};
}

std::string CutUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Back over continuation bytes to the lead byte of the cut sequence; the
    // sequence is kept only when it ends exactly at the limit.
    size_t lead = end;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < end || (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        end = lead;
    return text.substr(0, end);
}

std::string ToForwardSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string FileStem(const std::string& path)
{
    const std::string forward = ToForwardSlashes(path);
    const size_t slash = forward.rfind('/');
    std::string name = slash == std::string::npos ? forward : forward.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A dot in first place belongs to the name, so ".mini" stays whole; of several extensions the
    // last one is removed.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

bool IsConfinedRelativePath(const std::string& path)
{
    const std::string forward = ToForwardSlashes(path);
    if (forward.empty() || forward.front() == '/')
        return false;
    size_t begin = 0;
    // The bound includes size(), so an empty last component as in "a/" is visited too. Whole
    // components are compared, which lets "a..b" pass and stops "a/..".
    while (begin <= forward.size()) {
        size_t end = forward.find('/', begin);
        if (end == std::string::npos)
            end = forward.size();
        if (forward.compare(begin, end - begin, "..") == 0)
            return false;
        begin = end + 1;
    }
    return true;
}

std::string JoinPath(const std::string& folder, const std::string& path)
{
    if (folder.empty() || folder.back() == '/')
        return folder + path;
    return folder + "/" + path;
}

std::string EncodeText(const std::string& text, const std::string& samplesFolder)
{
    if (!samplesFolder.empty() && text.size() >= samplesFolder.size()
        && text.compare(0, samplesFolder.size(), samplesFolder) == 0)
        return text.substr(samplesFolder.size());
    return text;
}

std::string DecodeText(const std::string& text, const std::string& samplesFolder)
{
    std::string path = ToForwardSlashes(text);
    // An empty text stays empty, so a cleared parameter does not turn into the bare folder path.
    // The cut below counts the folder's bytes too.
    if (!path.empty())
        path = samplesFolder + path;
    return CutUtf8(path, kMaxTextBytes);
}

std::string EncodeData(const std::string& bytes)
{
    return base64::Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool DecodeData(const std::string& text, int32_t dataSize, std::string& bytes)
{
    std::vector<std::uint8_t> decoded;
    if (!base64::Decode(text, decoded))
        return false;
    bytes.assign(decoded.begin(), decoded.end());
    bytes.resize(static_cast<size_t>(std::max(dataSize, 0)), '\0');
    return true;
}

std::string EncodeItem(const std::vector<std::string>& items, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return {};
    return items[static_cast<size_t>(index)];
}

float DecodeItem(const std::vector<std::string>& items, const std::string& text)
{
    const auto found = std::find(items.begin(), items.end(), text);
    // A single item would divide by zero. With three items the second name gives 1 / 2 = 0.5.
    if (found == items.end() || items.size() < 2)
        return 0.0f;
    return static_cast<float>(found - items.begin()) / static_cast<float>(items.size() - 1);
}

std::string EncodePlain(double plainValue) { return FormatFixedC(plainValue, 6); }

bool DecodePlain(const std::string& text, float& plainValue)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const int savedErrno = errno;
    // Cleared first, so that an ERANGE seen afterwards comes from this parse; the caller's errno
    // is put back below.
    errno = 0;
    const float value = ParseFloatC(text.c_str(), &end);
    // ERANGE can also mean underflow. Asking for infinity as well lets a tiny number through and
    // still refuses "1e999".
    const bool rangeError = errno == ERANGE && std::isinf(value);
    errno = savedErrno;
    // The parse must end at the full size, so "12abc" is refused, and so is a text with a zero
    // byte inside.
    if (end != text.c_str() + text.size() || rangeError || std::isnan(value))
        return false;
    plainValue = value;
    return true;
}

} // namespace Vellmar::DuveZezorizIdo::MiniPresetCodec
