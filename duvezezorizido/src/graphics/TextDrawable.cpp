/*
 * Lays out and draws a text inside the drawable's scaled bounds, as a single line, as wrapped
 * lines or fitted to a number of lines. Draw and GetTextWidth both go through LayoutText, which
 * applies font, letter case, fitting and ellipsis, so measured and painted text agree. Rotation,
 * mirroring and glow are added only by Draw and do not show in the measurement. The properties are
 * filled by DescribeAttributes, a table built once that pairs attributes with accessors and XML
 * readers. Flags that exclude one another share one stored value there and are read from XML as a
 * group.
 */
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/DrawableXmlReader.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kInitSource = "Vellmar::DuveZezorizIdo::TextDrawable::InitFromXML";
constexpr const char* kJustifySource = "Vellmar::DuveZezorizIdo::TextDrawable::GetJustificationFromAttribute";
// The names attached to "text-rotate-style" as keywords. The reader of that attribute compares the
// strings itself, so a new style has to be added in both places.
const std::map<std::string, int> kRotationStyleNames{{"center", TextDrawable::kAboutCentre},
                                                     {"left", TextDrawable::kAboutTopLeft}};
// One unit in the last place above the float nearest to pi / 180.
constexpr float kDegreesToRadians = 0.017453294f;

juce::String ToJuce(const std::string& text)
{
    // The length handed over is in bytes, not characters.
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// Distinct line tops (baseline - ascent, truncated) of the arrangement.
int CountLines(juce::GlyphArrangement& glyphs)
{
    // Glyphs of one line share a top, so the size of the set is the number of lines. Truncation
    // merges tops such as 12.1 and 12.8.
    std::set<int> tops;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        tops.insert(static_cast<int>(glyphs.getGlyph(i).getTop()));
    return static_cast<int>(tops.size());
}

} // namespace

const std::string& TextDrawable::GetText() const
{
    // The result is a reference, so the fallback for an unset text must outlive the call.
    static const std::string empty;
    const std::string* found = Resolve(this, &TextDrawable::mText);
    return found != nullptr ? *found : empty;
}

// Starts from a copy of the base font. Spacing and underline are applied only when set, so zero
// spacing or no underline leaves whatever the base font brings. Spacing is a proportion of the
// font height: 0.1 at height 20 adds 2 units after each glyph.
juce::Font TextDrawable::GetFont() const
{
    juce::Font font = GetBaseFont().withPointHeight(GetFontSize());
    if (const float spacing = GetCharSpacing(); spacing != 0.0f)
        font.setExtraKerningFactor(spacing);
    if (GetUnderline())
        font.setUnderline(true);
    return font;
}

// Works byte by byte with the C library's current locale and keeps the byte count. In title case
// only white space starts a new word: "hELLO big-WORLD" becomes "Hello Big-world". A value that
// matches none of the cases returns the text unchanged.
std::string TextDrawable::ApplyCase(const std::string& text, int textCase)
{
    std::string result = text;
    bool wordStart = true;
    for (char& byte : result) {
        // toupper, tolower and isspace are undefined for negative values, which bytes of
        // multi-byte characters would give where char is signed.
        const auto c = static_cast<unsigned char>(byte);
        switch (textCase) {
        case kUpperCase:
            byte = static_cast<char>(std::toupper(c));
            break;
        case kLowerCase:
            byte = static_cast<char>(std::tolower(c));
            break;
        case kTitleCase:
            if (std::isspace(c)) {
                wordStart = true;
            } else {
                byte = static_cast<char>(wordStart ? std::toupper(c) : std::tolower(c));
                wordStart = false;
            }
            break;
        default:
            break;
        }
    }
    return result;
}

// For showing the text elsewhere; LayoutText applies the case itself and takes the raw text.
std::string TextDrawable::GetDisplayText() const
{
    return ApplyCase(GetText(), GetCase());
}

