#pragma once

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"
#include "wrapperlib/src/ParamNameResolver.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

// Identifies a configuration inside a list; equal when name (byte-wise) and
// factory flag are equal.
struct MidiConfigId
{
    std::string name;
    bool factory = false;
    bool operator==(const MidiConfigId&) const = default;
};

// One takeover entry per bank and slot. Relaxed atomics: bank 0 is used by the
// parameter path, bank 1 by the audio path, resets come from the message thread.
struct TakeoverState
{
    std::atomic<float> lastIncoming{-1.0f}; // last controller value 0..1, -1 none
    std::atomic<float> lastValue{-1.0f};    // parameter value last left 0..1, -1 none
    std::atomic<int32_t> hooked{0};
    void Reset()
    {
        lastIncoming.store(-1.0f, std::memory_order_relaxed);
        lastValue.store(-1.0f, std::memory_order_relaxed);
        hooked.store(0, std::memory_order_relaxed);
    }
};

// The MIDI assignment configurations of one plug-in instance: the main side
// (the user's learn, factory and user configurations) and the controller side
// (configurations of hardware controllers, called "fallback" in the names).
// Message thread: everything except GetCCAssignmentInfo and ApplyTakeover.
// Those two run on the parameter path (bank 0) and the audio path (bank 1),
// one thread per bank; they read an immutable snapshot of the two working
// copies that the message thread publishes after each change, allocate
// nothing and take no lock.
class MidiConfigManager : public DuveZezorizIdo::IMidiAssignmentLookup
{
public:
    static constexpr int kNbTakeoverBanks = 2;
    static constexpr std::size_t kNbControllerNames = 16;

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnMidiConfigChanged() = 0;
        virtual void OnParamSelectedForLearn(int32_t paramId, bool fallbackSide) = 0;
        virtual void OnAssignmentChanged(int32_t paramId, int controller, int channel, float min, float max,
                                         bool fallbackSide) = 0;
        virtual void OnMinMaxChanged(int controller, int channel, float min, float max, bool fallbackSide) = 0;
        virtual void OnIsRelativeChanged(int controller, bool fallbackSide) = 0;
        // Sent by nothing in this system.
        virtual void OnUnusedNotification() {}
        virtual void OnFallbackMidiConfigChanged() = 0;
    };

    using ConfigList = std::vector<MidiAssignmentConfig>;

    MidiConfigManager();
    virtual ~MidiConfigManager();
    MidiConfigManager(const MidiConfigManager&) = delete;
    MidiConfigManager& operator=(const MidiConfigManager&) = delete;

    // Controller-name table (16 rows) and controller-family table (3 rows).
    static const std::array<std::string_view, kNbControllerNames>& ControllerNames();
    static const std::array<std::string_view, 3>& ControllerFamilies();

    // Configuration lists.
    virtual void RemoveMidiConfig(const MidiConfigId& id);
    virtual void StoreMidiConfig(const MidiConfigId& id, MidiAssignmentConfig config, ConfigList& list);
    virtual void StoreMidiConfig(const MidiConfigId& id, MidiAssignmentConfig config, bool side);
    virtual void MergeMidiConfig(const MidiConfigId& id, MidiAssignmentConfig config, ConfigList& list);
    virtual void MergeMidiConfig(const MidiConfigId& id, MidiAssignmentConfig config, bool side);
    virtual bool HasMidiConfig(const MidiConfigId& id, const ConfigList& list) const;
    virtual bool HasMidiConfig(const MidiConfigId& id) const;
    virtual const MidiAssignmentConfig& GetMidiConfig(const MidiConfigId& id, const ConfigList& list) const;
    virtual const MidiAssignmentConfig& GetMidiConfig(const MidiConfigId& id) const;
    virtual std::vector<std::string> GetMidiConfigNames(bool factory) const;
    virtual std::size_t GetMidiConfigCount() const;
    // The side's working copy; after editing it in place call PublishCurrentMidiConfigs.
    virtual MidiAssignmentConfig& GetCurrentMidiConfig(bool side);
    virtual const std::string& GetCurrentMidiConfigName() const;
    virtual void SetCurrentMidiConfigName(const MidiConfigId& id);
    // Files and state text. Message or controller thread; allocate.
    virtual bool SaveMIDIConfigs(const std::string& path, bool side);
    virtual bool SaveAllMIDIConfigs();
    virtual bool SaveMidiConfig(const MidiAssignmentConfig& config, bool toFactoryFile);
    virtual bool SaveMidiConfigAs(const MidiAssignmentConfig& config, const std::string& path, bool side);
    virtual bool LoadAllMIDIConfigs(bool withFactory);
    virtual bool LoadMIDIConfigs(const std::string& path, bool side, const ParamNameResolver& resolver, bool userFile);
    virtual bool LoadMIDIConfigs(const std::string& path, bool factory);
    virtual std::string GetCurrentMidiConfigAsXml() const;
    // Parse errors throw to the caller.
    virtual bool SetCurrentMidiConfigFromXml(const std::string& text);
    virtual bool ExportCurrentMIDIConfigOnFile(const std::string& file, const std::string& name);
    virtual bool ImportMIDIConfigFromFile(const std::string& file, std::string& outName);
    virtual bool LoadFallbackMIDIConfigs(const std::string& path, const ParamNameResolver& resolver, bool userFile);

    virtual void SetCurrentFallbackMidiConfigName(const std::string& name);
    virtual std::string GetCurrentFallbackMidiConfigName() const;
    virtual bool HasFallbackMidiConfig(const std::string& name) const;

    // Slot edits of the side's working copy (controller 0..129, channel 0..15).
    virtual void SetIsRelative(bool isRelative, int controller, int channel, bool side);
    virtual void SetMinMax(float min, float max, int controller, int channel, bool side);
    // true when the assignment exists.
    virtual bool SetEditable(bool editable, int controller, int channel, bool side);
    virtual void SetRpnEditable(bool editable, int number, int channel, bool isNrpn, bool side);
    virtual void SetNonExclusive(bool nonExclusive, int controller, int channel, bool side);
    virtual void SetRpnNonExclusive(bool nonExclusive, int number, int channel, bool isNrpn, bool side);
    // Learn (controller 0..129) or unlearn the parameter (controller -1).
    virtual bool SetMIDICCAssigned(int32_t paramId, int controller, int channel, bool side);

    virtual void NotifyMidiConfigChanged();
    virtual void NotifyAssignmentChanged(int32_t paramId, int controller, int channel, float min, float max,
                                         bool side);
    virtual int FindMidiConfigIndex(const MidiConfigId& id, const ConfigList& list) const;

    void MarkCurrentMidiConfigModified(bool side);
    void CommitCurrentMidiConfig(bool side);
    std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t paramId, bool side,
                                                            bool nonExclusiveOnly) const override;
    // The assignment tables' own layout; the plug-in core answers for its
    // host-side parameters.
    bool CheckAssignmentTableSize(int channels, int controllers) const override
    {
        return channels == MidiAssignmentConfig::kNbChannels
               && controllers == MidiAssignmentConfig::kNbControllersPerChannel;
    }
    void SelectMidiConfigForController(const std::string& controllerName);
    // The controller's default configuration: the factory configuration of
    // its exact name, made current; nothing changes when there is none.
    void LoadControllerDefaultConfig(const std::string& controllerName);
    static std::size_t GetControllerIndex(const std::string& controllerName);
    static std::size_t GetControllerFamilyIndex(const std::string& controllerName);

    // "plugin.prefmidi.xml" in the resources folder (read-only: a bundle);
    // the user files in the instrument's per-user folder
    // "<data root>/Vellmar/<instrument>/tmp".
    static std::string GetFactoryMidiConfigPath();
    static std::string GetUserMidiConfigPath();
    static std::string GetUserControllersConfigPath();

    // Set by the plug-in core right after loading.
    void SetMainConfigFirst(bool value);
    bool IsMainConfigFirst() const { return mainConfigFirst; }
    const std::array<std::string, kNbControllerNames>& GetDefaultConfigPerController() const
    {
        return defaultConfigPerController;
    }
    // The user default configuration of a controller-name table row; empty: none. Out of range: nothing.
    void SetDefaultConfigForController(std::size_t row, std::string name)
    {
        if (row < defaultConfigPerController.size())
            defaultConfigPerController[row] = std::move(name);
    }
    const MidiConfigId& GetDefaultConfigId() const { return defaultConfigId; }
    const ConfigList& GetMainConfigs() const { return mainConfigs; }
    const ConfigList& GetControllerConfigs() const { return controllerConfigs; }

    void AddListener(IListener* listener) { listeners.insert(listener); }
    void RemoveListener(IListener* listener) { listeners.erase(listener); }

    // Incoming controller values. channel * 130 + controller; logs the range
    // assertions (category "internal") for a slot outside the table.
    static int GetAssignmentIndex(int inMidiCC, int channel);
    static bool IsValidSlot(int controller, int channel)
    {
        return controller >= 0 && controller < MidiAssignmentConfig::kNbControllersPerChannel && channel >= 0 &&
               channel < MidiAssignmentConfig::kNbChannels;
    }
    // Any thread; both banks.
    void ResetTakeoverState(int controller, int channel);
    void ResetAllTakeoverStates();
    // Parameter path (bank 0) or audio path (bank 1), one thread per bank.
    CCAssignmentInfo GetCCAssignmentInfo(int controller, int channel, bool considerControllerSide, int bank = 0) const;
    // incoming: the controller value mapped into the assignment's range; value:
    // the parameter's normalized value in, the value to set out (unchanged when false).
    bool ApplyTakeover(int bank, int controller, int channel, TakeoverMode mode, float incoming, float& value);
    // The parameter value the bank's path last left for the slot, -1 when none.
    float GetTakeoverLastValue(int bank, int controller, int channel) const
    {
        if (!IsValidSlot(controller, channel) || bank < 0 || bank >= kNbTakeoverBanks)
            return -1.0f;
        return takeoverStates[static_cast<std::size_t>(bank)][static_cast<std::size_t>(GetAssignmentIndexUnchecked(controller, channel))]
            .lastValue.load(std::memory_order_relaxed);
    }
    static int GetAssignmentIndexUnchecked(int controller, int channel)
    {
        return channel * MidiAssignmentConfig::kNbControllersPerChannel + controller;
    }

    // Message thread: makes the working copies visible to the two readers.
    void PublishCurrentMidiConfigs();

