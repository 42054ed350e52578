#pragma once

#include <array>
#include <cstddef>

namespace Vellmar::dsp {

// Playback tone of the tape against the echo time: cutoff and Q of the five
// identical low-pass sections (F1, Q1) and of the sixth (F2, Q2), one entry
// per whole millisecond from 60 to 163 ms, straight lines between the
// breakpoints. Constant data, readable from any thread.
namespace tape_tone {

inline constexpr int kFirstMs = 60;
inline constexpr size_t kEntries = 104;

struct Breakpoint
{
    int ms;
    float value;
};

template <size_t N>
constexpr std::array<float, kEntries> Interpolate(const Breakpoint (&points)[N])
{
    std::array<float, kEntries> table{};
    size_t segment = 0;
    for (size_t i = 0; i < kEntries; ++i) {
        const int ms = kFirstMs + static_cast<int>(i);
        while (segment + 2 < N && ms > points[segment + 1].ms)
            ++segment;
        const Breakpoint a = points[segment];
        const Breakpoint b = points[segment + 1];
        const float t = static_cast<float>(ms - a.ms) / static_cast<float>(b.ms - a.ms);
        table[i] = a.value + (b.value - a.value) * t;
    }
    return table;
}

inline constexpr Breakpoint kF1Points[] = {{60, 16000.0f},    {110, 16000.0f}, {125, 15591.18f}, {138, 15208.82f},
                                           {139, 15188.03f},  {150, 15000.0f}, {162, 14500.0f},  {163, 14500.0f}};
inline constexpr Breakpoint kQ1Points[] = {{60, 0.8f},        {110, 0.8f},  {125, 0.7795588f}, {138, 0.7604412f},
                                           {139, 0.7594017f}, {150, 0.75f}, {163, 0.75f}};
inline constexpr Breakpoint kF2Points[] = {{60, 16100.0f},  {61, 15790.65f},  {71, 12800.0f},  {83, 10068.29f},
                                           {84, 9919.23f},  {96, 8534.62f},   {110, 7000.0f},  {124, 6238.10f},
                                           {125, 6188.97f}, {138, 5711.03f},  {139, 5676.07f}, {150, 5300.0f},
                                           {162, 5000.0f},  {163, 5000.0f}};
inline constexpr Breakpoint kQ2Points[] = {{60, 0.49f},       {61, 0.4893458f}, {71, 0.48f},       {83, 0.48f},
                                           {84, 0.4783846f},  {96, 0.4506923f}, {97, 0.45f},       {124, 0.45f},
                                           {125, 0.4497794f}, {138, 0.4402206f}, {150, 0.43f},     {162, 0.4f},
                                           {163, 0.4f}};

inline constexpr std::array<float, kEntries> kF1 = Interpolate(kF1Points);
inline constexpr std::array<float, kEntries> kQ1 = Interpolate(kQ1Points);
inline constexpr std::array<float, kEntries> kF2 = Interpolate(kF2Points);
inline constexpr std::array<float, kEntries> kQ2 = Interpolate(kQ2Points);

}  // namespace tape_tone

}  // namespace Vellmar::dsp
