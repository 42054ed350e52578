#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <cerrno>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

using ColourGetter = uint32_t (ADrawable::*)() const;
using ColourSetter = void (ADrawable::*)(uint32_t);

AttributeEntry ColourEntry(ColourGetter get, ColourSetter set)
{
    AttributeEntry entry;
    entry.kind = kAttributeColour;
    entry.value = juce::Colour(ADrawable::kUnsetColour);
    entry.getter = [get](const AttributesHolder& holder) {
        return AttributeValue(juce::Colour((static_cast<const ADrawable&>(holder).*get)()));
    };
    entry.setter = [set](AttributesHolder& holder, const AttributeValue& value) {
        (static_cast<ADrawable&>(holder).*set)(static_cast<juce::Colour>(value).getARGB());
    };
    return entry;
}

} // namespace

const AttributesDescription& ADrawable::DescribeAttributes() const
{
    static const AttributesDescription description = [] {
        AttributesDescription built("adrawable");
        built.Add("bg-color", ColourEntry(&ADrawable::GetBackgroundColour, &ADrawable::SetBackgroundColour));
        built.Add("border-color", ColourEntry(&ADrawable::GetBorderColour, &ADrawable::SetBorderColour));
        built.Add("text-color", ColourEntry(&ADrawable::GetTextColour, &ADrawable::SetTextColour));
        return built;
    }();
    return description;
}

void ADrawable::ReadAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               const DeclarativeUI::BasicShared& context, std::string_view prefix, bool readBounds)
{
    const auto find = [&](std::string_view name) {
        return GetPrefixedNodeAttribute(name, prefix, node, styleNode);
    };
    const auto text = [](const xml_tools::Attribute* attribute) {
        return std::string(attribute->value(), attribute->value_size());
    };
    if (const xml_tools::Attribute* colour = find("bg-color"))
        SetBackgroundColour(DeclarativeUI::ParseColour(text(colour), context));
    if (const xml_tools::Attribute* colour = find("border-color"))
        SetBorderColour(DeclarativeUI::ParseColour(text(colour), context));
    if (const xml_tools::Attribute* colour = find("text-color"))
        SetTextColour(DeclarativeUI::ParseColour(text(colour), context));
    if (!readBounds)
        return;
    juce::Rectangle<float> bounds = GetBounds();
    const auto number = [&](const char* name, float current) {
        const xml_tools::Attribute* attribute = find(name);
        return attribute ? static_cast<float>(ArithmeticExpression::Evaluate(text(attribute), context.numericConstants))
                         : current;
    };
    bounds = {number("x", bounds.getX()), number("y", bounds.getY()), number("w", bounds.getWidth()),
              number("h", bounds.getHeight())};
    SetBounds(bounds);
}

uint32_t ParseHexColour(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 16);
    if (end == text.c_str() || errno == ERANGE || value > 0xFFFFFFFFull)
        return ADrawable::kUnsetColour;
    return static_cast<uint32_t>(value);
}

IDrawable::RepaintHandler* ADrawable::FindRepaintHandler() const
{
    for (const ADrawable* set = this; set != nullptr; set = set->mParent)
        if (set->GetOwnRepaintHandler() != nullptr)
            return set->GetOwnRepaintHandler();
    return nullptr;
}

void ADrawable::RequestRepaint()
{
    if (RepaintHandler* handler = FindRepaintHandler())
        handler->RepaintDrawable(*this);
}

void ADrawable::Store(std::optional<uint32_t>& field, uint32_t argb)
{
    if (field == argb)
        return;
    field = argb;
    RequestRepaint();
}

void ADrawable::SetTextColour(uint32_t argb)
{
    Store(mTextColour, argb);
}

void ADrawable::SetBackgroundColour(uint32_t argb)
{
    Store(mBackgroundColour, argb);
}

void ADrawable::SetBorderColour(uint32_t argb)
{
    Store(mBorderColour, argb);
}

uint32_t ADrawable::GetTextColour() const
{
    for (const ADrawable* set = this; set != nullptr; set = set->mParent)
        if (set->mTextColour)
            return *set->mTextColour;
    return kUnsetColour;
}

uint32_t ADrawable::GetBackgroundColour() const
{
    for (const ADrawable* set = this; set != nullptr; set = set->mParent)
        if (set->mBackgroundColour)
            return *set->mBackgroundColour;
    return kUnsetColour;
}

uint32_t ADrawable::GetBorderColour() const
{
    for (const ADrawable* set = this; set != nullptr; set = set->mParent)
        if (set->mBorderColour)
            return *set->mBorderColour;
    return kUnsetColour;
}

void ADrawable::OnTextChanged(const std::string& text)
{
    if (mText == text)
        return;
    mText = text;
    RequestRepaint();
}

int ADrawable::GetTextLayoutMode() const
{
    for (const ADrawable* set = this; set != nullptr; set = set->mParent)
        if (set->mTextLayoutMode)
            return *set->mTextLayoutMode;
    return kTextSingleLine;
}

bool ADrawable::GetEllipsize() const
{
    for (const ADrawable* set = this; set != nullptr; set = set->mParent)
        if (set->mEllipsize)
            return *set->mEllipsize;
    return false;
}

juce::Font ADrawable::GetFont() const
{
    for (const ADrawable* set = this; set != nullptr; set = set->mParent)
        if (set->mFont)
            return *set->mFont;
    return juce::Font(14.0f);
}

juce::Rectangle<float> ADrawable::GetTextBoundingBox(const std::string& text) const
{
    if (text.empty())
        return {};
    const juce::Font font = GetFont();
    juce::GlyphArrangement glyphs;
    const juce::String juceText = juce::String::fromUTF8(text.c_str());
    if (GetTextLayoutMode() == kTextMultiLine && GetBounds().getWidth() > 0.0f)
        glyphs.addJustifiedText(font, juceText, 0.0f, 0.0f, GetBounds().getWidth(), juce::Justification::topLeft);
    else
        glyphs.addLineOfText(font, juceText, 0.0f, 0.0f);
    const juce::Rectangle<float> box = glyphs.getBoundingBox(0, -1, true);
    // Lines are as high as the font, whatever glyphs they hold; the first
    // baseline is at 0.
    float lastBaseline = 0.0f;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        lastBaseline = juce::jmax(lastBaseline, glyphs.getGlyph(i).getBaselineY());
    const int lines = 1 + juce::roundToInt(lastBaseline / font.getHeight());
    return {0.0f, 0.0f, box.getRight(), static_cast<float>(lines) * font.getHeight()};
}

} // namespace Vellmar::DuveZezorizIdo
