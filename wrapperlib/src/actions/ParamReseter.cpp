/*
 * Writes preset reset values to other parameters when a discrete master parameter changes. Create
 * reads the element once: a child node for each item of the master, plus optional nodes for resets
 * that apply to all items, with ReadParams turning their param nodes into lists of ids and
 * finished values. After that no XML is needed. ParamChangedNotification decides whether a master
 * change counts, finds the item by name and passes its lists, then the common ones, to Write.
 * mLastMasterValue carries the last seen master value between notifications, including those that
 * cause no reset.
 */
#include "wrapperlib/src/actions/ParamReseter.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/stlutils.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;
namespace ParamReseterXml = BehaviourVocabulary::ParamReseter;

namespace {
constexpr const char* kParamReseterCreate = "Vellmar::WrapperLib::ParamReseter::Create";
constexpr const char* kParamReseterSource = "wrapperlib/src/actions/ParamReseter";
} // namespace

// At most one of the three attributes may be given. A normalized value is used as evaluated, a
// mapped one goes through the parameter's own mapping, an item is an index from 0, and with none
// of them the parameter's default is used.
float ParamReseter::ReadFloatResetValue(const ParamDescriptor& descriptor, const xml_tools::Node* param,
                                        const ActionsContext& context)
{
    const std::optional<std::string> normalized = Raw(param, ParamReseterXml::kDefaultValNorm);
    const std::optional<std::string> mapped = Raw(param, ParamReseterXml::kDefaultValMapped);
    const std::optional<std::string> item = Raw(param, ParamReseterXml::kDefaultItem);
    if (int(normalized.has_value()) + int(mapped.has_value()) + int(item.has_value()) > 1)
        ACTIONS_THROW(kParamReseterSource, "[ParamReseter] param " + descriptor.mName
                                   + ": \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive.");
    if (normalized)
        return static_cast<float>(ArithmeticExpression::Evaluate(*normalized, context.numericConstants));
    if (mapped)
        return descriptor.mMapping.ValueToNormalized(
            static_cast<float>(ArithmeticExpression::Evaluate(*mapped, context.numericConstants)));
    if (item) {
        // The index is cut towards zero, so 2.9 means item 2. With 4 items, 0 to 3 are accepted
        // and 4 is refused; with no items any index is refused.
        const double k = std::trunc(ArithmeticExpression::Evaluate(*item, context.numericConstants));
        const int64_t n = static_cast<int64_t>(descriptor.GetNbItems());
        // Tested before any cast: NaN and infinities fail too, named as written.
        if (!(k >= 0.0 && k < static_cast<double>(n))) {
            // Only a number that fits int64_t may be cast for the message. NaN fails this
            // comparison as well, so it and huge values are shown as the attribute text.
            const bool whole = std::fabs(k) < 9.2e18;
            ACTIONS_THROW(kParamReseterSource,
                          "[ParamReseter] " + descriptor.mName + ": default_item "
                              + (whole ? std::to_string(static_cast<int64_t>(k)) : *item) + " invalid. Parameter has "
                              + std::to_string(n) + " discrete values.");
        }
        return ItemNormalized(static_cast<int64_t>(k), n);
    }
    return descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.0f;
}

