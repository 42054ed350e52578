#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kComboboxSource = "duvezezorizido/src/widgets/Combobox";
constexpr const char* kLogLine = "\n[LOG] ## ";

// Split without empty pieces.
std::vector<std::string> SplitComboboxText(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text) {
        if (c == delimiter) {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}

// std::stoi whose failures are GUI file errors with the conversion's texts.
int32_t ComboboxInteger(const std::string& text)
{
    try {
        return std::stoi(text);
    } catch (const std::invalid_argument&) {
        throw CException("invalid stoi argument", kComboboxSource, __LINE__);
    } catch (const std::out_of_range&) {
        throw CException("stoi argument out of range", kComboboxSource, __LINE__);
    }
}

std::map<std::string, std::string> ParseRenamedElements(const std::string& text,
                                                        const std::function<void(const std::string&)>& badEntry)
{
    std::map<std::string, std::string> pairs;
    for (const std::string& entry : SplitComboboxText(text, ';')) {
        const std::vector<std::string> pieces = SplitComboboxText(entry, ',');
        if (pieces.size() != 2) {
            badEntry(entry);
            continue;
        }
        pairs[pieces[0]] = pieces[1];
    }
    return pairs;
}

class ComboboxAH : public juce::AccessibilityHandler
{
public:
    explicit ComboboxAH(Combobox& combobox)
        : juce::AccessibilityHandler(combobox, juce::AccessibilityRole::comboBox,
                                     juce::AccessibilityActions().addAction(
                                         juce::AccessibilityActionType::press,
                                         [&combobox] { combobox.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); })),
          combobox(&combobox)
    {
    }

    Combobox* combobox;
};

AttributeEntry ComboboxEntry(int32_t kind, AttributeValue defaultValue,
                             std::function<AttributeValue(const Combobox&)> get,
                             std::function<void(Combobox&, const AttributeValue&)> set)
{
    return WidgetAttributeEntry<Combobox>(kind, std::move(defaultValue), std::move(get),
                                          [set = std::move(set), get](Combobox& c, const AttributeValue& v) {
                                              if (get(c) == v)
                                                  return;
                                              set(c, v);
                                              c.repaint();
                                          });
}

template <typename Field>
AttributeEntry ComboboxFieldEntry(int32_t kind, Field defaultValue, Field Combobox::*field)
{
    return ComboboxEntry(
        kind, AttributeValue(defaultValue), [field](const Combobox& c) { return AttributeValue(c.*field); },
        [field](Combobox& c, const AttributeValue& v) { c.*field = static_cast<Field>(v); });
}

Combobox& ComboboxOf(AttributesHolder& holder)
{
    return static_cast<Combobox&>(static_cast<SmartComponent&>(holder));
}

bool ReadComboboxFlag(const char* name, const XmlAttributeReader& read, bool defaultValue)
{
    return GetNodeAttributeAsBool(name, read.node, read.style, defaultValue, read.shared.numericConstants);
}

// A flag of the combobox's own: its entry and the step that reads it.
void DeclareComboboxFlag(AttributesDescription& d, const char* name, bool defaultValue, bool Combobox::*field,
                         bool withEntry)
{
    const auto read = [name, defaultValue, field](AttributesHolder& holder, XmlAttributeReader& reader) {
        ComboboxOf(holder).*field = ReadComboboxFlag(name, reader, defaultValue);
    };
    if (withEntry)
        DeclareWidgetAttribute(d, name, ComboboxFieldEntry<bool>(kAttributeBool, defaultValue, field),
                               XmlForm::kConstantBool, AttributeValue(defaultValue), read);
    else
        d.AddXmlStep(WidgetXmlOnlyStep(name, XmlForm::kConstantBool, AttributeValue(defaultValue), read));
}

