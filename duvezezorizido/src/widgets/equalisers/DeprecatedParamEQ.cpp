/*
 * Draws and edits the response curve of a four-band equaliser. UpdateViewFromModel reads the
 * normalised parameters, derives filter coefficients from them and rebuilds the curve in pixels;
 * painting then only strokes and fills the stored paths. Mouse edits run the other way: a press
 * picks the nearest handle, pixels become normalised values, these go to the parameter
 * controllers, and the view is read back from them. Bands are numbered from 1 to 4 in the methods,
 * but stored from index 0.
 */
#include "duvezezorizido/src/widgets/equalisers/DeprecatedParamEQ.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <exception>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kDeprecatedParamEQSource = "duvezezorizido/src/widgets/ivoryne1/DeprecatedParamEQ";

// Frequencies in Hz at even steps of the normalised value. NormToFrequency interpolates between
// neighbours and XToBandNorm searches the same table to go back, so a change here alters both
// directions together.
constexpr std::array<double, 11> kEqFrequencyTable = {20.0f,       130.105f,   319.81f,    661.677f,
                                                      1204.197f,   2018.0f,    3242.0581f, 5129.896f,
                                                      8095.8008f,  12761.026f, 20000.0f};
constexpr std::array<double, 19> kEqGainTable = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0,
                                                 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
constexpr std::array<double, 6> kEqQTable = {1.0, 2.0, 4.0, 8.0, 16.0, 20.0};

template <size_t N>
double EqTableValue(const std::array<double, N>& table, double v)
{
    if (v >= 1.0)
        return table.back();
    if (v < 0.0)
        return table.front();
    // Linear interpolation between neighbours: in the gain table 0.75 gives position 13.5, halfway
    // between 5.0 and 6.0, so 5.5. The min below keeps the upper neighbour inside the table.
    const double position = v * static_cast<double>(N - 1);
    const size_t k = static_cast<size_t>(position);
    const double r = position - static_cast<double>(k);
    return (1.0 - r) * table[k] + r * table[std::min(k + 1, N - 1)];
}

// Leading decimal digits of the node's (else the style's) attribute.
int EqIntAttribute(const char* name, const xml_tools::Node* node, const xml_tools::Node* style, int defaultValue)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style);
    if (attribute == nullptr)
        return defaultValue;
    const std::string text = xml_tools::ValueOf(attribute);
    // Parsing stops at the first character that is not part of the number, so "12px" reads as 12
    // and "4.9" as 4. A text without leading digits reads as 0, not as the default, which applies
    // only when the attribute is absent.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

// ---- Creation

ParamEQAttributes DeprecatedParamEQ::GetParamEQAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    ParamEQAttributes a;
    a.colour = AColour::ReadColourAttributeOrDefault("color", node, style, juce::Colour(0u), shared).getARGB();
    a.pointSize = EqIntAttribute("point-size", node, style, a.pointSize);
    // The limits must come as a pair, because one alone would be combined with the default of the
    // other.
    const bool hasMin = GetNodeAttribute("min-freq", node, style) != nullptr;
    const bool hasMax = GetNodeAttribute("max-freq", node, style) != nullptr;
    if (hasMin != hasMax)
        THROW_CEXCEPTION_AT("One of the attributes (freq-min or freq-max) is not defined", kDeprecatedParamEQSource,
                            __LINE__);
    a.minFreq = EqIntAttribute("min-freq", node, style, a.minFreq);
    a.maxFreq = EqIntAttribute("max-freq", node, style, a.maxFreq);
    a.dBLines = EqIntAttribute("dB-lines", node, style, a.dBLines);
    a.freqLines = EqIntAttribute("freq-lines", node, style, a.freqLines);
    // The axis divides by ln(max div min) and the grids by the line counts.
    if (a.minFreq <= 0 || a.maxFreq / a.minFreq < 2)
        THROW_CEXCEPTION("param-eq: min-freq must be above 0 and max-freq at least twice it");
    // GainGridRows divides 40 by dBLines, and the frequency grid divides by freqLines. An
    // attribute without digits reads as 0 and is stopped here too.
    if (a.dBLines <= 0 || a.freqLines <= 0)
        THROW_CEXCEPTION("param-eq: dB-lines and freq-lines must be at least 1");
    // Only the number 1 switches these on; a word such as "true" reads as 0. Without the
    // attributes the grid is drawn and the glow is not.
    a.drawGrid = EqIntAttribute("draw-grid", node, style, 1) == 1;
    a.drawGlow = EqIntAttribute("draw-glow", node, style, 0) == 1;
    a.pinImage = shared.GetAttributeWithConstants("pin-image", node, style, "");
    // Reads min1 and max1 up to min4 and max4. The default of -1 marks a limit as not given, which
    // HasOwnRange relies on.
    for (size_t b = 0; b < 4; ++b) {
        const std::string suffix = std::to_string(b + 1);
        a.bandMin[b] = EqIntAttribute(("min" + suffix).c_str(), node, style, -1);
        a.bandMax[b] = EqIntAttribute(("max" + suffix).c_str(), node, style, -1);
    }
    return a;
}

