/*
 * Draws filter curves, draggable handles and a dB legend over a spectrum display, and turns mouse
 * drags into parameter writes. Create picks one of four modes: feedback curves arrive as float
 * arrays through UpdateViewFromModel, force-eq and force-filter curves are computed here from band
 * parameters, and simple-hp-lp has just two handles and a pass band outline. A parameter change
 * sets responseDirty, and the next timerCallback while showing recomputes the response, one dB
 * value a pixel column, so UpdateChildrenBounds must have sized the points first. BuildOverlay
 * converts those values and the handle positions to pixels with y counted up from the bottom, and
 * both the OpenGL and the software painter draw its result. The mouse methods share mouse,
 * draggedHandle and editedHandle, and the last of these keeps its handle selected after the button
 * is released.
 */
#include "duvezezorizido/src/widgets/spectrum/EQSpectrum.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/actions/Easing.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The order is part of the contract: a name's place here is its index in bandIds, and the handle
// code reads three entries a handle. Handle b has its frequency at 3*b, gain at 3*b+1 and curve or
// Q at 3*b+2, so "Bell Gain" is 4 = 3*1+1.
const char* const kEqBandNames[] = {"Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve",
                                    "Bell Frequency",       "Bell Gain",       "Bell Q",
                                    "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
// Two entries a handle: frequency at 2*b and resonance at 2*b+1, with the low pass as handle 0.
const char* const kFilterBandNames[] = {"Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency",
                                        "High Pass Resonance"};
// One entry a handle, and here the high pass is handle 0 and the low pass handle 1, the reverse of
// kFilterBandNames.
const char* const kHpLpBandNames[] = {"High Pass Frequency", "Low Pass Frequency"};
const char* const kEditedBandName = "Edited_Band";
// The name has 15 characters. Create reads the stream number from position 16 of a title, after
// one separating character, so a change of this text must change that offset as well.
const std::string kSpectrumStreamName = "Spectrum Stream";

// Whether fewer than the sum of the counts are given, the sum taken without
// wrapping (an author's count may be near the largest unsigned value).
bool EqSpectrumTooFew(size_t given, std::initializer_list<size_t> counts)
{
    for (const size_t count : counts) {
        // Comparing before subtracting keeps the unsigned remainder from wrapping. With 5 given
        // and counts 3, 1, 2, the remainder goes 5, 2, 1, and then 2 > 1 reports too few.
        if (count > given)
            return true;
        given -= count;
    }
    return false;
}

// A whole decimal text (an optional sign and digits); nothing otherwise.
std::optional<long long> EqSpectrumInteger(const std::string& text)
{
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // A lone sign has no digits left and is refused. At most 18 digits pass, and 18 nines still
    // fit a long long, so the stoll below cannot throw for range.
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return std::nullopt;
    return std::stoll(text);
}

// The pair "a,b" as two integers: the first two pieces of the text at ",".
std::optional<std::pair<long long, long long>> EqSpectrumPair(const std::string& text)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    // A second comma ends the second number, so "1,2,9" gives 1 and 2. Blanks are not skipped: "1,
    // 2" fails because EqSpectrumInteger takes nothing but a sign and digits.
    const size_t next = text.find(',', comma + 1);
    const auto a = EqSpectrumInteger(text.substr(0, comma));
    const auto b = EqSpectrumInteger(text.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
    if (!a || !b)
        return std::nullopt;
    return std::make_pair(*a, *b);
}

juce::Colour EqSpectrumAlphaScaled(uint32_t argb, float factor)
{
    const juce::Colour colour(argb);
    // Rounds to the nearest alpha step and holds the result within a byte before the cast. An
    // alpha of 128 with a factor of 0.5 gives 64, and a factor above 1 stops at 255.
    const float alpha = std::min(255.0f, std::round(static_cast<float>(colour.getAlpha()) * factor));
    return colour.withAlpha(static_cast<uint8_t>(std::max(alpha, 0.0f)));
}

// The point where the line through p0 and p1 crosses the one through q0 and
// q1; p1 when they are parallel.
juce::Point<float> EqSpectrumCrossing(juce::Point<float> p0, juce::Point<float> p1, juce::Point<float> q0,
                                      juce::Point<float> q1)
{
    const float dx1 = p1.x - p0.x, dy1 = p1.y - p0.y;
    const float dx2 = q1.x - q0.x, dy2 = q1.y - q0.y;
    const float det = dx1 * dy2 - dy1 * dx2;
    // A determinant this close to zero would make t huge or infinite, so near-parallel lines take
    // the fallback point.
    if (std::abs(det) < 1e-12f)
        return p1;
    // t is the position along p0 to p1 and isn't limited to 0..1, so the crossing may lie beyond
    // either segment. For (0,0)-(2,2) and (0,2)-(2,0), det is -8 and t is -4 / -8 = 0.5, which
    // gives (1,1).
    const float t = ((q0.x - p0.x) * dy2 - (q0.y - p0.y) * dx2) / det;
    return {p0.x + t * dx1, p0.y + t * dy1};
}

void EqSpectrumStrip(const OpenGLHelpers::FloatList& strip, juce::Colour colour)
{
    using namespace juce::gl;
    // The list holds x,y pairs, so four floats are two vertices. Shorter lists, such as the pass
    // band strip in modes that build none, draw nothing.
    if (strip.size() < 4)
        return;
    glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, strip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

bool EqSpectrumFinite(const OpenGLHelpers::PointList::value_type& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// ---- Colour fades and response sections

uint32_t EQSpectrum::ColourFade::Step()
{
    // A step of -1 means the fade is at rest and current is returned as it stands. Otherwise each
    // call advances one step from x = 0 to x = 1 inclusive: a duration of 4 gives x = 0, 0.25,
    // 0.5, 0.75 and 1 over five calls. The fifth also moves from up to target, ready for the next
    // fade.
    if (step != -1) {
        const float x = static_cast<float>(step) / static_cast<float>(std::max(duration, 1));
        current = juce::Colour(from).interpolatedWith(juce::Colour(target), Easing::Apply(x, easing)).getARGB();
        ++step;
        if (step > duration) {
            from = target;
            step = -1;
        }
    }
    return current;
}

void EQSpectrum::ColourFade::StartTowards(uint32_t colour)
{
    // A fade interrupted by a new colour goes on from the colour last shown, which avoids a jump.
    // At rest, from already equals the last target, and asking for that same colour again starts
    // nothing.
    if (IsRunning())
        from = current;
    if (colour != target) {
        target = colour;
        step = 0;
    }
}

void EQSpectrum::ColourFade::Settle(uint32_t colour)
{
    // Jumps to the colour without a fade. All three colours must agree here, because the next
    // StartTowards compares with target and starts from from.
    from = current = target = colour;
    step = -1;
}

double EQSpectrum::ResponseBand::ResponseDb(double f) const
{
    // w is the squared ratio of f to the band's frequency, and num / den is a squared magnitude,
    // hence 10 and not 20 times the logarithm below.
    const double w = (f / f0) * (f / f0);
    const double q2 = 1.0 / (static_cast<double>(q) * q);
    // The exponent uses 40 because a enters the power ratio as its fourth power. For a gain of 12
    // dB, a is about 1.995 and its fourth power about 15.85, which is 12 dB again.
    const double a = std::pow(10.0, gainDb / 40.0);
    double num = 0.0, den = 1.0;
    switch (kind) {
    case LowShelf:
        // Far below f0, w tends to 0 and num / den to a to the fourth, the full gain. Far above
        // it, the w squared terms dominate both sides equally and the section is flat at 0 dB.
        num = a * a * ((a - w) * (a - w) + a * q2 * w);
        den = (1.0 - a * w) * (1.0 - a * w) + a * q2 * w;
        break;
    case HighShelf:
        // The mirror image of the low shelf: the two bracketed terms swap places, so w = 0 gives 0
        // dB and a large w the full gain.
        num = a * a * ((1.0 - a * w) * (1.0 - a * w) + a * q2 * w);
        den = (a - w) * (a - w) + a * q2 * w;
        break;
    default:
        // Peak comes here. At w = 1 the squared terms vanish and the ratio is a to the fourth, the
        // full gain, while w = 0 and a large w both give 0 dB. A gain of 0 makes num equal den, so
        // the section adds nothing anywhere.
        num = (1.0 - w) * (1.0 - w) + a * a * q2 * w;
        den = (1.0 - w) * (1.0 - w) + q2 * w / (a * a);
        break;
    }
    return 10.0 * std::log10(num / den);
}

// ---- Creation

std::unique_ptr<EQSpectrum> EQSpectrum::Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    // A node that gives a single parameter in place of a list is treated as a list of one.
    if (ids.empty() && parameters.paramId != -1)
        ids.push_back(parameters.paramId);
    const size_t n = ids.size();
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // The count comes from the markup and may be as large as the type allows. It must not size or
    // index anything until EqSpectrumTooFew has compared it with the ids given.
    const auto s = static_cast<size_t>(XMLUtils::GetRequiredAttributeWithMax<uint64_t>(
        "nb-spectrum-streams", node, style, shared.numericConstants, name, std::numeric_limits<uint64_t>::max()));
    const bool edited = GetNodeAttributeAsBool("edited-band-param", node, style, false, shared.numericConstants);
    const size_t e = edited ? 1 : 0;
    const std::string form = XMLUtils::GetRequiredAttribute(shared, "filter-curve-type", node, style, name);

    FilterCurveType type = FilterCurveType::Feedback;
    std::vector<int32_t> spectrumIds, feedbackIds, bandIds;
    int32_t resolutionId = -1;
    int32_t editedBandId = -1;
    size_t feedbackCount = 1;
    // Feedback mode goes by position, not by title: first the spectrum streams, then the
    // feedbacks, and the resolution last. With s = 2 and five ids, ids 0 and 1 are streams, 2 and
    // 3 feedbacks and 4 the resolution. Every id between the streams and the last one becomes a
    // curve, even when that is more than nb-filter-feedbacks.
    if (form == "feedback") {
        feedbackCount = static_cast<size_t>(XMLUtils::GetRequiredAttributeWithMax<uint64_t>(
            "nb-filter-feedbacks", node, style, shared.numericConstants, name, std::numeric_limits<uint64_t>::max()));
        if (EqSpectrumTooFew(n, {s, 1, feedbackCount}))
            THROW_CEXCEPTION(name + ": not enough stream/feedback parameters provided. " + "nb-spectrum-streams" +
                             " = " + std::to_string(s) + " . " + "nb-filter-feedbacks" + " = " +
                             std::to_string(feedbackCount));
        spectrumIds.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(s));
        feedbackIds.assign(ids.begin() + static_cast<std::ptrdiff_t>(s), ids.end() - 1);
        resolutionId = ids.back();
    } else {
        const char* const* names = nullptr;
        size_t bandCount = 0;
        // The parameters needed besides the spectrum streams.
        size_t besideStreams = 0;
        std::string tooFew, unknown;
        if (form == "force-eq") {
            type = FilterCurveType::ForceEq;
            names = kEqBandNames;
            bandCount = std::size(kEqBandNames);
            besideStreams = e + bandCount;
            tooFew = ": not enough spectrum stream + force EQ parameters provided.";
            unknown = ": unknown parameter for force-eq mode.";
        } else if (form == "force-filter") {
            type = FilterCurveType::ForceFilter;
            names = kFilterBandNames;
            bandCount = std::size(kFilterBandNames);
            besideStreams = e + bandCount;
            tooFew = ": not enough spectrum stream + force Filter parameters provided.";
            unknown = ": unknown parameter for force-filter mode.";
        } else if (form == "simple-hp-lp") {
            type = FilterCurveType::SimpleHpLp;
            names = kHpLpBandNames;
            bandCount = std::size(kHpLpBandNames);
            // This mode takes no edited band parameter, so e isn't counted, and a title of
            // Edited_Band ends in the unknown-parameter error below.
            besideStreams = 2;
            tooFew = ": not enough spectrum stream + Hp Lp parameters provided.";
            unknown = ": unknown parameter for simple-hp-lp mode.";
        } else {
            // An unknown curve type yields no widget and throws nothing, unlike the other errors
            // here, so the caller has to handle null.
            return nullptr;
        }
        if (EqSpectrumTooFew(n, {s, besideStreams}))
            THROW_CEXCEPTION(name + tooFew);
        // The remaining modes find each role by its title, in whatever order the ids come, so a
        // title is needed for every id. The loop below indexes the titles by id position and
        // relies on equal sizes.
        if (parameters.paramTitles.size() != n)
            THROW_CEXCEPTION(name + ": Each parameter must be named.");
        // Sizing by s is bounded here, because the check above has shown s to be no larger than
        // the number of ids.
        spectrumIds.assign(s, 0);
        // -1 marks a role not found yet, and the loop after the titles looks for it. If a title
        // occurs twice, the later id replaces the earlier.
        bandIds.assign(bandCount, -1);
        for (size_t i = 0; i < n; ++i) {
            const std::string& title = parameters.paramTitles[i];
            const auto band = std::find(names, names + bandCount, title);
            if (band != names + bandCount) {
                bandIds[static_cast<size_t>(band - names)] = ids[i];
            } else if (type != FilterCurveType::SimpleHpLp && title == kEditedBandName) {
                editedBandId = ids[i];
            } else if (title.compare(0, kSpectrumStreamName.size(), kSpectrumStreamName) == 0) {
                // Stream numbers count from 1: "Spectrum Stream 2" gives 2 and fills index 1. A
                // title with nothing after the separator has no number and is refused. The error
                // text caps its substr at the title's length, since a title of exactly 15
                // characters would otherwise make substr throw its own exception.
                const auto m = title.size() > 16 ? EqSpectrumInteger(title.substr(16)) : std::nullopt;
                if (!m || *m < 1 || static_cast<uint64_t>(*m) > s)
                    THROW_CEXCEPTION(name + ": no spectrum stream " + title.substr(std::min<size_t>(16, title.size())) +
                                     " among the " + std::to_string(s) + " of " + "nb-spectrum-streams" + ".");
                spectrumIds[static_cast<size_t>(*m - 1)] = ids[i];
            } else {
                THROW_CEXCEPTION(name + unknown);
            }
        }
        // Every band role is required, as the response and handle code read them by index without
        // asking whether they exist.
        for (size_t b = 0; b < bandCount; ++b)
            if (bandIds[b] == -1)
                THROW_CEXCEPTION(name + ": parameter " + names[b] + " missing for " + form + " mode.");
    }

    auto widget = std::make_unique<EQSpectrum>(name, parameters.generator, type, spectrumIds, feedbackIds,
                                               resolutionId, bandIds);
    // Must be set before ReadAttributes, which uses it to choose between plain and numbered
    // attribute names.
    widget->feedbackAttributeCount = type == FilterCurveType::Feedback ? feedbackCount : 1;
    widget->ReadAttributes(node, name, shared, type == FilterCurveType::Feedback ? n : s);
    if (type == FilterCurveType::SimpleHpLp)
        BindViewToParameters(*widget, *widget, parameters);
    // In feedback mode, or when no title named the band, the id is still -1. SetEditedBandParam
    // then binds nothing and just selects the first handle.
    if (edited)
        widget->SetEditedBandParam(editedBandId);
    return widget;
}

// Outside feedback mode feedbackIds holds a single -1. It binds no parameter but gives the widget
// exactly one curve, which is the curves[0] that the response methods write and the pass band
// takes its colour and thickness from.
EQSpectrum::EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       FilterCurveType curveType, const std::vector<int32_t>& spectrumIds,
                       const std::vector<int32_t>& feedback, int32_t resolution, const std::vector<int32_t>& bands)
    : Spectrum(name, generator, spectrumIds, 4.0f),
      type(curveType),
      feedbackIds(curveType == FilterCurveType::Feedback ? feedback : std::vector<int32_t>{-1}),
      resolutionId(curveType == FilterCurveType::Feedback ? resolution : -1),
      bandIds(bands)
{
    // An absent role (-1) is never bound.
    for (const int32_t id : bandIds)
        if (id != -1)
            InitParameterControllers({id});
    if (type == FilterCurveType::Feedback) {
        for (const int32_t id : feedbackIds)
            if (id != -1)
                InitParameterControllers({id});
        if (resolutionId != -1)
            InitParameterControllers({resolutionId});
    }
    // There is one curve for each feedback id at the same index, and UpdateViewFromModel depends
    // on that match.
    SizeFilterTables(feedbackIds.size());
    RegisterEqSlots();
}

