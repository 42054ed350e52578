/*
 * Shows a strip of piano keys on which a zone of notes, a root note and two fades are edited with
 * the mouse, or which is played like a keyboard. Attributes are read and checked first, and the
 * constructor then maps roles to parameter ids, with -1 for a role that is not bound. Mouse edits
 * write parameters; UpdateViewFromModel turns parameter values back into the note members that
 * painting and hit testing use. Key rectangles are computed on resize, and the root marker, the
 * painting and KeyAtX depend on them. Painting relies on clipping: what is drawn first is cut out
 * of the clip and survives later fills.
 */
#include "duvezezorizido/src/widgets/selectors/KeyboardSelector.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The source the widget's own errors name.
constexpr const char* kErrorSource = "duvezezorizido/src/widgets/KeyboardSelector";

// The constructor reads paramList by role index, so the order here has to match the values of
// Role.
const std::vector<std::string> kSelectorRoles = {"FirstNote", "LastNote", "RootNote",
                                                 "LowFading", "HighFading", "NotePressed"};

constexpr float kNoteStep = 1.0f / 127.0f;
// Part of the widget's height above the keys where the fades are edited.
constexpr float kFadeStripRatio = 0.2f;
// How far around the root marker a press still grabs it, in pixels.
constexpr int kRootMarkerReach = 5;

// From a white key to the first black key at or after it, and from a black
// key to the next, in white-key widths, by the note's place in the octave.
float SelectorCentreStep(int note)
{
    // Steps from a white key count from its left edge, steps from a black key from its centre.
    // From note 0 the black centres fall at 0.95, 2.05, 3.9, 5.0 and 6.1 white widths, and the
    // next octave's first at 7.95. The five black-to-black steps add up to exactly 7, so the
    // positions do not drift from octave to octave.
    switch (note % 12) {
    case 0: return 0.95f;
    case 1: return 1.1f;
    case 2: return 1.05f;
    case 3: return 1.85f;
    case 4: return 1.9f;
    case 5: return 0.9f;
    case 6: return 1.1f;
    case 7: return 1.0f;
    case 8: return 1.1f;
    case 9: return 1.1f;
    case 10: return 1.85f;
    default: return 1.95f;
    }
}

// The next black key after a note.
int SelectorNextBlack(int note)
{
    // Starts one past the note, so a black key never returns itself. The loop takes three tries at
    // most (3 to 6), but the result can lie beyond the last key, which the caller has to check
    // before using it as an index.
    int next = note + 1;
    while (!KeyboardSelector::IsBlack(next))
        ++next;
    return next;
}

juce::Colour SelectorColour(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                            DeclarativeUI::SShared& shared, juce::Colour fallback)
{
    return AColour::ReadColourAttributeOrDefault(name, node, style, fallback, shared);
}

} // namespace

// The second modulo brings negative notes into 0 to 11 as well: -2 gives 10, a black key, where a
// plain % would give -2 and count as white.
bool KeyboardSelector::IsBlack(int note)
{
    switch (((note % 12) + 12) % 12) {
    case 1: case 3: case 6: case 8: case 10:
        return true;
    default:
        return false;
    }
}

// Reads and checks the attributes before a widget exists. Several defaults are built from
// attributes read earlier, so the order of the reads matters: the pressed colours need the plain
// ones, fadingBar needs fading and hideWhenAllAvailable needs isRealKeyboard.
KeyboardSelectorAttributes KeyboardSelector::ReadAttributes(const xml_tools::Node* node, const std::string& name,
                                                            DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    KeyboardSelectorAttributes a;
    a.keyCount = static_cast<uint8_t>(
        XMLUtils::GetRequiredAttributeWithMax<uint32_t>("nb-keys", node, style, constants, name, 128u));
    a.firstKey = static_cast<uint8_t>(
        XMLUtils::GetAttributeWithMax<uint32_t>("first-key", node, style, 0u, constants, 127u));
    a.blackHeight = static_cast<float>(
        XMLUtils::GetAttributeWithMax<double>("black-height", node, style, 0.5, constants, 1.0));
    a.blackWidth = static_cast<float>(
        XMLUtils::GetAttributeWithMax<double>("black-width", node, style, 0.7, constants, 1.0));
    a.blackInset = XMLUtils::GetAttributeWithMax<int32_t>("black-h-reduc", node, style, 1, constants, 255);
    a.fillBlackNotes = GetNodeAttributeAsBool("fill-black-notes", node, style, true, constants);
    a.blackActiveContour = GetNodeAttributeAsBool("black-active-contour", node, style, true, constants);
    a.whiteInactive = AColour::ReadRequiredColourAttribute("white-inactive", node, style, shared, name);
    a.whiteActive = AColour::ReadRequiredColourAttribute("white-active", node, style, shared, name);
    a.blackInactive = AColour::ReadRequiredColourAttribute("black-inactive", node, style, shared, name);
    a.blackActive = AColour::ReadRequiredColourAttribute("black-active", node, style, shared, name);
    // A pressed key without its own colour lies between the two states, 70 percent towards active
    // inside the zone and 30 percent outside, so it differs from both unpressed colours when those
    // differ.
    a.whitePressedActive = SelectorColour("white-pressed-active", node, style, shared,
                                          a.whiteInactive.interpolatedWith(a.whiteActive, 0.7f));
    a.whitePressedInactive = SelectorColour("white-pressed-inactive", node, style, shared,
                                            a.whiteInactive.interpolatedWith(a.whiteActive, 0.3f));
    a.blackPressedActive = SelectorColour("black-pressed-active", node, style, shared,
                                          a.blackInactive.interpolatedWith(a.blackActive, 0.7f));
    a.blackPressedInactive = SelectorColour("black-pressed-inactive", node, style, shared,
                                            a.blackInactive.interpolatedWith(a.blackActive, 0.3f));
    // The root colours default to the opposite white state, so the marker stands out from the
    // white key beneath it.
    a.rootInactive = SelectorColour("root-inactive", node, style, shared, a.whiteActive);
    a.rootActive = SelectorColour("root-active", node, style, shared, a.whiteInactive);
    // A value of zero means no special border; PaintWhiteKeys then draws the usual dividing line
    // at the C keys too.
    a.cBorder = SelectorColour("c-border-color", node, style, shared, juce::Colour(0u));
    // The alpha byte is 0, so fades stay invisible until a colour is given, and the bar inherits
    // that.
    a.fading = SelectorColour("fading-color", node, style, shared, juce::Colour(0x00FFFFFFu));
    a.fadingBar = SelectorColour("fading-bar-color", node, style, shared, a.fading);
    a.isRealKeyboard = GetNodeAttributeAsBool("is-real-kbd", node, style, false, constants);
    a.hideWhenAllAvailable =
        GetNodeAttributeAsBool("dontDisplayIfAllRangeAvailable", node, style, a.isRealKeyboard, constants);
    a.mouseInteraction = GetNodeAttributeAsBool("selector-mouse-interaction", node, style, true, constants);
    a.constantSpacedNotes = GetNodeAttributeAsBool("constant-spaced-notes", node, style, false, constants);
    // White keys at both ends let the layout start at a white key's left edge and fill the width
    // with whole white keys. For example 49 keys from 36 end at 84, which is white.
    if (IsBlack(a.firstKey))
        THROW_CEXCEPTION_AT(name + ": first key must be white", kErrorSource, __LINE__);
    if (IsBlack(static_cast<uint8_t>(a.firstKey + a.keyCount - 1)))
        THROW_CEXCEPTION_AT(name + ": last key must be white", kErrorSource, __LINE__);
    // The sum is computed as int, so it does not wrap: 100 + 30 = 130 is rejected, while 0 + 128
    // is the largest range allowed.
    if (a.firstKey + a.keyCount > 128)
        THROW_CEXCEPTION_AT(name + ": keys must be in [0,127]", kErrorSource, __LINE__);
    return a;
}

