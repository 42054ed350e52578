/*
 * Keeps a row of note buttons, optional weight sliders, a mask parameter and an optional preset
 * selector in step. Create binds the parameters and reads the preset list, then
 * UpdateAfterChildrenLoading finds the children and starts listening to them. User edits go into
 * noteFlags and weights; note edits are then written to the mask parameter, whose change comes
 * back through UpdateViewFromModel to redraw the buttons. While a preset is selected the buttons
 * show that preset, and noteFlags goes on following the mask parameter unseen until the selector
 * leaves the preset.
 */
#include "duvezezorizido/src/widgets/rolls/Scales.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/ParamIdList.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

#include "basictools/CException.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Passed with the line number to the exceptions thrown here. The tests compare it literally, and
// it is not the path of this file.
constexpr const char* kScalesSource = "duvezezorizido/src/widgets/Scales";
// The selector value of a manual edit: its last value, "Custom".
constexpr float kScalesCustomSelectorValue = 1.0f;

// The description is shared by all pickers, so the step captures nothing and reaches its picker
// through the holder it is given. An absent attribute is passed on as empty text, which makes
// BuildScaleList fall back to the selector's own values.
AttributesDescription BuildScalesDescription(const Scales& any)
{
    AttributesDescription description = WidgetDescription(any, "scales");
    description.AddXmlStep(WidgetXmlOnlyStep(
        "scales-to-use", XmlForm::kText, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
            Scales& scales = static_cast<Scales&>(static_cast<SmartComponent&>(holder));
            scales.BuildScaleList(read.Has("scales-to-use") ? read.Text("scales-to-use") : std::string());
        }));
    return description;
}

// Empty pieces are dropped and spaces are kept: "Major,,Blues" gives two names, but "Major, Blues"
// gives " Blues", which is not a preset name.
std::vector<std::string> SplitScaleNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size()) {
        // Without a further comma, find returns npos. Capping it at the text's size makes the last
        // start pass the end; uncapped, comma + 1 would wrap to 0 and the loop would not end.
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            names.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

} // namespace

Scales::ParamList Scales::PrependScaleDataRole(const ParamList& list)
{
    ParamList copy = list;
    copy.roleNames.insert(copy.roleNames.begin(), kScaleDataRole);
    return copy;
}

// The role is prepended before the bases are built, because the parameter binding takes its role
// names in its constructor. The extra int only tells the two constructors apart.
Scales::Scales(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, const ParamList& list)
    : Scales(name, generator, PrependScaleDataRole(list), 0)
{
}

Scales::Scales(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const ParamList& bound, int)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, bound.roleNames, bound.paramIds, bound.titles),
      ISmartComponentListener(name + "_Listener")
{
    // paramList follows the order of the role names, not of the declarations, so index 0 is the
    // scale data and index 1 the selector. A negative id means the role is unbound.
    scaleDataId = paramList.empty() ? -1 : paramList[0];
    // With 4096 values, index and mask are the same number: masks 0 to 4095 each have a step of
    // their own.
    if (scaleDataId < 0 || GetParamNbValues(scaleDataId) != kScaleDataSteps)
        throw CException("[Scales] : ScaleData parameter has not a valid size.", kScalesSource, __LINE__);
    selectorId = paramList.size() > 1 ? paramList[1] : -1;
    noteFlags.fill(true);
    weights.fill(0);
}

Scales::~Scales() = default;

const AttributesDescription& Scales::DescribeAttributes() const
{
    static const AttributesDescription description = BuildScalesDescription(*this);
    return description;
}

std::unique_ptr<Scales> Scales::Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    Scales::ParamList list;
    // Only the selector role is named here, since the constructor adds the scale-data role in
    // front of it.
    list.roleNames = {kSelectorRole};
    const ParametersAttributes parameters(node, name, shared, "param");
    if (!parameters.paramTitles.empty() && parameters.paramTitles.size() == parameters.paramIds.size()) {
        list.titles = parameters.paramTitles;
        list.paramIds = parameters.paramIds;
    } else {
        // Untitled declarations keep their order: scale data, then the selector.
        const std::vector<std::string> roles = PrependScaleDataRole(list).roleNames;
        // For param="1,2", id 1 gets the title "user-scale-data" and id 2 "scale-selector".
        // Further ids are ignored.
        for (const int32_t id : ReadParamIdList(node, name, shared)) {
            if (list.paramIds.size() == roles.size())
                break;
            list.titles.push_back(roles[list.paramIds.size()]);
            list.paramIds.push_back(id);
        }
    }
    auto scales = std::make_unique<Scales>(name, shared.parameterControllerGenerator, list);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // Runs after construction because BuildScaleList needs selectorId to be set.
    scales->DescribeAttributes().ReadXml(*scales, read, kWidgetOwnSteps);
    return scales;
}

