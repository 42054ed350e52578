// Host note-ons as a host without JUCE sends them: a touch softer than the
// lowest MIDI velocity still plays a note, and never ends one.
#include "product/plugin/hosttests/PlainAudioBlock.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

constexpr double kSampleRate = 48000.0;
constexpr int32 kBlock = 512;
// Below half of 1 / 127: rounded, the velocity byte is 0.
constexpr float kSoftest = 0.003f;
constexpr int16 kPitch = 60;

// Plays blocks on one instance, each with its own note-ons.
class NotePlayer
{
public:
    explicit NotePlayer(const PlainModule& module) : instance(PlainInstance::Create(module))
    {
        if (instance && !(instance->Initialize() && instance->Activate(kSampleRate, kBlock)))
            instance.reset();
    }
    bool Ready() const { return instance != nullptr; }

    // The peak of `blocks` blocks, the first with these note-ons (pitch,
    // velocity) and then these note-offs.
    float Play(int blocks, const std::vector<std::pair<int16, float>>& noteOns = {},
               const std::vector<int16>& noteOffs = {})
    {
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            PlainEventList events;
            if (b == 0)
            {
                for (const auto& [pitch, velocity] : noteOns)
                    events.AddNoteOn(pitch, velocity);
                for (const int16 pitch : noteOffs)
                {
                    Vst::Event off{};
                    off.type = Vst::Event::kNoteOffEvent;
                    off.noteOff.pitch = pitch;
                    off.noteOff.noteId = -1;
                    events.events.push_back(off);
                }
            }
            PlainParameterChanges changes;
            Vst::ProcessData data = output.Data(&events, &changes);
            if (instance->Processor()->process(data) != kResultOk)
                return -1.0f;
            output.Advance();
            for (const std::vector<float>* channel : {&output.left, &output.right})
                for (const float sample : *channel)
                    peak = std::max(peak, std::abs(sample));
        }
        return peak;
    }

private:
    std::unique_ptr<PlainInstance> instance;
    PlainStereoBlock output{kBlock, kSampleRate};
};

// Blocks worth about this many seconds.
int BlocksOf(double seconds)
{
    return static_cast<int>(seconds * kSampleRate / kBlock) + 1;
}

class HostNotes : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(module.Error(), ""); }

    PlainModule module;
};

TEST_F(HostNotes, TheSoftestNoteOnSounds)
{
    NotePlayer player(module);
    ASSERT_TRUE(player.Ready());
    EXPECT_EQ(player.Play(BlocksOf(0.2)), 0.0f);
    player.Play(1, {{kPitch, kSoftest}});
    EXPECT_GT(player.Play(BlocksOf(0.3)), 1e-4f);
}

// Played again at its pitch however softly, a held note goes on sounding,
// where a note-off would have let it fade out.
TEST_F(HostNotes, TheSoftestNoteOnAtAHeldPitchLeavesItSounding)
{
    NotePlayer replayed(module);
    NotePlayer released(module);
    ASSERT_TRUE(replayed.Ready() && released.Ready());
    for (NotePlayer* player : {&replayed, &released})
        ASSERT_GT(player->Play(BlocksOf(0.5), {{kPitch, 0.8f}}), 1e-3f);
    replayed.Play(BlocksOf(2.0), {{kPitch, kSoftest}});
    released.Play(BlocksOf(2.0), {}, {kPitch});
    ASSERT_LT(released.Play(BlocksOf(0.2)), 1e-4f) << "the release outlasts the test";
    EXPECT_GT(replayed.Play(BlocksOf(0.2)), 1e-4f);
}

} // namespace
