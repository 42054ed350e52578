#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Parameters by id: id 5 has five items, id 1 one item, id 9 is a data
// parameter of 4 bytes; every write is journaled as "<id>=<value>".
struct Journal
{
    std::vector<std::string> writes;
    std::vector<std::string> rebinds;
};

struct FakeController : DeclarativeUI::IParameterController
{
    FakeController(int32_t id, Journal& journal) : id(id), journal(journal)
    {
        const size_t count = id == 5 ? 5 : id == 1 ? 1 : 0;
        for (size_t i = 0; i < count; ++i)
            items.push_back("item" + std::to_string(i));
        name = "P" + std::to_string(id);
    }
    float GetValue() const override { return 0.25f; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    const std::string& GetName() const override { return name; }
    int32_t GetDataSize() const override { return id == 9 ? 4 : 0; }
    bool SetValue(float value, bool) override
    {
        journal.writes.push_back(std::to_string(id) + "=" + std::to_string(value));
        return true;
    }
    bool SetData(const void* data, size_t size, bool) override
    {
        journal.writes.push_back(std::to_string(id) + "=" + std::string(static_cast<const char*>(data), size));
        return true;
    }
    int32_t id;
    Journal& journal;
    std::vector<std::string> items;
    std::string name;
};

struct Generator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        return std::make_unique<FakeController>(id, journal);
    }
    void RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t id,
                                   IViewControlled*) override
    {
        journal.rebinds.push_back(std::to_string(static_cast<FakeController*>(controller)->id) + "->"
                                  + std::to_string(id));
    }
    Journal journal;
};

// A view that records the ids it was asked to show.
struct View : IViewControlled
{
    View(DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids,
         SmartComponent* component = nullptr)
        : IViewControlled(generator, ids, component)
    {
    }
    void UpdateViewFromModel(int32_t paramId) override { updated.push_back(paramId); }
    std::vector<int32_t> updated;
};

std::vector<bool> NotifyFlags(const IViewControlled& view)
{
    std::vector<bool> flags;
    for (const auto& entry : view.GetEntries())
        flags.push_back(entry.notify);
    return flags;
}

TEST(IViewControlled, AnUnboundIdKeepsItsEntryAndOnlyTheFirstValidIdIsNotified)
{
    Generator generator;
    View view(&generator, {-1, 4, 6});
    ASSERT_EQ(view.GetEntries().size(), 3u);
    EXPECT_EQ(view.GetEntries()[0].controller, nullptr);
    EXPECT_EQ(NotifyFlags(view), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(view.GetParamIdFromIdx(2), 6);
    EXPECT_TRUE(view.HasController());
    view.SetNotifiedParamsValue(0.5f, false);
    EXPECT_EQ(generator.journal.writes, (std::vector<std::string>{"4=0.500000"}));
}

TEST(IViewControlled, ConstructionFailuresThrowTheirTexts)
{
    Generator generator;
    SmartComponent widget("Knob");
    struct Row
    {
        DeclarativeUI::IParameterControllerGenerator* generator;
        std::vector<int32_t> ids;
        std::string message;
    };
    const Row rows[] = {
        {nullptr, {3}, "Init failed, ParameterController Generator is null for component Knob"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        try {
            View view(row.generator, row.ids, &widget);
            ADD_FAILURE() << "no throw";
        } catch (const CException& exception) {
            EXPECT_EQ(testsupport::MessageOf(exception), row.message);
        }
        EXPECT_EQ(widget.viewController, nullptr);
    }
    View empty(&generator, {}, &widget);
    try {
        empty.InitParameterControllers({});
        ADD_FAILURE() << "no throw";
    } catch (const CException& exception) {
        EXPECT_EQ(testsupport::MessageOf(exception), "Init failed, no param id defined for componentKnob");
    }
}

TEST(IViewControlled, ResettingToIdsWithoutThePreviousFirstSwitchesToIndexZero)
{
    testsupport::LogCapture log("gui error\n");
    Generator generator;
    View view(&generator, {4, 6});
    view.ResetParamIds({7, 8});
    EXPECT_EQ(generator.journal.rebinds, (std::vector<std::string>{"4->-1", "6->-1"}));
    EXPECT_EQ(view.GetCurrentIndex(), 0);
    EXPECT_EQ(NotifyFlags(view), (std::vector<bool>{true, false}));
    EXPECT_EQ(view.updated, (std::vector<int32_t>{7}));
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Cannot find param id 4 on the parameter controller list (size:2)").size(), 1u);
    }
    // From now on every id addresses the current entry.
    EXPECT_EQ(view.GetParameterController(8).GetName(), "P7");
}

TEST(IViewControlled, ANegativeSwitchMakesEntryZeroCurrentWithNothingNotified)
{
    Generator generator;
    View view(&generator, {4, 6});
    view.SwitchParam(-2);
    EXPECT_EQ(view.GetCurrentIndex(), 0);
    EXPECT_EQ(NotifyFlags(view), (std::vector<bool>{false, false}));
    EXPECT_EQ(view.SetNotifiedParamsValue(0.5f, true), 0);
    EXPECT_TRUE(generator.journal.writes.empty());
}

TEST(IViewControlled, TextsAreCutOrPaddedToTheDataSize)
{
    Generator generator;
    View view(&generator, {9});
    view.SetParamTextById(9, "abcdef", false);
    view.SetParamTextById(9, "ab", false);
    EXPECT_EQ(generator.journal.writes, (std::vector<std::string>{"9=abcd", std::string("9=ab\0\0", 6)}));
}

TEST(IViewControlled, DiscreteIndexesBecomeFractionsOfTheItemSteps)
{
    // id, index, written
    const std::tuple<int32_t, int32_t, std::string> rows[] = {{5, 2, "5=0.500000"}, {1, 2, "1=0.000000"}};
    for (const auto& [id, index, written] : rows) {
        SCOPED_TRACE(id);
        Generator generator;
        View view(&generator, {id});
        view.SetParamDiscreteIndexById(id, index, false);
        EXPECT_EQ(generator.journal.writes, (std::vector<std::string>{written}));
    }
}

TEST(IViewControlled, TheMainParameterLineIsTheFirstBoundEntrysAndNoneWithoutOne)
{
    Generator generator;
    View view(&generator, {-1, 5, 4});
    std::vector<ParamTooltipInfo> lines(3);
    view.CollectMainParamInfo(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].paramId, 5);
    EXPECT_EQ(lines[0].name, "P5");
    EXPECT_EQ(lines[0].valueText, "0.250000");

    View unbound(&generator, {-1});
    unbound.CollectMainParamInfo(lines);
    EXPECT_TRUE(lines.empty());
}