// Expects an empty arrangement: the fitted branch clears it between attempts and the single-line
// branch justifies every glyph in it. Ellipsis needs both the property and the caller's consent,
// and the fitted branch ignores it, leaving the shortening to addFittedText.
void TextDrawable::LayoutText(juce::GlyphArrangement& glyphs, const std::string& text, bool allowEllipsis) const
{
    juce::Font font = GetFont();
    const juce::Rectangle<float> area = GetScaledBounds();
    const int justification = GetJustification();
    const bool ellipsis = GetEllipsize() && allowEllipsis;
    const juce::String s = ToJuce(ApplyCase(text, GetCase()));

    switch (GetFitting()) {
    case kMultiLine:
        LayoutMultilineText(glyphs, s, font, area, justification, ellipsis);
        return;
    case kFitted: {
        const int maxLines = GetFittedMaxLines();
        const float minScale = GetFittedMaxAmount();
        const auto add = [&] {
            glyphs.addFittedText(font, s, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Justification(justification), maxLines, minScale);
        };
        add();
        // Lays the text out again at a height 0.1 smaller until the line count fits or the height
        // is down to 8. From height 20 that can take about 120 layouts. The lambda holds the font
        // by reference, so it sees each new height, and the glyphs are cleared first because
        // adding appends.
        while (CountLines(glyphs) > maxLines && font.getHeight() > 8.0f) {
            glyphs.clear();
            font.setHeight(juce::jlimit(0.1f, 10000.0f, font.getHeight() - 0.1f));
            add();
        }
        return;
    }
    default: {
        juce::Font line = font;
        if (GetAutoReduceFontSize()) {
            const float width = line.getStringWidthFloat(s);
            // Width grows in proportion to height, so one step suffices: text 200 wide in an area
            // of 100 goes from height 14 to 7. Text that already fits is not enlarged.
            if (width > area.getWidth())
                line.setHeight(juce::jlimit(0.1f, 10000.0f, line.getHeight() * area.getWidth() / width));
        }
        // Placed at the origin first; justifyGlyphs then moves the finished line into the area.
        // Text still too wide is cut at the area's width, with dots if ellipsis is on.
        glyphs.addCurtailedLineOfText(line, s, 0.0f, 0.0f, area.getWidth(), ellipsis);
        glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                             juce::Justification(justification));
        return;
    }
    }
}

