/*
 * Plays the engine's part for spectrum widgets, with in-memory parameters, audio streams and a
 * builder tree wired to both. SpectrumTree gives its SpectrumParams to the builder as the source
 * of controllers; a controller reads and writes the shared SpectrumParam, so a test can change or
 * inspect values after the build. Samples travel from WriteSine into the FIFO, and a stream
 * parameter hands out the address of the block built on that FIFO. Parameters that the build
 * itself checks must be set up before Build.
 */
#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/stream/StreamDataBlock.h"
#include "basictools/stream/StreamFifo.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::spectrumtest {

// A stream-data parameter naming a block, or a plain one with a value, an
// optional mapping and the writes views made to it.
struct SpectrumParam
{
    bool isStream = false;
    const void* block = nullptr;
    float value = 0.0f;
    std::optional<MappingTools::RangedPotardMapping> mapping;
    std::string name;
    // One entry per SetValue, in call order; notified holds the matching flag at the same index.
    std::vector<float> writes;
    // Writes made with notify.
    std::vector<bool> notified;
    float defaultValue = 0.0f;
    bool resettable = true;
    std::vector<std::string> items;
    std::string unit;
    std::string valueText;
    // A data parameter of floats (when set).
    std::optional<std::vector<float>> floats;
};

class SpectrumParamController : public DeclarativeUI::IParameterController
{
public:
    // The name is copied here, so a later change to param.name is not seen. An empty one becomes
    // "P" and the id, such as P7.
    SpectrumParamController(int32_t id, SpectrumParam& param)
        : param(param), name(param.name.empty() ? "P" + std::to_string(id) : param.name)
    {
    }
    float GetValue() const override { return param.value; }
    double GetPlainValue() const override
    {
        return param.mapping ? param.mapping->NormalizedToValue(param.value) : param.value;
    }
    const MappingTools::RangedPotardMapping* GetMapping() const override
    {
        // Points into the parameter itself, so a caller that keeps the pointer depends on the
        // mapping staying set.
        return param.mapping ? &*param.mapping : nullptr;
    }
    const std::vector<std::string>& GetTextArray() const override { return param.items; }
    bool IsResetable() const override { return param.resettable; }
    float GetDefaultValue() const override { return param.defaultValue; }
    std::string GetUnit() const override { return param.unit; }
    std::string GetValueText() const override { return param.valueText; }
    bool SetValue(float value, bool update) override
    {
        param.value = value;
        param.writes.push_back(value);
        param.notified.push_back(update);
        return true;
    }
    bool IsDataParameter() const override { return param.isStream || param.floats.has_value(); }
    bool IsStreamData() const override { return param.isStream; }
    const std::string& GetName() const override { return name; }
    // Floats win when a parameter is also marked as a stream. For a stream the data is not samples
    // but the bytes of the block's address. Float data stays valid until the vector is replaced or
    // resized, a stream's address bytes as long as the controller lives.
    const char* GetData(size_t& size) const override
    {
        if (param.floats) {
            size = param.floats->size() * sizeof(float);
            return reinterpret_cast<const char*>(param.floats->data());
        }
        if (!param.isStream) {
            size = 0;
            return nullptr;
        }
        // Copies eight bytes out of the pointer variable, which requires 8-byte pointers.
        std::memcpy(address, &param.block, sizeof address);
        size = sizeof address;
        return address;
    }

private:
    SpectrumParam& param;
    std::string name;
    // Mutable because the const GetData fills it, and a member so that the returned pointer
    // outlives the call.
    mutable char address[8] = {};
};

struct SpectrumParams : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        // An unknown id gets a default parameter. std::map keeps references to its elements valid
        // when others are added, so earlier controllers stay bound.
        return std::make_unique<SpectrumParamController>(id, params[id]);
    }
    std::map<int32_t, SpectrumParam> params;
};

// An engine-side audio stream at a rate: its FIFO and block, and a sine writer.
struct AudioStream
{
    // 1 << 18 is 262144, four times the 65536 samples the tests write at a time. The fifo member
    // must stay declared before block, which is built from it.
    explicit AudioStream(float rate = 44100.0f) : fifo(1 << 18), block(fifo, rate) {}
    void WriteSine(double hz, float amplitude, size_t count)
    {
        std::vector<float> values(count);
        // The written count runs on across calls, so a second write at the same frequency
        // continues the phase without a jump.
        for (size_t j = 0; j < count; ++j, ++written)
            values[j] = amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * static_cast<double>(written) /
                                                                static_cast<double>(block.Rate())));
        fifo.Write(values.data(), values.size());
    }
    StreamFifo fifo;
    StreamDataBlock block;
    uint64_t written = 0;
};

// Listed as a base before guitest::Tree, so the parameters exist before the tree and outlive it
// and the controllers that refer to them.
struct SpectrumParamsHolder
{
    SpectrumParams parameters;
};

// A builder tree whose controllers come from the spectrum fakes; ids 1 .. 3
// are stream parameters over the streams.
struct SpectrumTree : SpectrumParamsHolder, guitest::Tree
{
    explicit SpectrumTree(const std::string& components) : guitest::Tree(components)
    {
        // Must be in place before Build, which needs it to make controllers. The stored addresses
        // point into this object, so it must stay where it was built.
        builder.shared.parameterControllerGenerator = &parameters;
        for (int id = 1; id <= 3; ++id) {
            parameters.params[id].isStream = true;
            parameters.params[id].block = &streams[static_cast<size_t>(id - 1)].block;
        }
    }
    AudioStream streams[3];
};

} // namespace Vellmar::DuveZezorizIdo::spectrumtest