TEST(IViewControlled, RefreshingShowsEveryBoundIdInAscendingOrder)
{
    Generator generator;
    View view(&generator, {7, -1, 3, 7});
    view.RefreshAllParams();
    EXPECT_EQ(view.updated, (std::vector<int32_t>{3, 7, 7}));
}

TEST(IViewControlled, LookupsThrowOrLogAsTheyAreMeantTo)
{
    Generator generator;
    View view(&generator, {-1, 4});
    struct Row
    {
        std::function<void()> call;
        std::string message;
    };
    const Row rows[] = {
        {[&] { view.GetParameterController(-1); }, "An IViewControlled does not have its IParameterController param_id -1"},
        {[&] { view.GetParameterController(5); }, "An IViewControlled does not have its IParameterController param_id 5"},
        {[&] { view.GetParameterControllerAt(2); }, "IViewControlled: out of range ParameterController index 2"},
        {[&] { view.GetParameterControllerAt(0); }, "IViewControlled: does not have a IParameterController at index 0"},
        {[&] { view.CheckDiscrete(4); },
         "IViewControlled - The parameter P4(attached to None) should be discrete but isn't, maybe you forgot to "
         "assign an item list for this parameter."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        try {
            row.call();
            ADD_FAILURE() << "no throw";
        } catch (const CException& exception) {
            EXPECT_EQ(testsupport::MessageOf(exception), row.message);
        }
    }
    EXPECT_EQ(view.GetParamIdFromIdx(5), -1);
    EXPECT_EQ(view.GetParamIdxFromId(4), 1);
}

// A view binding many ids finds each entry as one binding a few does: the
// first entry of an id, and an entry rebound to another id under its new one.
TEST(IViewControlled, AViewOfManyEntriesFindsTheFirstEntryOfAnIdAndFollowsARebinding)
{
    Generator generator;
    std::vector<int32_t> ids;
    for (int32_t id = 100; id < 140; ++id)
        ids.push_back(id);
    ids.push_back(105);
    View view(&generator, ids);
    const auto controllerAt = [&](size_t index) { return view.GetEntries()[index].controller.get(); };
    for (const auto& [id, index] : std::vector<std::pair<int32_t, size_t>>{{100, 0}, {105, 5}, {139, 39}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(&view.GetParameterController(id), controllerAt(index));
    }
    view.SetParamIdForIndex(3, 500);
    EXPECT_EQ(&view.GetParameterController(500), controllerAt(3));
    EXPECT_THROW(view.GetParameterController(103), CException);
    EXPECT_EQ(&view.GetParameterController(104), controllerAt(4));
}

// The description record of an id: its first entry, the first entry for an id
// not bound (in current-entry mode too: the record follows the id asked for),
// and an error for a view without parameters.
TEST(IViewControlled, TheDescriptionOfAnIdIsItsFirstEntryOrTheViewsFirst)
{
    Generator generator;
    View view(&generator, {4, 6, 4});
    view.GetEntries()[2].midiAssignable.assignable = true;
    const struct
    {
        int32_t id;
        size_t index;
    } rows[] = {{4, 0}, {6, 1}, {9, 0}, {-1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(&view.GetParameterDescription(row.id), &view.GetEntries()[row.index]);
        EXPECT_EQ(&view.GetMidiAssignable(row.id), &view.GetEntries()[row.index].midiAssignable);
    }
    EXPECT_FALSE(view.GetParameterDescription(4).midiAssignable.assignable) << "the second entry of 4 is not it";
    view.SwitchParam(1);
    EXPECT_EQ(view.GetParameterDescription(4).paramId, 4);

    View empty(&generator, std::vector<int32_t>{}, nullptr);
    try {
        empty.GetParameterDescription(4);
        ADD_FAILURE() << "no throw";
    } catch (const CException& exception) {
        EXPECT_EQ(testsupport::MessageOf(exception),
                  "Calling GetMidiAssignable on IViewControlled \"\" with no parameters.");
    }
}

TEST(IViewControlled, RolesAreFilledFromTitlesInRoleOrder)
{
    EXPECT_EQ(IViewControlledWithParamList::BuildParamList(nullptr, 2, {"attack", "decay"}, {11, 10},
                                                           {"decay", "attack"}),
              (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(IViewControlledWithParamList::BuildParamList(nullptr, 3, {"attack", "decay", "sustain"}, {10},
                                                           {"attack"}),
              (std::vector<int32_t>{10, -1, -1}));
    // A role titled beyond the ids has no id.
    EXPECT_EQ(IViewControlledWithParamList::BuildParamList(nullptr, 2, {"attack", "decay"}, {10}, {"attack", "decay"}),
              (std::vector<int32_t>{10, -1}));
    SmartComponent widget("Env");
    const std::pair<std::function<void()>, std::string> failures[] = {
        {[&] { IViewControlledWithParamList::BuildParamList(&widget, 1, {"attack", "decay"}, {}, {}); },
         "Env : param count and param name incompatible"},
        {[&] { IViewControlledWithParamList::BuildParamList(&widget, 1, {"attack"}, {3}, {"release"}); },
         "Env : unsupported parameter release"},
        {[&] { IViewControlledWithParamList::BuildParamList(&widget, 1, {"attack"}, {3}, {"attack", "release"}); },
         "Env : unsupported parameter release"},
        {[&] { IViewControlledWithParamList::ThrowIfParamMissing("Env", {3, -1}, 1); },
         "Env: Missing required parameter ."},
    };
    for (const auto& [call, message] : failures) {
        SCOPED_TRACE(message);
        try {
            call();
            ADD_FAILURE() << "no throw";
        } catch (const CException& exception) {
            EXPECT_EQ(testsupport::MessageOf(exception), message);
            if (message.find("unsupported") != std::string::npos) {
                EXPECT_EQ(testsupport::SourceOf(exception), "(DeclarativeUI/IViewControlledWithParamList:116)");
            }
        }
    }
    EXPECT_EQ(testsupport::ThrownSource([] { IViewControlledWithParamList::ThrowIfParamMissing("Env", {3, -1}, 1); }),
              "(duvezezorizido/src/DeclarativeUI/IViewControlledWithParamList:188)");
}

struct ListView : IViewControlledWithParamList
{
    using IViewControlledWithParamList::IViewControlledWithParamList;
    void UpdateViewFromModel(int32_t) override {}
};

// The one-record form binds as the list form does and leaves the record empty.
TEST(IViewControlled, TheRecordFormConsumesItsRecordAndBindsLikeTheListForm)
{
    Generator generator;
    SmartComponent listed("Listed");
    ListView byLists(&generator, &listed, {"attack", "decay", "sustain"}, {3, 4}, {"decay", "attack"});
    SmartComponent recorded("Recorded");
    IViewControlledWithParamList::ParamListRecord record{{"attack", "decay", "sustain"}, {"decay", "attack"}, {3, 4}};
    ListView byRecord(&generator, &recorded, std::move(record));
    EXPECT_EQ(byRecord.paramList, (std::vector<int32_t>{4, 3, -1}));
    EXPECT_EQ(byRecord.paramList, byLists.paramList);
    for (size_t index = 0; index < byLists.paramList.size(); ++index)
        EXPECT_EQ(byRecord.GetParamIdFromIdx(index), byLists.GetParamIdFromIdx(index)) << index;
    EXPECT_EQ(recorded.viewController, &byRecord);
    EXPECT_TRUE(record.roleNames.empty());
    EXPECT_TRUE(record.titles.empty());
    EXPECT_TRUE(record.paramIds.empty());
}

TEST(IViewControlled, ARequiredRoleWithoutParameterOrPastTheRolesThrows)
{
    Generator generator;
    SmartComponent widget("Env");
    ListView view(&generator, &widget, {"attack", "decay"}, {3}, {"attack"});
    EXPECT_NO_THROW(view.RequireParam(0));
    for (size_t index : {1u, 2u, 7u}) {
        SCOPED_TRACE(index);
        try {
            view.RequireParam(index);
            ADD_FAILURE() << "no throw";
        } catch (const CException& exception) {
            EXPECT_EQ(testsupport::MessageOf(exception), "Env: Missing required parameter .");
        }
    }
}

TEST(IViewControlled, TheWidgetReachesTheParameterSignalsAndSlots)
{
    Generator generator;
    SmartComponent widget("Env");
    ListView view(&generator, &widget, {"attack", "decay"}, {3, 4}, {"decay", "attack"});
    EXPECT_EQ(widget.viewController, &view);
    EXPECT_EQ(view.paramList, (std::vector<int32_t>{4, 3}));

    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(widget.GetSignal("ParameterValueChangedWithParamId", entry));
    EXPECT_EQ(entry.type, DeclarativeUI::e_void_int_float);
    EXPECT_NE(view.parameterValueChangedWithParamIdSignal, nullptr);
    EXPECT_FALSE(widget.GetSignal("ParameterValueChangedTwice", entry));

    ASSERT_TRUE(widget.GetSlot("SetParamIdForIndex", entry));
    boost::any_cast<std::function<void(int, int)>>(entry.value)(1, 8);
    EXPECT_EQ(view.paramList, (std::vector<int32_t>{4, 8}));
    EXPECT_EQ(generator.journal.rebinds, (std::vector<std::string>{"3->8"}));

    ASSERT_TRUE(widget.GetSlot("Parameter_NotifyAll", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    ASSERT_TRUE(widget.GetSlot("SetParamValue", entry));
    boost::any_cast<std::function<void(double)>>(entry.value)(0.75);
    EXPECT_EQ(generator.journal.writes, (std::vector<std::string>{"4=0.750000", "3=0.750000"}));
}

// A view that cannot show anything.
struct RefusingView : IViewControlled
{
    using IViewControlled::IViewControlled;
    void UpdateViewFromModel(int32_t) override { THROW_CEXCEPTION("view refused"); }
};

TEST(IViewControlled, WhatAParameterSlotRaisesIsLoggedAndStopsThere)
{
    testsupport::LogCapture log("gui debug\n");
    Generator generator;
    SmartComponent widget("Env");
    // One entry without a controller.
    RefusingView view(&generator, std::vector<int32_t>{-1}, &widget);
    struct Row
    {
        const char* slot;
        std::function<void(const boost::any&)> call;
        const char* logged;
    };
    const Row rows[] = {
        {"ResetParam",
         [](const boost::any& slot) { boost::any_cast<std::function<void(const std::string&)>>(slot)(""); },
         "An IViewControlled does not have its IParameterController param_id -1"},
        {"SwitchParam", [](const boost::any& slot) { boost::any_cast<std::function<void(int)>>(slot)(0); },
         "view refused"},
        {"SetParamIdForIndex",
         [](const boost::any& slot) { boost::any_cast<std::function<void(int, int)>>(slot)(0, 7); }, "view refused"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(widget.GetSlot(row.slot, entry));
        EXPECT_NO_THROW(row.call(entry.value));
        if (testsupport::LogCapture::Active("gui", 4)) {
            const std::string line = std::string("Slot ") + row.slot + " of component Env failed: " + row.logged;
            EXPECT_EQ(log.Matching(4, line).size(), 1u);
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
