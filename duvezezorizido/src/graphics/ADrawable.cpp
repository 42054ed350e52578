#include "duvezezorizido/src/graphics/ADrawable.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kSidesSource = "Vellmar::DuveZezorizIdo::ADrawable::GetSidesFromAttribute";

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
    const juce::Rectangle<float> area = GetScaledBounds();
    ForEachPart([&](IDrawable& part) { part.SetBounds(area); });
}

void ADrawable::SetSubBounds(const juce::Rectangle<float>& area)
{
    IDrawable::SetSubBounds(area);
    ForEachPart([&](IDrawable& part) { part.SetBounds(area); });
}

void ADrawable::SetParent(IDrawable* parent)
{
    IDrawable::SetParent(parent);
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
    if (setSize)
        mText.SetFontSize(font.getHeightInPoints());
}

// ---- Side flags

int ADrawable::GetSidesFromAttribute(const std::string& text, const std::string& drawableName, size_t maxLetters)
{
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 0);
    if (number == 1)
        return kSidesAll;
    if (number != 0 || end != text.c_str())
        return 0;
    const std::string quoted = drawableName + ": \"" + text + "\".";
    if (text.empty() || text.size() > maxLetters)
        throw CException("Bad corner flag for drawable " + quoted, kSidesSource, __LINE__);
    int sides = 0;
    for (const char c : text) {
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
    return gradient.stops.size() == 1 && colourShows;
}

DrawableShape ADrawable::BuildOutlinePath(const std::optional<juce::Rectangle<float>>& area) const
{
    const juce::Rectangle<float> r = DrawingRectangle(area);
    float cornerSize = GetRoundedCornersSize();
    const int corners = GetRoundedCorners();
    const float offset = GetBorderOffset();
    const float x = r.getX() + offset;
    const float y = r.getY() + offset;
    const float w = std::max(r.getWidth() - 2.0f * offset, 0.0f);
    const float h = std::max(r.getHeight() - 2.0f * offset, 0.0f);
    DrawableShape shape;
    if (corners == 0 || cornerSize <= 0.0f) {
        shape.rectangle = {x, y, w, h};
        return shape;
    }
    if (IsBorderVisible())
        cornerSize = std::max(std::max(mBorder.GetThickness(), 0.1f) + cornerSize - offset, 0.0f);
    shape.kind = DrawableShape::kPath;
    shape.path.addRoundedRectangle(x, y, w, h, cornerSize, cornerSize, (corners & 5) != 0, (corners & 9) != 0,
                                   (corners & 6) != 0, (corners & 10) != 0);
    shape.rectangle = AreaOrPathBounds(r, shape.path);
    return shape;
}

DrawableShape ADrawable::BuildBorderStrokePath(const std::optional<juce::Rectangle<float>>& area,
                                               std::optional<float> thickness) const
{
    const juce::Rectangle<float> r = DrawingRectangle(area);
    const float cs = GetRoundedCornersSize();
    const int c = GetRoundedCorners();
    const bool tl = (c & 5) != 0, tr = (c & 9) != 0, bl = (c & 6) != 0, br = (c & 10) != 0;
    float t = 0.0f;
    if (thickness) {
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
    if (s == kSidesAll) {
        if (c != 0)
            p.addRoundedRectangle(x0, y0, w, h, cs, cs, tl, tr, bl, br);
        else
            p.addRectangle(x0, y0, w, h);
    } else {
        const float rx = std::min(cs, w / 2.0f), ry = std::min(cs, h / 2.0f);
        const float kx = 0.45f * rx, ky = 0.45f * ry;
        const bool top = (s & kSideTop) != 0, right = (s & kSideRight) != 0;
        const bool bottom = (s & kSideBottom) != 0, left = (s & kSideLeft) != 0;
        if (top) {
            p.startNewSubPath(tl ? x0 + rx : left ? x0 : x0 - hw, y0);
            if (tr) {
                p.lineTo(x1 - rx, y0);
                if (right)
                    p.cubicTo(x1 - kx, y0, x1, y0 + ky, x1, y0 + ry);
            } else {
                p.lineTo(right ? x1 : x1 + hw, y0);
            }
        }
        if (right) {
            const float from = tr ? y0 + ry : top ? y0 : y0 - hw;
            const float to = br ? y1 - ry : bottom ? y1 : y1 + hw;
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
            if (tl && top)
                p.cubicTo(x0, y0 + ky, x0 + kx, y0, x0 + rx, y0);
        }
    }
    shape.rectangle = AreaOrPathBounds(r, p);
    return shape;
}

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
    const int lines = 1 + juce::roundToInt(lastBaseline / font.getHeight());
    return {0.0f, 0.0f, box.getRight(), static_cast<float>(lines) * font.getHeight()};
}

// ---- XML

