/*
 * Loads one "screen" element of a rapidxml document into an editable StepController and writes it
 * back. The constructor that takes a node fills the public fields from attributes and children;
 * WriteComponentsAndListeners later rebuilds the lists and the signal, body and zone children from
 * those fields, so only what the constructor accepted or was added since comes back. New strings
 * are copied into the document's pool, because rapidxml stores only pointers; the document passed
 * in must therefore live as long as the element. Zones are scaled on reading and scaled back on
 * writing.
 */
#include "duvezezorizido/src/Tutorials/TutoEditorStepController.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"

#include <cmath>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

using xml_tools::Attribute;
using xml_tools::Document;
using xml_tools::Node;

// Pieces of a ';' list; runs of ';' count as one separator, ends still give an empty piece.
std::vector<std::string> TutoEditorSplitList(std::string_view value)
{
    // "a;;b;" gives "a", "b" and "": after "b" start equals the size, find returns npos and substr
    // yields the empty tail. An empty value gives one empty piece, not an empty vector.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t end = value.find(';', start);
        if (end == std::string_view::npos)
        {
            pieces.emplace_back(value.substr(start));
            return pieces;
        }
        pieces.emplace_back(value.substr(start, end - start));
        start = end;
        while (start < value.size() && value[start] == ';')
            ++start;
    }
}

std::string TutoEditorJoinList(const std::vector<std::string>& names)
{
    std::string joined;
    for (const auto& name : names)
    {
        // Empty pieces left by the split are dropped here, so {"", "a", "b"} becomes "a;b" and
        // {""} becomes an empty string.
        if (name.empty())
            continue;
        if (!joined.empty())
            joined += ';';
        joined += name;
    }
    return joined;
}

Attribute* TutoEditorAttribute(Node* node, std::string_view name)
{
    return const_cast<Attribute*>(xml_tools::FindAttribute(node, name));
}

int32_t TutoEditorToInt(const Attribute* attribute)
{
    try
    {
        // std::stoi stops at the first character that doesn't fit, so "12px" reads as 12, while ""
        // or "px" throws.
        return std::stoi(xml_tools::ValueOf(attribute));
    }
    catch (const std::invalid_argument&)
    {
        // Rethrown with the same type and a fixed text, so the message doesn't depend on the
        // standard library in use.
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
}

const char* TutoEditorKeep(Document& document, std::string_view text)
{
    // The pool frees its strings only when the document is cleared or destroyed, so replaced
    // values stay there until then. The copy has no terminator of its own, which is why callers
    // pass the length along. For size 0 rapidxml measures the source itself, so an empty view must
    // still point at a terminated string.
    return document.allocate_string(text.data(), text.size());
}

Attribute* TutoEditorNewAttribute(Document& document, std::string_view name, std::string_view value)
{
    return document.allocate_attribute(TutoEditorKeep(document, name), TutoEditorKeep(document, value), name.size(),
                                       value.size());
}

void TutoEditorRemoveChildren(Node* node, std::string_view name)
{
    for (Node* child = node->first_node(); child != nullptr;)
    {
        // The next sibling is fetched first, because remove_node unlinks the child from the list
        // being walked.
        Node* next = child->next_sibling();
        if (child->type() == rapidxml::node_element && xml_tools::NameOf(child) == name)
            node->remove_node(child);
        child = next;
    }
}

// Sets an existing attribute, or when there is none and the value is not empty
// inserts one before "text" (appended when there is no "text").
void TutoEditorWriteList(Document& document, Node* node, std::string_view name, const std::string& joined)
{
    if (Attribute* existing = TutoEditorAttribute(node, name))
    {
        // An empty list is written too: with all names deleted, components="a" becomes
        // components="", or the old names would be read back next time.
        existing->value(TutoEditorKeep(document, joined), joined.size());
        return;
    }
    if (joined.empty())
        return;
    Attribute* created = TutoEditorNewAttribute(document, name, joined);
    if (Attribute* text = TutoEditorAttribute(node, "text"))
        node->insert_attribute(text, created);
    else
        node->append_attribute(created);
}

void TutoEditorAppendNode(Document& document, Node* parent, std::string_view name,
                          std::initializer_list<std::pair<std::string_view, std::string>> attributes)
{
    // Name and values are copied because the pairs hold temporary strings that die with the call.
    // Attributes keep the order of the list, and the child goes after all existing children.
    Node* child = document.allocate_node(rapidxml::node_element, TutoEditorKeep(document, name), nullptr, name.size());
    for (const auto& [attributeName, value] : attributes)
        child->append_attribute(TutoEditorNewAttribute(document, attributeName, value));
    parent->append_node(child);
}

} // namespace

