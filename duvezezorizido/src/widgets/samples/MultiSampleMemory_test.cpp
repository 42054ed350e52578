#include "duvezezorizido/src/widgets/samples/MultiSampleMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct MemoryListener : MultiSampleMemory::Listener
{
    explicit MemoryListener(std::vector<std::string>& heard, std::string name) : heard(heard), name(std::move(name)) {}
    void SampleChanged(uint64_t slot) override
    {
        heard.push_back(name + std::to_string(slot));
        if (onChange)
            onChange();
    }
    std::vector<std::string>& heard;
    std::string name;
    std::function<void()> onChange;
};

TEST(MultiSampleMemory, ASlotsNewSampleReachesItsListenersAndThoseOfEverySlot)
{
    MultiSampleMemory memory(5, 3);
    std::vector<std::string> heard;
    MemoryListener one(heard, "one"), every(heard, "every"), beyond(heard, "beyond");
    memory.AddListener(&one, 1);
    memory.AddListener(&every, MultiSampleMemory::kAllSlots);
    memory.AddListener(&beyond, 3);
    SampleData sample;
    sample.channelCount = 1;
    sample.channels[0] = {0.5f};
    memory.SetSample(1, sample);
    memory.SetSample(2, sample);
    memory.SetSample(3, sample);
    EXPECT_EQ(heard, (std::vector<std::string>{"one1", "every1", "every2"}));
    ASSERT_NE(memory.GetSample(1), nullptr);
    EXPECT_EQ(memory.GetSample(1)->channels[0], std::vector<float>{0.5f});
    EXPECT_EQ(memory.GetSample(0)->channelCount, 0u);
    EXPECT_FLOAT_EQ(memory.GetSample(0)->sampleRate, 44100.0f);
    EXPECT_EQ(memory.GetSample(3), nullptr);
    EXPECT_EQ(memory.GetSample(MultiSampleMemory::kAllSlots), nullptr);
}

TEST(MultiSampleMemory, AListenerRemovedWhileOthersAreToldHearsNothingMore)
{
    MultiSampleMemory memory(0, 2);
    std::vector<std::string> heard;
    MemoryListener first(heard, "first"), second(heard, "second");
    memory.AddListener(&first, 0);
    memory.AddListener(&second, 0);
    first.onChange = [&] { memory.RemoveListener(&second, 0); };
    memory.SetSample(0, SampleData{});
    EXPECT_EQ(heard, std::vector<std::string>{"first0"});
    memory.RemoveListener(&first, 0);
    memory.SetSample(0, SampleData{});
    EXPECT_EQ(heard.size(), 1u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