DeprecatedParamEQ::DeprecatedParamEQ(const std::string& name, const ParamEQAttributes& given,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), attributes(given), ids(paramIds)
{
    // The length test has to come first, since the search reads kParameterCount entries. An id of
    // -1 among them is refused as well, so the position tables below can be used without checks.
    if (ids.size() < kParameterCount || std::find(ids.begin(), ids.begin() + kParameterCount, -1)
                                            != ids.begin() + kParameterCount)
        THROW_CEXCEPTION(name + ": param-eq needs its fourteen parameters");
    // The grid needs room for its labels: the gain labels stand left of the plot and the frequency
    // labels below it. The right and top margins follow pointSize, so that a round handle at the
    // plot's edge is not cut off. Without the grid, one pixel at the right and top is kept.
    left = attributes.drawGrid ? 35 : 0;
    bottom = attributes.drawGrid ? 14 : 0;
    right = attributes.drawGrid ? attributes.pointSize : 1;
    top = attributes.drawGrid ? attributes.pointSize / 2 : 1;
    clickOnMouseDown = true;
    // The id is ignored and all bands are read, so the coefficients are filled before anything
    // else uses them.
    UpdateViewFromModel(-1);
}

DeprecatedParamEQ::~DeprecatedParamEQ() = default;

std::unique_ptr<DeprecatedParamEQ> DeprecatedParamEQ::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const ParamEQAttributes attributes = GetParamEQAttribute(node, shared);
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> paramIds = parameters.paramIds;
    // A single id becomes a list of one, which the constructor then refuses because the count is
    // too low.
    if (paramIds.empty() && parameters.paramId >= 0)
        paramIds.push_back(parameters.paramId);
    auto eq = std::make_unique<DeprecatedParamEQ>(name, attributes, parameters.generator, paramIds);
    // A named image that cannot be found is an error, whereas leaving pin-image out selects the
    // plain round handles.
    if (!attributes.pinImage.empty() && !eq->SetImageAttribute("pin-image", attributes.pinImage, true))
        throw CException("Can't find image " + attributes.pinImage + " for param-eq ",
                         "Vellmar::DuveZezorizIdo::DeprecatedParamEQ::GetParamEQAttribute", __LINE__);
    BindViewToParameters(*eq, *eq, parameters);
    return eq;
}

void DeprecatedParamEQ::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The height at load time counts as scale 1. Line widths, pins and the pins' hit area grow
    // with the present height over this one: loaded at 200 and now 300 high, a 3 pixel curve is
    // drawn 4.5 wide.
    referenceHeight = getHeight();
    int width = 0, height = 0;
    // Zero means that there is no pin, and HitTestBand then takes its reach from pointSize.
    pinSize = GetImageAttributeSize("pin-image", width, height) ? height : 0;
}

void DeprecatedParamEQ::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The stored paths are in pixels, so they have to be rebuilt whenever the bounds change.
    UpdateViewFromModel(-1);
}

// ---- Parameters

int32_t DeprecatedParamEQ::FrequencyId(int band) const
{
    // The order of the ids is fixed: frequency, gain and switch for band 1 at positions 0 to 2;
    // frequency, gain, Q and switch for band 2 at 3 to 6 and for band 3 at 7 to 10; frequency,
    // gain and switch for band 4 at 11 to 13. The four lookups must agree on it.
    static constexpr size_t kPositions[] = {0, 3, 7, 11};
    return Id(kPositions[band - 1]);
}
int32_t DeprecatedParamEQ::GainId(int band) const
{
    static constexpr size_t kPositions[] = {1, 4, 8, 12};
    return Id(kPositions[band - 1]);
}
// Bands 1 and 4 are shelves without a Q; their -1 tells callers to leave Q out.
int32_t DeprecatedParamEQ::QId(int band) const { return band == 2 ? Id(5) : band == 3 ? Id(9) : -1; }
int32_t DeprecatedParamEQ::OnId(int band) const
{
    static constexpr size_t kPositions[] = {2, 6, 10, 13};
    return Id(kPositions[band - 1]);
}

// HitTestBand begins an edit on these ids and mouseUp ends it on the same ones, so both must take
// the list from here to keep begin and end in pairs. The switch is not part of it, as the mouse
// never changes it.
std::vector<int32_t> DeprecatedParamEQ::EditedIds(int band) const
{
    std::vector<int32_t> edited{FrequencyId(band), GainId(band)};
    if (QId(band) >= 0)
        edited.push_back(QId(band));
    return edited;
}

