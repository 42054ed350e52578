// The unison constrainer on the instrument's own "UnisonOn" and
// "UnisonVoiceNb", read through the editor's parameter controllers, with
// poly mode and poly voices parameters of the test's own (the instrument has
// none).
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/Params/ProductTables_test.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/UnisonPolyConstrainer.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
using namespace Vellmar::WrapperLib;

// The action's XML in the test spells these ids out as decimal text ("900000" and "900001"), so a
// change here has to be made there too.
constexpr int32_t kUnisonBindingPolyMode = 900000;
constexpr int32_t kUnisonBindingPolyVoices = 900001;

// A controller brought by hand to the state the test needs: slot 0 names the product's instrument,
// that instrument's parameters exist, and edits go to the recording handler.
class UnisonBindingController : public BaseController
{
public:
    UnisonBindingController()
    {
        mSlotRecords[0].mInstrumentId = kProductInstrumentId;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kProductInstrumentId));
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        mInitialized = true;
        setComponentHandler(&handler);
    }
    // The handler is a member of this class and is gone before the base destructor runs, so the
    // base must let go of its pointer here.
    ~UnisonBindingController() override { setComponentHandler(nullptr); }

    EditTesting::RecordingHandler handler;
};

// The controller is reference counted, so the smart pointer gives up the reference that came with
// new instead of deleting the object.
struct UnisonBindingControllerDeleter
{
    void operator()(UnisonBindingController* controller) const { controller->release(); }
};

// The instrument's parameters through the editor's builder, the two
// fixture parameters through a fake model.
struct UnisonBindingGenerator : Dz::DeclarativeUI::IParameterControllerGenerator
{
    using Controller = Dz::DeclarativeUI::IParameterController;

    std::unique_ptr<Controller> CreateParameterController(int32_t id, Dz::SmartComponent* component,
                                                          Dz::IViewControlled* view) override
    {
        if (id == kUnisonBindingPolyMode || id == kUnisonBindingPolyVoices)
            return std::make_unique<Dz::widgettest::FakeController>(id, fixture, view);
        return builder->CreateParameterController(id, component, view);
    }
    // Borrowed: it must be set before a controller is asked for and must live as long as this
    // generator.
    ZevevUIBuilder* builder = nullptr;
    Dz::widgettest::FakeModel fixture;
};

class UnisonPolyConstrainerBinding : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(LoadProductTablesAfresh(), 1); }
};

TEST_F(UnisonPolyConstrainerBinding, TheInstrumentsUnisonLimitsThePolyphony)
{
    // Declared first and so destroyed last, after the builder and the action that work on it.
    std::unique_ptr<UnisonBindingController, UnisonBindingControllerDeleter> controller(new UnisonBindingController());
    Dz::SmartComponent root("Root");
    std::unique_ptr<ZevevUIBuilder> builder = MakeZevevUIBuilder(*controller, 0, &root);
    builder->shared.rootComponent = &root;
    UnisonBindingGenerator generator;
    generator.builder = builder.get();
    // A normalized value picks item value * (items - 1): with 2 items 1.0 is item 1, with 10 items
    // 8/9 is item 8.
    generator.fixture.params[kUnisonBindingPolyMode].items = 2;
    generator.fixture.params[kUnisonBindingPolyVoices].items = 10;
    // In place before CreateAction, so that the action's parameter ids are resolved by the
    // generator and the two fixture ids reach the fake model.
    builder->shared.parameterControllerGenerator = &generator;

    const auto document = xml_tools::CreateDocumentFromString(
        R"(<unisonpolyconstrainer title="Constrainer" param="900000"><multiple_params param="UnisonVoiceNb"/>)"
        R"(<multiple_params param="900001"/><multiple_params param="UnisonOn"/></unisonpolyconstrainer>)",
        false);
    std::unique_ptr<Dz::ISmartComponentListener> action =
        builder->CreateAction(document->root, "unisonpolyconstrainer", "Constrainer");
    auto* constrainer = dynamic_cast<Dz::UnisonPolyConstrainer*>(action.get());
    ASSERT_NE(constrainer, nullptr);
    // The instrument's items "2" to "8".
    EXPECT_EQ(constrainer->GetUnisonList(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    // -1 stands for "no signal yet", so the comparisons with 0 and 1 below also prove that each of
    // the ten positions was signalled.
    std::vector<int> disabled(10, -1);
    constrainer->GetSignalAs<void(int, int)>("DisableItem")->connect([&](int position, int on) {
        disabled.at(static_cast<size_t>(position)) = on;
    });

    const auto unisonOn = InstrumentParamDesc::FindParamByName(kProductInstrumentId, "UnisonOn");
    const auto voices = InstrumentParamDesc::FindParamByName(kProductInstrumentId, "UnisonVoiceNb");
    ASSERT_TRUE(unisonOn && voices);
    generator.fixture.Set(kUnisonBindingPolyMode, 1.0f);
    generator.fixture.Set(kUnisonBindingPolyVoices, 8.0f / 9.0f); // 16 voices
    // Seven items, "2" to "8", make six steps: 2/6 is index 2, which is "4". Unison is still off
    // at this point; the next line switches it on and brings the limit into force.
    ASSERT_EQ(controller->setParamNormalized(*voices, 2.0 / 6.0), Steinberg::kResultOk); // "4"
    ASSERT_EQ(controller->setParamNormalized(*unisonOn, 1.0), Steinberg::kResultOk);
    EXPECT_EQ(constrainer->GetUnisonVoices(), 4);
    EXPECT_TRUE(constrainer->IsUnisonOn());
    EXPECT_EQ(constrainer->GetPolyVoices(), 8);
    EXPECT_FLOAT_EQ(generator.fixture.Value(kUnisonBindingPolyVoices), 7.0f / 9.0f);
    // Positions 8 and 9 are barred, so position 7, worth 8 voices, is the highest one left, which
    // agrees with the value 7/9 above.
    EXPECT_EQ(disabled, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));

    // Switching unison off has to bring back the 16 voices chosen earlier, not leave the parameter
    // at the limited 8.
    ASSERT_EQ(controller->setParamNormalized(*unisonOn, 0.0), Steinberg::kResultOk);
    EXPECT_EQ(constrainer->GetPolyVoices(), 16);
    EXPECT_FLOAT_EQ(generator.fixture.Value(kUnisonBindingPolyVoices), 8.0f / 9.0f);
    EXPECT_EQ(disabled, std::vector<int>(10, 0));
    // The action ends while the vector its signal handler captured by reference is still alive;
    // left to the end of the scope, it would outlive that vector.
    action.reset();
}

} // namespace
