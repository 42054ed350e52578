#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::scopetest {

// A parameter whose data is a float array (or a plain value when not data).
struct DataParam
{
    bool isData = true;
    std::vector<float> values;
};

struct DataController : DeclarativeUI::IParameterController
{
    explicit DataController(DataParam& param) : param(param) {}
    float GetValue() const override { return 0.0f; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool SetValue(float, bool) override { return false; }
    bool IsDataParameter() const override { return param.isData; }
    const char* GetData(size_t& size) const override
    {
        size = param.values.size() * sizeof(float);
        return param.values.empty() ? nullptr : reinterpret_cast<const char*>(param.values.data());
    }
    DataParam& param;
    std::vector<std::string> items;
};

struct DataGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        return std::make_unique<DataController>(params[id]);
    }
    std::map<int32_t, DataParam> params;
};

} // namespace Vellmar::DuveZezorizIdo::scopetest
