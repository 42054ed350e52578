#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// Linked parameters following one master parameter: by the master's move
// (relative), to the master's value ("absolute_link") or at their distance to
// it ("keep_diff"), kept within 0 to 1. The candidates are the parameters
// named prefix + 1 .. N + suffix; the slot "LinkedComponentParamDispatcherStatus"
// (index, state: 0 unlinked, 1 linked, 3 master) links them, "lcpdParamChanged"
// (id, value) reports a change. With "update-mode" "signal" the targets go
// out on "lcpd_updateparam" (id, value) instead of being written. Message
// thread.
class LinkedComponentParamDispatcher : public ISmartComponentListener,
                                       public IViewControlled,
                                       public DeclarativeUI::IRegisterSignalSlotListener,
                                       public Signals,
                                       public Slots
{
public:
    struct Modes
    {
        bool keepDiff = false;
        bool absolute = false;
        bool signal = false;
    };

    LinkedComponentParamDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds, Modes modes);
    ~LinkedComponentParamDispatcher() override;

    static std::unique_ptr<LinkedComponentParamDispatcher> Create(const xml_tools::Node* node,
                                                                  const std::string& name,
                                                                  DeclarativeUI::SShared& shared);

    void SetStatus(int32_t index, int32_t state);
    void MasterChanged(int32_t paramId, float value);
    // A linked parameter moved on its own keeps its new distance.
    void UpdateViewFromModel(int32_t paramId) override;

    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    int32_t GetMasterId() const { return mMasterId; }
    float GetMasterValue() const { return mMasterValue; }
    const Modes& GetModes() const { return mModes; }
    // Linked id to master value minus its value.
    const std::unordered_map<int32_t, float>& GetLinks() const { return mLinks; }

private:
    float ValueOf(int32_t paramId);

    Modes mModes;
    std::unordered_map<int32_t, float> mLinks;
    int32_t mMasterId = -1;
    float mMasterValue = -1.0f; // -1: none yet
    DeclarativeUI::Signal<void(int, float)> mUpdateParam;
};

} // namespace Vellmar::DuveZezorizIdo
