/*
 * Fakes that feed a scope its parameters from a map the test edits. The generator hands out
 * controllers that refer to the map's entries, so an edit shows at the next read; nothing here
 * notifies the view, so the test calls UpdateViewFromModel itself.
 */
#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <cstring>
#include <optional>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::scopetest {

// A parameter whose data is a float array, or the 8-byte address of a
// stream block (stream data), or a plain value when not data.
struct DataParam
{
    bool isData = true;
    bool isStream = false;
    std::vector<float> values;
    const void* block = nullptr; // with isStream: the address the value holds
    float value = 0.0f;          // a plain parameter's normalized value
    std::optional<MappingTools::RangedPotardMapping> mapping;
};

// Holds a reference, so the DataParam must outlive it.
struct DataController : DeclarativeUI::IParameterController
{
    explicit DataController(DataParam& param) : param(param) {}
    float GetValue() const override { return param.value; }
    const MappingTools::RangedPotardMapping* GetMapping() const override
    {
        return param.mapping ? &*param.mapping : nullptr;
    }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool SetValue(float, bool) override { return false; }
    bool IsDataParameter() const override { return param.isData; }
    bool IsStreamData() const override { return param.isData && param.isStream; }
    const std::string& GetName() const override { return name; }
    const char* GetData(size_t& size) const override
    {
        if (param.isStream) {
            // Copies the pointer itself, not what it points to. A null block therefore still gives
            // 8 bytes of data, unlike empty values, which give a null pointer and size 0.
            std::memcpy(address, &param.block, sizeof address);
            size = sizeof address;
            return address;
        }
        size = param.values.size() * sizeof(float);
        return param.values.empty() ? nullptr : reinterpret_cast<const char*>(param.values.data());
    }
    DataParam& param;
    std::vector<std::string> items;
    std::string name = "Stream";
    // Mutable because the const GetData fills it; the returned pointer lasts as long as the
    // controller.
    mutable char address[8] = {};
};

struct DataGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        // An unknown id gets a default entry, a data parameter without values. Later insertions
        // into a std::map leave earlier references valid.
        return std::make_unique<DataController>(params[id]);
    }
    std::map<int32_t, DataParam> params;
};

} // namespace Vellmar::DuveZezorizIdo::scopetest
