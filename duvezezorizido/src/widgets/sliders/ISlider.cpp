#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "duvezezorizido/src/widgets/sliders/SliderAttributeTable.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>

namespace Vellmar::DuveZezorizIdo {

ISlider::ISlider(const std::string& name, const ISliderAttribute& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), ISliderAttribute(attributes)
{
    if (!customMappingDeclared)
        mapping = GetParamMapping(kSliderMainParamId);
    if (HasController()) {
        dragStartValue = GetDisplayedValue(kSliderMainParamId);
        precisionOffset = mapping.PrecisionDifference(mapping.NormalizedToValue(dragStartValue));
    }
    if (mappingPrecision != -1) {
        mapping.precision = mappingPrecision;
        mapping.finePrecision = mappingFinePrecision != -1 ? mappingFinePrecision : mappingPrecision;
    }
    if (automaticResetMs != -1)
        resetTimer.durationMs = automaticResetMs;
}

ISlider::~ISlider()
{
    valueScaledChanged.reset();
    mouseWheelMoveSignal.reset();
    hoverTimer.stopTimer();
    resetTimer.stopTimer();
}

// ---- Signals and slots ----

bool ISlider::CreateSignal(const std::string& name)
{
    // The component base asks its view binding (this object) again.
    if (creatingNamed)
        return IViewControlled::CreateSignal(name);
    if (name == "ValueScaledChanged") {
        valueScaledChanged = std::make_unique<DeclarativeUI::Signal<void(double, double)>>();
        RegisterSignal(name, valueScaledChanged.get());
        return true;
    }
    if (name == "MouseWheelMove") {
        mouseWheelMoveSignal = std::make_unique<DeclarativeUI::Signal<void(int)>>();
        RegisterSignal(name, mouseWheelMoveSignal.get());
        return true;
    }
    const juce::ScopedValueSetter<bool> guard(creatingNamed, true);
    return SmartComponent::CreateSignal(name);
}

bool ISlider::CreateSlot(const std::string& name)
{
    if (creatingNamed)
        return IViewControlled::CreateSlot(name);
    if (name == "SetParamIdxToPaint") {
        RegisterSlot(name, std::function<void(int)>([this](int index) { SetMainParamId(index); }));
        return true;
    }
    if (name == "DisableWheel") {
        RegisterSlot(name, std::function<void(int)>([this](int disable) {
                         useWheel = disable < 1;
                         wheelPosition = 0.0f;
                         if (useWheel)
                             dragParamId = -1;
                     }));
        return true;
    }
    if (name == "SetSliderTooltip") {
        RegisterSlot(name, std::function<void(const std::string&)>(
                               [this](const std::string& text) { standardTooltipText = text; }));
        return true;
    }
    if (name == "Reverse") {
        RegisterSlot(name, std::function<void(int)>([this](int on) { reverse = on > 0; }));
        return true;
    }
    const juce::ScopedValueSetter<bool> guard(creatingNamed, true);
    return SmartComponent::CreateSlot(name);
}

// ---- Attribute descriptors ----

const AttributesDescription& ISlider::DescribeAttributes() const
{
    // The shared table and the slider's own attributes, with the steps that
    // ReadFromXml runs before the slider exists.
    static const AttributesDescription description = [this] {
        AttributesDescription list = SmartComponent::DescribeAttributes();
        list.className = "slider";
        DeclareSliderAttributes(list);
        return list;
    }();
    return description;
}

// ---- Build passes and painting ----

void ISlider::UpdateAfterChildrenLoading()
{
    if (HasController())
        UpdateViewFromModel(GetShownParamId());
    initialHeight = getHeight();
}

void ISlider::PaintDrawables(juce::Graphics&) {}

// ---- View services of the plain slider ----

void ISlider::SetMainParamId(int32_t index)
{
    // An index outside the list would leave the slider showing nothing.
    if (index < 0 || static_cast<size_t>(index) >= GetEntries().size()) {
        CLog::Log("gui", 4, "ISlider ", GetComponentName(), ": no parameter at index ", index, " (size:",
                  GetEntries().size(), ")");
        return;
    }
    paramIdxToPaint = index;
    UpdateViewFromModel(GetParamIdFromIdx(index));
}

juce::Rectangle<float> ISlider::GetValueRect(float value, float thickness) const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (IsHorizontal())
        return {(width - thickness) * value, 0.0f, thickness, height};
    return {0.0f, (height - thickness) * (1.0f - value), width, thickness};
}

void ISlider::PaintValueSpan(juce::Graphics&, float, float, juce::Colour, juce::Colour, bool) {}
void ISlider::PaintValueRange(juce::Graphics&, float, float, juce::Colour, juce::Colour, ValueRangeOptions) {}
void ISlider::PaintValueMarker(juce::Graphics&, float, juce::Colour, juce::Colour, int32_t) {}
void ISlider::RepaintValueArea(float, float)
{
    repaint();
}
void ISlider::RepaintValueSpanArea(const SliderRegion&, const SliderRegion&)
{
    repaint();
}
void ISlider::PaintRegion(juce::Graphics& g, const SliderRegion& region, juce::Colour colour,
                          juce::Colour overlayColour, int32_t paramId)
{
    PaintValueMarker(g, region.value, colour, overlayColour, paramId);
}
void ISlider::SetAttributes(const xml_tools::Node*, DeclarativeUI::SShared&) {}
bool ISlider::HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t&)
{
    return false;
}
bool ISlider::HandleWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&, int32_t&)
{
    return false;
}
float ISlider::GetSensitivityOverride(const juce::MouseEvent&, int32_t)
{
    return kNoSensitivityOverride;
}
DragValue ISlider::ComputeDragValue(float start, float delta, int32_t)
{
    return {start + delta, false};
}
bool ISlider::IsPointerInValueZone() const
{
    return isMouseOver(false);
}

} // namespace Vellmar::DuveZezorizIdo
