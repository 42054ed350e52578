// The preset browser's start-up from the GUI description's "database" node.

#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/TestHostApplication_test.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using Vellmar::WrapperLib::BaseController;

class DatabaseStartController : public BaseController
{
public:
    void UseGui(const std::string& file) { mGUIXML = file; }
};

class BaseControllerDatabaseStart : public ::testing::Test
{
protected:
    BaseControllerDatabaseStart() : dataRoot("KESTROLYN_DATA_ROOT", folder.path) {}

    void SetUp() override
    {
        previousResources = testsupport::UseBundleResourcesCopy(folder);
        controller.reset(new DatabaseStartController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        ASSERT_EQ(controller->initialize(&host), kResultOk);
    }
    void TearDown() override
    {
        controller.reset();
        Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    Vellmar::WrapperLib::TestHostApplication host{u"Standalone Vellmar"};
    std::string previousResources;
    std::unique_ptr<DatabaseStartController, ControllerTesting::Terminator> controller;
};

} // namespace

TEST_F(BaseControllerDatabaseStart, TheDatabaseNodesInstrumentsOrElseTheProductItselfAreListed)
{
    const struct
    {
        const char* node;
        std::vector<uint32_t> instruments;
    } rows[] = {
        {R"(<database instruments=" Kestrolyn One"/>)", {BaseController::ProductInstrumentIndex}},
        // Without "instruments" the product's own row stands for the browser's list.
        {"<database/>", {BaseController::ProductInstrumentIndex}},
        {"", {BaseController::ProductInstrumentIndex}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.node);
        controller->UseGui(folder.MakeFile("gui/database_gui.xml", std::string("<rootnode>") + row.node + "</rootnode>"));
        std::vector<uint32_t> instruments;
        EXPECT_TRUE(controller->InitPresetDatabase(instruments));
        EXPECT_EQ(instruments, row.instruments);
    }
    controller->UseGui(folder.MakeFile("gui/database_gui.xml", R"(<rootnode><database instruments="Nobody"/></rootnode>)"));
    std::vector<uint32_t> instruments;
    EXPECT_THROW(controller->InitPresetDatabase(instruments), Vellmar::CException);
}
