/*
 * Reads the mapping description from XML into records per instrument: destinations with their
 * conditions and ranges, and the extras around them, namely links, name sources, display texts and
 * bipolar names. LoadInstruments walks the instrument nodes and passes each to LoadDefaultParams,
 * then a default macro node, if present, to LoadDefaultMappingMacros, which runs LoadDefaultParams
 * again for each macro. Results are gathered in locals and moved out at the end, because a
 * malformed description throws part way. The order of the display entries matters later, since
 * FindDisplay returns the first that applies.
 */
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/CNumberText.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {

using xml_tools::Node;

// Null means the attribute is absent, while an attribute written as empty gives an empty text;
// several callers rely on that difference. The pointer belongs to the parsed document, so anything
// kept must be copied.
const char* AttributeText(const Node* node, const char* name)
{
    const auto* attribute = xml_tools::FindAttribute(node, name);
    return attribute ? attribute->value() : nullptr;
}

std::string RequiredAttribute(const Node* node, const char* name)
{
    return xml_tools::GetRequiredAttribute(node, name);
}

std::string OptionalAttribute(const Node* node, const char* name)
{
    const char* text = AttributeText(node, name);
    return text ? std::string(text) : std::string();
}

template <typename Function>
void ForEachChild(const Node* node, const char* name, Function&& function)
{
    for (const Node* child = node->first_node(name); child; child = child->next_sibling(name))
        if (child->type() == rapidxml::node_element)
            function(child);
}

bool ReadFloatAttribute(const Node* node, const char* name, float& out)
{
    // When the attribute is absent, out keeps its value, so a field's initial value goes on
    // meaning that nothing was given.
    const char* text = AttributeText(node, name);
    if (!text)
        return false;
    out = Vellmar::StofC(text);
    return true;
}

std::string Substitute(const std::string& text, int32_t loopIndex, int32_t secondIndex)
{
    std::string result = text;
    // IDX2 has to go first because IDX is its prefix. With indices 1 and 3, Osc_IDX2 becomes
    // Osc_3; the other way round it would turn into Osc_12. An index of -1 means there is none and
    // leaves its token alone.
    if (secondIndex != -1)
        result = ReplaceIndexToken(result, "IDX2", secondIndex);
    if (loopIndex != -1)
        result = ReplaceIndexToken(result, "IDX", loopIndex);
    return result;
}

// Shared by two cases: a malformed loop inside a destination throws this text, one directly under
// the mapping node logs it and is skipped.
constexpr const char* kForMalformed = "[XML] Mapping : For Node bad formed (from and to are mandatory)";

} // namespace

std::string ReplaceIndexToken(const std::string& text, const std::string& token, int32_t index)
{
    const std::string digits = std::to_string(index);
    std::string result = text;
    size_t position = 0;
    while ((position = result.find(token, position)) != std::string::npos) {
        result.replace(position, token.size(), digits);
        // The search resumes behind the digits just written, so inserted text is not searched
        // again. Lfo_IDX_IDX with index 3 gives Lfo_3_3. The token must not be empty, as an empty
        // one is found at every position.
        position += digits.size();
    }
    return result;
}

// Turns a normalized value into an item index by truncation, kept within the list. With 4 items,
// 0.5 gives 2, and 1.0 gives 4, which is lowered to 3; negative values give 0, as does an empty
// list.
int32_t MappingItemIndex(size_t itemCount, float value)
{
    if (itemCount < 1)
        return 0;
    const float product = static_cast<float>(itemCount) * value;
    // Converting NaN or infinity to an integer is undefined, so those count as item 0.
    const int32_t truncated = std::isfinite(product) ? static_cast<int32_t>(product) : 0;
    return std::max<int32_t>(0, std::min<int32_t>(truncated, static_cast<int32_t>(itemCount) - 1));
}