std::string_view TutoSignalSlotName(int32_t id)
{
    // Takes a plain integer because the enum can hold values outside its named ones; those reach
    // the default and give an empty name, which the writer tests for.
    switch (id)
    {
    case static_cast<int32_t>(TutoSignalSlot::SwitchOn): return "SwitchOn";
    case static_cast<int32_t>(TutoSignalSlot::SwitchOff): return "SwitchOff";
    default: return {};
    }
}

std::optional<TutoSignalSlot> TutoSignalSlotFromName(std::string_view name)
{
    // The match is exact, case included. This must mirror TutoSignalSlotName: a slot known to only
    // one of the two would be lost on reading or on writing.
    if (name == "SwitchOn")
        return TutoSignalSlot::SwitchOn;
    if (name == "SwitchOff")
        return TutoSignalSlot::SwitchOff;
    return std::nullopt;
}

const std::array<std::string_view, kTutoTextStyleCount>& TutoEditorStyleNames()
{
    // Built once, on the first call. The array holds views, so the text behind TutoTextStyleName
    // must last as long as the program.
    static const auto names = [] {
        std::array<std::string_view, kTutoTextStyleCount> result;
        for (int32_t style = 0; style < kTutoTextStyleCount; ++style)
            result[static_cast<size_t>(style)] = TutoTextStyleName(style);
        return result;
    }();
    return names;
}

const std::array<int32_t, kTutoTextStyleCount>& TutoEditorStyleIds()
{
    static const auto ids = [] {
        std::array<int32_t, kTutoTextStyleCount> result;
        // Entry i belongs to entry i of TutoEditorStyleNames, so both loops must run in the same
        // order.
        for (int32_t style = 0; style < kTutoTextStyleCount; ++style)
            result[static_cast<size_t>(style)] = style;
        return result;
    }();
    return ids;
}

