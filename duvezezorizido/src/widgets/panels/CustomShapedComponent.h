#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A decorative widget whose outline is the polygon of its "point" children
// ("custom-shaped-component"): a closed shape is filled and bordered like a
// widget's rectangle, an open one is drawn as a line with its end caps. The
// corners are rounded by "rounded-corners-size", generically or (with
// "cubic-rounded-corners") by cubic quarter curves. The shape stretches with
// the widget and is the outline its shadows and glows follow. Message thread.
class CustomShapedComponent : public SmartComponent
{
public:
    enum EndCap : int
    {
        kButt = 0,
        kSquare = 1,
        kRounded = 2,
    };

    // Throws CException for too few points or an unknown end cap.
    CustomShapedComponent(const std::string& name, std::vector<juce::Point<float>> vertices, bool closed);

    static std::unique_ptr<CustomShapedComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    const AttributesDescription& DescribeAttributes() const override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    DrawableShape GetOutlinePath() const override;
    DrawableShape GetBorderPath() const override;

    // The outline over the widget's size at load time, in fractions of it.
    void BuildUnitPath();
    // The unit path at the current size, rounded when asked.
    void RebuildCurrentPath();
    const juce::Path& GetCurrentPath() const { return mCurrentPath; }
    // The stroke of an open line: thickness, mitered joints, its end caps.
    juce::PathStrokeType LineStroke(float thickness) const;

    bool closed = true;
    bool cubic = false;
    int endCap = kButt;

private:
    float CornerRadius() const { return GetRoundedCornersSize(); }
    float BorderThickness() const;

    std::vector<juce::Point<float>> mVertices;
    juce::Path mUnitPath;
    juce::Path mCurrentPath;
};

} // namespace Vellmar::DuveZezorizIdo
