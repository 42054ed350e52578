#pragma once

#include "duvezezorizido/src/CaseChecker.h"

#include "basictools/CSingleton.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

// Finds, decodes and caches the images, image strips and SVG drawables the
// GUI names. Names may hold the folder placeholders "__SIZE__" (the image
// folder of the active resolution) and "__SHARED__" (the shared data
// folder); the caches keep names with their placeholders so that a change of
// folder can be followed. A strip is one ".astr" file (header "ASTR", a
// skipped 32-bit field, frame count, frame width and height, then one
// absolute offset per frame, all little-endian unsigned 32-bit, each frame a
// complete PNG, JPEG or GIF file) or a series of numbered files (knob.png
// stands for knob1.png, knob2.png ...). Failed lookups give the null image,
// never an exception (except a case mismatch while case checking is on).
// Message thread, apart from GetInstance.
class VellmarImageManager : public CSingleton<VellmarImageManager>, public CaseChecker
{
public:
    ~VellmarImageManager() override;

    // ---- Folders
    // Sets "__SIZE__"; a folder other than the current one reloads the
    // images and strips whose names hold a placeholder.
    void SetSizeFolder(const std::string& folder);
    const std::string& GetSizeFolder() const { return sizeFolder; }
    // Sets "__SHARED__" to "<resources>../Shared" or "<data root>/Vellmar/Shared"
    // (the first that is a folder), else to "<resources folder's parent>/Shared".
    void SetupSharedImageFolders();
    const std::string& GetSharedFolder() const { return sharedFolder; }

    // ---- Paths
    // The absolute file path of the name (placeholders expanded, a trailing
    // "[n]" cut), found along the resource folders; an absolute name that
    // names an existing image file (".png", ".jpg", ".jpeg", ".gif", ".bmp",
    // ".svg", any case) stands as it is, wherever it lies. Empty when the name
    // is not found or any other path lies outside the resource folders and
    // the shared folder.
    std::string GetImagePath(const std::string& name) const;
    // Whether the path (made lexically normal) lies inside a resource folder
    // or the shared folder.
    bool IsInsideImageRoots(const std::string& path) const;
    // Finds the name's file along the resource folders, under the same rule
    // as GetImagePath. On success pathOut is the absolute folder found (none
    // for an absolute name) followed by the name as given (placeholders
    // kept) and the file found passes the case check. probeStrip also
    // accepts an ".astr" file and the first numbered file of a series;
    // logMissing raises the resource search's log level for a miss.
    bool ResolveImagePath(const std::string& name, std::string& pathOut, bool probeStrip, bool logMissing);
    // The ".astr" path of a strip name (expanded).
    std::string GetStripFilePath(const std::string& name) const;

    // ---- Images
    // A plain name decodes its file through JUCE's image cache; "strip[n]"
    // gives frame n (from 1) of the strip. Adds the decoding time.
    juce::Image LoadImage(const std::string& name);
    // The frame (from 0) of the ".astr" file, decoded once per process
    // (JUCE's image cache under "<path>:<frame>").
    juce::Image LoadImageFromStripFile(const std::string& name, int frame);
    // The strip's frame (index from 1), kept in the strip's frame cache; a
    // missing frame is not kept and is looked for again next time.
    const juce::Image& GetImageFromStrip(const std::string& name, uint32_t index);
    // Registers the strip, or points it at its current expansion and drops its frames.
    void ReloadImageStrip(const std::string& name);
    // The cached image of the name; the null image when none is cached.
    const juce::Image& GetCachedImage(const std::string& name) const;
    // Decodes the name's image (again) into the image cache with its size
    // (0 x 0 for a file that cannot be decoded).
    void ReloadImage(const std::string& name);
    // The cached image of the name, decoded (ReloadImage) when it has not
    // been yet. A name that decoded to the null image keeps it until
    // ReloadImage, ForgetImage or a size change: painting does not read a
    // refused or broken file again and again.
    juce::Image GetImage(const std::string& name);
    // The pixel size read from the file's header (no decoding); with
    // useCache, kept in (and first looked up in) the image cache entry of
    // the path, created with the null image when absent.
    bool GetImageSize(const std::string& path, int& width, int& height, bool useCache);
    // The header size of the strip's ".astr" file, else of its numbered file.
    bool GetStripImageSize(const std::string& name, uint32_t index, int& width, int& height);
    // The SVG drawable of the name, owned by the manager; null when the
    // file cannot be read as SVG (remembered: the file is not read again).
    juce::Drawable* GetDrawable(const std::string& name);
    // Drops the cached images whose file name equals the path's.
    void ForgetImage(const std::string& path);
    // Follows a change of the folders: cached images and strips whose names
    // hold a placeholder are reloaded, then JUCE's unused images released.
    void ReloadAllImages();
    // Empties the image cache, the strip table and the checked paths and
    // resets the loading time; drawables and folders are kept.
    void Clear() override;

    // Time spent decoding since construction or Clear, in microseconds.
    int32_t GetTotalLoadingTimeMicroseconds() const { return imageLoadingTime; }

protected:
    friend class CSingleton<VellmarImageManager>;
    VellmarImageManager();

private:
    struct CachedImage
    {
        juce::Image image;
        int32_t width = 0;
        int32_t height = 0;
        // ReloadImage ran for the entry (a size-only entry has not).
        bool decoded = false;
    };
    struct Strip
    {
        std::string path; // the name with its placeholders expanded
        std::map<uint32_t, juce::Image> frames;
    };

    std::string Expand(const std::string& name) const;
    void AddLoadingTime(std::chrono::steady_clock::time_point start);
    juce::Image LoadFrameFromBracketedName(const std::string& name);

    int32_t imageLoadingTime = 0;
    std::map<std::string, std::unique_ptr<juce::Drawable>> drawables;
    std::unordered_map<std::string, CachedImage> images;
    std::unordered_map<std::string, Strip> strips;
    std::string sizeFolder;
    std::string sharedFolder;
    std::map<std::string, std::string> placeholders;
};

// The frame (from 0) of an ".astr" file; the null image for a missing,
// truncated or foreign file (logged, except a foreign magic) and for an
// index beyond the frame count.
juce::Image ReadImageStripEntry(const std::string& path, uint32_t frame);

struct ImageSize
{
    int32_t width = 0;
    int32_t height = 0;
};
// The size a PNG, GIF, JPEG or ".astr" file states in its header, without
// decoding; nothing for an SVG name, a file shorter than 24 bytes or any
// other content.
std::optional<ImageSize> ReadImageSizeFromHeader(const std::string& path);

// True when no pixel has a non-zero alpha (also for an empty image).
bool IsImageFullyTransparent(const juce::Image& image);

} // namespace Vellmar::DuveZezorizIdo
