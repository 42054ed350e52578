// The output manager's controller browser: the tree a controller's SysEx UI
// description builds, rebuilt when the current controller changes and when
// the editor rebuilds its GUI. Message thread.
#include "wrapperlib/src/Hardware/OutputHWManager.h"

#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Hardware/Sysex/SysexUIBuilder.h"

#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

namespace Vellmar::WrapperLib {

namespace {
// A controller name is one file-name component of the browser folder: a
// name that would lead out of it has no description.
bool IsPlainFileName(const std::string& name)
{
    return name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
} // namespace

void OutputHWManager::SysexTreeDeleter::operator()(SysexComponent* component) const { delete component; }

void OutputHWManager::SysexTreeDeleter::operator()(SysexShared* shared) const { delete shared; }

bool OutputHWManager::BuildSysexBrowser(const std::string& name, bool force)
{
    const std::string descriptionName = force && rootComponent ? rootComponent->GetName() : name;
    if (rootComponent && rootComponent->GetName() == name && !force)
        return true;

    // The context points into the tree: it goes before the tree it was built
    // for, whichever way this ends.
    const auto discardTree = [this] {
        sysexShared.reset();
        rootComponent.reset();
        browser = nullptr;
    };
    browser = nullptr;
    std::string folder;
    const std::string relativePath = "controllers/browser/" + descriptionName + "-generated.xml";
    if (!IsPlainFileName(descriptionName) || !Vellmar::Resources::GetInstance().FindFile(relativePath, folder, false)) {
        discardTree();
        return true;
    }

    discardTree();
    rootComponent.reset(new SysexComponent(descriptionName));
    sysexShared.reset(new SysexShared(*this, &controller, rootComponent.get()));
    // The browser element registers itself in `browser` while it is built.
    const bool built = SysexUIBuilder::BuildSysexBrowserFromFile(*sysexShared, folder + relativePath);
    if (built && browser != nullptr)
        return true;
    if (built)
        CLOG_TRACE("controllers", 4, ": Midi Controller Browser not created");
    discardTree();
    return false;
}

void OutputHWManager::RefreshBrowsingAfterBuild()
{
    const PresetManager* presets = controller.GetPresetManager();
    if (presets != nullptr && presets->FindBrowserController() == nullptr) {
        CLOG_TRACE("controllers", 2, "Controller browsing not refreshed: no preset browser controller yet");
        return;
    }
    RefreshBrowsing(true, 0, 0);
}

} // namespace Vellmar::WrapperLib
