#pragma once

#include <cstdint>

namespace Vellmar::dsp {

// One engine event. Type 0: never written; 1: a MIDI message; 2: a second kind
// handled like 1.
struct EngineEvent
{
    uint32_t type = 0;
    int32_t sampleOffset = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t reserved[5] = {};  // room for other event kinds
};

// Fixed event list of one block; entries 0 to count - 1 are valid. Never allocates.
struct EventQueue
{
    static constexpr uint32_t kCapacity = 256;

    // False, and nothing changes, when the queue is full.
    bool Push(const EngineEvent& event)
    {
        if (count >= kCapacity)
            return false;
        events[count++] = event;
        return true;
    }
    void Clear() { count = 0; }
    bool IsFull() const { return count >= kCapacity; }

    uint32_t count = 0;
    EngineEvent events[kCapacity] = {};
};

// The record every module receives for one block, built by the engine driver.
// An owner building a context for a child copies every field and replaces only
// the buffer arrays and their counts (and sampleCount where it changes rate).
// A null buffer pointer means nothing feeds that channel.
struct ProcessContext
{
    float* const* inputs = nullptr;
    float* const* sidechainInputs = nullptr;  // the host's second input bus
    float* const* outputs = nullptr;
    float* const* auxOutputs = nullptr;       // a second output bus
    EventQueue* midiIn = nullptr;
    EventQueue* midiOut = nullptr;
    uint32_t inputCount = 0;
    uint32_t sidechainCount = 0;
    uint32_t outputCount = 0;
    uint32_t auxOutputCount = 0;
    uint32_t sampleCount = 0;    // never above the block size given to Prepare
    float tempo = 120.0f;        // beats per minute
    float songPosition = 0.0f;   // quarter notes
    bool playing = false;
    int32_t offline = 0;         // 1 when the host renders offline
    uint32_t hostInt = 0;        // forwarded unchanged, read by no module
    float hostFloat = 0.0f;      // forwarded unchanged, read by no module
};

// What a container hands to its children's Init.
struct ProcessSetup
{
    uint32_t blockSize = 0;   // samples
    float sampleRate = 0.0f;  // Hz
};

// Connected marker: the float just before sample 0 of a modulation buffer
// (the last of its four header floats). Readers test it for non-zero.
inline constexpr float kConnectedMarker = 1.23456f;
inline constexpr uint32_t kModulationHeaderFloats = 4;

inline bool IsConnected(const float* samples) { return samples != nullptr && samples[-1] != 0.0f; }

}  // namespace Vellmar::dsp
