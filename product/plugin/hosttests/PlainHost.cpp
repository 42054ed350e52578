/*
 * Loads a VST3 module from disk, runs one instrument instance of it and records what the plug-in
 * reports back. An instance is used in the order Create, Initialize, Activate, Play or Render,
 * Shut, and its destructor calls Shut itself. Values the plug-in reports through performEdit wait
 * in the host context until the next processed block takes them as parameter changes, so edits
 * travel from the controller to the processor through this host. One mutex guards what the context
 * records, and its condition variable wakes tests that wait for an edit or a restart.
 */
#include "product/plugin/hosttests/PlainHost.h"
#include "product/plugin/hosttests/PlainAudioBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <thread>
#include <utility>
#include "TestPaths.h"

namespace KestrolynHostTests {

using namespace Steinberg;

namespace {

// Before main and any thread: the module's variables exist from here on.
[[maybe_unused]] const bool kModuleVariablesPresent = [] {
    // The last argument 0 keeps a value the program was started with; a missing name is added.
    // This is the only step that may grow the environment.
    for (const char* name : {"KESTROLYN_EDITOR_MAP", "KESTROLYN_FIXED_SEED", "KESTROLYN_DATA_ROOT", "KESTROLYN_UNREAD_ATTRIBUTES"})
        setenv(name, "", 0);
    return true;
}();

using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

constexpr const char16_t* kHostName = u"Kestrolyn Plain Host";

// The name is a function-local static, so it is built on first use and every context shares it.
// Nothing locks it, so SetName must not run while a plug-in may call getName.
std::u16string& PlainHostName()
{
    static std::u16string name = kHostName;
    return name;
}

// The conversion from self to Interface* happens here, while the type is still known. A context
// has two interface bases at different addresses, so storing the plain object pointer would give
// the caller the wrong table for one of them.
template <typename Interface>
bool Answer(const TUID iid, void** obj, Interface* self)
{
    if (!FUnknownPrivate::iidEqual(iid, Interface::iid))
        return false;
    *obj = self;
    return true;
}

// Stops at the terminator or after 128 units, so a title that fills the whole array without a
// terminator is still read within bounds.
std::u16string Title(const Vst::String128 text)
{
    std::u16string title;
    for (size_t i = 0; i < 128 && text[i] != 0; ++i)
        title.push_back(static_cast<char16_t>(text[i]));
    return title;
}

} // namespace

// Overwrites the value in place of the name that was added before main.
void SetModuleVariable(const char* name, const std::string& value)
{
    setenv(name, value.c_str(), 1);
}

// ---- PlainStream ----

tresult PLUGIN_API PlainStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    // position never passes bytes.size(), because seek refuses such targets and write grows the
    // bytes first, so the subtraction cannot wrap. With 10 bytes and position 8, a request for 4
    // gives 2; at the end it gives 0 and still answers kResultOk, so a reader must look at
    // numBytesRead. A negative request counts as 0.
    const size_t count = std::min(bytes.size() - position, static_cast<size_t>(std::max(numBytes, 0)));
    std::memcpy(buffer, bytes.data() + position, count);
    position += count;
    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32>(count);
    return kResultOk;
}

tresult PLUGIN_API PlainStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    const size_t count = static_cast<size_t>(std::max(numBytes, 0));
    // Writing inside the bytes replaces them and only the excess extends them: with 10 bytes and
    // position 8, writing 4 replaces two and leaves 12.
    if (position + count > bytes.size())
        bytes.resize(position + count);
    std::memcpy(bytes.data() + position, buffer, count);
    position += count;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API PlainStream::seek(int64 pos, int32 mode, int64* result)
{
    // Any mode other than current or end counts from the start.
    int64 base = 0;
    if (mode == kIBSeekCur)
        base = static_cast<int64>(position);
    else if (mode == kIBSeekEnd)
        base = static_cast<int64>(bytes.size());
    const int64 target = base + pos;
    // The end itself is a valid target, for appending; beyond it is refused, which keeps the
    // invariant that read relies on. A refused seek leaves both position and *result as they were.
    if (target < 0 || target > static_cast<int64>(bytes.size()))
        return kResultFalse;
    position = static_cast<size_t>(target);
    if (result != nullptr)
        *result = target;
    return kResultOk;
}

