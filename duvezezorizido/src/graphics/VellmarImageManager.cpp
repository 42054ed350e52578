#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct CachedImage
{
    juce::Image image;
    int width = 0;
    int height = 0;
};

// Name to image and size; an entry may hold a size without its image.
std::unordered_map<std::string, CachedImage>& ImageCache()
{
    static std::unordered_map<std::string, CachedImage> cache;
    return cache;
}

juce::Image Decode(const std::string& path)
{
    return juce::ImageFileFormat::loadFrom(juce::File(juce::String::fromUTF8(path.c_str())));
}

} // namespace

bool VellmarImageManager::ResolveImagePath(const std::string& name, std::string& pathOut, bool /*sequenceAware*/,
                                           bool resourceFlag)
{
    if (name.empty())
        return false;
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folder;
    if (!resources.FindFile(name, folder, resourceFlag))
        return false;
    pathOut = folder + name;
    return true;
}

namespace {
std::string& SizeFolder()
{
    static std::string folder;
    return folder;
}
} // namespace

bool VellmarImageManager::SetSizeFolder(const std::string& folder)
{
    if (SizeFolder() == folder)
        return false;
    SizeFolder() = folder;
    return true;
}

const std::string& VellmarImageManager::GetSizeFolder()
{
    return SizeFolder();
}

bool VellmarImageManager::GetImageSize(const std::string& path, int& width, int& height)
{
    auto& cache = ImageCache();
    auto found = cache.find(path);
    if (found == cache.end()) {
        const juce::Image image = Decode(path);
        if (!image.isValid())
            return false;
        found = cache.emplace(path, CachedImage{juce::Image(), image.getWidth(), image.getHeight()}).first;
    }
    width = found->second.width;
    height = found->second.height;
    return true;
}

juce::Image VellmarImageManager::GetCachedImage(const std::string& name)
{
    const auto& cache = ImageCache();
    const auto found = cache.find(name);
    return found != cache.end() ? found->second.image : juce::Image();
}

void VellmarImageManager::ReloadImage(const std::string& name)
{
    if (name.empty())
        return;
    const juce::Image image = Decode(name);
    if (!image.isValid())
        CLog::Log("gui", 4, "image was not found : ", name, "(", name, ")");
    ImageCache()[name] = CachedImage{image, image.isValid() ? image.getWidth() : 0,
                                     image.isValid() ? image.getHeight() : 0};
}

} // namespace Vellmar::DuveZezorizIdo
