/*
 * Keeps the constants of a document being read and uses them to turn XML attribute text into
 * values. A reader sets the syntax version and adds constants first, then asks for attributes: the
 * text is taken from the node, or for some lookups from a style node, then expanded, and finally
 * returned, split or parsed as colours. The tables are members shared by these lookups, so an
 * expansion sees just the constants added before it. SShared adds item lists of parameters on top
 * of the text expansion, and its attribute, list and style readers go through that version.
 */
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/AColour.h"

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// A bare name is replaced wherever it occurs in a text, so overlapping names would make the result
// ambiguous. With "Gain" in the table, both "GainMax" and "ai" throw. Braced names have clear ends
// and skip this check.
void BasicShared::AddStringConstant(const std::string& name, const std::string& text, bool allowExisting)
{
    if (!bracedConstants) {
        for (const auto& [other, value] : constants) {
            (void)value;
            // Overlap is tested in both directions, and an equal name passes as an overlap too. An
            // empty name is found in any string, so it overlaps whatever is already there.
            if (other.find(name) == std::string::npos && name.find(other) == std::string::npos)
                continue;
            if (other != name)
                THROW_CEXCEPTION("Conflict in constant names (one is a substring of the other): " + name + " vs "
                                 + other + " ");
            // The name itself is in the table: the duplicate check below decides between keeping
            // the old value and throwing.
            break;
        }
    }
    if (constants.count(name) != 0) {
        if (allowExisting)
            return;
        THROW_CEXCEPTION("String constant " + name + " already exists !");
    }
    constants.emplace(name, text);
}

// Numbers have their own table and no overlap check, so a number may share its name with a text or
// colour constant.
void BasicShared::AddNumericConstant(const std::string& name, double value, bool allowExisting)
{
    if (numericConstants.count(name) != 0) {
        if (allowExisting)
            return;
        THROW_CEXCEPTION("Double constant " + name + "already exists !");
    }
    numericConstants.emplace(name, value);
}

void BasicShared::AddColourConstant(const std::string& name, uint32_t argb, bool allowExisting)
{
    if (colourConstants.count(name) != 0) {
        if (allowExisting)
            return;
        THROW_CEXCEPTION("Color constant " + name + " already exists !");
    }
    colourConstants.emplace(name, argb);
}

std::string BasicShared::ExpandTextConstants(const std::string& text) const
{
    // The syntax is chosen at each call, so a later version change affects texts expanded from
    // then on, not the constants already stored. With Gain = Level, "Gain_1" becomes "Level_1" in
    // the bare syntax and stays "Gain_1" in the braced one.
    return bracedConstants ? stlutils::ReplaceConstants(text, constants) : stlutils::ExpandWithMap(text, constants);
}

std::string BasicShared::GetRequiredAttributeLenient(const std::string& name, const xml_tools::Node* node,
                                                     std::string_view context) const
{
    const xml_tools::Attribute* attribute = OwnAttribute(node, name);
    if (attribute == nullptr)
        THROW_CEXCEPTION((context.empty() ? std::string() : std::string(context) + ": ") + "Attribute (" + name
                         + ") required not defined");
    return ExpandLenient(*this, xml_tools::ValueOf(attribute));
}

bool BasicShared::IsUsingPlaylists() const
{
    // Looking up with find leaves the table unchanged; operator[] would insert 0 and turn the
    // answer for an absent constant into false. The comparison is exact, so 2.0 gives false as
    // well.
    const auto found = numericConstants.find("IS_USING_PLAYLISTS");
    return found == numericConstants.end() || found->second == 1.0;
}

std::string SShared::GetAttributeWithConstants(std::string_view name, const xml_tools::Node* node,
                                               const xml_tools::Node* styleNode, const std::string& defaultText) const
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    // The default is returned as passed, without expansion. An attribute that is present but empty
    // does not get the default.
    if (!attribute)
        return defaultText;
    return ExpandConstants(std::string(attribute->value(), attribute->value_size()));
}

std::string SShared::ExpandConstants(const std::string& text) const
{
    // Constants go first, so a constant may supply the whole "item_list(...)" text or just the
    // parameter name inside it.
    std::string expanded = BasicShared::ExpandConstants(text);
    constexpr std::string_view kPrefix = "item_list(";
    // The call must be the entire text; with anything before or after it the text is returned as
    // it is. A bare "item_list(" fails on its last character, so the length computed below cannot
    // underflow.
    if (!parameterControllerGenerator || expanded.size() < kPrefix.size() || expanded.compare(0, kPrefix.size(), kPrefix) != 0
        || expanded.back() != ')')
        return expanded;
    // For "item_list(Wave)", 15 characters, this takes 15 - 10 - 1 = 4 characters from position
    // 10: "Wave".
    const std::string parameter = expanded.substr(kPrefix.size(), expanded.size() - kPrefix.size() - 1);
    bool internal = false;
    // Without a resolver the id is 0xFFFFFFFF, which reaches the generator as -1 after the cast.
    const uint32_t id = getParamId ? getParamId("with", parameter, internal) : 0xFFFFFFFFu;
    std::vector<std::string> items;
    {
        // The controller lives just for this block, so its item names are copied out before it is
        // destroyed. A null controller leaves the list empty and ends in the same error as a
        // parameter without items.
        const std::unique_ptr<IParameterController> controller =
            parameterControllerGenerator->CreateParameterController(static_cast<int32_t>(id));
        if (controller)
            items = controller->GetTextArray();
    }
    if (items.empty())
        THROW_CEXCEPTION("item_list(param) needs a discrete parameter. " + parameter + " is not discrete.");
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i)
        joined += (i == 0 ? "" : ",") + items[i];
    return joined;
}