void DeprecatedParamEQ::ReadBandParameters(int band)
{
    Band& b = bands[static_cast<size_t>(band - 1)];
    b.frequency = GetParameterController(FrequencyId(band)).GetValue();
    b.gain = GetParameterController(GainId(band)).GetValue();
    if (QId(band) >= 0)
        b.q = GetParameterController(QId(band)).GetValue();
    // Reads the switches of all bands, whichever band was asked for. The ceil makes any value
    // above 0 count as on, so 0.1 is on and 0 is off.
    for (int other = 1; other <= 4; ++other)
        bands[static_cast<size_t>(other - 1)].on = std::ceil(GetParameterController(OnId(other)).GetValue()) != 0.0f;
    // Covers all four bands. In a full update, the run after band 4 is the one that sees only
    // fresh values.
    ComputeCoefficients();
}

// Any change leads to a full read, because the curve is the combined result of all bands.
void DeprecatedParamEQ::UpdateViewFromModel(int32_t)
{
    try {
        for (int band = 1; band <= 4; ++band)
            ReadBandParameters(band);
    } catch (const std::exception& error) {
        // A failed read leaves the old curve on screen, although bands read before the failure
        // already hold their new values.
        CLog::Log("gui", 4, "[DeprecatedParamEQ] ", GetComponentName(), " update failed: ", error.what());
        return;
    }
    RebuildResponsePaths();
    repaint();
}

// ---- Mappings

double DeprecatedParamEQ::NormToFrequency(double v) const
{
    // Finds i and c, the last table entries at or below the axis limits; v then runs over the
    // entries from i + 1 to c. For limits of 20 and 20000, i is 0 and c is 10, so 0.5 gives y =
    // 4.5, halfway between 2018 and 3242.06, about 2630 Hz.
    int i = -1, c = -1;
    for (int k = 0; k < static_cast<int>(kEqFrequencyTable.size()); ++k) {
        if (kEqFrequencyTable[static_cast<size_t>(k)] <= attributes.minFreq)
            i = k;
        if (kEqFrequencyTable[static_cast<size_t>(k)] <= attributes.maxFreq)
            c = k;
    }
    // The clamp keeps the index valid when i + 1 lies past the end, as with a min-freq of 20000.
    const auto entry = [](int k) {
        return kEqFrequencyTable[static_cast<size_t>(std::clamp(k, 0, static_cast<int>(kEqFrequencyTable.size()) - 1))];
    };
    if (v >= 1.0)
        return attributes.maxFreq;
    if (v < 0.0)
        return entry(i + 1);
    const double y = static_cast<double>(c - i - 1) * v;
    const int k = static_cast<int>(y);
    const double r = y - k;
    return (1.0 - r) * entry(i + 1 + k) + r * entry(i + 2 + k);
}

// Both limits must be given, and the upper one must be larger; this also keeps the divisor in
// XToBandNorm above zero.
bool DeprecatedParamEQ::HasOwnRange(int band) const
{
    const size_t b = static_cast<size_t>(band - 1);
    return attributes.bandMin[b] >= 0 && attributes.bandMax[b] > attributes.bandMin[b];
}

double DeprecatedParamEQ::BandFrequency(double v, int band) const
{
    const double f = NormToFrequency(v);
    if (!HasOwnRange(band))
        return f;
    // The table frequency is moved linearly from 20 to 20000 onto the band's own range. With
    // limits of 100 and 500, 10010 Hz gives t = 0.5 and so 300 Hz.
    const size_t b = static_cast<size_t>(band - 1);
    const double t = std::clamp((f - 20.0) / (20000.0 - 20.0), 0.0, 1.0);
    return (1.0 - t) * attributes.bandMin[b] + t * attributes.bandMax[b];
}

int DeprecatedParamEQ::FrequencyToX(double frequencyHz) const
{
    // The axis is logarithmic, so equal ratios of frequency take equal widths. With left 35,
    // PlotWidth() 301, min-freq 20 and Ratio() 1000, 200 Hz lies a third of the way along: 35 +
    // 100.33, floored to 135.
    return static_cast<int>(
        std::floor(left + PlotWidth() * std::log(frequencyHz / attributes.minFreq) / std::log(Ratio())));
}