EQSpectrum::~EQSpectrum() = default;

void EQSpectrum::SizeFilterTables(size_t count)
{
    curves.resize(count);
    fillPairs.resize(count, {0, 0});
}

void EQSpectrum::SetEditedBandParam(int32_t paramId)
{
    editedBandId = paramId;
    if (paramId != -1)
        InitParameterControllers({paramId});
    // The first handle counts as selected until the parameter reports another or the user presses
    // on one.
    editedHandle = 0;
}

void EQSpectrum::ReadAttributes(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                                size_t count)
{
    Spectrum::ReadAttributes(node, name, shared, count);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto colour = [&](const std::string& attribute, uint32_t value) {
        return AColour::ReadColourAttributeOrDefault(attribute, node, style, juce::Colour(value), shared).getARGB();
    };
    const auto number = [&](const std::string& attribute, float value) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, style, value, shared.numericConstants, FLT_MAX);
    };
    const auto flag = [&](const char* attribute, bool value) {
        return GetNodeAttributeAsBool(attribute, node, style, value, shared.numericConstants);
    };

    // The markup count and the number of curves can differ, so the smaller bounds the loop. Curves
    // beyond it keep their defaults.
    const size_t k = std::min(feedbackAttributeCount, curves.size());
    const float plainThickness = number("filter-curve-thickness", 4.0f);
    for (size_t i = 0; i < k; ++i) {
        FilterCurve& curve = curves[i];
        // One curve reads the plain names, such as "filter-color". From two on they are numbered
        // from 1, "filter-color-1", "filter-color-2" and so on.
        const std::string suffix = feedbackAttributeCount >= 2 ? "-" + std::to_string(i + 1) : "";
        curve.colour = colour("filter-color" + suffix, kDefaultFilterColour);
        if (suffix.empty()) {
            // A numbered curve takes its own thickness from the node if given there, and falls
            // back to the plain attribute, which in turn defaults to 4.
            curve.thickness = plainThickness;
        } else if (const xml_tools::Attribute* own = GetNodeAttribute("filter-curve-thickness" + suffix, node, nullptr)) {
            // The copy gives ParseFloatC a terminated text. The comparison of end with the text's
            // end then refuses trailing characters: "4px" stops after the 4 and throws.
            const std::string text(own->value(), own->value_size());
            char* end = nullptr;
            const float value = ParseFloatC(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size())
                THROW_CEXCEPTION(name + ": Attribute " + "filter-curve-thickness" + suffix + " is no number: " + text);
            curve.thickness = value;
        } else {
            curve.thickness = plainThickness;
        }
        // The upper limit of 255 passed here matches the range of the uint8_t it is cast to.
        curve.fillingAlpha = static_cast<uint8_t>(XMLUtils::GetAttributeWithMax<uint32_t>(
            "filter-use-filling-alpha" + suffix, node, style, 0u, shared.numericConstants, 255u));
    }
    rightClickControl = flag("enable-right-click-control", false);
    filterMinDb = number("filter-min-db", -30.0f);
    filterMaxDb = number("filter-max-db", 20.0f);
    legendColour = colour("filter-legend-color", kDefaultFilterColour);
    fillColour = colour("fill-between-filters-color", kDefaultFilterColour);
    controlPointColour = colour("filter-control-points-color", 0xFFFFFFFFu);
    selectedFillColour = colour("filter-control-selected-point-fill-color", 0xFF555555u);
    selectedBorderColour = colour("filter-control-selected-point-border-color", 0xFF555555u);
    const float fadeMs = number("fill-between-filters-fadein", 0.0f);
    // The fade time is turned into a number of steps, with the period held at 1 or more so that
    // the division has a usable divisor. A fade of 250 ms with a period of 40 ms gives 6.25, cut
    // to 6. The default of 0 ms gives the minimum of one.
    const float period = static_cast<float>(std::max(GetPullPeriodMs(), 1));
    const auto duration = static_cast<int32_t>(std::trunc(std::max(fadeMs / period, 1.0f)));
    // Besides the timing, this puts the fade at rest on its present target, so reading the
    // attributes starts no visible fade.
    const auto timeFade = [duration](ColourFade& fade) {
        fade.duration = duration;
        fade.from = fade.current = fade.target;
        fade.step = -1;
        fade.easing = 1;
    };
    timeFade(fillFade);
    for (FilterCurve& curve : curves)
        timeFade(curve.fade);
    // The markup numbers curves from 1 while fillPairs stores indices from 0, so "1,2" becomes (0,
    // 1). Text that is no pair throws here, whereas the FillBetweenFilters slot ignores it.
    if (const xml_tools::Attribute* pair = GetNodeAttribute("fill-between-filters", node, nullptr)) {
        const std::string text(pair->value(), pair->value_size());
        const auto ab = EqSpectrumPair(text);
        if (!ab)
            THROW_CEXCEPTION(name + ": Attribute " + "fill-between-filters" + " is no pair of numbers: " + text);
        // Pairs naming no filter curve are left out.
        const auto f = static_cast<long long>(curves.size());
        if (ab->first >= 1 && ab->first <= f && ab->second >= 1 && ab->second <= f)
            fillPairs.emplace_back(static_cast<uint64_t>(ab->first - 1), static_cast<uint64_t>(ab->second - 1));
    }
    const std::string points =
        shared.ExpandTextConstants(GetNodeAttributeAsString("point-style", node, style, "double-circle"));
    // Any text other than "simple-circle" selects the double circle, including misspelt ones.
    pointStyle = points == "simple-circle" ? PointStyle::SimpleCircle : PointStyle::DoubleCircle;
    resetFrequency = flag("reset-frequency", true);
}

