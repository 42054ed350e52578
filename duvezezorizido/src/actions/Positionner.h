#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
class IParameterControllerGenerator;
} // namespace DeclarativeUI

class SmartComponent;

// One component of a layout: its top-left corner as fractions of the
// declared parent's size at build time, and whether it is shown.
struct PositionnerLayoutItem
{
    std::string componentName;
    SmartComponent* component = nullptr; // not owned; null once destroyed
    float x = 0.0f;
    float y = 0.0f;
    bool visible = true;
};

struct PositionnerLayout
{
    std::string name;
    std::vector<PositionnerLayoutItem> items; // document order
};

// The action "positionner": named layouts of a group of components, one of
// which is applied at a time through the slot "UseLayout" (int: the index
// into the "layouts" order). Building it sets the numeric constants "PW" and
// "PH" to the declared parent's size; they are left so for later nodes.
// Listens to the parent and forgets it when it goes; a destroyed layout
// component is forgotten as well. Message thread.
class Positionner : public ISmartComponentListener, public Slots
{
public:
    // Throws CException for every declaration error.
    static std::unique_ptr<Positionner> Create(const xml_tools::Node* node, const std::string& title,
                                               DeclarativeUI::SShared& shared);

    // Every name of the order must be a layout's (else CException); listens
    // to the parent when there is one.
    Positionner(const std::string& title, std::vector<PositionnerLayout> layouts,
                std::vector<std::string> layoutOrder, SmartComponent* parent);
    ~Positionner() override;

    // Applies the first layout named at that index of the order: each
    // component's visibility (which its listeners may refuse), then its
    // top-left corner at the fractions of its current JUCE parent's size,
    // truncated. An index out of range does nothing; a component without a
    // JUCE parent keeps its place, a destroyed one is passed over.
    void UseLayout(int32_t index);

    // "UseLayout", on first request.
    bool CreateSlot(const std::string& name) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    const std::vector<PositionnerLayout>& GetLayouts() const { return layouts; }
    const std::vector<std::string>& GetLayoutOrder() const { return layoutOrder; }
    SmartComponent* GetParent() const { return parent; }

protected:
    std::vector<PositionnerLayout> layouts;
    std::vector<std::string> layoutOrder;
    SmartComponent* parent; // not owned; null once it is destroyed
};

// The positionner bound to a discrete parameter with one item per entry of
// the layout order: the item index chooses the layout, applied again on
// every change of the parameter, after the GUI is loaded and whenever the
// parent is resized. It has no slot.
class PositionnerControlled : public Positionner, public IViewControlled
{
public:
    // Throws CException when the parameter is not discrete or its item count
    // is not the order's length.
    PositionnerControlled(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                          int32_t paramId, std::vector<PositionnerLayout> layouts,
                          std::vector<std::string> layoutOrder, SmartComponent* parent);

    void onSmartComponentResized(SmartComponent* component) override;
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;
    bool CreateSlot(const std::string& name) override;

private:
    void ApplyParameterLayout();
};

} // namespace Vellmar::DuveZezorizIdo
