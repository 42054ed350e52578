/*
 * Sends one message through the port's own SendMessageNow, first logging its bytes as hexadecimal
 * text when that log level is active.
 */
#include "wrapperlib/src/Midi/IMidiOutputPort.h"

#include "basictools/log/CLog.h"

#include <string>

namespace Vellmar::WrapperLib {

bool IMidiOutputPort::SendLogged(const juce::MidiMessage& message)
{
    if (CLog::GetInstance().IsActive("midi", 0)) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text;
        const juce::uint8* bytes = message.getRawData();
        const int count = message.getRawDataSize();
        // Two digits and a space per byte: F0 7E becomes "f0 7e ", six characters.
        text.reserve(static_cast<size_t>(count) * 3);
        for (int i = 0; i < count; ++i) {
            text += kDigits[bytes[i] >> 4];
            text += kDigits[bytes[i] & 15];
            text += ' ';
        }
        CLog::Log("midi", 0, text);
    }
    return SendMessageNow(message);
}

} // namespace Vellmar::WrapperLib
