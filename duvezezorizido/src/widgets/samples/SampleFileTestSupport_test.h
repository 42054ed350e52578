/*
 * Gives the sample tests a reader backed by JUCE's WAV format and a function that writes small WAV
 * files for it. Open keeps a JUCE reader, ReadChannels copies frames from it and Close drops it,
 * so reading without a successful Open gives empty lists and false.
 */
#pragma once

#include "duvezezorizido/src/widgets/samples/ISampleFileReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::samplestest {

// The audio-file reader of the sample widget tests: JUCE's WAV reader.
class WavReader : public ISampleFileReader
{
public:
    bool Open(const std::string& path, SampleFileFacts& facts) override
    {
        Close();
        // JUCE takes over the stream, and `true` has it deleted if the file is no WAV. `facts` is
        // then left unwritten.
        reader.reset(juce::WavAudioFormat().createReaderFor(juce::File(path).createInputStream().release(), true));
        if (!reader)
            return false;
        facts.frames = reader->lengthInSamples;
        facts.sampleRate = static_cast<int32_t>(reader->sampleRate);
        facts.channels = static_cast<int32_t>(reader->numChannels);
        return true;
    }
    using ISampleFileReader::ReadChannels;
    bool ReadChannels(std::vector<float>& left, std::vector<float>& right, uint64_t milliseconds) override
    {
        left.clear();
        right.clear();
        if (!reader || reader->numChannels > 2)
            return false;
        int64_t frames = reader->lengthInSamples;
        // 0 means the whole file. Multiplying first keeps the fraction: 44100 * 1000 / 1000 is
        // 44100, while dividing first would give 44000.
        if (milliseconds != 0)
            frames = std::min<int64_t>(frames, static_cast<int64_t>(reader->sampleRate) * static_cast<int64_t>(milliseconds) / 1000);
        juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(frames));
        // A failed read throws instead of returning false, so the caller must be ready for both.
        if (!reader->read(&buffer, 0, static_cast<int>(frames), 0, true, true))
            throw std::runtime_error("not a WAV file");
        left.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
        // A mono file leaves the right list empty.
        if (reader->numChannels == 2)
            right.assign(buffer.getReadPointer(1), buffer.getReadPointer(1) + frames);
        return true;
    }
    void Close() override { reader.reset(); }
    std::string LastErrorText() override { return "not a WAV file"; }

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
};

// A mono 32-bit float WAV file of the samples; its path.
inline std::string WriteWav(const std::string& path, const std::vector<float>& samples, double sampleRate)
{
    // Use a new path: JUCE's file stream appends to an existing file.
    const juce::File file(path);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(file.createOutputStream().release(), sampleRate, 1, 32, {}, 0));
    juce::AudioBuffer<float> buffer(1, static_cast<int>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i)
        buffer.setSample(0, static_cast<int>(i), samples[i]);
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    return file.getFullPathName().toStdString();
}

} // namespace Vellmar::DuveZezorizIdo::samplestest
