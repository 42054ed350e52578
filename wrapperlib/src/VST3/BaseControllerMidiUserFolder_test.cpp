// Initialised controllers keep the user's MIDI configurations in the
// instrument's per-user folder: a bundle is read-only for its users and is
// replaced whole by an update.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/TestHostApplication_test.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include "TestPaths.h"

namespace {

using namespace Steinberg;
using Vellmar::WrapperLib::BaseController;
using Vellmar::WrapperLib::TestHostApplication;

using ControllerTesting::Terminator;
using ControllerPtr = std::unique_ptr<BaseController, Terminator>;

// Every file of a folder with its size.
std::vector<std::pair<std::string, std::uintmax_t>> FilesOf(const std::string& folder)
{
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.emplace_back(entry.path().string(), entry.is_regular_file() ? entry.file_size() : 0);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(BaseControllerMidiUserFolder, ASavedUserConfigurationLandsInThePerUserFolderAndIsReadBack)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path + "/data");
    // A copy of the built bundle's resources in a bundle of this test; the
    // descriptor tables other tests of this process filled go first.
    Vellmar::WrapperLib::ProcessorDescriptors::DestroyInstance();
    Vellmar::WrapperLib::InstrumentParamDescArray::DestroyInstance();
    const std::string built = std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/";
    const std::string bundle = folder.MakeFolder("Kestrolyn One.vst3");
    const std::string copy = folder.MakeFolder("Kestrolyn One.vst3/Contents/Resources");
    std::filesystem::copy(built + "Resources", copy, std::filesystem::copy_options::recursive);
    Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
    resources.EnsureInitialised();
    const std::string previousResources = resources.GetResourcesFolder();
    resources.AddNewResourcesPath(built + "x86_64-linux/");
    resources.AddNewResourcesPath(copy + "/");
    const auto shipped = FilesOf(bundle);
    const std::string userFolder = folder.path + "/data/Vellmar/Kestrolyn One/tmp";
    TestHostApplication host;
    auto make = [&] {
        ControllerPtr controller(new BaseController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        return controller;
    };

    const uint32_t instrument = BaseController::ProductInstrumentIndex;
    std::string savedName;
    int32_t cutoff = -1;
    {
        ControllerPtr first = make();
        EXPECT_TRUE(std::filesystem::is_directory(userFolder)); // created by initialize
        cutoff = static_cast<int32_t>(*Vellmar::WrapperLib::InstrumentParamDesc::FindParamByName(instrument, "KestrolynVCF_Cutoff"));
        ASSERT_TRUE(first->SetMIDICCAssigned(cutoff, 20, 0, false, false));
        savedName = first->GetCurrentMidiConfigName();
        ASSERT_FALSE(first->GetCurrentMidiConfig(false).factory);
        first->SaveMidiConfig(first->GetCurrentMidiConfig(false), false);
        EXPECT_TRUE(std::filesystem::is_regular_file(userFolder + "/plugin.prefmidi.xml"));
    }
    {
        ControllerPtr fresh = make();
        ASSERT_TRUE(fresh->HasMidiConfig({savedName, false}));
        EXPECT_EQ(fresh->GetMidiConfig({savedName, false}).GetParamForCC(20, 0), cutoff);
        EXPECT_TRUE(fresh->HasMidiConfig({"Generic", true})); // the factory configuration, from the bundle
    }
    EXPECT_EQ(FilesOf(bundle), shipped);
    resources.SetResourcesFolder(previousResources);
}
