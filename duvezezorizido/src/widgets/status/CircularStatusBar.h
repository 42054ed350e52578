#pragma once

#include "duvezezorizido/src/widgets/status/IStatusBar.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// An arc whose angle is the progress, clockwise from twelve o'clock; the
// text only while the progress is indeterminate. Message thread.
class CircularStatusBar : public IPollingStatusBar
{
public:
    explicit CircularStatusBar(const std::string& name);

    // "radius" and "thickness", required, node or style. Throws CException.
    void ReadStatusBarAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void PaintDrawables(juce::Graphics& g) override;

    float radius = 0.0f;    // unscaled pixels
    float thickness = 1.0f; // unscaled pixels
};

} // namespace Vellmar::DuveZezorizIdo
