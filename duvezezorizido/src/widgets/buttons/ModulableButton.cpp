/*
 * Runs a button whose clicks go to one of two parameters, depending on whether a modulation is
 * assigned. Parameter positions are fixed: entry 0 is the main on/off, entry 1 the amount, entry 2
 * the optional feedback. The mouse handlers write to the controllers, and model changes come back
 * through UpdateViewFromModel, which caches the feedback index, emits the modulation signal and
 * repaints. SetAssigned goes through the same path, so assigning and a changed amount report
 * alike. Painting, enabling and tooltips then read the assigned flag and the cached feedback
 * index.
 */
#include "duvezezorizido/src/widgets/buttons/ModulableButton.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Goes into the exceptions together with hand-written numbers; the tests compare the two joined,
// as in "ModulableButton:21", so a change to either has to be made there too.
constexpr const char* kModulableSource = "duvezezorizido/src/widgets/ModulableButton";

ModulableButton& ModulableOf(AttributesHolder& holder)
{
    // The cast is unchecked: the holder has to be a ModulableButton, which holds for the entries
    // below because they belong to this class's own description.
    return static_cast<ModulableButton&>(static_cast<SmartComponent&>(holder));
}

const ModulableButton& ModulableOf(const AttributesHolder& holder)
{
    return static_cast<const ModulableButton&>(static_cast<const SmartComponent&>(holder));
}

void ReadModulableImage(ModulableButton& button, XmlAttributeReader& read, const char* key)
{
    const std::string image = read.Text(key);
    // An empty text sets nothing, so an image already stored under the key stays.
    if (!image.empty())
        button.SetImageAttribute(key, image, true);
}

AttributesDescription BuildModulableDescription(const ModulableButton& any)
{
    // The qualified call avoids virtual dispatch. A plain call would land in
    // ModulableButton::DescribeAttributes, which is still initialising its static from this very
    // function.
    AttributesDescription description = any.ButtonControlled::DescribeAttributes();
    description.className = "modbutton";
    DeclareWidgetAttribute(
        description, "mod-color",
        MakeAttributeEntry(
            kAttributeColour, juce::Colour(ModulableButton::kDefaultModColour),
            [](const AttributesHolder& h) { return AttributeValue(juce::Colour(ModulableOf(h).modColour)); },
            [](AttributesHolder& h, const AttributeValue& v) {
                // The button stores the colour as packed ARGB, so the getter and this setter
                // convert to and from juce::Colour.
                ModulableOf(h).modColour = static_cast<juce::Colour>(v).getARGB();
            }),
        XmlForm::kText, std::nullopt, [](AttributesHolder& h, XmlAttributeReader& read) {
            ModulableButton& button = ModulableOf(h);
            // The present colour serves as the default, so a node and style without the attribute
            // leave it unchanged.
            button.modColour = AColour::ReadColourAttributeOrDefault("mod-color", read.node, read.style,
                                                                     juce::Colour(button.modColour), read.shared)
                                   .getARGB();
        });
    // The key is captured by value because the step outlives the loop; the pointers themselves
    // stay valid as they name string literals.
    for (const char* key : {"img-assigned-on", "img-assigned-off"})
        description.AddXmlStep(WidgetXmlOnlyStep(key, XmlForm::kText, std::nullopt,
                                                 [key](AttributesHolder& h, XmlAttributeReader& read) {
                                                     ReadModulableImage(ModulableOf(h), read, key);
                                                 }));
    return description;
}

// Puts the node's own parameter in front of the listed ones, since position decides the role. With
// paramId 5 and the list {7, 8} the result is {5, 7, 8}; with paramId 8 the list already holds it
// and stays {7, 8}, so 7 is the main parameter. An id of -1 adds nothing.
std::vector<int32_t> ModulableIds(const ParametersAttributes& parameters)
{
    std::vector<int32_t> ids = parameters.paramIds;
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end())
        ids.insert(ids.begin(), parameters.paramId);
    return ids;
}

} // namespace

