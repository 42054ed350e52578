/*
 * Draws and edits an envelope made of draggable points, and keeps it in step with a list of bound
 * parameters. Arrays of normalised X, Y, tension and random values mirror the parameters; index
 * tables and named slots, filled by InitFromXml, say at which position of the entry list each one
 * lives. A drag goes through the pixel constraints into the arrays, then out through the Write
 * methods to WriteAt; a parameter change comes back through UpdateViewFromModel, which corrects it
 * and refreshes points and segments. Both directions share selectedPoint, activePointCount and the
 * link and zero flags, so InitFromXml must have run before the tables are used.
 */
#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The source named by the editor's attribute errors.
constexpr const char* kSourceUnit = "duvezezorizido/src/widgets/BasicMultiPointEnvelopEditor";

// "index": an evaluated number truncated to an int; outside the int range
// it fails as an int attribute above its bound does (and below, alike).
int ReadEnvelopeIndex(const xml_tools::Node* node, const xml_tools::Node* style,
                      const ArithmeticExpression::HashedConstants& constants, int fallback)
{
    // Infinity as the upper bound leaves the range decision to the checks below, which work on the
    // truncated number.
    const double value = XMLUtils::GetAttributeWithMax<double>("index", node, style, static_cast<double>(fallback),
                                                               constants, std::numeric_limits<double>::infinity());
    // NaN would slip past both comparisons, and converting it to int is undefined. It gives 0, not
    // the fallback.
    if (std::isnan(value))
        return 0;
    // Truncation goes towards zero and comes before the range tests: 2.9 gives 2, -2.9 gives -2,
    // and a fraction just above INT_MAX is still accepted.
    const double truncated = std::trunc(value);
    if (truncated > static_cast<double>(INT_MAX))
        throw CException("attribute index too big: " + FormatFixedC(truncated, 0) + " (max "
                             + std::to_string(INT_MAX) + ")",
                         kSourceUnit, __LINE__);
    if (truncated < static_cast<double>(INT_MIN))
        throw CException("attribute index too small: " + FormatFixedC(truncated, 0) + " (min "
                             + std::to_string(INT_MIN) + ")",
                         kSourceUnit, __LINE__);
    return static_cast<int>(truncated);
}

// |f - e| >= magnetism keeps e, else snaps to the line f; in grid cells.
float BasicMultiPointSnapped(float e, float magnetism)
{
    const float f = std::round(e);
    return std::abs(f - e) >= magnetism ? e : f;
}

} // namespace

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(const std::string& name,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           const std::vector<int32_t>& paramIds)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, paramIds, this)
{
    // -1 marks a named parameter as not bound. ReadAt and WriteAt turn negative positions away, so
    // callers may pass a slot without testing it first.
    named_.fill(-1);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    RegisterSignal("SendLastPtPosition", &lastPointPositionSignal);
    RegisterSignal("IsFirstPointSelected", &firstPointSelectedSignal);
    RegisterSignal("IsLastPointSelected", &lastPointSelectedSignal);
    RegisterSlot<void(int)>("ShowRandom", [this](int value) {
        // Compares as on or off, so going from 1 to 5 does not rebuild the points again.
        if ((value != 0) != showRandom) {
            showRandom = value != 0;
            RebuildPoints(false);
        }
    });
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    // The signal counts envelopes from 0 while index counts from 1: envelope 2 reaches the editor
    // whose index is 3. Editors with another index ignore the message.
    RegisterSlot<void(int, int)>("Status", [this](int envelope, int value) {
        if (index == envelope + 1)
            SetStatus(value);
    });
    RegisterSlot<void(double, double)>("SetGridSize", [this](double x, double) {
        // The grid shows at the next paint; a NaN or negative x picks the coarsest grid.
        static constexpr int kSizes[] = {128, 64, 32};
        // The range 0 to 1 is split in thirds: 0.2 gives 0.6 and picks 128, 0.5 gives 1.5 and
        // picks 64, 1.0 gives 3 and is held at the last entry, 32. Limiting to 3 before the cast
        // keeps a huge x inside the int range.
        const float third = static_cast<float>(x) * 3.0f;
        gridSizeX = kSizes[third >= 1.0f ? std::min(static_cast<int>(std::min(third, 3.0f)), 2) : 0];
    });
    RegisterSlot<void()>("ResetEditedPoint", [this] { SelectPoint(0, true); });
    RegisterSlot<void(int)>("SetEditedPoint", [this](int i) { SelectPoint(i, true); });
    RegisterSlot<void(int)>("UpdatingParamBlock", [this](int v) { updatingParamBlock = v > 0; });
    // Starts in the one status that takes mouse input; a Status message can change it later.
    SetStatus(3);
}

BasicMultiPointEnvelopEditor::~BasicMultiPointEnvelopEditor() = default;

