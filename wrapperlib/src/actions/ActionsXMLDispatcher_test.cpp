/*
 * Feeds small XML files to ActionsXMLDispatcher and checks what reaches slot 0's action set, or
 * which refusal text comes back. The fixture writes each file into a temporary folder, and its
 * Load turns an exception into a string so that a test can compare it. Effects are observed
 * through the test controller: a test sets a parameter away from the expected value and reads back
 * what an action made of it. Slots last for one test and Load does not clear them, while the
 * processor descriptors are one instance shared by the tests that register names there.
 */
#include "wrapperlib/src/actions/ActionsXMLDispatcher.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/Params/SamplesManager.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <utility>

namespace Vellmar::WrapperLib {
namespace {

using ActionsTesting::TestController;

// Member order matters here: the dispatcher holds the controller's address and a lambda that
// reaches into slots, so both are declared before it and outlive it on destruction.
class ActionsFileTest : public ::testing::Test
{
protected:
    // Parameters have to be added before a load, because an action that names a parameter the
    // controller lacks is refused.
    void SetUp() override
    {
        folder = temp.path;
        // An output file stream does not create directories, so without this the "sub/..." files
        // of the include tests would not be written.
        std::filesystem::create_directories(folder / "sub");
        controller.Add(1, "Cutoff", 0.5f);
        controller.Add(2, "Mode", 0.0f, {"A", "B", "C"});
        controller.Add(kInternalParamBit | 3, "Voices", 0.0f, {"Mono", "2 Voices", "4 Voices", "8 Voices"});
    }
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the dispatcher opens the file. Writing to an existing name replaces its content, which lets
    // one test call Load repeatedly.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path) << text;
        return path.generic_string();
    }
    // Loads the text as slot 0's actions file; the exception's text, or "" on success.
    std::string Load(const std::string& text)
    {
        // Returning the text instead of asserting here lets one helper serve both kinds of test,
        // and a load that fails unexpectedly shows its reason in the comparison with "".
        try {
            dispatcher.LoadFile(Write("main_actions.xml", text), 0, 91);
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    testsupport::TempFolder temp; // removed with the fixture
    std::filesystem::path folder;
    TestController controller;
    std::array<SlotActionSet, 3> slots;
    // The lookup uses at(), so a slot number above 2 throws instead of reading past the array.
    ActionsXMLDispatcher dispatcher{&controller, [this](uint32_t slot) -> SlotActionSet& { return slots.at(slot); }};
};

// Each row is one malformed file and a piece of the text it must be refused with. Element names
// match exactly, so both misspellings of the resetter are unknown.
TEST_F(ActionsFileTest, RefusalsCarryTheirTexts)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // The texts are compared as they are produced, including the trailing spaces and the joined
    // "xalready". In that row the second x is refused although it carries ignore-if-exists="true".
    // Slot 3 is the first number beyond the valid 0 to 2.
    const Case cases[] = {
        {"<other/>", "Node (rootnode) required not defined "},
        {"<rootnode><param_resetter/></rootnode>", "Unknown action: param_resetter"},
        {"<rootnode><Param_reseter/></rootnode>", "Unknown action: Param_reseter"},
        {"<rootnode><array/></rootnode>",
         "<array> and <replace> nodes are not supported in this context. Use <for> instead."},
        {"<rootnode><xmlfile_actions/></rootnode>", "Attribute (filename) required not defined"},
        {"<rootnode><constants><double name=\"3db\" value=\"1\"/></constants></rootnode>",
         "Constants can't begin with a '-' or a number: 3db"},
        {"<rootnode><constants><double name=\"x\" value=\"1\"/><double name=\"x\" value=\"2\" "
         "ignore-if-exists=\"true\"/></constants></rootnode>",
         "Double constant xalready exists !"},
        {"<rootnode><constants><xmlfile filename=\"missing.xml\"/></constants></rootnode>", "Could not find file "},
        {"<rootnode><poly_limiter slot_id=\"3\"/></rootnode>", "poly_limiter: slot_id 3 out of range (0 to 2)"},
    };
    // The streamed Load runs only when the expectation fails, to show the text that was really
    // returned.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_NE(Load(row.text).find(row.expected), std::string::npos) << Load(row.text);
    }
}

// The file's own refusals name the controller's source; a behaviour's refusal
// passes through with the behaviour's.
TEST_F(ActionsFileTest, RefusalsNameTheirSource)
{
    constexpr const char* kController = "wrapperlib/src/VST3/BaseController";
    // This file must exist: a missing include is skipped without an error, so only a present file
    // with the wrong root reaches the refusal.
    Write("sub/no_root.xml", "<other/>");
    struct Case
    {
        const char* text;
        const char* message;
        const char* source;
    };
    // The param_forcer row is the contrast: its element is known to the dispatcher, and the
    // missing val is refused by the behaviour itself, hence the other source.
    const Case cases[] = {
        {"<other/>", "Node (rootnode) required not defined ", kController},
        {"<rootnode><xmlfile_actions filename=\"sub/no_root.xml\"/></rootnode>", "Node (rootnode) required not defined ",
         kController},
        {"<rootnode><xmlfile_actions/></rootnode>", "Attribute (filename) required not defined", kController},
        {"<rootnode><param_resetter/></rootnode>", "Unknown action: param_resetter", kController},
        {"<rootnode><param_forcer><multiple_params param=\"Cutoff\"/></param_forcer></rootnode>",
         "ParamForcer: you must specify a val ", "wrapperlib/src/actions/ParamForcer"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        const std::string path = Write("main_actions.xml", row.text);
        const ActionsTesting::LocatedError error =
            ActionsTesting::LocatedErrorOf([&] { dispatcher.LoadFile(path, 0, 91); });
        // Unlike the search in the previous test, this is full equality, so a lost trailing space
        // would fail.
        EXPECT_EQ(error.message, row.message);
        EXPECT_EQ(error.source, row.source);
    }
}

// Follows constants from an included file through arithmetic and text substitution into the
// finished actions. Two limiters are declared for the same slot, since the one without slot_id
// also lands in slot 0.
TEST_F(ActionsFileTest, ConstantsReachAttributesAndSecondLimiterIsDropped)
{
    // Half becomes 0.25 * 2 = 0.5, and the including file then computes Max as 0.5 * 16 = 8.
    Write("sub/constants.xml", "<rootnode><constants><double name=\"Half\" value=\"0.25 * 2\"/></constants></rootnode>");
    // The include stands before Max because constants are read in order and Max needs Half.
    // Numeric attributes use a constant by its bare name, while text attributes need the ${Target}
    // form.
    const std::string error = Load(R"(<rootnode syntax_version="2">
        <constants>
          <xmlfile filename="sub/constants.xml"/>
          <double name="Max" value="Half * 16"/>
          <string name="Target" value="Cutoff"/>
        </constants>
        <poly_limiter><instrument name="Kestrolyn One" max_voices="Max"/></poly_limiter>
        <poly_limiter slot_id="0"><instrument name="Kestrolyn One" max_voices="2"/></poly_limiter>
        <param_forcer val="0.5"><multiple_params param="${Target}"/></param_forcer>
      </rootnode>)");
    ASSERT_EQ(error, "");
    ASSERT_TRUE(slots[0].mPolyLimiter);
    // Only the forcer counts here, as the limiter has its own member in the slot.
    ASSERT_EQ(slots[0].mParamActions.size(), 1u);
    // The first limiter stays: its budget of 8 voices writes 8/512 to "PolyLimiter".
    controller.Add(kInternalParamBit | 9, "Poly Limit");
    // The internal parameter must be registered and mapped before SetInstrument, which is the call
    // that writes the budget.
    controller.internalKinds[{16, 0}] = kInternalParamBit | 9;
    slots[0].mPolyLimiter->SetInstrument(91, false);
    // 8/512 is 0.015625. Had the second limiter with 2 voices won, the value would be 2/512, about
    // 0.0039.
    EXPECT_FLOAT_EQ(controller.Value(kInternalParamBit | 9), 8.0f / 512.0f);
    // The forcer named through the ${NAME} constant pins "Cutoff".
    controller.Set(1, 0.9f);
    // Cutoff already starts at 0.5 in the fixture, so only the preceding write of 0.9 proves that
    // the forcer acted.
    EXPECT_FLOAT_EQ(controller.Value(1), 0.5f);
}

// Under a locale with a decimal comma, a locale-dependent parser stops at the point and reads
// "0.25" as 0. The file's numbers must not depend on the host's setting.
TEST_F(ActionsFileTest, ValuesReadTheSameUnderACommaDecimalLocale)
{
    testsupport::ScopedCommaDecimalLocale locale;
    // Machines without such a locale skip the test, since it would prove nothing there.
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    ASSERT_EQ(Load(R"(<rootnode><param_forcer val="0.25"><multiple_params param="Cutoff"/></param_forcer></rootnode>)"),
              "");
    controller.Set(1, 0.9f);
    EXPECT_FLOAT_EQ(controller.Value(1), 0.25f);
}

// <for> loops expand at the top of the file and inside an action, their
// variables reaching the attributes as constants.
TEST_F(ActionsFileTest, ForLoopsExpandAtTheTopAndInsideActions)
{
    // These two join Cutoff so that each forcer of the file has its own parameter to be checked
    // on.
    controller.Add(4, "Resonance", 0.5f);
    controller.Add(5, "Drive", 0.5f);
    // The outer loop runs once for Cutoff and once for Resonance, giving two forcers. The inner
    // loop runs from 1 to 1 with the end included, so it adds Drive once to the third forcer.
    EXPECT_EQ(Load(R"(<rootnode syntax_version="2">
        <for src="p" in="Cutoff,Resonance"><param_forcer val="0.25"><multiple_params param="${p}"/></param_forcer></for>
        <param_forcer val="0.75">
          <for src="i" from="1" to="1"><multiple_params param="Drive"/></for>
        </param_forcer>
      </rootnode>)"),
              "");
    ASSERT_EQ(slots[0].mParamActions.size(), 3u);
    // Every parameter is first moved to 0.9, which none of the forcers uses, so a forcer that
    // missed its parameter shows up.
    const std::pair<uint32_t, float> forced[] = {{1, 0.25f}, {4, 0.25f}, {5, 0.75f}};
    for (const auto& [id, value] : forced) {
        SCOPED_TRACE(id);
        controller.Set(id, 0.9f);
        EXPECT_FLOAT_EQ(controller.Value(id), value);
    }
    // A loop without a source is refused like any other malformed element.
    EXPECT_NE(Load(R"(<rootnode><for var="i" from="0" to="1"/></rootnode>)").find("<for>: requires at least one src."),
              std::string::npos);
}

TEST_F(ActionsFileTest, IncludedFilesResolveAgainstTheTopFolder)
{
    // The name "second.xml" is written inside sub but refers to the top folder. If it were
    // resolved against sub, it would count as missing, be skipped silently, and leave one action
    // instead of two.
    Write("sub/first.xml", "<rootnode><xmlfile_actions filename=\"second.xml\"/></rootnode>");
    Write("second.xml", "<rootnode><param_forcer val=\"1\"><multiple_params param=\"Cutoff\"/></param_forcer></rootnode>");
    // The first include uses a backslash as its separator, which must work on every platform. The
    // absent file in the middle must not stop the elements after it.
    EXPECT_EQ(Load("<rootnode><xmlfile_actions filename=\"sub\\first.xml\"/>"
                   "<xmlfile_actions filename=\"absent.xml\"/>"
                   "<param_forcer val=\"0\"><multiple_params param=\"Cutoff\"/></param_forcer></rootnode>"),
              "");
    // The nested file's forcer, then the one after the missing include.
    EXPECT_EQ(slots[0].mParamActions.size(), 2u);
}

// The generator is set on the dispatcher but used by whoever builds an action, so the product hook
// is where the test can look into the context.
TEST_F(ActionsFileTest, TheFilesContextCarriesTheParameterControllerGenerator)
{
    // Only the address of this object matters to the test, so its one method creates nothing.
    struct Generator : DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator
    {
        std::unique_ptr<DuveZezorizIdo::DeclarativeUI::IParameterController>
        CreateParameterController(int32_t, DuveZezorizIdo::SmartComponent*, DuveZezorizIdo::IViewControlled*) override
        {
            return nullptr;
        }
    } generator;
    const std::string path = Write("product_actions.xml", "<rootnode><product_only/></rootnode>");
    // Null is tried as well as a real generator. The casts give both list entries the same pointer
    // type, without which the list's type could not be deduced.
    for (DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator* given :
         {static_cast<DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator*>(nullptr),
          static_cast<DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator*>(&generator)}) {
        SCOPED_TRACE(given != nullptr);
        std::vector<const void*> seen;
        // The hook can be given only at construction, so this test builds its own dispatcher
        // instead of using the fixture's.
        ActionsXMLDispatcher withHook{
            &controller, [this](uint32_t slot) -> SlotActionSet& { return slots.at(slot); },
            [&](const xml_tools::Node*, ActionsContext& context, const ParamNameResolver&) {
                // The context lives for one file, so the hook keeps the pointer's value and not
                // the context.
                seen.push_back(context.parameterControllerGenerator);
                return std::shared_ptr<IParamAction>();
            }};
        withHook.SetParameterControllerGenerator(given);
        // The hook makes nothing of the element: the load refuses it afterwards.
        EXPECT_THROW(withHook.LoadFile(path, 0, 91), CException);
        // Exactly one entry is expected: the hook is asked once for the single unknown element,
        // and the refusal follows.
        EXPECT_EQ(seen, (std::vector<const void*>{given}));
    }
}

// An unsupported constant type does not fail the load. It ends the reading of its section, so
// constants before it exist and those after it do not.
TEST_F(ActionsFileTest, UnsupportedConstantStopsTheSection)
{
    EXPECT_EQ(Load(R"(<rootnode>
        <constants><double name="A" value="1"/><integer name="B" value="2"/><double name="C" value="3"/></constants>
        <engine_cache max_count="A"/>
      </rootnode>)"),
              "");
    ASSERT_TRUE(slots[0].mEngineCache);
    // max_count="A" is evaluated to 1, which shows that A was read before the integer element.
    EXPECT_EQ(slots[0].mEngineCache->GetMaxCount(), 1u);
    // The same section with C in use is refused, but only at the attribute that asks for C.
    EXPECT_NE(Load("<rootnode><constants><double name=\"A\" value=\"1\"/><integer name=\"B\" value=\"2\"/>"
                   "<double name=\"C\" value=\"3\"/></constants><engine_cache max_count=\"C\"/></rootnode>")
                  .find("Unknown constant: C"),
              std::string::npos);
}

// Covers merging of repeated instruments, the two transition attributes and the refusals of the
// engine cache.
TEST_F(ActionsFileTest, EngineCacheSettings)
{
    ProcessorDescriptors& descriptors = ProcessorDescriptors::GetInstance();
    // The descriptors outlast a single test and another test registers the same name, so it is
    // added only when absent. That keeps the tests independent of their order.
    if (!descriptors.Contains("CacheTestProcessor"))
        descriptors.AddProcessorDescriptor(".\\cacheTest.dll", "CacheTestProcessor", false);
    // The id is looked up and not written as a number, because the counts are keyed by the id held
    // in the registry.
    const int32_t id = descriptors.Find("CacheTestProcessor").mProcessorId;
    // The instrument appears twice: the second entry raises the maximum from 2 to 3, and since it
    // has no min_count, the minimum of 1 from the first entry remains.
    ASSERT_EQ(Load(R"(<rootnode>
        <engine_cache max_count="4" transition_kind="nonsense">
          <instrument name="CacheTestProcessor" min_count="1" max_count="2"/>
          <instrument name="CacheTestProcessor" max_count="3"/>
        </engine_cache>
      </rootnode>)"),
              "");
    const EngineCache& cache = *slots[0].mEngineCache;
    // Without smooth_transition the unknown kind "nonsense" is tolerated and the result is 0. The
    // same sort of value is refused below once smooth_transition is on.
    EXPECT_EQ(cache.GetTransitionKind(), 0);
    EXPECT_EQ(cache.GetCounts().at(id).minimum, 1u);
    EXPECT_EQ(cache.GetCounts().at(id).maximum, 3u);
    ASSERT_EQ(Load("<rootnode><engine_cache max_count=\"1\" smooth_transition=\"1\"/></rootnode>"), "");
    // Smooth transition without a named kind selects 3. The cache is read through the slot again,
    // because the earlier reference belongs to the previous load.
    EXPECT_EQ(slots[0].mEngineCache->GetTransitionKind(), 3);
    EXPECT_NE(Load("<rootnode><engine_cache max_count=\"1\" smooth_transition=\"true\" transition_kind=\"fade\"/>"
                   "</rootnode>")
                  .find("EngineCache: unknown preset transition kind: \"fade\""),
              std::string::npos);
    // An instrument name must be registered as a processor, otherwise its counts would have no id
    // to be stored under.
    EXPECT_NE(Load("<rootnode><engine_cache max_count=\"1\"><instrument name=\"Nowhere\"/></engine_cache></rootnode>")
                  .find("Instrument name 'Nowhere' not linked to an audio processor."),
              std::string::npos);
    EXPECT_NE(Load("<rootnode><engine_cache/></rootnode>").find("engine_cache: Attribute (max_count) required not defined"),
              std::string::npos);
}

// Counts are arithmetic expressions, cut to whole numbers and then checked against the 32-bit
// range.
TEST_F(ActionsFileTest, EngineCacheCountsAreUnsignedIntegers)
{
    ProcessorDescriptors& descriptors = ProcessorDescriptors::GetInstance();
    if (!descriptors.Contains("CacheTestProcessor"))
        descriptors.AddProcessorDescriptor(".\\cacheTest.dll", "CacheTestProcessor", false);
    // The fraction is dropped before the range check, so 4294967295.9 is accepted as the largest
    // count.
    ASSERT_EQ(Load("<rootnode><engine_cache max_count=\"4294967295.9\"/></rootnode>"), "");
    EXPECT_EQ(slots[0].mEngineCache->GetMaxCount(), 4294967295u);
    // In order: infinity, not a number, minus one, and one more than the largest 32-bit value.
    for (const char* bad : {"1/0", "0/0", "0-1", "4294967296"}) {
        SCOPED_TRACE(bad);
        // The message quotes the expression as written, such as "1/0", and not its computed value.
        EXPECT_NE(Load(std::string("<rootnode><engine_cache max_count=\"") + bad + "\"/></rootnode>")
                      .find(std::string("engine_cache: Attribute (max_count) is not an unsigned integer: ") + bad),
                  std::string::npos);
        EXPECT_NE(Load(std::string("<rootnode><engine_cache max_count=\"1\"><instrument name=\"CacheTestProcessor\" "
                                   "min_count=\"")
                       + bad + "\"/></engine_cache></rootnode>")
                      .find(std::string("engine_cache: Attribute (min_count) is not an unsigned integer: ") + bad),
                  std::string::npos);
    }
}

// The instruments of an engine cache may be written with the builder's loops.
TEST_F(ActionsFileTest, EngineCacheInstrumentsMayComeFromALoop)
{
    ProcessorDescriptors& descriptors = ProcessorDescriptors::GetInstance();
    // Both names must be registered before the load, because the loop's instruments are looked up
    // by name.
    for (const char* name : {"CacheLoop1", "CacheLoop2"})
        if (!descriptors.Contains(name))
            descriptors.AddProcessorDescriptor(std::string(".\\") + name + ".dll", name, false);
    // This file has no syntax_version, and the loop variable is replaced as plain text. For NUM =
    // 2 the name becomes CacheLoop2 and "NUM+1" becomes "2+1", evaluated to 3.
    ASSERT_EQ(Load(R"(<rootnode>
        <engine_cache max_count="4">
          <for src="NUM" from="1" to="2"><instrument name="CacheLoopNUM" max_count="NUM+1"/></for>
        </engine_cache>
      </rootnode>)"),
              "");
    const EngineCache& cache = *slots[0].mEngineCache;
    ASSERT_EQ(cache.GetCounts().size(), 2u);
    EXPECT_EQ(cache.GetCounts().at(descriptors.Find("CacheLoop1").mProcessorId).maximum, 2u);
    EXPECT_EQ(cache.GetCounts().at(descriptors.Find("CacheLoop2").mProcessorId).maximum, 3u);
}

// Loads the same description twice and checks that the second manager replaces the first, both for
// the announcement hook and for a listener on the old manager.
TEST_F(ActionsFileTest, ANewSamplesManagerTakesTheSlotsPlaceAndIsAnnounced)
{
    // The managers' samples folders lie below a data root of the test's own.
    testsupport::TempFolder dataFolder;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", dataFolder.path);
    controller.browserFolder = std::string();
    controller.Add(10, "Sample", 0.0f);
    controller.Add(11, "SamplePath", 0.0f);
    // Raw pointers serve for comparison only. Keeping the shared pointers would hold the first
    // manager alive, and its end would not be reported.
    std::vector<SamplesManager*> announced;
    dispatcher.SetSamplesManagerHook(
        [&announced](const std::shared_ptr<SamplesManager>& manager) { announced.push_back(manager.get()); });
    const std::string text = R"(<rootnode><samplesmanager extension=".wav">)"
                             R"(<sample param="Sample" processor_param="SamplePath"/></samplesmanager></rootnode>)";
    ASSERT_EQ(Load(text), "");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], slots[0].mSamplesManager.get());

