/*
 * Checks registration and notification routing with a fake manager and a control that logs its
 * hook calls as text. The control registers while it is constructed, the fake records the id and
 * hands out a token, and the tests then compare the token or the logged calls with what they
 * expect.
 */
#include "wrapperlib/src/Params/GuiParamController.h"

#include "wrapperlib/src/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/StubParam_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;

class RegisteringManager : public IParamManager
{
public:
    bool PerformEdit(int32_t, uint32_t, const ::ParamValue&) override { return true; }
    std::optional<std::string> GetParamData(uint32_t) override { return std::nullopt; }
    void SetParamValueDirect(uint32_t, float) override {}
    // The listener is not stored, so this fake never calls a control back; the test sends
    // notifications itself. The one shared param carries the id registered last.
    ParamInterface& RegisterParamListener(uint32_t id, IParamListener*) override
    {
        registered.push_back(id);
        param.id = id;
        return param;
    }
    const ParamDescriptor& GetParamDescriptor(uint32_t) override { return descriptor; }
    int32_t TakeOriginToken() override { return counter++; }
    int32_t RegisterController(uint32_t id, IParamListener* listener) override
    {
        RegisterParamListener(id, listener);
        return TakeOriginToken();
    }
    void UnregisterController(uint32_t, IParamListener*) override {}
    bool HasPresetManager() const override { return false; }
    std::optional<std::string> GetPresetBrowserContentFolder() const override { return std::nullopt; }
    std::string GetInstrumentName(uint32_t, bool) const override { return {}; }

    std::vector<uint32_t> registered;
    // Starts above the origins 0, 3 and 6 used in the rows, so a control's own token cannot be
    // mistaken for one of them.
    int32_t counter = 40;
    ParamDescriptor descriptor;
    StubParam param;
};

// Registers in its own constructor body, when the base and the calls vector are already built.
// Each hook logs a different prefix, so a notification sent to the wrong hook shows up as a text
// mismatch.
class Control : public GuiParamController
{
public:
    Control(IParamManager& manager, uint32_t id) : GuiParamController(manager, id) { RegisterWithManager(); }
    void OnParamChanged(const ::ParamValue&, int32_t origin) override { calls.push_back("changed " + std::to_string(origin)); }
    void OnParamChangedFromOrigin6(const ::ParamValue&, int32_t origin) override
    {
        calls.push_back("origin6 " + std::to_string(origin));
    }
    std::vector<std::string> calls;
};

TEST(GuiParamController, RegistersForItsParameterAndKeepsTheOriginToken)
{
    RegisteringManager manager;
    Control first(manager, 12);
    Control second(manager, 13);
    EXPECT_EQ(manager.registered, (std::vector<uint32_t>{12, 13}));
    EXPECT_EQ(first.GetOriginToken(), 40);
    EXPECT_EQ(second.GetOriginToken(), 41);
}

// With parameter 12 and token 40, origin 0 logs "changed 0" and origin 6 logs "origin6 6", while
// origin 40 and id 13 must log nothing.
TEST(GuiParamController, ReportsOtherOriginsOfItsParameterOnly)
{
    struct Row
    {
        uint32_t id;
        int32_t origin;
        const char* call; // empty: ignored
    };
    const Row rows[] = {
        {12, 0, "changed 0"},  // the host
        {12, 3, "changed 3"},  // the engine
        {12, 6, "origin6 6"},
        {12, 40, ""},          // its own edit
        {13, 0, ""},           // another parameter
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.id) + " from " + std::to_string(row.origin));
        // A new manager for each row restarts the counter, so the control's token is 40 every time
        // and its call list starts empty.
        RegisteringManager manager;
        Control control(manager, 12);
        control.ParamChangedNotification(row.id, ::ParamValue(0.5f), row.origin);
        if (*row.call == '\0')
            EXPECT_TRUE(control.calls.empty());
        else
            EXPECT_EQ(control.calls, (std::vector<std::string>{row.call}));
    }
}

} // namespace
