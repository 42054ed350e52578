/*
 * Test support that builds composed sliders from XML and lets a test follow what they do, without
 * a real host or real drawing. The fixture hands its fake parameters to the slider through the
 * shared context; controllers made during the build read and write those parameters by reference,
 * and the view appends each drawing or repaint request to a list. Tests set values through the
 * fixture, then look at the parameter counters and the recorded calls. Sliders refer to the
 * fixture's parameters, so they have to be destroyed before it.
 */
#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::featuretest {

// The state of one fake parameter, shared by every controller made for it.
struct FakeParameter
{
    float value = 0.0f;
    float defaultValue = 0.0f;
    std::vector<std::string> items;
    bool isData = false;
    std::string data;
    std::string name;
    std::string valueText;
    int beginEdits = 0;
    int endEdits = 0;
    // Holds the values set through a controller, in order; a value the fixture's Change stores is
    // not added.
    std::vector<float> writes;
    // The range the controller reports; none when unset.
    std::optional<MappingTools::RangedPotardMapping> mapping;
};

// Parameters by id; a controller of an id not yet known creates it.
struct FakeParameters : DeclarativeUI::IParameterControllerGenerator
{
    struct Controller : DeclarativeUI::IParameterController
    {
        Controller(FakeParameter& parameter, IViewControlled* view, int32_t id)
            : parameter(parameter), view(view), id(id)
        {
        }
        float GetValue() const override { return parameter.value; }
        const char* GetData(size_t& size) const override
        {
            // The flag decides, not the content: text stored in a parameter that is not marked as
            // data still reads as null with size 0.
            if (!parameter.isData) {
                size = 0;
                return nullptr;
            }
            size = parameter.data.size();
            return parameter.data.data();
        }
        const std::vector<std::string>& GetTextArray() const override { return parameter.items; }
        float GetDefaultValue() const override { return parameter.defaultValue; }
        const std::string& GetName() const override { return parameter.name; }
        std::string GetValueText() const override { return parameter.valueText; }
        bool IsDataParameter() const override { return parameter.isData; }
        const MappingTools::RangedPotardMapping* GetMapping() const override
        {
            // Points into the parameter's own optional, so resetting or replacing the mapping
            // affects a pointer obtained earlier.
            return parameter.mapping ? &*parameter.mapping : nullptr;
        }
        int32_t GetDataSize() const override { return static_cast<int32_t>(parameter.data.size()); }
        bool BeginEdit() override
        {
            ++parameter.beginEdits;
            return true;
        }
        bool EndEdit() override
        {
            ++parameter.endEdits;
            return true;
        }
        bool SetValue(float value, bool update) override
        {
            // Stored before the view is updated, so that a view reading back through its
            // controller gets the new value.
            parameter.value = value;
            parameter.writes.push_back(value);
            if (update && view)
                view->UpdateViewFromModel(id);
            return true;
        }
        // Refers to an entry of the map below, whose entries keep their address when further ids
        // are added.
        FakeParameter& parameter;
        IViewControlled* view;
        int32_t id;
    };

    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        FakeParameter& parameter = parameters[id];
        // A name the test gave beforehand is kept; otherwise id 2 becomes "P2".
        if (parameter.name.empty())
            parameter.name = "P" + std::to_string(id);
        return std::make_unique<Controller>(parameter, view, id);
    }

    std::map<int32_t, FakeParameter> parameters;
};

// A plain slider view that records what the features ask it to draw and
// repaint.
struct RecordingView : ISlider
{
    // One recorded request. The meaning of a and b depends on the kind: start and extent for a
    // span, start and end for a region, and the value in a alone for a marker.
    struct Call
    {
        std::string what;
        float a = 0.0f;
        float b = 0.0f;
        juce::Colour colour;
        bool flag = false;
        SliderRegion region;
        int32_t paramId = -1; // of a marker
    };

