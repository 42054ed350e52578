#include "duvezezorizido/src/widgets/highlight/HighlightMenu.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

const std::vector<std::string> kHighlightMenuRoles = {"highlight-on", "highlight-edit", "highlight-hover"};
constexpr int kHighlightMenuPopupKind = 6; // information
constexpr const char* kHighlightMenuConfirmation =
    "Are you sure you want to remove all Sound Design Tips from this preset?";

} // namespace

HighlightMenu::HighlightMenu(const std::string& name, bool toggle, std::string watched,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : Button(name, toggle),
      IViewControlledWithParamList(generator, this, kHighlightMenuRoles, paramIds, titles),
      ISmartComponentListener(name + "_Listener"),
      watchedName(std::move(watched))
{
    for (size_t role = 0; role < kHighlightMenuRoles.size(); ++role)
        RequireParam(role);
    RegisterSignal("RemoveAll", &removeAll);
}

HighlightMenu::~HighlightMenu()
{
    if (watched != nullptr)
        RemoveListener(watched, this);
}

std::unique_ptr<HighlightMenu> HighlightMenu::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const ButtonToggleAttributes toggle = Button::GetToggleAttribute(node, shared);
    const ParametersAttributes parameters(node, name, shared, "param");
    const std::string watched =
        XMLUtils::GetRequiredAttribute(shared, "button", node, shared.GetStyleNode(node), name);
    auto menu = std::make_unique<HighlightMenu>(name, toggle.toggle, watched, shared.parameterControllerGenerator,
                                                parameters.paramIds, parameters.paramTitles);
    menu->buildContext = &shared;
    menu->SetToggleAttributes(toggle);
    return menu;
}

void HighlightMenu::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    if (buildContext == nullptr)
        return;
    const auto found = buildContext->components.find(watchedName);
    if (found != buildContext->components.end() && found->second != nullptr) {
        watched = found->second;
        AddListener(watched, this);
    }
    popup = &buildContext->GetRequiredComponentAs<MessagePopup>("MessagePopup", GetComponentName(), "");
}

float HighlightMenu::Value(size_t role) { return GetParameterControllerAt(role).GetValue(); }

// Written without the notify flag: the parameter's own notification refreshes the views.
void HighlightMenu::Write(size_t role, float value) { SetParamValueById(paramList[role], value, false); }

void HighlightMenu::EmitDiscrete(int value)
{
    if (discreteParameterValueChangedSignal)
        (*discreteParameterValueChangedSignal)(value);
}

void HighlightMenu::mouseDown(const juce::MouseEvent& e)
{
    Button::mouseDown(e);
    ShowMenu();
}

void HighlightMenu::ShowMenu()
{
    const bool on = Value(0) > 0.5f;
    const bool edit = Value(1) > 0.5f;
    juce::PopupMenu menu;
    menu.addSectionHeader("Sound Design Tips");
    menu.addItem(kShowTips, "Show Tips", true, on);
    menu.addItem(kEditTips, "(Advanced) Edit Tips", true, edit);
    menu.addSeparator();
    menu.addItem(kRemoveAll, "Remove All", true, false);
    const juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(this);
    ApplyItem(runMenu ? runMenu(menu, options) : menu.showMenu(options));
}

void HighlightMenu::ApplyItem(int item)
{
    switch (item) {
    case kShowTips:
        Write(0, Value(0) > 0.5f ? 0.0f : 1.0f);
        break;
    case kEditTips:
        if (Value(1) > 0.5f) {
            Write(1, 0.0f);
        } else {
            Write(1, 1.0f);
            Write(0, 1.0f);
        }
        break;
    case kRemoveAll:
        if (popup == nullptr)
            break;
        popup->Reset(kHighlightMenuPopupKind);
        popup->SetMessage(kHighlightMenuConfirmation);
        popup->SetButton(0, "Ok", true, [this] {
            removeAll();
            return true;
        });
        popup->SetButton(1, "Cancel", true, [] { return true; });
        popup->Open();
        break;
    default:
        break;
    }
}

void HighlightMenu::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == watched)
        Write(2, Value(0));
}

void HighlightMenu::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != watched)
        return;
    Write(2, 1.0f);
    EmitDiscrete(1);
}

void HighlightMenu::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != watched)
        return;
    Write(2, 0.0f);
    EmitDiscrete(0);
}

void HighlightMenu::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == watched)
        watched = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
