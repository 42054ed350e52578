#pragma once

// Log lines of the audio path. The audio thread and the slot worker never
// write to the log themselves (CLog may allocate and writes files): they post
// a line into a fixed ring of fixed-size records, and the UI timer (or any
// non-audio thread) drains the ring into CLog. Many producers, one drainer;
// Post never blocks or allocates, a full ring drops the line.

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace Vellmar::WrapperLib {

class AudioThreadLog
{
public:
    static constexpr size_t kCapacity = 256;
    static constexpr size_t kTextSize = 240;
    static constexpr size_t kCategorySize = 16;

    static AudioThreadLog& GetInstance();

    // Any thread. Values are written one after the other as CLog::Log does;
    // texts, integers and floats only. Cut at kTextSize - 1 bytes.
    template <typename... Values>
    static void Log(std::string_view category, int level, const Values&... values)
    {
        Line line;
        line.level = level;
        Copy(line.category, kCategorySize, line.categoryLength, category);
        (Append(line, values), ...);
        GetInstance().Post(line);
    }

    // One drainer at a time (the UI timer); writes every pending line to CLog.
    // Returns the number of lines written.
    size_t Drain();
    // Lines dropped because the ring was full.
    uint64_t DroppedCount() const { return dropped.load(std::memory_order_relaxed); }

private:
    struct Line
    {
        int level = 0;
        char category[kCategorySize] = {};
        size_t categoryLength = 0;
        char text[kTextSize] = {};
        size_t length = 0;
    };
    struct Cell
    {
        std::atomic<size_t> sequence{0};
        Line line;
    };

    AudioThreadLog();
    void Post(const Line& line);

    static void Copy(char* to, size_t capacity, size_t& length, std::string_view text)
    {
        const size_t n = std::min(text.size(), capacity - 1 - length);
        std::memcpy(to + length, text.data(), n);
        length += n;
    }
    static void Append(Line& line, std::string_view text) { Copy(line.text, kTextSize, line.length, text); }
    static void Append(Line& line, const char* text) { Append(line, std::string_view(text != nullptr ? text : "")); }
    template <size_t N>
    static void Append(Line& line, const char (&text)[N])
    {
        Append(line, std::string_view(text));
    }
    template <typename T>
    static std::enable_if_t<std::is_arithmetic_v<T>> Append(Line& line, T value)
    {
        char buffer[48];
        std::to_chars_result result{};
        if constexpr (std::is_same_v<T, bool>)
            result = std::to_chars(buffer, buffer + sizeof buffer, value ? 1 : 0);
        else if constexpr (std::is_same_v<T, char>)
        {
            buffer[0] = value;
            result.ptr = buffer + 1;
        }
        else
            result = std::to_chars(buffer, buffer + sizeof buffer, value);
        Append(line, std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
    }

    std::array<Cell, kCapacity> cells;
    std::atomic<size_t> enqueuePosition{0};
    size_t dequeuePosition = 0;  // drainer only
    std::atomic<uint64_t> dropped{0};
};

}  // namespace Vellmar::WrapperLib
