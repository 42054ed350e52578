/*
 * Shows a path of up to n movable points on a pad and keeps it in step with its parameters. Create
 * sorts the parameters by name into one table of slots, and the rest of the code addresses them by
 * slot. Mouse handlers and the two registered slots write parameters; FollowModel turns a changed
 * parameter into visible points, an edited point and copies between that point and the edit
 * parameters. lastActivePoint is the index of the last point in use, not a count. Painting reads
 * the bounds of the child points, so they have to be laid out first.
 */
#include "duvezezorizido/src/widgets/pads/JoystickPath.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/ParameterViewBinding.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr uint32_t kLightGrey = 0xffd3d3d3u;
// Point 0 catches a dragged point within this distance, in value units.
constexpr float kSnapDistance = 0.05f;

// Point 0's parameter of each group, in the order they are tried; the
// other points' parameters follow it at consecutive ids.
const char* const kGroupKeys[] = {"First Point X", "First Point Y", "First Point Rate Synced",
                                  "First Point Rate UnSynced"};

struct SingleKey
{
    const char* key;
    JoystickPath::Single slot;
};
// Tried in this order after the group keys, as case-sensitive parts of the name. A key that
// contains another key must stand before it, since a name with the longer one also matches the
// shorter.
const SingleKey kSingleKeys[] = {
    {"Last Active Point Index", JoystickPath::kLastActivePoint},
    {"Edited Point", JoystickPath::kEditedPoint},
    {"Edited X", JoystickPath::kEditedX},
    {"Edited Y", JoystickPath::kEditedY},
    {"Edited Rate Synced", JoystickPath::kEditedRateSynced},
    {"Edited Rate UnSynced", JoystickPath::kEditedRateUnsynced},
    {"Feedback Next Point", JoystickPath::kFeedbackNextPoint},
    {"Feedback Position In Segment", JoystickPath::kFeedbackPosition},
};

bool Contains(const std::string& text, const std::string& key) { return text.find(key) != std::string::npos; }

// The attribute's leading whole number, as atoi reads it, but saturated
// rather than overflowing.
long long LeadingWholeNumber(const xml_tools::Attribute* attribute)
{
    return std::strtoll(std::string(attribute->value(), attribute->value_size()).c_str(), nullptr, 10);
}

} // namespace

// ---- Creation

std::vector<int32_t> JoystickPath::BuildParameterTable(int n,
                                                       const std::vector<std::pair<std::string, int32_t>>& params)
{
    // Four groups of n slots come first (X, Y, synced rate, unsynced rate), then the single ones;
    // -1 means unbound. With n = 4, X has slots 0 to 3, Y 4 to 7, the rates 8 to 15, and the
    // single slots start at 16.
    std::vector<int32_t> table(static_cast<size_t>(4 * n + kSingleCount), -1);
    // The first key a name contains decides; a later parameter with the same
    // key overwrites.
    for (const auto& [name, id] : params) {
        // One name fills a whole group: "First Point Y" with id 20 and n = 4 puts 20 to 23 into
        // slots 4 to 7. This requires the parameters of a group to have consecutive ids in point
        // order.
        bool found = false;
        for (int group = 0; group < 4 && !found; ++group)
            if (Contains(name, kGroupKeys[group])) {
                // No parameter follows the highest id: those beyond it are unbound.
                for (int j = 0; j < n; ++j)
                    table[static_cast<size_t>(group * n + j)] =
                        int64_t{id} + j <= INT32_MAX ? static_cast<int32_t>(id + int64_t{j}) : -1;
                found = true;
            }
        for (const SingleKey& single : kSingleKeys)
            if (!found && Contains(name, single.key)) {
                table[static_cast<size_t>(4 * n + single.slot)] = id;
                found = true;
            }
    }
    // Each point needs both coordinates, so a group cut short at the highest id fails here as
    // well. Rates, the edit parameters and the last active point may stay unbound; their users
    // test Has, or go through Write, which skips them.
    for (int j = 0; j < n; ++j)
        if (table[static_cast<size_t>(j)] == -1 || table[static_cast<size_t>(n + j)] == -1)
            throw std::logic_error("JoystickPath mandatory X or Y param missing");
    if (table[static_cast<size_t>(4 * n + kFeedbackNextPoint)] == -1
        || table[static_cast<size_t>(4 * n + kFeedbackPosition)] == -1)
        throw std::logic_error("JoystickPath mandatory feedback param missing");
    return table;
}

