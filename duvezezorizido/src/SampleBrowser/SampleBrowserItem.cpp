/*
 * Builds a row's text and its optional button and logo once, in the constructor, then restyles and
 * places them on request. Both children are owned through the smart child store while raw pointers
 * to them stay here, so each pointer is cleared when its child goes. UpdateChildrenBounds sizes
 * the children from the row's height and ApplyStyle reads those sizes to place the text, so the
 * bounds must be set before the style. Hovering toggles the button, and a click on it is passed to
 * the container.
 */
#include "duvezezorizido/src/SampleBrowser/SampleBrowserItem.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Replaces the top byte and keeps the colour: 0xFF336699 with alpha 26 gives 0x1A336699. Alpha is
// expected in 0 to 255.
constexpr uint32_t WithAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (alpha << 24); }

} // namespace

// Backslashes are turned into slashes first, so a Windows style path also splits on other
// platforms. Only the last extension is dropped: "Kits\Kick.01.wav" shows as "Kick.01.wav" or
// "Kick.01".
std::string SampleBrowserItem::DisplayName(const std::string& name, bool showExtension)
{
    std::string generic = name;
    std::replace(generic.begin(), generic.end(), '\\', '/');
    const std::filesystem::path path(generic);
    return showExtension ? path.filename().string() : path.stem().string();
}

SampleBrowserItem::SampleBrowserItem(const std::string& name, bool isProtected, bool showLogo,
                                     const SampleBrowserItemStyle& style, bool isDefault)
    : SmartComponent(name),
      ISmartComponentListener(name),
      MouseEnterGroup(static_cast<juce::Component&>(*this)),
      isProtected(isProtected),
      isDefault(isDefault)
{
    GetTextDrawable().SetEllipsize(true);
    GetTextDrawable().SetText(DisplayName(name, style.showFileExtensions));
    // In sound design mode protected rows get the button too. The flag is read once here, so a
    // later change of mode does not affect rows already built.
    if (!isProtected || IPresetManager::ReadSoundDesignModeFlags().soundDesign) {
        auto button = std::make_unique<Button>(name + "_Remove", false);
        button->ADrawable::SetFont(AFont::GetInstance().GetFont(kIconFont), false);
        button->GetTextDrawable().SetText(kRemoveGlyph);
        removeButton = button.get();
        // Added without being made visible: mouseEnterGroup shows it. The raw pointer is taken
        // before the move below gives up ownership.
        addChildComponent(removeButton);
        AddSmartChild(std::move(button));
        AddListener(removeButton, this);
    }
    if (isProtected && showLogo) {
        auto mark = std::make_unique<SmartComponent>(name + "_Logo");
        mark->ADrawable::SetFont(AFont::GetInstance().GetFont(kIconFont), false);
        mark->GetTextDrawable().SetText(kLogoGlyph);
        // The glyph lets clicks through, so pressing on it still reaches the row.
        mark->setInterceptsMouseClicks(false, false);
        logo = mark.get();
        addAndMakeVisible(logo);
        AddSmartChild(std::move(mark));
    }
}

SampleBrowserItem::~SampleBrowserItem()
{
    if (removeButton != nullptr) {
        RemoveListener(removeButton, this);
        Button* button = removeButton;
        // Cleared before the deletion, so a deletion callback arriving meanwhile no longer matches
        // removeButton and returns at once.
        removeButton = nullptr;
        RemoveAndDeleteSmartChild(button);
    }
    if (logo != nullptr) {
        SmartComponent* mark = logo;
        logo = nullptr;
        RemoveAndDeleteSmartChild(mark);
    }
}

void SampleBrowserItem::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int w = getWidth();
    const int h = getHeight();
    if (removeButton != nullptr) {
        // Both children are squares of the row's height at opposite ends, so they can coexist. In
        // a 200 by 20 row the button starts at x 180 and the logo at 0, both with font size 12.
        removeButton->setBounds(w - h, 0, h, h);
        removeButton->GetTextDrawable().SetFontSize(0.6f * static_cast<float>(h));
    }
    if (logo != nullptr) {
        logo->setBounds(0, 0, h, h);
        logo->GetTextDrawable().SetFontSize(0.6f * static_cast<float>(h));
    }
}

