#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The closed combobox: one line of text, cut to a maximum length or replaced
// by a fixed text, and an optional drop-down glyph at the right (or left)
// edge that may follow the end of the text. Derived selectors add the menu.
// Message thread.
class ComboboxView : public SmartComponent
{
public:
    explicit ComboboxView(const std::string& name);
    ~ComboboxView() override;

    // Throws CException for a malformed attribute or an offset given with a
    // responsive glyph.
    void SetComboboxViewAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                   DeclarativeUI::SShared& shared);
    // "text-color-hover" for the hover set when it has the normal text colour.
    virtual void ReadHoverTextColour(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                     DeclarativeUI::SShared& shared);
    void SetUpDropDown(bool shown, uint32_t colour, uint32_t hoverColour, juce::Typeface::Ptr typeface,
                       const std::string& glyph, float size, bool responsive, int32_t offsetX, int32_t offsetY,
                       bool onLeft);
    // Cuts, shows (unless the text is not displayed) and reports the text.
    void SetDisplayedText(const std::string& text);
    // Keeps the text out of the glyph's reserve.
    void UpdateTextBounds();

    // SmartComponent
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    std::string defaultText;
    int32_t maxCharacters = -1;
    bool textDisplayed = true;
    bool dropDownShown = false;
    std::string glyphText;
    int32_t glyphOffsetX = 0;
    int32_t glyphOffsetY = 0;
    uint32_t glyphColour = 0x00FFFFFFu;
    uint32_t glyphHoverColour = 0x00FFFFFFu;
    juce::Typeface::Ptr glyphTypeface;
    bool glyphOnLeft = false;
    float glyphSize = -1.0f;
    bool responsiveGlyph = false;

protected:
    // Painted at the end of the view's drawing.
    virtual void PaintOverlay(juce::Graphics& g) = 0;

private:
    // The text drawable's declared left edge and width, before the reserve.
    juce::Rectangle<float> declaredTextBounds;
    bool declaredTextBoundsKnown = false;
};

} // namespace Vellmar::DuveZezorizIdo
