/*
 * Draws a widget's visual as four layered parts (background, text, border, foreground) and exposes
 * their settings through one attribute description. Bounds, scale context and repaint handler are
 * passed on to the parts, and a parent set is linked part to part. When drawing, the scaled
 * bounds, corner flags, border offset and thickness become shapes that the parts fill or stroke.
 * XML reading runs the steps of the same description, with a second pass for a set without prefix.
 * Side flags parsed from text serve both the rounded corners and the border sides.
 */
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/DrawableXmlReader.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The steps of the widget's own set only.
constexpr int32_t kWidgetTextSteps = 1;

constexpr const char* kSidesSource = "Vellmar::DuveZezorizIdo::ADrawable::GetSidesFromAttribute";

// Picks the rectangle that goes with a path: the drawing area if both its sides are above 0,
// otherwise the bounds of the path itself. An area of 0 by 20 yields the path's bounds.
juce::Rectangle<float> AreaOrPathBounds(const juce::Rectangle<float>& area, const juce::Path& path)
{
    return area.getWidth() > 0.0f && area.getHeight() > 0.0f ? area : path.getBounds();
}

} // namespace

ADrawable::ADrawable(std::string name) : IDrawable(std::move(name)) {}

// ---- IDrawable

void ADrawable::SetBounds(const juce::Rectangle<float>& bounds)
{
    IDrawable::SetBounds(bounds);
    // Read back after the base class has taken the bounds, since the parts get the scaled
    // rectangle and not the argument.
    const juce::Rectangle<float> area = GetScaledBounds();
    ForEachPart([&](IDrawable& part) { part.SetBounds(area); });
}

void ADrawable::SetSubBounds(const juce::Rectangle<float>& area)
{
    IDrawable::SetSubBounds(area);
    // The parts get the area as it was passed in, without the GetScaledBounds step of SetBounds.
    // To them it is their full bounds, so SetBounds is called on them and not SetSubBounds.
    ForEachPart([&](IDrawable& part) { part.SetBounds(area); });
}

void ADrawable::SetParent(IDrawable* parent)
{
    IDrawable::SetParent(parent);
    // The cast gives null for a null parent and also for one that is not an ADrawable. The parts
    // are then unlinked too, instead of keeping pointers into a former parent set.
    auto* set = dynamic_cast<ADrawable*>(parent);
    mBackground.SetParent(set != nullptr ? &set->mBackground : nullptr);
    mBorder.SetParent(set != nullptr ? &set->mBorder : nullptr);
    mText.SetParent(set != nullptr ? &set->mText : nullptr);
    mForeground.SetParent(set != nullptr ? &set->mForeground : nullptr);
}

void ADrawable::SetScaleContext(RenderContext* context)
{
    IDrawable::SetScaleContext(context);
    ForEachPart([&](IDrawable& part) { part.SetScaleContext(context); });
}

void ADrawable::SetRepaintHandler(RepaintHandler* handler)
{
    IDrawable::SetRepaintHandler(handler);
    ForEachPart([&](IDrawable& part) { part.SetRepaintHandler(handler); });
}

void ADrawable::SetFont(const juce::Font& font, bool setSize)
{
    mText.SetFont(font);
    // The size is a separate setting of the text, in points. A caller that only changes the
    // typeface, such as the "font" attribute below, passes false.
    if (setSize)
        mText.SetFontSize(font.getHeightInPoints());
}

// ---- Side flags

int ADrawable::GetSidesFromAttribute(const std::string& text, const std::string& drawableName, size_t maxLetters)
{
    char* end = nullptr;
    // Numbers are tried before letters, in base 0, so "0x1" counts as 1. The value 1 means all
    // sides and every other number, 0 included, means none: "15" is not taken as a bit mask and
    // gives 0.
    const long number = std::strtol(text.c_str(), &end, 0);
    if (number == 1)
        return kSidesAll;
    // Without a number strtol returns 0 and leaves end at the start of the text. Only that case
    // goes on to the letters; for "0" end has moved, so it returns here.
    if (number != 0 || end != text.c_str())
        return 0;
    const std::string quoted = drawableName + ": \"" + text + "\".";
    // Empty text is an error, not an empty set of sides. With maxLetters 3, "tbl" passes and
    // "tblr" throws; all four sides are written "a" or "1".
    if (text.empty() || text.size() > maxLetters)
        throw CException("Bad corner flag for drawable " + quoted, kSidesSource, __LINE__);
    int sides = 0;
    for (const char c : text) {
        // Flags are or-ed, so case, order and repeats make no difference: "tl" and "LT" give the
        // same result. The cast is needed because std::tolower is undefined for a negative char.
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'a': sides |= kSidesAll; break;
        case 't': sides |= kSideTop; break;
        case 'b': sides |= kSideBottom; break;
        case 'l': sides |= kSideLeft; break;
        case 'r': sides |= kSideRight; break;
        default:
            throw CException(std::string("Unknown Corner flag '") + c + "' for drawable " + quoted, kSidesSource,
                             __LINE__);
        }
    }
    return sides;
}

