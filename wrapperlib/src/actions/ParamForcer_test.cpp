/*
 * Tests five parameter actions against a test controller: the forcer, the proxy, the discrete
 * swapper, the preset chooser and the local preset reseter. A typical test adds parameters, builds
 * the action from an XML element through its Create, changes a parameter with Set and reads back
 * what the action wrote. The controller's list of edits shows how many writes a change caused,
 * which is how echoes and needless writes are caught. Refusals are compared by exact message, and
 * one table also compares the source each error names.
 */
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/src/actions/LocalPresetReseter.h"
#include "wrapperlib/src/actions/ParamForcer.h"
#include "wrapperlib/src/actions/ProxyParam.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace Vellmar::WrapperLib {
namespace {

using namespace ActionsTesting;

// Marks an id as internal. Ids without this bit count as host parameters, of which a proxy group
// accepts one at most.
constexpr uint32_t kInternal = kInternalParamBit;

TEST(ParamForcer, WritesTheForcedValueBack)
{
    TestController controller;
    controller.Add(1, "Pinned", 0.0f);
    ActionsContext context;
    Element element("<param_forcer val=\"1\"><multiple_params param=\"Pinned\"/></param_forcer>");
    auto forcer = ParamForcer::Create(element.get(), ResolverOf(controller), &controller, context);
    controller.Set(1, 0.3f);
    EXPECT_FLOAT_EQ(controller.Value(1), 1.0f);
    // One edit is the Set itself and the other the forced 1.0. A third would mean the forcer had
    // answered its own write.
    EXPECT_EQ(controller.edits.size(), 2u); // the write-back is not forced again
    // These elements list no parameters, and the range refusal is still the one reported, so an
    // empty list is not an error in itself.
    for (const char* bad : {"1.01", "-0.1"}) {
        Element refused(std::string("<param_forcer val=\"") + bad + "\"/>");
        EXPECT_EQ(ErrorOf([&] { ParamForcer::Create(refused.get(), ResolverOf(controller), &controller, context); }),
                  std::string("ParamForcer: val attribute's value must be 0 <= x <= 1, but is ") + bad);
    }
    // Both faults are present here, a missing val and an unknown name, and the name is reported
    // because the parameters are read first.
    Element missing("<param_forcer><multiple_params param=\"Nothing\"/></param_forcer>");
    EXPECT_EQ(ErrorOf([&] { ParamForcer::Create(missing.get(), ResolverOf(controller), &controller, context); }),
              "ParamForcer: unknown param ");
}

TEST(ProxyParam, MembersHoldOneValueAndMessagesNameTheClass)
{
    TestController controller;
    controller.Add(1, "Host", 0.0f);
    controller.Add(kInternal | 2, "ViewB", 0.0f);
    // ViewC starts at the very value that ViewB is given below, so the proxy has no reason to
    // write it.
    controller.Add(kInternal | 3, "ViewC", 0.4f);
    controller.Add(4, "Host2", 0.0f);
    ActionsContext context;
    Element element("<proxy_param><multiple_params param=\"Host\"/><multiple_params param=\"ViewB\"/>"
                    "<multiple_params param=\"ViewC\"/></proxy_param>");
    auto proxy = ProxyParam::Create(element.get(), "proxy_param", ResolverOf(controller), &controller, context);
    controller.Set(kInternal | 2, 0.4f);
    EXPECT_FLOAT_EQ(controller.Value(1), 0.4f);
    // The edits are the Set on ViewB and the proxy's write to Host. Writing ViewC as well would
    // make three.
    EXPECT_EQ(controller.edits.size(), 2u); // ViewC already held 0.4
    // Neither id carries the internal bit, so the group has two host parameters.
    Element twoHosts("<proxy_param><multiple_params param=\"Host\"/><multiple_params param=\"Host2\"/></proxy_param>");
    EXPECT_EQ(ErrorOf([&] { ProxyParam::Create(twoHosts.get(), "", ResolverOf(controller), &controller, context); }),
              "ParamForcer: Only one param should be vst(usualy the param used by engine) , others should be internal ");
    Element unknown("<proxy_param><multiple_params param=\"Nothing\"/></proxy_param>");
    EXPECT_EQ(ErrorOf([&] { ProxyParam::Create(unknown.get(), "", ResolverOf(controller), &controller, context); }),
              "ParamForcer: unknown param ");
}

// A data value reads as 0: a member at 0 already holds it.
TEST(ProxyParam, ADataValueCountsAsZero)
{
    TestController controller;
    controller.Add(kInternal | 2, "ViewB", 0.0f);
    // The one member not at 0, and so the one the proxy has to write when the data value arrives.
    controller.Add(kInternal | 3, "ViewC", 0.4f);
    controller.Add(kInternal | 4, "ViewD", 0.0f);
    ActionsContext context;
    Element element("<proxy_param><multiple_params param=\"ViewB\"/><multiple_params param=\"ViewC\"/>"
                    "<multiple_params param=\"ViewD\"/></proxy_param>");
    auto proxy = ProxyParam::Create(element.get(), "proxy_param", ResolverOf(controller), &controller, context);
    const char bytes[4] = {1, 2, 3, 4};
    // Handed straight to the proxy rather than through Set, so the edit list holds the proxy's own
    // writes and nothing else. The bytes are not zero, which shows that their content is not read
    // as a number.
    proxy->ParamChangedNotification(kInternal | 2, ::ParamValue(bytes, sizeof(bytes)), 0);
    // ViewD already holds 0 and is skipped. The assertion stops the test here if the list is
    // empty, before its first entry is read.
    ASSERT_EQ(controller.edits.size(), 1u);
    EXPECT_EQ(controller.edits[0].id, kInternal | 3);
}

TEST(DiscreteParamSwapper, OnlyTheSelectedProxyIsConnected)
{
    TestController controller;
    controller.Add(1, "Selector", 0.0f, {"A", "B", "C"});
    controller.Add(2, "Target", 0.6f);
    for (uint32_t i = 0; i < 3; ++i)
        controller.Add(kInternal | (10 + i), "Proxy" + std::to_string(i), 0.0f);
    // Has no internal bit; it serves the refusal at the end, where a host parameter is offered as
    // a proxy.
    controller.Add(20, "HostProxy", 0.0f);
    ActionsContext context;
    Element element("<discrete_param_swapper selector_param=\"Selector\" target_param=\"Target\">"
                    "<proxy_param title=\"Proxy0\"/><proxy_param title=\"Proxy1\"/><proxy_param title=\"Proxy2\"/>"
                    "</discrete_param_swapper>");
    auto swapper = DiscreteParamSwapper::Create(element.get(), "swap", ResolverOf(controller), &controller, context);
    // With three items, 0.5 is the middle one, index 1. Connecting Proxy1 makes it take the
    // target's 0.6, while the target keeps its value.
    controller.Set(1, 0.5f);
    EXPECT_EQ(swapper->GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(controller.Value(kInternal | 11), 0.6f);
    // Selects the last item, so Proxy2 is now the connected one.
    controller.Set(1, 1.0f);
    // Proxy0 is not selected, so its change must not reach the target, which still reads 0.6.
    controller.Set(kInternal | 10, 0.1f);
    EXPECT_FLOAT_EQ(controller.Value(2), 0.6f);
    // A change of the target goes to the selected Proxy2. Proxy1 keeps the 0.6 it received while
    // it was connected, since leaving the selection does not reset it.
    controller.Set(2, 0.2f);
    EXPECT_FLOAT_EQ(controller.Value(kInternal | 12), 0.2f);
    EXPECT_FLOAT_EQ(controller.Value(kInternal | 11), 0.6f);
    Element twoProxies("<discrete_param_swapper selector_param=\"Selector\" target_param=\"Target\">"
                       "<proxy_param title=\"Proxy0\"/><proxy_param title=\"Proxy1\"/></discrete_param_swapper>");
    EXPECT_EQ(ErrorOf([&] { DiscreteParamSwapper::Create(twoProxies.get(), "", ResolverOf(controller), &controller, context); }),
              "[DISCRETE PARAM SWAPPER] You should specify as much proxy_param (2) as items number in selector_param (3)");
    // The count of proxies is right this time, so the check on host parameters is reached. The
    // name given to Create appears in the message in brackets.
    Element hostProxy("<discrete_param_swapper selector_param=\"Selector\" target_param=\"Target\">"
                      "<proxy_param title=\"Proxy0\"/><proxy_param title=\"Proxy1\"/><proxy_param title=\"HostProxy\"/>"
                      "</discrete_param_swapper>");
    EXPECT_EQ(ErrorOf([&] { DiscreteParamSwapper::Create(hostProxy.get(), "swap", ResolverOf(controller), &controller, context); }),
              "ParamForcer (swap) : Only one param should be vst (usualy the param used by engine), others "
              "should be internal");
}

TEST(CustomablePresetParam, ChoosesValueSetsAndRecallsCustom)
{
    TestController controller;
    // Four items but three preset nodes below: the last item, "Custom", has no value set of its
    // own and stands for whatever the user has dialled in.
    controller.Add(1, "Chooser", 0.0f, {"Soft", "Mid", "Hard", "Custom"});
    controller.Add(2, "Attack", 0.0f);
    controller.Add(3, "Release", 0.0f);
    controller.Add(4, "Lock", 0.0f);
    ActionsContext context;
    // Lets the second preset name its values by a constant instead of digits.
    context.numericConstants["Half"] = 0.5;
    Element element(R"(<customablepresetparam>
        <preset_param name="Chooser"/><param name="Attack"/><param name="Release"/><lock_param name="Lock"/>
        <preset values="0.1, 0.2"/><preset values="Half,Half"/><preset><value value="0.9"/><value value="1"/></preset>
      </customablepresetparam>)");
    auto chooser = CustomablePresetParam::Create(element.get(), ResolverOf(controller), &controller, context);
    // The second preset is "Half,Half", so Attack and Release both become 0.5.
    controller.Set(1, 0.25f); // item 1
    EXPECT_FLOAT_EQ(controller.Value(2), 0.5f);
    // Attack now differs from the chosen set, so the chooser jumps to its last item, normalized
    // 1.0. The custom state is then Attack 0.7 and Release 0.5, the latter left over from item 1.
    controller.Set(2, 0.7f); // touching the group selects "custom" and keeps the value
    EXPECT_FLOAT_EQ(controller.Value(1), 1.0f);
    EXPECT_FLOAT_EQ(controller.Value(2), 0.7f);
    // The third preset writes 0.9 and 1, given as value children rather than as a list. This
    // overwrites the custom state in the parameters, so the recall that follows has to come from
    // stored values.
    controller.Set(1, 0.5f); // item 2
    EXPECT_FLOAT_EQ(controller.Value(3), 1.0f);
    controller.Set(1, 1.0f); // custom recalls
    EXPECT_FLOAT_EQ(controller.Value(2), 0.7f);
    EXPECT_FLOAT_EQ(controller.Value(3), 0.5f);
    // From here the lock parameter is on, and 0.5 is enough for that.
    controller.Set(4, 0.5f);
    // Item 0 would write 0.1 to Attack; the recalled 0.7 must survive.
    controller.Set(1, 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(2), 0.7f); // locked
    // One value for two affected parameters: the counts have to match exactly.
    Element shortPreset("<customablepresetparam><preset_param name=\"Chooser\"/><param name=\"Attack\"/>"
                        "<param name=\"Release\"/><preset values=\"1\"/></customablepresetparam>");
    EXPECT_EQ(ErrorOf([&] { CustomablePresetParam::Create(shortPreset.get(), ResolverOf(controller), &controller, context); }),
              "[CustomablePresetParam] not enough or too many values given in preset node according to the number of "
              "affected parameter given");
}

// A value no float holds is refused, in a "values" list and in a "value" child.
TEST(CustomablePresetParam, RefusesValuesBeyondTheFloatRange)
{
    TestController controller;
    controller.Add(1, "Chooser", 0.0f, {"Soft", "Custom"});
    controller.Add(2, "Attack", 0.0f);
    controller.Add(3, "Release", 0.0f);
    ActionsContext context;
    // 10^39 is beyond the largest float, about 3.4 x 10^38, though a double holds it; 0/0 and 1/0
    // give no finite number. The bad value stands first in some rows and second in others, and the
    // message quotes its text as written, not its result.
    const struct
    {
        const char* preset;
        const char* expected;
    } rows[] = {
        {R"(<preset values="10^39,0"/>)", "[CustomablePresetParam] value 10^39 is out of the float range."},
        {R"(<preset values="0,0/0"/>)", "[CustomablePresetParam] value 0/0 is out of the float range."},
        {R"(<preset><value value="0"/><value value="-10^39"/></preset>)",
         "[CustomablePresetParam] value -10^39 is out of the float range."},
        {R"(<preset><value value="1/0"/><value value="0"/></preset>)",
         "[CustomablePresetParam] value 1/0 is out of the float range."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.preset);
        Element element(std::string(R"(<customablepresetparam><preset_param name="Chooser"/><param name="Attack"/>)")
                        + R"(<param name="Release"/>)" + row.preset + "</customablepresetparam>");
        EXPECT_EQ(ErrorOf([&] { CustomablePresetParam::Create(element.get(), ResolverOf(controller), &controller, context); }),
                  row.expected);
    }
}

// The forcer's, the proxy's and the preset chooser's refusals name their own
// file; the swapper's name its Create, but for a host proxy, which names the file.
TEST(ParamBehaviours, RefusalsNameTheirSource)
{
    // One set of parameters serves the whole table, as every case is meant to be refused while its
    // action is being created.
    TestController controller;
    controller.Add(1, "Selector", 0.0f, {"A", "B", "C"});
    controller.Add(2, "Target", 0.0f);
    controller.Add(kInternal | 10, "Proxy0", 0.0f);
    controller.Add(kInternal | 11, "Proxy1", 0.0f);
    controller.Add(20, "Host", 0.0f);
    controller.Add(21, "Host2", 0.0f);
    controller.Add(30, "Chooser", 0.0f, {"Soft", "Custom"});
    controller.Add(31, "Attack", 0.0f);
    ActionsContext context;
    // The outer lambda returns a callable that runs later, so it copies the text pointer, which
    // would otherwise refer to a parameter that has gone. The temporary Element lives until the
    // end of the full expression, so its node stays valid throughout Create.
    auto forcer = [&](const char* text) {
        return [&, text] { ParamForcer::Create(Element(text).get(), ResolverOf(controller), &controller, context); };
    };
    auto proxy = [&](const char* text) {
        return [&, text] { ProxyParam::Create(Element(text).get(), "", ResolverOf(controller), &controller, context); };
    };
    auto chooser = [&](const char* text) {
        return [&, text] {
            CustomablePresetParam::Create(Element(text).get(), ResolverOf(controller), &controller, context);
        };
    };
    // Passes the name "swap", which the refusal of a host proxy repeats in its message.
    auto swapper = [&](const char* text) {
        return [&, text] {
            DiscreteParamSwapper::Create(Element(text).get(), "swap", ResolverOf(controller), &controller, context);
        };
    };
    constexpr const char* kSwapperCreate = "Vellmar::WrapperLib::DiscreteParamSwapper::Create";
    struct Case
    {
        std::function<void()> call;
        const char* message;
        const char* source;
    };
    // Each element is correct up to the fault it shows, so that the intended check is the one that
    // throws. The forcer without a val, for instance, lists a known parameter, because an unknown
    // one would be reported first.
    const Case cases[] = {
        {forcer("<param_forcer><multiple_params param=\"Host\"/></param_forcer>"),
         "ParamForcer: you must specify a val ", "wrapperlib/src/actions/ParamForcer"},
        {forcer("<param_forcer val=\"1\"><multiple_params param=\"Nothing\"/></param_forcer>"),
         "ParamForcer: unknown param ", "wrapperlib/src/actions/ParamForcer"},
        {proxy("<proxy_param><multiple_params param=\"Nothing\"/></proxy_param>"), "ParamForcer: unknown param ",
         "wrapperlib/src/actions/ProxyParam"},
        {proxy("<proxy_param><multiple_params param=\"Host\"/><multiple_params param=\"Host2\"/></proxy_param>"),
         "ParamForcer: Only one param should be vst(usualy the param used by engine) , others should be internal ",
         "wrapperlib/src/actions/ProxyParam"},
        {chooser("<customablepresetparam><param name=\"Attack\"/></customablepresetparam>"),
         "[CustomablePresetParam] should declare one preset_param node", "wrapperlib/src/actions/CustomablePresetParam"},
        {chooser("<customablepresetparam><preset_param name=\"Chooser\"/><param name=\"Attack\"/>"
                 "<preset values=\"0.1, 0.2\"/></customablepresetparam>"),
         "[CustomablePresetParam] not enough or too many values given in preset node according to the number of "
         "affected parameter given",
         "wrapperlib/src/actions/CustomablePresetParam"},
        {swapper("<discrete_param_swapper selector_param=\"Nothing\" target_param=\"Target\"/>"),
         "[DISCRETE PARAM SWAPPER] Selector: Unknown Param ID: Nothing", kSwapperCreate},
        {swapper("<discrete_param_swapper selector_param=\"Selector\" target_param=\"Target\">"
                 "<proxy_param title=\"Proxy0\"/><proxy_param title=\"Proxy1\"/></discrete_param_swapper>"),
         "[DISCRETE PARAM SWAPPER] You should specify as much proxy_param (2) as items number in selector_param (3)",
         kSwapperCreate},
        {swapper("<discrete_param_swapper selector_param=\"Selector\" target_param=\"Target\">"
                 "<proxy_param title=\"Proxy0\"/><proxy_param title=\"Proxy1\"/><proxy_param title=\"Host\"/>"
                 "</discrete_param_swapper>"),
         "ParamForcer (swap) : Only one param should be vst (usualy the param used by engine), others should be "
         "internal",
         "wrapperlib/src/actions/DiscreteParamSwapper"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.message);
        // Runs the stored call and captures the message together with the source that the error
        // carries.
        const LocatedError error = LocatedErrorOf(row.call);
        EXPECT_EQ(error.message, row.message);
        EXPECT_EQ(error.source, row.source);
    }
}

TEST(LocalPresetReseter, WritesTheFileValuesByPosition)
{
    TestController controller;
    controller.Add(1, "A", 0.0f);
    controller.Add(2, "B", 0.0f);
    controller.Add(3, "Enable", 1.0f);
    const testsupport::TempFolder temp;
    const std::filesystem::path base = temp.path;
    std::filesystem::create_directories(base / "resources" / "local");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded. The name "x" matches no parameter and another element stands between the two
    // values: position among the param nodes alone decides that A gets 0.25 and B gets 0.75.
    std::ofstream(base / "resources" / "local" / "section.xml")
        << "<rootnode><param name=\"x\" value=\"0.25\"/><other/><param value=\"0.75\"/></rootnode>";
    ActionsContext context;
    // Spelled with a capital, unlike the folder created above. The path expected below has it in
    // lower case, and has the backslash of the path attribute turned into a forward slash.
    context.resourcesFolder = (base / "Resources").generic_string();
    Element element("<local_preset_reseter path=\"local\\section.xml\" reset-enable-param=\"Enable\">"
                    "<param name=\"A\"/><param name=\"B\"/></local_preset_reseter>");
    auto reseter = LocalPresetReseter::Create(element.get(), "local_preset_reseter", ResolverOf(controller), &controller, context);
    EXPECT_EQ(reseter->GetPresetPath(), (base / "resources" / "local" / "section.xml").generic_string());
    controller.PresetChanged();
    EXPECT_FLOAT_EQ(controller.Value(1), 0.25f);
    EXPECT_FLOAT_EQ(controller.Value(2), 0.75f);
    // The controller's own writes, which the undo rule never makes steps.
    ASSERT_FALSE(controller.edits.empty());
    EXPECT_EQ(controller.edits.back().origin, 2);
    EXPECT_EQ(controller.recordedEdits, 0) << "no forced undo step";
    // Moves A away from the file's 0.25, so that a load, if one took place, would be visible.
    controller.Set(1, 0.0f);
    // 0.2 counts as off, so the next preset notice must leave A at 0.
    controller.Set(3, 0.2f);
    controller.PresetChanged();
    EXPECT_FLOAT_EQ(controller.Value(1), 0.0f);
    // Enable is still 0.2 here. The load happens only because a state is being restored while the
    // controller is not yet initialized.
    controller.restoringState = true;
    controller.initialized = false; // a state restored while initialising loads anyway
    controller.PresetChanged();
    EXPECT_FLOAT_EQ(controller.Value(1), 0.25f);
    // The path is given but the enabling parameter is not, and the message starts with the name
    // passed to Create.
    Element missing("<local_preset_reseter path=\"x.xml\"/>");
    EXPECT_EQ(ErrorOf([&] { LocalPresetReseter::Create(missing.get(), "local_preset_reseter", ResolverOf(controller), &controller, context); }),
              "local_preset_reseter: Attribute (reset-enable-param) required not defined");
}

TEST(LocalPresetReseter, AnEmptyPathIsLoggedWithItsSource)
{
    TestController controller;
    controller.Add(1, "A", 0.5f);
    // Built directly rather than from XML, with an empty path and no enabling parameter, so that
    // LoadLocalPreset can be called on its own.
    LocalPresetReseter reseter(&controller, {1}, "", kNoParamId);
    testsupport::LogCapture capture("LocalPresetReseter debug\n");
    reseter.LoadLocalPreset();
    EXPECT_FLOAT_EQ(controller.Value(1), 0.5f);
    // The log lines are checked only when level 4 is active for this class; the unchanged value
    // above is checked either way.
    if (testsupport::LogCapture::Active("LocalPresetReseter", 4)) {
        const std::vector<std::string> lines = capture.Matching(4, " specified path is empty.");
        // Stops the test if the line is absent, since the checks below index into the list.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("LocalPresetReseter.cpp:"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("[LoadLocalPreset]"), std::string::npos) << lines[0];
    }
}

// A value that no parameter holds abandons the load, as a missing one does.
TEST(LocalPresetReseter, AValueOutsideZeroToOneWritesNothing)
{
    TestController controller;
    controller.Add(1, "A", 0.5f);
    controller.Add(2, "B", 0.5f);
    // Enabled, so that the load is really attempted; with it off the values would stay at 0.5
    // whatever the file held.
    controller.Add(3, "Enable", 1.0f);
    const testsupport::TempFolder temp;
    const std::filesystem::path file = std::filesystem::path(temp.path) / "resources" / "local.xml";
    std::filesystem::create_directories(file.parent_path());
    ActionsContext context;
    context.resourcesFolder = (std::filesystem::path(temp.path) / "Resources").generic_string();
    Element element("<local_preset_reseter path=\"local.xml\" reset-enable-param=\"Enable\">"
                    "<param name=\"A\"/><param name=\"B\"/></local_preset_reseter>");
    auto reseter = LocalPresetReseter::Create(element.get(), "local_preset_reseter", ResolverOf(controller),
                                              &controller, context);
    // Covers values that are not numbers, an infinity, both sides of the range, and 1e40, which is
    // too large for a float.
    for (const char* bad : {"nan", "-nan", "inf", "1.5", "-0.1", "1e40"}) {
        SCOPED_TRACE(bad);
        // The bad value comes second, after a valid 0.25. A must still read 0.5 afterwards, so the
        // whole file has to be checked before the first write. Opening the stream truncates the
        // file, and the new content is read on the next notice.
        std::ofstream(file) << "<rootnode><param value=\"0.25\"/><param value=\"" << bad << "\"/></rootnode>";
        // A fresh capture in each round, so that the count of one below covers this value alone.
        testsupport::LogCapture capture("LocalPresetReseter debug\n");
        controller.PresetChanged();
        EXPECT_FLOAT_EQ(controller.Value(1), 0.5f);
        EXPECT_FLOAT_EQ(controller.Value(2), 0.5f);
        if (testsupport::LogCapture::Active("LocalPresetReseter", 4)) {
            EXPECT_EQ(capture.Matching(4, std::string("value ") + bad + " is not within 0..1").size(), 1u);
        }
    }
    // The bounds themselves are values.
    std::ofstream(file) << "<rootnode><param value=\"0\"/><param value=\"1\"/></rootnode>";
    // The same reseter now loads normally, so the earlier refusals left nothing behind that blocks
    // it, and 0 and 1 are accepted as the inclusive ends of the range.
    controller.PresetChanged();
    EXPECT_FLOAT_EQ(controller.Value(1), 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(2), 1.0f);
}

} // namespace
} // namespace Vellmar::WrapperLib