KeyboardSelector::KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                                   const KeyboardSelectorAttributes& attributes)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, kSelectorRoles, paramIds, titles),
      KeyboardSelectorAttributes(attributes)
{
    // Copied once so that a role's id, or -1 when it is unbound, can be looked up directly by the
    // rest of the class.
    for (size_t role = 0; role < kRoleCount; ++role)
        roleIds[role] = paramList[role];
    for (int note = firstKey; note < firstKey + keyCount; ++note)
        if (!IsBlack(note))
            ++whiteKeyCount;

    RegisterSignal("ActiveZoneDragged", &activeZoneDragged);
    RegisterSignal("RootNoteDragged", &rootNoteDragged);
    RegisterSlot<void(int, int)>("SetActiveZone", [this](int first, int last) { SetActiveZone(first, last); });
    // A single note is a zone whose two ends are the same.
    RegisterSlot<void(int)>("SetActiveNote", [this](int note) { SetActiveZone(note, note); });
    // Only the plain colour changes here. Pressed colours that were mixed from it in
    // ReadAttributes keep their values.
    RegisterSlot<void(const std::string&)>("SetBlackActiveColor", [this](const std::string& text) {
        blackActive = juce::Colour(ParseHexColour(text));
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetWhiteActiveColor", [this](const std::string& text) {
        whiteActive = juce::Colour(ParseHexColour(text));
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetAllPressedColor", [this](const std::string& text) {
        const juce::Colour colour(ParseHexColour(text));
        whitePressedActive = whitePressedInactive = blackPressedActive = blackPressedInactive = colour;
        repaint();
    });

    // Playing writes to the NotePressed id plus a key offset, so without that id there is nothing
    // valid to write to.
    if (isRealKeyboard && roleIds[kNotePressed] == -1)
        THROW_CEXCEPTION_AT(name + ": Can't be real kbd if no note linked", kErrorSource, __LINE__);
    // The fade code tests one of the two ids and then reads both, so one fade alone must not get
    // past this point.
    if ((roleIds[kLowFading] == -1) != (roleIds[kHighFading] == -1))
        THROW_CEXCEPTION_AT(name + ": You need to provide both 2 fading parameters or none", kErrorSource,
                            __LINE__);
    if (roleIds[kLowFading] != -1)
        fadeStripRatio = kFadeStripRatio;
    if (roleIds[kNotePressed] != -1) {
        // The ids following NotePressed belong to the other keys, one id per key in note order.
        // With id 200 and 49 keys the block is 200 to 248.
        if (paramIds.empty() || paramIds.back() != roleIds[kNotePressed]
            || (!titles.empty() && titles.back() != "NotePressed"))
            THROW_CEXCEPTION_AT(name + ": NotePressed must be the last parameter.", kErrorSource, __LINE__);
        std::vector<int32_t> keyIds;
        // Starts at 1 because the first key's id is NotePressed itself, already in the parameter
        // list given to the base class.
        for (int k = 1; k < keyCount; ++k)
            keyIds.push_back(roleIds[kNotePressed] + k);
        if (!keyIds.empty())
            InitParameterControllers(keyIds);
    }
}

std::unique_ptr<KeyboardSelector> KeyboardSelector::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const KeyboardSelectorAttributes attributes = ReadAttributes(node, name, shared);
    auto selector = std::make_unique<KeyboardSelector>(name, parameters.generator, parameters.paramIds,
                                                       parameters.paramTitles, attributes);
    // This pairing is checked here and not in the constructor, so the zone code still tests the
    // two ids separately.
    if ((selector->RoleId(kFirstNote) == -1) != (selector->RoleId(kLastNote) == -1))
        THROW_CEXCEPTION_AT(name + ": KeyboardSelector require both FirstNote and LastNote parameters, or none of them.",
                            kErrorSource, __LINE__);
    return selector;
}

