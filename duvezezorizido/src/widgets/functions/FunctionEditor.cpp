#include "duvezezorizido/src/widgets/functions/FunctionEditor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/ADrawable.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"
#include "duvezezorizido/src/widgets/buttons/CopyBlockComponent.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kFunctionEditorOrigin = "duvezezorizido/src/widgets/FunctionEditor";

std::vector<uint32_t> DefaultChoices(uint32_t first, uint32_t last, std::vector<uint32_t> extra)
{
    std::vector<uint32_t> list;
    for (uint32_t i = first; i <= last; ++i)
        list.push_back(i);
    list.insert(list.end(), extra.begin(), extra.end());
    return list;
}

} // namespace

void FunctionEditorAttributes::ReadFunctionEditorAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    const auto flag = [&](const char* attribute, bool fallback) {
        return GetNodeAttributeAsBool(attribute, node, style, fallback, constants);
    };
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, style, fallback, constants, FLT_MAX);
    };
    // Point and handle sizes in pixels: one no screen needs is refused.
    const auto pixels = [&](const char* attribute, int32_t fallback) {
        return XMLUtils::GetAttributeWithMax<int32_t>(attribute, node, style, fallback, constants, 1000);
    };
    const auto colour = [&](const char* attribute, juce::Colour fallback) {
        return AColour::ReadColourAttributeOrDefault(attribute, node, style, fallback, shared);
    };
    edgeContinuity = flag("edge-continuity", edgeContinuity);
    resetValue = number("reset-value", resetValue);
    pointColour = colour("point-color", pointColour);
    unselectedFillPointColour = colour("unselected-fill-point-color", unselectedFillPointColour);
    selectedFillPointColour = colour("selected-fill-point-color", pointColour);
    pointSpecificColour = colour("point-specific-color", pointSpecificColour);
    curveColour = colour("curve-color", curveColour);
    gridColour = colour("grid-color", gridColour);
    pointSize = pixels("point-size", pointSize);
    pointBorderSize = number("point-border-size", pointBorderSize);
    selectedPointCircleAround = flag("selected-point-circle-around", selectedPointCircleAround);
    segmentHandleSize = pixels("segment-handle-size", segmentHandleSize);
    pointsLimit = XMLUtils::GetAttributeWithMax<uint32_t>("points-limit", node, style, pointsLimit, constants,
                                                          UINT_MAX);
    maxTension = number("max-tension", maxTension);
    stereoFeedback = flag("stereo-feedback", stereoFeedback);
    feedbackColour = colour("feedback-color", feedbackColour);
    feedbackWidth = number("feedback-width", feedbackWidth);
    midiCurve = flag("midi-curve", midiCurve);
    const std::string type = shared.GetAttributeWithConstants("feedback-type", node, style, "");
    if (type == "smooth-scanner")
        feedbackType = kSmoothScanner;
    else if (type == "hard-scanner")
        feedbackType = kHardScanner;
    else if (type == "vertical-bar")
        feedbackType = kVerticalBar;
    else if (type == "point")
        feedbackType = kPoint;
    else if (!type.empty())
        throw CException("[FunctionEditor] Unknown feedback type " + type, kFunctionEditorOrigin, __LINE__);
    if (feedbackType == kPoint)
        feedbackPointSize = pixels("feedback-point-size", feedbackPointSize);
    isSamplePath = flag("is-sample-path", isSamplePath);
    InitFromXml(node, shared);
}

const std::vector<std::string>& FunctionEditor::RoleNames()
{
    static const std::vector<std::string> names = {"horizontal-grid",
                                                   "vertical-grid",
                                                   "snap-to-grid",
                                                   "sustain-point",
                                                   "loopstart-point",
                                                   "tension-mode",
                                                   "feedback-phase",
                                                   "feedback-next-segment-index",
                                                   "feedback-phase-additional",
                                                   "feedback-next-segment-index-additional",
                                                   "bipolar",
                                                   "draw-mode",
                                                   "current-preset-path",
                                                   "function-data"};
    return names;
}