std::unique_ptr<SmartComponent> JoystickPath::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // Its leading whole number, as atoi reads it, but saturated rather than
    // overflowing.
    const long long points = std::strtoll(GetNodeAttributeAsString("nb-points", node, style, "0").c_str(), nullptr, 10);
    if (points > kMaxPoints)
        THROW_CEXCEPTION("attribute nb-points too big: " + std::to_string(points) + " (max "
                         + std::to_string(kMaxPoints) + ")");
    // The upper bound was tested on the wide type, so the cast cannot overflow. Negative numbers
    // and text without a number give a pad without points.
    const int n = static_cast<int>(std::max(0LL, points));
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    // Put in front, so that when two parameters carry the same key the one from the list, handled
    // later, wins.
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end())
        ids.insert(ids.begin(), parameters.paramId);
    // The names come from the parameters themselves.
    std::vector<std::pair<std::string, int32_t>> named;
    // Without a generator no name is known, the table stays unbound, and BuildParameterTable
    // throws.
    if (DeclarativeUI::IParameterControllerGenerator* generator = shared.parameterControllerGenerator)
        for (const int32_t id : ids)
            if (id != -1)
                named.emplace_back(generator->CreateParameterController(id)->GetName(), id);
    const std::vector<int32_t> table = BuildParameterTable(n, named);
    auto path = std::make_unique<JoystickPath>(n, name, shared.parameterControllerGenerator, table);
    path->ReadPointStyle(node, shared);
    // A copy, so that the image stays in path->pointStyle for the one point that "pt-img-index"
    // chooses below.
    PointStyle look = path->pointStyle;
    look.image.clear(); // only the point of "pt-img-index" shows it
    const bool keepGrey = shared.GetAttributeWithConstants("pt-color", node, style, {}).empty();
    for (auto& point : path->points) {
        // The points keep their own grey unless "pt-color" is given, and the edited point its fill.
        const juce::Colour own = point->colour;
        // Remembered before ApplyStyle, which works on the same look, so that point 0 keeps the
        // fill the constructor gave it.
        const bool edited = point->filled;
        point->ApplyStyle(look);
        if (keepGrey)
            point->colour = own;
        point->filled = edited || path->pointStyle.filled;
    }
    if (const xml_tools::Attribute* minimum = GetNodeAttribute("min-points", node, style)) {
        // Bounded as the point count, so that minimum - 1 is an int.
        const long long value = LeadingWholeNumber(minimum);
        if (value > kMaxPoints)
            THROW_CEXCEPTION("attribute min-points too big: " + std::to_string(value) + " (max "
                             + std::to_string(kMaxPoints) + ")");
        if (value < -kMaxPoints)
            THROW_CEXCEPTION("attribute min-points too small: " + std::to_string(value) + " (min "
                             + std::to_string(-kMaxPoints) + ")");
        // The smallest number of points that stay active. With 3, FollowModel keeps the last index
        // at 2 or more, and a right click removes nothing once index 2 is the last.
        path->minimumPoints = static_cast<int>(value);
    }
    if (const xml_tools::Attribute* imageIndex = GetNodeAttribute("pt-img-index", node, style)) {
        const long long k = LeadingWholeNumber(imageIndex);
        // Mend: only an existing point takes the image; another index is reported.
        if (k < 0 || k >= n)
            THROW_CEXCEPTION("JoystickPath " + name + ": pt-img-index " + std::to_string(k) + " names no point (0 to "
                             + std::to_string(n - 1) + ")");
        DraggablePoint& point = path->GetPoint(static_cast<int>(k));
        point.circled = true;
        if (!path->pointStyle.image.empty() && !point.SetImageAttribute("bg-image", path->pointStyle.image, true))
            THROW_CEXCEPTION("Can't find image " + path->pointStyle.image + " for component " + name);
    }
    const std::string colour = shared.GetAttributeWithConstants("segment-color", node, style, {});
    if (!colour.empty())
        path->segmentColour = AColour::ParseColour(shared, colour).getARGB();
    BindParameterView(*path, *path, parameters, shared.midiAssignments);
    return path;
}

