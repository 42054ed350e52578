#include "aaxshell/src/AAXShell_Parameters.h"

#include "aaxshell/src/AAXShell_Defs.h"
#include "aaxshell/src/AAXShell_Logging.h"
#include "aaxshell/src/AAXShell_Records.h"
#include "aaxshell/src/ModuleSearch.h"
#include "aaxshell/src/vst2/CFakeHostVST2.h"
#include "aaxshell/src/vst3/CFakeHostVST3.h"
#include "aaxshell/src/vst3/CVST3Loader.h"
#include "aaxsdk/AAX_HostServices.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kHostedParameterSteps = 50;
std::atomic<int> gLiveInstances{0};

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ParseIndex(AAX_CParamID id, int32_t& index)
{
    if (id == nullptr || *id == 0)
        return false;
    char* end = nullptr;
    const long value = std::strtol(id, &end, 10);
    if (*end != 0 || value < 0 || value > INT32_MAX)
        return false;
    index = static_cast<int32_t>(value);
    return true;
}

} // namespace

AAX_IEffectParameters* AAXShell_Parameters::Create()
{
    CLog::Log("parameters", 4, "AAXShell_Parameters::Create");
    return new AAXShell_Parameters();
}

__attribute__((weak)) const char* AAXShell_WrapperExtension() { return cWrapper_Extension; }

int AAXShell_Parameters::LiveInstances() { return gLiveInstances.load(); }

AAXShell_Parameters::AAXShell_Parameters()
{
    ++gLiveInstances;
    const std::string confPath = AAXShell::StartLogging();
    if (!confPath.empty())
        CLog::Log("fakehost", 1, "Config file : ", confPath);
    std::string fileExtension = AAXShell_WrapperExtension();
    if (fileExtension == "vst")
        fileExtension = "so";
    CLog::Log("fakehost", 2, "########################################");
    CLog::Log("fakehost", 2, "###########   Bundle Info   ############");
    CLog::Log("fakehost", 2, "########################################");
    CLog::Log("fakehost", 2, "## Bundle id           : ", cWrapper_BundleID);
    CLog::Log("fakehost", 2, "## AAX Shell Version : ", cWrapper_Version);
    CLog::Log("fakehost", 2, "## VST Plugin          : ", VST_PLUGIN_NAME);
    CLog::Log("fakehost", 2, "## File extension      : ", fileExtension);
    CLog::Log("fakehost", 2, "## AAX Unique ID       : ", static_cast<uint32_t>(cWrapper_ProductID));
    CLog::Log("fakehost", 2, "## Git Revision        : ", cWrapper_GitRevision);
    CLog::Log("fakehost", 2, "########################################");

    CreateFakeHost(fileExtension, FindModulePath(AAXShell_WrapperExtension()));
    if (mFakeHost.load() == nullptr)
    {
        CLog::Log("fakehost", 4, "Fakehost null.");
        return;
    }
    CheckIdentity();
}

std::string AAXShell_Parameters::FindModulePath(const std::string& extension)
{
    const std::string relative = AAXShell::ModuleRelativePath(VST_PLUGIN_NAME, extension);
    std::string found;
    if (Vellmar::Resources::GetInstance().FindFilePath(relative, found))
        return found;
    const char* home = std::getenv("HOME");
    return AAXShell::FirstExistingCandidate(AAXShell::VST3FolderCandidates(relative, home != nullptr ? home : ""));
}

void AAXShell_Parameters::CreateFakeHost(const std::string& fileExtension, const std::string& modulePath)
{
    const std::string extension = AAXShell_WrapperExtension();
    if (extension == "vst3")
        mFakeHost.store(new CFakeHostVST3(this, modulePath));
    else if (extension == "vst")
        mFakeHost.store(new CFakeHostVST2(this, modulePath));
    else
        CLog::Log("fakehost", 4, "Extension not well defined ", CLog::Named("VST_PLUGIN_NAME", VST_PLUGIN_NAME),
                  CLog::Named("file_extension", fileExtension));
}