// Reverses the steps of BandFrequency and FrequencyToX in the opposite order: pixel to Hz, then
// out of the band's own range, then back through the table to a normalised value. A change to
// either of them needs its counterpart here.
double DeprecatedParamEQ::XToBandNorm(double x, int band) const
{
    const int plotWidth = PlotWidth();
    if (plotWidth <= 0)
        return 0.0;
    double f = attributes.minFreq
               * std::pow(10.0, std::log10(Ratio()) * (static_cast<int>(x) - left) / static_cast<double>(plotWidth));
    if (HasOwnRange(band)) {
        const size_t b = static_cast<size_t>(band - 1);
        const double l =
            std::clamp((f - attributes.bandMin[b]) / (attributes.bandMax[b] - attributes.bandMin[b]), 0.0, 1.0);
        f = (1.0 - l) * 20.0 + l * 20000.0;
    }
    int i = -1, c = -1;
    for (int k = 0; k < static_cast<int>(kEqFrequencyTable.size()); ++k) {
        if (kEqFrequencyTable[static_cast<size_t>(k)] <= attributes.minFreq)
            i = k;
        if (kEqFrequencyTable[static_cast<size_t>(k)] <= attributes.maxFreq)
            c = k;
    }
    // h becomes the start of the table segment that holds f. It stays -1 when f lies below the
    // first usable entry, and the result is then 0.
    int h = -1;
    for (int k = i + 1; k <= c; ++k)
        if (kEqFrequencyTable[static_cast<size_t>(k)] <= f)
            h = k;
    if (h < 0)
        return 0.0;
    // At or above the last usable entry the result is 1. Leaving here also keeps h + 1 inside the
    // table below.
    if (h == c || c - i - 1 <= 0)
        return 1.0;
    const double low = kEqFrequencyTable[static_cast<size_t>(h)];
    const double high = kEqFrequencyTable[static_cast<size_t>(h + 1)];
    // Adds the position within the segment to the number of whole segments before it. With i = 0
    // and c = 10, 2630 Hz falls in segment h = 5, so (0.5 + 4) / 9 gives back 0.5.
    return ((f - low) / (high - low) + (h - i - 1)) / (c - i - 1);
}

double DeprecatedParamEQ::BandGainDb(int band) const
{
    return 20.0 * std::log10(EqTableValue(kEqGainTable, bands[static_cast<size_t>(band - 1)].gain));
}

// ---- Response

void DeprecatedParamEQ::ComputeCoefficients()
{
    // Works out one second-order section per band: shelves for bands 1 and 4, peaks for 2 and 3.
    // The sections hold the inverse of the wanted gain: for a boost V stands in the denominator,
    // for a cut in the numerator. ResponseDb turns the sign round at the end, so the two must be
    // changed together.
    const double sqrt2 = std::sqrt(2.0);
    for (int band = 1; band <= 4; ++band) {
        Band& b = bands[static_cast<size_t>(band - 1)];
        // The tangent makes up for the frequency warping of the bilinear transform, so the band
        // lands on its set frequency.
        const double K = std::tan(juce::MathConstants<double>::pi * BandFrequency(b.frequency, band) / kSampleRate);
        const double K2 = K * K;
        const double g = BandGainDb(band);
        // V is the size of the gain without its sign, so it is never below 1: +20 and -20 dB both
        // give 10. At 0 dB it is 1, numerator and denominator are equal, and the band is flat.
        const double V = std::pow(10.0, std::abs(g) / 20.0);
        // These names refer to the band's stored coefficients, so the assignments below write
        // straight into it. All are divided through so that the leading denominator term is 1,
        // which ResponseDb takes for granted.
        auto& [b0, b1, b2, a1, a2] = b.coefficients;
        if (band == 1) {
            const double s = std::sqrt(2.0 * V);
            if (g > 0.0) {
                const double d = 1.0 + s * K + V * K2;
                b0 = (1.0 + sqrt2 * K + K2) / d;
                b1 = 2.0 * (K2 - 1.0) / d;
                b2 = (1.0 - sqrt2 * K + K2) / d;
                a1 = 2.0 * (V * K2 - 1.0) / d;
                a2 = (1.0 - s * K + V * K2) / d;
            } else {
                const double d = 1.0 + sqrt2 * K + K2;
                b0 = (1.0 + s * K + V * K2) / d;
                b1 = 2.0 * (V * K2 - 1.0) / d;
                b2 = (1.0 - s * K + V * K2) / d;
                a1 = 2.0 * (K2 - 1.0) / d;
                a2 = (1.0 - sqrt2 * K + K2) / d;
            }
        } else if (band == 4) {
            const double s = std::sqrt(2.0 * V);
            if (g >= 0.0) {
                const double d = V + s * K + K2;
                b0 = (1.0 + sqrt2 * K + K2) / d;
                b1 = 2.0 * (K2 - 1.0) / d;
                b2 = (1.0 - sqrt2 * K + K2) / d;
                // This is d divided by V. It scales a1 and a2 so that the leading term of the
                // denominator becomes 1.
                const double e = 1.0 + std::sqrt(2.0 / V) * K + K2 / V;
                a1 = 2.0 * (K2 / V - 1.0) / e;
                a2 = (1.0 - std::sqrt(2.0 / V) * K + K2 / V) / e;
            } else {
                const double d = 1.0 + sqrt2 * K + K2;
                b0 = (V + s * K + K2) / d;
                b1 = 2.0 * (K2 - V) / d;
                b2 = (V - s * K + K2) / d;
                a1 = 2.0 * (K2 - 1.0) / d;
                a2 = (1.0 - sqrt2 * K + K2) / d;
            }
        } else {
            const double Q = EqTableValue(kEqQTable, b.q);
            // Fits the width of the bell to the span of the axis: a Ratio() of 1000 gives W = 1,
            // while 100 gives 2 to the power 1/3, about 1.26, and so a narrower bell for the same
            // Q.
            const double W = std::pow(2.0, 1.0 - std::log10(Ratio()) / 3.0);
            const double A = 1.0 / (Q * W);
            if (g > 0.0) {
                const double d = 1.0 + V * A * K + K2;
                b0 = (1.0 + A * K + K2) / d;
                b1 = a1 = 2.0 * (K2 - 1.0) / d;
                b2 = (1.0 - A * K + K2) / d;
                a2 = (1.0 - V * A * K + K2) / d;
            } else {
                const double d = 1.0 + A * K + K2;
                b0 = (1.0 + V * A * K + K2) / d;
                b1 = a1 = 2.0 * (K2 - 1.0) / d;
                b2 = (1.0 - V * A * K + K2) / d;
                a2 = (1.0 - A * K + K2) / d;
            }
        }
    }
}