bool BasicMultiPointEnvelopEditor::CreateSignal(const std::string& name)
{
    // Both bases define this hook, so the override hands the helper one call for each of them.
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return SmartComponent::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool BasicMultiPointEnvelopEditor::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return SmartComponent::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

// The parameter ids are resolved first because the constructor needs them for its entries.
// InitFromXml comes after construction, as it looks up parameters by the names of the entries'
// controllers.
std::unique_ptr<BasicMultiPointEnvelopEditor> BasicMultiPointEnvelopEditor::Create(const xml_tools::Node* node,
                                                                                   const std::string& name,
                                                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto editor = std::make_unique<BasicMultiPointEnvelopEditor>(name, shared.parameterControllerGenerator,
                                                                 parameters.paramIds);
    editor->InitFromXml(node, shared);
    return editor;
}

void BasicMultiPointEnvelopEditor::SetParamCount(size_t count)
{
    IViewControlled::entries.resize(count);
    UpdateHasController();
}

// Binds every entry afresh, then brings the view up to date. An entry with id -1, or any entry
// when there is no generator, ends without a controller and from then on reads as 0 and ignores
// writes.
void BasicMultiPointEnvelopEditor::RecreateParameterControllers()
{
    for (ParamEntry& entry : IViewControlled::entries) {
        // The old controller is released before its successor is created, so an entry never has
        // two at once.
        entry.controller.reset();
        if (entry.paramId != -1 && generator)
            entry.controller = generator->CreateParameterController(entry.paramId, this, this);
        // Must follow the creation, since it is handed the new controller, or null when there is
        // none.
        entry.midiAssignable.RefreshAssignment(entry.controller.get());
    }
    UpdateHasController();
    // Without point arrays there is nothing to fill yet; only the controllers are renewed.
    if (xs.empty())
        return;
    // Children kept: a rebinding may come while one of the points is dragged.
    if (points.empty()) {
        // With no point children there is no drag to disturb, so the points are built from
        // scratch, after the random amounts are in place.
        ReadRandomAmounts();
        RebuildPoints(false);
        return;
    }
    // The count goes first, so that the points are read with the new number of active points in
    // force.
    SetActivePointCount(ReadActivePointCount());
    ReadAllPoints();
}

// Returns just the active points as normalised X and Y pairs. The arrays may be longer, and their
// tail beyond activePointCount is left out.
std::vector<juce::Point<float>> BasicMultiPointEnvelopEditor::GetCurvePoints() const
{
    std::vector<juce::Point<float>> curve;
    for (int i = 0; i < activePointCount; ++i)
        curve.emplace_back(xs[static_cast<size_t>(i)], ys[static_cast<size_t>(i)]);
    return curve;
}

// ---- Parameter access

float BasicMultiPointEnvelopEditor::ReadParamValue(int32_t paramId)
{
    // An id that is not among the entries gives a negative position and reads as 0.
    const int32_t position = GetParamIdxFromId(paramId);
    return position < 0 ? 0.0f : ReadAt(position);
}

// Each way of failing gives 0: a negative position, an id of -1, a missing controller or a value
// that is not finite. A caller cannot tell these from a stored 0. Other results lie in 0 to 1,
// which the arrays and pixel conversions count on.
float BasicMultiPointEnvelopEditor::ReadAt(int position)
{
    if (position < 0)
        return 0.0f;
    if (GetParamIdFromIdx(position) == -1)
        return 0.0f;
    const DeclarativeUI::IParameterController* controller = GetEntries()[static_cast<size_t>(position)].controller.get();
    if (controller == nullptr)
        return 0.0f;
    const float value = controller->GetValue();
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Single exit for parameter values computed here. Unbound positions are dropped silently, so
// optional parameters need no test at the call. Non-finite values are dropped as well, because
// clamping does not remove a NaN; the rest is clamped to 0 to 1.
void BasicMultiPointEnvelopEditor::WriteAt(int position, float value)
{
    if (position < 0 || !std::isfinite(value))
        return;
    const int32_t id = GetParamIdFromIdx(position);
    if (id == -1 || !GetEntries()[static_cast<size_t>(position)].controller)
        return;
    SetParamValueById(id, std::clamp(value, 0.0f, 1.0f), false);
}

int BasicMultiPointEnvelopEditor::CountSteps(const DeclarativeUI::IParameterController& controller) const
{
    // Bound by the macro panel: the count is (points - 1) / capacity, over
    // the parameter's items when it has them.
    if (countPosition >= 0)
        return controller.GetNbValues() > 1 ? controller.GetNbValues() - 1 : countPosition / 2;
    // Spreads the counts over the whole range: one point is written as 0 and maxPoints points as
    // 1.
    return maxPoints - 1;
}

// Returns the number of active points, or 0 when the parameter or its controller is missing. The
// parameter holds the index of the last active point, hence the added 1.
int BasicMultiPointEnvelopEditor::ReadActivePointCount()
{
    // The panel's count position wins over the parameter found by name. WriteActivePointCount
    // makes the same choice, and the two must stay alike.
    const int position = countPosition >= 0 ? countPosition : named_[kLastActivePointIndex];
    if (position < 0 || position >= static_cast<int>(GetEntries().size()))
        return 0;
    const DeclarativeUI::IParameterController* controller = GetEntries()[static_cast<size_t>(position)].controller.get();
    if (controller == nullptr)
        return 0;
    // A parameter without items must be scaled by hand: 0.5 over 16 steps rounds to 8 and means 9
    // points. A non-finite value counts as no points.
    if (countPosition >= 0 && controller->GetNbValues() <= 1) {
        const float value = controller->GetValue();
        return std::isfinite(value) ? static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f)
                                                                   * static_cast<float>(CountSteps(*controller))))
                                          + 1
                                    : 0;
    }
    return controller->GetItemIndex() + 1;
}

// With levels the table interleaves X and Y, so point 3 has its X at entry 6 and its Y at entry 7;
// without levels its X is entry 3. A negative i wraps to a huge k, but the test on i rejects it
// before the table is touched.
float BasicMultiPointEnvelopEditor::ReadPointX(int i)
{
    const size_t k = hasLevel ? 2 * static_cast<size_t>(i) : static_cast<size_t>(i);
    return i >= 0 && k < pointTable.size() ? ReadAt(pointTable[k]) : 0.0f;
}

float BasicMultiPointEnvelopEditor::ReadPointY(int i)
{
    // Points without a level parameter sit at half height.
    if (!hasLevel)
        return 0.5f;
    const size_t k = 2 * static_cast<size_t>(i) + 1;
    return i >= 0 && k < pointTable.size() ? ReadAt(pointTable[k]) : 0.0f;
}

float BasicMultiPointEnvelopEditor::ReadTension(int j)
{
    // 0.5 is the middle of the range and maps to no bend at all, so segments without a tension
    // parameter come out straight.
    if (!hasTension)
        return 0.5f;
    return j >= 0 && static_cast<size_t>(j) < tensionTable.size() ? ReadAt(tensionTable[static_cast<size_t>(j)])
                                                                    : 0.5f;
}

// Random amounts are optional for each point. The table may be empty, or hold -1 for a point
// without such a parameter; both read as 0, meaning no random offset.
float BasicMultiPointEnvelopEditor::ReadRandomX(int i)
{
    const size_t k = hasLevel ? 2 * static_cast<size_t>(i) : static_cast<size_t>(i);
    return i >= 0 && k < randomTable.size() && randomTable[k] != -1 ? ReadAt(randomTable[k]) : 0.0f;
}

float BasicMultiPointEnvelopEditor::ReadRandomY(int i)
{
    const size_t k = 2 * static_cast<size_t>(i) + 1;
    return hasLevel && i >= 0 && k < randomTable.size() && randomTable[k] != -1 ? ReadAt(randomTable[k]) : 0.0f;
}