void AAXShell_Parameters::CheckIdentity()
{
    IFakeHost* fakeHost = mFakeHost.load();
    const std::string vendor = LowerCase(fakeHost->GetVendorString());
    const int32_t uniqueId = fakeHost->GetUniqueID();
    CLog::Log("fakehost", 2, "###########   Plugins Info   ###########");
    CLog::Log("fakehost", 2, "## Vendor   : ", fakeHost->GetVendorString());
    CLog::Log("fakehost", 2, "## Version  : ", fakeHost->GetVendorVersion());
    CLog::Log("fakehost", 2, "## Unique ID: ", uniqueId);
    CLog::Log("fakehost", 2, "########################################");
    if (vendor != LowerCase(cWrapper_Manufacturer))
    {
        CLog::Log("fakehost", 4, "WARNING !!! Plugins not enabled, coming from ", vendor);
        DeleteFakeHost();
        return;
    }
    if (uniqueId == 0 || static_cast<uint32_t>(uniqueId) == cWrapper_ProductID)
    {
        fakeHost->Init();
        return;
    }
    CLog::Log("fakehost", 4, "WARNING !!! AAX Plugins product ID different of VST unique id ",
              CLog::Named("VSTUniqueID", uniqueId),
              CLog::Named("cWrapper_ProductID", static_cast<uint32_t>(cWrapper_ProductID)));
    DeleteFakeHost();
}

void AAXShell_Parameters::DeleteFakeHost()
{
    IFakeHost* fakeHost = mFakeHost.exchange(nullptr);
    delete fakeHost;
}

AAXShell_Parameters::~AAXShell_Parameters()
{
    CLog::Log("parameters", 1, CLog::SourceFileName(__FILE__), ":", __LINE__, " [~AAXShell_Parameters] ");
    if (IFakeHost* fakeHost = mFakeHost.exchange(nullptr))
    {
        fakeHost->Quit();
        CLog::Log("parameters", 1, CLog::SourceFileName(__FILE__), ":", __LINE__, " [~AAXShell_Parameters]  QUIT OK");
        delete fakeHost;
        CLog::Log("parameters", 1, CLog::SourceFileName(__FILE__), ":", __LINE__, " [~AAXShell_Parameters]  DELETE  OK");
        CLog::Log("parameters", 1, CLog::SourceFileName(__FILE__), ":", __LINE__, " [~AAXShell_Parameters]  NULL  OK");
    }
    --gLiveInstances;
}

AAX_Result AAXShell_Parameters::EffectInit()
{
    auto bypass = std::make_unique<AAX_CParameter<bool>>(kMasterBypassID, "Master Bypass", false,
                                                         AAX_CBinaryTaperDelegate<bool>(),
                                                         AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(AAX_eParameterType_Discrete);
    mParameterManager.AddParameter(std::move(bypass));
    RegisterSingleValuePacket(kMasterBypassID, eAlgFieldID_Bypass);

    IFakeHost* fakeHost = mFakeHost.load();
    if (fakeHost == nullptr)
        return AAX_SUCCESS;
    for (int32_t index = 0; index < fakeHost->GetParameterCount(); ++index)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        if (!fakeHost->GetParameterInfo(index, name, value, automatable))
            continue;
        const std::string id = std::to_string(index);
        auto parameter = std::make_unique<AAX_CParameter<float>>(id, name, value,
                                                                 AAX_CLinearTaperDelegate<float>(0.0f, 1.0f),
                                                                 AAX_CNumberDisplayDelegate<float>(2, 0), automatable);
        parameter->SetNumberOfSteps(kHostedParameterSteps);
        CLog::Log("parameters", 0, "AAXShell_Parameters::EffectInit", " Add Parameter id:", id, " name:", name,
                  " value:", value, " uid=", parameter->Identifier());
        mParameterManager.AddParameter(std::move(parameter));
    }
    fakeHost->Setup();
    return AAX_SUCCESS;
}

