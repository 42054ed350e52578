/*
 * Expands the replace and group children of an element into a flat list of entries, each pairing a
 * target element with the alias texts for one copy; the document itself is not changed.
 * ReplaceNodeGetListOfAliasMap collects the targets, and AddReplaceCopies counts through the
 * positions of a replace element. ForEachReplacedChildNode takes the finished list, writes one
 * entry's aliases into the shared constants and visits the target's children before it moves to
 * the next. The constants must already hold each alias name.
 */
#include "duvezezorizido/src/DeclarativeUI/NodeDuplication.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

enum class AliasKind
{
    Number,
    LowerLetter,
    UpperLetter,
};

struct SecondaryAlias
{
    std::string name;
    AliasKind kind = AliasKind::Number;
    // Added to the loop position to get this alias's own: a primary start of 1 and a secondary
    // start of 5 give 4, so positions 1 and 2 become 5 and 6.
    int64_t offset = 0;
};

bool IsSingleLetter(const std::string& text)
{
    return text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

AliasKind LetterKind(char letter)
{
    return std::islower(static_cast<unsigned char>(letter)) != 0 ? AliasKind::LowerLetter : AliasKind::UpperLetter;
}

// Zero-based and blind to case: both c and C give 2.
int LetterPosition(char letter)
{
    return std::tolower(static_cast<unsigned char>(letter)) - 'a';
}

std::string AliasText(AliasKind kind, int64_t position)
{
    switch (kind) {
    case AliasKind::LowerLetter:
        return std::string(1, static_cast<char>('a' + position));
    case AliasKind::UpperLetter:
        return std::string(1, static_cast<char>('A' + position));
    case AliasKind::Number:
        break;
    }
    return std::to_string(position);
}

// Evaluated without expansion and truncated; 0 when absent.
int PositionOf(const xml_tools::Attribute* attribute, const BasicShared& shared)
{
    return attribute ? TruncateToInt(EvaluateText(shared, xml_tools::ValueOf(attribute))) : 0;
}

std::string ExpandAgainst(const std::string& text, const std::map<std::string, std::string>& aliases, bool braced)
{
    return braced ? stlutils::ReplaceConstants(text, aliases) : stlutils::ExpandWithMap(text, aliases);
}

std::string RequiredValue(const xml_tools::Node* element, const std::string& name)
{
    const xml_tools::Attribute* attribute = OwnAttribute(element, name);
    if (!attribute)
        THROW_CEXCEPTION("Attribute (" + name + ") required not defined");
    return xml_tools::ValueOf(attribute);
}

// Appends one entry per position, or one per item child at each position when there are any. Both
// bounds are included, so equal bounds give a single pass.
void AddReplaceCopies(const xml_tools::Node* target, const xml_tools::Node* replace, const BasicShared& shared,
                      std::vector<AliasMapEntry>& entries)
{
    const std::string primary = xml_tools::ValueOf(OwnAttribute(replace, "src"));
    const xml_tools::Attribute* fromAttribute = OwnAttribute(replace, "from");
    const xml_tools::Attribute* toAttribute = OwnAttribute(replace, "to");
    const std::string fromText = xml_tools::ValueOf(fromAttribute);
    const std::string toText = xml_tools::ValueOf(toAttribute);
    AliasKind kind = AliasKind::Number;
    int f = 0;
    int t = 0;
    // Letters count only when both bounds are single letters; otherwise both are evaluated as
    // numbers. The first bound sets the case, so a to C gives a, b, c.
    if (IsSingleLetter(fromText) && IsSingleLetter(toText)) {
        kind = LetterKind(fromText[0]);
        f = LetterPosition(fromText[0]);
        t = LetterPosition(toText[0]);
    } else {
        f = PositionOf(fromAttribute, shared);
        t = PositionOf(toAttribute, shared);
    }

    std::vector<SecondaryAlias> secondaries;
    // Numbering starts at 2 and stops at the first missing source, so attributes after a gap are
    // ignored.
    for (int n = 2;; ++n) {
        const xml_tools::Attribute* source = OwnAttribute(replace, FamilyName("src", n));
        if (!source)
            break;
        SecondaryAlias alias;
        alias.name = xml_tools::ValueOf(source);
        const xml_tools::Attribute* start = OwnAttribute(replace, FamilyName("from", n));
        const std::string startText = xml_tools::ValueOf(start);
        int position = 0;
        if (IsSingleLetter(startText)) {
            alias.kind = LetterKind(startText[0]);
            position = LetterPosition(startText[0]);
            // The secondary runs as far as the primary: with bounds 1 to 3, a start of X ends at Z
            // (23 + 2 = 25), while Y would reach 26 and throws.
            if (position + (int64_t{t} - f) >= 26)
                THROW_CEXCEPTION("Can't use letters in array node because it would go after Z.");
        } else {
            position = PositionOf(start, shared);
        }
        alias.offset = int64_t{position} - f;
        secondaries.push_back(std::move(alias));
    }

    // Positions are 64-bit: bounds at the ends of int neither wrap nor loop forever.
    for (int64_t k = std::min(f, t); k <= std::max(f, t); ++k) {
        std::map<std::string, std::string> aliases;
        // With bounds 3 and 1, k still climbs through 1, 2, 3 and the primary is mirrored to 3, 2,
        // 1. An empty src defines no alias, but the position still counts.
        if (!primary.empty())
            aliases[primary] = AliasText(kind, t < f ? int64_t{f} + t - k : k);
        for (const SecondaryAlias& alias : secondaries)
            aliases[alias.name] = AliasText(alias.kind, k + alias.offset);
        bool hasItem = false;
        for (const xml_tools::Node* item = replace->first_node("item"); item; item = item->next_sibling("item")) {
            hasItem = true;
            const std::string src = RequiredValue(item, "src");
            const std::string dest = RequiredValue(item, "dest");
            // The text may use the primary, the secondaries and anything set by earlier items,
            // because the items of one position share the map.
            aliases[src] = ExpandAgainst(dest, aliases, shared.bracedConstants);
            for (int n = 2;; ++n) {
                const xml_tools::Attribute* further = OwnAttribute(item, FamilyName("src", n));
                if (!further)
                    break;
                aliases[xml_tools::ValueOf(further)] =
                    ExpandAgainst(RequiredValue(item, FamilyName("dest", n)), aliases, shared.bracedConstants);
            }
            CLog::Log("gui", 2, "[XML] Array - Duplicate node - Item - Add one duplicate. Src = ", src,
                      " Dest = ", dest);
            // Stored as a copy, since the next item goes on adding to the same map; its entry
            // therefore also carries this item's aliases.
            entries.push_back(AliasMapEntry{aliases, target});
        }
        if (!hasItem) {
            CLog::Log("gui", 2, "[XML] Array - Duplicate node - No item - Add one duplicate. Src = ", primary,
                      " Dest = ", k);
            entries.push_back(AliasMapEntry{std::move(aliases), target});
        }
    }
}

} // namespace

