#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/SliderPointer.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::slidertest {

// One fake parameter: its normalized value and description, and what the
// views did to it.
struct FakeParam
{
    float value = 0.0f;
    float defaultValue = 0.0f;
    bool resettable = true;
    std::vector<std::string> items; // discrete when not empty
    std::optional<MappingTools::RangedPotardMapping> mapping;
    int begins = 0;
    int ends = 0;
    std::vector<float> writes;
    std::string valueText = "text";
    // The button flag of each press reported to the controller.
    std::vector<bool> rightButtonPresses;
    // What the controller answers to a press: true as MIDI learn or the
    // map-assign mode answer for a parameter they select.
    bool pressSelects = false;
};

// The parameters of a test by id; a controller over one of them tells its
// view of every write made with update.
struct FakeParams
{
    FakeParam& operator[](int32_t id) { return params[id]; }
    std::map<int32_t, FakeParam> params;
};

class FakeController : public DeclarativeUI::IParameterController
{
public:
    FakeController(int32_t id, FakeParams& params, IViewControlled* view) : id(id), params(params), view(view) {}

    float GetValue() const override { return Param().value; }
    const std::vector<std::string>& GetTextArray() const override { return Param().items; }
    bool IsResetable() const override { return Param().resettable; }
    float GetDefaultValue() const override { return Param().defaultValue; }
    std::string GetValueText() const override { return Param().valueText; }
    const MappingTools::RangedPotardMapping* GetMapping() const override
    {
        return Param().mapping ? &*Param().mapping : nullptr;
    }
    bool BeginEdit() override
    {
        ++Param().begins;
        return true;
    }
    bool EndEdit() override
    {
        ++Param().ends;
        return true;
    }
    bool HandleMouseDown(bool rightButton, int32_t) override
    {
        Param().rightButtonPresses.push_back(rightButton);
        return Param().pressSelects;
    }
    bool SetValue(float value, bool update) override
    {
        Param().value = value;
        Param().writes.push_back(value);
        if (update && view)
            view->UpdateViewFromModel(id);
        return true;
    }

    FakeParam& Param() const { return params[id]; }

    int32_t id;
    FakeParams& params;
    IViewControlled* view;
};

class FakeGenerator : public DeclarativeUI::IParameterControllerGenerator
{
public:
    explicit FakeGenerator(FakeParams& params) : params(params) {}
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t paramId, SmartComponent*,
                                                                                   IViewControlled* view) override
    {
        return std::make_unique<FakeController>(paramId, params, view);
    }
    FakeParams& params;
};

// Records the pointer operations instead of moving the system pointer.
class RecordingPointer : public ISliderPointerControl
{
public:
    void EnableUnboundedMovement(const juce::MouseEvent&) override { ++enabled; }
    void RestorePointer(const juce::MouseEvent&, std::optional<juce::Point<int>> screenPoint) override
    {
        ++restored;
        target = screenPoint;
    }
    int enabled = 0;
    int restored = 0;
    std::optional<juce::Point<int>> target;
};

// A mouse event on the widget at a point (component coordinates), pressed at
// another, with modifiers.
inline juce::MouseEvent MouseAt(juce::Component& widget, juce::Point<float> at, juce::Point<float> pressedAt,
                                juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                juce::Time time = juce::Time(1000))
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &widget, &widget, time, pressedAt, time, 1, at != pressedAt);
}

// Press at one point, drag to the others, release at the last.
inline void Drag(juce::Component& widget, juce::Point<float> from, const std::vector<juce::Point<float>>& path,
                 juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    widget.mouseDown(MouseAt(widget, from, from, mods));
    for (const juce::Point<float>& point : path)
        widget.mouseDrag(MouseAt(widget, point, from, mods));
    widget.mouseUp(MouseAt(widget, path.empty() ? from : path.back(), from, mods));
}

inline juce::MouseWheelDetails Wheel(float deltaY, bool smooth = false)
{
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = smooth;
    wheel.isInertial = false;
    return wheel;
}

// A slider of the given kind over fake parameters, placed in a parent.
template <typename Slider>
struct Fixture
{
    explicit Fixture(const std::vector<int32_t>& ids = {1}, ISliderAttribute attributes = {},
                     juce::Rectangle<int> bounds = {0, 0, 20, 200})
    {
        for (int32_t id : ids)
            params[id];
        slider = std::make_unique<Slider>("Slider", attributes, &generator, ids);
        slider->pointerControl = &pointer;
        parent.setBounds(0, 0, 400, 400);
        parent.addAndMakeVisible(*slider);
        slider->setBounds(bounds);
    }
    ~Fixture() { parent.removeAllChildren(); }

    FakeParams params;
    FakeGenerator generator{params};
    RecordingPointer pointer;
    SmartComponent parent{"Parent"};
    std::unique_ptr<Slider> slider;
};

} // namespace Vellmar::DuveZezorizIdo::slidertest