void ParamMappingInstrumentData::ReadRange(const Node* element, ParamMappingRange& range)
{
    const std::pair<const char*, std::string*> texts[] = {
        {"min", &range.min},           {"max", &range.max},           {"env_ymin", &range.envYMin},
        {"env_xmid", &range.envXMid},  {"env_ymid", &range.envYMid},  {"env_ymax", &range.envYMax},
    };
    // Fields without an attribute are left as they are. That is how a condition, whose range
    // begins as a copy of its destination's, overrides part of it and inherits the rest.
    for (const auto& [name, field] : texts)
        if (const char* text = AttributeText(element, name))
            *field = text;
    // Steps are numbered from 1 and the first gap ends the list: with env_step1, env_step2 and
    // env_step4, two are read.
    for (int k = 1;; ++k) {
        const std::string name = "env_step" + std::to_string(k);
        const char* text = AttributeText(element, name.c_str());
        if (!text)
            break;
        range.envSteps.emplace_back(text);
    }
    // 31 steps make 32 points, the capacity in MappingLimits::kMaxEnvelopePoints. The check counts
    // whatever the range now holds, including steps it had before this call.
    if (range.envSteps.size() >= 32)
        THROW_CEXCEPTION("Does not support more than 31 steps (e.g 32 points) on envelopes - you must modify both "
                         "gui-macro.xml and macro-internal-params.xml");
}

bool ParamMappingInstrumentData::ReadCondition(const Node* element, ParamMappingCondition& condition,
                                               int32_t loopIndex, int32_t secondIndex)
{
    // False says that the element describes no condition, which is the usual case for a plain
    // destination node. The output may be partly filled by then, so callers drop it.
    const char* ifText = AttributeText(element, "if");
    const char* paramText = AttributeText(element, "param");
    if (!ifText || !paramText)
        return false;
    condition.ifParam = Substitute(ifText, loopIndex, secondIndex);
    condition.param = Substitute(paramText, loopIndex, secondIndex);

    // The order is the precedence: the first attribute found is the comparison and the others are
    // not looked at. An element with both discrete_value and value is compared by discrete_value.
    const std::pair<const char*, float*> primary[] = {
        {"discrete_value", &condition.discreteValue}, {"not_discrete_value", &condition.notDiscreteValue},
        {"value", &condition.value},                  {"greater_than", &condition.greaterThan},
        {"less_than", &condition.lessThan},
    };
    bool found = false;
    for (const auto& [name, field] : primary)
        if (ReadFloatAttribute(element, name, *field)) {
            found = true;
            break;
        }
    if (!found) {
        // Without a comparison, sample_active counts by being present, whatever its text. Failing
        // that, the condition is accepted only if its subject is the literal 1, which needs no
        // comparison.
        if (AttributeText(element, "sample_active"))
            condition.sampleActive = true;
        else if (condition.ifParam != "1")
            return false;
    }
    condition.displayName = OptionalAttribute(element, "display_name");

    // Unlike the first test, the further clauses read each comparison that is present and do not
    // insist on one. A second clause is looked for only inside the first, so and2_if without
    // and_if has no effect.
    if (const char* andIf = AttributeText(element, "and_if")) {
        condition.andIf = Substitute(andIf, loopIndex, secondIndex);
        ReadFloatAttribute(element, "and_discrete_value", condition.andDiscreteValue);
        ReadFloatAttribute(element, "and_not_discrete_value", condition.andNotDiscreteValue);
        ReadFloatAttribute(element, "and_value", condition.andValue);
        ReadFloatAttribute(element, "and_not_value", condition.andNotValue);
        ReadFloatAttribute(element, "and_greater_than", condition.andGreaterThan);
        ReadFloatAttribute(element, "and_less_than", condition.andLessThan);
        if (const char* and2If = AttributeText(element, "and2_if")) {
            condition.and2If = Substitute(and2If, loopIndex, secondIndex);
            ReadFloatAttribute(element, "and2_discrete_value", condition.and2DiscreteValue);
            ReadFloatAttribute(element, "and2_not_discrete_value", condition.and2NotDiscreteValue);
            ReadFloatAttribute(element, "and2_value", condition.and2Value);
            ReadFloatAttribute(element, "and2_not_value", condition.and2NotValue);
        }
    }

    condition.elseParam = Substitute(OptionalAttribute(element, "else_param"), loopIndex, secondIndex);
    // An explicit else text wins even when it is empty. Otherwise the main display text is reused,
    // provided there is an else parameter to show it for.
    if (const char* elseDisplay = AttributeText(element, "else_display_name"))
        condition.elseDisplayName = elseDisplay;
    else if (!condition.displayName.empty() && !condition.elseParam.empty())
        condition.elseDisplayName = condition.displayName;

    // Applied on top of the range the caller supplied, so that range must be set before this
    // method is called.
    ReadRange(element, condition.range);
    return true;
}