// Inverse of the n * kNoteStep used for writing. Scaling by 128 and not 127 puts the product
// slightly above the whole number, so truncation cannot lose a note: 60 is stored as 0.4724,
// becomes 60.47 and reads as 60. A value of 1 gives 128 and is clamped to 127.
int KeyboardSelector::NoteOf(float value)
{
    return std::clamp(static_cast<int>(value * 128.0f), 0, 127);
}

// An unbound role reads as 0.
float KeyboardSelector::ValueOf(Role role)
{
    return roleIds[role] == -1 ? 0.0f : GetParameterController(roleIds[role]).GetValue();
}

// ---- Model

void KeyboardSelector::SetActiveZone(int first, int last)
{
    // The casts wrap before the range test: -1 becomes 255, which is out of range and turns into
    // 127 as first note or 0 as last note. SetActiveZone(-1, -1) on the widget's own zone
    // therefore stores 127 and 0, where first lies above last and no note is inside.
    const auto firstByte = static_cast<uint8_t>(first), lastByte = static_cast<uint8_t>(last);
    const uint8_t newFirst = firstByte <= 127 ? firstByte : 127;
    const uint8_t newLast = lastByte <= 127 ? lastByte : 0;
    // Without the parameters the zone is the widget's own.
    if (roleIds[kFirstNote] == -1) {
        firstNote = newFirst;
        lastNote = newLast;
    } else {
        // With bound parameters the members are left alone here; ApplyFirstNote and ApplyLastNote
        // set them from the parameter values.
        SetParamValueById(roleIds[kFirstNote], newFirst * kNoteStep, true);
        SetParamValueById(roleIds[kLastNote], newLast * kNoteStep, true);
    }
    repaint();
}

// Takes over a new first note and keeps the zone in order by pushing the last note along: in a
// zone of 40 to 60, a first note of 70 also sets the last note parameter to 70. An unbound last
// note counts as 128, above any first note.
void KeyboardSelector::ApplyFirstNote(float value)
{
    const int d = NoteOf(value);
    const int e = roleIds[kLastNote] != -1 ? NoteOf(ValueOf(kLastNote)) : 128;
    firstNote = static_cast<uint8_t>(d);
    if (e < d && roleIds[kLastNote] != -1)
        SetParamValueById(roleIds[kLastNote], value, true);
    // Fades are stored as lengths from the zone's ends, so both inner notes are worked out again.
    // The low one goes first: when the fades collide, the fade at the end that moved is the one to
    // be shortened.
    ApplyLowFading();
    ApplyHighFading();
}

// Mirror of ApplyFirstNote: a last note below the first pulls the first down to it, and the high
// fade is adjusted before the low one.
void KeyboardSelector::ApplyLastNote(float value)
{
    const int d = roleIds[kFirstNote] != -1 ? NoteOf(ValueOf(kFirstNote)) : 0;
    const int e = NoteOf(value);
    lastNote = static_cast<uint8_t>(e);
    if (e < d && roleIds[kFirstNote] != -1)
        SetParamValueById(roleIds[kFirstNote], value, true);
    ApplyHighFading();
    ApplyLowFading();
}

// Finds the note where the low fade ends. Here the low fade gives way if the two overlap;
// ApplyHighFading settles the same conflict the other way round.
void KeyboardSelector::ApplyLowFading()
{
    if (roleIds[kLowFading] == -1)
        return;
    const int d = roleIds[kFirstNote] != -1 ? NoteOf(ValueOf(kFirstNote)) : 0;
    const int e = roleIds[kLastNote] != -1 ? NoteOf(ValueOf(kLastNote)) : 128;
    const int f = d + NoteOf(ValueOf(kLowFading));
    const int g = e - NoteOf(ValueOf(kHighFading));
    lowFadeNote = static_cast<uint8_t>(std::clamp(f, 0, 255));
    // In a zone of 40 to 60 with a low fade of 15 and a high fade of 10, f is 55 and g is 50. The
    // low fade then stops at 50 and its parameter is cut to 10 notes.
    if (g < f) {
        lowFadeNote = static_cast<uint8_t>(std::clamp(g, 0, 255));
        SetParamValueById(roleIds[kLowFading], (g - d) * kNoteStep, false);
    }
    if (f < d) {
        lowFadeNote = firstNote;
        SetParamValueById(roleIds[kLowFading], 0.0, false);
    }
}

// Finds the note where the high fade begins. For the zone 40 to 60 with fades of 15 and 10 it
// keeps the low fade's 55 and cuts the high fade to 60 - 55 = 5 notes.
void KeyboardSelector::ApplyHighFading()
{
    if (roleIds[kHighFading] == -1)
        return;
    const int d = roleIds[kFirstNote] != -1 ? NoteOf(ValueOf(kFirstNote)) : 0;
    const int e = roleIds[kLastNote] != -1 ? NoteOf(ValueOf(kLastNote)) : 128;
    const int f = d + NoteOf(ValueOf(kLowFading));
    const int g = e - NoteOf(ValueOf(kHighFading));
    highFadeNote = static_cast<uint8_t>(std::clamp(g, 0, 255));
    if (g < f) {
        highFadeNote = static_cast<uint8_t>(std::clamp(f, 0, 255));
        SetParamValueById(roleIds[kHighFading], (e - f) * kNoteStep, false);
    }
    if (e < g) {
        highFadeNote = lastNote;
        SetParamValueById(roleIds[kHighFading], 0.0, false);
    }
}

