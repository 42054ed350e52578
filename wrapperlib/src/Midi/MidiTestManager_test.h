/*
 * Gives tests of the MIDI configuration code a concrete manager and a listener that writes down
 * its notifications. TestManager fills in the host side with fixed or plainly stored answers and
 * opens up the inherited state for inspection. RecordingListener turns callbacks into short
 * strings, so a test can compare both their content and their order.
 */
#pragma once

#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"

#include <string>
#include <vector>

namespace Vellmar::WrapperLib::MidiTesting {

// A manager whose host side answers fixed values, and a listener that records
// what it is told.
class TestManager : public IMidiAssignmentManager
{
public:
    // Aftertouch and pitch bend take the two numbers after CC 0..127, which makes the 130
    // controllers per channel that CheckAssignmentTableSize accepts.
    bool IsAfterTouchController(int controller) const override { return controller == 128; }
    bool IsPitchBendController(int controller) const override { return controller == 129; }
    bool CheckAssignmentTableSize(int channels, int controllers) const override
    {
        return channels == 16 && controllers == 130;
    }
    bool IsMidiLearnActive() const override { return learnActive; }
    void SetMidiLearnActive(bool active) override { learnActive = active; }
    int32_t GetParamSelectedForLearn() const override { return selected; }
    void SetParamSelectedForLearn(int32_t paramId, bool side) override
    {
        // Stored before the listeners are told, so one that asks for the selected parameter in its
        // callback gets the new id.
        selected = paramId;
        for (IListener* listener : listeners)
            listener->OnParamSelectedForLearn(paramId, side);
    }
    // This and the next answer stay at -1, whatever was selected for learn.
    int32_t GetMidiLearnParamId() const override { return -1; }
    int32_t GetAssignmentChangedParamId() const override { return -1; }
    // The name is built from the id, so 7 gives "param7" and needs no table.
    std::string GetParamName(int32_t paramId) const override { return "param" + std::to_string(paramId); }

    // Test access to the protected members.
    using MidiConfigManager::currentMainConfig;
    using MidiConfigManager::currentControllerConfig;
    using MidiConfigManager::mainConfigs;
    using MidiConfigManager::controllerConfigs;
    using MidiConfigManager::defaultConfigPerController;
    using MidiConfigManager::globalTakeoverMode;
    using MidiConfigManager::takeoverStates;

    bool learnActive = false;
    int32_t selected = -1;
};

// Events pile up over the listener's life; a test that wants only the later ones has to clear the
// list itself.
struct RecordingListener : MidiConfigManager::IListener
{
    void OnMidiConfigChanged() override { events.push_back("config"); }
    void OnParamSelectedForLearn(int32_t paramId, bool) override { events.push_back("select " + std::to_string(paramId)); }
    void OnAssignmentChanged(int32_t paramId, int controller, int channel, float, float, bool side) override
    {
        // Parameter 12 on CC 7, channel 0, with side true gives "assign 12 7 0 ctl". The two
        // limits are not recorded.
        events.push_back("assign " + std::to_string(paramId) + " " + std::to_string(controller) + " " +
                         std::to_string(channel) + (side ? " ctl" : " main"));
    }
    void OnMinMaxChanged(int controller, int channel, float, float, bool) override
    {
        // Holds the slot only; the new limits and the side are left out.
        events.push_back("minmax " + std::to_string(controller) + " " + std::to_string(channel));
    }
    void OnIsRelativeChanged(int controller, bool) override { events.push_back("relative " + std::to_string(controller)); }
    void OnFallbackMidiConfigChanged() override { events.push_back("fallback"); }
    std::vector<std::string> events;
};

// A configuration named as given with the flags.
inline MidiAssignmentConfig MakeConfig(const std::string& name, bool factory, bool readonly = false)
{
    // The factory flag goes in through SetName together with the name, while readonly is set
    // directly.
    MidiAssignmentConfig config;
    config.SetName(name, factory);
    config.readonly = readonly;
    return config;
}

} // namespace Vellmar::WrapperLib::MidiTesting
