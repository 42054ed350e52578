/*
 * Turns one parameter's block of floats into a drawn curve, with fading traces laid along it from
 * rows of curve indices held by a second parameter. Controllers are bound by role first, then
 * loading fixes the sample count and the trace row width, and each model update copies the data
 * and rebuilds the paths. Painting only strokes those stored paths, so new data shows after a
 * rebuild. SendCurve goes the other way and writes the local copy back to the controller.
 */
#include "duvezezorizido/src/widgets/CurveSmallView.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {

namespace {
// The position in this table is the role index used for paramIds and controllers, so the order has
// to match the role constants.
constexpr const char* kRoleTitles[CurveSmallView::kRoleCount] = {"Curve", "Remanence", "Tracking", "Quantization",
                                                                 "Active"};
constexpr int kRemanenceRows = 32;

// Each of red, green and blue 2/7 of the way toward 255, truncated.
juce::Colour Lighter(juce::Colour colour)
{
    // A channel of 100 gives 255 - 155 * 0.714 = 144.3, stored as 144; 0 becomes 72 and 255 stays
    // 255.
    const auto light = [](juce::uint8 c) { return static_cast<juce::uint8>(255.0f - (255 - c) * 0.71428573f); };
    return juce::Colour(light(colour.getRed()), light(colour.getGreen()), light(colour.getBlue()),
                        colour.getAlpha());
}
} // namespace

CurveSmallView::CurveSmallView(const std::string& name, juce::Colour colour)
    : SmartComponent(name), curveColour(colour), lightColour(Lighter(colour))
{
}

CurveSmallView::~CurveSmallView() = default;

// Takes ownership of the controller. Binding the same title again replaces the earlier one, and
// with an unknown title the controller is destroyed on return.
void CurveSmallView::BindParameter(const std::string& title, int32_t paramId, std::unique_ptr<Controller> controller)
{
    for (int role = 0; role < kRoleCount; ++role)
        if (title == kRoleTitles[role]) {
            paramIds[role] = paramId;
            controllers[role] = std::move(controller);
            return;
        }
    CLog::Log("parameters", 4, "Invalid param name for curve view");
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    if (!CurveController())
        THROW_CEXCEPTION("Not curve param id for curve-small-view " + GetComponentName());
    size_t size = 0;
    CurveController()->GetData(size);
    // Later reads are checked against this count, so it must be set before ReadCurve runs below.
    sampleCount = static_cast<int>(size / 4);
    half = (sampleCount - 1) * 0.5f;
    curve.assign(static_cast<size_t>(sampleCount), 0.0f);
    if (Controller* remanence = controllers[kRemanence].get()) {
        size_t bytes = 0;
        remanence->GetData(bytes);
        // The factor is 1/128, for 32 rows of 4-byte floats: 1024 bytes give 8 floats per row.
        remanenceStride = static_cast<int>(bytes * 0.0078125);
    }
    loadedHeight = getHeight();
    loaded = true;
    ReadCurve();
}

bool CurveSmallView::IsCurveParamDataValid() const
{
    const Controller* controller = CurveController();
    if (controller == nullptr)
        return false;
    size_t size = 0;
    if (controller->GetData(size) == nullptr) {
        CLog::Log("parameters", 4, "Data not found for parameter");
        return false;
    }
    if (size <= 3 || static_cast<int>(size / 4) != sampleCount) {
        CLog::Log("parameters", 4, "Data number incorrect ", controller->GetName());
        return false;
    }
    return true;
}

// On missing or wrongly sized data the previous curve is kept.
void CurveSmallView::ReadCurve()
{
    if (!IsCurveParamDataValid())
        return;
    size_t size = 0;
    const char* data = CurveController()->GetData(size);
    curve.resize(static_cast<size_t>(sampleCount));
    std::memcpy(curve.data(), data, curve.size() * sizeof(float));
}

void CurveSmallView::SendCurve(bool notify)
{
    if (Controller* controller = CurveController())
        controller->SetData(curve.data(), curve.size() * sizeof(float), notify);
}

void CurveSmallView::UpdateQuantization()
{
    const Controller* quantization = controllers[kQuantization].get();
    if (quantization == nullptr)
        return;
    static constexpr int kSteps[] = {0, 16, 12, 8, 6, 4, 3, 2};
    const int index = quantization->GetItemIndex();
    // Index 0 or one outside the table means no quantization: span and group become 1, so each
    // point maps to itself. Index 3 gives 8 steps and a span of 48 / 8 = 6 points. The group is
    // thus at least 1, which QuantizedIndex needs as its divisor.
    const int steps = index >= 1 && index <= 7 ? kSteps[index] : 0;
    quantizationSpan = steps > 0 ? 48.0f / static_cast<float>(steps) : 1.0f;
    quantizationGroup = steps > 0 ? static_cast<int>(quantizationSpan) : 1;
}

