#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/resources/Resources.h"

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

} // namespace Vellmar::DuveZezorizIdo
