#include "duvezezorizido/src/graphics/TextDrawable.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kInitSource = "Vellmar::DuveZezorizIdo::TextDrawable::InitFromXML";
constexpr const char* kJustifySource = "Vellmar::DuveZezorizIdo::TextDrawable::GetJustificationFromAttribute";
// One unit in the last place above the float nearest to pi / 180.
constexpr float kDegreesToRadians = 0.017453294f;

juce::String ToJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// Distinct line tops (baseline - ascent, truncated) of the arrangement.
int CountLines(juce::GlyphArrangement& glyphs)
{
    std::set<int> tops;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        tops.insert(static_cast<int>(glyphs.getGlyph(i).getTop()));
    return static_cast<int>(tops.size());
}

} // namespace

const std::string& TextDrawable::GetText() const
{
    static const std::string empty;
    const std::string* found = Resolve(this, &TextDrawable::mText);
    return found != nullptr ? *found : empty;
}

juce::Font TextDrawable::GetFont() const
{
    juce::Font font = GetBaseFont().withPointHeight(GetFontSize());
    if (const float spacing = GetCharSpacing(); spacing != 0.0f)
        font.setExtraKerningFactor(spacing);
    if (GetUnderline())
        font.setUnderline(true);
    return font;
}

std::string TextDrawable::ApplyCase(const std::string& text, int textCase)
{
    std::string result = text;
    bool wordStart = true;
    for (char& byte : result) {
        const auto c = static_cast<unsigned char>(byte);
        switch (textCase) {
        case kUpperCase:
            byte = static_cast<char>(std::toupper(c));
            break;
        case kLowerCase:
            byte = static_cast<char>(std::tolower(c));
            break;
        case kTitleCase:
            if (std::isspace(c)) {
                wordStart = true;
            } else {
                byte = static_cast<char>(wordStart ? std::toupper(c) : std::tolower(c));
                wordStart = false;
            }
            break;
        default:
            break;
        }
    }
    return result;
}

std::string TextDrawable::GetDisplayText() const
{
    return ApplyCase(GetText(), GetCase());
}

void TextDrawable::LayoutText(juce::GlyphArrangement& glyphs, const std::string& text, bool allowEllipsis) const
{
    juce::Font font = GetFont();
    const juce::Rectangle<float> area = GetScaledBounds();
    const int justification = GetJustification();
    const bool ellipsis = GetEllipsize() && allowEllipsis;
    const juce::String s = ToJuce(ApplyCase(text, GetCase()));

    switch (GetFitting()) {
    case kMultiLine:
        LayoutMultilineText(glyphs, s, font, area, justification, ellipsis);
        return;
    case kFitted: {
        const int maxLines = GetFittedMaxLines();
        const float minScale = GetFittedMaxAmount();
        const auto add = [&] {
            glyphs.addFittedText(font, s, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Justification(justification), maxLines, minScale);
        };
        add();
        while (CountLines(glyphs) > maxLines && font.getHeight() > 8.0f) {
            glyphs.clear();
            font.setHeight(juce::jlimit(0.1f, 10000.0f, font.getHeight() - 0.1f));
            add();
        }
        return;
    }
    default: {
        juce::Font line = font;
        if (GetAutoReduceFontSize()) {
            const float width = line.getStringWidthFloat(s);
            if (width > area.getWidth())
                line.setHeight(juce::jlimit(0.1f, 10000.0f, line.getHeight() * area.getWidth() / width));
        }
        glyphs.addCurtailedLineOfText(line, s, 0.0f, 0.0f, area.getWidth(), ellipsis);
        glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                             juce::Justification(justification));
        return;
    }
    }
}