// Sends one point to its parameters: X, then Y when there are levels, then the edited values and
// the count where they apply. The index is checked against the arrays, not against the active
// count.
void BasicMultiPointEnvelopEditor::WritePoint(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= xs.size())
        return;
    const size_t u = static_cast<size_t>(i);
    const size_t k = hasLevel ? 2 * u : u;
    if (k < pointTable.size())
        WriteAt(pointTable[k], xs[u]);
    if (hasLevel && k + 1 < pointTable.size())
        WriteAt(pointTable[k + 1], ys[u]);
    // The edited X and Y parameters mirror the selected point, so a write that left them out would
    // make them show old values.
    if (i == selectedPoint) {
        WriteAt(named_[kEditedX], xs[u]);
        WriteAt(named_[kEditedY], ys[u]);
    }
    // Bound by the macro panel: a shaped curve needs its segments counted in.
    if (countPosition >= 0 && ReadActivePointCount() != activePointCount)
        WriteActivePointCount();
}

// Writes the level alone. Unlike WritePoint it leaves X, the edited values and the point count as
// they are, which is what a linked end needs while its partner is dragged.
void BasicMultiPointEnvelopEditor::WritePointLevel(int i)
{
    const size_t k = 2 * static_cast<size_t>(i) + 1;
    if (hasLevel && i >= 0 && static_cast<size_t>(i) < ys.size() && k < pointTable.size())
        WriteAt(pointTable[k], ys[static_cast<size_t>(i)]);
}

// Inverse of ReadActivePointCount: 9 points over 16 steps give 8/16 = 0.5. Both take their steps
// from CountSteps, so a changed scale must be changed there.
void BasicMultiPointEnvelopEditor::WriteActivePointCount()
{
    const int position = countPosition >= 0 ? countPosition : named_[kLastActivePointIndex];
    if (position < 0 || position >= static_cast<int>(GetEntries().size()))
        return;
    const DeclarativeUI::IParameterController* controller = GetEntries()[static_cast<size_t>(position)].controller.get();
    if (controller == nullptr)
        return;
    const int steps = CountSteps(*controller);
    // With no steps there is nothing to divide by, and the single possible count is written as 0.
    WriteAt(position, steps <= 0 ? 0.0f : static_cast<float>(activePointCount - 1) / static_cast<float>(steps));
}

// Stores a segment's bend in tensions and passes it on when a tension parameter exists. The array
// is updated even without one.
void BasicMultiPointEnvelopEditor::WriteTension(int j)
{
    if (j < 0 || static_cast<size_t>(j) >= tensions.size() || static_cast<size_t>(j) >= segments.size())
        return;
    const size_t u = static_cast<size_t>(j);
    // Maps the range from -maxTension to maxTension onto 0 to 1. With maxTension 2, a tension of 1
    // gives (1 + 2) / 4 = 0.75. A maxTension of 0 would divide by zero and gives 0 instead.
    tensions[u] = maxTension == 0.0f ? 0.0f : (Segment(j).tension + maxTension) / (2.0f * maxTension);
    if (hasTension && u < tensionTable.size())
        WriteAt(tensionTable[u], tensions[u]);
}

// Uses the same interleaving as the points. X and Y are tested separately for -1, since a point
// may have one random parameter and not the other.
void BasicMultiPointEnvelopEditor::WriteRandom(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= randomXs.size())
        return;
    const size_t u = static_cast<size_t>(i);
    const size_t k = hasLevel ? 2 * u : u;
    if (k < randomTable.size() && randomTable[k] != -1)
        WriteAt(randomTable[k], randomXs[u]);
    if (hasLevel && k + 1 < randomTable.size() && randomTable[k + 1] != -1)
        WriteAt(randomTable[k + 1], randomYs[u]);
}

// Reports the point counted from 1 on a scale of maxPoints - 1 steps: with maxPoints 17, index 3
// gives 4/16 = 0.25.
void BasicMultiPointEnvelopEditor::WriteAddedPoint(int i)
{
    WriteAt(named_[kAddedPoint], maxPoints <= 1 ? 0.0f : static_cast<float>(i + 1) / static_cast<float>(maxPoints - 1));
}

void BasicMultiPointEnvelopEditor::WriteRemovedPoint(int i)
{
    // Same scale as for an added point, so a listener can decode both parameters alike.
    WriteAt(named_[kRemovedPoint],
            maxPoints <= 1 ? 0.0f : static_cast<float>(i + 1) / static_cast<float>(maxPoints - 1));
}

// Wraps the base operation in an undo transaction, so the parameter writes it causes form one step
// for the user.
void BasicMultiPointEnvelopEditor::AddPoint(int i)
{
    IUndoSystem* undo =
        generator && generator->GetPresetManager() ? generator->GetPresetManager()->GetUndoSystem() : nullptr;
    // If a transaction is already open, the change joins it. The flag records who opened it, so
    // that the caller's transaction is not ended early.
    const bool began = undo != nullptr && !undo->IsTransactionOpen();
    if (began)
        undo->BeginTransaction(GetComponentName() + " : Adding Point", false);
    IMultiPointEnvelopeEditor::AddPoint(i);
    if (began)
        undo->EndTransaction(false);
}

// Follows the same transaction rule as AddPoint: open one only when none is open, and close only
// the one opened here.
void BasicMultiPointEnvelopEditor::RemovePoint(int i)
{
    IUndoSystem* undo =
        generator && generator->GetPresetManager() ? generator->GetPresetManager()->GetUndoSystem() : nullptr;
    const bool began = undo != nullptr && !undo->IsTransactionOpen();
    if (began)
        undo->BeginTransaction(GetComponentName() + " : Removing Point", false);
    IMultiPointEnvelopeEditor::RemovePoint(i);
    if (began)
        undo->EndTransaction(false);
}

// The last point must stay whenever a rule is tied to it: pinned in X, linked to the first point,
// or held at a fixed level. Removing it would leave an inner point in that role without the rule
// having been applied.
bool BasicMultiPointEnvelopEditor::CanRemoveLastPoint()
{
    return !constrainedLastPoint && !linkFirstAndLast && !zeroFirstLast && !zeroLastY;
}

// ---- XML

