/*
 * Runs the scan over small actions files written to a temporary folder, covering a chain of
 * includes, a file with no declaration and two files that must fail.
 */
#include "wrapperlib/src/actions/SampleExportScan.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"

#include "basictools/resources/Resources.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Vellmar::WrapperLib {
namespace {

TEST(SampleExportScan, FollowsEveryIncludedFileAndTheLaterDeclarationWins)
{
    const testsupport::TempFolder temp;
    const std::filesystem::path folder = temp.path;
    // Includes are looked up through the resources folder, so it has to point at the temporary one
    // before the scan.
    Resources::GetInstance().SetResourcesFolder(folder.generic_string());
    std::filesystem::create_directories(folder / "parts");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the scan opens it.
    std::ofstream(folder / "samples_part.xml")
        << "<rootnode><samplesmanager><sample param=\"Sample1\" processor_param=\"Path1\"/>"
           "</samplesmanager></rootnode>";
    // The constants file sits beside the included file, not beside the including one.
    std::ofstream(folder / "parts" / "later_constants.xml")
        << "<rootnode><constants><string name=\"Sub\" value=\"Drums\"/></constants></rootnode>";
    // The subfolder attribute holds the constant's name, not a folder: "Sub" has to come out as
    // "Drums".
    std::ofstream(folder / "parts" / "later_part.xml")
        << "<rootnode><constants><xmlfile filename=\"later_constants.xml\"/></constants>"
           "<samplesmanager><sample param=\"Sample2\" processor_param=\"Path2\" export-subfolder=\"Sub\"/>"
           "</samplesmanager></rootnode>";
    // Both includes hold a declaration, and the element between them is one the scan ignores.
    std::ofstream(folder / "Other_actions.xml")
        << "<rootnode><xmlfile_actions filename=\"samples_part.xml\"/><param_reseter src=\"x\"/>"
           "<xmlfile_actions filename=\"parts/later_part.xml\"/></rootnode>";
    const std::optional<SampleExportDescription> found =
        SampleExportScan::ScanActionsFile((folder / "Other_actions.xml").generic_string(), "Other");
    ASSERT_TRUE(found.has_value());
    // One entry in each list shows that the second declaration replaced the first; merging would
    // have left "Sample1" in front of "Sample2".
    EXPECT_EQ(found->sampleParamNames, (std::vector<std::string>{"Sample2"}));
    EXPECT_EQ(found->processorParamNames, (std::vector<std::string>{"Path2"}));
    EXPECT_EQ(found->exportSubfolders, (std::vector<std::string>{"Drums"}));

    // A valid root without a declaration gives an empty result, not an error.
    std::ofstream(folder / "None_actions.xml") << "<rootnode><param_forcer val=\"1\"/></rootnode>";
    EXPECT_FALSE(SampleExportScan::ScanActionsFile((folder / "None_actions.xml").generic_string(), "None").has_value());
}

TEST(SampleExportScan, AFileWithoutRootOrAnIncludeNotFoundIsAnError)
{
    const testsupport::TempFolder temp;
    const std::filesystem::path folder = temp.path;
    Resources::GetInstance().SetResourcesFolder(folder.generic_string());
    std::ofstream(folder / "Bad_actions.xml") << "<other/>";
    // The declaration comes before the missing include, so the scan already holds a result when it
    // throws; that result must not be returned.
    std::ofstream(folder / "Missing_actions.xml")
        << "<rootnode><samplesmanager><sample param=\"Sample1\" processor_param=\"Path1\"/></samplesmanager>"
           "<xmlfile_actions filename=\"missing.xml\"/></rootnode>";
    for (const char* name : {"Bad_actions.xml", "Missing_actions.xml"}) {
        SCOPED_TRACE(name);
        // A missing root and a missing include share one message, so one expectation covers both
        // files.
        EXPECT_EQ(ActionsTesting::ErrorOf(
                      [&] { SampleExportScan::ScanActionsFile((folder / name).generic_string(), "Bad"); }),
                  "Node (rootnode) required not defined ");
    }
}

} // namespace
} // namespace Vellmar::WrapperLib
