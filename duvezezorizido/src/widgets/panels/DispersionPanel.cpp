/*
 * Builds a panel that edits one float per voice of the selected parameter, and moves all such
 * parameters to and from a text file. The constructor checks the parameter list and creates the
 * children into mBuilt; UpdateAfterChildrenLoading hands them to the child list, and
 * InitAfterAllGUILoaded then fills the sliders. A slider change goes out through
 * WriteCurrentValues, and a model change comes in through UpdateViewFromModel, with mUpdating
 * keeping the incoming path from writing back. Export and import work on the stored data directly,
 * not on the sliders.
 */
#include "duvezezorizido/src/widgets/panels/DispersionPanel.h"

#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/ParamIdList.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"
#include "duvezezorizido/src/widgets/meters/Led.h"
#include "duvezezorizido/src/widgets/panels/DispersionFile.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kDispersionPanelSource = "Vellmar::DuveZezorizIdo::DispersionPanel::DispersionPanel";
constexpr const char* kDispersionSelectionName = "Dispersion_ParameterSelection";
// The most voices a panel shows.
constexpr int32_t kDispersionMaxVoices = 4096;
constexpr uint32_t kDispersionBlack = 0xFF000000u;
constexpr uint32_t kDispersionWhite = 0xFFFFFFFFu;

std::optional<std::string> DispersionChooseWithJuce(bool save)
{
    juce::FileChooser chooser(save ? "Export" : "Import", juce::File(), "*");
    // The true makes JUCE ask before an existing file is overwritten. Both calls return only once
    // the dialog is closed.
    const bool chosen = save ? chooser.browseForFileToSave(true) : chooser.browseForFileToOpen();
    if (!chosen || chooser.getResult() == juce::File())
        return std::nullopt;
    return chooser.getResult().getFullPathName().toStdString();
}

} // namespace

// ---- DispersionSlider

DispersionSlider::DispersionSlider(const std::string& name, DispersionPanel& panel)
    : IUncontrolledSlider(name), mPanel(panel)
{
}

void DispersionSlider::SetValue(float value)
{
    // The member must be set before the write below, because WriteCurrentValues collects the
    // values through GetValue of every slider, this one included.
    mValue = value;
    SetText(FormatFixedC(static_cast<double>(value), 6));
    repaint();
    // While the panel loads its sliders one after another, a write here would store a mix of new
    // values and values of the previously shown parameter.
    if (!mPanel.IsUpdating())
        mPanel.WriteCurrentValues();
}

void DispersionSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    // Going through SetValue means the zero is also written to the model, not just shown.
    GuardCallback(*this, "mouseDoubleClick", [this] { SetValue(0.0f); });
}

// ---- DispersionPanel

DispersionPanel::DispersionPanel(const std::string& name, int32_t voiceCount, const std::vector<int32_t>& paramIds,
                                 DeclarativeUI::IParameterControllerGenerator* generator)
    : SmartComponent(name),
      IViewControlled(generator, paramIds, this),
      ISmartComponentListener(name + "_Listener"),
      mGenerator(generator),
      mParamIds(paramIds),
      mVoiceCount(std::max(voiceCount, 0))
{
    // mParamNames is filled in step with mParamIds, so one list position addresses both; export
    // and import rely on this. The first entry with the selection's name wins, and -1 stands for
    // not found yet.
    for (int32_t id : mParamIds) {
        mParamNames.push_back(GetParamName(id));
        if (mSelectionId < 0 && mParamNames.back() == kDispersionSelectionName)
            mSelectionId = id;
    }
    // The test for a negative id comes first, so IsParamDiscrete is not asked about the -1 of a
    // failed search.
    if (mSelectionId < 0 || !IsParamDiscrete(mSelectionId))
        throw CException("[DispersionPanel] Dispersion panel must define a discrete parameter named "
                         "Dispersion_ParameterSelection",
                         kDispersionPanelSource, __LINE__);
    mSelectableCount = GetParamNbValues(mSelectionId);
    // The selection plus one data parameter per item. With 2 items and 4 voices, plain is 3, and
    // lists of 3 or 7 ids are accepted while 4 ids are refused.
    const size_t plain = static_cast<size_t>(mSelectableCount) + 1;
    if (mParamIds.size() != plain && mParamIds.size() != plain + static_cast<size_t>(mVoiceCount))
        throw CException("[DispersionPanel] Dispersion panel must define as many parameter as the number of discrete "
                         "value of Dispersion_ParameterSelection + 1. It can also defines nb-voices extra parameters "
                         "for voice led feedbacks",
                         kDispersionPanelSource, __LINE__);
    chooseFile = DispersionChooseWithJuce;
    BuildCombobox();
    // With zero voices both accepted sizes are equal, so no LEDs are built.
    if (mParamIds.size() > plain)
        BuildLeds();
    BuildButtons();
    BuildSliders();
}

