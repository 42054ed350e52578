/*
 * Shows and edits an envelope whose stages and levels are bound to parameters by role. A parameter
 * change runs Layout, which turns the values into five corners and one sampled outline, then
 * places the handles and publishes a frame for the OpenGL pass; PaintDrawables draws the same
 * outline in software when that pass is not running. Dragging a handle or a curve segment goes the
 * other way, from pixels to normalized values written to the roles, so the two directions must use
 * the same geometry. The frame is the state shared with the renderer and is exchanged under
 * tracerLock.
 */
#include "duvezezorizido/src/widgets/envelopes/ADSREnvelope.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kADSREnvelopeSource = "duvezezorizido/src/widgets/ADSREnvelope";

// Curve values this small draw a straight stage.
constexpr float kStraightCurve = 0.00001f;
// Added before a coordinate is truncated: 49.9995 becomes 50.0005 and lands on pixel 50, while
// 49.9 still gives 49.
constexpr float kPixelSlack = 0.001f;
// The largest point, feedback dot or line an editor draws, in pixels before scaling.
constexpr float kMaxADSRPixels = 1000.0f;

// "index": truncated toward zero; a value no int holds, or not a number, is
// refused as the bounded readers refuse one above their bound.
int ReadADSRIndex(const xml_tools::Node* node, const xml_tools::Node* style,
                  const ArithmeticExpression::HashedConstants& constants)
{
    // Read as a double with no upper bound, so that an outsized value reaches the checks below
    // instead of an undefined conversion to int. Truncating first means that 2147483647.5 is still
    // accepted.
    const double value = std::trunc(XMLUtils::GetAttributeWithMax<double>(
        "index", node, style, -1.0, constants, std::numeric_limits<double>::infinity()));
    // Tested before the bounds, because every ordered comparison with a NaN is false and it would
    // pass both.
    if (std::isnan(value))
        THROW_CEXCEPTION_AT("attribute index is not a number", kADSREnvelopeSource, __LINE__);
    if (value > static_cast<double>(INT_MAX))
        THROW_CEXCEPTION_AT("attribute index too big: " + FormatFixedC(value, 0) + " (max " + std::to_string(INT_MAX)
                                + ")",
                            kADSREnvelopeSource, __LINE__);
    if (value < static_cast<double>(INT_MIN))
        THROW_CEXCEPTION_AT("attribute index too small: " + FormatFixedC(value, 0) + " (min "
                                + std::to_string(INT_MIN) + ")",
                            kADSREnvelopeSource, __LINE__);
    return static_cast<int>(value);
}

// The side of a point in pixels: the scaled size truncated, a negative or
// not-a-number one giving none.
float ADSRPointPixels(float scale, float pointSize)
{
    // PlacePoints, LevelHeight and OnPointDragged all take the size from here. A scale of 1.5 and
    // a size of 25.5 give 38 rather than 38.25, and the levels must reckon with the same whole
    // pixels as the handles.
    return static_cast<float>(std::max(0, SaturatedInt(static_cast<double>(scale) * pointSize)));
}

// The plateau's width: a fraction of one of the slots, never wider than the
// editor nor negative (not a number: none).
float ADSRSustainWidth(float width, float sustainSize, bool delay)
{
    // With a sustain size of 1 the plateau takes one slot: 100 of 300 pixels without a delay
    // stage, 100 of 400 with one. The comparison below is false for a NaN, which is how such a
    // size ends up as 0.
    const float plateau = width * sustainSize / (delay ? 4.0f : 3.0f);
    return plateau > 0.0f ? std::min(plateau, std::max(0.0f, width)) : 0.0f;
}

// Attack, decay, sustain and release must be bound; the other roles may be -1. The two feedback
// roles exclude each other because FeedbackDot finds the dot either from a level or from a phase
// position.
void CheckRoles(const std::vector<int32_t>& list, const std::string& name)
{
    for (size_t role : {ADSREnvelope::kAttack, ADSREnvelope::kDecay, ADSREnvelope::kSustain, ADSREnvelope::kRelease})
        IViewControlledWithParamList::ThrowIfParamMissing(name, list, role);
    if (list[ADSREnvelope::kFeedbackPhasePosition] != -1 && list[ADSREnvelope::kFeedbackValue] != -1)
        THROW_CEXCEPTION_AT("(" + name + ") can't use both feedback_value and feedback_phase_position",
                            kADSREnvelopeSource, __LINE__);
}

// An entry over a settings field; the setter repaints when the value changed.
template <typename T>
AttributeEntry ADSRSettingEntry(int32_t kind, AttributeValue defaultValue, T ADSREnvelope::Settings::*field)
{
    // The lambdas capture only the pointer to the field and receive the envelope as an argument,
    // so one entry serves any number of envelopes.
    return WidgetAttributeEntry<ADSREnvelope>(
        kind, std::move(defaultValue),
        [field](const ADSREnvelope& envelope) { return AttributeValue(envelope.settings.*field); },
        [field](ADSREnvelope& envelope, const AttributeValue& value) {
            const T next = static_cast<T>(value);
            if (envelope.settings.*field == next)
                return;
            envelope.settings.*field = next;
            envelope.repaint();
        });
}

AttributesDescription BuildADSREnvelopeDescription(const ADSREnvelope& any)
{
    AttributesDescription description = WidgetDescription(any, "adsrenvelope");
    // The editor's own reading stays in Create: these entries edit the built widget.
    const auto declare = [&](const char* name, AttributeEntry entry, XmlForm form) {
        DeclareWidgetAttribute(description, name, std::move(entry), form, std::nullopt,
                               [](AttributesHolder&, XmlAttributeReader&) {});
    };
    using S = ADSREnvelope::Settings;
    // Sustain style is an int here, holding the 0, 1 or 2 that Create derives from the attribute's
    // text.
    declare("index", ADSRSettingEntry(kAttributeInt, AttributeValue(-1), &S::index), XmlForm::kNumber);
    declare("sustain-style", ADSRSettingEntry(kAttributeInt, AttributeValue(0), &S::sustainStyle), XmlForm::kText);
    declare("sustain-size", ADSRSettingEntry(kAttributeDouble, AttributeValue(1.0), &S::sustainSize),
            XmlForm::kDecimal);
    declare("using-rates", ADSRSettingEntry(kAttributeBool, AttributeValue(false), &S::usingRates),
            XmlForm::kConstantBool);
    declare("linear-time", ADSRSettingEntry(kAttributeBool, AttributeValue(true), &S::linearTime),
            XmlForm::kConstantBool);
    declare("default-color",
            ADSRSettingEntry(kAttributeColour, AttributeValue(juce::Colour(0x4C6551D0u)), &S::defaultColour),
            XmlForm::kText);
    declare("hl-color", ADSRSettingEntry(kAttributeColour, AttributeValue(juce::Colour(0x0000A8FFu)), &S::lineColour),
            XmlForm::kText);
    declare("draw-glow", ADSRSettingEntry(kAttributeBool, AttributeValue(true), &S::drawGlow), XmlForm::kConstantBool);
    declare("shift-drag-enable", ADSRSettingEntry(kAttributeBool, AttributeValue(false), &S::shiftDragEnable),
            XmlForm::kConstantBool);
    return description;
}

} // namespace

