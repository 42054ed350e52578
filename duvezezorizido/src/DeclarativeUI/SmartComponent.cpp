#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "duvezezorizido/src/graphics/VellmarImageManager.h"

namespace Vellmar::DuveZezorizIdo {

bool SmartComponent::SetImageAttribute(const std::string& key, const std::string& name, bool resourceFlag)
{
    if (name.empty())
        return false;
    if (name == "NO_IMAGE") {
        imageNames[key] = name;
        return true;
    }
    std::string path;
    if (!VellmarImageManager::ResolveImagePath(name, path, false, resourceFlag))
        return false;
    imageNames[key] = path;
    return true;
}

std::string SmartComponent::GetAttributeOr(const std::string& key, const std::string& fallback) const
{
    const auto found = imageNames.find(key);
    return found == imageNames.end() ? fallback : found->second;
}

} // namespace Vellmar::DuveZezorizIdo
