/*
 * Splits a received message in two steps over one stream: ParseHeader consumes the header up to
 * and including the colon after the last key, and ReadBody takes whatever follows.
 */
#include "wrapperlib/src/ipc/IMessageServer.h"

namespace Vellmar::IPC {

bool ParseHeader(std::istream& stream, std::string& source, bool& replyExpected, bool& isNotification)
{
    source.clear();
    replyExpected = false;
    isNotification = false;

    std::string line;
    // The bare word "source" has six characters and fails here; "source:" passes and gives an
    // empty name.
    if (!std::getline(stream, line) || line.size() < 7 || line.compare(0, 6, kSourceKey) != 0)
        return false;
    // The seventh character, normally ":", is not examined.
    source = line.substr(7);

    std::string key;
    if (!std::getline(stream, key, ':'))
        return false;
    if (key == kReplyKey)
    {
        std::string value;
        std::getline(stream, value);
        if (value == kReplyExpected)
            replyExpected = true;
        else if (value != kReplyNotExpected)
            return false;
        if (!std::getline(stream, key, ':'))
            return false;
    }
    if (key == kNotificationKey)
    {
        isNotification = true;
        return true;
    }
    return key == kMessageKey;
}

std::string ReadBody(std::istream& stream)
{
    std::string body;
    std::string line;
    while (std::getline(stream, line))
    {
        // An empty body gets no line break, which is what drops leading empty lines: "\n\nhelp"
        // becomes "help", while "a\n\nb" stays whole.
        if (!body.empty())
            body += '\n';
        body += line;
    }
    return body;
}

} // namespace Vellmar::IPC
