#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A ruler beside a slider: major graduations with value labels and optional
// minor ones, spaced in the value units of a mapping (a parameter's, or one
// declared on the node), crowded ones dropped by a minimum pixel distance;
// the last major marks the end of the scale. Binds no parameter, takes no
// mouse input. Message thread.
class GraduationComponent : public SmartComponent
{
public:
    enum class Style
    {
        BottomToTop = 0,
        TopToBottom = 1,
        LeftToRight = 2,
        RightToLeft = 3
    };
    struct Major
    {
        float position = 0.0f; // pixels along the axis
        float value = 0.0f;    // label value (mapped value x factor)
    };

    explicit GraduationComponent(const std::string& name);
    ~GraduationComponent() override;

    static std::unique_ptr<GraduationComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
    // The shared widget attributes and the class's own, built on first use.
    const AttributesDescription& DescribeAttributes() const override;

    // Runs the ruler's reading steps; they throw CException for "param"
    // with a mapping attribute, an unknown "style" and a zero step.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;

    // Computes the graduations for the current size and scale.
    void Layout();

    const std::vector<Major>& GetMajors() const { return majors; }
    const std::vector<float>& GetMinors() const { return minors; }
    const MappingTools::RangedPotardMapping& GetMapping() const { return mapping; }
    Style GetStyle() const { return style; }
    juce::Colour GetGraduationColour() const { return graduationColour; }

private:
    // The ruler's own entries and reading steps, appended to the table.
    static void DescribeOwnAttributes(AttributesDescription& description);
    // "param", or "mapping-type", "mapping-min" and "mapping-max".
    void ReadMapping(XmlAttributeReader& read);
    bool IsVertical() const { return style == Style::BottomToTop || style == Style::TopToBottom; }
    bool IsForward() const { return style == Style::TopToBottom || style == Style::LeftToRight; }
    void DrawGraduation(juce::Graphics& g, float position, float value, bool major) const;
    void PaintVertical(juce::Graphics& g) const;
    void PaintHorizontal(juce::Graphics& g) const;

    int padding = 0;
    MappingTools::RangedPotardMapping mapping;
    float graduationStep = 0.1f;
    std::optional<float> subGraduationStep;
    Style style = Style::BottomToTop;
    float factor = 1.0f;
    int minDistance = 15;
    int subMinDistance = 5;
    bool drawText = true;
    float lineWidth = 8.0f;
    float subLineWidth = 6.0f;
    float lineDistance = 4.0f;
    juce::Colour graduationColour;
    bool graduationColourGiven = false;
    std::vector<Major> majors;
    std::vector<float> minors;
};

} // namespace Vellmar::DuveZezorizIdo