void TextDrawable::LayoutMultilineText(juce::GlyphArrangement& glyphs, const juce::String& text,
                                       const juce::Font& font, const juce::Rectangle<float>& area, int justification,
                                       bool ellipsis) const
{
    glyphs.addJustifiedText(font, text, area.getX(), 0.0f, area.getWidth(), juce::Justification(justification));
    if (ellipsis && glyphs.getNumGlyphs() > 0) {
        const float limit = glyphs.getGlyph(0).getTop() + area.getHeight();
        int first = -1;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            if (glyphs.getGlyph(i).getBottom() > limit) {
                first = i;
                break;
            }
        if (first > 0) {
            const float dots = std::ceil(font.getStringWidthFloat("..."));
            const float right = area.getX() + area.getWidth() - dots;
            int cut = -1;
            const int k = first - 1;
            if (glyphs.getGlyph(k).getRight() < right) {
                cut = k;
            } else {
                for (int j = k; j >= 0; --j)
                    if (glyphs.getGlyph(j).isWhitespace() && glyphs.getGlyph(j).getRight() < right) {
                        cut = j - 1;
                        break;
                    }
            }
            if (cut > 0) {
                glyphs.removeRangeOfGlyphs(cut + 1, -1);
                const juce::PositionedGlyph& last = glyphs.getGlyph(cut);
                glyphs.addLineOfText(font, "...", last.getRight(), last.getBaselineY());
            }
        }
    }
    juce::Rectangle<float> box;
    bool any = false;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i) {
        const juce::Rectangle<float> bounds = glyphs.getGlyph(i).getBounds();
        if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f) {
            box = any ? box.getUnion(bounds) : bounds;
            any = true;
        }
    }
    float dy = area.getY() - box.getY();
    if ((justification & juce::Justification::bottom) != 0)
        dy += area.getHeight() - box.getHeight();
    else if ((justification & juce::Justification::verticallyCentred) != 0)
        dy += (area.getHeight() - box.getHeight()) * 0.5f;
    glyphs.moveRangeOfGlyphs(0, -1, 0.0f, dy);
}

juce::Rectangle<float> TextDrawable::GetTextWidth(const std::string& text, bool allowEllipsis) const
{
    if (text.empty())
        return {};
    juce::GlyphArrangement glyphs;
    LayoutText(glyphs, text, allowEllipsis);
    return glyphs.getBoundingBox(0, -1, true);
}

bool TextDrawable::IsInvisible() const
{
    return GetText().empty() || GetFontSize() <= 0.0f || juce::Colour(GetTextColour()).getAlpha() == 0;
}

juce::Colour TextDrawable::GlowColour(juce::Colour colour)
{
    return colour.withAlpha(static_cast<uint8_t>(std::min(255, juce::roundToInt(colour.getAlpha() * 0.1))));
}

juce::AffineTransform TextDrawable::MirrorTransform(const juce::Rectangle<float>& area)
{
    return {-1.0f, 0.0f, 2.0f * area.getX() + area.getWidth(), 0.0f, 1.0f, 0.0f};
}

void TextDrawable::Draw(juce::Graphics& g)
{
    if (IsInvisible())
        return;
    g.saveState();
    const std::string& text = GetText();
    const juce::Colour colour(GetTextColour());
    const juce::Rectangle<float> area = GetScaledBounds();
    if (const float rotation = GetRotation(); rotation != 0.0f) {
        const juce::Point<float> pivot = GetRotationStyle() == kAboutTopLeft ? area.getTopLeft() : area.getCentre();
        g.addTransform(juce::AffineTransform::rotation(rotation, pivot.x, pivot.y));
    }
    if (GetFlipHorizontally())
        g.addTransform(MirrorTransform(area));
    juce::GlyphArrangement glyphs;
    LayoutText(glyphs, text, true);
    if (GetGlow()) {
        juce::Path outlines;
        glyphs.createPath(outlines);
        juce::DropShadow(GlowColour(colour), static_cast<int>(area.getHeight()) / 2, {}).drawForPath(g, outlines);
    }
    g.setColour(colour);
    glyphs.draw(g);
    g.restoreState();
}

int TextDrawable::GetJustificationFromAttribute(const std::string& value, const std::string& drawableName)
{
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 0);
    if (number != 0)
        return static_cast<int>(number);
    if (end != value.c_str())
        return 0;
    const std::string quoted = drawableName + ": \"" + value + "\".";
    if (value.size() != 1 && value.size() != 2)
        throw CException("Bad justification type for drawable " + quoted, kJustifySource, __LINE__);
    int flags = 0;
    int horizontal = 0;
    int vertical = 0;
    for (const char c : value) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'l': flags |= juce::Justification::left; ++horizontal; break;
        case 'r': flags |= juce::Justification::right; ++horizontal; break;
        case 'j': flags |= juce::Justification::horizontallyJustified; ++horizontal; break;
        case 't': flags |= juce::Justification::top; ++vertical; break;
        case 'b': flags |= juce::Justification::bottom; ++vertical; break;
        case 'c': break;
        default:
            throw CException(std::string("Unknown justification flag '") + c + "' for drawable " + quoted,
                             kJustifySource, __LINE__);
        }
    }
    if (horizontal > 1)
        throw CException("2 horizontal flags in justification type for drawable " + quoted, kJustifySource, __LINE__);
    if (vertical > 1)
        throw CException("2 vertical flags in justification type for drawable " + quoted, kJustifySource, __LINE__);
    if (horizontal == 0)
        flags |= juce::Justification::horizontallyCentred;
    if (vertical == 0)
        flags |= juce::Justification::verticallyCentred;
    return flags;
}

