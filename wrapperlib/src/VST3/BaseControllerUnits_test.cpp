/*
 * Checks the units and program lists a controller reports, the name cleaning and ordering behind
 * the parameter tree, and the knob assignments. The unit test changes group names in the shared
 * descriptor table and then has the controller rebuild its units from them. The tests of names and
 * tree feed rows straight into static functions and need no controller. The tests on the
 * ProductUnits fixture start whole controllers on a copy of the bundle's resources; the fixture
 * owns the folder and the host, which have to outlive those controllers.
 */
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/TestHostApplication_test.h"
#include "wrapperlib/src/VST3/ProgramChangeList.h"
#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"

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
    // The table is shared by the whole process, so the old names are kept before they are
    // overwritten. List a position only once: the destructor restores front to back, and a second
    // entry would put back the first one's test names.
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
    // Keeps only the low byte of each unit, enough for the ASCII names here, and stops at the
    // zero.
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
    // The controller was made before the names changed, so its units are built anew from them.
    controller->ClearUnitsAndProgramLists();
    controller->CreateUnitsAndProgramLists();

    std::map<Vst::UnitID, std::pair<std::string, Vst::UnitID>> units;
    for (int32 index = 0; index < controller->getUnitCount(); ++index) {
        Vst::UnitInfo info{};
        ASSERT_EQ(controller->getUnitInfo(index, info), kResultOk);
        units.emplace(info.id, std::make_pair(Narrow(info.name), info.parentUnitId));
    }
    // Osc has only the default group and stays one unit; FX has two groups, so Reverb and Delay
    // follow it as 20 and 21. Master is 17 although the Osc parameter at position 0 is met before
    // any ungrouped one.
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