// The position in scaleList is compared directly with the selector's item index, so the names must
// come in the order of the selector's values. A selector of Major, Dorian, Blues, Custom yields
// three entries, which leaves index 3 without a preset and makes it the custom state. An unknown
// name throws after the earlier entries have been added.
void Scales::BuildScaleList(const std::string& scalesToUse)
{
    scaleList.clear();
    if (!HasSelector())
        return;
    std::vector<std::string> names = SplitScaleNames(scalesToUse);
    if (names.empty())
        for (const std::string& value : GetParamTextArray(selectorId))
            if (value != "Custom")
                names.push_back(value);
    for (const std::string& scaleName : names) {
        const ScaleEntry* entry = FindPresetScale(scaleName);
        if (!entry)
            throw CException("[Scales] : Scale " + scaleName + " does not exist", kScalesSource, __LINE__);
        scaleList.push_back(*entry);
    }
}

void Scales::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    for (size_t k = 0; k < buttons.size(); ++k) {
        const std::string buttonName = GetComponentName() + "_" + kScaleNoteNames[k];
        auto* button = dynamic_cast<ButtonBase*>(FindChildByName(buttonName, true));
        if (!button)
            throw CException("[Scales] : component " + buttonName + " is not a button.", kScalesSource, __LINE__);
        buttons[k] = button;
        SmartComponent::AddListener(button, this);
    }
    // Cleared first, so that a repeated call does not collect the same sliders twice and fail the
    // count below.
    weightSliders.clear();
    CollectWeightSliders(*this);
    if (!weightSliders.empty() && weightSliders.size() != weights.size())
        throw CException("[Scales] : if using weights, 12 weight sliders must be defined", kScalesSource, __LINE__);
    // Six values match the weights 0 to 5 that ScaleWeightFromSliderValue returns.
    for (SoftBar* slider : weightSliders) {
        const int32_t id = slider->GetShownParamId();
        if (!slider->IsParamDiscrete(id) || slider->GetParamNbValues(id) != kWeightSteps)
            throw CException("[Scales] : weights sliders must use a discrete parameter with " + std::to_string(kWeightSteps)
                                 + " values",
                             kScalesSource, __LINE__);
        SmartComponent::AddListener(slider, this);
    }
    // Loads noteFlags from the parameter now that there are buttons to show them on.
    UpdateViewFromModel(scaleDataId);
}

// Walks the tree depth first, a parent before its children. The order found is the pitch-class
// order: the first SoftBar weights C and the twelfth B, however deeply they are nested.
void Scales::CollectWeightSliders(const SmartComponent& parent)
{
    for (const ChildEntry& entry : parent.GetSmartChildren()) {
        if (!entry.child)
            continue;
        if (auto* slider = dynamic_cast<SoftBar*>(entry.child.get()))
            weightSliders.push_back(slider);
        CollectWeightSliders(*entry.child);
    }
}

// Returns -1 without a selector and also for any index past the end of scaleList, which is how the
// custom state is recognised.
int Scales::SelectedPreset()
{
    if (!HasSelector())
        return -1;
    const int32_t index = GetParameterController(selectorId).GetItemIndex();
    return index >= 0 && static_cast<size_t>(index) < scaleList.size() ? index : -1;
}

void Scales::ShowMaskOnButtons(uint16_t mask, bool includingC)
{
    // Slots are null until the children are bound, so empty ones are skipped.
    for (size_t k = includingC ? 0 : 1; k < buttons.size(); ++k)
        if (buttons[k])
            buttons[k]->SetToggleState(((mask >> k) & 1u) != 0);
}

void Scales::ShowFlagsOnButtons() { ShowMaskOnButtons(ScaleMaskFromFlags(noteFlags), true); }

void Scales::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [this, paramId] {
        if (paramId == scaleDataId) {
            // A negative index is raised to 0 before the bits are read. Index 129 is 128 + 1, so
            // it sets G (bit 7) and C (bit 0).
            const auto value = static_cast<uint32_t>(std::max(GetParameterController(scaleDataId).GetItemIndex(), 0));
            // C always belongs to the scale, whatever bit 0 says.
            noteFlags[0] = true;
            if (buttons[0])
                buttons[0]->SetToggleState(true);
            for (size_t k = 1; k < noteFlags.size(); ++k)
                noteFlags[k] = ((value >> k) & 1u) != 0;
            // With a preset selected only the flags follow the data, and the buttons keep the
            // preset's mask. C was switched on above, so it is left out here.
            if (SelectedPreset() < 0)
                ShowMaskOnButtons(ScaleMaskFromFlags(noteFlags), false);
        } else if (paramId == selectorId && HasSelector()) {
            const int preset = SelectedPreset();
            if (preset >= 0) {
                // A preset changes what the buttons and sliders show but leaves noteFlags and
                // weights alone, so they are still there to be shown by the custom branch.
                const ScaleEntry& entry = scaleList[static_cast<size_t>(preset)];
                ShowMaskOnButtons(entry.mask, true);
                for (size_t j = 0; j < weightSliders.size() && j < entry.weights.size(); ++j)
                    if (weightSliders[j])
                        weightSliders[j]->SetMainValue(ScaleWeightToSliderValue(entry.weights[j]));
            } else {
                // The weights here are already 0 to 5, so they are scaled by 0.2 directly, without
                // the subtraction ScaleWeightToSliderValue makes for table weights of 1 to 6.
                ShowFlagsOnButtons();
                // Reloaded unconditionally: no busy state of the parameter manager holds it back.
                for (size_t j = 0; j < weightSliders.size() && j < weights.size(); ++j)
                    if (weightSliders[j])
                        weightSliders[j]->SetMainValue(static_cast<float>(weights[j]) * 0.2f);
            }
        }
        repaint();
    });
}

