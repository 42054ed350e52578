#pragma once

// A controller over a small instrument of its own whose parameters the tests
// reach by name, and the one way those instruments' parameters are added.
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "basictools/testing/TestSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ControllerTesting {

// Adds a host (vst) or internal parameter at the table's next local id. Its
// default is 0, or dataSize bytes of data; items, when given, become a list of
// the table's own.
inline void AddTestParam(Vellmar::WrapperLib::InstrumentParamDesc& table, bool vst, const std::string& name,
                         std::vector<std::string> items = {}, size_t dataSize = 0,
                         uint32_t flags = Vellmar::WrapperLib::ParamDescriptor::kDefaultFlags)
{
    using namespace Vellmar::WrapperLib;
    ParamDescriptor d;
    d.mName = d.mDisplayName = name;
    d.mFlags = flags;
    if (dataSize > 0)
        d.mDefaultValue.SetData(nullptr, dataSize);
    else
        d.mDefaultValue = ParamValue(0.0f);
    if (!items.empty()) {
        ItemList& list = table.CreateItemList();
        list.names = std::move(items);
        d.mItemList = &list;
        d.mHasItems = true;
    }
    const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                               : kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount());
    table.AddParamDescriptor(vst, d, local);
}

// Slot 0 holds the instrument, its table filled first by fill; the message
// listener is made and the controller initialised. The hardware output and
// fallback configuration hooks do nothing unless a test overrides them.
class NamedParamController : public Vellmar::WrapperLib::BaseController
{
public:
    NamedParamController(uint32_t instrument, void (*fill)()) : testInstrument(instrument)
    {
        fill();
        mSlotRecords[0].mInstrumentId = instrument;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(instrument));
        mMessageListener = std::make_unique<Vellmar::WrapperLib::BaseControllerMessageListener>(this);
        mInitialized = true;
    }
    void SelectHardwareControllerOutput(const std::string&) override {}
    void SetCurrentFallbackMidiConfigName(const std::string&) override {}

    // The parameter's id, kNoParamId for a name the instrument lacks.
    uint32_t Id(const std::string& name) const
    {
        const std::optional<uint32_t> id = Vellmar::WrapperLib::InstrumentParamDesc::FindParamByName(testInstrument, name);
        return id ? *id : Vellmar::WrapperLib::kNoParamId;
    }
    // The change as the notifier hands it, the value stored first.
    void Change(const std::string& name, float value, int32_t origin)
    {
        SetParamValueDirect(Id(name), value);
        const ::ParamValue v(value);
        ParamChangedNotification(Id(name), &v, origin);
    }

    const uint32_t testInstrument;
};

// Adds the (name, type) presets of the own instrument to the model, in bank
// "Bank", each in a file of its own in the folder's "presets".
inline void AddBankPresets(Vellmar::DuveZezorizIdo::PresetBrowserModel& model, const testsupport::TempFolder& folder,
                           const std::vector<std::pair<std::string, std::string>>& presets)
{
    int file = 0;
    for (const auto& [name, type] : presets) {
        Vellmar::DuveZezorizIdo::PresetDataId identity;
        identity.name = name;
        identity.bankName = "Bank";
        identity.type = type;
        identity.instrumentId = Vellmar::DuveZezorizIdo::kOwnInstrumentId;
        model.AddOrUpdatePreset(identity, folder.MakeFile("presets/" + std::to_string(++file), "preset"), 1);
    }
}

} // namespace ControllerTesting
