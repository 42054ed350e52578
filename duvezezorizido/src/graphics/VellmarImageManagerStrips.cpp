/*
 * Reads frames out of strips and reads image sizes from file headers. GetImageFromStrip is the
 * main path: it registers the strip on first use, answers from the strip's frame table when it
 * can, and otherwise takes the frame from the ".astr" file or from a numbered image file. Indexes
 * count from 1 at that level and from 0 in LoadImageFromStripFile and ReadImageStripEntry. Frames
 * from an ".astr" file are held both in the strip's table and in JUCE's process-wide cache, so
 * clearing the table alone does not force a new read.
 */
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/log/CLog.h"
#include "basictools/system/Paths.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Reaches to the end of the PNG height field, which occupies bytes 20 to 23, the farthest field
// any of the formats needs in the first read.
constexpr size_t kHeaderBytes = 24;
// The magic and four 32-bit fields come before the table: 4 + 4 * 4 = 20.
constexpr uint32_t kFrameTableOffset = 20;

uint32_t LittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8)
           | (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint32_t LittleEndian16(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8);
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16)
           | (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

uint32_t BigEndian16(const uint8_t* bytes) { return (static_cast<uint32_t>(bytes[0]) << 8) | bytes[1]; }

// Succeeds only when the full count arrived; a short read may still have changed part of the
// buffer.
bool ReadBytes(std::istream& stream, uint8_t* bytes, size_t count)
{
    stream.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
    return static_cast<size_t>(stream.gcount()) == count;
}

// C4, C8 and CC lie in the same numeric range but start no frame, so the walk has to step over
// them like other segments.
bool IsStartOfFrame(uint8_t marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC3 || marker == 0xC9 || marker == 0xCA
           || marker == 0xCB;
}

// Walks the JPEG markers from the first one (file offset 2) to the start of
// frame. Each window is read into bytes 2 to 13 of the buffer: FF, the marker,
// the segment length (big-endian), then the frame's precision, height, width.
std::optional<ImageSize> ReadJpegSize(std::istream& file, uint64_t fileSize, uint8_t* buffer)
{
    uint64_t offset = 2;
    while (!IsStartOfFrame(buffer[3])) {
        // The length counts its own two bytes but not the two of the marker, hence the 2. A first
        // segment of length 4 at offset 2 puts the next marker at 2 + 4 + 2 = 8. The offset grows
        // by at least 2 each time, so the loop ends at the file size at the latest.
        offset += BigEndian16(buffer + 4) + 2;
        if (offset + 12 > fileSize)
            return std::nullopt;
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        // A byte other than FF here means that the stated length did not lead to a marker.
        if (!ReadBytes(file, buffer + 2, 12) || buffer[2] != 0xFF)
            return std::nullopt;
    }
    // JPEG stores the height before the width, so the later bytes come first here.
    return ImageSize{static_cast<int32_t>(BigEndian16(buffer + 9)), static_cast<int32_t>(BigEndian16(buffer + 7))};
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

} // namespace

juce::Image VellmarImageManager::LoadImageFromStripFile(const std::string& name, int frame)
{
    CLog::Log("gui", 1, "[VellmarImageManager] Load image from strip file ", name);
    const std::string path = GetImagePath(name);
    if (path.empty())
        return {};
    const auto start = std::chrono::steady_clock::now();
    // The path is part of the key, so the same strip at two resolutions gets separate entries.
    const juce::int64 key = juce::String::fromUTF8((path + ":" + std::to_string(frame)).c_str()).hashCode64();
    juce::Image image = juce::ImageCache::getFromHashCode(key);
    if (!image.isValid()) {
        image = ReadImageStripEntry(path, static_cast<uint32_t>(frame));
        // Only valid frames are stored; a failed read is tried again on the next call.
        if (image.isValid())
            juce::ImageCache::addImageToCache(image, key);
    }
    AddLoadingTime(start);
    return image;
}

// Returns a reference into the strip's frame table, valid until ReloadImageStrip, ReloadAllImages
// or Clear drops the frames.
const juce::Image& VellmarImageManager::GetImageFromStrip(const std::string& name, uint32_t index)
{
    static const juce::Image nullImage;
    auto found = strips.find(name);
    if (found == strips.end()) {
        ReloadImageStrip(name);
        found = strips.find(name);
        // ReloadImageStrip catches its exceptions, so the strip can still be absent after the
        // call.
        if (found == strips.end())
            return nullImage;
    }
    Strip& strip = found->second;
    const auto cached = strip.frames.find(index);
    if (cached != strip.frames.end())
        return cached->second;

    const std::string extension = GetExtension(strip.path);
    const std::string stripFile = GetStripFilePath(strip.path);
    std::string candidate;
    juce::Image image;
    // For "dial.png" and index 3 a file "dial.astr" is preferred and its frame 2 is read; without
    // it "dial3.png" is loaded. A name that is itself ".astr" has no numbered fallback.
    if (extension == ".astr" || FileExists(GetImagePath(stripFile))) {
        candidate = stripFile;
        // Index 0 wraps to 4294967295 on its way to ReadImageStripEntry, which rejects it as
        // beyond the frame count.
        image = LoadImageFromStripFile(stripFile, static_cast<int>(index - 1));
    } else {
        candidate = RemoveExtension(strip.path) + std::to_string(index) + extension;
        image = LoadImage(candidate);
    }
    if (!image.isValid()) {
        CLog::Log("gui", 4, "image was not found : ", candidate, "(", name, ")");
        return nullImage;
    }
    // The assignment yields the stored element, so the returned reference does not point at the
    // local image.
    return strip.frames[index] = image;
}

void VellmarImageManager::ReloadImageStrip(const std::string& name)
{
    std::string expanded;
    try {
        expanded = Expand(name);
        Strip& strip = strips[name];
        strip.path = expanded;
        strip.frames.clear();
    } catch (const std::exception&) {
        CLog::Log("gui", 4, "image was not found : ", expanded, "(", name, ")");
    }
}

// For an ".astr" file the index plays no part: the size is the one stated once in its header, not
// that of a particular frame. When nothing is found the path is empty, the read fails, and width
// and height keep their values.
bool VellmarImageManager::GetStripImageSize(const std::string& name, uint32_t index, int& width, int& height)
{
    const std::string stripFile = GetImagePath(GetStripFilePath(name));
    const std::optional<ImageSize> size =
        GetExtension(name) == ".astr" || FileExists(stripFile)
            ? ReadImageSizeFromHeader(stripFile)
            : ReadImageSizeFromHeader(GetImagePath(RemoveExtension(name) + std::to_string(index) + GetExtension(name)));
    if (!size)
        return false;
    width = size->width;
    height = size->height;
    return true;
}

// Checks the header and the frame table with one stream, then decodes from a second one, because
// JUCE's image formats read from a juce::InputStream.
juce::Image ReadImageStripEntry(const std::string& path, uint32_t frame)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        CLog::Log("gui", 4, "Failed to read image strip file '", path, "': ", std::strerror(errno));
        return {};
    }
    const auto truncated = [&] {
        CLog::Log("gui", 4, "Failed to read image strip file '", path, "': truncated header");
        return juce::Image();
    };
    uint8_t header[12];
    // The magic is read on its own so that a foreign file of four bytes or more is turned down
    // silently, before any length complaint.
    if (!ReadBytes(file, header, 4))
        return truncated();
    if (std::memcmp(header, "ASTR", 4) != 0)
        return {};
    if (!ReadBytes(file, header + 4, 8))
        return truncated();
    const uint32_t count = LittleEndian32(header + 8);
    if (frame >= count) {
        CLog::Log("gui", 4, "Trying to read bad strip index ", frame, " in file '", path, "' containing ", count,
                  " images.");
        return {};
    }
    uint8_t entry[4];
    // Computed in streamoff so that a large frame number does not overflow 32 bits; frame 2 has
    // its offset at 20 + 4 * 2 = 28.
    file.seekg(static_cast<std::streamoff>(kFrameTableOffset) + 4 * static_cast<std::streamoff>(frame));
    if (!ReadBytes(file, entry, 4))
        return truncated();

    juce::FileInputStream stream(juce::File(juce::String::fromUTF8(path.c_str())));
    if (!stream.openedOk())
        return {};
    const uint32_t offset = LittleEndian32(entry);
    if (static_cast<juce::int64>(offset) >= stream.getTotalLength()) {
        CLog::Log("gui", 4, "Failed to read image strip file '", path, "': image ", frame, " starts at ", offset,
                  ", past the end of the file");
        return {};
    }
    if (!stream.setPosition(offset))
        return {};
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    juce::GIFImageFormat gif;
    for (juce::ImageFileFormat* format : {static_cast<juce::ImageFileFormat*>(&png),
                                          static_cast<juce::ImageFileFormat*>(&jpeg),
                                          static_cast<juce::ImageFileFormat*>(&gif)}) {
        const juce::int64 position = stream.getPosition();
        const bool recognised = format->canUnderstand(stream);
        // canUnderstand consumes bytes, and both the next format and the decoder have to start at
        // the frame's first byte.
        stream.setPosition(position);
        if (recognised)
            return format->decodeImage(stream);
    }
    return {};
}

