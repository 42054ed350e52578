/*
 * Displays a parameter's float samples as a curve, optionally with fading traces that follow it
 * and a gradient that lights the samples a moving position has just passed. Titles give the bound
 * controllers their roles, and the other methods reach a controller through its role. Loading
 * fixes the sample count, against which later data is checked, so it must come before the first
 * refresh. Each refresh then rereads the samples and rebuilds the paths and the gradient, and
 * painting only strokes what the refresh prepared.
 */
#include "duvezezorizido/src/widgets/envelopes/CurveSmallView.h"

#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Vellmar::DuveZezorizIdo {

namespace {
// A title's position is its role number, so the order must match the Role enum.
constexpr const char* kRoleTitles[CurveSmallView::kRoleCount] = {"Curve", "Remanence", "Tracking", "Quantization",
                                                                 "Active"};
constexpr int kRemanenceRows = 32;

// Each of red, green and blue 2/7 of the way toward 255, truncated.
juce::Colour Lighter(juce::Colour colour)
{
    // Keeps 5/7 of the distance to 255: a channel of 0 becomes 255 - 182.14 = 72.86, stored as 72,
    // and 255 stays 255.
    const auto light = [](juce::uint8 c) { return static_cast<juce::uint8>(255.0f - (255 - c) * 0.71428573f); };
    return juce::Colour(light(colour.getRed()), light(colour.getGreen()), light(colour.getBlue()),
                        colour.getAlpha());
}
} // namespace

CurveSmallView::CurveSmallView(const std::string& name, juce::Colour colour,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& ids, const std::vector<std::string>& titles)
    : SmartComponent(name), IViewControlled(generator, ids, this), curveColour(colour), lightColour(Lighter(colour))
{
    // The position in ids is also kept as the entry index, so the base class entries must stand in
    // the same order as ids. A title without an id, or an id without a title, gets no role.
    for (size_t i = 0; i < titles.size() && i < ids.size(); ++i)
        AssignRole(titles[i], ids[i], i);
}

CurveSmallView::~CurveSmallView() = default;

std::unique_ptr<CurveSmallView> CurveSmallView::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    // This white lasts only until ReadXml below applies the "color" attribute.
    auto view = std::make_unique<CurveSmallView>(name, juce::Colour(0xFFFFFFFFu), shared.parameterControllerGenerator,
                                                 parameters.paramIds, parameters.paramTitles);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    view->DescribeAttributes().ReadXml(*view, read, kWidgetOwnSteps);
    return view;
}

// If a title comes twice the later one wins, since both the id and the entry index are
// overwritten. An unknown title is logged and leaves the roles as they were.
void CurveSmallView::AssignRole(const std::string& title, int32_t paramId, size_t entryIndex)
{
    for (int role = 0; role < kRoleCount; ++role)
        if (title == kRoleTitles[role]) {
            paramIds[role] = paramId;
            roleEntries[role] = static_cast<int>(entryIndex);
            return;
        }
    CLog::Log("parameters", 4, "Invalid param name for curve view");
}

void CurveSmallView::BindParameter(const std::string& title, int32_t paramId, std::unique_ptr<Controller> controller)
{
    // Checked before anything is appended, so an unknown title leaves the entries untouched; the
    // controller passed in is destroyed on return.
    if (std::find(std::begin(kRoleTitles), std::end(kRoleTitles), title) == std::end(kRoleTitles)) {
        CLog::Log("parameters", 4, "Invalid param name for curve view");
        return;
    }
    ParamEntry entry;
    entry.controller = std::move(controller);
    entry.paramId = paramId;
    IViewControlled::entries.push_back(std::move(entry));
    // The append may have moved the learn records their controllers point at.
    for (ParamEntry& bound : IViewControlled::entries)
        if (bound.controller)
            bound.controller->SetMidiAssignable(&bound.midiAssignable);
    UpdateHasController();
    // The new entry is the last one. Binding a title again points its role here, while the earlier
    // entry stays in the list.
    AssignRole(title, paramId, IViewControlled::entries.size() - 1);
}