AttributesDescription BuildComboboxDescription(const Combobox& any)
{
    using Read = XmlAttributeReader;
    AttributesDescription d = WidgetDescription(any, "combobox");
    DeclareWidgetAttribute(
        d, "item-height",
        ComboboxEntry(
            kAttributeInt, AttributeValue(-1), [](const Combobox& c) { return AttributeValue(c.itemHeight); },
            [](Combobox& c, const AttributeValue& v) { c.itemHeight = static_cast<int>(v); }),
        XmlForm::kInteger, AttributeValue(-1), [](AttributesHolder& holder, Read& read) {
            ComboboxOf(holder).itemHeight = XMLUtils::GetAttributeWithMax<int32_t>(
                "item-height", read.node, read.style, -1, read.shared.numericConstants, INT_MAX);
        });
    DeclareComboboxFlag(d, "header", true, &Combobox::header, true);
    DeclareComboboxFlag(d, "uses-icon", false, &Combobox::usesIcon, true);
    // Read only for a combobox with icons.
    DeclareWidgetAttribute(
        d, "bg-active-color",
        ComboboxEntry(
            kAttributeColour, AttributeValue(juce::Colour(kTransparentWhite)),
            [](const Combobox& c) { return AttributeValue(juce::Colour(c.activeRowBackground)); },
            [](Combobox& c, const AttributeValue& v) {
                c.activeRowBackground = static_cast<juce::Colour>(v).getARGB();
            }),
        XmlForm::kText, std::nullopt, [](AttributesHolder& holder, Read& read) {
            Combobox& c = ComboboxOf(holder);
            if (c.usesIcon)
                c.activeRowBackground = AColour::ReadColourAttributeOrDefault("bg-active-color", read.node, read.style,
                                                                              juce::Colour(kTransparentWhite), read.shared)
                                            .getARGB();
        });
    // An empty name keeps the one the combobox has.
    DeclareWidgetAttribute(
        d, "header-name",
        ComboboxEntry(
            kAttributeString, AttributeValue(std::string()),
            [](const Combobox& c) { return AttributeValue(c.headerName); },
            [](Combobox& c, const AttributeValue& v) { c.headerName = static_cast<const std::string&>(v); }),
        XmlForm::kText, std::nullopt, [](AttributesHolder& holder, Read& read) {
            const std::string text = read.Text("header-name");
            if (!text.empty())
                ComboboxOf(holder).headerName = text;
        });
    d.AddXmlStep(WidgetNamedStep("items", [](AttributesHolder& holder, Read& read) {
        Combobox& c = ComboboxOf(holder);
        const std::string& name = c.GetComponentName();
        const bool hasOrder = read.Has("display-order");
        const bool hasExclusions = read.Has("exclude-elements");
        if (hasOrder && hasExclusions)
            throw CException(name + ": display-order and exclude-elements are not compatible", kComboboxSource,
                             __LINE__);
        if (hasOrder)
            c.SetDisplayOrder(read.Text("display-order"));
        if (hasExclusions)
            c.SetExcludedElements(SplitComboboxText(read.Text("exclude-elements"), ','));
        if (read.Has("disable-elements"))
            c.SetDisabledElements(SplitComboboxText(read.Text("disable-elements"), ','));
    }));
    d.AddXmlStep(WidgetXmlOnlyStep("renamed-elements", XmlForm::kText, std::nullopt, [](AttributesHolder& holder,
                                                                                      Read& read) {
        if (!read.Has("renamed-elements"))
            return;
        Combobox& c = ComboboxOf(holder);
        const std::string& name = c.GetComponentName();
        const auto pairs = ParseRenamedElements(read.Text("renamed-elements"), [&name](const std::string&) {
            throw CException(name + ": renamed-elements badly formatted", kComboboxSource, __LINE__);
        });
        const std::vector<std::string>& texts = c.GetParameterController(c.GetMainParamId()).GetTextArray();
        for (const auto& [text, shown] : pairs)
            if (std::find(texts.begin(), texts.end(), text) == texts.end())
                throw CException(name + ": renamed-elements: '" + text + "' not found in text array.", kComboboxSource,
                                 __LINE__);
        c.replacementTexts.clear();
        for (const auto& [text, shown] : pairs)
            c.replacementTexts[text] = shown;
    }));
    // The node's own "submenu" children, each with a title and a display order.
    d.AddXmlStep(WidgetNamedStep("submenus", [](AttributesHolder& holder, Read& read) {
        for (const xml_tools::Node* child = read.node->first_node(); child; child = child->next_sibling()) {
            if (std::string(child->name(), child->name_size()) != "submenu")
                continue;
            const std::string title = read.shared.GetAttributeWithConstants("title", child, nullptr, {});
            const std::string order = read.shared.GetAttributeWithConstants("display-order", child, nullptr, {});
            if (!title.empty() && !order.empty())
                ComboboxOf(holder).AddSubMenu(title, order);
        }
    }));
    DeclareComboboxFlag(d, "show-popup", true, &Combobox::showPopup, true);
    DeclareComboboxFlag(d, "update-selected-text", true, &Combobox::updateSelectedText, false);
    DeclareComboboxFlag(d, "force-notify-param", false, &Combobox::forceNotifyParam, false);
    DeclareComboboxFlag(d, "align-popup-right", false, &Combobox::alignPopupRight, false);
    // Not read from XML.
    d.Add("default-text", ComboboxEntry(
                              kAttributeString, AttributeValue(std::string()),
                              [](const Combobox& c) { return AttributeValue(c.defaultText); },
                              [](Combobox& c, const AttributeValue& v) { c.defaultText = static_cast<const std::string&>(v); }));
    return d;
}

} // namespace

