/*
 * Computes the combined curve of several filters spread around a cutoff, or of a low-pass and
 * high-pass pair. Spread, filter count and mode arrive through OnOtherParamChanged, or the mode
 * through the SetMode slot when no mode parameter is bound, and the curve is marked dirty when a
 * value really changes. ComputeResponse turns these fields into one level per frequency and sets a
 * fixed vertical range for each mode family.
 */
#include "duvezezorizido/src/widgets/filterScreen/ClusterFilterScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The position in this table becomes the mode number that ComputeResponse compares with kPeak9,
// kBP12 and the others, so the order must match those constants.
const char* const kClusterModeNames[] = {"ePeak9", "ePeak18", "eBP12", "eBP24", "eLPHP12", "eLPHP24", "eNotch24"};

// Row n - 1 holds the n filters' offsets.
constexpr float kClusterOffsets[ClusterFilterScreen::kMaxFilters][ClusterFilterScreen::kMaxFilters] = {
    {0.0f}, {-1.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}, {-1.0f, -0.3333f, 0.3333f, 1.0f}, {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}};

double ClusterClampHz(double hz) { return std::clamp(hz, 20.0, 20000.0); }

} // namespace

ClusterFilterScreen::ClusterFilterScreen(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : IFilterScreen(name, generator, {"Mode", "Spread", "NbFilters"}, paramIds, titles),
      bandPassQ(1.5f, 8.0f, 4, 5.0f),
      pairQ(1.5f, 5.0f, 4, 5.0f),
      peakQ(1.5f, 8.0f, 4, 5.0f),
      notchQ(1.0f, 8.0f, 4, 5.0f)
{
}

std::unique_ptr<ClusterFilterScreen> ClusterFilterScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<ClusterFilterScreen>(name, shared.parameterControllerGenerator,
                                                        parameters.paramIds, parameters.paramTitles);
    screen->ReadAttributes(node, shared);
    // Each mode group sets its own magnitude axis.
    screen->adaptiveYAxis = false;
    return screen;
}

bool ClusterFilterScreen::CreateSlot(const std::string& name)
{
    // The slot is offered when no mode parameter is bound, so that the mode has a single source.
    if (name == "SetMode" && RoleId(kMode) == -1) {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            const auto* end = std::end(kClusterModeNames);
            const auto* found = std::find_if(std::begin(kClusterModeNames), end,
                                             [&](const char* modeName) { return text == modeName; });
            const int newMode = static_cast<int>(found - std::begin(kClusterModeNames));
            // An unknown name gives an index one past the table and is dropped here, leaving mode
            // as it was; "eBP24" gives 3.
            if (found == end || newMode == mode)
                return;
            mode = newMode;
            dirty = true;
            RequestRepaint();
        });
        return true;
    }
    return IFilterScreen::CreateSlot(name);
}

// Multiplies the cutoff by n to the power of offset times spread. Four filters at a cutoff of 1000
// Hz and a spread of 1 lie at about 250, 630, 1587 and 4000 Hz; with a spread of 0, or a single
// filter, the centre is the cutoff. The clamp also keeps the divisions in ComputeResponse away
// from zero.
float ClusterFilterScreen::FilterCentre(int i) const
{
    const int n = std::clamp(filterCount, 1, kMaxFilters);
    const float offset = i >= 0 && i < n ? kClusterOffsets[n - 1][i] : 0.0f;
    return static_cast<float>(
        ClusterClampHz(cutoff * std::pow(static_cast<double>(n), static_cast<double>(offset) * spread)));
}