void AliasMapEntry::ApplyToConstants(stlutils::ConstantTable& constants, bool braced) const
{
    for (const auto& [name, text] : aliases) {
        const auto found = constants.find(name);
        if (found == constants.end())
            THROW_CEXCEPTION("Constant " + name + " has not been defined in string constants");
        // Expanded against the constants as they stand now, including aliases of this entry
        // already written.
        found->second = braced ? stlutils::ReplaceConstants(text, constants) : stlutils::ExpandWithMap(text, constants);
    }
}

std::vector<AliasMapEntry> ReplaceNodeGetListOfAliasMap(const xml_tools::Node* node, const BasicShared& shared)
{
    std::vector<const xml_tools::Node*> targets{node};
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        // A list longer than one means a group was seen. Other elements may stand before the first
        // group but not after it.
        if (xml_tools::NameOf(child) == "group")
            targets.push_back(child);
        else if (targets.size() > 1)
            THROW_CEXCEPTION("Group failed in " + std::string(xml_tools::NameOf(node))
                             + ": as soon as there is a group, we cant have different children - move it to a group "
                               "wihtout replace");
    }
    std::vector<AliasMapEntry> entries;
    for (const xml_tools::Node* target : targets) {
        const xml_tools::Node* replace = target->first_node("replace");
        if (!replace) {
            // Without a replace element the target is still visited once, with its aliases empty.
            entries.push_back(AliasMapEntry{{}, target});
            continue;
        }
        // Several replace elements follow one another and are not combined: ranges of 2 and 3
        // positions give 5 entries, not 6.
        for (; replace; replace = replace->next_sibling("replace"))
            AddReplaceCopies(target, replace, shared, entries);
    }
    CLog::Log("gui", 2, "[XML] Array - Duplicate node ", entries.size(), " times.");
    return entries;
}

void ForEachReplacedChildNode(const xml_tools::Node* node, SShared& shared, std::string_view name,
                              const std::function<void(const xml_tools::Node*)>& callback, bool defineNumbers)
{
    // The ranges are evaluated before any alias is applied, so one entry's values cannot alter the
    // list.
    const std::vector<AliasMapEntry> entries = ReplaceNodeGetListOfAliasMap(node, shared);
    for (const AliasMapEntry& entry : entries) {
        entry.ApplyToConstants(shared.constants, shared.bracedConstants);
        if (defineNumbers) {
            for (const auto& [alias, text] : entry.aliases) {
                try {
                    // Parses the alias's own text, not the expanded constant; a text that fails to
                    // parse leaves numericConstants as it was.
                    shared.numericConstants[alias] = ParseDecimal(text);
                } catch (const std::invalid_argument&) {
                    // Texts that are not numbers stay text aliases only.
                }
            }
        }
        for (const xml_tools::Node* child = entry.node->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element)
                continue;
            // Children named replace configure the copies and are never handed on; an empty name
            // lets every other element through.
            const std::string_view childName = xml_tools::NameOf(child);
            if (childName != "replace" && (name.empty() || childName == name))
                callback(child);
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