// Wraps and aligns horizontally with the first baseline at y = 0, then optionally cuts the
// overflow, and only at the end shifts everything vertically. The ellipsis comes before that shift
// so that the alignment is computed from the lines that remain.
void TextDrawable::LayoutMultilineText(juce::GlyphArrangement& glyphs, const juce::String& text,
                                       const juce::Font& font, const juce::Rectangle<float>& area, int justification,
                                       bool ellipsis) const
{
    glyphs.addJustifiedText(font, text, area.getX(), 0.0f, area.getWidth(), juce::Justification(justification));
    if (ellipsis && glyphs.getNumGlyphs() > 0) {
        // Measured from the top of the first line, since the text is not yet at its final height.
        // With ascent 11, descent 3 and area height 30 the limit is 19; line bottoms fall at 3, 17
        // and 31, so the third line is the first that overflows.
        const float limit = glyphs.getGlyph(0).getTop() + area.getHeight();
        int first = -1;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            if (glyphs.getGlyph(i).getBottom() > limit) {
                first = i;
                break;
            }
        // At 0 even the first line is too tall; nothing is cut then, as no glyph would be left to
        // carry the dots.
        if (first > 0) {
            const float dots = std::ceil(font.getStringWidthFloat("..."));
            const float right = area.getX() + area.getWidth() - dots;
            int cut = -1;
            const int k = first - 1;
            // If the last fitting glyph leaves room for the dots, the cut is right behind it.
            // Otherwise the search goes back, across line ends if need be, to a space that ends
            // left of the limit, and cuts before it so that no word is split. In an area 100 wide
            // at x = 0 with dots of 12, a glyph ending at 95 is too far right, while a space
            // ending at 80 will do.
            if (glyphs.getGlyph(k).getRight() < right) {
                cut = k;
            } else {
                for (int j = k; j >= 0; --j)
                    if (glyphs.getGlyph(j).isWhitespace() && glyphs.getGlyph(j).getRight() < right) {
                        cut = j - 1;
                        break;
                    }
            }
            // Without a suitable place the text stays uncut and runs past the area.
            if (cut > 0) {
                // A count of -1 removes everything to the end.
                glyphs.removeRangeOfGlyphs(cut + 1, -1);
                const juce::PositionedGlyph& last = glyphs.getGlyph(cut);
                // Position and baseline are passed as plain numbers, so the reference to the last
                // glyph is no longer needed once the arrangement grows.
                glyphs.addLineOfText(font, "...", last.getRight(), last.getBaselineY());
            }
        }
    }
    // The flag starts the union at the first real glyph; a default rectangle would pull the origin
    // into the box. Glyphs without width or height are left out.
    juce::Rectangle<float> box;
    bool any = false;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i) {
        const juce::Rectangle<float> bounds = glyphs.getGlyph(i).getBounds();
        if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f) {
            box = any ? box.getUnion(bounds) : bounds;
            any = true;
        }
    }
    // Top alignment is the default; bottom adds the whole spare height and centring half of it.
    // For an area at y = 10 of height 50 and a box at -11 of height 28, dy is 21 for top, 32 for
    // centre and 43 for bottom. Text taller than the area makes the spare height negative, so
    // centred text then sticks out equally above and below.
    float dy = area.getY() - box.getY();
    if ((justification & juce::Justification::bottom) != 0)
        dy += area.getHeight() - box.getHeight();
    else if ((justification & juce::Justification::verticallyCentred) != 0)
        dy += (area.getHeight() - box.getHeight()) * 0.5f;
    glyphs.moveRangeOfGlyphs(0, -1, 0.0f, dy);
}

// Returns the whole bounding box of the laid-out glyphs, white space included, positioned in the
// drawable's area. The result depends on the current bounds, because wrapping, fitting and
// curtailing do. An empty text gives an empty rectangle without a layout.
juce::Rectangle<float> TextDrawable::GetTextWidth(const std::string& text, bool allowEllipsis) const
{
    if (text.empty())
        return {};
    juce::GlyphArrangement glyphs;
    LayoutText(glyphs, text, allowEllipsis);
    return glyphs.getBoundingBox(0, -1, true);
}

bool TextDrawable::IsInvisible() const
{
    return GetText().empty() || GetFontSize() <= 0.0f || juce::Colour(GetTextColour()).getAlpha() == 0;
}

juce::Colour TextDrawable::GlowColour(juce::Colour colour)
{
    // A tenth of the alpha: 200 becomes 20. The cast selects the overload that takes a byte; the
    // one for float expects 0 to 1.
    return colour.withAlpha(static_cast<uint8_t>(std::min(255, juce::roundToInt(colour.getAlpha() * 0.1))));
}

// x' = area.w - x: an area that does not start at x = 0 lands 2 * area.x to
// the left of itself, as stored GUI files expect.
juce::AffineTransform TextDrawable::MirrorTransform(const juce::Rectangle<float>& area)
{
    // For an area from x = 10 to 110 the result spans -10 to 90.
    return {-1.0f, 0.0f, area.getWidth(), 0.0f, 1.0f, 0.0f};
}