// The block takes its size from the parameter's default value, and the type attribute, float if
// missing, decides how the text fills it.
std::string ParamReseter::ReadDataResetValue(const ParamDescriptor& descriptor, const xml_tools::Node* param)
{
    const size_t size = descriptor.mDefaultValue.GetSize();
    std::string block(size, '\0');
    const std::optional<std::string> value = Raw(param, ParamReseterXml::kDataInitVal);
    if (!value)
        ACTIONS_THROW(kParamReseterSource, "[ParamReseter] When using data, you must provide a data reset value.");
    const std::string type = Raw(param, ParamReseterXml::kDataInitType).value_or(ParamReseterXml::kDataTypeFloat);
    if (type == ParamReseterXml::kDataTypeFloat) {
        // The loop below copies four bytes at a time. With a size of 10, the copy at offset 8
        // would run two bytes past the block.
        if (size % 4 != 0)
            ACTIONS_THROW(kParamReseterSource, "When using datainitval, the datasize should be a multiple of 4");
        const float fill = static_cast<float>(Vellmar::ParseDoubleC(value->c_str()));
        // The same float is repeated over the block, so 12 bytes hold three copies, in the
        // machine's own byte order.
        for (size_t offset = 0; offset < size; offset += 4)
            std::memcpy(block.data() + offset, &fill, 4);
    } else if (type == ParamReseterXml::kDataTypeByte) {
        const long fill = std::strtol(value->c_str(), nullptr, 10);
        // Tested before the cast, which would keep just the low byte and turn 256 into 0.
        if (fill < 0 || fill > 255)
            ACTIONS_THROW(kParamReseterSource, "byte datainitval must be between 0 and 255.");
        std::fill(block.begin(), block.end(), static_cast<char>(fill));
    } else if (type == ParamReseterXml::kDataTypeBytes) {
        const std::vector<std::string> tokens = stlutils::Split(*value, ",", true);
        // The equal counts also keep block[i] below within the block.
        if (tokens.size() != size)
            ACTIONS_THROW(kParamReseterSource,
                          "bytes datainitval : you need to provide as many values as there are bytes in the "
                          "data. Expected `"
                              + std::to_string(size) + "` but found `" + std::to_string(tokens.size()) + "`");
        for (size_t i = 0; i < tokens.size(); ++i) {
            const long byte = std::strtol(tokens[i].c_str(), nullptr, 10);
            if (byte < 0 || byte > 255)
                ACTIONS_THROW(kParamReseterSource,
                              "bytes datainitval must be between 0 and 255 (received token `" + tokens[i]
                                  + "` at index " + std::to_string(i) + ")");
            block[i] = static_cast<char>(byte);
        }
    }
    return block;
}

int64_t ParamReseter::RunLength(const xml_tools::Node* param, const std::string& name, uint32_t first,
                                ActionsContext& context) const
{
    // The optional is dereferenced without a test, so callers must have made sure that "nb" is
    // present, as ReadParams does. A count of 2.9 becomes 2.
    const double count = std::trunc(*Expression(param, ParamReseterXml::kNb, context));
    if (!std::isfinite(count))
        ACTIONS_THROW(kParamReseterSource, "[ParamReseter] param " + name + ": \"nb\" is not a finite count.");
    if (count < 1.0)
        return 0;
    // The run is consecutive ids of first's slot: its last one must be a
    // parameter there, else the resets would read descriptors of none.
    const double lastIndex = static_cast<double>(InternalParamIds::GetParamIndex(first) % kSlotIdStride) + count - 1.0;
    // A first index of 10 with a count of 5 ends at index 14. The sum is done in double so that a
    // large count can't wrap around, and the stride test comes first so that the count is small
    // enough for the uint32_t cast after it.
    if (lastIndex >= static_cast<double>(kSlotIdStride)
        || mController->GetParamDescriptor(first + static_cast<uint32_t>(count - 1.0)).mName.empty())
        ACTIONS_THROW(kParamReseterSource, "[ParamReseter] param " + name + ": \"nb\" "
                                               + std::to_string(static_cast<int64_t>(count))
                                               + " passes the slot's last parameter.");
    return static_cast<int64_t>(count);
}