// Brings the members in line with one parameter, or with the bound ones in turn when paramId is
// -1.
void KeyboardSelector::UpdateViewFromModel(int32_t paramId)
{
    // Applying a parameter can write parameters, which may lead back here. A repeated call for the
    // same id is dropped, while one for another id, such as the last note pushed by the first,
    // still goes through.
    if (paramId != -1 && paramId == updateGuard)
        return;
    // Restored on every way out, so a throwing update cannot block later ones.
    const juce::ScopedValueSetter<int32_t> guard(updateGuard, paramId);
    // An unbound role never matches, not even in a full refresh, where paramId is -1 just like the
    // role's id.
    const auto is = [&](Role role) { return roleIds[role] != -1 && (paramId == roleIds[role] || paramId == -1); };
    if (is(kFirstNote))
        ApplyFirstNote(ValueOf(kFirstNote));
    if (is(kLastNote))
        ApplyLastNote(ValueOf(kLastNote));
    if (is(kRootNote)) {
        rootNote = static_cast<uint8_t>(NoteOf(ValueOf(kRootNote)));
        ComputeRootMarkerRect();
    }
    if (is(kLowFading))
        ApplyLowFading();
    if (is(kHighFading))
        ApplyHighFading();
    const int32_t pressedId = roleIds[kNotePressed];
    if (pressedId != -1) {
        // Key k has the id pressedId + k and the note firstKey + k; a value above 0 counts as
        // down.
        for (int k = 0; k < keyCount; ++k)
            if (paramId == pressedId + k || paramId == -1) {
                const int note = firstKey + k;
                pressed.set(static_cast<size_t>(note), GetParameterController(pressedId + k).GetValue() > 0.0f);
            }
    }
    repaint();
}

// ---- Geometry

void KeyboardSelector::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The key rectangles come first because the root marker is placed from them.
    ComputeKeyRects();
    ComputeRootMarkerRect();
    repaint();
}

void KeyboardSelector::ComputeKeyRects()
{
    // Notes outside the key range keep an empty rectangle.
    keyRects.fill({});
    const float width = static_cast<float>(getWidth());
    const float area = (1.0f - fadeStripRatio) * static_cast<float>(getHeight());
    // Leaves before the divisions by the number of keys.
    if (keyCount == 0)
        return;
    if (constantSpacedNotes) {
        // Rounding outwards to whole pixels can make neighbours overlap: at 8.33 pixels a key, the
        // first covers 0 to 9 and the second 8 to 17.
        const float w = width / keyCount;
        for (int i = 0; i < keyCount; ++i)
            keyRects[static_cast<size_t>(firstKey + i)] =
                juce::Rectangle<float>(i * w, 0.0f, w, area).getSmallestIntegerContainer();
        whiteKeyWidth = w;
        return;
    }
    const float w = whiteKeyCount > 0 ? width / whiteKeyCount : 0.0f;
    whiteKeyWidth = w;
    float x = 0.0f;
    int previous = -1;
    int edge = 0;
    for (int note = firstKey; note <= LastKey(); ++note) {
        if (IsBlack(note))
            continue;
        juce::Rectangle<int> key = juce::Rectangle<float>(x, 0.0f, w - 1.0f, area).getSmallestIntegerContainer();
        if (previous == -1) {
            edge = key.getX();
        } else {
            // At a key width of 10.5 the second key ends at 20 and the third starts at 21, a gap
            // of 1. With the first key at 0, the third key's left edge moves back to 20 while its
            // right edge stays.
            const int gap = key.getX() - keyRects[static_cast<size_t>(previous)].getRight();
            // The white keys touch: a wider gap than the first key's offset closes.
            if (edge != 1 && gap > edge)
                key.setLeft(key.getX() - (gap - edge));
        }
        keyRects[static_cast<size_t>(note)] = key;
        previous = note;
        x += w;
    }
    // The black width is cut to whole pixels so that black keys come out evenly, whereas the
    // centres below add up unrounded.
    const float blackW = static_cast<float>(static_cast<int>(w * blackWidth));
    float centre = 0.0f;
    int from = firstKey;
    // Walks from black key to black key, starting at the white first key's left edge. With white
    // keys 20 pixels wide and a range starting at C, the first centres are 19 and 19 + 22 = 41.
    while (true) {
        const int next = SelectorNextBlack(from);
        centre += SelectorCentreStep(from) * w;
        // Tested before the rectangle is stored, since the next black key may lie past the range.
        if (next > LastKey())
            break;
        keyRects[static_cast<size_t>(next)] =
            juce::Rectangle<float>(centre - blackW / 2.0f, 0.0f, blackW, area * blackHeight)
                .getSmallestIntegerContainer();
        from = next;
    }
}

// The marker is 0.7 of a white key wide and 15 percent of the key area high. It stays empty, and
// so cannot be grabbed, when no root is bound or the root is outside the keys.
void KeyboardSelector::ComputeRootMarkerRect()
{
    rootMarker = {};
    if (roleIds[kRootNote] == -1 || rootNote < firstKey || rootNote > LastKey() || whiteKeyCount == 0)
        return;
    const float o = (1.0f - fadeStripRatio) * static_cast<float>(getHeight());
    const float r = 0.15f * o;
    const float markerW = 0.7f * static_cast<float>(getWidth()) / whiteKeyCount;
    const juce::Rectangle<int>& key = keyRects[rootNote];
    int cx = key.getX() + key.getWidth() / 2;
    float y = 0.0f;
    // Black keys longer than half the area leave little white below them, so the marker moves up
    // beside them. A height of exactly 0.5 still takes the other branch.
    if (blackHeight > 0.5f) {
        y = (fadeStripRatio * o + blackHeight * o - r) * 0.5f;
        // Up there a white key is visible only between its neighbours, so the marker is centred on
        // that gap and not on the key's full width. At the ends of the range the widget's edge
        // stands in for the missing neighbour.
        if (!IsBlack(rootNote)) {
            const int left = rootNote > firstKey ? keyRects[static_cast<size_t>(rootNote - 1)].getRight() : 0;
            const int right = rootNote < LastKey() ? keyRects[static_cast<size_t>(rootNote + 1)].getX() : getWidth();
            cx = (left + right) / 2;
        }
    } else {
        // Centred in the white part below the black keys: with an area of 100 and a black height
        // of 0.5, the height is 15 and y is 17.5 + 50 = 67.5.
        y = ((1.0f - blackHeight) * o - r) * 0.5f + blackHeight * o;
    }
    rootMarker = juce::Rectangle<float>(cx - markerW / 2.0f, y, markerW, r).getSmallestIntegerContainer();
}

