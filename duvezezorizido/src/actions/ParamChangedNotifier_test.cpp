/*
 * Builds a notifier from an XML string, changes parameter 3 in a fake model and counts the signals
 * that come out. The fixture connects the counter during construction, so each later change is
 * seen. The end of the quiet time is played by calling timerCallback directly, so no test sleeps.
 */
#include "duvezezorizido/src/actions/ParamChangedNotifier.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A notifier made by the builder's action factory, counting its signals.
struct ParamChangedNotifierBuild
{
    explicit ParamChangedNotifierBuild(const std::string& element)
        : tree(""), document(xml_tools::CreateDocumentFromString(element, false))
    {
        // Set before CreateAction, so the fake generator is in place when the action is made.
        tree.builder.shared.parameterControllerGenerator = &generator;
        action = tree.builder.CreateAction(document->root, "param_changed_notifier", "Notifier");
        // Null if the factory gives another type; the tests assert on it before they use it.
        notifier = dynamic_cast<ParamChangedNotifier*>(action.get());
        if (notifier != nullptr)
            notifier->GetSignalAs<void()>("oneParamChanged")->connect([this] { ++emitted; });
    }
    // Members are destroyed in reverse order, so the action goes before the document, the tree and
    // the generator it was built with.
    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    ParamChangedNotifier* notifier = nullptr;
    int emitted = 0;
};

} // namespace

TEST(ParamChangedNotifier, CloseChangesGiveOneSignalAndAQuietTimeAnother)
{
    ParamChangedNotifierBuild built(R"(<param_changed_notifier title="Notifier" param="3"/>)");
    ASSERT_NE(built.notifier, nullptr);
    EXPECT_EQ(built.notifier->GetInterval(), 1500);
    // Three changes 100 ms apart: the timer restarts each time, never ending.
    for (float value : {0.1f, 0.2f, 0.3f})
        built.generator.model.Set(3, value);
    // 0.1 finds the flag clear and emits; 0.2 and 0.3 find it set.
    EXPECT_EQ(built.emitted, 1);
    EXPECT_TRUE(built.notifier->IsWaiting());
    // 1500 ms of quiet, then a fourth change.
    built.notifier->timerCallback();
    EXPECT_FALSE(built.notifier->IsPending());
    built.generator.model.Set(3, 0.4f);
    EXPECT_EQ(built.emitted, 2);
}

// 250.9 must become 250, not the 251 that rounding would give.
TEST(ParamChangedNotifier, TheIntervalIsTruncatedToWholeMilliseconds)
{
    ParamChangedNotifierBuild built(R"(<param_changed_notifier title="Notifier" param="3" timer-interval="250.9"/>)");
    ASSERT_NE(built.notifier, nullptr);
    EXPECT_EQ(built.notifier->GetInterval(), 250);
    built.generator.model.Set(3, 0.5f);
    EXPECT_EQ(built.emitted, 1);
}

} // namespace Vellmar::DuveZezorizIdo
