#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/panels/CornerSizeConstraints.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// A handle in the parent's bottom-right corner that resizes the parent
// freely within limits: both sides, one of them, or keeping the aspect
// ratio. Message thread.
class ResizableCornerComponent : public SmartComponent, public ISmartComponentListener
{
public:
    // "mode", "resize-min-width", "resize-min-height", "resize-max-height"
    // from the node only. Throws the readers' CException.
    static std::unique_ptr<ResizableCornerComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                            DeclarativeUI::SShared& shared);

    explicit ResizableCornerComponent(const std::string& name);
    ~ResizableCornerComponent() override;

    // SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;

    // ISmartComponentListener: follows the parent's corner.
    void onSmartComponentResized(SmartComponent* widget) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    bool uniform = false;
    bool vertical = false;
    bool horizontal = false;
    // Unscaled pixels.
    int resizeMinWidth = 0;
    int resizeMinHeight = 0;
    int resizeMaxHeight = CornerSizeConstraints::kUnbounded;
    CornerSizeConstraints constraints;

private:
    SmartComponent* parent = nullptr; // non-owning
    juce::Rectangle<int> startBounds;
};

} // namespace Vellmar::DuveZezorizIdo
