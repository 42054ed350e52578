#pragma once

#include "wrapperlib/src/Params/SampleExportHelper.h"

#include <optional>
#include <string>

namespace Vellmar::WrapperLib {

// The samples-manager declaration of an instrument that is not loaded, read
// from its actions file the way the actions are loaded: the root's constants
// first, then its children, following "xmlfile_actions" (looked up in the
// resource folders) until a "samplesmanager" is found; a later
// "samplesmanager" of the same file replaces an earlier one. Loading thread.
class SampleExportScan
{
public:
    // Nothing when the file has no declaration. Throws CException for a file
    // that cannot be read, has no "rootnode" or holds a malformed element.
    static std::optional<SampleExportDescription> ScanActionsFile(const std::string& path,
                                                                  const std::string& instrumentName);
};

} // namespace Vellmar::WrapperLib
