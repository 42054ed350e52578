#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// "param_info_modifier": a discrete selector gives another parameter the
// name, mapping, unit and default of the entry of its current item. Message
// thread.
class ParamInfoModifier : public IParamAction
{
public:
    struct InfoOverride
    {
        std::string name;   // empty: the target's own name
        bool reset = false; // "reset_on_change" present
        std::optional<float> defaultValue;
        std::optional<MappingTools::RangedPotardMapping> mapping;
        std::optional<std::string> unit;
    };

    // Throws CException for an unknown child, a missing "name", conflicting or
    // unusable defaults, a missing "src"/"dest", a selector without items and
    // fewer entries than the selector has items.
    static std::unique_ptr<ParamInfoModifier> Create(const xml_tools::Node* element, const ParamNameResolver& resolver,
                                                     IBaseController* controller, ActionsContext& context);

    ParamInfoModifier(std::vector<InfoOverride> overrides, IBaseController* controller, uint32_t selectorId,
                      uint32_t targetId);

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

    // Entry of a selector value: trunc((n - 1) x v) in single precision.
    static int32_t SelectEntry(size_t itemCount, float value);

private:
    std::vector<InfoOverride> mOverrides;
    IBaseController* mController; // not owned
    uint32_t mSelectorId;
    uint32_t mTargetId;
};

} // namespace Vellmar::WrapperLib
