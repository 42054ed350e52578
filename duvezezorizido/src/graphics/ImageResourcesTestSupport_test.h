#pragma once

// Image files of a temporary folder that is the resources folder while the
// fixture lives (images are read from the resource folders only), with the
// image cache emptied at both ends.

#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/resources/Resources.h"

#include <juce_core/juce_core.h>

#include <string>

namespace Vellmar::DuveZezorizIdo::imagetest {

class ImageResourcesFolder
{
public:
    // The folder's name starts with prefix.
    explicit ImageResourcesFolder(const char* prefix)
        : folder(juce::File::createTempFile(prefix)),
          previousResources(Resources::GetInstance().GetResourcesFolder())
    {
        folder.createDirectory();
        Resources::GetInstance().SetResourcesFolder(folder.getFullPathName().toStdString() + "/");
        VellmarImageManager::DestroyInstance();
    }
    ~ImageResourcesFolder()
    {
        VellmarImageManager::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(previousResources);
        folder.deleteRecursively();
    }
    ImageResourcesFolder(const ImageResourcesFolder&) = delete;
    ImageResourcesFolder& operator=(const ImageResourcesFolder&) = delete;

    juce::File folder;
    const std::string previousResources;
};

} // namespace Vellmar::DuveZezorizIdo::imagetest