    RecordingView(const std::string& name, const ISliderAttribute& attributes,
                  DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids)
        : ISlider(name, attributes, generator, ids)
    {
    }
    bool IsBipolar() const override { return bipolar; }
    void PaintValueSpan(juce::Graphics&, float start, float extent, juce::Colour colour, juce::Colour,
                        bool flag) override
    {
        // Of the two colours only the first is recorded, here and for markers and regions.
        calls.push_back({"span", start, extent, colour, flag, {}});
    }
    void PaintValueMarker(juce::Graphics&, float value, juce::Colour colour, juce::Colour, int32_t paramId) override
    {
        calls.push_back({"marker", value, 0.0f, colour, false, {}, paramId});
    }
    void PaintRegion(juce::Graphics&, const SliderRegion& region, juce::Colour colour, juce::Colour,
                     int32_t paramId) override
    {
        calls.push_back({"region", region.start, region.end, colour, false, region, paramId});
    }
    void RepaintValueArea(float a, float b) override { calls.push_back({"repaint", a, b, {}, false, {}}); }
    void RepaintValueSpanArea(const SliderRegion& a, const SliderRegion& b) override
    {
        // Both starts go into a and b, but only the second region is kept whole; the end of the
        // first can't be checked from the record.
        calls.push_back({"repaint-span", a.start, b.start, {}, false, b});
    }
    bool IsPointerInValueZone() const override { return pointerInValueZone; }

    std::vector<Call> calls;
    bool bipolar = false;
    bool pointerInValueZone = false;
};

// Builds composed sliders of the recording view from XML, bound to fake
// parameters (ids are the "param" texts read as numbers).
struct SliderFixture
{
    // The shared context keeps the address of this fixture's own member, so a copied fixture would
    // still point at the parameters of the one it came from.
    SliderFixture() { shared.parameterControllerGenerator = &parameters; }

    template <typename... Features>
    using Slider = SliderComposer<RecordingView, FeatureSet<Features...>>;

    template <typename... Features>
    std::unique_ptr<Slider<Features...>> Build(const std::string& xml, const std::string& type = "test")
    {
        // The fixture keeps each parsed document, so the node given to the build stays valid after
        // this function returns. Holding them by pointer means that a growing list doesn't move
        // them.
        documents.push_back(xml_tools::CreateDocumentFromString(xml, false));
        SliderBuildContext context;
        context.node = documents.back()->root;
        context.name = "Knob";
        context.shared = &shared;
        std::unique_ptr<ISlider> built = Slider<Features...>::Create(context, type);
        // Gives null when nothing was created or the result is of another type; the created
        // slider, if there is one, is then deleted by its first owner on return.
        auto* composed = dynamic_cast<Slider<Features...>*>(built.get());
        if (!composed)
            return nullptr;
        // Ownership is given up only after the cast has succeeded, and the same object is taken
        // over on the next line, so it is deleted once.
        built.release();
        std::unique_ptr<Slider<Features...>> slider(composed);
        // A fixed size of 20 by 100 gives pointer positions a known meaning, such as y = 50 for
        // the middle of the height.
        slider->setBounds(0, 0, 20, 100);
        return slider;
    }
    // The message of the CException the build throws (its "(<source>:<line>)"
    // into thrownSource); empty when none.
    template <typename... Features>
    std::string BuildError(const std::string& xml)
    {
        // Cleared first, so that a build that succeeds doesn't leave the source of an earlier
        // error behind.
        thrownSource.clear();
        try {
            // The slider is dropped at once, as only the error matters here. Exceptions of other
            // types pass on to the test.
            Build<Features...>(xml);
        } catch (const CException& error) {
            thrownSource = testsupport::SourceOf(error);
            return testsupport::MessageOf(error);
        }
        return {};
    }
    // Sets a parameter as the host does: the value, then the binding's update.
    void Change(ISlider& slider, int32_t id, float value)
    {
        // Written past the controller, so the edit counters stay as they are and a test can count
        // just the slider's own edits. An unknown id is created here, without a name.
        parameters.parameters[id].value = value;
        slider.UpdateViewFromModel(id);
    }
    void ChangeData(ISlider& slider, int32_t id, const std::string& data)
    {
        // Leaves the data flag alone; a test has to set it for controllers to hand out this text.
        parameters.parameters[id].data = data;
        slider.UpdateViewFromModel(id);
    }

    // Declared before the shared context that points to it, and so destroyed after it.
    FakeParameters parameters;
    DeclarativeUI::SShared shared;
    std::vector<std::unique_ptr<xml_tools::XmlDocument>> documents;
    // "(<source>:<line>)" of the last CException BuildError caught; empty when none.
    std::string thrownSource;
};

// A mouse event on the component with the modifiers (JUCE ModifierKeys flags).
inline juce::MouseEvent EventAt(juce::Component& component, juce::Point<float> at, int modifiers = 0)
{
    // The press position equals the current one and the event is marked as not dragged, so it
    // stands for a single click or a hover with no distance covered.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(modifiers), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

} // namespace Vellmar::DuveZezorizIdo::featuretest