FunctionEditor::FunctionEditor(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                               const ParametersAttributes& parameters)
    : SmartComponent(name),
      IViewControlledWithParamList(shared.parameterControllerGenerator, this, RoleNames(), parameters.paramIds,
                                   parameters.paramTitles),
      startPin(name + "StartPin", 0, this),
      endPin(name + "EndPin", 1, this)
{
    ReadFunctionEditorAttributes(node, shared);
    if (isSamplePath && shared.samplesManager != nullptr)
        rootFolder = juce::String(static_cast<ISamplesManager*>(shared.samplesManager)->GetSamplesFolder())
                         .toWideCharPointer();
    else if (!isSamplePath)
        rootFolder = juce::String(shared.resourcesFolder).toWideCharPointer();
    points.pointSize = pointSize;
    points.segmentHandleSize = segmentHandleSize;
    points.scale = 1.0f;
    points.edgeContinuity = edgeContinuity;
    points.maxTension = maxTension;
    points.snapToleranceX = 10.0f;
    points.snapToleranceY = 10.0f;
    points.horizontalDivisions = horizontalDivisions;
    points.verticalDivisions = verticalDivisions;
    bipolarDisplay = resetValue == 0.5f;
    horizontalChoices = DefaultChoices(1, 12, {16, 24, 32});
    verticalChoices = DefaultChoices(1, 24, {});
    ReadPointStyle(node, shared);
    // Drawn through OpenGL; the handles live in their own container.
    openGLRendered = true;
    pointContainer = std::make_unique<OpenGLRenderedSmartComponent>(name + "PtsContainer");
    pointContainer->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(*pointContainer);
    setWantsKeyboardFocus(true);
    ReadChoiceList(kHorizontalGrid, horizontalChoices);
    ReadChoiceList(kVerticalGrid, verticalChoices);
    // A second playhead needs both of its roles.
    if (stereoFeedback)
        for (size_t role : {kFeedbackPhaseAdditional, kFeedbackNextSegmentIndexAdditional})
            if (!Bound(role))
                throw CException("Mandatory param " + RoleNames()[role] + " not found ", kFunctionEditorOrigin,
                                 __LINE__);
    SetFunctionMode(kPlainFunction);
}

FunctionEditor::~FunctionEditor()
{
    // The slot functions use the members.
    DisconnectAll();
    selectedPoints.clear();
    selectedSegments.clear();
    points.clear();
}

void FunctionEditor::ReadChoiceList(size_t role, std::vector<uint32_t>& list)
{
    if (!Bound(role) || GetEntries()[role].controller == nullptr)
        return;
    list.clear();
    for (const std::string& item : GetParameterController(IdOf(role)).GetTextArray()) {
        const long value = std::strtol(item.c_str(), nullptr, 10);
        // A grid of no column would divide the drawing by zero.
        if (value <= 0)
            throw CException("[FunctionEditor] " + GetComponentName() + ": grid choice \"" + item
                                 + "\" of " + RoleNames()[role] + " must be a positive number",
                             kFunctionEditorOrigin, __LINE__);
        list.push_back(static_cast<uint32_t>(value));
    }
}

float FunctionEditor::ValueOf(size_t role)
{
    if (!Bound(role) || GetEntries()[role].controller == nullptr)
        return 0.0f;
    return GetParameterController(IdOf(role)).GetValue();
}

int FunctionEditor::IntegerOf(size_t role)
{
    if (!Bound(role) || GetEntries()[role].controller == nullptr)
        return 0;
    DeclarativeUI::IParameterController& controller = GetParameterController(IdOf(role));
    if (controller.IsDiscrete())
        return controller.GetItemIndex();
    return juce::roundToInt(controller.GetValue());
}

size_t FunctionEditor::DataSizeOf(size_t role)
{
    if (!Bound(role) || GetEntries()[role].controller == nullptr)
        return 0;
    DeclarativeUI::IParameterController& controller = GetParameterController(IdOf(role));
    if (const int32_t declared = controller.GetDataSize(); declared > 0)
        return static_cast<size_t>(declared);
    size_t size = 0;
    controller.GetData(size);
    return size;
}

bool FunctionEditor::SnapParameterOn() { return Bound(kSnapToGrid) && ValueOf(kSnapToGrid) >= 0.5f; }

// ---- SmartComponent

