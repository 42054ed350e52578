/*
 * Works out which host application runs the process from its executable path, and turns the result
 * into a display name. GetHostTypeForPath lowers the path and its file name once and walks an
 * ordered rule list; GetHostType feeds it the running host's path on each call and caches nothing.
 * Enumerator values double as indexes into the name table and as a range in IsLiveHost, so the
 * enum's numbering is part of the logic.
 */
#include "wrapperlib/src/HostType.h"

#include "basictools/system/ModuleLocation.h"
#include "basictools/system/Paths.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Vellmar::WrapperLib {

namespace {

std::string Lower(const std::string& text)
{
    std::string result(text);
    // The unsigned char parameter matters: tolower is undefined for most negative values, which
    // bytes above 127 in a UTF-8 path would be where char is signed.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return result;
}

// The haystack must already be lower case. The needle is lowered here, so the rules can keep their
// usual spelling.
bool Contains(const std::string& haystackLower, const char* needle)
{
    return haystackLower.find(Lower(needle)) != std::string::npos;
}

// Indexed by HostType, so the order must follow the enum: Reaper is 21 and so is its entry. A new
// type needs a name here and a larger size; a missing last name would leave a null pointer.
constexpr std::array<const char*, 48> kHostTypeNames = {
    "Unknown Host", "Ableton Live 6", "Ableton Live 7", "Ableton Live 8", "Ableton Live", "Adobe Audition",
    "Adobe Premiere", "Apple Logic", "Ardour", "Standalone Vellmar", "Bitwig Studio", "Cakewalk Sonar 8",
    "Cakewalk Sonar", "ProTools", "DigitalPerformer", "FruityLoops", "Garage Band", "Magix Samplitude",
    "Main Stage", "Pyramix", "Muse Receptor", "Reaper", "Steinberg Cubase 4", "Steinberg Cubase 5",
    "Steinberg Cubase 5 Bridged", "Steinberg Cubase 6", "Steinberg Cubase 7", "Steinberg Cubase",
    "Steinberg Nuendo 3", "Steinberg Nuendo 4", "Steinberg Nuendo 5", "Steinberg Nuendo", "Steinberg Wavelab 5",
    "Steinberg Wavelab 6", "Steinberg Wavelab 7", "Steinberg Wavelab 8", "Steinberg Wavelab",
    "Steinberg TestHost", "Studio One", "Tracktion 3", "Tracktion", "WaveBurner", "VBVSTScanner", "Mixbus",
    "Reason", "Komplete Kontrol", "Maschine", "Waveform"};

} // namespace

HostType GetHostTypeForPath(const std::string& executablePath)
{
    const std::string name = Lower(GetFileName(executablePath));
    const std::string path = Lower(executablePath);
    struct Rule
    {
        const char* text;
        bool fullPath;
        HostType type;
    };
    // Specific texts stand before general ones: "Live 8.2" meets "Live 8." before "Live ", while
    // "Live 11" falls through to the latter. Short texts such as "FL" and "Sam" match anywhere in
    // the file name, so a new host whose name contains those letters has to go above them.
    static const Rule rules[] = {
        {"Live 6.", false, HostType::AbletonLive6},
        {"Live 7.", false, HostType::AbletonLive7},
        {"Live 8.", false, HostType::AbletonLive8},
        {"Live ", false, HostType::AbletonLive},
        {"Audition", false, HostType::AdobeAudition},
        {"Adobe Premiere", false, HostType::AdobePremiere},
        {"ProTools", false, HostType::ProTools},
        {"SONAR 8", true, HostType::CakewalkSonar8},
        {"SONAR", false, HostType::CakewalkSonar},
        {"Cakewalk", false, HostType::CakewalkSonar},
        {"Logic", false, HostType::AppleLogic},
        {"Tracktion 3", true, HostType::Tracktion3},
        {"Tracktion", false, HostType::Tracktion},
        {"reaper", false, HostType::Reaper},
        {"Cubase4", false, HostType::Cubase4},
        {"Cubase5", false, HostType::Cubase5},
        {"Cubase6", false, HostType::Cubase6},
        {"Cubase7", false, HostType::Cubase7},
        {"Cubase", false, HostType::Cubase},
        {"VSTBridgeApp", false, HostType::Cubase5Bridged},
        {"Wavelab 5", true, HostType::Wavelab5},
        {"Wavelab 6", true, HostType::Wavelab6},
        {"Wavelab 7", true, HostType::Wavelab7},
        {"Wavelab 8", true, HostType::Wavelab8},
        {"Nuendo", true, HostType::Nuendo},
        {"Wavelab", false, HostType::Wavelab},
        {"TestHost", false, HostType::TestHost},
        {"rm-host", false, HostType::MuseReceptor},
        {"FL", false, HostType::FruityLoops},
        {"Studio One", true, HostType::StudioOne},
        {"Digital Performer", true, HostType::DigitalPerformer},
        {"VST_Scanner", false, HostType::VBVSTScanner},
        {"Merging Technologies", true, HostType::Pyramix},
        {"Sam", false, HostType::MagixSamplitude},
        {"Bitwig", false, HostType::BitwigStudio},
        {"Mixbus", false, HostType::Mixbus},
        {"Reason", false, HostType::Reason},
        {"Komplete Kontrol", false, HostType::KompleteKontrol},
        {"Maschine", false, HostType::Maschine},
        {"Waveform", false, HostType::Waveform},
        {"Kestrolyn One", false, HostType::StandaloneVellmar},
    };
    for (const Rule& rule : rules)
        if (Contains(rule.fullPath ? path : name, rule.text))
            return rule.type;
    return HostType::UnknownHost;
}

HostType GetHostType()
{
    return GetHostTypeForPath(GetHostFullPath());
}

std::string GetHostTypeName(HostType type)
{
    auto index = static_cast<size_t>(type);
    // A negative type becomes a huge index in the cast and takes this way out too.
    if (type == HostType::UnknownHost || index >= kHostTypeNames.size())
        return GetFileName(GetHostFullPath());
    return kHostTypeNames[index];
}

bool IsLiveHost(HostType type)
{
    // Relies on the four Live values being adjacent in the enum.
    return type >= HostType::AbletonLive6 && type <= HostType::AbletonLive;
}

} // namespace Vellmar::WrapperLib
