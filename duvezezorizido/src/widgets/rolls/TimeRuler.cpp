#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

TimeRuler::TimeRuler(const std::string& name) : SmartComponent(name) {}

std::unique_ptr<TimeRuler> TimeRuler::Create(const xml_tools::Node*, const std::string& name, DeclarativeUI::SShared&)
{
    return std::make_unique<TimeRuler>(name);
}

void TimeRuler::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    visibleWidth = getWidth();
}

void TimeRuler::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    visibleWidth = getWidth();
}

void TimeRuler::ScrollBy(int delta)
{
    const int lowest = std::min(visibleWidth - getWidth(), 0);
    setTopLeftPosition(std::clamp(getX() + delta, lowest, 0), getY());
    scrollPosition += delta;
}

} // namespace Vellmar::DuveZezorizIdo
