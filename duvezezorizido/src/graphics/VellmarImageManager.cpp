/*
 * Turns the image names used by the GUI into files on disk and keeps what was decoded. A name has
 * its placeholders expanded, is searched along the resource folders, and is accepted only when it
 * is an absolute path to an existing image file or lies under an image root. The caches are keyed
 * by the name as passed in, so a change of size folder can expand the same keys again and refill
 * them in place. SetSizeFolder and SetupSharedImageFolders fill the placeholder map and therefore
 * have to run before names with placeholders are looked up.
 */
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/Paths.h"
#include "basictools/text/ConstantSubstitution.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kSizePlaceholder = "__SIZE__";
constexpr const char* kSharedPlaceholder = "__SHARED__";

// Only a leading slash counts; a path starting with a drive letter would be treated as relative.
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool EndsWithBracketedIndex(const std::string& name)
{
    return !name.empty() && name.back() == ']' && name.find('[') != std::string::npos;
}

// Cuts at the last '[': "knob.png[3]" gives "knob.png", while "knob.png]" has no '[' and comes
// back whole.
std::string WithoutBracketedIndex(const std::string& name)
{
    return EndsWithBracketedIndex(name) ? name.substr(0, name.rfind('[')) : name;
}

bool HasPlaceholder(const std::string& name)
{
    return name.find(kSizePlaceholder) != std::string::npos || name.find(kSharedPlaceholder) != std::string::npos;
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string WorkingDirectory()
{
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

} // namespace

VellmarImageManager::VellmarImageManager() = default;

VellmarImageManager::~VellmarImageManager() = default;

// ---- Folders

void VellmarImageManager::SetSizeFolder(const std::string& folder)
{
    // Stored before the comparison, so a first call with an empty folder, which equals the initial
    // sizeFolder, still registers the placeholder.
    placeholders[kSizePlaceholder] = folder;
    if (folder == sizeFolder)
        return;
    sizeFolder = folder;
    ReloadAllImages();
}

// Unlike SetSizeFolder this reloads nothing; names already cached under "__SHARED__" follow the
// new folder once ReloadAllImages runs.
void VellmarImageManager::SetupSharedImageFolders()
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    const std::string resourcesFolder = resources.GetResourcesFolder();
    // Plain concatenation, so the resources folder has to end in a slash: "/a/res/" gives
    // "/a/res/../Shared".
    const std::string besideResources = resourcesFolder.empty() ? std::string() : resourcesFolder + "../Shared";
    const std::string inDataRoot = resources.GetProgramDataFolder() + "/Vellmar/Shared";
    std::string folder;
    if (IsFolder(besideResources))
        folder = besideResources;
    else if (IsFolder(inDataRoot))
        folder = inDataRoot;
    else
        folder = GetFolderFromPath(resourcesFolder) + "/Shared";
    if (folder == sharedFolder)
        return;
    sharedFolder = folder;
    placeholders[kSharedPlaceholder] = folder;
}

// ---- Paths

std::string VellmarImageManager::Expand(const std::string& name) const
{
    return stlutils::ExpandWithMap(name, placeholders);
}

// Compares path elements only, so the file itself need not exist.
bool VellmarImageManager::IsInsideImageRoots(const std::string& path) const
{
    const std::filesystem::path file = std::filesystem::path(path).lexically_normal();
    const auto inside = [&file](const std::string& root) {
        if (root.empty())
            return false;
        // With the root "/a/res", "/a/res/../x.png" becomes "../x.png" and "/a/res2/x.png" becomes
        // "../res2/x.png"; both start with ".." and are outside. A plain prefix comparison would
        // accept both.
        const std::filesystem::path relative = file.lexically_relative(std::filesystem::path(root).lexically_normal());
        return !relative.empty() && *relative.begin() != "..";
    };
    Resources& resources = Resources::GetInstance();
    if (inside(sharedFolder) || inside(resources.GetResourcesFolder()))
        return true;
    for (const std::string& root : resources.GetSearchList()) {
        // The empty entry is the working directory, which is not a root.
        if (root.empty())
            continue;
        // Relative search entries are made absolute first, because no relative path can be formed
        // between an absolute file and a relative root.
        if (inside(IsAbsolute(root) ? root : WorkingDirectory() + "/" + root))
            return true;
    }
    return false;
}

namespace {
// Judges by file type and extension alone; the content is not looked at, so decoding can still
// fail later.
bool IsExistingImageFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error))
        return false;
    std::string extension = std::filesystem::path(path).extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes of UTF-8 names can be.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".gif" ||
           extension == ".bmp" || extension == ".svg";
}
} // namespace