const AttributesDescription& ADSREnvelope::DescribeAttributes() const
{
    // Built once, from the first envelope that asks, and then shared by all of them. An entry must
    // therefore not keep a reference to the envelope it was built with.
    static const AttributesDescription description = BuildADSREnvelopeDescription(*this);
    return description;
}

const std::vector<std::string>& ADSREnvelope::RoleNames()
{
    // The order matters: paramList is addressed by role index, and the segment code reaches a
    // curve role as kAttackCurve plus the segment number. The attack, decay and release curves
    // must stay next to each other in that order.
    static const std::vector<std::string> names = {
        "attack", "decay", "sustain", "release", "delay", "att_curve", "dec_curve", "rel_curve", "peak",
        "initialPeak", "releaseLevel", "feedback_current_phase", "feedback_phase_position", "edited_point",
        "amplitudeStart", "feedback_value"};
    return names;
}

ADSREnvelope::ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, RoleNames(), paramIds, titles)
{
    // Comes first, so a list without a required role throws before slots or handles are created.
    CheckRoles(paramList, name);
    // Settings count editors from 1 and the slot counts from 0: a message for editor 0 reaches the
    // envelope with index 1. The sum is taken in 64 bits because adding 1 to INT_MAX would
    // overflow an int.
    RegisterSlot<void(int, int)>("adsrenvelope_status", [this](int editor, int value) {
        // Wide: an index of INT_MIN names no editor.
        if (int64_t{editor} + 1 == settings.index)
            SetStatus(value);
    });
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    RegisterSignal("SendLastPtPosition", &lastPointPositionSignal);
    RegisterSlot<void(const std::string&)>("SetPointInnerDotColor", [this](const std::string& text) {
        const juce::Colour colour(ParseHexColour(text));
        for (const auto& point : points) {
            point->dotColour = colour;
            point->dotSize = pointStyle.dotSize;
            point->repaint();
        }
    });
    for (int i = 0; i < 5; ++i) {
        points[static_cast<size_t>(i)] =
            std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, juce::Point<float>());
        // Added without being made visible; ShowPointsForStatus decides that and needs all five
        // handles to exist.
        addChildComponent(*points[static_cast<size_t>(i)]);
    }
    ShowPointsForStatus();
    // FeedbackDot reads this parameter's item index as a stage number, which a continuous
    // parameter does not have.
    if (paramList[kFeedbackCurrentPhase] != -1 && !IsParamDiscrete(paramList[kFeedbackCurrentPhase]))
        THROW_CEXCEPTION_AT("[ADSR] Feedback Current Phase must be discrete", kADSREnvelopeSource, __LINE__);
}

ADSREnvelope::~ADSREnvelope() = default;

// The segment colour slot is registered when it is asked for by name, and other names go to the
// base class. Segments exist only for bound curves with curve editing allowed, hence the null test
// in the slot.
bool ADSREnvelope::CreateSlot(const std::string& name)
{
    if (name == "SetSegmentPointColor") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            const juce::Colour colour(ParseHexColour(text));
            for (BendableSegment* segment : segments)
                if (segment != nullptr)
                    segment->colour = colour;
            repaint();
        });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

// The start handle needs both a delay stage and a start level. Handle 1 ends the delay or sets the
// initial peak, so either parameter is enough, and handles 2 to 4 are always in use.
bool ADSREnvelope::PointInUse(int i) const
{
    if (i == 0)
        return paramList[kDelay] != -1 && paramList[kAmplitudeStart] != -1;
    if (i == 1)
        return paramList[kDelay] != -1 || paramList[kInitialPeak] != -1;
    return i >= 2 && i <= 4;
}

// Status 3 is the editing state and the only one with handles. Unused handles stay hidden, but
// PlacePoints still moves them, so their positions can be read as neighbours.
void ADSREnvelope::ShowPointsForStatus()
{
    for (int i = 0; i < 5; ++i) {
        const bool shown = status == 3 && PointInUse(i);
        Point(i).setVisible(shown);
        Point(i).setEnabled(shown);
    }
}

// Status 0 sends the envelope behind its siblings, any other value brings it to the front without
// taking the keyboard focus. The status is stored first because the calls below read it.
void ADSREnvelope::SetStatus(int value)
{
    status = value;
    if (status == 0)
        toBack();
    else
        toFront(false);
    if (status == 3)
        SendLastPointPosition();
    ShowPointsForStatus();
    PublishTracerFrame();
    repaint();
}

// The right edge of the last handle, measured from the envelope's own left edge, as a fraction of
// the parent's width: a handle at x = 268 that is 64 wide gives 332 / 400 = 0.83 in a parent of
// 400. Statuses other than 2 and 3, a hidden envelope or a parent without width give 0.
double ADSREnvelope::GetLastPointPosition() const
{
    const juce::Component* parent = getParentComponent();
    if ((status != 2 && status != 3) || !isVisible() || parent == nullptr || parent->getWidth() <= 0)
        return 0.0;
    const DraggablePoint& last = *points[4];
    return static_cast<double>(last.getX() + last.getWidth()) / static_cast<double>(parent->getWidth());
}

void ADSREnvelope::SendLastPointPosition()
{
    // An envelope that is hidden or in status 0 or 1 stays silent instead of announcing 0. A last
    // handle whose left edge is at or before 0 is announced as 0.3.
    const juce::Component* parent = getParentComponent();
    if ((status != 2 && status != 3) || !isVisible())
        return;
    // Without a parent width there is no extent to announce: 0, never a NaN.
    const double extent = parent == nullptr || parent->getWidth() <= 0 ? 0.0
                          : Point(4).getX() > 0                         ? GetLastPointPosition()
                                                                        : 0.3;
    lastPointPositionSignal(extent);
}

// Index 0 gives null just as an index out of range does, although a handle 0 exists.
DraggablePoint* ADSREnvelope::GetPoint(int index)
{
    return index >= 1 && index <= 4 ? points[static_cast<size_t>(index)].get() : nullptr;
}

// Only the areas of the handles and curve segments take the mouse, and only in status 3.
// Everywhere else the envelope lets events through to the component behind it, which matters when
// several envelopes overlap.
bool ADSREnvelope::hitTest(int x, int y)
{
    if (status != 3)
        return false;
    for (const auto& point : points)
        if (point->getBounds().contains(x, y))
            return true;
    for (const BendableSegment* segment : segments)
        if (segment != nullptr && segment->getBounds().contains(x, y))
            return true;
    return false;
}

// Null for a number out of range and for a curve that has no segment, so callers test the result
// before using it.
BendableSegment* ADSREnvelope::Segment(int n) const
{
    return n >= 0 && n < 3 ? segments[static_cast<size_t>(n)] : nullptr;
}

// Segment n starts at handle n + 1, so segment 0, the attack, gets the height of handle 1. Other
// numbers give the bottom edge.
int ADSREnvelope::GetPointY(int n)
{
    return n >= 0 && n <= 2 ? Point(n + 1).GetCentre().y : getHeight();
}

// The first curve role, in the order attack, decay, release, whose controller has a mapping
// supplies the limit for all three segments. Without one the limit is 0.95.
float ADSREnvelope::GetMaxTension()
{
    for (size_t role : {kAttackCurve, kDecayCurve, kReleaseCurve})
        if (paramList[role] != -1 && GetEntries().size() > role && GetEntries()[role].controller)
            if (const MappingTools::RangedPotardMapping* mapping = GetEntries()[role].controller->GetMapping())
                return mapping->NormalizedToValue(1.0f);
    return 0.95f;
}

