// Instances of one process share the read-only tables the first one built;
// what each plays and stores stays its own, also when two start at once.
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

constexpr auto kBound = 10s;
constexpr Vst::ParamID kFilterAttack = 0;

class InstanceSharingThreaded : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(module.Error(), ""); }

    PlainModule module;
};

// Two host threads each create, initialise, set and play an instance at the
// same moment; each instance keeps its own value, plays, and stores it.
TEST_F(InstanceSharingThreaded, TwoInstancesStartedAtOnceKeepTheirOwnValuesAndPlay)
{
    constexpr std::array<double, 2> kAttacks = {0.1875, 0.8125};
    std::array<std::unique_ptr<PlainInstance>, 2> instances;
    std::array<bool, 2> played = {false, false};
    std::barrier start(2);
    auto run = [&](size_t index) {
        start.arrive_and_wait();
        std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
        if (!instance || !instance->Initialize()
            || instance->Controller()->setParamNormalized(kFilterAttack, kAttacks[index]) != kResultOk
            || !instance->Activate(48000.0, 256))
            return;
        start.arrive_and_wait(); // both play at once
        played[index] = instance->Play(100ms, {{kFilterAttack, kAttacks[index]}});
        instances[index] = std::move(instance);
    };
    std::thread other(run, 1);
    run(0);
    other.join();
    ASSERT_NE(instances[0], nullptr);
    ASSERT_NE(instances[1], nullptr);
    EXPECT_TRUE(played[0]);
    EXPECT_TRUE(played[1]);

    const Vst::ParamID midiEvent = instances[0]->FindParameter(u"MIDI Event");
    ASSERT_NE(midiEvent, Vst::kNoParamId);
    EXPECT_EQ(instances[1]->FindParameter(u"MIDI Event"), midiEvent);
    for (size_t index = 0; index < instances.size(); ++index)
    {
        SCOPED_TRACE(index);
        PlainInstance& instance = *instances[index];
        EXPECT_TRUE(instance.WaitForControllerValue(midiEvent, 1.0, kBound));
        EXPECT_EQ(instance.Controller()->getParamNormalized(kFilterAttack), kAttacks[index]);
        // The stored state carries the instance's own value to a third one.
        std::unique_ptr<PlainInstance> reader = PlainInstance::Create(module);
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(reader->Initialize());
        const int before = reader->Host().RestartCount(Vst::kParamValuesChanged);
        ASSERT_EQ(reader->SetState(instance.GetState()), kResultOk);
        ASSERT_TRUE(reader->Host().WaitForRestart(Vst::kParamValuesChanged, before, kBound));
        EXPECT_EQ(reader->Controller()->getParamNormalized(kFilterAttack), kAttacks[index]);
    }
}

} // namespace