DispersionPanel::~DispersionPanel()
{
    // MakeButton registered the panel as listener, so it has to unregister while the buttons still
    // exist, before the children are deleted. If the children were never attached, the buttons are
    // still owned by mBuilt, which outlives this body.
    for (Button* button : {mResetButton, mExportButton, mImportButton})
        if (button)
            SmartComponent::RemoveListener(button, this);
    // Combo box, buttons, sliders, LEDs: the order they were attached in.
    DeleteAllSmartChildren();
}

std::unique_ptr<DispersionPanel> DispersionPanel::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    // A slider per voice: a count no GUI needs is refused.
    const int32_t voices = XMLUtils::GetAttributeWithMax<int32_t>("nb-voices", node, shared.GetStyleNode(node), 0,
                                                                  shared.numericConstants, kDispersionMaxVoices);
    return std::make_unique<DispersionPanel>(name, voices, ReadParamIdList(node, name, shared),
                                             shared.parameterControllerGenerator);
}

void DispersionPanel::BuildCombobox()
{
    // The combo box is bound to the selection id alone, while the panel itself is bound to the
    // whole list and so also hears about data changes.
    auto combobox = std::make_unique<Combobox>(GetComponentName() + "_ParameterSelection", mGenerator,
                                               std::vector<int32_t>{mSelectionId});
    combobox->setBounds(0, 0, 300, 75);
    combobox->SetFont(juce::Font(30.0f), true);
    combobox->SetTextColour(kDispersionWhite);
    // The raw pointer is taken before the move, which leaves the local unique_ptr empty. The other
    // builders do the same.
    mCombobox = combobox.get();
    mBuilt.push_back(std::move(combobox));
}

void DispersionPanel::BuildLeds()
{
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        // LED ids follow the selection and the data parameters. With 2 selectable parameters voice
        // 0 uses list position 3 and voice 3 position 6; the size check in the constructor keeps
        // this in range.
        const int32_t id = mParamIds[static_cast<size_t>(mSelectableCount + 1 + i)];
        auto led = std::make_unique<Led>(GetComponentName() + "_VoiceLed_" + std::to_string(i), mGenerator,
                                         id);
        // LED i shares its x with slider i: 320 for voice 0, 590 for voice 3.
        led->setBounds(320 + 90 * i, 120, 70, 70);
        led->SetBackgroundColour(kDispersionBlack);
        led->GetForeground().SetColour(0xFFFF0000u);
        mLeds.push_back(led.get());
        mBuilt.push_back(std::move(led));
    }
}

