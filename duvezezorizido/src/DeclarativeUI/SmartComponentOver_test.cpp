#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(SmartComponentOver, PaintsItsSetOverItsChildren)
{
    const auto centre = [](SmartComponent& parent) {
        parent.setBounds(0, 0, 20, 20);
        parent.SetBackgroundColour(0xFFFF0000u);
        SmartComponent child("C");
        child.setBounds(0, 0, 20, 20);
        child.SetBackgroundColour(0xFF0000FFu);
        parent.addAndMakeVisible(child);
        const uint32_t argb =
            parent.createComponentSnapshot(parent.getLocalBounds(), true, 1.0f).getPixelAt(10, 10).getARGB();
        parent.removeChildComponent(&child);
        return argb;
    };
    SmartComponent under("U");
    SmartComponentOver over("O");
    EXPECT_EQ(centre(under), 0xFF0000FFu);
    EXPECT_EQ(centre(over), 0xFFFF0000u);
}

TEST(DropComponentMouseGroup, DragOverReportsEnterAndTheExitAtTheOrigin)
{
    DropComponentMouseGroup group("G");
    std::vector<std::string> journal;
    group.GetSignalAs<void()>("ItemDragEnterVoid")->connect([&] { journal.push_back("enter"); });
    group.GetSignalAs<void()>("ItemDragExitVoid")->connect([&] { journal.push_back("exit"); });
    group.GetSignalAs<void(int)>("ItemDragIsOverGroup")->connect([&](int v) { journal.push_back(std::to_string(v)); });
    ASSERT_NE(group.GetSignalAs<void()>("MouseDownVoid"), nullptr); // the base signals stay
    SmartComponent source("S");
    const auto at = [&](int x, int y) {
        return juce::DragAndDropTarget::SourceDetails(juce::var("item"), &source, {x, y});
    };
    group.InitAfterAllGUILoaded();
    group.itemDragEnter(at(3, 3));
    group.itemDragEnter(at(4, 4)); // already over
    group.itemDragExit(at(5, 5));  // not the origin: ignored
    EXPECT_TRUE(group.dragIsOver);
    group.itemDragExit(at(0, 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"0", "enter", "1", "exit", "0"}));
    EXPECT_TRUE(group.isInterestedInDragSource(at(0, 0)));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {
namespace {

juce::MouseEvent SmartComponentMouseGroupEventOn(juce::Component& component)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, juce::ModifierKeys(),
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(),
                            {1.0f, 1.0f}, juce::Time::getCurrentTime(), 1, false);
}

} // namespace

TEST(SmartComponentMouseGroup, ReportsTheGroupsEntryAndExitOnce)
{
    SmartComponentMouseGroup group("G");
    SmartComponent first("A");
    SmartComponent second("B");
    group.addAndMakeVisible(first);
    group.addAndMakeVisible(second);
    std::vector<std::string> journal;
    group.GetSignalAs<void()>("MouseEnterVoid")->connect([&] { journal.push_back("enter"); });
    group.GetSignalAs<void()>("MouseExitVoid")->connect([&] { journal.push_back("exit"); });
    group.GetSignalAs<void(int)>("MouseIsOverGroup")->connect([&](int v) { journal.push_back(std::to_string(v)); });
    ASSERT_NE(group.GetSignalAs<void()>("MouseDownVoid"), nullptr); // the base signals stay
    group.InitAfterAllGUILoaded();

    // From one member to another: one entry, reported on a later turn.
    juce::MouseListener& listener = group.GetGroupListener();
    listener.mouseEnter(SmartComponentMouseGroupEventOn(first));
    listener.mouseExit(SmartComponentMouseGroupEventOn(first));
    listener.mouseEnter(SmartComponentMouseGroupEventOn(second));
    EXPECT_EQ(journal, std::vector<std::string>{"0"});
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(group.IsInsideGroup());
    listener.mouseExit(SmartComponentMouseGroupEventOn(second));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"0", "enter", "1", "exit", "0"}));

    // Silenced by the slot: the state follows, nothing is emitted.
    (*group.GetSlotAs<void(int)>("DisableMouseEvents"))(1);
    listener.mouseEnter(SmartComponentMouseGroupEventOn(group));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(group.IsInsideGroup());
    EXPECT_EQ(journal.size(), 5u);
    group.removeChildComponent(&first);
    group.removeChildComponent(&second);
}

} // namespace Vellmar::DuveZezorizIdo
