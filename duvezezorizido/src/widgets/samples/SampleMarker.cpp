/*
 * Shows the start, end and loop points of a sample as draggable markers over a zoomed view, with
 * positions held as fractions from 0 to 1. Changes arrive from parameters through
 * UpdateViewFromModel or from the mouse through mouseDrag; both keep the points in order, push the
 * loop points along and write parameters back. Each change of value, zoom or size must rebuild the
 * marker triangles, because hit testing and drawing both read them. Invalidate then turns the
 * state into coloured triangles, which PublishFrame hands over under a lock to RenderOwnOpenGL.
 */
#include "duvezezorizido/src/widgets/samples/SampleMarker.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

namespace {

// The position in this list is the role number. The first four roles are also the marker numbers
// that index values, shapes and colours, so the order must not change.
constexpr const char* kMarkerRoleNames[SampleMarker::kRoleCount] = {
    "Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active", "Tune Position", "Feedback"};

// v limited to lo .. hi; the lower limit wins when they cross.
float MarkerLimit(float v, float lo, float hi)
{
    // std::clamp has no defined result when the limits cross. Here 0.5 with lower limit 0.6 and
    // upper limit 0.4 gives 0.6.
    return std::max(lo, std::min(v, hi));
}

bool MarkerInTriangle(const std::array<SampleMarker::Point, 3>& t, float x, float y)
{
    // A triangle collapsed to a point or a line (a 0 size or zoom), or one of
    // NaN corners, holds no point: all three sides would be 0 for any point.
    const float area = (t[1].first - t[0].first) * (t[2].second - t[0].second)
                       - (t[1].second - t[0].second) * (t[2].first - t[0].first);
    // Written as a negation so that a NaN area, for which every comparison is false, is turned
    // away too.
    if (!(std::abs(area) > 0.0f))
        return false;
    // The sign tells on which side of the line from a to b the point lies; 0 means on the line.
    const auto side = [x, y](const SampleMarker::Point& a, const SampleMarker::Point& b) {
        return (b.first - a.first) * (y - a.second) - (b.second - a.second) * (x - a.first);
    };
    const float d1 = side(t[0], t[1]);
    const float d2 = side(t[1], t[2]);
    const float d3 = side(t[2], t[0]);
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    // Inside means that no two sides disagree. Testing for mixed signs rather than for one fixed
    // sign accepts both winding directions, which is needed because start and end markers are
    // mirror images. A point on an edge counts as inside.
    return !(negative && positive);
}

void MarkerRectangle(std::vector<SampleMarker::Point>& out, float x0, float y0, float x1, float y1)
{
    // Two triangles sharing a diagonal, six points in all, since the renderer draws points in
    // groups of three.
    out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

juce::Colour MarkerColour(uint32_t argb)
{
    return juce::Colour(argb);
}

} // namespace

// The run-time colour attributes.
class SampleMarkerAttributes
{
public:
    static AttributesDescription Build(const SampleMarker& any)
    {
        AttributesDescription description = WidgetDescription(any, "samplemarker");
        // The entries receive the general holder type, so the way back to the marker goes through
        // SmartComponent.
        const auto of = [](AttributesHolder& holder) -> SampleMarker& {
            return static_cast<SampleMarker&>(static_cast<SmartComponent&>(holder));
        };
        const auto ofConst = [](const AttributesHolder& holder) -> const SampleMarker& {
            return static_cast<const SampleMarker&>(static_cast<const SmartComponent&>(holder));
        };
        // One attribute colours a pair of markers, the named one and the next, so each end must
        // directly follow its start in the numbering.
        for (const auto& [name, first] : {std::pair{"sample-marker-color", SampleMarker::kSampleStart},
                                          std::pair{"loop-marker-color", SampleMarker::kLoopStart}})
            description.Add(name, MakeAttributeEntry(
                                      kAttributeColour, AttributeValue(juce::Colours::white),
                                      [ofConst, first = first](const AttributesHolder& holder) {
                                          // Reading the first of the pair is enough, as both are
                                          // set to the same value here and in ReadAttributes.
                                          return AttributeValue(juce::Colour(
                                              ofConst(holder).colours[static_cast<size_t>(first)]));
                                      },
                                      [of, first = first](AttributesHolder& holder, const AttributeValue& value) {
                                          SampleMarker& marker = of(holder);
                                          const uint32_t argb = static_cast<juce::Colour>(value).getARGB();
                                          marker.colours[static_cast<size_t>(first)] = argb;
                                          marker.colours[static_cast<size_t>(first) + 1] = argb;
                                          marker.Invalidate();
                                      }));
        // Pointers to members let the same two functions serve both colours.
        for (const auto& [name, member] : {std::pair{"marker-hover-color", &SampleMarker::hoverColour},
                                           std::pair{"loop-fill-color", &SampleMarker::loopFillColour}})
            description.Add(name, MakeAttributeEntry(
                                      kAttributeColour, AttributeValue(juce::Colour(SampleMarker::kUnsetColour)),
                                      [ofConst, member = member](const AttributesHolder& holder) {
                                          return AttributeValue(juce::Colour(ofConst(holder).*member));
                                      },
                                      [of, member = member](AttributesHolder& holder, const AttributeValue& value) {
                                          SampleMarker& marker = of(holder);
                                          const uint32_t argb = static_cast<juce::Colour>(value).getARGB();
                                          // An unchanged colour causes no new frame.
                                          if (marker.*member == argb)
                                              return;
                                          marker.*member = argb;
                                          marker.repaint();
                                          marker.Invalidate();
                                      }));
        return description;
    }
};

SampleMarker::SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, const std::vector<std::string>& paramTitles)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), paramTitles(paramTitles)
{
    openGLRendered = true;
    // The component itself takes clicks and its children do not; hitTest then narrows this to the
    // markers.
    setInterceptsMouseClicks(true, false);
    for (const int32_t id : paramIds) {
        if (id < 0)
            continue;
        const std::string parameterName = GetParamName(id);
        // Roles are found by the parameter's own name, not by its place or title. The first
        // parameter with a matching name keeps the role, and a role without one stays at -1.
        for (size_t role = 0; role < kRoleCount; ++role)
            if (parameterName == kMarkerRoleNames[role] && roles[role] == -1)
                roles[role] = id;
    }
    RegisterSignal("OptimalZoom", &optimalZoom);
    // Sends width first, then start, the order NewZoom takes: a sample from 0.25 to 0.75 gives 0.5
    // and 0.25.
    RegisterSlot<void()>("SendOptimalZoom", [this] {
        optimalZoom(static_cast<double>(values[kSampleEnd] - values[kSampleStart]),
                    static_cast<double>(values[kSampleStart]));
    });
    RegisterSlot<void(double, double)>("NewZoom", [this](double width, double start) { NewZoom(width, start); });
    RegisterSlot<void(int)>("SampleLength", [this](int frames) { SetSampleLength(frames); });
    RegisterSlot<void(double, double)>("SampleLengthAndSR",
                                       [this](double frames, double rate) { SetSampleLengthAndRate(frames, rate); });
    RegisterSlot<void(int, float)>("MarkerChanged", [this](int id, float value) {
        SetMarkerValue(id, value, false);
        // SetMarkerValue returns without a new frame when constraints are off or the id is no
        // marker, so one is made here in any case.
        Invalidate();
    });
    // Ordered by marker number, with NoHover in the place of kNoMarker.
    const char* hovers[] = {"TrimStartHover", "TrimEndHover", "LoopStartHover", "LoopEndHover", "NoHover"};
    for (int32_t marker = kSampleStart; marker <= kNoMarker; ++marker)
        RegisterSlot<void()>(hovers[marker], [this, marker] {
            activeMarker = marker;
            Invalidate();
        });
    // Shares its flag with UpdateViewFromModel. While it is set, marker values still follow their
    // parameters but are not limited against one another.
    RegisterSlot<void(int)>("LockUpdate", [this](int locked) { updateLocked = locked != 0; });
    RegisterSlot<void()>("ActivateConstraints", [this] { constraintsOff = false; });
    RegisterSlot<void()>("DeactivateConstraints", [this] { constraintsOff = true; });
}