// Binary search over the right edges, which must not decrease from note to note. Only x counts, so
// a press low on a white key still finds the black key above it. Left of the keys it gives the
// first key.
int KeyboardSelector::KeyAtX(float x) const
{
    int low = firstKey, high = LastKey() + 1; // first with right edge >= x in [low, high)
    while (low < high) {
        const int middle = (low + high) / 2;
        if (static_cast<float>(keyRects[static_cast<size_t>(middle)].getRight()) >= x)
            high = middle;
        else
            low = middle + 1;
    }
    // Past the last key the result is one beyond the range, limited to 127, so callers that need a
    // real key have to check it.
    if (low > LastKey())
        return std::min(LastKey() + 1, 127);
    // A black key starts before the white key to its left ends. With C ending near 20 and the
    // black key starting at 12, x = 15 finds C first and is then handed on to the black key.
    if (!IsBlack(low) && low < LastKey() && static_cast<float>(keyRects[static_cast<size_t>(low + 1)].getX()) < x)
        return low + 1;
    return low;
}

// ---- Mouse

void KeyboardSelector::InitAfterAllGUILoaded() { activeZoneDragged(127, 0); }

// Writes the parameter behind an edit target and reports the change. The target must index the
// table and its role must be bound; EditZone checks both before calling.
bool KeyboardSelector::WriteNoteParameter(int editTarget, int value, bool pressing)
{
    static constexpr Role kRoleOfTarget[] = {kFirstNote, kLastNote, kRootNote, kLowFading, kHighFading};
    const int32_t id = roleIds[kRoleOfTarget[editTarget]];
    const float normalized = static_cast<float>(value) * kNoteStep;
    // The exact comparison works because stored values come from the same product. Dragging within
    // one key therefore writes and signals nothing, while a press signals even when the value
    // stays the same, so listeners learn that an edit has begun.
    if (normalized != GetParameterController(id).GetValue())
        SetParamValueById(id, normalized, true);
    else if (!pressing)
        return false;
    // The signals carry the note members and not value, so a zone end pushed along by the other
    // one is reported as well.
    if (editTarget == kTargetFirst || editTarget == kTargetLast)
        activeZoneDragged(firstNote, lastNote);
    else if (editTarget == kTargetRoot)
        rootNoteDragged(rootNote);
    return true;
}

// Decides what the pointer at x, y would edit. A drag keeps the choice made at the press, or the
// target would switch as the pointer crosses the keys.
void KeyboardSelector::ChooseTarget(float x, float y, bool dragging)
{
    if (dragging)
        return;
    const int previous = target;
    const int n = KeyAtX(x);
    const bool fadesBound = roleIds[kLowFading] != -1 && roleIds[kHighFading] != -1;
    // The marker is tested first because it lies on top of keys that would otherwise be taken as
    // zone.
    if (roleIds[kRootNote] != -1 && rootMarker.expanded(kRootMarkerReach).contains(juce::Point<float>(x, y).toInt())) {
        target = kTargetRoot;
    } else if (y >= KeyAreaTop() || !fadesBound) {
        if (n < firstNote) {
            target = kTargetFirst;
        } else if (n > lastNote) {
            target = kTargetLast;
        } else {
            // Up to 6 keys from an end grab that end and the middle moves the zone: in 40 to 80,
            // note 46 takes the first note, 47 to 73 the zone and 74 the last. Short zones are
            // split in thirds: in 40 to 49, where third is 3, notes up to 43 take the first note,
            // 44 and 45 the zone and 46 onwards the last.
            const int lo = std::max<int>(firstKey, firstNote);
            const int hi = std::min<int>(lastNote, firstKey + keyCount);
            const int third = (lastNote - firstNote) / 3;
            if (n - lo > 6)
                target = hi - n < 7 ? kTargetLast : kTargetZone;
            else if (hi - n > 6 || third >= n - firstNote)
                target = kTargetFirst;
            else
                target = third < lastNote - n ? kTargetZone : kTargetLast;
        }
    } else {
        // Above the keys the nearer inner end of the two fades wins, and the high one on a tie.
        // The mask keeps the index within 0 to 127, since these note bytes can be larger.
        const float lowX = static_cast<float>(keyRects[lowFadeNote & 127].getX());
        const float highX = static_cast<float>(keyRects[highFadeNote & 127].getRight());
        target = std::abs(lowX - x) < std::abs(highX - x) ? kTargetLowFade : kTargetHighFade;
    }
    switch (target) {
    case kTargetFirst: case kTargetLowFade: setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor); break;
    case kTargetLast: case kTargetHighFade: setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor); break;
    case kTargetRoot: setMouseCursor(juce::MouseCursor::DraggingHandCursor); break;
    case kTargetZone: setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor); break;
    default: setMouseCursor(juce::MouseCursor::NormalCursor); break;
    }
    const auto isFade = [](int t) { return t == kTargetLowFade || t == kTargetHighFade; };
    // Only the fade bar is drawn differently for a target, so other changes need no repaint.
    if (isFade(previous) != isFade(target))
        repaint();
}

