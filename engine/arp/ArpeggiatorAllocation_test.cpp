/*
 * Drives the adapter and the plain arpeggiator through 3000 blocks of 48 samples each and requires
 * that no allocation is counted. Setup comes first, because building the graph and Init may
 * allocate; the counter exists only around the block loop. Each block gets emptied queues, at most
 * one note event and whichever parameter changes fall due, then runs through the framework. The
 * longest sequence seen is kept, so that a pass also proves the sequence really grew large.
 */
#include "engine/arp/Arpeggiator.h"

#include "engine/framework/AllocationCounter_test.h"
#include "engine/framework/Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace Vellmar::engine {
namespace {

// The largest sequence there is (128 held notes over five octaves in an
// eight-note cell pattern) and every switch, with the module run as the synth
// runs it: no block may allocate.
TEST(ArpeggiatorAllocation, BlocksAllocateNothingEvenAtTheLargestSequence)
{
    LegacyArpeggiatorAdapter arp("Arp");
    arp.SetPatternModes({0, 1, 4, 6});
    Arpeggiator plain("Arp");
    // The cast gives both list elements one pointer type; without it the braced list has no single
    // type to deduce.
    for (Arpeggiator* module : {static_cast<Arpeggiator*>(&arp), &plain})
    {
        SCOPED_TRACE(module == &plain ? "arpeggiator" : "adapter");
        module->Init(48000.0f, 48);
        dsp::EventQueue in;
        dsp::EventQueue out;
        // All eight input pointers stay null: no modulation is supplied.
        std::array<float*, Arpeggiator::kModulationInputCount> inputs{};
        dsp::ProcessContext context;
        context.inputs = inputs.data();
        context.inputCount = static_cast<uint32_t>(inputs.size());
        context.midiIn = &in;
        context.midiOut = &out;
        context.sampleCount = 48;

        module->SetParameterPlain(dsp::IGenerator::kRateUnSynced, 2000.0f);
        module->SetParameterPlain(Arpeggiator::kOffOn, 1.0f);
        module->SetParameterPlain(Arpeggiator::kSpread, 5.0f);
        module->SetParameterPlain(Arpeggiator::kRandomAmount, 0.7f);
        module->SetParameterPlain(Arpeggiator::kPitchScale, 3.0f);
        if (module == &plain)
            module->SetParameterPlain(Arpeggiator::kMelodicPattern, 11.0f);  // eight-note cells

        size_t longest = 0;
        std::optional<dsp::testing::AllocationCounter> allocations;
        allocations.emplace();
        for (uint32_t block = 0; block < 3000; ++block)
        {
            in.Clear();
            out.Clear();
            const uint32_t phase = block % 600;
            // In each 600-block cycle, phases 0 to 127 press notes 0 to 127, phases 128 and 129
            // send note-offs, and the other 470 blocks bring no notes.
            if (phase < 130)
            {
                dsp::EngineEvent event;
                event.type = 1;
                event.status = static_cast<uint8_t>((phase < 128 ? 0x90 : 0x80) | (block % 3));
                event.data1 = static_cast<uint8_t>(phase % 128);
                event.data2 = 90;
                in.Push(event);
            }
            // The switch intervals are different primes, so changes meet in shifting combinations.
            // Hold goes on at block 0, off at 97 and on again at 194.
            if (block % 97 == 0)
                module->SetParameterNormalized(Arpeggiator::kHold, (block / 97) % 2 == 0 ? 1.0f : 0.0f);
            if (block % 151 == 0)
                module->SetParameterNormalized(Arpeggiator::kHoldMode, (block / 151) % 2 == 0 ? 1.0f : 0.0f);
            if (block % 211 == 0)
                module->SetParameterNormalized(Arpeggiator::kOffOn, (block / 211) % 3 == 2 ? 0.0f : 1.0f);
            if (block % 53 == 0)
                module->SetParameterNormalized(Arpeggiator::kOctaveMode, static_cast<float>(block % 3) / 2.0f);
            if (block % 71 == 0)
                module->SetParameterNormalized(Arpeggiator::kRepeatNote, static_cast<float>(block % 4) / 4.0f);
            // Only the adapter has this parameter: its index equals the base class's parameter
            // count.
            if (block % 113 == 0 && module == &arp)
                module->SetParameterNormalized(LegacyArpeggiatorAdapter::kPattern, static_cast<float>(block % 4) / 4.0f);
            if (block % 89 == 0)
                module->SetParameterNormalized(Arpeggiator::kRetrigMode, static_cast<float>(block % 4) / 4.0f);
            context.playing = block > 100;
            context.songPosition = static_cast<float>(block) * 0.002f;
            // Block 1500 is phase 300 of its cycle, so the reset arrives while no note events do.
            if (block == 1500)
                module->Reset(true);
            dsp::RunModule(*module, context);
            longest = std::max(longest, module->GetSequence().size());
        }
        EXPECT_EQ(allocations->Count(), 0u);
        allocations.reset();
        // Guards against an empty success: the bound is 512 entries, while 128 notes over five
        // octaves make 640 note and octave pairs.
        EXPECT_GT(longest, 128u * 4);
    }
}

}  // namespace
}  // namespace Vellmar::engine
