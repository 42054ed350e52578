#pragma once

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The browser's playlist side as the host state sees it: which playlist and
// entry are current, and opening and selecting them again on restore.
// Message thread.
class IPlaylistController
{
public:
    virtual ~IPlaylistController() = default;

    virtual std::string GetCurrentPlaylistName() const = 0;
    // The unique identifier of the current playlist entry; empty when none.
    virtual std::string GetCurrentEntryUuid() const = 0;
    // True when the preset database knows a playlist of that name.
    virtual bool PlaylistExists(const std::string& name) const = 0;
    virtual void OpenPlaylistByName(const std::string& name) = 0;
    // Selects the entry of the open playlist that carries the identifier;
    // false when none does.
    virtual bool SelectEntryByUuid(const std::string& uuid) = 0;
    virtual void SelectSongPreset(int32_t songIndex, int32_t presetIndex, bool notify) = 0;
};

} // namespace Vellmar::DuveZezorizIdo
