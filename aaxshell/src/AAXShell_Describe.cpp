/*
 * Describes the module's one effect to the host and runs its audio. Registration builds a
 * component with its context fields, properties and process procedure, then adds the creation
 * procedures for the parameters object and the GUI. At play time the host calls
 * AAXShell_NativeProcess with a list of contexts, and each one leads through its private data to a
 * parameters object and from there to the hosted plug-in. The two halves meet in the field IDs:
 * what is declared at registration is what ProcessOne finds in the context.
 */
#include "aaxshell/src/AAXShell_Describe.h"

#include "aaxshell/src/AAXShell_Defs.h"
#include "aaxshell/src/AAXShell_Logging.h"
#include "aaxshell/src/AAXShell_Parameters.h"
#include "aaxshell/src/AAXShell_Records.h"
#include "aaxshell/src/CWrapperGUI.h"
#include "aaxsdk/AAX_Exports.h"
#include "aaxsdk/AAX_HostServices.h"
#include "basictools/log/CLog.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Bytes reserved for each private data field. One of them holds the record whose mParameters
// pointer ProcessOne reads, so that record must fit in 8 bytes.
constexpr int32_t kPrivateDataSize = 8;

// Reports a failed registration call and goes on.
void Check(AAX_Result err, const char* file, int line)
{
    // The text is the same for every call, so the caller's file and line are what tell the
    // failures apart.
    if (err != AAX_SUCCESS)
        AAX_HostServices::HandleAssertFailure(file, line, "err == AAX_SUCCESS");
}

// The count must not be negative: cast to size_t, -1 would become an enormous size. ProcessOne
// turns such blocks away first.
void CopyOrZero(float* destination, const float* source, int32_t samples)
{
    if (source != nullptr)
        std::memcpy(destination, source, static_cast<size_t>(samples) * sizeof(float));
    else
        std::memset(destination, 0, static_cast<size_t>(samples) * sizeof(float));
}

// Master Bypass without a hosted bypass parameter: the input passes through.
void PassThrough(const AAXShell_AlgorithmContext& context, int32_t samples, int32_t channelMode)
{
    float** inputs = context.mInputPP;
    float** outputs = context.mOutputPP;
    // A missing input array or channel gives silence, so the output never keeps old samples.
    CopyOrZero(outputs[0], inputs != nullptr ? inputs[0] : nullptr, samples);
    if (channelMode == 0 || outputs[1] == nullptr)
        return;
    // Mode 2 feeds both outputs from input 0, while other modes that get here take input 1 for the
    // second output. Mode 0 has already returned with just the first output written.
    const float* second = inputs == nullptr ? nullptr : (channelMode == 2 ? inputs[0] : inputs[1]);
    CopyOrZero(outputs[1], second, samples);
}

void ProcessOne(AAXShell_AlgorithmContext& context)
{
    // A missing length counts as 0 samples, which is not negative, so the block still goes on to
    // the hosted plug-in.
    const int32_t samples = context.mBufferLengthP != nullptr ? *context.mBufferLengthP : 0;
    const int32_t bypass = context.mBypassP != nullptr ? *context.mBypassP : 0;
    // The hosted plug-in never gets a side-chain input.
    if (context.mSideChainP != nullptr)
        context.mSideChainP = nullptr;
    // A negative count is no block: nothing to play or copy.
    if (samples < 0 || context.mOutputPP == nullptr || context.mOutputPP[0] == nullptr ||
        context.mPrivateDataP == nullptr)
        return;
    AAXShell_Parameters* parameters = context.mPrivateDataP->mParameters;
    // While the flag is set the instance is skipped and its output buffer stays as the host passed
    // it.
    if (parameters == nullptr || parameters->mSuspendProcessing.load())
        return;
    // Loaded once, so the null check and the calls below use the same object even if another
    // thread exchanges the pointer meanwhile.
    IFakeHost* fakeHost = parameters->mFakeHost.load();
    if (fakeHost == nullptr)
        return;
    // A plug-in with a bypass parameter of its own is still called when bypassed and does the
    // bypassing itself. With bypass 1 and ID 5 Process runs; with bypass 1 and ID -1 the input is
    // passed through here.
    if (bypass == 0 || fakeHost->GetBypassParameterID() != -1)
    {
        fakeHost->Process(&context);
        return;
    }
    PassThrough(context, samples, fakeHost->GetChannelMode());
}

} // namespace

// The collection must not be null, which ACFRegisterPlugin checks. The result reflects a missing
// descriptor or component, or the answer of AddEffect; failures seen by Check are reported but do
// not change it.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    std::printf(" Entry point on our plugin %s \n", VST_PLUGIN_NAME);
    // An empty path means that no "log.conf" was found, so there is nothing to log to yet.
    if (!AAXShell::StartLogging().empty())
        CLog::Log("description", 1, "GetEffectDescriptions");
    AAX_Result result = AAX_SUCCESS;
    AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
    if (descriptor == nullptr)
        result = AAX_ERROR_NULL_OBJECT;
    else
    {
        std::printf(" AAXShell_GetPlugInDescription %s \n", VST_PLUGIN_NAME);
        AAX_IComponentDescriptor* component = descriptor->NewComponentDescriptor();
        if (component == nullptr)
        {
            result = AAX_ERROR_NULL_OBJECT;
            AAX_HostServices::HandleAssertFailure(__FILE__, __LINE__, "result == AAX_SUCCESS");
        }
        else
        {
            descriptor->AddName(VST_PLUGIN_NAME);
            descriptor->AddCategory(AAX_ePlugInCategory_SWGenerators);
            AAXShell_DescribeAlgorithmComponent(component);
            Check(descriptor->AddComponent(component), __FILE__, __LINE__);
            // The host creates the parameters object and the GUI itself, through these two
            // function pointers.
            Check(descriptor->AddProcPtr(reinterpret_cast<void*>(&AAXShell_Parameters::Create),
                                         kAAX_ProcPtrID_Create_EffectParameters),
                  __FILE__, __LINE__);
            Check(descriptor->AddProcPtr(reinterpret_cast<void*>(&CWrapperGUI::Create), kAAX_ProcPtrID_Create_EffectGUI),
                  __FILE__, __LINE__);
            result = collection->AddEffect(cWrapper_BundleID, descriptor);
            if (result != AAX_SUCCESS)
                AAX_HostServices::HandleAssertFailure(__FILE__, __LINE__, "result == AAX_SUCCESS");
        }
    }
    // Set even when the effect could not be added; the result already holds that failure.
    collection->SetManufacturerName(cWrapper_Manufacturer);
    collection->AddPackageName(VST_PLUGIN_NAME);
    collection->SetPackageVersion(1);
    return result;
}

