/*
 * Draws a strip that mirrors a piano roll's selection and exposes its settings as named
 * attributes. Create fills the display from XML through a description shared by all instances, and
 * InitAfterAllGUILoaded later links it to the roll named in rollName. From then on the roll pushes
 * notes and the selection range through the two listener methods, which store them and ask for a
 * repaint. PaintDrawables works from that stored state alone, so it never has to reach back to the
 * roll.
 */
#include "duvezezorizido/src/widgets/freeroll/FreePianoRollRangeDisplay.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The downcast is unchecked: the holder must really be a 1024-note display. That holds as long as
// the description built below is applied to such displays alone.
FreePianoRollRangeDisplay1024& FreePianoRollRangeDisplayOf(AttributesHolder& holder)
{
    return static_cast<FreePianoRollRangeDisplay1024&>(static_cast<SmartComponent&>(holder));
}
const FreePianoRollRangeDisplay1024& FreePianoRollRangeDisplayOf(const AttributesHolder& holder)
{
    return static_cast<const FreePianoRollRangeDisplay1024&>(static_cast<const SmartComponent&>(holder));
}

// Ties an attribute to a plain member through a pointer to member, so one template serves
// integers, strings, colours and floats. Nothing of a particular display is captured; the holder
// is passed in at each call.
template <typename T>
AttributeEntry FreePianoRollRangeDisplayEntry(int32_t kind, T defaultValue, T FreePianoRollRangeDisplay1024::*member)
{
    return MakeAttributeEntry(
        kind, AttributeValue(defaultValue),
        [member](const AttributesHolder& holder) { return AttributeValue(FreePianoRollRangeDisplayOf(holder).*member); },
        [member](AttributesHolder& holder, const AttributeValue& value) {
            FreePianoRollRangeDisplayOf(holder).*member = static_cast<T>(value);
            // A value set through the entry shows at once. The XML readers below write the members
            // directly and do not ask for a repaint.
            FreePianoRollRangeDisplayOf(holder).repaint();
        });
}

// The integer, colour and float defaults are taken from the display that is passed in. When Create
// makes the first call, no XML has been read yet, so these are the member initialisers of the
// class.
AttributesDescription BuildFreePianoRollRangeDisplayDescription(const FreePianoRollRangeDisplay1024& any)
{
    using Display = FreePianoRollRangeDisplay1024;
    AttributesDescription description = WidgetDescription(any, "freepianoroll-rangedisplay");
    const std::pair<const char*, int32_t Display::*> integers[] = {{"track-max-length", &Display::maxLength},
                                                                  {"nb-notes", &Display::noteCapacity}};
    for (const auto& [name, member] : integers) {
        // The init captures give the reader its own copies; a structured binding cannot be
        // captured by name in C++17.
        DeclareWidgetAttribute(description, name, FreePianoRollRangeDisplayEntry<int32_t>(kAttributeInt, any.*member, member),
                               XmlForm::kInteger, std::nullopt,
                               [name = std::string(name), member = member](AttributesHolder& holder,
                                                                           XmlAttributeReader& read) {
                                   Display& display = FreePianoRollRangeDisplayOf(holder);
                                   // The current value goes in as the fallback, so a missing
                                   // attribute leaves the member as it was.
                                   display.*member = read.Integer(name, display.*member);
                               });
    }
    DeclareWidgetAttribute(description, "free-piano-roll",
                           FreePianoRollRangeDisplayEntry<std::string>(kAttributeString, {}, &Display::rollName), XmlForm::kText,
                           std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
                               if (read.Has("free-piano-roll"))
                                   FreePianoRollRangeDisplayOf(holder).rollName = read.Text("free-piano-roll");
                           });
    const std::pair<const char*, juce::Colour Display::*> colours[] = {
        {"range-color", &Display::rangeColour},
        {"selected-notes-color", &Display::selectedNotesColour},
        {"cursor-color", &Display::cursorColour}};
    for (const auto& [name, member] : colours) {
        // Tagged with kDrawingSteps, so SetAttributes reads these entries, while the ones declared
        // above through DeclareWidgetAttribute carry no such tag.
        description.Declare(name, FreePianoRollRangeDisplayEntry<juce::Colour>(kAttributeColour, any.*member, member),
                            XmlForm::kText, std::nullopt,
                            [name = std::string(name), member = member](AttributesHolder& holder,
                                                                        XmlAttributeReader& read) {
                                if (const xml_tools::Attribute* attribute = read.Find(name))
                                    FreePianoRollRangeDisplayOf(holder).*member = AColour::ReadColourAttribute(attribute, read.shared);
                            },
                            Display::kDrawingSteps);
    }
    const std::pair<const char*, float Display::*> heights[] = {{"range-height", &Display::rangeHeight},
                                                               {"selected-notes-height", &Display::selectedNotesHeight},
                                                               {"cursor-height", &Display::cursorHeight},
                                                               {"cursor-width", &Display::cursorWidth}};
    for (const auto& [name, member] : heights) {
        description.Declare(name, FreePianoRollRangeDisplayEntry<float>(kAttributeDouble, any.*member, member), XmlForm::kDecimal,
                            std::nullopt,
                            [name = std::string(name), member = member](AttributesHolder& holder,
                                                                        XmlAttributeReader& read) {
                                Display& display = FreePianoRollRangeDisplayOf(holder);
                                display.*member = read.Decimal(name, display.*member);
                            },
                            Display::kDrawingSteps);
    }
    return description;
}

} // namespace

