/*
 * Draws the notes of a linked piano roll as bars whose height shows their velocity, and lets the
 * mouse select them and drag their velocities. Two note lists carry the state: committed is the
 * last settled one, working the copy under the mouse, and isWorking tells the painter which to
 * show. Notes arrive through NotesChanged; mouse handlers hand the working copy on with
 * PushWorkingNotes, and mouseUp settles it and gives it to the roll. Parameters move the playback
 * marker and the track end. Attributes are described once for the class and read from XML in
 * Create.
 */
#include "duvezezorizido/src/widgets/freeroll/FreeVelocityRoll.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/freeroll/FreeRollViewSupport.h"
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"
#include "duvezezorizido/src/widgets/freeroll/FreeRollNotes.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// 0.95 / 127: the height fraction of one velocity step; its inverse for drags.
constexpr float kFreeVelocityStep = 0.007480315f;
constexpr float kFreeVelocityPerHeight = 133.68422f;

// The casts are static and make no check at run time, so the entries built here may be applied to
// this lane class alone.
FreeVelocityRoll1024& FreeVelocityRollOf(AttributesHolder& holder)
{
    return static_cast<FreeVelocityRoll1024&>(static_cast<SmartComponent&>(holder));
}
const FreeVelocityRoll1024& FreeVelocityRollOf(const AttributesHolder& holder)
{
    return static_cast<const FreeVelocityRoll1024&>(static_cast<const SmartComponent&>(holder));
}

// Builds an entry that reads and writes one field through a member pointer. Its setter repaints;
// the XML steps further down write the field directly, without a repaint.
template <typename T>
AttributeEntry FreeVelocityRollEntry(int32_t kind, T defaultValue, T FreeVelocityRoll1024::*member)
{
    return MakeAttributeEntry(
        kind, AttributeValue(defaultValue),
        [member](const AttributesHolder& holder) { return AttributeValue(FreeVelocityRollOf(holder).*member); },
        [member](AttributesHolder& holder, const AttributeValue& value) {
            FreeVelocityRollOf(holder).*member = static_cast<T>(value);
            FreeVelocityRollOf(holder).repaint();
        });
}

struct FreeVelocityRollColour
{
    const char* name;
    uint32_t defaultArgb;
    juce::Colour FreeVelocityRoll1024::*member;
};

// Each row becomes one colour attribute. The ARGB value is the default given in the description;
// the XML step writes the field when the attribute is found and otherwise leaves it as it is.
const FreeVelocityRollColour kFreeVelocityRollColours[] = {
    {"bg-dark", 0xFF4C4C4Cu, &FreeVelocityRoll1024::bgDark},
    {"bg-light", 0xFF545454u, &FreeVelocityRoll1024::bgLight},
    {"col-inactive-color", 0xFF404040u, &FreeVelocityRoll1024::inactiveColour},
    {"lines-color", 0xFF404040u, &FreeVelocityRoll1024::linesColour},
    {"notes-color", 0xFF202020u, &FreeVelocityRoll1024::notesColour},
    {"hovered-note-color", 0xFFFFFFFFu, &FreeVelocityRoll1024::hoveredNoteColour},
    {"edited-note-color", 0xFFFFFFFFu, &FreeVelocityRoll1024::editedNoteColour},
    {"track-length-color", 0xFFFFFFFFu, &FreeVelocityRoll1024::trackLengthColour},
    {"playback-line-color", 0xFFFF4040u, &FreeVelocityRoll1024::playbackLineColour},
    {"pretty-alpha-color", 0xFFFFFFFFu, &FreeVelocityRoll1024::prettyAlphaColour},
    {"selected-note-pretty-alpha-color", 0xFFFFFFFFu, &FreeVelocityRoll1024::selectedPrettyAlphaColour},
};

