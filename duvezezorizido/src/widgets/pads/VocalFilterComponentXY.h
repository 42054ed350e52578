#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A pin dragged inside the disc centred in the component over two parameters
// (X from the left, Y from the bottom, normalized); its distance from the
// centre shows as a ring. Message thread.
class VocalFilterComponentXY : public SmartComponent, public IViewControlled
{
public:
    static constexpr float kPinDiameter = 24.0f;
    static constexpr float kRingWidth = 2.0f;

    VocalFilterComponentXY(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds);
    ~VocalFilterComponentXY() override;

    // Binds the "param" entries (X, then Y). Throws CException.
    static std::unique_ptr<VocalFilterComponentXY> Create(const xml_tools::Node* node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    // Follows the parameters only while showing.
    void UpdateViewFromModel(int32_t paramId) override;
    void visibilityChanged() override;
    void UpdateChildrenBounds() override;
    // The own parameters, then those of every parameter-bound child.
    void ResetToDefaults(bool update) override;
    void PaintDrawables(juce::Graphics& g) override;
    // Moves a pin left at the exact centre off it, unless a preset is loading.
    void InitCurrentXY();

    float GetX() const { return x; }
    float GetY() const { return y; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    float ReadParam(size_t index, float fallback);
    void WriteParam(size_t index, float value);
    float SizeScale() const;

    std::vector<int32_t> paramIds;
    float x = 0.5f;
    float y = 0.5f;
    bool dragging = false;
    int layoutHeight = 0;
};

} // namespace Vellmar::DuveZezorizIdo
