/*
 * Checks that the slider factory picks a feature set by its type name, and that two joined
 * features each answer their own query. The first test builds one XML element per pair of view and
 * type, passes it to CreateSlider with a fake parameter bank, and reads both names back from the
 * slider. The second composes a slider directly from two feature classes, sets up the bank,
 * builds, then queries the result.
 */
#include "duvezezorizido/src/widgets/sliders/Sliders.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/features/WithDiscretization.h"
#include "duvezezorizido/src/widgets/sliders/features/WithMappedSensitivity.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// Every parameter a feature of these sets asks for, by title; 5 is an
// 8-byte data parameter.
constexpr const char* kTitledParams =
    R"(<multiple_params param="1" title="main"/><multiple_params param="2" title="constrain-upper"/>)"
    R"(<multiple_params param="3" title="Switch"/><multiple_params param="4" title="secondary"/>)"
    R"(<multiple_params param="5" title="highlighted-region"/><multiple_params param="6" title="sum-base"/>)"
    R"(<multiple_params param="7" title="sum-offset"/><multiple_params param="8" title="mouse-down-param"/>)";

TEST(SliderFeatureSets, TheTypeNamesBuildTheirFeatureSets)
{
    for (const char* view : {"slider", "softbar"})
    for (const char* type : {"constrained", "customreset", "discretized", "discretizedmappedsensitivity", "highlight",
                             "mapped_sensitivity", "mousedownparam", "mouseupnotifier", "parametersum", "switch"}) {
        // A failed ASSERT ends the whole test, not just this pass, so the trace is what names the
        // pair that stopped it.
        SCOPED_TRACE(testing::Message() << view << " " << type);
        // Locals are destroyed in reverse order, so the slider, declared last, goes before the
        // document, shared data, generator and bank it was built from.
        FakeBank bank;
        FakeGenerator generator(bank);
        bank[5].isData = true;
        bank[5].data = RegionBytes(-1.0f, -1.0f);
        DeclarativeUI::SShared shared;
        shared.parameterControllerGenerator = &generator;
        shared.getParamId = [](const std::string&, const std::string& name, bool&) {
            return static_cast<uint32_t>(std::stoul(name));
        };
        const auto document = xml_tools::CreateDocumentFromString(
            std::string(R"(<slider view=")") + view + R"(" param="1" type=")" + type + R"(">)" + kTitledParams + "</slider>",
            false);
        std::unique_ptr<ISlider> slider;
        ASSERT_NO_THROW(slider = CreateSlider(document->root, "s", nullptr, shared));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetTypeName(), type);
        EXPECT_EQ(slider->GetViewName(), view);
    }
}

TEST(SliderFeatureSets, TwoFeaturesAnswerInTheirOrder)
{
    // Discretization answers the drag value, mapped sensitivity the
    // sensitivity, in the one set that joins them.
    ComposedSlider<WithDiscretization, WithMappedSensitivity> slider;
    slider.bank[1].mapping = Linear(0.0f, 100.0f);
    ASSERT_EQ(slider.Build(R"(<slider param="1" steps="5" min-sensitivity="0.01" max-sensitivity="0.01"/>)"), "");
    // 0.5 plus 0.13 is 0.63, just past 0.625, the midpoint between the grid values 0.5 and 0.75
    // that five steps over 0..1 give.
    EXPECT_NEAR(slider->ComputeDragValue(0.5f, 0.13f, -1).value, 0.75f, 1e-6f);
    // Both ends are 0.01, so the expected value does not depend on where the parameter stands
    // between them.
    EXPECT_NEAR(slider->GetSensitivityOverride(MouseAt(*slider, {5, 5}), -1), 0.01f, 1e-7f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