void FunctionEditor::UpdateAfterChildrenLoading()
{
    const float scale = GetScale();
    const float m = scale * static_cast<float>(pointSize) * 0.5f;
    SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), m);
    points.SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), m);
    BuildDrawCursor();
    const int side = std::max(0, SaturatedInt((static_cast<double>(height) - 2.0 * margin) * pinSize));
    for (LooperPin* pin : {&startPin, &endPin}) {
        pin->setSize(side, side);
        // Shown whatever the mode; a later mode change hides them outside the loopable envelope.
        addAndMakeVisible(*pin);
        pin->toBack();
    }
    copyBlock = FindFirstChildOfType<CopyBlockComponent>(*this);
    pointContainer->setBounds(0, 0, getWidth(), getHeight());
    pointContainer->toFront(false);
    // The parameters' current values, the curve among them.
    RefreshAllParams();
}

void FunctionEditor::BuildDrawCursor()
{
    juce::Image image(juce::Image::ARGB, 30, 30, true);
    {
        juce::Graphics g(image);
        juce::Font font = ALookAndFeel::HasInstance() ? ALookAndFeel::GetInstance().GetIconFont() : juce::Font();
        font.setHeight(30.0f * font.getHeight() / std::max(font.getAscent(), 1.0f));
        g.setFont(font);
        g.setColour(juce::Colours::black);
        g.drawSingleLineText(juce::String::charToString(static_cast<juce::juce_wchar>(0xE9FE)), 0, 30);
    }
    drawCursor = juce::MouseCursor(image, 0, 29);
}

void FunctionEditor::UpdateChildrenBounds()
{
    const float scale = GetScale();
    const float m = scale * static_cast<float>(pointSize) * 0.5f;
    SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), m);
    points.SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), m);
    points.scale = scale;
    const int pointSide = static_cast<int>(static_cast<float>(pointSize) * scale);
    const int handleSide = static_cast<int>(static_cast<float>(segmentHandleSize) * scale);
    for (FunctionPoint& bp : points) {
        bp.point->setSize(pointSide, pointSide);
        bp.segment->setSize(handleSide, handleSide);
        bp.SetNormalizedPosition(bp.x, bp.y);
    }
    points.PlaceAllHandles();
    pointContainer->UpdateDrawableBounds();
    pointContainer->setBounds(0, 0, getWidth(), getHeight());
    SmartComponent::UpdateChildrenBounds();
    if (!points.empty())
        curveDirty = true;
    const int side = std::max(0, SaturatedInt((static_cast<double>(height) - 2.0 * margin) * pinSize));
    startPin.setSize(side, side);
    endPin.setSize(side, side);
    PlacePins();
    repaint();
}

void FunctionEditor::PlacePins()
{
    const int count = static_cast<int>(points.size());
    if (loopStart >= 0 && loopStart < count)
        startPin.setTopLeftPosition(static_cast<int>(points[static_cast<size_t>(loopStart)].pixelX),
                                    static_cast<int>(margin));
    if (loopEnd >= 0 && loopEnd < count)
        endPin.setTopLeftPosition(static_cast<int>(points[static_cast<size_t>(loopEnd)].pixelX) - endPin.getWidth(),
                                  static_cast<int>(margin));
}

// ---- Parameters

