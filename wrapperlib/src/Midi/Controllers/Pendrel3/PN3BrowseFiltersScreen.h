#pragma once

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowserHost.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3ListView.h"

namespace Vellmar::WrapperLib {

class PN3Browser;

// The PN3 list of the values of one filter category: 0 types, 1 the
// subtypes of one type, 2 instruments, 3 genres, 4 banks. The encoder and its
// press go to the plug-in object's filter browsing; the list follows the
// entries the output manager shows. Message thread.
class PN3BrowseFiltersScreen : public PN3PlainListView
{
public:
    PN3BrowseFiltersScreen(const std::string& name, OutputHWManager& manager);

    // A mode name ("Types", "Instruments", "Genres", "Characteristics",
    // "Sound Banks") or, from mode 0, a type name; others are logged.
    void SetFilteringModeFromString(const std::string& text);
    void SetSelected(const std::string& entryName);
    void OnFilter(const FilterInfo& filter);
    void Refresh(bool display) override;
    void SendDisplay() override;
    bool HandleEvent(const ControllerEvent& event) override;
    bool SelectElement(size_t) override { return true; }

    int32_t GetMode() const { return mode; }
    const std::string& GetSelectedType() const { return selectedType; }
    bool HasEntries() const { return hasEntries; }

private:
    PN3Browser& Browser() const;
    PN3BrowserHost& Host() const;
    std::string SelectedText() const;

    int32_t mode = 0;
    std::string selectedType;
    bool hasEntries = false;
};

} // namespace Vellmar::WrapperLib
