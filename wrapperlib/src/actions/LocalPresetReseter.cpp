/*
 * Copies the values of a small XML preset file into a fixed list of parameters when the current
 * preset changes. Create resolves the parameters, the file path and the enabling parameter; the
 * constructor then subscribes to the preset manager if there is one. OnCurrentPresetChanged
 * decides whether the change calls for a load, and LoadLocalPreset reads and checks the complete
 * file before it writes the first parameter.
 */
#include "wrapperlib/src/actions/LocalPresetReseter.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/Paths.h"

#include <algorithm>
#include <filesystem>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {
constexpr const char* kLocalPresetReseterSource = "wrapperlib/src/actions/LocalPresetReseter";
} // namespace

std::unique_ptr<LocalPresetReseter> LocalPresetReseter::Create(const xml_tools::Node* element,
                                                               const std::string& elementName,
                                                               const ParamNameResolver& resolver,
                                                               IBaseController* controller, ActionsContext& context)
{
    // The order of these children must match the order of the param nodes in the preset file,
    // since values are assigned by position and not by name.
    std::vector<uint32_t> ids;
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        element, "param", context,
        [&](const xml_tools::Node* child) {
            const std::string name = RequiredText(child, "name", context, {}, kLocalPresetReseterSource);
            const uint32_t id = resolver(name);
            if (id == kNoParamId)
                ACTIONS_THROW(kLocalPresetReseterSource, "[LocalPresetReseter] preset parameter not found: " + name);
            // The default value's type stands for the parameter's type. LoadLocalPreset writes
            // floats, so other kinds are refused while the element is read.
            if (!controller->GetParamDescriptor(id).mDefaultValue.IsFloat())
                ACTIONS_THROW(kLocalPresetReseterSource,
                              "[LocalPresetReseter] preset parameters must be floats: " + name);
            ids.push_back(id);
        },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers);
    const bool shared = OptionalBool(element, "path-shared", context, false);
    const std::string path = RequiredText(element, "path", context, elementName, kLocalPresetReseterSource);
    std::string full;
    // A shared path lies under the shared folder in a subfolder named after the slot's instrument:
    // instrument "Foo" and path "a/b.xml" give "Foo/a/b.xml" there. Otherwise the path is taken
    // from a "resources" folder built on the context's resourcesFolder.
    if (shared) {
        const std::string instrument = controller->GetInstrumentNameOfSlot(context.slotIndex);
        full =
            (std::filesystem::path(Resources::GetInstance().FindSharedFolder()) / instrument / path).generic_string();
    } else {
        full =
            (std::filesystem::path(GetFolderFromPath(context.resourcesFolder)) / "resources" / path).generic_string();
    }
    // generic_string converts only the platform's own separators. Where the backslash is an
    // ordinary file name character, one written in the path attribute would otherwise survive and
    // name a different file.
    std::replace(full.begin(), full.end(), '\\', '/');
    // The attribute must be present, but a name that resolves to kNoParamId is accepted and means
    // that the reset is permanently enabled.
    const uint32_t enableId =
        resolver(RequiredText(element, "reset-enable-param", context, elementName, kLocalPresetReseterSource));
    return std::make_unique<LocalPresetReseter>(controller, std::move(ids), std::move(full), enableId);
}

LocalPresetReseter::LocalPresetReseter(IBaseController* controller, std::vector<uint32_t> ids, std::string presetPath,
                                       uint32_t enableId)
    : mController(controller), mIds(std::move(ids)), mPresetPath(std::move(presetPath)), mEnableId(enableId)
{
    if (mController && mController->HasPresetManager())
        mController->AddPresetListener(this);
}

LocalPresetReseter::~LocalPresetReseter()
{
    // Repeats the constructor's condition, so the listener is removed under the same test by which
    // it was added.
    if (mController && mController->HasPresetManager())
        mController->RemovePresetListener(this);
}

void LocalPresetReseter::OnCurrentPresetChanged()
{
    if (!mController)
        return;
    const bool enabled =
        mEnableId == kNoParamId || mController->GetParamInterface(mEnableId).GetValue().GetFloat() >= 0.5f;
    const bool restoring = mController->IsRestoringState();
    // While a state is being restored, the file is loaded only if the controller is not yet
    // initialized, and then whatever the enabling parameter says. Outside a restore that parameter
    // alone decides, with 0.5 already counting as on.
    if ((restoring && !mController->IsInitialized()) || (!restoring && enabled))
        LoadLocalPreset();
}

void LocalPresetReseter::LoadLocalPreset()
{
    if (mPresetPath.empty()) {
        CLOG_TRACE("LocalPresetReseter", 4, " specified path is empty.");
        return;
    }
    // Values are gathered here and written after the last check, so a bad third value does not
    // leave the first two parameters changed.
    std::vector<float> values;
    try {
        xml_tools::Document document;
        std::string text;
        const xml_tools::Node* root = xml_tools::GetRootNodeFromFile(mPresetPath, document, text);
        if (!root) {
            CLog::Log("LocalPresetReseter", 4, " Error on opening XML file (", mPresetPath, ")");
            return;
        }
        for (const Node* param = root->first_node("param"); param; param = param->next_sibling("param")) {
            const std::optional<std::string> value = Raw(param, "value");
            if (!value)
                return;
            // Text without a leading number reads as 0 and is therefore accepted, and "0.5x" reads
            // as 0.5. The range is tested on the narrowed float, and the negated form of the test
            // also refuses NaN.
            const float number = static_cast<float>(Decimal(*value));
            // The file is outside input: a value no parameter holds abandons the load.
            if (!(number >= 0.0f && number <= 1.0f)) {
                CLog::Log("LocalPresetReseter", 4, " Error, value ", *value, " is not within 0..1 in XML file (",
                          mPresetPath, ")");
                return;
            }
            values.push_back(number);
        }
    } catch (const std::exception& error) {
        // A malformed file is treated like an unreadable one.
        CLog::Log("LocalPresetReseter", 4, " Error on opening XML file (", mPresetPath, ") ", error.what());
        return;
    }
    // The file must give exactly one value per declared parameter: 5 values for 4 parameters write
    // nothing, as the pairing by position would be in doubt.
    if (values.size() != mIds.size()) {
        CLog::Log("LocalPresetReseter", 4,
                  "Error, the number of params declared does not correspond to the number of parameters in the preset "
                  "file");
        return;
    }
    // The section follows the preset that became current: the controller's
    // own writes, no undo steps of their own.
    for (size_t i = 0; i < values.size(); ++i)
        mController->PerformEdit(ToInt(EditSource::Controller), mIds[i], ::ParamValue(values[i]));
}

} // namespace Vellmar::WrapperLib