// Flags and decimals take their described defaults from the instance passed in, so it must still
// hold its initial values when this runs.
AttributesDescription BuildFreeVelocityRollDescription(const FreeVelocityRoll1024& any)
{
    AttributesDescription description = WidgetDescription(any, "freevelocityroll");
    DeclareWidgetAttribute(description, "track-max-length",
                           FreeVelocityRollEntry<int32_t>(kAttributeInt, 32, &FreeVelocityRoll1024::maxLength),
                           XmlForm::kInteger, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
                               FreeVelocityRoll1024& lane = FreeVelocityRollOf(holder);
                               // Painted step by step: a length no GUI needs is refused.
                               lane.maxLength = XMLUtils::GetAttributeWithMax<int32_t>(
                                   "track-max-length", read.node, read.style, lane.maxLength,
                                   read.shared.numericConstants, freeroll::kMaxTrackLength);
                           });
    DeclareWidgetAttribute(description, "free-piano-roll",
                           FreeVelocityRollEntry<std::string>(kAttributeString, {}, &FreeVelocityRoll1024::rollName),
                           XmlForm::kText, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
                               if (read.Has("free-piano-roll"))
                                   FreeVelocityRollOf(holder).rollName = read.Text("free-piano-roll");
                           });
    for (const FreeVelocityRollColour& colour : kFreeVelocityRollColours) {
        // The lambdas outlive this loop, so they hold their own copy of the member pointer and of
        // the name.
        auto member = colour.member;
        DeclareWidgetAttribute(
            description, colour.name,
            FreeVelocityRollEntry<juce::Colour>(kAttributeColour, juce::Colour(colour.defaultArgb), member),
            XmlForm::kText, std::nullopt,
            [name = std::string(colour.name), member](AttributesHolder& holder, XmlAttributeReader& read) {
                if (const xml_tools::Attribute* attribute = read.Find(name))
                    FreeVelocityRollOf(holder).*member = AColour::ReadColourAttribute(attribute, read.shared);
            });
    }
    const std::pair<const char*, bool FreeVelocityRoll1024::*> flags[] = {
        {"notes-draw-circle", &FreeVelocityRoll1024::drawCircle}, {"pretty-alpha", &FreeVelocityRoll1024::prettyAlpha}};
    // Here the name and pointer are structured bindings, hence the captures with an initialiser,
    // which copy them into the lambda.
    for (const auto& [name, member] : flags) {
        const bool initial = any.*member;
        DeclareWidgetAttribute(description, name, FreeVelocityRollEntry<bool>(kAttributeBool, initial, member),
                               XmlForm::kConstantBool, std::nullopt,
                               [name = std::string(name), member = member](AttributesHolder& holder,
                                                                           XmlAttributeReader& read) {
                                   FreeVelocityRoll1024& lane = FreeVelocityRollOf(holder);
                                   // The current field value is the fallback, so a missing
                                   // attribute leaves the flag unchanged.
                                   lane.*member = read.ConstantBool(name, lane.*member, true);
                               });
    }
    const std::pair<const char*, float FreeVelocityRoll1024::*> decimals[] = {
        {"pretty-alpha-amount", &FreeVelocityRoll1024::prettyAlphaAmount},
        {"notes-height", &FreeVelocityRoll1024::notesHeight}};
    for (const auto& [name, member] : decimals) {
        const float initial = any.*member;
        DeclareWidgetAttribute(description, name, FreeVelocityRollEntry<float>(kAttributeDouble, initial, member),
                               XmlForm::kDecimal, std::nullopt,
                               [name = std::string(name), member = member](AttributesHolder& holder,
                                                                           XmlAttributeReader& read) {
                                   FreeVelocityRoll1024& lane = FreeVelocityRollOf(holder);
                                   lane.*member = read.Decimal(name, lane.*member);
                               });
    }
    return description;
}

// Length shared by two ranges: positive when they overlap, 0 when they touch, negative for a gap.
// 2..6 and 5..9 share 1.
float FreeVelocityRollOverlap(float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0); }

} // namespace

const std::vector<std::string>& FreeVelocityRoll1024::RoleNames()
{
    // A title's position is its role number, which ControllerAt and UpdateViewFromModel use as an
    // index; reordering the titles means changing the role constants as well.
    static const std::vector<std::string> names = {"IsRunning", "CurentPosition", "TrackLength"};
    return names;
}

FreeVelocityRoll1024::FreeVelocityRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, RoleNames(), paramIds, titles)
{
    // The lane owns the signal and registers a bare pointer to it, so the object must not be
    // replaced later.
    velocityRangeSignal = std::make_unique<DeclarativeUI::Signal<void(int, int)>>();
    RegisterSignal("SelectedVelocityRangeChanged", velocityRangeSignal.get());
}

FreeVelocityRoll1024::~FreeVelocityRoll() = default;

