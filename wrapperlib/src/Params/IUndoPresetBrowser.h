#pragma once

#include <cstdint>
#include <string>

namespace Vellmar::WrapperLib {

// What a recorded preset load needs of the preset browser controller.
// Implemented by the browser controller; message thread.
class IUndoPresetBrowser
{
public:
    virtual ~IUndoPresetBrowser() = default;

    // Loads a preset file through the preset manager. asyncFlag 0: loaded
    // before the call returns; readFlags 3: checked against the file system.
    virtual bool LoadPresetFromPath(int32_t asyncFlag, int32_t slot, const std::string& path, int32_t readFlags,
                                    bool flag) = 0;
};

} // namespace Vellmar::WrapperLib
