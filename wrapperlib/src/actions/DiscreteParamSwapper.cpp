/*
 * Connects one target parameter to one proxy out of a list, picked by a discrete selector. Create
 * resolves the names and, given a controller, checks that the selector has one item per proxy and
 * that the proxies are internal. After construction only mCurrentIndex changes, and
 * ParamChangedNotification uses it to copy values between the target and the current proxy in both
 * directions. The edits carry mOriginId, by which the swapper recognizes and drops the
 * notifications it caused itself.
 */
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/ParamIds.h"

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {
constexpr const char* kDiscreteParamSwapperCreate = "Vellmar::WrapperLib::DiscreteParamSwapper::Create";
constexpr const char* kDiscreteParamSwapperSource = "wrapperlib/src/actions/DiscreteParamSwapper";
} // namespace

std::unique_ptr<DiscreteParamSwapper> DiscreteParamSwapper::Create(const xml_tools::Node* element,
                                                                   const std::string& elementName,
                                                                   const ParamNameResolver& resolver,
                                                                   IBaseController* controller, ActionsContext& context)
{
    const std::string selectorName = RequiredText(element, "selector_param", context, {}, kDiscreteParamSwapperCreate);
    const uint32_t selectorId = resolver(selectorName);
    if (selectorId == kNoParamId)
        ACTIONS_THROW(kDiscreteParamSwapperCreate,
                      "[DISCRETE PARAM SWAPPER] Selector: Unknown Param ID: " + selectorName);
    const uint32_t targetId = resolver(RequiredText(element, "target_param", context, {}, kDiscreteParamSwapperCreate));
    if (targetId == kNoParamId)
        ACTIONS_THROW(kDiscreteParamSwapperCreate, "[DISCRETE PARAM SWAPPER] Target: Unknown Param ID: ");
    // Position is meaning here: the third proxy_param serves item 2 of the selector.
    std::vector<uint32_t> proxies;
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        element, "proxy_param", context,
        [&](const xml_tools::Node* child) {
            const uint32_t id = resolver(RequiredText(child, "title", context, {}, kDiscreteParamSwapperCreate));
            if (id == kNoParamId)
                ACTIONS_THROW(kDiscreteParamSwapperCreate,
                              "[DISCRETE PARAM SWAPPER]  One of the Proxy Params ID undefined");
            proxies.push_back(id);
        },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers);
    if (controller) {
        const size_t items = controller->GetParamDescriptor(selectorId).GetNbItems();
        // ParamChangedNotification derives the item from the number of proxies, not from the
        // selector's descriptor, so the two counts must agree. At a value of 0.5, a selector of 4
        // items stands on item 2, but 3 proxies would give trunc(1.5) = 1.
        if (items != proxies.size())
            ACTIONS_THROW(kDiscreteParamSwapperCreate,
                          "[DISCRETE PARAM SWAPPER] You should specify as much proxy_param ("
                              + std::to_string(proxies.size()) + ") as items number in selector_param ("
                              + std::to_string(items) + ")");
        // The wording is the parameter forcer's, which the swapper shares.
        for (uint32_t id : proxies)
            if (!InternalParamIds::IsInternalParam(id))
                ACTIONS_THROW(kDiscreteParamSwapperSource,
                              "ParamForcer (" + context.ExpandConstants(elementName)
                                  + ") : Only one param should be vst (usualy the param used by engine), "
                                    "others should be internal");
    }
    return std::make_unique<DiscreteParamSwapper>(selectorId, targetId, std::move(proxies), controller);
}

DiscreteParamSwapper::DiscreteParamSwapper(uint32_t selectorId, uint32_t targetId, std::vector<uint32_t> proxies,
                                           IBaseController* controller)
    : mSelectorId(selectorId), mTargetId(targetId), mProxyIds(std::move(proxies)), mController(controller)
{
    if (!mController)
        return;
    // Taken before the registrations, so the token is already in place when the first notification
    // arrives.
    mOriginId = mController->TakeOriginToken();
    mController->RegisterParamListener(mSelectorId, this);
    mController->RegisterParamListener(mTargetId, this);
    for (uint32_t id : mProxyIds)
        mController->RegisterParamListener(id, this);
}

void DiscreteParamSwapper::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    // Dropping the swapper's own origin stops the loop in which a target change writes the proxy
    // and the proxy change writes the target again. An empty proxy list must return here too, as
    // the next line indexes it.
    if (!mController || origin == mOriginId || mProxyIds.empty())
        return;
    // The index stays within the list because ItemIndex clamps it to 0..size-1.
    const uint32_t current = mProxyIds[static_cast<size_t>(mCurrentIndex)];
    if (id == mSelectorId) {
        // A value that is not a float counts as 0 and selects the first proxy. The newly selected
        // proxy then takes over the target's value, not the reverse, so switching items leaves the
        // target unchanged.
        mCurrentIndex = ItemIndex(static_cast<int64_t>(mProxyIds.size()), value.IsFloat() ? value.GetFloat() : 0.0f);
        mController->PerformEdit(mOriginId, mProxyIds[static_cast<size_t>(mCurrentIndex)],
                                 ::ParamValue(mController->GetParamValue(mTargetId)));
    } else if (id == mTargetId) {
        // Only the current proxy follows the target. The others may hold old values until they are
        // selected, and a change of one of them matches no branch and is ignored.
        mController->PerformEdit(mOriginId, current, value);
    } else if (id == current) {
        mController->PerformEdit(mOriginId, mTargetId, value);
    }
}

} // namespace Vellmar::WrapperLib