bool ParamMappingInstrumentData::LoadDefaultParams(const Node* node, ParamMappingDestList& destsOut,
                                                   ParamMappingExtras& dataOut)
{
    // Read aside and handed over whole: a description that throws leaves the
    // records as they were.
    ParamMappingDestList dests;
    ParamMappingExtras data;
    // Children are read in document order, and conditions keep that order in the list, including
    // those produced by loops.
    ForEachChild(node, "dest", [&](const Node* destNode) {
        ParamMappingDest dest;
        dest.name = RequiredAttribute(destNode, "name");
        if (const char* selectable = AttributeText(destNode, "selectable"))
            dest.selectable = xml_tools::ParseBool(selectable, "dest", "selectable");
        dest.displayName = OptionalAttribute(destNode, "display_name");
        dest.displayParamName = OptionalAttribute(destNode, "display_param_name");
        ReadRange(destNode, dest.range);

        // The destination element may carry a condition of its own. Its range is not copied from
        // dest.range as for child conditions: the same element is read again and gives the same
        // values, and a copy would receive the numbered steps twice.
        ParamMappingCondition own;
        if (ReadCondition(destNode, own, -1, -1))
            dest.conditions.push_back(std::move(own));

        for (const Node* child = destNode->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string childName(child->name(), child->name_size());
            if (childName == "condition") {
                ParamMappingCondition condition;
                // Start from the destination's range, so the condition needs to state only what
                // differs.
                condition.range = dest.range;
                if (ReadCondition(child, condition, -1, -1))
                    dest.conditions.push_back(std::move(condition));
            } else if (childName == "for") {
                const char* from = AttributeText(child, "from");
                const char* to = AttributeText(child, "to");
                // Throwing gives up the whole description. Since destsOut and dataOut are assigned
                // at the end, they still hold their earlier contents.
                if (!from || !to)
                    THROW_CEXCEPTION(kForMalformed);
                // Both ends are included: from 1 to 3 makes three passes, and a start above the
                // end makes none.
                const int last = xml_tools::ToInt(to);
                const char* idx2 = AttributeText(child, "idx2");
                // 64-bit, so that a "to" of the largest int ends the loop.
                for (int64_t index = xml_tools::ToInt(from); index <= last; ++index) {
                    const auto i = static_cast<int32_t>(index);
                    int32_t second = -1;
                    if (idx2) {
                        // idx2 is an arithmetic expression in IDX, worked out anew in each pass
                        // and truncated toward zero. The expression IDX*2 gives 6 in pass 3, so
                        // IDX2 becomes 6 there while IDX becomes 3.
                        ArithmeticExpression::HashedConstants variables{{"IDX", static_cast<double>(i)}};
                        const double j = std::trunc(ArithmeticExpression::Evaluate(idx2, variables));
                        // Written as a negation so that NaN, for which both comparisons are false,
                        // is rejected too. The check must precede the cast, which is undefined
                        // outside the integer range.
                        if (!(j >= INT32_MIN && j <= INT32_MAX))
                            THROW_CEXCEPTION(std::string("[XML] Mapping : For Node idx2 ") + idx2
                                             + " is out of the integer range.");
                        second = static_cast<int32_t>(j);
                    }
                    ForEachChild(child, "condition", [&](const Node* conditionNode) {
                        ParamMappingCondition condition;
                        condition.range = dest.range;
                        if (ReadCondition(conditionNode, condition, i, second))
                            dest.conditions.push_back(std::move(condition));
                    });
                }
            }
        }
        ForEachChild(destNode, "layout", [&](const Node* layout) {
            dest.layouts.emplace_back(RequiredAttribute(layout, "name"), RequiredAttribute(layout, "param"));
        });
        dests.push_back(std::move(dest));
    });

    // Destinations with envelope steps count as discrete and must come before the continuous ones:
    // stepped then plain passes, plain then stepped throws. A destination with an empty name and
    // no steps is not counted.
    bool continuousSeen = false;
    for (const ParamMappingDest& dest : dests) {
        if (dest.range.envSteps.empty()) {
            if (!dest.name.empty())
                continuousSeen = true;
        } else if (continuousSeen) {
            THROW_CEXCEPTION("[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping");
        }
    }

    data.links.clear();
    ForEachChild(node, "link", [&](const Node* linkNode) {
        const char* name = AttributeText(linkNode, "name");
        const char* linked = AttributeText(linkNode, "linked_param");
        const char* value = AttributeText(linkNode, "linked_value");
        // A link needs its name, target and value; an incomplete one is skipped without a message,
        // and the rest are still read.
        if (!name || !linked || !value)
            return;
        ParamMappingLink link;
        link.name = name;
        link.linkedParam = linked;
        link.linkedValue = Vellmar::StofC(value);
        ReadFloatAttribute(linkNode, "linked_if_value", link.linkedIfValue);
        const char* linked2 = AttributeText(linkNode, "linked_param2");
        const char* value2 = AttributeText(linkNode, "linked_value2");
        // The second target is taken only as a complete pair, so a link with half of it still
        // works on its first target.
        if (linked2 && value2) {
            link.linkedParam2 = linked2;
            link.linkedValue2 = Vellmar::StofC(value2);
            ReadFloatAttribute(linkNode, "linked_if_value2", link.linkedIfValue2);
        }
        data.links.push_back(std::move(link));
    });

    data.nameSources.clear();
    ForEachChild(node, "names", [&](const Node* namesNode) {
        const char* name = AttributeText(namesNode, "name");
        const char* source = AttributeText(namesNode, "display_param_name");
        if (name && source)
            data.nameSources.emplace_back(name, source);
    });

    data.displays.clear();
    // Display entries are collected in this order: the node's own, those from loops, then those
    // derived from conditions and destinations. As FindDisplay takes the first that applies, a
    // text written out explicitly wins over a derived one.
    ForEachChild(node, "display", [&](const Node* displayNode) {
        const char* param = AttributeText(displayNode, "param");
        const char* displayName = AttributeText(displayNode, "display_name");
        if (!param || !displayName)
            return;
        // A conditional entry without a value is tied to item 0.
        ParamMappingDisplay display{param, displayName, OptionalAttribute(displayNode, "cond_param"), 0};
        if (const char* value = AttributeText(displayNode, "cond_discrete_value"))
            display.condDiscreteValue = xml_tools::ToInt(value);
        data.displays.push_back(std::move(display));
    });

    // "for" children of the mapping node repeat their "display" and "bipolar" children.
    auto forEachLoop = [&](auto&& perIndex) {
        // Runs perIndex for each loop node and each index, both ends included. It is used twice,
        // for displays and for bipolars, so a malformed loop is logged twice.
        ForEachChild(node, "for", [&](const Node* forNode) {
            const char* from = AttributeText(forNode, "from");
            const char* to = AttributeText(forNode, "to");
            if (!from || !to) {
                CLog::Log("parameters", 4, kForMalformed);
                return;
            }
            const int last = xml_tools::ToInt(to);
            for (int i = xml_tools::ToInt(from); i <= last; ++i)
                perIndex(forNode, i);
        });
    };
    forEachLoop([&](const Node* forNode, int i) {
        ForEachChild(forNode, "display", [&](const Node* displayNode) {
            const char* param = AttributeText(displayNode, "param");
            const char* displayName = AttributeText(displayNode, "display_name");
            const char* condParam = AttributeText(displayNode, "cond_param");
            const char* condValue = AttributeText(displayNode, "cond_discrete_value");
            // Here the condition is mandatory, unlike for a display directly under the node.
            if (!param || !displayName || !condParam || !condValue)
                return;
            // The index goes into the two parameter names; the display text is taken as written,
            // with no substitution.
            data.displays.push_back({ReplaceIndexToken(param, "IDX", i), displayName,
                                     ReplaceIndexToken(condParam, "IDX", i), xml_tools::ToInt(condValue)});
        });
    });

    for (const ParamMappingDest& dest : dests) {
        for (const ParamMappingCondition& condition : dest.conditions) {
            // Derived entries have no condition parameter, so FindDisplay accepts them
            // unconditionally and does not look at the -1.
            if (!condition.param.empty() && !condition.displayName.empty())
                data.displays.push_back({condition.param, condition.displayName, {}, -1});
            if (!condition.elseParam.empty() && !condition.elseDisplayName.empty())
                data.displays.push_back({condition.elseParam, condition.elseDisplayName, {}, -1});
        }
        // A destination's display parameter is recorded only if the destination also has a name
        // and a display text.
        if (!dest.name.empty() && !dest.displayName.empty()) {
            data.displays.push_back({dest.name, dest.displayName, {}, -1});
            if (!dest.displayParamName.empty())
                data.nameSources.emplace_back(dest.name, dest.displayParamName);
        }
    }

    data.bipolars.clear();
    ForEachChild(node, "bipolar", [&](const Node* bipolarNode) {
        if (const char* name = AttributeText(bipolarNode, "name"))
            data.bipolars.emplace_back(name);
    });
    forEachLoop([&](const Node* forNode, int i) {
        ForEachChild(forNode, "bipolar", [&](const Node* bipolarNode) {
            if (const char* name = AttributeText(bipolarNode, "name"))
                data.bipolars.push_back(ReplaceIndexToken(name, "IDX", i));
        });
    });
    // Must be taken before the move, which leaves dests without its contents. The outputs are
    // replaced even when no destination was found; the result tells the caller which case it was.
    const bool any = !dests.empty();
    destsOut = std::move(dests);
    dataOut = std::move(data);
    return any;
}