SampleMarker::~SampleMarker()
{
    // The slots capture this object, so they are cut off before its members go.
    DisconnectAll();
}

std::unique_ptr<SampleMarker> SampleMarker::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    // The titles run parallel to the ids only while every id has one.
    std::vector<std::string> titles = parameters.paramTitles;
    // When the counts differ there is no telling which title belongs to which id, so all are
    // replaced by empty ones.
    if (titles.size() != ids.size())
        titles.assign(ids.size(), std::string());
    // -1 means that no main parameter was given. One already in the list keeps its place; a new
    // one goes first with an empty title, so both lists stay equally long.
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end()) {
        ids.insert(ids.begin(), parameters.paramId);
        titles.insert(titles.begin(), std::string());
    }
    if (ids.empty())
        THROW_CEXCEPTION("Missing parameters for component '" + name + "' ");
    auto marker = std::make_unique<SampleMarker>(name, parameters.generator, ids, titles);
    marker->ReadAttributes(node, shared);
    return marker;
}

const AttributesDescription& SampleMarker::DescribeAttributes() const
{
    // Built once, on the first call, and shared by all markers. That is why its entries take the
    // holder as an argument and capture no particular marker.
    static const AttributesDescription description = SampleMarkerAttributes::Build(*this);
    return description;
}

