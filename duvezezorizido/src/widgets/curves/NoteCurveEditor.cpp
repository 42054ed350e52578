/*
 * Edits a curve over the note range and shows played notes as fading markers behind it. A received
 * block goes through ConsumeGuiData into the model, and the Read overrides hand that model to the
 * base editor in the base's own units. Edits run the other way: the write hooks and drags end in
 * WritePointsFrom, which packs the base's xs, ys and tensions into a new model, sends it and keeps
 * it. Feedback parameters touch neither path; they set a height and a counter per note, which the
 * timer counts down and PaintDrawables turns into columns.
 */
#include "duvezezorizido/src/widgets/curves/NoteCurveEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/curves/MarkerFade.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Source label attached to the exception below. The parameter count test compares this exact text.
constexpr const char* kNoteCurveEditorSource = "duvezezorizido/src/widgets/NoteCurveEditor";

// The segment colour with its alpha times the factor, rounded, at most 255.
juce::Colour NoteCurveScaledAlpha(juce::Colour colour, float factor)
{
    // Clamped before the cast, since 256 would wrap to 0 in a uint8_t. Full alpha 255 at factor
    // 0.5 gives 127.5, rounded to 128.
    const long alpha = std::lround(static_cast<float>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<uint8_t>(std::clamp(alpha, 0L, 255L)));
}

} // namespace

NoteCurveEditor::NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, paramIds, this)
{
    // Set ahead of InitFromXml, so it is a default that the node can still turn off.
    bipolar = true;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    // -1 marks a note without a parameter. UpdateViewFromModel drops the id -1 before it compares,
    // so such an entry never matches.
    feedbackIds.fill(-1);
    for (size_t k = 0; k < kFeedbackCount && k < paramIds.size(); ++k)
        feedbackIds[k] = paramIds[k];
}

// The Timer base is destroyed after the arrays that timerCallback uses, so the timer is stopped
// while they still exist.
NoteCurveEditor::~NoteCurveEditor() { stopTimer(); }

std::unique_ptr<NoteCurveEditor> NoteCurveEditor::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto editor = std::make_unique<NoteCurveEditor>(name, shared.parameterControllerGenerator, parameters.paramIds);
    // When this throws, the unique_ptr frees the half-initialized editor.
    editor->InitFromXml(node, shared);
    return editor;
}

bool NoteCurveEditor::CreateSignal(const std::string& name)
{
    // Both bases have this hook. The qualified calls bypass virtual dispatch; an unqualified one
    // would come straight back here.
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return SmartComponent::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool NoteCurveEditor::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return SmartComponent::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

void NoteCurveEditor::InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    IMultiPointEnvelopeEditor::InitFromXml(node, shared);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const float send =
        XMLUtils::GetAttributeWithMax<float>("send-to-processor", node, style, 1.0f, shared.numericConstants, FLT_MAX);
    // Truncation means 0.9 counts as off, and a missing attribute defaults to 1, which is on.
    sendToProcessor = std::trunc(send) > 0.0f;
    // 130 entries are needed with the table and 129 without. The check has to come before the
    // curve parameter is looked up by position.
    const size_t needed = sendToProcessor ? kTablePosition + 1 : kCurvePosition + 1;
    if (GetEntries().size() < needed)
        THROW_CEXCEPTION_AT("Note curve editor - Wrong number of parameters", kNoteCurveEditorSource, __LINE__);
    // Replaces the whole model, so it must precede the loading of the block and follow the base's
    // initialization, which may change maxTension.
    model = NoteCurveModel(maxTension);
    const std::string block = GetParameterControllerAt(kCurvePosition).GetDataAsString();
    model.ConsumeGuiData(block.data(), block.size());
}

bool NoteCurveEditor::ConsumeGuiData(const std::string& block)
{
    const bool clean = model.ConsumeGuiData(block.data(), block.size());
    // A mended block returns false but has still changed the model, so the rebuild depends on the
    // size and not on the result.
    if (block.size() >= NoteCurveModel::kBlockSize)
        RebuildPoints(false);
    return clean;
}

// ---- The model

float NoteCurveEditor::ReadPointX(int i)
{
    return i >= 0 && i < NoteCurveModel::kMaxPoints ? model.x[static_cast<size_t>(i)] : 0.0f;
}

float NoteCurveEditor::ReadPointY(int i)
{
    return i >= 0 && i < NoteCurveModel::kMaxPoints ? model.y[static_cast<size_t>(i)] : 0.0f;
}

