/*
 * Defines the interface identifiers by which VST3 code queries an object for these two interfaces.
 */
#include "wrapperlib/src/Hardware/NKSPluginInterfaces.h"

namespace Vellmar::WrapperLib::nks {

const Steinberg::FUID INKS1Plugin::iid(0x4E93AF45, 0xA4904C68, 0xBF41B535, 0x443028AE);
const Steinberg::FUID INKSMetadataPlugin::iid(0x5F2E1675, 0x46C24B61, 0x87684487, 0x53E4FD07);

} // namespace Vellmar::WrapperLib::nks
