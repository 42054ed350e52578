/*
 * Draws an equaliser curve for a set of shelf and peak bands and lets the user edit each band
 * through a draggable point. Layout builds one frequency per pixel column, each Band turns that
 * table into linear magnitudes, and MultiBandEQ multiplies the active bands together and converts
 * the product to pixel rows. Parameter changes and mouse edits both end in Band::ComputeResponse,
 * which notifies the owner so that the curve, the point and the screen follow. Mouse edits are
 * wrapped in gestures that must be closed by the same roles that opened them. The bands, points
 * and selected vectors run in parallel and share one index.
 */
#include "duvezezorizido/src/widgets/equalisers/MultiBandEQ.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

// These limits and the two log constants describe one axis and must change together:
// kMultiBandLogMinimum is log10 of the minimum. Column frequencies and point positions are both
// computed from them.
constexpr float kMultiBandMinimumHz = 10.0f;
constexpr float kMultiBandMaximumHz = 30000.0f;
constexpr float kMultiBandLogMinimum = 1.0f;
constexpr float kMultiBandLogSpan = 3.4771214f; // log10(30000 / 10)
// Half the height of the display in dB. The curve, the point placement and the drag mapping all
// rely on it, so a point dropped on a row stays on that row.
constexpr float kMultiBandRangeDb = 15.0f;

// The position in this table is used directly as the Role value, so the order must match the Role
// enumeration.
const std::array<const char*, Band::kRoleCount> kBandRoleNames = {"Freq",   "Gain",        "Q",
                                                                   "Active", "FreqControl", "Mode"};
// The parameters of a band besides its Mode.
constexpr size_t kBandParameterLimit = 5;

// Turns parallel lists of ids and titles into one id per role, with -1 for a role that is not
// bound. Unknown titles are ignored, and when a title occurs twice the later id wins. Freq and
// Gain are mandatory; the other roles may stay at -1.
std::array<int32_t, Band::kRoleCount> BandRoleIds(const std::vector<int32_t>& paramIds,
                                                  const std::vector<std::string>& titles)
{
    const auto modes = static_cast<size_t>(std::count(titles.begin(), titles.end(), kBandRoleNames[Band::kMode]));
    // The limit is five parameters, or six when at least one is titled Mode. Several Mode titles
    // still raise it by only one.
    if (paramIds.size() > kBandParameterLimit + std::min<size_t>(modes, 1))
        THROW_CEXCEPTION("[MultiBandEQ] Too many parameters for a band.");
    std::array<int32_t, Band::kRoleCount> ids{-1, -1, -1, -1, -1, -1};
    for (size_t i = 0; i < paramIds.size() && i < titles.size(); ++i)
        for (size_t role = 0; role < Band::kRoleCount; ++role)
            if (titles[i] == kBandRoleNames[role])
                ids[role] = paramIds[i];
    if (ids[Band::kFreq] == -1)
        THROW_CEXCEPTION("[MultiBandEQ] Unable to find mandatory parameter(s) : Freq.");
    // Edits are written to FreqControl while the display reads Freq. Without a separate control
    // parameter both roles share one id.
    if (ids[Band::kFreqControl] == -1)
        ids[Band::kFreqControl] = ids[Band::kFreq];
    if (ids[Band::kGain] == -1)
        THROW_CEXCEPTION("[MultiBandEQ] Unable to find mandatory parameter(s) : Gain.");
    return ids;
}

// Each bound id once: the controllers of a band.
std::vector<int32_t> DistinctBandIds(const std::array<int32_t, Band::kRoleCount>& ids)
{
    // Two roles can share an id, as Freq and FreqControl do by default, so ids {4, 5, -1, -1, 4,
    // -1} give {4, 5}.
    std::vector<int32_t> distinct;
    for (int32_t id : ids)
        if (id != -1 && std::find(distinct.begin(), distinct.end(), id) == distinct.end())
            distinct.push_back(id);
    return distinct;
}

// Returns the controller's mapping by value, or a default-constructed one when the controller has
// none, so callers need no null check.
MappingTools::RangedPotardMapping MappingOfController(IViewControlled& view, int32_t id)
{
    const MappingTools::RangedPotardMapping* mapping = view.GetParameterController(id).GetMapping();
    return mapping != nullptr ? *mapping : MappingTools::RangedPotardMapping();
}

