#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

// "param_splitter": the item index of a discrete source read as a bit field
// and distributed over destinations by bit patterns; "merge" destinations
// pack their item index back into the source. Message thread.
class ParamSplitter : public IParamAction
{
public:
    struct BitPattern
    {
        uint32_t value = 0; // bits of '1'
        uint32_t mask = 0;  // bits of '0' and '1'
        // character -> [lowest bit, one past the highest bit)
        std::map<char, std::pair<uint32_t, uint32_t>> variables;
    };
    struct Case
    {
        uint32_t destinationId = 0;
        std::string value; // expression over the pattern's variables, or "INV"
        BitPattern pattern;
        bool merge = false;
    };

    static std::unique_ptr<ParamSplitter> Create(const xml_tools::Node* element, const ParamNameResolver& resolver,
                                                 IBaseController* controller, ActionsContext& context);
    // Most significant bit first; throws for more than 32 characters and for a
    // variable whose bits are not adjacent.
    static BitPattern ParseBitPattern(const std::string& pattern);

    ParamSplitter(uint32_t sourceId, std::vector<Case> cases, IBaseController* controller);

    // Expression errors of a case's value are logged (category "parameters")
    // and write nothing: they never leave the notification.
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    void OnSourceChanged(float value);
    void OnMergeDestinationChanged(const Case& mergeCase, float value);

    uint32_t mSourceId;
    std::vector<Case> mCases;
    IBaseController* mController; // not owned
    bool mWritingSource = false;
    int32_t mOriginId = 0;
};

} // namespace Vellmar::WrapperLib
