/*
 * Draws and edits the response of a five-point equaliser whose state lives in bound parameters. A
 * refresh reads normalized values from the controllers into a per-point cache, places the point
 * markers, derives biquad coefficients and then rebuilds the curve and fill paths, which painting
 * merely strokes and fills. Mouse handlers go the other way: they turn pixels into normalized
 * values, write them to the controllers and, for a drag, run the same refresh. The pixel and
 * frequency conversions are inverses of each other, so a change to one needs the matching change
 * in the other. Coefficients must be current before the curve is built.
 */
#include "duvezezorizido/src/widgets/equalisers/ParamEQ.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "basictools/CException.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Fixed rate for the drawn response; nothing here reads the rate of an audio device.
constexpr double kEqSampleRate = 44100.0;
constexpr double kEqPi = 3.14159265358979323846;
// Eleven entries, so one entry per 0.1 of the normalized value. ColumnToFrequencyValue divides by
// 10 for that reason and must follow if the length changes.
constexpr float kFrequencyTable[] = {20.0f,    130.105f,  319.81f,   661.677f,  1204.197f, 2018.0f,
                                     3242.058f, 5129.896f, 8095.801f, 12761.026f, 20000.0f};
// Linear gain factors. Entry 9 of 0..18 is 1.0, which makes a normalized 0.5 exactly 0 dB; the
// ends, 0.1 and 10, are -20 and +20 dB.
constexpr float kGainTable[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f,
                                2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
constexpr float kQTable[] = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 20.0f};

// Linear interpolation in a table whose entries are evenly spread over 0..1. With the six Q
// entries, 0.3 gives position 1.5, so k is 1 and the result is 2 + (4 - 2) * 0.5 = 3.
template <size_t N>
float EqTableAt(const float (&table)[N], float v)
{
    // Written as a negation so that NaN also takes the first entry instead of reaching the
    // conversion to an index.
    if (!(v >= 0.0f))
        return table[0];
    // Returning here keeps table[k + 1] inside the array.
    if (v >= 1.0f)
        return table[N - 1];
    const float position = v * static_cast<float>(N - 1);
    const auto k = static_cast<size_t>(position);
    return table[k] + (table[k + 1] - table[k]) * (position - static_cast<float>(k));
}

constexpr const char* kParamEqSource = "duvezezorizido/src/widgets/equalisers/ParamEQ";
// The most grid lines and the widest point a five-point editor draws.
constexpr long kParamEqMaxSize = 4096;

// The leading decimal integer of the text, held within int's range.
int ParamEqIntAttribute(const char* name, const xml_tools::Node* node, const xml_tools::Node* style, int fallback)
{
    // The fallback covers only a missing attribute. Text without a leading number reads as 0, so a
    // switch such as draw-grid set to a word is off.
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style);
    if (attribute == nullptr)
        return fallback;
    const std::string text = xml_tools::ValueOf(attribute);
    // strtol saturates at long's limits, and the clamp then matters where long is wider than int:
    // 2147483648 becomes 2147483647 rather than wrapping to a negative number.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// As ParamEqIntAttribute, for a number of lines or pixels that each paint
// draws: one above kParamEqMaxSize is refused.
int ParamEqSizeAttribute(const char* name, const xml_tools::Node* node, const xml_tools::Node* style, int fallback)
{
    const int value = ParamEqIntAttribute(name, node, style, fallback);
    // Only the upper end is checked. The constructor refuses freq-lines below 1, and PaintGrid
    // draws no level lines for a dB-lines count below 1.
    if (value > kParamEqMaxSize)
        throw CException("attribute " + std::string(name) + " too big: " + std::to_string(value) + " (max "
                             + std::to_string(kParamEqMaxSize) + ")",
                         kParamEqSource, __LINE__);
    return value;
}

