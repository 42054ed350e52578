#pragma once

#include "basictools/log/CLog.h"
#include "basictools/testing/TestSupport.h"
#include "product/engine/KestrolynProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::Processor::testing {

// Flat indices of the own parameters.
constexpr uint32_t Own(uint32_t k) { return kOwnParameterFlatBase + k; }

// First parameter of the amplitude envelope.
inline constexpr uint32_t kAmpEnvelopeFirst = 21;

// A prepared synth driven block by block the way the flat adapter drives it.
class SynthFixture : public ::testing::Test
{
protected:
    static constexpr float kSampleRate = 48000.0f;
    static constexpr uint32_t kBlock = 48;

    SynthFixture() : synth(std::make_unique<KestrolynProcessor>())
    {
        synth->Init(kSampleRate, kBlock);
        // Pitch bend centred, as the plug-in sends it.
        synth->SetParameterNormalized(Own(kVst3PitchBend), 0.5f);
        left.assign(kBlock, 0.0f);
        right.assign(kBlock, 0.0f);
    }

    KestrolynProcessor& Synth() { return *synth; }

    bool Set(uint32_t index, float normalized) { return synth->SetParameterNormalized(index, normalized); }
    bool SetPlain(uint32_t index, float plain) { return synth->SetParameterPlain(index, plain); }
    float Plain(uint32_t index)
    {
        float value = 0.0f;
        synth->GetParameterPlain(index, value);
        return value;
    }

    void Midi(uint8_t status, uint8_t data1, uint8_t data2)
    {
        input.Push(dsp::EngineEvent{1, 0, status, data1, data2, {}});
    }
    void NoteOn(uint8_t note, uint8_t velocity = 100, uint8_t channel = 0)
    {
        Midi(static_cast<uint8_t>(0x90 | channel), note, velocity);
    }
    void NoteOff(uint8_t note, uint8_t channel = 0) { Midi(static_cast<uint8_t>(0x80 | channel), note, 64); }

    // One block by the module protocol; the input events are consumed.
    void Block(int32_t offline = 0)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        float* outputs[2] = {left.data(), right.data()};
        dsp::ProcessContext context;
        context.outputs = outputs;
        context.outputCount = 2;
        context.sampleCount = kBlock;
        context.midiIn = &input;
        context.midiOut = &output;
        context.offline = offline;
        dsp::RunModule(*synth, context);
        input.Clear();
        output.Clear();
    }
    void Blocks(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            Block();
    }

    std::vector<uint8_t> ActiveVoices() const
    {
        const auto voices = synth->GetActiveVoices();
        return {voices.begin(), voices.end()};
    }

    // "PlayMode" 3: eight voices, poly.
    void Poly() { SetPlain(Own(kPlayMode), 3.0f); }

    std::unique_ptr<KestrolynProcessor> synth;
    dsp::EventQueue input;
    dsp::EventQueue output;
    std::vector<float> left;
    std::vector<float> right;
};

// Logging switched on while it lives, with the lines written.
class LogLines : public testsupport::LogCapture
{
public:
    LogLines() : testsupport::LogCapture("") {}
    bool Contains(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

}  // namespace Vellmar::Processor::testing