void BasicMultiPointEnvelopEditor::InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    // The base must read its attributes first: the size of xs, hasLevel and segmentColour are all
    // used below.
    IMultiPointEnvelopeEditor::InitFromXml(node, shared);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    const auto flag = [&](const char* attribute, bool fallback) {
        return GetNodeAttributeAsBool(attribute, node, style, fallback, constants);
    };
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, style, fallback, constants, FLT_MAX);
    };
    const size_t n = xs.size();
    // Files a random parameter under the number in its name, which counts from 1. With levels,
    // RandX3 goes to entry 4 and RandY3 to entry 5; without levels RandX3 goes to entry 2. Numbers
    // outside 1 to n are ignored, while a name with no number after the prefix makes std::stoi
    // throw.
    const auto randomEntry = [&](const std::string& name, const char* prefix, size_t offset, int position) {
        const int k = std::stoi(name.substr(std::string(prefix).size()));
        if (k < 1 || static_cast<size_t>(k - 1) >= n)
            return;
        // Allocated at the first random parameter found. An editor that has none keeps an empty
        // table, which the readers and writers accept.
        if (randomTable.empty())
            randomTable.assign(hasLevel ? 2 * n : n, -1);
        const size_t entry = hasLevel ? 2 * static_cast<size_t>(k - 1) + offset : static_cast<size_t>(k - 1);
        randomTable[entry] = position;
    };
    bool snapBound = false;
    // Assigns roles by parameter name. The first matching test wins, so a name holding both
    // "Feedback Current Phase" and "Current Phase Position" takes the first role. If two
    // parameters match one role, the later entry replaces the earlier. Entries without a
    // controller have no name to test and are skipped.
    for (size_t i = 0; i < GetEntries().size(); ++i) {
        const DeclarativeUI::IParameterController* controller = GetEntries()[i].controller.get();
        if (controller == nullptr)
            continue;
        const std::string& name = controller->GetName();
        const int position = static_cast<int>(i);
        const auto has = [&](const char* text) { return name.find(text) != std::string::npos; };
        if (name == "EnvelopLastActivePointIndex")
            named_[kLastActivePointIndex] = position;
        else if (has("Edited Point"))
            named_[kEditedPoint] = position;
        else if (has("Edited X"))
            named_[kEditedX] = position;
        else if (has("Edited Y"))
            named_[kEditedY] = position;
        else if (has("Feedback Current Phase"))
            named_[kFeedbackCurrentPhase] = position;
        else if (has("Current Phase Position"))
            named_[kCurrentPhasePosition] = position;
        else if (has("Bipolar"))
            named_[kBipolar] = position;
        else if (has("Added Point"))
            named_[kAddedPoint] = position;
        else if (has("Removed Point"))
            named_[kRemovedPoint] = position;
        else if (has("LinkFirstAndLast"))
            named_[kLinkFirstAndLast] = position;
        else if (has("Scale"))
            named_[kScale] = position;
        else if (has("Snap To Grid")) {
            named_[kSnapToGrid] = position;
            snapBound = true;
        } else if (name.rfind("RandX", 0) == 0)
            randomEntry(name, "RandX", 0, position);
        else if (hasLevel && name.rfind("RandY", 0) == 0)
            randomEntry(name, "RandY", 1, position);
    }
    // Snapping needs a grid, so a bound snap parameter makes the attribute mandatory.
    if (snapBound && shared.GetAttributeWithConstants("grid-size", node, style, {}).empty())
        throw CException("Attribute (grid-size) required not defined", kSourceUnit, __LINE__);
    index = ReadEnvelopeIndex(node, style, constants, index);
    sustainPointImage = shared.GetAttributeWithConstants("sustain-point-img", node, style, sustainPointImage);
    pointStyle.sustainImage = sustainPointImage;
    hasTension = flag("has-tension", hasTension);
    const juce::Colour display =
        AColour::ReadColourAttributeOrDefault("display-color", node, style, juce::Colour(0x00000000u), shared);
    const juce::Colour highlight =
        AColour::ReadColourAttributeOrDefault("hl-color", node, style, juce::Colour(0x00000000u), shared);
    linkFirstAndLast = flag("link-first-last", linkFirstAndLast);
    zeroFirstLast = flag("zero-first-last", zeroFirstLast);
    zeroLastY = flag("zero-last-y", zeroLastY);
    showRandom = flag("show-random", showRandom);
    displayGrid = flag("display-grid", displayGrid);
    // Magnetism is a distance in grid cells, and no value is further than 0.5 from its nearest
    // line. Anything outside 0 to 0.5, NaN included, leaves the former setting.
    const float m = number("magnetism", magnetism);
    if (m >= 0.0f && m <= 0.5f)
        magnetism = m;
    displayFeedbackLine = flag("display-feedback-line", displayFeedbackLine);
    // Without a snap parameter the grid attributes are not read and the sizes keep their present
    // values.
    if (snapBound) {
        gridSizeX = XMLUtils::GetAttributeWithMax<int32_t>("grid-size", node, style, gridSizeX, constants, INT_MAX);
        gridSizeY = XMLUtils::GetAttributeWithMax<int32_t>("grid-size-y", node, style, gridSizeY, constants, INT_MAX);
    }
    gridAlpha = number("grid-color-alpha", gridAlpha);
    gridSnapFactor = number("grid-color-alpha-snap-to-grid-factor", gridSnapFactor);
    gridQuarterLineFactor = number("grid-color-alpha-quarter-line-factor", gridQuarterLineFactor);
    invertLinkParam = flag("invert-link-param", invertLinkParam);
    // The order matters, as SetStatus picks by position: status 3 uses the first colour, status 1
    // the second, and statuses 0 and 2 the third.
    statusColours = {segmentColour, display, highlight};
    // Comes after has-tension has been read, because the flag decides whether a tension table is
    // built.
    BuildParamIndexTables();
}

// Fixes the layout of the entry list that the XML must follow: point parameters first, then one
// tension for each pair of neighbours. With 4 points and levels, positions 0 to 7 hold X and Y in
// turn and 8 to 10 the tensions.
void BasicMultiPointEnvelopEditor::BuildParamIndexTables()
{
    const int n = static_cast<int>(xs.size());
    pointTable.clear();
    for (int i = 0; i < n; ++i) {
        if (hasLevel) {
            pointTable.push_back(2 * i);
            pointTable.push_back(2 * i + 1);
        } else {
            pointTable.push_back(i);
        }
    }
    // Two points take four entries with levels and two without. A single point has no segment to
    // draw.
    if (pointTable.size() < (hasLevel ? 4u : 2u))
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 2 points");
    tensionTable.clear();
    if (hasTension) {
        for (int j = 0; j + 1 < n; ++j)
            tensionTable.push_back(2 * n + j);
        if (tensionTable.empty())
            throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 1 segment");
    }
}

// ---- Editing

std::unique_ptr<DuveZezorizIdo::BendableSegment> BasicMultiPointEnvelopEditor::CreateSegment(const std::string& name,
                                                                                             int j)
{
    // Without tension parameters a bend could not be stored, so the segments are of the kind that
    // does not bend.
    if (!hasTension)
        return std::make_unique<NotBendableSegment>(name, *this, j);
    return IMultiPointEnvelopeEditor::CreateSegment(name, j);
}

