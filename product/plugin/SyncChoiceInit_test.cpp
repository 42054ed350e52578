// The product's "sync_choice_init" element through the product controller:
// the factory makes the behaviour for that exact name, and the choice follows
// the listened parameter only while content is being loaded.
#include "product/plugin/KestrolynController.h"
#include "product/plugin/SyncChoiceInit.h"

#include "wrapperlib/src/PresetTestController_test.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace presettest;
using Vellmar::Kestrolyn::KestrolynController;

class SyncChoiceController : public ProductDescribed<KestrolynController>
{
public:
    using BaseController::mActionsXML;
    using BaseController::mPresetLoading;
    using BaseController::mRestoringState;
};

struct SyncChoiceReleaser
{
    void operator()(SyncChoiceController* controller) const
    {
        controller->terminate();
        controller->release();
    }
};

// Counts the writes a parameter's listeners hear.
class WriteCounter : public IParamListener
{
public:
    void ParamChangedNotification(uint32_t, const ::ParamValue& value, int32_t) override
    {
        written.push_back(value.GetFloat());
    }
    std::vector<float> written;
};

class SyncChoiceInitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadProductDescription();
        controller.reset(new SyncChoiceController());
        ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
        controller->GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(kProductInstrumentId));
        rate = ProductParamId("Arp_RateSyncedType");
        sync = ProductParamId("Arp_MidiSync");
    }

    // Loads slot 0's actions from a fixture file holding the given elements.
    // The pair below is a fixture over two of the product's parameters (a
    // five-item list and an Off/On choice); the product's own actions file
    // declares no such element.
    void LoadActions(const std::string& elements)
    {
        const std::string path = folder.MakeFile("fixture_actions.xml", "<rootnode>" + elements + "</rootnode>");
        controller->mActionsXML = path;
        controller->LoadActionsXML(0, "", *controller);
    }
    void LoadPair() { LoadActions(R"(<sync_choice_init vst-param="Arp_RateSyncedType" choice-param="Arp_MidiSync"/>)"); }
    size_t ProductActionCount() { return controller->GetSlotRecord(0, false).mParamActions.size(); }
    // Silent edits (origins 1 and 4) store without telling the listeners; the
    // end of a load tells them the stored value with that origin.
    void Edit(uint32_t id, float value, int32_t origin = 0)
    {
        controller->PerformEdit(origin, id, ::ParamValue(value));
        if (origin == 1 || origin == 4)
            controller->GetParamObject(id)->NotifyStoredValue(origin);
    }
    float Value(uint32_t id) { return controller->GetParameterRegistry()->GetParamValue(id); }
    // Sets the choice to a value the behaviour would not write, unheard.
    void Preset(float choice) { Edit(sync, choice, 2); }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    TestHostApplication host;
    std::unique_ptr<SyncChoiceController, SyncChoiceReleaser> controller;
    uint32_t rate = 0;
    uint32_t sync = 0;
};

TEST_F(SyncChoiceInitTest, OnlyTheExactElementNameMakesTheBehaviour)
{
    const size_t before = ProductActionCount();
    for (const char* name : {"Sync_Choice_Init", "sync_choice_init_", "SYNC_CHOICE_INIT"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(LoadActions(std::string("<") + name
                                 + R"( vst-param="Arp_RateSyncedType" choice-param="Arp_MidiSync"/>)"),
                     std::exception);
        EXPECT_EQ(ProductActionCount(), before);
    }
    LoadPair();
    EXPECT_EQ(ProductActionCount(), before + 1);
}

TEST_F(SyncChoiceInitTest, MissingAttributesAreRefused)
{
    EXPECT_THROW(LoadActions(R"(<sync_choice_init choice-param="Arp_MidiSync"/>)"), Vellmar::CException);
    EXPECT_THROW(LoadActions(R"(<sync_choice_init vst-param="Arp_RateSyncedType"/>)"), Vellmar::CException);
}

TEST_F(SyncChoiceInitTest, APresetLoadSetsTheChoiceOnceForEachState)
{
    LoadPair();
    WriteCounter counter;
    controller->RegisterParamListener(sync, &counter);

    controller->mPresetLoading = true;
    Edit(rate, 0.3f, 2);
    EXPECT_EQ(counter.written, std::vector<float>{1.0f});
    EXPECT_FLOAT_EQ(Value(sync), 1.0f);
    // Still on: nothing more is written.
    Edit(rate, 0.7f, 2);
    EXPECT_EQ(counter.written, std::vector<float>{1.0f});
    // Back to the first item: off.
    Edit(rate, 0.0f, 2);
    EXPECT_EQ(counter.written, (std::vector<float>{1.0f, 0.0f}));
    controller->mPresetLoading = false;
}

TEST_F(SyncChoiceInitTest, EveryLoadingStateAndSilentOriginQualifies)
{
    struct Case
    {
        const char* name;
        std::function<void(bool)> set;
        int32_t origin;
    };
    const std::vector<Case> cases = {
        {"state restore", [this](bool on) { controller->mRestoringState = on; }, 2},
        {"busy slot", [this](bool on) { controller->GetMutableSlotRecord(1, false).busy = on; }, 2},
        {"silent origin 1", [](bool) {}, 1},
        {"silent origin 4", [](bool) {}, 4},
    };
    LoadPair();
    float expected = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice starts opposite to what the listened value asks for.
        Preset(1.0f - expected);
        c.set(true);
        Edit(rate, expected > 0.0f ? 0.5f : 0.0f, c.origin);
        c.set(false);
        EXPECT_FLOAT_EQ(Value(sync), expected);
        expected = 1.0f - expected;
    }
}

TEST_F(SyncChoiceInitTest, AUserEditLeavesTheChoice)
{
    LoadPair();
    WriteCounter counter;
    controller->RegisterParamListener(sync, &counter);
    for (int32_t origin : {0, 2, 3, 5, 11}) {
        SCOPED_TRACE(origin);
        Edit(rate, 0.6f, origin);
        Edit(rate, 0.0f, origin);
    }
    EXPECT_TRUE(counter.written.empty());
    EXPECT_FLOAT_EQ(Value(sync), 0.0f);
}

TEST_F(SyncChoiceInitTest, TheFirstQualifyingChangeAlwaysWrites)
{
    LoadPair();
    Preset(1.0f);
    // Off is the first value computed: it is written although no "on" came before.
    controller->mRestoringState = true;
    Edit(rate, 0.0f, 2);
    controller->mRestoringState = false;
    EXPECT_FLOAT_EQ(Value(sync), 0.0f);
}

} // namespace