// Returns null for a role that has no entry or whose entry holds no controller. Callers rely on
// this to treat a role as optional.
CurveSmallView::Controller* CurveSmallView::GetController(Role role) const
{
    const int index = roleEntries[role];
    if (index < 0 || static_cast<size_t>(index) >= IViewControlled::entries.size())
        return nullptr;
    return IViewControlled::entries[static_cast<size_t>(index)].controller.get();
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    // The curve is the one role that must be present; without it there is no sample count to work
    // with.
    if (!CurveController())
        THROW_CEXCEPTION("Not curve param id for curve-small-view " + GetComponentName());
    size_t size = 0;
    CurveController()->GetData(size);
    sampleCount = static_cast<int>(size / 4);
    // Turns a position in -1 to 1 into a sample index as (position + 1) * half: with 11 samples
    // half is 5, and 0.2 gives 6.
    half = (sampleCount - 1) * 0.5f;
    curve.assign(static_cast<size_t>(sampleCount), 0.0f);
    if (Controller* remanence = GetController(kRemanence)) {
        size_t bytes = 0;
        remanence->GetData(bytes);
        // The factor is 1 / 128, the size in bytes of one float in each of the 32 rows. A block of
        // 4096 bytes thus has 32 floats per row, and an incomplete remainder is dropped.
        remanenceStride = static_cast<int>(bytes * 0.0078125);
    }
    if (GetController(kTracking)) {
        // Age 0 is fully lit, so the whole curve starts bright.
        trackingAges.assign(static_cast<size_t>(sampleCount), 0);
        trackingPosition = 0;
    }
    // The reference height for the head dots, which grow and shrink with the component.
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
    // The size must still give the sample count found on loading, since the buffers were sized
    // from it. Below 4 bytes there is no whole float.
    if (size <= 3 || static_cast<int>(size / 4) != sampleCount) {
        CLog::Log("parameters", 4, "Data number incorrect ", controller->GetName());
        return false;
    }
    return true;
}

void CurveSmallView::ReadCurve()
{
    // On invalid data the last good curve stays in place.
    if (!IsCurveParamDataValid())
        return;
    size_t size = 0;
    const char* data = CurveController()->GetData(size);
    curve.resize(static_cast<size_t>(sampleCount));
    // Copied as bytes, because the parameter hands out a char pointer that promises nothing about
    // float alignment.
    std::memcpy(curve.data(), data, curve.size() * sizeof(float));
}

// With notify set, the parameter may refresh this view before SetData returns, and that refresh
// reads the samples back into the curve.
void CurveSmallView::SendCurve(bool notify)
{
    if (Controller* controller = CurveController())
        controller->SetData(curve.data(), curve.size() * sizeof(float), notify);
}

void CurveSmallView::UpdateQuantization()
{
    const Controller* quantization = GetController(kQuantization);
    // Without the controller the span and the group keep their present values.
    if (quantization == nullptr)
        return;
    // Each entry after the first divides 48 evenly, from 48 / 16 = 3 to 48 / 2 = 24, so the cast
    // to a whole group loses nothing. The 0, like an index outside the table, turns quantization
    // off.
    static constexpr int kSteps[] = {0, 16, 12, 8, 6, 4, 3, 2};
    const int index = quantization->GetItemIndex();
    const int steps = index >= 1 && index <= 7 ? kSteps[index] : 0;
    quantizationSpan = steps > 0 ? 48.0f / static_cast<float>(steps) : 1.0f;
    quantizationGroup = steps > 0 ? static_cast<int>(quantizationSpan) : 1;
}

// Gives the first sample of the group that k belongs to: with a group of 6, k = 14 gives 14 / 6 =
// 2 and then 12. The inner max keeps the clamp's bounds in order when there are no samples.
int CurveSmallView::QuantizedIndex(int k) const
{
    const int index = static_cast<int>(static_cast<float>(k / quantizationGroup) * quantizationSpan);
    return std::clamp(index, 0, std::max(0, sampleCount - 1));
}

float CurveSmallView::RowOf(float value) const
{
    const float height = static_cast<float>(getHeight());
    // A value of 1 is the top row and -1 the bottom one; at a height of 100, 0.5 gives row 25.
    const double row = std::trunc((1.0 - value) * height * 0.5);
    // Tested before the clamping, so that NaN and infinite values land on row 0 instead of
    // reaching the path.
    if (!std::isfinite(row))
        return 0.0f;
    return static_cast<float>(std::min<double>(height, std::max(0.0, row)));
}