void SampleMarker::ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const std::string name = GetComponentName();
    // Both attributes set the same minimum loop width, one in samples and one in milliseconds, so
    // giving both is refused.
    if (GetNodeAttribute("min-loop-w", node, style) != nullptr &&
        GetNodeAttribute("min-loop-w-in-ms", node, style) != nullptr)
        THROW_CEXCEPTION(std::string("[SampleMarker] Attributes") + "min-loop-w" + " and " + "min-loop-w-in-ms" +
                         " are exclusive for component " + name);
    const auto number = [&](const char* attribute, double fallback) {
        return XMLUtils::GetAttributeWithMax<double>(attribute, node, style, fallback, shared.numericConstants, DBL_MAX);
    };
    // Each is cast: one that its type does not hold is refused.
    const double samples = number("min-loop-w", 0.0);
    // Casting a double that int cannot hold is undefined, so the check has to come before the
    // cast. The cast drops the fraction: 99.9 becomes 99.
    if (!FitsInt(samples))
        THROW_CEXCEPTION(name + ": min-loop-w is not finite or out of the integer range.");
    minLoopSamples = static_cast<int32_t>(samples);
    const auto decimal = [&](const char* attribute, double fallback) {
        const double value = number(attribute, fallback);
        // The negated form refuses NaN along with values that are too large.
        if (!(std::abs(value) <= FLT_MAX))
            THROW_CEXCEPTION(name + ": " + attribute + " is not finite or out of the float range.");
        return static_cast<float>(value);
    };
    minLoopMs = decimal("min-loop-w-in-ms", 1.0);
    markerHeightRatio = decimal("marker-height-ratio", 0.15);
    const auto colourOf = [&](const char* attribute, uint32_t fallback) {
        return AColour::ReadColourAttributeOrDefault(attribute, node, style, juce::Colour(fallback), shared).getARGB();
    };
    colours[kSampleStart] = colours[kSampleEnd] = colourOf("sample-marker-color", 0xFFFFFFFFu);
    colours[kLoopStart] = colours[kLoopEnd] = colourOf("loop-marker-color", 0xFFFFFFFFu);
    // Left unset, the hover colour is replaced in Invalidate by a blend with white, and an unset
    // loop fill is not drawn.
    hoverColour = colourOf("marker-hover-color", kUnsetColour);
    loopFillColour = colourOf("loop-fill-color", kUnsetColour);
    fillOutside = GetNodeAttributeAsBool("fill-outside-markers", node, style, true);
    hideLoopWhenInactive = GetNodeAttributeAsBool("hide-loop-markers-when-unactive", node, style, false);
    preserveLoopSize = GetNodeAttributeAsBool("preserve-loop-size", node, style, false);
    withBottomLine = GetNodeAttributeAsBool("with-bottom-line", node, style, false);
    // Any word other than "full" gives the half shape.
    fullLoopShape = GetNodeAttributeAsString("loop-markers-shape", node, style, "half") == "full";
}

float SampleMarker::ClampValue(float value) const
{
    return std::clamp(value, 0.0f, 1.0f);
}

