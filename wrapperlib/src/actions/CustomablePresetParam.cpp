/*
 * Offers a group of parameters a set of stored value rows, picked by a discrete selector whose
 * last item stands for the user's own values. Create reads the element, checks it against the
 * group size and the selector's item count, and hands the result to the constructor, which
 * registers for the group, the selector and the optional lock. ParamChangedNotification then works
 * both ways: a selector change writes a row into the group, while an edit of a group parameter
 * stores the group as the custom row and moves the selector to its last item. mApplying keeps the
 * first direction from setting off the second.
 */
#include "wrapperlib/src/actions/CustomablePresetParam.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/stlutils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;
namespace CustomablePresetParamXml = BehaviourVocabulary::CustomablePresetParam;

namespace {
constexpr const char* kCustomablePresetParamSource = "wrapperlib/src/actions/CustomablePresetParam";

// A preset value as the parameters hold it: NaN and values beyond the largest
// finite float are refused, not narrowed.
float CustomablePresetValue(double number, const std::string& text)
{
    // Negating <= instead of writing > makes NaN throw too, because a comparison with NaN is
    // false. The test has to precede the cast, which C++ leaves undefined for a double outside the
    // float range: 1e38 passes, 1e39 throws.
    if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max())))
        ACTIONS_THROW(kCustomablePresetParamSource,
                      "[CustomablePresetParam] value " + text + " is out of the float range.");
    return static_cast<float>(number);
}
} // namespace

std::unique_ptr<CustomablePresetParam> CustomablePresetParam::Create(const xml_tools::Node* element,
                                                                     const ParamNameResolver& resolver,
                                                                     IBaseController* controller,
                                                                     ActionsContext& context)
{
    using DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback;
    using DuveZezorizIdo::DeclarativeUI::DefineNumbers;
    const bool noRecall = OptionalBool(element, CustomablePresetParamXml::kNoRecall, context, false);
    // Each callback overwrites the id, so with several such children the last one counts. A name
    // the resolver does not know ends in the same error as an absent child.
    uint32_t presetId = kNoParamId;
    bool hasPreset = false;
    ForEachChildNodeWithCallback(
        element, CustomablePresetParamXml::kPresetParam, context,
        [&](const Node* child) {
            presetId = resolver(
                RequiredText(child, CustomablePresetParamXml::kName, context, {}, kCustomablePresetParamSource));
            hasPreset = true;
        },
        DefineNumbers);
    if (!hasPreset || presetId == kNoParamId)
        ACTIONS_THROW(kCustomablePresetParamSource, CustomablePresetParamXml::kMissingPresetParam);
    // The order of these children fixes the meaning of the preset values: value i of a row belongs
    // to ids[i]. They are read before the presets because the row length is checked against them.
    std::vector<uint32_t> ids;
    ForEachChildNodeWithCallback(
        element, CustomablePresetParamXml::kParam, context,
        [&](const Node* child) {
            ids.push_back(resolver(
                RequiredText(child, CustomablePresetParamXml::kName, context, {}, kCustomablePresetParamSource)));
        },
        DefineNumbers);
    // The lock is optional: without such a child the id stays kNoParamId, which the constructor
    // tests before registering.
    uint32_t lockId = kNoParamId;
    ForEachChildNodeWithCallback(
        element, CustomablePresetParamXml::kLockParam, context,
        [&](const Node* child) {
            lockId = resolver(
                RequiredText(child, CustomablePresetParamXml::kName, context, {}, kCustomablePresetParamSource));
        },
        DefineNumbers);
    std::vector<std::vector<float>> presets;
    ForEachChildNodeWithCallback(element, CustomablePresetParamXml::kPreset, context, [&](const Node* child) {
        std::vector<float> values;
        // A values attribute takes precedence over value children, which are then not looked at.
        // Its items are separate arithmetic expressions, so a list can mix plain numbers and
        // constants.
        if (std::optional<std::string> list = Text(child, CustomablePresetParamXml::kValues, context)) {
            for (const std::string& item : stlutils::Split(*list, ",", true))
                values.push_back(
                    CustomablePresetValue(ArithmeticExpression::Evaluate(item, context.numericConstants), item));
        } else {
            for (const Node* value = child->first_node(CustomablePresetParamXml::kValue); value;
                 value = value->next_sibling(CustomablePresetParamXml::kValue)) {
                const std::optional<double> number = Expression(value, CustomablePresetParamXml::kValue, context);
                if (!number)
                    ACTIONS_THROW(kCustomablePresetParamSource, "Attribute (value) required not defined");
                values.push_back(
                    CustomablePresetValue(*number, Raw(value, CustomablePresetParamXml::kValue).value_or("")));
            }
        }
        // ParamChangedNotification indexes a row with the positions of mIds, so a shorter row
        // would be read past its end. Three parameters with the list "0.1,0.2" throw here.
        if (values.size() != ids.size())
            ACTIONS_THROW(kCustomablePresetParamSource,
                          "[CustomablePresetParam] not enough or too many values given in preset node "
                          "according to the number of affected parameter given");
        presets.push_back(std::move(values));
    }, DefineNumbers);
    if (controller) {
        const ParamDescriptor& preset = controller->GetParamDescriptor(presetId);
        if (!IsDiscrete(preset))
            ACTIONS_THROW(kCustomablePresetParamSource, "[CustomablePresetParam] preset param must be discrete");
        // The last item needs no row, as it recalls the custom values. A selector of 4 items
        // therefore takes at least 3 presets; 2 throw, and rows beyond the third are accepted but
        // not reached.
        if (presets.size() + 1 < preset.GetNbItems())
            ACTIONS_THROW(kCustomablePresetParamSource, "[CustomablePresetParam] not enough preset nodes were given");
    }
    const bool clearOnLoad =
        OptionalBool(element, CustomablePresetParamXml::kClearRecallValuesOnPresetLoading, context, false);
    return std::make_unique<CustomablePresetParam>(presetId, std::move(ids), std::move(presets), noRecall, lockId,
                                                   clearOnLoad, controller);
}