int CurveSmallView::QuantizedIndex(int k) const
{
    // The integer division drops k to the start of its group: with a group of 6, k = 20 gives 3 *
    // 6 = 18.
    const int index = static_cast<int>(static_cast<float>(k / quantizationGroup) * quantizationSpan);
    return std::clamp(index, 0, std::max(0, sampleCount - 1));
}

// Maps 1 to the top row and -1 to the bottom: at height 100, a value of 0.5 lands on row 25.
// Values beyond that range are held at the edges, and NaN or infinity gives row 0.
float CurveSmallView::RowOf(float value) const
{
    const float height = static_cast<float>(getHeight());
    const double row = std::trunc((1.0 - value) * height * 0.5);
    if (!std::isfinite(row))
        return 0.0f;
    return static_cast<float>(std::min<double>(height, std::max(0.0, row)));
}

void CurveSmallView::UpdateRemanence()
{
    Controller* remanence = controllers[kRemanence].get();
    if (remanence == nullptr)
        return;
    // Cleared before the checks below, so an early return leaves no old traces on screen.
    for (juce::Path& path : remanencePaths)
        path.clear();
    if (remanenceStride == 0 || sampleCount == 0 || curve.empty())
        return;
    size_t bytes = 0;
    const char* raw = remanence->GetData(bytes);
    if (raw == nullptr) {
        CLog::Log("parameters", 4, "Data not found for parameter", " UpdateRemanence");
        return;
    }
    const size_t needed = static_cast<size_t>(kRemanenceRows) * static_cast<size_t>(remanenceStride) * sizeof(float);
    if (bytes < needed)
        return;
    std::vector<float> samples(needed / sizeof(float));
    std::memcpy(samples.data(), raw, needed);
    remanencePaths.resize(static_cast<size_t>(remanenceStride));
    // Trace samples name curve points; one outside the curve is held at its edge.
    const auto point = [this](float sample) { return std::clamp(static_cast<int>(sample), 0, sampleCount - 1); };
    const auto rowAt = [this](int k) { return RowOf(curve[static_cast<size_t>(QuantizedIndex(k))]); };
    for (int j = 0; j < kRemanenceRows; ++j) {
        const float* row = &samples[static_cast<size_t>(j * remanenceStride)];
        const int head = static_cast<int>(row[0]);
        // The head is truncated first, so 0.7 also counts as 0 and skips the row.
        if (head == -1 || head == 0)
            continue;
        int k = point(row[0]);
        for (int l = 1; l < remanenceStride; ++l) {
            const int t = point(row[l]);
            // Path l gathers step l of all rows, so each step can be painted with its own opacity.
            // Path 0 gets nothing here.
            juce::Path& path = remanencePaths[static_cast<size_t>(l)];
            // Traces run toward lower indices. From k = 10 to t = 7 the line visits 10, 9, 8 and
            // 7; a jump upward, say from 2 to 45, only starts a new subpath, so no line crosses
            // the view.
            if (t > k) {
                path.startNewSubPath(static_cast<float>(t), rowAt(t));
            } else {
                path.startNewSubPath(static_cast<float>(k), rowAt(k));
                for (int m = k; m >= t; --m)
                    path.lineTo(static_cast<float>(m), rowAt(m));
            }
            k = t;
        }
    }
    // Only x is scaled, from sample units to pixels, as RowOf already returns pixel rows.
    const float xs = static_cast<float>(getWidth()) / static_cast<float>(sampleCount);
    for (juce::Path& path : remanencePaths)
        path.applyTransform(juce::AffineTransform::scale(xs, 1.0f));
}

void CurveSmallView::UpdateViewFromModel(int32_t /*paramId*/)
{
    ReadCurve();
    // Must come before the paths are built, since both the curve and the traces look up points
    // through QuantizedIndex.
    UpdateQuantization();
    curvePath.clear();
    if (IsCurveParamDataValid() && sampleCount > 0) {
        curvePath.startNewSubPath(0.0f, RowOf(curve[0]));
        for (int i = 0; i < sampleCount; ++i)
            curvePath.lineTo(static_cast<float>(i), RowOf(curve[static_cast<size_t>(QuantizedIndex(i))]));
        curvePath.applyTransform(
            juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(sampleCount), 1.0f));
        UpdateRemanence();
    }
    repaint();
}

void CurveSmallView::PaintDrawables(juce::Graphics& g)
{
    juce::Colour trace = lightColour.withAlpha(static_cast<juce::uint8>(255));
    for (const juce::Path& path : remanencePaths) {
        g.setColour(trace);
        g.strokePath(path, juce::PathStrokeType(1.5f));
        // Opacity falls by a fifth per path: 255, 204, 163, 130. As path 0 is empty, the first
        // visible trace has 204.
        trace = trace.withAlpha(static_cast<juce::uint8>(std::min(255L, std::lround(trace.getAlpha() * 0.8))));
    }
    // Stroked last so the curve lies on top of its traces.
    g.setColour(curveColour);
    g.strokePath(curvePath, juce::PathStrokeType(1.0f));
}

} // namespace Vellmar::DuveZezorizIdo