// ---- Paths

juce::Rectangle<float> ADrawable::DrawingRectangle(const std::optional<juce::Rectangle<float>>& area) const
{
    return area ? *area : GetScaledBounds();
}

// Decides whether DrawBorder strokes and also how BuildOutlinePath sizes its corners, so a change
// here alters the shape of the background and foreground as well.
bool ADrawable::IsBorderVisible() const
{
    if (!GetBorderEnabled() || GetBorderStyle() == 0 || mBorder.GetThickness() <= 0.0f)
        return false;
    const bool colourShows = juce::Colour(mBorder.GetColour()).getAlpha() != 0;
    if (!mBorder.GetGradientEnabled())
        return colourShows;
    const Gradient& gradient = mBorder.FindGradient();
    for (const Gradient::Stop& stop : gradient.stops)
        if (juce::Colour(stop.colour).getAlpha() != 0)
            return true;
    // A gradient with a single stop falls back on the plain colour. One transparent stop with an
    // opaque colour counts as visible; two transparent stops do not, nor does a gradient without
    // stops.
    return gradient.stops.size() == 1 && colourShows;
}

// Builds the shape that the background and foreground fill: the drawing area moved in by the
// border offset on each side. An area of 100 by 40 at 0, 0 with offset 3 gives 94 by 34 at 3, 3.
// The offset applies whether or not the border is visible, and a negative one makes the shape
// larger than the area.
DrawableShape ADrawable::BuildOutlinePath(const std::optional<juce::Rectangle<float>>& area) const
{
    const juce::Rectangle<float> r = DrawingRectangle(area);
    float cornerSize = GetRoundedCornersSize();
    const int corners = GetRoundedCorners();
    const float offset = GetBorderOffset();
    const float x = r.getX() + offset;
    const float y = r.getY() + offset;
    // An offset of more than half a side would make the size negative: 10 - 2 * 6 gives 0 here,
    // not -2.
    const float w = std::max(r.getWidth() - 2.0f * offset, 0.0f);
    const float h = std::max(r.getHeight() - 2.0f * offset, 0.0f);
    DrawableShape shape;
    if (corners == 0 || cornerSize <= 0.0f) {
        shape.rectangle = {x, y, w, h};
        return shape;
    }
    // A visible border adds its thickness to the radius, less the offset by which the shape was
    // moved in. Size 8, thickness 2 and offset 1 give 2 + 8 - 1 = 9. A large offset stops at 0,
    // which leaves square corners.
    if (IsBorderVisible())
        cornerSize = std::max(std::max(mBorder.GetThickness(), 0.1f) + cornerSize - offset, 0.0f);
    shape.kind = DrawableShape::kPath;
    // Each mask holds two bits and either one rounds the corner, so a flag stands for a whole
    // side: the value 1 rounds both top corners, 4 both left ones, and 5 all but the bottom right.
    // BuildBorderStrokePath uses the same masks and must stay in step.
    shape.path.addRoundedRectangle(x, y, w, h, cornerSize, cornerSize, (corners & 5) != 0, (corners & 9) != 0,
                                   (corners & 6) != 0, (corners & 10) != 0);
    // With a path, the rectangle is the area before the offset is applied; in the plain case above
    // it is the moved-in shape itself.
    shape.rectangle = AreaOrPathBounds(r, shape.path);
    return shape;
}