AAX_Result AAXShell_Parameters::Initialize(AAX_IController* controller)
{
    AAX_CEffectParameters::Initialize(controller);
    auto* fakeHost = dynamic_cast<CFakeHostVST3*>(mFakeHost.load());
    if (controller == nullptr || fakeHost == nullptr || fakeHost->mVst3Loader == nullptr)
        return AAX_SUCCESS;
    AAX_EStemFormat input = 0, output = 0;
    controller->GetInputStemFormat(&input);
    controller->GetOutputStemFormat(&output);
    if (input != AAX_eStemFormat_Mono)
        return AAX_SUCCESS;
    CVST3Loader& loader = *fakeHost->mVst3Loader;
    Steinberg::Vst::SpeakerArrangement mono = Steinberg::Vst::SpeakerArr::kMono;
    if (output == AAX_eStemFormat_Mono)
    {
        Steinberg::Vst::SpeakerArrangement monoOut = Steinberg::Vst::SpeakerArr::kMono;
        if (loader.processor() != nullptr)
            loader.processor()->setBusArrangements(&mono, 1, &monoOut, 1);
        loader.mChannelMode = 0;
    }
    else if (output == AAX_eStemFormat_Stereo)
    {
        Steinberg::Vst::SpeakerArrangement stereo = Steinberg::Vst::SpeakerArr::kStereo;
        if (loader.processor() != nullptr)
            loader.processor()->setBusArrangements(&mono, 1, &stereo, 1);
        loader.mChannelMode = 2;
    }
    return AAX_SUCCESS;
}

AAX_Result AAXShell_Parameters::NotificationReceived(AAX_CTypeID type, const void*, uint32_t)
{
    IFakeHost* fakeHost = mFakeHost.load();
    if (fakeHost == nullptr)
        return AAX_SUCCESS;
    if (type == AAX_eNotificationEvent_EnteringOfflineMode)
        fakeHost->SetOffline(true);
    else if (type == AAX_eNotificationEvent_ExitingOfflineMode)
        fakeHost->SetOffline(false);
    return AAX_SUCCESS;
}

AAX_Result AAXShell_Parameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source)
{
    IFakeHost* fakeHost = mFakeHost.load();
    const bool isBypass = id != nullptr && std::strcmp(id, kMasterBypassID) == 0;
    if (fakeHost != nullptr && !isBypass)
    {
        int32_t index = 0;
        if (!mForwardHostChanges.load())
            CLog::Log("parameters", 0, "AAXShell_Parameters::UpdateParameterNormalizedValue", " Parameter ", id,
                      " was changed from GUI: no need to process it.");
        else if (ParseIndex(id, index))
        {
            std::string name;
            float hosted = 0.0f;
            bool automatable = false;
            if (fakeHost->GetParameterInfo(index, name, hosted, automatable) && std::fabs(value - hosted) > 1e-6
                && hosted != -1.0f)
            {
                CLog::Log("parameters", 0, "AAXShell_Parameters::UpdateParameterNormalizedValue", " Update parameter ",
                          name, " from ", hosted, " to ", value);
                fakeHost->SetControllerParameter(index, value);
                fakeHost->SetParameter(index, value);
            }
        }
    }
    if (fakeHost != nullptr && fakeHost->GetBypassParameterID() != -1 && id != nullptr)
    {
        const int32_t bypassId = fakeHost->GetBypassParameterID();
        if (fakeHost->GetBypassParameterIDString() == id)
            SetParameterNormalizedValue(kMasterBypassID, value);
        else if (isBypass)
        {
            fakeHost->SetControllerParameter(bypassId, value);
            fakeHost->SetParameter(bypassId, value);
        }
    }
    const AAX_Result result = AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
    if (result != 0)
        AAX_ASSERT(result == 0);
    return result;
}

AAX_Result AAXShell_Parameters::RefreshParameterInfo()
{
    IFakeHost* fakeHost = mFakeHost.load();
    if (fakeHost == nullptr)
        return 0;
    for (int32_t index = 0; index < fakeHost->GetParameterCount(); ++index)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        if (!fakeHost->GetParameterInfo(index, name, value, automatable))
            continue;
        AAX_IParameter* parameter = mParameterManager.GetParameterByID(std::to_string(index).c_str());
        if (parameter == nullptr)
            continue;
        if (parameter->Name() != name)
            parameter->SetName(name);
        if (parameter->Automatable() != automatable)
            CLog::Log("parameters", 4, "Can't change status of parameter ", name, " from ",
                      parameter->Automatable() ? "automatable" : "non automatable", " to ",
                      automatable ? "automatable" : "non automatable");
    }
    return 0;
}