// ---- Slots

void EQSpectrum::RegisterEqSlots()
{
    // The slots look the curve up at the moment of the call instead of keeping a pointer, so they
    // stay right if the table is resized. The callers must handle null.
    const auto curveAt = [this](int index) -> FilterCurve* {
        // Curves count from 1; other indices name none.
        if (index < 1 || static_cast<size_t>(index) > curves.size())
            return nullptr;
        return &curves[static_cast<size_t>(index) - 1];
    };
    // Unlike RequestOverlayRepaint, this repaints the component in OpenGL mode too. The legend is
    // painted with juce::Graphics and depends on the dB range that two of the slots change.
    const auto repaintAll = [this] {
        TriggerOpenGLRepaint(this);
        repaint();
    };
    // Showing a curve fades it in, while hiding takes effect at once: with displayed false and the
    // fade at rest, BuildOverlay skips the curve. Settling on the transparent colour also sets the
    // starting point for the fade when the curve is shown again.
    RegisterSlot<void(int, int)>("DisplayFilter", [=, this](int index, int show) {
        if (FilterCurve* curve = curveAt(index)) {
            curve->displayed = show > 0;
            if (show > 0)
                curve->fade.StartTowards(curve->colour);
            else
                curve->fade.Settle(juce::Colour(curve->colour).withAlpha(uint8_t{0}).getARGB());
        }
        repaintAll();
    });
    // A new range needs no new response, because the values are stored in dB and scaled to pixels
    // each time the overlay is built.
    RegisterSlot<void(int)>("SetFilterMindB", [=, this](int db) {
        filterMinDb = static_cast<float>(db);
        repaintAll();
    });
    RegisterSlot<void(int)>("SetFilterMaxdB", [=, this](int db) {
        filterMaxDb = static_cast<float>(db);
        repaintAll();
    });
    RegisterSlot<void(const std::string&, int)>("FillBetweenFilters", [=, this](const std::string& text, int on) {
        OnFillBetweenFilters(text, on);
        repaintAll();
    });
    RegisterSlot<void(const std::string&)>("SetFillBetweenFiltersColor", [=, this](const std::string& text) {
        fillColour = ParseHexColour(text);
        fillFade.StartTowards(fillColour);
        repaintAll();
    });
    RegisterSlot<void(const std::string&, int)>("SetFilterColor", [=, this](const std::string& text, int index) {
        if (FilterCurve* curve = curveAt(index)) {
            curve->colour = ParseHexColour(text);
            curve->fade.StartTowards(curve->colour);
        }
        repaintAll();
    });
    RegisterSlot<void(const std::string&)>("SetControlPointsColor", [=, this](const std::string& text) {
        controlPointColour = ParseHexColour(text);
        repaintAll();
    });
    RegisterSlot<void(const std::string&)>("SetFilterControlSelectedPointBorderColor", [=, this](const std::string& text) {
        selectedBorderColour = ParseHexColour(text);
        repaintAll();
    });
}

