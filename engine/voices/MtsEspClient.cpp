#include "engine/voices/MtsEspClient.h"

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>

namespace Vellmar::engine {

namespace {

template <typename Fn>
void Bind(void* handle, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
}

}  // namespace

MtsEspLibrary::MtsEspLibrary(const std::string& file)
    : path(file)
{
    if (path.empty())
        return;
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return;
    Bind(handle, "MTS_RegisterClient", registerClient);
    Bind(handle, "MTS_DeregisterClient", deregisterClient);
    Bind(handle, "MTS_HasMaster", hasMaster);
    Bind(handle, "MTS_ShouldFilterNote", shouldFilterNote);
    Bind(handle, "MTS_ShouldFilterNoteMultiChannel", shouldFilterNoteMultiChannel);
    Bind(handle, "MTS_GetTuningTable", getTuningTable);
    Bind(handle, "MTS_GetMultiChannelTuningTable", getMultiChannelTuningTable);
    Bind(handle, "MTS_UseMultiChannelTuning", useMultiChannelTuning);
    Bind(handle, "MTS_GetScaleName", getScaleName);
    if (getTuningTable != nullptr)
        globalTable = getTuningTable();
    if (getMultiChannelTuningTable != nullptr) {
        for (uint32_t c = 0; c < kChannelCount; ++c)
            channelTables[c] = getMultiChannelTuningTable(static_cast<char>(c));
    }
}

MtsEspLibrary::~MtsEspLibrary()
{
    if (handle != nullptr)
        dlclose(handle);
}

std::string MtsEspLibrary::GetDefaultPath()
{
    const char* value = std::getenv(kPathVariable);
    return value != nullptr && value[0] != '\0' ? std::string(value) : std::string(kDefaultPath);
}

const MtsEspLibrary& MtsEspLibrary::GetShared()
{
    static const MtsEspLibrary shared(GetDefaultPath());
    return shared;
}

MtsEspClient::MtsEspClient()
    : MtsEspClient(MtsEspLibrary::GetShared())
{
}

MtsEspClient::MtsEspClient(const MtsEspLibrary& lib)
    : library(lib)
{
    if (library.registerClient != nullptr)
        library.registerClient();
}

MtsEspClient::~MtsEspClient()
{
    if (library.deregisterClient != nullptr)
        library.deregisterClient();
}

bool MtsEspClient::HasMaster() const
{
    return library.hasMaster != nullptr && library.hasMaster();
}

bool MtsEspClient::UsesChannelTuning(uint8_t channel) const
{
    return channel < MtsEspLibrary::kChannelCount && library.useMultiChannelTuning != nullptr &&
           library.useMultiChannelTuning(static_cast<char>(channel));
}

bool MtsEspClient::ShouldFilterNote(uint8_t note, uint8_t channel) const
{
    if (note >= MtsEspLibrary::kNoteCount || !HasMaster())
        return false;
    if (library.shouldFilterNoteMultiChannel != nullptr && UsesChannelTuning(channel))
        return library.shouldFilterNoteMultiChannel(static_cast<char>(note), static_cast<char>(channel));
    return library.shouldFilterNote != nullptr && library.shouldFilterNote(static_cast<char>(note));
}

float MtsEspClient::GetRetuningSemitones(uint8_t note, uint8_t channel) const
{
    if (note >= MtsEspLibrary::kNoteCount || !HasMaster())
        return 0.0f;
    const double* table = library.globalTable;
    if (UsesChannelTuning(channel) && library.channelTables[channel] != nullptr)
        table = library.channelTables[channel];
    if (table == nullptr)
        return 0.0f;
    const double frequency = table[note];
    if (!std::isfinite(frequency) || frequency <= 0.0)
        return 0.0f;
    const double equalTempered = 440.0 * std::exp2((static_cast<double>(note) - 69.0) / 12.0);
    return static_cast<float>(12.0 * std::log2(frequency / equalTempered));
}

const char* MtsEspClient::GetScaleName() const
{
    if (!HasMaster() || library.getScaleName == nullptr)
        return "";
    const char* name = library.getScaleName();
    return name != nullptr ? name : "";
}

}  // namespace Vellmar::engine