StepController::StepController(int32_t index, xml_tools::Node* node, const SmartComponent* zoneSelection)
    : mIndex(index), mNode(node), mZoneSelection(zoneSelection)
{
    if (const Attribute* listeners = xml_tools::FindAttribute(node, "listeners"))
        mListeners = TutoEditorSplitList(xml_tools::ValueOf(listeners));
    if (const Attribute* components = xml_tools::FindAttribute(node, "components"))
        mComponents = TutoEditorSplitList(xml_tools::ValueOf(components));
    // focus is read last and replaces a list read above. Without cond it names components; with a
    // non-empty cond, such as focus="A;B" cond="next", it names listeners. With an empty cond it
    // is not used.
    if (const Attribute* focus = xml_tools::FindAttribute(node, "focus"))
    {
        const Attribute* cond = xml_tools::FindAttribute(node, "cond");
        if (cond == nullptr)
            mComponents = TutoEditorSplitList(xml_tools::ValueOf(focus));
        else if (cond->value_size() != 0)
            mListeners = TutoEditorSplitList(xml_tools::ValueOf(focus));
    }
    // The old "text" attribute leaves the element only once the step is read whole.
    Attribute* oldText = TutoEditorAttribute(node, "text");
    // Becomes the first text, ahead of the body children, and is written back as a body in the
    // Body style.
    if (oldText != nullptr)
        mTexts.push_back({static_cast<int32_t>(TutoTextStyle::Body), xml_tools::ValueOf(oldText)});
    mTitle = xml_tools::ValueOf(xml_tools::FindAttribute(node, "title"));
    mPreset = xml_tools::ValueOf(xml_tools::FindAttribute(node, "preset"));

    for (Node* body = node->first_node("body"); body != nullptr; body = body->next_sibling("body"))
    {
        const Attribute* styleAttribute = xml_tools::FindAttribute(body, "style");
        if (styleAttribute == nullptr)
            continue;
        const std::string styleName = xml_tools::ValueOf(styleAttribute);
        const auto style = TutoTextStyleFromName(styleName);
        if (!style)
        {
            CLog::Log("gui", 3, "[StepController::StepController] Style not found : ", styleName);
            continue;
        }
        const bool image = *style == static_cast<int32_t>(TutoTextStyle::Image);
        if (const Attribute* text = xml_tools::FindAttribute(body, image ? "path" : "text"))
            mTexts.push_back({*style, xml_tools::ValueOf(text)});
    }

    for (Node* zoneNode = node->first_node("zone"); zoneNode != nullptr; zoneNode = zoneNode->next_sibling("zone"))
    {
        const Attribute* x = xml_tools::FindAttribute(zoneNode, "x");
        const Attribute* y = xml_tools::FindAttribute(zoneNode, "y");
        const Attribute* w = xml_tools::FindAttribute(zoneNode, "w");
        const Attribute* h = xml_tools::FindAttribute(zoneNode, "h");
        // A zone needs all four coordinates; lacking one, it is skipped without an exception,
        // unlike one whose number can't be read.
        if (x == nullptr || y == nullptr || w == nullptr || h == nullptr)
            continue;
        TutoZone zone;
        zone.area = {TutoEditorToInt(x), TutoEditorToInt(y), TutoEditorToInt(w), TutoEditorToInt(h)};
        zone.id = xml_tools::ValueOf(xml_tools::FindAttribute(zoneNode, "id"));
        if (const Attribute* parent = xml_tools::FindAttribute(zoneNode, "parent"))
        {
            zone.parent = xml_tools::ValueOf(parent);
            // offset-y counts only together with a parent, matching the writer, which emits the
            // two as a pair.
            if (const Attribute* offsetY = xml_tools::FindAttribute(zoneNode, "offset-y"))
                zone.offsetY = TutoEditorToInt(offsetY);
        }
        mZones.push_back(std::move(zone));
    }
    const float scale = ZoneScale();
    // Rounds outwards to whole pixels: at scale 1.5, x=3 and w=5 span 4.5 to 12, giving x=4 and
    // w=8.
    for (auto& zone : mZones)
        zone.scaled = zone.area.toFloat().transformedBy(juce::AffineTransform::scale(scale)).getSmallestIntegerContainer();

    for (Node* signal = node->first_node("signal"); signal != nullptr; signal = signal->next_sibling("signal"))
    {
        const Attribute* dest = xml_tools::FindAttribute(signal, "dest");
        const Attribute* slot = xml_tools::FindAttribute(signal, "slot");
        if (dest == nullptr || slot == nullptr)
            continue;
        const std::string slotName = xml_tools::ValueOf(slot);
        if (const auto id = TutoSignalSlotFromName(slotName))
            mSignals[xml_tools::ValueOf(dest)] = *id;
        else
            CLog::Log("gui", 3, "[StepController::StepController] slot not found : ", slotName);
    }

    if (oldText != nullptr)
        node->remove_attribute(oldText);
}

StepController::StepController(int32_t index, xml_tools::Document& document, const SmartComponent* zoneSelection)
    : mIndex(index), mZoneSelection(zoneSelection), mTitle("No Title")
{
    // These literals need no copy into the pool, since they outlive any document.
    mNode = document.allocate_node(rapidxml::node_element, "screen");
    mNode->append_attribute(document.allocate_attribute("cond", "next"));
    mNode->append_attribute(document.allocate_attribute("components", ""));
    mNode->append_attribute(document.allocate_attribute("title", "No Title"));
}

