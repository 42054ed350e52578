#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A round display of one parameter read as a position on a circle
// ("liveclock"): a needle at the newest position and a fading trail of pie
// segments over the last ones. Angles in radians, 0 up, clockwise. No mouse
// interaction, signals or slots. Message thread.
class LiveClock : public SmartComponent, public IViewControlled
{
public:
    static constexpr size_t kHistorySize = 16;
    static constexpr float kTurn = 6.2831855f;

    LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // Throws the parameter readers' CException.
    static std::unique_ptr<LiveClock> Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    // "liveclock": a plain component's attributes.
    const AttributesDescription& DescribeAttributes() const override;
    void PaintDrawables(juce::Graphics& g) override;
    // Pushes the new angle (the normalized value as a part of a turn).
    void UpdateViewFromModel(int32_t paramId) override;

    // Newest first.
    const std::deque<float>& GetHistory() const { return history; }

private:
    // At most kHistorySize angles; a step back shifts the older ones a turn
    // back, so the trail stays continuous across the end of the cycle.
    void PushAngle(float angle);

    std::deque<float> history;
};

} // namespace Vellmar::DuveZezorizIdo
