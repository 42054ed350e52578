#pragma once

#include "basictools/system/DynamicLibrary.h"

#include <cstdint>
#include <string>

namespace Vellmar::engine {

// The outside microtuning client library, bound by name at run time. Every
// function may be missing; a missing function is never called, and a missing
// library or "MTS_HasMaster" means no tuning master.
//
// Default file: "libMTS.so" in the common program files folder
// ("/usr/local/lib"); the environment variable KESTROLYN_MTS_LIBRARY, read
// when the shared instance is created, names another file (tests point it at
// a fake).
class MtsEspLibrary
{
public:
    static constexpr const char* kPathVariable = "KESTROLYN_MTS_LIBRARY";
    static constexpr const char* kFileName = "libMTS.so";
    static constexpr uint32_t kNoteCount = 128;
    static constexpr uint32_t kChannelCount = 16;

    // Frequency tables are 128 frequencies in Hz, indexed by note number.
    using RegisterClientFn = void (*)();
    using DeregisterClientFn = void (*)();
    using HasMasterFn = bool (*)();
    using ShouldFilterNoteFn = bool (*)(char note);
    using ShouldFilterNoteMultiChannelFn = bool (*)(char note, char channel);
    using GetTuningTableFn = const double* (*)();
    using GetMultiChannelTuningTableFn = const double* (*)(char channel);
    using UseMultiChannelTuningFn = bool (*)(char channel);
    using GetScaleNameFn = const char* (*)();

    // Loads the file and binds the functions, then fetches the global table
    // and the 16 channel tables. A missing file leaves everything unbound.
    explicit MtsEspLibrary(const std::string& path);
    ~MtsEspLibrary();
    MtsEspLibrary(const MtsEspLibrary&) = delete;
    MtsEspLibrary& operator=(const MtsEspLibrary&) = delete;

    // KESTROLYN_MTS_LIBRARY when set and not empty, else kFileName in the
    // common program files folder.
    static std::string GetDefaultPath();
    // The process-wide library, loaded from GetDefaultPath on the first call
    // (allocates and touches files: call it at construction, never while processing).
    static const MtsEspLibrary& GetShared();

    bool IsLoaded() const { return module.IsLoaded(); }
    const std::string& GetPath() const { return path; }

    RegisterClientFn registerClient = nullptr;
    DeregisterClientFn deregisterClient = nullptr;
    HasMasterFn hasMaster = nullptr;
    ShouldFilterNoteFn shouldFilterNote = nullptr;
    ShouldFilterNoteMultiChannelFn shouldFilterNoteMultiChannel = nullptr;
    GetTuningTableFn getTuningTable = nullptr;
    GetMultiChannelTuningTableFn getMultiChannelTuningTable = nullptr;
    UseMultiChannelTuningFn useMultiChannelTuning = nullptr;
    GetScaleNameFn getScaleName = nullptr;

    // Fetched at load; null when the function is missing or gave none.
    const double* globalTable = nullptr;
    const double* channelTables[kChannelCount] = {};

private:
    std::string path;
    DynamicLibrary module;
};

// One registration with the tuning library, created with the synth graph and
// destroyed with the synth. The queries run on the audio thread: no
// allocation, no lock.
class MtsEspClient
{
public:
    // Registers with the shared library (see MtsEspLibrary::GetShared).
    MtsEspClient();
    // Registers with the given library, which must outlive the client.
    explicit MtsEspClient(const MtsEspLibrary& library);
    ~MtsEspClient();
    MtsEspClient(const MtsEspClient&) = delete;
    MtsEspClient& operator=(const MtsEspClient&) = delete;

    bool IsLibraryLoaded() const { return library.IsLoaded(); }
    bool HasMaster() const;
    // True when the master asks for the note to be ignored; false without a master.
    bool ShouldFilterNote(uint8_t note, uint8_t channel) const;
    // The master's pitch of the note minus the equal-tempered one (A4 = 440 Hz
    // at note 69), in semitones; 0 without a master or a usable table entry.
    float GetRetuningSemitones(uint8_t note, uint8_t channel) const;
    // Empty text without a master or the function.
    const char* GetScaleName() const;

private:
    bool UsesChannelTuning(uint8_t channel) const;

    const MtsEspLibrary& library;
};

}  // namespace Vellmar::engine
