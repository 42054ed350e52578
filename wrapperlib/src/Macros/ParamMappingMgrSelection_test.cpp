#include "wrapperlib/src/Macros/MappingTestHost_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::WrapperLib {
namespace {

struct SelectionRig
{
    explicit SelectionRig(const std::string& mappingFile = "<rootnode/>")
    {
        folder.MakeFile("mapping.pref.xml", mappingFile);
        rig = std::make_unique<testing::MappingRig>(std::vector<testing::DestSpec>{{"Dest0"}, {"Dest1"}, {"Dest2"}}, 2,
                                                    4, folder.path);
    }
    testsupport::TempFolder folder;
    std::unique_ptr<testing::MappingRig> rig;
};

TEST(MappingSelection, SelectableDestinationsOfAMacroSkipMacrosAndUnknownNames)
{
    SelectionRig s;
    ParamMappingMgr& manager = s.rig->manager;
    manager.LiveSlot(0).families["Macro1_Mapped"].unlistedNames = {"Dest1", "-", "NoSuchParam", "__Macro2", "Dest0"};
    const auto dests = manager.GetSelectableDestinations("__Macro1", false);
    ASSERT_EQ(dests.size(), 2u);
    // Sorted as the set keeps them; labels are the display names.
    EXPECT_EQ(dests[0].name, "Dest0");
    EXPECT_EQ(dests[0].label, "Dest0 shown");
    EXPECT_EQ(dests[0].id0, 0);
    EXPECT_EQ(dests[1].name, "Dest1");
    // Nothing for a name that is no source, or no parameter.
    EXPECT_TRUE(manager.GetSelectableDestinations("Dest0", false).empty());
    EXPECT_TRUE(manager.GetSelectableDestinations("Nothing", true).empty());
}

// The slot prefix comes first: a destination without a display name is
// listed under the prefix alone, and skipped only without one.
TEST(MappingSelection, ADestinationWithoutADisplayNameIsLabelledByTheSlotPrefix)
{
    SelectionRig s(R"(<rootnode><block name="Macro" nbblock="2"><param name="Mapped" dest_slot="current" )"
                   R"(prefix_slot0="Main "><dest name="Dest0"/><dest name="Dest1"/></param></block></rootnode>)");
    ParamMappingMgr& manager = s.rig->manager;
    s.rig->host.table.mVstParamDescriptors[1].mDisplayName.clear();
    const auto prefixed = manager.GetSelectableDestinations("__Macro1", true);
    ASSERT_EQ(prefixed.size(), 2u);
    EXPECT_EQ(prefixed[0].label, "Main Dest0 shown");
    EXPECT_EQ(prefixed[1].name, "Dest1");
    EXPECT_EQ(prefixed[1].label, "Main ");
    const auto plain = manager.GetSelectableDestinations("__Macro1", false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].label, "Dest0 shown");
}

TEST(MappingSelection, SelectParamByNameTurnsTheAssignModeOn)
{
    SelectionRig s;
    ParamMappingMgr& manager = s.rig->manager;
    EXPECT_EQ(manager.SelectParamByName("NoSuchParam"), -1);
    EXPECT_FALSE(manager.IsMappingInProgress());
    // A macro (a source of several mappings) is no single target: the mode is
    // on, nothing selected.
    EXPECT_EQ(manager.SelectParamByName("__Macro2"), -1);
    EXPECT_TRUE(manager.IsMappingInProgress());
    EXPECT_EQ(manager.GetSelectedParam(), -1);
}

// A single-mapping control onto a macro selects the macro, and the assign
// target shown is the macro's destination 0.
TEST(MappingSelection, AControlMappedOntoAMacroTargetsTheMacrosFirstDestination)
{
    testsupport::TempFolder folder;
    folder.MakeFile("mapping.pref.xml", R"(<rootnode><param name="__Mapped__" dest_slot="0">)"
                                        R"(<dest name="Dest0"/><dest name="__Macro1"/></param></rootnode>)");
    testing::MappingRig rig({{"Dest0"}, {"Dest1"}}, 2, 4, folder.path, 1);
    ParamMappingMgr& manager = rig.manager;
    testing::FakeMappingHost& host = rig.host;
    ASSERT_TRUE(manager.AssignMappingByNames("Proxy1", "__Macro1", -1, 0));
    manager.AssignMapping(host.Sid("__Macro1"), host.Sid("Dest1"), 0);
    ASSERT_EQ(host.Int("Macro1_Mapped1"), host.Sid("Dest1"));

    EXPECT_EQ(manager.SelectMappingTarget(host.Sid("Proxy1")), host.Sid("__Macro1"));
    EXPECT_EQ(manager.GetSelectedParam(), host.Sid("__Macro1"));
    EXPECT_FLOAT_EQ(host.Float("CurrentMapAssignTargetParamId"), static_cast<float>(host.Sid("Dest1")));

    // The macro itself is no single-mapping source: nothing selected.
    EXPECT_EQ(manager.SelectMappingTarget(host.Sid("__Macro1")), -1);
    EXPECT_FLOAT_EQ(host.Float("CurrentMapAssignTargetParamId"), -1.0f);
}

} // namespace
} // namespace Vellmar::WrapperLib
