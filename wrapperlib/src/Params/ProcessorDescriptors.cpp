/*
 * Keeps the list of processors in the order they were added and looks them up by instance name, id
 * or main mark. A record's id is its position, so lookup by id is plain indexing. Lookups that
 * return a reference answer a miss with a shared default record, recognisable by its id -1, while
 * FindMain returns null.
 */
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

std::string ProcessorDescriptor::GetModuleFilePath() const
{
    std::string path = mLibPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    constexpr std::string_view dll = ".dll";
    // The size test comes first because the subtraction is unsigned and would wrap for a path
    // shorter than four characters. The match is case-sensitive: ".\synth.dll" gives "./synth.so",
    // but ".DLL" stays.
    if (path.size() >= dll.size() && path.compare(path.size() - dll.size(), dll.size(), dll) == 0)
        path.replace(path.size() - dll.size(), dll.size(), ".so");
    return path;
}

bool ProcessorDescriptors::AddProcessorDescriptor(const std::string& libPath, const std::string& instanceName,
                                                  bool isMain)
{
    if (libPath.empty() || instanceName.empty()) {
        CLog::Log("description", 4, "empty id or type of descriptor");
        return false;
    }
    ProcessorDescriptor record;
    record.mLibPath = libPath;
    record.mProcessorInstanceName = instanceName;
    // Taken before the push, so the first record gets 0. Duplicate names are accepted; Find then
    // returns the earliest.
    record.mProcessorId = static_cast<int32_t>(mDescriptors.size());
    record.mIsMain = isMain;
    mDescriptors.push_back(std::move(record));
    return true;
}

const ProcessorDescriptor& ProcessorDescriptors::Find(const std::string& instanceName) const
{
    for (const auto& record : mDescriptors)
        if (record.mProcessorInstanceName == instanceName)
            return record;
    CLog::Log("description", 4, "ProcessorDescriptors: processor not found: ", instanceName);
    return mDefault;
}

bool ProcessorDescriptors::Contains(const std::string& instanceName) const
{
    return std::any_of(mDescriptors.begin(), mDescriptors.end(),
                       [&](const ProcessorDescriptor& r) { return r.mProcessorInstanceName == instanceName; });
}

const ProcessorDescriptor* ProcessorDescriptors::FindMain() const
{
    for (const auto& record : mDescriptors)
        if (record.mIsMain)
            return &record;
    return nullptr;
}

const ProcessorDescriptor& ProcessorDescriptors::GetById(uint32_t processorId) const
{
    return processorId < mDescriptors.size() ? mDescriptors[processorId] : mDefault;
}

const ProcessorDescriptor& ProcessorDescriptors::GetDescriptor(int32_t index) const
{
    // The cast covers negative indices with one comparison: -1 becomes 4294967295, which is past
    // the end of the table.
    if (static_cast<uint32_t>(index) < mDescriptors.size())
        return mDescriptors[static_cast<uint32_t>(index)];
    CLog::Log("description", 4, "parameter not found");
    return mDefault;
}

std::string ProcessorDescriptors::Dump() const
{
    std::string text;
    for (size_t i = 0; i < mDescriptors.size(); ++i) {
        const ProcessorDescriptor& record = mDescriptors[i];
        text += "ProcessorDescriptor idx" + std::to_string(i) + " Type:" + record.mLibPath
                + " Name:" + record.mProcessorInstanceName + " Id:" + std::to_string(record.mProcessorId) + "\n";
    }
    return text;
}

} // namespace Vellmar::WrapperLib