void FunctionEditor::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    const juce::ScopedValueSetter<bool> updating(updatingFromModel, true);
    const auto is = [&](size_t role) { return IdOf(role) == paramId; };
    const auto choice = [&](size_t role, const std::vector<uint32_t>& list, uint32_t current) {
        if (list.empty())
            return current;
        const auto n = static_cast<int>(list.size());
        const int index = std::clamp(static_cast<int>(ValueOf(role) * static_cast<float>(n)), 0, n - 1);
        return list[static_cast<size_t>(index)];
    };
    if (is(kHorizontalGrid)) {
        horizontalDivisions = choice(kHorizontalGrid, horizontalChoices, horizontalDivisions);
        points.horizontalDivisions = horizontalDivisions;
        repaint();
    }
    if (is(kVerticalGrid)) {
        verticalDivisions = choice(kVerticalGrid, verticalChoices, verticalDivisions);
        points.verticalDivisions = verticalDivisions;
        repaint();
    }
    if (is(kSnapToGrid))
        points.snap = ValueOf(kSnapToGrid) >= 0.5f;
    if (is(kTensionMode)) {
        points.tensionMode = ValueOf(kTensionMode) > 0.5f;
        points.PlaceAllHandles();
        curveDirty = true;
    }
    bool playhead = false;
    if (is(kFeedbackPhase) || is(kFeedbackNextSegmentIndex)) {
        feedbackPhase[0] = ValueOf(kFeedbackPhase);
        feedbackSegment[0] = IntegerOf(kFeedbackNextSegmentIndex);
        playhead = true;
    }
    if (stereoFeedback && (is(kFeedbackPhaseAdditional) || is(kFeedbackNextSegmentIndexAdditional))) {
        feedbackPhase[1] = ValueOf(kFeedbackPhaseAdditional);
        feedbackSegment[1] = IntegerOf(kFeedbackNextSegmentIndexAdditional);
        playhead = true;
    }
    if (playhead)
        TriggerOpenGLRepaint(this);
    if (is(kBipolar)) {
        bipolarDisplay = ValueOf(kBipolar) >= 0.5f;
        repaint();
    }
    if (is(kSustainPoint))
        ReadLoopIndex(kSustainPoint);
    if (is(kLoopStartPoint))
        ReadLoopIndex(kLoopStartPoint);
    if (is(kDrawMode)) {
        drawMode = IntegerOf(kDrawMode);
        setMouseCursor(drawMode != 0 ? drawCursor : juce::MouseCursor::NormalCursor);
    }
}

// ---- Modes and loop

void FunctionEditor::SetFunctionMode(int32_t mode)
{
    functionMode = mode;
    loopEndColour = mode != kPlainFunction ? pointSpecificColour : pointColour;
    loopStartColour = mode == kLoopableEnvelope ? pointSpecificColour : pointColour;
    RefreshPointColours();
    if (mode == kEnvelope && !Bound(kSustainPoint))
        throw CException("[FunctionEditor] Must declare parameter sustain-point to use the envelope mode",
                         kFunctionEditorOrigin, __LINE__);
    if (mode == kLoopableEnvelope && (!Bound(kSustainPoint) || !Bound(kLoopStartPoint)))
        throw CException("[FunctionEditor] Must declare parameters sustain-point and loopstart-point to use the "
                         "loopable envelope mode",
                         kFunctionEditorOrigin, __LINE__);
    startPin.setVisible(mode == kLoopableEnvelope);
    endPin.setVisible(mode == kLoopableEnvelope);
    repaint();
}

void FunctionEditor::RefreshPointColours()
{
    for (FunctionPoint& bp : points) {
        DraggablePoint& point = *bp.point;
        point.colour = bp.index == loopEnd ? loopEndColour : (bp.index == loopStart ? loopStartColour : pointColour);
        point.filled = true;
        point.fillColour = unselectedFillPointColour;
        point.borderThickness = pointBorderSize;
        point.repaint();
    }
}

namespace {
// The normalized value of loop index i among limit places.
double LoopIndexValue(int index, uint32_t limit)
{
    // A single place has only the value 0.
    return limit <= 1 ? 0.0 : static_cast<double>(index) / static_cast<double>(limit - 1);
}
} // namespace

void FunctionEditor::SetLoopEnd(int index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= pointsLimit || !Bound(kSustainPoint))
        return;
    loopEnd = index;
    SetParamValueById(IdOf(kSustainPoint), LoopIndexValue(index, pointsLimit), false);
    PlacePins();
    repaint();
    if (loopStart >= loopEnd && !updatingFromModel)
        SetLoopStart(loopEnd == 0 ? 0 : loopEnd - 1);
    RefreshPointColours();
}

void FunctionEditor::SetLoopStart(int index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= pointsLimit || !Bound(kLoopStartPoint))
        return;
    if (functionMode != kLoopableEnvelope || index <= loopEnd) {
        loopStart = index;
    } else {
        loopStart = loopEnd;
        SetLoopEnd(index);
    }
    SetParamValueById(IdOf(kLoopStartPoint), LoopIndexValue(loopStart, pointsLimit), false);
    PlacePins();
    repaint();
    RefreshPointColours();
}

void FunctionEditor::ReadLoopIndex(size_t role)
{
    if (role == kSustainPoint)
        loopEnd = IntegerOf(kSustainPoint);
    else if (role == kLoopStartPoint)
        loopStart = IntegerOf(kLoopStartPoint);
    PlacePins();
    repaint();
    RefreshPointColours();
}