TEST(BaseControllerUnits, StripNamePrefixTakesTheWordsOffUnlessNothingOrANumberIsLeft)
{
    struct Row
    {
        const char* name;
        const char* prefix;
        const char* stripped;
    };
    // Where nothing is stripped, even trailing blanks must survive. An empty prefix matches every
    // name, which leaves trimming as the only effect. "Amp" is shorter than its prefix and must
    // not match.
    const Row rows[] = {
        {"Filter Cutoff", "Filter", "Cutoff"},
        {"Filter \t Cutoff \r\n", "Filter", "Cutoff"},
        {"Osc 2 Shape", "Osc", "Osc 2 Shape"},     // "2 Shape" starts with a digit
        {"Filter", "Filter", "Filter"},             // nothing left
        {"Filter   ", "Filter", "Filter   "},       // only white space left
        {"filter Cutoff", "Filter", "filter Cutoff"}, // byte for byte
        {"FilterCutoff", "Filter", "Cutoff"},
        {"Cutoff", "", "Cutoff"},
        {" Cutoff ", "", "Cutoff"},
        {"Amp", "Amp Envelope", "Amp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " / " + row.prefix);
        std::string name = row.name;
        BaseController::StripNamePrefix(name, row.prefix);
        EXPECT_EQ(name, row.stripped);
    }
}

// A parameter of the tree: name, section, group, VST flags.
struct TreeParameter
{
    std::string name;
    std::string section;
    std::string group;
    uint32_t vstFlags = VstFlags::CanAutomate;
};

// Writes one line per entry, such as "FX 1/Reverb/0 Decay", so that one comparison checks names,
// indices and order at once. A section or group without entries would not show.
std::vector<std::string> Flatten(const BaseController::ParameterTree& tree)
{
    std::vector<std::string> lines;
    for (const auto& section : tree)
        for (const auto& group : section.groups)
            for (const auto& entry : group.entries)
                lines.push_back(section.name + "/" + group.name + "/" + std::to_string(entry.index) + " " +
                                entry.name);
    return lines;
}

TEST(BaseControllerUnits, TheParameterTreeCleansNamesAndPutsMasterAndMainFirst)
{
    struct Row
    {
        const char* what;
        std::vector<TreeParameter> parameters;
        std::vector<std::string> tree; // section/group/index name, in tree order
    };
    // In the row on group order, Reverb and Delay are met first and Main is put before them when
    // Mix arrives; the indices still name the places in the input. In the last row Bypass opens
    // Master when Amp already exists, and Master still lands in front.
    const Row rows[] = {
        {"section word stripped", {{"Filter Cutoff", "Filter", "Main"}}, {"Filter/Main/0 Cutoff"}},
        {"a number left keeps the name", {{"Osc 2 Shape", "Osc", "Main"}}, {"Osc/Main/0 Osc 2 Shape"}},
        {"prefix up to the section's digit", {{"Env1 Attack", "Env1 Amp", "Main"}}, {"Env1 Amp/Main/0 Attack"}},
        {"section and group words", {{"FX 1 Reverb Decay", "FX 1", "Reverb"}}, {"FX 1/Reverb/0 Decay"}},
        {"group cleaned by its section", {{"Amp Env Attack", "Amp", "Amp Env"}}, {"Amp/Env/0 Attack"}},
        {"defaults", {{"Volume", "", ""}}, {"Master/Main/0 Volume"}},
        {"Master first among sections",
         {{"Cutoff", "Filter", ""}, {"Volume", "Master", ""}, {"Gain", "Amp", ""}},
         {"Master/Main/1 Volume", "Filter/Main/0 Cutoff", "Amp/Main/2 Gain"}},
        {"Main first among groups, others in first-seen order",
         {{"Decay", "FX", "Reverb"}, {"Time", "FX", "Delay"}, {"Mix", "FX", ""}, {"Size", "FX", "Reverb"}},
         {"FX/Main/2 Mix", "FX/Reverb/0 Decay", "FX/Reverb/3 Size", "FX/Delay/1 Time"}},
        {"left out: MIDI CC helpers and parameters hosts do not see",
         {{"CC 1", "MIDI", "", VstFlags::MidiCCHelper},
          {"Hidden", "Osc", "", VstFlags::None},
          {"Program", "", "", VstFlags::ProgramChange},
          {"Meter", "Amp", "", VstFlags::MeterValue},
          {"Read", "Amp", "", VstFlags::ReadOnly},
          {"Bypass", "", "", VstFlags::Bypass}},
         {"Master/Main/5 Bypass", "Amp/Main/3 Meter", "Amp/Main/4 Read"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Sized once up front: the pointers taken below would dangle if the vector grew.
        std::vector<ParamDescriptor> descriptors(row.parameters.size());
        std::vector<const ParamDescriptor*> pointers;
        for (size_t index = 0; index < row.parameters.size(); ++index) {
            descriptors[index].mName = row.parameters[index].name;
            descriptors[index].mParentGroupName = row.parameters[index].section;
            descriptors[index].mGroupName = row.parameters[index].group;
            descriptors[index].mVstFlags = row.parameters[index].vstFlags;
            pointers.push_back(&descriptors[index]);
        }
        EXPECT_EQ(Flatten(BaseController::BuildParameterTree(pointers)), row.tree);
    }
    // An index without a parameter is passed over; indices stay the slot's.
    ParamDescriptor cutoff;
    cutoff.mName = "Cutoff";
    // Index 0 holds no parameter, so Cutoff must be filed under 1, not 0.
    EXPECT_EQ(Flatten(BaseController::BuildParameterTree({nullptr, &cutoff})),
              std::vector<std::string>{"Master/Main/1 Cutoff"});
}

} // namespace

namespace {

struct ProductControllerDeleter
{
    // terminate undoes initialize and has to run while the object still exists; release then gives
    // up the reference that new created.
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
    // The resources folder belongs to a process-wide object, so later tests would go on using the
    // copy if it stayed set. Controllers held by the test body are already gone here.
    void TearDown() override { Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources); }

    ProductControllerPtr Make()
    {
        ProductControllerPtr controller(new BaseController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        // ASSERT_EQ works only in functions that return void, so a failed start is recorded and
        // the controller is still returned.
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        return controller;
    }

    // Keep this above dataRoot: members are built in the order of declaration, and dataRoot takes
    // folder.path. On destruction dataRoot goes first.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    // A member of the fixture, so that it outlives the controllers of the test bodies, which are
    // given its address.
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
        // The cast gives null for a missing list or one of another type; the check of the first
        // table below keeps two nulls from passing as equal.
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
    // List 3 exists, so its two rows fail for the program index alone: 128 is one past the end.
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
            // Zeroed, so a call that fails and writes nothing leaves the empty name the row
            // expects.
            Vst::String128 name{};
            EXPECT_EQ(controller->getProgramName(info.id, row.program, name), row.result);
            EXPECT_EQ(Narrow(name), row.name);
        }
}

// The performance page of the "Fennick 3" controllers: the factory
// configuration's eight knobs in knob order, by the parameters' short names.
TEST_F(ProductUnits, KnobAssignmentsFollowTheFactoryConfigurationInKnobOrder)
{
    ProductControllerPtr controller = Make();
    // Same order as the table in GetKnobAssignments: entry 0 belongs to controller 74, entry 7 to
    // controller 16.
    const std::vector<std::string> assigned = {"Cutoff",        "KestrolynVCF_Resonance", "KestrolynVCF_AmtEnvCutoff",
                                               "VibratoAmount", "FX2_Dry_Wet",            "AmpEnvs_Attack",
                                               "AmpEnvs_Release", "Synth_Master_Volume"};
    const std::vector<BaseController::KnobAssignment> knobs = controller->GetKnobAssignments();
    ASSERT_EQ(knobs.size(), assigned.size());
    for (size_t knob = 0; knob < knobs.size(); ++knob) {
        SCOPED_TRACE(assigned[knob]);
        EXPECT_EQ(knobs[knob].id, controller->FindParamIdByName(0, assigned[knob]));
        const ParamDescriptor& descriptor = controller->GetDescriptorForParam(knobs[knob].id);
        EXPECT_EQ(knobs[knob].name,
                  descriptor.mShortDisplayName.empty() ? descriptor.mName : descriptor.mShortDisplayName);
        EXPECT_FALSE(knobs[knob].name.empty());
    }

    // Knobs 74 and 16 alone: two entries, 74's first.
    MidiAssignmentConfig two;
    // Name and flag must equal the id that GetKnobAssignments looks up, or the result would not
    // come from this configuration.
    two.SetName("Fennick 3", true);
    // 16 goes in before 74, so 74 can come out first only if the order is that of the knob table
    // and not of the assignments.
    two.AddCCAssignment(16, 0, static_cast<int32_t>(knobs[7].id), false, false);
    two.AddCCAssignment(74, 0, static_cast<int32_t>(knobs[0].id), false, false);
    two.AddCCAssignment(20, 0, static_cast<int32_t>(knobs[1].id), false, false); // not a knob
    two.AddCCAssignment(71, 1, static_cast<int32_t>(knobs[1].id), false, false); // a knob on channel 2
    controller->StoreMidiConfig({"Fennick 3", true}, two, false);
    const std::vector<BaseController::KnobAssignment> some = controller->GetKnobAssignments();
    ASSERT_EQ(some.size(), 2u);
    // The result is packed: controller 16 moves from place 7 to place 1.
    EXPECT_EQ(some[0].id, knobs[0].id);
    EXPECT_EQ(some[1].id, knobs[7].id);
}

} // namespace EditTesting