// Copies the level of one end to the other, in whichever direction from asks. Inner points, and an
// envelope with fewer than two active points, are left alone.
void BasicMultiPointEnvelopEditor::CopyEndLevel(int from, bool onlyWhenDiffering)
{
    const int last = activePointCount - 1;
    if (last <= 0 || (from != 0 && from != last))
        return;
    const int to = from == 0 ? last : 0;
    // Lets a parameter change that comes back from the other end stop here, since both levels then
    // agree. Without it the two ends could keep answering each other.
    if (onlyWhenDiffering && ys[static_cast<size_t>(to)] == ys[static_cast<size_t>(from)])
        return;
    ys[static_cast<size_t>(to)] = ys[static_cast<size_t>(from)];
    WritePoint(to);
    UpdatePointPosition(to);
    EmitPointMoved(to);
}

void BasicMultiPointEnvelopEditor::MovePoint(int x, int y, int i, bool write, bool relative)
{
    // With zeroFirstLast the ends cannot be dragged at all, neither in level nor in X.
    const int last = activePointCount - 1;
    if (zeroFirstLast && (i == 0 || i == last))
        return;
    // The base call sets ys[i] from the pixels; the two corrections below start from that result,
    // so they cannot come earlier.
    IMultiPointEnvelopeEditor::MovePoint(x, y, i, write, relative);
    if (!hasLevel)
        return;
    if (linkFirstAndLast && last > 0 && (i == 0 || i == last)) {
        // Only the other end's level parameter follows.
        const int other = i == 0 ? last : 0;
        ys[static_cast<size_t>(other)] = ys[static_cast<size_t>(i)];
        WritePointLevel(other);
        UpdatePointPosition(other);
    }
    // Undoes the vertical part of the drag on the last point. Its X, as set by the base call, is
    // kept.
    if (zeroLastY && i == last && i >= 0) {
        ys[static_cast<size_t>(i)] = 0.0f;
        WritePoint(i);
        UpdatePointPosition(i);
    }
}

void BasicMultiPointEnvelopEditor::OnPointDoubleClick(DraggablePoint& point, int i, const juce::MouseEvent& e)
{
    IMultiPointEnvelopeEditor::OnPointDoubleClick(point, i, e);
    // Runs after the base has handled the click, so the level copied is the final one.
    // CopyEndLevel ignores the call when i is not an end.
    if (linkFirstAndLast)
        CopyEndLevel(i, false);
}

void BasicMultiPointEnvelopEditor::SetBipolar(bool on)
{
    IMultiPointEnvelopeEditor::SetBipolar(on);
    // With no active points, the last index below would be -1.
    if (!zeroFirstLast || activePointCount == 0)
        return;
    // The zero line moves with the mode, to 0.5 when bipolar and to 0 otherwise, so ends held at
    // zero have to move with it.
    for (int i : {0, activePointCount - 1}) {
        ys[static_cast<size_t>(i)] = on ? 0.5f : 0.0f;
        WritePoint(i);
        UpdatePointPosition(i);
        EmitPointMoved(i);
    }
}

// Turns a pixel into a normalised X, with snapping if it is on. At width 400 with 64 cells and
// magnetism 0.25, pixel 101 is 16.16 cells, snaps to 16 and gives 0.25; pixel 103 is 16.48 cells
// and stays at 0.2575.
float BasicMultiPointEnvelopEditor::PixelToX(int x, int previous)
{
    const int w = getWidth();
    if (snapToGrid && gridSizeX > 0) {
        // Before the first layout the width can be 0, which would divide by zero.
        if (w <= 0)
            return 0.0f;
        const float e = static_cast<float>(x) / static_cast<float>(w) * static_cast<float>(gridSizeX);
        return BasicMultiPointSnapped(e, magnetism) / static_cast<float>(gridSizeX);
    }
    return IMultiPointEnvelopeEditor::PixelToX(x, previous);
}

// Snaps the pixel first and hands it to the base afterwards, so the base's own limits have the
// last word over the grid.
int BasicMultiPointEnvelopEditor::ConstrainX(int i, int x, bool relative)
{
    const int w = getWidth();
    if (snapToGrid && gridSizeX > 0 && w > 0) {
        const float e = static_cast<float>(x) / static_cast<float>(w) * static_cast<float>(gridSizeX);
        x = static_cast<int>(static_cast<float>(w) * BasicMultiPointSnapped(e, magnetism)
                             / static_cast<float>(gridSizeX));
    }
    return IMultiPointEnvelopeEditor::ConstrainX(i, x, relative);
}

// Snaps the vertical pixel by the same rule for each point, so the index is not needed. Without
// levels, snapping or a usable grid height the pixel passes unchanged.
int BasicMultiPointEnvelopEditor::ConstrainY(int, int y)
{
    const int h = getHeight();
    if (!hasLevel || !snapToGrid || gridSizeY <= 0 || h <= 0)
        return y;
    const float e = static_cast<float>(y) / static_cast<float>(h) * static_cast<float>(gridSizeY);
    return static_cast<int>(static_cast<float>(h) * BasicMultiPointSnapped(e, magnetism)
                            / static_cast<float>(gridSizeY));
}

void BasicMultiPointEnvelopEditor::OnTensionDragged(int j)
{
    IMultiPointEnvelopeEditor::OnTensionDragged(j);
    // Segment j starts at point j, so bending it selects its left point.
    rememberedSelection = j;
    SelectPoint(j, true);
}

// A moved point changes the segment on either side of it, so both are refreshed along with the
// handle.
void BasicMultiPointEnvelopEditor::UpdatePointPosition(int i)
{
    IMultiPointEnvelopeEditor::UpdatePointPosition(i);
    // With fewer than two active points the segment count below would be 0, and the modulo would
    // divide by zero.
    if (i < 0 || i >= activePointCount || activePointCount < 2)
        return;
    const int count = activePointCount - 1;
    // Wraps around the ends. With 5 active points there are 4 segments: point 0 refreshes segments
    // 3 and 0, and so does point 4. The added count is needed because % keeps the sign of a
    // negative operand.
    const auto wrapped = [count](int j) { return ((j % count) + count) % count; };
    UpdateSegment(wrapped(i - 1));
    UpdateSegment(wrapped(i));
}

void BasicMultiPointEnvelopEditor::EmitPointMoved(int i)
{
    // Positions of points beyond the active count are not announced.
    if (i < activePointCount)
        IMultiPointEnvelopeEditor::EmitPointMoved(i);
}

