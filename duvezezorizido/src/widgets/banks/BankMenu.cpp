/*
 * Decides which entries a bank's right-click menu holds and words the delete question, working
 * from plain values, so no widget or database is needed here. The menu is built in stages: a
 * built-in name ends with an empty list, and each later stage returns early when its condition
 * fails. The order of the pushes is therefore the order in the menu. The caller turns the entries
 * into a popup menu and acts on their ids.
 */
#include "duvezezorizido/src/widgets/banks/BankMenu.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/widgets/banks/BankImages.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

std::vector<std::string> BuiltInFactoryBankNames(int32_t productKind)
{
    if (productKind == kBankEffectProductKind)
        return {"Factory", "Mono", "Stereo", "MonoToStereo"};
    return {"Factory", GetInstrumentName(kOwnInstrumentId, false) + " Factory"};
}

bool IsBuiltInFactoryBank(const std::string& name, int32_t productKind)
{
    // The answer depends on the kind: "Stereo" is built in for kind 9 but an ordinary bank name
    // for kind 1.
    const std::vector<std::string> builtIn = BuiltInFactoryBankNames(productKind);
    if (std::find(builtIn.begin(), builtIn.end(), name) != builtIn.end())
        return true;
    // The host's bank is not in the list above, so it is compared here for every kind, effects
    // included.
    return name == GetInstrumentDisplayName(kMultiHostInstrumentId) + " Factory";
}

std::vector<BankMenuEntry> BankMenuEntries(const std::string& name, int32_t productKind, bool hasBrowserController,
                                           bool isUserBank, bool imageExists)
{
    std::vector<BankMenuEntry> entries;
    if (IsBuiltInFactoryBank(name, productKind))
        return entries;
    // Offered for every bank with a menu, one of factory presets included.
    entries.push_back({BankMenuItem::Delete, "Delete bank " + name, kBankDeleteGlyph});
    if (!hasBrowserController || !isUserBank)
        return entries;
    entries.push_back({BankMenuItem::Rename, "Rename bank " + name, kBankRenameGlyph});
    entries.push_back({BankMenuItem::Export, "Export bank " + name, kBankExportGlyph});
    // A name that is not a plain file name has no picture to import or delete.
    if (productKind == kBankEffectProductKind || !IsPlainBankName(name))
        return entries;
    entries.push_back({BankMenuItem::ImportImage, "Import image", kBankImportImageGlyph});
    if (imageExists)
        entries.push_back({BankMenuItem::DeleteImage, "Delete image", kBankDeleteGlyph});
    return entries;
}

std::string BankDeleteQuestion(const std::string& name)
{
    return "Are you sure you want to delete bank " + name
           + " ? This will delete any presets it contains. This process cannot be undone.";
}

} // namespace Vellmar::DuveZezorizIdo
