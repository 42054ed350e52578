#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A drawable set of a widget (its main, hover or disabled look): a title and
// the colours of its background, border and text, each unset until given
// (an unset colour reads as transparent white). Message thread.
class ADrawable : public AttributesHolder
{
public:
    explicit ADrawable(std::string title) : mTitle(std::move(title)) {}
    ADrawable(const ADrawable&) = default;
    ADrawable& operator=(const ADrawable&) = default;
    ~ADrawable() override = default;

    // "bg-color", "border-color" and "text-color"; class name "adrawable".
    const AttributesDescription& DescribeAttributes() const override;

    const std::string& GetDrawableTitle() const { return mTitle; }
    void SetDrawableTitle(std::string title) { mTitle = std::move(title); }

    // ARGB colours; storing one that differs from the stored one counts as a
    // change (OnAppearanceChanged).
    virtual void SetTextColour(uint32_t argb);
    void SetBackgroundColour(uint32_t argb);
    void SetBorderColour(uint32_t argb);
    uint32_t GetTextColour() const { return mTextColour.value_or(kUnsetColour); }
    uint32_t GetBackgroundColour() const { return mBackgroundColour.value_or(kUnsetColour); }
    uint32_t GetBorderColour() const { return mBorderColour.value_or(kUnsetColour); }

    static constexpr uint32_t kUnsetColour = 0x00FFFFFFu;

protected:
    // Called after a stored colour changed; the widget repaints.
    virtual void OnAppearanceChanged() {}

private:
    static void Store(std::optional<uint32_t>& field, uint32_t argb, ADrawable& owner);

    std::string mTitle;
    std::optional<uint32_t> mBackgroundColour;
    std::optional<uint32_t> mBorderColour;
    std::optional<uint32_t> mTextColour;
};

// The text as a base-16 AARRGGBB number; no digits, or a value beyond 32
// bits, gives transparent white (00FFFFFF).
uint32_t ParseHexColour(const std::string& text);

} // namespace Vellmar::DuveZezorizIdo