// mCustomValues takes its size from mIds, not from ids, which has already been moved from. This
// relies on mIds being declared before mCustomValues, since members are initialized in declaration
// order.
CustomablePresetParam::CustomablePresetParam(uint32_t presetId, std::vector<uint32_t> ids,
                                             std::vector<std::vector<float>> presets, bool noRecall, uint32_t lockId,
                                             bool clearOnLoad, IBaseController* controller)
    : mPresetId(presetId)
    , mIds(std::move(ids))
    , mController(controller)
    , mCustomValues(mIds.size(), 0.0f)
    , mPresetValues(std::move(presets))
    , mNoRecall(noRecall)
    , mLockId(lockId)
    , mClearOnLoad(clearOnLoad)
{
    if (!mController)
        return;
    for (uint32_t id : mIds)
        mController->RegisterParamListener(id, this);
    mController->RegisterParamListener(mPresetId, this);
    if (mLockId != kNoParamId)
        mController->RegisterParamListener(mLockId, this);
    mItemCount = static_cast<int32_t>(mController->GetParamDescriptor(mPresetId).GetNbItems());
}

CustomablePresetParam::~CustomablePresetParam()
{
    StopListening(mPresetId);
    if (mLockId != kNoParamId)
        StopListening(mLockId);
}

int32_t CustomablePresetParam::CurrentItem() const
{
    // Among 4 items a value of 0.5 gives item 2, and 1.0 gives 4, clamped to 3. The controller
    // must not be null here; the notification has checked it before calling.
    return ItemIndex(mItemCount, mController->GetParamValue(mPresetId));
}

void CustomablePresetParam::ParamChangedNotification(uint32_t id, const ::ParamValue& /*value*/, int32_t origin)
{
    if (!mController)
        return;
    // Handled ahead of the early returns below, so the lock also follows loaded content and undo.
    // The value is doubled and truncated: 0.49 gives 0 and leaves the group unlocked, 0.5 gives 1,
    // and 1.0 gives 2, clamped to 1.
    if (id == mLockId)
        mLocked = std::clamp(static_cast<int32_t>(2.0f * mController->GetParamValue(mLockId)), 0, 1) == 1;
    // Loading and silent changes write nothing. They only refresh the custom row, from the group's
    // present values or with zeros when mClearOnLoad is set.
    if (mController->IsLoadingContent() || IsSilentOrigin(origin)) {
        for (size_t i = 0; i < mIds.size(); ++i)
            mCustomValues[i] = mClearOnLoad ? 0.0f : mController->GetParamValue(mIds[i]);
        return;
    }
    // Replayed changes neither trigger edits nor replace the custom row.
    if (mController->IsUndoingOrRedoing())
        return;
    const int32_t last = mItemCount - 1;
    if (id == mPresetId) {
        const int32_t item = CurrentItem();
        // A notification for a group parameter that arrives while the writes below run is skipped
        // by the last branch. Without the flag, applying a row would look like a user edit and
        // push the selector to its last item.
        mApplying = true;
        // With the lock on, the selector still moves but the group keeps its values.
        if (!mLocked) {
            if (item == last) {
                if (!mNoRecall)
                    for (size_t i = 0; i < mIds.size(); ++i)
                        mController->PerformEdit(origin, mIds[i], ::ParamValue(mCustomValues[i]));
            } else if (static_cast<size_t>(item) < mPresetValues.size()) {
                for (size_t i = 0; i < mIds.size(); ++i)
                    mController->PerformEdit(origin, mIds[i],
                                             ::ParamValue(mPresetValues[static_cast<size_t>(item)][i]));
            }
        }
        mApplying = false;
        return;
    }
    if (!mApplying && std::find(mIds.begin(), mIds.end(), id) != mIds.end()) {
        // The whole group is captured, not just the edited parameter, because the custom row is
        // recalled as a unit. If a preset gave 0.2 and 0.4 and the user moves the first to 0.3,
        // the row becomes 0.3 and 0.4.
        if (!mNoRecall)
            for (size_t i = 0; i < mIds.size(); ++i)
                mCustomValues[i] = mController->GetParamValue(mIds[i]);
        // 1.0 is the last item for whatever item count, as ItemIndex clamps. The capture above
        // must come first: the selector's own notification recalls mCustomValues, and an outdated
        // row would undo the user's edit.
        if (CurrentItem() != last)
            mController->PerformEdit(origin, mPresetId, ::ParamValue(1.0f));
    }
}

} // namespace Vellmar::WrapperLib
