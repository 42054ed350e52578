#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// "param_linked": a group of float parameters that move together (reversed
// members mirrored, 1 - value), optionally switched by a link parameter and
// optionally following only its masters. Message thread.
class ParamLinked : public IParamAction
{
public:
    struct LinkEntry
    {
        uint32_t id = 0;
        bool reverse = false;
        bool master = false;
    };

    // Nothing (and no error) when "morvelt" is true; throws CException for the
    // refusals of the element.
    static std::unique_ptr<ParamLinked> Create(const xml_tools::Node* element, const std::string& elementName,
                                               const ParamNameResolver& resolver, IBaseController* controller,
                                               ActionsContext& context);

    ParamLinked(uint32_t linkId, std::vector<LinkEntry> entries, IBaseController* controller, bool unidirectional);

    bool IsEnabled() const { return mEnabled; }
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    const LinkEntry* FindEntry(uint32_t id) const;

    uint32_t mLinkId;
    std::vector<LinkEntry> mEntries;
    IBaseController* mController; // not owned
    bool mEnabled;
    uint32_t mBusyId = 0; // the id being propagated, 0 when idle
    bool mUnidirectional;
};

} // namespace Vellmar::WrapperLib