float SampleMarker::PixelOf(float value) const
{
    // With a 200 pixel area at 0, zoom start 0.25 and zoom width 0.5, the value 0.5 falls on pixel
    // 100. Values outside the zoom give pixels outside the area, which callers have to expect.
    return (value - zoomStart) / zoomWidth * areaWidth + areaX;
}

float SampleMarker::ValueAt(float x) const
{
    // The inverse of PixelOf. The clamp keeps a pointer beyond the sample's ends within 0 to 1.
    return ClampValue((x - areaX) / areaWidth * zoomWidth + zoomStart);
}

void SampleMarker::RebuildShape(int32_t marker)
{
    const auto h = static_cast<float>(getHeight());
    // Both the height and the reach of a marker's triangle; a ratio of 0.15 at height 100 gives 15
    // pixels.
    const float r = markerHeightRatio * h;
    const float x = PixelOf(values[static_cast<size_t>(marker)]);
    // The loop triangle's tip lies on the bottom edge for the half shape and halfway up the
    // triangle for the full one.
    const float y0 = fullLoopShape ? h - r / 2.0f : h;
    std::array<Point, 3>& shape = shapes[static_cast<size_t>(marker)];
    if (!ShowsZoom()) {
        // Three equal points, which MarkerInTriangle never reports as hit.
        shape = {};
        return;
    }
    switch (marker) {
    case kSampleStart:
        // Sample markers sit at the top edge and loop markers at the bottom. Start tips point
        // right and end tips left, towards the range they enclose.
        shape = {Point{x, r}, Point{x + r, r / 2.0f}, Point{x, 0.0f}};
        break;
    case kSampleEnd:
        shape = {Point{x, r}, Point{x - r, r / 2.0f}, Point{x, 0.0f}};
        break;
    case kLoopStart:
        shape = {Point{x, h - r}, Point{x, h}, Point{x + r, y0}};
        break;
    default:
        shape = {Point{x, h - r}, Point{x, h}, Point{x - r, y0}};
        break;
    }
}

void SampleMarker::RebuildShapes()
{
    for (int32_t marker = kSampleStart; marker <= kLoopEnd; ++marker)
        RebuildShape(marker);
}

size_t SampleMarker::RoleOf(int32_t paramId) const
{
    // Roles without a parameter hold -1, so a negative id would otherwise match the first of them.
    if (paramId < 0)
        return kRoleCount;
    for (size_t role = 0; role < kRoleCount; ++role)
        if (roles[role] == paramId)
            return role;
    return kRoleCount;
}

void SampleMarker::WriteMarker(int32_t marker, float value)
{
    const int32_t id = roles[static_cast<size_t>(marker)];
    if (id >= 0)
        GetParameterController(id).SetValue(value, false);
}

void SampleMarker::MoveLoopPoint(int32_t marker, float value, bool markMovedWhileInactive)
{
    // Without a parameter the loop point keeps its value and is not pushed along.
    if (roles[static_cast<size_t>(marker)] < 0)
        return;
    values[static_cast<size_t>(marker)] = value;
    RebuildShape(marker);
    WriteMarker(marker, value);
    // Remembers whether this move happened with the loop switched off; UpdateViewFromModel reads
    // it when the loop is switched on again.
    if (markMovedWhileInactive)
        loopMovedWhileInactive = !loopActive;
}

