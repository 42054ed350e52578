#pragma once

#include "duvezezorizido/src/graphics/FilledDrawable.h"
#include "duvezezorizido/src/graphics/StrokeDrawable.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {

// What ParseHexColour gives for a text without a colour.
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;

// Side flags of rounded corners and border styles.
enum SideFlags : int
{
    kSideTop = 1,
    kSideBottom = 2,
    kSideLeft = 4,
    kSideRight = 8,
    kSidesAll = 15,
};

// The drawable set of a widget: background, border, text and foreground
// drawables, each linked to the matching drawable of the parent set, plus
// rounded corners, border switch, sides and offset, and text display. Paints
// background, text, border, foreground in that order. Message thread only.
class ADrawable : public IDrawable
{
public:
    explicit ADrawable(std::string name = {});
    // Copies every property with its set flag; the parent, scale context and
    // repaint handler pointers are copied as they are.
    ADrawable(const ADrawable& other) = default;
    ADrawable& operator=(const ADrawable& other) = default;
    ~ADrawable() override = default;

    // "drawable": the sub-drawables' entries ("bg-", "fg-", text names,
    // "border-") and the set's own.
    const AttributesDescription& DescribeAttributes() const override;
    void Draw(juce::Graphics& g) override;
    // Reads the sub-drawables whose prefixes the node uses, the set's own
    // attributes and, for the widget's own set (empty prefix), the unprefixed
    // gradient and font attributes. Throws CException.
    void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                     const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds) override;
    void SetBounds(const juce::Rectangle<float>& bounds) override;
    void SetSubBounds(const juce::Rectangle<float>& area) override;
    void SetParent(IDrawable* parent) override;
    void SetScaleContext(RenderContext* context) override;
    void SetRepaintHandler(RepaintHandler* handler) override;
    // The widget's outline and the area inside its border.
    virtual DrawableShape GetOutlinePath() const { return BuildOutlinePath(std::nullopt); }
    virtual DrawableShape GetBorderPath() const;
    virtual void SetText(std::string_view text) { mText.SetText(text); }
    virtual const std::string& GetText() const { return mText.GetText(); }
    virtual void SetTextColour(uint32_t argb) { mText.SetTextColour(argb); }
    // With setSize also the font size from the font's height.
    virtual void SetFont(const juce::Font& font, bool setSize);

    // Side flags from a number (1 all, 0 or another number none) or up to
    // maxLetters of a, t, b, l, r. Throws CException naming the drawable.
    static int GetSidesFromAttribute(const std::string& text, const std::string& drawableName, size_t maxLetters);

    void DrawBackground(juce::Graphics& g);
    void DrawText(juce::Graphics& g);
    void DrawBorder(juce::Graphics& g);
    void DrawForeground(juce::Graphics& g);
    // Nothing for a transparent colour.
    void FillOutlineWithColour(juce::Graphics& g, uint32_t argb) const;
    // Strokes the border path with that colour and thickness (screen units),
    // inheriting the border's dashes and gradient; an empty rectangle uses
    // the set's own.
    void StrokeBorderWith(juce::Graphics& g, uint32_t argb, float thickness, const juce::Rectangle<float>& area);
    DrawableShape BuildOutlinePath(const std::optional<juce::Rectangle<float>>& area) const;
    DrawableShape BuildBorderStrokePath(const std::optional<juce::Rectangle<float>>& area,
                                        std::optional<float> thickness) const;
    bool IsBorderVisible() const;

    void SetBackgroundColour(uint32_t argb) { mBackground.SetColour(argb); }
    void SetBorderColour(uint32_t argb) { mBorder.SetColour(argb); }
    // Effective colours of the background, border and text.
    uint32_t GetBackgroundColour() const { return mBackground.GetColour(); }
    uint32_t GetBorderColour() const { return mBorder.GetColour(); }
    uint32_t GetTextColour() const { return mText.GetTextColour(); }
    // The colour an ".svg" image of the set is drawn in; without one it takes
    // the text colour. Own to the set, not inherited; set from code only.
    void SetImageTintColour(uint32_t argb) { Store(mImageTint, argb); }
    std::optional<uint32_t> GetImageTintColour() const { return mImageTint; }

    float GetRoundedCornersSize() const { return ResolveScaled(this, &ADrawable::mRoundedCornersSize, 0.0f); }
    void SetRoundedCornersSize(float size) { Store(mRoundedCornersSize, size / GetScaleFactor()); }
    int GetRoundedCorners() const { return ResolveOr(this, &ADrawable::mRoundedCorners, 0); }
    void SetRoundedCorners(int sides) { Store(mRoundedCorners, sides); }
    bool GetBorderEnabled() const { return ResolveOr(this, &ADrawable::mBorderEnabled, false); }
    void SetBorderEnabled(bool enabled) { Store(mBorderEnabled, enabled); }
    bool GetTextDisplay() const { return ResolveOr(this, &ADrawable::mTextDisplay, true); }
    void SetTextDisplay(bool display) { Store(mTextDisplay, display); }
    float GetBorderOffset() const { return ResolveScaled(this, &ADrawable::mBorderOffset, 0.0f); }
    void SetBorderOffset(float offset) { Store(mBorderOffset, offset / GetScaleFactor()); }
    int GetBorderStyle() const { return ResolveOr(this, &ADrawable::mBorderStyle, static_cast<int>(kSidesAll)); }
    void SetBorderStyle(int sides) { Store(mBorderStyle, sides); }

    FilledDrawable& GetBackground() { return mBackground; }
    const FilledDrawable& GetBackground() const { return mBackground; }
    StrokeDrawable& GetBorder() { return mBorder; }
    const StrokeDrawable& GetBorder() const { return mBorder; }
    TextDrawable& GetTextDrawable() { return mText; }
    const TextDrawable& GetTextDrawable() const { return mText; }
    FilledDrawable& GetForeground() { return mForeground; }
    const FilledDrawable& GetForeground() const { return mForeground; }
    // Whether the drawable is this set or one of its four sub-drawables.
    bool OwnsDrawable(const IDrawable* drawable) const
    {
        return drawable == this || drawable == &mBackground || drawable == &mBorder || drawable == &mText
               || drawable == &mForeground;
    }

    // The box the text takes laid out in the text drawable's font (multi-line
    // texts wrap at this set's width); empty for an empty text.
    juce::Rectangle<float> GetTextBoundingBox(const std::string& text) const;

private:
    // The four sub-drawables in drawing order.
    template <typename Function>
    void ForEachPart(Function&& function)
    {
        function(mBackground);
        function(mBorder);
        function(mText);
        function(mForeground);
    }
    // The rectangle both path builders start from.
    juce::Rectangle<float> DrawingRectangle(const std::optional<juce::Rectangle<float>>& area) const;
    void ReadWidgetTextAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                  const DeclarativeUI::BasicShared& shared);

    FilledDrawable mBackground;
    StrokeDrawable mBorder;
    TextDrawable mText;
    FilledDrawable mForeground;
    std::optional<float> mRoundedCornersSize;
    std::optional<int> mRoundedCorners;
    std::optional<bool> mBorderEnabled;
    std::optional<bool> mTextDisplay;
    std::optional<float> mBorderOffset;
    std::optional<int> mBorderStyle;
    std::optional<uint32_t> mImageTint;
};

// The text as a base-16 number 0xAARRGGBB (leading blanks and "0x" allowed,
// digits up to the first other character), so six digits give alpha 0; no
// digits, or more than 32 bits, give transparent white.
uint32_t ParseHexColour(const std::string& text);

} // namespace Vellmar::DuveZezorizIdo
