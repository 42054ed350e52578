// The authoring modes the marker files of the shared data folder switch on.
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <filesystem>
#include <fstream>

namespace Vellmar::DuveZezorizIdo {

namespace {
// The resources are initialised before their folder is asked for, since the static flag reader can
// run before any manager exists.
std::string ModeMarkerPath(const char* fileName)
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    return resources.GetProgramDataFolder() + "/Vellmar/" + fileName;
}
} // namespace

// Reads the files anew on each call and changes no manager; ReadModeMarkers is what copies the
// result into one.
IPresetManager::SoundDesignModeFlags IPresetManager::ReadSoundDesignModeFlags()
{
    SoundDesignModeFlags flags;
    std::ifstream soundDesign(ModeMarkerPath("sounddesignmode.txt"), std::ios::binary);
    flags.available = soundDesign.is_open();
    if (flags.available) {
        // An empty file switches the mode on: only a leading '0' keeps it off.
        const int first = soundDesign.get();
        flags.soundDesign = first != '0';
    }
    // The validator marker counts only by its presence, its content is not read, and it is not
    // even looked for when the sound design marker exists.
    flags.validator = !flags.available && std::ifstream(ModeMarkerPath("validatormode.txt"), std::ios::binary).is_open();
    return flags;
}

void IPresetManager::ReadModeMarkers()
{
    const SoundDesignModeFlags flags = ReadSoundDesignModeFlags();
    mSoundDesignMode = flags.soundDesign;
    mValidatorMode = flags.validator;
}

// The mode in memory changes only once the file is written, so the two agree after a failure to
// open it. Switching off writes '0' instead of deleting the file, because its presence is what
// keeps the mode available.
bool IPresetManager::SetSoundDesignMode(bool on)
{
    const std::string path = ModeMarkerPath("sounddesignmode.txt");
    bool written = false;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file.is_open()) {
            file.put(on ? '1' : '0');
            // Closing before the check matters: buffered output may reach the disk only here, and
            // a failed flush shows in fail().
            file.close();
            written = !file.fail();
        }
    }
    if (!written) {
        CLog::Log("preset", 4, "Could not write the sound design mode file ", path);
        return false;
    }
    mSoundDesignMode = on;
    return true;
}

void IPresetManager::OpenNks2Viewer()
{
    CLog::Log("preset", 2, "The NKS2 viewer is not available yet");
}

} // namespace Vellmar::DuveZezorizIdo
