#pragma once

#include "wrapperlib/src/Params/SampleExportHelper.h"

#include <optional>
#include <string>

namespace Vellmar::WrapperLib {

// The samples-manager declaration of an instrument that is not loaded, read
// from its actions file the way the actions are loaded: the root's constants
// first (relative to the folder of the file that holds them), then its
// children, following every "xmlfile_actions" (looked up in the resource
// folders); a later "samplesmanager" replaces an earlier one, in whichever
// file it sits. Loading thread.
class SampleExportScan
{
public:
    // Nothing when no file has a declaration. Throws CException for a file,
    // included ones too, that cannot be found or read, has no "rootnode" or
    // holds a malformed element.
    static std::optional<SampleExportDescription> ScanActionsFile(const std::string& path,
                                                                  const std::string& instrumentName);
};

} // namespace Vellmar::WrapperLib