float FrequencyOfColumn(float x)
{
    const float f = std::pow(10.0f, kMultiBandLogMinimum + std::clamp(x, 0.0f, 1.0f) * kMultiBandLogSpan);
    // Rounding in pow can land just outside the limits at the ends of the axis, hence the second
    // clamp.
    return std::clamp(f, kMultiBandMinimumHz, kMultiBandMaximumHz);
}

} // namespace

// ---- Band

Band::Type Band::TypeOfText(const std::string& text)
{
    // The match is exact and case-sensitive, and any other text throws. "None" is not accepted
    // here; only ModeTypesOfText knows it.
    if (text == "LowShelf")
        return Type::LowShelf;
    if (text == "HiShelf")
        return Type::HiShelf;
    if (text == "Peak")
        return Type::Peak;
    THROW_CEXCEPTION("[MultiBandEQ] Unknown band type : " + text + ".");
}

// Builds the table that the Mode parameter's item index looks up, so the order of the entries
// matters: "Peak, None,LowShelf" makes item 0 a peak, item 1 no filter and item 2 a low shelf.
std::vector<Band::Type> Band::ModeTypesOfText(const std::string& text)
{
    std::vector<Type> types;
    for (std::string entry : stlutils::Split(text, ",", true)) {
        // For an entry of blanks only, find_first_not_of returns npos and the whole text is
        // erased. The next line then finds nothing, npos + 1 wraps to 0, and erasing from 0 on an
        // empty string does nothing.
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        types.push_back(entry.empty() || entry == "None" ? Type::None : TypeOfText(entry));
    }
    return types;
}

// The base class is initialised before any member, so it cannot use the ids member and BandRoleIds
// runs once for each. The mappings are chosen in the body because MappingOfController needs the
// controllers that the base provides.
Band::Band(DeclarativeUI::IParameterControllerGenerator* generator, Type type, Owner* owner, unsigned index,
           const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles, const Options& options)
    : IViewControlled(generator, DistinctBandIds(BandRoleIds(paramIds, titles)), nullptr),
      type(type),
      owner(owner),
      index(index),
      ids(BandRoleIds(paramIds, titles)),
      modeTypes(options.modeTypes)
{
    // The mapping comes from FreqControl, not Freq, yet it also converts the values read from
    // Freq. Both parameters are therefore treated as having the same range and curve.
    frequencyMapping = options.defaultFrequencyMapping
                           ? MappingTools::RangedPotardMapping(20.0f, 20000.0f,
                                                               static_cast<int>(MappingTools::PotardMappingType::Exp),
                                                               6.0f)
                           : MappingOfController(*this, ids[kFreqControl]);
    gainMapping = options.defaultGainMapping
                      ? MappingTools::RangedPotardMapping(-15.0f, 15.0f,
                                                          static_cast<int>(MappingTools::PotardMappingType::Linear),
                                                          1.0f)
                      : MappingOfController(*this, ids[kGain]);
    if (ids[kQ] != -1)
        qMapping = options.defaultQMapping
                       ? MappingTools::RangedPotardMapping(0.1f, 2.0f,
                                                           static_cast<int>(MappingTools::PotardMappingType::Linear),
                                                           1.0f)
                       : MappingOfController(*this, ids[kQ]);
}

// Takes over the new value of one parameter. The id is tested against every role in turn because
// one parameter may serve several, and the response is recomputed once at the end, only if
// something really changed.
void Band::UpdateViewFromModel(int32_t paramId)
{
    // Unbound roles hold -1, so without this exit an id of -1 would match all of them.
    if (paramId == -1)
        return;
    bool changed = false;
    const auto update = [&](Role role, const MappingTools::RangedPotardMapping& mapping, float& field) {
        if (paramId != ids[role])
            return;
        const float value = mapping.NormalizedToValue(GetParameterController(paramId).GetValue());
        if (value != field) {
            field = value;
            changed = true;
        }
    };
    update(kFreq, frequencyMapping, frequency);
    update(kGain, gainMapping, gain);
    if (ids[kQ] != -1)
        update(kQ, qMapping, q);
    if (paramId == ids[kActive]) {
        const bool on = GetParameterController(paramId).GetValue() > 0.5f;
        if (on != active) {
            active = on;
            changed = true;
        }
    }
    if (paramId == ids[kMode]) {
        const int32_t item = GetParameterController(paramId).GetItemIndex();
        // An index outside the mode-types list, including a negative one, selects Type::None,
        // whose response is flat.
        const Type shown =
            item >= 0 && static_cast<size_t>(item) < modeTypes.size() ? modeTypes[static_cast<size_t>(item)] : Type::None;
        if (shown != type) {
            type = shown;
            changed = true;
        }
    }
    if (changed)
        ComputeResponse(true);
}

