#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::MiniPresetCodec {

// The outcome of a mini preset load or save.
enum class Status : int32_t
{
    Success = 0,
    CannotOpen = 1,
    Corrupted = 2,
    CannotWrite = 3,
};

// The text shown for a failed status; empty for success.
std::string StatusMessage(Status status, const std::string& path);

// Longest text of at most maxBytes bytes that ends on a UTF-8 sequence boundary.
std::string CutUtf8(const std::string& text, size_t maxBytes);
std::string ToForwardSlashes(std::string path);
// Name without folder and extension ("a/b/Lead.mini" gives "Lead").
std::string FileStem(const std::string& path);
// A relative path that stays inside the folder it is joined to: not empty,
// not absolute, no ".." component (either separator).
bool IsConfinedRelativePath(const std::string& path);
// folder + "/" + path, without doubling a separator the folder ends with.
std::string JoinPath(const std::string& folder, const std::string& path);

// ---- Value texts, one per kind of parameter ----
// Text data: the samples folder (when not empty and a byte prefix) is cut off.
std::string EncodeText(const std::string& text, const std::string& samplesFolder);
// Backslashes become '/', the samples folder goes in front of a non-empty
// result, and the whole is cut to 256 bytes on a UTF-8 boundary.
std::string DecodeText(const std::string& text, const std::string& samplesFolder);
inline constexpr size_t kMaxTextBytes = 256;
// Other data: standard Base64 of the bytes.
std::string EncodeData(const std::string& bytes);
// False for text that is not Base64; else the bytes padded with zeros or cut
// to exactly dataSize (negative counts as 0).
bool DecodeData(const std::string& text, int32_t dataSize, std::string& bytes);
// Discrete: the item name at the index (empty outside the items).
std::string EncodeItem(const std::vector<std::string>& items, int32_t index);
// index / (count - 1) of the first equal name; 0 for an unknown name or one item.
float DecodeItem(const std::vector<std::string>& items, const std::string& text);
// Continuous: the plain value printed "%f" in the C locale.
std::string EncodePlain(double plainValue);
// False unless the whole text reads as a float (C locale).
bool DecodePlain(const std::string& text, float& plainValue);

} // namespace Vellmar::DuveZezorizIdo::MiniPresetCodec
