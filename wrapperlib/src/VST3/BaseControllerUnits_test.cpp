#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace EditTesting;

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
