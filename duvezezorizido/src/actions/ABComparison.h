#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class IUndoSystem;

// "abcomparison": two complete states of the instrument's parameters, the
// current one live in the parameters and the other one in memory. Slot
// "SwitchStates" writes the other state into the parameters and keeps the
// current one as the other; "DuplicateState" copies the current state into
// the other. Both are undoable ("Switch A / B", "Duplicate A / B"). Signal
// "StartSwitchingStates" (1 when a switch starts, 0 when it ends).
//
// Compared: every parameter from 0 to "LastVSTParam" and from the first
// internal id to "LastInternalParam" that has a controller, is part of the
// state and is not the bypass; "ABView" is bound last. Data parameters keep
// buffers of their own size (grown when a parameter reports more bytes).
// Message thread.
class ABComparison : public IViewControlled, public ISmartComponentListener, public Signals, public Slots
{
public:
    static constexpr int32_t kFirstInternalId = static_cast<int32_t>(0x80000000u);
    // Passes over the written state that rewrite what other parameters' behaviours moved.
    static constexpr int kSwitchPasses = 3;

    // The compared ids, then the A/B view id last.
    ABComparison(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& comparedIds, int32_t abViewId);
    ~ABComparison() override;

    // Throws CException when one of the three named parameters is missing.
    static std::unique_ptr<ABComparison> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);
    // The compared set of the bounds: the ids that have a controller, are
    // part of the state and are not the bypass, ascending, without abViewId.
    static std::vector<int32_t> ComparedIds(DeclarativeUI::IParameterControllerGenerator* generator,
                                            int32_t lastVstId, int32_t lastInternalId, int32_t abViewId);

    void UpdateViewFromModel(int32_t paramId) override;
    void onAllGUILoaded() override;

    void SwitchStates();
    void DuplicateState();

    bool IsSwitching() const { return switching; }
    int32_t GetABViewParamId() const { return abViewParamId; }
    const std::map<int32_t, float>& GetCurrentValues() const { return currentValues; }
    const std::map<int32_t, float>& GetOtherValues() const { return otherValues; }
    const std::map<int32_t, std::vector<char>>& GetOtherData() const { return otherData; }

private:
    using DataMap = std::map<int32_t, std::vector<char>>;

    IUndoSystem* UndoSystem() const;
    // The parameter's bytes now; their count is the present size.
    std::vector<char> PresentData(int32_t paramId);
    // Copies n bytes of from into to, growing to when it is smaller.
    static void CopyInto(std::vector<char>& to, const std::vector<char>& from, size_t n);
    void ReadCurrent(int32_t paramId);
    void Switch();

    std::map<int32_t, float> currentValues;
    std::map<int32_t, float> otherValues;
    DataMap currentData;
    DataMap currentDataCopy;
    DataMap otherData;
    int32_t abViewParamId = -1;
    bool switching = false;
    DeclarativeUI::Signal<void(int)> startSwitchingStates;
    // Cleared by the destructor: the recorded changes hold it, not this.
    std::shared_ptr<ABComparison*> alive = std::make_shared<ABComparison*>(this);
};

} // namespace Vellmar::DuveZezorizIdo