float NoteCurveEditor::ReadTension(int j)
{
    // The model keeps tension in -maxTension..maxTension and the base works in 0..1. With a
    // maximum of 10, a tension of 5 reads as 0.75 and 0 as 0.5. A maximum of 0 would divide by
    // zero. There is one tension fewer than there are points.
    if (maxTension == 0.0f || j < 0 || j >= NoteCurveModel::kMaxPoints - 1)
        return 0.0f;
    return (model.tension[static_cast<size_t>(j)] + maxTension) / (2.0f * maxTension);
}

float NoteCurveEditor::PixelToX(int x, int)
{
    const int w = getWidth();
    return w <= 0 ? 0.0f : static_cast<float>(x) / static_cast<float>(w);
}

float NoteCurveEditor::PixelToY(int y)
{
    const int size = PointSize();
    const int span = getHeight() - size;
    // No room for the point: no level to read.
    if (span <= 0)
        return 0.0f;
    // Inverse of YToPixel: half a point is kept free at the top and bottom. With height 216 and
    // size 16, pixel 58 gives (58 - 8) / 200 = 0.25. The result is not clamped here.
    return (static_cast<float>(y) - static_cast<float>(size) / 2.0f) / static_cast<float>(span);
}

int NoteCurveEditor::XToPixel(int i)
{
    if (i < 0 || i >= activePointCount || i >= static_cast<int>(xs.size()))
        return 0;
    // Truncates, so X 0.5 at width 635 becomes pixel 317, and reading that pixel back gives
    // slightly less than 0.5.
    return static_cast<int>(static_cast<float>(getWidth()) * xs[static_cast<size_t>(i)]);
}

int NoteCurveEditor::YToPixel(int i)
{
    if (i < 0 || i >= static_cast<int>(ys.size()))
        return 0;
    const int size = PointSize();
    return static_cast<int>(static_cast<float>(size) / 2.0f
                            + static_cast<float>(getHeight() - size) * ys[static_cast<size_t>(i)]);
}

void NoteCurveEditor::WritePointsFrom(int)
{
    // Starting from a fresh model keeps leftovers of removed points out of the unused slots of the
    // block.
    NoteCurveModel sent(maxTension);
    sent.count = static_cast<int>(points.size());
    const size_t n = std::min({points.size(), static_cast<size_t>(NoteCurveModel::kMaxPoints), xs.size()});
    for (size_t i = 0; i < n; ++i) {
        sent.x[i] = xs[i];
        sent.y[i] = ys[i];
        // Undoes the scaling of ReadTension: 0.75 with a maximum of 10 becomes 5 again. The last
        // point starts no segment, so it has no tension to store.
        if (i < segments.size() && i < tensions.size() && i < sent.tension.size())
            sent.tension[i] = (2.0f * tensions[i] - 1.0f) * maxTension;
    }
    // The block holds at most 32 points.
    sent.count = std::min(sent.count, NoteCurveModel::kMaxPoints);
    SetParamDataById(GetParamIdFromIdx(kCurvePosition), sent.ToBlock(), false);
    // The write above is not notified, so no update comes back to load it; the model is brought in
    // line here.
    model = sent;
    // InitFromXml guarantees the table's position only when sending is on, so this also guards the
    // lookup below.
    if (sent.count < 2 || !sendToProcessor)
        return;
    const std::array<float, NoteCurveModel::kNoteCount> table = sent.NoteTable();
    SetParamDataById(GetParamIdFromIdx(kTablePosition),
                     std::string(reinterpret_cast<const char*>(table.data()), sizeof(float) * table.size()), false);
}

void NoteCurveEditor::EmitPointMoved(int i)
{
    // Moving point i changes the segment that ends in it, number i - 1, as well as the one that
    // starts there. Point 0 has no earlier segment. The segments are refreshed before the base
    // announces the move.
    if (i < activePointCount)
        UpdateSegmentsFrom(std::max(i - 1, 0));
    IMultiPointEnvelopeEditor::EmitPointMoved(i);
}

void NoteCurveEditor::OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                                     const juce::MouseEvent& e)
{
    // The base has to move the point first, because WritePointsFrom copies the updated xs and ys.
    IMultiPointEnvelopeEditor::OnPointDragged(point, index, centre, e);
    WritePointsFrom(0);
}

// ---- Parameters to view