void ADrawable::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                            const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds)
{
    const auto has = [&](const std::string& start) { return HasAttributeWithPrefix(start, node, styleNode); };
    const auto find = [&](const char* name) { return GetPrefixedNodeAttribute(name, prefix, node, styleNode); };
    const auto text = [&](const xml_tools::Attribute* attribute) {
        return shared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    };
    const auto number = [&](const char* name) {
        return XMLUtils::GetPrefixedAttributeWithMax<float>(prefix, name, node, styleNode, shared.numericConstants,
                                                            FLT_MAX);
    };
    const auto flag = [&](const char* name) -> std::optional<bool> {
        const xml_tools::Attribute* attribute = find(name);
        if (!attribute)
            return std::nullopt;
        return xml_tools::GetBoolAttribute(attribute, node->name(), shared.numericConstants);
    };
    const auto storeOrReset = [this](auto& field, const auto& value) {
        if (value)
            Store(field, *value);
        else
            field.reset();
    };

    if (has(prefix + "bg-"))
        mBackground.InitFromXML(node, styleNode, shared, prefix + "bg-", false);
    if (has(prefix + "border-"))
        mBorder.InitFromXML(node, styleNode, shared, prefix + "border-", false);
    if (has(prefix + "text"))
        mText.InitFromXML(node, styleNode, shared, prefix, true);
    if (has(prefix + "fg-"))
        mForeground.InitFromXML(node, styleNode, shared, prefix + "fg-", false);
    if (const xml_tools::Attribute* attribute = find("rounded-corners"))
        if (const std::string value = text(attribute); !value.empty())
            SetRoundedCorners(GetSidesFromAttribute(value, GetName(), 2));
    storeOrReset(mRoundedCornersSize, number("rounded-corners-size"));
    if (mRoundedCornersSize && *mRoundedCornersSize > 0.0f && GetRoundedCorners() == 0)
        SetRoundedCorners(kSidesAll);
    storeOrReset(mBorderOffset, number("border-offset"));
    if (const xml_tools::Attribute* attribute = find("border-style"))
        if (const std::string value = text(attribute); !value.empty())
            SetBorderStyle(GetSidesFromAttribute(value, GetName(), 3));
    storeOrReset(mBorderEnabled, flag("border"));
    if (mBorder.GetThickness() > 0.0f && !mBorderEnabled && !GetBorderEnabled())
        SetBorderEnabled(true);
    storeOrReset(mTextDisplay, flag("text-display"));
    if (readBounds)
        InitBoundsFromXML(node, styleNode, shared, prefix);
    if (prefix.empty())
        ReadWidgetTextAttributes(node, styleNode, shared);
}

void ADrawable::ReadWidgetTextAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                         const DeclarativeUI::BasicShared& shared)
{
    const auto number = [&](const char* name) {
        return XMLUtils::GetOptionalAttributeWithMax<float>(name, node, styleNode, shared.numericConstants, FLT_MAX);
    };
    if (Gradient::HasGradientAttributes(node, styleNode, std::string())) {
        Gradient gradient = Gradient::ReadingDefault();
        Gradient::InitFromXML(gradient, node, styleNode, shared, GetName(), std::string());
        mBackground.SetGradient(gradient);
    }
    if (const xml_tools::Attribute* font = GetNodeAttribute("font", node, styleNode))
        if (const std::string name = shared.ExpandConstants(std::string(font->value(), font->value_size()));
            !name.empty())
            mText.SetFont(AFont::GetInstance().GetFont(name));
    if (const auto size = number("fontsize"))
        mText.SetFontSize(*size);
    if (const xml_tools::Attribute* ellipsize = GetNodeAttribute("ellipsize", node, styleNode))
        mText.SetEllipsize(xml_tools::GetBoolAttribute(ellipsize, node->name(), shared.numericConstants));
    if (mText.GetFitting() == TextDrawable::kFitted) {
        if (const auto lines = XMLUtils::GetOptionalAttributeWithMax<int32_t>("fitted-max-lines", node, styleNode,
                                                                              shared.numericConstants, INT_MAX))
            mText.SetFittedMaxLines(*lines);
        if (const auto squeeze = number("fitted-horizontal-squeeze"))
            mText.SetFittedMaxAmount(*squeeze);
    }
    if (const auto underline = number("underline"))
        mText.SetUnderline(*underline != 0.0f);
    if (const auto uppercase = number("uppercase"))
        mText.SetCase(*uppercase != 0.0f ? TextDrawable::kUpperCase : TextDrawable::kNoCase);
    if (const auto spacing = number("text-spacing"))
        mText.SetCharSpacing(*spacing);
}

// ---- Attributes