// ---- Creation

std::unique_ptr<Combobox> Combobox::Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const auto named = [&parameters](const char* title) -> int32_t {
        for (size_t i = 0; i < parameters.paramTitles.size() && i < parameters.paramIds.size(); ++i)
            if (parameters.paramTitles[i] == title)
                return parameters.paramIds[i];
        return INT32_MIN;
    };
    const int32_t mainId = named("main-param");
    if (mainId == INT32_MIN) {
        auto combobox = std::make_unique<Combobox>(name, parameters.generator, std::vector<int32_t>{parameters.paramId});
        combobox->SetComboboxAttributes(node, shared, parameters);
        return combobox;
    }
    const int32_t additionalId = named("additional-param");
    std::vector<int32_t> ids{mainId};
    if (additionalId != INT32_MIN)
        ids.push_back(additionalId);
    auto combobox = std::make_unique<Combobox>(name, parameters.generator, ids);
    combobox->SetComboboxAttributes(node, shared, parameters);
    if (additionalId != INT32_MIN) {
        combobox->CheckDiscreteCount(additionalId, 2);
        combobox->additionalParamId = additionalId;
        combobox->hasAdditionalParam = true;
    }
    return combobox;
}

Combobox::Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds)
    : ComboboxView(name), IViewControlled(generator, paramIds, this), mainParamId(paramIds.empty() ? -1 : paramIds[0])
{
    CheckDiscrete(mainParamId);
    ResetItems();
}

Combobox::~Combobox() = default;

void Combobox::SetComboboxAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                     const ParametersAttributes& parameters)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    ApplyParametersAttributes(node, GetComponentName(), shared, parameters, *this, false);
    MidiAssignable::Init(*this, shared.midiAssignments, this);
    SetComboboxViewAttributes(node, style, shared);

    // The combobox's own steps, not a derived class's.
    XmlAttributeReader read(node, style, shared);
    Combobox::DescribeAttributes().ReadXml(*this, read, kWidgetOwnSteps);
    BindViewToParameters(*this, *this, parameters);
}

const AttributesDescription& Combobox::DescribeAttributes() const
{
    static const AttributesDescription description = BuildComboboxDescription(*this);
    return description;
}

// ---- Item model

int32_t Combobox::ItemCount()
{
    return static_cast<int32_t>(GetParameterController(mainParamId).GetTextArray().size());
}

void Combobox::ResetItems()
{
    disabledFlags.assign(static_cast<size_t>(std::max(ItemCount(), 0)), false);
    ResetDisplayOrder();
    displayValue = 0;
    UpdateViewFromModel(mainParamId);
    UpdateTextValue();
}

void Combobox::ResetDisplayOrder()
{
    const auto n = static_cast<size_t>(std::max(ItemCount(), 0));
    paramToDisplay.resize(n);
    displayToParam.resize(n);
    for (size_t i = 0; i < n; ++i)
        paramToDisplay[i] = displayToParam[i] = static_cast<int32_t>(i);
    displayEntryCount = static_cast<uint32_t>(n);
    mainRowCount = n;
    // The sub-menus' positions belonged to the old order.
    for (ComboboxSubMenu& subMenu : subMenus)
        subMenu.displayIndices.clear();
}

