#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/LocalPresetManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;

// "msegpresetbrowser": the factory presets of a local preset manager as a
// row of buttons (children NAME_Preset1, 2, ...), of which as many are shown
// as there are placeholders (NAME_Slot1, 2, ...), moved by NAME_ScrollLeft
// and NAME_ScrollRight "scroll-step" buttons at a time. Button k loads
// combined index k into the target the discrete parameter selects (item - 1,
// or the item with "index-at-zero"), as one undo step; signal "PresetLoaded"
// after a load and on its undo and redo. Message thread.
class MsegPresetBrowser : public SmartComponent,
                          public IViewControlled,
                          public ISmartComponentListener,
                          public LocalPresetManager::GuiHandler
{
public:
    static constexpr const char* kUndoName = "MSEG Envelope : Preset Load";

    static std::unique_ptr<MsegPresetBrowser> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    MsegPresetBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<int32_t>& paramIds);
    ~MsegPresetBrowser() override;

    // SmartComponent. Throws CException without a scroll button.
    void UpdateAfterChildrenLoading() override;
    // Throws CException without a manager, when the factory presets and the
    // buttons differ in number, or without "MessagePopup".
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // IViewControlled: the target follows the parameter; nothing reloads.
    void UpdateViewFromModel(int32_t paramId) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    void ScrollLeft();
    void ScrollRight();
    // Loads combined index k into the target; a failure shows the error.
    void LoadPresetButton(size_t k);
    void Layout();

    uint64_t GetOffset() const { return offset; }
    int64_t GetTarget() const { return target; }
    const std::vector<SmartComponent*>& GetSlots() const { return slotComponents; }
    const std::vector<SmartComponent*>& GetPresetButtons() const { return presetButtons; }
    SmartComponent* GetLeft() const { return left; }
    SmartComponent* GetRight() const { return right; }

    uint64_t scrollStep = 1;
    bool indexAtZero = false;

private:
    SmartComponent* DirectChild(const std::string& name) const;
    void Forget();

    std::vector<SmartComponent*> slotComponents; // not owned
    SmartComponent* left = nullptr;              // not owned
    SmartComponent* right = nullptr;             // not owned
    std::vector<SmartComponent*> presetButtons;  // not owned
    MessagePopup* messagePopup = nullptr;        // not owned
    DeclarativeUI::SShared* buildContext = nullptr; // for InitAfterAllGUILoaded, not owned
    uint64_t offset = 0;
    int64_t target = 0;
    DeclarativeUI::Signal<void()> presetLoaded;
};

} // namespace Vellmar::DuveZezorizIdo