// The reverse of CurveOf: the segment's tension is a plain value and is mapped back to the
// normalized range before it is written. A NaN passes through the clamp and is then dropped by
// WriteRole.
void ADSREnvelope::NotifyTensionChanged(int n)
{
    BendableSegment* segment = Segment(n);
    if (segment == nullptr)
        return;
    const size_t role = kAttackCurve + static_cast<size_t>(n);
    const DeclarativeUI::IParameterController* controller = GetEntries()[role].controller.get();
    const MappingTools::RangedPotardMapping* mapping = controller ? controller->GetMapping() : nullptr;
    const float value = mapping != nullptr ? mapping->ValueToNormalized(segment->tension) : segment->tension;
    WriteRole(role, std::clamp(value, 0.0f, 1.0f), true);
}

// Puts the segment's centre on the drawn curve, halfway along its stage. For a straight stage from
// y = 100 to y = 0 that is y = 50; a bent one takes its height from CurveY at 0.5, so the grip
// stays on the line.
void ADSREnvelope::UpdateSegmentPosition(int n)
{
    BendableSegment* segment = Segment(n);
    if (segment == nullptr)
        return;
    const size_t role = kAttackCurve + static_cast<size_t>(n);
    const float c = CurveOf(role);
    segment->SetTension(c);
    // With a sustain line the release bends from the end of the plateau, where its drawn curve starts.
    juce::Point<float> from = corners[static_cast<size_t>(n) + 1];
    if (n == 2 && settings.sustainStyle == 2)
        from.x += ADSRSustainWidth(static_cast<float>(getWidth()), settings.sustainSize, paramList[kDelay] != -1);
    const juce::Point<float> to = corners[static_cast<size_t>(n) + 2];
    const float y = CurveY(from.y, to.y, c, 0.5f);
    segment->setCentrePosition(juce::roundToInt((from.x + to.x) / 2.0f), juce::roundToInt(y));
    segment->repaint();
}

// A segment has a single role, so its edit opens at the press and closes in SegmentReleased. Both
// test the same condition, which keeps BeginEdit and EndEdit paired.
void ADSREnvelope::SegmentPressed(BendableSegment&, int n, juce::Point<int>, const juce::MouseEvent&)
{
    const size_t role = kAttackCurve + static_cast<size_t>(n);
    if (Segment(n) != nullptr && paramList[role] != -1)
        GetParameterController(paramList[role]).BeginEdit();
}

void ADSREnvelope::SegmentDragged(BendableSegment& segment, int n, juce::Point<int>, const juce::MouseEvent& e)
{
    // The vertical distance is counted from the press, not from the previous drag event, and
    // rounded to whole pixels.
    segment.DragTension(static_cast<float>(juce::roundToInt(e.position.y - e.mouseDownPosition.y)),
                        e.mods.isCtrlDown() || e.mods.isRightButtonDown());
    NotifyTensionChanged(n);
}

void ADSREnvelope::SegmentReleased(BendableSegment&, int n, juce::Point<int>, const juce::MouseEvent&)
{
    const size_t role = kAttackCurve + static_cast<size_t>(n);
    if (Segment(n) != nullptr && paramList[role] != -1)
        GetParameterController(paramList[role]).EndEdit();
}

// The roles a handle can write. For handles 1 to 4 the time role comes first and the level second;
// handle 0 moves only vertically and has just a level.
std::vector<size_t> ADSREnvelope::RolesOfPoint(int i) const
{
    switch (i) {
    case 0: return {kAmplitudeStart};
    case 1: return {kDelay, kInitialPeak};
    case 2: return {kAttack, kPeak};
    case 3: return {kDecay, kSustain};
    case 4: return {kRelease, kReleaseLevel};
    default: return {};
    }
}

void ADSREnvelope::OnPointMouseDown(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent&)
{
    if (i == 0 && !PointInUse(0))
        return;
    // Reports the pressed handle as a normalized position. Without a delay, handles 1 to 4 give 0,
    // 1/3, 2/3 and 1; with a delay and a start level, handles 0 to 4 give 0 to 1 in steps of 0.25.
    if (paramList[kEditedPoint] != -1) {
        const int k = PointInUse(0) ? i : i - 1;
        const float step = paramList[kDelay] != -1 ? 0.25f : 1.0f / 3.0f;
        SetParamValueById(paramList[kEditedPoint], static_cast<float>(k) * step, false);
        if (onEditedIndex)
            onEditedIndex(k);
    }
    // The left end of the stage is frozen at the press, and OnPointDragged measures the stage's
    // length from it for the whole drag.
    if (i > 0)
        pressX = static_cast<float>(Point(i - 1).GetCentre().x);
    // Edits still open from an earlier drag are ended here, so that each BeginEdit gets its
    // EndEdit even if no release arrived.
    for (const size_t role : gestureRoles)
        GetParameterController(paramList[role]).EndEdit();
    gestureRoles.clear();
}

// Opens a role's edit once per drag; gestureRoles remembers it so that OnPointMouseUp can end
// exactly the edits that were opened. Unbound roles are never added, so the list can be used
// without another test.
void ADSREnvelope::BeginGesture(size_t role)
{
    if (paramList[role] == -1 || std::find(gestureRoles.begin(), gestureRoles.end(), role) != gestureRoles.end())
        return;
    GetParameterController(paramList[role]).BeginEdit();
    gestureRoles.push_back(role);
}

// Turns a fraction of a slot into a normalized value. With linear time the fraction is taken of
// the plain range: for a top of 10, l = 0.5 looks up the normalized value of 5, whatever the
// mapping's bend. This is the reverse of the division by top in TimeWidth. A result that is not
// finite falls back to l.
float ADSREnvelope::TimeValue(size_t role, float l) const
{
    if (!settings.linearTime)
        return l;
    const DeclarativeUI::IParameterController* controller = GetEntries()[role].controller.get();
    const MappingTools::RangedPotardMapping* mapping = controller ? controller->GetMapping() : nullptr;
    if (mapping == nullptr)
        return l;
    const float normalized = mapping->ValueToNormalized(l * mapping->NormalizedToValue(1.0f));
    return std::isfinite(normalized) ? std::clamp(normalized, 0.0f, 1.0f) : l;
}

// The common way out for edits by handle and segment: unbound roles and values that are not finite
// are ignored, and onEditedValue is called only after the parameter was set.
void ADSREnvelope::WriteRole(size_t role, float value, bool update)
{
    if (paramList[role] == -1 || !std::isfinite(value))
        return;
    SetParamValueById(paramList[role], value, update);
    if (onEditedValue)
        onEditedValue(paramList[role], value);
}