std::vector<std::string> Combobox::ExpandTokens(const std::string& text, bool rejectNegative)
{
    const std::string malformed =
        "display-order " + text + " attribute on component " + GetComponentName() + " not well formed";
    // Every token's form is checked, and the expanded count taken, before a
    // range is expanded: a range no combobox holds is refused without its numbers.
    struct Range
    {
        int32_t first;
        int32_t last;
    };
    const std::vector<std::string> pieces = SplitComboboxText(text, '_');
    std::vector<std::optional<Range>> ranges(pieces.size());
    int64_t count = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& token = pieces[i];
        const size_t dash = token.find('-');
        if (dash == std::string::npos) {
            ++count;
            continue;
        }
        const int32_t a = ComboboxInteger(token.substr(0, dash));
        const int32_t b = ComboboxInteger(token.substr(dash + 1));
        if (token != std::to_string(a) + "-" + std::to_string(b) || (rejectNegative && (a < 0 || b < 0)))
            throw CException(malformed, kComboboxSource, __LINE__);
        ranges[i] = Range{a, b};
        // A descending range stands for nothing.
        count += std::max<int64_t>(int64_t{b} - a + 1, 0);
    }
    if (count > std::max(ItemCount(), 0))
        throw CException(malformed + " (idxVstX_idxVstY_...)", kComboboxSource, __LINE__);
    std::vector<std::string> tokens;
    tokens.reserve(static_cast<size_t>(count));
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!ranges[i]) {
            tokens.push_back(pieces[i]);
            continue;
        }
        for (int64_t k = ranges[i]->first; k <= ranges[i]->last; ++k)
            tokens.push_back(std::to_string(k));
    }
    return tokens;
}

void Combobox::SetDisplayOrder(const std::string& text)
{
    std::vector<int32_t> order;
    for (const std::string& token : ExpandTokens(text, false))
        order.push_back(ComboboxInteger(token));
    SetDisplayOrder(order);
}

void Combobox::SetDisplayOrder(const std::vector<int32_t>& order)
{
    const auto n = static_cast<uint32_t>(std::max(ItemCount(), 0));
    std::fill(paramToDisplay.begin(), paramToDisplay.end(), -1);
    std::fill(displayToParam.begin(), displayToParam.end(), -1);
    displayEntryCount = 0;
    const std::string prefix = "display-order attribute on component " + GetComponentName() + " out of order for ";
    for (size_t j = 0; j < order.size(); ++j) {
        const int32_t p = order[j];
        if (static_cast<uint32_t>(p) >= n)
            throw CException(prefix + "indexParam " + std::to_string(p), kComboboxSource, __LINE__);
        if (j >= n)
            throw CException(prefix + "indexDisplay " + std::to_string(j), kComboboxSource, __LINE__);
        paramToDisplay[static_cast<size_t>(p)] = static_cast<int32_t>(j);
        displayToParam[j] = p;
        ++displayEntryCount;
    }
    mainRowCount = order.size();
    displayEntryCount = static_cast<uint32_t>(order.size());
    UpdateViewFromModel(-1);
}

void Combobox::SetExcludedElements(const std::vector<std::string>& texts)
{
    const std::vector<std::string> items = GetParameterController(mainParamId).GetTextArray();
    for (const std::string& text : texts)
        if (std::find(items.begin(), items.end(), text) == items.end())
            throw CException(GetComponentName() + ": exclude-elements: '" + text + "' not found in text array.",
                             kComboboxSource, __LINE__);
    std::vector<int32_t> order;
    for (size_t i = 0; i < items.size(); ++i)
        if (std::find(texts.begin(), texts.end(), items[i]) == texts.end())
            order.push_back(static_cast<int32_t>(i));
    SetDisplayOrder(order);
}

