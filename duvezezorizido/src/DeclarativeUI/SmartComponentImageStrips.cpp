/*
 * Keeps image strips under attribute keys and reads single frames from them. The setter stores the
 * image name through StoreImageName with its strip flag set; both getters look that name up in
 * imageNames and pass it with the frame number to the shared VellmarImageManager.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "duvezezorizido/src/graphics/VellmarImageManager.h"

namespace Vellmar::DuveZezorizIdo {

bool SmartComponent::SetImageStripAttribute(const std::string& key, const std::string& name, bool resourceFlag)
{
    return StoreImageName(key, name, true, resourceFlag);
}

juce::Image SmartComponent::GetImageAttributeFrame(const std::string& key, int index) const
{
    const auto found = imageNames.find(key);
    // Frames count from 1. Anything lower is refused before the cast, which would turn -1 into
    // 4294967295.
    if (found == imageNames.end() || found->second == "NO_IMAGE" || index < 1)
        return {};
    return VellmarImageManager::GetInstance().GetImageFromStrip(found->second, static_cast<uint32_t>(index));
}

bool SmartComponent::GetImageAttributeFrameSize(const std::string& key, int index, int& width, int& height) const
{
    const auto found = imageNames.find(key);
    if (found == imageNames.end() || found->second == "NO_IMAGE" || index < 1)
        return false;
    return VellmarImageManager::GetInstance().GetStripImageSize(found->second, static_cast<uint32_t>(index), width,
                                                                height);
}

} // namespace Vellmar::DuveZezorizIdo