// Parameter index of a point's role: frequency 0, gain 1, Q 2 (peaks), on.
size_t FrequencyIndex(size_t point) { return point == 0 ? 0 : point == 4 ? 15 : 3 + 4 * (point - 1); }
size_t GainIndex(size_t point) { return FrequencyIndex(point) + 1; }
// Meaningful for peaks only: for point 0 this index is the shelf's on parameter, so callers test
// IsPeak first.
size_t QIndex(size_t point) { return FrequencyIndex(point) + 2; }
// Shelves have no Q, so their on parameter directly follows the gain. The on indices are 2, 6, 10,
// 14 and 17.
size_t OnIndex(size_t point) { return point == 0 || point == 4 ? FrequencyIndex(point) + 2 : FrequencyIndex(point) + 3; }
bool IsPeak(size_t point) { return point >= 1 && point <= 3; }

} // namespace

ParamEQAttribute ParamEQ::GetParamEQAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    ParamEQAttribute a;
    a.colour = AColour::ReadColourAttributeOrDefault("color", node, style, juce::Colour(0u), shared).getARGB();
    // The member's initial value doubles as the fallback, so the defaults for sizes and counts are
    // kept in the struct alone.
    a.pointSize = ParamEqSizeAttribute("point-size", node, style, a.pointSize);
    a.dbLines = ParamEqSizeAttribute("dB-lines", node, style, a.dbLines);
    a.freqLines = ParamEqSizeAttribute("freq-lines", node, style, a.freqLines);
    a.drawGrid = ParamEqIntAttribute("draw-grid", node, style, 1) != 0;
    a.drawGlow = ParamEqIntAttribute("draw-glow", node, style, 0) != 0;
    a.invertedQ = ParamEqIntAttribute("inverted-q", node, style, 0) != 0;
    a.pinImage = shared.GetAttributeWithConstants("pin-image", node, style, "");
    return a;
}

ParamEQ::ParamEQ(const std::string& name, const ParamEQAttribute& given,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), attributes(given), ids(paramIds),
      gridColour(juce::Colour(given.colour).withAlpha(static_cast<juce::uint8>(51)))
{
    // The editor's own refusal, a standard exception the builder reports as the GUI file's error.
    if (given.freqLines < 1)
        throw std::runtime_error("mNumGridLines must be greater than 0. ParamEQEditor");
    // The size test must come first, since the search runs over exactly the first eighteen ids. An
    // id of -1 stands for an unbound parameter.
    if (ids.size() < kParameterCount
        || std::find(ids.begin(), ids.begin() + kParameterCount, -1) != ids.begin() + kParameterCount)
        THROW_CEXCEPTION(name + ": param-eq needs its eighteen parameters");
    // A nineteenth id is optional and names the selected-point parameter; without it selectionId
    // stays -1 and SelectPoint does nothing.
    if (ids.size() > kParameterCount)
        selectionId = ids[kParameterCount];
    // For the low shelf this default leaves the table frequency unchanged, because PointFrequency
    // maps 20..20000 onto itself. The other points start without a range.
    ranges[0] = std::make_pair(20.0f, 20000.0f);
    for (size_t i = 0; i < kPointCount; ++i) {
        const MappingTools::RangedPotardMapping* mapping =
            GetParameterControllerAt(FrequencyIndex(i)).GetMapping();
        // A mapping of 0..1 says nothing about hertz, so it leaves the range as it was.
        if (mapping != nullptr && !(mapping->minValue == 0.0f && mapping->maxValue == 1.0f))
            ranges[i] = std::make_pair(mapping->minValue, mapping->maxValue);
        // ColumnToFrequencyValue divides by the width of the range, so an empty, reversed,
        // negative or NaN range is dropped and the point uses the table frequency as it is.
        if (ranges[i] && !(ranges[i]->first >= 0.0f && ranges[i]->first < ranges[i]->second))
            ranges[i].reset();
        // The index given here is the one the mouse callbacks receive, and it must match the
        // point's position in the vector.
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(i), *this, static_cast<int>(i),
                                                      juce::Point<float>());
        point->setSize(attributes.pointSize, attributes.pointSize);
        point->colour = juce::Colour(attributes.colour);
        addAndMakeVisible(*point);
        points.push_back(std::move(point));
    }
    clickOnMouseDown = true;
    // Has to follow the loop, because the refresh touches all five points. Being called from the
    // constructor, it runs this class's version even for a derived object.
    UpdateViewFromModel(-1);
}