tresult PLUGIN_API PlainStream::tell(int64* pos)
{
    *pos = static_cast<int64>(position);
    return kResultOk;
}

// ---- PlainHostContext ----

tresult PLUGIN_API PlainHostContext::queryInterface(const TUID iid, void** obj)
{
    if (Answer<Vst::IHostApplication>(iid, obj, this) || Answer<Vst::IComponentHandler>(iid, obj, this))
        return kResultOk;
    // FUnknown is a base of both interfaces, so the cast must pick one. It is the same one each
    // time, since COM-style identity compares the FUnknown pointers.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<Vst::IHostApplication*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API PlainHostContext::getName(Vst::String128 name)
{
    const std::u16string& given = PlainHostName();
    size_t i = 0;
    // String128 holds 128 units, so at most 127 are copied and the terminator always fits: a name
    // of 130 units ends after its first 127.
    for (; i < given.size() && i < 127; ++i)
        name[i] = static_cast<Vst::TChar>(given[i]);
    name[i] = 0;
    return kResultOk;
}

void PlainHostContext::SetName(std::u16string name) { PlainHostName() = std::move(name); }

// The context creates no objects for the plug-in, such as messages or attribute lists; it must
// manage without them.
tresult PLUGIN_API PlainHostContext::createInstance(TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kResultFalse;
}

// Gestures go into one list with the ends, so their order across parameters is kept. Unlike
// performEdit, this neither records the thread nor wakes a waiter.
tresult PLUGIN_API PlainHostContext::beginEdit(Vst::ParamID id)
{
    std::lock_guard<std::mutex> lock(mutex);
    gestures.emplace_back(id, true);
    return kResultOk;
}

tresult PLUGIN_API PlainHostContext::endEdit(Vst::ParamID id)
{
    std::lock_guard<std::mutex> lock(mutex);
    gestures.emplace_back(id, false);
    return kResultOk;
}

std::vector<std::pair<Vst::ParamID, bool>> PlainHostContext::TakeGestures()
{
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(gestures, {});
}

tresult PLUGIN_API PlainHostContext::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
    std::lock_guard<std::mutex> lock(mutex);
    handlerThreads.insert(std::this_thread::get_id());
    // edits keeps the last value only, pending keeps each one in order. After 0.2 and then 0.7 for
    // one parameter, WaitForEdit sees 0.7 while TakePendingEdits returns both.
    edits[id] = value;
    pending.emplace_back(id, value);
    if (mirrored != nullptr)
        hostValues[id] = value;
    changed.notify_all();
    return kResultOk;
}

// Taking empties the list, so each edit reaches one caller only. A test that calls this itself
// withholds those edits from the next block.
std::vector<std::pair<Vst::ParamID, double>> PlainHostContext::TakePendingEdits()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::pair<Vst::ParamID, double>> taken;
    taken.swap(pending);
    return taken;
}

std::set<std::thread::id> PlainHostContext::HandlerThreads()
{
    std::lock_guard<std::mutex> lock(mutex);
    return handlerThreads;
}

tresult PLUGIN_API PlainHostContext::restartComponent(int32 flags)
{
    // The values are read before the restart is counted: a test that saw
    // the count sees the values this restart read.
    if ((flags & Vst::kParamValuesChanged) != 0)
        ReadAllValues();
    // Taken only now because ReadAllValues locks the same mutex, which is not recursive; holding
    // it across that call would deadlock.
    std::lock_guard<std::mutex> lock(mutex);
    handlerThreads.insert(std::this_thread::get_id());
    restarts.push_back(flags);
    changed.notify_all();
    return kResultOk;
}

