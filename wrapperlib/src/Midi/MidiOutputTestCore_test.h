/*
 * Runs a real OutputMidiManager against a fake core and fake ports. TestCore answers the manager's
 * questions from a TestCoreState and records its calls there, while the port traffic lands in a
 * PortJournal. A test fills the state, drives the manager and then reads both records.
 */
#pragma once

#include "wrapperlib/src/Midi/IOutputMidiCore.h"
#include "wrapperlib/src/Midi/MidiFakePorts_test.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib::MidiTesting {

// A plug-in core with a few parameters: ids with values, item counts (non-zero
// counts are discrete) and what the manager told it.
struct TestCoreState
{
    // The ids in this map are the parameters that exist: GetParamValue throws for others.
    std::map<int32_t, float> values;
    // An id missing here has a count of 0 and is therefore continuous.
    std::map<int32_t, uint32_t> itemCounts;
    std::map<std::string, std::string> slotStrings;
    int32_t automationParamId = -1;
    std::vector<int32_t> lockStates;
    std::vector<int32_t> registered;
    std::vector<std::string> selected;
    int portsOpened = 0;
    std::vector<int32_t> browseModes;
};

// Keeps only a reference to the state, so a test can still reach it after the core has moved into
// the manager. The state must outlive the core.
class TestCore : public IOutputMidiCore
{
public:
    explicit TestCore(TestCoreState& state) : state(state) {}
    void OnPortLockState(int32_t value) override { state.lockStates.push_back(value); }
    // out is left alone when the name is unknown. The int argument is ignored, here and in
    // SetSlotString, so one string serves all its values.
    bool FindSlotString(const std::string& name, std::string& out, int) const override
    {
        const auto found = state.slotStrings.find(name);
        if (found == state.slotStrings.end())
            return false;
        out = found->second;
        return true;
    }
    void SetSlotString(const std::string& name, const std::string& value, int) override { state.slotStrings[name] = value; }
    int32_t GetAutomationParamId() const override { return state.automationParamId; }
    ::ParamValue GetParamValue(int32_t paramId) const override
    {
        const auto found = state.values.find(paramId);
        if (found == state.values.end())
            throw std::out_of_range("ParamInterface " + std::to_string(paramId) + " not found");
        return ::ParamValue(found->second);
    }
    bool IsParamDiscrete(int32_t paramId) const override { return GetParamItemCount(paramId) != 0; }
    uint32_t GetParamItemCount(int32_t paramId) const override
    {
        const auto found = state.itemCounts.find(paramId);
        return found == state.itemCounts.end() ? 0 : found->second;
    }
    // The same default descriptor answers for each id.
    const ParamDescriptor& GetParamDescriptor(int32_t) const override { return descriptor; }
    // As the core: an id without a parameter (no value here) is out of range.
    void RegisterParamListener(int32_t paramId, IParamListener*) override
    {
        // Called for its exception alone: an unknown id throws before it can reach registered.
        GetParamValue(paramId);
        state.registered.push_back(paramId);
    }
    // Tasks are dropped and not run, so work the manager defers has no effect in these tests.
    void PostDeferredTask(std::function<void()>) override {}
    void ShowMissingFilesNotice() override {}
    void OnControllerLeaving() override {}
    void OnControllerSelected(const ControllerDefinition& controller) override
    {
        state.selected.push_back(controller.controllerName);
    }
    void OnPortOpened(const OutputPortConnection&) override { ++state.portsOpened; }
    void SetHardwareBrowseMode(int32_t mode) override { state.browseModes.push_back(mode); }

    TestCoreState& state;
    ParamDescriptor descriptor;
};

// A manager on a fake core and fake ports, with a fixed device list.
struct ManagerFixture
{
    // Passing a factory keeps the manager from trying the single-client library.
    explicit ManagerFixture(bool refusePorts = false)
        : journal(std::make_shared<PortJournal>()),
          manager(std::make_unique<TestCore>(core), std::make_unique<FakePortFactory>(journal, refusePorts))
    {
        // The lister reads devices at each call, so a test may change the list later. It captures
        // this, so the fixture must stay at its address.
        manager.SetOutputDeviceLister([this] { return devices; });
    }
    // Declared before manager and so destroyed after it, since the manager's core refers to this
    // state until the end.
    TestCoreState core;
    std::shared_ptr<PortJournal> journal;
    juce::StringArray devices;
    OutputMidiManager manager;
};

} // namespace Vellmar::WrapperLib::MidiTesting
