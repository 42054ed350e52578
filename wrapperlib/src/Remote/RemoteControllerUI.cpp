// signal, mouse, click and debug_repaint: the open editor driven as a user
// would, through its components' own handlers, signals and slots.

#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentSlots.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/UserPresets/PlaylistsMenu.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <iostream>

namespace Vellmar::WrapperLib {

namespace {
using DuveZezorizIdo::SmartComponent;

// The hover flag stays on the component until another call clears it, because no real pointer
// backs it. Only components that redraw on mouse activity are repainted; for the others just the
// flag changes.
void SetSimulatedHover(SmartComponent& component, bool hovered)
{
    component.forcedHover = hovered;
    if (component.GetRepaintsOnMouseActivity())
        component.repaint();
}
} // namespace

// Null means either that there is no controller or that slot record 0 has no builder yet, so
// callers need one test for both. The pointer is borrowed from the record's owning pointer, which
// is why each command fetches it again instead of keeping it.
DuveZezorizIdo::UIBuilder* RemoteController::EditorBuilder() const
{
    return controller != nullptr ? controller->GetSlotRecord(0, false).mUIBuilder.get() : nullptr;
}

// ---- signal

std::string RemoteController::Signal(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'signal'.\n";
    return SendSignal(tokens[1], tokens[2]);
}

// Finds the component's slots, then has ConnectAndEmit run the named one once. The success reply
// is the two names run together with no separator: SetDisabledVoid and Knob give
// "SetDisabledVoidKnob".
std::string RemoteController::SendSignal(const std::string& slotName, const std::string& componentName)
{
    DuveZezorizIdo::UIBuilder* builder = EditorBuilder();
    if (builder == nullptr)
        return "Error: BaseController or UIBuilder not ready yet";
    const std::string failure = "Error while sending signal : " + componentName;
    DuveZezorizIdo::DeclarativeUI::Slots* destination = nullptr;
    // A failed lookup can show up as an exception or as a null result. Both give the caller the
    // same reply, but only the exception's reason is printed to standard output.
    try
    {
        destination = builder->shared.GetSlots(componentName);
    }
    catch (const CException& exception)
    {
        std::cout << failure << " - " << exception.what() << std::endl;
        return failure;
    }
    if (destination == nullptr)
        return failure;
    const std::string key = std::string(BehaviourVocabulary::kInternalPreActionPrefix) + "void";
    // A refused connection leaves two log entries: ConnectAndEmit names the signal key, and this
    // branch names the component, which ConnectAndEmit does not know.
    if (!ConnectAndEmit(key, slotName, destination))
    {
        CLog::Log("gui", 4, CLog::Location{__FILE__, __LINE__, "RemoteController::SendSignal"},
                  "RemoteController - Couldn't send signal to : ", componentName);
        return "Error";
    }
    return slotName + componentName;
}

// Makes a temporary connection from this object's signal to the destination slot, fires it and
// takes it down again. False means the connection was refused and nothing was emitted.
bool RemoteController::ConnectAndEmit(const std::string& key, const std::string& slotName,
                                      DuveZezorizIdo::DeclarativeUI::Slots* destination)
{
    DuveZezorizIdo::DeclarativeUI::SignalConnector connector(this, destination);
    if (!connector.Connect(key, slotName))
    {
        CLog::Log("gui", 4, CLog::Location{__FILE__, __LINE__, "RemoteController::ConnectAndEmit"},
                  "RemoteController - Couldn't connect signal ", key);
        return false;
    }
    // An unset signal is skipped and the method still returns true, so true says that the
    // connection was made, not that a slot ran.
    if (preActionSignal)
        (*preActionSignal)();
    // The signal is a member that later commands emit again. Left connected, SetDisabledVoid would
    // run once more when a following command sends SetEnabled(1).
    connector.Disconnect(key, slotName);
    return true;
}

// ---- mouse and click

SmartComponent* RemoteController::FindComponent(const std::string& name) const
{
    DuveZezorizIdo::UIBuilder* builder = EditorBuilder();
    // Null stands for both a closed editor and an unknown name. Mouse therefore replies that the
    // component doesn't exist when no editor is open, while Click tests the builder first to give
    // its own error.
    return builder != nullptr ? builder->FindNamedComponent(name) : nullptr;
}

// Takes a null component on purpose, so callers can pass the result of a lookup straight in and
// leave the error reply to this method.
std::string RemoteController::SimulateClick(SmartComponent* component)
{
    if (component == nullptr)
        return "Error: Component doesn't exists ";
    // The press and the release both happen between hover on and hover off, so a handler that
    // looks at the flag sees the pointer over the component for the whole click.
    SetSimulatedHover(*component, true);
    component->mouseDown(DuveZezorizIdo::MakeSimulatedMouseEvent());
    component->mouseUp(DuveZezorizIdo::MakeSimulatedMouseEvent());
    SetSimulatedHover(*component, false);
    return "MouseClick " + component->getName().toStdString();
}

std::string RemoteController::Mouse(const Tokens& tokens)
{
    // The count is fixed at four words even though only hover reads word 2. A press still needs a
    // filler there, as in "mouse down x Learn".
    if (tokens.size() != 4)
        return "Error: incorrect number of arguments in command 'mouse'.\n";
    const std::string& action = tokens[1];
    SmartComponent* component = FindComponent(tokens[3]);
    if (component == nullptr)
        return "Error: Component doesn't exist " + tokens[3];
    // Down and up are separate actions, so other commands can run while a press is held. Hover is
    // switched on by the exact word "true"; other text, such as "yes", switches it off. Unlike the
    // hover of a click, it lasts until something clears it.
    if (action == "down")
        component->mouseDown(DuveZezorizIdo::MakeSimulatedMouseEvent());
    else if (action == "up")
        component->mouseUp(DuveZezorizIdo::MakeSimulatedMouseEvent());
    else if (action == "hover")
        SetSimulatedHover(*component, tokens[2] == "true");
    else
        return "Error:  Action not found " + action;
    return "Simulated " + action;
}

std::string RemoteController::Click(const Tokens& tokens)
{
    if (EditorBuilder() == nullptr)
        return "Error: UIBuilder not ready yet";
    // Word 1 is read through Get because the word count is checked later, separately for each
    // kind. The kinds are matched before component names, so a component titled "playlist" or
    // "textbox" cannot be reached by the plain form.
    const std::string& kind = tokens.Get(1);
    if (kind == "playlist")
    {
        if (tokens.size() != 3)
            return "Error: incorrect number of arguments in command 'playlist'";
        // Refusing two or more characters before parsing keeps the index to a single digit: "12"
        // stops here, "x" passes and fails in the parse, and "3" goes on to the menu.
        if (tokens[2].size() >= 2)
            return "Error, should be a number between 0-9";
        const std::optional<long> index = ParseLeadingInt(tokens[2]);
        if (!index)
            return "Error: Wrong index";
        // The cast of a null pointer is null, so a missing component and one of another type end
        // in the same error. The casts for lists and text boxes rely on this too.
        auto* menu = dynamic_cast<DuveZezorizIdo::PlaylistsMenu*>(FindComponent("Playlist Titles"));
        if (menu == nullptr)
            return "Error: Couldn't get [Playlist Titles] (playlistsmenu) component ";
        menu->SelectItem(static_cast<int>(*index));
        return "Selected playlist " + std::to_string(*index);
    }
    if (kind == "smartfilled")
    {
        if (tokens.size() != 4)
            return "Error: incorrect number of arguments in command 'smartfilled'.\n";
        return ClickSmartFilled(tokens[2], tokens[3]);
    }
    if (kind == "smartfilledchild")
    {
        if (tokens.size() != 4)
            return "Error: incorrect number of arguments in command 'smartfilledchild'.\n";
        return ClickSmartFilledChild(tokens[2], tokens[3]);
    }
    if (kind == "textbox")
    {
        // The text has to arrive as one word, so text with spaces needs quotes around it;
        // unquoted, "typed text" would make five words and be refused here.
        if (tokens.size() != 4)
            return "Error: incorrect number of arguments in command 'textbox'.\n";
        auto* box = dynamic_cast<DuveZezorizIdo::TextBox*>(FindComponent(tokens[2]));
        if (box == nullptr)
            return "Error: Component " + tokens[2] + " doesn't exists";
        box->SetTextBoxText(tokens[3]);
        return tokens[2];
    }
    // No kind matched, so word 1 is taken as a component's name. An unknown name is not tested
    // here, because SimulateClick answers for null.
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'click'.\n";
    return SimulateClick(FindComponent(kind));
}

std::string RemoteController::ClickSmartFilled(const std::string& name, const std::string& indexText)
{
    auto* list = dynamic_cast<DuveZezorizIdo::SmartFilledComponent*>(FindComponent(name));
    if (list == nullptr)
        return "Error: Component " + name + " doesn't exists";
    const std::optional<long> index = ParseLeadingInt(indexText);
    if (!index)
        return "Error: Wrong index" + indexText;
    const auto& items = list->GetItemButtons();
    // The sign is tested before the index is cast to an unsigned size. With two items, -1 fails
    // the first test and 2 fails the second; both become null, and SimulateClick sends the error.
    SmartComponent* item = *index >= 0 && static_cast<size_t>(*index) < items.size() ? items[static_cast<size_t>(*index)]
                                                                                     : nullptr;
    return SimulateClick(item);
}

std::string RemoteController::ClickSmartFilledChild(const std::string& name, const std::string& indexText)
{
    auto* list = dynamic_cast<DuveZezorizIdo::SmartFilledComponent*>(FindComponent(name));
    if (list == nullptr)
        return "Error: Component " + name + " doesn't exists";
    const std::optional<long> index = ParseLeadingInt(indexText);
    if (!index)
        return "Error: Wrong index " + indexText;
    const auto& items = list->GetItemButtons();
    // Range and null are checked here, unlike in ClickSmartFilled, because the item itself is
    // dereferenced to reach its child.
    if (*index < 0 || static_cast<size_t>(*index) >= items.size() || items[static_cast<size_t>(*index)] == nullptr)
        return "Error: Component not found";
    // The first inner element: its first smart child, whatever drawables or
    // labels precede it among the JUCE children.
    return SimulateClick(items[static_cast<size_t>(*index)]->GetSmartChild(0));
}

// ---- debug_repaint

std::string RemoteController::DebugRepaint(const Tokens& tokens)
{
    // Only the exact text "1" turns the flag on; "0", "true" or a missing word turn it off.
    const bool flash = tokens.Get(1) == "1";
    // Without a controller or a root view the command does nothing and gives the same empty reply
    // as when it succeeds.
    if (DuveZezorizIdo::ViewComp* root = controller != nullptr ? controller->GetRootComponent() : nullptr)
    {
        // The old flag value is compared before it is overwritten, so a repaint is requested just
        // when the flag goes from on to off. Turning it on, or off a second time, requests none
        // here.
        if (root->repaintFlash && !flash)
            root->repaint();
        root->repaintFlash = flash;
    }
    return {};
}

std::string RemoteController::CompleteDebugRepaint(const Tokens& tokens, unsigned index)
{
    // Only word 1 has candidates. Typing "1" leaves "1", while text that matches neither, such as
    // "x", brings back both.
    return index == 1 ? CompleteFromList(tokens.Get(1), {"0", "1"}, true) : std::string();
}

} // namespace Vellmar::WrapperLib