void BasicMultiPointEnvelopEditor::SelectPoint(int i, bool notify)
{
    IMultiPointEnvelopeEditor::SelectPoint(i, notify);
    // Both signals are cleared before one is raised, so a receiver also sees the end lose its
    // selection. When only one point is active it counts as the first, not the last.
    firstPointSelectedSignal(0);
    lastPointSelectedSignal(0);
    if (i == 0)
        firstPointSelectedSignal(1);
    else if (i == activePointCount - 1)
        lastPointSelectedSignal(1);
    // Callers reacting to a parameter change pass false, so the selection is not written straight
    // back to the parameter it came from.
    if (notify)
        WriteEditedPoint();
    // A hidden editor leaves the edited X and Y parameters alone, just as UpdateViewFromModel
    // ignores them while the editor is not showing.
    if (isShowing() && selectedPoint >= 0 && static_cast<size_t>(selectedPoint) < xs.size()) {
        WriteAt(named_[kEditedX], xs[static_cast<size_t>(selectedPoint)]);
        WriteAt(named_[kEditedY], ys[static_cast<size_t>(selectedPoint)]);
    }
}

// Publishes the selection through the Edited Point parameter and then through the signal. If that
// parameter is not bound, the signal is not sent either.
void BasicMultiPointEnvelopEditor::WriteEditedPoint()
{
    const int position = named_[kEditedPoint];
    if (position < 0 || position >= static_cast<int>(GetEntries().size()))
        return;
    const DeclarativeUI::IParameterController* controller = GetEntries()[static_cast<size_t>(position)].controller.get();
    if (controller == nullptr)
        return;
    const int items = controller->GetNbValues();
    // The item index is spread over 0 to 1: point 3 of 16 items gives 3/15 = 0.2. One item or none
    // leaves just 0.
    const float value = items <= 1 ? 0.0f : static_cast<float>(selectedPoint) / static_cast<float>(items - 1);
    // Equal values are not written again, but the signal below is sent in either case.
    if (value != controller->GetValue())
        WriteAt(position, value);
    if (discreteParameterValueChangedSignal)
        (*discreteParameterValueChangedSignal)(selectedPoint);
}

// ---- Status

void BasicMultiPointEnvelopEditor::SetStatus(int value)
{
    // Switches the editor between its display states. 3 is the one that can be edited, 1 and 2
    // show the curve in other colours, and 0 puts it faintly behind its siblings.
    status = value;
    if (status == 0)
        toBack();
    else
        toFront(false);
    // Points, mouse clicks and glow depend on status 3 together; hitTest applies the same rule.
    SetPointsActive(status == 3);
    setInterceptsMouseClicks(status == 3, status == 3);
    drawGlow = status == 3;
    drawAlpha = status != 0;
    // Status 0 keeps the former fillAlpha and draws at alpha 51 of 255, one fifth. A value outside
    // 0 to 3 changes no colour, but has already moved the editor to the front and turned editing
    // off.
    switch (status) {
    case 0: segmentColour = statusColours[2].withAlpha(static_cast<juce::uint8>(51)); break;
    case 1:
        segmentColour = statusColours[1];
        fillAlpha = 0.2f * alphaMultiplier;
        break;
    case 2:
        segmentColour = statusColours[2];
        fillAlpha = 0.2f * alphaMultiplier;
        break;
    case 3:
        segmentColour = statusColours[0];
        fillAlpha = 0.1f * alphaMultiplier;
        break;
    default: break;
    }
    repaint();
}

// Answers with the right edge of the last active handle as a fraction of the width: a handle at
// 380, 10 wide, in an editor of 400 gives 0.975. In statuses other than 2 and 3, or when
// invisible, it stays silent instead of sending 0.
void BasicMultiPointEnvelopEditor::SendLastPointPosition()
{
    if ((status != 2 && status != 3) || !isVisible())
        return;
    if (points.empty() || getWidth() <= 0 || activePointCount <= 0) {
        lastPointPositionSignal(0.0);
        return;
    }
    // The children may be fewer than the active count, so the smaller of the two picks the handle.
    const DraggablePoint& last = Point(std::min(activePointCount, static_cast<int>(points.size())) - 1);
    lastPointPositionSignal(static_cast<double>(last.getX() + last.getWidth()) / static_cast<double>(getWidth()));
}

bool BasicMultiPointEnvelopEditor::hitTest(int x, int y)
{
    // Refusing the hit lets clicks pass to whatever lies underneath this component.
    return status == 3 && juce::Component::hitTest(x, y);
}