void TextDrawable::Draw(juce::Graphics& g)
{
    // Leaves before saveState, so the save and the restore below stay paired.
    if (IsInvisible())
        return;
    g.saveState();
    const std::string& text = GetText();
    const juce::Colour colour(GetTextColour());
    const juce::Rectangle<float> area = GetScaledBounds();
    // The angle is in radians. The pivot comes from the scaled bounds, so the text turns about its
    // area, not about the glyphs.
    if (const float rotation = GetRotation(); rotation != 0.0f) {
        const juce::Point<float> pivot = GetRotationStyle() == kAboutTopLeft ? area.getTopLeft() : area.getCentre();
        g.addTransform(juce::AffineTransform::rotation(rotation, pivot.x, pivot.y));
    }
    // A transform added later acts on the drawing first: the text is mirrored in its upright
    // position and then rotated.
    if (GetFlipHorizontally())
        g.addTransform(MirrorTransform(area));
    juce::GlyphArrangement glyphs;
    LayoutText(glyphs, text, true);
    if (GetGlow()) {
        juce::Path outlines;
        glyphs.createPath(outlines);
        // The glow is a blurred copy of the glyph outlines without offset, painted first so that
        // the text lies on top. Its radius is half the area's height in whole units: 25 gives 12.
        juce::DropShadow(GlowColour(colour), static_cast<int>(area.getHeight()) / 2, {}).drawForPath(g, outlines);
    }
    g.setColour(colour);
    glyphs.draw(g);
    g.restoreState();
}

// Accepts a number of JUCE justification flags or one or two letters in either case. A direction
// not named is centred: "tl" is top left, "r" is right and vertically centred, "c" is centred both
// ways. Other lengths or letters, or two letters for the same direction such as "lr", throw
// CException.
int TextDrawable::GetJustificationFromAttribute(const std::string& value, const std::string& drawableName)
{
    char* end = nullptr;
    // Base 0 also takes hexadecimal and octal, so "36", "0x24" and "044" mean the same flags.
    const long number = std::strtol(value.c_str(), &end, 0);
    if (number != 0)
        return static_cast<int>(number);
    // strtol returns 0 both for "0" and for text without digits; only the end pointer tells them
    // apart. A numeric zero is returned as no flags, not replaced by centring.
    if (end != value.c_str())
        return 0;
    const std::string quoted = drawableName + ": \"" + value + "\".";
    if (value.size() != 1 && value.size() != 2)
        throw CException("Bad justification type for drawable " + quoted, kJustifySource, __LINE__);
    int flags = 0;
    int horizontal = 0;
    int vertical = 0;
    for (const char c : value) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'l': flags |= juce::Justification::left; ++horizontal; break;
        case 'r': flags |= juce::Justification::right; ++horizontal; break;
        case 'j': flags |= juce::Justification::horizontallyJustified; ++horizontal; break;
        case 't': flags |= juce::Justification::top; ++vertical; break;
        case 'b': flags |= juce::Justification::bottom; ++vertical; break;
        // Sets no flag and counts for neither direction, so it combines with any other letter; the
        // defaults below supply the centring.
        case 'c': break;
        default:
            throw CException(std::string("Unknown justification flag '") + c + "' for drawable " + quoted,
                             kJustifySource, __LINE__);
        }
    }
    if (horizontal > 1)
        throw CException("2 horizontal flags in justification type for drawable " + quoted, kJustifySource, __LINE__);
    if (vertical > 1)
        throw CException("2 vertical flags in justification type for drawable " + quoted, kJustifySource, __LINE__);
    if (horizontal == 0)
        flags |= juce::Justification::horizontallyCentred;
    if (vertical == 0)
        flags |= juce::Justification::verticallyCentred;
    return flags;
}

void TextDrawable::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds)
{
    // The qualified call uses this class's table even when the object is of a derived class.
    ReadDrawableXml(TextDrawable::DescribeAttributes(), *this, node, styleNode, shared, prefix, readBounds);
}