void AAXShell_DescribeAlgorithmComponent(AAX_IComponentDescriptor* descriptor)
{
    std::printf(" AAXShell_DescribeAlgorithmComponent %s \n", VST_PLUGIN_NAME);
    Check(descriptor->AddAudioIn(eAlgFieldID_AudioIn), __FILE__, __LINE__);
    Check(descriptor->AddAudioOut(eAlgFieldID_AudioOut), __FILE__, __LINE__);
    Check(descriptor->AddPrivateData(eAlgFieldID_SideChain, kPrivateDataSize, 0), __FILE__, __LINE__);
    Check(descriptor->AddPrivateData(eAlgFieldID_PublishedValue, kPrivateDataSize, 0), __FILE__, __LINE__);
    Check(descriptor->AddAudioBufferLength(eAlgFieldID_BufferLength), __FILE__, __LINE__);
    Check(descriptor->AddMIDINode(eAlgFieldID_MIDINodeIn, AAX_eMIDINodeType_LocalInput, VST_PLUGIN_NAME, 0xFFFF),
          __FILE__, __LINE__);
    Check(descriptor->AddMIDINode(eAlgFieldID_MIDINodeOut, AAX_eMIDINodeType_LocalOutput, VST_PLUGIN_NAME, 0xFFFF),
          __FILE__, __LINE__);
    Check(descriptor->AddMIDINode(eAlgFieldID_TransportNode, AAX_eMIDINodeType_Transport, VST_PLUGIN_NAME, 0xFFFF),
          __FILE__, __LINE__);
    Check(descriptor->AddSampleRate(eAlgFieldID_SampleRate), __FILE__, __LINE__);
    Check(descriptor->AddDataInPort(eAlgFieldID_Bypass, 4, AAX_eDataInPortType_Unbuffered), __FILE__, __LINE__);
    Check(descriptor->AddPrivateData(eAlgFieldID_PrivateData, kPrivateDataSize, 0), __FILE__, __LINE__);
    CLog::Log("description", 1, "Private data added");
    AAX_IPropertyMap* properties = descriptor->NewPropertyMap();
    if (properties == nullptr)
    {
        AAX_HostServices::HandleAssertFailure(__FILE__, __LINE__, "properties");
        return;
    }
    // The product ID serves as the native plug-in ID too, so a change to the constant changes
    // both.
    const struct
    {
        AAX_CTypeID id;
        AAX_CPropertyValue value;
    } kProperties[] = {
        {AAX_eProperty_ManufacturerID, static_cast<AAX_CPropertyValue>(cWrapper_ManufacturerID)},
        {AAX_eProperty_ProductID, static_cast<AAX_CPropertyValue>(cWrapper_ProductID)},
        {AAX_eProperty_CanBypass, 1},
        {AAX_eProperty_Constraint_Location, 0},
        {AAX_eProperty_InputStemFormat, AAX_eStemFormat_Stereo},
        {AAX_eProperty_OutputStemFormat, AAX_eStemFormat_Stereo},
        {AAX_eProperty_PlugInID_Native, static_cast<AAX_CPropertyValue>(cWrapper_ProductID)},
        {AAX_eProperty_UsesClientGUI, 0},
        {AAX_eProperty_SampleRate, 0x7FFFFFFF},
    };
    for (const auto& property : kProperties)
        Check(properties->AddProperty(property.id, property.value), __FILE__, __LINE__);
    // Comes after the loop, so the procedure is registered with a filled property map.
    Check(descriptor->AddProcessProc_Native(&AAXShell_NativeProcess, properties), __FILE__, __LINE__);
}

void AAXShell_NativeProcess(void* const contextsBegin[], const void* contextsEnd)
{
    // Nothing leaves the host's audio call: a failure ends the call, and the
    // instances after it wait for the next one.
    try
    {
        // The end is one past the last context, so equal pointers mean an empty list. A null entry
        // is passed over and the loop goes on.
        for (void* const* context = contextsBegin; context != contextsEnd; ++context)
            if (*context != nullptr)
                ProcessOne(*static_cast<AAXShell_AlgorithmContext*>(*context));
    }
    catch (const std::exception& e)
    {
        CLog::Log("process", 4, "Exception in Process - ", e.what());
    }
    catch (...)
    {
        // Reached by exceptions not derived from std::exception, which have no what() to log.
        CLog::Log("process", 4, "Exception in Process - ", "unknown exception");
    }
}