const AttributesDescription& ADrawable::DescribeAttributes() const
{
    static const AttributesDescription description = [] {
        using D = ADrawable;
        namespace A = DrawableAttributes;
        AttributesDescription built("drawable");
        const FilledDrawable filled;
        const StrokeDrawable stroke;
        const TextDrawable text;
        A::AddBound<D>(built, filled.DescribeAttributes(), "bg-", [](D& d) -> IDrawable& { return d.mBackground; });
        A::AddBound<D>(built, filled.DescribeAttributes(), "fg-", [](D& d) -> IDrawable& { return d.mForeground; });
        A::AddBound<D>(built, text.DescribeAttributes(), "", [](D& d) -> IDrawable& { return d.mText; });
        A::AddBound<D>(built, stroke.DescribeAttributes(), "border-", [](D& d) -> IDrawable& { return d.mBorder; });

        built.Add("title", A::Make<D>(
                               kAttributeString, std::string(),
                               [](const D& d) { return AttributeValue::Referencing(d.GetName()); },
                               [](D& d, const AttributeValue& v) { d.SetName(static_cast<const std::string&>(v)); },
                               kAttributeNotCopied));
        built.Add("border", A::Bool(false, &D::GetBorderEnabled, &D::SetBorderEnabled));
        built.Add("border-style", A::Int(15, &D::GetBorderStyle, &D::SetBorderStyle));
        AttributeEntry corners = A::Int(0, &D::GetRoundedCorners, &D::SetRoundedCorners);
        corners.parser = [](const std::string& value, const std::string& name) {
            return AttributeValue(GetSidesFromAttribute(value, name, 2));
        };
        built.Add("rounded-corners", std::move(corners));
        built.Add("rounded-corners-size", A::Float(0.0, &D::GetRoundedCornersSize, &D::SetRoundedCornersSize));
        built.Add("border-offset", A::Float(0.0, &D::GetBorderOffset, &D::SetBorderOffset));
        built.Add("text", A::Make<D>(
                              kAttributeString, std::string(),
                              [](const D& d) { return AttributeValue::Referencing(d.GetText()); },
                              [](D& d, const AttributeValue& v) { d.SetText(static_cast<std::string_view>(v)); }));
        built.Add("ellipsize", A::Make<D>(
                                   kAttributeBool, false, [](const D& d) { return AttributeValue(d.mText.GetEllipsize()); },
                                   [](D& d, const AttributeValue& v) { d.mText.SetEllipsize(static_cast<bool>(v)); }));
        // The text area, one coordinate at a time.
        const auto textArea = [](int index) {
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
        built.Add("text-display", A::Bool(true, &D::GetTextDisplay, &D::SetTextDisplay));
        built.Add("fitted-max-lines", A::Make<D>(
                                          kAttributeInt, 1000,
                                          [](const D& d) { return AttributeValue(d.mText.GetFittedMaxLines()); },
                                          [](D& d, const AttributeValue& v) {
                                              d.mText.SetFittedMaxLines(static_cast<int>(v));
                                          }));
        built.Add("fitted-horizontal-squeeze", A::Make<D>(
                                                   kAttributeDouble, 0.0,
                                                   [](const D& d) { return AttributeValue(d.mText.GetFittedMaxAmount()); },
                                                   [](D& d, const AttributeValue& v) {
                                                       d.mText.SetFittedMaxAmount(static_cast<float>(v));
                                                   }));
        built.Add("fontsize", A::Make<D>(
                                  kAttributeDouble, 14.0, [](const D& d) { return AttributeValue(d.mText.GetFontSize()); },
                                  [](D& d, const AttributeValue& v) { d.mText.SetFontSize(static_cast<float>(v)); }));
        built.Add("font", A::Make<D>(
                              kAttributeString, std::string("<Sans-Serif>"),
                              [](const D& d) { return AttributeValue(AFont::GetInstance().GetFontName(d.mText.GetFont())); },
                              [](D& d, const AttributeValue& v) {
                                  d.SetFont(AFont::GetInstance().GetFont(static_cast<const std::string&>(v)), false);
                              }));
        built.Add("underline", A::Make<D>(
                                   kAttributeBool, false, [](const D& d) { return AttributeValue(d.mText.GetUnderline()); },
                                   [](D& d, const AttributeValue& v) { d.mText.SetUnderline(static_cast<bool>(v)); }));
        built.Add("uppercase", A::Make<D>(
                                   kAttributeBool, false,
                                   [](const D& d) { return AttributeValue(d.mText.GetCase() == TextDrawable::kUpperCase); },
                                   [](D& d, const AttributeValue& v) {
                                       d.mText.SetCase(static_cast<bool>(v) ? TextDrawable::kUpperCase
                                                                            : TextDrawable::kNoCase);
                                   }));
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
    errno = 0;
    const unsigned long long value = std::strtoull(start, &end, 16);
    if (end == start || errno == ERANGE || value > 0xFFFFFFFFull)
        return kTransparentWhite;
    // Six digits (after an optional sign and "0x") are RRGGBB and opaque,
    // as in the colour syntax of the GUI descriptions.
    const char* digits = start;
    if (*digits == '+' || *digits == '-')
        ++digits;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') && std::isxdigit(static_cast<unsigned char>(digits[2])))
        digits += 2;
    if (end - digits == 6)
        return 0xFF000000u | static_cast<uint32_t>(value);
    return static_cast<uint32_t>(value);
}

} // namespace Vellmar::DuveZezorizIdo