void ADSREnvelope::OnPointDragged(DraggablePoint&, int i, juce::Point<int> position, const juce::MouseEvent& e)
{
    // A drag opens the gesture of a role when it first writes it, so a plain click sends none.
    const auto DragWrite = [this](size_t role, float value, bool update) {
        if (paramList[role] == -1 || !std::isfinite(value))
            return;
        BeginGesture(role);
        WriteRole(role, value, update);
    };
    if (i < 0 || i > 4 || (i == 0 && !PointInUse(0)))
        return;
    const juce::Component* parent = getParentComponent();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float slots = paramList[kDelay] != -1 ? 4.0f : 3.0f;
    const float sustainWidth = ADSRSustainWidth(w, settings.sustainSize, paramList[kDelay] != -1);
    // t and u undo the level formulas of LevelHeight. With a height of 200 and a handle of 64, the
    // unipolar range is 200 - 32 = 168, so a pointer at y = 32 gives 1. The bipolar range is 136
    // and starts 32 pixels above the bottom.
    const float ph = ADSRPointPixels(GetScale(), settings.pointSize);
    const float t = settings.bipolar ? ph : ph / 2.0f;
    const float u = settings.bipolar ? ph / 2.0f : 0.0f;
    // A stage without width, a level without height or no parent to scroll
    // in gives no value to write.
    if (w - sustainWidth <= 0.0f || h - t <= 0.0f || parent == nullptr || parent->getWidth() <= 0)
        return;
    const bool shift = settings.shiftDragEnable && e.mods.isShiftDown();
    const float slot = (w - sustainWidth) / slots;
    const float previous = i > 0 ? static_cast<float>(Point(i - 1).GetCentre().x) : 0.0f;
    const float next = i < 4 ? static_cast<float>(Point(i + 1).GetCentre().x) : w;
    // Without Shift a handle may go as far as the right edge, with Shift only to its neighbour.
    // The max keeps the upper limit from falling below the lower one, which std::clamp requires.
    float x = std::clamp(static_cast<float>(position.x), previous, std::max(previous, shift ? next : w));
    if (shift) {
        // Each of the two stages keeps within one slot.
        if (i == 0)
            x = 0.0f;
        else if (i == 4)
            x = std::clamp(x, previous, previous + slot);
        else
            x = std::clamp(x, next - slot, std::max(next - slot, previous + slot));
        x = std::clamp(x, 0.0f, w);
    }
    // With a sustain line the release starts at the end of the plateau, so the plateau is taken
    // off before the release time is measured.
    const float d = i == 4 && settings.sustainStyle == 2 ? sustainWidth : 0.0f;
    float l = std::clamp((x - pressX - d) / slot, 0.0f, 1.0f);
    float r = std::clamp((next - x - d) / slot, 0.0f, 1.0f);
    SetDragInfo(static_cast<int>(w / 4.0f * l + previous), i, e);
    // With rates a longer stage means a smaller value, so both lengths are turned round: a quarter
    // of a slot writes 0.75.
    if (settings.usingRates) {
        l = 1.0f - l;
        r = 1.0f - r;
    }
    const float b = std::clamp((h - static_cast<float>(position.y) - u) / (h - t), 0.0f, 1.0f);
    // With Shift a time point moves the boundary: its stage takes what the
    // next one gives up, and the editor redraws at once.
    const auto moveBoundary = [&](size_t stage, size_t nextStage) {
        if (shift) {
            // Both writes pass false and one Layout follows, so the outline is rebuilt from the
            // finished pair of stages.
            DragWrite(nextStage, TimeValue(nextStage, r), false);
            DragWrite(stage, TimeValue(stage, l), false);
            Layout();
            repaint();
        } else {
            DragWrite(stage, TimeValue(stage, l), true);
        }
    };
    switch (i) {
    case 0: DragWrite(kAmplitudeStart, b, true); break;
    case 1:
        // Without a delay stage handle 1 has no time to write and only sets the initial peak.
        if (paramList[kDelay] != -1)
            moveBoundary(kDelay, kAttack);
        DragWrite(kInitialPeak, b, true);
        break;
    case 2:
        moveBoundary(kAttack, kDecay);
        DragWrite(kPeak, b, true);
        break;
    case 3:
        moveBoundary(kDecay, kRelease);
        DragWrite(kSustain, b, true);
        break;
    case 4:
        DragWrite(kRelease, TimeValue(kRelease, l), true);
        DragWrite(kReleaseLevel, b, true);
        break;
    default: break;
    }
    // Listeners hear of the drag after the writes, so a parameter they read already holds the new
    // value.
    for (ISmartComponentListener* listener : GetListeners())
        listener->onSmartComponentMouseDrag(this, e);
}

void ADSREnvelope::OnPointMouseUp(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& e)
{
    // Ends just the edits the drag opened; after a plain click the list is empty. Listeners are
    // told for handles 1 to 4 but not for handle 0.
    for (const size_t role : gestureRoles)
        GetParameterController(paramList[role]).EndEdit();
    gestureRoles.clear();
    draggedPointIndex = -1;
    if (i > 0)
        for (ISmartComponentListener* listener : GetListeners())
            listener->onSmartComponentMouseUp(this, e);
}

std::unique_ptr<ADSREnvelope> ADSREnvelope::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    auto envelope = std::make_unique<ADSREnvelope>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                   parameters.paramTitles);
    const auto& constants = shared.numericConstants;
    // These helpers look up the node first with its style beside it and share one set of
    // constants, so each setting below only names its attribute and fallback.
    const auto flag = [&](const char* attribute, bool fallback) {
        return GetNodeAttributeAsBool(attribute, node, style, fallback, constants);
    };
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, style, fallback, constants, FLT_MAX);
    };
    Settings& s = envelope->settings;
    // Sizes in pixels: one no screen needs, or not a number, is refused.
    const auto pixels = [&](const char* attribute, float fallback) {
        const float value = number(attribute, fallback);
        // Tested before the limit, since a NaN is not greater than anything and would slip past
        // it.
        if (std::isnan(value))
            THROW_CEXCEPTION_AT("attribute " + std::string(attribute) + " is not a number", kADSREnvelopeSource,
                                __LINE__);
        if (value > kMaxADSRPixels)
            THROW_CEXCEPTION_AT("attribute " + std::string(attribute) + " too big: " + FormatFixedC(value) + " (max "
                                    + FormatFixedC(kMaxADSRPixels) + ")",
                                kADSREnvelopeSource, __LINE__);
        return value;
    };
    envelope->settings.index = ReadADSRIndex(node, style, constants);
    // The style must be known before the size is read, because any style but "line" ignores
    // sustain-size and uses 1.
    const std::string sustainStyle = shared.GetAttributeWithConstants("sustain-style", node, style, "none");
    s.sustainStyle = sustainStyle == "img" ? 1 : sustainStyle == "line" ? 2 : 0;
    // Only the plateau's width is set; the other styles keep one slot.
    s.sustainSize = s.sustainStyle == 2 ? number("sustain-size", 1.0f) : 1.0f;
    s.usingRates = flag("using-rates", false);
    s.linearTime = flag("linear-time", true);
    s.shiftDragEnable = flag("shift-drag-enable", false);
    s.drawGlow = flag("draw-glow", true);
    s.fillBelow = flag("fill-below", true);
    s.prettyAlpha = flag("pretty-alpha", false);
    s.bipolar = flag("bipolar", false);
    s.lineThickness = pixels("line-thickness", 4.0f);
    s.prettyAlphaAmount = number("pretty-alpha-amount", 0.3f);
    // Scales only the fallback sizes of handles and feedback dot: 0.5 gives 32 and 12.8 pixels. An
    // explicit point-size or feedback-point-size is taken as written.
    const float widgetsScale = number("widgets-scale", 1.0f);
    s.pointSize = pixels("point-size", 64.0f * widgetsScale);
    s.fakeDecayReleaseCurve = number("fake-decay-release-curve", 0.0f);
    s.fakeReleaseCurve = number("fake-release-curve", 0.0f);
    s.lineColour = AColour::ReadColourAttributeOrDefault("hl-color", node, style, s.lineColour, shared);
    s.gridColour = AColour::ReadColourAttributeOrDefault("grid-color", node, style, s.gridColour, shared);
    // A count of 0 keeps one division; so does a negative one (the read saturates).
    const auto divisions = [&](const char* attribute) {
        return std::max(1, XMLUtils::GetAttributeWithMax<int32_t>(attribute, node, style, 1, constants, 4096));
    };
    s.horizontalGrid = divisions("horizontal-grid");
    s.verticalGrid = divisions("vertical-grid");
    s.defaultColour = AColour::ReadColourAttributeOrDefault("default-color", node, style, s.defaultColour, shared);
    s.feedbackPointSize = pixels("feedback-point-size", 25.6f * widgetsScale);
    s.allowCurveEdition = flag("allow-curve-edition", false);
    s.segmentColour = AColour::ReadColourAttributeOrDefault("seg-pt-color", node, style, s.segmentColour, shared);
    envelope->ReadPointStyle(node, shared);
    s.feedbackColour =
        AColour::ReadColourAttributeOrDefault("feedback-color", node, style, s.feedbackColour, shared);
    // A negative width, which is also the fallback, makes PublishTracerFrame use a quarter of the
    // envelope's width.
    s.feedbackWidth = XMLUtils::GetAttributeWithMax<float>("feedback-width", node, style, -1.0f, constants, FLT_MAX);
    const std::string feedback = shared.GetAttributeWithConstants("feedback-type", node, style, {});
    // A missing or empty type keeps the value the settings started with, and an unknown name
    // throws.
    if (feedback == "smooth-scanner")
        s.feedbackType = 0;
    else if (feedback == "hard-scanner")
        s.feedbackType = 1;
    else if (feedback == "vertical-bar")
        s.feedbackType = 2;
    else if (!feedback.empty())
        THROW_CEXCEPTION_AT("[ADSR] Unknown feedback type " + feedback, kADSREnvelopeSource, __LINE__);
    return envelope;
}