std::unique_ptr<SmartComponent> FreeVelocityRoll1024::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    auto lane = std::make_unique<FreeVelocityRoll1024>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                       parameters.paramTitles);
    // Kept for InitAfterAllGUILoaded, which looks up the roll through it; the context has to live
    // until then.
    lane->buildContext = &shared;
    XmlAttributeReader read(node, style, shared);
    // DescribeAttributes runs before ReadXml changes the lane. If this is the first lane, the
    // defaults are thus taken from untouched fields.
    lane->DescribeAttributes().ReadXml(*lane, read, kWidgetOwnSteps);
    return lane;
}

const AttributesDescription& FreeVelocityRoll1024::DescribeAttributes() const
{
    // Built on the first call, from whichever instance makes it, and shared by all lanes
    // afterwards.
    static const AttributesDescription description = BuildFreeVelocityRollDescription(*this);
    return description;
}

juce::Colour FreeVelocityRoll1024::GetNoteColour(float velocity) const
{
    // Full velocity gives a saturation factor of 0.3 + 0.7 = 1, so the note colour appears
    // unchanged there; softer notes turn greyer and darker.
    return freeroll::NoteColour(notesColour, velocity, 0.3f, 0.7f);
}

DeclarativeUI::IParameterController* FreeVelocityRoll1024::ControllerAt(size_t role) const
{
    return freeroll::RoleController(*this, role);
}

float FreeVelocityRoll1024::StepWidth() const
{
    // Pixels per step: 320 pixels over 32 steps give 10. A length of 0 or less gives 0 and avoids
    // the division.
    return maxLength <= 0 ? 0.0f : static_cast<float>(getWidth()) / static_cast<float>(maxLength);
}

float FreeVelocityRoll1024::HandleTop(uint8_t velocity)
{
    // Top of the handle as a fraction of the lane height, 0 at the top. Velocity 1 gives 0.95, 64
    // about 0.479 and 127 about 0.007. With a handle 0.05 high, velocity 1 just reaches the bottom
    // edge. HitTestBar and SelectInRectangle both build on this.
    return 0.95f - static_cast<float>(velocity - 1) * kFreeVelocityStep;
}

// ---- Listener side and linking

void FreeVelocityRoll1024::NotesChanged(const NoteList& notes)
{
    // A list from outside ends the edit in progress: painting returns to committed, and a mouseUp
    // coming next keeps this list instead of overwriting it with the working copy.
    isWorking = false;
    committed = notes;
    EmitVelocityRange(committed);
    repaint();
}

void FreeVelocityRoll1024::SelectionRangeChanged(const float told[2])
{
    // The range is stored without a call to SetSelectionRange, so being told of a range does not
    // send it out again.
    range[0] = told[0];
    range[1] = told[1];
    repaint();
}

void FreeVelocityRoll1024::InitAfterAllGUILoaded()
{
    // The roll is found by name once the whole GUI exists, so the lane may come before it in the
    // XML. Without a match the lane stays unlinked.
    if (FreePianoRoll1024* roll = FindFreePianoRoll(buildContext, rollName))
        LinkTo(*roll);
}

void FreeVelocityRoll1024::EmitVelocityRange(const NoteList& list)
{
    // With no note selected the signal carries 128 and -1. The lowest above the highest is how a
    // receiver can recognise an empty selection.
    int lowestVelocity = 128;
    int highestVelocity = -1;
    for (const freeroll::Note& note : list) {
        if (!note.IsSelected())
            continue;
        lowestVelocity = std::min<int>(lowestVelocity, note.velocity);
        highestVelocity = std::max<int>(highestVelocity, note.velocity);
    }
    (*velocityRangeSignal)(lowestVelocity, highestVelocity);
}

// ---- Model

void FreeVelocityRoll1024::RepaintStrip(float step)
{
    repaint(freeroll::StripArea(step, StepWidth(), GetScale(), getHeight()));
}