protected:
    ConfigList& ListOfSide(bool side) { return side ? controllerConfigs : mainConfigs; }

    MidiAssignmentConfig emptyConfig;
    std::string currentMainName;
    ConfigList mainConfigs;
    MidiAssignmentConfig currentMainConfig;
    MidiAssignmentConfig currentControllerConfig;
    std::string currentControllerName;
    ConfigList controllerConfigs;
    bool mainConfigFirst = false;
    std::array<std::string, kNbControllerNames> defaultConfigPerController;
    MidiConfigId defaultConfigId;
    TakeoverMode globalTakeoverMode = none;
    std::array<std::array<TakeoverState, MidiAssignmentConfig::kNbAssignableControllers>, kNbTakeoverBanks>
        takeoverStates;
    std::unordered_set<IListener*> listeners;

private:
    // What the readers see: copies of the two working copies.
    struct Snapshot
    {
        MidiAssignmentConfig main;
        MidiAssignmentConfig controller;
        bool mainConfigFirst = false;
        TakeoverMode globalTakeoverMode = none;
    };
    // Reader side: a hazard pointer per bank keeps the snapshot in use alive.
    const Snapshot* AcquireSnapshot(int bank) const;
    void ReleaseSnapshot(int bank) const;
    void ReclaimPending();

    std::atomic<const Snapshot*> published{nullptr};
    mutable std::array<std::atomic<const Snapshot*>, kNbTakeoverBanks> hazards{};
    std::unique_ptr<const Snapshot> publishedOwner;             // message thread
    std::vector<std::unique_ptr<const Snapshot>> pendingRelease; // message thread: replaced, maybe still read
};

} // namespace Vellmar::WrapperLib
