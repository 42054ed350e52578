/*
 * Reads an XML element into a list of parameter overrides and applies one of them to a target
 * parameter whenever a selector parameter changes. Create resolves both ids, parses the children
 * in document order, checks them against the selector's item count and registers the object as
 * listener of the selector. From then on ParamChangedNotification turns the selector value into an
 * index with SelectEntry and pushes that entry to the controller. The position of a child is its
 * item number, so the order of the list carries meaning.
 */
#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;
namespace ParamInfoModifierXml = BehaviourVocabulary::ParamInfoModifier;

namespace {
// Locations handed to ACTIONS_THROW and RequiredText; the tests compare both strings exactly.
constexpr const char* kParamInfoModifierCreate = "Vellmar::WrapperLib::ParamInfoModifier::Create";
constexpr const char* kParamInfoModifierSource = "wrapperlib/src/actions/ParamInfoModifier";
} // namespace

std::unique_ptr<ParamInfoModifier> ParamInfoModifier::Create(const xml_tools::Node* element,
                                                             const ParamNameResolver& resolver,
                                                             IBaseController* controller, ActionsContext& context)
{
    const uint32_t selectorId = resolver(RequiredText(element, ParamInfoModifierXml::kSrc, context,
                                                      ParamInfoModifierXml::kTag, kParamInfoModifierCreate));
    const uint32_t targetId = resolver(RequiredText(element, ParamInfoModifierXml::kDest, context,
                                                    ParamInfoModifierXml::kTag, kParamInfoModifierCreate));

    // "mapping-table" names a table of the slot's instrument description.
    InstrumentParamDesc* description = nullptr;
    // Without a controller the description stays null, the selector checks and the registration
    // further down are skipped, and notifications return at once.
    if (controller) {
        const uint32_t instrument = controller->GetInstrumentIdOfSlot(context.slotIndex);
        // Id 0 counts as no instrument, and Contains is asked first so that Find only runs for a
        // known id.
        if (instrument != 0 && InstrumentParamDescArray::GetInstance().Contains(instrument))
            description = &InstrumentParamDescArray::GetInstance().Find(instrument);
    }
    ContentLoader::ParseContext mappingContext(description, nullptr);
    mappingContext.arithmeticConstants = context.numericConstants;
    mappingContext.stringConstants = context.constants;

    std::vector<InfoOverride> overrides;
    // Text and comment nodes between the children are skipped, so they do not shift the entry
    // numbers.
    for (const Node* child = element->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        if (NameOf(child) != ParamInfoModifierXml::kChild)
            ACTIONS_THROW(kParamInfoModifierCreate,
                          "[DISCRETE PARAM CONVERTER] Unknown node " + std::string(NameOf(child)));
        InfoOverride entry;
        entry.name = RequiredText(child, ParamInfoModifierXml::kName, context, {}, kParamInfoModifierSource);
        entry.reset = xml_tools::FindAttribute(child, ParamInfoModifierXml::kResetOnChange) != nullptr;
        // Read before the defaults, because "defaultvalmapped" is converted through this mapping.
        entry.mapping = ContentLoader::ReadMappingAttributes(child, entry.name, mappingContext);
        const std::optional<std::string> mapped = Raw(child, ParamInfoModifierXml::kDefaultValMapped);
        const std::optional<std::string> normalized = Raw(child, ParamInfoModifierXml::kDefaultValNorm);
        if (mapped) {
            // Tested before the missing mapping, so a child with both defaults and no mapping
            // reports the conflict.
            if (normalized)
                ACTIONS_THROW(kParamInfoModifierSource,
                              "Param " + entry.name + ": can't have both defaultvalnorm and defaultvalmapped.");
            if (!entry.mapping)
                ACTIONS_THROW(kParamInfoModifierSource,
                              "Param " + entry.name + ": can't defaultvalmapped without a mapping.");
            // Stored normalized like the other form: 5 on a linear 0 to 10 mapping becomes 0.5.
            entry.defaultValue = entry.mapping->ValueToNormalized(static_cast<float>(Decimal(*mapped)));
        } else if (normalized) {
            entry.defaultValue = static_cast<float>(Decimal(*normalized));
        }
        if (std::optional<std::string> unit = Raw(child, ParamInfoModifierXml::kUnit))
            entry.unit = *unit;
        overrides.push_back(std::move(entry));
    }

    // A selector without items, or with more items than entries, would index
    // outside the entries: refused at load.
    if (controller) {
        // An unknown "src" fails as its registration would, before its item
        // count is asked: std::out_of_range "ParamInterface <id> not found".
        controller->GetParamInterface(selectorId);
        const size_t items = controller->GetParamDescriptor(selectorId).GetNbItems();
        if (items == 0)
            ACTIONS_THROW(kParamInfoModifierCreate, "[DISCRETE PARAM CONVERTER] src param must be discrete");
        // Surplus entries are accepted; with 3 entries and 2 items the third is simply not
        // selected.
        if (overrides.size() < items)
            ACTIONS_THROW(kParamInfoModifierCreate,
                          "[DISCRETE PARAM CONVERTER] Number of child: " + std::to_string(overrides.size())
                              + " < Numbers of param values: " + std::to_string(items));
    }
    auto modifier = std::make_unique<ParamInfoModifier>(std::move(overrides), controller, selectorId, targetId);
    // Registered after the last check that can refuse the element, so a refused one leaves no
    // listener behind. The controller gets a plain pointer, which stays the same when the
    // unique_ptr is returned.
    if (controller)
        controller->RegisterParamListener(selectorId, modifier.get());
    return modifier;
}

