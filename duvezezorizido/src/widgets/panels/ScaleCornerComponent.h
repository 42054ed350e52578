#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/panels/CornerSizeConstraints.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IWindowResizer;
class UIBuilder;

// A handle in the parent's bottom-right corner that scales the whole GUI:
// while dragging, the parent keeps its aspect ratio and is drawn from a
// snapshot; on release the size snaps to the nearest declared resolution,
// which the builder then makes current. Message thread.
class ScaleCornerComponent : public SmartComponent, public ISmartComponentListener
{
public:
    // "resizers" (node only) and "min-scale" (node or style). Throws the
    // readers' CException.
    static std::unique_ptr<ScaleCornerComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                        UIBuilder& builder);

    ScaleCornerComponent(const std::string& name, UIBuilder* builder);
    ~ScaleCornerComponent() override;

    // The index of the resolution whose width over the loaded width is
    // nearest to parentWidth / fullWidth; ties go to the first; -1 for none.
    static int NearestResolution(const std::vector<int>& widths, float loadedWidth, float parentWidth,
                                 float fullWidth);

    // SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Registers with the parent, resolves the resizers and keeps the
    // parent's width as the loaded width; inert without a SmartComponent parent.
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;

    // ISmartComponentListener: follows the parent's corner.
    void onSmartComponentResized(SmartComponent* widget) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    float minimumScale = 0.25f;
    std::vector<std::string> resizerNames;
    std::vector<IWindowResizer*> resizers; // non-owning
    float loadedWidth = 0.0f;
    CornerSizeConstraints constraints;

private:
    SmartComponent* parent = nullptr; // non-owning
    UIBuilder* builder = nullptr;     // non-owning
    juce::Rectangle<float> startBounds;
};

} // namespace Vellmar::DuveZezorizIdo