// Expects a table laid out by BuildParameterTable for the same point count, since slots are
// computed from n alone. The points are children of the pad, each named after its index and
// reporting its mouse events back with it.
JoystickPath::JoystickPath(int pointCount, const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), n(pointCount),
      groupBase{0, pointCount, 2 * pointCount, 3 * pointCount}, table(ids)
{
    for (int k = 0; k < 9; ++k)
        specialIndex[k] = 4 * n + k;
    for (int j = 0; j < n; ++j) {
        auto point = std::make_unique<DraggablePoint>(std::to_string(j), *this, j, juce::Point<float>());
        point->setSize(kPointSize, kPointSize);
        point->colour = juce::Colour(kLightGrey);
        addAndMakeVisible(*point);
        points.push_back(std::move(point));
    }
    // A filled point marks the one being edited. FollowModel moves the fill when another is
    // chosen.
    if (n > 0)
        points.front()->filled = true;
    // Wraps a member function so that its exceptions are logged and do not reach whoever fires the
    // slot. The wrapper keeps this and the plain slot pointer: it must not be called after the pad
    // is gone, and the name has to be a literal or live as long.
    const auto guarded = [this](const char* slot, void (JoystickPath::*body)()) {
        return std::function<void()>([this, slot, body] {
            try {
                (this->*body)();
            } catch (const std::exception& error) {
                CLog::Log("gui", 4, "Slot ", slot, " of component ", GetComponentName(), " failed: ", error.what());
            }
        });
    };
    RegisterSlot<void()>("ResetPath", guarded("ResetPath", &JoystickPath::ResetPath));
    RegisterSlot<void()>("GenerateRandomPath", guarded("GenerateRandomPath", &JoystickPath::GenerateRandomPath));
    // Seeds the generator of the C library, which the whole process shares and GenerateRandomPath
    // draws from.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

JoystickPath::~JoystickPath() = default;

// ---- Parameters

float JoystickPath::Value(int tableIndex) { return GetParameterController(table[static_cast<size_t>(tableIndex)]).GetValue(); }

// Does not test whether the slot is bound, and neither does Value; for optional parameters the
// caller asks Has first.
int JoystickPath::IndexOf(int tableIndex)
{
    return GetParameterController(table[static_cast<size_t>(tableIndex)]).GetItemIndex();
}

void JoystickPath::Write(int tableIndex, float value, bool notify)
{
    // An unbound optional parameter is skipped: id -1 would reach the view's first parameter.
    if (!Has(tableIndex))
        return;
    SetParamValueById(table[static_cast<size_t>(tableIndex)], value, notify);
}

// Spreads the indices evenly over 0 to 1, the form in which index parameters are written: with n =
// 5, index 2 becomes 0.5. A single point would divide by zero and gives 0 instead.
float JoystickPath::PointToValue(int index) const
{
    return n - 1 == 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
}

void JoystickPath::ConstrainPosition(float& x, float& y) const
{
    x = juce::jlimit(0.0f, 1.0f, x);
    y = juce::jlimit(0.0f, 1.0f, y);
}

// Depends on pointScale, which UpdateChildrenBounds refreshes, so the size is up to date only
// after a layout.
int JoystickPath::GetPointSize() const { return SaturatedInt(static_cast<double>(pointScale) * kPointSize); }

juce::Point<float> JoystickPath::PixelToValue(juce::Point<int> pixel) const
{
    // The centre of a point can travel the pad's size less one point, which keeps the point wholly
    // inside. With a width of 220 and points of 20, pixel 10 gives 0, 110 gives 0.5 and 210 gives
    // 1. The result is not limited: pixel 0 gives -0.05, so callers constrain it.
    const float c = static_cast<float>(GetPointSize());
    const float freeW = static_cast<float>(getWidth()) - c;
    const float freeH = static_cast<float>(getHeight()) - c;
    // A pad no larger than a point has one position: its middle.
    return {freeW > 0.0f ? (static_cast<float>(pixel.x) - c / 2.0f) / freeW : 0.5f,
            freeH > 0.0f ? (static_cast<float>(pixel.y) - c / 2.0f) / freeH : 0.5f};
}

// The inverse of PixelToValue, with the vertical flip included: for a width of 220, points of 20
// and x = 0.5, the centre is 200 * 0.5 + 10 = 110.
void JoystickPath::PlacePoint(int j)
{
    float x = Value(GroupIndex(kX, j));
    float y = Value(GroupIndex(kY, j));
    if (invertY)
        y = 1.0f - y;
    ConstrainPosition(x, y);
    const int c = GetPointSize();
    const float cf = static_cast<float>(c);
    DraggablePoint& point = GetPoint(j);
    point.setSize(c, c);
    point.SetCentre(SaturatedInt((static_cast<float>(getWidth()) - cf) * x + cf * 0.5f),
                    SaturatedInt((static_cast<float>(getHeight()) - cf) * y + cf * 0.5f));
}

// ---- Model to view

void JoystickPath::UpdateViewFromModel(int32_t paramId)
{
    // Called from the parameter notifications, often inside a JUCE callback.
    try {
        FollowModel(paramId);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[JoystickPath] ", GetComponentName(), " update failed: ", error.what());
    }
    repaint();
}

void JoystickPath::FollowModel(int32_t paramId)
{
    const auto found = std::find(table.begin(), table.end(), paramId);
    // The id -1 is excluded because it would match the first unbound slot. If an id stands in
    // several slots, only the first one is followed.
    if (paramId != -1 && found != table.end()) {
        const int k = static_cast<int>(found - table.begin());
        const int edited = SingleIndex(kEditedPoint);
        if (k == SingleIndex(kLastActivePoint)) {
            // The minimum wins over a smaller parameter value, but only in the view: the parameter
            // itself is not corrected here.
            const int last = std::max(minimumPoints - 1, IndexOf(k));
            // Stored before the writes below, since the branch for the edited point compares
            // against it if such a write leads back here.
            lastActivePoint = last;
            for (int j = 0; j < n; ++j)
                GetPoint(j).setVisible(j <= last);
            if (Has(edited)) {
                // A lone point 0 is the edited one. Once there are more points and point 0 is
                // still being edited, the editing passes on to point 1.
                if (last == 0)
                    Write(edited, 0.0f, true);
                else if (editedPoint == 0)
                    Write(edited, PointToValue(1), true);
            }
        } else if (k == edited) {
            const int e = IndexOf(k);
            // Only an active point can be edited. A choice beyond the path is replaced by a
            // notified write, and the method returns because the index it has read is out of date.
            if (lastActivePoint == 0 && e != 0) {
                Write(edited, 0.0f, true);
                return;
            }
            if (lastActivePoint != 0 && e > lastActivePoint) {
                Write(edited, PointToValue(lastActivePoint), true);
                return;
            }
            // The old point falls back to the fill of the common style, not simply to unfilled.
            // The range test keeps editedPoint a valid index for GetPoint.
            if (e != editedPoint && e >= 0 && e < n) {
                GetPoint(editedPoint).filled = pointStyle.filled;
                GetPoint(editedPoint).repaint();
                editedPoint = e;
                GetPoint(e).filled = true;
                GetPoint(e).repaint();
            }
            const std::pair<Single, Group> mirrors[] = {
                {kEditedX, kX}, {kEditedY, kY}, {kEditedRateSynced, kRateSynced}, {kEditedRateUnsynced, kRateUnsynced}};
            // Loads the edit parameters with the values of the chosen point. This is done with
            // notify off, because a change of an edit parameter is written back to the point in
            // the next branch.
            for (const auto& [single, group] : mirrors)
                if (Has(SingleIndex(single)) && Has(GroupIndex(group, editedPoint)))
                    Write(SingleIndex(single), Value(GroupIndex(group, editedPoint)), false);
        } else if (k == SingleIndex(kEditedX) || k == SingleIndex(kEditedY) || k == SingleIndex(kEditedRateSynced)
                   || k == SingleIndex(kEditedRateUnsynced)) {
            // The opposite direction: a change of an edit parameter goes to the edited point, with
            // notification, so that the point moves as if it had been dragged.
            const Group group = k == SingleIndex(kEditedX)   ? kX
                                : k == SingleIndex(kEditedY) ? kY
                                : k == SingleIndex(kEditedRateSynced) ? kRateSynced
                                                                      : kRateUnsynced;
            if (Has(GroupIndex(group, editedPoint)))
                Write(GroupIndex(group, editedPoint), Value(k), true);
        } else if (k == SingleIndex(kFeedbackNextPoint)) {
            feedbackNextPoint = IndexOf(k);
        } else if (k == SingleIndex(kFeedbackPosition)) {
            feedbackPosition = Value(k);
        } else if (k < 2 * n) {
            // The slot gives both parts: with n = 4, slot 6 is Y of point 2. A slot below 2 * n
            // exists only when n is above zero, so the remainder is defined.
            const int j = k % n;
            PlacePoint(j);
            const Single mirror = k < n ? kEditedX : kEditedY;
            if (j == editedPoint && Has(SingleIndex(mirror)))
                Write(SingleIndex(mirror), Value(k), false);
        } else if (k < 4 * n) {
            // Rates have no place on the pad, so only the copy for the edited point needs
            // refreshing.
            const int j = k % n;
            const Single mirror = k < 3 * n ? kEditedRateSynced : kEditedRateUnsynced;
            if (j == editedPoint && Has(SingleIndex(mirror)))
                Write(SingleIndex(mirror), Value(k), false);
        }
    }
}

// ---- Mouse

void JoystickPath::mouseDown(const juce::MouseEvent& e)
{
    try {
        // Removal stops at the minimum. A right click that removes nothing goes on to the test
        // below, which requires the left button.
        if (e.mods.isRightButtonDown() && minimumPoints - 1 < lastActivePoint) {
            RemoveLastPoint();
            return;
        }
        if (lastActivePoint < n - 1 && e.mods.isLeftButtonDown()) {
            const int last = lastActivePoint + 1;
            // Raised before any parameter is written. If the path ended at point 2 and this were
            // still 2, FollowModel would take an edited point of 3 as beyond the path and set it
            // back to 2.
            lastActivePoint = last;
            juce::Point<float> value = PixelToValue(e.getPosition());
            if (Has(SingleIndex(kEditedPoint)))
                Write(SingleIndex(kEditedPoint), PointToValue(last), true);
            Write(SingleIndex(kLastActivePoint), PointToValue(last), true);
            if (invertY)
                value.y = 1.0f - value.y;
            // A press within half a point of the border gives a value outside 0 to 1, as the
            // centre of a point cannot get there.
            ConstrainPosition(value.x, value.y);
            Write(GroupIndex(kX, last), value.x, true);
            Write(GroupIndex(kY, last), value.y, true);
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[JoystickPath] ", GetComponentName(), " press failed: ", error.what());
    }
}

// The caller has checked the minimum. The index is lowered first so that updates caused by the
// writes see the shorter path, and the new end becomes the edited point, as the removed one may
// have been it.
void JoystickPath::RemoveLastPoint()
{
    const int last = lastActivePoint;
    lastActivePoint = last - 1;
    Write(SingleIndex(kLastActivePoint), PointToValue(last - 1), true);
    if (Has(SingleIndex(kEditedPoint)))
        Write(SingleIndex(kEditedPoint), PointToValue(last - 1), true);
}

// A right click on whichever point removes the end of the path, not the point under the pointer. A
// left click selects the point for editing.
void JoystickPath::OnPointMouseDown(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && minimumPoints - 1 < lastActivePoint)
        RemoveLastPoint();
    else if (e.mods.isLeftButtonDown() && Has(SingleIndex(kEditedPoint)))
        Write(SingleIndex(kEditedPoint), PointToValue(index), true);
}

// Only parameters are written here; the point itself is moved by PlacePoint when the change comes
// back through FollowModel.
void JoystickPath::OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& e)
{
    const juce::Point<float> value = PixelToValue(centre);
    float x = value.x;
    float y = invertY ? 1.0f - value.y : value.y;
    const float x0 = Value(GroupIndex(kX, 0));
    const float y0 = Value(GroupIndex(kY, 0));
    // Near point 0 on both axes, a point takes its exact values, which closes the path. With point
    // 0 at (0.5, 0.5), (0.53, 0.46) snaps and (0.56, 0.5) does not. Shift turns this off, and
    // point 0 is left out because it would stick to its own old position.
    if (!e.mods.isShiftDown() && index != 0 && std::abs(x0 - x) < kSnapDistance && std::abs(y0 - y) < kSnapDistance) {
        x = x0;
        y = y0;
    } else {
        ConstrainPosition(x, y);
    }
    Write(GroupIndex(kX, index), x, true);
    Write(GroupIndex(kY, index), y, true);
}