// Builds the centre line of the border stroke, half a thickness inside the area, so that the
// stroke's outer edge falls on the area's edge. For 100 by 40 at 0, 0 and thickness 4 it runs from
// 2 to 98 across and from 2 to 38 down. The border offset plays no part here.
DrawableShape ADrawable::BuildBorderStrokePath(const std::optional<juce::Rectangle<float>>& area,
                                               std::optional<float> thickness) const
{
    const juce::Rectangle<float> r = DrawingRectangle(area);
    const float cs = GetRoundedCornersSize();
    const int c = GetRoundedCorners();
    const bool tl = (c & 5) != 0, tr = (c & 9) != 0, bl = (c & 6) != 0, br = (c & 10) != 0;
    float t = 0.0f;
    if (thickness) {
        // A thickness passed in is used as it is; only the border's own positive thickness is
        // raised to at least 0.1.
        t = *thickness;
    } else {
        t = mBorder.GetThickness();
        if (t > 0.0f)
            t = std::max(t, 0.1f);
    }
    const float hw = t / 2.0f;
    const float x0 = r.getX() + hw, y0 = r.getY() + hw;
    const float w = std::max(r.getWidth() - t, 0.0f), h = std::max(r.getHeight() - t, 0.0f);
    const float x1 = x0 + w, y1 = y0 + h;
    const int s = GetBorderStyle();

    DrawableShape shape;
    shape.kind = DrawableShape::kPath;
    juce::Path& p = shape.path;
    // All sides together make one closed figure. Any other style is pieced together below from
    // open runs, and style 0 leaves the path empty.
    if (s == kSidesAll) {
        if (c != 0)
            p.addRoundedRectangle(x0, y0, w, h, cs, cs, tl, tr, bl, br);
        else
            p.addRectangle(x0, y0, w, h);
    } else {
        // The radii are limited to half the width and height so that two arcs on one side cannot
        // overlap: width 12 with corner size 10 gives rx 6.
        const float rx = std::min(cs, w / 2.0f), ry = std::min(cs, h / 2.0f);
        // Control points lie 0.45 of the radius from the corner, which brings the cubic close to a
        // quarter ellipse. With rx 10, the first control point of the top right arc is 4.5 left of
        // x1.
        const float kx = 0.45f * rx, ky = 0.45f * ry;
        const bool top = (s & kSideTop) != 0, right = (s & kSideRight) != 0;
        const bool bottom = (s & kSideBottom) != 0, left = (s & kSideLeft) != 0;
        // The sides go clockwise, and from the right side on each one continues the run of the
        // side before it if that was drawn. The order matters, since lineTo starts at the current
        // point: a side has to end exactly where the next begins.
        if (top) {
            // Where a side starts or ends depends on its neighbour. A rounded corner leaves room
            // for the arc, a square corner with the neighbour drawn stops on the centre line, and
            // a free end runs on by half a thickness to the edge of the area: with x0 2 and hw 2
            // it starts at 0.
            p.startNewSubPath(tl ? x0 + rx : left ? x0 : x0 - hw, y0);
            if (tr) {
                p.lineTo(x1 - rx, y0);
                // An arc needs both of its sides. With the right side off, the top line just ends
                // rx before the corner.
                if (right)
                    p.cubicTo(x1 - kx, y0, x1, y0 + ky, x1, y0 + ry);
            } else {
                p.lineTo(right ? x1 : x1 + hw, y0);
            }
        }
        if (right) {
            const float from = tr ? y0 + ry : top ? y0 : y0 - hw;
            const float to = br ? y1 - ry : bottom ? y1 : y1 + hw;
            // After a drawn top, the current point is already at the start of this side, either at
            // the end of the arc or in the square corner. A new sub-path there would break the
            // joint.
            if (!top)
                p.startNewSubPath(x1, from);
            p.lineTo(x1, to);
            if (br && bottom)
                p.cubicTo(x1, y1 - ky, x1 - kx, y1, x1 - rx, y1);
        }
        if (bottom) {
            const float from = br ? x1 - rx : right ? x1 : x1 + hw;
            const float to = bl ? x0 + rx : left ? x0 : x0 - hw;
            if (!right)
                p.startNewSubPath(from, y1);
            p.lineTo(to, y1);
            if (bl && left)
                p.cubicTo(x0 + kx, y1, x0, y1 - ky, x0, y1 - ry);
        }
        if (left) {
            const float from = bl ? y1 - ry : bottom ? y1 : y1 + hw;
            const float to = tl ? y0 + ry : top ? y0 : y0 - hw;
            if (!bottom)
                p.startNewSubPath(x0, from);
            p.lineTo(x0, to);
            // The top was drawn first, so this arc ends at the point where the top line started
            // and does not lead on into it.
            if (tl && top)
                p.cubicTo(x0, y0 + ky, x0 + kx, y0, x0 + rx, y0);
        }
    }
    shape.rectangle = AreaOrPathBounds(r, p);
    return shape;
}

// Gives the space inside the border: the outline shrunk by the thickness on each side, or the
// outline itself if the border is disabled or has no thickness. Colour and style are not looked
// at, so a fully transparent border still takes up its space.
DrawableShape ADrawable::GetBorderPath() const
{
    if (!GetBorderEnabled())
        return GetOutlinePath();
    float t = mBorder.GetThickness();
    if (t > 0.0f)
        t = std::max(t, 0.1f);
    DrawableShape outline = GetOutlinePath();
    if (t == 0.0f)
        return outline;
    if (outline.kind == DrawableShape::kRectangle) {
        const juce::Rectangle<float> o = outline.rectangle;
        outline.rectangle = {o.getX() + t, o.getY() + t, std::max(o.getWidth() - 2.0f * t, 0.0f),
                             std::max(o.getHeight() - 2.0f * t, 0.0f)};
        return outline;
    }
    const juce::Rectangle<float> box = outline.path.getBounds();
    // The path is scaled and then moved by t. An outline that starts at 0 and is 100 wide, with t
    // 5, is scaled by 0.9 to 0..90 and moved to 5..95; its corners shrink along with it. A divisor
    // of at least 1 avoids dividing by zero for a path without extent.
    outline.path.applyTransform(
        juce::AffineTransform::scale(1.0f - 2.0f * t / std::max(box.getWidth(), 1.0f),
                                     1.0f - 2.0f * t / std::max(box.getHeight(), 1.0f))
            .translated(t, t));
    outline.rectangle = outline.path.getBounds();
    return outline;
}

