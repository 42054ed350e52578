#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One shelving or peaking band of an equaliser display, bound by title to up
// to five parameters: "Freq" and "Gain" (required), "Q", "Active" and
// "FreqControl" (the one a drag writes the frequency to; Freq when absent),
// and optionally "Mode": the band's filter mode, whose item i is drawn as
// the i-th type of the band's "mode-types" (an item without a type as no
// curve), so the display follows the filter the band plays. Not a
// component: it reports its changes to its owner. Message thread.
class Band : public IViewControlled
{
public:
    enum class Type
    {
        LowShelf = 0,
        HiShelf = 1,
        Peak = 2,
        // A mode the display has no drawing for: flat, 0 dB.
        None = 3
    };
    enum Role : size_t
    {
        kFreq,
        kGain,
        kQ,
        kActive,
        kFreqControl,
        kMode,
        kRoleCount
    };

    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnBandChanged(Band& band, unsigned index) = 0;
    };

    struct Options
    {
        bool defaultFrequencyMapping = false; // exponential (curvature 6), 20..20000 Hz
        bool defaultGainMapping = false;      // linear -15..+15 dB
        bool defaultQMapping = false;         // linear 0.1..2
        // The type drawn for each item of the Mode parameter.
        std::vector<Type> modeTypes;
    };

    // "LowShelf", "HiShelf" or "Peak"; throws "[MultiBandEQ] Unknown band
    // type : <text>." for any other text.
    static Type TypeOfText(const std::string& text);
    // "mode-types": comma-separated types, one per item of the Mode
    // parameter; "None" (or an empty entry after the first) is an item drawn
    // as no curve.
    static std::vector<Type> ModeTypesOfText(const std::string& text);

    // titles name the ids; unknown titles are ignored. Throws CException for
    // more than five parameters besides Mode or without Freq or Gain.
    Band(DeclarativeUI::IParameterControllerGenerator* generator, Type type, Owner* owner, unsigned index,
         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles, const Options& options);

    void UpdateViewFromModel(int32_t paramId) override;

    // Clamps both to their ranges and writes FreqControl and Gain (no
    // notification), then recomputes.
    void SetFrequencyAndGain(float frequencyHz, float gainDb);
    // Moves Q by a normalized offset; nothing when Q is unbound.
    void OffsetQ(float normalizedOffset);
    void ComputeResponse(bool notify);
    void SetFrequencies(const std::vector<float>& table);

    // Linear magnitude of a band of the type at f.
    static float Magnitude(Type type, float frequency, float gainDb, float q, float f);

    Type GetType() const { return type; }
    float GetFrequency() const { return frequency; }
    float GetGain() const { return gain; }
    float GetQ() const { return q; }
    bool IsActive() const { return active; }
    int32_t RoleId(Role role) const { return ids[role]; }
    const std::vector<float>& GetMagnitudes() const { return magnitudes; }

private:
    void Write(Role role, float normalized);

    Type type;
    Owner* owner; // may be null
    unsigned index;
    std::array<int32_t, kRoleCount> ids{-1, -1, -1, -1, -1, -1};
    std::vector<Type> modeTypes;
    MappingTools::RangedPotardMapping frequencyMapping;
    MappingTools::RangedPotardMapping gainMapping;
    MappingTools::RangedPotardMapping qMapping;
    float frequency = 1.0f;
    float gain = 0.0f;
    float q = 0.7f;
    bool active = true;
    std::vector<float> frequencies;
    std::vector<float> magnitudes;
};

// The combined response of its bands ("multibandeq"), from 10 Hz to 30 kHz
// over the width and -15..+15 dB over the height, with one point per band:
// a left drag writes the band's frequency and gain, a right drag or the
// wheel its Q, each drag one gesture. Its own optional parameters are
// "EditedBand" (the selected band) and "Scale" (vertical scale of the curve).
// Message thread.
class MultiBandEQ : public SmartComponent,
                    public IViewControlledWithParamList,
                    public DraggablePoint::Owner,
                    public Band::Owner
{
public:
    enum Role : size_t
    {
        kEditedBand,
        kScale,
        kRoleCount
    };

    MultiBandEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~MultiBandEQ() override;

    // Throws CException for a malformed band or an EditedBand whose value
    // count is not the band count.
    static std::unique_ptr<MultiBandEQ> Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    juce::Colour gridColour{0xFF000000u};
    juce::Colour alphaColour{0x00FFFFFFu}; // 0x00FFFFFF: the curve colour fills
    float lineThickness = 2.0f;
    float fillAlpha = 0.4f;

    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;

    // ---- DraggablePoint::Owner
    void OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int> centre,
                          const juce::MouseEvent& e) override;
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointMouseUp(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointDoubleClick(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    void OnPointWheel(DraggablePoint& point, int index, const juce::MouseEvent& e,
                      const juce::MouseWheelDetails& wheel) override;

    void OnBandChanged(Band& band, unsigned index) override;

    void AddBand(std::unique_ptr<Band> band);
    size_t BandCount() const { return bands.size(); }
    Band& GetBand(size_t i) { return *bands[i]; }
    DraggablePoint& Point(size_t i) { return *points[i]; }
    bool IsPointSelected(size_t i) const { return i < selected.size() && selected[i]; }

    const std::vector<float>& FrequencyTable() const { return frequencyTable; }
    // The curve's y per column (rows, y downwards) before the Scale.
    const std::vector<float>& Response() const { return response; }
    const std::vector<int>& MinorGridColumns() const { return minorGridColumns; }
    const std::vector<int>& DecadeGridColumns() const { return decadeGridColumns; }
    // The curve as painted, Scale applied; columns whose response is not
    // finite have no vertex, nor has a widget narrower than two pixels.
    std::vector<juce::Point<float>> CurveVertices() const;

    // 0 at or below 0, 255 at or above 1, else round(255 a), ties to even.
    static uint8_t AlphaByte(float amount);
    // A hexadecimal ARGB text read as an unsigned conversion to 32 bits:
    // blanks, a sign and a 0x prefix allowed, the rest after the digits
    // ignored, a minus negating modulo 2^32. Throws std::invalid_argument
    // "invalid stoul argument" without digits, std::out_of_range "stoul
    // argument out of range" beyond 32 bits.
    static uint32_t ColourOfText(const std::string& text);

private:
    void CombineBands();
    void PlaceBandPoint(size_t i);
    void RefreshSelection();
    float ScaleValue();
    // The gesture roles of the running drag on band i.
    void BeginGestures(size_t i, std::vector<Band::Role> roles);
    void EndGestures();

    std::vector<std::unique_ptr<Band>> bands;
    std::vector<std::unique_ptr<DraggablePoint>> points;
    std::vector<bool> selected;
    std::vector<float> frequencyTable;
    std::vector<float> response;
    std::vector<int> minorGridColumns;
    std::vector<int> decadeGridColumns;
    MappingTools::RangedPotardMapping displayGainMapping;
    float lastRightDragY = 0.0f;
    std::optional<size_t> gestureBand;
    std::vector<Band::Role> gestureRoles;
};

} // namespace Vellmar::DuveZezorizIdo