const AttributesDescription& TextDrawable::DescribeAttributes() const
{
    // Built on the first call and shared by all instances. Hence none of the functions stored in
    // it captures this; each gets the object to work on as its holder.
    static const AttributesDescription description = [] {
        using D = TextDrawable;
        using Reader = XmlAttributeReader;
        namespace A = DrawableAttributes;
        AttributesDescription built("text-drawable");
        // An unchecked cast: the table may only be applied to holders that are a TextDrawable.
        const auto self = [](AttributesHolder& holder) -> D& { return static_cast<D&>(holder); };
        // Present: stored; absent: unset.
        const auto flag = [self](const char* name, std::optional<bool> D::*field) {
            // Captures by value, because the reader outlives the helper's parameters and the
            // lambda that builds the table.
            return [self, name, field](AttributesHolder& holder, Reader& read) {
                D& d = self(holder);
                if (const std::optional<bool> value = DrawableXmlReader::Of(read).PrefixedFlag(name))
                    d.Store(d.*field, *value);
                else
                    (d.*field).reset();
            };
        };
        // The same pattern as the flag helper for numbers: an absent attribute resets the field,
        // so a value from an earlier read does not linger.
        const auto number = [self](const char* name, std::optional<float> D::*field) {
            return [self, name, field](AttributesHolder& holder, Reader& read) {
                D& d = self(holder);
                if (const std::optional<float> value = DrawableXmlReader::Of(read).PrefixedNumber(name))
                    d.Store(d.*field, *value);
                else
                    (d.*field).reset();
            };
        };
        // Entries over one stored value that several attributes share.
        const auto valueIs = [](int (D::*get)() const, void (D::*set)(int), int value) {
            // Reading asks whether the shared value equals this entry's choice. Writing true
            // replaces any other choice, and writing false stores 0 whatever was there: setting
            // "text-lowercase" to false also ends upper case.
            return A::Make<D>(
                kAttributeBool, false, [get, value](const D& d) { return AttributeValue((d.*get)() == value); },
                [set, value](D& d, const AttributeValue& v) { (d.*set)(static_cast<bool>(v) ? value : 0); });
        };
        // Flags of which one at most is true, read together; none when none is present.
        const auto exclusive = [](Reader& reader,
                                  std::initializer_list<const char*> names) -> std::optional<std::vector<bool>> {
            // Tells "no attribute of the group" from "present but false". With only
            // "text-uppercase" given as false the result is three false values, and the caller
            // stores the neutral choice; with none given it is nullopt and the caller leaves the
            // property alone. A missing member of a present group counts as false.
            const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
            std::vector<bool> values;
            bool present = false;
            for (const char* name : names) {
                const xml_tools::Attribute* attribute = read.FindPrefixed(name);
                present = present || attribute != nullptr;
                values.push_back(attribute != nullptr
                                 && xml_tools::GetBoolAttribute(attribute, read.node->name(),
                                                                read.shared.numericConstants));
            }
            if (!present)
                return std::nullopt;
            // Two or more true flags throw, and the message lists the whole group, not just the
            // flags in conflict.
            if (std::count(values.begin(), values.end(), true) > 1) {
                std::string message = "[TextDrawable] Attributes ";
                bool firstName = true;
                for (const char* name : names) {
                    message += (firstName ? "" : " and ") + std::string(name);
                    firstName = false;
                }
                throw CException(message + " are exclusive.", kInitSource, __LINE__);
            }
            return values;
        };
        // Makes a reading step that belongs to no single entry, as the grouped flags need.
        const auto step = [](const char* name, XmlStep::Read read) {
            XmlStep made;
            made.name = name;
            made.read = std::move(read);
            return made;
        };

        built.Declare("text",
                      A::Make<D>(
                          kAttributeString, std::string(),
                          [](const D& d) { return AttributeValue::Referencing(d.GetText()); },
                          [](D& d, const AttributeValue& v) { d.SetText(static_cast<std::string_view>(v)); }),
                      XmlForm::kText, std::nullopt, [self](AttributesHolder& holder, Reader& reader) {
                          const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
                          D& d = self(holder);
                          // A present but empty text is stored, unlike an empty font name or
                          // justification, and so counts as set.
                          if (const xml_tools::Attribute* attribute = read.FindPrefixed("text"))
                              d.Store(d.mText, read.Expanded(attribute));
                          else
                              d.mText.reset();
                      });
        built.Declare("text-ellipsize", A::Bool(false, &D::GetEllipsize, &D::SetEllipsize), XmlForm::kConstantBool,
                      std::nullopt, flag("text-ellipsize", &D::mEllipsize));
        // An absent or empty name leaves the font.
        built.Declare("text-font",
                      A::Make<D>(
                          kAttributeString, std::string("<Sans-Serif>"),
                          [](const D& d) { return AttributeValue(AFont::GetInstance().GetFontName(d.GetBaseFont())); },
                          [](D& d, const AttributeValue& v) {
                              d.SetFont(AFont::GetInstance().GetFont(static_cast<const std::string&>(v)));
                          }),
                      XmlForm::kText, std::nullopt, [self](AttributesHolder& holder, Reader& reader) {
                          const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
                          if (const xml_tools::Attribute* attribute = read.FindPrefixed("text-font"))
                              if (const std::string name = read.Expanded(attribute); !name.empty())
                                  self(holder).SetFont(AFont::GetInstance().GetFont(name));
                      });
        built.Declare("text-fontsize", A::Float(14.0, &D::GetFontSize, &D::SetFontSize), XmlForm::kNumber,
                      std::nullopt, number("text-fontsize", &D::mFontSize));
        built.Declare("text-color", A::Colour(0x00FFFFFFu, &D::GetTextColour, &D::SetTextColour), XmlForm::kText,
                      std::nullopt, [self](AttributesHolder& holder, Reader& reader) {
                          const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
                          D& d = self(holder);
                          // Stored as a packed ARGB number; a missing attribute unsets the colour
                          // rather than making it transparent.
                          if (const xml_tools::Attribute* attribute = read.FindPrefixed("text-color"))
                              d.SetTextColour(AColour::ReadColourAttribute(attribute, read.shared).getARGB());
                          else
                              d.mColour.reset();
                      });
        // An absent or empty value leaves the justification.
        AttributeEntry justify = A::Int(36, &D::GetJustification, &D::SetJustification);
        // Lets the table accept the letter form as well as numbers. The entry's name goes into
        // error messages, while the XML reader below passes an empty one. The default 36 is
        // centred in both directions.
        justify.parser = [](const std::string& text, const std::string& name) {
            return AttributeValue(GetJustificationFromAttribute(text, name));
        };
        built.Declare("text-justify", std::move(justify), XmlForm::kText, std::nullopt,
                      [self](AttributesHolder& holder, Reader& reader) {
                          const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
                          if (const xml_tools::Attribute* attribute = read.FindPrefixed("text-justify"))
                              if (const std::string value = read.Expanded(attribute); !value.empty())
                                  self(holder).SetJustification(GetJustificationFromAttribute(value, std::string()));
                      });
        // Degrees in XML, radians in the entry.
        built.Declare("text-rotate", A::Float(0.0, &D::GetRotation, &D::SetRotation), XmlForm::kNumber, std::nullopt,
                      [self](AttributesHolder& holder, Reader& read) {
                          D& d = self(holder);
                          // 90 degrees is stored as about 1.5708.
                          if (const std::optional<float> degrees = DrawableXmlReader::Of(read).PrefixedNumber("text-rotate"))
                              d.SetRotation(*degrees * kDegreesToRadians);
                          else
                              d.mRotation.reset();
                      });
        built.Declare("text-rotate-style", A::Int(0, &D::GetRotationStyle, &D::SetRotationStyle), XmlForm::kKeyword,
                      std::nullopt, [self](AttributesHolder& holder, Reader& reader) {
                          const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
                          const xml_tools::Attribute* attribute = read.FindPrefixed("text-rotate-style");
                          // Absent or empty keeps the current style, and an unknown word throws.
                          if (!attribute)
                              return;
                          const std::string value = read.Expanded(attribute);
                          if (value == "left")
                              self(holder).SetRotationStyle(kAboutTopLeft);
                          else if (value == "center")
                              self(holder).SetRotationStyle(kAboutCentre);
                          else if (!value.empty())
                              throw CException("[TextDrawable] Invalid rotation type attribute: " + value, kInitSource,
                                               __LINE__);
                      });
        // Must directly follow the declaration above, since back() means the step that was added
        // last.
        built.xmlSteps.back().keywords = &kRotationStyleNames;
        // Both entries are views of the one fitting value. They have no XML reader of their own;
        // the step below reads them together, as it must see both to detect a conflict.
        built.Add("text-multiline", valueIs(&D::GetFitting, &D::SetFitting, kMultiLine));
        built.Add("text-fitted", valueIs(&D::GetFitting, &D::SetFitting, kFitted));
        built.AddXmlStep(step("fitting", [self, exclusive](AttributesHolder& holder, Reader& read) {
            // The indices follow the order of the names in the list, so the two must be changed
            // together.
            if (const auto fitting = exclusive(read, {"text-multiline", "text-fitted"}))
                self(holder).SetFitting((*fitting)[0] ? kMultiLine : (*fitting)[1] ? kFitted : kSingleLine);
        }));
        built.Declare("text-fitted-max-lines", A::Int(1000, &D::GetFittedMaxLines, &D::SetFittedMaxLines),
                      XmlForm::kInteger, std::nullopt, [self](AttributesHolder& holder, Reader& read) {
                          D& d = self(holder);
                          if (const auto lines = DrawableXmlReader::Of(read).PrefixedInteger("text-fitted-max-lines"))
                              d.SetFittedMaxLines(*lines);
                          else
                              d.mFittedMaxLines.reset();
                      });
        built.Declare("text-fitted-max-amount", A::Float(0.0, &D::GetFittedMaxAmount, &D::SetFittedMaxAmount),
                      XmlForm::kNumber, std::nullopt, number("text-fitted-max-amount", &D::mFittedMaxAmount));
        built.Declare("text-auto-reduce-fontsize",
                      A::Bool(false, &D::GetAutoReduceFontSize, &D::SetAutoReduceFontSize), XmlForm::kConstantBool,
                      std::nullopt, flag("text-auto-reduce-fontsize", &D::mAutoReduce));
        // Three views of the one case value, read from XML by the step that follows them.
        built.Add("text-uppercase", valueIs(&D::GetCase, &D::SetCase, kUpperCase));
        built.Add("text-lowercase", valueIs(&D::GetCase, &D::SetCase, kLowerCase));
        built.Add("text-titlecase", valueIs(&D::GetCase, &D::SetCase, kTitleCase));
        built.AddXmlStep(step("case", [self, exclusive](AttributesHolder& holder, Reader& read) {
            // All flags present but false selects kNoCase explicitly; without any of the three the
            // stored case is untouched.
            if (const auto textCase = exclusive(read, {"text-uppercase", "text-lowercase", "text-titlecase"}))
                self(holder).SetCase((*textCase)[0]   ? kUpperCase
                                     : (*textCase)[1] ? kLowerCase
                                     : (*textCase)[2] ? kTitleCase
                                                      : kNoCase);
        }));
        built.Declare("text-char-spacing", A::Float(0.0, &D::GetCharSpacing, &D::SetCharSpacing), XmlForm::kNumber,
                      std::nullopt, number("text-char-spacing", &D::mCharSpacing));
        built.Declare("text-glow", A::Bool(false, &D::GetGlow, &D::SetGlow), XmlForm::kConstantBool, std::nullopt,
                      flag("text-glow", &D::mGlow));
        built.Declare("text-underline", A::Bool(false, &D::GetUnderline, &D::SetUnderline), XmlForm::kConstantBool,
                      std::nullopt, flag("text-underline", &D::mUnderline));
        built.Declare("text-flip-horizontally", A::Bool(false, &D::GetFlipHorizontally, &D::SetFlipHorizontally),
                      XmlForm::kConstantBool, std::nullopt, flag("text-flip-horizontally", &D::mMirror));
        // The text area: prefix + "text-x", "text-y", "text-w", "text-h".
        built.AddXmlStep(DrawableBoundsStep("text-"));
        return built;
    }();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