int32_t SampleMarker::HitMarker(float x, float y) const
{
    const bool loopHidden = hideLoopWhenInactive && !loopActive;
    // Ending the search at kLoopStart leaves hidden loop markers out of reach of the mouse.
    const int32_t tested = loopHidden ? kLoopStart : kNoMarker;
    int32_t found = kNoMarker;
    // The first triangle hit wins, so a sample marker goes before a loop marker where they
    // overlap.
    for (int32_t marker = kSampleStart; marker < tested && found == kNoMarker; ++marker)
        if (MarkerInTriangle(shapes[static_cast<size_t>(marker)], x, y))
            found = marker;
    if (found == kNoMarker) {
        const float r = markerHeightRatio * static_cast<float>(getHeight());
        // Away from the triangles a marker can be taken by its line. The upper half belongs to the
        // sample lines and the lower half to the loop lines; with the loop hidden, the sample
        // lines own the full height.
        const bool upper = y <= static_cast<float>(getHeight()) / 2.0f || loopHidden;
        for (int32_t marker = upper ? kSampleStart : kLoopStart; marker < (upper ? kLoopStart : kNoMarker); ++marker)
            if (std::abs(PixelOf(values[static_cast<size_t>(marker)]) - x) < r) {
                found = marker;
                break;
            }
    }
    const auto lineOf = [this](int32_t marker) { return PixelOf(values[static_cast<size_t>(marker)]); };
    // With sample start, loop start and loop end on nearly the same pixel, the loop start is
    // hemmed in on both sides. Giving out the loop end instead lets the user pull the loop open.
    if (found == kLoopStart && lineOf(kLoopStart) - lineOf(kSampleStart) <= 1.5f &&
        lineOf(kLoopEnd) - lineOf(kLoopStart) <= 1.5f)
        found = kLoopEnd;
    // The same idea at the left edge: a start on pixel 0 with the end right beside it has nowhere
    // to go, so the end is taken.
    if (found == kSampleStart && lineOf(kSampleStart) == 0.0f && lineOf(kSampleEnd) - lineOf(kSampleStart) <= 1.5f)
        found = kSampleEnd;
    return found;
}

void SampleMarker::NewZoom(double width, double start)
{
    zoomWidth = static_cast<float>(width);
    zoomStart = static_cast<float>(start);
    OnZoomChanged();
    // PixelOf depends on the zoom, so the shapes follow the new values and come before the frame
    // that uses them.
    RebuildShapes();
    Invalidate();
}

void SampleMarker::SetSampleLength(int frames)
{
    // The minimum loop as a fraction of the sample: 441 samples of 44100 frames give 0.01. It is
    // capped at the whole sample, and a length below 1 gives 0 instead of dividing by it.
    minLoopWidth = frames >= 1 ? std::min(1.0f, static_cast<float>(minLoopSamples) / static_cast<float>(frames)) : 0.0f;
}

void SampleMarker::SetSampleLengthAndRate(double frames, double rate)
{
    // The same width from milliseconds: 10 ms at 48000 Hz are 480 frames, or 0.1 of 4800. Both
    // methods set one field, so the last call decides.
    minLoopWidth =
        frames >= 1.0 ? static_cast<float>(std::min(1.0, static_cast<double>(minLoopMs) * 0.001 * rate / frames)) : 0.0f;
}

void SampleMarker::SetMarkerValue(int32_t paramId, float v, bool forced)
{
    const size_t role = RoleOf(paramId);
    // Loop Active, Tune Position, Feedback and unknown ids have no neighbours to be limited
    // against.
    if (constraintsOff || role >= kRoleLoopActive)
        return;
    const float m = minLoopWidth;
    // References, because MoveLoopPoint changes the same array while these names are in use.
    float& start = values[kSampleStart];
    float& end = values[kSampleEnd];
    float& loopStart = values[kLoopStart];
    float& loopEnd = values[kLoopEnd];
    float d = v;
    switch (role) {
    case kSampleStart:
        // The start stays a minimum loop before the end: with end 0.9 and width 0.1, a value of
        // 0.95 becomes 0.8. Loop points left behind are pulled up to the new start.
        d = MarkerLimit(v, 0.0f, std::max(end - m, 0.0f));
        if (loopStart < d)
            MoveLoopPoint(kLoopStart, d, false);
        if (loopEnd < d)
            MoveLoopPoint(kLoopEnd, d, false);
        start = d;
        break;
    case kSampleEnd:
        // The mirror case: at least a minimum loop after the start, and loop points beyond the new
        // end are pulled back to it.
        d = MarkerLimit(v, std::min(start + m, 1.0f), 1.0f);
        if (loopEnd > d)
            MoveLoopPoint(kLoopEnd, d, false);
        if (loopStart > d)
            MoveLoopPoint(kLoopStart, d, false);
        end = d;
        break;
    case kLoopStart:
        // The sample start is applied last, so it wins when the loop is too narrow to keep its
        // minimum width.
        d = std::max(std::min(v, loopEnd - m), start);
        loopStart = d;
        break;
    default:
        // In the same way the sample end wins over the minimum width.
        d = std::min(std::max(v, loopStart + m), end);
        loopEnd = d;
        break;
    }
    RebuildShape(static_cast<int32_t>(role));
    // A value accepted as it came is not written back. It is written when a limit changed it or
    // when the caller did not take it from the parameter.
    if (forced || d != v)
        GetParameterController(paramId).SetValue(d, false);
    Invalidate();
}

