#include "duvezezorizido/src/actions/ModulationManager.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/SignalDispatcher.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/modulation/ModulationManagerDest.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Fake parameters whose controllers follow a rebinding, as the editor's do.
struct ModulationManagerParameters : widgettest::FakeGenerator
{
    void RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t id,
                                   IViewControlled*) override
    {
        auto* fake = static_cast<widgettest::FakeController*>(controller);
        const auto [first, last] = model.views.equal_range(fake->id);
        for (auto it = first; it != last; ++it)
            if (it->second == fake->view) {
                model.views.erase(it);
                break;
            }
        fake->id = id;
        fake->items.clear();
        for (int32_t i = 0; i < model.params[id].items; ++i)
            fake->items.push_back("item" + std::to_string(i));
        if (fake->view)
            model.views.emplace(id, fake->view);
    }
};

// A destination widget whose entry 0 shows the amount.
class ModulationManagerTestDest : public SmartComponent, public IViewControlled, public ModulationManagerDest
{
public:
    ModulationManagerTestDest(DeclarativeUI::IParameterControllerGenerator* generator, int32_t id)
        : SmartComponent("Dest"), IViewControlled(generator, std::vector<int32_t>{id}, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
    int32_t GetAmountParamIndex() const override { return 0; }
    int32_t GetActivatedParamIndex() const override { return -1; }
    int32_t GetAssignedParamIndex() const override { return -1; }
    void SetDestinationIndex(int32_t) override {}
    float GetNeutralAmount() const override { return 0.5f; }
    void SetShown(bool on) override { shown.push_back(on); }
    std::vector<bool> shown;
};

class ModulationManagerTestTarget : public DeclarativeUI::Slots
{
public:
    explicit ModulationManagerTestTarget(std::vector<int>& gotIn) : got(gotIn)
    {
        RegisterSlot<void(int)>("Got", [this](int value) { got.push_back(value); });
    }
    std::vector<int>& got;
};

// 4 sources, 3 destinations: amounts from 1000, current source 50 (five
// items), side-chain selection from 5000 (five items) and amounts from 6000.
struct ModulationManagerFixture : testing::Test
{
    std::unique_ptr<ModulationManager> Make(bool signalAssigned, std::vector<std::vector<int32_t>> groups = {})
    {
        juce::MessageManager::getInstance();
        generator.model.params[50].items = 5;
        for (int32_t id = 5000; id < 5012; ++id)
            generator.model.params[id].items = 5;
        ModulationManager::Options options;
        options.signalAssignedToDest = signalAssigned;
        auto made = std::make_unique<ModulationManager>("Mods", &generator,
                                                        std::vector<int32_t>{1000, 50, -1, -1, -1, 5000, 6000}, 4, 3,
                                                        options, std::move(groups));
        if (signalAssigned) {
            made->GetSignalAs<void(int, int)>("SrcAssignedToCurrentDst")->connect([this](int assigned, int s) {
                events.push_back(std::to_string(s) + (assigned ? "+" : "-"));
            });
            made->GetSignalAs<void(int)>("AtLeastOneSrcAssignedToCurrentDst")->connect([this](int any) {
                events.push_back(any ? "any" : "none");
            });
        }
        made->GetSignalAs<void(int)>("FocusedSrc")->connect([this](int s) { focused.push_back(s); });
        return made;
    }

    ModulationManagerParameters generator;
    std::vector<std::string> events;
    std::vector<int> focused;
};

} // namespace

TEST_F(ModulationManagerFixture, FocusUnselectAndExternalHover)
{
    auto manager = Make(false);
    (*manager->GetSlotAs<void()>("NotifyFocusedSrc"))();
    manager->SetCurrentSource(2);
    manager->SetHoveredSource(0);
    (*manager->GetSlotAs<void()>("NotifyFocusedSrc"))();
    EXPECT_EQ(focused, (std::vector<int>{0, 1}));

    generator.model.params[50].value = 0.5f;
    (*manager->GetSlotAs<void()>("UnselectModSrc"))();
    EXPECT_FLOAT_EQ(generator.model.params[50].value, 0.0f);
    EXPECT_EQ(generator.model.journal.back(), "50=0");

    manager->SetHoveredSource(-1);
    (*manager->GetSlotAs<void(int)>("SetCurrentSrcHovered"))(1);
    EXPECT_EQ(manager->GetExternallyHoveredSource(), 1);
    EXPECT_TRUE(manager->IsHoverTimerRunning());
    manager->timerCallback(ModulationManager::kSourceFocusTimer);
    EXPECT_FALSE(manager->IsHoverTimerRunning());
    EXPECT_EQ(focused.back(), 2);
}

