#pragma once

#include <cstdint>
#include <string>

namespace Vellmar::WrapperLib {

// The host application, recognised from the host executable's name.
enum class HostType : int32_t
{
    UnknownHost = 0,
    AbletonLive6 = 1,
    AbletonLive7 = 2,
    AbletonLive8 = 3,
    AbletonLive = 4,
    AdobeAudition = 5,
    AdobePremiere = 6,
    AppleLogic = 7,
    Ardour = 8,
    StandaloneVellmar = 9,
    BitwigStudio = 10,
    CakewalkSonar8 = 11,
    CakewalkSonar = 12,
    ProTools = 13,
    DigitalPerformer = 14,
    FruityLoops = 15,
    GarageBand = 16,
    MagixSamplitude = 17,
    MainStage = 18,
    Pyramix = 19,
    MuseReceptor = 20,
    Reaper = 21,
    Cubase4 = 22,
    Cubase5 = 23,
    Cubase5Bridged = 24,
    Cubase6 = 25,
    Cubase7 = 26,
    Cubase = 27,
    Nuendo3 = 28,
    Nuendo4 = 29,
    Nuendo5 = 30,
    Nuendo = 31,
    Wavelab5 = 32,
    Wavelab6 = 33,
    Wavelab7 = 34,
    Wavelab8 = 35,
    Wavelab = 36,
    TestHost = 37,
    StudioOne = 38,
    Tracktion3 = 39,
    Tracktion = 40,
    WaveBurner = 41,
    VBVSTScanner = 42,
    Mixbus = 43,
    Reason = 44,
    KompleteKontrol = 45,
    Maschine = 46,
    Waveform = 47,
};

// The host type of the running process (its executable from /proc/self/exe).
HostType GetHostType();
// The host type for an executable's full path: case-insensitive contains
// tests on the file name (on the full path for some entries), first match wins.
HostType GetHostTypeForPath(const std::string& executablePath);
// The table name; for UnknownHost the host executable's file name.
std::string GetHostTypeName(HostType type);
// One of the four versions of the live-performance host (types 1 to 4).
bool IsLiveHost(HostType type);

} // namespace Vellmar::WrapperLib
