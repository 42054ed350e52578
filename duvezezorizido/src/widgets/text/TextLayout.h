#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A short rich text from the GUI XML ("text-layout"): runs with their own
// font, size and colour, "br" line breaks and the live value texts of the
// parameters that "param" elements name (bound in document order). It is laid
// out again after each resize and each change of those parameters. Message
// thread.
class TextLayout : public SmartComponent, public IViewControlled
{
public:
    // What a "font" element sets for its children; unset fields inherit.
    struct Style
    {
        std::optional<uint32_t> colour; // ARGB
        std::optional<juce::Font> font;
        std::optional<float> fontSize; // design units
    };
    // A literal text, or the index of a bound parameter.
    struct Run
    {
        std::string text;
        int32_t paramIndex = -1;
        Style style;
    };

    TextLayout(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& paramIds, std::vector<Run> runs);

    // Reads the runs of the "content" children. Throws "[TextLayout] found
    // unknown node <name> !", "[TextLayout] node <name> can't have child nodes
    // ! (Found <child>)" and the parameter lookup's error.
    static std::unique_ptr<TextLayout> Create(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);
    // The XML text as a run: a text with line feeds loses them and the
    // indentation after each; its leading spaces stay.
    static std::string NormalizeText(const std::string& text);

    // Switches the drawable's own text off, then lays out.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;

    void Rebuild();
    const std::vector<Run>& GetRuns() const { return runs; }
    const juce::TextLayout& GetLayout() const { return layout; }
    // The run's text now: the literal, or the parameter's string or value text.
    std::string RunText(const Run& run);

private:
    std::vector<Run> runs;
    juce::TextLayout layout;
};

} // namespace Vellmar::DuveZezorizIdo
