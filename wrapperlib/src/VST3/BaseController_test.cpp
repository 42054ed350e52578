/*
 * Drives the controller through the calls a host makes (construct, initialize, terminate, release)
 * and checks what each step leaves behind. The tests use stand-alone fake hosts that differ by
 * name, and the tables of rows run one scenario over many inputs, each on a fresh controller.
 * MakeController hands out the controller, and its deleter only releases, so a test that wants
 * terminate calls it itself. The GUI count and the image cache are shared by the controllers of
 * the process, so a controller left initialised by one test would upset the counts expected by
 * another.
 */
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/TestHostApplication_test.h"
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "duvezezorizido/src/Performance/PerformanceManager.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "wrapperlib/src/nks/NKSInterfaces.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using namespace Steinberg;
using Vellmar::WrapperLib::BaseController;
using Vellmar::WrapperLib::TestHostApplication;
using Vellmar::WrapperLib::HostType;

// The controller is reference counted, so the smart pointer gives its reference back instead of
// deleting the object. It does not terminate, which the test of a release without terminate relies
// on.
struct LifecycleControllerDeleter
{
    void operator()(BaseController* controller) const { controller->release(); }
};
using LifecycleControllerPtr = std::unique_ptr<BaseController, LifecycleControllerDeleter>;

// A controller on the product's description: a start without one fails, and
// the engine hosting reports its load on the description's "CPU".
LifecycleControllerPtr MakeController()
{
    // Loaded before construction, so the description is in place when the constructor runs and
    // later at initialize.
    presettest::LoadProductDescription();
    return LifecycleControllerPtr(new presettest::TestController());
}

