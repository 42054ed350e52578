/*
 * Loads an engine library at run time and turns its parameter table into plain records that
 * outlive the library. Control runs from the exported factory function to a factory, then to two
 * processors initialised alike. The first supplies every listed field, while the second serves
 * only to check initial values. Any failure to load, find the factory function or initialise ends
 * in an exception, so no partial list is returned.
 */
#include "wrapperlib/tools/EngineParameterList.h"

#include "processorsdk/IProcessor.h"
#include "processorsdk/IProcessorFactory.h"
#include "processorsdk/IProcessorHandler.h"

#include <dlfcn.h>

#include <memory>
#include <stdexcept>

namespace Vellmar::WrapperLib::Tools {

namespace {
// Passed to both Init calls; it discards whatever the engine logs or dumps, so none of it reaches
// the tool's own output.
struct QuietHandler : Vellmar::Processor::IProcessorHandler
{
    void Log(const char*, int32_t) override {}
    void Dump(const uint8_t*, uint64_t) override {}
};
} // namespace

std::vector<EngineParameter> ListEngineParameters(const std::string& libraryPath)
{
    using namespace Vellmar::Processor;
    // RTLD_NOW makes an unresolved symbol fail here, with a dlerror text, instead of at a later
    // call into the engine.
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error("cannot load " + libraryPath + ": " + dlerror());
    auto getFactory = reinterpret_cast<GetProcessorFactoryFunction>(dlsym(library, kGetProcessorFactoryName));
    if (!getFactory)
        throw std::runtime_error(std::string("no ") + kGetProcessorFactoryName + " in " + libraryPath);
    std::vector<EngineParameter> parameters;
    {
        // The factory and processors live in this inner scope because their destructors are
        // library code and must run before dlclose unmaps it.
        std::unique_ptr<IProcessorFactory> factory(getFactory());
        std::unique_ptr<IProcessor_V9> processor(static_cast<IProcessor_V9*>(factory->CreateProcessor()));
        // A second processor tells the initial values that are drawn at random (clock-seeded
        // start phases) from the ones that are fixed; only fixed ones are kept.
        std::unique_ptr<IProcessor_V9> other(static_cast<IProcessor_V9*>(factory->CreateProcessor()));
        QuietHandler handler;
        if (!processor || !processor->Init(&handler, nullptr, 0) || !other || !other->Init(&handler, nullptr, 0))
            throw std::runtime_error("the engine processor does not initialise");
        const uint32_t count = processor->GetParameterCount();
        for (uint32_t i = 0; i < count; ++i) {
            ParameterInfo info;
            uint32_t id = 0;
            // A refused index is skipped, so a record's position in the result can differ from its
            // index field.
            if (!processor->GetParameterInfoChecked(i, &id, &info))
                continue;
            EngineParameter parameter;
            parameter.index = i;
            parameter.name = info.mName;
            parameter.isData = info.mValueKind == kValueKindData;
            parameter.dataSize = info.mDataSize;
            float otherValue = 0.0f;
            // Starts of 0.25 and 0.25 keep 0.25; 0.25 and 0.75, or a failed second read, give 0.
            // Data parameters are not read and keep 0.
            if (!parameter.isData && processor->GetParameterValue(i, &parameter.initialValue) &&
                (!other->GetParameterValue(i, &otherValue) || otherValue != parameter.initialValue))
                parameter.initialValue = 0.0f;
            parameters.push_back(std::move(parameter));
        }
    }
    dlclose(library);
    return parameters;
}

} // namespace Vellmar::WrapperLib::Tools