// Writes to an unbound role are dropped, so callers need not test optional roles first.
void Band::Write(Role role, float normalized)
{
    if (ids[role] != -1)
        GetParameterController(ids[role]).SetValue(normalized, false);
}

// Applies a user edit: the values are limited to the band's own ranges, stored, written to the
// parameters and then shown. The frequency goes to FreqControl, so that is the role a gesture has
// to open before this call.
void Band::SetFrequencyAndGain(float frequencyHz, float gainDb)
{
    // A mapping may run downwards with minValue above maxValue, while std::clamp requires its
    // lower bound first. The min and max calls put the bounds in order.
    frequency = std::clamp(frequencyHz, std::min(frequencyMapping.minValue, frequencyMapping.maxValue),
                           std::max(frequencyMapping.minValue, frequencyMapping.maxValue));
    gain = std::clamp(gainDb, std::min(gainMapping.minValue, gainMapping.maxValue),
                      std::max(gainMapping.minValue, gainMapping.maxValue));
    Write(kFreqControl, frequencyMapping.ValueToNormalized(frequency));
    Write(kGain, gainMapping.ValueToNormalized(gain));
    ComputeResponse(true);
}

void Band::OffsetQ(float normalizedOffset)
{
    if (ids[kQ] == -1)
        return;
    // The offset is added in normalized units, so the same mouse travel covers the same share of
    // the range whatever the Q mapping is. The result stops at either end.
    const float n = std::clamp(qMapping.ValueToNormalized(q) + normalizedOffset, 0.0f, 1.0f);
    q = qMapping.NormalizedToValue(n);
    Write(kQ, n);
    ComputeResponse(true);
}

// Linear gain of one filter at frequency f. At 0 dB every type gives 1. A q of 0 leads to infinity
// over infinity, a NaN that is carried on to CurveVertices and dropped there.
float Band::Magnitude(Type type, float frequency, float gainDb, float q, float f)
{
    // The factor is ln(10) / 40, so a is the square root of the linear gain. For +6 dB a is about
    // 1.413 and a * a about 1.995, which is what a peak reaches at its centre and a shelf reaches
    // far out on its boosted side.
    const float a = std::exp(gainDb * 0.057564627f);
    // Squared ratio to the band's frequency: 1 at the band, 0.25 an octave below and 4 an octave
    // above.
    const float w = (f / frequency) * (f / frequency);
    const float q2 = q * q;
    switch (type) {
    // As w goes to 0 the root tends to a, giving a * a; as w grows it tends to 1 / a, giving 1.
    // The high shelf swaps numerator and denominator and so mirrors this.
    case Type::LowShelf:
        return a * std::sqrt(((a - w) * (a - w) + a * w / q2) / ((1.0f - a * w) * (1.0f - a * w) + a * w / q2));
    case Type::HiShelf:
        return a * std::sqrt(((1.0f - a * w) * (1.0f - a * w) + a * w / q2) / ((a - w) * (a - w) + a * w / q2));
    case Type::Peak:
        return std::sqrt(((1.0f - w) * (1.0f - w) + a * a * w / q2) / ((1.0f - w) * (1.0f - w) + w / (a * a * q2)));
    case Type::None:
        break;
    }
    return 1.0f;
}

// Recomputes one magnitude per table entry. Pass notify as false when the owner is updating
// several bands and will combine them itself; with true, the owner recombines and repaints at
// once.
void Band::ComputeResponse(bool notify)
{
    magnitudes.resize(frequencies.size());
    for (size_t i = 0; i < frequencies.size(); ++i)
        magnitudes[i] = Magnitude(type, frequency, gain, q, frequencies[i]);
    if (notify && owner != nullptr)
        owner->OnBandChanged(*this, index);
}

void Band::SetFrequencies(const std::vector<float>& table)
{
    // Only the table is replaced. Until ComputeResponse runs, the magnitudes still belong to the
    // old table.
    frequencies = table;
}

// ---- MultiBandEQ