void EQSpectrum::OnFillBetweenFilters(const std::string& text, int on)
{
    const auto ab = EqSpectrumPair(text);
    const auto f = static_cast<long long>(curves.size());
    if (!ab || ab->first < 1 || ab->first > f || ab->second < 1 || ab->second > f)
        return;
    const auto a = static_cast<uint64_t>(ab->first - 1), b = static_cast<uint64_t>(ab->second - 1);
    // A pair has no direction, so "2,1" finds and can remove a fill added as "1,2". The same test
    // keeps a pair from being added twice.
    const auto found = std::find_if(fillPairs.begin(), fillPairs.end(), [a, b](const auto& pair) {
        return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
    });
    if (on != 0 && found == fillPairs.end()) {
        fillPairs.emplace_back(a, b);
        fillFade.StartTowards(fillColour);
    } else if (on == 0 && found != fillPairs.end()) {
        fillPairs.erase(found);
        fillFade.Settle(juce::Colour(fillColour).withAlpha(uint8_t{0}).getARGB());
    }
}

// ---- Parameters

float EQSpectrum::NormalizedValue(int32_t paramId)
{
    // Reading an absent role throws instead of returning a made-up value. The response, tooltip,
    // mouse and overlay code that reaches this runs inside try blocks that log the message.
    if (paramId == -1)
        THROW_CEXCEPTION(GetComponentName() + ": a filter role is not bound");
    return GetParameterController(paramId).GetValue();
}

float EQSpectrum::MappedValue(int32_t paramId)
{
    if (paramId == -1)
        THROW_CEXCEPTION(GetComponentName() + ": a filter role is not bound");
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    // With a mapping the result is in the parameter's own units, such as a frequency. Without one,
    // the controller's plain value is taken to be in those units already.
    if (const MappingTools::RangedPotardMapping* mapping = controller.GetMapping())
        return mapping->NormalizedToValue(controller.GetValue());
    return static_cast<float>(controller.GetPlainValue());
}

void EQSpectrum::WriteNormalized(int32_t paramId, float value)
{
    if (paramId == -1)
        return;
    // The finite test comes first because clamp lets a NaN through. Infinity becomes 0 by the same
    // test, not 1, while finite values outside the range go to the nearer end.
    SetParamValueById(paramId, std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f), true);
}

void EQSpectrum::WriteMapped(int32_t paramId, float value)
{
    if (paramId == -1)
        return;
    const MappingTools::RangedPotardMapping* mapping = GetParameterController(paramId).GetMapping();
    // Without a mapping the value is taken as already normalised, so anything above 1 is stored as
    // 1.
    WriteNormalized(paramId, mapping ? mapping->ValueToNormalized(value) : value);
}

void EQSpectrum::Reset(int32_t paramId)
{
    if (paramId == -1)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    if (controller.IsResetable())
        SetParamValueById(paramId, controller.GetDefaultValue(), true);
}

void EQSpectrum::RequestOverlayRepaint()
{
    // The component itself needs repainting just when it paints in software, since PaintDrawables
    // draws the overlay in no other case.
    TriggerOpenGLRepaint(this);
    if (PaintsInSoftware())
        repaint();
}

void EQSpectrum::UpdateViewFromModel(int32_t paramId)
{
    // An absent role (-1) is never read.
    if (paramId == -1)
        return;
    try {
        if (type == FilterCurveType::Feedback) {
            // The position of the id among feedbackIds is the index of its curve. An id that is
            // listed twice updates the first curve alone.
            const auto found = std::find(feedbackIds.begin(), feedbackIds.end(), paramId);
            if (found != feedbackIds.end()) {
                FilterCurve& curve = curves[static_cast<size_t>(found - feedbackIds.begin())];
                size_t size = 0;
                const char* data = GetParameterController(paramId).GetData(size);
                // The size is in bytes and an incomplete last float is dropped: 10 bytes give 2
                // values. With no data n is 0, which empties the curve and marks it invalid below.
                const size_t n = data == nullptr ? 0 : size / sizeof(float);
                curve.values.resize(n);
                if (n > 0)
                    std::memcpy(curve.values.data(), data, n * sizeof(float));
                double sum = 0.0;
                for (const float v : curve.values)
                    sum += v;
                // The curve counts as valid when its mean is below 60, written without a division
                // so that n = 0 needs no special care. Four values summing to 240 are refused and
                // 239 accepted. A NaN among them makes the comparison false, so it refuses the
                // whole curve.
                curve.valid = n > 0 && sum < 60.0 * static_cast<double>(n);
                if (curve.displayed)
                    RequestOverlayRepaint();
                return;
            }
        } else if (std::find(bandIds.begin(), bandIds.end(), paramId) != bandIds.end()) {
            // Only the flag is set here, so several band changes between two timer ticks cost one
            // computation. The repaint below already moves the handles, and the curve follows
            // after the tick.
            responseDirty = true;
            RequestOverlayRepaint();
            return;
        }
        if (paramId == editedBandId) {
            editedHandle = GetParameterController(paramId).GetValueIndex();
            RequestOverlayRepaint();
            return;
        }
        Spectrum::UpdateViewFromModel(paramId);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
    }
}