int ParamMappingInstrumentData::ReadInstrumentIndex(const Node* instrumentNode)
{
    // The attribute may hold an instrument's id or its name, and the id is tried first. Index 0
    // serves as the sign for not found, both in the table lookups and in this method's result.
    const std::string name = RequiredAttribute(instrumentNode, "name");
    if (const std::uint32_t index = DuveZezorizIdo::FindInstrumentIndexById(name); index != 0)
        return static_cast<int>(index);
    if (const std::uint32_t index = DuveZezorizIdo::FindInstrumentIndexByName(name); index != 0)
        return static_cast<int>(index);
    CLog::Log("parameters", 4, "[XML] Mapping : bad instrument name found : ", name);
    return 0;
}

bool ParamMappingInstrumentData::LoadInstruments(const Node* node, std::vector<ParamMappingDestList>& destsByInstrument,
                                                 DefaultMacrosByInstrument& macrosByInstrument,
                                                 InstrumentDataByInstrument& dataByInstrument)
{
    // Gives each instrument index an entry in advance; entries already present keep their contents
    // until their instrument is read.
    destsByInstrument.resize(kMappingInstrumentCount);
    for (const Node* instrument = node->first_node("instrument"); instrument;
         instrument = instrument->next_sibling("instrument")) {
        const int index = ReadInstrumentIndex(instrument);
        // An unknown instrument ends the reading. Instruments read before it keep their new
        // records, so a false result does not mean that nothing changed.
        if (index == 0)
            return false;
        if (LoadDefaultParams(instrument, destsByInstrument[index], dataByInstrument[index])) {
            if (const Node* macros = instrument->first_node("defaultmappingmacro")) {
                // Macro extras are written to a temporary record and dropped with it, so
                // dataByInstrument keeps the instrument's own extras alone. Each macro still has
                // its copy in DefaultMappingMacro::extras.
                auto scratch = std::make_unique<InstrumentDataByInstrument>();
                LoadDefaultMappingMacros(macros, macrosByInstrument, *scratch, index);
            }
            continue;
        }
        // An instrument without destinations ends the loop, and later nodes are not read. For
        // index 60 this counts as success; for others it is logged and reported as failure.
        if (index == 60)
            return true;
        CLog::Log("parameters", 4, "[XML] Mapping : instrument ", DuveZezorizIdo::GetInstrumentName(static_cast<std::uint32_t>(index), true), " not found.");
        return false;
    }
    return true;
}

