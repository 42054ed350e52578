#pragma once

#include "basictools/CSingleton.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// One engine processor of the content description.
struct ProcessorDescriptor
{
    // "<libpath64>\<libname>.dll", the description's own text form.
    std::string mLibPath;
    std::string mProcessorInstanceName;
    int32_t mProcessorId = -1;
    bool mIsMain = false;

    // mLibPath as this platform's module file, relative to the resource
    // folders: "\" becomes "/" and ".dll" becomes ".so" ("./kestrolynProcessor.so").
    std::string GetModuleFilePath() const;
};

// The process-wide processor table, filled once by the first content read and
// never shrunk; read without locks afterwards.
class ProcessorDescriptors : public CSingleton<ProcessorDescriptors>
{
public:
    // Appends a record whose id is its index. Empty texts: logs, adds nothing, false.
    bool AddProcessorDescriptor(const std::string& libPath, const std::string& instanceName, bool isMain);
    // First record with the instance name; logs and returns the default record
    // (empty instance name) when there is none.
    const ProcessorDescriptor& Find(const std::string& instanceName) const;
    // True when a record has that instance name (no log).
    bool Contains(const std::string& instanceName) const;
    // First record marked main, or null.
    const ProcessorDescriptor* FindMain() const;
    const std::vector<ProcessorDescriptor>& GetDescriptors() const { return mDescriptors; }
    // The record of an id (its index), or the default record.
    const ProcessorDescriptor& GetById(uint32_t processorId) const;
    // As GetById for a signed index (negative ones miss); a miss logs
    // "parameter not found" (category "description", level 4).
    const ProcessorDescriptor& GetDescriptor(int32_t index) const;
    // "ProcessorDescriptor idx<i> Type:<lib path> Name:<instance> Id:<id>\n" per record.
    std::string Dump() const;

protected:
    friend class CSingleton<ProcessorDescriptors>;
    ProcessorDescriptors() = default;

private:
    std::vector<ProcessorDescriptor> mDescriptors;
    ProcessorDescriptor mDefault;
};

} // namespace Vellmar::WrapperLib
