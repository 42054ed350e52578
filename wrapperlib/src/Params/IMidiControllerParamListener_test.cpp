/*
 * Checks the value text and the unit shortening against a fake manager that serves descriptors
 * from a map. The first test fills that map with continuous and item-list parameters and compares
 * whole display strings; the second calls the static unit function directly, with no manager.
 */
#include "wrapperlib/src/Params/IMidiControllerParamListener.h"

#include "wrapperlib/src/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/StubParam_test.h"

#include "basictools/ItemList.h"

#include <gtest/gtest.h>

#include <map>

using namespace Vellmar::WrapperLib;

namespace {

// Descriptions by id; nothing else of the manager is used.
class DescriptionsOnly : public IParamManager
{
public:
    bool PerformEdit(int32_t, uint32_t, const ::ParamValue&) override { return false; }
    void SetParamValueDirect(uint32_t, float) override {}
    std::optional<std::string> GetParamData(uint32_t) override { return std::nullopt; }
    ParamInterface& RegisterParamListener(uint32_t, IParamListener*) override { return param; }
    // An id not yet in the map gets a default descriptor on first use. Map nodes do not move, so
    // references handed out earlier stay valid when more ids are added.
    const ParamDescriptor& GetParamDescriptor(uint32_t id) override { return descriptors[id]; }
    int32_t TakeOriginToken() override { return 0; }
    int32_t RegisterController(uint32_t, IParamListener*) override { return 0; }
    void UnregisterController(uint32_t, IParamListener*) override {}
    bool HasPresetManager() const override { return false; }
    std::optional<std::string> GetPresetBrowserContentFolder() const override { return std::nullopt; }
    std::string GetInstrumentName(uint32_t, bool) const override { return {}; }

    std::map<uint32_t, ParamDescriptor> descriptors;
    StubParam param;
};

// Implements the pure virtual notification so that the listener can be instantiated; the tests
// never send one.
struct Shower : IMidiControllerParamListener
{
    using IMidiControllerParamListener::IMidiControllerParamListener;
    void ParamChangedNotification(uint32_t, const ::ParamValue&, int32_t) override {}
};

} // namespace

TEST(IMidiControllerParamListener, ValueTextIsTheItemOrTheMappedValueWithTheShownUnit)
{
    // Descriptors 5 and 6 keep the address of this list, so it has to outlive the calls to
    // GetValueText.
    ItemList modes;
    modes.names = {"Low", "Band", "High"};
    DescriptionsOnly manager;
    // Sets up a range from 0 to 10 with two decimals, so the normalised value 0.25 is expected as
    // "2.50" and 1.0 as "10.00".
    const auto continuous = [&](uint32_t id, const std::string& unit) {
        ParamDescriptor& d = manager.descriptors[id];
        d.mMapping.minValue = 0.0f;
        d.mMapping.maxValue = 10.0f;
        d.mMapping.precision = 2;
        d.mUnit = unit;
    };
    continuous(1, "Hz");
    continuous(2, "s-ms");
    continuous(3, "ms-s");
    continuous(4, "");
    // Both ids share one list, but only 6 is given a unit: the rows show that an item name takes a
    // unit as well, "Band oct", and loses it when withUnit is false.
    manager.descriptors[5].mItemList = &modes;
    manager.descriptors[6].mItemList = &modes;
    manager.descriptors[6].mUnit = "oct";
    Shower shower(manager);

    struct Row
    {
        uint32_t id;
        float value;
        bool withUnit;
        const char* expected;
    };
    // The value 0.4 lies between the positions of the three items and is expected to give "Band",
    // the same item as 0.5.
    const Row rows[] = {
        {1, 0.5f, true, "5.00 Hz"},  {1, 0.5f, false, "5.00"},  {2, 0.25f, true, "2.50 s"},
        {3, 1.0f, true, "10.00 ms"}, {4, 0.0f, true, "0.00"},   {5, 0.0f, true, "Low"},
        {5, 0.5f, false, "Band"},    {5, 1.0f, true, "High"},   {6, 0.4f, true, "Band oct"},
        {6, 0.4f, false, "Band"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " at " + std::to_string(row.value));
        EXPECT_EQ(shower.GetValueText(row.id, ::ParamValue(row.value), row.withUnit), row.expected);
    }
}

// Covers both prefixes, a longer unit that begins with one of them, and units that must come back
// untouched, including "ms" and the empty string.
TEST(IMidiControllerParamListener, OnlyTheTwoSecondUnitsChangeWhenShown)
{
    EXPECT_EQ(IMidiControllerParamListener::ControllerShownUnit("s-ms"), "s");
    EXPECT_EQ(IMidiControllerParamListener::ControllerShownUnit("s-ms-auto"), "s");
    EXPECT_EQ(IMidiControllerParamListener::ControllerShownUnit("ms-s"), "ms");
    EXPECT_EQ(IMidiControllerParamListener::ControllerShownUnit("ms"), "ms");
    EXPECT_EQ(IMidiControllerParamListener::ControllerShownUnit("dB"), "dB");
    EXPECT_EQ(IMidiControllerParamListener::ControllerShownUnit(""), "");
}
