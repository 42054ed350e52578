#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A multi-point envelope editor bound to 2 x points + 1 parameters: entry 2j
// the x and entry 2j + 1 the y of point j, then the final one, whose item
// index is the number of segments in use (0: the response is unshaped). It
// draws the response curve in its foreground colour over its background;
// editing the points is not built here. Message thread.
class BasicMultiPointEnvelopEditor : public SmartComponent, public IViewControlled
{
public:
    BasicMultiPointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds);
    ~BasicMultiPointEnvelopEditor() override;

    // The "multisegment" tag: the "param" entries. Throws CException.
    static std::unique_ptr<BasicMultiPointEnvelopEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared);

    // Room for count bound entries: new ones start unbound (-1); fewer drops the last.
    void SetParamCount(size_t count);
    // Every bound entry gets a new controller from the generator; then the view
    // shows the parameters again.
    void RecreateParameterControllers();

    // The curve's points, x and y normalized (0..1, y upwards): the points of
    // the segments in use, or the diagonal when none is (or none is bound).
    std::vector<juce::Point<float>> GetCurvePoints() const;

    void UpdateViewFromModel(int32_t paramId) override;

    // ---- SmartComponent
    // Background and border, then the curve stroked in the foreground colour
    // (which a plain component would fill its outline with).
    void PaintDrawables(juce::Graphics& g) override;
};

} // namespace Vellmar::DuveZezorizIdo
