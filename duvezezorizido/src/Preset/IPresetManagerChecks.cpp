// The signature state of the current preset and the checks a save must pass.
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

bool IPresetManager::CheckPresetSignature(const PresetDataId& /*identity*/)
{
    mPresetSignatureInvalid.store(false);
    return true;
}

// Runs the checks in a fixed order and returns at the first failure, so a caller gets one title
// and message at a time. Empty fields come first, then the reserved bank, then the file name rules
// for the bank and last for the preset.
IPresetManager::SaveCheck IPresetManager::CheckSaveAllowed(const PresetDataId& identity) const
{
    // The references bind to the strings in identity, so nothing is copied and the table must not
    // outlive this call. Row order decides which missing field is reported when several are empty.
    const struct
    {
        const std::string& text;
        const char* message;
    } required[] = {{identity.name, "Preset's name is mandatory"},
                    {identity.soundDesigner, "Author's name is mandatory"},
                    {identity.bankName, "Bank's name is mandatory"},
                    {identity.type, "Type's name is mandatory"}};
    for (const auto& field : required)
        if (field.text.empty())
            return {false, "Missing information", field.message};
    // Sound design mode lifts just this check; the name rules below still apply. The message
    // repeats the bank name as typed, so "FACTORY" keeps its capitals.
    if (!IsSoundDesignMode() && IsReservedBankName(identity.bankName))
        return {false, "Reserved bank name", identity.bankName + " is a reserved bank name"};
    if (const int32_t code = ValidateFileName(identity.bankName); code != NameAllowed)
        return {false, "Action canceled", GetNameErrorMessage(code, "bank")};
    if (const int32_t code = ValidateFileName(identity.name); code != NameAllowed)
        return {false, "Action canceled", GetNameErrorMessage(code, "preset")};
    return {};
}

bool IPresetManager::IsReservedBankName(const std::string& bankName)
{
    // The whole name is compared after lowercasing: "Factory" and "FACTORY" match, "Factory 2"
    // does not.
    return juce::String::fromUTF8(bankName.c_str()).toLowerCase() == juce::String("factory");
}

std::filesystem::path IPresetManager::InstrumentSaveFolder(uint32_t instrument) const
{
    // The folder a save writes to (PresetBrowserController::GetSavePath).
    if (const PresetBrowserController* browser = FindBrowserController())
        return browser->GetInstrumentPresetFolder(instrument);
    return std::filesystem::path(GetPresetRootPath()) / GetInstrumentName(instrument, true);
}

bool IPresetManager::PresetFileExists(const PresetDataId& identity) const
{
    // An instrument id of 0 stands for the own instrument, so such a preset is looked up in that
    // folder.
    const uint32_t instrument = identity.instrumentId != 0 ? identity.instrumentId : kOwnInstrumentId;
    // With an error code, exists() reports a file system error as false instead of throwing it.
    std::error_code error;
    return std::filesystem::exists(identity.GetPresetFilePath(InstrumentSaveFolder(instrument), identity.factory),
                                   error);
}

} // namespace Vellmar::DuveZezorizIdo