void KeyboardSelector::EditZone(const juce::MouseEvent& e, bool pressing)
{
    const int n = KeyAtX(e.position.x);
    if (target == kTargetZone) {
        // Armed by mouseDown and released by mouseUp, so the zone moves only within one press.
        if (!zoneMoveArmed)
            return;
        int delta = n - moveAnchor;
        // The step is limited so that neither end leaves 0 to 127 and the zone keeps its length:
        // 100 to 120 dragged up by 10 moves by 7, to 107 to 127.
        if (delta < 0)
            delta = std::max(delta, -static_cast<int>(firstNote));
        else if (delta > 0)
            delta = std::min(delta, 127 - static_cast<int>(lastNote));
        if (delta == 0)
            return;
        // Both targets are computed before the first write, because writing the first note may
        // push the last one and change lastNote.
        const int newFirst = firstNote + delta, newLast = lastNote + delta;
        if (roleIds[kFirstNote] != -1)
            SetParamValueById(roleIds[kFirstNote], newFirst * kNoteStep, true);
        if (roleIds[kLastNote] != -1)
            SetParamValueById(roleIds[kLastNote], newLast * kNoteStep, true);
        activeZoneDragged(firstNote, lastNote);
        // The next step is measured from this key, as the zone has already moved.
        moveAnchor = static_cast<uint8_t>(n);
        return;
    }
    static constexpr Role kRoleOfTarget[] = {kFirstNote, kLastNote, kRootNote, kLowFading, kHighFading};
    // Stops the zone target and unbound roles before WriteNoteParameter indexes with them. The
    // range test has to come first, since it guards the table lookup beside it.
    if (target < kTargetFirst || target > kTargetHighFade || roleIds[kRoleOfTarget[target]] == -1)
        return;
    // Zone ends and root take the note itself, fades their length from the zone's end: with a
    // first note of 40, pressing 45 stores 5. Beyond the end the length is 0.
    int value = n;
    if (target == kTargetLowFade)
        value = n <= firstNote ? 0 : n - firstNote;
    else if (target == kTargetHighFade)
        value = n >= lastNote ? 0 : lastNote - n;
    WriteNoteParameter(target, value, pressing);
}

// The note must lie in the key range: with first key 36, note 40 writes the id four after
// NotePressed.
void KeyboardSelector::SetKeyPressed(uint8_t note, float value)
{
    SetParamValueById(roleIds[kNotePressed] + (note - firstKey), value, true);
}

// Plays one key at a time. Positions beyond the keys change nothing, so the held key keeps
// sounding, and staying on the same key does not strike it again.
void KeyboardSelector::PlayKeyAt(float x)
{
    const int n = KeyAtX(x);
    if (n < firstKey || n > LastKey() || n == heldKey)
        return;
    // The old key is released before the new one is pressed, so sliding never holds two keys down.
    if (heldKey != kNoNote)
        SetKeyPressed(heldKey, 0.0f);
    SetKeyPressed(static_cast<uint8_t>(n), 1.0f);
    heldKey = static_cast<uint8_t>(n);
}

void KeyboardSelector::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    if (!mouseInteraction || isRealKeyboard)
        return;
    ChooseTarget(e.position.x, e.position.y, false);
}

void KeyboardSelector::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    if (!mouseInteraction || isRealKeyboard)
        return;
    // Drops a fade target, so the fade bar loses its highlight when the pointer leaves.
    target = kTargetZone;
    repaint();
}

void KeyboardSelector::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    if (!mouseInteraction)
        return;
    if (isRealKeyboard) {
        PlayKeyAt(e.position.x);
        return;
    }
    // Chosen afresh at the press, then kept for the whole drag.
    ChooseTarget(e.position.x, e.position.y, false);
    if (target == kTargetZone) {
        // The anchor is the pressed key, so the EditZone call below finds a step of 0 and the
        // press alone does not move the zone. For the other targets the press already writes the
        // value.
        zoneMoveArmed = true;
        moveAnchor = static_cast<uint8_t>(KeyAtX(e.position.x));
    }
    EditZone(e, true);
}

void KeyboardSelector::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    if (!mouseInteraction)
        return;
    if (isRealKeyboard) {
        PlayKeyAt(e.position.x);
        return;
    }
    ChooseTarget(e.position.x, e.position.y, true);
    EditZone(e, false);
}

void KeyboardSelector::mouseUp(const juce::MouseEvent& e)
{
    if (mouseInteraction) {
        if (isRealKeyboard) {
            if (heldKey != kNoNote)
                SetKeyPressed(heldKey, 0.0f);
            heldKey = kNoNote;
        } else if (target == kTargetRoot) {
            // Tells listeners that no root is being dragged any more.
            rootNoteDragged(kNoNote);
        } else if (target == kTargetFirst || target == kTargetLast || target == kTargetZone) {
            // First above last is an empty zone, which marks the end of the drag;
            // InitAfterAllGUILoaded sends the same pair at the start.
            activeZoneDragged(127, 0);
            if (target == kTargetZone)
                zoneMoveArmed = false;
        }
    }
    SmartComponent::mouseUp(e);
}

// ---- Painting

void KeyboardSelector::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    if (hideWhenAllAvailable && firstNote <= firstKey && lastNote >= firstKey + keyCount)
        return;
    {
        // The saved state ends with this block, which undoes both the shift below the fade strip
        // and the clipping done by the keys. Fades and root marker are drawn in the widget's own
        // coordinates.
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::translation(0.0f, KeyAreaTop()));
        // Keeps the contours, which reach one pixel above their key, out of the strip.
        g.excludeClipRegion({0, -2, getWidth(), 2});
        // Black keys come first and cut themselves out of the clip, so the white keys, whose
        // rectangles run underneath, cannot cover them.
        PaintBlackKeys(g);
        PaintWhiteKeys(g);
    }
    PaintFades(g);
    PaintRootMarker(g);
}

