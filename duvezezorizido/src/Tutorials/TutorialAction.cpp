#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

namespace Vellmar::DuveZezorizIdo {

TutorialAction::TutorialAction(const std::string& actionName, IPresetManager* manager,
                               DeclarativeUI::SShared& shared, const std::vector<int32_t>& paramIds)
    : ISmartComponentListener(actionName),
      IViewControlled(shared.parameterControllerGenerator, paramIds, nullptr),
      name(actionName),
      context(shared),
      presetManager(manager)
{
}

TutorialAction::~TutorialAction()
{
    // The slots' functions use the members below.
    DisconnectAll();
}

void TutorialAction::UpdateViewFromModel(int32_t /*paramId*/) {}

} // namespace Vellmar::DuveZezorizIdo