// ---- Parameter to view

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(int32_t paramId)
{
    if (xs.empty())
        return;
    // The first entry's controller speaks for the whole list on loading and busy. Without it both
    // count as false.
    const DeclarativeUI::IParameterController* first =
        GetEntries().empty() ? nullptr : GetEntries().front().controller.get();
    const bool loading = first != nullptr && first->IsLoading();
    const bool busy = first != nullptr && first->IsBusy();
    const int position = GetParamIdxFromId(paramId);
    if (position < 0)
        return;
    // The position is compared with each role in turn, named roles before the tables, and each
    // branch returns. A position therefore has one meaning, and the order decides if it could have
    // two.
    const auto is = [&](Named named) { return named_[named] == position; };
    const int last = activePointCount - 1;
    if ((countPosition >= 0 && position == countPosition) || (countPosition < 0 && is(kLastActivePointIndex))) {
        SetNumberOfPoints(ReadActivePointCount());
        repaint();
        return;
    }
    if (is(kEditedPoint)) {
        // The selection is not moved by values that arrive during loading.
        if (loading)
            return;
        const int k = GetEntries()[static_cast<size_t>(position)].controller
                          ? GetEntries()[static_cast<size_t>(position)].controller->GetItemIndex()
                          : 0;
        if (k >= 0 && k < activePointCount) {
            SelectPoint(k, false);
            rememberedSelection = k;
        } else {
            // The parameter asks for a point that is not active. The one before it is selected
            // instead, and the selection that results is written back so that parameter and view
            // agree.
            const int s = std::max(k - 1, 0);
            SelectPoint(s, false);
            rememberedSelection = selectedPoint;
            WriteEditedPoint();
        }
        return;
    }
    const int s = selectedPoint;
    if (is(kEditedX)) {
        // The edited X applies to the selected point of an editor on screen; otherwise the value
        // is ignored.
        if (loading || !isShowing() || s < 0 || s > last)
            return;
        float v = ReadAt(position);
        const size_t u = static_cast<size_t>(s);
        // The first point stays at 0 and a constrained last point at 1, whatever the parameter
        // says.
        if (s == 0)
            v = 0.0f;
        else if (s == last && constrainedLastPoint)
            v = 1.0f;
        else if (!(usingRates && xRelative)) {
            // Keeps the point between its neighbours: with these at 0.2 and 0.5, a value of 0.7
            // becomes 0.5. The inner maximum is needed because std::clamp is undefined when the
            // upper bound is below the lower.
            const float upper = s == last ? 1.0f : xs[u + 1];
            const float limited = std::clamp(v, xs[u - 1], std::max(xs[u - 1], upper));
            if (limited != v)
                WriteAt(position, xs[u]);
            v = limited;
        }
        xs[u] = v;
        UpdatePointPosition(s);
        EmitPointMoved(s);
        // The point's own X parameter has to follow, as the change came in through the edited X.
        WriteAt(pointTable[hasLevel ? 2 * u : u], v);
        // When X values are relative, moving one point shifts those after it.
        if (usingRates && xRelative)
            UpdatePointPositionsFrom(s);
        return;
    }
    if (is(kEditedY)) {
        if (loading || !isShowing() || s < 0 || s > last)
            return;
        float v = ReadAt(position);
        // Ends held at zero ignore the value and take the zero line of the present mode.
        if (zeroFirstLast && (s == 0 || s == last))
            v = bipolar ? 0.5f : 0.0f;
        const size_t u = static_cast<size_t>(s);
        ys[u] = v;
        UpdatePointPosition(s);
        EmitPointMoved(s);
        if (hasLevel)
            WriteAt(pointTable[2 * u + 1], v);
        return;
    }
    if (is(kFeedbackCurrentPhase)) {
        // The marker's area is computed from feedbackPoint, so it is repainted before the change
        // to erase the old marker and after it to show the new one.
        RepaintFeedbackMarker();
        const auto* c = GetEntries()[static_cast<size_t>(position)].controller.get();
        feedbackPoint = c ? static_cast<uint64_t>(std::max(0, c->GetItemIndex())) : 0;
        RepaintFeedbackMarker();
        return;
    }
    if (is(kCurrentPhasePosition)) {
        RepaintFeedbackMarker();
        // The phase also moves the marker, hence the same pair of repaints around the assignment.
        phasePosition = ReadAt(position);
        RepaintFeedbackMarker();
        return;
    }
    if (is(kBipolar)) {
        SetBipolar(ReadAt(position) > 0.0f);
        return;
    }
    if (is(kLinkFirstAndLast)) {
        bool linked = ReadAt(position) > 0.0f;
        if (invertLinkParam)
            linked = !linked;
        // When the link is switched on, the first point wins: its random amount and its level are
        // copied to the last. Later changes to either end are carried over as they happen.
        if (linked && !linkFirstAndLast && last > 0) {
            const size_t l = static_cast<size_t>(last);
            if (randomYs[0] != randomYs[l]) {
                randomYs[l] = randomYs[0];
                WriteRandom(last);
            }
            if (ys[0] != ys[l]) {
                ys[l] = ys[0];
                WritePoint(last);
                UpdatePointPosition(last);
                EmitPointMoved(last);
            }
        }
        // Set after the copies, so the link takes effect once both ends agree.
        linkFirstAndLast = linked;
        return;
    }
    if (is(kSnapToGrid)) {
        snapToGrid = ReadAt(position) > 0.0f;
        repaint();
        return;
    }
    if (is(kScale)) {
        // Maps 0 to 1 onto -1 to 1, so 0.75 gives 0.5 and the middle gives 0. The segments are
        // updated before the path is built from them.
        const float next = ReadAt(position) * 2.0f - 1.0f;
        if (next != scale) {
            scale = next;
            for (int j = 0; j + 1 < activePointCount; ++j)
                UpdateSegment(j);
            RebuildEnvelopePath();
        }
        return;
    }
    for (size_t j = 0; j < tensionTable.size(); ++j) {
        if (tensionTable[j] != position || j >= segments.size())
            continue;
        tensions[j] = ReadAt(position);
        // Inverse of the mapping in WriteTension: with maxTension 2, a value of 0.75 gives 4 *
        // 0.75 - 2 = 1.
        Segment(static_cast<int>(j)).SetTension(
            std::clamp(2.0f * maxTension * tensions[j] - maxTension, -maxTension, maxTension));
        UpdateSegment(static_cast<int>(j));
        RebuildEnvelopePath();
        return;
    }
    for (size_t p = 0; p < pointTable.size(); ++p) {
        if (pointTable[p] != position)
            continue;
        // With levels two entries belong to each point, so entry 7 is the Y of point 3.
        const int d = static_cast<int>(hasLevel ? p / 2 : p);
        if (d >= activePointCount)
            return;
        const size_t u = static_cast<size_t>(d);
        // Reads both coordinates, though only one parameter changed, so the pair reflects the
        // parameters before any correction.
        xs[u] = ReadPointX(d);
        ys[u] = ReadPointY(d);
        const bool isX = !hasLevel || p % 2 == 0;
        // Corrections wait while loading, because neighbouring values may not have arrived yet and
        // a write would alter the data being loaded.
        if (!loading) {
            // An inner point may not lie left of its predecessor: with that at 0.4, an incoming
            // 0.3 becomes 0.4 and is written back. Relative positions have no such order and are
            // left alone.
            if (!xRelative && !usingRates && constrainedLastPoint && d > 0 && d < last && xs[u - 1] > xs[u]) {
                xs[u] = xs[u - 1];
                WriteAt(pointTable[hasLevel ? 2 * u : u], xs[u]);
            }
            if (hasLevel && zeroLastY && d == last && ys[u] != 0.0f) {
                ys[u] = 0.0f;
                WriteAt(pointTable[2 * u + 1], 0.0f);
            }
        }
        // Just a level change is carried to the other end, and just when the two differ.
        if (linkFirstAndLast && (d == 0 || d == last) && hasLevel && !isX)
            CopyEndLevel(d, true);
        UpdatePointPosition(d);
        EmitPointMoved(d);
        if (usingRates || xRelative)
            UpdatePointPositionsFrom(d);
        // Mirrors the selected point into the edited parameters. During block updates, loading or
        // a busy controller this is held back, and comparing first avoids an endless exchange,
        // since a change of the edited value writes to the point in turn.
        if (!updatingParamBlock && d == selectedPoint && !loading && !busy) {
            if (isX && named_[kEditedX] >= 0 && ReadAt(named_[kEditedX]) != xs[u])
                WriteAt(named_[kEditedX], xs[u]);
            if (hasLevel && !isX && named_[kEditedY] >= 0 && ReadAt(named_[kEditedY]) != ys[u])
                WriteAt(named_[kEditedY], ys[u]);
        }
        repaint();
        return;
    }
    for (size_t p = 0; p < randomTable.size(); ++p) {
        if (randomTable[p] != position)
            continue;
        const int d = static_cast<int>(hasLevel ? p / 2 : p);
        if (d >= activePointCount)
            return;
        const size_t u = static_cast<size_t>(d);
        randomXs[u] = ReadRandomX(d);
        randomYs[u] = ReadRandomY(d);
        if (!hasLevel || p % 2 == 0) {
            // The first point, and a constrained last one, are fixed in X, so a random X amount
            // makes no sense there. It is reset to 0 in the array and in the parameter.
            if (d == 0 || (d == last && constrainedLastPoint)) {
                randomXs[u] = 0.0f;
                WriteRandom(d);
            }
        } else if (linkFirstAndLast && (d == 0 || d == last) && last > 0) {
            // Linked ends share their random level amount too, otherwise they would drift apart
            // when it is applied.
            const int other = d == 0 ? last : 0;
            if (randomYs[static_cast<size_t>(other)] != randomYs[u]) {
                randomYs[static_cast<size_t>(other)] = randomYs[u];
                WriteRandom(other);
                UpdatePointPosition(other);
            }
        }
        UpdatePointPosition(d);
        return;
    }
}

