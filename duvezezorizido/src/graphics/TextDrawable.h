#pragma once

#include "duvezezorizido/src/graphics/IDrawable.h"

#include <string_view>

namespace Vellmar::DuveZezorizIdo {

// Draws a text in its area: inherited font, size (points, scaled), case,
// justification, one of three layouts (single line with optional shrinking
// and ellipsis, justified lines with ellipsis, fitted), rotation, horizontal
// mirror and glow. Every property is inherited from the parent when unset.
class TextDrawable : public IDrawable
{
public:
    enum Case : int
    {
        kNoCase = 0,
        kUpperCase = 1,
        kLowerCase = 2,
        kTitleCase = 3,
    };
    enum Fitting : int
    {
        kSingleLine = 0,
        kMultiLine = 1,
        kFitted = 2,
    };
    enum RotationStyle : int
    {
        kAboutCentre = 0,
        kAboutTopLeft = 1,
    };

    using IDrawable::IDrawable;

    // "text-drawable".
    const AttributesDescription& DescribeAttributes() const override;
    void Draw(juce::Graphics& g) override;
    // prefix + the "text..." attributes; with readBounds the text area
    // prefix + "text-x", "text-y", "text-w", "text-h". Throws CException.
    void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                     const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds) override;

    // The base font at the effective size, spacing and underline.
    juce::Font GetFont() const;
    // The effective text with the case applied.
    std::string GetDisplayText() const;
    void LayoutText(juce::GlyphArrangement& glyphs, const std::string& text, bool allowEllipsis) const;
    // The bounding box of the laid-out text, whitespace included.
    juce::Rectangle<float> GetTextWidth(const std::string& text, bool allowEllipsis) const;
    // No text, no size or a transparent colour.
    bool IsInvisible() const;
    // A number (strtol base 0) or one or two of the letters l r c t b j.
    // Throws CException naming the drawable.
    static int GetJustificationFromAttribute(const std::string& value, const std::string& drawableName);
    // The case transform, byte by byte.
    static std::string ApplyCase(const std::string& text, int textCase);

    const std::string& GetText() const;
    void SetText(std::string_view text) { Store(mText, std::string(text)); }
    bool GetEllipsize() const { return ResolveOr(this, &TextDrawable::mEllipsize, false); }
    void SetEllipsize(bool ellipsize) { Store(mEllipsize, ellipsize); }
    juce::Font GetBaseFont() const { return ResolveOr(this, &TextDrawable::mFont, juce::Font(14.0f)); }
    void SetFont(const juce::Font& font) { Store(mFont, font); }
    // Points, screen units.
    float GetFontSize() const { return ResolveScaled(this, &TextDrawable::mFontSize, 14.0f); }
    void SetFontSize(float points) { Store(mFontSize, points / GetScaleFactor()); }
    bool GetUnderline() const { return ResolveOr(this, &TextDrawable::mUnderline, false); }
    void SetUnderline(bool underline) { Store(mUnderline, underline); }
    bool GetFlipHorizontally() const { return ResolveOr(this, &TextDrawable::mMirror, false); }
    void SetFlipHorizontally(bool mirror) { Store(mMirror, mirror); }
    float GetCharSpacing() const { return ResolveOr(this, &TextDrawable::mCharSpacing, 0.0f); }
    void SetCharSpacing(float spacing) { Store(mCharSpacing, spacing); }
    uint32_t GetTextColour() const { return ResolveOr(this, &TextDrawable::mColour, 0u); }
    void SetTextColour(uint32_t argb) { Store(mColour, argb); }
    bool GetGlow() const { return ResolveOr(this, &TextDrawable::mGlow, false); }
    void SetGlow(bool glow) { Store(mGlow, glow); }
    int GetJustification() const { return ResolveOr(this, &TextDrawable::mJustification, 36); }
    void SetJustification(int flags) { Store(mJustification, flags); }
    int GetCase() const { return ResolveOr(this, &TextDrawable::mCase, static_cast<int>(kNoCase)); }
    void SetCase(int textCase) { Store(mCase, textCase); }
    // Radians.
    float GetRotation() const { return ResolveOr(this, &TextDrawable::mRotation, 0.0f); }
    void SetRotation(float radians) { Store(mRotation, radians); }
    int GetRotationStyle() const { return ResolveOr(this, &TextDrawable::mRotationStyle, static_cast<int>(kAboutCentre)); }
    void SetRotationStyle(int style) { Store(mRotationStyle, style); }
    int GetFitting() const { return ResolveOr(this, &TextDrawable::mFitting, static_cast<int>(kSingleLine)); }
    void SetFitting(int fitting) { Store(mFitting, fitting); }
    int GetFittedMaxLines() const { return ResolveOr(this, &TextDrawable::mFittedMaxLines, 1000); }
    void SetFittedMaxLines(int lines) { Store(mFittedMaxLines, lines); }
    float GetFittedMaxAmount() const { return ResolveOr(this, &TextDrawable::mFittedMaxAmount, 0.0f); }
    void SetFittedMaxAmount(float amount) { Store(mFittedMaxAmount, amount); }
    bool GetAutoReduceFontSize() const { return ResolveOr(this, &TextDrawable::mAutoReduce, false); }
    void SetAutoReduceFontSize(bool reduce) { Store(mAutoReduce, reduce); }

    // The glow's colour for a text colour: a tenth of its alpha.
    static juce::Colour GlowColour(juce::Colour colour);
    // Where the mirror puts a point of the area: x' = area.w - x.
    static juce::AffineTransform MirrorTransform(const juce::Rectangle<float>& area);

private:
    void LayoutMultilineText(juce::GlyphArrangement& glyphs, const juce::String& text, const juce::Font& font,
                             const juce::Rectangle<float>& area, int justification, bool ellipsis) const;

    std::optional<std::string> mText;
    std::optional<bool> mEllipsize;
    std::optional<juce::Font> mFont;
    std::optional<float> mFontSize;
    std::optional<bool> mUnderline;
    std::optional<bool> mMirror;
    std::optional<float> mCharSpacing;
    std::optional<uint32_t> mColour;
    std::optional<bool> mGlow;
    std::optional<int> mJustification;
    std::optional<int> mCase;
    std::optional<float> mRotation;
    std::optional<int> mRotationStyle;
    std::optional<int> mFitting;
    std::optional<int> mFittedMaxLines;
    std::optional<float> mFittedMaxAmount;
    std::optional<bool> mAutoReduce;
};

} // namespace Vellmar::DuveZezorizIdo