void Combobox::SetDisabledElements(const std::vector<std::string>& texts)
{
    const std::vector<std::string> items = GetParameterController(mainParamId).GetTextArray();
    for (const std::string& text : texts) {
        const auto found = std::find(items.begin(), items.end(), text);
        if (found == items.end())
            throw CException(GetComponentName() + ": disable-elements: '" + text + "' not found in text array.",
                             kComboboxSource, __LINE__);
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (std::find(texts.begin(), texts.end(), items[i]) != texts.end())
            SetItemDisabled(static_cast<int32_t>(i), true);
}

void Combobox::AddSubMenu(const std::string& title, const std::string& text)
{
    const auto n = static_cast<uint32_t>(std::max(ItemCount(), 0));
    const std::string prefix =
        "display-order " + text + " attribute on component " + GetComponentName() + " out of order for indexParam ";
    ComboboxSubMenu subMenu{title, {}, true};
    for (const std::string& token : ExpandTokens(text, true)) {
        const int32_t p = ComboboxInteger(token);
        const uint32_t d = displayEntryCount;
        if (d >= n)
            throw CException(prefix + std::to_string(d), kComboboxSource, __LINE__);
        if (static_cast<uint32_t>(p) >= n)
            throw CException(prefix + std::to_string(p), kComboboxSource, __LINE__);
        subMenu.displayIndices.push_back(static_cast<int32_t>(d));
        paramToDisplay[static_cast<size_t>(p)] = static_cast<int32_t>(d);
        displayToParam[d] = p;
        ++displayEntryCount;
    }
    subMenus.push_back(std::move(subMenu));
}

void Combobox::AddMainViewReplacementText(const std::map<std::string, std::string>& replacements)
{
    const std::vector<std::string> items = GetParameterController(mainParamId).GetTextArray();
    for (const auto& [text, shown] : replacements) {
        if (std::find(items.begin(), items.end(), text) == items.end()) {
            CLog::Log("gui", 4, "Combobox ", kLogLine, "getName()", " = ", GetComponentName(),
                      " received a non valid replacement text: ", text);
            continue;
        }
        replacementTexts[text] = shown;
        UpdateTextValue();
    }
}

void Combobox::SetItemDisabled(int32_t index, bool disabled)
{
    if (index >= 0 && static_cast<size_t>(index) < disabledFlags.size())
        disabledFlags[static_cast<size_t>(index)] = disabled;
}

bool Combobox::IsItemDisabled(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < disabledFlags.size() && disabledFlags[static_cast<size_t>(index)];
}

// ---- View and writes

void Combobox::UpdateViewFromModel(int32_t)
{
    const int32_t n = ItemCount();
    if (paramToDisplay.size() != static_cast<size_t>(std::max(n, 0))) {
        ResetDisplayOrder();
        disabledFlags.assign(static_cast<size_t>(std::max(n, 0)), false);
    }
    float v = GetParameterController(mainParamId).GetValue();
    // A value that is not a number names no item: the first.
    if (std::isnan(v))
        v = 0.0f;
    if (v < 0.0f || v > 1.0f) {
        CLog::Log("gui", 4, v < 0.0f ? "Combobox updated to a negative value" : "Combobox updated to a > 1 value",
                  kLogLine, "getName()", " = ", GetComponentName(), kLogLine, "param_value", " = ", v);
        v = std::clamp(v, 0.0f, 1.0f);
    }
    const int32_t k = n <= 0 ? 0 : std::clamp(static_cast<int32_t>(std::floor(static_cast<float>(n) * v)), 0, n - 1);
    displayValue = paramToDisplay.empty() ? 0 : paramToDisplay[static_cast<size_t>(k)];
    if (updateSelectedText)
        UpdateTextValue();
    if (discreteParameterValueChangedSignal)
        (*discreteParameterValueChangedSignal)(k);
}

std::string Combobox::RowText(int32_t paramIndex)
{
    const auto set = itemTexts.find(paramIndex);
    if (set != itemTexts.end())
        return set->second;
    const std::vector<std::string>& texts = GetParameterController(mainParamId).GetTextArray();
    return paramIndex >= 0 && static_cast<size_t>(paramIndex) < texts.size() ? texts[static_cast<size_t>(paramIndex)]
                                                                             : std::string();
}

void Combobox::UpdateTextValue()
{
    DeclarativeUI::IParameterController& controller = GetParameterController(mainParamId);
    const int32_t k = controller.GetItemIndex();
    if (k == -1)
        return;
    const std::vector<std::string>& texts = controller.GetTextArray();
    if (k < 0 || static_cast<size_t>(k) >= texts.size()) {
        CLog::Log("parameters", 4, "Combobox::UpdateTextValue failed", kLogLine, "item_index", " = ", k, kLogLine,
                  "getName()", " = ", GetComponentName(), kLogLine,
                  "GetParameterController().GetTextArray().size()", " = ", texts.size());
        return;
    }
    const std::string& itemText = texts[static_cast<size_t>(k)];
    const auto replaced = replacementTexts.find(itemText);
    SetDisplayedText(replaced != replacementTexts.end() ? replaced->second : RowText(k));
    if (switchIdx)
        (*switchIdx)(k);
}

int32_t Combobox::GetParamIdxDisplayed() const
{
    if (displayValue == -1)
        return -1;
    if (displayToParam.empty())
        return 0;
    if (displayValue >= 0 && static_cast<size_t>(displayValue) < displayToParam.size())
        return displayToParam[static_cast<size_t>(displayValue)];
    CLog::Log("parameters", 4, "Combobox::UpdateTextValue failed - invalid mDisplayValue", kLogLine,
              "mDisplayValue", " = ", displayValue, kLogLine, "mDisplayToParam.size()", " = ",
              displayToParam.size());
    return -1;
}

// The main parameter alone: an additional on/off parameter is written only by its own row.
void Combobox::ApplyDisplayValue()
{
    if (displayValue < 0 || (!displayToParam.empty() && static_cast<size_t>(displayValue) >= displayToParam.size()))
        return;
    const int32_t p = displayToParam.empty() ? 0 : displayToParam[static_cast<size_t>(displayValue)];
    if (p == -1)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(mainParamId);
    controller.BeginEdit();
    const int32_t n = ItemCount();
    const float value = n <= 1 ? 0.0f : static_cast<float>(p) / static_cast<float>(n - 1);
    if (forceNotifyParam || value != controller.GetValue())
        SetParamValueById(mainParamId, value, true);
    controller.EndEdit();
    if (parameterValueChangedWithParamIdSignal)
        (*parameterValueChangedWithParamIdSignal)(mainParamId, value);
}

void Combobox::SetParamIdx(int32_t index)
{
    const int32_t n = ItemCount();
    // i / (n - 1) outside 0..1 would reach the parameter as a value it cannot
    // hold (and a value the host stores): an index outside the items is
    // refused and logged, not written.
    if (index < 0 || index >= n) {
        CLog::Log("gui", 4, "Combobox ", kLogLine, "getName()", " = ", GetComponentName(),
                  " ignored an item index out of range: ", index, kLogLine, "item_count", " = ", n);
        return;
    }
    const float value = n <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    SetParamValueById(mainParamId, value, true);
    if (parameterValueChangedWithParamIdSignal)
        (*parameterValueChangedWithParamIdSignal)(mainParamId, value);
}

void Combobox::SetNextItem()
{
    if (displayEntryCount == 0)
        return;
    displayValue = static_cast<int32_t>((static_cast<uint32_t>(displayValue) + 1u) % displayEntryCount);
    ApplyDisplayValue();
}

void Combobox::SetPreviousItem()
{
    if (displayEntryCount == 0)
        return;
    const auto count = static_cast<int32_t>(displayEntryCount);
    int32_t previous = (displayValue - 1) % count;
    if (previous < 0)
        previous += count;
    displayValue = previous;
    ApplyDisplayValue();
}

void Combobox::OpenDropDown()
{
    const uint32_t positionsBefore = displayEntryCount;
    UpdateViewFromModel(mainParamId);
    const bool positionsChanged = positionsBefore != displayEntryCount;

    juce::PopupMenu menu;
    if (header)
        menu.addSectionHeader(juce::String::fromUTF8(
            (headerName.empty() ? GetParameterController(mainParamId).GetParamName() : headerName).c_str()));
    std::vector<std::unique_ptr<ComboboxIconItem>> iconRows;
    int nextId = 1;
    for (uint64_t r = 0; r < mainRowCount && r < displayToParam.size(); ++r, ++nextId) {
        const int32_t p = displayToParam[r];
        const std::string text = RowText(p);
        const bool current = static_cast<int64_t>(r) == displayValue;
        if (!usesIcon) {
            menu.addItem(nextId, juce::String::fromUTF8(text.c_str()), current || !IsItemDisabled(p),
                         current && !positionsChanged);
            continue;
        }
        auto row = std::make_unique<ComboboxIconItem>(text);
        row->SetText(text);
        row->GetTextDrawable().SetFont(GetTextDrawable().GetFont());
        row->SetTextColour(GetTextColour());
        const FilledDrawable& hover = GetHoverSet().GetBackground();
        if (hover.HasOwnColour() && hover.GetColour() != kTransparentWhite)
            row->SetHoverColour(hover.GetColour());
        if (current && activeRowBackground != kTransparentWhite)
            row->SetBackgroundColour(activeRowBackground);
        const int height = itemHeight > 0 ? SaturatedInt(static_cast<double>(getHeight()) * itemHeightRatio)
                                          : getHeight();
        menu.addCustomItem(nextId, *row, getWidth(), height, true);
        iconRows.push_back(std::move(row));
    }
    nextId = std::max(nextId, static_cast<int>(mainRowCount) + 1);
    for (const ComboboxSubMenu& subMenu : subMenus) {
        juce::PopupMenu entries;
        for (const int32_t d : subMenu.displayIndices) {
            const int32_t p = displayToParam[static_cast<size_t>(d)];
            entries.addItem(d + 1, juce::String::fromUTF8(RowText(p).c_str()), d == displayValue || !IsItemDisabled(p),
                            d == displayValue);
            nextId = std::max(nextId, d + 2);
        }
        menu.addSubMenu(juce::String::fromUTF8(subMenu.title.c_str()), entries, subMenu.enabled);
    }
    int additionalItem = 0;
    if (GetEntries().size() > 1 && hasAdditionalParam) {
        menu.addSeparator();
        additionalItem = nextId;
        menu.addItem(additionalItem, juce::String::fromUTF8(GetParamObjectName(additionalParamId).c_str()), true,
                     GetParameterController(additionalParamId).GetValue() > 0.5f);
    }
    menu.setLookAndFeel(&getLookAndFeel());
    // An item height near the int limits, scaled, is held within them.
    const int h = itemHeight > 0 ? SaturatedInt(static_cast<double>(GetScale()) * itemHeight) : 0;
    juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(this);
    if (!alignPopupRight) {
        options = options.withItemThatMustBeVisible(0).withMinimumWidth(0);
        if (h >= 1)
            options = options.withMaximumNumColumns(1).withStandardItemHeight(h);
    } else {
        const juce::Point<int> corner = localPointToGlobal(getLocalBounds().getBottomRight());
        options = options.withTargetScreenArea({corner.x, corner.y, 0, 0}).withStandardItemHeight(h);
    }
    const int result = runMenu ? runMenu(menu, options) : menu.showMenu(options);
    if (result != 0 && result == additionalItem) {
        const float current = GetParameterController(additionalParamId).GetValue();
        SetParamValueById(additionalParamId, current <= 0.5f ? 1.0 : 0.0, false);
    } else if (result > 0) {
        displayValue = result - 1;
        ApplyDisplayValue();
        if (clickOnItem)
            (*clickOnItem)(result - 1);
        if (clickOnItemString)
            (*clickOnItemString)(GetText());
    }
}

// ---- SmartComponent

void Combobox::mouseDown(const juce::MouseEvent& e)
{
    if (!HasController()) {
        CLog::Log("parameters", 4, "invalid controller for param ", mainParamId);
        return;
    }
    DeclarativeUI::IParameterController& controller = GetParameterController(mainParamId);
    const bool taken = controller.HandleMouseDown(e.mods.isRightButtonDown(), 0);
    if (IsDisabledForEvents() && !reactToMouseWhenDisabled)
        return;
    // A press a learn mode took opens no menu when the description says so.
    if (taken && controller.GetDescriptionFlag())
        return;
    if (controller.GetTextArray().empty())
        return;
    SmartComponent::mouseDown(e);
    if (showPopup)
        OpenDropDown();
}

std::unique_ptr<juce::AccessibilityHandler> Combobox::createAccessibilityHandler()
{
    return std::make_unique<ComboboxAH>(*this);
}

void Combobox::UpdateAfterChildrenLoading()
{
    if (itemHeight > 0 && getHeight() > 0)
        itemHeightRatio = static_cast<float>(itemHeight) / static_cast<float>(getHeight());
    UpdateTextBounds();
    UpdateViewFromModel(mainParamId);
}

void Combobox::PaintOverlay(juce::Graphics& g)
{
    if (!PaintLearnOverlayOf(g, mainParamId) || (IsDisabledForEvents() && !reactToMouseWhenDisabled))
        return;
    const juce::Image image = GetImageAttribute("bg-image");
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat());
    else
        g.fillRect(getLocalBounds());
}