MultiBandEQ::MultiBandEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, {"EditedBand", "Scale"}, paramIds, titles),
      displayGainMapping(-kMultiBandRangeDb, kMultiBandRangeDb,
                         static_cast<int>(MappingTools::PotardMappingType::Linear), 1.0f)
{
    // A text that is no 32-bit number is refused here: the emitter never
    // sees the error and no colour changes.
    const auto guarded = [this](const char* slot, const std::string& text, auto apply) {
        // Both the parsing and the apply step are inside the try, so a refused text is logged and
        // the current colours stay as they were.
        try {
            apply(ColourOfText(text));
        } catch (const std::exception& error) {
            CLog::Log("gui", 4, "[MultiBandEQ] ", GetComponentName(), " ", slot, " refused \"", text,
                      "\": ", error.what());
        }
    };
    RegisterSlot<void(const std::string&)>("SetPointsColor", [this, guarded](const std::string& text) {
        guarded("SetPointsColor", text, [this](uint32_t argb) {
            const juce::Colour colour(argb);
            // The colour is kept in the shared style as well as on the existing points. Points
            // that already have it are not repainted.
            pointStyle.colour = colour;
            for (const auto& point : points)
                if (point->colour != colour) {
                    point->colour = colour;
                    point->repaint();
                }
        });
    });
    RegisterSlot<void(const std::string&)>("SetAlphaColor", [this, guarded](const std::string& text) {
        guarded("SetAlphaColor", text, [this](uint32_t argb) {
            alphaColour = juce::Colour(argb);
            repaint();
        });
    });
}

MultiBandEQ::~MultiBandEQ()
{
    // The destructor body runs before the members are destroyed, so the bands and their
    // controllers still exist and an edit in progress receives its EndEdit.
    EndGestures();
}

// Reads hexadecimal ARGB with optional leading blanks, sign and 0x prefix, and throws on anything
// outside 32 bits. "FFFF8000" is opaque orange, while "FF8000" has an alpha of 0 because no alpha
// byte is added. Characters after the last hex digit are ignored.
uint32_t MultiBandEQ::ColourOfText(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0)
        ++start;
    bool negative = false;
    if (start < text.size() && (text[start] == '-' || text[start] == '+')) {
        negative = text[start] == '-';
        ++start;
    }
    // After the sign only the prefix or digits may follow.
    if (start >= text.size() || std::isxdigit(static_cast<unsigned char>(text[start])) == 0)
        throw std::invalid_argument("invalid stoul argument");
    // "0x" alone reads as 0 followed by an ignored "x", as the conversion does.
    const unsigned long long magnitude = std::stoull(text.substr(start), nullptr, 16);
    if (magnitude > 0xFFFFFFFFull)
        throw std::out_of_range("stoul argument out of range");
    const auto value = static_cast<uint32_t>(magnitude);
    // A negative text wraps modulo 2^32, so "-1" becomes 0xFFFFFFFF, opaque white.
    return negative ? static_cast<uint32_t>(0u - value) : value;
}

uint8_t MultiBandEQ::AlphaByte(float amount)
{
    if (amount <= 0.0f)
        return 0;
    if (amount >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(amount * 255.0f));
}