std::string VellmarImageManager::GetImagePath(const std::string& name) const
{
    // Relative names come from the resource folders and the shared folder
    // only: a name is never looked up in the host's working directory, and a
    // relative path leading elsewhere gives no path. An absolute path is taken
    // as given when it names an existing image file (preset artwork in a user
    // folder).
    std::string path = WithoutBracketedIndex(Expand(name));
    // A name such as "[3]" has nothing left once its index is cut.
    if (path.empty())
        return path;
    if (IsAbsolute(path) && IsExistingImageFile(path))
        return path;
    if (!IsAbsolute(path)) {
        std::string folder;
        if (!Resources::GetInstance().FindFile(path, folder, true))
            return std::string();
        path = folder + path;
        if (!IsAbsolute(path))
            path = WorkingDirectory() + "/" + path;
    }
    // An absolute path under a root is returned even when no file is there, so a result from this
    // method does not prove that the file exists.
    return IsInsideImageRoots(path) ? path : std::string();
}

// Tries the name as an ".astr" file, then as the first file of a numbered series, then as a plain
// file. The first one found decides: if succeed refuses it, the later forms are not tried.
bool VellmarImageManager::ResolveImagePath(const std::string& name, std::string& pathOut, bool probeStrip,
                                           bool logMissing)
{
    const std::string expanded = Expand(name);
    Resources& resources = Resources::GetInstance();
    std::string folder;
    // The folder found, made absolute, precedes the name as given; the file
    // actually found is what the case check sees. As in GetImagePath, an
    // absolute name stands when it names an existing image file, and any
    // other file outside the resource and shared folders is refused.
    const auto succeed = [&](const std::string& foundFile) {
        if (!IsAbsolute(folder) && !IsAbsolute(foundFile))
            folder = WorkingDirectory() + "/" + folder;
        const bool absoluteImage = IsAbsolute(foundFile) && IsExistingImageFile(foundFile);
        if (!absoluteImage && !IsInsideImageRoots(folder + foundFile)) {
            CLog::Log("gui", 4, "[VellmarImageManager] Image outside the resource folders refused: ", folder,
                      foundFile);
            return false;
        }
        // The given name is appended, not the file found. With the size folder "100%",
        // "__SIZE__/dial.png" may be found as "100%/dial1.png", yet pathOut ends in
        // "__SIZE__/dial.png" and stays usable as a cache key after a size change.
        pathOut = folder + name;
        Check(folder + foundFile);
        return true;
    };
    if (probeStrip) {
        if (GetExtension(expanded) == ".astr" && resources.FindFile(expanded, folder, false))
            return succeed(expanded);
        const std::string firstFrame = RemoveExtension(expanded) + "1" + GetExtension(expanded);
        if (resources.FindFile(firstFrame, folder, logMissing))
            return succeed(firstFrame);
    }
    const std::string file = WithoutBracketedIndex(expanded);
    if (resources.FindFile(file, folder, logMissing))
        return succeed(file);
    return false;
}

// Swaps the extension before expanding: "__SIZE__/knob.png" becomes "__SIZE__/knob.astr", then
// "100%/knob.astr". The file is not checked for existence.
std::string VellmarImageManager::GetStripFilePath(const std::string& name) const
{
    if (GetExtension(name) == ".astr")
        return Expand(name);
    std::string stem = RemoveExtension(name);
    // Without this a stem "x/" would give "x/.astr" instead of "x.astr".
    while (!stem.empty() && (stem.back() == '/' || stem.back() == '\\'))
        stem.pop_back();
    return Expand(stem + ".astr");
}

// ---- Images

void VellmarImageManager::AddLoadingTime(std::chrono::steady_clock::time_point start)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    // Nanoseconds to whole microseconds, cut off per call: 1999 ns adds 1.
    imageLoadingTime += static_cast<int32_t>(elapsed.count() / 1000);
}

// A closing bracket at the end sends the name to the strip code, even when the opening one is
// missing; that case is logged there. Other names are decoded by JUCE, which keeps valid images by
// file path, so a file rewritten on disk may still give its earlier picture while JUCE holds it.
juce::Image VellmarImageManager::LoadImage(const std::string& name)
{
    CLog::Log("gui", 1, "[VellmarImageManager] Load image from file ", name);
    if (!name.empty() && name.back() == ']')
        return LoadFrameFromBracketedName(name);
    const std::string path = GetImagePath(name);
    if (path.empty())
        return {};
    const auto start = std::chrono::steady_clock::now();
    juce::Image image = juce::ImageCache::getFromFile(juce::File(juce::String::fromUTF8(path.c_str())));
    AddLoadingTime(start);
    return image;
}

juce::Image VellmarImageManager::LoadFrameFromBracketedName(const std::string& name)
{
    const size_t open = name.rfind('[');
    if (open == std::string::npos) {
        CLog::Log("gui", 4, "[VellmarImageManager] Cannot load specific image from strip file defined as \"", name,
                  "\" : missing [ ");
        return {};
    }
    try {
        // stoi stops at the closing bracket, so "3]" gives 3; text without digits or a number out
        // of range throws and ends in the handler below.
        const int index = std::stoi(name.substr(open + 1));
        const auto start = std::chrono::steady_clock::now();
        juce::Image image = GetImageFromStrip(name.substr(0, open), static_cast<uint32_t>(index));
        AddLoadingTime(start);
        return image;
    } catch (const std::exception&) {
        CLog::Log("gui", 4, "[VellmarImageManager] Cannot load specific image from strip file defined as ", name);
        return {};
    }
}

