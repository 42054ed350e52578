#pragma once

#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace stlutils {

// The texts of [begin, end) with the separator between each pair; one
// allocation. Throws std::invalid_argument when end lies before begin (only
// detectable for random-access iterators).
template <typename Iterator>
std::string join(const std::string& separator, Iterator begin, Iterator end)
{
    if (begin == end)
        return {};
    using Category = typename std::iterator_traits<Iterator>::iterator_category;
    if constexpr (std::is_base_of_v<std::random_access_iterator_tag, Category>) {
        if (end < begin)
            throw std::invalid_argument("stlutils::join : end must be reachable from begin");
    }
    size_t length = 0;
    size_t count = 0;
    for (Iterator it = begin; it != end; ++it, ++count)
        length += std::string_view(*it).size();
    std::string result;
    result.reserve(length + separator.size() * (count - 1));
    Iterator it = begin;
    result.append(std::string_view(*it));
    for (++it; it != end; ++it) {
        result.append(separator);
        result.append(std::string_view(*it));
    }
    return result;
}

} // namespace stlutils

// Appends the value to the key's vector, creating a one-element vector for a new key.
inline void MultiMapAppend(const std::string& value, const std::string& key,
                           std::map<std::string, std::vector<std::string>>& map)
{
    map[key].push_back(value);
}