float ADSREnvelope::Normalized(size_t role) const
{
    if (role >= paramList.size() || paramList[role] == -1 || role >= GetEntries().size()
        || !GetEntries()[role].controller)
        return 0.0f;
    return std::clamp(GetEntries()[role].controller->GetValue(), 0.0f, 1.0f);
}

// The width of a stage in pixels, at most one slot. With linear time it follows the plain value:
// 2.5 of a top of 10 takes a quarter of the slot, or three quarters when the parameters are rates.
// With 3 slots in 200 pixels that is 16.7 or 50.
float ADSREnvelope::TimeWidth(size_t role, float slots, float available) const
{
    if (paramList[role] == -1)
        return 0.0f;
    const float v = Normalized(role);
    float amount = settings.usingRates ? 1.0f - v : v;
    const DeclarativeUI::IParameterController* controller = GetEntries()[role].controller.get();
    const MappingTools::RangedPotardMapping* mapping = controller ? controller->GetMapping() : nullptr;
    if (settings.linearTime && mapping != nullptr) {
        const float top = mapping->NormalizedToValue(1.0f);
        const float plain = mapping->NormalizedToValue(v);
        // A mapping whose top is 0 or less has no length to compare with, so the stage gets no
        // width and nothing is divided by zero.
        amount = top > 0.0f ? (settings.usingRates ? top - plain : plain) / top : 0.0f;
    }
    return std::max(0.0f, amount) / slots * available;
}

// Height above the bottom edge, not a y coordinate. For a height of 200 and a handle of 64,
// unipolar levels run from 0 to 168 and bipolar ones from 32 to 168, so a handle centred on the
// top level just touches the upper edge. An unbound role gives the fallback.
float ADSREnvelope::LevelHeight(size_t role, float fallback) const
{
    if (paramList[role] == -1)
        return fallback;
    const float h = static_cast<float>(getHeight());
    const float ph = ADSRPointPixels(GetScale(), settings.pointSize);
    return settings.bipolar ? Normalized(role) * (h - ph) + ph / 2.0f : Normalized(role) * (h - ph / 2.0f);
}

// The bend of a stage as a plain value. An unbound decay or release takes its bend from the
// settings, where a release setting of 0 falls back on the shared one, and an unbound attack is
// straight. Tiny values become exactly 0.
float ADSREnvelope::CurveOf(size_t role) const
{
    float c = 0.0f;
    if (paramList[role] != -1) {
        const DeclarativeUI::IParameterController* controller = GetEntries()[role].controller.get();
        const MappingTools::RangedPotardMapping* mapping = controller ? controller->GetMapping() : nullptr;
        c = mapping != nullptr ? mapping->NormalizedToValue(Normalized(role)) : Normalized(role);
    } else if (role == kDecayCurve) {
        c = settings.fakeDecayReleaseCurve;
    } else if (role == kReleaseCurve) {
        c = settings.fakeReleaseCurve != 0.0f ? settings.fakeReleaseCurve : settings.fakeDecayReleaseCurve;
    }
    return std::abs(c) < kStraightCurve ? 0.0f : c;
}

float ADSREnvelope::GridLineAlpha(int i, int n)
{
    if (n < 12)
        return 1.0f;
    if (n == 12)
        return i % 3 == 0 ? 1.0f : 0.35f;
    if (n == 16)
        return i % 4 == 0 ? 1.0f : 0.35f;
    if (n == 32)
        return i % 8 == 0 ? 1.0f : i % 4 == 0 ? 0.675f : 0.35f;
    return i % 8 == 0 ? 1.0f : 0.35f;
}

// An exponential from y0 at t = 0 to y1 at t = 1. With c = 2 the midpoint has covered only 0.27 of
// the way, so from 100 to 0 it lies near 73; a negative c rushes ahead instead. The straight case
// is split off because the quotient is 0 / 0 at c = 0.
float ADSREnvelope::CurveY(float y0, float y1, float c, float t)
{
    if (std::abs(c) < kStraightCurve)
        return y0 + (y1 - y0) * t;
    return y0 + (y1 - y0) * std::expm1(c * t) / std::expm1(c);
}