AAX_Result AAXShell_Parameters::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const
{
    CLog::Log("parameters", 1, "AAXShell_Parameters::ResetFieldData");
    if (data != nullptr)
        std::memset(data, 0, size);
    if (field == eAlgFieldID_PrivateData)
    {
        if (size != sizeof(AAXShell_PrivateData))
            AAX_HostServices::HandleAssertFailure(__FILE__, __LINE__, "iDataSize == sizeof(AAXShell_PrivateData)");
        if (data != nullptr && size >= sizeof(AAXShell_PrivateData))
            static_cast<AAXShell_PrivateData*>(data)->mParameters = const_cast<AAXShell_Parameters*>(this);
    }
    return AAX_SUCCESS;
}

AAX_Result AAXShell_Parameters::GetNumberOfChunks(int32_t* count) const
{
    *count = 2;
    return AAX_SUCCESS;
}

AAX_Result AAXShell_Parameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const
{
    if (index == 0)
        *chunkId = kAAX_ControlsChunkID;
    else if (index == 1)
        *chunkId = cWrapper_ProductID;
    else
    {
        *chunkId = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    return AAX_SUCCESS;
}

AAX_Result AAXShell_Parameters::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const
{
    if (chunkId != cWrapper_ProductID)
        return AAX_CEffectParameters::GetChunkSize(chunkId, size);
    *size = 0;
    if (IFakeHost* fakeHost = mFakeHost.load())
    {
        int32_t stateSize = 0;
        fakeHost->GetState(stateSize, nullptr);
        *size = static_cast<uint32_t>(stateSize);
    }
    return AAX_SUCCESS;
}

AAX_Result AAXShell_Parameters::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const
{
    CLog::Log("parameters", 1, "AAXShell_Parameters::GetChunk", " IN ", chunkId, " size = ",
              chunk != nullptr ? chunk->fSize : 0);
    if (chunkId != cWrapper_ProductID)
        return AAX_CEffectParameters::GetChunk(chunkId, chunk);
    IFakeHost* fakeHost = mFakeHost.load();
    if (fakeHost != nullptr && chunk != nullptr)
    {
        // The host's chunk holds fSize bytes: a state that grew since the
        // size call, or was never sized, is not written past them.
        int32_t stateSize = chunk->fSize;
        fakeHost->GetState(stateSize, chunk->fData);
        if (stateSize > chunk->fSize)
        {
            CLog::Log("parameters", 4, "AAXShell_Parameters::GetChunk", " a state of ", stateSize,
                      " bytes does not fit the chunk of ", chunk->fSize);
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        chunk->fSize = stateSize;
        CLog::Log("parameters", 1, "AAXShell_Parameters::GetChunk", " OUT ", chunkId, " size = ", chunk->fSize);
    }
    return AAX_SUCCESS;
}

AAX_Result AAXShell_Parameters::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk)
{
    mSuspendProcessing.store(true);
    CLog::Log("parameters", 1, "AAXShell_Parameters::SetChunk", " IN ", chunkId, " size = ",
              chunk != nullptr ? chunk->fSize : 0);
    AAX_Result result = AAX_SUCCESS;
    if (chunkId == cWrapper_ProductID)
    {
        IFakeHost* fakeHost = mFakeHost.load();
        if (fakeHost != nullptr && chunk != nullptr)
        {
            fakeHost->SetState(chunk->fSize, chunk->fData);
            CLog::Log("parameters", 1, "AAXShell_Parameters::SetChunk", " OUT ", chunkId, " size = ", chunk->fSize);
        }
    }
    else
        result = AAX_CEffectParameters::SetChunk(chunkId, chunk);
    mSuspendProcessing.store(false);
    return result;
}