// Builds the component from its XML node: first the looks, then the bands in document order, then
// the check against EditedBand, and finally the first refresh from the parameters. Invalid band
// types, missing mandatory parameters and a wrong band count throw.
std::unique_ptr<MultiBandEQ> MultiBandEQ::Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    auto eq = std::make_unique<MultiBandEQ>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                            parameters.paramTitles);
    const auto& constants = shared.numericConstants;
    eq->gridColour = AColour::ReadColourAttributeOrDefault("grid-color", node, nullptr, eq->gridColour, shared);
    eq->lineThickness = XMLUtils::GetAttributeWithMax<float>("line-thickness", node, style, 2.0f, constants, FLT_MAX);
    eq->fillAlpha = XMLUtils::GetAttributeWithMax<float>("pretty-alpha-amount", node, style, 0.4f, constants, FLT_MAX);
    eq->alphaColour = AColour::ReadColourAttributeOrDefault("alpha-color", node, style, eq->alphaColour, shared);
    eq->ReadPointStyle(node, shared);

    // Counts the band nodes in step with AddBand, so each band's index equals its position in
    // bands and points. OnBandChanged depends on this.
    unsigned index = 0;
    for (const xml_tools::Node* child = node->first_node("band"); child != nullptr;
         child = child->next_sibling("band"), ++index) {
        const ParametersAttributes bandParameters(child, name, shared, "param");
        Band::Options options;
        if (const xml_tools::Attribute* modes = xml_tools::FindAttribute(child, "mode-types"))
            options.modeTypes = Band::ModeTypesOfText(shared.ExpandTextConstants(xml_tools::ValueOf(modes)));
        // A band that follows its Mode may leave its first type to it.
        const xml_tools::Attribute* typeAttribute = xml_tools::FindAttribute(child, "type");
        const bool followsMode = std::find(bandParameters.paramTitles.begin(), bandParameters.paramTitles.end(),
                                           "Mode") != bandParameters.paramTitles.end();
        const Band::Type type = typeAttribute == nullptr && followsMode
                                    ? Band::Type::None
                                    : Band::TypeOfText(xml_tools::ValueOf(typeAttribute));
        options.defaultFrequencyMapping =
            GetNodeAttributeAsBool("default-freq-mapping", child, nullptr, false, constants);
        options.defaultGainMapping = GetNodeAttributeAsBool("default-gain-mapping", child, nullptr, false, constants);
        options.defaultQMapping = GetNodeAttributeAsBool("default-q-mapping", child, nullptr, false, constants);
        eq->AddBand(std::make_unique<Band>(shared.parameterControllerGenerator, type, eq.get(), index,
                                           bandParameters.paramIds, bandParameters.paramTitles, options));
    }
    // EditedBand's item index is used as a band index in both directions, so its number of values
    // has to equal the number of bands.
    if (eq->paramList[kEditedBand] != -1) {
        const int32_t values = eq->GetParamNbValues(eq->paramList[kEditedBand]);
        if (values != static_cast<int32_t>(eq->bands.size()))
            THROW_CEXCEPTION("multibandeq " + name + ": the number of bands (" + std::to_string(eq->bands.size())
                             + ") must match the number of values in the EditedBand param (" + std::to_string(values)
                             + ").");
    }
    // The bands show their parameters' values from the start.
    for (const auto& band : eq->bands)
        band->RefreshAllParams();
    eq->RefreshSelection();
    return eq;
}

// Takes ownership of the band and extends the three parallel vectors together. Bands have to be
// added in index order.
void MultiBandEQ::AddBand(std::unique_ptr<Band> band)
{
    const size_t i = bands.size();
    bands.push_back(std::move(band));
    points.push_back(std::make_unique<DraggablePoint>(GetComponentName() + std::to_string(i), this,
                                                      static_cast<int>(i), juce::Point<float>()));
    selected.push_back(false);
    // addChildComponent leaves the point hidden; PlaceBandPoint shows it only if the band is
    // active.
    addChildComponent(*points.back());
    bands.back()->SetFrequencies(frequencyTable);
    bands.back()->ComputeResponse(false);
    PlaceBandPoint(i);
}

void MultiBandEQ::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    if (paramId == paramList[kEditedBand])
        RefreshSelection();
    if (paramId == paramList[kScale])
        repaint();
}

// Marks the point whose index equals EditedBand's item and repaints only the points whose mark
// changes. An index that fits no point clears all marks.
void MultiBandEQ::RefreshSelection()
{
    if (paramList[kEditedBand] == -1)
        return;
    const int32_t k = GetParameterController(paramList[kEditedBand]).GetItemIndex();
    for (size_t i = 0; i < points.size(); ++i) {
        const bool mark = static_cast<int32_t>(i) == k;
        if (selected[i] != mark) {
            selected[i] = mark;
            points[i]->repaint();
        }
    }
}

float MultiBandEQ::ScaleValue()
{
    return paramList[kScale] != -1 ? GetParameterController(paramList[kScale]).GetValue() : 1.0f;
}

