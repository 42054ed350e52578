#pragma once

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3ListView.h"

namespace Vellmar::WrapperLib {

class PN3Browser;

// The "more" menu of the PN3 preset browser, titled with the current
// preset's name: edit the preset, the keyboard settings, and add, replace or
// remove the second part of a multi. Message thread.
class PN3MoreMenu : public PN3ActionListView
{
public:
    PN3MoreMenu(const std::string& name, OutputHWManager& manager, bool isMulti);

    void Refresh(bool display) override;
    void UpdateTitle();
    bool SelectElement(size_t index) override;
    bool IsMulti() const { return isMulti; }

private:
    PN3Browser& Browser() const;

    bool isMulti = false;
};

} // namespace Vellmar::WrapperLib
