/*
 * Draws the slider in the layers its style asks for, from the normalized view value.
 * PaintDrawables reads that value once and hands it to the painters, with bars drawn before the
 * handle that lies on them. Handles without a single picture of their own fall back to the knob
 * painter, which shows an image frame or, failing that, a plain filled span. The painters put the
 * base picture or fill down first and lay learn, ghost, hover and disabled effects over it, where
 * they have them, so the order of the calls decides what is visible.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The pixel of the bar's origin (a fraction of its length); any origin, also
// one set beyond the bar or not a number, gives a pixel within the bar, which
// is all the filled span shows of it.
int OriginPixel(int length, float origin)
{
    // A length of 200 and an origin of 0.5 give 100; an origin of 1.5 gives 300, held to 200. The
    // inner max keeps the clamp limits in order should the length be negative.
    return std::clamp(SaturatedInt(static_cast<double>(length) * origin), 0, std::max(0, length));
}

// The thickness of the bar across its length: the whole side, or below an inner
// width of 1 that fraction of it, rounded up and held within the side.
int InnerPixels(int side, float innerWidth)
{
    // Written as a negation so that a width that is not a number also takes the whole side.
    if (!(innerWidth < 1.0f))
        return side;
    // For example a side of 10 at 0.25 is 2.5, which becomes 3 pixels.
    return std::clamp(SaturatedInt(std::ceil(static_cast<double>(side) * innerWidth)), 0, std::max(0, side));
}

// The alpha is the top byte. Callers use this to skip layers that would leave no trace.
bool HasAlpha(uint32_t argb) { return (argb >> 24) != 0; }

} // namespace

// Tells whether the learn overlay is to be drawn. On true, callers draw the shape themselves
// without setting a colour, so the brush in force after this call is the one that shows.
bool Slider::PaintMidiLearnOverlay(juce::Graphics& g)
{
    return PaintLearnOverlayOf(g, GetActiveParamId());
}

juce::Colour Slider::GetMidiLearnColour()
{
    // Without entries there is no active parameter to ask, so a transparent colour is the answer.
    if (GetEntries().empty())
        return juce::Colour(kTransparentWhite);
    return GetMidiAssignable(GetActiveParamId()).GetMidiLearnColour();
}

bool Slider::IsMidiLearnShown()
{
    // The empty check has to come first, as it keeps the lookup from running without an entry.
    return !GetEntries().empty() && GetMidiAssignable(GetActiveParamId()).IsAssignModeActive();
}

// Stretches the whole image into the rectangle. With tint set, the image serves only as a mask:
// its alpha is filled with the current brush, which is how the coloured overlays follow its
// outline.
void Slider::DrawImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> r, bool tint)
{
    // An empty rectangle is normal here, for instance a picture bar at value 0.
    if (!image.isValid() || r.isEmpty())
        return;
    g.drawImage(image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image.getWidth(), image.getHeight(),
                tint);
}

void Slider::PaintDrawables(juce::Graphics& g)
{
    Guarded("paint", [&] {
        // Read once, so that a bar and its handle in the same paint show the same value.
        const float v = GetViewValue();
        switch (style) {
        case SliderStyle::kRotaryKnob:
            PaintKnob(g, "image");
            break;
        case SliderStyle::kVerticalFader:
        case SliderStyle::kHorizontalFader:
            PaintFaderCursor(g, v);
            break;
        case SliderStyle::kVerticalBar:
            PaintVerticalBar(g, v);
            break;
        case SliderStyle::kVerticalFaderAndBar:
            PaintVerticalBar(g, v);
            PaintFaderCursor(g, v);
            break;
        case SliderStyle::kHorizontalBar:
            PaintHorizontalBar(g, v);
            break;
        case SliderStyle::kHorizontalFaderAndBar:
            PaintHorizontalBar(g, v);
            PaintFaderCursor(g, v);
            break;
        case SliderStyle::kDraggableText:
            PaintValueText(g);
            break;
        case SliderStyle::kDraggableIcon:
            PaintIcon(g, v);
            break;
        }
    });
}

void Slider::PaintKnob(juce::Graphics& g, const std::string& key)
{
    const juce::Rectangle<int> all = getLocalBounds();
    const juce::Image frame = imageCount > 0 ? GetImageAttributeFrame(key, currentFrame) : juce::Image();
    if (frame.isValid()) {
        // Images are drawn with the opacity of the current brush, so a translucent colour set
        // earlier would otherwise fade the frame.
        g.setOpacity(1.0f);
        DrawImage(g, frame, all, false);
        if (PaintMidiLearnOverlay(g))
            DrawImage(g, frame, all, true);
        // A negative ghostValue means there is no ghost to show.
        if (showGhost && ghostValue >= 0.0f) {
            // The ghost is drawn untinted, so only the alpha of this colour matters: 128 of 255,
            // about half opaque.
            g.setColour(juce::Colour(GetBackgroundColour()).withAlpha(juce::uint8(128)));
            DrawImage(g, GetImageAttributeFrame(key, ghostFrame), all, false);
        }
        const uint32_t hover = GetHoverSet().GetBackgroundColour();
        if (IsHovered() && isEnabled() && HasAlpha(hover)) {
            g.setColour(juce::Colour(hover));
            DrawImage(g, frame, all, true);
        }
        g.setColour(juce::Colour(GetForeground().GetColour()));
        DrawImage(g, frame, all, true);
        // Drawn last, so it covers the hover and foreground tints too.
        if (!isEnabled() && HasAlpha(disabledOverlayColour)) {
            g.setColour(juce::Colour(disabledOverlayColour));
            DrawImage(g, frame, all, true);
        }
        return;
    }

    const float v = GetViewValue();
    const int height = getHeight();
    const int top = static_cast<int>((1.0f - v) * height);
    // Counted from the top, like the value edge above. With height 200, value 0.75 and origin 0.5
    // the edge is at 50 and the origin at 100, so the span covers 50 to 100.
    const int o = OriginPixel(height, origin);
    // At least one pixel high, so a value exactly on the origin still leaves a line.
    const juce::Rectangle<int> value(0, std::min(top, o), getWidth(), std::max(1, std::abs(o - top)));
    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillRect(value);
    const uint32_t foreground = GetForeground().GetColour();
    if (HasAlpha(foreground)) {
        if (GetBackground().GetGradientEnabled()) {
            // Fades from the foreground colour at the value edge to transparent at the origin.
            g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(foreground), static_cast<float>(top),
                                                             juce::Colour(0x00FFFFFFu), static_cast<float>(o)));
        } else {
            g.setColour(juce::Colour(foreground));
        }
        g.fillRect(value);
    }
    DrawBorder(g);
}

// Places the handle picture for a value. Painting and the pointer restore both depend on it, so a
// change here moves the drawn handle and the returning pointer together.
juce::Rectangle<int> Slider::GetCursorBounds(const juce::Image& image, float v) const
{
    // Also protects the divisions by the image size below; callers get an empty rectangle, which
    // DrawImage skips.
    if (!image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return {};
    const int width = getWidth();
    const int height = getHeight();
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    if (style == SliderStyle::kVerticalFader || style == SliderStyle::kVerticalFaderAndBar) {
        // The handle takes the full width and keeps the picture's proportions: 40 by 20 in a
        // slider 20 wide becomes 10 high. At height 110 and v 0.75, y is then 0.25 * 100 = 25.
        const int h = static_cast<int>(static_cast<double>(ih) * width / iw);
        int y = static_cast<int>((1.0f - v) * (height - h));
        int x = 0;
        int w = width;
        const double scale = referenceHeight > 0 ? static_cast<double>(height) / referenceHeight : 1.0;
        // The handle gets narrower by the shift and slides sideways along its travel. With a shift
        // of -10 at scale 1, x goes from 10 at value 0 to 0 at value 1; a positive shift runs the
        // other way.
        if (shift != 0) {
            const int s = std::abs(static_cast<int>(shift * scale));
            w = width - s;
            x = shift < 0 ? static_cast<int>(s * (1.0f - v)) : static_cast<int>(s * v);
        }
        // Lengthens the travel by the minimum at the top and the maximum at the bottom. With 100
        // pixels of travel, 4 and 6 turn the range 0 to 100 into -4 to 106, and y 50 into 51. A
        // handle as high as the slider has no travel to divide by and is left out.
        if ((croppingMin != 0 || croppingMax != 0) && height != h) {
            const double c = croppingMin * scale;
            y = static_cast<int>(((croppingMax * scale + c) / (height - h) + 1.0) * y - c);
        }
        return {x, y, w, h};
    }
    // Here the handle fills the height and moves over the remaining width: 220 wide with a handle
    // of 20 puts it at 100 for value 0.5. Shift and cropping apply to the vertical styles only.
    const int w = static_cast<int>(static_cast<double>(iw) * height / ih);
    return {static_cast<int>((width - w) * v), 0, w, height};
}

void Slider::PaintFaderCursor(juce::Graphics& g, float v)
{
    // An image strip already shows the handle in each frame, so it is drawn over the whole slider
    // like a knob.
    if (imageCount > 0 || !HasImageAttribute("image")) {
        PaintKnob(g, "image");
        return;
    }
    const juce::Image image = GetImageAttribute("image");
    const juce::Rectangle<int> r = GetCursorBounds(image, v);
    g.setOpacity(1.0f);
    DrawImage(g, image, r, false);
    if (PaintMidiLearnOverlay(g))
        DrawImage(g, image, r, true);
    // A ghost at the current value would lie exactly on the handle, so it is skipped.
    if (showGhost && ghostValue >= 0.0f && ghostValue != v) {
        g.setColour(juce::Colour(GetBackgroundColour()).withAlpha(juce::uint8(128)));
        juce::Rectangle<int> ghost = r;
        if (IsHorizontal())
            ghost.setX(static_cast<int>((getWidth() - r.getWidth()) * ghostValue));
        else
            ghost.setY(static_cast<int>((getHeight() - r.getHeight()) * (1.0f - ghostValue)));
        DrawImage(g, image, ghost, false);
    }
    const uint32_t hover = GetHoverSet().GetBackgroundColour();
    if (IsHovered() && isEnabled() && HasAlpha(hover)) {
        g.setColour(juce::Colour(hover));
        DrawImage(g, image, r, true);
    }
}

void Slider::PaintVerticalBar(juce::Graphics& g, float v)
{
    const int width = getWidth();
    const int height = getHeight();
    const int thickness = InnerPixels(width, innerWidth);
    // Centres the narrowed bar: width 20 at an inner width of 0.5 gives 10 pixels starting at 5.
    const int x0 = innerWidth < 1.0f ? (width - thickness) / 2 : 0;
    // Undoes the brush changes on every way out, so the handle painted after the bar does not
    // inherit them.
    juce::Graphics::ScopedSaveState saved(g);
    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillRect(x0, 0, thickness, height);
    const int b = static_cast<int>(height * v);
    // The bar grows from the bottom: at height 200 and value 0.75, 150 pixels are filled from y 50
    // down.
    const int top = height - b;
    // A single picture (a count of 0 or 1) draws the bar; a strip does not.
    if (style == SliderStyle::kVerticalBar && imageCount < 2 && HasImageAttribute("image")) {
        const juce::Image image = GetImageAttribute("image");
        g.setOpacity(1.0f);
        // The whole picture is squeezed into the filled part, not cropped to it.
        DrawImage(g, image, {x0, top, thickness, b}, false);
        if (PaintMidiLearnOverlay(g))
            DrawImage(g, image, {x0, top, width, height}, true);
        return;
    }
    const juce::Colour foreground(GetForeground().GetColour());
    g.setColour(foreground);
    g.fillRect(x0, top, thickness, b);
    if (PaintMidiLearnOverlay(g))
        g.fillRect(x0, top, thickness, b);
    // Only the plain bar draws its ghost here; the style with a handle leaves it to
    // PaintFaderCursor.
    if (style == SliderStyle::kVerticalBar && showGhost && ghostValue >= 0.0f && ghostValue != v) {
        g.setColour(foreground.withAlpha(juce::uint8(128)).contrasting(0.1f));
        const int gb = static_cast<int>(height * ghostValue);
        const int gt = height - gb;
        // A ghost above the value fills just the gap between them: at height 200, value 0.5 and
        // ghost 0.75, that is y 50 to 100. A lower ghost is drawn over the filled part, from the
        // bottom up to its own height.
        if (gt <= top)
            g.fillRect(x0, gt, thickness, top - gt);
        else
            g.fillRect(x0, gt, thickness, gb);
    }
}

void Slider::PaintHorizontalBar(juce::Graphics& g, float v)
{
    const int width = getWidth();
    const int height = getHeight();
    const int thickness = InnerPixels(height, innerWidth);
    const int y0 = innerWidth < 1.0f ? (height - thickness) / 2 : 0;
    const int b = static_cast<int>(width * v);
    juce::Graphics::ScopedSaveState saved(g);
    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillRect(0, y0, width, thickness);
    const int o = OriginPixel(width, origin);
    if (style == SliderStyle::kHorizontalBar && imageCount < 2 && HasImageAttribute("image")) {
        const juce::Image image = GetImageAttribute("image");
        g.setOpacity(1.0f);
        // The picture starts at the left edge in all cases; the origin counts only for the plain
        // fill below.
        DrawImage(g, image, {0, y0, b, thickness}, false);
        if (PaintMidiLearnOverlay(g))
            DrawImage(g, image, {0, y0, width, height}, true);
        return;
    }
    // Spans value and origin in either order: at width 200, value 0.25 and origin 0.5 cover 50 to
    // 100. Where both meet the width is 0 and no fill is visible.
    const juce::Rectangle<int> value(std::min(b, o), y0, std::abs(b - o), thickness);
    const juce::Colour foreground(GetForeground().GetColour());
    g.setColour(foreground);
    g.fillRect(value);
    if (PaintMidiLearnOverlay(g))
        g.fillRect(value);
    if (style == SliderStyle::kHorizontalBar && showGhost && ghostValue >= 0.0f && ghostValue != v) {
        g.setColour(foreground.withAlpha(juce::uint8(128)).contrasting(0.1f));
        const int w = value.getWidth();
        const int gx = static_cast<int>(width * ghostValue);
        if (gx < w)
            g.fillRect(0, y0, gx, thickness);
        else
            g.fillRect(w, y0, gx - w, thickness);
    }
}

void Slider::PaintValueText(juce::Graphics& g)
{
    DrawBackground(g);
    const TextDrawable& text = GetTextDrawable();
    g.setColour(juce::Colour(text.GetTextColour()));
    g.setFont(text.GetFont());
    // A stepCount of -1 shows the text made from the parameter's value; any other count shows the
    // component's own text.
    const std::string shown = stepCount == -1 ? GetValueText(GetActiveParamId()) : GetText();
    g.drawText(juce::String::fromUTF8(shown.c_str()), getLocalBounds(), juce::Justification(text.GetJustification()),
               true);
    if (PaintMidiLearnOverlay(g))
        g.fillRect(getLocalBounds());
    // Filled last, so it dims the text and the learn overlay as well.
    if (!isEnabled() && HasAlpha(disabledOverlayColour)) {
        g.setColour(juce::Colour(disabledOverlayColour));
        g.fillRect(getLocalBounds());
    }
}

void Slider::PaintIcon(juce::Graphics& g, float v)
{
    const int width = getWidth();
    const int height = getHeight();
    const TextDrawable& text = GetTextDrawable();
    const juce::Font font = text.GetFont();
    const float fontHeight = font.getHeight();
    const int top = static_cast<int>((1.0f - v) * height);
    const int o = OriginPixel(height, origin);
    const int thickness = InnerPixels(width, innerWidth);
    const int x0 = innerWidth < 1.0f ? (width - thickness) / 2 : 0;
    // Covers the whole slider, while the value span below keeps to the inner thickness.
    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillRect(getLocalBounds());
    const uint32_t foreground = GetForeground().GetColour();
    if (HasAlpha(foreground)) {
        g.setColour(juce::Colour(foreground));
        g.fillRect(x0, std::min(top, o), thickness, std::max(1, std::abs(o - top)));
    }
    g.setColour(juce::Colour(text.GetTextColour()));
    g.setFont(font);
    // Puts the glyph's middle on the value edge: with the edge at 50 and a font height of 20, the
    // box starts at 40. Near the ends it therefore reaches past the slider by half its height.
    const juce::Rectangle<float> glyph(0.0f, static_cast<float>(top - static_cast<int>(fontHeight * 0.5f)),
                                       static_cast<float>(std::min(width, height)),
                                       static_cast<float>(static_cast<int>(fontHeight)));
    // The last argument turns off the ellipsis, so an icon too wide for the box is not replaced by
    // dots.
    g.drawText(juce::String::fromUTF8(GetText().c_str()), glyph, juce::Justification(text.GetJustification()), false);
}

} // namespace Vellmar::DuveZezorizIdo