// The caller receives ownership, but the panel stays registered as the button's listener until its
// destructor.
std::unique_ptr<Button> DispersionPanel::MakeButton(const std::string& suffix, const std::string& text, int32_t x)
{
    auto button = std::make_unique<Button>(GetComponentName() + suffix, false);
    ButtonToggleAttributes toggle;
    toggle.textOn = text;
    toggle.textColourOn = kDispersionWhite;
    toggle.backgroundColourOn = kDispersionBlack;
    button->SetToggleAttributes(toggle);
    button->SetText(text);
    button->SetTextColour(kDispersionWhite);
    button->SetBackgroundColour(kDispersionBlack);
    button->setBounds(x, 120, 100, 70);
    SmartComponent::AddListener(button.get(), this);
    return button;
}

void DispersionPanel::BuildButtons()
{
    auto reset = MakeButton("_ResetButton", "RST", 0);
    auto exportButton = MakeButton("_ExportButton", "EXP", 100);
    auto importButton = MakeButton("_ImportButton", "IMP", 200);
    mResetButton = reset.get();
    mExportButton = exportButton.get();
    mImportButton = importButton.get();
    mBuilt.push_back(std::move(reset));
    mBuilt.push_back(std::move(exportButton));
    mBuilt.push_back(std::move(importButton));
}

void DispersionPanel::BuildSliders()
{
    // mSliders is filled in voice order. Loading and writing match slider j to float j of the
    // data, so this order must hold.
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        auto slider = std::make_unique<DispersionSlider>("Dispersion_Voice_" + std::to_string(i), *this);
        slider->setBounds(320 + 90 * i, 0, 70, 100);
        slider->orientation = 1;
        slider->bipolar = true;
        slider->colour = juce::Colour(0xFF555555u);
        slider->SetBackgroundColour(kDispersionBlack);
        slider->SetTextColour(kDispersionWhite);
        slider->SetFont(juce::Font(25.0f), true);
        slider->setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
        // Only the text is set here. SetValue would call WriteCurrentValues, as mUpdating is
        // false, and overwrite the stored data during construction.
        slider->SetText(FormatFixedC(0.0, 6));
        mSliders.push_back(slider.get());
        mBuilt.push_back(std::move(slider));
    }
}

void DispersionPanel::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Attached in the order they are destroyed: combo box, buttons, sliders, LEDs.
    auto attach = [this](SmartComponent* wanted) {
        // Moving a child out leaves a null slot in mBuilt, which later searches pass over. Nothing
        // is erased here, so the loop stays valid.
        for (auto& built : mBuilt)
            if (built.get() == wanted) {
                AddSmartChild(std::move(built));
                return;
            }
    };
    // The combo box and the buttons take what they do not set from the panel's drawables.
    mCombobox->SetParent(this);
    attach(mCombobox);
    for (Button* button : {mResetButton, mExportButton, mImportButton}) {
        button->SetParent(this);
        attach(button);
    }
    for (DispersionSlider* slider : mSliders)
        attach(slider);
    for (Led* led : mLeds)
        attach(led);
    // Every child has been moved out by now, so this drops only empty slots.
    mBuilt.clear();
}

void DispersionPanel::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    // The id passed does not matter, since UpdateViewFromModel ignores its argument and looks up
    // the selection itself.
    UpdateViewFromModel(mSelectionId);
}

// Asked afresh on each call and not cached, so a slider write goes to whatever is selected at that
// moment.
int32_t DispersionPanel::GetSelectedIndex() { return GetParameterController(mSelectionId).GetItemIndex(); }

std::vector<float> DispersionPanel::ReadValues(size_t index)
{
    std::vector<float> values;
    if (index >= mParamIds.size())
        return values;
    size_t size = 0;
    const char* data = GetParameterController(mParamIds[index]).GetData(size);
    if (!data)
        return values;
    // The division drops trailing bytes that do not fill a float: 10 bytes give 2 values.
    values.resize(size / sizeof(float));
    // The bytes are copied because a char pointer need not be aligned for float. The empty case is
    // skipped since data() of an empty vector may be null.
    if (!values.empty())
        std::memcpy(values.data(), data, values.size() * sizeof(float));
    return values;
}

