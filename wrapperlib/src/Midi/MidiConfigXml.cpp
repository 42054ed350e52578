/*
 * Turns "midiconfig" XML elements into MidiAssignmentConfig objects and back. On reading, each
 * named element becomes one new configuration, sized by a first pass over its assignments and then
 * filled by ReadAssignment, which checks an element before it changes the configuration. On
 * writing, the CC table is walked slot by slot, and the editable form adds the NRPN and RPN
 * tables. Ranges are 0..1 in the XML but whole steps in the stored entries (0..127 for CC,
 * 0..16383 for RPN), so the writer divides by the top step.
 */
#include "wrapperlib/src/Midi/MidiConfigXml.h"

#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Vellmar::WrapperLib {

namespace {
using xml_tools::Node;

// Null means the attribute is absent, which lets callers tell a missing attribute from one that
// holds a default-looking value.
const char* Value(const Node* node, const char* name)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    return attribute ? attribute->value() : nullptr;
}

// The fallback covers only a missing attribute. Text that is present but has no leading number
// becomes 0 through atoi, not the fallback.
int IntValue(const Node* node, const char* name, int fallback)
{
    const char* text = Value(node, name);
    return text ? std::atoi(text) : fallback;
}

double RealValue(const Node* node, const char* name, double fallback)
{
    const char* text = Value(node, name);
    return text ? Vellmar::ParseDoubleC(text) : fallback;
}

// "%f" keeps six decimals, so a stored CC limit of 64 is written as 64 / 127 = "0.503937".
std::string Real(double value)
{
    char text[64];
    SnprintfC(text, sizeof text, "%f", value);
    return text;
}

void Append(xml_tools::Document& document, Node* node, const char* name, const std::string& value)
{
    xml_tools::AppendAttribute(document, node, name, value);
}

// An element counts under one kind only, in the order controller, rpn, nrpn: one with both
// "controller" and "rpn" adds to the controller count alone. The result is used just to reserve
// room, so elements that ReadAssignment later rejects may be counted too.
std::size_t CountChildren(const Node* config, const char* attribute)
{
    std::size_t count = 0;
    for (const Node* child = config->first_node("assignment"); child; child = child->next_sibling("assignment")) {
        const bool hasController = xml_tools::FindAttribute(child, "controller") != nullptr;
        const bool hasRpn = xml_tools::FindAttribute(child, "rpn") != nullptr;
        const bool hasNrpn = xml_tools::FindAttribute(child, "nrpn") != nullptr;
        const std::string_view kind = hasController ? "controller" : hasRpn ? "rpn" : hasNrpn ? "nrpn" : "";
        if (kind == attribute)
            ++count;
    }
    return count;
}