// Rebuilds everything that depends on the size. The order matters: the frequency table first, then
// each band's magnitudes, then the combined curve, then the points.
void MultiBandEQ::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int width = getWidth();
    minorGridColumns.clear();
    decadeGridColumns.clear();
    // Under two columns there is no frequency axis: no table and no curve.
    const size_t columns = width >= 2 ? static_cast<size_t>(width) : 0;
    frequencyTable.assign(columns, 0.0f);
    response.assign(columns, 0.0f);
    const int side = static_cast<int>(GetScale() * 64.0f);
    // Only the size changes here; PlaceBandPoint sets the positions at the end.
    for (const auto& point : points)
        point->setBounds(point->getX(), point->getY(), side, side);
    float decade = 10.0f;
    float previous = 10.0f;
    for (size_t x = 0; x < columns; ++x) {
        const float f = FrequencyOfColumn(static_cast<float>(x) / static_cast<float>(width - 1));
        frequencyTable[x] = f;
        // A grid line belongs where the leading digit of the frequency changes. With decade at 10,
        // lines fall at the first columns reaching 20, 30 and so on up to 100, where decade
        // becomes 100 and the steps grow to 200, 300 and so on.
        if (std::floor(f / decade) != std::floor(previous / decade)) {
            minorGridColumns.push_back(static_cast<int>(x));
            if (f / decade >= 10.0f) {
                // A decade column is in the minor list too; painting tests the decade list first.
                decadeGridColumns.push_back(static_cast<int>(x));
                decade *= 10.0f;
            }
        }
        previous = f;
    }
    for (const auto& band : bands) {
        band->SetFrequencies(frequencyTable);
        // No notification here, since each one would recombine all bands and repaint. CombineBands
        // runs once after the loop.
        band->ComputeResponse(false);
    }
    CombineBands();
    for (size_t i = 0; i < bands.size(); ++i)
        PlaceBandPoint(i);
}

// Multiplies the active bands' magnitudes, which equals adding their dB values, and then
// overwrites response with pixel rows. Afterwards response holds y coordinates, not gains, so each
// run starts again from 1.
void MultiBandEQ::CombineBands()
{
    std::fill(response.begin(), response.end(), 1.0f);
    for (const auto& band : bands)
        if (band->IsActive()) {
            const std::vector<float>& magnitudes = band->GetMagnitudes();
            // Both sizes are checked because a band's magnitudes may come from a table of another
            // length.
            for (size_t x = 0; x < response.size() && x < magnitudes.size(); ++x)
                response[x] *= magnitudes[x];
        }
    const float rows = static_cast<float>(getHeight() - 1);
    for (float& y : response) {
        // max keeps a NaN, which then draws no vertex.
        const float magnitude = std::isnan(y) ? y : std::max(y, 0.000001f);
        // Converts to dB and places +15 dB on row 0 and -15 dB on the last row. With a height of
        // 301, a magnitude of 1 gives row 150 and 2 gives about row 90. The floor of 0.000001
        // means -120 dB, far below the view but still finite.
        y = (1.0f - (20.0f * std::log10(magnitude) + kMultiBandRangeDb) / (2.0f * kMultiBandRangeDb)) * rows;
    }
}

// Shows and positions a band's point from its own frequency and gain, not from the combined curve.
// The point of an inactive band is hidden and keeps its last position.
void MultiBandEQ::PlaceBandPoint(size_t i)
{
    DraggablePoint& point = *points[i];
    const Band& band = *bands[i];
    point.setVisible(band.IsActive());
    if (!band.IsActive())
        return;
    const float width = static_cast<float>(getWidth() - 1);
    const float rows = static_cast<float>(getHeight() - 1);
    // Limiting the frequency first keeps log10 away from zero and negative input. At 1000 Hz the
    // point sits about 57.5% of the way across.
    const float f = std::clamp(band.GetFrequency(), kMultiBandMinimumHz, kMultiBandMaximumHz);
    const float x = width * std::clamp((std::log10(f) - kMultiBandLogMinimum) / kMultiBandLogSpan, 0.0f, 1.0f);
    // On the curve's scale: +15 dB on the top row, -15 dB on the bottom one.
    const float y = (1.0f - (band.GetGain() + kMultiBandRangeDb) / (2.0f * kMultiBandRangeDb)) * rows;
    if (std::isfinite(x) && std::isfinite(y))
        point.SetPosition(x, y);
}

// Called by Band::ComputeResponse when it is asked to notify. One band's change affects the whole
// product, so all bands are combined again, but only that band's point moves.
void MultiBandEQ::OnBandChanged(Band&, unsigned index)
{
    CombineBands();
    if (index < points.size())
        PlaceBandPoint(index);
    repaint();
}