// A near miss counts as no match: a trailing blank or lower case turns "VST2 Wrapper" into the
// name of an ordinary host.
TEST(BaseController, HostNamesAreComparedExactly)
{
    struct Row
    {
        const char16_t* name;
        bool vst2;
        bool au;
        bool standalone;
        bool aax;
    };
    // Each name sets at most one flag. The rows with none, the empty name among them, are the
    // plain VST3 hosts.
    const Row rows[] = {
        {u"VST2 Wrapper", true, false, false, false},   {u"VST2 Wrapper ", false, false, false, false},
        {u"vst2 wrapper", false, false, false, false},  {u"VST3-AU Wrapper", false, true, false, false},
        {u"Standalone Vellmar", false, false, true, false}, {u"Vellmar AAX Shell", false, false, false, true},
        {u"", false, false, false, false},
    };
    for (const Row& row : rows)
    {
        // A new controller for each row, so no flag can carry over from the previous name.
        LifecycleControllerPtr controller = MakeController();
        TestHostApplication host(row.name);
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        EXPECT_EQ(controller->IsVST2Wrapper(), row.vst2);
        EXPECT_EQ(controller->IsVST3AUWrapper(), row.au);
        EXPECT_EQ(controller->IsStandaloneHost(), row.standalone);
        EXPECT_EQ(controller->IsAAXHost(), row.aax);
        // Derived, not listed: for "VST2 Wrapper " with the blank, all four flags are false and
        // the host must count as plain; for "VST2 Wrapper" one is true and it must not.
        EXPECT_EQ(controller->IsPlainVST3Host(), !(row.vst2 || row.au || row.standalone || row.aax));
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

// The answer to a repeated initialize depends on the host: kResultOk in a plain one, kResultFalse
// in the VST2 wrapper. In both cases a single terminate ends the lifetime.
TEST(BaseController, SecondInitializeInPlainHostChangesNothingAndWrapperIsRefused)
{
    LifecycleControllerPtr plain = MakeController();
    TestHostApplication host(u"Some Host");
    ASSERT_EQ(plain->initialize(&host), kResultOk);
    EXPECT_TRUE(plain->IsInitialized());
    EXPECT_EQ(plain->initialize(&host), kResultOk);
    EXPECT_EQ(plain->terminate(), kResultOk);
    EXPECT_FALSE(plain->IsInitialized());
    // Terminating is a state that outlasts the call: it stays set after terminate returns and is
    // cleared by the next initialize.
    EXPECT_TRUE(plain->IsTerminating());
    EXPECT_EQ(plain->initialize(&host), kResultOk);
    EXPECT_FALSE(plain->IsTerminating());
    EXPECT_EQ(plain->terminate(), kResultOk);

    LifecycleControllerPtr wrapped = MakeController();
    TestHostApplication wrapper(u"VST2 Wrapper");
    ASSERT_EQ(wrapped->initialize(&wrapper), kResultOk);
    EXPECT_EQ(wrapped->initialize(&wrapper), kResultFalse);
    EXPECT_EQ(wrapped->terminate(), kResultOk);
    // Zero here shows that neither repeated initialize was counted: had one been, the single
    // terminate that followed would have left 1.
    EXPECT_EQ(Vellmar::WrapperLib::JuceGuiInstanceCount(), 0u);
}

// A start whose content description is missing or does not load fails; the
// host's terminate that follows succeeds.
TEST(BaseController, AStartWithoutALoadableDescriptionFails)
{
    testsupport::TempFolder folder;
    const std::string broken = folder.path + "/Broken.xml";
    // The stream is a temporary, destroyed at the end of this statement, so the truncated XML is
    // flushed and closed before a controller opens it.
    std::ofstream(broken) << "<vellmar><vst><param name=";
    for (const bool missing : {true, false})
    {
        SCOPED_TRACE(missing ? "no description found" : "a description that does not parse");
        presettest::LoadProductDescription();
        // Held as the test's own type, not through MakeController, because the fields set below
        // are reached through that type.
        std::unique_ptr<presettest::TestController, presettest::ControllerDeleter> controller(
            new presettest::TestController());
        // Both fields are set before initialize, the call under test. The first round has an empty
        // path, the second the path of the truncated file.
        controller->startOnProductDescription = !missing;
        controller->mParamXML = missing ? std::string() : broken;
        TestHostApplication host(u"Host");
        EXPECT_EQ(controller->initialize(&host), kResultFalse);
        EXPECT_FALSE(controller->IsInitialized());
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
    // A failed start leaves nothing behind in the shared count, in either round.
    EXPECT_EQ(Vellmar::WrapperLib::JuceGuiInstanceCount(), 0u);
}

// Follows the count through 2, 1, 1 and 0: each successful initialize adds one, and a terminate
// takes one away only from a controller that is initialised.
TEST(BaseController, GuiIsCountedOverInitialisedControllers)
{
    LifecycleControllerPtr first = MakeController();
    LifecycleControllerPtr second = MakeController();
    TestHostApplication host(u"Host");
    ASSERT_EQ(first->initialize(&host), kResultOk);
    ASSERT_EQ(second->initialize(&host), kResultOk);
    EXPECT_EQ(Vellmar::WrapperLib::JuceGuiInstanceCount(), 2u);
    // Creates the shared image manager, so that the checks below can tell whether it survived the
    // first terminate and went with the last.
    Vellmar::DuveZezorizIdo::VellmarImageManager::GetInstance();  // an editor's images
    EXPECT_EQ(first->terminate(), kResultOk);
    EXPECT_EQ(Vellmar::WrapperLib::JuceGuiInstanceCount(), 1u);
    // A terminate without initialize leaves the other instance counted.
    EXPECT_EQ(first->terminate(), kResultOk);
    EXPECT_EQ(Vellmar::WrapperLib::JuceGuiInstanceCount(), 1u);
    EXPECT_TRUE(Vellmar::DuveZezorizIdo::VellmarImageManager::HasInstance());
    EXPECT_EQ(second->terminate(), kResultOk);
    EXPECT_EQ(Vellmar::WrapperLib::JuceGuiInstanceCount(), 0u);
    // The last one frees the look-and-feel and the image cache.
    EXPECT_FALSE(Vellmar::DuveZezorizIdo::VellmarImageManager::HasInstance());
}

// Releasing an initialised controller must take it out of the count as terminate would. The inner
// block ends its life before the final check.
TEST(BaseController, ReleasedWithoutTerminateLeavesTheGuiCount)
{
    {
        LifecycleControllerPtr controller = MakeController();
        TestHostApplication host(u"Host");
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        EXPECT_EQ(Vellmar::WrapperLib::JuceGuiInstanceCount(), 1u);
    }
    EXPECT_EQ(Vellmar::WrapperLib::JuceGuiInstanceCount(), 0u);
}

// The host type set by the test decides the family, since the host's name is the same in each row.
// Types without a family of their own, such as BitwigStudio and Nuendo here, give 0.
TEST(BaseController, HostFamilyFollowsTheInjectedHostType)
{
    struct Row
    {
        HostType type;
        int32_t family;
    };
    const Row rows[] = {{HostType::AbletonLive7, 1}, {HostType::AppleLogic, 2},      {HostType::FruityLoops, 3},
                        {HostType::Cubase5Bridged, 4}, {HostType::CakewalkSonar, 5}, {HostType::StudioOne, 6},
                        {HostType::ProTools, 7},     {HostType::MainStage, 8},       {HostType::GarageBand, 9},
                        {HostType::Reaper, 10},      {HostType::DigitalPerformer, 11}, {HostType::BitwigStudio, 0},
                        {HostType::Nuendo, 0}};
    for (const Row& row : rows)
    {
        LifecycleControllerPtr controller = MakeController();
        // Set before initialize, so the start already runs under the injected type.
        controller->SetHostTypeForTest(row.type);
        TestHostApplication host(u"Host");
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        EXPECT_EQ(controller->GetHostFamily(), row.family) << static_cast<int>(row.type);
        EXPECT_EQ(controller->IsAbletonLiveHost(), row.family == 1);
        // One host takes no engine output events.
        ASSERT_NE(controller->GetProcessDataManager(), nullptr);
        // DigitalPerformer is the one row that expects false; for the others, those of family 0
        // included, MIDI output stays enabled.
        EXPECT_EQ(controller->GetProcessDataManager()->IsHostMidiOutEnabled(), row.type != HostType::DigitalPerformer)
            << static_cast<int>(row.type);
        controller->terminate();
    }
}

// What initialize fills, terminate empties: units, buses and the slot's instrument fall back to 0,
// and a second initialize on the same object opens the parameter tables again.
TEST(BaseController, InitializeBuildsTheListenerAndTerminateReleasesTheContainers)
{
    LifecycleControllerPtr controller = MakeController();
    TestHostApplication host(u"Host");
    ASSERT_EQ(controller->initialize(&host), kResultOk);
    EXPECT_NE(controller->GetMessageListener(), nullptr);
    // Slot 0 holds the product's instrument as soon as initialize returns; after terminate the
    // same call gives 0.
    EXPECT_EQ(controller->GetSlotInstrumentId(0), BaseController::ProductInstrumentIndex);
    EXPECT_EQ(controller->GetProductInstrumentIndex(), 91u);
    EXPECT_GE(controller->getUnitCount(), 1);
    EXPECT_EQ(controller->getBusCount(Vst::kAudio, Vst::kOutput), 1);
    EXPECT_FALSE(controller->GetParameterNotifier()->IsClosed());
    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(controller->getUnitCount(), 0);
    EXPECT_EQ(controller->getBusCount(Vst::kAudio, Vst::kOutput), 0);
    EXPECT_EQ(controller->GetSlotInstrumentId(0), 0u);
    // The parameter tables are closed until the next initialize.
    EXPECT_TRUE(controller->GetParameterNotifier()->IsClosed());
    ASSERT_EQ(controller->initialize(&host), kResultOk);
    EXPECT_FALSE(controller->GetParameterNotifier()->IsClosed());
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// The undo history exists from construction, without an initialize. Index 0 names the starting
// state and is not a transaction, hence a name at index 0 while the count is 0.
TEST(BaseController, ConstructionCreatesAnEmptyUndoHistory)
{
    LifecycleControllerPtr controller = MakeController();
    Vellmar::WrapperLib::UndoSystem& undo = controller->GetUndoSystem();
    EXPECT_EQ(0, undo.GetTransactionCount());
    EXPECT_EQ("Initial State", undo.GetTransactionName(0));
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_FALSE(undo.IsBusy());
}

TEST(BaseController, PathsComeFromTheModuleName)
{
    LifecycleControllerPtr controller = MakeController();
    // The test program has no content description beside it.
    EXPECT_TRUE(controller->GetParamXML().empty());
    EXPECT_TRUE(controller->GetActionsXML().empty());
    EXPECT_TRUE(controller->GetControllersFile().empty());
    const std::string& accessibility = controller->GetAccessibilityStateFile();
    // Only the tail is compared, because the folder in front of it depends on the machine and its
    // environment.
    EXPECT_EQ(accessibility.substr(accessibility.size() - std::strlen("/Vellmar/AccessibilityState.txt")),
              "/Vellmar/AccessibilityState.txt");
}

// Replaces the first data root the process saw: a controller made under a
// later one (a test's own folder, gone afterwards) wrote into the removed folder.
TEST(BaseController, TheAccessibilityStateLiesUnderTheDataRootOfItsConstruction)
{
    // Two rounds with two folders: a root remembered from the first would still pass round 0 and
    // fail round 1.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const testsupport::TempFolder folder;
        // Declared after the folder and before the controller. Destruction runs backwards, so the
        // controller goes first, then the variable's setting, and the folder last.
        const testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path);
        LifecycleControllerPtr controller = MakeController();
        EXPECT_EQ(controller->GetAccessibilityStateFile(), folder.path + "/Vellmar/AccessibilityState.txt");
    }
}

// Every interface a host or a host extension asks for is answered with a
// reference added and the matching interface pointer.
TEST(BaseController, QueryInterfaceAnswersTheInstrumentsInterfaces)
{
    LifecycleControllerPtr controller = MakeController();
    BaseController* c = controller.get();
    namespace Vst = Steinberg::Vst;
    namespace nks = Vellmar::WrapperLib::nks;
    struct Row
    {
        const char* name;
        // A reference, because TUID is an array type and a member array could not be initialised
        // from another array.
        const TUID& iid;
        const void* expected; // null: not compared (an interface the object holds twice)
    };
    // The casts give the address of each base inside the object. With several bases these differ,
    // so an answer that returned the same pointer for each request would not pass.
    const Row rows[] = {
        {"IMidiMapping", Vst::IMidiMapping::iid, static_cast<Vst::IMidiMapping*>(c)},
        {"INKS1Plugin", nks::INKS1Plugin::iid, static_cast<nks::INKS1Plugin*>(c)},
        {"INKSMetadataPlugin", nks::INKSMetadataPlugin::iid, static_cast<nks::INKSMetadataPlugin*>(c)},
        {"IComponent", Vst::IComponent::iid, static_cast<Vst::IComponent*>(c)},
        {"IAudioProcessor", Vst::IAudioProcessor::iid, static_cast<Vst::IAudioProcessor*>(c)},
        {"IProcessContextRequirements", Vst::IProcessContextRequirements::iid,
         static_cast<Vst::IProcessContextRequirements*>(c)},
        {"IEditController", Vst::IEditController::iid, static_cast<Vst::IEditController*>(c)},
        {"IEditController2", Vst::IEditController2::iid, static_cast<Vst::IEditController2*>(c)},
        {"IUnitInfo", Vst::IUnitInfo::iid, static_cast<Vst::IUnitInfo*>(c)},
        {"IConnectionPoint", Vst::IConnectionPoint::iid, static_cast<Vst::IConnectionPoint*>(c)},
        {"IPluginBase", IPluginBase::iid, nullptr},
        {"FObject", FObject::iid, nullptr},
        {"FUnknown", FUnknown::iid, nullptr},
    };
    // Reads the count through the public calls: with one reference, addRef returns 2, release
    // restores 1, and the result is 2 - 1 = 1.
    auto references = [c] {
        const uint32 count = c->addRef();
        c->release();
        return count - 1;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32 before = references();
        void* object = nullptr;
        ASSERT_EQ(c->queryInterface(row.iid, &object), kResultOk);
        ASSERT_NE(object, nullptr);
        if (row.expected != nullptr) {
            EXPECT_EQ(object, row.expected);
        }
        EXPECT_EQ(references(), before + 1);
        // Gives back the reference queryInterface added, so each row starts from the same count
        // and the object still goes with the smart pointer.
        c->release();
    }
    void* object = nullptr;
    // An interface the controller does not implement is answered with kNoInterface.
    EXPECT_EQ(c->queryInterface(Vst::IAttributeList::iid, &object), kNoInterface);
}

} // namespace