// Rebuilds all geometry from the parameters. Each corner starts at the x of the one before, so a
// longer stage pushes everything to its right. At 300 pixels without a delay and with a sustain
// size of 1, the plateau takes 100 and each full stage 66.7, which ends the release exactly at the
// right edge.
void ADSREnvelope::Layout()
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const bool delay = paramList[kDelay] != -1;
    const float slots = delay ? 4.0f : 3.0f;
    const float sustainWidth = ADSRSustainWidth(w, settings.sustainSize, delay);
    const float available = std::max(0.0f, w - sustainWidth);
    const float ph = ADSRPointPixels(GetScale(), settings.pointSize);
    const float rest = settings.bipolar ? h / 2.0f : 0.0f;
    const float top = h - ph / 2.0f;

    const float release = LevelHeight(kReleaseLevel, rest);
    // Without a start level of its own, or without a delay, the envelope starts at the height
    // where the release ends.
    const float start = paramList[kAmplitudeStart] != -1 && delay ? LevelHeight(kAmplitudeStart, rest) : release;
    corners[0] = {0.0f, h - start};
    // An unbound delay has no width, so corners 0 and 1 share x = 0 and the outline begins with a
    // vertical line.
    corners[1] = {TimeWidth(kDelay, slots, available), h - LevelHeight(kInitialPeak, rest)};
    corners[2] = {corners[1].x + TimeWidth(kAttack, slots, available), h - LevelHeight(kPeak, top)};
    corners[3] = {corners[2].x + TimeWidth(kDecay, slots, available), h - LevelHeight(kSustain, rest)};
    corners[4] = {corners[3].x + sustainWidth + TimeWidth(kRelease, slots, available), h - release};

    // One sampled outline serves the software stroke and the OpenGL polyline.
    outline.clear();
    outline.push_back(corners[0]);
    outline.push_back(corners[1]);
    // Adds one vertex per whole pixel and then the exact end: from x = 10 to 13.5 these are 11,
    // 12, 13 and 13.5. A stage narrower than a pixel adds only its end, so a zero width is never
    // divided by.
    const auto stage = [this](juce::Point<float> from, juce::Point<float> to, float c) {
        const int pixels = static_cast<int>(std::trunc(to.x - from.x));
        for (int x = 1; x <= pixels; ++x)
            outline.emplace_back(from.x + static_cast<float>(x),
                                 CurveY(from.y, to.y, c, static_cast<float>(x) / (to.x - from.x)));
        outline.push_back(to);
    };
    stage(corners[1], corners[2], CurveOf(kAttackCurve));
    stage(corners[2], corners[3], CurveOf(kDecayCurve));
    // A sustain line draws the plateau and the release starts at its end;
    // the other styles release straight from the sustain point.
    juce::Point<float> releaseStart = corners[3];
    if (settings.sustainStyle == 2) {
        releaseStart.x += sustainWidth;
        outline.push_back(releaseStart);
    }
    stage(releaseStart, corners[4], CurveOf(kReleaseCurve));
    shape.clear();
    shape.startNewSubPath(outline.front());
    for (size_t i = 1; i < outline.size(); ++i)
        shape.lineTo(outline[i]);
    // Runs after corners and outline are complete, as the handles and segments are placed on the
    // corners and the frame copies the outline.
    PlacePoints();
    PublishTracerFrame();
}

// The overlay colour of a disabled envelope outranks the status. Otherwise status 1 shows the
// foreground at about 30 % and status 2 the line colour at 60 %; the const_cast is used only to
// read the drawables.
juce::Colour ADSREnvelope::CurveColour() const
{
    if (!isEnabled() && disabledOverlayColour != kTransparentWhite)
        return juce::Colour(disabledOverlayColour);
    const juce::Colour foreground(const_cast<ADSREnvelope*>(this)->GetCurrentDrawables().GetForeground().GetColour());
    switch (status) {
    case 0: return settings.defaultColour;
    case 1: return foreground.withAlpha(static_cast<juce::uint8>(76));
    case 2: return settings.lineColour.withAlpha(static_cast<juce::uint8>(153));
    default: return foreground;
    }
}

std::vector<std::pair<juce::Rectangle<float>, juce::Colour>> ADSREnvelope::GridLines() const
{
    std::vector<std::pair<juce::Rectangle<float>, juce::Colour>> lines;
    if (settings.gridColour.getAlpha() == 0)
        return lines;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto scaled = [this](float factor) {
        const int alpha = std::min(255, juce::roundToInt(settings.gridColour.getAlpha() * factor));
        return settings.gridColour.withAlpha(static_cast<juce::uint8>(alpha));
    };
    // The lines of horizontalGrid stand upright and include both borders: 4 divisions of a width
    // of 202 give x = 1, 51, 101, 151 and 201. The rows of verticalGrid leave the borders out.
    // Both counts must be at least 1, as they divide.
    const int n = settings.horizontalGrid;
    for (int i = 0; i <= n; ++i)
        lines.emplace_back(
            juce::Rectangle<float>(1.0f + static_cast<float>(i) * (w - 2.0f) / static_cast<float>(n), 1.0f, 2.0f,
                                   h - 2.0f),
            scaled(GridLineAlpha(i, n)));
    const int m = settings.verticalGrid;
    for (int j = 1; j < m; ++j)
        lines.emplace_back(juce::Rectangle<float>(1.0f, 1.0f + static_cast<float>(j) * (h - 2.0f) / static_cast<float>(m),
                                                  w - 2.0f, 2.0f),
                           scaled(0.35f));
    return lines;
}

// Gathers everything the OpenGL pass needs into one value, so that the pass need not read the
// parameters or the layout. Heights are flipped to count from the bottom, as in the projection of
// RenderOwnOpenGL.
void ADSREnvelope::PublishTracerFrame()
{
    if (settings.feedbackType == 3)
        return;
    TracerFrame frame;
    const float scale = GetScale();
    const float h = static_cast<float>(getHeight());
    const float half = scale * settings.lineThickness / 2.0f;
    frame.vertices.reserve(outline.size() * 2 + 128);
    for (const juce::Point<float> p : outline) {
        frame.vertices.push_back(p.x + half);
        frame.vertices.push_back(h - p.y);
    }
    // The count covers the outline alone, not the 128 zeros appended after it.
    frame.pointCount = static_cast<int>(outline.size());
    frame.vertices.insert(frame.vertices.end(), 128, 0.0f);
    if (const std::optional<juce::Point<float>> dot = FeedbackDot())
        frame.feedback = {dot->x, h - dot->y};
    frame.width = getWidth();
    frame.height = getHeight();
    frame.thickness = scale * settings.lineThickness;
    frame.glowSize = settings.drawGlow ? scale * 6.0f : 0.0f;
    frame.feedbackWidth =
        settings.feedbackWidth < 0.0f ? static_cast<float>(getWidth()) / 4.0f : scale * settings.feedbackWidth;
    const juce::Colour foreground(GetCurrentDrawables().GetForeground().GetColour());
    frame.colour = !isEnabled() && disabledOverlayColour != kTransparentWhite ? juce::Colour(disabledOverlayColour)
                                                                              : foreground;
    frame.feedbackColour = settings.feedbackColour;
    frame.background = juce::Colour(GetCurrentDrawables().GetBackground().GetColour());
    frame.feedbackType = settings.feedbackType;
    frame.grid = GridLines();
    {
        // The frame is built before the lock is taken, so the renderer waits for no more than the
        // move.
        const std::lock_guard<std::mutex> lock(tracerLock);
        tracerFrame = std::move(frame);
    }
    TriggerOpenGLRepaint(this);
}

// Hands out a copy and leaves the frame in place, so a repaint without a newer frame draws the
// same picture again.
ADSREnvelope::TracerFrame ADSREnvelope::TakeTracerFrame() const
{
    const std::lock_guard<std::mutex> lock(tracerLock);
    return tracerFrame;
}