void EQSpectrum::UpdateChildrenBounds()
{
    Spectrum::UpdateChildrenBounds();
    const int width = std::max(getWidth(), 0);
    if (type == FilterCurveType::Feedback && resolutionId != -1) {
        try {
            // The engine computes one response value a column.
            if (const MappingTools::RangedPotardMapping* mapping = GetParameterController(resolutionId).GetMapping())
                SetParamValueById(resolutionId, mapping->ValueToNormalized(static_cast<float>(width)), false);
            else
                CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": the resolution parameter has no mapping");
        } catch (const std::exception& error) {
            CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
        }
    }
    for (FilterCurve& curve : curves) {
        // The number of points also fixes how many values the response methods compute. After a
        // resize BuildOverlay leaves a curve out until its values match the new width, so a
        // feedback curve disappears until data of the new length arrives.
        curve.points.assign(static_cast<size_t>(width), {0.0f, 0.0f});
        // Reserves ahead four floats a column and eight more, 408 for a width of 100. BuildOverlay
        // clears the list on each pass, which keeps the capacity, so redrawing need not allocate
        // again up to that size.
        curve.vertices.reserve(4 * static_cast<size_t>(width) + 8);
        curve.fade.Settle(curve.colour);
    }
    // The response is sampled at the frequency of each column, so a new width makes the old one
    // out of date.
    if (type != FilterCurveType::Feedback)
        responseDirty = true;
    // A resize ends a running fill fade at once, at the colour's full alpha if there is a pair to
    // fill and at zero if the list is empty.
    fillFade.Settle(EqSpectrumAlphaScaled(fillColour, fillPairs.empty() ? 0.0f : 1.0f).getARGB());
}

void EQSpectrum::timerCallback()
{
    Spectrum::timerCallback();
    // While the widget is hidden the flag stays set, so the response is computed on the first tick
    // after it shows again.
    if (!responseDirty || !isShowing())
        return;
    try {
        if (type == FilterCurveType::ForceEq)
            ComputeEqResponse();
        else if (type == FilterCurveType::ForceFilter)
            ComputeFilterResponse();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
    }
    // Cleared even after an exception. A response that cannot be computed is thus logged once for
    // each change and not on every tick, and the next band change or resize tries again.
    responseDirty = false;
    RequestOverlayRepaint();
}

void EQSpectrum::CollectParamInfo(std::vector<ParamTooltipInfo>& lines)
{
    lines.clear();
    // Of the four modes, simple-hp-lp alone gives lines here, because each of its handles stands
    // for a single parameter and the handle number can be used as the band index. The edited
    // handle counts, not the hovered one.
    if (type != FilterCurveType::SimpleHpLp || editedHandle < 0 || editedHandle > 1)
        return;
    const int32_t id = BandId(static_cast<size_t>(editedHandle));
    try {
        ParamTooltipInfo line;
        line.paramId = id;
        line.title = GetTooltipTitle(id);
        char text[128];
        // Shows the mapped value without decimals, so 1234.6 appears as 1235 followed by the unit.
        SnprintfC(text, sizeof text, "%.0f %s", static_cast<double>(MappedValue(id)),
                  GetParameterController(id).GetUnitText().c_str());
        line.text = text;
        lines.push_back(std::move(line));
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
    }
}

void EQSpectrum::CollectMainParamInfo(std::vector<ParamTooltipInfo>& lines)
{
    // Works like CollectParamInfo, but takes the value's text from GetParamValueText instead of
    // formatting it here. In both, a line is added as the last step, so a failure leaves the list
    // empty.
    lines.clear();
    if (type != FilterCurveType::SimpleHpLp || editedHandle < 0 || editedHandle > 1)
        return;
    const int32_t id = BandId(static_cast<size_t>(editedHandle));
    try {
        ParamTooltipInfo line;
        line.paramId = id;
        line.title = GetTooltipTitle(id);
        line.text = GetParamValueText(id);
        lines.push_back(std::move(line));
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
    }
}

// ---- Responses

float EQSpectrum::ColumnFrequency(int column) const
{
    const std::vector<float>& edges = GetBandEdges();
    // Columns without a known frequency give 0. For a high pass that leads to the logarithm of 0,
    // and the resulting infinity is left out when the overlay is built.
    return column >= 0 && static_cast<size_t>(column) < edges.size() ? edges[static_cast<size_t>(column)] : 0.0f;
}

void EQSpectrum::ComputeEqResponse()
{
    FilterCurve& curve = curves[0];
    // Three user bands become five sections. Each shelf is joined by a peak at the same frequency
    // whose gain has the opposite sign and grows with the curve control. With uLow = 1 and a low
    // gain of 10 dB, the shelf's q is 0.707 and the peak has -9 dB. With uLow = 0, q is 0.4 and
    // the peak is flat.
    const float uLow = NormalizedValue(BandId(2));
    const float uHigh = NormalizedValue(BandId(8));
    const float lowGain = MappedValue(BandId(1));
    const float highGain = MappedValue(BandId(7));
    const float uQ = NormalizedValue(BandId(5));
    ResponseBand bands[5];
    bands[0] = {ResponseBand::LowShelf, MappedValue(BandId(0)), 0.307f * uLow + 0.4f, lowGain};
    // Takes the frequency from bands[0], so the shelf has to be filled in first. bands[4] depends
    // on bands[3] in the same way.
    bands[1] = {ResponseBand::Peak, bands[0].f0, 0.70710677f, -0.9f * uLow * lowGain};
    // The normalised Q runs exponentially from 0.1 at 0 to 12 at 1. The middle position of 0.5
    // lands near 1.0, which leaves the lower half of the control for broad bells.
    bands[2] = {ResponseBand::Peak, MappedValue(BandId(3)),
                0.1f + 11.9f * (std::exp(5.0f * uQ) - 1.0f) / (std::exp(5.0f) - 1.0f), MappedValue(BandId(4))};
    bands[3] = {ResponseBand::HighShelf, MappedValue(BandId(6)), 0.307f * uHigh + 0.4f, highGain};
    bands[4] = {ResponseBand::Peak, bands[3].f0, 0.70710677f, -0.9f * uHigh * highGain};
    curve.values.resize(curve.points.size());
    for (size_t i = 0; i < curve.values.size(); ++i) {
        const double f = ColumnFrequency(static_cast<int>(i));
        // The sections act one after another, so their magnitudes multiply and their dB values add
        // up.
        double db = 0.0;
        for (const ResponseBand& band : bands)
            db += band.ResponseDb(f);
        curve.values[i] = static_cast<float>(db);
    }
}

void EQSpectrum::ComputeFilterResponse()
{
    FilterCurve& curve = curves[0];
    // Maps resonance to the inverse of Q, steeply at first and then more slowly. At u = 0 it gives
    // 2.0, a Q of 0.5, and at u = 1 it gives 0.0364, a Q of about 27.5. It stays above zero, so
    // the denominators below don't vanish at the cutoff, where k is 1.
    const auto inverseQ = [](float u) {
        const double d = (std::exp(-2.26 * u) - 1.0) / (std::exp(-2.26) - 1.0);
        return (1.0 - d) * 1.9636412 + 0.036358833;
    };
    const double qLow = inverseQ(NormalizedValue(BandId(1)));
    const double qHigh = inverseQ(NormalizedValue(BandId(3)));
    const double fLow = MappedValue(BandId(0));
    const double fHigh = MappedValue(BandId(2));
    const MappingTools::RangedPotardMapping* lowMapping = GetParameterController(BandId(0)).GetMapping();
    const MappingTools::RangedPotardMapping* highMapping = GetParameterController(BandId(2)).GetMapping();
    // A filter parked at the open end of its range is left out: the low pass at its maximum, the
    // high pass at its minimum. With both parked the curve is flat at 0 dB. Without a mapping
    // there is no known end, and the filter always takes part.
    const bool useLow = lowMapping == nullptr || fLow < lowMapping->maxValue;
    const bool useHigh = highMapping == nullptr || fHigh > highMapping->minValue;
    curve.values.resize(curve.points.size());
    for (size_t i = 0; i < curve.values.size(); ++i) {
        const double f = ColumnFrequency(static_cast<int>(i));
        double db = 0.0;
        if (useLow) {
            // k is the squared frequency ratio, as w is in ResponseDb. One octave above the cutoff
            // with qLow = 2, k is 4 and the ratio 1 / (9 + 16), about -14 dB.
            const double k = (f / fLow) * (f / fLow);
            db += 10.0 * std::log10(1.0 / ((1.0 - k) * (1.0 - k) + k * qLow * qLow));
        }
        if (useHigh) {
            const double k = (f / fHigh) * (f / fHigh);
            // Has the low pass form with k * k on top, so high frequencies tend to 0 dB and low
            // ones fall away.
            db += 10.0 * std::log10(k * k / ((1.0 - k) * (1.0 - k) + k * qHigh * qHigh));
        }
        curve.values[i] = static_cast<float>(db);
    }
}