void FunctionEditor::OnPinPressed(int32_t pin)
{
    if (activePin == -1)
        activePin = pin;
}

int32_t FunctionEditor::OnPinReleased(int32_t pin)
{
    const int32_t before = activePin;
    if (activePin == pin)
        activePin = -1;
    return before;
}

void FunctionEditor::OnPinDragged(int32_t pin, juce::Point<int> position)
{
    if (pin != activePin || points.empty())
        return;
    const auto x = static_cast<float>(position.x);
    const int count = static_cast<int>(points.size());
    int n = count - 1;
    for (int i = 0; i < count; ++i)
        if (points[static_cast<size_t>(i)].pixelX >= x) {
            n = i;
            if (i > 0 && x - points[static_cast<size_t>(i - 1)].pixelX < points[static_cast<size_t>(i)].pixelX - x)
                n = i - 1;
            break;
        }
    const int e = supportEmptyLoop ? 0 : 1;
    if (pin == 0) {
        if (n != loopStart)
            SetLoopStart(std::min(n, loopEnd - e));
    } else if (n != loopEnd) {
        const int f = loopOnLastPoint ? 0 : 1;
        SetLoopEnd(std::min(std::max(n, loopStart + e), count - 1 - f));
    }
}

// ---- Whole-curve edits

void FunctionEditor::ResetFunction(bool withDefaults)
{
    selectedPoints.clear();
    selectedSegments.clear();
    for (FunctionPoint& bp : points) {
        pointContainer->removeChildComponent(bp.point.get());
        pointContainer->removeChildComponent(bp.segment.get());
    }
    points.clear();
    pointBeingCreated = nullptr;
    if (withDefaults) {
        float b = resetValue;
        if (b == 0.0f && Bound(kBipolar) && ValueOf(kBipolar) > 0.5f)
            b = 0.5f;
        if (midiCurve)
            b = 0.0f;
        const float d = height - 2.0f * margin;
        AddPointAt(std::trunc(width * (edgeContinuity ? 0.5f : 0.0f)), std::trunc(d * (1.0f - b) + margin), false);
        if (!edgeContinuity)
            AddPointAt(width, d * (1.0f - (midiCurve ? 1.0f : b)) + margin, false);
    }
    if (!updatingFromModel) {
        SetLoopEnd(0);
        SetLoopStart(0);
    }
    RefreshPointColours();
    StorePoints();
    points.UpdateWrapSegment();
}

void FunctionEditor::AddCreated(const FunctionPoints::Created& created, bool pointColours)
{
    for (const auto& [point, segment] : created) {
        if (pointColours)
            point->colour = pointColour;
        segment->colour = curveColour;
        segment->repaint();
        pointContainer->addAndMakeVisible(point);
        pointContainer->addAndMakeVisible(segment);
        segment->toBack();
    }
    points.UpdateWrapSegment();
}

void FunctionEditor::DuplicateCurve()
{
    if (pointsLimit / 2 < points.size())
        return;
    AddCreated(points.DoubleCurve(this, this), true);
    StorePoints();
    curveDirty = true;
}

void FunctionEditor::ShiftPoints(int direction)
{
    const int wraps = points.Shift(direction == -1);
    const auto n = static_cast<int>(points.size());
    if (n > 0) {
        const juce::ScopedValueSetter<bool> updating(updatingFromModel, true);
        SetLoopEnd(((loopEnd + n + wraps) % n + n) % n);
        SetLoopStart(((loopStart + n + wraps) % n + n) % n);
    }
    RefreshPointColours();
    StorePoints();
    curveDirty = true;
    PlacePins();
    repaint();
}

void FunctionEditor::MirrorVertical()
{
    for (FunctionPoint& bp : points)
        bp.SetNormalizedPosition(bp.x, 1.0f - bp.y);
    points.PlaceAllHandles();
    StorePoints();
    curveDirty = true;
    repaint();
}

void FunctionEditor::MirrorHorizontal()
{
    points.MirrorHorizontal();
    StorePoints();
    curveDirty = true;
    repaint();
}

// ---- Slots

