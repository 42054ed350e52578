/*
 * Holds the one definition of each interface id the header declares, so all translation units that
 * ask queryInterface for one share it.
 */
#include "wrapperlib/src/nks/NKSInterfaces.h"

namespace Vellmar::WrapperLib::nks {

const Steinberg::FUID INKS1Plugin::iid(0x4E93AF45, 0xA4904C68, 0xBF41B535, 0x443028AE);
const Steinberg::FUID INKSMetadataPlugin::iid(0x5F2E1675, 0x46C24B61, 0x87684487, 0x53E4FD07);
const Steinberg::FUID INKSVst2HostLink::iid(0x2B7C41D9, 0x8E5A4F03, 0x9C16D4A2, 0x71E0B85F);
const Steinberg::FUID INKSHost::iid(0x66CE0222, 0xEF124867, 0xA29B88E1, 0xF6565E61);

} // namespace Vellmar::WrapperLib::nks
