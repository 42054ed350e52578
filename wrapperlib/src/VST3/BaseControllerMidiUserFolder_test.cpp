// Initialised controllers keep the user's MIDI configurations in the
// instrument's per-user folder: a bundle is read-only for its users and is
// replaced whole by an update.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/TestHostApplication_test.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/ReservedInternalPositions.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    // Sorted because the order of a directory walk is unspecified; two lists of an unchanged tree
    // then compare equal. Directories are listed with size 0, so an added empty folder shows up
    // too.
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.emplace_back(entry.path().string(), entry.is_regular_file() ? entry.file_size() : 0);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(BaseControllerMidiUserFolder, ASavedUserConfigurationLandsInThePerUserFolderAndIsReadBack)
{
    // Declared before the environment guard, so the variable is put back before the folder is
    // removed.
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
    // Resources is shared by the whole process, so the former folder is kept here and set again at
    // the end for the tests that follow.
    const std::string previousResources = resources.GetResourcesFolder();
    resources.AddNewResourcesPath(built + "x86_64-linux/");
    resources.AddNewResourcesPath(copy + "/");
    // Taken before the first controller exists, so the comparison at the end covers everything
    // both sessions do.
    const auto shipped = FilesOf(bundle);
    const std::string userFolder = folder.path + "/data/Vellmar/Kestrolyn One/tmp";
    TestHostApplication host;
    // Stands for one session of the plugin. The check inside is an EXPECT because an ASSERT
    // returns without a value, which a function with a result does not allow.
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
        // The block ends the first session before the second begins, so the second can know the
        // configuration only from disk.
        ControllerPtr first = make();
        EXPECT_TRUE(std::filesystem::is_directory(userFolder)); // created by initialize
        // Looked up after the controller is initialised, because the descriptor tables were
        // destroyed at the start of the test.
        cutoff = static_cast<int32_t>(*Vellmar::WrapperLib::InstrumentParamDesc::FindParamByName(instrument, "KestrolynVCF_Cutoff"));
        // Controller 20 on channel 0, the same pair the second session asks for.
        ASSERT_TRUE(first->SetMIDICCAssigned(cutoff, 20, 0, false, false));
        // Read after the assignment, which has to leave a user configuration current; the next
        // line makes sure of it, as a factory one would not show what this test is about.
        savedName = first->GetCurrentMidiConfigName();
        ASSERT_FALSE(first->GetCurrentMidiConfig(false).factory);
        first->SaveMidiConfig(first->GetCurrentMidiConfig(false), false);
        EXPECT_TRUE(std::filesystem::is_regular_file(userFolder + "/plugin.prefmidi.xml"));
    }
    {
        ControllerPtr fresh = make();
        // The false stands for a user configuration. Name and flag together identify one, so a
        // factory configuration of the same name would not satisfy this.
        ASSERT_TRUE(fresh->HasMidiConfig({savedName, false}));
        EXPECT_EQ(fresh->GetMidiConfig({savedName, false}).GetParamForCC(20, 0), cutoff);
        EXPECT_TRUE(fresh->HasMidiConfig({"Generic", true})); // the factory configuration, from the bundle
    }
    // Same paths and same sizes as before the sessions: saving wrote nothing into the bundle.
    EXPECT_EQ(FilesOf(bundle), shipped);
    resources.SetResourcesFolder(previousResources);
}

// The controller chosen in one session is the one the next session starts on:
// the choice is kept in slot 0's preferences, where the controllers file's
// reader and the start-up choice both find it.
TEST(BaseControllerMidiUserFolder, TheChosenControllerIsWhereTheNextSessionStarts)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path + "/data");
    Vellmar::WrapperLib::ProcessorDescriptors::DestroyInstance();
    // The descriptor tables are shared by the process, so those filled by earlier tests are
    // dropped before this bundle is loaded.
    Vellmar::WrapperLib::InstrumentParamDescArray::DestroyInstance();
    const std::string built = std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/";
    folder.MakeFolder("Kestrolyn One.vst3");
    const std::string copy = folder.MakeFolder("Kestrolyn One.vst3/Contents/Resources");
    std::filesystem::copy(built + "Resources", copy, std::filesystem::copy_options::recursive);
    Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
    resources.EnsureInitialised();
    const std::string previousResources = resources.GetResourcesFolder();
    resources.AddNewResourcesPath(built + "x86_64-linux/");
    resources.AddNewResourcesPath(copy + "/");
    TestHostApplication host;
    // The preferences' folder follows the resources as the bundle's module finds them.
    auto make = [&] {
        ControllerPtr controller(new BaseController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        // Has to precede initialize, which makes the start-up choice of the controller from these
        // preferences.
        controller->InitSlotPreferences(resources.GetResourcesFolder());
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        return controller;
    };
    // The item the "MIDI Controller" parameter stands on.
    auto chosen = [](const BaseController& controller) {
        const auto id = controller.GetParameterRegistry()->GetReservedInternalParamId(
            Vellmar::WrapperLib::kMidiControllerPosition, 0);
        const std::vector<std::string>& items = controller.GetDescriptorForParam(*id).GetItems().names;
        const float value = controller.GetParameterRegistry()->GetParamValue(*id);
        // Turns the normalised value back into an item index. With five items a value of 0.5 gives
        // 0.5 * 4 = 2, the third item. Rounding matters because a float quotient may fall just
        // short of the whole number, and cutting it off would pick the item before.
        return items.at(static_cast<size_t>(std::lround(value * static_cast<float>(items.size() - 1))));
    };

    {
        ControllerPtr first = make();
        ASSERT_FALSE(first->GetControllersFile().empty());
        // The data folder is new and holds no stored choice, so this is the default.
        EXPECT_EQ(chosen(*first), "Generic MIDI Controller");
        const auto id = first->GetParameterRegistry()->GetReservedInternalParamId(
            Vellmar::WrapperLib::kMidiControllerPosition, 0);
        ASSERT_TRUE(id);
        const std::vector<std::string>& items = first->GetDescriptorForParam(*id).GetItems().names;
        const auto knobs = std::find(items.begin(), items.end(), "Generic 9 Knobs");
        // Asserted because the end iterator would otherwise give a position past the last item.
        ASSERT_NE(knobs, items.end());
        // The reverse of the calculation in the lambda above: item k of n becomes k / (n - 1), so
        // the first is 0 and the last 1.
        const float position = static_cast<float>(knobs - items.begin()) / static_cast<float>(items.size() - 1);
        // One edit of the parameter has to do two things, checked below: switch the output manager
        // at once and store the name for the next session.
        ASSERT_TRUE(first->PerformEdit(2, *id, ::ParamValue(position)));
        EXPECT_EQ(first->GetOutputMidiManager()->GetCurrentControllerName(), "Generic 9 Knobs");
        std::string stored;
        // Read from slot 0, where the next session's start looks for it.
        EXPECT_TRUE(first->GetPrefString("MidiController", stored, 0));
        EXPECT_EQ(stored, "Generic 9 Knobs");
    }
    {
        // A new controller with no edit made on it, so the name found can come only from what the
        // first session stored. Parameter and output manager are checked separately because both
        // must follow it.
        ControllerPtr next = make();
        EXPECT_EQ(chosen(*next), "Generic 9 Knobs");
        EXPECT_EQ(next->GetOutputMidiManager()->GetCurrentControllerName(), "Generic 9 Knobs");
    }
    resources.SetResourcesFolder(previousResources);
}
