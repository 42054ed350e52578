/*
 * Draws a vertical note ruler with the highest note at the top: coloured key rows from the middle
 * rightwards, labels on the left, and lines below each C and F. A paint runs in three steps, rows,
 * hover label, separators, and the hover label's rectangle is handed on so that a C label it would
 * collide with is dropped. Dragging scrolls or zooms the component found under zoomableName.
 * SetAttributes must run before InitAfterAllGUILoaded, which uses the context it stores, and
 * mouseDown before mouseDrag, which measures from the last pointer position.
 */
#include "duvezezorizido/src/widgets/keyboards/PianoRuler.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/rolls/KeyZoneClip.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The most rows a ruler draws, and the furthest its lowest note lies from 0
// either way: the notes of its rows then stay well within int.
constexpr int32_t kMaxRulerNotes = 4096;

constexpr const char* kRulerPitchNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The remainder of a negative note is negative in C++, so 12 is added before the second remainder:
// -1 gives -1, then 11 (B), a valid index into the names.
int RulerPitchClass(int note)
{
    return ((note % 12) + 12) % 12;
}

} // namespace

PianoRuler::PianoRuler(const std::string& name) : SmartComponent(name)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

// Note 60 has pitch class 0 and 60 / 12 - 2 = 3, which makes "C3"; note 0 is "C-2".
std::string PianoRuler::NoteLabel(int note)
{
    return std::string(kRulerPitchNames[RulerPitchClass(note)]) + std::to_string(note / 12 - 2);
}

void PianoRuler::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               DeclarativeUI::SShared& shared)
{
    // Kept as a plain pointer for InitAfterAllGUILoaded, so shared has to live until then.
    buildContext = &shared;
    if (GetNodeAttribute("zoomable-comp", node, styleNode) != nullptr)
        zoomableName = shared.GetAttributeWithConstants("zoomable-comp", node, styleNode, zoomableName);
    lowestNote = XMLUtils::GetAttributeWithMax<int32_t>("minimum-midi-note", node, styleNode, lowestNote,
                                                        shared.numericConstants, kMaxRulerNotes);
    // The call above takes only an upper limit, so the lower one is tested here; -4096 itself is
    // accepted.
    if (lowestNote < -kMaxRulerNotes)
        throw CException("attribute minimum-midi-note too small: " + std::to_string(lowestNote) + " (min "
                             + std::to_string(-kMaxRulerNotes) + ")",
                         "duvezezorizido/src/widgets/PianoRuler", __LINE__);
    // A row, a separator and a label are drawn per note on every paint.
    noteCount = XMLUtils::GetAttributeWithMax<int32_t>("nb-notes", node, styleNode, noteCount,
                                                       shared.numericConstants, kMaxRulerNotes);
    maxZoom = XMLUtils::GetAttributeWithMax<float>("max-zoom", node, styleNode, maxZoom, shared.numericConstants,
                                                   FLT_MAX);
    blackKeysColour =
        AColour::ReadColourAttributeOrDefault("black-keys-color", node, styleNode, blackKeysColour, shared);
    whiteKeysColour =
        AColour::ReadColourAttributeOrDefault("white-keys-color", node, styleNode, whiteKeysColour, shared);
}

void PianoRuler::InitAfterAllGUILoaded()
{
    // Without a preceding SetAttributes there is no context to search, and the lookup is skipped.
    if (buildContext != nullptr)
        zoomable = &buildContext->GetRequiredComponentAs<ZoomableComponent>(zoomableName, "", "");
}

void PianoRuler::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    repaint();
}

