/*
 * Joins the collected bytes of an RPN or NRPN into one message and clears the record for the next.
 */
#include "wrapperlib/src/Midi/MidiRPN.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

RpnMessage MidiRPN::BuildMessage()
{
    // kMissing is 0xFF, so one comparison catches both absent and out-of-range bytes.
    if (paramMsb >= 128 || paramLsb >= 128 || dataMsb >= 128 || dataLsb >= 128)
        return {};
    RpnMessage message;
    message.number = static_cast<uint16_t>(paramMsb * 128 + paramLsb);
    message.value = static_cast<uint16_t>(dataMsb * 128 + dataLsb);
    message.isNrpn = isNrpn;
    message.channel = channel;
    message.valid = true;
    CLog& log = CLog::GetInstance();
    if (log.IsActive("midi", 0)) {
        const char* word = isNrpn ? "NPRN" : "RPN";
        CLog::Log("midi", 0, "<== ", word, " Param MSB : ", int(paramMsb), " LSB : ", int(paramLsb), " => ",
                  message.number);
        CLog::Log("midi", 0, "<== ", word, " Data  MSB : ", int(dataMsb), " LSB : ", int(dataLsb), " => ",
                  message.value);
    }
    // Cleared only after the log has read them. A later data pair alone builds nothing until the
    // number bytes arrive again.
    paramMsb = paramLsb = dataMsb = dataLsb = kMissing;
    isNrpn = false;
    return message;
}

} // namespace Vellmar::WrapperLib
