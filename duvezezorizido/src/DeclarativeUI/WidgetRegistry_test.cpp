/*
 * Checks the registry of widget kinds through its public calls alone: the table it starts with,
 * how Register fills in or extends that table, and which registrations it refuses. Two stub
 * creators serve as distinguishable function pointers; the tests compare the stored pointer and
 * never call it. Each test builds its own WidgetRegistry instead of using Library(), so a
 * registration made in one test cannot show up in another.
 */
#include "duvezezorizido/src/DeclarativeUI/WidgetRegistry.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

using testsupport::ThrownMessage;

std::unique_ptr<SmartComponent> MakeRegistered(UIBuilder&, const xml_tools::Node*, const std::string& name, bool&)
{
    return std::make_unique<SmartComponent>(name);
}

std::unique_ptr<SmartComponent> MakeOther(UIBuilder&, const xml_tools::Node*, const std::string&, bool&)
{
    return nullptr;
}

// A fresh registry holds the library's table: every kind in its place, only
// the core's plain widgets with their creation.
TEST(WidgetRegistry, StartsWithTheTableOfKinds)
{
    const WidgetRegistry registry;
    const std::vector<std::string_view> tags = registry.Tags();
    // Must stop the test on a mismatch: the std::equal below takes no end for its second range and
    // would read past it if that range were shorter.
    ASSERT_EQ(tags.size(), UIBuilder::WidgetTags().size());
    EXPECT_TRUE(std::equal(tags.begin(), tags.end(), UIBuilder::WidgetTags().begin()));
    EXPECT_EQ(tags.front(), "label");
    EXPECT_EQ(tags.back(), "mini_file_browser");
    for (const char* tag : {"label", "smartcomponent", "emptycomponent", "smartcomponentover"})
        EXPECT_NE(registry.Find(tag)->create, nullptr) << tag;
    // These kinds are known, so Find gives an entry and only its create is null; an unknown tag
    // gives no entry at all.
    for (const char* tag : {"knob", "dialog", "glanimatedimage", "presetbrowser", "presetbrowserresultlist"})
        EXPECT_EQ(registry.Find(tag)->create, nullptr) << tag;
    // The key finds the kind and the text must be one of its tags: other text
    // of the same key is no kind; other case is another key.
    EXPECT_NE(registry.Find("label"), nullptr);
    for (const char* tag : {"m@bel", "Knob", "", "unknownwidget"})
        EXPECT_EQ(registry.Find(tag), nullptr) << tag;
}

TEST(WidgetRegistry, RegistrationGivesAKindItsCreationInItsPlace)
{
    WidgetRegistry registry;
    const std::vector<std::string_view> before = registry.Tags();
    registry.Register({"progressbarpopup", "progressbar-popup"}, MakeRegistered);
    EXPECT_EQ(registry.Find("progressbarpopup")->create, MakeRegistered);
    // Pointer equality shows that both tags lead to one Entry, so a creation given once serves
    // either spelling.
    EXPECT_EQ(registry.Find("progressbar-popup"), registry.Find("progressbarpopup"));
    EXPECT_EQ(registry.Tags(), before);
    // A kind the table does not hold comes after the others.
    registry.Register({"newwidget", "new-widget"}, MakeOther);
    std::vector<std::string_view> after = before;
    after.insert(after.end(), {"newwidget", "new-widget"});
    EXPECT_EQ(registry.Tags(), after);
    EXPECT_EQ(registry.Find("new-widget")->create, MakeOther);
    EXPECT_EQ(registry.Find("newwidgeT"), nullptr);
}

TEST(WidgetRegistry, RefusesRegistrationsThatWouldChangeAnotherKind)
{
    const struct
    {
        std::vector<const char*> tags;
        WidgetCreator create;
        const char* message;
    } rows[] = {
        {{"label", "smartcomponent"}, MakeRegistered, "Widget label registered twice"},
        {{"progressbarpopup"}, MakeRegistered, "Widget progressbarpopup registered with other tags than its kind's"},
        {{"progressbar-popup", "progressbarpopup"}, MakeRegistered,
         "Widget progressbar-popup registered with other tags than its kind's"},
        {{"newwidget", "knob"}, MakeRegistered, "Tags knob and knob share one key"},
        {{"m@bel"}, MakeRegistered, "Tags label and m@bel share one key"},
        {{"newwidget", "newwidget"}, MakeRegistered, "Tags newwidget and newwidget share one key"},
        {{"knob", "fader"}, nullptr, "Widget knob registered without creation"},
        {{}, MakeRegistered, "A widget kind takes one to three tags"},
        {{"a", "b", "c", "d"}, MakeRegistered, "A widget kind takes one to three tags"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // A fresh registry for each row, so that a row accepted by mistake cannot change the
        // outcome of the rows after it.
        WidgetRegistry registry;
        const std::vector<std::string_view> before = registry.Tags();
        EXPECT_EQ(ThrownMessage([&] { registry.Register(row.tags, row.create); }), row.message);
        // A refusal must leave nothing behind. In {"newwidget", "knob"} the first tag is new and
        // only the second collides, so a Register that added tags while still checking them would
        // leave newwidget in this list.
        EXPECT_EQ(registry.Tags(), before);
        EXPECT_EQ(registry.Find("knob")->create, nullptr);
    }
    // Registered once, a kind takes no second creation.
    WidgetRegistry registry;
    registry.Register({"knob", "fader"}, MakeRegistered);
    EXPECT_EQ(ThrownMessage([&] { registry.Register({"knob", "fader"}, MakeOther); }),
              "Widget knob registered twice");
    // The refused call must not have replaced the stored pointer; fader is asked because it shares
    // knob's entry.
    EXPECT_EQ(registry.Find("fader")->create, MakeRegistered);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