void NoteCurveEditor::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    if (paramId == GetParamIdFromIdx(kCurvePosition)) {
        ConsumeGuiData(GetParameterController(paramId).GetDataAsString());
        return;
    }
    // The table is output of this editor, so a change of it has nothing to load.
    if (sendToProcessor && paramId == GetParamIdFromIdx(kTablePosition))
        return;
    // Runs through all notes without stopping at a match, so a parameter bound to several notes
    // marks each of them.
    for (size_t k = 0; k < kFeedbackCount; ++k) {
        if (feedbackIds[k] != paramId)
            continue;
        const float v = GetParameterController(paramId).GetValue();
        // Zero does not clear a marker: one that is already showing fades out at its own pace.
        if (v == 0.0f || !std::isfinite(v))
            continue;
        // The value is truncated before scaling: 1.0 gives the full height, 0.5 gives 0, and the
        // fade starts in both cases.
        markerHeights[k] = static_cast<int>(std::trunc(v) * static_cast<float>(getHeight()));
        fadeCounters[k] = kFadeTicks;
        // Restarting a running timer would begin its interval again, so a dense run of notes could
        // hold back the fade.
        if (!isTimerRunning())
            startTimer(kFadeIntervalMs);
        repaint();
    }
}

void NoteCurveEditor::timerCallback()
{
    // A fade lasts 20 ticks of 60 ms, about 1.2 seconds. The repaint also follows the last tick,
    // to remove the marker.
    if (!TickMarkerFades(fadeCounters, kFadeTicks))
        stopTimer();
    repaint();
}

// ---- Drawing

void NoteCurveEditor::PaintDrawables(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    const juce::Colour gridColour = NoteCurveScaledAlpha(segmentColour, 0.5f);
    const juce::Font font = GetTextDrawable().GetFont().withHeight(fh * 0.05f);
    const int labelSize = static_cast<int>(fh * 0.083f);
    const float dashes[] = {2.0f, 2.0f};
    // Octave lines use the same 127-step scale as the markers. Note 0 gets a label but no line at
    // the left edge. Labels run from C-2 at note 0 to C8 at note 120.
    for (int note = 0; note <= 120; note += 12) {
        const float x = std::floor(fw * static_cast<float>(note) / 127.0f);
        if (note > 0) {
            g.setColour(gridColour);
            g.drawDashedLine(juce::Line<float>(x, 0.0f, x, fh), dashes, 2, 1.0f);
        }
        g.setColour(juce::Colour(GetTextColour()));
        g.setFont(font);
        g.drawText("C" + juce::String(note / 12 - 2),
                   juce::Rectangle<int>(static_cast<int>(fw * 0.01f + x), static_cast<int>(fh * 0.87f), labelSize,
                                        labelSize),
                   juce::Justification::bottomLeft, false);
    }
    for (size_t i = 0; i < kFeedbackCount; ++i) {
        const int c = fadeCounters[i];
        if (c <= 0)
            continue;
        const int x0 = static_cast<int>(fw * static_cast<float>(i) / 127.0f);
        const float top = fh - static_cast<float>(markerHeights[i]) + 0.5f;
        // Nine columns per note. Squaring makes the glow drop quickly with both distance and time:
        // a fresh counter of 20 gives 100 in the centre, level 1, but 20 at the outer columns,
        // level 0.04. At counter 10 the centre is down to 0.25.
        for (int k = -4; k <= 4; ++k) {
            const float strength = static_cast<float>((5 - std::abs(k)) * c);
            const float level = std::clamp(strength * strength * 0.0001f, 0.0f, 1.0f);
            const juce::Colour colour = segmentColour.withAlpha(static_cast<uint8_t>(std::lround(level * 255.0f)));
            const auto x = static_cast<float>(x0 + k);
            // Solid from the marker's height down, then fading out towards the top edge. Height 0
            // puts top below the widget, which leaves just the gradient.
            if (top < fh) {
                g.setColour(colour);
                g.fillRect(juce::Rectangle<float>(x, top, 1.0f, fh - top));
            }
            if (top > 0.0f) {
                g.setGradientFill(juce::ColourGradient(colour, x, top, colour.withAlpha(static_cast<uint8_t>(0)), x,
                                                       0.0f, false));
                g.fillRect(juce::Rectangle<float>(x, 0.0f, 1.0f, top));
            }
        }
    }
    // Drawn last, so the curve and its points lie over the grid and the markers.
    DrawEnvelope(g);
}

} // namespace Vellmar::DuveZezorizIdo