void FreeVelocityRoll1024::UpdateViewFromModel(int32_t paramId)
{
    // paramList holds -1 for roles without a parameter, so a search for -1 could match such a
    // role.
    if (paramId == -1)
        return;
    const auto found = std::find(paramList.begin(), paramList.end(), paramId);
    if (found == paramList.end())
        return;
    // Position in the parameter list and role number are the same thing.
    const size_t role = static_cast<size_t>(found - paramList.begin());
    DeclarativeUI::IParameterController* controller = ControllerAt(role);
    if (controller == nullptr)
        return;
    if (role == kIsRunning) {
        const bool now = controller->GetValue() >= 0.5f;
        if (now != running) {
            running = now;
            // The marker is painted while running alone, so both starting and stopping change the
            // strip at its present place.
            RepaintStrip(playbackPosition);
        }
    } else if (role == kCurrentPosition) {
        // The parameter gives a fraction of the full length: 0.5 of 32 steps is step 16.
        const float now = controller->GetValue() * static_cast<float>(maxLength);
        if (now != playbackPosition) {
            // Repainted before and after the change: the first call clears the marker from its old
            // place, the second draws it at the new one.
            RepaintStrip(playbackPosition);
            playbackPosition = now;
            RepaintStrip(playbackPosition);
        }
    } else if (role == kTrackLength) {
        // The item index counts from 0, the length from 1: item 15 means 16 steps.
        const int32_t now = controller->GetItemIndex() + 1;
        if (now != trackLength) {
            // Needs the old length, so the area is worked out before trackLength is overwritten.
            const juce::Rectangle<int> area =
                freeroll::TrackLengthChangeArea(trackLength, now, StepWidth(), GetScale(), getHeight());
            trackLength = now;
            repaint(area);
        }
    }
}

// ---- Operations

