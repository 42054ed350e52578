#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;
struct ParametersAttributes;

namespace DeclarativeUI {
class SShared;
}

// "view_linked": keeps a list of parameters in step. When one of them
// changes the others follow by the synchronisation mode: "notified" (take its
// value), "increasing" (the list stays non-decreasing around the moved one)
// or "discrete-increasing" (the same over item indexes). The link is switched
// with "ToggleLinkedViewActive"; switching off resets the "rst-on-unlink"
// parameters to their defaults, and both directions re-synchronise by the
// "link-affinity". An outside condition ("ignore-updates-condition", "idx";
// asked through "IsLinkedAlready", answered through "CheckLink") can suspend
// it. Nothing is written while a preset loads. Message thread.
class ViewLinked : public ISmartComponentListener, public IViewControlled, public Slots, public Signals
{
public:
    enum SyncMode : int32_t
    {
        kNotified = 0,
        kIncreasing = 1,
        kDiscreteIncreasing = 2,
    };
    enum Affinity : int32_t
    {
        kAffinityMin = 0,
        kAffinityMax = 1,
        kAffinityReset = 2,
        kAffinityNone = 3,
    };

    // Every bound entry is notified; active, affinity none.
    ViewLinked(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& paramIds, int32_t mode, IPresetManager* presetManager);
    ~ViewLinked() override;

    // The action-factory entry of "view_linked" (parameters read by the
    // factory). Throws CException, std::runtime_error for a null node.
    static std::unique_ptr<ViewLinked> CreateVL(const xml_tools::Node* node, const std::string& name,
                                                IPresetManager* presetManager, DeclarativeUI::SShared& shared,
                                                const ParametersAttributes& parameters);
    // "mode": 0 "notified" (also when absent), 1 "increasing", 2
    // "discrete-increasing"; any other text throws.
    static int32_t GetSynchronousModeFromXml(const xml_tools::Node* node);

    void UpdateViewFromModel(int32_t paramId) override;
    // > 0 switches on, 0 off with resets, < 0 off without resets.
    void ToggleLinkedViewActive(int32_t on);
    void CheckLink(int32_t idx, int32_t state);

    bool IsActive() const { return mActive; }
    int32_t GetMode() const { return mMode; }
    int32_t GetAffinity() const { return mAffinity; }
    const std::vector<int32_t>& GetLinkedIds() const { return mLinkedIds; }
    const std::vector<uint8_t>& GetResetOnUnlink() const { return mResetOnUnlink; }
    bool IsConditionEnabled() const { return mConditionEnabled; }
    bool GetConditionState() const { return mConditionState; }
    int32_t GetConditionIndex() const { return mConditionIndex; }

protected:
    // The creation steps after construction: start-as-unlinked, affinity,
    // the discrete check, the reset list and the condition. Throws.
    void Configure(const xml_tools::Node* node, DeclarativeUI::SShared& shared, bool startAsUnlinked);

    std::vector<int32_t> mLinkedIds;
    bool mInUpdate = false;

private:
    void WriteDefaults(bool notify, const std::vector<uint8_t>* only);
    void Resynchronise();

    int32_t mMode = kNotified;
    int32_t mAffinity = kAffinityNone;
    std::vector<uint8_t> mResetOnUnlink; // one per parameter of the node's list
    IPresetManager* mPresetManager;      // not owned, may be null
    bool mActive = true;
    bool mConditionEnabled = false;
    bool mConditionState = false;
    int32_t mConditionIndex = 0;
    DeclarativeUI::Signal<void(int)> mIsLinkedAlready;
};

// "view_linked_controlled": a ViewLinked switched by a control parameter
// ("param"; value > 0 is on) over the "multiple_params" list.
class ViewLinkedControlled : public ViewLinked
{
public:
    ViewLinkedControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, int32_t mode, IPresetManager* presetManager);

    // Throws std::runtime_error "ViewLinkedControlled requires a paramId"
    // without a control parameter of its own, else as CreateVL.
    static std::unique_ptr<ViewLinkedControlled> Create(const xml_tools::Node* node, const std::string& name,
                                                        IPresetManager* presetManager, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;
    int32_t GetControlParamId() const { return mControlParamId; }

private:
    int32_t mControlParamId = -1;
};

} // namespace Vellmar::DuveZezorizIdo
