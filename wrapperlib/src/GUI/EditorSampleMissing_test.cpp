// The editor's sample-missing popup hears the slots' samples managers: the
// managers present when the editor opens report their samples at once, and a
// manager a slot load brings while the editor is open joins the popup.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/TestHostApplication_test.h"

#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/StubParam_test.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include "duvezezorizido/src/dialogs/SampleMissingPopup.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace Steinberg;
namespace Dz = Vellmar::DuveZezorizIdo;
using Vellmar::WrapperLib::BaseController;
using Vellmar::WrapperLib::IParamListener;
using Vellmar::WrapperLib::ParamDescriptor;
using Vellmar::WrapperLib::ParamInterface;
using Vellmar::WrapperLib::SamplesManager;
using Vellmar::WrapperLib::StubParam;

constexpr uint32_t kSamplesInstrument = 91;
// The sample parameter's id is also the sample id that the popup's rows carry, so a row can be
// matched to the parameter it came from.
constexpr uint32_t kSampleParam = 100;
constexpr uint32_t kPathParam = 101;

// The popup starts with hide="1", so a visible popup in a test means that a report of a missing
// sample opened it.
constexpr const char* kMissingGui = R"(<?xml version="1.0"?>
<rootnode>
  <resolutions><resolution name="100%" w="600" h="400"/></resolutions>
  <components x="0" y="0" w="600" h="400">
    <sample-missing-popup title="SampleMissingPopup" x="0" y="0" w="512" h="100" hide="1">
      <label title="SampleMissingPopup Top" x="0" y="0" w="512" h="60"/>
      <label title="SampleMissingPopup Bottom" x="0" y="60" w="512" h="40">
        <ibutton title="SampleMissingPopup Ok Button" x="216" y="5" w="80" h="30"/>
      </label>
    </sample-missing-popup>
  </components>
</rootnode>)";

// The parameters a samples manager keeps: one sample record and its path.
class SampleParams : public Vellmar::WrapperLib::IParamManager
{
public:
    // Edits land in the map and nobody is told. A key exists only after something wrote it, which
    // lets a test prove that no edit of the path parameter came through by counting that key.
    bool PerformEdit(int32_t, uint32_t id, const ::ParamValue& value) override
    {
        values[id] = value;
        return true;
    }
    // An id that was never written and a value held as a float both give nullopt. Data comes back
    // with its stored size, so zero bytes inside an encoded sample don't cut it short.
    std::optional<std::string> GetParamData(uint32_t id) override
    {
        const auto found = values.find(id);
        if (found == values.end() || found->second.IsFloat())
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(found->second.GetData()), found->second.GetSize());
    }
    void SetParamValueDirect(uint32_t id, float value) override { values[id] = ::ParamValue(value); }
    // The listener is dropped and each caller gets the same stub parameter. A manager therefore
    // hears nothing when a value changes here; a test that alters a sample under an open editor
    // has to call ReportSampleStatuses itself.
    ParamInterface& RegisterParamListener(uint32_t, IParamListener*) override { return param; }
    const ParamDescriptor& GetParamDescriptor(uint32_t) override { return descriptor; }
    // Tokens start at 1 and RegisterController draws from the same counter, so an origin token and
    // a controller token of one instance don't coincide.
    int32_t TakeOriginToken() override { return ++token; }
    int32_t RegisterController(uint32_t, IParamListener*) override { return TakeOriginToken(); }
    void UnregisterController(uint32_t, IParamListener*) override {}
    bool HasPresetManager() const override { return true; }
    std::optional<std::string> GetPresetBrowserContentFolder() const override { return std::string(); }
    std::string GetInstrumentName(uint32_t, bool) const override { return "Kestrolyn One"; }

    // Writes the encoded record straight into the map, past PerformEdit. The path is relative to
    // the samples folder given to the manager: "Drums/snare.wav" shows up in the popup as a path
    // ending in "/Samples/Drums/snare.wav".
    void SetSample(const std::string& relativePath)
    {
        Dz::ISamplesManager::AudioSample sample(relativePath, 0);
        sample.folderIndex = 0;
        const std::string bytes = Dz::EncodeAudioSample(sample);
        values[kSampleParam] = ::ParamValue(bytes.data(), bytes.size());
    }

    std::map<uint32_t, ::ParamValue> values;
    ParamDescriptor descriptor;
    StubParam param;
    int32_t token = 0;
};