double DeprecatedParamEQ::ResponseDb(double frequencyHz) const
{
    const double w = 2.0 * juce::MathConstants<double>::pi * frequencyHz / kSampleRate;
    // The sections are evaluated on the unit circle at this angle. Their magnitudes multiply,
    // which adds up their decibels; bands that are off are skipped, so with all of them off the
    // result is 0 dB.
    const std::complex<double> z = std::polar(1.0, w);
    double total = 1.0;
    for (const Band& b : bands) {
        if (!b.on)
            continue;
        const auto& [b0, b1, b2, a1, a2] = b.coefficients;
        total *= std::abs(b0 * z * z + b1 * z + b2) / std::abs(z * z + a1 * z + a2);
    }
    // The minus undoes the inversion of the coefficients: a boost of 20 dB gives a product of 0.1
    // and is returned as +20.
    return -20.0 * std::log10(total);
}

double DeprecatedParamEQ::RowOf(double db) const
{
    const double plotHeight = PlotHeight();
    // Larger gains lie higher, at smaller y. With kHalfRangeDb at 40 and a plot 160 high, 0 dB
    // lies 80 pixels above the bottom margin and +20 dB 120 above it. Several bands can add up to
    // more than the axis shows, so the clamp holds the curve at the plot's edge.
    return std::clamp(getHeight() - bottom - (kHalfRangeDb + db) * plotHeight / 80.0, static_cast<double>(top),
                      static_cast<double>(top + plotHeight));
}

void DeprecatedParamEQ::RebuildResponsePaths()
{
    // Clearing comes before the size check, so a plot without area leaves empty paths and not an
    // outdated curve.
    responsePath.clear();
    areaPath.clear();
    const int plotWidth = PlotWidth();
    if (plotWidth <= 0 || PlotHeight() <= 0)
        return;
    const double xr = FrequencyToX(attributes.maxFreq) - left - 0.5;
    const float middle = static_cast<float>(PlotHeight()) / 2.0f;
    responsePath.startNewSubPath(static_cast<float>(left), static_cast<float>(RowOf(ResponseDb(attributes.minFreq))));
    areaPath.startNewSubPath(0.0f, middle);
    // With band 1 at exactly 0.5 and every active band at the same gain, the response is 0 dB
    // everywhere, and the first row can stand for all the others. If band 1 is off at another
    // gain, the shortcut is missed but the curve is the same.
    bool flat = bands[0].gain == 0.5;
    for (const Band& b : bands)
        if (b.on && b.gain != bands[0].gain)
            flat = false;
    std::vector<float> xs, ys;
    for (int x = left + 1; x < left + xr; ++x) {
        if (flat && !ys.empty()) {
            ys.push_back(ys.front());
        } else {
            const double f =
                attributes.minFreq * std::pow(10.0, (x - left) * std::log10(Ratio()) / static_cast<double>(plotWidth));
            ys.push_back(static_cast<float>(RowOf(ResponseDb(f))));
        }
        xs.push_back(static_cast<float>(x));
    }
    std::vector<float> smoothed(ys.size());
    const int last = static_cast<int>(ys.size()) - 1;
    for (int k = 0; k <= last; ++k) {
        // Averages up to five neighbouring rows to soften sharp corners. The window shrinks evenly
        // towards the ends, to three rows and then one, so the first and last rows keep their
        // values.
        const int half = std::min({k, last - k, 2});
        float sum = 0.0f;
        for (int j = k - half; j <= k + half; ++j)
            sum += ys[static_cast<size_t>(j)];
        smoothed[static_cast<size_t>(k)] = sum / static_cast<float>(2 * half + 1);
    }
    const float width = static_cast<float>(getWidth());
    // The filled area reaches from x = 0 to the full width, beyond the stroked curve, and closes
    // along the middle row. The checks for an empty list guard front and back when the plot is too
    // narrow for any sample.
    if (!smoothed.empty())
        areaPath.lineTo(0.0f, smoothed.front());
    for (size_t k = 0; k < smoothed.size(); ++k) {
        responsePath.lineTo(xs[k], smoothed[k]);
        areaPath.lineTo(xs[k], smoothed[k]);
    }
    if (!smoothed.empty())
        areaPath.lineTo(width, smoothed.back());
    areaPath.lineTo(width, middle);
    areaPath.closeSubPath();
}