void JoystickPath::OnPointDoubleClick(DraggablePoint&, int index, const juce::MouseEvent&)
{
    // Only point 0 goes back to the centre; a double click on another point changes nothing.
    if (index != 0)
        return;
    Write(GroupIndex(kX, 0), 0.5f, true);
    Write(GroupIndex(kY, 0), 0.5f, true);
}

// ---- Slots

void JoystickPath::GenerateRandomPath()
{
    // A path needs a second point to draw, and with n = 1 the remainder below would divide by
    // zero.
    if (n < 2) {
        Write(SingleIndex(kLastActivePoint), 0.0f, true);
        return;
    }
    const int r = std::rand();
    const int m = n - 1;
    // The last index is drawn from 1 to m. With n = 8 and r = 17, m is 7 and 17 % 7 is 3, so the
    // parameter becomes 4 / 7 and points 1 to 4 get new values.
    Write(SingleIndex(kLastActivePoint), static_cast<float>(r % m + 1) / static_cast<float>(m), true);
    const int count = r % m;
    // 0 .. 1 from the draw's low 15 bits, whatever the C library's RAND_MAX.
    const auto draw = [] { return static_cast<float>(std::rand() % 32768) / 32767.0f; };
    // Starts at 1, so point 0 stays where it is.
    for (int i = 1; i <= count + 1; ++i) {
        const float x = draw();
        Write(GroupIndex(kX, i), x, true);
        const float y = draw();
        Write(GroupIndex(kY, i), y, true);
        // One draw serves both rates, so the synced and the unsynced rate of a point match. It is
        // made even when neither is bound.
        const float f = draw();
        if (Has(GroupIndex(kRateSynced, i)))
            Write(GroupIndex(kRateSynced, i), f, true);
        if (Has(GroupIndex(kRateUnsynced, i)))
            Write(GroupIndex(kRateUnsynced, i), f, true);
    }
}