// The strip has to hold the wider of line and glow: a thickness of 4 with a glow of 6 gives 6.
// Fractions are rounded up so the edge is not cut.
int ADSREnvelope::TracerLineWidth(const TracerFrame& frame)
{
    return SaturatedInt(std::ceil(std::max(frame.thickness, frame.glowSize)));
}

// Lists the shader's inputs as plain data, apart from any OpenGL call. Values are stored as
// floats, and the integer flag tells RenderOwnOpenGL to pass them as GLint. Both feedback x
// positions get the same dot, as there is only one curve.
std::vector<ADSREnvelope::TracerUniform> ADSREnvelope::TracerUniforms(const TracerFrame& frame, float time)
{
    const auto number = [](const char* name, float value) { return TracerUniform{name, false, 1, {value, 0, 0, 0}}; };
    const auto integer = [](const char* name, int value) {
        return TracerUniform{name, true, 1, {static_cast<float>(value), 0, 0, 0}};
    };
    const auto colour = [](const char* name, juce::Colour c) {
        return TracerUniform{name, false, 4, {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()}};
    };
    return {number("time", time),
            integer("looped", 0),
            number("thickness", frame.thickness),
            number("glow_size", frame.glowSize),
            integer("fill_under_curve", 1),
            integer("alpha_fill", 1),
            integer("bipolar", 0),
            colour("color", frame.colour),
            integer("curve_feedback", 1),
            integer("fill_feedback", 1),
            number("feedback_width", frame.feedbackWidth),
            number("feedback_x0", frame.feedback.x),
            number("feedback_x1", frame.feedback.x),
            colour("feedback_color", frame.feedbackColour),
            integer("feedback_type", frame.feedbackType),
            integer("stereo", 0),
            number("margin_bottom", 1.0f)};
}

