// The browser controller's playlist side: the playlist controller it owns
// and the population step that reads the playlist folders through it.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/UserPresets/PlaylistController.h"

namespace Vellmar::DuveZezorizIdo {

PlaylistController* PresetBrowserController::CreatePlaylistController()
{
    if (mModel == nullptr)
        return nullptr;
    auto controller = std::make_shared<PlaylistController>(mModel, &mPresetManager, this);
    controller->programSong = -1;
    // The population may run on its worker: it holds the controller only while it reads.
    PlaylistFolderHook = [weak = std::weak_ptr<PlaylistController>(controller)](const std::filesystem::path&) {
        if (const std::shared_ptr<PlaylistController> playlists = weak.lock())
            playlists->PopulatePlaylists();
    };
    controller->LoadPlaylists();
    mPlaylistController = controller;
    return controller.get();
}

} // namespace Vellmar::DuveZezorizIdo
