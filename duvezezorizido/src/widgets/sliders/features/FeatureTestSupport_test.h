#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <optional>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::featuretest {

// One parameter of the fake bank.
struct FakeParam
{
    float value = 0.0f;
    float defaultValue = 0.0f;
    bool resettable = true;
    std::vector<std::string> items;      // discrete when not empty
    std::string data;                    // a data parameter's bytes
    bool isData = false;
    MappingTools::RangedPotardMapping mapping;
    std::string name;
};

// Parameters by id shared by every controller of a test: a write stores the
// value (or bytes), is journaled as "<id>=<value>" and notifies the views
// bound to the id, as the editor's parameter manager does.
struct FakeBank
{
    FakeParam& operator[](int32_t id)
    {
        FakeParam& param = params[id];
        if (param.name.empty())
            param.name = "P" + std::to_string(id);
        return param;
    }
    // Sets the value as the host would and notifies the bound views.
    void HostSet(int32_t id, float value);
    void HostSetData(int32_t id, const std::string& bytes);
    void Notify(int32_t id);

    std::map<int32_t, FakeParam> params;
    std::vector<std::pair<int32_t, IViewControlled*>> views;
    std::vector<std::string> writes;  // "<id>=<value>" of the views' writes
    std::vector<std::string> edits;   // "begin <id>" / "end <id>"
    bool loadingPreset = false;
};

struct FakeController : DeclarativeUI::IParameterController
{
    FakeController(int32_t id, FakeBank& bank) : id(id), bank(bank) { bank[id]; }

    float GetValue() const override { return bank.params.at(id).value; }
    const char* GetData(size_t& size) const override
    {
        const FakeParam& param = bank.params.at(id);
        size = param.data.size();
        return param.isData ? param.data.data() : nullptr;
    }
    const std::vector<std::string>& GetTextArray() const override { return bank.params.at(id).items; }
    const std::string& GetName() const override { return bank.params.at(id).name; }
    bool IsResetable() const override { return bank.params.at(id).resettable; }
    float GetDefaultValue() const override { return bank.params.at(id).defaultValue; }
    const MappingTools::RangedPotardMapping* GetMapping() const override { return &bank.params.at(id).mapping; }
    bool IsDataParameter() const override { return bank.params.at(id).isData; }
    int32_t GetDataSize() const override { return static_cast<int32_t>(bank.params.at(id).data.size()); }
    bool IsLoading() const override { return bank.loadingPreset; }
    bool BeginEdit() override
    {
        bank.edits.push_back("begin " + std::to_string(id));
        return true;
    }
    bool EndEdit() override
    {
        bank.edits.push_back("end " + std::to_string(id));
        return true;
    }
    bool SetValue(float value, bool) override;
    bool SetData(const void* data, size_t size, bool) override;

    int32_t id;
    FakeBank& bank;
};

struct FakeGenerator : DeclarativeUI::IParameterControllerGenerator
{
    explicit FakeGenerator(FakeBank& bank) : bank(bank) {}
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        if (view)
            bank.views.emplace_back(id, view);
        return std::make_unique<FakeController>(id, bank);
    }
    FakeBank& bank;
};

inline void FakeBank::Notify(int32_t id)
{
    const auto bound = views;
    for (const auto& [boundId, view] : bound)
        if (boundId == id)
            view->UpdateViewFromModel(id);
}

inline void FakeBank::HostSet(int32_t id, float value)
{
    (*this)[id].value = value;
    Notify(id);
}

inline void FakeBank::HostSetData(int32_t id, const std::string& bytes)
{
    (*this)[id].data = bytes;
    Notify(id);
}

inline bool FakeController::SetValue(float value, bool)
{
    bank.writes.push_back(std::to_string(id) + "=" + std::to_string(value));
    bank.params.at(id).value = value;
    bank.Notify(id);
    return true;
}