int32_t FreeVelocityRoll1024::HitTestBar(float x, float y) const
{
    // Searches the committed list, so the index returned belongs to committed. Selected and other
    // notes are tracked apart, and a selected hit wins even if an unselected note starts nearer to
    // the pointer.
    const float c = StepWidth();
    const float height = static_cast<float>(getHeight());
    int32_t bestSelected = -1;
    int32_t bestOther = -1;
    float selectedDistance = 0.0f;
    float otherDistance = 0.0f;
    for (uint32_t i = 0; i < committed.count; ++i) {
        const freeroll::Note& note = committed[i];
        const float left = note.start * c;
        const float top = HandleTop(note.velocity) * height;
        // Only the handle counts, a band 5% of the lane high over the note's length. The right end
        // is excluded, so of two touching notes the later one is hit at their border.
        if (x < left || x >= note.End() * c || y < top || y > top + 0.05f * height)
            continue;
        // The nearest start to the left wins, which among overlapping notes is the one starting
        // last. On a tie the earlier index stays.
        const float distance = x - left;
        int32_t& best = note.IsSelected() ? bestSelected : bestOther;
        float& bestDistance = note.IsSelected() ? selectedDistance : otherDistance;
        // The test for a negative index is needed because both distances start at 0, and no first
        // hit could be below that.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return bestSelected >= 0 ? bestSelected : bestOther;
}

void FreeVelocityRoll1024::SelectInRectangle(float x, float y, float w, float h)
{
    // x and w are in steps, y and h fractions of the height. A note is tested by a small square at
    // its start, 0.05 steps wide, and not along its whole bar. The selection is set anew on each
    // call, so a note the rectangle leaves is deselected, and a rectangle without width or height
    // selects nothing.
    for (freeroll::Note& note : working) {
        const float top = HandleTop(note.velocity);
        const bool inside = FreeVelocityRollOverlap(note.start, note.start + 0.05f, x, x + w) > 0.0f
                            && FreeVelocityRollOverlap(top, top + 0.05f, y, y + h) > 0.0f;
        if (inside)
            note.flags |= freeroll::kSelected;
        else
            note.flags &= static_cast<uint8_t>(~freeroll::kSelected);
    }
    // Told in whole steps: a band from 1.4 to 3.7 gives 1 to 4.
    range[0] = std::round(x);
    range[1] = std::round(x + w);
    SetSelectionRange(range);
    EmitVelocityRange(working);
    repaint();
}

void FreeVelocityRoll1024::DrawVelocityBar(float start, float length, float velocity, float stepWidth,
                                           juce::Graphics& g, bool selected, bool hovered) const
{
    // Velocity is 0..1 here. With a lane 100 high and h = 10, the line lies at 5 for velocity 1
    // and at 95 for velocity 0, so half the dot's size stays free at both ends.
    const float height = static_cast<float>(getHeight());
    const float h = notesHeight * GetScale();
    const float w = length * stepWidth;
    const float x = start * stepWidth;
    const float thickness = selected ? 2.0f : 1.0f;
    // The bar's line; the dot is drawn from it too.
    const float y = static_cast<float>(static_cast<int>((height - h) * (1.0f - velocity) + h / 2.0f));
    // A note no wider than the dot gets no line or shading; with drawCircle set the dot still
    // shows it.
    if (w > h) {
        if (prettyAlpha) {
            const juce::Colour base = selected ? selectedPrettyAlphaColour : prettyAlphaColour;
            // Clamped before the cast, as an amount outside 0..1 would not fit the byte.
            const auto alpha = static_cast<uint8_t>(std::clamp(prettyAlphaAmount, 0.0f, 1.0f) * 255.0f);
            // The gradient spans the lane and not the bar: it is strongest at the top edge and
            // gone at 90% of the height, so louder notes get a stronger shade.
            g.setGradientFill(juce::ColourGradient(base.withAlpha(alpha), 0.0f, 0.0f, base.withAlpha(uint8_t(0)), 0.0f,
                                                   0.9f * height, false));
            g.fillRect(x, y, w, height);
        }
        g.setColour(hovered ? hoveredNoteColour : editedNoteColour);
        // The line begins behind the dot, so it does not run through an unfilled one.
        const float from = drawCircle ? x + h : x;
        g.fillRect(from, y, x + w - from, thickness);
    }
    if (drawCircle) {
        juce::Colour colour = GetNoteColour(velocity);
        if (hovered)
            colour = colour.withBrightness(colour.getBrightness() + 0.5f);
        g.setColour(colour);
        const juce::Rectangle<float> dot(x, y, h, h);
        if (selected)
            g.fillEllipse(dot);
        g.drawEllipse(dot, thickness);
    }
    g.setColour(notesColour);
}

// ---- Painting

void FreeVelocityRoll1024::PaintDrawables(juce::Graphics& g)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (maxLength <= 0)
        return;
    const float sw = StepWidth();
    const float s = GetScale();
    // 32 steps give 8 shaded groups; below 4 steps the group count would be 0 and the width a
    // division by zero.
    if (maxLength >= 4) {
        const int32_t groups = maxLength / 4;
        const float groupWidth = width / static_cast<float>(groups);
        for (int32_t group = 0; group < groups; ++group) {
            g.setColour(group % 2 == 0 ? bgDark : bgLight);
            g.fillRect(static_cast<float>(group) * groupWidth, 0.0f, groupWidth, height);
        }
    }
    g.setColour(linesColour);
    if (height > 0.0f)
        for (int32_t i = 0; i < maxLength; ++i)
            g.fillRect(static_cast<float>(static_cast<int>(static_cast<float>(i) * sw + 0.5f)), 0.0f, 1.0f, height);
    // During a mouse gesture the edit is shown before it is committed.
    const NoteList& shown = isWorking ? working : committed;
    // Draws the notes a predicate picks. Each note fits exactly one of the three passes, and the
    // later ones cover the earlier, so selected notes lie over plain ones and a hovered note on
    // top. Velocity is passed as (velocity - 1) / 127, which gives 0 for velocity 1.
    const auto pass = [&](auto wanted) {
        for (const freeroll::Note& note : shown) {
            const bool selected = note.IsSelected();
            const bool hoveredNote = (note.flags & freeroll::kHovered) != 0;
            if (wanted(selected, hoveredNote))
                DrawVelocityBar(note.start, note.length, static_cast<float>(note.velocity - 1) / 127.0f, sw, g,
                                selected, hoveredNote);
        }
    };
    pass([](bool selected, bool hoveredNote) { return !selected && !hoveredNote; });
    pass([](bool selected, bool hoveredNote) { return selected && !hoveredNote; });
    pass([](bool, bool hoveredNote) { return hoveredNote; });
    // When the track fills the lane its end falls on the right edge, outside the visible pixels,
    // so the line moves in by 2 scaled pixels.
    float x = static_cast<float>(trackLength) * sw;
    if (x == width)
        x -= 2.0f * s;
    g.setColour(trackLengthColour);
    g.fillRect(static_cast<float>(static_cast<int>(x)), 0.0f, 1.0f, height);
    g.setColour(inactiveColour);
    g.fillRect(x + 1.0f, 0.0f, width - x - 1.0f, height);
    if (running) {
        g.setColour(playbackLineColour);
        g.fillRect(static_cast<float>(static_cast<int>(playbackPosition * sw)), 0.0f, 1.0f, height);
    }
    // The band is kept in steps and height fractions, the units SelectInRectangle takes, and
    // becomes pixels here.
    if (rubberBand) {
        g.setColour(juce::Colours::white);
        g.drawRect(band[0] * sw, band[1] * height, band[2] * sw, band[3] * height, 2.0f);
    }
}

// ---- Mouse