std::optional<std::string> FunctionEditor::JoinPresetPath(const std::string& root, const std::string& relative)
{
    // The result stays under the root: no component may climb out of it.
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t end = relative.find_first_of("/\\", start);
        const std::string component = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component == "..")
            return std::nullopt;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (relative.empty())
        return root;
    const bool separated = root.empty() || root.back() == '/' || root.back() == ':' || relative.front() == '/';
    return root + (separated ? "" : "/") + relative;
}

void FunctionEditor::SetCurrentPresetRelativeToPresetRootFolder(const std::string& relative)
{
    if (!Bound(kCurrentPresetPath))
        return;
    const std::optional<std::string> path = JoinPresetPath(juce::String(rootFolder.c_str()).toStdString(), relative);
    if (!path) {
        CLog::Log("gui", 3, "[FunctionEditor] ", GetComponentName(), ": preset path leaves the root: ", relative);
        return;
    }
    // UTF-8 bytes, cut to the parameter's size and zero-filled up to it.
    std::string bytes = *path;
    bytes.resize(DataSizeOf(kCurrentPresetPath), '\0');
    SetParamDataById(IdOf(kCurrentPresetPath), bytes, false);
}

bool FunctionEditor::CreateSlot(const std::string& name)
{
    if (creatingSlot)
        return IViewControlled::CreateSlot(name);
    const auto voidSlot = [this, &name](std::function<void()> body) {
        RegisterSlot(name, std::move(body));
        return true;
    };
    const auto textSlot = [this, &name](std::function<void(const std::string&)> body) {
        RegisterSlot(name, std::move(body));
        return true;
    };
    const auto pointColourSlot = [this](juce::Colour FunctionEditorAttributes::*field) {
        return [this, field](const std::string& text) {
            this->*field = juce::Colour(ParseHexColour(text));
            SetFunctionMode(functionMode);
            RefreshPointColours();
            repaint();
        };
    };
    if (name == "DoubleCurve")
        return voidSlot([this] { DuplicateCurve(); });
    if (name == "Shift" && edgeContinuity) {
        RegisterSlot(name, std::function<void(int)>([this](int direction) { ShiftPoints(direction); }));
        return true;
    }
    if (name == "Clear")
        return voidSlot([this] { ResetFunction(true); });
    if (name == "SetFunctionMode") {
        RegisterSlot(name, std::function<void(int)>([this](int mode) { SetFunctionMode(mode); }));
        return true;
    }
    if (name == "MirrorVertical")
        return voidSlot([this] { MirrorVertical(); });
    if (name == "MirrorHorizontal")
        return voidSlot([this] { MirrorHorizontal(); });
    if (name == "SetCurrentPresetRelativeToPresetRootFolder")
        return textSlot([this](const std::string& text) { SetCurrentPresetRelativeToPresetRootFolder(text); });
    if (name == "SetCurveColor")
        return textSlot([this](const std::string& text) {
            curveColour = juce::Colour(ParseHexColour(text));
            for (FunctionPoint& bp : points) {
                bp.segment->colour = curveColour;
                bp.segment->repaint();
            }
            curveDirty = true;
            repaint();
        });
    if (name == "SetPointColor")
        return textSlot(pointColourSlot(&FunctionEditorAttributes::pointColour));
    if (name == "SetSpecificPointColor")
        return textSlot(pointColourSlot(&FunctionEditorAttributes::pointSpecificColour));
    if (name == "SetLoopColor" || name == "SetPinColor") {
        juce::Colour& field = name == "SetLoopColor" ? loopColour : pinColour;
        return textSlot([this, &field](const std::string& text) {
            field = juce::Colour(ParseHexColour(text));
            repaint();
        });
    }
    const juce::ScopedValueSetter<bool> forwardingSlot(creatingSlot, true);
    return SmartComponent::CreateSlot(name);
}

bool FunctionEditor::CreateSignal(const std::string& name)
{
    if (creatingSlot)
        return IViewControlled::CreateSignal(name);
    if (name == "FunctionReset") {
        if (!functionResetSignal)
            functionResetSignal = std::make_unique<DeclarativeUI::Signal<void()>>();
        RegisterSignal(name, functionResetSignal.get());
        return true;
    }
    const juce::ScopedValueSetter<bool> forwardingSignal(creatingSlot, true);
    return SmartComponent::CreateSignal(name);
}

} // namespace Vellmar::DuveZezorizIdo