void SampleMarker::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [this, paramId] {
        const size_t role = RoleOf(paramId);
        const float value = GetParameterController(paramId).GetValue();
        if (role == kRoleLoopActive) {
            const bool was = loopActive;
            loopActive = value > 0.0f;
            // Hidden loop points that were pushed while the loop was off no longer show a choice
            // of the user, so switching the loop on spreads them over the whole sample range.
            if (loopActive && !was && hideLoopWhenInactive && loopMovedWhileInactive) {
                for (const int32_t marker : {kLoopStart, kLoopEnd}) {
                    // Maps the loop start to the sample start and the loop end to the sample end.
                    const float target = values[static_cast<size_t>(marker - kLoopStart)];
                    if (roles[static_cast<size_t>(marker)] >= 0)
                        values[static_cast<size_t>(marker)] = target;
                    RebuildShape(marker);
                    WriteMarker(marker, target);
                }
                loopMovedWhileInactive = false;
            }
            Invalidate();
            return;
        }
        // These two positions are just drawn; they take no part in the limits.
        if (role == kRoleFeedback || role == kRoleTunePosition) {
            (role == kRoleFeedback ? playPosition : tunePosition) = value;
            Invalidate();
            return;
        }
        // All four are read again, not just the changed one, because the limits compare it with
        // the others' current values.
        for (int32_t marker = kSampleStart; marker <= kLoopEnd; ++marker)
            if (const int32_t id = roles[static_cast<size_t>(marker)]; id >= 0) {
                values[static_cast<size_t>(marker)] = GetParameterController(id).GetValue();
                RebuildShape(marker);
            }
        if (updateLocked)
            return;
        // Writing a limited value may notify this view again. The flag makes such a nested call
        // stop after reading the values, so the limits do not run inside themselves.
        updateLocked = true;
        SetMarkerValue(paramId, value, false);
        updateLocked = false;
        // The length that mouseDrag restores when the loop size is to be preserved.
        loopLength = std::max(values[kLoopEnd] - values[kLoopStart], minLoopWidth);
        Invalidate();
    });
}

void SampleMarker::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    areaX = GetAreaOffset();
    // The offset is left free on both sides: a width of 220 with offset 10 gives an area of 200.
    areaWidth = static_cast<float>(getWidth()) - 2.0f * areaX;
    RebuildShapes();
    Invalidate();
}

bool SampleMarker::hitTest(int x, int y)
{
    // Away from the markers this reports no hit, so the mouse reaches whatever lies behind.
    return HitMarker(static_cast<float>(x), static_cast<float>(y)) != kNoMarker;
}

void SampleMarker::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    // Also selects the marker for a drag: moves with a button held arrive as mouseDrag, so the
    // choice stays fixed until release.
    activeMarker = HitMarker(e.position.x, e.position.y);
    setMouseCursor(activeMarker == kNoMarker ? juce::MouseCursor::NormalCursor
                                             : juce::MouseCursor::LeftRightResizeCursor);
    Invalidate();
}

void SampleMarker::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    activeMarker = kNoMarker;
    Invalidate();
}

void SampleMarker::mouseDoubleClick(const juce::MouseEvent& e)
{
    SmartComponent::mouseDoubleClick(e);
    if (activeMarker == kNoMarker)
        return;
    const int32_t id = roles[static_cast<size_t>(activeMarker)];
    // The default passes through the same limits as other values. It is forced because the
    // parameter does not hold it yet, even when no limit changes it.
    if (id >= 0)
        SetMarkerValue(id, GetParameterController(id).GetDefaultValue(), true);
}

