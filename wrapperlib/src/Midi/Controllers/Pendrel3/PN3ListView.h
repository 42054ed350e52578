#pragma once

#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Message.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Vellmar::WrapperLib {

namespace PN3Format {

template <typename T>
struct ListEntry
{
    std::string text;
    T payload{};
    std::optional<uint16_t> icon; // side icon; the low byte is sent
};

// The PN3 list protocol: the controller keeps and scrolls the lines itself;
// it is told the title, the lines entering its 7-line window at the bottom
// (append) or the top (prepend), and the selected line. Each message body
// goes to `send` as soon as it is built.
template <typename T>
class ListScreen
{
public:
    static constexpr size_t kVisibleLines = 7;
    using Send = std::function<void(const std::vector<uint8_t>&)>;

    ListScreen(std::string screenTitle, Send sender) : title(std::move(screenTitle)), send(std::move(sender)) {}

    // The window [start, end) the controller shows for the selection s: s on
    // its fourth line but at both ends of the list.
    static size_t WindowEnd(size_t count, size_t s) { return std::min(count, std::max(kVisibleLines, s + 4)); }
    static size_t WindowStart(size_t count, size_t s)
    {
        const size_t end = WindowEnd(count, s);
        return end > kVisibleLines ? end - kVisibleLines : 0;
    }

    std::vector<uint8_t> TitleMsg() const
    {
        PN3Message message(hasSideIcons || defaultIcon ? 40 : 20);
        message.AddField(0, PN3Field::OfText(title));
        message.AddField(2, PN3Field::OfNumber(static_cast<uint16_t>(entries.size())));
        return message.Serialize();
    }
    std::vector<uint8_t> AppendMsg(size_t index, const ListEntry<T>& entry, std::optional<uint16_t> selectedIndex) const
    {
        return LineMsg(21, index, entry, selectedIndex);
    }
    std::vector<uint8_t> PrependMsg(size_t index, const ListEntry<T>& entry, std::optional<uint16_t> selectedIndex) const
    {
        return LineMsg(22, index, entry, selectedIndex);
    }

    void FullRefresh()
    {
        if (!active)
            return;
        const size_t start = WindowStart(entries.size(), selected);
        const size_t end = WindowEnd(entries.size(), selected);
        CLOG_TRACE("controllers", 0, "Visible range [", start, ", ", end, "[");
        send(TitleMsg());
        for (size_t i = start; i < end; ++i)
            send(AppendMsg(i, entries[i], static_cast<uint16_t>(selected)));
    }

    // `selected` already holds s.
    void ScrollMsg(size_t o, size_t s)
    {
        if (o == s)
            return;
        const size_t n = entries.size();
        if ((o > s ? o - s : s - o) >= kVisibleLines) {
            FullRefresh();
            return;
        }
        if (s < o) {
            const size_t startOld = WindowStart(n, o);
            const size_t startNew = WindowStart(n, s);
            if (startOld != startNew && startOld > 0) {
                for (size_t i = startOld; i-- > startNew;)
                    send(PrependMsg(i, entries[i], i + 1 == startOld ? std::optional<uint16_t>(static_cast<uint16_t>(s))
                                                                      : std::nullopt));
                return;
            }
        } else {
            const size_t endOld = WindowEnd(n, o);
            const size_t endNew = WindowEnd(n, s);
            if (endOld < endNew) {
                for (size_t i = endOld; i < endNew; ++i)
                    send(AppendMsg(i, entries[i], i == endOld ? std::optional<uint16_t>(static_cast<uint16_t>(s))
                                                              : std::nullopt));
                return;
            }
        }
        PN3Message selection(21);
        selection.AddField(3, PN3Field::OfNumber(static_cast<uint16_t>(s)));
        send(selection.Serialize());
    }

    void SetSelectedIndex(size_t index)
    {
        if (index == selected || entries.empty())
            return;
        const size_t previous = selected;
        selected = std::min(index, entries.size() - 1);
        ScrollMsg(previous, selected);
    }

    void AddEntry(ListEntry<T> entry)
    {
        if (entry.icon)
            hasSideIcons = true;
        entries.push_back(std::move(entry));
        const size_t position = entries.size() - 1;
        if (active && position >= WindowStart(entries.size(), selected) && position < WindowEnd(entries.size(), selected))
            FullRefresh();
    }

    void Clear()
    {
        entries.clear();
        selected = 0;
        hasSideIcons = false;
        FullRefresh();
    }

    std::string title;
    std::optional<uint16_t> defaultIcon;
    std::vector<ListEntry<T>> entries;
    bool active = true;    // false: full refreshes send nothing (while a list is rebuilt)
    bool hasSideIcons = false;
    size_t selected = 0;   // < entries.size() whenever there are entries

private:
    std::vector<uint8_t> LineMsg(uint16_t command, size_t, const ListEntry<T>& entry,
                                 std::optional<uint16_t> selectedIndex) const
    {
        PN3Message message(command);
        message.AddField(0, PN3Field::OfText(entry.text));
        const std::optional<uint16_t> icon = entry.icon ? entry.icon : defaultIcon;
        if (icon)
            message.AddField(1, PN3Field::OfByte(static_cast<uint8_t>(*icon & 0xFF)));
        message.AddField(2, PN3Field::OfByte(0));
        if (selectedIndex)
            message.AddField(3, PN3Field::OfNumber(*selectedIndex));
        return message.Serialize();
    }

    Send send;
};

} // namespace PN3Format

// A PN3 screen showing a list: the main encoder's turn moves the selection,
// the release of its press chooses the selected entry (SelectElement).
// Message thread.
template <typename T>
class PN3ListView : public SysexScreen
{
public:
    PN3ListView(const std::string& componentName, const std::string& title, OutputHWManager& manager)
        : SysexScreen(componentName, manager),
          list(title, [this](const std::vector<uint8_t>& body) { SendToHardware(body); })
    {
        RegisterSignal<void()>("CloseRequested", &CloseRequested);
        RegisterSlot<void(const std::string&)>("SetScreenTitle", [this](const std::string& newTitle) {
            list.title = newTitle;
            SysexComponent::Display(false);
        });
    }

    // True when the entry's choice was taken.
    virtual bool SelectElement(size_t /*index*/) { return false; }
    void SendDisplay() override { list.FullRefresh(); }

    bool HandleEvent(const ControllerEvent& event) override
    {
        const size_t n = list.entries.size();
        const size_t s = list.selected;
        if (event.kind == ControllerEvent::EncoderTurn) {
            const int64_t d = event.value;
            size_t target = 0;
            if (!(d < 0 && static_cast<uint64_t>(-d) > s))
                target = static_cast<size_t>(static_cast<int64_t>(s) + d);
            if (n > 0 && target >= n)
                target = n - 1;
            if (n != 0 && target != s) {
                list.selected = target;
                list.ScrollMsg(s, target);
            }
            return true;
        }
        if (event.kind == ControllerEvent::EncoderPress) {
            if (!event.pressed)
                SelectElement(s);
            return true;
        }
        return false;
    }

    PN3Format::ListScreen<T>& GetList() { return list; }

    DuveZezorizIdo::DeclarativeUI::Signal<void()> CloseRequested;

protected:
    PN3Format::ListScreen<T> list;
};

using PN3ActionListView = PN3ListView<std::function<bool()>>;
using PN3PlainListView = PN3ListView<std::monostate>;

} // namespace Vellmar::WrapperLib