void ParamReseter::ReadParams(const xml_tools::Node* group, const ParamNameResolver& resolver, ActionsContext& context,
                              std::vector<FloatReset>& floats, std::vector<DataReset>& data)
{
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        group, ParamReseterXml::kParam, context,
        [&](const xml_tools::Node* param) {
            const bool hasName = xml_tools::FindAttribute(param, ParamReseterXml::kName) != nullptr;
            const bool hasFirst = xml_tools::FindAttribute(param, ParamReseterXml::kFirst) != nullptr;
            const bool hasCount = xml_tools::FindAttribute(param, ParamReseterXml::kNb) != nullptr;
            // Accepted are "name" alone, or "first" and "nb" together. This is also what lets
            // RunLength rely on "nb".
            if ((hasName && (hasFirst || hasCount)) || (!hasName && (!hasFirst || !hasCount)))
                ACTIONS_THROW(kParamReseterSource,
                              "[ParamReseter] param must either have a \"name\" attribute, or have the "
                              "\"first\" and \"nb\" attributes.");
            std::vector<uint32_t> ids;
            const std::string name = RequiredText(param, hasName ? ParamReseterXml::kName : ParamReseterXml::kFirst,
                                                  context, {}, kParamReseterSource);
            const uint32_t first = resolver(name);
            // An unknown name would look up descriptors of no parameter: refused.
            if (first == kNoParamId)
                ACTIONS_THROW(kParamReseterSource, "[ParamReseter] param not found: " + name);
            // A named param is a run of one. A run whose count is 0 adds no resets and is no
            // error.
            const int64_t count = hasName ? 1 : RunLength(param, name, first, context);
            for (int64_t i = 0; i < count; ++i)
                ids.push_back(first + static_cast<uint32_t>(i));
            // The attributes are evaluated anew for each id against its own descriptor, so one
            // default_item or mapped value can give different normalized values along a run, and
            // without a value each parameter returns to its own default.
            for (uint32_t id : ids) {
                const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
                if (descriptor.mDefaultValue.IsFloat())
                    floats.emplace_back(id, ReadFloatResetValue(descriptor, param, context));
                else
                    data.emplace_back(id, ReadDataResetValue(descriptor, param));
            }
        },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers);
}

std::unique_ptr<ParamReseter> ParamReseter::Create(const xml_tools::Node* element, const std::string& /*elementName*/,
                                                   const ParamNameResolver& resolver, IBaseController* controller,
                                                   ActionsContext& context)
{
    const std::string source =
        RequiredText(element, ParamReseterXml::kSrc, context, ParamReseterXml::kTag, kParamReseterCreate);
    const uint32_t masterId = resolver(source);
    if (masterId == kNoParamId)
        ACTIONS_THROW(kParamReseterCreate, "[ParamReseter] master param not found");
    uint32_t bypassId = kNoParamId;
    // A bypass name that does not resolve leaves kNoParamId, which IsBypassed takes as no bypass.
    if (std::optional<std::string> bypass = Text(element, ParamReseterXml::kBypassParam, context))
        bypassId = resolver(*bypass);
    const ParamDescriptor& master = controller->GetParamDescriptor(masterId);
    if (!IsDiscrete(master))
        ACTIONS_THROW(kParamReseterCreate,
                      "[ParamReseter] SrcParam must be discrete: " + master.mName + " [" + source + "]");
    const std::vector<std::string>& itemNames = master.GetItems().names;

    auto reseter = std::make_unique<ParamReseter>(controller, masterId, bypassId);
    size_t childCount = 0;
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        element, context,
        [&](const xml_tools::Node* child) {
            const std::string_view name = NameOf(child);
            if (name == ParamReseterXml::kChild) {
                ResetItem item;
                item.name = RequiredText(child, ParamReseterXml::kName, context, {}, kParamReseterCreate);
                // Item names are the key that links a child to a master value at run time, so a
                // name the master lacks could never be selected.
                if (std::find(itemNames.begin(), itemNames.end(), item.name) == itemNames.end())
                    ACTIONS_THROW(kParamReseterCreate,
                                  "[ParamReseter] Child name:  " + item.name + " not in params names.");
                reseter->ReadParams(child, resolver, context, item.floats, item.data);
                reseter->mItems.push_back(std::move(item));
                ++childCount;
            } else if (name == ParamReseterXml::kAll) {
                // Several of these nodes add to the same two lists, and they don't count as
                // children in the check below.
                reseter->ReadParams(child, resolver, context, reseter->mAllFloats, reseter->mAllData);
            } else {
                ACTIONS_THROW(kParamReseterCreate, "[ParamReseter] Unknown node " + std::string(name));
            }
        },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers);
    // An item that resets nothing still needs its child node: a master with three items and two
    // children is refused.
    if (childCount != itemNames.size())
        ACTIONS_THROW(kParamReseterCreate, "[ParamReseter] Number of child:  " + std::to_string(childCount)
                                   + " != Numbers of param values: " + std::to_string(itemNames.size()));
    controller->RegisterParamListener(masterId, reseter.get());
    if (bypassId != kNoParamId)
        controller->RegisterParamListener(bypassId, reseter.get());
    reseter->mSkipOnUndoRedo = OptionalBool(element, ParamReseterXml::kBypassOnUndoRedo, context, false);
    return reseter;
}