std::optional<int> CurveSmallView::PointOf(float sample) const
{
    if (std::isnan(sample) || sampleCount <= 0)
        return std::nullopt;
    // Clamped while still a float, because converting a value outside the int range is undefined.
    // An infinite sample ends up at an edge of the curve.
    return static_cast<int>(std::clamp(sample, 0.0f, static_cast<float>(sampleCount - 1)));
}

void CurveSmallView::UpdateRemanence()
{
    Controller* remanence = GetController(kRemanence);
    if (remanence == nullptr)
        return;
    // Cleared before the checks below, so that an early return leaves no old traces on display.
    for (juce::Path& path : remanencePaths)
        path.clear();
    headDotsPath.clear();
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
    // One path per position within a row: path l collects the l-th segment of all 32 traces, which
    // lets painting fade by position. Path 0 stays empty, as the segments start at 1.
    remanencePaths.resize(static_cast<size_t>(remanenceStride));
    const float xs = static_cast<float>(getWidth()) / static_cast<float>(sampleCount);
    // At twice the loaded height the dots are 32 pixels across instead of 16.
    const float c = loadedHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(loadedHeight) : 1.0f;
    // Trace samples name curve points; one outside the curve is held at its edge.
    const auto rowAt = [this](int k) { return RowOf(curve[static_cast<size_t>(QuantizedIndex(k))]); };
    for (int j = 0; j < kRemanenceRows; ++j) {
        const float* row = &samples[static_cast<size_t>(j * remanenceStride)];
        // A head of -1 or 0 (as truncated) marks an empty trace.
        if (!(row[0] >= 1.0f || row[0] <= -2.0f))
            continue;
        std::optional<int> head = PointOf(row[0]);
        if (!head)
            continue;
        int k = *head;
        // Already in pixels, unlike the trace paths, which hold sample numbers until they are
        // scaled at the end.
        headDotsPath.addEllipse(static_cast<float>(k) * xs - 8.0f * c, rowAt(k) - 8.0f * c, 16.0f * c, 16.0f * c);
        for (int l = 1; l < remanenceStride; ++l) {
            const std::optional<int> next = PointOf(row[l]);
            // A NaN ends this trace; the segments already added stay.
            if (!next)
                break;
            const int t = *next;
            juce::Path& path = remanencePaths[static_cast<size_t>(l)];
            // Traces run leftwards from the head, so a point further right means a jump; no line
            // is drawn, or it would cut across the view. Otherwise the segment visits each sample
            // in between: from 10 to 7 it passes 10, 9, 8 and 7 and so follows the curve.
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
    // Only x is scaled, because the rows are pixels already.
    for (juce::Path& path : remanencePaths)
        path.applyTransform(juce::AffineTransform::scale(xs, 1.0f));
}

void CurveSmallView::UpdateTrackingAges()
{
    Controller* tracking = GetController(kTracking);
    if (tracking == nullptr || trackingAges.empty())
        return;
    for (int& age : trackingAges)
        age = std::min(age + 1, kFullyFaded);
    const float v = tracking->GetValue();
    // The ages have advanced by now, so the fade goes on even when there is no usable position.
    if (!std::isfinite(v))
        return;
    // The direction travels in the value as an offset of 100: 100.5 is position 0.5 moving right,
    // -99.5 is position 0.5 moving left, and 0.5 alone has no direction. With 11 samples, 0.5 then
    // becomes 1.5 * 5 = 7.5, rounded to sample 8.
    float positionValue = v;
    trackingDirection = 0;
    if (v > 50.0f) {
        trackingDirection = 1;
        positionValue = v - 100.0f;
    } else if (v < -50.0f) {
        trackingDirection = -1;
        positionValue = v + 100.0f;
    }
    const int last = static_cast<int>(trackingAges.size()) - 1;
    // A position outside the curve is held at its edge.
    const double scaled = std::clamp(std::round((static_cast<double>(positionValue) + 1.0) * half), 0.0,
                                     static_cast<double>(last));
    const int p = static_cast<int>(scaled);
    const int o = std::clamp(trackingPosition, 0, last);
    // Both ends are included, and nothing happens when from is greater than to.
    const auto light = [this](int from, int to) {
        for (int i = from; i <= to; ++i)
            trackingAges[static_cast<size_t>(i)] = 0;
    };
    if (trackingDirection == 0)
        light(0, last);
    else if (p == o)
        light(p, p);
    else if (trackingDirection > 0 && o < p)
        light(o, p);
    else if (trackingDirection > 0) {
        // Moving right but now further left means the position wrapped: going from 9 to 2 with 11
        // samples lights 9 to 10 and then 0 to 2.
        light(o, last);
        light(0, p);
    } else if (o > p)
        light(p, o);
    else {
        // The mirrored wrap: from 2 to 9 moving left lights 0 to 1 and then 9 to 10. With the old
        // position at 0 the first range is empty.
        light(0, o - 1);
        light(p, last);
    }
    // Stored last, since the ranges above start from the previous position.
    trackingPosition = p;
}

// Falls evenly from 255 at age 0 to 0 at age 100; age 20 gives 255 - 51 = 204.
int CurveSmallView::AlphaOfAge(int age)
{
    const double fraction = age * 0.01;
    if (fraction >= 1.0)
        return 0;
    if (fraction <= 0.0)
        return 255;
    return static_cast<int>(std::lround(255.0 - age * 2.55));
}

void CurveSmallView::AddStop(int index, int age)
{
    // Divided by the sample count, as the curve path is scaled, so that a stop lies at the same x
    // as its sample.
    trackingGradient.addColour(static_cast<double>(index) / static_cast<double>(sampleCount),
                               curveColour.withAlpha(static_cast<juce::uint8>(AlphaOfAge(age))));
}

void CurveSmallView::UpdateTracking()
{
    if (GetController(kTracking) == nullptr)
        return;
    if (Controller* active = GetController(kActive))
        trackingActive = active->GetValue() > 0.0f;
    // While inactive the ages stand still, so a fade resumes where it stopped.
    if (!trackingActive)
        return;
    // One refresh is one step of age, so the fade's speed depends on how often the view is
    // refreshed.
    UpdateTrackingAges();
    const int n = static_cast<int>(trackingAges.size());
    if (n == 0)
        return;
    const float width = static_cast<float>(getWidth());
    // Without a direction the whole curve has just been lit, so one opaque colour is enough.
    if (trackingDirection == 0) {
        trackingGradient = juce::ColourGradient(curveColour.withAlpha(static_cast<juce::uint8>(255)), 0.0f, 0.0f,
                                                curveColour.withAlpha(static_cast<juce::uint8>(255)), width, 0.0f,
                                                false);
        return;
    }
    const auto age = [this](int i) { return trackingAges[static_cast<size_t>(i)]; };
    trackingGradient = juce::ColourGradient(curveColour.withAlpha(static_cast<juce::uint8>(AlphaOfAge(age(0)))), 0.0f,
                                            0.0f, curveColour.withAlpha(static_cast<juce::uint8>(AlphaOfAge(age(n - 1)))),
                                            width, 0.0f, false);
    bool freshRun = false;
    int counter = 0;
    // Ages fall towards the moving position and jump up just past it, so stops are needed mainly
    // at those turns. For ages 30, 20, 10, 0, 90 the stops come at sample 0, where the fall
    // starts, and at 3 and 4 around the jump.
    if (trackingDirection > 0) {
        for (int i = 0; i <= n - 2; ++i) {
            if (!freshRun && age(i + 1) < age(i)) {
                AddStop(i, age(i));
                freshRun = true;
                counter = 0;
            } else if (counter > 10 && age(i + 1) < age(i)) {
                AddStop(i, age(i + 1));
                counter = 0;
            }
            if (age(i + 1) > age(i)) {
                // Two neighbouring stops keep the edge between lit and faded samples sharp.
                AddStop(i, age(i));
                AddStop(i + 1, age(i + 1));
                freshRun = false;
                counter = 0;
            }
            ++counter;
        }
    } else {
        // The same walk from right to left, because the trail now lies to the right of the
        // position.
        for (int i = n - 2; i >= 0; --i) {
            if (!freshRun && age(i) < age(i + 1)) {
                AddStop(i + 1, age(i + 1));
                freshRun = true;
                counter = 0;
            } else if (counter > 10 && age(i) < age(i + 1)) {
                AddStop(i + 1, age(i));
                counter = 0;
            }
            if (age(i) > age(i + 1)) {
                AddStop(i + 1, age(i + 1));
                AddStop(i, age(i));
                freshRun = false;
                counter = 0;
            }
            ++counter;
        }
    }
}

// A change of any bound parameter rebuilds everything, whichever id is passed.
void CurveSmallView::UpdateViewFromModel(int32_t /*paramId*/)
{
    ReadCurve();
    UpdateQuantization();
    curvePath.clear();
    // ReadCurve gives no sign of failure, so the data is checked again; when it is invalid the
    // curve path stays empty and the repaint shows that.
    if (IsCurveParamDataValid() && sampleCount > 0) {
        curvePath.startNewSubPath(0.0f, RowOf(curve[0]));
        // Samples of one group share the row of their first sample, which draws a quantized curve
        // as steps.
        for (int i = 0; i < sampleCount; ++i)
            curvePath.lineTo(static_cast<float>(i), RowOf(curve[static_cast<size_t>(QuantizedIndex(i))]));
        curvePath.applyTransform(
            juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(sampleCount), 1.0f));
        UpdateRemanence();
        UpdateTracking();
    }
    repaint();
}

void CurveSmallView::PaintDrawables(juce::Graphics& g)
{
    if (GetController(kRemanence)) {
        juce::Colour trace = lightColour.withAlpha(static_cast<juce::uint8>(255));
        for (const juce::Path& path : remanencePaths) {
            g.setColour(trace);
            g.strokePath(path, juce::PathStrokeType(1.5f));
            // Each path has 0.8 of the opacity before it: 255, 204, 163. The first path is empty,
            // so the visible traces begin at 204.
            trace = trace.withAlpha(static_cast<juce::uint8>(std::min(255L, std::lround(trace.getAlpha() * 0.8))));
        }
    }
    if (GetController(kTracking) == nullptr) {
        g.setColour(curveColour);
        // Drawn plainly only without a tracking controller. With one, the curve takes the
        // gradient, and while tracking is inactive it is not drawn at all.
        g.strokePath(curvePath, juce::PathStrokeType(1.0f));
    } else if (trackingActive) {
        g.setGradientFill(trackingGradient);
        g.strokePath(curvePath, juce::PathStrokeType(1.0f));
    }
}

const AttributesDescription& CurveSmallView::DescribeAttributes() const
{
    // Built once, on the first call, and shared by later ones. The attribute's functions therefore
    // take the view as an argument instead of capturing the one that happened to come first.
    static const AttributesDescription description = [this] {
        AttributesDescription built = WidgetDescription(*this, "curve-small-view");
        // White when absent; its lighter shade follows it.
        DeclareWidgetAttribute(
            built, "color",
            WidgetAttributeEntry<CurveSmallView>(kAttributeColour, juce::Colour(0xFFFFFFFFu),
                                                 [](const CurveSmallView& view) { return AttributeValue(view.curveColour); },
                                                 [](CurveSmallView& view, const AttributeValue& value) {
                                                     view.curveColour = static_cast<juce::Colour>(value);
                                                     view.lightColour = Lighter(view.curveColour);
                                                     view.repaint();
                                                 }),
            XmlForm::kText, AttributeValue(juce::Colour(0xFFFFFFFFu)), [](AttributesHolder& holder, XmlAttributeReader& read) {
                // The casts are unchecked, so this description must be used only with a
                // CurveSmallView or a class derived from it.
                auto& view = static_cast<CurveSmallView&>(static_cast<SmartComponent&>(holder));
                view.curveColour = AColour::ReadColourAttributeOrDefault("color", read.node, read.style,
                                                                         juce::Colour(0xFFFFFFFFu), read.shared);
                // The lighter shade is stored, not computed while painting, so it has to be
                // renewed wherever the colour is set.
                view.lightColour = Lighter(view.curveColour);
            });
        return built;
    }();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