TEST_F(ModulationManagerFixture, SideChainEditsConcernOnlyTheirBlock)
{
    {
        auto quiet = Make(false);
        EXPECT_EQ(quiet->DestinationOf(ModulationManager::kSideChainAmountBlock, 5009), -1);
        EXPECT_EQ(quiet->DestinationOf(ModulationManager::kSideChainAmountBlock, 6009), 2);
        for (int32_t outside : {5999, 6012})
            EXPECT_EQ(quiet->DestinationOf(ModulationManager::kSideChainAmountBlock, outside), -1) << outside;
        quiet->SetCurrentDestination(2);
        (*quiet->GetSlotAs<void(int, float)>("SrcSCAmountChanged"))(6009, 1.0f);
        EXPECT_TRUE(events.empty());
    }

    auto manager = Make(true);
    manager->SetCurrentDestination(2);
    generator.model.params[1000 + 4 * 2 + 1].value = 0.8f; // source 1's amount on destination 2
    for (int32_t s = 0; s < 4; ++s)
        if (s != 1)
            generator.model.params[1000 + 4 * 2 + s].value = 0.5f;
    generator.model.params[5008].value = 0.75f; // source 0's side chain names item 3: source 2
    generator.model.params[6008].value = 0.4f;
    for (int32_t outside : {5999, 6012})
        (*manager->GetSlotAs<void(int, float)>("SrcSCAmountChanged"))(outside, 1.0f);
    EXPECT_TRUE(events.empty());
    (*manager->GetSlotAs<void(int, float)>("SrcSCAmountChanged"))(6009, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"any", "0-", "1+", "2+", "3-"}));
    events.clear();
    manager->SetCurrentDestination(1);
    (*manager->GetSlotAs<void(int, float)>("SrcSCChanged"))(5009, 1.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(ModulationManagerFixture, LockSrcRefreshesOnceAndStaysInsideTheTable)
{
    auto manager = Make(false);
    ModulationManagerTestDest dest(&generator, 1000);
    manager->SetDestination(1, {&dest, &dest, {}});
    manager->SetCurrentSource(2);
    generator.model.params[1000 + 4 * 1 + 2].value = 0.5f; // neutral: no modulation yet
    EXPECT_FALSE(manager->IsAvailabilityFilterOn());

    (*manager->GetSlotAs<void(int, int)>("LockSrc"))(2, 1);
    EXPECT_TRUE(manager->IsAvailabilityFilterOn());
    EXPECT_TRUE(manager->IsSourceLocked(2));
    EXPECT_EQ(dest.shown, std::vector<bool>{false}); // locked, amount neutral
    EXPECT_EQ(dest.GetEntries()[0].paramId, 1000 + 4 * 1 + 2);
    (*manager->GetSlotAs<void(int, int)>("LockSrc"))(2, 1);
    EXPECT_EQ(dest.shown.size(), 1u);
    (*manager->GetSlotAs<void(int, int)>("LockSrc"))(2, -3);
    EXPECT_FALSE(manager->IsSourceLocked(2));
    EXPECT_EQ(dest.shown, (std::vector<bool>{false, true}));
    for (int outside : {4, -1, 1000}) {
        (*manager->GetSlotAs<void(int, int)>("LockSrc"))(outside, 1);
        EXPECT_EQ(dest.shown.size(), 2u) << outside;
    }

    // A source restricted to group 7 may go only where the destination is in it.
    auto restricted = Make(false, {{}, {7}, {}, {}});
    EXPECT_TRUE(restricted->IsAvailabilityFilterOn());
    ModulationManagerTestDest other(&generator, 1000);
    generator.model.params[1000].value = 0.5f;
    generator.model.params[1001].value = 0.5f;
    restricted->SetDestination(0, {&other, &other, {3}});
    restricted->ShowSrcOnDests(1, -1);
    restricted->ShowSrcOnDests(0, -1);
    restricted->ShowSrcOnDests(-1, -1);
    EXPECT_EQ(other.shown, (std::vector<bool>{false, true, false}));
}

TEST_F(ModulationManagerFixture, NodeSlotsReachTheirOwnDispatchers)
{
    auto manager = Make(false);
    std::vector<int> first;
    std::vector<int> second;
    ModulationManagerTestTarget firstTarget(first);
    ModulationManagerTestTarget secondTarget(second);
    for (auto [title, target] : {std::pair{"ToFirst", &firstTarget}, std::pair{"ToSecond", &secondTarget}}) {
        auto dispatcher = std::make_unique<SignalDispatcher>("Mods_internal_dispatcher", "SignalAllInt", 0,
                                                             std::vector<std::string>{});
        dispatcher->AddTarget(target, "T", "Got");
        dispatcher->BuildSlots();
        manager->AddSlotNode(title, "int", std::move(dispatcher));
    }
    (*manager->GetSlotAs<void(int)>("ToFirst"))(7);
    (*manager->GetSlotAs<void(int)>("ToSecond"))(3);
    EXPECT_EQ(first, std::vector<int>{7});
    EXPECT_EQ(second, std::vector<int>{3});
    EXPECT_EQ(manager->GetDispatchers().size(), 2u);

    std::vector<int> emitted;
    manager->AddSignalNode("AnyActive", nullptr);
    manager->GetSignalAs<void(int)>("AnyActive")->connect([&](int value) { emitted.push_back(value); });
    (*manager->GetSlotAs<void(int)>("AnyActive"))(1);
    EXPECT_EQ(emitted, std::vector<int>{1});
}

} // namespace Vellmar::DuveZezorizIdo