class SampleEditorController : public BaseController
{
public:
    void UseGui(const std::string& file) { mGUIXML = file; }
    // Hands out the slot's own pointer, so a test can assign or reset it in place. The alternate
    // record is the one that ExchangeSlotRecords brings in: a manager stored with alternate true
    // is found under false afterwards.
    std::shared_ptr<SamplesManager>& Manager(uint32_t slot, bool alternate)
    {
        return GetMutableSlotRecord(slot, alternate).mSamplesManager;
    }
    using BaseController::ExchangeSlotRecords;
    Vellmar::WrapperLib::SlotRecord& Record(uint32_t slot) { return GetMutableSlotRecord(slot, false); }
};

// The controller is reference counted, so it is released, not deleted, and terminate has to come
// first while the object is still sure to exist.
struct SampleControllerDeleter
{
    void operator()(BaseController* controller) const
    {
        controller->terminate();
        controller->release();
    }
};

struct SampleViewReleaser
{
    void operator()(IPlugView* view) const
    {
        if (view != nullptr)
            view->release();
    }
};

class EditorSampleMissing : public ::testing::Test
{
protected:
    EditorSampleMissing() : dataRoot("KESTROLYN_DATA_ROOT", folder.path) {}

    // The resources copy and the Samples folder are made before the controller initialises.
    // Drums/kick.wav is the one sample on disk, so tests name it for a sample that is found and
    // other names for missing ones; its four bytes are enough to count as found.
    void SetUp() override
    {
        previousResources = testsupport::UseBundleResourcesCopy(folder);
        samplesFolder = folder.MakeFolder("Samples");
        folder.MakeFile("Samples/Drums/kick.wav", "RIFF");
        controller.reset(new SampleEditorController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        controller->UseGui(folder.MakeFile("gui/sample_gui.xml", kMissingGui));
    }
    // The view goes before the controller that created it. The resources folder belongs to a
    // process-wide singleton, so the earlier value is put back for the tests that follow.
    void TearDown() override
    {
        view.reset();
        controller.reset();
        Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    // The manager keeps working through the address of params, so params must outlive it. The
    // result is neither stored in a slot nor registered with the popup; the caller does that.
    std::shared_ptr<SamplesManager> MakeManager(SampleParams& params)
    {
        return std::make_shared<SamplesManager>(std::vector<uint32_t>{kSampleParam}, std::vector<uint32_t>{kPathParam},
                                                samplesFolder, &params, kSamplesInstrument);
    }
    // Can be called again after view.reset(). The builder's error text is checked so that a broken
    // layout is reported here and not as a puzzling popup failure later.
    void OpenEditor()
    {
        view.reset(controller->createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(controller->GetBuilderErrorText(0), "");
        ASSERT_NE(controller->FindSampleMissingPopup(), nullptr);
    }

    // Must stay above dataRoot, whose constructor reads folder.path: members are built in the
    // order they are declared.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    Vellmar::WrapperLib::TestHostApplication host;
    std::string previousResources;
    std::string samplesFolder;
    // The managers' parameters outlive the controller that owns the managers.
    SampleParams mainParams;
    SampleParams oldPartParams;
    SampleParams partParams;
    // Members are destroyed in reverse order, so the view goes first, then the controller, and the
    // host and the parameters they use go last.
    std::unique_ptr<SampleEditorController, SampleControllerDeleter> controller;
    std::unique_ptr<IPlugView, SampleViewReleaser> view;
};

// The registration from the preset loader's worker.
class EditorSampleMissingThreaded : public EditorSampleMissing
{
};

} // namespace

TEST_F(EditorSampleMissing, OpeningTheEditorShowsTheMissingSamples)
{
    mainParams.SetSample("Drums/snare.wav");
    controller->Manager(0, false) = MakeManager(mainParams);
    OpenEditor();

    Dz::SampleMissingPopup& popup = *controller->FindSampleMissingPopup();
    EXPECT_EQ(popup.GetRegistrationCount(), 1u);
    ASSERT_EQ(popup.GetRows().size(), 1u);
    EXPECT_EQ(popup.GetRows()[0].sampleId, static_cast<int32_t>(kSampleParam));
    const std::string& expected = popup.GetRows()[0].path;
    EXPECT_TRUE(expected.ends_with("/Samples/Drums/snare.wav")) << expected;
    EXPECT_EQ(popup.GetRowTextBox(0).GetText(), expected);
    EXPECT_EQ(popup.GetRowButton(0).GetText(), "Locate");
    EXPECT_TRUE(popup.isVisible());
    // Opening the editor only reports: the engine's path parameter is untouched.
    EXPECT_EQ(mainParams.values.count(kPathParam), 0u);

    // A sample found again removes the row and closes the popup.
    mainParams.SetSample("Drums/kick.wav");
    // The same manager now finds kick.wav on disk, and this report is what takes its row away.
    controller->Manager(0, false)->ReportSampleStatuses();
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(EditorSampleMissing, APartLoadWithTheEditorOpenRegistersItsManager)
{
    mainParams.SetSample("Drums/kick.wav");
    controller->Manager(0, false) = MakeManager(mainParams);
    oldPartParams.SetSample("Drums/gone.wav");
    controller->Manager(1, false) = MakeManager(oldPartParams);
    OpenEditor();
    Dz::SampleMissingPopup& popup = *controller->FindSampleMissingPopup();
    EXPECT_EQ(popup.GetRegistrationCount(), 2u);
    // Two managers but one row: slot 0's kick.wav exists, and only slot 1's gone.wav is missing.
    ASSERT_EQ(popup.GetRows().size(), 1u);

    // The loaded part's manager takes the old one's place: the old rows go.
    partParams.SetSample("Drums/snare.wav");
    controller->Manager(1, true) = MakeManager(partParams);
    SamplesManager* loaded = controller->Manager(1, true).get();
    controller->ExchangeSlotRecords(1);
    ASSERT_EQ(controller->Manager(1, false).get(), loaded);
    // The count stays at 2 because one manager left as the other joined. There is no row yet
    // although snare.wav is missing, since the exchange registers the new manager without asking
    // it for a report.
    EXPECT_EQ(popup.GetRegistrationCount(), 2u);
    EXPECT_TRUE(popup.GetRows().empty());

    // The new manager's reports reach the popup.
    loaded->ReportSampleStatuses();
    ASSERT_EQ(popup.GetRows().size(), 1u);
    EXPECT_TRUE(popup.GetRows()[0].path.ends_with("/Samples/Drums/snare.wav")) << popup.GetRows()[0].path;
}

TEST_F(EditorSampleMissing, ANewManagerWithoutAnOpenEditorWaitsForTheEditor)
{
    // Built once and kept while no view is open.
    OpenEditor();
    view.reset();
    // The popup outlives the view, so this reference stays good across the close and the
    // reopening; the address comparison below confirms it.
    Dz::SampleMissingPopup& popup = *controller->FindSampleMissingPopup();
    controller->Manager(0, false) = MakeManager(mainParams);
    controller->RegisterNewSamplesManager(controller->Manager(0, false));
    EXPECT_EQ(popup.GetRegistrationCount(), 0u);

    // The reopened editor takes the managers stored meanwhile.
    mainParams.SetSample("Drums/snare.wav");
    OpenEditor();
    EXPECT_EQ(&popup, controller->FindSampleMissingPopup());
    EXPECT_EQ(popup.GetRegistrationCount(), 1u);
    EXPECT_EQ(popup.GetRows().size(), 1u);
}

TEST_F(EditorSampleMissingThreaded, ALoaderThreadHandsTheRegistrationToTheMessageThread)
{
    OpenEditor();
    Dz::SampleMissingPopup& popup = *controller->FindSampleMissingPopup();
    std::shared_ptr<SamplesManager> manager = MakeManager(partParams);
    std::thread loader([&] { controller->RegisterNewSamplesManager(manager); });
    loader.join();
    // Joining the worker runs no messages, so the registration is still waiting in the queue here.
    EXPECT_EQ(popup.GetRegistrationCount(), 0u);
    // Up to 100 rounds of 10 ms, about one second at most, ending as soon as the registration
    // arrives.
    for (int round = 0; round < 100 && popup.GetRegistrationCount() == 0; ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(popup.GetRegistrationCount(), 1u);
    // This drops the last owner. The count falls at once, so neither the popup nor the completed
    // hand-over keeps the manager alive.
    manager.reset();
    EXPECT_EQ(popup.GetRegistrationCount(), 0u);
}

namespace {

// Where a samples manager's listeners were told of its replacement and its deletion.
struct SampleThreadProbe : Dz::ISamplesManager::IListener
{
    void OnSampleStatus(uint32_t, uint32_t, const std::string&) override {}
    void OnSamplesManagerDeleted(Dz::ISamplesManager*) override { deletedOn = Where(); }
    void SamplesManagerReplaced(Dz::ISamplesManager*, Dz::ISamplesManager*) override { replacedOn = Where(); }
    // Gives a word and not a flag, so that an empty string can mean that the call has not come.
    static std::string Where()
    {
        return juce::MessageManager::getInstance()->isThisTheMessageThread() ? "message" : "worker";
    }
    std::string deletedOn;
    std::string replacedOn;
};

} // namespace

// A slot load on the preset loader's worker lets go of the old part's manager:
// the popup hears of its replacement and deletion on the message thread, and
// keeps its rows until then.
TEST_F(EditorSampleMissingThreaded, ALoaderThreadReleasesTheOldManagerOnTheMessageThread)
{
    // After "exchange" the new part's manager stands beside slot 0's, which makes 2, and the
    // listeners hear of a replacement. After "clear" slot 0's manager is alone, which makes 1, and
    // with no successor the replacement call never comes, hence the empty string.
    const struct
    {
        const char* operation;
        size_t registrations;
        const char* replacedOn;
    } cases[] = {{"exchange", 2u, "message"}, {"clear", 1u, ""}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.operation);
        mainParams.SetSample("Drums/kick.wav");
        controller->Manager(0, false) = MakeManager(mainParams);
        oldPartParams.SetSample("Drums/gone.wav");
        controller->Manager(1, false) = MakeManager(oldPartParams);
        OpenEditor();
        Dz::SampleMissingPopup& popup = *controller->FindSampleMissingPopup();
        ASSERT_EQ(popup.GetRows().size(), 1u);
        SampleThreadProbe probe;
        // Added after the editor has opened. The manager holds a plain pointer to the probe, so
        // the wait below must see the deletion before the probe leaves scope.
        controller->Manager(1, false)->AddListener(&probe);
        partParams.SetSample("Drums/kick.wav");
        controller->Manager(1, true) = MakeManager(partParams);

        std::thread loader([&] {
            if (std::string(row.operation) == "exchange")
                controller->ExchangeSlotRecords(1);
            else
                controller->Record(1).ClearForReload();
        });
        loader.join();
        // The worker has finished and still nothing was deleted, so the last release was passed on
        // and not carried out there. The join also makes it proper to read the probe from this
        // thread.
        EXPECT_EQ(probe.deletedOn, "");
        // Waits for the deletion because both cases end with it; waiting for the replacement would
        // run out the full second in the "clear" case.
        for (int round = 0; round < 100 && probe.deletedOn.empty(); ++round)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        EXPECT_EQ(probe.replacedOn, row.replacedOn);
        EXPECT_EQ(probe.deletedOn, "message");
        EXPECT_TRUE(popup.GetRows().empty());
        EXPECT_EQ(popup.GetRegistrationCount(), row.registrations);
        view.reset();
        // In the "clear" case the alternate record still holds the manager that was never
        // exchanged in; emptying it leaves nothing over from this round.
        controller->Manager(1, true).reset();
    }
}
