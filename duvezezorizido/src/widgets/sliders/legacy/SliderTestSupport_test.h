#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::slidertest {

// One parameter of the fake editor: its value and description, and a
// journal of what the views did to it.
struct Param
{
    float value = 0.0f;
    float defaultValue = 0.0f;
    bool resettable = true;
    std::vector<std::string> items; // empty: continuous
    std::unique_ptr<MappingTools::RangedPotardMapping> mapping;
    std::vector<float> writes;
    int beginEdits = 0;
    int endEdits = 0;
    bool claimsClicks = false;
    // The button flag of each press reported to the controller.
    std::vector<bool> rightButtonPresses;
};

struct Controller : DeclarativeUI::IParameterController
{
    Controller(Param& param, IViewControlled* view) : param(param), view(view) {}
    float GetValue() const override { return param.value; }
    const std::vector<std::string>& GetTextArray() const override { return param.items; }
    bool IsResetable() const override { return param.resettable; }
    float GetDefaultValue() const override { return param.defaultValue; }
    const MappingTools::RangedPotardMapping* GetMapping() const override { return param.mapping.get(); }
    bool BeginEdit() override { return ++param.beginEdits > 0; }
    bool EndEdit() override { return ++param.endEdits > 0; }
    bool HandleMouseDown(bool rightButton, int32_t) override
    {
        param.rightButtonPresses.push_back(rightButton);
        return param.claimsClicks;
    }
    bool SetValue(float value, bool update) override
    {
        param.value = value;
        param.writes.push_back(value);
        if (update && view)
            view->UpdateViewFromModel(-1);
        return true;
    }
    Param& param;
    IViewControlled* view;
};

// Parameters by id, made on first use.
struct Generator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<Controller>(params[id], view);
    }
    std::map<int32_t, Param> params;
};

// Components built from XML with the fake parameters and an image folder of
// their own; the root is 400 x 300.
struct SliderTree
{
    explicit SliderTree(const std::string& components) : tree(components)
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        VellmarImageManager::GetInstance().Clear();
    }
    ~SliderTree() { VellmarImageManager::GetInstance().Clear(); }
    std::string Build() { return tree.Build(); }
    template <typename T>
    T& As(const std::string& name)
    {
        return tree.As<T>(name);
    }
    Param& P(int32_t id) { return generator.params[id]; }

    // A PNG of one colour in the folder.
    void WritePng(const std::string& file, int width, int height, juce::Colour colour)
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        image.clear(image.getBounds(), colour);
        juce::FileOutputStream stream(juce::File(juce::String(images.folder.path + "/" + file)));
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    // A numbered strip: name "knob_4.png" stands for knob_41.png ... knob_44.png.
    void WriteStrip(const std::string& name, int frames, int width, int height, juce::Colour colour)
    {
        const std::string stem = name.substr(0, name.rfind('.'));
        for (int i = 1; i <= frames; ++i)
            WritePng(stem + std::to_string(i) + ".png", width, height, colour);
    }

    Generator generator;
    guitest::ResourcesFolder images;
    widgettest::Tree tree;
};

// A mouse event on the widget at a position, with modifiers; the press was
// at pressAt.
inline juce::MouseEvent Event(juce::Component& widget, juce::Point<float> at, juce::ModifierKeys mods = {},
                              std::optional<juce::Point<float>> pressAt = {}, int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, now, pressAt.value_or(at), now, clicks, false);
}

inline const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
inline const juce::ModifierKeys kRight(juce::ModifierKeys::rightButtonModifier);
inline const juce::ModifierKeys kCtrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
inline const juce::ModifierKeys kShift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

// The widget painted into an image of its size (transparent background).
inline juce::Image Render(SmartComponent& widget)
{
    juce::Image image(juce::Image::ARGB, std::max(1, widget.getWidth()), std::max(1, widget.getHeight()), true);
    juce::Graphics g(image);
    widget.PaintDrawables(g);
    return image;
}

} // namespace Vellmar::DuveZezorizIdo::slidertest
