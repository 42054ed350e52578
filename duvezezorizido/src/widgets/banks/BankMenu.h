#pragma once

#include "duvezezorizido/src/actions/ActionNames.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The entries of a bank's right-click menu, by their menu ids.
enum class BankMenuItem : int
{
    Delete = 1,
    Rename = 2,
    Export = 3,
    ImportImage = 4,
    DeleteImage = 5,
};

// The icon glyphs of the entries (icon font "Vellmar.ttf").
inline constexpr juce::juce_wchar kBankDeleteGlyph = 0xEA0A;
inline constexpr juce::juce_wchar kBankRenameGlyph = 0xE9FE;
inline constexpr juce::juce_wchar kBankExportGlyph = 0xEA1A;
inline constexpr juce::juce_wchar kBankImportImageGlyph = 0xEA1B;

// The product kind of effects; every other kind (this instrument is 1) has
// the instrument's built-in banks.
inline constexpr int32_t kBankEffectProductKind = 9;

// The rename box's limits.
inline constexpr int kBankNameMaxLength = 24;
inline constexpr const char* kBankNameCharacters = ActionNames::kNameCharacterSet;

// The built-in factory banks of the product kind: "Factory", "Mono",
// "Stereo", "MonoToStereo" for effects; "Factory" and "<product> Factory"
// otherwise.
std::vector<std::string> BuiltInFactoryBankNames(int32_t productKind);
// A built-in bank of the kind, or the multi-part host's "<host> Factory"
// (exact, case-sensitive): such a bank gets no menu.
bool IsBuiltInFactoryBank(const std::string& name, int32_t productKind);

struct BankMenuEntry
{
    BankMenuItem item;
    std::string text;
    juce::juce_wchar glyph;
};

// What the menu of the bank holds, in order; empty for a built-in bank.
// Delete always; rename and export for a user
// bank of a browser that has a controller; with them, beside effects and for
// a plain file name (IsPlainBankName), import image and, while the picture
// file exists, delete image.
std::vector<BankMenuEntry> BankMenuEntries(const std::string& name, int32_t productKind, bool hasBrowserController,
                                           bool isUserBank, bool imageExists);

// The delete confirmation's message.
std::string BankDeleteQuestion(const std::string& name);

} // namespace Vellmar::DuveZezorizIdo
