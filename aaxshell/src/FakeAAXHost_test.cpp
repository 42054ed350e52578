#include "aaxshell/src/FakeAAXHost_test.h"

#include "aaxsdk/AAX_Exports.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>
#include <dlfcn.h>
#include "TestPaths.h"

namespace FakeAAX {

namespace {

// Each test program gets a data root of its own inside the given one (test
// programs of one tree run at once and the module finds its "log.conf" in
// its data root), which is also its home: the module's last candidates lie
// under the home folder. Set before any instance (and any thread) exists.
class TestHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* given = std::getenv("KESTROLYN_DATA_ROOT");
        if (given == nullptr || *given == '\0')
            return;
        std::string pattern = std::string(given) + "/aaxshell-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        setenv("KESTROLYN_DATA_ROOT", folder.c_str(), 1);
        setenv("HOME", folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (folder.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

private:
    std::string folder;
};

[[maybe_unused]] ::testing::Environment* const kTestHome = ::testing::AddGlobalTestEnvironment(new TestHome);

} // namespace

// ---- HostServices ----

AAX_Result HostServices::HandleAssertFailure(const char*, int32_t, const char* condition)
{
    std::lock_guard<std::mutex> lock(mutex);
    conditions.emplace_back(condition);
    return AAX_SUCCESS;
}

std::vector<std::string> HostServices::Conditions()
{
    std::lock_guard<std::mutex> lock(mutex);
    return conditions;
}

// ---- Transport and nodes ----

AAX_Result Transport::GetCurrentTempo(double* value) const
{
    *value = tempo;
    return AAX_SUCCESS;
}

AAX_Result Transport::GetCurrentMeter(int32_t* n, int32_t* d) const
{
    *n = numerator;
    *d = denominator;
    return AAX_SUCCESS;
}

AAX_Result Transport::IsTransportPlaying(bool* value) const
{
    *value = playing;
    return AAX_SUCCESS;
}

AAX_Result Transport::GetCurrentNativeSampleLocation(int64_t* value) const
{
    *value = sampleLocation;
    return AAX_SUCCESS;
}

AAX_Result Transport::GetCurrentTickPosition(int64_t* value) const
{
    *value = ticks;
    return AAX_SUCCESS;
}

AAX_Result Transport::GetCustomTickPosition(int64_t* value, int64_t) const
{
    *value = ticks;
    return AAX_SUCCESS;
}

AAX_CMidiStream* MidiNode::GetNodeBuffer()
{
    stream.mBufferSize = static_cast<uint32_t>(packets.size());
    stream.mBuffer = packets.empty() ? nullptr : packets.data();
    return &stream;
}

AAX_Result MidiNode::PostMIDIPacket(AAX_CMidiPacket* packet)
{
    posted.push_back(*packet);
    return AAX_SUCCESS;
}

// ---- Controller ----

AAX_Result Controller::GetSampleRate(AAX_CSampleRate* rate) const
{
    *rate = sampleRate;
    return AAX_SUCCESS;
}

AAX_Result Controller::GetInputStemFormat(AAX_EStemFormat* format) const
{
    *format = inputStem;
    return AAX_SUCCESS;
}

AAX_Result Controller::GetOutputStemFormat(AAX_EStemFormat* format) const
{
    *format = outputStem;
    return AAX_SUCCESS;
}

AAX_Result Controller::SetSignalLatency(int32_t samples)
{
    latency = samples;
    return AAX_SUCCESS;
}

AAX_Result Controller::PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size)
{
    if (field == eAlgFieldID_Bypass && size == sizeof(int32_t))
    {
        int32_t value = 0;
        std::memcpy(&value, data, sizeof(value));
        bypassPort = value;
    }
    return AAX_SUCCESS;
}

AAX_Result Controller::PostTouchRequest(AAX_CParamID id)
{
    std::lock_guard<std::mutex> lock(mutex);
    gestures.push_back(std::string("touch ") + id);
    return AAX_SUCCESS;
}

AAX_Result Controller::PostReleaseRequest(AAX_CParamID id)
{
    std::lock_guard<std::mutex> lock(mutex);
    gestures.push_back(std::string("release ") + id);
    return AAX_SUCCESS;
}

AAX_Result Controller::PostCurrentValue(AAX_CParamID id, double value)
{
    std::lock_guard<std::mutex> lock(mutex);
    hostValues[id] = value;
    return AAX_SUCCESS;
}

double Controller::HostValue(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto found = hostValues.find(id);
    return found != hostValues.end() ? found->second : -1.0;
}

std::vector<std::string> Controller::Gestures()
{
    std::lock_guard<std::mutex> lock(mutex);
    return gestures;
}

// ---- Module ----

Module::Module() : Module(KESTROLYN_AAXSHELL_MODULE) {}

Module::Module(const char* path)
{
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = dlerror();
        return;
    }
    auto startup = reinterpret_cast<AAX_Result (*)(AAX_IHostServices*)>(dlsym(handle, "ACFStartup"));
    registerPlugin = reinterpret_cast<AAX_Result (*)(AAX_ICollection*)>(dlsym(handle, "ACFRegisterPlugin"));
    if (startup == nullptr || registerPlugin == nullptr || startup(&services) != AAX_SUCCESS)
        error = "ACFStartup or ACFRegisterPlugin failed";
}

Module::~Module()
{
    if (handle == nullptr)
        return;
    if (auto shutdown = reinterpret_cast<AAX_Result (*)()>(dlsym(handle, "ACFShutdown")))
        shutdown();
    dlclose(handle);
}

AAX_Result Module::Describe(Collection& collection) const
{
    return registerPlugin != nullptr ? registerPlugin(&collection) : AAX_ERROR_NULL_OBJECT;
}

// ---- Instance ----