void Scales::WriteScaleData()
{
    const uint16_t mask = ScaleMaskFromFlags(noteFlags);
    // 4095 is the highest index, so mask 0x091 is written as 145 / 4095 and read back as index
    // 145.
    SetParamValueById(scaleDataId, static_cast<double>(mask) / 4095.0, true);
}

int Scales::PitchClassOf(const SmartComponent* widget) const
{
    for (size_t k = 0; k < buttons.size(); ++k)
        if (widget && buttons[k] == widget)
            return static_cast<int>(k);
    return -1;
}

int Scales::WeightSliderIndexOf(const SmartComponent* widget) const
{
    for (size_t j = 0; j < weightSliders.size(); ++j)
        if (widget && weightSliders[j] == widget)
            return static_cast<int>(j);
    return -1;
}

// Stores the weight in the array only; no parameter is written here.
void Scales::ReadWeightFromSlider(size_t index)
{
    SoftBar* slider = weightSliders[index];
    if (!slider)
        return;
    // The displayed sense: 1 - value for a reversed slider.
    weights[index] = ScaleWeightFromSliderValue(slider->GetDisplayedValue(slider->GetShownParamId()));
}

void Scales::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    const int pitchClass = PitchClassOf(widget);
    const int sliderIndex = WeightSliderIndexOf(widget);
    if (pitchClass < 0 && sliderIndex < 0)
        return;
    // Without a selector the buttons already mirror noteFlags, so the one clicked flag is enough,
    // and a click on a weight slider changes nothing. With a selector the buttons may be showing a
    // preset that noteFlags does not hold, so the whole row is read back.
    if (!HasSelector()) {
        if (pitchClass < 0)
            return;
        noteFlags[static_cast<size_t>(pitchClass)] = buttons[static_cast<size_t>(pitchClass)]->GetToggleState();
        WriteScaleData();
        return;
    }
    // The flags and weights are taken before the selector moves, so that its
    // custom state shows them and not the ones before the click.
    for (size_t k = 0; k < buttons.size(); ++k)
        if (buttons[k])
            noteFlags[k] = buttons[k]->GetToggleState();
    for (size_t j = 0; j < weightSliders.size(); ++j)
        ReadWeightFromSlider(j);
    SetParamValueById(selectorId, kScalesCustomSelectorValue, true);
    // Written after the selector has moved: SelectedPreset is then -1, so the resulting data
    // change redraws the buttons from the new mask, with C back on if it was switched off.
    WriteScaleData();
}

void Scales::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e)
{
    // A slider drag keeps its weight up to date in either mode but does not move the selector;
    // that happens on the click.
    if (const int sliderIndex = WeightSliderIndexOf(widget); sliderIndex >= 0) {
        ReadWeightFromSlider(static_cast<size_t>(sliderIndex));
        return;
    }
    const int from = PitchClassOf(widget);
    if (from < 0 || HasSelector())
        return;
    // The note button under the pointer, by the buttons' areas within the picker.
    const juce::Point<int> at = e.getEventRelativeTo(this).getPosition();
    // Stays -1 while the pointer is between or outside the buttons. If areas overlap, the lowest
    // pitch class wins.
    int over = -1;
    for (size_t k = 0; k < buttons.size() && over < 0; ++k)
        if (buttons[k] && getLocalArea(buttons[k], buttons[k]->getLocalBounds()).contains(at))
            over = static_cast<int>(k);
    // The button where the drag began supplies the state to paint. A target that already has it is
    // skipped, so moving about within one button does not write the parameter again.
    const bool state = buttons[static_cast<size_t>(from)]->GetToggleState();
    if (over < 0 || over == from || buttons[static_cast<size_t>(over)]->GetToggleState() == state)
        return;
    noteFlags[static_cast<size_t>(over)] = state;
    WriteScaleData();
}

void Scales::onSmartComponentDeleted(SmartComponent* widget)
{
    buttons.fill(nullptr);
    // The slot is nulled and not erased, so the remaining sliders keep their index and with it
    // their pitch class.
    for (SoftBar*& slider : weightSliders)
        if (slider == widget)
            slider = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