// Turns the stored rows into drawable points, stretched about the middle by Scale: with a middle
// of 150 and a scale of 0.5, row 90 is drawn at 120. Columns without a finite value are left out,
// so the line joins their neighbours directly.
std::vector<juce::Point<float>> MultiBandEQ::CurveVertices() const
{
    std::vector<juce::Point<float>> vertices;
    if (getWidth() < 2)
        return vertices;
    const float mid = static_cast<float>(getHeight()) / 2.0f;
    // ScaleValue is not const and cannot be called from here, so the value is read through the
    // parameter entries, with the same fallback of 1.
    const float s = paramList[kScale] != -1 && GetEntries().size() > kScale && GetEntries()[kScale].controller
                        ? GetEntries()[kScale].controller->GetValue()
                        : 1.0f;
    for (size_t x = 0; x < response.size(); ++x) {
        const float y = (response[x] - mid) * s + mid;
        if (std::isfinite(y))
            vertices.emplace_back(static_cast<float>(x), y);
    }
    return vertices;
}

// Paints from back to front: background, centre line, grid, filled area, curve. Later steps cover
// earlier ones.
void MultiBandEQ::PaintDrawables(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float mid = static_cast<float>(h) / 2.0f;
    ADrawable& drawables = GetCurrentDrawables();
    g.fillAll(juce::Colour(drawables.GetBackground().GetColour()));
    g.setColour(gridColour);
    g.fillRect(juce::Rectangle<float>(0.0f, mid - 1.0f, static_cast<float>(w), 2.0f));

    // The cast selects the withAlpha overload that takes 0 to 255; the float overload expects 0 to
    // 1. An alpha of 255 becomes 128.
    const juce::Colour minorColour =
        gridColour.withAlpha(static_cast<juce::uint8>(std::min(255, juce::roundToInt(gridColour.getAlpha() * 0.5f))));
    // Both column lists are in ascending order, so one cursor in each moves forward with x and no
    // search is needed.
    size_t nextMinor = 0;
    size_t nextDecade = 0;
    for (int x = 1; x < w; ++x) {
        while (nextDecade < decadeGridColumns.size() && decadeGridColumns[nextDecade] < x)
            ++nextDecade;
        while (nextMinor < minorGridColumns.size() && minorGridColumns[nextMinor] < x)
            ++nextMinor;
        if (nextDecade < decadeGridColumns.size() && decadeGridColumns[nextDecade] == x) {
            g.setColour(gridColour);
            g.fillRect(x, 0, 1, h);
        } else if (nextMinor < minorGridColumns.size() && minorGridColumns[nextMinor] == x) {
            g.setColour(minorColour);
            g.fillRect(x, 0, 1, h);
        }
    }

    const std::vector<juce::Point<float>> vertices = CurveVertices();
    if (vertices.empty())
        return;
    juce::Path curve;
    curve.startNewSubPath(vertices.front());
    for (size_t i = 1; i < vertices.size(); ++i)
        curve.lineTo(vertices[i]);

    const juce::Colour curveColour(drawables.GetForeground().GetColour());
    // Transparent white stands for "no fill colour set" and selects the curve colour. Any other
    // value is used, but its own alpha is replaced by fillAlpha on the next line.
    const juce::Colour fill = alphaColour.getARGB() == 0x00FFFFFFu ? curveColour : alphaColour;
    const juce::Colour c = fill.withAlpha(AlphaByte(fillAlpha));
    // The area is closed along the middle line on a copy, because the open curve is still needed
    // for the stroke.
    juce::Path area(curve);
    area.lineTo(static_cast<float>(w), mid);
    area.lineTo(0.0f, mid);
    area.closeSubPath();
    // The colour is strongest at the top and bottom edges and fades to nothing halfway down, so
    // the fill grows denser the further the curve moves from the centre.
    juce::ColourGradient gradient(c, 0.0f, 0.0f, c, 0.0f, static_cast<float>(h), false);
    gradient.addColour(0.5, c.withAlpha(static_cast<juce::uint8>(0)));
    g.setGradientFill(gradient);
    g.fillPath(area);

    g.setColour(curveColour);
    g.strokePath(curve, juce::PathStrokeType(lineThickness, juce::PathStrokeType::mitered,
                                             juce::PathStrokeType::butt));
}

// ---- Interaction

void MultiBandEQ::BeginGestures(size_t i, std::vector<Band::Role> roles)
{
    // Only one gesture set is open at a time, so an earlier one that never saw its mouse up is
    // closed first.
    EndGestures();
    Band& band = *bands[i];
    gestureBand = i;
    for (Band::Role role : roles) {
        const int32_t id = band.RoleId(role);
        // FreqControl and Gain never share one gesture twice.
        if (id == -1 || std::any_of(gestureRoles.begin(), gestureRoles.end(),
                                    [&](Band::Role open) { return band.RoleId(open) == id; }))
            continue;
        band.GetParameterController(id).BeginEdit();
        // Only roles that really received BeginEdit are recorded, which lets EndGestures send
        // exactly one EndEdit for each.
        gestureRoles.push_back(role);
    }
}

