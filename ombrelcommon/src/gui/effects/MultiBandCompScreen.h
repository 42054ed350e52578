#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "basictools/math/mapping/RangedPotardMapping.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

// The three bands of a multiband compressor side by side ("multibandcompscreen"):
// each band's lower and upper threshold is a handle on a level scale, and the
// level grid beyond a handle is denser by the side's ratio. A drag on a handle
// moves its threshold (the band's two stay ordered), a drag beyond it its
// ratio; a double click resets the hovered parameter. Painted with 2-D
// graphics. A role without parameter is never read or written: its band is
// treated as on, its handle or ratio region is absent. Message thread.
class MultiBandCompScreen : public SmartComponent, public IViewControlledWithParamList
{
public:
    static constexpr size_t kBandCount = 3;
    static constexpr int32_t kLowOnOff = 12;
    static constexpr int32_t kHighOnOff = 13;
    static constexpr int32_t kMode = 14;
    static constexpr int32_t kNoRole = 12;

    // Throws the role binding's CException for a title that names no role.
    MultiBandCompScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);

    static std::unique_ptr<MultiBandCompScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
    // "low-below-thresh", "low-below-ratio", ... "high-above-ratio", then
    // "low-onoff", "high-onoff", "mode".
    static const std::vector<std::string>& RoleNames();

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;
    std::string GetValueText(int32_t paramId) override;
    void CollectParamInfo(std::vector<ParamTooltipInfo>& lines) override;
    // The hovered role's parameter alone (nothing while none is hovered).
    void CollectMainParamInfo(std::vector<ParamTooltipInfo>& lines) override;

    // Slot "SetAlphaColor": the leading hexadecimal number (as strtoul reads
    // base 16) as AARRGGBB; text without one or beyond 32 bits changes nothing.
    void SetAlphaColour(const std::string& text);
    static std::optional<uint32_t> ReadHexColour(const std::string& text);

    // Lines at every 10 units of the mapping's range over the area, or one
    // blended fill when they would be closer than their thickness t.
    void DrawLevelGrid(juce::Graphics& g, const MappingTools::RangedPotardMapping& mapping,
                       juce::Rectangle<float> area, float t);

    // Handle of band b, side s (0 lower, 1 upper); empty when hidden.
    const juce::Rectangle<float>& Handle(size_t band, size_t side) const { return handles[band][side]; }
    int32_t HoveredRole() const { return hoveredRole; }

    MappingTools::RangedPotardMapping aboveRatioMapping;
    MappingTools::RangedPotardMapping belowRatioMapping;
    MappingTools::RangedPotardMapping thresholdMapping;
    MappingTools::RangedPotardMapping displayMapping;
    uint32_t alphaColour = 0x00FFFFFFu; // not set: the fg colour

private:
    bool Bound(int32_t role) const;
    // Normalized value of a bound role; nullopt when unbound.
    std::optional<float> Value(int32_t role);
    void Write(int32_t role, float value);
    // After a threshold write: the band's other threshold follows so that
    // lower <= upper.
    void KeepThresholdsOrdered(int32_t role, float value);
    bool BandOn(size_t band);
    bool ModeOn();
    void Layout();
    const MappingTools::RangedPotardMapping& RatioMapping(size_t side) const;

    int32_t hoveredRole = kNoRole;
    std::array<std::array<juce::Rectangle<float>, 2>, kBandCount> handles{};
    juce::Point<int> pressPosition;
    float pressValue = 0.0f;
};

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
