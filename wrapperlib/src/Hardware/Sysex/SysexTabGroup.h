#pragma once

#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"

#include "basictools/xml/xml_tools.h"

#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

class SysexButton;
class SysexComponent;

// Buttons of which exactly one is active once built, each showing its tab's
// components and hiding the others'. Owns neither buttons nor components.
// Message thread.
class SysexTabGroup : public ISysexAction
{
public:
    static constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

    explicit SysexTabGroup(const std::string& groupName);
    ~SysexTabGroup() override;

    // "all-off-idx", then the "default" and "controller" children; throws
    // "[SYXML]" texts for unknown or non-button components.
    void SetAttributes(const xml_tools::Node& element, SysexShared& shared);
    void ParseControllerChild(const xml_tools::Node& element, SysexShared& shared);
    // An index out of range is logged and changes nothing.
    void SetState(uint64_t state, bool force, bool notify);
    // Selects the default by force, without notification.
    void InitAfterBuild(SysexShared& shared) override;

    uint64_t GetCurrent() const { return current; }
    std::size_t GetTabCount() const { return buttons.size(); }

    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> StateChanged;

private:
    struct Tab
    {
        std::set<SysexComponent*> components;
        std::unique_ptr<DuveZezorizIdo::DeclarativeUI::Signal<void(int)>> activated;
    };
    Tab& TabOf(std::size_t position) { return tabs.at(buttons[position]); }

    std::vector<SysexButton*> buttons;
    std::map<SysexButton*, Tab> tabs;
    uint64_t current = kNone;
    int64_t defaultIndex = 0;
    int64_t allOffIndex = -1;
    std::vector<boost::signals2::scoped_connection> buttonConnections;
};

} // namespace Vellmar::WrapperLib
