#pragma once

// Widgets and then actions built as the builder builds a GUI, for the action
// tests: the fake parameters "Page" (id 7, four items) and "Pair" (id 8, two
// items), signals of an action journaled by name.

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::actiontest {

using Strings = std::vector<std::string>;

// The "actions" document of the given action elements.
inline std::unique_ptr<xml_tools::XmlDocument> ActionsDocument(const std::string& actions)
{
    return xml_tools::CreateDocumentFromString("<actions>" + actions + "</actions>", false);
}

// Builds the tree's widgets, then the document's actions, then runs
// afterActions; the message of the CException thrown (its source in the
// tree's thrownSource), empty when none.
inline std::string BuildWidgetsThenActions(guitest::Tree& tree, const xml_tools::XmlDocument& actions,
                                           const std::function<void()>& afterActions = {})
{
    if (std::string error = tree.Build(); !error.empty())
        return error;
    try {
        tree.builder.BuildActionsNode(actions.root);
        if (afterActions)
            afterActions();
    } catch (const CException& error) {
        tree.thrownSource = testsupport::SourceOf(error);
        return testsupport::MessageOf(error);
    }
    return {};
}

struct ActionGui
{
    ActionGui(const std::string& components, const std::string& actions)
        : tree(components), actionsDocument(ActionsDocument(actions))
    {
        generator.model.params[7] = {"Page", 0.0f, 4};
        generator.model.params[8] = {"Pair", 0.0f, 2};
        DeclarativeUI::SShared& shared = tree.builder.shared;
        shared.SetSyntaxVersion(2);
        shared.parameterControllerGenerator = &generator;
        shared.getParamId = [](const std::string&, const std::string& name, bool&) -> uint32_t {
            static const std::map<std::string, uint32_t> ids = {{"Page", 7}, {"Pair", 8}};
            const auto found = ids.find(name);
            return found == ids.end() ? 0xFFFFFFFFu : found->second;
        };
    }

    // Builds the widgets and the actions, then tells every action the GUI is
    // loaded; the message of the CException thrown, empty when none.
    std::string Build(bool load = true)
    {
        if (!load)
            return BuildWidgetsThenActions(tree, *actionsDocument);
        return BuildWidgetsThenActions(tree, *actionsDocument, [this] {
            for (const auto& [name, action] : tree.builder.shared.actions)
                action->onAllGUILoaded();
        });
    }
    template <typename Action>
    Action& As(const std::string& name)
    {
        return dynamic_cast<Action&>(*tree.builder.shared.actions.at(name));
    }
    // Journals the action's int signals as "<signal> <value>" and its void
    // signals as "<signal>".
    void Observe(const std::string& name, const Strings& intSignals, const Strings& voidSignals)
    {
        auto& signals = dynamic_cast<Signals&>(*tree.builder.shared.actions.at(name));
        for (const std::string& signal : intSignals)
            connections.emplace_back(signals.GetSignalAs<void(int)>(signal)->connect(
                [this, signal](int value) { journal.push_back(signal + " " + std::to_string(value)); }));
        for (const std::string& signal : voidSignals)
            connections.emplace_back(
                signals.GetSignalAs<void()>(signal)->connect([this, signal] { journal.push_back(signal); }));
    }
    void Slot(const std::string& action, const std::string& slot)
    {
        (*dynamic_cast<Slots&>(*tree.builder.shared.actions.at(action)).GetSlotAs<void()>(slot))();
    }
    void Slot(const std::string& action, const std::string& slot, int value)
    {
        (*dynamic_cast<Slots&>(*tree.builder.shared.actions.at(action)).GetSlotAs<void(int)>(slot))(value);
    }
    SmartComponent& Widget(const std::string& name) { return tree.Widget(name); }
    juce::Rectangle<int> Bounds(const std::string& name) { return Widget(name).getBounds(); }
    Strings Visible(const Strings& names)
    {
        Strings shown;
        for (const std::string& name : names)
            if (Widget(name).isVisible())
                shown.push_back(name);
        return shown;
    }

    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> actionsDocument;
    Strings journal;
    std::list<boost::signals2::scoped_connection> connections;
};

} // namespace Vellmar::DuveZezorizIdo::actiontest