std::unique_ptr<Instance> Instance::Create(const Collection& description, float rate, AAX_EStemFormat inputStem,
                                           AAX_EStemFormat outputStem)
{
    const auto found = description.descriptor.procs.find(kAAX_ProcPtrID_Create_EffectParameters);
    const ComponentDescriptor* component = description.descriptor.added;
    if (found == description.descriptor.procs.end() || component == nullptr || component->nativeProc == nullptr)
        return nullptr;
    std::unique_ptr<Instance> instance(new Instance);
    instance->sampleRate = rate;
    instance->controller.sampleRate = rate;
    instance->controller.inputStem = inputStem;
    instance->controller.outputStem = outputStem;
    instance->process = component->nativeProc;
    const auto gui = description.descriptor.procs.find(kAAX_ProcPtrID_Create_EffectGUI);
    if (gui != description.descriptor.procs.end())
        instance->createGui = reinterpret_cast<AAXCreateGUIProc>(gui->second);
    instance->parameters = reinterpret_cast<AAXCreateParametersProc>(found->second)();
    if (instance->parameters == nullptr)
        return nullptr;
    for (auto& channel : instance->inputs)
        channel.assign(kMaxBlock, 0.0f);
    for (auto& channel : instance->outputs)
        channel.assign(kMaxBlock, 0.0f);
    for (int c = 0; c < 2; ++c)
    {
        instance->inputPointers[c] = instance->inputs[c].data();
        instance->outputPointers[c] = instance->outputs[c].data();
    }
    instance->publishedSlot = &instance->publishedValue;
    AAXShell_AlgorithmContext& context = instance->context;
    context.mBypassP = &instance->bypass;
    context.mSampleRateP = &instance->sampleRate;
    context.mMIDINodeInP = &instance->midiIn;
    context.mMIDINodeOutP = &instance->midiOut;
    context.mTransportNodeP = &instance->transportNode;
    context.mInputPP = instance->inputPointers;
    context.mOutputPP = instance->outputPointers;
    context.mBufferLengthP = &instance->bufferLength;
    context.mPublishedValuePP = &instance->publishedSlot;
    context.mPrivateDataP = &instance->privateData;
    // As hosts do: the private data fields are reset by the instance.
    instance->parameters->ResetFieldData(eAlgFieldID_PrivateData, &instance->privateData, sizeof(AAXShell_PrivateData));
    if (instance->parameters->Initialize(&instance->controller) != AAX_SUCCESS)
        return nullptr;
    return instance;
}

Instance::~Instance()
{
    if (parameters == nullptr)
        return;
    parameters->Uninitialize();
    delete parameters;
}

std::vector<float> Instance::Render(int32_t samples)
{
    samples = std::min(samples, kMaxBlock);
    bufferLength = samples;
    bypass = controller.bypassPort.load();
    context.mSideChainP = &sideChainSlot;
    void* contexts[1] = {&context};
    process(contexts, contexts + 1);
    midiIn.packets.clear();
    transportNode.transport.sampleLocation += samples;
    std::vector<float> rendered(outputs[0].begin(), outputs[0].begin() + samples);
    rendered.insert(rendered.end(), outputs[1].begin(), outputs[1].begin() + samples);
    return rendered;
}

void Instance::NoteOn(uint8_t pitch, uint8_t velocity, uint32_t offset)
{
    AAX_CMidiPacket packet;
    packet.mTimestamp = offset;
    packet.mLength = 3;
    packet.mData[0] = 0x90;
    packet.mData[1] = pitch;
    packet.mData[2] = velocity;
    midiIn.packets.push_back(packet);
}

void Instance::NoteOff(uint8_t pitch, uint32_t offset)
{
    AAX_CMidiPacket packet;
    packet.mTimestamp = offset;
    packet.mLength = 3;
    packet.mData[0] = 0x80;
    packet.mData[1] = pitch;
    midiIn.packets.push_back(packet);
}

void Instance::SetInput(float value) { SetInputs(value, value); }

void Instance::SetInputs(float left, float right)
{
    std::fill(inputs[0].begin(), inputs[0].end(), left);
    std::fill(inputs[1].begin(), inputs[1].end(), right);
}

AAX_IEffectGUI* Instance::CreateEditor()
{
    if (createGui == nullptr)
        return nullptr;
    AAX_IEffectGUI* editor = createGui();
    if (editor != nullptr)
        editor->Initialize(parameters, &controller);
    return editor;
}

std::vector<std::string> Instance::ParameterIds()
{
    int32_t count = 0;
    parameters->GetNumberOfParameters(&count);
    std::vector<std::string> ids;
    for (int32_t i = 0; i < count; ++i)
    {
        char id[64] = {};
        parameters->GetParameterIDFromIndex(i, id, sizeof(id));
        ids.emplace_back(id);
    }
    return ids;
}

std::vector<uint8_t> Instance::GetChunk(AAX_CTypeID id)
{
    uint32_t size = 0;
    if (parameters->GetChunkSize(id, &size) != AAX_SUCCESS || size < sizeof(AAX_SPlugInChunkHeader))
        return {};
    std::vector<uint8_t> bytes(size, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
    chunk->fSize = static_cast<int32_t>(size);
    if (parameters->GetChunk(id, chunk) != AAX_SUCCESS)
        return {};
    bytes.resize(std::min<size_t>(bytes.size(), static_cast<size_t>(std::max(chunk->fSize, 0))));
    return bytes;
}

AAX_Result Instance::SetChunk(AAX_CTypeID id, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> copy(bytes);
    copy.resize(std::max(copy.size(), sizeof(AAX_SPlugInChunk)));
    return parameters->SetChunk(id, reinterpret_cast<const AAX_SPlugInChunk*>(copy.data()));
}

} // namespace FakeAAX