// Parses and checks the whole element first and calls config only at the end, so an element that
// is rejected leaves the configuration as it was.
void ReadAssignment(MidiAssignmentConfig& config, const Node* node, const ParamNameResolver& resolver)
{
    const int controller = IntValue(node, "controller", -1);
    int number = IntValue(node, "rpn", -1);
    bool isNrpn = false;
    // "nrpn" wins when both are present: rpn="5" nrpn="7" gives NRPN 7.
    if (Value(node, "nrpn")) {
        number = IntValue(node, "nrpn", -1);
        isNrpn = true;
    }
    const int channel = IntValue(node, "channel", -1);
    int32_t paramId = IntValue(node, "paramid", -1);
    const char* paramName = Value(node, "param");
    float min = static_cast<float>(RealValue(node, "min", 0.0));
    float max = static_cast<float>(RealValue(node, "max", 1.0));
    // Only the outer ends are clamped: -0.5 becomes 0 and 1.5 becomes 1. The order of the two is
    // not checked, so min 0.8 with max 0.2 passes through unchanged.
    if (min <= 0.0f)
        min = 0.0f;
    if (max >= 1.0f)
        max = 1.0f;
    // "isrelative" and "ignore" must be exactly 1, while "editable" and the two flags after it
    // accept any non-zero number: a value of 2 is false for the first pair and true for the
    // others.
    const bool isRelative = IntValue(node, "isrelative", 0) == 1;
    const char* takeoverText = Value(node, "takeover");
    const bool editable = IntValue(node, "editable", 0) != 0;
    const bool nonExclusive = IntValue(node, "non-exclusive-param-assignment", 0) != 0;
    const int32_t sendRpnByAction = IntValue(node, "sendrpnbyaction", 0) != 0 ? 1 : 0;
    const bool ignore = IntValue(node, "ignore", 0) == 1;

    // Tests the presence of "paramid" and not its number, so even paramid="-1" next to "param" is
    // refused.
    if (paramName && Value(node, "paramid")) {
        CLOG_TRACE("midi", 4, " Can't have both 'param' and 'paramid' attributes.");
        return;
    }
    if (paramName && !resolver) {
        CLOG_TRACE("midi", 4, "Can't use a param name in that context. Please use paramid instead.");
        return;
    }
    // -1 from the resolver means that the name is unknown. An element with neither attribute also
    // keeps -1 but goes on: it describes a slot without a parameter.
    if (paramName) {
        paramId = resolver(paramName);
        if (paramId == -1) {
            CLOG_TRACE("midi", 4, "Can't load param name ", paramName);
            return;
        }
    }
    // The mode stays none when the attribute is absent; only text that is present and unknown
    // rejects the element.
    TakeoverMode takeover = none;
    if (takeoverText && !TakeoverModeFromName(takeoverText, takeover)) {
        CLOG_TRACE("midi", 4, " Unknown takeover mode : ", takeoverText);
        return;
    }
    const char* onlyIfChangedText = Value(node, "onlyifchanged");
    const bool onlyIfChanged =
        onlyIfChangedText ? xml_tools::ParseBool(onlyIfChangedText, "assignment", "onlyifchanged") : false;
    // Zero is a real number for both kinds, so presence is tested with >= 0: controller="0" with
    // rpn="0" is a conflict.
    if (controller >= 0 && number >= 0) {
        CLOG_TRACE("midi", 4, " Error : We cannot have CC and RPN/NRPN assigned to the same param");
        return;
    }
    if (number >= 0) {
        // 14-bit numbers on channels 0..15 only: others would alias other keys.
        if (number > 16383 || channel < 0 || channel >= MidiAssignmentConfig::kNbChannels) {
            CLOG_TRACE("midi", 4, " Error : RPN/NRPN ", number, " on channel ", channel, " is out of range");
            return;
        }
        // Relative mode, takeover, ignore and only-if-changed have no place in these calls and are
        // dropped here, although an unknown takeover name has already rejected the element above.
        config.AddRpnAssignment(number, channel, paramId, sendRpnByAction, isNrpn);
        config.SetRpnMinMax(number, channel, min, max, isNrpn);
        config.SetRpnEditable(number, channel, editable, isNrpn);
        config.SetRpnNonExclusive(number, channel, nonExclusive, isNrpn);
        return;
    }
    // Neither a controller nor a number, or a slot outside the table: its key
    // would be another channel's slot.
    if (!MidiConfigManager::IsValidSlot(controller, channel)) {
        CLOG_TRACE("midi", 4, " Error : CC ", controller, " on channel ", channel, " is out of range");
        return;
    }
    // This check and the next one only log; the assignment is still stored below.
    if (controller == 0 || controller == 32)
        CLOG_TRACE("midi", 4, " Error : CC ", controller,
                   " is used internally for playlist/song selection. Please use another CC");
    if (controller >= 120)
        CLOG_TRACE("midi", 4, " Error : CC >= 120 are used internally for VST3 Program Changes. Please use another CC.");
    config.AddCCAssignment(controller, channel, paramId, ignore, onlyIfChanged);
    config.SetMinMax(controller, channel, min, max);
    config.SetIsRelative(controller, channel, isRelative);
    config.SetTakeover(controller, channel, takeover);
    config.SetEditable(controller, channel, editable);
    config.SetNonExclusive(controller, channel, nonExclusive);
}