ParamEQ::~ParamEQ() = default;

std::unique_ptr<ParamEQ> ParamEQ::Create(const xml_tools::Node* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const ParamEQAttribute attributes = GetParamEQAttribute(node, shared);
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> paramIds = parameters.paramIds;
    // A lone id becomes a one-entry list, which the constructor refuses as too short, so the user
    // gets an error and not an unbound editor.
    if (paramIds.empty() && parameters.paramId >= 0)
        paramIds.push_back(parameters.paramId);
    auto eq = std::make_unique<ParamEQ>(name, attributes, parameters.generator, paramIds);
    if (!attributes.pinImage.empty() && !eq->SetImageAttribute("pin-image", attributes.pinImage, true))
        throw CException("Can't find image " + attributes.pinImage + " for param-eq ",
                         "Vellmar::DuveZezorizIdo::ParamEQ::GetParamEQAttribute", __LINE__);
    BindViewToParameters(*eq, *eq, parameters);
    return eq;
}

void ParamEQ::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The height after loading is the base for the paint scale: an editor loaded at 121 pixels and
    // later 242 high draws its strokes and dashes twice as large.
    referenceHeight = getHeight();
}

float ParamEQ::FrequencyOfValue(float v) { return EqTableAt(kFrequencyTable, v); }
float ParamEQ::GainOfValue(float v) { return EqTableAt(kGainTable, v); }
float ParamEQ::QOfValue(float v) { return EqTableAt(kQTable, v); }