namespace {

// Each of items leaves from once, the last equal entry first.
template <typename T>
void RemoveOnce(std::vector<T>& from, const std::vector<T>& items)
{
    for (const T& item : items) {
        // Searching from the back suits the way macro extras are appended: if the instrument's own
        // entry equals a macro's, the later one goes and the earlier keeps its place. Items that
        // are not found are ignored.
        const auto found = std::find(from.rbegin(), from.rend(), item);
        // base() of a reverse iterator points one past its element, hence the step before
        // converting. Removing a from [a, b, a] finds the last a, and next(found).base() points
        // exactly at it, leaving [a, b].
        if (found != from.rend())
            from.erase(std::next(found).base());
    }
}

// Undoes the appending at the end of LoadDefaultMappingMacros, so a new list in ParamMappingExtras
// has to be handled in both places.
void RemoveExtras(ParamMappingExtras& record, const ParamMappingExtras& extras)
{
    RemoveOnce(record.links, extras.links);
    RemoveOnce(record.nameSources, extras.nameSources);
    RemoveOnce(record.displays, extras.displays);
    RemoveOnce(record.bipolars, extras.bipolars);
}

} // namespace

bool ParamMappingInstrumentData::LoadDefaultMappingMacros(const Node* node, DefaultMacrosByInstrument& macrosByInstrument,
                                                          InstrumentDataByInstrument& dataByInstrument, int instrumentIndex)
{
    // at() throws for an index out of range before a record has been touched.
    auto& macros = macrosByInstrument.at(static_cast<size_t>(instrumentIndex));
    ParamMappingExtras& record = dataByInstrument.at(static_cast<size_t>(instrumentIndex));
    // The record holds the extras of the macros being replaced once: they go
    // with them, so that a description read again is held once.
    for (const DefaultMappingMacro& old : macros)
        RemoveExtras(record, old.extras);
    // A null node is the way to remove an instrument's macros; their extras have already left the
    // record at this point.
    if (!node) {
        macros.clear();
        return true;
    }
    // Every macro keeps its own extras; the list replaces the old one only once whole.
    std::vector<DefaultMappingMacro> built;
    ForEachChild(node, "macro", [&](const Node* macroNode) {
        DefaultMappingMacro macro;
        macro.name = OptionalAttribute(macroNode, "name");
        macro.displayParamName = OptionalAttribute(macroNode, "display_param_name");
        // The result is ignored on purpose of position: a macro without destinations still takes
        // its place in the list, so the ones after it keep their numbers.
        LoadDefaultParams(macroNode, macro.dests, macro.extras);
        built.push_back(std::move(macro));
    });
    // The record is extended after the last macro has been read, and at its end, which is where
    // RemoveOnce looks first when these macros are replaced in turn.
    for (const DefaultMappingMacro& macro : built) {
        const ParamMappingExtras& own = macro.extras;
        record.links.insert(record.links.end(), own.links.begin(), own.links.end());
        record.nameSources.insert(record.nameSources.end(), own.nameSources.begin(), own.nameSources.end());
        record.displays.insert(record.displays.end(), own.displays.begin(), own.displays.end());
        record.bipolars.insert(record.bipolars.end(), own.bipolars.begin(), own.bipolars.end());
    }
    // The macros keep their extras even though the record now has copies, because the next call
    // needs them to know what to take out.
    macros = std::move(built);
    return true;
}

const ParamMappingDisplay* ParamMappingInstrumentData::FindDisplay(const std::vector<ParamMappingDisplay>& displays,
                                                                   const std::string& parameterName, uint32_t slot,
                                                                   const DisplayLookup& lookup)
{
    // The first entry that applies wins, so an entry without a condition hides those after it for
    // the same parameter; conditional texts must come earlier. The result points into displays and
    // is valid until that vector changes.
    for (const ParamMappingDisplay& display : displays) {
        if (display.param != parameterName)
            continue;
        if (display.condParam.empty())
            return &display;
        const auto facts = lookup.GetParamFacts(display.condParam, slot);
        // A condition parameter that is unknown or of kind 0 cannot be judged, so its entry is
        // passed over and the search goes on.
        if (!facts || facts->kind == 0)
            continue;
        // The normalized value is turned into an item index before comparing. A parameter with 4
        // items at 0.5 is at item 2 and matches an entry whose condDiscreteValue is 2.
        if (MappingItemIndex(facts->items, facts->value) == display.condDiscreteValue)
            return &display;
    }
    // Null tells the caller that no entry applies, either because the parameter is not listed or
    // because none of its conditions holds.
    return nullptr;
}

} // namespace Vellmar::WrapperLib