void PlainHostContext::MirrorValues(Vst::IEditController* controller)
{
    std::vector<Vst::ParamID> ids;
    // A null controller skips the listing and switches mirroring off: performEdit then leaves
    // hostValues alone and ReadAllValues returns early, so the last copy stays. Otherwise the
    // controller must outlive the mirroring, as only its pointer is kept.
    for (int32 index = 0; controller != nullptr && index < controller->getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        if (controller->getParameterInfo(index, info) == kResultOk)
            ids.push_back(info.id);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        mirrored = controller;
        mirroredIds = std::move(ids);
    }
    ReadAllValues();
}

void PlainHostContext::ReadAllValues()
{
    // One reading at a time, each whole.
    static std::mutex reading;
    // This lock is shared by all contexts and is always taken before the context's own mutex; the
    // reverse order could deadlock.
    std::lock_guard<std::mutex> serial(reading);
    Vst::IEditController* controller = nullptr;
    std::vector<Vst::ParamID> ids;
    {
        std::lock_guard<std::mutex> lock(mutex);
        controller = mirrored;
        ids = mirroredIds;
    }
    if (controller == nullptr)
        return;
    std::map<Vst::ParamID, double> values;
    // The controller is called without the context's mutex, so a plug-in that reports an edit from
    // inside this call, or from another thread meanwhile, is not blocked. The finished map then
    // replaces the old one in one step, and HostValues never returns a half-filled copy.
    for (Vst::ParamID id : ids)
        values[id] = controller->getParamNormalized(id);
    std::lock_guard<std::mutex> lock(mutex);
    hostValues = std::move(values);
}

std::map<Vst::ParamID, double> PlainHostContext::HostValues()
{
    std::lock_guard<std::mutex> lock(mutex);
    return hostValues;
}

// The caller must hold the mutex. A call counts when it shares any bit with flag, so one restart
// with several flags counts for each of them.
int PlainHostContext::CountLocked(int32 flag) const
{
    return static_cast<int>(std::count_if(restarts.begin(), restarts.end(), [&](int32 flags) { return (flags & flag) != 0; }));
}

int PlainHostContext::RestartCount(int32 flag)
{
    std::lock_guard<std::mutex> lock(mutex);
    return CountLocked(flag);
}

// Take countBefore from RestartCount before the action that triggers the restart. If it was 2, the
// wait ends at the third call, even when that call came before the wait began.
bool PlainHostContext::WaitForRestart(int32 flag, int countBefore, std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, bound, [&] { return CountLocked(flag) > countBefore; });
}

// An edit recorded before the call can satisfy the wait at once. The condition runs with the mutex
// held, so it must not call back into this context, and it sees only the latest value: one that is
// quickly overwritten may be missed.
bool PlainHostContext::WaitForEdit(Vst::ParamID id, const std::function<bool(double)>& condition,
                                   std::chrono::milliseconds bound, double* value)
{
    std::unique_lock<std::mutex> lock(mutex);
    const bool met = changed.wait_for(lock, bound, [&] {
        auto found = edits.find(id);
        return found != edits.end() && condition(found->second);
    });
    // Filled in on a timeout too. -1.0 means no edit was reported, as normalized values lie
    // between 0 and 1.
    if (value != nullptr)
    {
        auto found = edits.find(id);
        *value = found != edits.end() ? found->second : -1.0;
    }
    return met;
}

// ---- PlainModule ----

PlainModule::PlainModule() : PlainModule(KESTROLYN_BUNDLE_MODULE) {}

PlainModule::PlainModule(const std::string& modulePath)
{
    // RTLD_NOW makes an unresolved symbol fail here, with a message in dlerror, rather than at
    // some later call. RTLD_LOCAL keeps the module's symbols from serving libraries loaded
    // afterwards.
    handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = dlerror();
        return;
    }
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(handle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
    // Both symbols are checked before entry runs, and the factory is asked for only once entry has
    // succeeded.
    if (entry == nullptr || getFactory == nullptr || !entry(handle))
    {
        error = "ModuleEntry or GetPluginFactory failed";
        return;
    }
    factory = getFactory();
    if (factory == nullptr)
        error = "no factory";
}

