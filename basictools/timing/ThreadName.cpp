#include "basictools/timing/ThreadName.h"

#include <string>

#include <pthread.h>

namespace Vellmar {

void SetThreadName(std::string_view name)
{
    constexpr size_t maximumBytes = 15;
    size_t length = name.size();
    if (length > maximumBytes) {
        length = maximumBytes;
        // Step back over continuation bytes so that no character is split.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    const std::string cut(name.substr(0, length));
    pthread_setname_np(pthread_self(), cut.c_str());
}

} // namespace Vellmar