// ---- Handles

int EQSpectrum::HandleCount() const
{
    switch (type) {
    case FilterCurveType::ForceEq:
        return 3;
    case FilterCurveType::ForceFilter:
    case FilterCurveType::SimpleHpLp:
        return 2;
    default:
        // With no handles in feedback mode, HitHandle finds nothing and the drag code has no
        // handle to act on.
        return 0;
    }
}

// The y returned counts up from the bottom edge, as the OpenGL projection does and unlike mouse
// events. mouseDrag holds the reverse of these formulas, so the two must be changed together or a
// handle will leave the pointer.
juce::Point<float> EQSpectrum::GetHandlePosition(int handle)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const auto b = static_cast<size_t>(handle);
    switch (type) {
    case FilterCurveType::ForceEq:
        return {FrequencyToPosition(MappedValue(BandId(3 * b))), height * NormalizedValue(BandId(3 * b + 1))};
    case FilterCurveType::ForceFilter:
        // Resonance uses the upper half of the view: 0 sits at mid height and 1 at the top. In a
        // height of 200, a resonance of 0.5 gives 150.
        return {FrequencyToPosition(MappedValue(BandId(2 * b))),
                (NormalizedValue(BandId(2 * b + 1)) + 1.0f) * 0.5f * height};
    case FilterCurveType::SimpleHpLp:
        // The height is fixed, as these handles move sideways only. The padding shifts them right,
        // and mouseDrag subtracts it again.
        return {FrequencyToPosition(MappedValue(BandId(b))) + width * GetPaddingRatio(), 0.8f * height};
    default:
        return {};
    }
}

bool EQSpectrum::IsHovered(juce::Point<float> handle) const
{
    const float r = kHandleRadius * GetScale();
    const float dx = static_cast<float>(mouse.x) - handle.x;
    // The mouse counts y from the top, so the handle's y is turned over first: 150 in a height of
    // 200 becomes 50.
    const float dy = static_cast<float>(mouse.y) - std::abs(handle.y - static_cast<float>(getHeight()));
    return dx * dx + dy * dy < r * r;
}

int EQSpectrum::HitHandle()
{
    static constexpr int kEqOrder[] = {0, 1, 2};
    static constexpr int kHpLpOrder[] = {1, 0};
    // Decides which handle wins where two overlap. In simple-hp-lp it is the low pass, handle 1,
    // and otherwise the lowest number. Force-filter uses just the first two entries of kEqOrder.
    const int* order = type == FilterCurveType::SimpleHpLp ? kHpLpOrder : kEqOrder;
    for (int k = 0; k < HandleCount(); ++k)
        if (IsHovered(GetHandlePosition(order[k])))
            return order[k];
    return -1;
}

// ---- Mouse