// ---- Drawing

void ADrawable::Draw(juce::Graphics& g)
{
    // Later parts paint over earlier ones: the border covers text that runs into it, and the
    // foreground lies on top of all the others.
    DrawBackground(g);
    DrawText(g);
    DrawBorder(g);
    DrawForeground(g);
}

void ADrawable::DrawBackground(juce::Graphics& g)
{
    mBackground.FillShape(g, BuildOutlinePath(std::nullopt));
}

void ADrawable::DrawText(juce::Graphics& g)
{
    if (!GetTextDisplay() || mText.IsInvisible())
        return;
    const juce::Rectangle<float> area = GetScaledBounds();
    if (area.getX() == 0.0f && area.getY() == 0.0f) {
        mText.Draw(g);
        return;
    }
    // The set's position is added as a translation for the text alone. Without the restore, the
    // border and foreground, drawn next on the same Graphics, would be shifted as well.
    g.saveState();
    g.addTransform(juce::AffineTransform::translation(area.getX(), area.getY()));
    mText.Draw(g);
    g.restoreState();
}

void ADrawable::DrawBorder(juce::Graphics& g)
{
    if (IsBorderVisible())
        mBorder.StrokeShape(g, BuildBorderStrokePath(std::nullopt, std::nullopt));
}

void ADrawable::DrawForeground(juce::Graphics& g)
{
    mForeground.FillShape(g, BuildOutlinePath(std::nullopt));
}

// Fills the outline that DrawBackground uses, but in the given colour and without changing the
// background's own settings. Unless the colour is fully transparent, it stays set on g after the
// call.
void ADrawable::FillOutlineWithColour(juce::Graphics& g, uint32_t argb) const
{
    if (juce::Colour(argb).getAlpha() == 0)
        return;
    const DrawableShape outline = BuildOutlinePath(std::nullopt);
    g.setColour(juce::Colour(argb));
    if (outline.kind == DrawableShape::kRectangle)
        g.fillRect(outline.rectangle);
    else if (!g.getClipBounds().isEmpty() && !outline.path.isEmpty())
        g.fillPath(outline.path);
}

// Strokes the border's path once in another colour and thickness. A local stroke carries both, so
// mBorder keeps its own values. IsBorderVisible is not asked, so a disabled border is stroked too,
// on the sides its style names. An area without width or height stands for the scaled bounds.
void ADrawable::StrokeBorderWith(juce::Graphics& g, uint32_t argb, float thickness, const juce::Rectangle<float>& area)
{
    StrokeDrawable stroke;
    stroke.SetParent(&mBorder);
    stroke.SetColour(argb);
    stroke.SetThickness(thickness);
    const std::optional<juce::Rectangle<float>> given =
        area.getWidth() > 0.0f && area.getHeight() > 0.0f ? std::optional(area) : std::nullopt;
    stroke.StrokeShape(g, BuildBorderStrokePath(given, thickness));
}

// Measures text laid out from 0, 0. The width reaches to the right edge of the glyphs, white space
// included, and the height is a whole number of lines. Text is wrapped only in multi-line mode and
// with a width above 0; empty text gives an empty rectangle.
juce::Rectangle<float> ADrawable::GetTextBoundingBox(const std::string& text) const
{
    if (text.empty())
        return {};
    const juce::Font font = mText.GetFont();
    juce::GlyphArrangement glyphs;
    const juce::String juceText = juce::String::fromUTF8(text.c_str());
    const float width = GetBounds().getWidth();
    if (mText.GetFitting() == TextDrawable::kMultiLine && width > 0.0f)
        glyphs.addJustifiedText(font, juceText, 0.0f, 0.0f, width, juce::Justification::topLeft);
    else
        glyphs.addLineOfText(font, juceText, 0.0f, 0.0f);
    const juce::Rectangle<float> box = glyphs.getBoundingBox(0, -1, true);
    // Lines are as high as the font, whatever glyphs they hold; the first
    // baseline is at 0.
    float lastBaseline = 0.0f;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        lastBaseline = juce::jmax(lastBaseline, glyphs.getGlyph(i).getBaselineY());
    // Counts lines from the distance between baselines: with a font height of 14 and the last
    // baseline at 28, 1 + 28 / 14 gives 3 lines. Rounding absorbs small float errors in the glyph
    // positions.
    const int lines = 1 + juce::roundToInt(lastBaseline / font.getHeight());
    return {0.0f, 0.0f, box.getRight(), static_cast<float>(lines) * font.getHeight()};
}

