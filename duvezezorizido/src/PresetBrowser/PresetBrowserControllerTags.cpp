// PresetBrowserController: the tag files and the tags list's model.

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Json/TagFile.h"
#include "duvezezorizido/src/PresetBrowser/BuiltInTags.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

void PresetBrowserController::InitTags()
{
    PresetBrowserModel* model = GetModel();
    if (model == nullptr)
        return;
    const std::filesystem::path folder = std::filesystem::path(NormalizePath(model->GetDatabaseFolder().string(), true)) /
                                         TagFile::kSharedFolder / TagFile::kTagsFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that cannot be created is logged and nothing more; the loop below still brings the
    // built-in tags into the database.
    if (error)
        CLog::Log("preset", 4, "[PresetBrowserController::InitTags] Cannot create ", folder.string(), " : ",
                  error.message());
    for (const JsonData::Tag& builtIn : BuiltInTags()) {
        TagFile tag(builtIn.name, *this);
        // The tag's file is written only when UpdateDatabase returns true, so the database step
        // has to come first.
        if (tag.UpdateDatabase())
            TagFile::SerializeJsonFile(tag.path, tag.data);
    }
    // Runs after the loop, once each built-in tag has been through its database update.
    model->DeleteNonBuiltInTags();
}

TagsListModel& PresetBrowserController::GetTagsListModel()
{
    // Built on the first request and kept; later calls return the same object, so a returned
    // reference stays good while the member holds it.
    if (!mTagsListModel)
        mTagsListModel = std::make_shared<TagsListModel>(*this);
    return *mTagsListModel;
}

} // namespace Vellmar::DuveZezorizIdo