ParamInfoModifier::ParamInfoModifier(std::vector<InfoOverride> overrides, IBaseController* controller,
                                     uint32_t selectorId, uint32_t targetId)
    : mOverrides(std::move(overrides)), mController(controller), mSelectorId(selectorId), mTargetId(targetId)
{
}

int32_t ParamInfoModifier::SelectEntry(size_t itemCount, float value)
{
    // Guards the unsigned subtraction below, which would wrap around for 0.
    if (itemCount == 0)
        return 0;
    // Single precision: item k stored as k / (n - 1) gives back k exactly.
    const float scaled = static_cast<float>(itemCount - 1) * value;
    // Written as a negation so that NaN also ends at entry 0, along with zero and negative values;
    // converting NaN to an integer would be undefined.
    if (!(scaled > 0.0f))
        return 0;
    // The cast truncates: 4 items and 0.99 give 2.97, hence entry 2. Values above 1 are held at
    // the last item.
    return static_cast<int32_t>(std::min(scaled, static_cast<float>(itemCount - 1)));
}

void ParamInfoModifier::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t /*origin*/)
{
    // An empty list must leave here, since the last index computed below would be -1.
    if (!mController || id != mSelectorId || mOverrides.empty())
        return;
    const size_t items = mController->GetParamDescriptor(mSelectorId).GetNbItems();
    // The item count is asked anew on each change, so the index is also limited to the last entry:
    // 5 items against 3 entries at value 1 give 4, held at 2. A value that is not a float selects
    // entry 0.
    const int32_t entryIndex = std::min<int32_t>(SelectEntry(items, value.IsFloat() ? value.GetFloat() : 0.0f),
                                                 static_cast<int32_t>(mOverrides.size()) - 1);
    const InfoOverride& entry = mOverrides[static_cast<size_t>(entryIndex)];
    mController->SetParamName(mTargetId, entry.name);
    // Absent fields are left untouched, so the target keeps what an earlier entry gave it.
    if (entry.mapping)
        mController->SetParamMapping(mTargetId, *entry.mapping);
    if (entry.unit)
        mController->SetParamUnit(mTargetId, *entry.unit);
    if (entry.defaultValue)
        mController->SetParamDefaultNormalized(mTargetId, *entry.defaultValue);
    // Comes last, when the target already has its new name, mapping, unit and default. A reset
    // without a default moves nothing.
    if (entry.reset && entry.defaultValue)
        mController->PerformEdit(ToInt(EditSource::Controller), mTargetId, ::ParamValue(*entry.defaultValue));
}

} // namespace Vellmar::WrapperLib