void JoystickPath::ResetPath()
{
    // Shortens the path to the minimum and leaves the positions of the points as they are.
    Write(SingleIndex(kLastActivePoint), PointToValue(minimumPoints - 1), true);
    for (const Group group : {kRateUnsynced, kRateSynced}) {
        // Without points the groups are empty, and the slot computed for point 0 would belong to a
        // single parameter.
        if (n == 0 || !Has(GroupIndex(group, 0)))
            continue;
        // The default of point 0's rate is used for the whole group, not each parameter's own.
        const float reset = GetParameterController(table[static_cast<size_t>(GroupIndex(group, 0))]).GetDefaultValue();
        for (int j = 0; j < n; ++j)
            if (Has(GroupIndex(group, j)))
                Write(GroupIndex(group, j), reset, false);
    }
}

// ---- Layout and painting

void JoystickPath::UpdateChildrenBounds()
{
    const RenderContext* context = GetRenderContext();
    // Has to be set before the loop, because PlacePoint takes both the size and the free space
    // from it.
    pointScale = context ? context->scale : 1.0f;
    try {
        for (int j = 0; j < n; ++j)
            PlacePoint(j);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[JoystickPath] ", GetComponentName(), " layout failed: ", error.what());
    }
    repaint();
}

// Gives the position in pixels of the pad, or nothing while there is no segment to show it on.
std::optional<juce::Point<float>> JoystickPath::FeedbackDotCentre() const
{
    const int k = feedbackNextPoint;
    const float p = feedbackPosition;
    // Segment k runs from point k - 1 to point k, so k needs a predecessor and must be an existing
    // point. Point 1 as the next one at position 0 is the very start of the path, where the dot
    // stays hidden.
    if (k <= 0 || (k == 1 && p == 0.0f) || k >= n)
        return std::nullopt;
    const auto centre = [this](int j) {
        const juce::Rectangle<int> b = points[static_cast<size_t>(j)]->getBounds();
        return juce::Point<float>(static_cast<float>(b.getX() + b.getWidth() / 2),
                                  static_cast<float>(b.getY() + b.getHeight() / 2));
    };
    // A straight blend of the two centres: from (10, 10) to (110, 60) at p = 0.25 the dot is at
    // (35, 22.5). Centres are computed as in PaintDrawables, so the dot stays on the drawn line.
    return centre(k - 1) * (1.0f - p) + centre(k) * p;
}

