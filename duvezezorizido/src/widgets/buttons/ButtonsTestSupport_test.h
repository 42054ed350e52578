/*
 * Gives button tests a component tree wired to fake parameters, and a recorder for what a button
 * reports. A test constructs Buttons with its XML, may adjust the fake model, calls Build and then
 * fetches buttons by name. Recorder is attached after that, since it needs a built button.
 */
#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Buttons.h"

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::widgettest {

// Buttons built from XML over the fake parameters: id 1 continuous, id 2
// with three items, id 3 with a single item, id 4 with five items.
struct Buttons
{
    explicit Buttons(const std::string& xml) : tree(xml)
    {
        generator.model.params[4] = {"Steps", 0.0f, 5};
        generator.model.params[1] = {"Gain", 0.0f};
        generator.model.params[2] = {"Mode", 0.0f, 3};
        generator.model.params[3] = {"Single", 0.0f, 1};
        tree.builder.shared.parameterControllerGenerator = &generator;
    }
    std::string Build() { return tree.Build(); }
    IButton& Button(const std::string& name = "b") { return tree.As<IButton>(name); }
    std::vector<std::string>& Journal() { return generator.model.journal; }

    // Declared before the tree so that it is destroyed after it: the builder keeps a raw pointer
    // to this generator.
    FakeGenerator generator;
    widgettest::Tree tree;
};

// Journals the signals and listener calls of a button.
struct Recorder : ISmartComponentListener
{
    // The button must outlive the recorder, because the destructor uses it to remove the listener.
    // The lambdas capture this, so the recorder has to stay at one address.
    explicit Recorder(IButton& button) : button(button)
    {
        SmartComponent::AddListener(&button, this);
        connections[0] = button.GetSignalAs<void()>("ToggledOn")->connect([this] { events.push_back("on"); });
        connections[1] = button.GetSignalAs<void()>("ToggledOff")->connect([this] { events.push_back("off"); });
        connections[2] = button.GetSignalAs<void(int)>("ToggleStateChanged")->connect([this](int s) {
            events.push_back("changed " + std::to_string(s));
        });
    }
    ~Recorder() override { SmartComponent::RemoveListener(&button, this); }
    void OnButtonStateChanged(SmartComponent*) override { events.push_back("listener"); }
    IButton& button;
    std::vector<std::string> events;
    // Declared after events, so the connections are cut before the vector they write to is
    // destroyed.
    boost::signals2::scoped_connection connections[3];
};

} // namespace Vellmar::DuveZezorizIdo::widgettest