    // Records both notices separately, so the test can tell the replacement from the deletion.
    struct ReplacementListener : DuveZezorizIdo::ISamplesManager::IListener
    {
        void OnSampleStatus(uint32_t, uint32_t, const std::string&) override {}
        void OnSamplesManagerDeleted(DuveZezorizIdo::ISamplesManager* manager) override { deleted = manager; }
        void SamplesManagerReplaced(DuveZezorizIdo::ISamplesManager* previous,
                                    DuveZezorizIdo::ISamplesManager* replacement) override
        {
            replaced = {previous, replacement};
        }
        DuveZezorizIdo::ISamplesManager* deleted = nullptr;
        std::pair<DuveZezorizIdo::ISamplesManager*, DuveZezorizIdo::ISamplesManager*> replaced{};
    } listener;
    // After the second load this pointer refers to a manager that has ended, so it may be compared
    // but not dereferenced.
    SamplesManager* first = slots[0].mSamplesManager.get();
    first->AddListener(&listener);
    ASSERT_EQ(Load(text), "");
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[1], slots[0].mSamplesManager.get());
    EXPECT_NE(announced[1], first);
    // Told of the successor first, then of the old manager's end.
    EXPECT_EQ(listener.replaced.first, first);
    EXPECT_EQ(listener.replaced.second, announced[1]);
    EXPECT_EQ(listener.deleted, first);
}