void JoystickPath::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    const RenderContext* context = GetRenderContext();
    const float s = context ? context->scale : 1.0f;
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    if (g.getClipBounds().isEmpty())
        return;
    if (centreCross) {
        // 89 of 255 is about 35 percent opacity. The cast selects the JUCE overload that takes 0
        // to 255; the one for float expects 0 to 1.
        g.setColour(juce::Colour(kLightGrey).withAlpha(static_cast<juce::uint8>(juce::roundToInt(89.25f))));
        g.drawLine(W / 2.0f, 0.0f, W / 2.0f, H, 4.0f * s);
        g.drawLine(0.0f, H / 2.0f, W, H / 2.0f, 4.0f * s);
    }
    g.setColour(juce::Colour(segmentColour));
    const auto centre = [this](int j) {
        const juce::Rectangle<int> b = points[static_cast<size_t>(j)]->getBounds();
        return juce::Point<float>(static_cast<float>(b.getX() + b.getWidth() / 2),
                                  static_cast<float>(b.getY() + b.getHeight() / 2));
    };
    // One segment fewer than active points: a last index of 3 draws 0-1, 1-2 and 2-3. The limit n
    // - 1 keeps i + 1 inside the list even if the parameter or the minimum asks for more points
    // than exist.
    for (int i = 0; i < std::min(lastActivePoint, n - 1); ++i)
        g.drawLine(juce::Line<float>(centre(i), centre(i + 1)), 4.0f * s);
    if (const std::optional<juce::Point<float>> dot = FeedbackDotCentre()) {
        // The dot is drawn in the segment colour still set on g and scales with the line width.
        const float d = kFeedbackDotSize * s;
        g.fillEllipse(dot->x - d / 2.0f, dot->y - d / 2.0f, d, d);
    }
}

} // namespace Vellmar::DuveZezorizIdo