void TextDrawable::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds)
{
    const auto find = [&](const char* name) { return GetPrefixedNodeAttribute(name, prefix, node, styleNode); };
    const auto text = [&](const xml_tools::Attribute* attribute) {
        return shared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    };
    const auto readBool = [&](const char* name, std::optional<bool>& field) {
        if (const xml_tools::Attribute* attribute = find(name))
            Store(field, xml_tools::GetBoolAttribute(attribute, node->name(), shared.numericConstants));
        else
            field.reset();
    };
    const auto readFloat = [&](const char* name, std::optional<float>& field) {
        if (const auto value = XMLUtils::GetPrefixedAttributeWithMax<float>(prefix, name, node, styleNode,
                                                                            shared.numericConstants, FLT_MAX))
            Store(field, *value);
        else
            field.reset();
    };
    // Flags of which one at most is true; nothing when none is present.
    const auto exclusive = [&](std::initializer_list<const char*> names) -> std::optional<std::vector<bool>> {
        std::vector<bool> values;
        bool present = false;
        for (const char* name : names) {
            const xml_tools::Attribute* attribute = find(name);
            present = present || attribute != nullptr;
            values.push_back(attribute != nullptr
                             && xml_tools::GetBoolAttribute(attribute, node->name(), shared.numericConstants));
        }
        if (!present)
            return std::nullopt;
        if (std::count(values.begin(), values.end(), true) > 1) {
            std::string message = "[TextDrawable] Attributes ";
            bool firstName = true;
            for (const char* name : names) {
                message += (firstName ? "" : " and ") + std::string(name);
                firstName = false;
            }
            throw CException(message + " are exclusive.", kInitSource, __LINE__);
        }
        return values;
    };

    if (const xml_tools::Attribute* attribute = find("text"))
        Store(mText, text(attribute));
    else
        mText.reset();
    readBool("text-ellipsize", mEllipsize);
    if (const xml_tools::Attribute* attribute = find("text-font"))
        if (const std::string name = text(attribute); !name.empty())
            SetFont(AFont::GetInstance().GetFont(name));
    readFloat("text-fontsize", mFontSize);
    if (const xml_tools::Attribute* attribute = find("text-color"))
        SetTextColour(AColour::ReadColourAttribute(attribute, shared).getARGB());
    else
        mColour.reset();
    if (const xml_tools::Attribute* attribute = find("text-justify"))
        if (const std::string value = text(attribute); !value.empty())
            SetJustification(GetJustificationFromAttribute(value, std::string()));
    if (const auto degrees = XMLUtils::GetPrefixedAttributeWithMax<float>(prefix, "text-rotate", node, styleNode,
                                                                          shared.numericConstants, FLT_MAX))
        SetRotation(*degrees * kDegreesToRadians);
    else
        mRotation.reset();
    if (const xml_tools::Attribute* attribute = find("text-rotate-style")) {
        const std::string value = text(attribute);
        if (value == "left")
            SetRotationStyle(kAboutTopLeft);
        else if (value == "center")
            SetRotationStyle(kAboutCentre);
        else if (!value.empty())
            throw CException("[TextDrawable] Invalid rotation type attribute: " + value, kInitSource, __LINE__);
    }
    if (const auto fitting = exclusive({"text-multiline", "text-fitted"}))
        SetFitting((*fitting)[0] ? kMultiLine : (*fitting)[1] ? kFitted : kSingleLine);
    if (const auto lines = XMLUtils::GetPrefixedAttributeWithMax<int32_t>(prefix, "text-fitted-max-lines", node,
                                                                          styleNode, shared.numericConstants, INT_MAX))
        SetFittedMaxLines(*lines);
    else
        mFittedMaxLines.reset();
    readFloat("text-fitted-max-amount", mFittedMaxAmount);
    readBool("text-auto-reduce-fontsize", mAutoReduce);
    if (const auto textCase = exclusive({"text-uppercase", "text-lowercase", "text-titlecase"}))
        SetCase((*textCase)[0] ? kUpperCase : (*textCase)[1] ? kLowerCase : (*textCase)[2] ? kTitleCase : kNoCase);
    readFloat("text-char-spacing", mCharSpacing);
    readBool("text-glow", mGlow);
    readBool("text-underline", mUnderline);
    readBool("text-flip-horizontally", mMirror);
    if (readBounds)
        InitBoundsFromXML(node, styleNode, shared, prefix + "text-");
}

