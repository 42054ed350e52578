#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/TestHostApplication_test.h"
#include "wrapperlib/src/VST3/ProgramChangeList.h"

#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace EditTesting {

namespace {

using namespace Steinberg;

// Gives test parameters group names for one test and takes them back after.
class GroupNames
{
public:
    GroupNames(std::initializer_list<std::tuple<uint32_t, std::string, std::string>> groups)
    {
        InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kInstrument);
        for (const auto& [position, parent, group] : groups) {
            ParamDescriptor& d = table.mVstParamDescriptors[position];
            kept.emplace_back(position, std::make_pair(d.mParentGroupName, d.mGroupName));
            d.mParentGroupName = parent;
            d.mGroupName = group;
        }
    }
    ~GroupNames()
    {
        InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kInstrument);
        for (const auto& [position, names] : kept) {
            table.mVstParamDescriptors[position].mParentGroupName = names.first;
            table.mVstParamDescriptors[position].mGroupName = names.second;
        }
    }

private:
    std::vector<std::pair<uint32_t, std::pair<std::string, std::string>>> kept;
};

std::string Narrow(const Vst::TChar* text)
{
    std::string narrow;
    for (const Vst::TChar* c = text; *c; ++c)
        narrow.push_back(static_cast<char>(*c));
    return narrow;
}

// Groups in order of first appearance with "Master" (no group) first; a group
// of one sub-group is one unit, a group of two gets a child unit for each.
TEST(BaseControllerUnits, ParameterGroupsBecomeUnitsFromSeventeenOn)
{
    auto controller = MakeTestController();
    GroupNames names({{0, "Osc", ""}, {1, "FX", "Reverb"}, {2, "FX", "Delay"}, {3, "Osc", ""}});
    controller->ClearUnitsAndProgramLists();
    controller->CreateUnitsAndProgramLists();

    std::map<Vst::UnitID, std::pair<std::string, Vst::UnitID>> units;
    for (int32 index = 0; index < controller->getUnitCount(); ++index) {
        Vst::UnitInfo info{};
        ASSERT_EQ(controller->getUnitInfo(index, info), kResultOk);
        units.emplace(info.id, std::make_pair(Narrow(info.name), info.parentUnitId));
    }
    const std::map<Vst::UnitID, std::pair<std::string, Vst::UnitID>> expected = {
        {0, {"Root", -1}},      {17, {"Master", 0}}, {18, {"Osc", 0}},
        {19, {"FX", 0}},        {20, {"Reverb", 19}}, {21, {"Delay", 19}}};
    // Without the program-change parameters there are no channel units; groups still start at 17.
    EXPECT_EQ(units, expected);

    auto unitOf = [&](uint32_t position) {
        Vst::ParameterInfo info{};
        EXPECT_EQ(controller->getParameterInfo(static_cast<int32>(position), info), kResultOk);
        return info.unitId;
    };
    EXPECT_EQ(unitOf(0), 18);
    EXPECT_EQ(unitOf(1), 20);
    EXPECT_EQ(unitOf(2), 21);
    EXPECT_EQ(unitOf(3), 18);
    EXPECT_EQ(unitOf(4), 17);
}

} // namespace

namespace {

struct ProductControllerDeleter
{
    void operator()(BaseController* controller) const
    {
        controller->terminate();
        controller->release();
    }
};
using ProductControllerPtr = std::unique_ptr<BaseController, ProductControllerDeleter>;

// Controllers of the product, from a copy of the built bundle's resources.
class ProductUnits : public ::testing::Test
{
protected:
    ProductUnits() : dataRoot("KESTROLYN_DATA_ROOT", folder.path) {}
    void SetUp() override { previousResources = testsupport::UseBundleResourcesCopy(folder); }
    void TearDown() override { Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources); }

    ProductControllerPtr Make()
    {
        ProductControllerPtr controller(new BaseController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        return controller;
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    TestHostApplication host;
    std::string previousResources;
};

} // namespace

// The sixteen channels' lists of two instances read one name table, and
// still answer every program's own name.
TEST_F(ProductUnits, ProgramListsOfTwoInstancesReadOneNameTable)
{
    ProductControllerPtr first = Make();
    ProductControllerPtr second = Make();
    ASSERT_EQ(first->getProgramListCount(), 16);
    ASSERT_EQ(second->getProgramListCount(), 16);
    auto tableOf = [](BaseController& controller, Vst::ProgramListID list) -> const void* {
        const auto* channel = dynamic_cast<const ProgramChangeList*>(controller.getProgramList(list));
        return channel != nullptr ? &channel->GetNames() : nullptr;
    };
    const void* table = tableOf(*first, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tableOf(*first, 15), table);
    EXPECT_EQ(tableOf(*second, 0), table);
    EXPECT_EQ(tableOf(*second, 9), table);

    struct Row
    {
        int32 list;
        int32 program;
        tresult result;
        std::string name;
    };
    const Row rows[] = {{0, 0, kResultOk, "ProgramChange 1"},
                        {9, 127, kResultOk, "ProgramChange 128"},
                        {15, 63, kResultOk, "ProgramChange 64"},
                        {3, 128, kResultFalse, ""},
                        {3, -1, kResultFalse, ""}};
    for (BaseController* controller : {first.get(), second.get()})
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name + " " + std::to_string(row.program));
            Vst::ProgramListInfo info{};
            ASSERT_EQ(controller->getProgramListInfo(row.list, info), kResultOk);
            EXPECT_EQ(info.programCount, 128);
            Vst::String128 name{};
            EXPECT_EQ(controller->getProgramName(info.id, row.program, name), row.result);
            EXPECT_EQ(Narrow(name), row.name);
        }
}

} // namespace EditTesting