bool PianoRuler::CreateSlot(const std::string& name)
{
    if (name == "SetHoveredNote") {
        RegisterSlot<void(int)>(name, [this](int note) { SetHoveredNote(note); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

// A negative note hides the hover label. The whole ruler is repainted, because the C labels shown
// also depend on where the hover label lies.
void PianoRuler::SetHoveredNote(int note)
{
    hoveredNote = note;
    repaint();
}

// Lays the text out at the origin and takes the size of its glyph box; the place does not matter,
// as only width and height are returned, rounded to whole pixels.
juce::Point<int> PianoRuler::LabelSize(const juce::Font& font, const std::string& label)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, juce::String::fromUTF8(label.c_str()), 0.0f, 0.0f);
    const juce::Rectangle<float> box = glyphs.getBoundingBox(0, -1, true);
    return {juce::roundToInt(box.getWidth()), juce::roundToInt(box.getHeight())};
}

void PianoRuler::PaintDrawables(juce::Graphics& g)
{
    // Also keeps the row height below from dividing by zero.
    if (noteCount <= 0)
        return;
    const float width = static_cast<float>(getWidth());
    const float rowHeight = static_cast<float>(getHeight()) / static_cast<float>(noteCount);
    PaintRows(g, width, rowHeight);
    const juce::Rectangle<int> hoverArea = PaintHoverLabel(g, width, rowHeight);
    PaintSeparators(g, width, rowHeight, hoverArea);
}

void PianoRuler::PaintRows(juce::Graphics& g, float width, float rowHeight) const
{
    for (int i = 0; i < noteCount; ++i) {
        // Row 0 is the highest note: with lowestNote 0 and 128 notes, row 0 is 127 and row 127 is
        // 0.
        const int note = lowestNote + noteCount - 1 - i;
        g.setColour(KeyZone::IsBlackKey(note) ? blackKeysColour : whiteKeysColour);
        g.fillRect(width / 2.0f, static_cast<float>(i) * rowHeight, width, rowHeight);
    }
}

juce::Rectangle<int> PianoRuler::PaintHoverLabel(juce::Graphics& g, float width, float rowHeight) const
{
    // The empty rectangle tells PaintSeparators that no C label has to give way.
    if (hoveredNote < 0)
        return {};
    const juce::Font font = GetTextDrawable().GetFont();
    // The bottom of the hovered note's row. With lowestNote 0, 128 notes and rows 10 high, note 60
    // is row 67 and its lower edge 68 * 10 = 680. PaintSeparators rounds the same way, so both
    // lines fall on the same pixel.
    const int lowerEdge =
        static_cast<int>(static_cast<float>(lowestNote - hoveredNote + noteCount) * rowHeight + 0.5f);
    const std::string label = NoteLabel(hoveredNote);
    const juce::Point<int> size = LabelSize(font, label);
    // 204 of 255 is 80 % opacity. The cast selects the overload taking 0 to 255 rather than the
    // one taking a fraction.
    g.setColour(juce::Colour(GetTextColour()).withAlpha(static_cast<uint8_t>(204)));
    g.setFont(font);
    g.drawText(juce::String::fromUTF8(label.c_str()),
               juce::Rectangle<int>(0, lowerEdge - (size.y + 1), static_cast<int>(width / 2.0f), size.y + 1),
               juce::Justification::horizontallyCentred | juce::Justification::bottom, true);
    g.setColour(juce::Colour(GetBorderColour()));
    if (width > 0.0f)
        g.fillRect(0.0f, static_cast<float>(lowerEdge), width, 1.0f);
    // Starts at x = 0 although the text is drawn centred. PaintSeparators builds its label areas
    // the same way, so two non-empty labels collide exactly when their heights overlap.
    return {0, lowerEdge - (size.y + 1), size.x, size.y};
}

void PianoRuler::PaintSeparators(juce::Graphics& g, float width, float rowHeight,
                                 juce::Rectangle<int> hoverArea) const
{
    const juce::Font font = GetTextDrawable().GetFont();
    const float half = width / 2.0f;
    // Sets the colour itself, because the loop switches to the text colour in between.
    const auto halfLine = [&](int y) {
        g.setColour(juce::Colour(GetBorderColour()));
        if (half < width)
            g.fillRect(half, static_cast<float>(y), width - half, 1.0f);
    };
    for (int i = 0; i <= noteCount; ++i) {
        const int y = static_cast<int>(static_cast<float>(i) * rowHeight + 0.5f);
        const int note = lowestNote + noteCount - i;
        const int pitchClass = RulerPitchClass(note);
        // F follows E without a black key between them, so the two white rows need a line to part
        // them; it covers only the key half.
        if (pitchClass == 5) {
            halfLine(y);
            continue;
        }
        if (pitchClass != 0)
            continue;
        const std::string label = NoteLabel(note);
        const juce::Point<int> size = LabelSize(font, label);
        const juce::Rectangle<int> labelArea(0, y - (size.y + 1), size.x, size.y);
        // The key half keeps its line when the label is dropped. A hovered C collides with its own
        // label, so its name is not drawn twice.
        if (!hoverArea.isEmpty() && !labelArea.isEmpty() && labelArea.intersects(hoverArea)) {
            halfLine(y);
            continue;
        }
        g.setColour(juce::Colour(GetTextColour()));
        g.setFont(font);
        g.drawText(juce::String::fromUTF8(label.c_str()),
                   juce::Rectangle<int>(0, y - (size.y + 1), static_cast<int>(half), size.y + 1),
                   juce::Justification::horizontallyCentred | juce::Justification::bottom, true);
        g.setColour(juce::Colour(GetBorderColour()));
        if (width > 0.0f)
            g.fillRect(0.0f, static_cast<float>(y), width, 1.0f);
    }
}

// Gives the first drag event a starting point. Screen coordinates are used because they do not
// change if the ruler itself moves during the drag.
void PianoRuler::mouseDown(const juce::MouseEvent& e)
{
    const juce::Point<float> screen = e.getScreenPosition().toFloat();
    lastPointerX = juce::roundToInt(screen.x);
    lastPointerY = juce::roundToInt(screen.y);
}

void PianoRuler::mouseDrag(const juce::MouseEvent& e)
{
    const juce::Point<int> pointer = e.getScreenPosition();
    // Both are steps since the last event: dy grows downwards, dx grows to the left. The position
    // is stored before any return, so a step is not counted twice.
    const int dy = pointer.y - lastPointerY;
    const int dx = lastPointerX - pointer.x;
    lastPointerX = pointer.x;
    lastPointerY = pointer.y;
    if (zoomable == nullptr)
        return;
    // The larger movement decides between scrolling and zooming; a tie scrolls.
    if (std::abs(dy) >= std::abs(dx)) {
        zoomable->ScrollBy(0, dy);
        return;
    }
    // The height is a divisor below, so content without height is not zoomed.
    SmartComponent* content = zoomable->GetAttached();
    if (content == nullptr || content->getHeight() <= 0)
        return;
    // The tallest the content may become. With scale 1, a declared height of 1000 and maxZoom 4 it
    // is 4000; at a height of 3800 the factor is then capped at about 1.05, although 10 pixels to
    // the right ask for 1.1. The same distance to the left gives 0.9.
    const float limit = GetScale() * static_cast<float>(content->declaredBounds.getHeight()) * maxZoom;
    const float factor = std::min(limit / static_cast<float>(content->getHeight()),
                                  1.0f - static_cast<float>(dx) * 0.01f);
    const juce::Point<int> at = e.getPosition();
    zoomable->ZoomAt(0, factor, {at.x, at.y + content->getY()});
}

} // namespace Vellmar::DuveZezorizIdo
