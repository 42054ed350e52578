/*
 * Connects the tutorial runner to the rest of the interface: the constructor registers its signals
 * and the slots that open and close tutorials, and UpdateViewFromModel turns the host parameter
 * into hostName. The help slots look that name up among the tutorials, so they act on the host
 * most recently reported. The destructor disconnects before the members go.
 */
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Tutorials/TutoListComponent.h"

namespace Vellmar::DuveZezorizIdo {

TutorialAction::TutorialAction(const std::string& actionName, IPresetManager* manager,
                               DeclarativeUI::SShared& shared, const std::vector<int32_t>& paramIds)
    : ISmartComponentListener(actionName),
      // Without a generator (a context that binds nothing) no parameter is bound.
      IViewControlled(shared.parameterControllerGenerator, shared.parameterControllerGenerator ? paramIds
                                                                                              : std::vector<int32_t>{},
                      nullptr),
      name(actionName),
      context(shared),
      presetManager(manager)
{
    RegisterSignal<void(int)>("TutoLaunched", &tutoLaunched);
    RegisterSignal<void()>("TutoLaunchedVoid", &tutoLaunchedVoid);
    RegisterSignal<void()>("TutoClosedVoid", &tutoClosedVoid);
    RegisterSignal<void()>("TutoHelpLaunched", &tutoHelpLaunched);
    RegisterSlot<void()>("LoadTutoHelp", [this] {
        const int32_t index = GetTutoIdFromName(hostName);
        // A help tutorial that is already running is left alone; otherwise the running one is
        // closed first, as LoadTuto expects.
        if (index != -1 && index != currentTuto) {
            CloseTuto();
            LoadTuto(index);
        }
    });
    RegisterSlot<void()>("CloseTutoHelp", [this] {
        const int32_t index = GetTutoIdFromName(hostName);
        if (index != -1 && index == currentTuto)
            CloseTuto();
    });
    RegisterSlot<void()>("CloseTuto", [this] {
        if (currentTuto != -1)
            CloseTuto();
    });
}

TutorialAction::~TutorialAction()
{
    // The slots' functions use the members below.
    DisconnectAll();
}

void TutorialAction::UpdateViewFromModel(int32_t paramId)
{
    // The host parameter is the first one bound; updates of the others, or a first entry without a
    // controller, change nothing here.
    if (GetEntries().empty() || paramId != GetEntries().front().paramId || !GetEntries().front().controller)
        return;
    const DeclarativeUI::IParameterController& host = *GetEntries().front().controller;
    const std::vector<std::string>& items = host.GetTextArray();
    const int32_t item = host.GetItemIndex();
    // An index outside the text array gives an empty name.
    std::string text = item >= 0 && static_cast<size_t>(item) < items.size() ? items[static_cast<size_t>(item)] : "";
    // An item that contains one of these names is reduced to it, so longer item texts lead to the
    // same tutorial name.
    for (const char* known : {"Ableton Live", "Cakewalk", "Steinberg Cubase"})
        if (text.find(known) != std::string::npos) {
            text = known;
            break;
        }
    hostName = text;
    // hostName is already set at this point, so the help slots do not depend on the list.
    if (!list)
        return;
    for (const TutoGroup& group : GetTutoGroups())
        if (group.category == "Routing Help")
            list->SetGroup(group.category, group.names);
    list->UpdateChildrenBounds();
}

} // namespace Vellmar::DuveZezorizIdo