// ---- Drawing

std::vector<std::pair<juce::Rectangle<float>, juce::Colour>> BasicMultiPointEnvelopEditor::GridLines()
{
    std::vector<std::pair<juce::Rectangle<float>, juce::Colour>> lines;
    if (!displayGrid)
        return lines;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Colour drawable = DrawableColour();
    // Both factors scale the alpha of the drawing colour: an alpha of 255 with gridAlpha 0.2 gives
    // 51, and a snap factor of 2 raises it to 102 while snapping is on. The result is limited to
    // 255 because it is stored in eight bits.
    const float k = gridAlpha * (snapToGrid ? gridSnapFactor : 1.0f);
    const int baseAlpha = std::min(255, static_cast<int>(std::lround(static_cast<float>(drawable.getAlpha()) * k)));
    const auto lineColour = [&](int i, int count) {
        // Every fourth line gets its own factor, except the closing line at the edge.
        const float m = i % 4 == 0 && i != count ? gridQuarterLineFactor : 1.0f;
        const int alpha = std::min(255, static_cast<int>(std::lround(static_cast<float>(baseAlpha) * m)));
        return drawable.withAlpha(static_cast<juce::uint8>(alpha));
    };
    if (gridSizeX > 0 && h > 0.0f) {
        const float step = w / static_cast<float>(gridSizeX);
        for (int i = 1; i <= gridSizeX; ++i)
            lines.emplace_back(juce::Rectangle<float>(static_cast<float>(static_cast<int>(static_cast<float>(i) * step)),
                                                      0.0f, 1.0f, h),
                               lineColour(i, gridSizeX));
    }
    if (gridSizeY > 0 && w > 0.0f) {
        const float step = h / static_cast<float>(gridSizeY);
        for (int i = 1; i <= gridSizeY; ++i)
            lines.emplace_back(juce::Rectangle<float>(0.0f, static_cast<float>(static_cast<int>(static_cast<float>(i) * step)),
                                                      w, 1.0f),
                               lineColour(i, gridSizeY));
    }
    return lines;
}

// Finds where the playback marker lies on the curve. feedbackPoint names the point at the
// segment's right end, so 2 means the stretch from point 1 to point 2. A value of 0, or one
// without an active point and handle, gives an empty rectangle, which the callers take as no
// marker.
juce::Rectangle<float> BasicMultiPointEnvelopEditor::FeedbackMarkerBounds() const
{
    const uint64_t p = feedbackPoint;
    if (p == 0 || p >= static_cast<uint64_t>(activePointCount) || p >= points.size())
        return {};
    const int i = static_cast<int>(p);
    const juce::Point<int> a = Point(i - 1).GetCentre();
    const juce::Point<int> b = Point(i).GetCentre();
    const float xa = static_cast<float>(a.x);
    const float xb = static_cast<float>(b.x);
    const float ya = DisplayY(static_cast<float>(a.y));
    const float yb = DisplayY(static_cast<float>(b.y));
    const float x = xa + (xb - xa) * phasePosition;
    // If the segment does not exist yet, a tension of 0 makes the marker follow a straight line.
    const float t = i - 1 < static_cast<int>(segments.size())
                        ? std::clamp(Segment(i - 1).tension, -maxTension, maxTension)
                        : 0.0f;
    // The curve is evaluated strictly between the two points. At either end, and when both share
    // the same X, the point's own level is taken, so the interpolation never gets a zero-width
    // span.
    const float y = xa != xb && x != xa && x != xb ? MappingTools::InterpolateCurve(xa, ya, xb, yb, x, t)
                    : x == xa                      ? ya
                                                   : yb;
    // The marker scales with the handles: a handle 10 high gives a size of 4.
    const float d = 0.4f * static_cast<float>(Point(0).getHeight());
    // The line variant starts on the curve and runs downwards; its height is that of the whole
    // editor, so it reaches the bottom from any level.
    if (displayFeedbackLine)
        return {x - d / 2.0f, y, 1.0f, static_cast<float>(getHeight())};
    return {x - d / 2.0f, y - d / 2.0f, d, d};
}

void BasicMultiPointEnvelopEditor::RepaintFeedbackMarker()
{
    const juce::Rectangle<float> area = FeedbackMarkerBounds();
    // Rounded outwards and widened by one pixel, so that the smoothed rim of the ellipse is
    // repainted too.
    if (!area.isEmpty())
        repaint(area.getSmallestIntegerContainer().expanded(1));
}

// Paints from back to front: grid, envelope, then the marker, which would be hidden under the
// curve if it came earlier.
void BasicMultiPointEnvelopEditor::PaintDrawables(juce::Graphics& g)
{
    for (const auto& [area, colour] : GridLines()) {
        g.setColour(colour);
        g.fillRect(area);
    }
    DrawEnvelope(g);
    const juce::Rectangle<float> marker = FeedbackMarkerBounds();
    if (marker.isEmpty())
        return;
    // SetStatus turns drawGlow on for status 3 alone, so the marker is opaque while editing and at
    // alpha 102 otherwise.
    g.setColour(segmentColour.withAlpha(static_cast<juce::uint8>(drawGlow ? 255 : 102)));
    if (displayFeedbackLine)
        g.fillRect(marker);
    else
        g.fillEllipse(marker);
}

} // namespace Vellmar::DuveZezorizIdo