void StepController::SetPreset(const std::string& preset, xml_tools::Document& document)
{
    if (mNode == nullptr)
        return;
    mPreset = preset;
    Attribute* attribute = TutoEditorAttribute(mNode, "preset");
    // An empty preset never creates the attribute, but it does clear one that exists.
    if (attribute == nullptr && !mPreset.empty())
    {
        attribute = TutoEditorNewAttribute(document, "preset", "");
        mNode->append_attribute(attribute);
    }
    if (attribute != nullptr)
        attribute->value(TutoEditorKeep(document, mPreset), mPreset.size());
}

void StepController::WriteComponentsAndListeners(xml_tools::Document& document)
{
    if (mNode == nullptr)
        return;
    // The constructor lets focus override the lists, so one left here would hide the names written
    // below.
    if (Attribute* focus = TutoEditorAttribute(mNode, "focus"))
        mNode->remove_attribute(focus);
    TutoEditorWriteList(document, mNode, "components", TutoEditorJoinList(mComponents));
    TutoEditorWriteList(document, mNode, "listeners", TutoEditorJoinList(mListeners));

    TutoEditorRemoveChildren(mNode, "signal");
    for (const auto& [dest, slot] : mSignals)
    {
        const auto slotName = TutoSignalSlotName(static_cast<int32_t>(slot));
        // Indexing mSignals with a missing key creates slot 0, which has no name; such an entry is
        // logged and left out.
        if (slotName.empty())
        {
            CLog::Log("gui", 3, "[StepController::WriteComponentsAndListeners] Slot not found : ",
                      static_cast<int32_t>(slot));
            continue;
        }
        TutoEditorAppendNode(document, mNode, "signal", {{"dest", dest}, {"slot", std::string(slotName)}, {"value", "1"}});
    }

    TutoEditorRemoveChildren(mNode, "body");
    for (const auto& text : mTexts)
    {
        const auto styleName = TutoTextStyleName(text.style);
        if (styleName.empty())
        {
            CLog::Log("gui", 3, "[StepController::WriteComponentsAndListeners] Style not found : ", text.style);
            continue;
        }
        // Images keep their text under "path"; the constructor makes the same choice when reading.
        const bool image = text.style == static_cast<int32_t>(TutoTextStyle::Image);
        TutoEditorAppendNode(document, mNode, "body",
                             {{image ? "path" : "text", text.text}, {"style", std::string(styleName)}});
    }

    TutoEditorRemoveChildren(mNode, "zone");
    // The scale is asked for anew, so the scaled rectangles must match the overlay's current
    // scale, which must not be zero.
    const float reciprocal = 1.0f / ZoneScale();
    const auto unscaled = [reciprocal](int value) {
        // The cast cuts towards zero: at scale 2, a scaled width of 15 gives 7.5 and is written as
        // 7.
        return std::to_string(static_cast<int32_t>(static_cast<float>(value) * reciprocal));
    };
    for (const auto& zone : mZones)
    {
        Node* zoneNode = document.allocate_node(rapidxml::node_element, "zone");
        const auto add = [&](std::string_view name, const std::string& value) {
            zoneNode->append_attribute(TutoEditorNewAttribute(document, name, value));
        };
        // Coordinates come from scaled, so a change to area alone doesn't reach the element.
        add("x", unscaled(zone.scaled.getX()));
        add("y", unscaled(zone.scaled.getY()));
        add("w", unscaled(zone.scaled.getWidth()));
        add("h", unscaled(zone.scaled.getHeight()));
        add("id", zone.id);
        // A linked component's current name wins over the name read from the file. The pointer
        // must still be valid at this point.
        std::string parent = zone.parentComponent != nullptr ? zone.parentComponent->getName().toStdString() : zone.parent;
        if (!parent.empty())
        {
            add("parent", parent);
            add("offset-y", std::to_string(zone.offsetY));
        }
        mNode->append_node(zoneNode);
    }
}

// Dereferences the overlay on each call, so it must outlive the controller's last write.
float StepController::ZoneScale() const
{
    // Without a zone overlay the file's own pixels are the screen's.
    return mZoneSelection != nullptr ? mZoneSelection->GetScale() : 1.0f;
}

} // namespace Vellmar::DuveZezorizIdo