namespace detail {

void ThrowComponentError(std::string_view what, std::string_view name, std::string_view context,
                         std::string_view detail, const char* source, int line)
{
    // The caller's what text brings its own leading space and full stop, so the parts join to
    // "[Panel] Mandatory component Nope not found. Needed for the tabs."
    std::string message;
    if (!context.empty())
        message.append("[").append(context).append("] ");
    message.append("Mandatory component ").append(name).append(what);
    if (!detail.empty())
        message.append(" ").append(detail);
    THROW_CEXCEPTION_AT(message, source, line);
}

} // namespace detail

SmartComponent& SShared::GetRequiredComponent(std::string_view name, std::string_view context,
                                              std::string_view detail) const
{
    // The map is keyed by std::string, so the view is copied for the lookup. A null entry must be
    // refused here because the result is dereferenced.
    const auto found = components.find(std::string(name));
    if (found == components.end() || !found->second)
        detail::ThrowComponentError(" not found.", name, context, detail,
                                    "Vellmar::DuveZezorizIdo::DeclarativeUI::SShared::GetRequiredComponent", __LINE__);
    return *found->second;
}

const xml_tools::Node* GetPredefinedStyle(const xml_tools::Attribute* attribute,
                                          const std::map<std::string, const xml_tools::Node*>& styles)
{
    if (!attribute)
        return nullptr;
    // The value is used unexpanded: "${S}" is looked up as those four characters.
    // GetStyleFromAttribute is the variant that expands it first.
    const std::string name(attribute->value(), attribute->value_size());
    const auto found = styles.find(name);
    if (found == styles.end())
        THROW_CEXCEPTION("Style " + name + " not existing");
    return found->second;
}

const xml_tools::Node* SShared::GetStyleFromAttribute(const xml_tools::Attribute* attribute) const
{
    if (!attribute)
        return nullptr;
    const std::string name = ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    const auto found = predefinedStyles.find(name);
    if (found == predefinedStyles.end())
        THROW_CEXCEPTION("Style " + name + " not existing");
    return found->second;
}

const xml_tools::Node* SShared::GetStyleNode(const xml_tools::Node* node) const
{
    if (!node)
        return nullptr;
    return GetStyleFromAttribute(xml_tools::FindAttribute(node, "predefined-style"));
}

std::vector<std::string> SShared::GetAttributeList(std::string_view name, const xml_tools::Node* node,
                                                   const xml_tools::Node* styleNode, std::string_view separators) const
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    if (!attribute)
        return {};
    // Expansion comes before splitting, so one constant can contribute several pieces, and an
    // item_list joined with "," falls apart into its items when "," is a separator.
    const std::string text = ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of(separators, start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        // Equal positions mean an empty piece. "a;;b" gives "a" from 0 to 1, skips the one at 2,
        // and gives "b" from 3 to 4. Spaces around a piece are kept.
        if (stop > start)
            pieces.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return pieces;
}

std::vector<uint32_t> SShared::GetColourList(std::string_view name, const xml_tools::Node* node,
                                             const xml_tools::Node* styleNode, std::string_view /*context*/,
                                             std::string_view separators) const
{
    std::vector<uint32_t> colours;
    // The order of the pieces is kept and repeated colours stay, so the result has one entry for
    // each non-empty piece.
    for (const std::string& piece : GetAttributeList(name, node, styleNode, separators))
        colours.push_back(AColour::ParseColour(*this, piece).getARGB());
    return colours;
}

std::string GetConstStringAlias(const BasicShared& context, const std::string& name)
{
    const auto found = context.constants.find(name);
    if (found == context.constants.end())
        THROW_CEXCEPTION_AT("String constant is missing : " + name,
                            "Vellmar::DuveZezorizIdo::DeclarativeUI::GetConstStringAlias", __LINE__);
    return found->second;
}

bool GetBoolAttributeWithConstant(const xml_tools::Node* node, std::string_view attributeName,
                                  const ArithmeticExpression::HashedConstants& constants)
{
    // A null node takes the same path as a missing attribute, which throws before the node's name
    // is read below.
    const xml_tools::Attribute* attribute = node ? xml_tools::FindAttribute(node, attributeName) : nullptr;
    if (!attribute)
        THROW_CEXCEPTION("Attribute empty for node " + std::string(attributeName));
    return xml_tools::GetBoolAttribute(attribute, std::string_view(node->name(), node->name_size()), constants);
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