// ---- Grids

std::string DeprecatedParamEQ::FormatAxisValue(double v)
{
    // Examples: 20000 gives "20K", 462 gives "462", and 1250 gives 1.25, cut to "1.2K".
    const bool thousands = v >= 1000.0;
    const double w = thousands ? v / 1000.0 : v;
    // Tenths, rounded down, counted as an integer so that 462 stays whole.
    const long long tenths = static_cast<long long>(std::floor(w * 10.0 + 1e-9));
    // The sign is written separately, because -5 / 10 is 0 in whole numbers and -0.5 would lose
    // its minus.
    const long long magnitude = tenths < 0 ? -tenths : tenths;
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0)
        text += "." + std::to_string(magnitude % 10);
    return thousands ? text + "K" : text;
}

std::vector<std::string> DeprecatedParamEQ::FrequencyGridLabels() const
{
    std::vector<std::string> labels;
    const int n = attributes.freqLines;
    for (int i = 0; i <= n; ++i) {
        // The steps are even on the logarithmic axis: min-freq 20, Ratio() 1000 and three lines
        // give 20Hz, 200, 2K and 20K. The last label comes from maxFreq itself and not from this
        // power.
        const double f = attributes.minFreq * std::pow(10.0, i * std::log10(Ratio()) / n);
        if (i == 0)
            labels.push_back(FormatAxisValue(f) + "Hz");
        else if (i < n)
            labels.push_back(FormatAxisValue(f));
        else
            labels.push_back(FormatAxisValue(attributes.maxFreq));
    }
    return labels;
}

std::vector<std::string> DeprecatedParamEQ::GainGridLabels() const
{
    std::vector<std::string> labels;
    // Runs from the lowest gain to the highest, which gives 2 * dBLines + 1 labels. GainGridRows
    // uses the same order, because DrawGainGrid reads both lists with one index.
    for (int i = -attributes.dBLines; i <= attributes.dBLines; ++i)
        labels.push_back(FormatAxisValue(kHalfRangeDb / attributes.dBLines * i) + " db");
    return labels;
}

std::vector<int> DeprecatedParamEQ::GainGridRows() const
{
    std::vector<int> rows;
    // The division is in whole decibels: 4 lines give steps of 10, 3 lines give 13.
    const int step = 40 / attributes.dBLines;
    for (int i = -attributes.dBLines; i <= attributes.dBLines; ++i)
        rows.push_back(static_cast<int>(
            std::floor((getHeight() - bottom) - (i * step + 40) * (getHeight() - bottom - top) / 80.0)));
    return rows;
}

void DeprecatedParamEQ::DrawFrequencyGrid(juce::Graphics& g, juce::Colour grid)
{
    const juce::Colour colour(attributes.colour);
    g.setFont(8.0f);
    // A label is as wide as the left margin less 2, and c is half of that, which centres it on its
    // line. With a margin of 35, these are 33 and 16.
    const int a = left - 2;
    const int c = a / 2;
    const std::vector<std::string> labels = FrequencyGridLabels();
    const int n = attributes.freqLines;
    for (int i = 0; i <= n; ++i) {
        const double f = attributes.minFreq * std::pow(10.0, i * std::log10(Ratio()) / n);
        const int x = FrequencyToX(f);
        const juce::String text = juce::String::fromUTF8(labels[static_cast<size_t>(i)].c_str());
        // The first and last positions get no line, since the frame drawn by PaintDrawables
        // already runs there.
        if (i > 0 && i < n) {
            g.setColour(grid);
            g.drawLine(static_cast<float>(x), static_cast<float>(top), static_cast<float>(x),
                       static_cast<float>(getHeight() - bottom));
        }
        g.setColour(colour);
        if (i == 0)
            g.drawText(text, x - c, getHeight() - 8, a, 8, juce::Justification::centred);
        else if (i < n)
            g.drawText(text, x - 3 - c, getHeight() - 8, a, 8, juce::Justification::centred);
        else
            g.drawText(text, x - c - 12, getHeight() - 8, a + right, 8, juce::Justification::centred);
    }
}