PlainModule::~PlainModule()
{
    // The factory's code and data belong to the module, so it is released before ModuleExit runs.
    if (factory != nullptr)
        factory->release();
    if (handle == nullptr)
        return;
    if (auto exit = reinterpret_cast<ModuleExitProc>(dlsym(handle, "ModuleExit")))
        exit();
}

// ---- PlainInstance ----

std::unique_ptr<PlainInstance> PlainInstance::Create(const PlainModule& module)
{
    if (module.Factory() == nullptr)
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<PlainInstance> instance(new PlainInstance);
    void* object = nullptr;
    const char classId[] = "lleVVASIKSTLProc";
    if (module.Factory()->createInstance(classId, Vst::IComponent::iid.toTUID(), &object) != kResultOk
        || object == nullptr)
        return nullptr;
    instance->component = static_cast<Vst::IComponent*>(object);
    void* processor = nullptr;
    void* controller = nullptr;
    if (instance->component->queryInterface(Vst::IAudioProcessor::iid, &processor) != kResultOk
        || instance->component->queryInterface(Vst::IEditController::iid, &controller) != kResultOk)
        return nullptr;
    instance->processor = static_cast<Vst::IAudioProcessor*>(processor);
    instance->controller = static_cast<Vst::IEditController*>(controller);
    return instance;
}

PlainInstance::~PlainInstance()
{
    // terminate has to come before the last references go. The host member outlives this body, so
    // the plug-in can still call its context during these steps.
    Shut();
    if (controller != nullptr)
        controller->release();
    if (processor != nullptr)
        processor->release();
    if (component != nullptr)
        component->release();
}

bool PlainInstance::Initialize()
{
    if (component->initialize(static_cast<Vst::IHostApplication*>(&host)) != kResultOk)
        return false;
    // Set before the handler is installed, so that Shut still calls terminate when
    // setComponentHandler fails.
    initialized = true;
    return controller->setComponentHandler(&host) == kResultOk;
}

bool PlainInstance::Activate(double rate, int32 block, int32 mode)
{
    sampleRate = rate;
    blockSize = block;
    processMode = mode;
    // One output bus and no input bus. The answer is not checked, so a refusal does not stop the
    // activation.
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    processor->setBusArrangements(nullptr, 0, &stereo, 1);
    Vst::ProcessSetup setup{processMode, Vst::kSample32, blockSize, sampleRate};
    if (processor->setupProcessing(setup) != kResultOk)
        return false;
    component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
    component->activateBus(Vst::kEvent, Vst::kInput, 0, true);
    if (component->setActive(true) != kResultOk)
        return false;
    // Set only after setActive succeeded, so Deactivate undoes exactly what was switched on and a
    // second call does nothing.
    active = true;
    processor->setProcessing(true);
    return true;
}

bool PlainInstance::Play(std::chrono::milliseconds audioTime, const std::vector<std::pair<Vst::ParamID, double>>& changes,
                         const std::vector<int16>& pitches)
{
    return Process(audioTime, pitches, changes, nullptr);
}

void PlainInstance::Deactivate()
{
    if (!active)
        return;
    processor->setProcessing(false);
    component->setActive(false);
    active = false;
}

bool PlainInstance::Reactivate(int32 blockProcessMode)
{
    Deactivate();
    if (component->setActive(true) != kResultOk)
        return false;
    active = true;
    processor->setProcessing(true);
    processMode = blockProcessMode;
    return true;
}

std::vector<float> PlainInstance::Render(std::chrono::milliseconds audioTime, const std::vector<int16>& pitches,
                                         const std::vector<std::pair<Vst::ParamID, double>>& changes)
{
    std::vector<float> rendered;
    // Blocks rendered before or after a failed one are dropped as well, so a caller never takes
    // partial audio for a full result.
    if (!Process(audioTime, pitches, changes, &rendered))
        rendered.clear();
    return rendered;
}