bool Combobox::CreateSignal(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return CreateOwnSignal(name) || SmartComponent::CreateSignal(name); },
        [&] { return IViewControlled::CreateSignal(name); });
}

bool Combobox::CreateOwnSignal(const std::string& name)
{
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        member = std::make_unique<SignalType>();
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == "SwitchIdx")
        return make(switchIdx);
    if (name == "ClickOnItem")
        return make(clickOnItem);
    if (name == "ClickOnItemString")
        return make(clickOnItemString);
    return false;
}

bool Combobox::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return CreateOwnSlot(name) || SmartComponent::CreateSlot(name); },
        [&] { return IViewControlled::CreateSlot(name); });
}

bool Combobox::CreateOwnSlot(const std::string& name)
{
    const auto plain = [this, &name](std::function<void()> body) {
        RegisterSlot<void()>(name, std::move(body));
        return true;
    };
    const auto text = [this, &name](std::function<void(const std::string&)> body) {
        RegisterSlot<void(const std::string&)>(name, std::move(body));
        return true;
    };
    if (name == "SwitchToIdx") {
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int i) { SetParamIdx(i); }));
        return true;
    }
    if (name == "SetNextItem")
        return plain([this] { SetNextItem(); });
    if (name == "SetPreviousItem")
        return plain([this] { SetPreviousItem(); });
    if (name == "OpenDropDown")
        return plain([this] { OpenDropDown(); });
    if (name == "SetItemDisabled") {
        RegisterSlot<void(int, int)>(name, std::function<void(int, int)>([this](int index, int disabled) {
                                         SetItemDisabled(index, disabled != 0);
                                     }));
        return true;
    }
    if (name == "SetAllItemDisabled") {
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int disabled) {
                                    std::fill(disabledFlags.begin(), disabledFlags.end(), disabled != 0);
                                }));
        return true;
    }
    if (name == "SetItemText") {
        RegisterSlot<void(const std::string&, int)>(
            name, std::function<void(const std::string&, int)>([this](const std::string& itemText, int index) {
                itemTexts[index] = itemText;
                UpdateTextValue();
            }));
        return true;
    }
    if (name == "AddRenamedElements")
        return text([this](const std::string& entries) {
            AddMainViewReplacementText(ParseRenamedElements(entries, [this](const std::string& entry) {
                CLog::Log("gui", 4, "Combobox ", kLogLine, "getName()", " = ", GetComponentName(),
                          " received a badly formatted replacement text: ", entry);
            }));
        });
    const auto colour = [](const std::string& v) {
        const std::optional<juce::Colour> parsed = AColour::ParseHexColour(v);
        return parsed ? parsed->getARGB() : kTransparentWhite;
    };
    if (name == "SetTextColorHover")
        return text([this, colour](const std::string& v) { GetHoverSet().SetTextColour(colour(v)); });
    if (name == "SetDropDownColor")
        return text([this, colour](const std::string& v) { glyphColour = colour(v); });
    if (name == "SetDropDownColorHover")
        return text([this, colour](const std::string& v) {
            glyphHoverColour = colour(v);
            repaint();
        });
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