void DeprecatedParamEQ::DrawGainGrid(juce::Graphics& g, juce::Colour grid)
{
    const juce::Colour colour(attributes.colour);
    g.setFont(8.0f);
    const std::vector<std::string> labels = GainGridLabels();
    const std::vector<int> rows = GainGridRows();
    const float end = static_cast<float>(static_cast<int>(FrequencyToX(attributes.maxFreq) - 0.5));
    for (int i = -attributes.dBLines; i <= attributes.dBLines; ++i) {
        const size_t k = static_cast<size_t>(i + attributes.dBLines);
        const int y = rows[k];
        if (i > -attributes.dBLines && i < attributes.dBLines) {
            // The 0 dB line takes the full colour so that it stands out from the fainter grid.
            g.setColour(i == 0 ? colour : grid);
            g.drawLine(static_cast<float>(left), static_cast<float>(y), end, static_cast<float>(y));
        }
        g.setColour(colour);
        g.drawText(juce::String::fromUTF8(labels[k].c_str()), 0, y - 4, left - 4, 8, juce::Justification::centred);
    }
}

// ---- Painting

juce::Point<int> DeprecatedParamEQ::HandlePosition(int band) const
{
    const Band& b = bands[static_cast<size_t>(band - 1)];
    // The height follows the raw parameter, not the decibels of the curve: 1 is the top of the
    // plot and 0 the bottom, and 0.75 in a plot 160 high lies 40 below the top. A handle therefore
    // need not sit on the curve.
    return {FrequencyToX(BandFrequency(b.frequency, band)), top - static_cast<int>((b.gain - 1.0) * PlotHeight())};
}

void DeprecatedParamEQ::PaintDrawables(juce::Graphics& g)
{
    // The order sets the layers: the base drawing, the grid, the curve, the filled area, and the
    // handles on top.
    SmartComponent::PaintDrawables(g);
    const juce::Colour colour(attributes.colour);
    const float k = referenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(referenceHeight) : 1.0f;
    if (attributes.drawGrid) {
        const juce::Colour grid = colour.withAlpha(static_cast<juce::uint8>(128));
        DrawFrequencyGrid(g, grid);
        DrawGainGrid(g, grid);
        const float xr = static_cast<float>(FrequencyToX(attributes.maxFreq) - left - 0.5);
        g.setColour(colour);
        g.drawRoundedRectangle(static_cast<float>(left), static_cast<float>(top), xr - 1.0f,
                               static_cast<float>(PlotHeight() - 1), 4.0f, 2.0f);
    }
    if (attributes.drawGlow) {
        ALookAndFeel::GetInstance().StrokeWithGlow(g, responsePath, 3.0f * k, 30.0f * k, colour);
    } else {
        g.setColour(colour);
        g.strokePath(responsePath, juce::PathStrokeType(3.0f * k));
    }
    if (!g.getClipBounds().isEmpty() && !areaPath.isEmpty()) {
        const juce::Colour fill(GetCurrentDrawables().GetForeground().GetColour());
        const juce::Colour half = fill.withAlpha(static_cast<juce::uint8>(fill.getAlpha() / 2));
        const float height = static_cast<float>(getHeight());
        // Runs vertically between three quarters and one quarter of the height. It is fully
        // transparent halfway, so the fill is faint near the middle and grows stronger towards
        // large boosts and cuts.
        juce::ColourGradient gradient(half, 0.0f, 0.75f * height, half, 0.0f, 0.25f * height, false);
        gradient.addColour(0.5, half.withAlpha(static_cast<juce::uint8>(0)));
        g.setGradientFill(gradient);
        g.fillPath(areaPath);
    }
    const juce::Image pin = GetImageAttribute("pin-image");
    for (int band = 1; band <= 4; ++band) {
        if (!bands[static_cast<size_t>(band - 1)].on)
            continue;
        const juce::Point<int> at = HandlePosition(band);
        if (pin.isValid() && referenceHeight > 0) {
            // The pin scales with the height: 20 pixels at a load height of 200 become 30 at 300.
            // The round handle below keeps its pointSize at any height.
            const int s = pinSize * getHeight() / referenceHeight;
            g.drawImage(pin, juce::Rectangle<float>(static_cast<float>(at.x - s / 2), static_cast<float>(at.y - s / 2),
                                                    static_cast<float>(s), static_cast<float>(s)));
            continue;
        }
        const int size = attributes.pointSize;
        g.setColour(colour);
        g.fillEllipse(static_cast<float>(at.x) - size / 2.0f, static_cast<float>(at.y) - size / 2.0f,
                      static_cast<float>(size), static_cast<float>(size));
        g.drawText(juce::String(band), at.x - size / 2, at.y + size / 2 + 2, size, 10, juce::Justification::centred);
    }
}

// ---- Mouse