// The index is a position in the parameter list, not a parameter id. An entry without a controller
// reads as 0, which for an on parameter means off.
float ParamEQ::ParamValue(size_t index)
{
    DeclarativeUI::IParameterController* controller = IViewControlled::entries[index].controller.get();
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

void ParamEQ::Write(size_t index, float value, bool notify)
{
    if (DeclarativeUI::IParameterController* controller = IViewControlled::entries[index].controller.get())
        controller->SetValue(value, notify);
}

// The table gives a frequency in 20..20000, and a point with its own range has that stretched
// linearly onto it. With a range of 100..1100, a table value of 10010 Hz is halfway and becomes
// 600 Hz.
float ParamEQ::PointFrequency(size_t point) const
{
    float f = FrequencyOfValue(values[point].frequency);
    if (ranges[point]) {
        const auto [a, b] = *ranges[point];
        f = a + (b - a) * std::clamp((f - 20.0f) / 19980.0f, 0.0f, 1.0f);
    }
    return f;
}

// Logarithmic axis with 12 Hz at the left edge and kSpan times that, 19992 Hz, at PlotW. In a 301
// pixel wide editor PlotW is 300, and 2018 Hz falls in column 207.
int ParamEQ::FrequencyToColumn(double f) const
{
    return static_cast<int>(std::floor(std::log(f / 12.0) / std::log(static_cast<double>(kSpan)) * PlotW() + kLeft));
}

// Inverse of PointFrequency followed by FrequencyToColumn, up to the rounding to whole columns:
// column to hertz, out of the point's own range, then back through the frequency table.
float ParamEQ::ColumnToFrequencyValue(int x, size_t point) const
{
    // Keeps the division defined while the widget has no width.
    const int plotW = std::max(1, PlotW());
    double f = 12.0 * std::pow(10.0, std::log10(static_cast<double>(kSpan)) * (x - kLeft) / plotW);
    // Undoes the range stretch, so 600 Hz in a range of 100..1100 returns to 10010 Hz before the
    // table lookup.
    if (ranges[point]) {
        const auto [a, b] = *ranges[point];
        f = 20.0 + 19980.0 * std::clamp((f - a) / (b - a), 0.0, 1.0);
    }
    if (f < 20.0)
        return 0.0f;
    if (f >= 20000.0)
        return 1.0f;
    // The segments are half-open and adjoin, so a frequency on an entry belongs to the segment it
    // starts: 2018 Hz gives k = 5, fraction 0 and a value of 0.5.
    for (size_t k = 0; k + 1 < std::size(kFrequencyTable); ++k)
        if (kFrequencyTable[k] <= f && f < kFrequencyTable[k + 1])
            return static_cast<float>((static_cast<double>(k) + (f - kFrequencyTable[k])
                                                                   / (kFrequencyTable[k + 1] - kFrequencyTable[k]))
                                      / 10.0);
    return 1.0f;
}

void ParamEQ::ComputeCoefficients()
{
    // Comes to about 0.95 for a span of 1666, so the filter's Q is slightly lower than the
    // table's.
    const double qScale = std::pow(2.0, 1.0 - std::log10(static_cast<double>(kSpan)) / 3.0);
    for (size_t i = 0; i < kPointCount; ++i) {
        const double g = 20.0 * std::log10(static_cast<double>(GainOfValue(values[i].gain)));
        // The size of the gain as a factor of at least 1, for boost and cut alike: a gain of 0.1
        // is -20 dB and gives 10. The direction is applied by the swap further down.
        const double v = std::pow(10.0, std::abs(g) / 20.0);
        // Frequency prewarping for the bilinear transform, which puts the filter's corner or
        // centre at the exact digital frequency.
        const double k = std::tan(kEqPi * PointFrequency(i) / kEqSampleRate);
        const double k2 = k * k;
        const double root2v = std::sqrt(2.0 * v);
        const double root2 = std::sqrt(2.0);
        std::array<double, 3> num{};
        std::array<double, 3> den{};
        // Low shelf. At 0 Hz the sums are 4 * v * k2 over 4 * k2, so the gain there is v, and it
        // falls to 1 at half the sample rate.
        if (i == 0) {
            num = {1 + root2v * k + v * k2, 2 * (v * k2 - 1), 1 - root2v * k + v * k2};
            den = {1 + root2 * k + k2, 2 * (k2 - 1), 1 - root2 * k + k2};
        } else if (i == 4) {
            // High shelf, the mirror image: the gain is 1 at 0 Hz and v at half the sample rate.
            num = {v + root2v * k + k2, 2 * (k2 - v), v - root2v * k + k2};
            den = {1 + root2 * k + k2, 2 * (k2 - 1), 1 - root2 * k + k2};
        } else {
            const float q = attributes.invertedQ ? 1.0f - values[i].q : values[i].q;
            const double qe = QOfValue(q) * qScale;
            // Peak. The gain at the centre is v whatever the Q, and 1 at both ends of the
            // spectrum; Q sets only the width.
            num = {1 + v * k / qe + k2, 2 * (k2 - 1), 1 - v * k / qe + k2};
            den = {1 + k / qe + k2, 2 * (k2 - 1), 1 - k / qe + k2};
        }
        // A cut is the exact reciprocal of the boost of the same size.
        if (g < 0.0)
            std::swap(num, den);
        // Dividing by den[0] makes the leading denominator term 1, so it isn't stored. ResponseDb
        // relies on this order: three numerator terms, then the last two of the denominator.
        coefficients[i] = {num[0] / den[0], num[1] / den[0], num[2] / den[0], den[1] / den[0], den[2] / den[0]};
    }
}

// Evaluates the filters on the unit circle at f. Multiplying magnitudes adds decibels, and with no
// point on the product stays 1, giving 0 dB.
double ParamEQ::ResponseDb(double f) const
{
    const double w = 2.0 * kEqPi * f / kEqSampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    double product = 1.0;
    for (size_t i = 0; i < kPointCount; ++i) {
        // Any value above 0 counts as on, so 0.01 is on, while 0, a negative value or NaN is off.
        // UpdatePoint and BuildCurve use the same test and should change together with this one.
        if (!(std::ceil(values[i].on) > 0.0f))
            continue;
        const auto& c = coefficients[i];
        product *= std::abs(c[0] + c[1] * z1 + c[2] * z2) / std::abs(1.0 + c[3] * z1 + c[4] * z2);
    }
    return 20.0 * std::log10(product);
}

float ParamEQ::LevelY(double db) const
{
    // Spreads 60 dB over the plot height. At a height of 121, 0 dB lies on row 61 and +20 dB on
    // row 21. The clamp needs a plot height that isn't negative, which BuildCurve checks before
    // calling.
    const double y = getHeight() - kBottom - (30.0 + db) * PlotH() / 60.0;
    return static_cast<float>(std::clamp(y, static_cast<double>(kTop), static_cast<double>(kTop + PlotH())));
}

void ParamEQ::UpdatePoint(size_t i)
{
    values[i].frequency = ParamValue(FrequencyIndex(i));
    values[i].gain = ParamValue(GainIndex(i));
    values[i].q = IsPeak(i) ? ParamValue(QIndex(i)) : 0.0f;
    values[i].on = ParamValue(OnIndex(i));
    // The marker's row follows the normalized gain, not the level in dB: at a height of 121 a gain
    // of 0.5 is row 61, on the 0 dB line, but 1.0 is row 1 while the curve peaks near row 21.
    // OnPointDragged inverts this formula.
    points[i]->SetCentre(FrequencyToColumn(PointFrequency(i)),
                         kTop + static_cast<int>(std::floor((1.0f - values[i].gain) * static_cast<float>(PlotH()))));
    points[i]->setVisible(std::ceil(values[i].on) > 0.0f);
    // Recalculates the filters of all points, not just this one, so after the last call of a
    // refresh every set matches the cached values.
    ComputeCoefficients();
}

void ParamEQ::BuildCurve()
{
    curve.clear();
    fill.clear();
    curveYs.clear();
    const int plotW = PlotW();
    // Without a drawable area the paths stay empty, and painting them shows nothing.
    if (plotW <= 0 || PlotH() <= 0)
        return;
    // With every active point at exactly 0.5 the level is constant, so the response isn't
    // evaluated per column and the line can't waver from rounding.
    bool flat = true;
    for (const PointValues& point : values)
        if (std::ceil(point.on) > 0.0f && point.gain != 0.5f)
            flat = false;
    const float flatY = LevelY(0.0);
    curve.startNewSubPath(static_cast<float>(kLeft), flat ? flatY : LevelY(ResponseDb(12.0)));
    fill.startNewSubPath(0.0f, static_cast<float>(PlotH()) / 2.0f);
    std::vector<float> xs;
    // The last sample lies one column before the 20 kHz column: that is column 300 in a 301 pixel
    // wide editor, so x runs from 1 to 299.
    const double end = FrequencyToColumn(20000.0) - 0.5;
    for (int x = kLeft + 1; x < end; ++x) {
        const double f = 12.0 * std::pow(10.0, std::log10(static_cast<double>(kSpan)) * (x - kLeft) / plotW);
        xs.push_back(static_cast<float>(x));
        curveYs.push_back(flat ? flatY : LevelY(ResponseDb(f)));
    }
    const size_t n = curveYs.size();
    std::vector<float> smoothed(n);
    for (size_t i = 0; i < n; ++i) {
        // A five-sample average whose window shrinks evenly near the ends: sample 0 stays as it
        // is, sample 1 averages three, and from sample 2 on five are used until the same happens
        // at the far end.
        const size_t half = std::min<size_t>({2, i, n - 1 - i});
        float sum = 0.0f;
        for (size_t j = i - half; j <= i + half; ++j)
            sum += curveYs[j];
        smoothed[i] = sum / static_cast<float>(2 * half + 1);
    }
    curveYs = smoothed;
    // front() and back() below need at least one sample.
    if (n == 0)
        return;
    fill.lineTo(0.0f, curveYs.front());
    for (size_t i = 0; i < n; ++i) {
        curve.lineTo(xs[i], curveYs[i]);
        fill.lineTo(xs[i], curveYs[i]);
    }
    // The fill returns along the middle of the plot, so it covers the area between the curve and
    // that line, above it for a boost and below it for a cut.
    fill.lineTo(static_cast<float>(getWidth()), curveYs.back());
    fill.lineTo(static_cast<float>(getWidth()), static_cast<float>(PlotH()) / 2.0f);
    fill.closeSubPath();
}

std::string ParamEQ::FormatGridValue(double v)
{
    const double u = v >= 1000.0 ? v / 1000.0 : v;
    // Cuts to tenths instead of rounding, so 130.105 reads 130.1. Multiplying by 0.1 is inexact,
    // hence the tolerance in the test for a whole number.
    const double t = std::floor(u * 10.0) * 0.1;
    const bool whole = std::abs(t - std::round(t)) < 1e-9;
    return FormatFixedC(whole ? std::round(t) : t, whole ? 0 : 1) + (v >= 1000.0 ? "K" : "");
}

void ParamEQ::PaintGrid(juce::Graphics& g, float s)
{
    // Label boxes are sized with the widget's text font; the text is drawn in
    // the context's current font.
    const juce::Font font = GetTextDrawable().GetFont();
    const int fontHeight = static_cast<int>(std::ceil(font.getHeight()));
    const int height = getHeight();
    const float dashes[] = {5.0f * s, 2.0f * s};
    const int lines = attributes.freqLines;
    // Lines split the axis into equal ratios; with three, the labels stand at 12, about 142, about
    // 1686 and 19992 Hz. The constructor's refusal of a count below 1 keeps the division valid.
    for (int i = 0; i <= lines; ++i) {
        const double f = 12.0 * std::pow(static_cast<double>(kSpan), static_cast<double>(i) / lines);
        const int x = FrequencyToColumn(f);
        // The last position is 19992 Hz, which would read 19.9K, so the label is made from 20000.
        std::string text = i == lines ? FormatGridValue(20000.0) : FormatGridValue(f);
        if (i == 0)
            text += "Hz";
        const int textWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
        int boxLeft = x - textWidth / 2;
        int boxWidth = textWidth;
        g.setColour(gridColour);
        if (i > 0 && i < lines) {
            g.drawDashedLine(juce::Line<float>(static_cast<float>(x), static_cast<float>(kTop), static_cast<float>(x),
                                               static_cast<float>(height - kBottom)),
                             dashes, 2, s);
            boxLeft = x - 3 - textWidth / 2;
        } else if (i == lines) {
            boxLeft = x - textWidth / 2 - 12;
            boxWidth = textWidth + kRight;
        }
        g.drawText(text, boxLeft, height - fontHeight, boxWidth, fontHeight, juce::Justification::centred, false);
    }
    // The same last column at which BuildCurve stops, so the level lines end with the curve.
    const float lineEnd = static_cast<float>(static_cast<int>(FrequencyToColumn(20000.0) - 0.5));
    // No line for a count below 1 (whose negation may not be an int).
    for (int i = attributes.dbLines > 0 ? 1 - attributes.dbLines : 0; i < attributes.dbLines; ++i) {
        // The outer edges at -30 and +30 dB get no line: a count of 2 gives -15, 0 and 15 dB, with
        // 0 drawn solid.
        const double level = 30.0 * i / attributes.dbLines;
        const auto y = static_cast<float>(std::floor(height - kBottom - (30.0 + level) * PlotH() / 60.0));
        g.setColour(gridColour);
        if (i == 0)
            g.drawLine(static_cast<float>(kLeft), y, lineEnd, y, 1.0f);
        else
            g.drawDashedLine(juce::Line<float>(static_cast<float>(kLeft), y, lineEnd, y), dashes, 2, s);
    }
    // The level labels' boxes end 4 pixels left of the left margin, which is
    // 0 here: they have no width, so none is drawn.
}

void ParamEQ::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    // The scale is 1 until a positive height has been recorded after loading.
    const float s = referenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(referenceHeight) : 1.0f;
    // At no height the dashes would have no length: nothing of the grid shows.
    if (attributes.drawGrid && s > 0.0f)
        PaintGrid(g, s);
    const juce::Colour colour(attributes.colour);
    if (attributes.drawGlow) {
        ALookAndFeel::GetInstance().StrokeWithGlow(g, curve, 3.0f * s, 30.0f * s, colour);
    } else {
        g.setColour(colour);
        g.strokePath(curve, juce::PathStrokeType(3.0f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    // A fifth of the curve's own alpha, 51 for an opaque colour. The fill is painted last, over
    // the curve and the grid.
    const int alpha = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * 0.2)));
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(alpha)));
    g.fillPath(fill);
}