void SampleMarker::mouseDrag(const juce::MouseEvent& e)
{
    const int32_t k = activeMarker;
    if (k < kSampleStart || k >= kNoMarker)
        return;
    // The limits below differ from those in SetMarkerValue: loop points are pushed so that the
    // minimum loop still fits.
    const float c = ValueAt(e.position.x);
    const float m = minLoopWidth;
    const float start = values[kSampleStart];
    const float end = values[kSampleEnd];
    float fresh = c;
    switch (k) {
    case kSampleStart:
        fresh = MarkerLimit(c, 0.0f, std::min(end - m, 1.0f));
        // With width 0.1 and a loop from 0.2 to 0.3, dragging the start to 0.5 moves the loop to
        // 0.5 and 0.6.
        if (values[kLoopStart] < fresh)
            MoveLoopPoint(kLoopStart, fresh, true);
        if (values[kLoopEnd] < fresh + m)
            MoveLoopPoint(kLoopEnd, fresh + m, true);
        // Runs after the push and replaces its loop end: a loop from 0.2 to 0.4 pushed to 0.5 ends
        // at 0.7, or at the sample end if that comes first.
        if (preserveLoopSize)
            MoveLoopPoint(kLoopEnd, std::min(values[kLoopStart] + loopLength, end), false);
        break;
    case kSampleEnd:
        fresh = MarkerLimit(c, std::max(start + m, 0.0f), 1.0f);
        // Mirrors the start case: dragging the end to 0.4 with width 0.1 moves a loop from 0.5 to
        // 0.7 onto 0.3 and 0.4.
        if (values[kLoopStart] > fresh - m)
            MoveLoopPoint(kLoopStart, fresh - m, true);
        if (values[kLoopEnd] > fresh)
            MoveLoopPoint(kLoopEnd, fresh, true);
        break;
    case kLoopStart: {
        const float s = std::max(start, c);
        // The loop end has to move first, since the next step limits the start by it. For a loop
        // from 0.2 to 0.4 dragged to 0.6, the end goes to 0.8 and the start can follow; with the
        // old end it would stop short.
        if (preserveLoopSize)
            MoveLoopPoint(kLoopEnd, std::min(s + loopLength, end), false);
        fresh = std::min(std::max(values[kLoopEnd] - m, 0.0f), s);
        break;
    }
    default:
        // The minimum width is applied last, so it wins over the sample end.
        fresh = std::max(std::min(values[kLoopStart] + m, 1.0f), std::min(end, c));
        break;
    }
    values[static_cast<size_t>(k)] = fresh;
    RebuildShape(k);
    WriteMarker(k, fresh);
    // Taken anew after each step, so a loop shortened against the sample end keeps the shorter
    // length from then on.
    loopLength = std::max(values[kLoopEnd] - values[kLoopStart], m);
    Invalidate();
}