// The editable RPN or NRPN slots of a controller-side configuration.
void WriteRpnEntries(xml_tools::Document& document, Node* element, const MidiAssignmentConfig::RpnTable& table,
                     const char* kind)
{
    // Sorting the keys puts the elements in order of channel and then number, however the table
    // iterates, so equal configurations give equal files.
    std::vector<int32_t> keys;
    for (const auto& [key, entry] : table)
        if (entry.editable)
            keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (const int32_t key : keys) {
        const RpnAssignment& entry = table.at(key);
        Node* node = xml_tools::AllocateNode(document, "assignment", element);
        // A key is channel * 16384 + number: 32773 splits into number 5 (the remainder) and
        // channel 2 (the quotient).
        Append(document, node, kind, std::to_string(key % 16384));
        Append(document, node, "paramid", std::to_string(entry.paramId));
        // A limit at its end stop is left out because the reader falls back to 0.0 and 1.0. A max
        // of 8191 is written as 0.499969.
        if (entry.min != 0)
            Append(document, node, "min", Real(entry.min / 16383.0));
        if (entry.max != 16383)
            Append(document, node, "max", Real(entry.max / 16383.0));
        Append(document, node, "channel", std::to_string(key / 16384));
        Append(document, node, "editable", "1");
    }
}
} // namespace

void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& configs, const xml_tools::Node* node,
                                   const ParamNameResolver& resolver)
{
    for (const Node* element = node->first_node("midiconfig"); element;
         element = element->next_sibling("midiconfig")) {
        // An element without a name is passed over together with its assignments and adds no
        // configuration.
        const char* name = Value(element, "name");
        if (!name)
            continue;
        // The reference points into the vector and is used only until the next emplace_back, which
        // may move the elements. If an assignment throws, this partly filled configuration stays
        // in configs.
        MidiAssignmentConfig& config = configs.emplace_back();
        config.SetName(name, IntValue(element, "factory", 0) > 0);
        config.readonly = IntValue(element, "readonly", 0) > 0;
        config.Reserve(CountChildren(element, "controller"), CountChildren(element, "rpn"),
                       CountChildren(element, "nrpn"));
        for (const Node* child = element->first_node("assignment"); child;
             child = child->next_sibling("assignment"))
            ReadAssignment(config, child, resolver);
    }
}

// "readonly" is not written, so a configuration read back from this output has it false.
void WriteMidiConfigXml(xml_tools::Document& document, xml_tools::Node* parent, const MidiAssignmentConfig& config,
                        bool withEditableSlots)
{
    Node* element = xml_tools::AllocateNode(document, "midiconfig", parent);
    Append(document, element, "name", std::string(config.GetName()));
    Append(document, element, "factory", config.factory ? "1" : "0");
    // Walking channels and controllers in order, with a lookup for each slot, fixes the order of
    // the elements independently of the table's own.
    for (int channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        for (int controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller) {
            const auto found = config.ccTable.find(MidiAssignmentConfig::CCKey(controller, channel));
            if (found == config.ccTable.end())
                continue;
            const CCAssignment& entry = found->second;
            // With withEditableSlots, editable alone decides, so a slot with paramId -1 is written
            // too; without it, the slot needs a parameter and editable does not matter.
            if (withEditableSlots ? !entry.editable : entry.paramId == -1)
                continue;
            Node* node = xml_tools::AllocateNode(document, "assignment", element);
            Append(document, node, "controller", std::to_string(controller));
            Append(document, node, "paramid", std::to_string(entry.paramId));
            if (entry.isRelative != 0)
                Append(document, node, "isrelative", "1");
            // As with RPN, a limit equal to the reader's default is omitted; the divisor here is
            // 127, the top CC step.
            if (entry.min != 0)
                Append(document, node, "min", Real(entry.min / 127.0));
            if (entry.max != 127)
                Append(document, node, "max", Real(entry.max / 127.0));
            Append(document, node, "channel", std::to_string(channel));
            if (withEditableSlots)
                Append(document, node, "editable", "1");
        }
    // Takeover, ignore, only-if-changed, non-exclusive and send-by-action come
    // from the description files alone (no editor sets them; the controller
    // side takes them back from its factory file on load), and a binding's
    // stamped takeover must not reach the user's file: none is written.
    if (withEditableSlots) {
        // Only the editable form carries NRPN and RPN slots; the other form writes CC assignments
        // alone.
        WriteRpnEntries(document, element, config.nrpnTable, "nrpn");
        WriteRpnEntries(document, element, config.rpnTable, "rpn");
    }
}

} // namespace Vellmar::WrapperLib