ModulableButton::ModulableButton(const std::string& name, bool toggle,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds)
    : ButtonControlled(name, toggle, generator, paramIds)
{
    // Checked first because the lines below fetch the controllers at positions 0 and 1.
    if (paramIds.size() < 2)
        throw CException("ModulableButton need a param for the on/off value and a param for the modulation.",
                         kModulableSource, 17);
    // Both parameters must exist: an id naming none is refused here, not at the first press.
    GetParameterControllerAt(0);
    DeclarativeUI::IParameterController& amount = GetParameterControllerAt(1);
    // ToggleModulationAmount writes just 0 or 1, which fits a parameter with exactly two values.
    if (!amount.IsDiscrete() || amount.GetNbValues() != 2)
        throw CException("ModulableButton: Mod Amount must be a On/Off parameter.", kModulableSource, 21);
    if (paramIds.size() >= 3) {
        hasFeedback = true;
        DeclarativeUI::IParameterController& feedback = GetParameterControllerAt(2);
        // Four values give the item indices 0 to 3 that UpdateEnablement, CurrentImage and
        // CollectParamInfo compare against.
        if (!feedback.IsDiscrete() || feedback.GetNbValues() != 4)
            throw CException("ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, "
                             "Note Assigned On, and On.",
                             kModulableSource, 27);
    }
}

ModulableButton::~ModulableButton() = default;

std::unique_ptr<ModulableButton> ModulableButton::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    // The constructor's CException passes through to the caller when the ids don't fit.
    auto button =
        std::make_unique<ModulableButton>(name, toggleAttributes.toggle, parameters.generator, ModulableIds(parameters));
    button->SetToggleAttributes(toggleAttributes);
    ApplyParametersAttributes(node, name, shared, parameters, *button, false);
    MidiAssignable::Init(*button, shared.midiAssignments, button.get());
    button->SetButtonControlledAttributes(node, shared);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    button->DescribeAttributes().ReadXml(*button, read, kWidgetOwnSteps);
    // Bound after the attributes are read, so colour and images are in place by then.
    BindViewToParameters(*button, *button, parameters);
    return button;
}

const AttributesDescription& ModulableButton::DescribeAttributes() const
{
    // Built once, from whichever button asks first, and shared by the others. Entries must
    // therefore work on the holder passed to them and keep nothing of this instance.
    static const AttributesDescription description = BuildModulableDescription(*this);
    return description;
}

float ModulableButton::Amount() { return GetParameterControllerAt(1).GetValue(); }

void ModulableButton::ToggleModulationAmount()
{
    DeclarativeUI::IParameterController& amount = GetParameterControllerAt(1);
    // Any amount above zero counts as on: 0.3 goes to 0, and 0 goes to 1.
    amount.SetValue(amount.GetValue() > 0.0f ? 0.0f : 1.0f, true);
}

void ModulableButton::mouseDown(const juce::MouseEvent& e)
{
    if (!AcceptsMouse())
        return;
    // The main parameter's controller is offered the press first, even while a modulation is
    // assigned.
    clickConsumed = GetParameterControllerAt(0).HandleMouseDown(e.mods.isRightButtonDown(), 0);
    mClickConsumed = clickConsumed;
    // The flag outlives this call: mouseUp reads it and ignores the release that belongs to a
    // consumed press.
    if (clickConsumed)
        return;
    // While assigned, the press goes straight to SmartComponent, past ButtonControlled, so the
    // main parameter is left alone.
    if (assigned) {
        if (clickOnMouseDown)
            ToggleModulationAmount();
        SmartComponent::mouseDown(e);
        return;
    }
    // The parameter button's press, its click hook already asked.
    if (clickOnMouseDown && ClickCounts(e))
        SetState(!GetState());
    SmartComponent::mouseDown(e);
    if (clickOnMouseDown)
        WriteStateToParameter();
}

void ModulableButton::mouseUp(const juce::MouseEvent& e)
{
    if (!AcceptsMouse() || clickConsumed)
        return;
    if (assigned) {
        // The press toggles when clickOnMouseDown is set and the release when it is not, so one
        // click changes the amount once.
        if (!clickOnMouseDown)
            ToggleModulationAmount();
        SmartComponent::mouseUp(e);
        return;
    }
    ButtonControlled::mouseUp(e);
}