void ADSREnvelope::RenderOwnOpenGL()
{
    using namespace juce::gl;
    const TracerFrame frame = TakeTracerFrame();
    const auto now = std::chrono::steady_clock::now();
    // On the first pass there is no earlier time to measure from, so the animation starts at 0.
    if (lastTracerTime != std::chrono::steady_clock::time_point())
        tracerTime += std::chrono::duration<float>(now - lastTracerTime).count();
    lastTracerTime = now;
    const RenderContext* context = GetRenderContext();
    IOpenGLRenderer* gl = context != nullptr ? context->openGL : nullptr;
    // A frame without vertices means that no layout has been published yet, so there is nothing to
    // draw.
    if (gl == nullptr || frame.pointCount < 1)
        return;
    try {
        const float w = static_cast<float>(frame.width);
        const float h = static_cast<float>(frame.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel with y growing upward, which is why the published vertices are
        // flipped and the grid rectangles are converted below.
        glOrtho(0.0, w, 0.0, h, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gl->SelectShaderProgram("common/Default");
        // Filled rather than cleared: a transparent background keeps what lies below.
        if (frame.background.getAlpha() != 0)
            OpenGLHelpers::FillRectangle({0.0f, 0.0f, w, h}, frame.background);
        for (const auto& [r, c] : frame.grid) {
            // The 1-pixel outline of the rectangle, y up.
            const float y = h - r.getBottom();
            OpenGLHelpers::FillRectangle({r.getX() - 0.5f, y - 0.5f, r.getWidth() + 1.0f, 1.0f}, c);
            OpenGLHelpers::FillRectangle({r.getX() - 0.5f, y + r.getHeight() - 0.5f, r.getWidth() + 1.0f, 1.0f}, c);
            // The sides are a pixel shorter than the rectangle, so the corners already filled by
            // the two lines above are not blended twice in a translucent colour.
            OpenGLHelpers::FillRectangle({r.getX() - 0.5f, y + 0.5f, 1.0f, r.getHeight() - 1.0f}, c);
            OpenGLHelpers::FillRectangle({r.getRight() - 0.5f, y + 0.5f, 1.0f, r.getHeight() - 1.0f}, c);
        }
        gl->SelectShaderProgram("common/FunctionTracer");
        if (juce::OpenGLShaderProgram* program = gl->GetCurrentShaderProgram()) {
            const std::vector<TracerUniform> uniforms = TracerUniforms(frame, tracerTime);
            GLLineRenderer::SetSegmentUniforms(
                frame.vertices, frame.pointCount, TracerLineWidth(frame), {0.0f, 0.0f, w, h},
                [&uniforms](juce::OpenGLShaderProgram& p) {
                    for (const TracerUniform& u : uniforms) {
                        if (u.integer)
                            p.setUniform(u.name.c_str(), static_cast<GLint>(u.value[0]));
                        else if (u.size == 4)
                            p.setUniform(u.name.c_str(), u.value[0], u.value[1], u.value[2], u.value[3]);
                        else
                            p.setUniform(u.name.c_str(), u.value[0]);
                    }
                },
                *program);
        }
        // Puts the default program back, so that what is drawn next does not run through the
        // tracer.
        gl->SelectShaderProgram("common/Default");
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "ADSREnvelope ", GetComponentName(), ": ", error.what());
    }
}

void ADSREnvelope::PlacePoints()
{
    const int size = static_cast<int>(ADSRPointPixels(GetScale(), settings.pointSize));
    for (size_t i = 0; i < points.size(); ++i) {
        points[i]->setSize(size, size);
        // A corner a rounding error short of a whole pixel stays on it: a
        // Shift-drag, which reads the next point's pixel back, would
        // otherwise pull that point left by a pixel at every step.
        points[i]->SetPosition(std::trunc(corners[i].x + kPixelSlack), std::trunc(corners[i].y + kPixelSlack));
    }
    // The segments are placed from the same corners, so they are moved along with every layout.
    for (int n = 0; n < 3; ++n)
        UpdateSegmentPosition(n);
}

// The id is ignored because one changed stage moves every later corner, so the layout is always
// done as a whole.
void ADSREnvelope::UpdateViewFromModel(int32_t /*paramId*/)
{
    Layout();
    repaint();
}

void ADSREnvelope::UpdateAfterChildrenLoading()
{
    for (const auto& point : points)
        point->ApplyStyle(pointStyle);
    if (settings.allowCurveEdition) {
        // A segment colour left at this value means that none was chosen, and the handles' colour
        // is used.
        const juce::Colour colour =
            settings.segmentColour == juce::Colour(0x00FFFFFFu) ? pointStyle.colour : settings.segmentColour;
        for (int n = 0; n < 3; ++n) {
            const size_t k = static_cast<size_t>(n);
            // A curve without a parameter gets no segment, and the null test keeps a second call
            // from adding another one.
            if (segments[k] == nullptr && paramList[kAttackCurve + k] != -1) {
                auto segment =
                    std::make_unique<BendableSegment>(GetComponentName() + " Segments " + std::to_string(n), this, n);
                segment->setSize(50, 50);
                segment->colour = colour;
                segment->arrowsOnHoverOnly = true;
                // The plain pointer is stored before AddSmartChild takes the ownership.
                segments[static_cast<size_t>(n)] = segment.get();
                AddSmartChild(std::move(segment));
                addAndMakeVisible(*segments[k]);
            }
        }
    }
    if (settings.sustainStyle == 1)
        Point(3).displayImage = true;
    // The height at load time is the reference for the stroke and dot sizes in PaintDrawables,
    // which grow with the envelope from here on.
    referenceHeight = static_cast<float>(getHeight());
    openGLRendered = settings.feedbackType != 3;
    MarkRenderContextUsesOpenGL();
    status = 3;
    toFront(false);
    ShowPointsForStatus();
    // The layout has to precede the message, because the announced extent is read from the last
    // handle's position.
    Layout();
    SendLastPointPosition();
    repaint();
}

void ADSREnvelope::resized()
{
    SmartComponent::resized();
    Layout();
}

void ADSREnvelope::PaintDrawables(juce::Graphics& g)
{
    // The foreground colour is the curve's: the drawables' own foreground
    // fill is not painted.
    g.fillAll(juce::Colour(GetCurrentDrawables().GetBackground().GetColour()));
    // The animated styles are drawn by the OpenGL pass while it runs; the
    // software painting stands in for it without one.
    const RenderContext* context = GetRenderContext();
    if (settings.feedbackType != 3 && context != nullptr && context->openGL != nullptr
        && context->openGL->context != nullptr)
        return;
    const float h = static_cast<float>(getHeight());
    const juce::Colour foreground(GetCurrentDrawables().GetForeground().GetColour());
    const juce::Colour line = CurveColour();
    for (const auto& [area, colour] : GridLines()) {
        g.setColour(colour);
        g.drawRect(area, 1.0f);
    }
    if (settings.fillBelow && status != 0) {
        const juce::Colour fill = status == 2 ? settings.lineColour : foreground;
        // The area is closed on a copy, down to the bottom edge and back to x = 0; closing the
        // shape itself would add those edges to the stroke.
        juce::Path area(shape);
        area.lineTo(corners[4].x, h);
        area.lineTo(0.0f, h);
        area.closeSubPath();
        const float alpha = settings.prettyAlpha ? std::clamp(settings.prettyAlphaAmount, 0.0f, 1.0f)
                            : status == 3        ? 0.1f
                                                 : 0.2f;
        if (settings.prettyAlpha)
            g.setGradientFill(juce::ColourGradient(fill.withAlpha(alpha), 0.0f, 0.0f, fill.withAlpha(0.0f), 0.0f,
                                                   0.9f * h, false));
        else
            g.setColour(fill.withAlpha(alpha));
        g.fillPath(area);
    }
    // Keeps the line in proportion after a resize: at twice the loaded height a thickness of 4 is
    // stroked with 8 pixels.
    const float k = referenceHeight > 0.0f ? h / referenceHeight : 1.0f;
    if (status == 3 && settings.drawGlow) {
        if (auto* lookAndFeel = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel())) {
            lookAndFeel->StrokeWithGlow(g, shape, k * settings.lineThickness, k * 32.0f, line);
        } else {
            // The glow needs a BaseLookAndFeel; when the component's own is of another kind, a
            // temporary one draws it.
            BaseLookAndFeel fallback("adsrenvelope");
            fallback.StrokeWithGlow(g, shape, k * settings.lineThickness, k * 32.0f, line);
        }
    } else {
        g.setColour(line);
        g.strokePath(shape, juce::PathStrokeType(k * settings.lineThickness, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
    }
    if (const std::optional<juce::Point<float>> dot = FeedbackDot()) {
        const juce::Colour base = status == 2 ? settings.lineColour.withAlpha(static_cast<juce::uint8>(255)) : foreground;
        // Outside status 3 the dot is dimmed to 40 % of its alpha, so an opaque one drops to 102.
        const int dimmed = std::min(255, juce::roundToInt(static_cast<float>(base.getAlpha()) * 0.4f));
        const juce::Colour colour = status == 3 ? base : base.withAlpha(static_cast<juce::uint8>(dimmed));
        const float size = settings.feedbackPointSize * k;
        g.setColour(colour);
        g.fillEllipse(dot->x - size / 2.0f, dot->y - size / 2.0f, size, size);
    }
}

// Gives the place of the running feedback on the drawn curve, or nothing when no stage is active.
// Stages count 1 delay, 2 attack, 3 decay, 4 sustain and 5 release. Both the software painting and
// the tracer frame use the result.
std::optional<juce::Point<float>> ADSREnvelope::FeedbackDot() const
{
    if (paramList[kFeedbackCurrentPhase] == -1 || GetEntries().size() <= kFeedbackCurrentPhase
        || !GetEntries()[kFeedbackCurrentPhase].controller)
        return std::nullopt;
    const DeclarativeUI::IParameterController& phase = *GetEntries()[kFeedbackCurrentPhase].controller;
    int stage = static_cast<int>(std::lround(phase.GetPlainValue()));
    if (phase.IsDiscrete())
        stage = phase.GetItemIndex();
    // Without a delay the parameter's first stage is the attack, so its 1 becomes 2 to fit the
    // corner numbers; 0 still means idle.
    if (stage != 0 && paramList[kDelay] == -1)
        ++stage;
    if (stage < 1 || stage > 5)
        return std::nullopt;
    // During the sustain the dot rests on the sustain corner and does not travel along the
    // plateau.
    if (stage == 4)
        return corners[3];
    // Stages 1 to 3 run from corner stage - 1 to corner stage. The release runs from corner 3 to
    // 4, as the sustain has no corner of its own.
    const int from = stage == 5 ? 3 : stage - 1;
    const int to = stage == 5 ? 4 : stage;
    const juce::Point<float> p0 = corners[static_cast<size_t>(from)];
    const juce::Point<float> p1 = corners[static_cast<size_t>(to)];
    const float w = static_cast<float>(getWidth());
    const float d =
        stage == 5 && settings.sustainStyle == 2 ? ADSRSustainWidth(w, settings.sustainSize, paramList[kDelay] != -1)
                                                 : 0.0f;
    const float c = stage == 2 ? CurveOf(kAttackCurve)
                    : stage == 3 ? CurveOf(kDecayCurve)
                    : stage == 5 ? CurveOf(kReleaseCurve)
                                 : 0.0f;
    if (paramList[kFeedbackValue] != -1) {
        const float y = static_cast<float>(getHeight()) - LevelHeight(kFeedbackValue, 0.0f);
        const float x0 = p0.x + d;
        // A flat stage meets its level everywhere, and one without width has no room to search, so
        // the dot stays at the start.
        if (p1.y == p0.y || p1.x <= x0)
            return juce::Point<float>(x0, y);
        // Where the stage's curve crosses the running level.
        const float target = std::clamp((y - p0.y) / (p1.y - p0.y), 0.0f, 1.0f);
        // The reverse of CurveY, solved for the position: with c = 2, a level that is 0.269 of the
        // way gives log1p(0.269 x 6.389) / 2 = 0.5, the middle of the stage. A straight stage
        // needs no logarithm.
        const float q = std::abs(c) < kStraightCurve ? target : std::log1p(target * std::expm1(c)) / c;
        return juce::Point<float>(x0 + std::clamp(q, 0.0f, 1.0f) * (p1.x - x0), y);
    }
    // With a phase position x is linear in time and the height comes from CurveY, which keeps the
    // dot on the drawn line.
    const float q = Normalized(kFeedbackPhasePosition);
    return juce::Point<float>(p0.x + d + q * (p1.x - p0.x - d), CurveY(p0.y, p1.y, c, q));
}

} // namespace Vellmar::DuveZezorizIdo
