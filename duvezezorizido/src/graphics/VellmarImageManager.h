#pragma once

#include <string>

namespace Vellmar::DuveZezorizIdo {

// Finds the files of the images the GUI names. Message thread.
class VellmarImageManager
{
public:
    // The path of the image file the name stands for (also the name under
    // which the image is kept), searched along the resource paths; false when
    // no such file exists. sequenceAware and resourceFlag select the strip
    // and sequence forms and the resource search's warning.
    static bool ResolveImagePath(const std::string& name, std::string& pathOut, bool sequenceAware,
                                 bool resourceFlag);
    // The pixel size of the image file at the resolved path (kept once read);
    // false when it cannot be read.
    static bool GetImageSize(const std::string& path, int& width, int& height);
    // The image size folder the "__SIZE__" path variable stands for, such as
    // "100%" (empty until set). True when the folder changed.
    static bool SetSizeFolder(const std::string& folder);
    static const std::string& GetSizeFolder();
};

} // namespace Vellmar::DuveZezorizIdo