// The samples manager's names and extensions take the file's constants and
// loops: a description of the instrument family that declares samples.
TEST_F(ActionsFileTest, TheSamplesManagerReadsTheFilesConstantsAndLoops)
{
    testsupport::TempFolder dataFolder;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", dataFolder.path);
    controller.browserFolder = std::string();
    // The ids come out as 21 and 22 for the samples and 31 and 32 for the paths, matching the
    // lists checked at the end.
    for (uint32_t i = 1; i <= 2; ++i) {
        controller.Add(20 + i, "Osc" + std::to_string(i) + "Sample", 0.0f);
        controller.Add(30 + i, "Osc" + std::to_string(i) + "Path", 0.0f);
    }
    // "${EXT};.wav" expands to ".aif;.wav", which is split at the semicolon into two extensions.
    // With i = 1 the loop names Osc1Sample and Osc1Path.
    const std::string text = R"(<rootnode syntax_version="2"><constants><string name="EXT" value=".aif"/>)"
                             R"(<string name="SUB" value="Waves"/></constants>)"
                             R"(<samplesmanager extension="${EXT};.wav"><for src="i" from="1" to="2">)"
                             R"(<sample param="Osc${i}Sample" processor_param="Osc${i}Path" export-subfolder="${SUB}"/>)"
                             R"(</for></samplesmanager></rootnode>)";
    ASSERT_EQ(Load(text), "");
    const SamplesManager& manager = *slots[0].mSamplesManager;
    // The ids are expected in loop order, with equal positions in the two lists belonging to the
    // same sample element.
    EXPECT_EQ(manager.GetSampleParameterIds(), (std::vector<uint32_t>{21, 22}));
    EXPECT_EQ(manager.GetProcessorParameterIds(), (std::vector<uint32_t>{31, 32}));
    EXPECT_EQ(manager.GetExtensions(), (std::vector<std::string>{".aif", ".wav"}));
}

} // namespace
} // namespace Vellmar::WrapperLib
