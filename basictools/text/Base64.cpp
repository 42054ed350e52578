/*
 * Turns bytes into Base64 text and back by regrouping bits: Encode cuts 24-bit groups into four
 * 6-bit indexes into kAlphabet, and Decode collects the values from ValueOf until a whole byte can
 * be split off. ValueOf must mirror the order of kAlphabet, or text would not decode to the bytes
 * it came from.
 */
#include "basictools/text/Base64.h"

namespace base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0..63 for a character of the alphabet, -1 otherwise.
int ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string Encode(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    // The exact final length: 4 bytes give 6 / 3 * 4 = 8 characters.
    text.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    // One or two bytes are left, and the absent bits stay 0: "f" (0x66) gives the indexes 25 and
    // 32, so "Zg==".
    if (const std::size_t rest = size - i; rest > 0) {
        std::uint32_t group = std::uint32_t{data[i]} << 16;
        if (rest == 2)
            group |= std::uint32_t{data[i + 1]} << 8;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool Decode(std::string_view text, std::vector<std::uint8_t>& out)
{
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '='; ++i) {
        const int value = ValueOf(text[i]);
        if (value < 0)
            return false;
        // At most 6 bits wait here, so the buffer never exceeds 12. "Zg" gives 25 * 64 + 32 =
        // 1632, and 1632 >> 4 is 102, "f".
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> bitCount));
            bits &= (1u << bitCount) - 1u;
        }
    }
    // At most two "=" and only as the padding of the last group.
    const std::size_t padding = text.size() - i;
    // Everything from the first "=" on counts as padding, so "Zm=vYmFy" has 6 and fails here.
    if (padding > 2 || text.size() % 4 != 0)
        return false;
    for (std::size_t p = i; p < text.size(); ++p)
        if (text[p] != '=')
            return false;
    return padding == 0 || (i % 4) + padding == 4;
}

} // namespace base64
