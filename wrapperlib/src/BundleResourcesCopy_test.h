// The built bundle's resources, copied under a test's folder, as the place
// controllers of the test find the product's files.
#pragma once

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <filesystem>
#include <string>
#include "TestPaths.h"

namespace testsupport {

// Copies the bundle's resources under the folder (descriptions are read once
// per path and process, so the tables other tests filled go first) and puts the
// copy and the bundle's module folder on the resource search path. Returns the
// resources folder to restore afterwards.
inline std::string UseBundleResourcesCopy(TempFolder& folder)
{
    Vellmar::WrapperLib::ProcessorDescriptors::DestroyInstance();
    Vellmar::WrapperLib::InstrumentParamDescArray::DestroyInstance();
    const std::string bundle = std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/";
    const std::string copy = folder.MakeFolder("bundle/Contents/Resources");
    std::filesystem::copy(bundle + "Resources", copy, std::filesystem::copy_options::recursive);
    Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
    resources.EnsureInitialised();
    const std::string previous = resources.GetResourcesFolder();
    resources.AddNewResourcesPath(bundle + "x86_64-linux/");
    resources.AddNewResourcesPath(copy + "/");
    return previous;
}

} // namespace testsupport