void ModulableButton::UpdateEnablement()
{
    // Without a feedback parameter the state stays 0, so such a button is never disabled here.
    setEnabled(assigned || feedbackState == 0 || feedbackState == 3);
}

void ModulableButton::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [&] {
        const std::vector<ParamEntry>& entries = GetEntries();
        if (entries.size() > 1 && paramId == entries[1].paramId) {
            // Unassigned, a moving amount is neither reported nor painted; SetAssigned catches up
            // by calling this method.
            if (!assigned)
                return;
            hasModulation(Amount() > 0.0f ? 1 : 0);
            repaint();
            return;
        }
        if (hasFeedback && entries.size() > 2 && paramId == entries[2].paramId) {
            const int index = GetParameterControllerAt(2).GetItemIndex();
            if (index == feedbackState)
                return;
            feedbackState = index;
            UpdateEnablement();
            repaint();
            return;
        }
        // Ids other than the amount and the feedback, the main parameter among them, are the
        // base's business.
        ButtonControlled::UpdateViewFromModel(paramId);
    });
}

// Assigning emits the present amount as 0 or 1, and removing emits 0 whatever the amount is.
// Setting the same value again emits nothing.
void ModulableButton::SetAssigned(bool a)
{
    if (a == assigned)
        return;
    // Must be set before the update below, whose amount branch returns early while this flag is
    // false.
    assigned = a;
    UpdateViewFromModel(GetEntries()[1].paramId);
    UpdateEnablement();
    repaint();
    if (!assigned)
        hasModulation(0);
}

juce::Image ModulableButton::CurrentImage() const
{
    // The feedback's middle states win over the on/off image, whether or not a modulation is
    // assigned.
    if (feedbackState == 2)
        return GetImageAttribute("img-assigned-on");
    if (feedbackState == 1)
        return GetImageAttribute("img-assigned-off");
    return GetCurrentDrawable(GetState());
}

void ModulableButton::PaintDrawables(juce::Graphics& g)
{
    const juce::Image image = CurrentImage();
    PaintWithImage(g, image);
    if (assigned && Amount() > 0.0f) {
        // The fill covers the image, and the border is drawn after it so that it stays visible.
        FillOutlineWithColour(g, modColour);
        DrawBorder(g);
    }
    if (!PaintLearnOverlayOf(g, GetEntries()[0].paramId))
        return;
    // The last drawImage argument paints the current brush through the image's alpha. An invalid
    // or fully transparent image would leave no mark, so the whole area is filled instead.
    if (!image.isValid() || IsImageFullyTransparent(image))
        g.fillRect(getLocalBounds());
    else
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
}

void ModulableButton::CollectParamInfo(std::vector<ParamTooltipInfo>& lines)
{
    // Remembers where this button's rows begin, so rows already in the list are not rewritten.
    const size_t first = lines.size();
    ButtonControlled::CollectParamInfo(lines);
    const std::vector<ParamEntry>& entries = GetEntries();
    if (feedbackState == 1 || feedbackState == 2) {
        for (size_t i = first; i < lines.size(); ++i)
            if (lines[i].paramId == entries[0].paramId) {
                // In these states the feedback replaces the main parameter's own text: state 1
                // unassigned reads "Off (Controlled by an ASSIGN source)", and assigned just
                // "Off".
                lines[i].text = feedbackState == 2 ? "On" : "Off";
                if (!assigned)
                    lines[i].text += " (Controlled by an ASSIGN source)";
            }
    }
    if (assigned) {
        ParamTooltipInfo amount;
        amount.paramId = entries[1].paramId;
        amount.title = GetParamDisplayName(entries[1].paramId);
        amount.text = Amount() > 0.0f ? "On" : "Off";
        lines.push_back(amount);
    }
}

bool ModulableButton::CreateSignal(const std::string& name)
{
    if (name == "HasModulation") {
        RegisterSignal(name, &hasModulation);
        return true;
    }
    return ButtonControlled::CreateSignal(name);
}

} // namespace Vellmar::DuveZezorizIdo
