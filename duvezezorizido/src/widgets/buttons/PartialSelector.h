#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/comboboxes/SCList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ComponentFlasher;

// A row of numbered items ("partialselector") bound to a block of
// parameters: [0] the active item (discrete: k is item k-1, 0 none), then n
// selected flags, then optionally n switch-off flags and n exclusive flags.
// Each item shows its look (active, selected, hovered, normal or disabled)
// as an image or a colour, can blink, and reports it as a status number
// (3 active, 1 selected, 2 hovered, 0 otherwise) on
// "PartialSelect_ItemStatus". Message thread.
class PartialSelector : public SCList, public IViewControlled, private juce::Timer
{
public:
    static constexpr int kBlinkItems = 12;

    PartialSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds, bool usesImages, bool usesAlphas, int nbPartial);
    ~PartialSelector() override;

    // Throws CException "Partial Editor - Missing default image suffix" in
    // image mode without partial-default-img.
    static std::unique_ptr<PartialSelector> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e) override;

    // Writes the active item and the selected flags of the list's selection.
    void SetActivePartial(int item);
    // What item i shows in colour mode (colour) or image mode (suffix).
    struct Look
    {
        int status = 0;
        uint32_t colour = 0;
        std::string suffix;
    };
    // The look of item i from the parameters (not the alpha look of the
    // active item); -1 as status outside the items.
    Look LookOf(int i);
    // Recomputes the look of item i and emits its status.
    void UpdateItem(int i);
    void Blink(int item, int durationMs, int periodMs);
    void BlinkActive();
    int GetItemCount() const { return static_cast<int>(GetItems().size()); }
    bool IsBlinking() const { return isTimerRunning(); }
    // Runs one blink pass now.
    void BlinkStep() { timerCallback(); }

    std::vector<int32_t> paramIds;
    std::array<int, kBlinkItems> blinkRemaining{};
    int offBlockStart = 0;
    int exclusiveBlockStart = 0;
    Signal<void(int, int)> itemStatusSignal;
    Signal<void(int)> lastActiveSignal;
    bool flashPartial = false;
    std::unique_ptr<ComponentFlasher> flasher; // with flash-partial, once the items are loaded
    bool usesImages = false;
    bool usesAlphas = false;
    bool anyExclusive = false;
    int nbPartial = 12;
    uint32_t defaultColour = 0, hoverColour = 0, selectedColour = 0, activeColour = 0;
    std::vector<uint32_t> declaredForeground;
    std::vector<uint32_t> declaredBackground;
    std::string imagePath;
    std::string defaultSuffix, selectedSuffix, disabledSuffix, activeSuffix;

private:
    void timerCallback() override;
    // The normalized value of the id at the index; 0 when the list is too short.
    float ValueAt(size_t index);
    int ActiveIndex();
    void ShowImage(SmartComponent& item, int i, const std::string& suffix);
};

} // namespace Vellmar::DuveZezorizIdo