void FreeVelocityRoll1024::mouseMove(const juce::MouseEvent& e)
{
    // The old hover mark goes first, so at most one note carries it after the hit test. The flags
    // are changed in committed and then copied, so working starts out equal to it.
    committed.ClearFlags(freeroll::kHighlighted | freeroll::kHovered);
    const int32_t note = HitTestBar(e.position.x, e.position.y);
    if (note >= 0) {
        committed[static_cast<uint32_t>(note)].flags |= freeroll::kHighlighted | freeroll::kHovered;
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    } else {
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    working = committed;
    PushWorkingNotes(working);
    isWorking = true;
    repaint();
}

// mouseUp does not use its event, so leaving the lane can settle the gesture in the same way.
void FreeVelocityRoll1024::mouseExit(const juce::MouseEvent& e) { mouseUp(e); }

void FreeVelocityRoll1024::mouseDown(const juce::MouseEvent& e)
{
    const int32_t hit = HitTestBar(e.position.x, e.position.y);
    isWorking = true;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // The press point is kept in steps and height fraction, as the fixed corner of a selection
    // rectangle; an empty lane gives 0.
    downStep = width > 0.0f ? e.position.x / width * static_cast<float>(maxLength) : 0.0f;
    downFraction = height > 0.0f ? e.position.y / height : 0.0f;
    // Three cases: empty ground clears the selection and starts a rubber band, a selected note
    // keeps the whole selection so that it can be dragged together, and any other note becomes the
    // sole selection.
    if (hit < 0) {
        committed.ClearFlags(0xFF);
        range[0] = range[1] = std::round(downStep);
        SetSelectionRange(range);
        rubberBand = true;
    } else if (committed[static_cast<uint32_t>(hit)].IsSelected()) {
        committed.ClearFlags(freeroll::kHighlighted | freeroll::kHovered);
    } else {
        committed.ClearFlags(0xFF);
        freeroll::Note& note = committed[static_cast<uint32_t>(hit)];
        note.flags = freeroll::kSelected;
        // Widened to whole steps: a note from 1.5 to 3.5 gives the range 1 to 4.
        range[0] = std::floor(note.start);
        range[1] = std::ceil(note.End());
        SetSelectionRange(range);
    }
    // Copied after the flags are settled, as the drag and the listeners work from this state.
    working = committed;
    PushWorkingNotes(working);
    repaint();
    EmitVelocityRange(working);
}

void FreeVelocityRoll1024::mouseDrag(const juce::MouseEvent& e)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (width <= 0.0f || height <= 0.0f)
        return;
    if (rubberBand) {
        const float x = e.position.x / width * static_cast<float>(maxLength);
        const float y = e.position.y / height;
        // Smaller corner and absolute size, so the band can be pulled in any direction from the
        // press point.
        band[0] = std::min(downStep, x);
        band[1] = std::min(downFraction, y);
        band[2] = std::abs(x - downStep);
        band[3] = std::abs(y - downFraction);
        SelectInRectangle(band[0], band[1], band[2], band[3]);
    } else {
        // Starts again from committed on each event because the distance is measured from the
        // press. Adding to the last working copy would count it several times, and notes held at a
        // limit could not return to their old spacing.
        working = committed;
        const float pixels = std::round(e.position.y - e.mouseDownPosition.y);
        // Upwards is negative in y, hence the minus sign. In a lane 120 high, 12 pixels up give 12
        // x 133.68 / 120 = 13.4, cut to 13.
        const int d = static_cast<int>(-pixels * kFreeVelocityPerHeight / height);
        // Each selected note is limited on its own: 120 + 13 stops at 127 while 60 goes to 73. The
        // lower limit is 1, as a MIDI note-on of velocity 0 means note-off.
        for (freeroll::Note& note : working)
            if (note.IsSelected())
                note.velocity = static_cast<uint8_t>(std::clamp(note.velocity + d, 1, 127));
        EmitVelocityRange(working);
    }
    PushWorkingNotes(working);
    repaint();
}

void FreeVelocityRoll1024::mouseUp(const juce::MouseEvent&)
{
    // NotesChanged may have cleared isWorking during the gesture; then the list it brought stays.
    if (isWorking)
        committed = working;
    rubberBand = false;
    // The lane passes itself along as the sender of the change. With no linked roll the edit stays
    // in the lane's own list.
    if (FreePianoRoll1024* roll = GetLinkedRoll())
        roll->CommitFromListener(committed, this);
    isWorking = false;
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