void EQSpectrum::mouseMove(const juce::MouseEvent& e)
{
    mouse = {juce::roundToInt(e.position.x), juce::roundToInt(e.position.y)};
    try {
        const int hovered = HitHandle();
        // Repaints when the hovered handle changes and not on every move. BuildOverlay works out
        // the hover again from the stored mouse position.
        if (hovered != hoveredHandle) {
            hoveredHandle = hovered;
            RequestOverlayRepaint();
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
    }
}

void EQSpectrum::mouseDown(const juce::MouseEvent& e)
{
    mouse = {juce::roundToInt(e.position.x), juce::roundToInt(e.position.y)};
    try {
        const int hit = HitHandle();
        if (hit >= 0) {
            const juce::Point<float> at = GetHandlePosition(hit);
            draggedHandle = editedHandle = hit;
            // Keeps the distance between pointer and handle centre, so the handle doesn't jump
            // when it is grabbed off centre. For y it is set up so that mouse y plus offset is the
            // handle's distance from the top: height 200, handle at 150 and mouse at 53 give -3,
            // and 53 - 3 = 50.
            dragOffset = {static_cast<int>(at.x) - mouse.x, (getHeight() - mouse.y) - static_cast<int>(at.y)};
        } else {
            draggedHandle = -1;
            dragOffset = {};
        }
        // Reports the selected handle even if the press missed all of them. The three force-eq
        // handles are spread over the normalised range as 0, 0.5 and 1, the two of the other modes
        // as 0 and 1.
        if (editedHandle >= 0 && editedBandId != -1)
            SetParamValueById(editedBandId,
                              type == FilterCurveType::ForceEq ? editedHandle / 2.0 : static_cast<double>(editedHandle),
                              false);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
    }
    RequestOverlayRepaint();
}

void EQSpectrum::mouseDrag(const juce::MouseEvent& e)
{
    if ((!isEnabled() && !reactToMouseWhenDisabled) || draggedHandle < 0)
        return;
    const juce::Point<int> at{juce::roundToInt(e.position.x), juce::roundToInt(e.position.y)};
    const int nx = at.x + dragOffset.x;
    const int h = at.y + dragOffset.y;
    // The movement since the last event has to be taken before mouse is overwritten on the next
    // line.
    const int dy = at.y - mouse.y;
    mouse = at;
    const int width = getWidth();
    const int height = std::max(getHeight(), 1);
    int column = 0;
    if (type == FilterCurveType::SimpleHpLp) {
        const float p = GetPaddingRatio();
        const float low = p * static_cast<float>(width);
        // The maximum keeps the upper limit from falling below the lower one, which clamp
        // requires. With a width of 500 and a padding of 0.1 the limits are 50 and 449, and a
        // handle at x = 300 is column 250.
        const float high = std::max(low, (1.0f - p) * static_cast<float>(width) - 1.0f);
        column = static_cast<int>(std::clamp(static_cast<float>(nx), low, high) - low);
    } else {
        column = std::clamp(nx, 0, std::max(width - 1, 0));
    }
    const float f = ColumnFrequency(column);
    const auto b = static_cast<size_t>(draggedHandle);
    try {
        switch (type) {
        case FilterCurveType::ForceEq:
            if (e.mods.isRightButtonDown() && rightClickControl) {
                // The curve or Q changes by the movement since the last event, not by the
                // pointer's position. Moving down 20 pixels in a height of 200 adds 0.1.
                WriteNormalized(BandId(3 * b + 2), NormalizedValue(BandId(3 * b + 2)) +
                                                       static_cast<float>(dy) / static_cast<float>(height));
            } else {
                WriteMapped(BandId(3 * b), f);
                // h counts from the top, so 50 in a height of 200 writes a gain of 0.75, for which
                // GetHandlePosition returns 150 from the bottom.
                WriteNormalized(BandId(3 * b + 1), 1.0f - static_cast<float>(h) / static_cast<float>(height));
            }
            break;
        case FilterCurveType::ForceFilter:
            // Reverses the half-height placing of the resonance: h = 50 in a height of 200 writes
            // 1 - 50 / 100 = 0.5. Below the middle the result is negative, and WriteNormalized
            // holds it at 0.
            WriteMapped(BandId(2 * b), f);
            WriteNormalized(BandId(2 * b + 1),
                            1.0f - static_cast<float>(h) / static_cast<float>(std::max(height / 2, 1)));
            break;
        case FilterCurveType::SimpleHpLp: {
            const float hp = MappedValue(BandId(0));
            const float lp = MappedValue(BandId(1));
            // The handle being dragged stops at the other one, so the high pass can't be pulled
            // above the low pass. With the low pass at 1000, dragging the high pass to 3000 writes
            // 1000.
            if (b == 0)
                WriteMapped(BandId(0), std::min(lp, f));
            else
                WriteMapped(BandId(1), std::max(f, hp));
            break;
        }
        default:
            break;
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
    }
    RequestOverlayRepaint();
}

void EQSpectrum::mouseUp(const juce::MouseEvent& e)
{
    mouse = {juce::roundToInt(e.position.x), juce::roundToInt(e.position.y)};
    draggedHandle = -1;
}

void EQSpectrum::mouseDoubleClick(const juce::MouseEvent& e)
{
    try {
        // The hit test uses the position stored by the earlier mouse events, as this method
        // doesn't update mouse from its own event.
        const int hit = HitHandle();
        if (hit < 0)
            return;
        const auto b = static_cast<size_t>(hit);
        switch (type) {
        case FilterCurveType::ForceEq:
            if (e.mods.isRightButtonDown() && rightClickControl) {
                Reset(BandId(3 * b + 2));
            } else {
                if (resetFrequency)
                    Reset(BandId(3 * b));
                Reset(BandId(3 * b + 1));
            }
            break;
        case FilterCurveType::ForceFilter:
            if (resetFrequency)
                Reset(BandId(2 * b));
            Reset(BandId(2 * b + 1));
            break;
        case FilterCurveType::SimpleHpLp:
            Reset(BandId(b));
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
    }
    RequestOverlayRepaint();
}

// ---- Drawing

EQSpectrum::Overlay EQSpectrum::BuildOverlay()
{
    // Building the overlay has side effects: it advances the colour fades and rewrites the curves'
    // points and vertices. Call it once for each drawing pass. The result refers to curves by
    // index, so they must stay unchanged until it has been drawn.
    Overlay overlay;
    const int width = getWidth();
    const auto height = static_cast<float>(getHeight());
    const float scale = GetScale();
    const float range = filterMaxDb - filterMinDb;
    for (size_t k = 0; k < curves.size(); ++k) {
        FilterCurve& curve = curves[k];
        curve.vertices.clear();
        // Values whose count differs from the width belong to an older size and would be drawn
        // stretched or cut off. A hidden curve is still drawn while its fade is running.
        if (curve.values.size() != static_cast<size_t>(std::max(width, 0)) || !curve.valid ||
            !(curve.displayed || curve.fade.IsRunning()))
            continue;
        const juce::Colour colour(curve.fade.Step());
        curve.points.resize(curve.values.size());
        bool allFinite = true;
        for (size_t i = 0; i < curve.values.size(); ++i) {
            // Scales dB to pixels up from the bottom without limiting them. For a range of -30 to
            // 20 and a height of 200, 0 dB lies at 30 / 50 * 200 = 120. An empty range divides by
            // zero, and such points are then dropped as not finite.
            curve.points[i] = {static_cast<float>(i), (curve.values[i] - filterMinDb) / range * height};
            allFinite = allFinite && EqSpectrumFinite(curve.points[i]);
        }
        // A response that is no number at a column adds no vertex there.
        if (allFinite) {
            OpenGLHelpers::BuildThickLineStrip(curve.points, curve.vertices, scale * curve.thickness);
        } else {
            OpenGLHelpers::PointList finite;
            std::copy_if(curve.points.begin(), curve.points.end(), std::back_inserter(finite), EqSpectrumFinite);
            OpenGLHelpers::BuildThickLineStrip(finite, curve.vertices, scale * curve.thickness);
        }
        overlay.curves.push_back({k, colour});
    }
    for (const auto& [a, b] : fillPairs) {
        if (a >= curves.size() || b >= curves.size())
            continue;
        const FilterCurve& ca = curves[a];
        const FilterCurve& cb = curves[b];
        if (!ca.valid || !cb.valid || !((ca.displayed && cb.displayed) || fillFade.IsRunning()))
            continue;
        overlay.fills.push_back({a, b, juce::Colour(fillFade.Step())});
    }
    try {
        if (type == FilterCurveType::SimpleHpLp) {
            const juce::Point<float> h0 = GetHandlePosition(0);
            const juce::Point<float> h1 = GetHandlePosition(1);
            const float hp = MappedValue(BandId(0));
            const float lp = MappedValue(BandId(1));
            const float d = static_cast<float>(width) * GetPaddingRatio();
            // The outline rises from the bottom to the high pass handle, runs level to the low
            // pass handle and falls to the bottom again, each flank being d wide.
            const juce::Point<float> p0{h0.x - d, 0.0f};
            const juce::Point<float> p3{h1.x + d, 0.0f};
            overlay.passBand.push_back(p0);
            // When the high pass lies above the low pass the flanks cross, and their meeting point
            // is the single peak. With d = 50 and handles 80 high at x = 320 and 300, the flanks
            // meet at (310, 64). Equal frequencies put both handles on one point, which is then
            // added once.
            if (hp > lp) {
                overlay.passBand.push_back(EqSpectrumCrossing(p0, h0, h1, p3));
            } else {
                overlay.passBand.push_back(h0);
                if (hp != lp)
                    overlay.passBand.push_back(h1);
            }
            overlay.passBand.push_back(p3);
            // One unusable point discards the whole outline, since leaving it out would join the
            // others into a wrong shape.
            if (!std::all_of(overlay.passBand.begin(), overlay.passBand.end(), EqSpectrumFinite))
                overlay.passBand.clear();
            overlay.passBandWidth = scale * curves[0].thickness;
            overlay.passBandColour = juce::Colour(curves[0].colour);
            OpenGLHelpers::BuildThickLineStrip(overlay.passBand, overlay.passBandStrip, overlay.passBandWidth);
        }
        const juce::Colour control(controlPointColour);
        for (int b = 0; b < HandleCount(); ++b) {
            const juce::Point<float> at = GetHandlePosition(b);
            // A handle off any axis (a frequency of 0 on a logarithmic one) is not drawn.
            if (!std::isfinite(at.x) || !std::isfinite(at.y))
                continue;
            const bool hovered = IsHovered(at);
            const bool selected = b == editedHandle;
            // A line width above zero marks a ring and exactly zero a filled disc. Both painters
            // tell them apart by this value.
            const auto ring = [&](float radius, juce::Colour colour) {
                overlay.marks.push_back({at, radius * scale, 2.0f * scale, colour});
            };
            const auto disc = [&](float radius, juce::Colour colour) {
                overlay.marks.push_back({at, radius * scale, 0.0f, colour});
            };
            if (pointStyle == PointStyle::DoubleCircle) {
                if (hovered || selected) {
                    ring(20.0f, control);
                    disc(8.0f, control);
                } else {
                    ring(14.0f, control);
                    ring(8.0f, control);
                }
            } else if (selected) {
                const juce::Colour fill(selectedFillColour);
                // A selected handle is shown at half brightness until the pointer is over it. The
                // border ring is added after the disc because marks are drawn in list order.
                disc(16.0f, hovered ? fill : fill.withMultipliedBrightness(0.5f));
                ring(16.0f, juce::Colour(selectedBorderColour));
            } else {
                disc(hovered ? 16.0f : 9.0f, control);
            }
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[EQSpectrum] ", GetComponentName(), ": ", error.what());
    }
    return overlay;
}

void EQSpectrum::RenderOpenGLContent()
{
    using namespace juce::gl;
    if (GetRenderContext() == nullptr)
        return;
    Spectrum::RenderOpenGLContent();
    const Overlay overlay = BuildOverlay();
    // The projection is set again after the base class has drawn, because the overlay needs one
    // unit a pixel with the origin at the bottom left. BuildOverlay's coordinates then fit without
    // conversion.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, getWidth(), 0.0, getHeight(), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const Overlay::Curve& curve : overlay.curves)
        EqSpectrumStrip(curves[curve.index].vertices, curve.colour);
    for (const Overlay::Fill& fill : overlay.fills) {
        const OpenGLHelpers::PointList& pa = curves[fill.a].points;
        const OpenGLHelpers::PointList& pb = curves[fill.b].points;
        const size_t n = std::min(pa.size(), pb.size());
        if (n < 2)
            continue;
        glColor4f(fill.colour.getFloatRed(), fill.colour.getFloatGreen(), fill.colour.getFloatBlue(),
                  fill.colour.getFloatAlpha());
        glBegin(GL_QUADS);
        for (size_t j = 0; j + 1 < n; ++j) {
            // One unusable corner would spoil the quad, so that column is skipped and the fill has
            // a gap there.
            if (!EqSpectrumFinite(pa[j]) || !EqSpectrumFinite(pa[j + 1]) || !EqSpectrumFinite(pb[j]) ||
                !EqSpectrumFinite(pb[j + 1]))
                continue;
            // The corners go round the quad, out along the first curve and back along the second.
            // Another order would twist it into two triangles.
            glVertex2f(pa[j].x, pa[j].y);
            glVertex2f(pa[j + 1].x, pa[j + 1].y);
            glVertex2f(pb[j + 1].x, pb[j + 1].y);
            glVertex2f(pb[j].x, pb[j].y);
        }
        glEnd();
    }
    EqSpectrumStrip(overlay.passBandStrip, overlay.passBandColour);
    // Marks come last so that the handles lie on top of curves, fills and the outline.
    for (const Overlay::Mark& mark : overlay.marks) {
        if (mark.lineWidth > 0.0f)
            OpenGLHelpers::DrawEllipseRing(mark.centre, mark.radius, mark.radius, mark.colour, mark.lineWidth);
        else
            OpenGLHelpers::FillEllipse(mark.centre, mark.radius, mark.radius, mark.colour);
    }
    OpenGLHelpers::CheckGLError("EQSpectrum", 1);
}

void EQSpectrum::PaintDrawables(juce::Graphics& g)
{
    Spectrum::PaintDrawables(g);
    if (PaintsInSoftware())
        PaintOverlay(g, BuildOverlay());
    // The legend is painted in both modes, after everything else, as the OpenGL pass draws no
    // text.
    PaintLegend(g);
}

void EQSpectrum::PaintOverlay(juce::Graphics& g, const Overlay& overlay)
{
    const auto height = static_cast<float>(getHeight());
    // The overlay counts y from the bottom and juce::Graphics from the top, so every point passes
    // through this.
    const auto toPixels = [height](juce::Point<float> p) { return juce::Point<float>(p.x, height - p.y); };
    const auto stroke = [&](const OpenGLHelpers::PointList& points, float width, juce::Colour colour) {
        juce::Path line;
        bool started = false;
        for (const auto& p : points) {
            // The line runs straight on from the last usable point to the next, which matches the
            // OpenGL strip built from finite points alone.
            if (!EqSpectrumFinite(p))
                continue;
            if (started)
                line.lineTo(toPixels({p.x, p.y}));
            else
                line.startNewSubPath(toPixels({p.x, p.y}));
            started = true;
        }
        if (line.isEmpty())
            return;
        g.setColour(colour);
        g.strokePath(line, juce::PathStrokeType(width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    };
    for (const Overlay::Curve& curve : overlay.curves)
        stroke(curves[curve.index].points, GetScale() * curves[curve.index].thickness, curve.colour);
    for (const Overlay::Fill& fill : overlay.fills) {
        const OpenGLHelpers::PointList& pa = curves[fill.a].points;
        const OpenGLHelpers::PointList& pb = curves[fill.b].points;
        juce::Path area;
        // Written as j + 1 < size because size - 1 would wrap to a huge number for an empty list.
        // Each column becomes a closed shape of its own, so a skipped one leaves no stray edge.
        for (size_t j = 0; j + 1 < std::min(pa.size(), pb.size()); ++j) {
            if (!EqSpectrumFinite(pa[j]) || !EqSpectrumFinite(pa[j + 1]) || !EqSpectrumFinite(pb[j]) ||
                !EqSpectrumFinite(pb[j + 1]))
                continue;
            area.startNewSubPath(toPixels({pa[j].x, pa[j].y}));
            area.lineTo(toPixels({pa[j + 1].x, pa[j + 1].y}));
            area.lineTo(toPixels({pb[j + 1].x, pb[j + 1].y}));
            area.lineTo(toPixels({pb[j].x, pb[j].y}));
            area.closeSubPath();
        }
        if (area.isEmpty())
            continue;
        area.setUsingNonZeroWinding(true);
        g.setColour(fill.colour);
        g.fillPath(area);
    }
    if (!overlay.passBand.empty())
        stroke(overlay.passBand, overlay.passBandWidth, overlay.passBandColour);
    for (const Overlay::Mark& mark : overlay.marks) {
        const juce::Point<float> c = toPixels({mark.centre.x, mark.centre.y});
        const juce::Rectangle<float> box(c.x - mark.radius, c.y - mark.radius, 2.0f * mark.radius, 2.0f * mark.radius);
        g.setColour(mark.colour);
        if (mark.lineWidth > 0.0f)
            g.drawEllipse(box, mark.lineWidth);
        else
            g.fillEllipse(box);
    }
}

std::vector<std::pair<int, float>> EQSpectrum::LegendLevels()
{
    std::vector<std::pair<int, float>> levels;
    const float fs = FontSize();
    // A step of at least 1 keeps the modulo below from dividing by zero and makes the walk move
    // downwards.
    const int step = std::max(GetDbLinesInterval(), 1);
    // Bounds beyond int's range are held at its limits; the walk is in 64 bits
    // and stops after 4096 levels, more than a legend has room for.
    const int64_t top = SaturatedInt(filterMaxDb);
    const int64_t bottom = SaturatedInt(filterMinDb);
    const float range = filterMaxDb - filterMinDb;
    // Written as a negation so that a NaN range is refused along with empty and reversed ones.
    if (!(range > 0.0f))
        return levels;
    const auto height = static_cast<float>(getHeight());
    int walked = 0;
    // Starts at a multiple of step and leaves out both ends of the range. For 20 down to -30 in
    // steps of 10 the levels are 10, 0, -10 and -20.
    for (int64_t l = top - top % step; l > bottom && walked < 4096; l -= step, ++walked) {
        if (l == top)
            continue;
        // This y counts from the top, unlike the overlay's, since the labels are drawn with
        // juce::Graphics. For 20 to -30 in a height of 200, level 10 is at 40. Levels within 1.1
        // font sizes of the top edge are left out.
        const float y = (filterMaxDb - static_cast<float>(l)) / range * height;
        if (y > 1.1f * fs)
            levels.emplace_back(static_cast<int>(l), y);
    }
    return levels;
}

void EQSpectrum::PaintLegend(juce::Graphics& g)
{
    const float fs = FontSize();
    const auto width = static_cast<float>(getWidth());
    g.setFont(GetCurrentDrawables().GetTextDrawable().GetFont());
    g.setColour(juce::Colour(legendColour));
    // Each label sits in a box three font sizes wide against the right edge, centred vertically on
    // its level.
    for (const auto& [level, y] : LegendLevels())
        g.drawText(std::to_string(level) + "dB",
                   juce::Rectangle<float>(width - 3.0f * fs, y - 0.5f * fs, 3.0f * fs, fs),
                   juce::Justification::centredRight, false);
}

} // namespace Vellmar::DuveZezorizIdo
