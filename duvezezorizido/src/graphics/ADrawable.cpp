#include "duvezezorizido/src/graphics/ADrawable.h"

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

uint32_t ParseHexColour(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 16);
    if (end == text.c_str() || errno == ERANGE || value > 0xFFFFFFFFull)
        return ADrawable::kUnsetColour;
    return static_cast<uint32_t>(value);
}

void ADrawable::Store(std::optional<uint32_t>& field, uint32_t argb, ADrawable& owner)
{
    if (field == argb)
        return;
    field = argb;
    owner.OnAppearanceChanged();
}

void ADrawable::SetTextColour(uint32_t argb)
{
    Store(mTextColour, argb, *this);
}

void ADrawable::SetBackgroundColour(uint32_t argb)
{
    Store(mBackgroundColour, argb, *this);
}

void ADrawable::SetBorderColour(uint32_t argb)
{
    Store(mBorderColour, argb, *this);
}

} // namespace Vellmar::DuveZezorizIdo