bool DeprecatedParamEQ::IgnoresMouse() const
{
    if (reactToMouseWhenDisabled)
        return false;
    // A disabled parent blocks the mouse as well, so the walk goes up to the top of the component
    // tree.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return true;
    return false;
}

// More than a test: a hit selects the band, begins the edits on its parameters and notes the
// starting Q. mouseUp has to follow to end those edits.
bool DeprecatedParamEQ::HitTestBand(int x, int y)
{
    selectedBand = -1;
    double best = 100000.0;
    int found = -1;
    for (int band = 1; band <= 4; ++band) {
        const Band& b = bands[static_cast<size_t>(band - 1)];
        const double dx = FrequencyToX(BandFrequency(b.frequency, band)) - x;
        const double dy = (1.0 - b.gain) * PlotHeight() + top - y;
        const double d = dx * dx + dy * dy;
        // Bands that are off have no handle on screen and cannot be hit. At equal distance the
        // lower band number wins.
        if (d < best && b.on) {
            best = d;
            found = band;
        }
    }
    const double scale = referenceHeight > 0 ? static_cast<double>(getHeight()) / referenceHeight : 1.0;
    // The limit is compared with a squared distance. A pin of 20 at scale 1 gives 100, a reach of
    // 10 pixels; without a pin, a pointSize of 12 gives 36, a reach of 6.
    const double limit = pinSize >= 1 ? static_cast<double>(static_cast<int>(std::pow(pinSize * 0.5 * scale, 2.0)))
                                      : 3.0 * attributes.pointSize;
    if (found < 0 || best > limit)
        return false;
    selectedBand = found;
    for (const int32_t id : EditedIds(found))
        GetParameterController(id).BeginEdit();
    // A right drag changes Q relative to this value, so it must be read before the first change.
    if (QId(found) >= 0)
        startQ = GetParameterController(QId(found)).GetValue();
    return true;
}

void DeprecatedParamEQ::ApplyBandEdit(int band, double xn, double yn, bool rightButton)
{
    if (!rightButton) {
        GetParameterController(FrequencyId(band)).SetValue(static_cast<float>(xn), false);
        GetParameterController(GainId(band)).SetValue(static_cast<float>(yn), false);
    } else if (QId(band) >= 0) {
        // Dragging down lowers Q: a start of 0.5 and a drag over a quarter of the plot's height
        // give 0.25. On the shelves a right drag changes nothing.
        GetParameterController(QId(band)).SetValue(static_cast<float>(std::clamp(startQ - yn, 0.0, 1.0)), false);
    }
}

void DeprecatedParamEQ::mouseDown(const juce::MouseEvent& e)
{
    if (IgnoresMouse())
        return;
    SmartComponent::mouseDown(e);
    // The hit test comes first because it sets selectedBand, which the conversions below need.
    if (!HitTestBand(e.x, e.y))
        return;
    const bool rightButton = e.mods.isRightButtonDown();
    const double xn = std::clamp(XToBandNorm(e.x, selectedBand), 0.0, 1.0);
    // A right press has not moved yet, so 0 leaves Q as it was. A left press moves the handle to
    // the pointer at once.
    const double yn = rightButton ? 0.0 : std::clamp(1.0 - (e.y - top) / static_cast<double>(PlotHeight()), 0.0, 1.0);
    ApplyBandEdit(selectedBand, xn, yn, rightButton);
    UpdateViewFromModel(-1);
}

void DeprecatedParamEQ::mouseDrag(const juce::MouseEvent& e)
{
    if (IgnoresMouse())
        return;
    SmartComponent::mouseDrag(e);
    // No band is selected when the press missed every handle, and the drag then edits nothing.
    if (selectedBand < 0)
        return;
    const bool rightButton = e.mods.isRightButtonDown();
    const double plotHeight = PlotHeight();
    const double xn = std::clamp(XToBandNorm(e.x, selectedBand), 0.0, 1.0);
    // A right drag counts the distance from the press, as a share of the plot's height, and may be
    // negative. A left drag takes the pointer's absolute position, with 1 at the top.
    const double yn = rightButton ? std::clamp(std::round(e.y - e.getMouseDownY()) / plotHeight, -1.0, 1.0)
                                  : std::clamp(1.0 - (e.y - top) / plotHeight, 0.0, 1.0);
    ApplyBandEdit(selectedBand, xn, yn, rightButton);
    UpdateViewFromModel(-1);
}

void DeprecatedParamEQ::mouseUp(const juce::MouseEvent& e)
{
    if (IgnoresMouse())
        return;
    SmartComponent::mouseUp(e);
    if (selectedBand < 0)
        return;
    for (const int32_t id : EditedIds(selectedBand))
        GetParameterController(id).EndEdit();
    // Must come after the loop, which still needs the band. From here on, drags are ignored until
    // the next hit.
    selectedBand = -1;
}

} // namespace Vellmar::DuveZezorizIdo
