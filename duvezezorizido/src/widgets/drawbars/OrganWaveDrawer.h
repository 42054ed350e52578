#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A row of drawbar sliders, one per parameter, each a frame of an image strip
// moving up and down with its value ("organ-wavedrawer"). Clicking and
// sweeping the mouse sets the slider nearest to the pointer to the pointer's
// height; Ctrl at the press keeps the drag on that slider, Shift with a
// double click resets them all. A drawer whose parameter count is not its
// slider count shows every slider at half height and ignores the mouse.
// Message thread.
class OrganWaveDrawer : public SmartComponent, public IViewControlled
{
public:
    OrganWaveDrawer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds, const std::string& imageName, int sliderCount);
    ~OrganWaveDrawer() override;

    // The node's parameter list (or its main parameter), "image" and
    // "nb-sliders" (both required). Throws CException.
    static std::unique_ptr<OrganWaveDrawer> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    bool IsUnbound() const { return unbound; }
    int GetSliderCount() const { return sliderCount; }
    // The slider child of index 0 .. count - 1; null before they are built.
    SmartComponent* GetSlider(int index) const;
    int GetSliderBaseX(int index) const;
    // The slider whose drawn place at the pointer's height is nearest to x.
    int SliderAtX(float x, float y) const;
    // Places the slider of that key for its value.
    void UpdateSliderPosition(int32_t key);

    // IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    struct Slider
    {
        int32_t key = 0;
        SmartComponent* child = nullptr; // owned by the smart children
        int baseX = 0;
    };

    void BuildSliders();
    // The slider a press or drag step writes: the locked one while Ctrl
    // holds it.
    int ChooseSlider(float x, float y);
    void WriteValue(int slider, float y);
    // Built with one parameter per slider, and at least one slider.
    bool TakesMouse() const { return built && !unbound && !sliderParams.empty(); }

    int sliderCount = 0;
    std::string imageName;
    std::vector<int32_t> sliderParams;
    bool unbound = false;
    bool built = false;
    int initialWidth = 0;
    std::vector<Slider> sliders;
    int lockedSlider = -1;
};

} // namespace Vellmar::DuveZezorizIdo
