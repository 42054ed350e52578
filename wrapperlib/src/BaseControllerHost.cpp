// Host identification and the preset-database start-up.
#include "wrapperlib/src/BaseController.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"

namespace Vellmar::WrapperLib {

// The host checks compare the whole name, case included, so a host name with an added version or
// suffix matches none of them.
bool BaseController::IsAAXHost() const
{
    return mHostName == "Vellmar AAX Shell";
}

bool BaseController::IsVST3AUWrapper() const
{
    return mHostName == "VST3-AU Wrapper";
}

bool BaseController::IsVST2Wrapper() const
{
    return mHostName == "VST2 Wrapper";
}

bool BaseController::IsStandaloneHost() const
{
    return mHostName == "Standalone Vellmar";
}

// Defined by exclusion: an empty or unknown host name also counts as a plain VST3 host.
bool BaseController::IsPlainVST3Host() const
{
    return !IsVST3AUWrapper() && !IsVST2Wrapper() && !IsStandaloneHost() && !IsAAXHost();
}

// Relies on the numeric values 1 to 4 of HostType, so inserting or reordering enumerators there
// changes the answer without any compile error here.
bool BaseController::IsAbletonLiveHost() const
{
    int32_t type = static_cast<int32_t>(mHostType);
    return type >= 1 && type <= 4;
}

// Sets the family together with the type so the two cannot disagree, and records that the type was
// injected.
void BaseController::SetHostTypeForTest(HostType type)
{
    mHostType = type;
    mHostTypeInjected = true;
    mHostFamily = HostFamilyOf(type);
}

// Folds versions of one host into a single family number, so Cubase5 and Cubase7 both give 4. A
// type without a case of its own gives 0.
int32_t BaseController::HostFamilyOf(HostType type)
{
    switch (type)
    {
    case HostType::AbletonLive6:
    case HostType::AbletonLive7:
    case HostType::AbletonLive8:
    case HostType::AbletonLive:
        return 1;
    case HostType::AppleLogic:
        return 2;
    case HostType::FruityLoops:
        return 3;
    case HostType::Cubase4:
    case HostType::Cubase5:
    case HostType::Cubase5Bridged:
    case HostType::Cubase6:
    case HostType::Cubase7:
    case HostType::Cubase:
        return 4;
    case HostType::CakewalkSonar8:
    case HostType::CakewalkSonar:
        return 5;
    case HostType::StudioOne:
        return 6;
    case HostType::ProTools:
        return 7;
    case HostType::MainStage:
        return 8;
    case HostType::GarageBand:
        return 9;
    case HostType::Reaper:
        return 10;
    case HostType::DigitalPerformer:
        return 11;
    default:
        return 0;
    }
}

bool BaseController::InitPresetDatabase(std::vector<uint32_t>& instrumentsOut)
{
    instrumentsOut.clear();
    xml_tools::Document document;
    std::string text;
    xml_tools::Node* root = nullptr;
    try
    {
        if (!mGUIXML.empty() && xml_tools::ParseXMLFile(mGUIXML, document, text))
            root = document.first_node("rootnode");
    }
    catch (const std::exception&)
    {
        root = nullptr;
    }
    // An empty path, a failed parse, an exception and a document without a "rootnode" element all
    // arrive here as a null root and share one log entry. The output list was emptied at the
    // start, so the caller finds no stale instruments in it.
    if (root == nullptr)
    {
        CLog::Log("init", 4, "GUI XML file not found for database initialization ", mGUIXML);
        return false;
    }
    // The browser's database configuration comes with the preset database.
    return false;
}

void BaseController::CreatePresetBrowserController(const std::string& /*databasePath*/,
                                                   const std::vector<std::string>& /*instrumentNames*/)
{
}

} // namespace Vellmar::WrapperLib