const AttributesDescription& TextDrawable::DescribeAttributes() const
{
    static const AttributesDescription description = [] {
        using D = TextDrawable;
        namespace A = DrawableAttributes;
        AttributesDescription built("text-drawable");
        // Entries over one stored value that several attributes share.
        const auto valueIs = [](int (D::*get)() const, void (D::*set)(int), int value) {
            return A::Make<D>(
                kAttributeBool, false, [get, value](const D& d) { return AttributeValue((d.*get)() == value); },
                [set, value](D& d, const AttributeValue& v) { (d.*set)(static_cast<bool>(v) ? value : 0); });
        };
        built.Add("text", A::Make<D>(
                              kAttributeString, std::string(),
                              [](const D& d) { return AttributeValue::Referencing(d.GetText()); },
                              [](D& d, const AttributeValue& v) { d.SetText(static_cast<std::string_view>(v)); }));
        built.Add("text-ellipsize", A::Bool(false, &D::GetEllipsize, &D::SetEllipsize));
        built.Add("text-font", A::Make<D>(
                                   kAttributeString, std::string("<Sans-Serif>"),
                                   [](const D& d) { return AttributeValue(AFont::GetInstance().GetFontName(d.GetBaseFont())); },
                                   [](D& d, const AttributeValue& v) {
                                       d.SetFont(AFont::GetInstance().GetFont(static_cast<const std::string&>(v)));
                                   }));
        built.Add("text-fontsize", A::Float(14.0, &D::GetFontSize, &D::SetFontSize));
        built.Add("text-color", A::Colour(0x00FFFFFFu, &D::GetTextColour, &D::SetTextColour));
        AttributeEntry justify = A::Int(36, &D::GetJustification, &D::SetJustification);
        justify.parser = [](const std::string& text, const std::string& name) {
            return AttributeValue(GetJustificationFromAttribute(text, name));
        };
        built.Add("text-justify", std::move(justify));
        built.Add("text-rotate", A::Float(0.0, &D::GetRotation, &D::SetRotation));
        built.Add("text-rotate-style", A::Int(0, &D::GetRotationStyle, &D::SetRotationStyle));
        built.Add("text-multiline", valueIs(&D::GetFitting, &D::SetFitting, kMultiLine));
        built.Add("text-fitted", valueIs(&D::GetFitting, &D::SetFitting, kFitted));
        built.Add("text-fitted-max-lines", A::Int(1000, &D::GetFittedMaxLines, &D::SetFittedMaxLines));
        built.Add("text-fitted-max-amount", A::Float(0.0, &D::GetFittedMaxAmount, &D::SetFittedMaxAmount));
        built.Add("text-auto-reduce-fontsize", A::Bool(false, &D::GetAutoReduceFontSize, &D::SetAutoReduceFontSize));
        built.Add("text-uppercase", valueIs(&D::GetCase, &D::SetCase, kUpperCase));
        built.Add("text-lowercase", valueIs(&D::GetCase, &D::SetCase, kLowerCase));
        built.Add("text-titlecase", valueIs(&D::GetCase, &D::SetCase, kTitleCase));
        built.Add("text-char-spacing", A::Float(0.0, &D::GetCharSpacing, &D::SetCharSpacing));
        built.Add("text-glow", A::Bool(false, &D::GetGlow, &D::SetGlow));
        built.Add("text-underline", A::Bool(false, &D::GetUnderline, &D::SetUnderline));
        built.Add("text-flip-horizontally", A::Bool(false, &D::GetFlipHorizontally, &D::SetFlipHorizontally));
        return built;
    }();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
