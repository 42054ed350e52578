#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;

// The menu button of the sound-design tips ("highlightmenu"): its pop-up menu
// shows or hides the tips, enters or leaves the edit mode and, after a
// confirmation in the editor's "MessagePopup", emits "RemoveAll". While the
// mouse is over the watched component ("button") the hover preview is on.
// Parameters, by role: 0 "highlight-on", 1 "highlight-edit", 2
// "highlight-hover". Message thread.
class HighlightMenu : public Button, public IViewControlledWithParamList, public ISmartComponentListener
{
public:
    enum Item : int
    {
        kShowTips = 1,
        kEditTips = 2,
        kRemoveAll = 3,
    };
    // Runs the menu and answers the chosen item (0: dismissed).
    using MenuRunner = std::function<int(juce::PopupMenu&, const juce::PopupMenu::Options&)>;

    HighlightMenu(const std::string& name, bool toggle, std::string watchedName,
                  DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                  const std::vector<std::string>& titles);
    ~HighlightMenu() override;

    // Throws the readers' CException, the parameter list's and "Attribute
    // (button) required not defined".
    static std::unique_ptr<HighlightMenu> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // Resolves the watched component (when there is one) and the popup
    // (required).
    void InitAfterAllGUILoaded() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateViewFromModel(int32_t) override {}

    void ShowMenu();
    // The chosen item's action.
    void ApplyItem(int item);

    // ISmartComponentListener: the watched component.
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    SmartComponent* GetWatched() const { return watched; }
    const std::string& GetWatchedName() const { return watchedName; }

    // The pop-up menu's runner; JUCE's modal menu when empty.
    MenuRunner runMenu;

private:
    float Value(size_t role);
    void Write(size_t role, float value);
    void EmitDiscrete(int value);

    std::string watchedName;
    SmartComponent* watched = nullptr; // not owned
    MessagePopup* popup = nullptr;     // not owned
    DeclarativeUI::SShared* buildContext = nullptr; // for InitAfterAllGUILoaded, not owned
    DeclarativeUI::Signal<void()> removeAll;
};

} // namespace Vellmar::DuveZezorizIdo
