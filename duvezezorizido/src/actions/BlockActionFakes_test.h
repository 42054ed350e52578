#pragma once

// The fake parameter model of the widgets with data parameters, names resolved
// by the builder, an undo system that counts its steps and a preset manager
// that gives it.
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::blockfakes {

// Data parameters hold bytes; a write is journaled "<id>=[<bytes>]" (notified)
// or "<id>~[<bytes>]".
struct DataController : widgettest::FakeController
{
    DataController(int32_t id, widgettest::FakeModel& model, IViewControlled* view,
                   std::map<int32_t, std::string>& data)
        : FakeController(id, model, view), data(data)
    {
    }
    bool IsDataParameter() const override { return data.count(id) != 0; }
    const char* GetData(size_t& size) const override
    {
        const auto found = data.find(id);
        if (found == data.end()) {
            size = 0;
            return nullptr;
        }
        size = found->second.size();
        return found->second.data();
    }
    bool SetData(const void* bytes, size_t size, bool update) override
    {
        data[id] = bytes ? std::string(static_cast<const char*>(bytes), size) : std::string();
        model.journal.push_back(std::to_string(id) + (update ? "=[" : "~[") + data[id] + "]");
        if (update)
            model.Notify(id);
        return true;
    }
    std::map<int32_t, std::string>& data;
};

// Transactions as a list of steps: every journaled write outside a
// transaction is a step of its own, one transaction is one step.
struct CountingUndo : undofakes::NullUndoSystem
{
    int32_t GetCurrentIndex() const override { return static_cast<int32_t>(steps.size()); }
    int32_t GetTransactionCount() const override { return static_cast<int32_t>(steps.size()); }
    std::string GetTransactionName(int32_t index) const override
    {
        return index >= 1 && index <= static_cast<int32_t>(steps.size()) ? steps[static_cast<size_t>(index - 1)]
                                                                           : "Initial State";
    }
    void Undo() override
    {
        if (!steps.empty())
            steps.pop_back();
    }
    bool CanUndo() const override { return !steps.empty(); }
    void Clear() override { steps.clear(); }
    void BeginTransaction(const std::string& name, bool) override
    {
        open = true;
        steps.push_back(name);
        begun.push_back(name);
    }
    void EndTransaction(bool) override
    {
        ++ended;
        open = false;
    }
    // An edit: a step of its own unless a transaction is open.
    void MarkActivity() override
    {
        if (!open)
            steps.push_back("edit");
    }
    bool IsTransactionOpen() const override { return open; }
    bool WouldStartNewTransaction() const override { return !open; }

    bool open = false;
    std::vector<std::string> steps;
    std::vector<std::string> begun;
    int ended = 0;
};

struct UndoPresets : IPresetManager
{
    IUndoSystem* GetUndoSystem() const override { return undo; }
    IUndoSystem* undo = nullptr;
};

// Controllers with data; every write also marks the undo system's activity.
struct Generator : widgettest::FakeGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<DataController>(id, model, view, data);
    }
    IPresetManager* GetPresetManager() const override { return presets; }
    std::map<int32_t, std::string> data;
    IPresetManager* presets = nullptr;
};

// A builder over the fake model whose parameter names resolve to their ids.
struct Build
{
    explicit Build(const std::string& components = "") : tree(components)
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        tree.builder.shared.getParamId = [this](const std::string&, const std::string& text, bool&) -> uint32_t {
            for (const auto& [id, param] : generator.model.params)
                if (param.name == text)
                    return static_cast<uint32_t>(id);
            return 0xFFFFFFFFu;
        };
        tree.builder.shared.SetSyntaxVersion(2);
    }
    void Param(int32_t id, const std::string& name, float value = 0.0f, int32_t items = 0, float defaultValue = 0.0f,
               bool resettable = true)
    {
        generator.model.params[id] = {name, value, items, defaultValue, resettable};
    }
    // The action made by the factory; the CException text when it throws.
    std::string Make(const std::string& tag, const std::string& element)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, tag, "Act");
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        return action ? std::string() : "no action";
    }
    template <typename T>
    T* As() const
    {
        return dynamic_cast<T*>(action.get());
    }
    std::vector<std::string>& Journal() { return generator.model.journal; }
    float Value(int32_t id) const { return generator.model.Value(id); }

    Generator generator;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
};

} // namespace Vellmar::DuveZezorizIdo::blockfakes
