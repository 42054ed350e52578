#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A container of one child that paints a soft drop shadow of the child's
// rectangle under it ("shadower"). Radius and offsets are read in design
// units and kept as fractions of the container's height once the child is
// loaded, so the shadow scales with the editor. With a button child and a
// toggle mode, the shadow follows the button's state (1: only while off,
// other non-zero: only while on). Message thread.
class Shadower : public SmartComponent, public ISmartComponentListener
{
public:
    explicit Shadower(const std::string& name);
    // A copy's settings: radius and offsets in pixels at its height.
    Shadower(const std::string& name, float radius, float offsetX, float offsetY, float alpha, bool clipShadow);

    // Reads the attributes from the node, falling back to its style node;
    // throws the readers' "too big" CException.
    static std::unique_ptr<Shadower> Create(const xml_tools::Node* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    // "shadower": the component's table plus "radius", "off-x", "off-y",
    // "alpha", "clip-shadow" and "toggle-mode".
    const AttributesDescription& DescribeAttributes() const override;
    // Throws "Shadower component <name> must have only one child." otherwise.
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;

    // ISmartComponentListener: the child's button state and showing state.
    void OnButtonStateChanged(SmartComponent* child) override;
    void onSmartComponentShowingChanged(SmartComponent* child, bool showing) override;

    // The child's visibility, under the toggle-mode rule for a button.
    void UpdateShadowVisibility(SmartComponent* child);
    bool IsShadowVisible() const { return shadowVisible; }
    // 0 at or below 0, 255 from 1, else the alpha times 255 rounded.
    static uint8_t ShadowAlpha(float alpha);

    float radius = 4.0f;  // design units, then a fraction of the height
    float offsetX = 2.0f; // likewise
    float offsetY = 2.0f; // likewise
    float alpha = 0.4f;
    bool clipShadow = false;
    int toggleMode = 1;

private:
    bool shadowVisible = true;
};

} // namespace Vellmar::DuveZezorizIdo
