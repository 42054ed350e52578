/*
 * Binds a tuning library at run time and answers, per note and channel, whether the note is to be
 * ignored and how far its pitch lies from equal temperament. The library object resolves function
 * pointers and table addresses once; each client registers in its constructor, deregisters in its
 * destructor and queries through those pointers. Note and pitch queries ask for a master afresh,
 * so one may come and go during a client's life.
 */
#include "engine/voices/MtsEspClient.h"

#include "basictools/system/KnownFolders.h"

#include <cmath>
#include <cstdlib>

namespace Vellmar::engine {

namespace {

template <typename Fn>
void Bind(const DynamicLibrary& module, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(module.GetSymbol(name));
}

}  // namespace

MtsEspLibrary::MtsEspLibrary(const std::string& file)
    : path(file)
{
    // On failure the pointers keep their null defaults, which the client tests before each call.
    if (path.empty() || !module.Load(path))
        return;
    Bind(module, "MTS_RegisterClient", registerClient);
    Bind(module, "MTS_DeregisterClient", deregisterClient);
    Bind(module, "MTS_HasMaster", hasMaster);
    Bind(module, "MTS_ShouldFilterNote", shouldFilterNote);
    Bind(module, "MTS_ShouldFilterNoteMultiChannel", shouldFilterNoteMultiChannel);
    Bind(module, "MTS_GetTuningTable", getTuningTable);
    Bind(module, "MTS_GetMultiChannelTuningTable", getMultiChannelTuningTable);
    Bind(module, "MTS_UseMultiChannelTuning", useMultiChannelTuning);
    Bind(module, "MTS_GetScaleName", getScaleName);
    if (getTuningTable != nullptr)
        globalTable = getTuningTable();
    if (getMultiChannelTuningTable != nullptr) {
        // Only the table addresses are kept. The frequencies are read at query time, so a later
        // retuning needs no reload.
        for (uint32_t c = 0; c < kChannelCount; ++c)
            channelTables[c] = getMultiChannelTuningTable(static_cast<char>(c));
    }
}

MtsEspLibrary::~MtsEspLibrary() = default;

std::string MtsEspLibrary::GetDefaultPath()
{
    const char* value = std::getenv(kPathVariable);
    if (value != nullptr && value[0] != '\0')
        return value;
    std::string folder;
    if (!GetKnownFolderPath(KnownFolder::ProgramFilesCommon, folder))
        folder = "/usr/local/lib";
    return folder + "/" + kFileName;
}

const MtsEspLibrary& MtsEspLibrary::GetShared()
{
    // Built once, so later changes to the variable have no effect. A static client finishes
    // construction after it and is therefore destroyed first, while deregisterClient can still be
    // called.
    static const MtsEspLibrary shared(GetDefaultPath());
    return shared;
}

MtsEspClient::MtsEspClient()
    : MtsEspClient(MtsEspLibrary::GetShared())
{
}

MtsEspClient::MtsEspClient(const MtsEspLibrary& shared)
    : library(shared)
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
    // The range check comes first because callers index channelTables after a true result; channel
    // 16 and up use the global tuning.
    return channel < MtsEspLibrary::kChannelCount && library.useMultiChannelTuning != nullptr &&
           library.useMultiChannelTuning(static_cast<char>(channel));
}

bool MtsEspClient::ShouldFilterNote(uint8_t note, uint8_t channel) const
{
    if (note >= MtsEspLibrary::kNoteCount || !HasMaster())
        return false;
    // A channel with its own tuning is judged by its own filter alone, not by both.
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
    // Zero, negative or non-finite entries would turn the logarithm below into infinity or NaN.
    if (!std::isfinite(frequency) || frequency <= 0.0)
        return 0.0f;
    // Note 60 gives 440 * 2^(-9/12), about 261.63 Hz. Note 69 tuned to 466.16 Hz gives 12 *
    // log2(466.16 / 440), about 1 semitone.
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