FreePianoRollRangeDisplay1024::FreePianoRollRangeDisplay(const std::string& name) : SmartComponent(name) {}

FreePianoRollRangeDisplay1024::~FreePianoRollRangeDisplay() = default;

std::unique_ptr<SmartComponent> FreePianoRollRangeDisplay1024::Create(const xml_tools::Node* node,
                                                                      const std::string& name,
                                                                      DeclarativeUI::SShared& shared)
{
    auto display = std::make_unique<FreePianoRollRangeDisplay1024>(name);
    // Kept as a raw pointer for the roll lookup in InitAfterAllGUILoaded, so the shared context
    // must live at least until then.
    display->buildContext = &shared;
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    display->DescribeAttributes().ReadXml(*display, read, kWidgetOwnSteps);
    return display;
}

const AttributesDescription& FreePianoRollRangeDisplay1024::DescribeAttributes() const
{
    // Built once, on the first call, and then used for every display. It must therefore hold
    // nothing that belongs to the instance that happened to trigger it.
    static const AttributesDescription description = BuildFreePianoRollRangeDisplayDescription(*this);
    return description;
}

void FreePianoRollRangeDisplay1024::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                                  DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, styleNode, shared);
    DescribeAttributes().ReadXml(*this, read, kDrawingSteps);
}

void FreePianoRollRangeDisplay1024::NotesChanged(const freeroll::NoteList& list)
{
    notes = list;
    repaint();
}

void FreePianoRollRangeDisplay1024::SelectionRangeChanged(const float told[2])
{
    // Stored unsorted on purpose of the painting: equal ends mean a caret, and a start above the
    // end means that the selected notes alone decide the bar.
    range[0] = told[0];
    range[1] = told[1];
    repaint();
}

void FreePianoRollRangeDisplay1024::InitAfterAllGUILoaded()
{
    // Looked up by name once the whole GUI exists, so the roll may come later in the XML than this
    // display. If none is found, no link is made.
    if (FreePianoRoll1024* roll = FindFreePianoRoll(buildContext, rollName))
        LinkTo(*roll);
}

void FreePianoRollRangeDisplay1024::PaintDrawables(juce::Graphics& g)
{
    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillRect(g.getClipBounds());
    // Also keeps the division below from a zero step count.
    if (maxLength <= 0)
        return;
    const float height = static_cast<float>(getHeight());
    // Pixels per step: 320 pixels over 32 steps give 10. Horizontal positions follow the width of
    // the component, while the heights and the caret's size follow the scale s.
    const float sw = static_cast<float>(getWidth()) / static_cast<float>(maxLength);
    const float s = GetScale();
    if (range[0] != range[1]) {
        float from = range[0];
        float to = range[1];
        if (from > to) {
            // Start values outside the track, so that any selected note replaces them. With 32
            // steps they are 33 and -1: a selected note from 10 to 12 gives a bar from 10 to 12,
            // and without a selection 33 stays above -1 and no bar is drawn.
            from = static_cast<float>(maxLength) + 1.0f;
            to = -1.0f;
        }
        for (const freeroll::Note& note : notes) {
            if (!note.IsSelected())
                continue;
            from = std::min(from, note.start);
            to = std::max(to, note.End());
        }
        if (from < to) {
            g.setColour(rangeColour);
            g.fillRect(from * sw, 0.0f, (to - from) * sw, s * rangeHeight);
        }
    } else {
        const float x = range[0] * sw;
        const float h = s * cursorHeight;
        const float w = s * cursorWidth;
        g.setColour(cursorColour);
        // A stem 3 units wide, centred on the position and standing on the bottom edge.
        g.fillRect(x - 1.5f * s, height - h, 3.0f * s, h);
        juce::Path head;
        // The flat side lies at the top of the stem and the tip points down, half the head's width
        // below it.
        head.addTriangle(x, height - h + w / 2.0f, x - w / 2.0f, height - h, x + w / 2.0f, height - h);
        g.fillPath(head);
    }
    // Painted last and in both cases, since the marks share the top edge with the bar and would
    // otherwise be covered by it.
    g.setColour(selectedNotesColour);
    for (const freeroll::Note& note : notes)
        if (note.IsSelected())
            g.fillRect(note.start * sw, 0.0f, note.length * sw, s * selectedNotesHeight);
}

} // namespace Vellmar::DuveZezorizIdo