// Never decodes. The reference points into the cache, or to the static null image, and a cached
// one is valid until ForgetImage or Clear removes its entry.
const juce::Image& VellmarImageManager::GetCachedImage(const std::string& name) const
{
    static const juce::Image nullImage;
    const auto found = images.find(name);
    return found != images.end() ? found->second.image : nullImage;
}

void VellmarImageManager::ReloadImage(const std::string& name)
{
    if (name.empty())
        return;
    std::string expanded;
    try {
        expanded = Expand(name);
        const juce::Image image = LoadImage(expanded);
        // The entry is touched only after loading has returned, so an exception leaves an earlier
        // image in place.
        CachedImage& entry = images[name];
        entry.image = image;
        entry.width = image.isValid() ? image.getWidth() : 0;
        entry.height = image.isValid() ? image.getHeight() : 0;
        entry.decoded = true;
    } catch (const std::exception&) {
        CLog::Log("gui", 4, "image was not found : ", expanded, "(", name, ")");
    }
}

juce::Image VellmarImageManager::GetImage(const std::string& name)
{
    const auto found = images.find(name);
    // An entry made by GetImageSize exists but holds no picture yet, hence the second condition.
    if (found == images.end() || !found->second.decoded)
        ReloadImage(name);
    return GetCachedImage(name);
}

bool VellmarImageManager::GetImageSize(const std::string& path, int& width, int& height, bool useCache)
{
    if (useCache) {
        const auto found = images.find(path);
        if (found != images.end()) {
            width = found->second.width;
            height = found->second.height;
            // An entry whose file could not be decoded answers here too, with 0 x 0.
            return true;
        }
    }
    const std::optional<ImageSize> size = ReadImageSizeFromHeader(path);
    if (!size)
        return false;
    width = size->width;
    height = size->height;
    if (useCache) {
        // decoded stays false, so that GetImage still loads the picture for this entry.
        CachedImage& entry = images[path];
        entry.width = size->width;
        entry.height = size->height;
    }
    return true;
}

// The pointer stays valid as long as the manager, since entries are neither replaced nor erased.
juce::Drawable* VellmarImageManager::GetDrawable(const std::string& name)
{
    const auto found = drawables.find(name);
    if (found != drawables.end())
        return found->second.get();
    try {
        const std::string path = GetImagePath(name);
        if (path.empty())
            return nullptr;
        const std::unique_ptr<juce::XmlElement> svg =
            juce::parseXMLIfTagMatches(juce::File(juce::String::fromUTF8(path.c_str())), "svg");
        // Created only after a path was found: an unreadable SVG is remembered as null, but a name
        // that was not found is searched for again.
        std::unique_ptr<juce::Drawable>& stored = drawables[name];
        stored = svg ? juce::Drawable::createFromSVG(*svg) : nullptr;
        return stored.get();
    } catch (const std::exception&) {
        CLog::Log("gui", 4, "drawable image was not found : ", name);
        return nullptr;
    }
}

void VellmarImageManager::ForgetImage(const std::string& path)
{
    const std::filesystem::path fileName = std::filesystem::path(path).filename();
    for (auto entry = images.begin(); entry != images.end();) {
        // erase returns the next entry; incrementing an iterator that was just erased would be
        // invalid.
        if (std::filesystem::path(entry->first).filename() == fileName)
            entry = images.erase(entry);
        else
            ++entry;
    }
}

void VellmarImageManager::ReloadAllImages()
{
    for (auto& [name, entry] : images) {
        if (!HasPlaceholder(name))
            continue;
        if (!entry.image.isValid()) {
            // Decoded to nothing under the old folder: tried again on next use.
            entry.decoded = false;
            continue;
        }
        // LoadImage may add to the strip table but not to images, so this loop's iterator stays
        // valid.
        entry.image = LoadImage(Expand(name));
        entry.width = entry.image.isValid() ? entry.image.getWidth() : 0;
        entry.height = entry.image.isValid() ? entry.image.getHeight() : 0;
    }
    for (auto& [name, strip] : strips) {
        if (!HasPlaceholder(name))
            continue;
        strip.path = Expand(name);
        strip.frames.clear();
    }
    // Comes last, when the entries above have let go of the old folder's pictures and JUCE can
    // free them.
    juce::ImageCache::releaseUnusedImages();
}

// Ends the validity of references handed out by GetCachedImage and GetImageFromStrip. JUCE's own
// image cache is left alone.
void VellmarImageManager::Clear()
{
    imageLoadingTime = 0;
    images.clear();
    strips.clear();
    CaseChecker::Clear();
}

} // namespace Vellmar::DuveZezorizIdo
