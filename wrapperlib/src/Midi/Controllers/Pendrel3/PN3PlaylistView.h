#pragma once

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3ListView.h"

namespace Vellmar::WrapperLib {

// The PN3 list of the user's playlists, read once at construction. Throws
// std::runtime_error without preset browser controller. Message thread.
class PN3PlaylistView : public PN3PlainListView
{
public:
    PN3PlaylistView(const std::string& name, OutputHWManager& manager);

    void Refresh(bool) override {}
    bool SelectElement(size_t index) override;
};

} // namespace Vellmar::WrapperLib