bool PlainInstance::Process(std::chrono::milliseconds audioTime, const std::vector<int16>& pitches,
                            const std::vector<std::pair<Vst::ParamID, double>>& changes, std::vector<float>* rendered)
{
    PlainStereoBlock output(blockSize, sampleRate);

    // Time is rounded up to whole blocks: 100 ms at 48000 Hz is 4800 frames, which takes 19 blocks
    // of 256, or 4864 frames. blockSize must be positive, or the loop would not advance.
    const int64 frames = static_cast<int64>(sampleRate * static_cast<double>(audioTime.count()) / 1000.0);
    bool allOk = true;
    for (int64 done = 0; done < frames; done += blockSize)
    {
        PlainEventList events;
        PlainParameterChanges inputs;
        if (done == 0)
            for (const int16 pitch : pitches)
                events.AddNoteOn(pitch);
        // The controller's edits since the last block, as a host passes them
        // on, then the test's own: one queue per parameter, its last value.
        const auto add = [&inputs](Vst::ParamID id, double value) {
            // A later value replaces an earlier one for the same parameter, so the test's own
            // change wins over a pending edit. All queues are added before process runs, because
            // getParameterData hands out pointers into this vector and growth would move them.
            for (PlainPointQueue& queue : inputs.queues)
                if (queue.id == id)
                {
                    queue.value = value;
                    return;
                }
            inputs.queues.emplace_back(id, value);
        };
        for (const auto& [id, value] : host.TakePendingEdits())
            add(id, value);
        if (done == 0)
            for (const auto& [id, value] : changes)
                add(id, value);
        Vst::ProcessData data = output.Data(&events, &inputs);
        data.processMode = processMode;
        // process stands on the left of && so that it still runs after an earlier block has
        // failed.
        allOk = processor->process(data) == kResultOk && allOk;
        if (rendered != nullptr)
        {
            rendered->insert(rendered->end(), output.left.begin(), output.left.end());
            rendered->insert(rendered->end(), output.right.begin(), output.right.end());
        }
        output.Advance();
    }
    return allOk;
}

bool PlainInstance::Flush(const std::vector<std::pair<Vst::ParamID, double>>& changes)
{
    PlainParameterChanges inputs;
    // Entries are not merged here as in Process: a parameter given twice gets two queues.
    for (const auto& [id, value] : changes)
        inputs.queues.emplace_back(id, value);
    Vst::ProcessData data{};
    data.processMode = processMode;
    data.symbolicSampleSize = Vst::kSample32;
    data.inputParameterChanges = &inputs;
    return processor->process(data) == kResultOk;
}

void PlainInstance::Shut()
{
    Deactivate();
    if (initialized)
    {
        component->terminate();
        initialized = false;
    }
}

std::string PlainInstance::GetState()
{
    PlainStream stream;
    // The result is empty when getState fails.
    if (component->getState(&stream) != kResultOk)
        return {};
    return stream.Bytes();
}

tresult PlainInstance::SetState(const std::string& bytes)
{
    PlainStream stream(bytes);
    return component->setState(&stream);
}

// Needs an exact match of the whole title, including case.
Vst::ParamID PlainInstance::FindParameter(const std::u16string& title) const
{
    for (int32 index = 0; index < controller->getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        if (controller->getParameterInfo(index, info) == kResultOk && Title(info.title) == title)
            return info.id;
    }
    return Vst::kNoParamId;
}

bool PlainInstance::WaitForControllerValue(Vst::ParamID id, double value, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // Looks at least once, even with a bound of zero. The comparison is exact, so value must be
    // one the controller can return bit for bit, not a rounded decimal. The deadline is checked
    // between looks, so a slow getState can carry the wait past it.
    do {
        GetState();
        if (controller->getParamNormalized(id) == value)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

} // namespace KestrolynHostTests
