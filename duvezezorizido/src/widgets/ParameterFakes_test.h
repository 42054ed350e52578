#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::widgettest {

// One parameter of the fake model.
struct FakeParam
{
    std::string name;
    float value = 0.0f;
    int32_t items = 0; // 0: continuous
    float defaultValue = 0.0f;
    bool resettable = true;
    bool busy = false; // the controller reports a change in progress
};

// Parameters by id with a journal of the edits views make: "<id>=<value>"
// for a notified write, "<id>~<value>" for a silent one, "begin <id>" and
// "end <id>" for gestures. A notified write refreshes every view bound to
// the id, as the editor's parameter manager does.
struct FakeModel
{
    std::map<int32_t, FakeParam> params;
    // The live objects' names where they differ from the descriptions'.
    std::map<int32_t, std::string> objectNames;
    std::multimap<int32_t, IViewControlled*> views;
    std::vector<std::string> journal;
    // The answer to a press: an assignment mode takes it.
    bool assignmentTakesClicks = false;
    // "<id> right" or "<id> left" for each press reported to a controller.
    std::vector<std::string> presses;

    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    // A behaviour of the parameters (a type resetting its mix): runs after
    // each write a view makes, with the written id.
    std::function<void(int32_t)> afterWrite;

    void Write(int32_t id, float value, bool notify)
    {
        params[id].value = value;
        journal.push_back(std::to_string(id) + (notify ? "=" : "~") + Number(value));
        if (notify)
            Notify(id);
        if (afterWrite)
            afterWrite(id);
    }
    // The host changes the parameter: every bound view is refreshed.
    void Set(int32_t id, float value)
    {
        params[id].value = value;
        Notify(id);
    }
    void Notify(int32_t id)
    {
        const auto [first, last] = views.equal_range(id);
        std::vector<IViewControlled*> bound;
        for (auto it = first; it != last; ++it)
            bound.push_back(it->second);
        for (IViewControlled* view : bound)
            view->UpdateViewFromModel(id);
    }
    float Value(int32_t id) const { return params.at(id).value; }
};

struct FakeController : DeclarativeUI::IParameterController
{
    FakeController(int32_t id, FakeModel& model, IViewControlled* view) : id(id), model(model), view(view)
    {
        FakeParam& param = model.params[id];
        if (param.name.empty())
            param.name = "P" + std::to_string(id);
        for (int32_t i = 0; i < param.items; ++i)
            items.push_back("item" + std::to_string(i));
        if (view)
            model.views.emplace(id, view);
    }
    ~FakeController() override
    {
        const auto [first, last] = model.views.equal_range(id);
        for (auto it = first; it != last; ++it)
            if (it->second == view) {
                model.views.erase(it);
                break;
            }
    }
    float GetValue() const override { return model.params.at(id).value; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    const std::string& GetName() const override { return model.params.at(id).name; }
    std::string GetInterfaceName() const override
    {
        const auto named = model.objectNames.find(id);
        return named != model.objectNames.end() ? named->second : GetName();
    }
    float GetDefaultValue() const override { return model.params.at(id).defaultValue; }
    bool IsResetable() const override { return model.params.at(id).resettable; }
    bool IsBusy() const override { return model.params.at(id).busy; }
    bool SetValue(float value, bool update) override
    {
        model.Write(id, value, update);
        return true;
    }
    bool BeginEdit() override
    {
        model.journal.push_back("begin " + std::to_string(id));
        return true;
    }
    bool EndEdit() override
    {
        model.journal.push_back("end " + std::to_string(id));
        return true;
    }
    bool HandleMouseDown(bool rightButton, int32_t) override
    {
        model.presses.push_back(std::to_string(id) + (rightButton ? " right" : " left"));
        return model.assignmentTakesClicks;
    }

    int32_t id;
    FakeModel& model;
    IViewControlled* view;
    std::vector<std::string> items;
};

struct FakeGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<FakeController>(id, model, view);
    }
    FakeModel model;
};

} // namespace Vellmar::DuveZezorizIdo::widgettest