// Draws a one pixel ring around a black key at the edge of the zone, left open on one side where
// the neighbouring key joins it. At the end of the range there is no neighbour and the ring stays
// closed.
void KeyboardSelector::PaintContour(juce::Graphics& g, int note, juce::Colour colour, bool openTowardsNext)
{
    if (!blackActiveContour)
        return;
    const juce::Rectangle<int>& key = keyRects[static_cast<size_t>(note)];
    juce::RectangleList<int> ring(key.expanded(1));
    ring.subtract(key);
    // The shift by one pixel leaves the next key's first column in the ring.
    if (openTowardsNext && note < LastKey())
        ring.subtract(keyRects[static_cast<size_t>(note + 1)].translated(1, 0));
    else if (!openTowardsNext && note > firstKey)
        ring.subtract(keyRects[static_cast<size_t>(note - 1)]);
    g.setColour(colour);
    for (const juce::Rectangle<int>& piece : ring) {
        g.fillRect(piece);
        // Cut out of the clip so that the white keys painted later leave the ring visible.
        g.excludeClipRegion(piece);
    }
}

void KeyboardSelector::PaintBlackKey(juce::Graphics& g, int note, bool active)
{
    const juce::Rectangle<int>& key = keyRects[static_cast<size_t>(note)];
    const bool down = IsPressed(note);
    const juce::Colour colour = down ? (active ? blackPressedActive : blackPressedInactive)
                                     : (active ? blackActive : blackInactive);
    if (fillBlackNotes) {
        g.setColour(colour);
        g.fillRect(key);
    } else {
        // Unfilled keys have a one pixel frame in the black colour and a body that looks like a
        // white key until it is pressed. blackInset shortens the body at top and bottom.
        g.setColour(active ? blackActive : blackInactive);
        g.drawRect(key, 1);
        g.setColour(down ? colour : (active ? whiteActive : whiteInactive));
        g.fillRect(key.getX() + 1, key.getY() + blackInset, std::max(key.getWidth() - 2, 0),
                   std::max(key.getHeight() - 2 * blackInset, 0));
    }
    // Includes a row above and below the key. That is why a contour has to be painted before its
    // key: afterwards those rows of the ring would be clipped away.
    g.excludeClipRegion({key.getX(), key.getY() - 1, key.getWidth(), key.getHeight() + 2});
}

void KeyboardSelector::PaintBlackKeys(juce::Graphics& g)
{
    // With first above last no key is active and no contour is drawn.
    const bool zone = firstNote <= lastNote;
    const int activeEnd = std::min<int>(lastNote, firstKey + keyCount);
    for (int note = firstKey; note <= LastKey(); ++note) {
        if (!IsBlack(note))
            continue;
        if (!zone) {
            PaintBlackKey(g, note, false);
            continue;
        }
        if (note < firstNote) {
            // A black key just below the zone opens away from it, towards the previous key. The
            // key just above the zone does the same towards the next.
            if (note == firstNote - 1)
                PaintContour(g, note, whiteInactive, false);
            PaintBlackKey(g, note, false);
        } else if (note <= activeEnd) {
            // In a zone of one black key this test wins, so its ring opens towards the next key.
            if (note == firstNote)
                PaintContour(g, note, whiteActive, true);
            else if (note == lastNote)
                PaintContour(g, note, whiteActive, false);
            PaintBlackKey(g, note, true);
        } else {
            if (note == lastNote + 1)
                PaintContour(g, note, whiteInactive, true);
            PaintBlackKey(g, note, false);
        }
    }
}

void KeyboardSelector::PaintWhiteKeys(juce::Graphics& g)
{
    const int width = getWidth();
    const int area = static_cast<int>((1.0f - fadeStripRatio) * static_cast<float>(getHeight()));
    if (!constantSpacedNotes && lastNote >= firstKey && firstNote >= firstKey) {
        // Indexes among the white keys from the first key.
        const auto whiteIndex = [this](int note) {
            int index = -1;
            for (int n = firstKey; n <= note; ++n)
                if (!IsBlack(n))
                    ++index;
            return index;
        };
        const int iL = whiteIndex(std::min<int>(lastNote, LastKey()));
        // A zone starting on a black key begins its line at the next white key; two black keys are
        // never adjacent, so one step is enough. With first key 36, a zone of only note 37 gives
        // iF = 1 and iL = 0, and no line is drawn.
        const int iF = whiteIndex(IsBlack(firstNote) ? firstNote + 1 : firstNote);
        if (iF <= iL && iF >= 0) {
            const auto x = static_cast<int>(iF * whiteKeyWidth);
            const auto w = static_cast<int>((iL - iF + 1) * whiteKeyWidth);
            // The lines along the active white keys are drawn first and clipped out, so the
            // inactive lines at the end fill only the rest of the width.
            g.setColour(blackActive);
            for (const juce::Rectangle<int> line :
                 {juce::Rectangle<int>(x, 0, w, 1), juce::Rectangle<int>(x, area - 1, w, 1)}) {
                g.fillRect(line);
                g.excludeClipRegion(line);
            }
        }
    }
    int previousWhite = -1;
    int lastWhite = -1;
    for (int note = firstKey; note <= LastKey(); ++note) {
        // With constant spacing the black keys pass through here too and count as neighbours for
        // the dividing lines.
        if (IsBlack(note) && !constantSpacedNotes)
            continue;
        const juce::Rectangle<int>& key = keyRects[static_cast<size_t>(note)];
        const bool active = IsActive(note);
        const bool down = IsPressed(note);
        const bool black = IsBlack(note);
        juce::Colour colour = down ? (active ? whitePressedActive : whitePressedInactive)
                                   : (active ? whiteActive : whiteInactive);
        if (black)
            colour = down ? (active ? blackPressedActive : blackPressedInactive)
                          : (active ? blackActive : blackInactive);
        g.setColour(colour);
        // The leftmost column is left free for the dividing line drawn below.
        g.fillRect(key.getX() + 1, key.getY(), std::max(key.getWidth() - 1, 0), key.getHeight());
        // A dividing line is active when the key on either side is, so the zone has a border at
        // both ends. The first key has no neighbour and uses its own state.
        const bool previousActive = previousWhite == -1 ? active : IsActive(previousWhite);
        if (cBorder.getARGB() != 0 && note % 12 == 0)
            g.setColour(cBorder);
        else
            g.setColour(active || previousActive ? blackActive : blackInactive);
        g.fillRect(key.getX(), key.getY(), 1, key.getHeight());
        previousWhite = note;
        lastWhite = note;
    }
    // Closes the right side, which no key's left line covers, in the state of the last key.
    g.setColour(lastWhite != -1 && IsActive(lastWhite) ? blackActive : blackInactive);
    g.fillRect(width - 1, 0, 1, area);
    g.setColour(blackInactive);
    g.fillRect(0, 0, width, 1);
    g.fillRect(0, area - 1, width, 1);
}