ParamReseter::ParamReseter(IBaseController* controller, uint32_t masterId, uint32_t bypassId)
    : mMasterId(masterId), mController(controller), mBypassId(bypassId)
{
}

// Values go out in the order they were read, floats before data blocks, so for an id listed twice
// among the floats the later value stays. The origin of the master's change is passed on.
void ParamReseter::Write(int32_t origin, const std::vector<FloatReset>& floats, const std::vector<DataReset>& data)
{
    for (const auto& [id, value] : floats)
        mController->PerformEdit(origin, id, ::ParamValue(value));
    for (const auto& [id, block] : data)
        mController->PerformEdit(origin, id, ::ParamValue(block.data(), block.size()));
}

bool ParamReseter::IsBypassed()
{
    return mBypassId != kNoParamId && mController->GetParamValue(mBypassId) >= 0.5f;
}

void ParamReseter::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    if (!mController)
        return;
    const float newValue = value.IsFloat() ? value.GetFloat() : 0.0f;
    // A change of the bypass itself does nothing. Its value is looked up when the master changes,
    // and turning it off does not make up for resets that were skipped.
    if (id == mBypassId)
        return;
    if (IsBypassed() || mController->IsLoadingContent() || IsSilentOrigin(origin)
        || (mSkipOnUndoRedo && mController->IsUndoingOrRedoing())) {
        // The master's value is remembered even when no reset follows. If a load moves the master
        // to 0.5, a later notification with 0.5 counts as a repeat and only a different value
        // triggers resets.
        if (id == mMasterId)
            mLastMasterValue = newValue;
        return;
    }
    if (id != mMasterId)
        return;
    // Values are compared, not items, so two different values of the same item both write the
    // resets. The starting value of -1 lies outside the normalized range, so the first normalized
    // value is never taken for a repeat.
    if (value.IsFloat() && newValue == mLastMasterValue)
        return;
    // Stored before the writes, so that a nested notification with this same value would end at
    // the test above.
    mLastMasterValue = newValue;
    const ParamDescriptor& master = mController->GetParamDescriptor(mMasterId);
    const std::vector<std::string>& names = master.GetItems().names;
    if (!names.empty()) {
        const std::string& itemName =
            names[static_cast<size_t>(ItemIndex(static_cast<int64_t>(names.size()), newValue))];
        // The search goes by name, so the child nodes may stand in another order than the master's
        // items.
        const auto item =
            std::find_if(mItems.begin(), mItems.end(), [&](const ResetItem& i) { return i.name == itemName; });
        if (item != mItems.end())
            Write(origin, item->floats, item->data);
    }
    // Written last and whatever the item, so for a parameter in both lists the common value is the
    // one that stays.
    Write(origin, mAllFloats, mAllData);
}

} // namespace Vellmar::WrapperLib