void SampleMarker::Invalidate()
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const RenderContext* context = GetRenderContext();
    // Two scaled pixels, but never thinner than one pixel of the screen: at desktop scale 2 the
    // lower bound is 0.5.
    const float lw = std::max(2.0f * GetScale(), 1.0f / (context != nullptr ? context->desktopScale : 1.0f));
    std::vector<Fill> fills;
    if (!ShowsZoom()) {
        // An empty frame still has to be published, or the markers of the last one would stay on
        // screen.
        PublishFrame(std::move(fills));
        return;
    }
    // The returned reference points into the list and may dangle after the next call, so finish
    // one fill before starting another. Fills are drawn in the order they are added, later ones on
    // top.
    const auto fill = [&](juce::Colour colour) -> std::vector<Point>& {
        fills.push_back({colour, {}});
        return fills.back().triangles;
    };
    const float xStart = PixelOf(values[kSampleStart]);
    const float xEnd = PixelOf(values[kSampleEnd]);
    if (fillOutside) {
        const uint32_t foreground = GetForeground().GetColour();
        // A drawable without a colour gives 0; both it and transparent white mean none.
        const juce::Colour shade = foreground == kUnsetColour || foreground == 0u
                                       ? juce::Colour(0xFFD3D3D3u).withAlpha(static_cast<uint8_t>(51))
                                       : MarkerColour(foreground);
        std::vector<Point>& outside = fill(shade);
        MarkerRectangle(outside, 0.0f, 0.0f, xStart, h);
        MarkerRectangle(outside, xEnd, 0.0f, w, h);
    }
    const bool loopVisible = loopActive || !hideLoopWhenInactive;
    const float xLoopStart = PixelOf(values[kLoopStart]);
    const float xLoopEnd = PixelOf(values[kLoopEnd]);
    // Skips a loop that lies wholly to the left or right of the component.
    if (loopVisible && loopFillColour != kUnsetColour && xLoopEnd >= 0.0f && w >= xLoopStart)
        MarkerRectangle(fill(MarkerColour(loopFillColour)), xLoopStart, 0.0f, xLoopEnd, h);
    for (int32_t marker = kSampleStart; marker <= kLoopEnd; ++marker) {
        const bool loop = marker >= kLoopStart;
        if (loop && !loopVisible)
            continue;
        juce::Colour colour = MarkerColour(colours[static_cast<size_t>(marker)]);
        // Hovering is applied before the fading below, so a hovered marker of an inactive loop is
        // faded as well.
        if (marker == activeMarker)
            colour = hoverColour != kUnsetColour ? MarkerColour(hoverColour)
                                                 : colour.interpolatedWith(juce::Colours::white, 0.5f);
        if (loop && !loopActive)
            colour = colour.withAlpha(static_cast<uint8_t>(102));
        std::vector<Point>& out = fill(colour);
        const float x = PixelOf(values[static_cast<size_t>(marker)]);
        MarkerRectangle(out, x - lw / 2.0f, 0.0f, x + lw / 2.0f, h);
        const std::array<Point, 3>& shape = shapes[static_cast<size_t>(marker)];
        // These are the same points HitMarker tests, so what is drawn and what can be grabbed
        // agree.
        out.insert(out.end(), shape.begin(), shape.end());
    }
    if (withBottomLine && xEnd >= 0.0f && w >= xStart)
        MarkerRectangle(fill(MarkerColour(colours[kSampleStart])), xStart, h, xEnd, h - lw);
    if (roles[kRoleTunePosition] >= 0) {
        const float x = PixelOf(tunePosition);
        MarkerRectangle(fill(juce::Colours::white.withAlpha(static_cast<uint8_t>(102))), x - lw / 2.0f, 0.0f,
                        x + lw / 2.0f, h);
    }
    // At either end of the range no play line is drawn.
    if (playPosition != 0.0f && playPosition != 1.0f) {
        const float x = PixelOf(playPosition);
        MarkerRectangle(fill(MarkerColour(colours[kSampleStart]).withAlpha(static_cast<uint8_t>(204))),
                        x - lw / 2.0f, 0.0f, x + lw / 2.0f, h);
    }
    PublishFrame(std::move(fills));
}

void SampleMarker::PublishFrame(std::vector<Fill> fills)
{
    {
        const std::lock_guard<std::mutex> lock(frameLock);
        // The size travels with the fills, so the renderer uses the one they were computed for and
        // need not ask the component.
        frame.fills = std::move(fills);
        frame.width = getWidth();
        frame.height = getHeight();
    }
    // Called after the lock is released, so a renderer that starts at once does not have to wait
    // for it.
    TriggerOpenGLRepaint(this);
}

void SampleMarker::RenderOwnOpenGL()
{
    Frame drawn;
    {
        const std::lock_guard<std::mutex> lock(frameLock);
        // Drawing works on a copy, so the lock is held for the copying alone and a slow draw does
        // not hold up PublishFrame.
        drawn = frame;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y grows downwards as in component coordinates. OpenGL
    // rejects a projection of no width or height, hence at least 1.
    glOrtho(0.0, std::max(drawn.width, 1), std::max(drawn.height, 1), 0.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    // Usual alpha blending, which the faded markers and the shade outside the range rely on.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const Fill& fill : drawn.fills) {
        glColor4f(fill.colour.getFloatRed(), fill.colour.getFloatGreen(), fill.colour.getFloatBlue(),
                  fill.colour.getFloatAlpha());
        glBegin(GL_TRIANGLES);
        for (const auto& [x, y] : fill.triangles)
            glVertex2f(x, y);
        glEnd();
    }
}

} // namespace Vellmar::DuveZezorizIdo
