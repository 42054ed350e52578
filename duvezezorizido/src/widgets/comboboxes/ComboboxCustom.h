#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/ReferencePosition.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ButtonBase;

// A combobox whose choices are the buttons of a panel of the editor
// ("combobox-custom"): the panel named by "custom-comp" holds one button per
// item (<panel>_Item1, ... or <panel>_<item text>) and opens placed against
// the combobox or a reference container. Message thread.
class ComboboxCustom : public Combobox, public ISmartComponentListener, public ReferencePositionHandler
{
public:
    // Throws CException without "custom-comp", before the root has children,
    // or when the panel is not built yet or cannot be placed.
    static std::unique_ptr<ComboboxCustom> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~ComboboxCustom() override;

    void InitCustomComponent(SmartComponent* panel);
    std::string GetItemButtonName(int32_t index);
    void CollectItemButtons();
    void RefreshItemButtons();
    void OpenCustomComponent();
    void CloseCustomComponent();

    void UpdateViewFromModel(int32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    // "OpenCustomComp" (string), "OpenCustomCompVoid", "CloseCustomComp".
    bool CreateSlot(const std::string& name) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDoubleClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentShowingChanged(SmartComponent* widget, bool showing) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    bool IsOpen() const { return open; }
    SmartComponent* GetCustomComponent() const { return customComponent; }
    const std::vector<ButtonBase*>& GetItemButtons() const { return itemButtons; }

    std::string customComponentText;
    bool closeOnClick = true;
    bool closeOnDoubleClick = false;
    bool setItemText = false;
    bool itemUsesTextArray = false;

private:
    void StopListeningToButtons();
    // The item of a listened button; -1 for none.
    int32_t ItemOfButton(const SmartComponent* widget) const;
    void ChooseItem(int32_t index, bool close);

    SmartComponent* customComponent = nullptr;          // not owned
    ReferencePositionHandler* customHandler = nullptr;  // the panel, not owned
    bool open = false;
    std::vector<ButtonBase*> itemButtons;               // not owned, null where none
    ButtonBase* closeButton = nullptr;                  // not owned
};

} // namespace Vellmar::DuveZezorizIdo
