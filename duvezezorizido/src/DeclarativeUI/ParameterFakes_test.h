#pragma once

// Parameters for bound views under test: controllers made from fake
// parameters that record what the views write.

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::guitest {

// One parameter shared by every controller made for its id: its value, bytes,
// items and description, and the writes views made to it.
struct FakeParameter
{
    float value = 0.0f;
    float defaultValue = 0.0f;
    bool resettable = true;
    std::optional<std::vector<char>> data;
    // The size the controller declares for its data, as the product's does;
    // none: 0, as a controller that declares none.
    std::optional<int32_t> dataSize;
    // Stream data: data holds the address of the stream block.
    bool stream = false;
    std::vector<std::string> items;
    std::string name; // empty: "P<id>"
    bool loading = false;
    bool busy = false;
    std::optional<MappingTools::RangedPotardMapping> mapping;
    std::vector<float> writes;
    // Called after a notified value write, as a product controller calls its view back.
    std::function<void()> echo;
    int begins = 0;
    int ends = 0;

    void Set(float newValue, float newDefault)
    {
        value = newValue;
        defaultValue = newDefault;
    }
    void SetFloats(const std::vector<float>& values)
    {
        data.emplace(values.size() * sizeof(float));
        std::memcpy(data->data(), values.data(), data->size());
    }
};

class FakeBoundController : public DeclarativeUI::IParameterController
{
public:
    FakeBoundController(int32_t id, FakeParameter& parameter)
        : parameter(parameter), name(parameter.name.empty() ? "P" + std::to_string(id) : parameter.name)
    {
    }
    bool IsLoading() const override { return parameter.loading; }
    bool IsBusy() const override { return parameter.busy; }
    float GetValue() const override { return parameter.value; }
    const char* GetData(size_t& size) const override
    {
        size = parameter.data ? parameter.data->size() : 0;
        return parameter.data ? parameter.data->data() : nullptr;
    }
    const std::vector<std::string>& GetTextArray() const override { return parameter.items; }
    const std::string& GetName() const override { return name; }
    bool IsResetable() const override { return parameter.resettable; }
    float GetDefaultValue() const override { return parameter.defaultValue; }
    const MappingTools::RangedPotardMapping* GetMapping() const override
    {
        return parameter.mapping ? &*parameter.mapping : nullptr;
    }
    bool IsDataParameter() const override { return parameter.data.has_value(); }
    bool IsStreamData() const override { return parameter.stream && parameter.data.has_value(); }
    int32_t GetDataSize() const override { return parameter.dataSize.value_or(0); }
    bool BeginEdit() override { return ++parameter.begins > 0; }
    bool EndEdit() override { return ++parameter.ends > 0; }
    bool SetValue(float value, bool update) override
    {
        parameter.value = value;
        parameter.writes.push_back(value);
        if (update && parameter.echo)
            parameter.echo();
        return true;
    }
    bool SetData(const void* bytes, size_t size, bool) override
    {
        parameter.data.emplace(size);
        std::memcpy(parameter.data->data(), bytes, size);
        return true;
    }

private:
    FakeParameter& parameter;
    std::string name;
};

// The parameters of a test by id; made on first use.
struct FakeParameters : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        if (missing.count(id) != 0)
            return nullptr;
        return std::make_unique<FakeBoundController>(id, params[id]);
    }
    IPresetManager* GetPresetManager() const override { return presetManager; }

    std::map<int32_t, FakeParameter> params;
    // Ids whose controller cannot be made (the parameter does not exist).
    std::set<int32_t> missing;
    IPresetManager* presetManager = nullptr;
};

struct FakeParametersHolder
{
    FakeParameters parameters;
};

// A Tree whose build makes its controllers from the fake parameters (which
// outlive the widgets).
struct BoundTree : FakeParametersHolder, Tree
{
    explicit BoundTree(const std::string& components, IPresetManager* presetManager = nullptr, int slot = 0)
        : Tree(components, presetManager, slot)
    {
        builder.shared.parameterControllerGenerator = &parameters;
    }
};

} // namespace Vellmar::DuveZezorizIdo::guitest
