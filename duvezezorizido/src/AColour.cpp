/*
 * Turns the colour texts of GUI descriptions into juce::Colour values and keeps a table of named
 * colours. The two halves share no state: parsing is static and takes its constants from the
 * passed context, not from the table. The attribute readers find an attribute and hand its value
 * to ParseColour, which tries a mix, then a slash form, then constants, then library names and
 * hexadecimal digits. A text that cannot be read throws, while a failed table lookup only logs and
 * gives red.
 */
#include "duvezezorizido/src/AColour.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"

#include <regex>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Passed with the line number to each CException built here; the reader test compares this name.
constexpr const char* kSource = "duvezezorizido/src/AColour";

std::optional<juce::Colour> FindColourConstant(const DeclarativeUI::BasicShared& context, const std::string& text)
{
    std::string name = text;
    // One layer of braces is removed: "${accent}" has 9 characters and keeps 6 from index 2,
    // "{accent}" has 8 and keeps 6 from index 1. The size checks come first because front() and
    // back() need a non-empty string.
    if (name.size() >= 3 && name.compare(0, 2, "${") == 0 && name.back() == '}')
        name = name.substr(2, name.size() - 3);
    else if (name.size() >= 2 && name.front() == '{' && name.back() == '}')
        name = name.substr(1, name.size() - 2);
    const auto found = context.colourConstants.find(name);
    if (found == context.colourConstants.end())
        return std::nullopt;
    return juce::Colour(found->second);
}

// A constant directly, else after the lenient substitution of text constants.
std::optional<juce::Colour> FindColourConstantOrAlias(const DeclarativeUI::BasicShared& context,
                                                      const std::string& text)
{
    if (auto colour = FindColourConstant(context, text))
        return colour;
    // The direct lookup goes first, so substitution cannot alter a text that already names a
    // colour constant. The context decides which of the two substitutions applies.
    const std::string substituted = context.bracedConstants ? stlutils::ReplaceKnownConstants(text, context.constants)
                                                            : stlutils::ExpandWithMap(text, context.constants);
    return FindColourConstant(context, substituted);
}

} // namespace

// Values are 0xAARRGGBB, so the two entries starting with 0x00 are fully transparent. SetColour
// accepts just the names listed here, and the test repeats these values.
AColour::AColour()
    : colours{
        {"combobox-text", juce::Colour(0xFFFFFFFFu)},
        {"combobox-bg", juce::Colour(0xFF050505u)},
        {"popupmenu-bg", juce::Colour(0xFF2E3033u)},
        {"popupmenu-active-bg", juce::Colour(0xFF1B1C1Fu)},
        {"popupmenu-text", juce::Colour(0xFFF0F0F0u)},
        {"popupmenu-active-text", juce::Colour(0xFFFFFFFFu)},
        {"popupmenu-separator-color", juce::Colour(0xFFF0F0F0u)},
        {"popupmenu-header-color", juce::Colour(0xFFF0F0F0u)},
        {"scrollbar-bg", juce::Colour(0x00FFFFFFu)},
        {"scrollbar-thumb", juce::Colour(0xFF878584u)},
        {"label-passive", juce::Colour(0xFF7AACDEu)},
        {"label-active-blue", juce::Colour(0xFFBFDFFFu)},
        {"label-active-orange", juce::Colour(0xFFFF9900u)},
        {"bg-darkblue", juce::Colour(0xFF0F1D2Au)},
        {"spark-darkgrey", juce::Colour(0xFF1A1A1Au)},
        {"spark-grey", juce::Colour(0xFFD1D1D1u)},
        {"spark-blue", juce::Colour(0xFF008FF7u)},
        {"sc-default-text", juce::Colour(0xFF000000u)},
        {"sc-hover", juce::Colour(0x00FFFFFFu)},
        {"window-bg", juce::Colour(0xFF27272Du)},
        {"window-title-text", juce::Colour(0xFFB3B3B3u)},
        {"window-title-text-inactive", juce::Colour(0xFFB3B3B3u)},
        {"window-title-bg", juce::Colour(0xFF111015u)},
    }
{
}

juce::Colour AColour::GetColour(const std::string& name) const
{
    // Names must match exactly, including case. find() is used because a miss must not add an
    // entry.
    const auto found = colours.find(name);
    if (found != colours.end())
        return found->second;
    CLog::Log("gui", 4, "Colour ", name, " not found.");
    return juce::Colour(0xFFFF0000u);
}

void AColour::SetColour(const std::string& name, juce::Colour colour)
{
    const auto found = colours.find(name);
    if (found == colours.end())
        throw CException("Colour " + name + " not defined.", kSource, __LINE__);
    found->second = colour;
}

