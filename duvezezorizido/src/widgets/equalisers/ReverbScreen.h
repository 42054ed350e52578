#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A room in perspective ("reverb-screen"): its size follows the first
// parameter (half the widget at 0, all of it at 1) and the opacity of its
// fill the second. No interaction; the widget's own drawables are not
// painted. With fewer than two parameters the missing values stay 0.
// Message thread.
class ReverbScreen : public SmartComponent, public IViewControlled
{
public:
    ReverbScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, uint32_t colour);

    // "param" attributes and "color" (node, then its predefined style;
    // default opaque grey).
    static std::unique_ptr<ReverbScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;

    // The room's outline: front face, back wall and the four edges joining
    // their corners, for a widget of that size.
    juce::Path RoomPath(int width, int height) const;
    // The fill's alpha: fillValue * 0.5 as a byte, 0 at or below 0.
    uint8_t FillAlpha() const;

    float roomValue = 0.0f;
    float fillValue = 0.0f;
    uint32_t colour = 0xFF808080u;

private:
    void ReadValues();
};

} // namespace Vellmar::DuveZezorizIdo
