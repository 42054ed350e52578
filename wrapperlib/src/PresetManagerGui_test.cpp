// The GUI builders the preset manager reaches through its controller.
#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include <gtest/gtest.h>

using namespace GuiBindingTesting;

namespace Vellmar::WrapperLib {
namespace {

TEST(PresetManagerGui, TheMainBuilderIsTheControllersAndNewBuildersAreThePluginsOwn)
{
    GuiControllerPtr controller = MakeGuiController({2});
    PresetManager manager(*controller);
    // Slot 0 has no builder yet, and the getter answers null without creating one.
    EXPECT_EQ(manager.GetMainUIBuilder(), nullptr);

    DuveZezorizIdo::SmartComponent root("Root");
    // The new builder belongs to the caller and is not entered in a slot record.
    const std::unique_ptr<DuveZezorizIdo::UIBuilder> builder = manager.CreateUIBuilder(2, nullptr, &root);
    ASSERT_NE(dynamic_cast<ZevevUIBuilder*>(builder.get()), nullptr);
    EXPECT_EQ(builder->GetSlot(), 2);
    EXPECT_EQ(builder->GetRootComponent(), &root);

    controller->mSlotRecords[0].mUIBuilder = MakeZevevUIBuilder(*controller, 0, &root);
    EXPECT_EQ(manager.GetMainUIBuilder(), controller->mSlotRecords[0].mUIBuilder.get());
    // This builder was made over root, which is destroyed before the controller because it was
    // declared later. Resetting it here keeps the builder from outliving its root component.
    controller->mSlotRecords[0].mUIBuilder.reset();
}

} // namespace
} // namespace Vellmar::WrapperLib
