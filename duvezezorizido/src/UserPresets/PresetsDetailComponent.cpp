/*
 * Draws a playlist row as number, name and type columns over the usual button painting. GetColumns
 * works out the three areas again for each paint, so they follow the current size, scale and font,
 * while GetNameFont and GetNameColour settle how the name looks.
 */
#include "duvezezorizido/src/UserPresets/PresetsDetailComponent.h"

namespace Vellmar::DuveZezorizIdo {

PresetsDetailComponent::PresetsDetailComponent(const std::string& name, const Playlists::Entry& rowEntry,
                                               uint32_t greyArgb)
    : Button(name, true), entry(rowEntry), greyColour(greyArgb)
{
    setTitle(juce::String::fromUTF8(entry.name.c_str()));
}

PresetsDetailComponent::Columns PresetsDetailComponent::GetColumns() const
{
    const TextDrawable& text = GetTextDrawable();
    const int x0 = static_cast<int>(text.GetScaledBounds().getX());
    const int h = getHeight();
    const int usable = getWidth() - 2 * x0;
    // Four nines reserve room for numbers of up to four digits, plus a margin that grows with the
    // scale.
    const int numberWidth = static_cast<int>(GetScale() * 20.0f + text.GetFont().getStringWidthFloat("9999"));
    // With 330 usable pixels and a number column of 60, each third is 90, so the name starts 60
    // and the type 150 pixels after x0.
    const int third = (usable - numberWidth) / 3;
    return {{x0, 0, numberWidth, h}, {x0 + numberWidth, 0, third, h}, {x0 + numberWidth + third, 0, third, h}};
}

juce::Font PresetsDetailComponent::GetNameFont() const
{
    juce::Font font = GetTextDrawable().GetFont();
    font.setItalic(entry.isPlaceholder);
    return font;
}

uint32_t PresetsDetailComponent::GetNameColour() const
{
    if (entry.isPlaceholder)
        return greyColour;
    // An off colour of transparent white counts as not set, so the drawable's own colour applies
    // instead.
    if (textColoursSet && textColourOff != kTransparentWhite)
        return state ? textColourOn : textColourOff;
    const uint32_t drawable = GetTextDrawable().GetTextColour();
    // A colour of 0 would draw an invisible name, so opaque white replaces it.
    return drawable != 0 ? drawable : 0xFFFFFFFFu;
}

void PresetsDetailComponent::PaintDrawables(juce::Graphics& g)
{
    // Painted first, so the columns land on top of it.
    Button::PaintDrawables(g);
    const TextDrawable& text = GetTextDrawable();
    const juce::Justification justification(text.GetJustification());
    const Columns columns = GetColumns();
    const juce::Font font = text.GetFont();
    g.setFont(font);
    g.setColour(juce::Colour(greyColour));
    g.drawText(juce::String(entry.presetIdx + 1), columns.number, justification, true);
    g.setFont(GetNameFont());
    g.setColour(juce::Colour(GetNameColour()));
    g.drawText(juce::String::fromUTF8(entry.name.c_str()), columns.name, justification, true);
    g.setColour(juce::Colour(greyColour));
    g.drawText(juce::String::fromUTF8(entry.type.c_str()), columns.type, justification, true);
}

} // namespace Vellmar::DuveZezorizIdo
