#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/sliders/IUncontrolledSlider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class Button;
class Combobox;
class DispersionPanel;
class Led;

// One voice's value of the panel's current parameter: shown with six decimals
// (FormatFixedC); a new value is written with the other voices' into the
// panel's current data parameter unless the panel is moving its sliders
// itself. A double click sets it to 0. Message thread.
class DispersionSlider : public IUncontrolledSlider
{
public:
    DispersionSlider(const std::string& name, DispersionPanel& panel);

    float GetValue() override { return mValue; }
    void SetValue(float value) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    DispersionPanel& mPanel;
    float mValue = 0.0f;
};

// Per-voice dispersion ("dispersion_panel"): a combo box picks one of P
// dispersable parameters ("Dispersion_ParameterSelection", list entry 0),
// V sliders edit its per-voice values (data parameter at list entry k + 1, V
// float32), buttons reset, export and import all of them as text, and
// optional LEDs (entries P + 1 ..) show each voice's activity. Builds its
// children itself at fixed positions. Message thread.
class DispersionPanel : public SmartComponent, public IViewControlled, public ISmartComponentListener
{
public:
    // The file of an export (save = true) or import; nothing when cancelled.
    using FileChooser = std::function<std::optional<std::string>(bool save)>;

    // Throws CException when the selection parameter is missing or not
    // discrete, or when the list has neither P + 1 nor P + 1 + V entries.
    DispersionPanel(const std::string& name, int32_t voiceCount, const std::vector<int32_t>& paramIds,
                    DeclarativeUI::IParameterControllerGenerator* generator);
    ~DispersionPanel() override;

    // "dispersion_panel": "param" (the list) and "nb-voices" (default 0).
    static std::unique_ptr<DispersionPanel> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    // Attaches the built children.
    void UpdateAfterChildrenLoading() override;
    // The sliders show the values the editor opens with.
    void InitAfterAllGUILoaded() override;
    // Any bound parameter: the sliders show the current parameter's floats.
    void UpdateViewFromModel(int32_t paramId) override;
    // ISmartComponentListener: the reset, export and import buttons.
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;

    void ExportToFile();
    void ImportFromFile();
    // The sliders' values into the current data parameter, with notification.
    void WriteCurrentValues();

    bool IsUpdating() const { return mUpdating; }
    int32_t GetVoiceCount() const { return mVoiceCount; }
    int32_t GetSelectableCount() const { return mSelectableCount; }
    // The selection's item index (the combo box shows it).
    int32_t GetSelectedIndex();
    Combobox* GetCombobox() const { return mCombobox; }
    Button* GetResetButton() const { return mResetButton; }
    Button* GetExportButton() const { return mExportButton; }
    Button* GetImportButton() const { return mImportButton; }
    const std::vector<DispersionSlider*>& GetSliders() const { return mSliders; }
    const std::vector<Led*>& GetLeds() const { return mLeds; }
    // The floats of the data parameter at list position index.
    std::vector<float> ReadValues(size_t index);

    // The dialogs ("Export" and "Import", pattern "*"); tests put their own in place.
    FileChooser chooseFile;

private:
    void BuildCombobox();
    void BuildLeds();
    void BuildButtons();
    void BuildSliders();
    std::unique_ptr<Button> MakeButton(const std::string& suffix, const std::string& text, int32_t x);
    void WriteValues(size_t index, const std::vector<float>& values);

    DeclarativeUI::IParameterControllerGenerator* mGenerator; // not owned
    std::vector<int32_t> mParamIds;
    std::vector<std::string> mParamNames;
    int32_t mVoiceCount = 0;
    int32_t mSelectableCount = 0;
    int32_t mSelectionId = -1;
    bool mUpdating = false;
    // Built in the constructor, handed to the child list once the XML children exist.
    std::vector<std::unique_ptr<SmartComponent>> mBuilt;
    Combobox* mCombobox = nullptr;
    Button* mResetButton = nullptr;
    Button* mExportButton = nullptr;
    Button* mImportButton = nullptr;
    std::vector<DispersionSlider*> mSliders;
    std::vector<Led*> mLeds;
};

} // namespace Vellmar::DuveZezorizIdo