void ParamEQ::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int side = static_cast<int>(static_cast<float>(attributes.pointSize) * GetScale());
    for (const auto& point : points)
        point->setSize(side, side);
    // Marker centres and curve depend on the widget's size, so a layout change needs the full
    // refresh as well as the new marker sizes.
    UpdateViewFromModel(-1);
}

void ParamEQ::SelectPoint(size_t point)
{
    if (selectionId == -1 || point >= kPointCount)
        return;
    // Clearing before setting keeps the mark when the same point is selected again.
    points[selected]->SetSelected(false);
    points[point]->SetSelected(true);
    selected = point;
    // Steps of 0.25 place the five points on 0, 0.25, 0.5, 0.75 and 1.
    Write(kParameterCount, static_cast<float>(point) * 0.25f, false);
}

void ParamEQ::UpdateViewFromModel(int32_t paramId)
{
    // A change of selection only moves the mark; values and curve stay as they are. Any other id,
    // including -1, refreshes everything.
    if (selectionId != -1 && paramId == selectionId) {
        const int32_t index = GetParameterControllerAt(kParameterCount).GetItemIndex();
        // A negative index selects nothing and would turn into a huge number in the conversion.
        if (index >= 0)
            SelectPoint(static_cast<size_t>(index));
        return;
    }
    for (size_t i = 0; i < kPointCount; ++i)
        UpdatePoint(i);
    BuildCurve();
    repaint();
}

