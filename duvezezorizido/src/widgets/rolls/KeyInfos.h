#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// What an eight-position keyboard keeps for one MIDI note: per position 1..8
// the image paths of the key's lower part (white keys only) and upper part,
// and where and how large those images are; and the two components that show
// the key. It neither creates nor deletes the components. Message thread.
struct KeyInfos
{
    static constexpr size_t kPositions = 8;

    std::array<std::string, kPositions> lowerImagePaths{};
    std::array<std::string, kPositions> upperImagePaths{};
    std::array<int32_t, kPositions> positionX{};
    // The lower image's width when there is one, else the upper image's.
    std::array<int32_t, kPositions> positionWidth{};
    std::array<int32_t, kPositions> lowerHeight{};
    std::array<int32_t, kPositions> upperHeight{};
    SmartComponent* lowerKey = nullptr; // not owned; none unless white with lower images
    SmartComponent* upperKey = nullptr; // not owned
};

} // namespace Vellmar::DuveZezorizIdo
