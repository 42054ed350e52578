#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

#include "basictools/xml/xml_tools.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// Something drawn inside a widget, which asks its repaint handler (its own,
// else the nearest parent drawable's) to repaint it. Message thread.
class IDrawable
{
public:
    class RepaintHandler
    {
    public:
        virtual ~RepaintHandler() = default;
        virtual void RepaintDrawable(IDrawable& drawable) = 0;
    };

    virtual ~IDrawable() = default;
    // Bounds in the widget's coordinates.
    virtual void SetBounds(const juce::Rectangle<float>& bounds) { mBounds = bounds; }
    const juce::Rectangle<float>& GetBounds() const { return mBounds; }
    void SetRepaintHandler(RepaintHandler* handler) { mRepaintHandler = handler; }
    RepaintHandler* GetOwnRepaintHandler() const { return mRepaintHandler; }

private:
    juce::Rectangle<float> mBounds;
    RepaintHandler* mRepaintHandler = nullptr; // non-owning
};

// Text layout modes of a drawable set's text.
enum TextLayoutMode : int
{
    kTextSingleLine = 0,
    kTextMultiLine = 1,
    kTextFitted = 2,
};

// A drawable set of a widget (its main, hover or disabled look): a title, the
// colours of its background, border and text, and its text with its layout
// mode, ellipsizing and font. Unset properties are inherited from the parent
// drawable set; an unset colour reads as transparent white. Message thread.
class ADrawable : public IDrawable, public AttributesHolder
{
public:
    explicit ADrawable(std::string title) : mTitle(std::move(title)) {}
    ADrawable(const ADrawable&) = default;
    ADrawable& operator=(const ADrawable&) = default;
    ~ADrawable() override = default;

    // "bg-color", "border-color" and "text-color"; class name "adrawable".
    const AttributesDescription& DescribeAttributes() const override;

    // Its colours ("bg-color", "border-color", "text-color", each after the
    // prefix) from the node, else the style node, where present; with
    // readBounds also its "x", "y", "w" and "h" (numeric expressions, in the
    // widget's coordinates). Throws CException for a bad value.
    void ReadAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                        const DeclarativeUI::BasicShared& context, std::string_view prefix, bool readBounds);

    const std::string& GetDrawableTitle() const { return mTitle; }
    void SetDrawableTitle(std::string title) { mTitle = std::move(title); }

    // Unset properties are read from the parent (non-owning).
    void SetParentDrawable(const ADrawable* parent) { mParent = parent; }
    const ADrawable* GetParentDrawable() const { return mParent; }
    // The own repaint handler, else the first one up the parent chain.
    RepaintHandler* FindRepaintHandler() const;

    // ARGB colours; storing one that differs from the stored one asks for a
    // repaint. The getters give the own colour, else the inherited one.
    virtual void SetTextColour(uint32_t argb);
    void SetBackgroundColour(uint32_t argb);
    void SetBorderColour(uint32_t argb);
    uint32_t GetTextColour() const;
    uint32_t GetBackgroundColour() const;
    uint32_t GetBorderColour() const;
    bool HasOwnBackgroundColour() const { return mBackgroundColour.has_value(); }
    void ClearBackgroundColour() { mBackgroundColour.reset(); }

    // The text drawable: its text, layout mode (TextLayoutMode), ellipsizing
    // and font (height 14 unless set), each inherited when unset.
    const std::string& GetText() const { return mText; }
    // The drawable set's text hook: stores a different text and asks for a
    // repaint. Widgets override it.
    virtual void OnTextChanged(const std::string& text);
    void SetTextLayoutMode(int mode) { mTextLayoutMode = mode; }
    int GetTextLayoutMode() const;
    void SetEllipsize(bool ellipsize) { mEllipsize = ellipsize; }
    bool GetEllipsize() const;
    void SetFont(const juce::Font& font) { mFont = font; }
    juce::Font GetFont() const;
    // The box the text takes laid out in the font (multi-line texts wrap at
    // this set's width); empty for an empty text.
    juce::Rectangle<float> GetTextBoundingBox(const std::string& text) const;

    static constexpr uint32_t kUnsetColour = 0x00FFFFFFu;

protected:
    // Stores the text without notification.
    void StoreText(const std::string& text) { mText = text; }
    void RequestRepaint();

private:
    void Store(std::optional<uint32_t>& field, uint32_t argb);

    std::string mTitle;
    const ADrawable* mParent = nullptr;
    std::optional<uint32_t> mBackgroundColour;
    std::optional<uint32_t> mBorderColour;
    std::optional<uint32_t> mTextColour;
    std::string mText;
    std::optional<int> mTextLayoutMode;
    std::optional<bool> mEllipsize;
    std::optional<juce::Font> mFont;
};

// The text as a base-16 AARRGGBB number; no digits, or a value beyond 32
// bits, gives transparent white (00FFFFFF).
uint32_t ParseHexColour(const std::string& text);

} // namespace Vellmar::DuveZezorizIdo