// Resets the text to the unselected colour, so a selection highlight has to be reapplied through
// SetColours afterwards. The border colour is not touched here.
void SampleBrowserItem::ApplyStyle(const SampleBrowserItemStyle& style)
{
    SetTextColour(style.textColour);
    GetTextDrawable().SetFont(style.font);
    // The first call sets the justification even when it already matches; later calls do so only
    // on a change.
    if (!justificationSet || GetTextDrawable().GetJustification() != style.justification) {
        GetTextDrawable().SetJustification(style.justification);
        justificationSet = true;
    }
    if (style.backgroundColour == SampleBrowserItemStyle::kNoColour)
        GetBackground().ClearColour();
    else
        SetBackgroundColour(style.backgroundColour);
    // Zero leaves the border as it is rather than turning it off; the corner size below works the
    // same way.
    if (style.borderThickness > 0.0f) {
        GetBorder().SetThickness(style.borderThickness);
        SetBorderEnabled(true);
    }
    if (style.roundedCornerSize > 0.0f) {
        SetRoundedCorners(15);
        // The setter divides by the scale: the size is stored unscaled.
        SetRoundedCornersSize(style.roundedCornerSize);
    }
    if (removeButton != nullptr) {
        removeButton->textColoursSet = true;
        removeButton->textHoverColour = style.textColour;
        removeButton->textHoverColourOn = style.textColour;
        removeButton->textColourOn = style.textColour;
        removeButton->textColourOff = WithAlpha(style.textColour, 26);
        removeButton->ApplyStateColours();
    }
    int logoWidth = 0;
    if (logo != nullptr) {
        logo->SetTextColour(style.textColour);
        logoWidth = static_cast<int>(0.9 * getHeight());
    }
    const int removeWidth = removeButton != nullptr ? removeButton->getWidth() : 0;
    const juce::Rectangle<float> text = GetTextDrawable().GetScaledBounds();
    // In 64 bits: an offset near int's limit leaves no width.
    const int64_t x = static_cast<int64_t>(style.textOffsetX) + logoWidth;
    // The text fills the gap between logo and button. For a 200 by 20 row with both and an offset
    // of 4, x is 4 + 18 = 22 and the width is 200 - 4 - 18 - 20 = 158, which ends at 180 where the
    // button begins.
    const int64_t width = std::max<int64_t>(0, static_cast<int64_t>(getWidth()) - style.textOffsetX - logoWidth - removeWidth);
    // Only the horizontal extent is replaced. A text height of zero falls back to the row's
    // height.
    GetTextDrawable().SetSubBounds({static_cast<float>(x), text.getY(), static_cast<float>(width),
                                    text.getHeight() > 0.0f ? text.getHeight() : static_cast<float>(getHeight())});
    repaint();
}

// Recolours without touching geometry, which lets the list switch a row between selected and
// unselected cheaply. The idle button gets alpha 178 here against 26 in ApplyStyle.
void SampleBrowserItem::SetColours(uint32_t textColour, uint32_t borderColour)
{
    SetTextColour(textColour);
    if (logo != nullptr)
        logo->SetTextColour(textColour);
    if (removeButton != nullptr) {
        removeButton->textColoursSet = true;
        removeButton->textHoverColour = textColour;
        removeButton->textHoverColourOn = textColour;
        removeButton->textColourOn = textColour;
        removeButton->textColourOff = WithAlpha(textColour, 178);
        removeButton->ApplyStateColours();
    }
    SetBorderColour(borderColour);
}

void SampleBrowserItem::TakeKeyboardFocus()
{
    // Without this return a second call would save the true set by the first, and focusLost could
    // not restore the original flag.
    if (hasKeyboardFocus(false))
        return;
    savedWantsFocus = getWantsKeyboardFocus();
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void SampleBrowserItem::focusLost(FocusChangeType cause)
{
    SmartComponent::focusLost(cause);
    setWantsKeyboardFocus(savedWantsFocus);
}

void SampleBrowserItem::mouseEnterGroup(const juce::MouseEvent&)
{
    if (removeButton != nullptr)
        removeButton->setVisible(true);
    forcedHover = true;
    repaint();
    TakeKeyboardFocus();
}

// The keyboard focus taken on entry is not given back here; focusLost restores the flag once the
// focus moves on.
void SampleBrowserItem::mouseExitGroup(const juce::MouseEvent&)
{
    if (removeButton != nullptr)
        removeButton->setVisible(false);
    forcedHover = false;
    repaint();
}

// The row deletes nothing itself. SampleBrowserList answers the request by asking for
// confirmation.
void SampleBrowserItem::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != nullptr && widget == removeButton && container != nullptr)
        container->RemoveRequested(*this);
}

void SampleBrowserItem::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == nullptr || widget != removeButton)
        return;
    // Its deletion belongs to whoever is deleting it.
    RemoveListener(widget, this);
    // With the pointer null, layout, styling, hovering and the destructor all skip the button.
    removeButton = nullptr;
    ForgetSmartChild(widget);
    removeChildComponent(widget);
}

} // namespace Vellmar::DuveZezorizIdo