std::optional<juce::Colour> AColour::ParseHexColour(const std::string& text)
{
    // White doubles as the "not found" answer, so a white result proves nothing and only other
    // colours are returned here. The exact text "white" is accepted below; "White" falls through
    // to the digit check and is rejected.
    const juce::Colour named = juce::Colours::findColourForName(juce::String::fromUTF8(text.c_str()), juce::Colours::white);
    if (named != juce::Colours::white)
        return named;
    if (text == "white")
        return named;
    size_t start = 0;
    if (!text.empty() && text[0] == '#')
        start = 1;
    else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        start = 2;
    const std::string digits = text.substr(start);
    // std::stoul would accept a sign, leading spaces or a second "0x" and would stop at the first
    // bad character, so the digits are checked beforehand.
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    // This also rejects an empty digit string, on which std::stoul would throw, and keeps the
    // value within 32 bits.
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const auto value = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    // Six digits carry no alpha: FF8000 becomes 0xFFFF8000, whereas 80FF8000 is taken as it is.
    return juce::Colour(digits.size() == 6 ? (0xFF000000u | value) : value);
}

juce::Colour AColour::ParseColour(const DeclarativeUI::BasicShared& context, const std::string& text)
{
    if (text.empty())
        throw CException("Attribute color empty", kSource, __LINE__);
    // Tested before the slash so that the colours inside a mix may have their own alpha part. Any
    // text containing "mix" must match the whole pattern, so "remix" is an error and not a
    // constant name.
    if (text.find("mix") != std::string::npos) {
        // The first group is greedy and runs to the last comma but one:
        // "mix(mix(black,white,1),black,0)" splits into "mix(black,white,1)", "black" and "0". The
        // amount takes a sign and a fraction but no exponent.
        static const std::regex mix(R"(mix\((.*),(.*),([+-]?([0-9]*[.])?[0-9]+)\))", std::regex::ECMAScript);
        std::smatch match;
        if (!std::regex_match(text, match, mix))
            throw CException("Attribute color malformed " + text
                                 + ". Expecting color formated as mix(colorA,colorB,amountOfB).",
                             kSource, __LINE__);
        const juce::Colour first = ParseColour(context, match[1].str());
        const juce::Colour second = ParseColour(context, match[2].str());
        // The pattern lets through amounts such as 2 or -1; they are clamped to all of the second
        // or all of the first colour.
        const float amount = juce::jlimit(0.0f, 1.0f, StdStofC(match[3].str()));
        return first.interpolatedWith(second, amount);
    }
    if (text.find('/') != std::string::npos) {
        std::vector<std::string> pieces;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find('/', start), text.size());
            // Empty pieces are dropped, so "accent//50" equals "accent/50", while "/50" leaves one
            // piece and fails the count below.
            if (end > start)
                pieces.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        if (pieces.size() != 2)
            throw CException("Attribute color malformed " + text
                                 + ". Expecting color formated as COLOR_NAME/alpha_value.",
                             kSource, __LINE__);
        // Only constants may stand before the slash; a library name such as "red" is refused.
        const std::optional<juce::Colour> colour = FindColourConstantOrAlias(context, pieces[0]);
        if (!colour)
            throw CException(pieces[0] + " is not a valid color constant name.", kSource, __LINE__);
        float percent = StdStofC(pieces[1]);
        // NaN would pass through jlimit unchanged, so it is turned into 0 before the rounding to
        // an integer.
        percent = std::isnan(percent) ? 0.0f : juce::jlimit(0.0f, 100.0f, percent);
        // The percentage scales the constant's own alpha instead of replacing it: 0x80 at 50
        // percent is 128 * 0.5 = 64, or 0x40.
        const int alpha = std::min(255, juce::roundToInt(static_cast<float>(colour->getAlpha()) * percent * 0.01f));
        return colour->withAlpha(static_cast<uint8_t>(alpha));
    }
    // Constants come before library names, so a constant called "red" hides the library's red.
    if (const auto colour = FindColourConstantOrAlias(context, text))
        return *colour;
    if (const auto colour = ParseHexColour(text))
        return *colour;
    // Reached only when the text as written is no colour; the error then quotes the expanded text.
    const std::string strict = context.ExpandTextConstants(text);
    if (const auto colour = ParseHexColour(strict))
        return *colour;
    throw CException("Attribute color malformed " + strict, kSource, __LINE__);
}

juce::Colour AColour::ReadColourAttribute(const xml_tools::Attribute* attribute,
                                          const DeclarativeUI::BasicShared& context)
{
    if (attribute == nullptr)
        throw CException("Attribute color empty - should be tested before calling function", kSource, __LINE__);
    // Pointer and length are passed together, so the value needs no terminating zero.
    return ParseColour(context, std::string(attribute->value(), attribute->value_size()));
}

juce::Colour AColour::ReadRequiredColourAttribute(std::string_view name, const xml_tools::Node* node,
                                                  const xml_tools::Node* styleNode,
                                                  const DeclarativeUI::BasicShared& context, const std::string& label)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    if (attribute == nullptr)
        throw CException((label.empty() ? std::string() : label + ": ") + "Attribute (" + std::string(name)
                             + ") required not defined",
                         kSource, __LINE__);
    return ReadColourAttribute(attribute, context);
}

juce::Colour AColour::ReadColourAttributeOrDefault(std::string_view name, const xml_tools::Node* node,
                                                   const xml_tools::Node* styleNode, juce::Colour defaultColour,
                                                   const DeclarativeUI::BasicShared& context)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    return attribute == nullptr ? defaultColour : ReadColourAttribute(attribute, context);
}

} // namespace Vellmar::DuveZezorizIdo
