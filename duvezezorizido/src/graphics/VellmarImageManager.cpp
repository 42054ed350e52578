#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/resources/Resources.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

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
    static std::map<std::string, std::pair<int, int>> sizes;
    auto found = sizes.find(path);
    if (found == sizes.end()) {
        const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(juce::String::fromUTF8(path.c_str())));
        if (!image.isValid())
            return false;
        found = sizes.emplace(path, std::make_pair(image.getWidth(), image.getHeight())).first;
    }
    width = found->second.first;
    height = found->second.second;
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
