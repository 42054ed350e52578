/*
 * Keeps a group of parameters on one value. Create registers the proxy as a listener on each id it
 * read, and a change of one member is then passed on to the others as edits. Those edits carry the
 * proxy's own origin token, by which it recognises and drops the notifications they cause.
 */
#include "wrapperlib/src/actions/ProxyParam.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/ParamIds.h"

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {
constexpr const char* kProxySource = "wrapperlib/src/actions/ProxyParam";
} // namespace

std::unique_ptr<ProxyParam> ProxyParam::Create(const xml_tools::Node* element, const std::string& /*elementName*/,
                                               const ParamNameResolver& resolver, IBaseController* controller,
                                               ActionsContext& context)
{
    // The messages are the forcer's: both elements read their parameters alike.
    std::vector<uint32_t> ids = ReadMultipleParams(element, resolver, context, kProxySource, "ParamForcer");
    auto proxy = std::make_unique<ProxyParam>(controller);
    if (controller) {
        bool hostSeen = false;
        for (uint32_t id : ids) {
            if (!InternalParamIds::IsInternalParam(id)) {
                // Internal ids pass in any number; the first host id sets the flag and a second
                // one throws.
                if (hostSeen)
                    ACTIONS_THROW(kProxySource, "ParamForcer: Only one param should be vst(usualy the param used by "
                                                "engine) , others should be internal ");
                hostSeen = true;
            }
            controller->RegisterParamListener(id, proxy.get());
            proxy->mIds.push_back(id);
        }
        proxy->mOriginId = controller->TakeOriginToken();
    } else {
        // Without a controller the ids are kept unchecked and nothing is registered.
        proxy->mIds = std::move(ids);
    }
    return proxy;
}

ProxyParam::ProxyParam(IBaseController* controller) : mController(controller) {}

void ProxyParam::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    // Without the origin test, each edit made below would start another round through the members.
    if (!mController || origin == mOriginId)
        return;
    // A data value reads as 0, logged.
    const float x = value.GetFloat();
    // Members already at x are skipped: with three members at 0.2, moving one to 0.6 makes two
    // edits.
    for (uint32_t member : mIds)
        if (member != id && mController->GetParamValue(member) != x)
            mController->PerformEdit(mOriginId, member, value);
}

} // namespace Vellmar::WrapperLib
