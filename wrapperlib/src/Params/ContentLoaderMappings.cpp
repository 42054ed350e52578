// Value mappings and mapping tables of the content description.

#include "wrapperlib/src/Params/ContentLoader.h"

#include "wrapperlib/src/Params/ContentLoaderSupport.h"

#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/text/CNumberText.h"

#include <cstdlib>

namespace Vellmar::WrapperLib {

using namespace ContentReading;

namespace {
// These indexes follow the order of kMappingAttributeNames and of the array that ReadParamMapping
// assembles. Reorder all three together, or attributes are read under the wrong meaning.
enum MappingAttr
{
    mKind, mMin, mMax, mPrecision, mFinetune, mFlipped, mTable
};
constexpr const char* kMappingAttributeNames[7] = {"mapping", "mapping-min", "mapping-max", "mapping-precision",
                                                   "mapping-precision-finetune", "mapping-flipped", "mapping-table"};
} // namespace

// Parses each table's numbers and adds them to the descriptor table under the table's name.
// Without a descriptor the text is still parsed, so bad numbers are reported, but the result is
// dropped.
void ContentLoader::ReadMappingTableDefinitions(const Node* element, ParseContext& context)
{
    FOR_EACH_CHILD(child, element, "mapping-table") {
        const std::string name = Required(child, "name");
        const std::string values = Required(child, "values");
        std::vector<float> table;
        const char* position = values.c_str();
        while (*position) {
            const char c = *position;
            // Treating "f" as a separator accepts numbers written like C literals: "0.0f, 0.5f, 1"
            // gives three values.
            if (c == 'f' || c == ',' || c == ' ' || c == '\t') {
                ++position;
                continue;
            }
            char* end = nullptr;
            const float value = Vellmar::ParseFloatC(position, &end);
            // No character was consumed, so going on would loop forever at the same position.
            if (end == position)
                CONTENT_THROW("mapping-table '" + name + "': Can't convert value to float: " + std::string(position));
            table.push_back(value);
            position = end;
        }
        if (context.descriptor)
            context.descriptor->AddCustomMapping(name, std::move(table));
    }
}

// Collects the seven attributes from a single element, such as a mapping child. A param's own
// attributes are already indexed and go straight to BuildMappingFromAttributes.
std::optional<RangedPotardMapping> ContentLoader::ReadMappingAttributes(const Node* element, const std::string& name,
                                                                        ParseContext& context)
{
    std::array<const Attribute*, 7> attributes{};
    for (size_t i = 0; i < attributes.size(); ++i)
        attributes[i] = Find(element, kMappingAttributeNames[i]);
    return BuildMappingFromAttributes(attributes, name, context);
}

// Builds a mapping from a kind with a range or from a named table. With neither present it returns
// nothing, so precision or flipped on their own do not create a mapping.
std::optional<RangedPotardMapping> ContentLoader::BuildMappingFromAttributes(
    const std::array<const Attribute*, 7>& at, const std::string& name, ParseContext& context)
{
    const std::string prefix = name.empty() ? std::string() : name;
    auto required = [&](MappingAttr index) {
        if (!at[index])
            ThrowRequired(kMappingAttributeNames[index], prefix);
        return ValueOf(at[index]);
    };
    // The fine precision follows the normal one unless a finetune other than -1 is given:
    // precision 2 with finetune 4 keeps 2 and 4, with -1 both are 2. Finetune is read just when
    // precision is present.
    auto precisions = [&](RangedPotardMapping& mapping) {
        const std::string named = prefix.empty() ? std::string() : prefix + ": ";
        if (at[mPrecision]) {
            mapping.precision = Truncated<int32_t>(Decimal(ValueOf(at[mPrecision])), named + "mapping-precision",
                                                   ValueOf(at[mPrecision]));
            mapping.finePrecision = mapping.precision;
            if (at[mFinetune]) {
                const auto fine = Truncated<int32_t>(Decimal(ValueOf(at[mFinetune])),
                                                     named + "mapping-precision-finetune", ValueOf(at[mFinetune]));
                if (fine != -1)
                    mapping.finePrecision = fine;
            }
        }
        if (at[mFlipped])
            mapping.isReversed = Bool(at[mFlipped], "mapping");
    };
    // Any one of the three is enough to ask for a range mapping, and a missing kind means
    // "linear". So mapping-min alone fails for want of mapping-max.
    if (at[mKind] || at[mMin] || at[mMax]) {
        if (at[mTable])
            CONTENT_THROW("mapping-table is not compatible with mapping, mapping-min, and mapping-max.");
        const std::string kind = at[mKind] ? ValueOf(at[mKind]) : "linear";
        RangedPotardMapping mapping;
        if (context.loader) {
            mapping = context.loader->CreateMappingFromName(kind);
        } else {
            mapping.variant = MappingTools::CreatePotardMappingByName(kind);
            mapping.Bind();
        }
        // An absolute mapping does not take its range from attributes, so min and max are neither
        // required nor read for it.
        if (!mapping.isAbsolute) {
            const std::string minText = required(mMin);
            mapping.minValue = static_cast<float>(Expression(minText, context));
            const std::string maxText = required(mMax);
            mapping.maxValue = static_cast<float>(Expression(maxText, context));
        }
        precisions(mapping);
        return mapping;
    }
    if (at[mTable]) {
        // The table must already be in the descriptor table, so its definition has to be read
        // first. A missing descriptor is reported like an unknown table.
        const std::string tableName = ValueOf(at[mTable]);
        const MappingTools::TablePotardMapping* table =
            context.descriptor ? context.descriptor->FindCustomMapping(tableName) : nullptr;
        if (!table)
            CONTENT_THROW("mapping-table '" + tableName + "' not found.");
        RangedPotardMapping mapping(table->GetMinValue(), table->GetMaxValue(), MappingTools::PotardMappingVariant(table));
        // The range was taken from the table itself, so it is marked as not coming from
        // attributes.
        mapping.isAbsolute = true;
        precisions(mapping);
        return mapping;
    }
    return std::nullopt;
}

// Takes the mapping from the param's attributes or from versioned mapping children, but not from
// both. If there is neither, d keeps the mapping it had.
void ContentLoader::ReadParameterMappings(const Node* element, const std::array<const Attribute*, 7>& attributes,
                                          ParamDescriptor& d)
{
    if (std::optional<RangedPotardMapping> own = BuildMappingFromAttributes(attributes, d.mName, mContext)) {
        d.mMapping = *own;
        if (FirstChild(element, "mapping"))
            CONTENT_THROW(d.mName + ": can't have <mapping> child node if the param already has mapping attributes");
        return;
    }
    bool appended = false;
    FOR_EACH_CHILD(child, element, "mapping") {
        const Attribute* version = Find(child, "version");
        if (!version)
            ThrowRequired("version", d.mName);
        const Version parsed = ReadExpandedVersion(ValueOf(version), mContext);
        std::optional<RangedPotardMapping> mapping = ReadMappingAttributes(child, d.mName, mContext);
        if (!mapping)
            CONTENT_THROW(d.mName + ": missing mapping info in <mapping> child node.");
        // Item lists and mappings share this vector. Versioned item lists are read earlier, so the
        // first mapping's version is also compared with the last list's version.
        if (!d.mVersionedItemLists.empty() && !IsVersionLessOrEqual(d.mVersionedItemLists.back().version, parsed))
            CONTENT_THROW("Versionned mappings must be ordered by version number");
        d.mVersionedItemLists.push_back({parsed, nullptr, *mapping});
        appended = true;
    }
    // Versions do not decrease, so the last entry is the newest, and ReadParamDefaultValue
    // converts mapped defaults with it.
    if (appended)
        d.mMapping = d.mVersionedItemLists.back().mapping;
}

} // namespace Vellmar::WrapperLib
