#include "wrapperlib/src/actions/SampleExportScan.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"

#include "basictools/resources/Resources.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Vellmar::WrapperLib {
namespace {

TEST(SampleExportScan, FollowsIncludedFilesUntilADeclaration)
{
    const testsupport::TempFolder temp;
    const std::filesystem::path folder = temp.path;
    Resources::GetInstance().SetResourcesFolder(folder.generic_string());
    std::ofstream(folder / "samples_part.xml")
        << "<rootnode><constants><string name=\"Sub\" value=\"Drums\"/></constants>"
           "<samplesmanager><sample param=\"Sample1\" processor_param=\"Path1\" export-subfolder=\"Sub\"/>"
           "</samplesmanager></rootnode>";
    std::ofstream(folder / "Other_actions.xml")
        << "<rootnode><xmlfile_actions filename=\"missing.xml\"/><param_reseter src=\"x\"/>"
           "<xmlfile_actions filename=\"samples_part.xml\"/></rootnode>";
    const std::optional<SampleExportDescription> found =
        SampleExportScan::ScanActionsFile((folder / "Other_actions.xml").generic_string(), "Other");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->sampleParamNames, (std::vector<std::string>{"Sample1"}));
    EXPECT_EQ(found->processorParamNames, (std::vector<std::string>{"Path1"}));

    std::ofstream(folder / "None_actions.xml") << "<rootnode><param_forcer val=\"1\"/></rootnode>";
    EXPECT_FALSE(SampleExportScan::ScanActionsFile((folder / "None_actions.xml").generic_string(), "None").has_value());
    std::ofstream(folder / "Bad_actions.xml") << "<other/>";
    EXPECT_EQ(ActionsTesting::ErrorOf(
                  [&] { SampleExportScan::ScanActionsFile((folder / "Bad_actions.xml").generic_string(), "Bad"); }),
              "Node (rootnode) required not defined ");
}

} // namespace
} // namespace Vellmar::WrapperLib