void ClusterFilterScreen::ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out)
{
    const size_t count = std::min(frequencyList.size(), out.size());
    const int n = std::clamp(filterCount, 1, kMaxFilters);
    double centres[kMaxFilters];
    for (int i = 0; i < n; ++i)
        centres[i] = FilterCentre(i);

    if (mode == kBP12 || mode == kBP24) {
        SetDbRange(-20.0f, 20.0f);
        const double q = ChainedQ(bandPassQ);
        const double scale = mode == kBP12 ? 10.0 : 20.0;
        for (size_t j = 0; j < count; ++j) {
            double best = -HUGE_VAL;
            for (int i = 0; i < n; ++i) {
                const double h = (frequencyList[j] / centres[i]) * (frequencyList[j] / centres[i]);
                // At the centre h is 1 and the fraction equals q, so a q of 4 peaks at about 6 dB
                // with scale 10 and 12 dB with scale 20. The highest filter wins at each
                // frequency.
                best = std::max(best, scale * std::log10(h / (((1.0 - h) * (1.0 - h) + h / (q * q)) * q)));
            }
            out[j] = static_cast<float>(best);
        }
    } else if (mode == kPeak9 || mode == kPeak18) {
        SetDbRange(-1.0f, 5.0f);
        const double q = ChainedQ(peakQ);
        const double p = mode == kPeak9 ? 9.0 : 18.0;
        const double k = mode == kPeak9 ? 1.05 : 0.6;
        const double a = std::exp(2.0 * p * 0.057564627); // 10 ^ (p / 20)
        for (size_t j = 0; j < count; ++j) {
            double best = -HUGE_VAL;
            for (int i = 0; i < n; ++i) {
                const double o = frequencyList[j] / centres[i];
                const double m = o * o / (q * q), v = 1.0 - o * o;
                // This is a gain minus one, not decibels: far from the centre it tends to 0, and
                // at the centre it is (a - 1) * k, about 1.91 for kPeak9 and 4.17 for kPeak18,
                // which fits the range set above.
                best = std::max(best, (std::sqrt((m * a + v * v) / (m / a + v * v)) - 1.0) * k);
            }
            out[j] = static_cast<float>(best);
        }
    } else if (mode == kNotch24) {
        SetDbRange(-60.0f, 10.0f);
        const double q = ChainedQ(notchQ);
        for (size_t j = 0; j < count; ++j) {
            double sum = 0.0;
            for (int i = 0; i < n; ++i) {
                const double h = (frequencyList[j] / centres[i]) * (frequencyList[j] / centres[i]);
                // Decibels are summed because the notches act in series, whereas the other modes
                // take a maximum. Exactly at a centre the numerator is 0 and the level is minus
                // infinity.
                sum += 20.0 * std::log10((h - 1.0) * (h - 1.0) / (h / (q * q) + (1.0 - h) * (1.0 - h)));
            }
            out[j] = static_cast<float>(sum);
        }
    } else {
        // The low-pass and high-pass pair ignores the filter count.
        SetDbRange(-40.0f, 30.0f);
        const double q = ChainedQ(pairQ);
        const double scale = mode == kLPHP12 ? 10.0 : 20.0;
        // Even a spread of 0 keeps the pair apart: p is then 0.014, and a cutoff of 1000 Hz gives
        // about 978 and 1023 Hz. A spread of 1 gives p = 1.6, about 76 and 13133 Hz.
        const double p = spread * 0.793 * 2.0 + 0.014;
        const double low = ClusterClampHz(cutoff * std::pow(5.0, -p));
        const double high = ClusterClampHz(cutoff * std::pow(5.0, p));
        for (size_t j = 0; j < count; ++j) {
            const double o = (frequencyList[j] / low) * (frequencyList[j] / low);
            const double m = (frequencyList[j] / high) * (frequencyList[j] / high);
            const double lp = scale * std::log10(1.0 / (o / (q * q) + (1.0 - o) * (1.0 - o)));
            const double hp = scale * std::log10(m * m / (m / (q * q) + (1.0 - m) * (1.0 - m)));
            out[j] = static_cast<float>(std::max(lp, hp));
        }
    }
}

void ClusterFilterScreen::OnOtherParamChanged(int32_t paramId, bool& isDirty)
{
    if (paramId == RoleId(kMode)) {
        const int value = GetParameterController(paramId).GetItemIndex();
        if (value != mode) {
            mode = value;
            isDirty = true;
        }
    } else if (paramId == RoleId(kSpread)) {
        const float value = ReadNormalized(paramId);
        if (value != spread) {
            spread = value;
            isDirty = true;
        }
    } else if (paramId == RoleId(kNbFilters)) {
        // The item index counts from 0, so index 0 means one filter; the clamp keeps the count
        // within the offset table.
        const int value = std::clamp(GetParameterController(paramId).GetItemIndex() + 1, 1, kMaxFilters);
        if (value != filterCount) {
            filterCount = value;
            isDirty = true;
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