void DispersionPanel::WriteValues(size_t index, const std::vector<float>& values)
{
    if (index >= mParamIds.size())
        return;
    std::string bytes(values.size() * sizeof(float), '\0');
    if (!values.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    // The true requests a notification, which can lead straight back into UpdateViewFromModel
    // before this call returns.
    SetParamDataById(mParamIds[index], bytes, true);
}

void DispersionPanel::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel", [this] {
        const int32_t selected = GetSelectedIndex();
        // With no valid selection the sliders keep what they show.
        if (selected < 0 || selected >= mSelectableCount)
            return;
        // List position 0 holds the selection, so item 0 maps to position 1 and item 1 to position
        // 2.
        const std::vector<float> values = ReadValues(static_cast<size_t>(selected) + 1);
        mUpdating = true;
        // Stops at the shorter of the two: extra floats are ignored, and sliders beyond the data
        // keep their previous values.
        for (size_t j = 0; j < values.size() && j < mSliders.size(); ++j)
            mSliders[j]->SetValue(values[j]);
        mUpdating = false;
    });
}

void DispersionPanel::WriteCurrentValues()
{
    const int32_t selected = GetSelectedIndex();
    // Without a valid selection a slider move changes only the slider and is not stored.
    if (selected < 0 || selected >= mSelectableCount)
        return;
    // The data parameter is replaced as one block, so all voices are sent even when a single one
    // changed.
    std::vector<float> values;
    for (DispersionSlider* slider : mSliders)
        values.push_back(slider->GetValue());
    WriteValues(static_cast<size_t>(selected) + 1, values);
}

void DispersionPanel::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == mResetButton) {
        // Each write stores the whole array.
        for (DispersionSlider* slider : mSliders)
            slider->SetValue(0.0f);
    } else if (widget == mExportButton) {
        ExportToFile();
    } else if (widget == mImportButton) {
        ImportFromFile();
    }
}

void DispersionPanel::ExportToFile()
{
    // Calling an empty std::function throws, so an unset chooser is treated like a cancelled
    // dialog.
    const std::optional<std::string> path = chooseFile ? chooseFile(true) : std::nullopt;
    if (!path)
        return;
    std::vector<DispersionValues> parameters;
    // Starts at 1 to leave out the selection, and uses k for both the name and the data.
    for (int32_t k = 1; k <= mSelectableCount; ++k)
        parameters.push_back({mParamNames[static_cast<size_t>(k)], ReadValues(static_cast<size_t>(k))});
    const juce::File file(juce::String::fromUTF8(path->c_str()));
    // The two false arguments give UTF-8 without a byte order mark, and "\n" keeps the line ends
    // the same on every platform.
    if (!file.replaceWithText(juce::String::fromUTF8(FormatDispersionText(parameters).c_str()), false, false, "\n"))
        CLog::Log("gui", 4, "[DispersionPanel] could not write ", *path);
}

void DispersionPanel::ImportFromFile()
{
    const std::optional<std::string> path = chooseFile ? chooseFile(false) : std::nullopt;
    if (!path)
        return;
    const juce::File file(juce::String::fromUTF8(path->c_str()));
    if (!file.existsAsFile()) {
        CLog::Log("gui", 4, "[DispersionPanel] could not read ", *path);
        return;
    }
    const std::string text = file.loadFileAsString().toStdString();
    // Lines are applied in file order. If a name occurs twice, the second line is laid over what
    // the first one stored, because the current values are read again for each line.
    for (const DispersionValues& line : ParseDispersionText(text)) {
        // Only the selectable parameters hold per-voice data.
        for (size_t index = 1; index <= static_cast<size_t>(mSelectableCount); ++index) {
            if (mParamNames[index] != line.name)
                continue;
            // The data holds one float per voice: the import never writes more.
            WriteValues(index, FitDispersionValues(line.values, ReadValues(index), static_cast<size_t>(mVoiceCount)));
            // If two parameters share a name, only the first takes the line.
            break;
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
