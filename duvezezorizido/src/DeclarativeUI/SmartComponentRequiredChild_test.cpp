/*
 * Looks up children through GetRequiredChildAs on a small tree and checks the match, both failure
 * messages and the source text of the exception.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponentRequiredChild.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct TypedChild : SmartComponent
{
    using SmartComponent::SmartComponent;
};

TEST(SmartComponentRequiredChild, FindsOnlyADirectChildOfTheType)
{
    SmartComponent root("Root");
    root.AddSmartChild(std::make_unique<TypedChild>("Typed"));
    root.AddSmartChild(std::make_unique<SmartComponent>("Plain"));
    // Deep hangs below Holder, so a lookup from root that also searched grandchildren would find
    // it and break the two Deep expectations.
    auto holder = std::make_unique<SmartComponent>("Holder");
    holder->AddSmartChild(std::make_unique<TypedChild>("Deep"));
    root.AddSmartChild(std::move(holder));

    EXPECT_EQ(GetRequiredChildAs<TypedChild>(root, "Typed").GetComponentName(), "Typed");
    const auto message = [&](const std::string& name, const std::string& text) {
        return testsupport::ThrownMessage([&] { GetRequiredChildAs<TypedChild>(root, name, text); });
    };
    // The caller's text replaces the message only when the child is missing; on a type mismatch it
    // is dropped.
    EXPECT_EQ(message("Plain", "ignored"), "[SmartComponent] Mandatory child Plain was found but didn't have the expected type");
    EXPECT_EQ(message("Deep", ""), "[SmartComponent] Mandatory child Deep not found");
    EXPECT_EQ(message("Deep", "No key template"), "No key template");
    // The name and 432 are literals passed to the throw, so moving the template within its header
    // leaves this text unchanged.
    EXPECT_EQ(testsupport::ThrownSource([&] { GetRequiredChildAs<TypedChild>(root, "Plain"); }),
              "(Vellmar::DuveZezorizIdo::DeclarativeUI::SmartComponent::GetRequiredChildAs:432)");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