inline bool FakeController::SetData(const void* data, size_t size, bool)
{
    bank.params.at(id).data.assign(static_cast<const char*>(data), size);
    bank.writes.push_back(std::to_string(id) + "=<" + std::to_string(size) + " bytes>");
    bank.Notify(id);
    return true;
}

// A records-nothing pointer control, so that drags never warp the pointer.
struct StillPointer : ISliderPointerControl
{
    void EnableUnboundedMovement(const juce::MouseEvent&) override {}
    void RestorePointer(const juce::MouseEvent&, std::optional<juce::Point<int>>) override {}
};

// A slider of the view composed with the features, built from one element
// whose parameter names are their ids ("param" and "multiple_params").
// The bank's parameters are set up before Build; the slider is 20 x 200
// (vertical) unless the test resizes it.
template <typename View, typename... Features>
struct ComposedSliderOn
{
    using Slider = SliderComposer<View, FeatureSet<Features...>>;

    ComposedSliderOn()
    {
        shared.parameterControllerGenerator = &generator;
        shared.getParamId = [](const std::string&, const std::string& name, bool&) {
            return static_cast<uint32_t>(std::stoul(name));
        };
    }

    // The message of the CException the build threw (without its source),
    // empty when it succeeded.
    std::string Build(const std::string& xml, const std::string& typeName = "test")
    {
        document = xml_tools::CreateDocumentFromString(xml, false);
        SliderBuildContext context;
        context.node = document->root;
        context.name = "s";
        context.shared = &shared;
        try {
            built = Slider::Create(context, typeName);
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        built->pointerControl = &pointer;
        built->setBounds(0, 0, 20, 200);
        return {};
    }
    Slider& operator*() { return static_cast<Slider&>(*built); }
    Slider* operator->() { return static_cast<Slider*>(built.get()); }
    template <typename Feature>
    Feature& Get()
    {
        return (**this).template GetFeature<Feature>();
    }

    FakeBank bank;
    FakeGenerator generator{bank};
    DeclarativeUI::SShared shared;
    StillPointer pointer;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISlider> built;
};

// The plain view (which draws nothing) composed with the features.
template <typename... Features>
using ComposedSlider = ComposedSliderOn<ISlider, Features...>;

// A mouse event on the component at a local point; dragged says the
// pointer moved since the press at down.
inline juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> at,
                                juce::ModifierKeys mods = juce::ModifierKeys(), bool dragged = false,
                                std::optional<juce::Point<float>> down = std::nullopt, int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &component, &component, now, down.value_or(at), now, clicks, dragged);
}

inline const juce::ModifierKeys kLeftButton{juce::ModifierKeys::leftButtonModifier};

// Press at y0, drag through each y, release at the last one (x = 10).
inline void DragVertically(juce::Component& slider, float y0, std::initializer_list<float> ys,
                           juce::ModifierKeys mods = kLeftButton)
{
    const juce::Point<float> down{10.0f, y0};
    slider.mouseDown(MouseAt(slider, down, mods));
    float last = y0;
    for (const float y : ys) {
        slider.mouseDrag(MouseAt(slider, {10.0f, y}, mods, true, down));
        last = y;
    }
    slider.mouseUp(MouseAt(slider, {10.0f, last}, mods, last != y0, down));
}

inline MappingTools::RangedPotardMapping Linear(float minimum, float maximum)
{
    return MappingTools::RangedPotardMapping(minimum, maximum, 1, 1.0f);
}

// Calls the slider's slot of that signature.
template <typename Signature, typename... Args>
void CallSlot(Slots& slots, const std::string& name, Args... args)
{
    const std::optional<std::function<Signature>> slot = slots.template GetSlotAs<Signature>(name);
    ASSERT_TRUE(slot.has_value()) << name;
    (*slot)(args...);
}

// The 8 bytes of a range (min, max).
inline std::string RegionBytes(float minimum, float maximum)
{
    const float bounds[2] = {minimum, maximum};
    return std::string(reinterpret_cast<const char*>(bounds), sizeof bounds);
}

} // namespace Vellmar::DuveZezorizIdo::featuretest
