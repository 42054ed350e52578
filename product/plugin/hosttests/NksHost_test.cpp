// The hardware-integration standard's interfaces of the built bundle, asked
// for as a VST3 host of the standard does, on the SDK's interfaces alone: the
// metadata the plug-in writes into the host's stream, decoded. Its
// performance page holds the parameters the factory configuration of
// "Fennick 3" puts under that controller's eight knobs.
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include "wrapperlib/src/nks/NKSInterfaces.h"

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
namespace nks = Vellmar::WrapperLib::nks;

// Looks a key up by linear search, passing over keys that are not strings. The result refers into
// the unpacked tree, so it is valid only while the object handle that owns the tree lives. A
// missing key throws instead of returning a placeholder, which ends the test with the key's name
// as the message.
const msgpack::object& Member(const msgpack::object& map, const std::string& key)
{
    // The object's payload is a union, so the map fields may be read only once the type says it is
    // a map.
    if (map.type != msgpack::type::MAP)
        throw std::runtime_error("not a map where " + key + " is looked for");
    for (uint32_t i = 0; i < map.via.map.size; ++i)
        if (map.via.map.ptr[i].key.type == msgpack::type::STR && map.via.map.ptr[i].key.as<std::string>() == key)
            return map.via.map.ptr[i].val;
    throw std::out_of_range(key);
}

// Returns the keys in the order they were written, so comparing the result with a list checks the
// order as well as the names. It expects a map, and a key that is not a string throws.
std::vector<std::string> Keys(const msgpack::object& map)
{
    std::vector<std::string> keys;
    for (uint32_t i = 0; i < map.via.map.size; ++i)
        keys.push_back(map.via.map.ptr[i].key.as<std::string>());
    return keys;
}

// The parameter under each knob of "Fennick 3" in the bundle's factory MIDI
// configuration, in the knobs' order (controllers 74, 71, 76, 77, 93, 18, 19, 16).
std::vector<uint32_t> FactoryKnobParameters()
{
    const juce::File file = juce::File(juce::String(BundleResources())).getChildFile("plugin.prefmidi.xml");
    const std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse(file);
    // Keyed by controller number, so the order of the assignments in the file does not matter; a
    // later assignment of the same controller replaces the earlier one.
    std::map<int, uint32_t> byController;
    // A file that cannot be parsed leaves the map empty and so the result too, which the test's
    // size check reports.
    if (root != nullptr)
        for (const juce::XmlElement* config : root->getChildWithTagNameIterator("midiconfig"))
            if (config->getStringAttribute("name") == "Fennick 3")
                for (const juce::XmlElement* assignment : config->getChildWithTagNameIterator("assignment"))
                    if (assignment->getIntAttribute("channel") == 0)
                        byController[assignment->getIntAttribute("controller")] =
                            static_cast<uint32_t>(assignment->getIntAttribute("paramid"));
    std::vector<uint32_t> knobs;
    for (const int controller : {74, 71, 76, 77, 93, 18, 19, 16})
        if (const auto found = byController.find(controller); found != byController.end())
            knobs.push_back(found->second);
    return knobs;
}

// The ids the controller reports, as a set, for testing whether an id named in the metadata exists
// for the host. An index whose info cannot be read adds nothing.
std::set<uint32_t> HostParameters(Vst::IEditController& controller)
{
    std::set<uint32_t> ids;
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(index, info) == kResultOk)
            ids.insert(info.id);
    }
    return ids;
}

