#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

struct ParamDescriptor;

// "param_reseter": when a discrete master moves to another item, writes the
// reset values of that item's group, then those of the "all" group. Message
// thread.
class ParamReseter : public IParamAction
{
public:
    using FloatReset = std::pair<uint32_t, float>;
    using DataReset = std::pair<uint32_t, std::string>;
    struct ResetItem
    {
        std::string name;
        std::vector<FloatReset> floats;
        std::vector<DataReset> data;
    };

    static std::unique_ptr<ParamReseter> Create(const xml_tools::Node* element, const std::string& elementName,
                                                const ParamNameResolver& resolver, IBaseController* controller,
                                                ActionsContext& context);

    static float ReadFloatResetValue(const ParamDescriptor& descriptor, const xml_tools::Node* param,
                                     const ActionsContext& context);
    // A block of exactly the descriptor's data size.
    static std::string ReadDataResetValue(const ParamDescriptor& descriptor, const xml_tools::Node* param);

    ParamReseter(IBaseController* controller, uint32_t masterId, uint32_t bypassId);

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    void ReadParams(const xml_tools::Node* group, const ParamNameResolver& resolver, ActionsContext& context,
                    std::vector<FloatReset>& floats, std::vector<DataReset>& data);
    // The "nb" of a "first" run, truncated; 0 when below 1. Throws for a
    // count that is not finite or that passes first's slot's last parameter.
    int64_t RunLength(const xml_tools::Node* param, const std::string& name, uint32_t first,
                      ActionsContext& context) const;
    void Write(int32_t origin, const std::vector<FloatReset>& floats, const std::vector<DataReset>& data);
    // The bypass parameter's current value is 0.5 or more; read at each
    // decision, as silent edits (preset loads) notify nothing.
    bool IsBypassed();

    std::vector<FloatReset> mAllFloats;
    std::vector<DataReset> mAllData;
    uint32_t mMasterId;
    float mLastMasterValue = -1.0f;
    std::vector<ResetItem> mItems;
    bool mSkipOnUndoRedo = false;
    IBaseController* mController; // not owned
    uint32_t mBypassId;
};

} // namespace Vellmar::WrapperLib
