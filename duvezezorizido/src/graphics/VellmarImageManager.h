#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {

// Finds, decodes and caches the images the GUI names. Message thread.
class VellmarImageManager
{
public:
    // The path of the image file the name stands for (also the name under
    // which the image is kept), searched along the resource paths; false when
    // no such file exists. sequenceAware and resourceFlag select the strip
    // and sequence forms and the resource search's warning.
    static bool ResolveImagePath(const std::string& name, std::string& pathOut, bool sequenceAware,
                                 bool resourceFlag);
    // The pixel size of the image file at the resolved path, kept in the
    // image cache (with no image until ReloadImage decodes it); false when
    // it cannot be read.
    static bool GetImageSize(const std::string& path, int& width, int& height);
    // The image size folder the "__SIZE__" path variable stands for, such as
    // "100%" (empty until set). True when the folder changed.
    static bool SetSizeFolder(const std::string& folder);
    static const std::string& GetSizeFolder();
    // The cached image of the name; the null image when none is cached.
    static juce::Image GetCachedImage(const std::string& name);
    // Decodes the name's file (again) into the cache; a file that cannot be
    // decoded caches the null image with size 0 x 0.
    static void ReloadImage(const std::string& name);
};

} // namespace Vellmar::DuveZezorizIdo