std::optional<ImageSize> ReadImageSizeFromHeader(const std::string& path)
{
    // Decided by the name alone, before the file is opened.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0)
        return std::nullopt;
    // Opened at the end so that tellg gives the file size; the seek to 0 below then goes back to
    // the header.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    const auto fileSize = static_cast<uint64_t>(file.tellg());
    if (fileSize < kHeaderBytes)
        return std::nullopt;
    file.seekg(0);
    uint8_t buffer[kHeaderBytes];
    if (!ReadBytes(file, buffer, kHeaderBytes))
        return std::nullopt;

    // The third byte is the FF of the first marker, which ReadJpegSize expects to find already in
    // the buffer.
    if (buffer[0] == 0xFF && buffer[1] == 0xD8 && buffer[2] == 0xFF)
        return ReadJpegSize(file, fileSize, buffer);
    if (std::memcmp(buffer, "GIF", 3) == 0)
        return ImageSize{static_cast<int32_t>(LittleEndian16(buffer + 6)),
                         static_cast<int32_t>(LittleEndian16(buffer + 8))};
    static const uint8_t pngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(buffer, pngSignature, 8) == 0 && std::memcmp(buffer + 12, "IHDR", 4) == 0)
        return ImageSize{static_cast<int32_t>(BigEndian32(buffer + 16)),
                         static_cast<int32_t>(BigEndian32(buffer + 20))};
    if (std::memcmp(buffer, "ASTR", 4) == 0)
        return ImageSize{static_cast<int32_t>(LittleEndian32(buffer + 12)),
                         static_cast<int32_t>(LittleEndian32(buffer + 16))};
    return std::nullopt;
}

// Stops at the first pixel with any alpha. An image without an alpha channel is opaque by
// definition and is answered without a scan.
bool IsImageFullyTransparent(const juce::Image& image)
{
    if (!image.isValid())
        return true;
    if (!image.hasAlphaChannel())
        return false;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour(x, y).getAlpha() != 0)
                return false;
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