void ParamEQ::OnPointMouseDown(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent&)
{
    const auto i = static_cast<size_t>(index);
    SelectPoint(i);
    // A right drag is measured from the press, so the Q at that moment is its base.
    if (IsPeak(i))
        pressQ = ParamValue(QIndex(i));
}

void ParamEQ::OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& e)
{
    const auto i = static_cast<size_t>(index);
    if (i >= kPointCount)
        return;
    const float plotH = static_cast<float>(std::max(1, PlotH()));
    if (!e.mods.isRightButtonDown()) {
        const float fv = std::clamp(ColumnToFrequencyValue(centre.x, i), 0.0f, 1.0f);
        const float gv = std::clamp(1.0f - static_cast<float>(centre.y - kTop) / plotH, 0.0f, 1.0f);
        Write(FrequencyIndex(i), fv, true);
        Write(GainIndex(i), gv, true);
    } else if (IsPeak(i)) {
        // Total travel since the press, not since the last event, which is why it is subtracted
        // from pressQ. Upward travel is negative and raises Q: 30 pixels up over a plot height of
        // 120 add 0.25.
        const float d = static_cast<float>(std::lround(e.position.y - e.mouseDownPosition.y));
        const float dq = std::clamp(d / plotH, -1.0f, 1.0f);
        Write(QIndex(i), std::clamp(pressQ - dq, 0.0f, 1.0f), true);
    }
    UpdateViewFromModel(-1);
}

void ParamEQ::OnPointDoubleClick(DraggablePoint&, int index, const juce::MouseEvent& e)
{
    // The conversion makes a negative index huge, so the one comparison refuses both ends.
    if (!e.mods.isRightButtonDown() && static_cast<size_t>(index) < kPointCount)
        Write(GainIndex(static_cast<size_t>(index)), 0.5f, true);
}

} // namespace Vellmar::DuveZezorizIdo
