#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

// A two-parameter pad: its child "<name> Pin" marks (X, Y) of the parameters
// titled "XYPad X" and "XYPad Y" (normalized, Y = 1 at the top); clicks and
// drags move the pin and write both. An optional "XYPad Lock" parameter (not
// 0: locked) keeps the pin shown after the release. Message thread.
class XYPad : public SmartComponent, public IViewControlledWithParamList
{
public:
    enum Role
    {
        kX,
        kY,
        kLock
    };

    XYPad(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
          const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~XYPad() override;

    // Reads the titled "param" entries (at least X and Y), "force-lock"
    // (decimal integer, default 1) and "jump-to-mouse" (boolean, default
    // true). Throws CException.
    static std::unique_ptr<XYPad> Create(const xml_tools::Node* node, const std::string& name,
                                         DeclarativeUI::SShared& shared);
    // The shared widget attributes and the class's own, built on first use.
    const AttributesDescription& DescribeAttributes() const override;

    // Finds the pin (throws without one) and its optional hover overlay.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;
    // The drawables, with the X parameter's learn overlay over the pad.
    void PaintDrawables(juce::Graphics& g) override;
    // The pin's right edge, level with its middle.
    std::pair<int, int> GetPopupPosition() const override;

    // Normalized values of a pad point, each clamped to 0..1; a pad no larger
    // than the pin along an axis gives 0 there. Nothing without a pin.
    virtual void ComputeXY(float px, float py, float& x, float& y) const;
    void MoveTo(float px, float py);
    void UpdatePinPosition();
    bool IsOverPin(juce::Point<int> point) const;
    void SetHover(bool on);
    // Hides the pin unless force lock is on or the Lock parameter is not 0.
    void ClosePin();
    void SetForceLock(bool on);
    void SetJumpToMouse(bool on) { jumpToMouse = on; }

    bool IsHoveringPin() const { return hover; }
    SmartComponent* GetPin() const { return pin; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    bool HasLock() const { return paramList.size() > kLock && paramList[kLock] != -1; }
    bool IsLocked();
    DeclarativeUI::IParameterController* RoleController(Role role) const;
    float ReadRole(Role role, float fallback);

    bool jumpToMouse = true;
    SmartComponent* pin = nullptr;      // not owned
    SmartComponent* pinHover = nullptr; // not owned
    float x = 0.0f;
    float y = 0.0f;
    bool forceLock = true;
    bool dragFromPin = false;
    bool hover = false;
};

} // namespace Vellmar::DuveZezorizIdo