// ---- XML

void ADrawable::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                            const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds)
{
    // Naming the class in the call picks this description even if a derived class overrides
    // DescribeAttributes.
    ReadDrawableXml(ADrawable::DescribeAttributes(), *this, node, styleNode, shared, prefix, readBounds);
    // This pass has to come second: its fitted-text steps test the fitting mode the text has by
    // then, and its gradient replaces the one the background already has.
    if (prefix.empty())
        ReadWidgetTextAttributes(node, styleNode, shared);
}

void ADrawable::ReadWidgetTextAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                         const DeclarativeUI::BasicShared& shared)
{
    DrawableXmlReader read(node, styleNode, shared, std::string(), false);
    ADrawable::DescribeAttributes().ReadXml(*this, read, kWidgetTextSteps);
}

// ---- Attributes

const AttributesDescription& ADrawable::DescribeAttributes() const
{
    // Built once, on first use, and shared by all instances. The callbacks below must therefore
    // not capture an object; they reach it through the holder or reference they are given.
    static const AttributesDescription description = [] {
        using D = ADrawable;
        using Reader = XmlAttributeReader;
        namespace A = DrawableAttributes;
        AttributesDescription built("drawable");
        // The downcast is unchecked, so this description may only be used with holders that really
        // are ADrawables.
        const auto self = [](AttributesHolder& holder) -> D& { return static_cast<D&>(holder); };
        const auto step = [](const char* name, XmlStep::Read read, int32_t group = 0) {
            XmlStep made;
            made.name = name;
            made.read = std::move(read);
            made.group = group;
            return made;
        };
        // Present: stored; absent: unset.
        const auto storeOrReset = [](D& d, auto& field, const auto& value) {
            // An absent attribute clears a value stored earlier, so reading another node does not
            // carry old settings over. The corner flags and the border style do not go through
            // here and keep theirs.
            if (value)
                d.Store(field, *value);
            else
                field.reset();
        };
        // The widget's own set reads these without prefix, as numbers.
        const auto widgetNumber = [](const Reader& read, const char* name) {
            return XMLUtils::GetOptionalAttributeWithMax<float>(name, read.node, read.style, read.shared.numericConstants,
                                                                FLT_MAX);
        };
        // These local parts only give access to their attribute descriptions; the lambdas passed
        // to AddBound pick the real part of the object at hand.
        const FilledDrawable filled;
        const StrokeDrawable stroke;
        const TextDrawable text;

        // The parts, each read under its prefix when the node uses it.
        A::AddBound<D>(built, filled.DescribeAttributes(), "bg-", [](D& d) -> IDrawable& { return d.mBackground; });
        built.AddXmlStep(step("background", [self](AttributesHolder& holder, Reader& reader) {
            const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
            // The part stays untouched unless the node uses its prefix. Prefixes add up: a set
            // read under "a-" reads its background under "a-bg-".
            if (read.HasPrefixed("bg-"))
                self(holder).mBackground.InitFromXML(read.node, read.style, read.shared, read.prefix + "bg-", false);
        }));
        A::AddBound<D>(built, stroke.DescribeAttributes(), "border-", [](D& d) -> IDrawable& { return d.mBorder; });
        built.AddXmlStep(step("border-line", [self](AttributesHolder& holder, Reader& reader) {
            const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
            if (read.HasPrefixed("border-"))
                self(holder).mBorder.InitFromXML(read.node, read.style, read.shared, read.prefix + "border-", false);
        }));
        A::AddBound<D>(built, text.DescribeAttributes(), "", [](D& d) -> IDrawable& { return d.mText; });
        // The text's entries the set answers itself; the text part reads them.
        built.Add("text", A::Make<D>(
                              kAttributeString, std::string(),
                              [](const D& d) { return AttributeValue::Referencing(d.GetText()); },
                              [](D& d, const AttributeValue& v) { d.SetText(static_cast<std::string_view>(v)); }));
        // The text area, one coordinate at a time.
        const auto textArea = [](int index) {
            // One factory makes all four entries; index 0 to 3 stands for x, y, width and height.
            // The setter fetches the whole rectangle, changes one value and writes it back, so the
            // other three are kept. A negative width or height becomes 0.
            return A::Make<D>(
                kAttributeDouble, 0.0,
                [index](const D& d) {
                    const juce::Rectangle<float> r = d.mText.GetScaledBounds();
                    const float values[] = {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
                    return AttributeValue(values[index]);
                },
                [index](D& d, const AttributeValue& v) {
                    juce::Rectangle<float> r = d.mText.GetScaledBounds();
                    const float value = static_cast<float>(v);
                    if (index == 0)
                        r.setX(value);
                    else if (index == 1)
                        r.setY(value);
                    else if (index == 2)
                        r.setWidth(std::max(value, 0.0f));
                    else
                        r.setHeight(std::max(value, 0.0f));
                    d.mText.SetSubBounds(r);
                });
        };
        built.Add("text-x", textArea(0));
        built.Add("text-y", textArea(1));
        built.Add("text-w", textArea(2));
        built.Add("text-h", textArea(3));
        built.Add("text-color", A::Make<D>(
                                    kAttributeColour, juce::Colour(0xFF000000u),
                                    [](const D& d) { return AttributeValue(juce::Colour(d.GetTextColour())); },
                                    [](D& d, const AttributeValue& v) {
                                        d.SetTextColour(static_cast<juce::Colour>(v).getARGB());
                                    }));
        AttributeEntry justify = A::Make<D>(
            kAttributeInt, 36, [](const D& d) { return AttributeValue(d.mText.GetJustification()); },
            [](D& d, const AttributeValue& v) { d.mText.SetJustification(static_cast<int>(v)); });
        justify.parser = [](const std::string& value, const std::string& name) {
            return AttributeValue(TextDrawable::GetJustificationFromAttribute(value, name));
        };
        built.Add("text-justify", std::move(justify));
        built.AddXmlStep(step("text-part", [self](AttributesHolder& holder, Reader& reader) {
            const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
            // Unlike the other parts, the text adds no prefix of its own and is read under that of
            // the set.
            if (read.HasPrefixed("text"))
                self(holder).mText.InitFromXML(read.node, read.style, read.shared, read.prefix, true);
        }));
        A::AddBound<D>(built, filled.DescribeAttributes(), "fg-", [](D& d) -> IDrawable& { return d.mForeground; });
        built.AddXmlStep(step("foreground", [self](AttributesHolder& holder, Reader& reader) {
            const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
            if (read.HasPrefixed("fg-"))
                self(holder).mForeground.InitFromXML(read.node, read.style, read.shared, read.prefix + "fg-", false);
        }));

        built.Add("title", A::Make<D>(
                               kAttributeString, std::string(),
                               [](const D& d) { return AttributeValue::Referencing(d.GetName()); },
                               [](D& d, const AttributeValue& v) { d.SetName(static_cast<const std::string&>(v)); },
                               kAttributeNotCopied));
        // An absent or empty value leaves the corners.
        AttributeEntry corners = A::Int(0, &D::GetRoundedCorners, &D::SetRoundedCorners);
        // At most two letters are taken here, against three for the border style: "tbl" throws for
        // corners but is valid for sides. Empty text throws in this parser, whereas the XML step
        // below skips it.
        corners.parser = [](const std::string& value, const std::string& name) {
            return AttributeValue(GetSidesFromAttribute(value, name, 2));
        };
        built.Declare("rounded-corners", std::move(corners), XmlForm::kText, std::nullopt,
                      [self](AttributesHolder& holder, Reader& reader) {
                          const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
                          D& d = self(holder);
                          if (const xml_tools::Attribute* attribute = read.FindPrefixed("rounded-corners"))
                              if (const std::string value = read.Expanded(attribute); !value.empty())
                                  d.SetRoundedCorners(GetSidesFromAttribute(value, d.GetName(), 2));
                      });
        // A size without corners rounds all four.
        built.Declare("rounded-corners-size", A::Float(0.0, &D::GetRoundedCornersSize, &D::SetRoundedCornersSize),
                      XmlForm::kNumber, std::nullopt, [self, storeOrReset](AttributesHolder& holder, Reader& read) {
                          D& d = self(holder);
                          storeOrReset(d, d.mRoundedCornersSize,
                                       DrawableXmlReader::Of(read).PrefixedNumber("rounded-corners-size"));
                          // Only a size stored on this object counts, not an inherited one. The
                          // corners are taken as they stand when the step runs, a deliberate 0
                          // included: size 6 with corners 0 rounds all four.
                          if (d.mRoundedCornersSize && *d.mRoundedCornersSize > 0.0f && d.GetRoundedCorners() == 0)
                              d.SetRoundedCorners(kSidesAll);
                      });
        built.Declare("border-offset", A::Float(0.0, &D::GetBorderOffset, &D::SetBorderOffset), XmlForm::kNumber,
                      std::nullopt, [self, storeOrReset](AttributesHolder& holder, Reader& read) {
                          D& d = self(holder);
                          storeOrReset(d, d.mBorderOffset, DrawableXmlReader::Of(read).PrefixedNumber("border-offset"));
                      });
        // An absent or empty value leaves the sides.
        built.Declare("border-style", A::Int(15, &D::GetBorderStyle, &D::SetBorderStyle), XmlForm::kText,
                      std::nullopt, [self](AttributesHolder& holder, Reader& reader) {
                          const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
                          D& d = self(holder);
                          if (const xml_tools::Attribute* attribute = read.FindPrefixed("border-style"))
                              if (const std::string value = read.Expanded(attribute); !value.empty())
                                  d.SetBorderStyle(GetSidesFromAttribute(value, d.GetName(), 3));
                      });
        // A border thickness turns an unset, inherited-off border on.
        built.Declare("border", A::Bool(false, &D::GetBorderEnabled, &D::SetBorderEnabled), XmlForm::kConstantBool,
                      std::nullopt, [self, storeOrReset](AttributesHolder& holder, Reader& read) {
                          D& d = self(holder);
                          storeOrReset(d, d.mBorderEnabled, DrawableXmlReader::Of(read).PrefixedFlag("border"));
                          // !d.mBorderEnabled asks whether the optional is unset, not whether it
                          // holds false. A node with a border thickness of 2 and no "border"
                          // attribute gets its border, while one that sets "border" to false keeps
                          // it off. The thickness has to be read before this step, so
                          // "border-line" is added earlier.
                          if (d.mBorder.GetThickness() > 0.0f && !d.mBorderEnabled && !d.GetBorderEnabled())
                              d.SetBorderEnabled(true);
                      });
        built.Declare("text-display", A::Bool(true, &D::GetTextDisplay, &D::SetTextDisplay), XmlForm::kConstantBool,
                      std::nullopt, [self, storeOrReset](AttributesHolder& holder, Reader& read) {
                          D& d = self(holder);
                          storeOrReset(d, d.mTextDisplay, DrawableXmlReader::Of(read).PrefixedFlag("text-display"));
                      });
        built.AddXmlStep(DrawableBoundsStep());

        // The widget's own set (no prefix) also reads the unprefixed gradient
        // of its background and these text settings; absent ones leave them.
        built.AddXmlStep(step(
            "widget-gradient",
            [self](AttributesHolder& holder, Reader& read) {
                if (!Gradient::HasGradientAttributes(read.node, read.style, std::string()))
                    return;
                D& d = self(holder);
                // Starts from the reading default and not from the current gradient, so the
                // background's gradient is replaced as a whole and not merged.
                Gradient gradient = Gradient::ReadingDefault();
                Gradient::InitFromXML(gradient, read.node, read.style, read.shared, d.GetName(), std::string());
                d.mBackground.SetGradient(gradient);
            },
            kWidgetTextSteps));
        built.Declare(
            "font",
            A::Make<D>(
                kAttributeString, std::string("<Sans-Serif>"),
                [](const D& d) { return AttributeValue(AFont::GetInstance().GetFontName(d.mText.GetFont())); },
                [](D& d, const AttributeValue& v) {
                    d.SetFont(AFont::GetInstance().GetFont(static_cast<const std::string&>(v)), false);
                }),
            XmlForm::kText, std::nullopt,
            [self](AttributesHolder& holder, Reader& read) {
                // The name is tested after its constants are expanded, since a constant can expand
                // to nothing; the font then stays as it is.
                if (const xml_tools::Attribute* font = GetNodeAttribute("font", read.node, read.style))
                    if (const std::string name = read.shared.ExpandConstants(std::string(font->value(), font->value_size()));
                        !name.empty())
                        self(holder).mText.SetFont(AFont::GetInstance().GetFont(name));
            },
            kWidgetTextSteps);
        built.Declare(
            "fontsize",
            A::Make<D>(
                kAttributeDouble, 14.0, [](const D& d) { return AttributeValue(d.mText.GetFontSize()); },
                [](D& d, const AttributeValue& v) { d.mText.SetFontSize(static_cast<float>(v)); }),
            XmlForm::kNumber, std::nullopt,
            [self, widgetNumber](AttributesHolder& holder, Reader& read) {
                if (const auto size = widgetNumber(read, "fontsize"))
                    self(holder).mText.SetFontSize(*size);
            },
            kWidgetTextSteps);
        built.Declare(
            "ellipsize",
            A::Make<D>(
                kAttributeBool, false, [](const D& d) { return AttributeValue(d.mText.GetEllipsize()); },
                [](D& d, const AttributeValue& v) { d.mText.SetEllipsize(static_cast<bool>(v)); }),
            XmlForm::kConstantBool, std::nullopt,
            [self](AttributesHolder& holder, Reader& read) {
                if (const xml_tools::Attribute* ellipsize = GetNodeAttribute("ellipsize", read.node, read.style))
                    self(holder).mText.SetEllipsize(
                        xml_tools::GetBoolAttribute(ellipsize, read.node->name(), read.shared.numericConstants));
            },
            kWidgetTextSteps);
        // Read for a fitted text only.
        built.Declare(
            "fitted-max-lines",
            A::Make<D>(
                kAttributeInt, 1000, [](const D& d) { return AttributeValue(d.mText.GetFittedMaxLines()); },
                [](D& d, const AttributeValue& v) { d.mText.SetFittedMaxLines(static_cast<int>(v)); }),
            XmlForm::kInteger, std::nullopt,
            [self](AttributesHolder& holder, Reader& read) {
                D& d = self(holder);
                // This condition holds for XML only. Setting the attribute through its entry
                // stores the value whatever the fitting mode, and the squeeze below works the same
                // way.
                if (d.mText.GetFitting() != TextDrawable::kFitted)
                    return;
                if (const auto lines = XMLUtils::GetOptionalAttributeWithMax<int32_t>(
                        "fitted-max-lines", read.node, read.style, read.shared.numericConstants, INT_MAX))
                    d.mText.SetFittedMaxLines(*lines);
            },
            kWidgetTextSteps);
        built.Declare(
            "fitted-horizontal-squeeze",
            A::Make<D>(
                kAttributeDouble, 0.0, [](const D& d) { return AttributeValue(d.mText.GetFittedMaxAmount()); },
                [](D& d, const AttributeValue& v) { d.mText.SetFittedMaxAmount(static_cast<float>(v)); }),
            XmlForm::kNumber, std::nullopt,
            [self, widgetNumber](AttributesHolder& holder, Reader& read) {
                D& d = self(holder);
                if (d.mText.GetFitting() != TextDrawable::kFitted)
                    return;
                if (const auto squeeze = widgetNumber(read, "fitted-horizontal-squeeze"))
                    d.mText.SetFittedMaxAmount(*squeeze);
            },
            kWidgetTextSteps);
        // Numbers: any but 0 turns them on.
        built.Declare(
            "underline",
            A::Make<D>(
                kAttributeBool, false, [](const D& d) { return AttributeValue(d.mText.GetUnderline()); },
                [](D& d, const AttributeValue& v) { d.mText.SetUnderline(static_cast<bool>(v)); }),
            XmlForm::kNumber, std::nullopt,
            [self, widgetNumber](AttributesHolder& holder, Reader& read) {
                if (const auto underline = widgetNumber(read, "underline"))
                    self(holder).mText.SetUnderline(*underline != 0.0f);
            },
            kWidgetTextSteps);
        built.Declare(
            "uppercase",
            A::Make<D>(
                kAttributeBool, false,
                [](const D& d) { return AttributeValue(d.mText.GetCase() == TextDrawable::kUpperCase); },
                [](D& d, const AttributeValue& v) {
                    // Turning uppercase off sets kNoCase whatever case mode the text had before; a
                    // 0 in the XML does the same, while an absent attribute leaves the mode alone.
                    d.mText.SetCase(static_cast<bool>(v) ? TextDrawable::kUpperCase : TextDrawable::kNoCase);
                }),
            XmlForm::kNumber, std::nullopt,
            [self, widgetNumber](AttributesHolder& holder, Reader& read) {
                if (const auto uppercase = widgetNumber(read, "uppercase"))
                    self(holder).mText.SetCase(*uppercase != 0.0f ? TextDrawable::kUpperCase : TextDrawable::kNoCase);
            },
            kWidgetTextSteps);
        // The text's "text-char-spacing" entry holds it.
        XmlStep spacing = step(
            "text-spacing",
            [self, widgetNumber](AttributesHolder& holder, Reader& read) {
                if (const auto value = widgetNumber(read, "text-spacing"))
                    self(holder).mText.SetCharSpacing(*value);
            },
            kWidgetTextSteps);
        // The step helper takes no form, so it is set on the finished step before that is moved
        // into the description.
        spacing.form = XmlForm::kNumber;
        built.AddXmlStep(std::move(spacing));
        return built;
    }();
    return description;
}

// ---- Hexadecimal colours

uint32_t ParseHexColour(const std::string& text)
{
    const char* start = text.c_str();
    while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r' || *start == '\f' || *start == '\v')
        ++start;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would pass for a failure.
    errno = 0;
    const unsigned long long value = std::strtoull(start, &end, 16);
    // Text that does not start with a hexadecimal number, such as "#FF0000", gives
    // kTransparentWhite. So does a number over 32 bits: nine digits like "1FF000000" fail the
    // comparison, and what exceeds the wider type sets ERANGE. Characters after the digits are
    // ignored, so "80FF8000;" gives 0x80FF8000.
    if (end == start || errno == ERANGE || value > 0xFFFFFFFFull)
        return kTransparentWhite;
    // Always 0xAARRGGBB: six digits leave the alpha at 0 (the GUI files'
    // colour syntax, where six digits are opaque, is AColour's).
    return static_cast<uint32_t>(value);
}

} // namespace Vellmar::DuveZezorizIdo