// Closes the recorded edits and clears the state, so a second call, or a call without an open
// gesture, does nothing.
void MultiBandEQ::EndGestures()
{
    if (gestureBand && *gestureBand < bands.size())
        for (Band::Role role : gestureRoles)
            bands[*gestureBand]->GetParameterController(bands[*gestureBand]->RoleId(role)).EndEdit();
    gestureBand.reset();
    gestureRoles.clear();
}

void MultiBandEQ::OnPointMouseDown(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    const auto i = static_cast<size_t>(index);
    if (i >= bands.size())
        return;
    if (e.mods.isRightButtonDown()) {
        // Starting point for the first drag step, which is measured relative to it.
        lastRightDragY = e.position.y;
        BeginGestures(i, {Band::kQ});
    } else {
        // A double click resets the gain inside this gesture.
        BeginGestures(i, {Band::kFreqControl, Band::kGain});
    }
    if (paramList[kEditedBand] != -1) {
        SetParamDiscreteIndexById(paramList[kEditedBand], index, false);
        // Updates the marks at once from the value just written.
        RefreshSelection();
    }
}

// A left drag sets frequency and gain from the point's centre; a right drag changes Q by relative
// steps. An empty table means there is no frequency axis, and the drag is ignored.
void MultiBandEQ::OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& e)
{
    const auto i = static_cast<size_t>(index);
    if (i >= bands.size() || frequencyTable.empty())
        return;
    Band& band = *bands[i];
    if (e.mods.isLeftButtonDown()) {
        const int w = getWidth();
        const int h = getHeight();
        const float f = frequencyTable[static_cast<size_t>(std::clamp(centre.x, 0, w - 1))];
        // The inverse of the points' placement.
        const float rows = std::max(1.0f, static_cast<float>(h - 1));
        const float y = std::clamp(static_cast<float>(centre.y), 0.0f, rows);
        const float g = displayGainMapping.NormalizedToValue(1.0f - y / rows);
        band.SetFrequencyAndGain(f, g);
    } else if (e.mods.isRightButtonDown()) {
        const float dy = e.position.y - lastRightDragY;
        // Storing the position each time makes dy the movement since the last event rather than
        // since the press.
        lastRightDragY = e.position.y;
        // A travel of 600 pixels covers the whole Q range. With a gain of zero or more, dragging
        // down raises the normalized Q; with a negative gain the direction is reversed.
        band.OffsetQ(band.GetGain() >= 0.0f ? dy / 600.0f : -dy / 600.0f);
    }
}

void MultiBandEQ::OnPointMouseUp(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    EndGestures();
}

void MultiBandEQ::OnPointDoubleClick(DraggablePoint&, int index, const juce::MouseEvent&)
{
    const auto i = static_cast<size_t>(index);
    // The frequency is kept and the gain goes to 0 dB, or to the nearest limit if the band's gain
    // range does not include 0.
    if (i < bands.size())
        bands[i]->SetFrequencyAndGain(bands[i]->GetFrequency(), 0.0f);
}

void MultiBandEQ::OnPointWheel(DraggablePoint&, int index, const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto i = static_cast<size_t>(index);
    if (i >= bands.size() || bands[i]->RoleId(Band::kQ) == -1)
        return;
    Band& band = *bands[i];
    // The sign flips once for a negative gain and once for a reversed wheel, so the two cancel
    // out. With an ordinary wheel and a gain of +3 dB, a positive deltaY raises Q; at -3 dB it
    // lowers it.
    const float d = wheel.isReversed == (band.GetGain() < 0.0f) ? wheel.deltaY : -wheel.deltaY;
    // BeginGestures would close the edit of a drag in progress, so during a drag the wheel changes
    // Q without opening or closing a gesture of its own.
    const bool inDrag = gestureBand.has_value();
    if (!inDrag)
        BeginGestures(i, {Band::kQ});
    band.OffsetQ(d);
    if (!inDrag)
        EndGestures();
}

} // namespace Vellmar::DuveZezorizIdo