void KeyboardSelector::PaintFades(juce::Graphics& g)
{
    if (roleIds[kLowFading] == -1)
        return;
    const int strip = static_cast<int>(fadeStripRatio * static_cast<float>(getHeight()));
    const auto height = static_cast<float>(getHeight());
    const auto rect = [this](int note) -> const juce::Rectangle<int>& {
        return keyRects[static_cast<size_t>(note & 127)];
    };
    g.setColour(fading);
    // The zone's visible left edge: one pixel outside a black key for its contour, or just right
    // of the black key that covers part of a white one.
    int left = rect(firstNote).getX();
    if (IsBlack(firstNote))
        left -= 1;
    else if (firstNote != 0 && IsBlack(firstNote - 1))
        left = rect(firstNote - 1).getRight() + 1;
    int lowX = rect(lowFadeNote).getX();
    if (!IsBlack(lowFadeNote) && lowFadeNote != 0 && IsBlack(lowFadeNote - 1))
        lowX = rect(lowFadeNote - 1).getRight();
    // A fade of no length has no triangle. Otherwise the shape has its full height at the zone's
    // end and narrows to a point at the inner note; the high side mirrors it.
    if (lowFadeNote != firstNote) {
        juce::Path triangle;
        triangle.addTriangle(static_cast<float>(left), static_cast<float>(strip), static_cast<float>(lowX),
                             static_cast<float>(strip), static_cast<float>(left), height);
        g.fillPath(triangle);
    }
    int highX = rect(highFadeNote).getRight();
    if (!IsBlack(highFadeNote) && highFadeNote < 127 && IsBlack(highFadeNote + 1))
        highX = rect(highFadeNote + 1).getX();
    int right = rect(lastNote).getRight() + 1;
    if (!IsBlack(lastNote) && lastNote < 127 && IsBlack(lastNote + 1))
        right = rect(lastNote + 1).getX() - 1;
    if (highFadeNote != lastNote) {
        juce::Path triangle;
        triangle.addTriangle(static_cast<float>(highX), static_cast<float>(strip), static_cast<float>(right),
                             static_cast<float>(strip), static_cast<float>(right), height);
        g.fillPath(triangle);
    }
    juce::Colour bar = fadingBar;
    if (target == kTargetLowFade || target == kTargetHighFade)
        bar = bar.interpolatedWith(juce::Colours::white, 0.2f);
    g.setColour(bar);
    // The bar spans the notes between the two fades and leaves one row free above the keys.
    g.fillRect(lowX, 0, highX - lowX, strip - 1);
}

void KeyboardSelector::PaintRootMarker(juce::Graphics& g)
{
    if (roleIds[kRootNote] == -1 || rootNote < firstKey || rootNote > LastKey())
        return;
    const int top = static_cast<int>(KeyAreaTop());
    // The marker can reach over the neighbouring keys, so one key on each side is looked at,
    // within the range.
    const int from = std::max<int>(rootNote - 1, firstKey);
    const int to = std::min<int>(rootNote + 1, LastKey());
    const auto keyAt = [this, top](int note) { return keyRects[static_cast<size_t>(note)].translated(0, top); };
    // The marker is split at the zone's edge: each colour is drawn where the
    // neighbouring keys of its side are not.
    const auto paintSide = [&](bool activeSide, juce::Colour colour) {
        // Starts with the keys of the other side, whose area must not get this colour.
        juce::RectangleList<int> hidden;
        for (int note = from; note <= to; ++note)
            if (IsActive(note) != activeSide)
                hidden.add(keyAt(note));
        // A black key overlaps its white neighbours, so its area is given back to its own side.
        // With the zone starting at black key 61 as root, hiding 60 would otherwise cut off part
        // of the marker on 61.
        for (int note = from; note <= to; ++note)
            if (IsActive(note) == activeSide && IsBlack(note))
                hidden.subtract(keyAt(note));
        juce::Graphics::ScopedSaveState state(g);
        for (const juce::Rectangle<int>& piece : hidden)
            g.excludeClipRegion(piece);
        g.setColour(colour);
        g.fillRect(rootMarker);
    };
    paintSide(true, rootActive);
    paintSide(false, rootInactive);
    // Later drawing with the same graphics state leaves the marker untouched.
    g.excludeClipRegion(rootMarker);
}

} // namespace Vellmar::DuveZezorizIdo
