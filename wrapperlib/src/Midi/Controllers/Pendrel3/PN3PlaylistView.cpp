/*
 * Fills the list with the host's playlist names in their order, so the index of a chosen entry can
 * be handed back to the host as the playlist index.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3PlaylistView.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"

namespace Vellmar::WrapperLib {

PN3PlaylistView::PN3PlaylistView(const std::string& viewName, OutputHWManager& manager)
    : PN3PlainListView(viewName, "Playlists", manager)
{
    for (const std::string& playlist : dynamic_cast<PN3Browser&>(*browser).GetHost().PlaylistNames())
        list.AddEntry({playlist, {}, std::nullopt});
}

bool PN3PlaylistView::SelectElement(size_t index)
{
    dynamic_cast<PN3Browser&>(*browser).GetHost().SetActivePlaylist(static_cast<int>(index));
    return true;
}

} // namespace Vellmar::WrapperLib
