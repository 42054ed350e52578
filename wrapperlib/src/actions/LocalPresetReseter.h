#pragma once

#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/VST3/IBaseController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// "local_preset_reseter": writes the values of a local preset file into a
// fixed list of float parameters whenever a preset becomes current (while its
// enable parameter is on). Listens to the preset manager; reads the file at
// every notification. Message thread.
class LocalPresetReseter : public IParamAction, public IPresetChangeListener
{
public:
    static std::unique_ptr<LocalPresetReseter> Create(const xml_tools::Node* element, const std::string& elementName,
                                                      const ParamNameResolver& resolver, IBaseController* controller,
                                                      ActionsContext& context);

    LocalPresetReseter(IBaseController* controller, std::vector<uint32_t> ids, std::string presetPath,
                       uint32_t enableId);
    ~LocalPresetReseter() override;

    void OnCurrentPresetChanged() override;
    // Reads the file and writes its "param" values by position; problems are
    // logged (category "LocalPresetReseter") and change nothing.
    void LoadLocalPreset();
    const std::string& GetPresetPath() const { return mPresetPath; }

private:
    IBaseController* mController; // not owned
    std::vector<uint32_t> mIds;
    std::string mPresetPath;
    uint32_t mEnableId;
};

} // namespace Vellmar::WrapperLib