TEST(NksPlainHost, TheMetadataPutsTheFennick3KnobsOnThePerformancePage)
{
    // The module is declared before the instance, so it is destroyed after it and the plug-in's
    // code stays loaded while the instance goes away.
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Initialize());
    Vst::IEditController& controller = *instance->Controller();
    const std::set<uint32_t> hostParameters = HostParameters(controller);
    const std::vector<uint32_t> knobs = FactoryKnobParameters();
    // Stops here unless every knob was found, since the ids are compared by position below.
    ASSERT_EQ(knobs.size(), 8u) << "the bundle's configuration of Fennick 3";

    void* object = nullptr;
    ASSERT_EQ(controller.queryInterface(nks::INKS1Plugin::iid, &object), kResultOk) << "the vendor-call interface";
    // Only the presence of the interface is tested, so the reference that the query added is given
    // back at once.
    static_cast<FUnknown*>(object)->release();
    ASSERT_EQ(controller.queryInterface(nks::INKSMetadataPlugin::iid, &object), kResultOk);
    auto* metadata = static_cast<nks::INKSMetadataPlugin*>(object);
    // Zero means success for this call, so 1 is the refusal expected when there is nothing to
    // write to.
    EXPECT_EQ(metadata->WriteNKSMetadata(nullptr), 1) << "no stream";
    PlainStream stream;
    const int32 written = metadata->WriteNKSMetadata(&stream);
    // Released before the result is asserted, because a failing ASSERT returns from the test and
    // would skip the release.
    metadata->release();
    ASSERT_EQ(written, 0);
    ASSERT_FALSE(stream.Bytes().empty());

    // The handle owns the memory of the whole decoded tree. Every reference taken below points
    // into it, so it has to stay in scope until the last check.
    const msgpack::object_handle handle = msgpack::unpack(stream.Bytes().data(), stream.Bytes().size());
    const msgpack::object& root = handle.get();
    ASSERT_EQ(root.type, msgpack::type::MAP);
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"version", "parameter_descriptive_info", "parameter_navigation"}));
    EXPECT_EQ(Member(root, "version").as<int>(), 1);

    const msgpack::object& navigation = Member(root, "parameter_navigation");
    EXPECT_EQ(Keys(navigation), (std::vector<std::string>{"performance_mode", "groups"}));
    const msgpack::object& performance = Member(navigation, "performance_mode");
    // Exactly one page is expected, which also makes reading element 0 valid.
    ASSERT_EQ(performance.via.array.size, 1u);
    const msgpack::object& page = performance.via.array.ptr[0];
    EXPECT_EQ(Member(page, "name").as<std::string>(), "Main");
    const msgpack::object& parameters = Member(page, "parameters");
    // Equal sizes keep the index into the knobs within bounds in the loop below.
    ASSERT_EQ(parameters.via.array.size, knobs.size());
    for (uint32_t i = 0; i < parameters.via.array.size; ++i) {
        SCOPED_TRACE(testing::Message() << "knob " << i + 1);
        const uint32_t id = Member(parameters.via.array.ptr[i], "id").as<uint32_t>();
        EXPECT_EQ(id, knobs[i]);
        EXPECT_EQ(hostParameters.count(id), 1u) << "the host has no parameter " << id;
        EXPECT_FALSE(Member(parameters.via.array.ptr[i], "name").as<std::string>().empty());
    }
    EXPECT_EQ(Member(parameters.via.array.ptr[0], "name").as<std::string>(), "Cutoff");
    // Controller 74 comes first in the knob list, so the first entry has to be the parameter the
    // host itself finds under the title "Cutoff".
    EXPECT_EQ(Member(parameters.via.array.ptr[0], "id").as<uint32_t>(), instance->FindParameter(u"Cutoff"));

    // The grouped pages and the presented parameters name the host's parameters only.
    const msgpack::object& groups = Member(navigation, "groups");
    ASSERT_GT(groups.via.array.size, 0u);
    // Counts the entries over all groups and sections, so a parameter listed in two sections
    // counts twice.
    size_t grouped = 0;
    for (uint32_t g = 0; g < groups.via.array.size; ++g) {
        EXPECT_FALSE(Member(groups.via.array.ptr[g], "name").as<std::string>().empty());
        const msgpack::object& sections = Member(groups.via.array.ptr[g], "sections");
        for (uint32_t s = 0; s < sections.via.array.size; ++s) {
            const msgpack::object& entries = Member(sections.via.array.ptr[s], "parameters");
            for (uint32_t p = 0; p < entries.via.array.size; ++p, ++grouped)
                EXPECT_EQ(hostParameters.count(Member(entries.via.array.ptr[p], "id").as<uint32_t>()), 1u);
        }
    }
    // At least nine entries, so the grouped pages hold more than the eight of the performance
    // page. It also shows that the loops above checked something, since empty sections would pass
    // them without a single comparison.
    EXPECT_GT(grouped, knobs.size());
    const msgpack::object& info = Member(root, "parameter_descriptive_info");
    uint32_t previous = 0;
    for (uint32_t i = 0; i < info.via.map.size; ++i) {
        const uint32_t id = info.via.map.ptr[i].key.as<uint32_t>();
        // The first id is exempt because it may be 0, the starting value of the previous id. From
        // then on the comparison is strict, so a repeated id fails as well as a falling one: 5, 5
        // is refused just as 5, 4 is.
        EXPECT_TRUE(i == 0 || id > previous) << "ids in ascending order";
        EXPECT_EQ(hostParameters.count(id), 1u) << id;
        EXPECT_EQ(Keys(info.via.map.ptr[i].val),
                  (std::vector<std::string>{"type", "style", "value_count", "display_values"}));
        previous = id;
    }
    instance->Shut();
}

} // namespace
