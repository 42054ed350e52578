#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Standard Base64 (RFC 4648 alphabet "A-Z a-z 0-9 + /", "=" padding, no line
// breaks). Pure functions; any thread; they allocate only their results.
namespace base64 {

std::string Encode(const std::uint8_t* data, std::size_t size);

// Appends the decoded bytes to out. False for text that is not valid Base64
// (a character outside the alphabet, misplaced padding, a length that is not
// a multiple of 4); out then keeps every whole byte decoded before the fault.
bool Decode(std::string_view text, std::vector<std::uint8_t>& out);

} // namespace base64
