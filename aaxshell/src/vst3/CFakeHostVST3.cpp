/*
 * Loads a VST3 module, picks its audio class and drives the plug-in for the host through a
 * CVST3Loader. The constructor only gets the factory and class data; Init makes the loader, Setup
 * configures it, and Quit closes the view and deletes the loader before the destructor lets the
 * module go. Each block runs from Process through the loader, while parameter, state and editor
 * calls go to the loader's controller. Before Init and after Quit the loader is null, so the
 * methods check for it and fall back to a default or do nothing. Gestures and state calls have a
 * mutex each.
 */
#include "aaxshell/src/vst3/CFakeHostVST3.h"

#include "aaxshell/src/AAXShell_Parameters.h"
#include "aaxshell/src/AAXShell_Records.h"
#include "aaxshell/src/vst3/CHandleMidi.h"
#include "aaxshell/src/vst3/CPlugFrame.h"
#include "aaxshell/src/vst3/CVST3Loader.h"
#include "basictools/log/CLog.h"

#include "pluginterfaces/base/ibstream.h"
#include "public.sdk/source/common/memorystream.h"

#include <cstring>
#include <filesystem>
#include <map>

using namespace Steinberg;

namespace {

// Compared with strcmp against each class's category, because a module's factory may also list
// other classes, such as an edit controller.
constexpr const char* kAudioModuleClass = "Audio Module Class";
// The factor is 1 / 960000, so 1440000 ticks come out as 1.5 quarter notes.
constexpr double kTicksToQuarters = 1.0416666666666667e-6; // 960000 ticks per quarter note
// Added to the length in GetState and taken off the size in SetState, so both must use the same
// value. A 100-byte state is reported as 160. Only the length and the state bytes are written to
// the data pointer; the header is just counted.
constexpr int32_t kChunkHeaderAndLength = 60;               // 56-byte chunk header + the int32 length

using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

// UTF-16 to UTF-8; a pair of surrogates is one code point, a lone surrogate U+FFFD.
std::string Utf16ToText(const Vst::String128 text)
{
    // Reads at most 128 units, so a title that fills the array without a terminator still ends.
    std::string out;
    for (size_t i = 0; i < 128 && text[i] != 0; ++i)
    {
        char32_t c = static_cast<char16_t>(text[i]);
        // The bound on i + 1 keeps the look-ahead inside the array when a high surrogate is the
        // last unit.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < 128)
        {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low < 0xE000)
            {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600, written below as F0 9F 98 80.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                // Skips the low half just used; otherwise the next pass would see it as a lone
                // surrogate and add U+FFFD.
                ++i;
            }
        }
        // What is still in this range had no partner. A joined pair is at least 0x10000 by now and
        // passes untouched.
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            // Two bytes, five bits then six: U+00E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            // Three bytes, four bits then six and six: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// A growing byte stream for the controller's getState.
class StateStream : public IBStream
{
public:
    // Works directly on the caller's string and starts at its beginning, so the string must
    // outlive the stream. GetState passes an empty string to be filled, SetState a filled one to
    // be read.
    explicit StateStream(std::string& bytes) : bytes(bytes) {}
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IBStream::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed because the stream lives on the stack of GetState or SetState and must
    // never be deleted by a release. A plug-in therefore can't keep the pointer after the call
    // returns.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Gives what is left when more is asked for: with 10 bytes, position 8 and a request for
        // 4, it copies 2. At the end it copies none and still returns kResultOk, so the reader
        // learns of the end from numBytesRead. The subtraction can't wrap, as position never
        // passes the size.
        const size_t count = std::min(bytes.size() - position, static_cast<size_t>(std::max(numBytes, 0)));
        std::memcpy(buffer, bytes.data() + position, count);
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32>(count);
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const size_t count = static_cast<size_t>(std::max(numBytes, 0));
        // Overwrites from the position on and grows the string only by what runs past its end: 4
        // bytes written at position 8 of 10 make it 12 long.
        if (position + count > bytes.size())
            bytes.resize(position + count);
        std::memcpy(bytes.data() + position, buffer, count);
        position += count;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        // A mode other than current or end counts from the start. With 10 bytes, a seek of -4 from
        // the end lands on 6.
        int64 base = mode == kIBSeekCur ? static_cast<int64>(position)
                                        : (mode == kIBSeekEnd ? static_cast<int64>(bytes.size()) : 0);
        const int64 target = base + pos;
        // The end itself is allowed, so that a following write appends. Anything outside is
        // refused with the position unchanged, which keeps position within the size as read relies
        // on.
        if (target < 0 || target > static_cast<int64>(bytes.size()))
            return kResultFalse;
        position = static_cast<size_t>(target);
        if (result != nullptr)
            *result = target;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        *pos = static_cast<int64>(position);
        return kResultOk;
    }

private:
    std::string& bytes;
    size_t position = 0;
};

} // namespace

// Turns a bundle directory into the binary inside it: /p/Foo.vst3 becomes
// /p/Foo.vst3/Contents/x86_64-linux/Foo.so. A path that is not a directory, or doesn't exist,
// comes back as it is. The error_code form of is_directory reports failure without throwing.
std::string CFakeHostVST3::ModuleFileOf(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error))
        return path;
    const std::filesystem::path bundle(path);
    return (bundle / "Contents" / "x86_64-linux" / (bundle.stem().string() + ".so")).string();
}

// Goes from module to factory to class data and makes no plug-in object yet. If there is no
// factory it logs and returns early, and Init then has nothing to build a loader from.
CFakeHostVST3::CFakeHostVST3(AAXShell_Parameters* parameters, const std::string& modulePath) : IFakeHost(parameters)
{
    CLog::Log("fakehost", 1, CLog::SourceFileName(__FILE__), ":", __LINE__, " [CFakeHostVST3] ");
    CLog::Log("bundle", 1, "Load Bundle ", modulePath);
    const std::string file = ModuleFileOf(modulePath);
    // A failed load is only logged here; the null check on the factory symbol below is what ends
    // the constructor.
    if (!file.empty() && mModule.Load(file))
        CLog::Log("process", 2, "Loaded.");
    else
        CLog::Log("process", 2, "Library not found - Path = ", modulePath);
    auto getFactory = reinterpret_cast<GetFactoryProc>(mModule.GetSymbol("GetPluginFactory"));
    if (getFactory == nullptr)
    {
        CLog::Log("bundle", 4, "Invalid Module ", modulePath);
        return;
    }
    // A Linux module is entered before its factory is asked for.
    if (auto entry = reinterpret_cast<ModuleEntryProc>(mModule.GetSymbol("ModuleEntry")))
        mEntered = entry(mModule.GetHandle());
    mFactory = getFactory();
    if (mFactory == nullptr)
    {
        CLog::Log("bundle", 4, "Invalid Module ", modulePath);
        return;
    }
    // Every pass overwrites mClassInfo, so the break is what keeps the first audio class there.
    // Init hands its cid to the loader.
    for (int32 i = 0; i < mFactory->countClasses(); ++i)
    {
        mFactory->getClassInfo(i, &mClassInfo);
        if (std::strcmp(mClassInfo.category, kAudioModuleClass) == 0)
            break;
    }
    // Asked for separately because the first factory interface has no version text; mClassInfo2
    // supplies it to GetVendorVersion.
    void* object = nullptr;
    if (mFactory->queryInterface(IPluginFactory2::iid, &object) != kResultOk || object == nullptr)
        CLog::Log("fakehost", 1, "VST3 cast to IPluginFactory2 failed...");
    else
    {
        auto* factory2 = static_cast<IPluginFactory2*>(object);
        for (int32 i = 0; i < factory2->countClasses(); ++i)
        {
            factory2->getClassInfo2(i, &mClassInfo2);
            if (std::strcmp(mClassInfo2.category, kAudioModuleClass) == 0)
                break;
        }
        // Gives back the reference that queryInterface added; mFactory keeps its own.
        factory2->release();
    }
    // The loader's reference, released by its constructor.
    mFactory->addRef();
}

// Frees neither the loader nor the view: Quit has to run first, while the factory and the module
// are still there.
CFakeHostVST3::~CFakeHostVST3()
{
    CLog::Log("fakehost", 1, CLog::SourceFileName(__FILE__), ":", __LINE__, " [~CFakeHostVST3] ");
    if (mFactory != nullptr)
    {
        // The reference Init would have handed the loader.
        if (!mLoaderCreated)
            mFactory->release();
        // The reference received from GetPluginFactory.
        mFactory->release();
    }
    // Only a module whose entry returned true is left again, and only after the factory is
    // released. The library is still loaded here, because members are destroyed after this body.
    if (mEntered)
        if (auto exit = reinterpret_cast<ModuleExitProc>(mModule.GetSymbol("ModuleExit")))
            exit();
}

// Call it once: the constructor took one factory reference for one loader.
void CFakeHostVST3::Init()
{
    if (mFactory != nullptr)
    {
        // Kept apart from the loader pointer, which Quit sets back to null: the destructor must
        // still know that the extra reference was given away.
        mLoaderCreated = true;
        mVst3Loader = new CVST3Loader(mFactory, mClassInfo.cid, mParameters);
    }
    if (mVst3Loader == nullptr)
        CLog::LogAssertion("bundle", "mVst3Loader!=0", __FILE__, __LINE__, "no loader");
}

void CFakeHostVST3::Setup()
{
    if (mVst3Loader != nullptr)
        mVst3Loader->setupProcessing(mOffline);
}

// The view goes before the loader, since it was created by the loader's controller. A second call
// finds both pointers null and changes nothing.
void CFakeHostVST3::Quit()
{
    CLog::Log("fakehost", 1, CLog::SourceFileName(__FILE__), ":", __LINE__, " [Quit] ");
    CloseGUI();
    delete mVst3Loader;
    mVst3Loader = nullptr;
}

std::string CFakeHostVST3::GetVendorString()
{
    if (mFactory == nullptr)
        return {};
    PFactoryInfo info{};
    mFactory->getFactoryInfo(&info);
    // The length is capped at the field's size, so a vendor name that fills it without a
    // terminator is not read past its end.
    return std::string(info.vendor, strnlen(info.vendor, PFactoryInfo::kNameSize));
}

std::string CFakeHostVST3::GetVendorVersion()
{
    if (mFactory == nullptr)
        return {};
    return std::string(mClassInfo2.version, strnlen(mClassInfo2.version, PClassInfo2::kVersionSize));
}

// Returns -1 without a controller, which tells that case from a plug-in with 0 parameters.
int32_t CFakeHostVST3::GetParameterCount()
{
    if (mVst3Loader == nullptr || mVst3Loader->controller() == nullptr)
        return -1;
    return mVst3Loader->controller()->getParameterCount();
}

// With no controller, or an index the controller refuses, it returns false and leaves the outputs
// untouched. A read-only parameter, or one with flag 0x400 set, also gives false, but with its
// outputs filled.
bool CFakeHostVST3::GetParameterInfo(int32_t index, std::string& outName, float& outValue, bool& outAutomatable)
{
    Vst::IEditController* controller = mVst3Loader != nullptr ? mVst3Loader->controller() : nullptr;
    Vst::ParameterInfo info{};
    if (controller == nullptr || controller->getParameterInfo(index, info) != kResultOk)
        return false;
    outValue = static_cast<float>(controller->getParamNormalized(info.id));
    outName = Utf16ToText(info.title);
    // A parameter whose id differs from its index is only logged; the value above was already read
    // by id, not by index.
    if (index != static_cast<int32_t>(info.id))
        CLog::LogAssertion("fakehost", "inParamIndex == (int)info.id", __FILE__, __LINE__,
                           "Bad access to parameters info", CLog::Named("inParamIndex", index),
                           CLog::Named("info.id", info.id), CLog::Named("outName", outName));
    outAutomatable = (info.flags & Vst::ParameterInfo::kCanAutomate) != 0;
    return (info.flags & Vst::ParameterInfo::kIsReadOnly) == 0 && (info.flags & 0x400) == 0;
}

// Rebuilds the whole context for each block, so nothing, such as the playing flag, carries over
// from the block before.
void CFakeHostVST3::FillProcessContext(AAXShell_AlgorithmContext& context)
{
    Vst::ProcessContext& pc = mVst3Loader->mProcessContext;
    pc = Vst::ProcessContext{};
    pc.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid
               | Vst::ProcessContext::kProjectTimeMusicValid;
    if (context.mSampleRateP != nullptr)
        pc.sampleRate = *context.mSampleRateP;
    AAX_ITransport* transport = context.mTransportNodeP != nullptr ? context.mTransportNodeP->GetTransport() : nullptr;
    if (transport == nullptr)
        return;
    double tempo = 0.0;
    int32_t numerator = 0, denominator = 0;
    bool playing = false;
    int64_t sampleLocation = 0, ticks = 0;
    transport->GetCurrentTempo(&tempo);
    transport->GetCurrentMeter(&numerator, &denominator);
    transport->IsTransportPlaying(&playing);
    pc.tempo = tempo;
    pc.timeSigNumerator = numerator;
    pc.timeSigDenominator = denominator;
    if (playing)
        pc.state |= Vst::ProcessContext::kPlaying;
    // Read before the ticks, because during playback the tick position is worked out for this very
    // sample, which keeps both positions on the same point in time.
    transport->GetCurrentNativeSampleLocation(&sampleLocation);
    pc.projectTimeSamples = sampleLocation;
    if (playing)
        transport->GetCustomTickPosition(&ticks, sampleLocation);
    else
        transport->GetCurrentTickPosition(&ticks);
    pc.projectTimeMusic = static_cast<double>(ticks) * kTicksToQuarters;
}

// Runs one block in a fixed order: context, MIDI and buffers are put into the loader first, then
// the plug-in processes, then the published value is read.
void CFakeHostVST3::Process(AAXShell_AlgorithmContext* context)
{
    CVST3Loader* loader = mVst3Loader;
    if (loader == nullptr || context == nullptr || context->mBufferLengthP == nullptr)
        return;
    // When the loader refuses the block, the output is not touched here and EndBlock is not
    // called.
    if (!loader->BeginBlock())
        return;
    if (loader->mProcessData.processContext != nullptr)
        FillProcessContext(*context);
    // One MIDI input can yield both note events and parameter changes, so both lists are passed
    // and must be filled before the loader processes.
    CHandleMidi::PushInputMidiEvents(*this, context->mMIDINodeInP, loader->mInputEvents.get(),
                                     &loader->mInputParameterChanges);
    loader->AssignBuffers(context->mInputPP, context->mOutputPP, context->mSideChainP);
    loader->Process(*context->mBufferLengthP);
    // The published value is optional: both pointer levels, the controller and a parameter id
    // other than -1 are needed. It is the normalized value, cut to float.
    if (context->mPublishedValuePP != nullptr && *context->mPublishedValuePP != nullptr
        && loader->controller() != nullptr && loader->mPublishedValueParamId != -1)
        **context->mPublishedValuePP =
            static_cast<float>(loader->controller()->getParamNormalized(static_cast<Vst::ParamID>(loader->mPublishedValueParamId)));
    // No return lies between BeginBlock's success and this call, so the two stay paired; a new
    // early exit in between would break that.
    loader->EndBlock();
}

// Before Init only the flag is kept, and Setup passes it on later. With a processor present,
// processing is stopped around the new setup and started again after it.
void CFakeHostVST3::SetOffline(bool offline)
{
    mOffline = offline;
    if (mVst3Loader == nullptr)
        return;
    if (mVst3Loader->processor() != nullptr)
        mVst3Loader->processor()->setProcessing(false);
    mVst3Loader->setupProcessing(offline);
    if (mVst3Loader->processor() != nullptr)
        mVst3Loader->processor()->setProcessing(true);
}

// Queues the change for the processing side at sample offset 0 and leaves the controller alone;
// SetControllerParameter is the counterpart for the controller.
void CFakeHostVST3::SetParameter(int32_t id, double value)
{
    if (mVst3Loader != nullptr)
        mVst3Loader->mInputTransfer.addChange(static_cast<Vst::ParamID>(id), value, 0);
}

void CFakeHostVST3::SetControllerParameter(int32_t id, double value)
{
    if (mVst3Loader != nullptr && mVst3Loader->controller() != nullptr)
        mVst3Loader->controller()->setParamNormalized(static_cast<Vst::ParamID>(id), value);
}

void CFakeHostVST3::CreateGUI(AAX_IViewContainer* container)
{
    mViewContainer = container;
    // Stays null for a container type that can't be used, and that makes the check before
    // attaching fail.
    const char* platformType = nullptr;
    const int32_t type = container != nullptr ? container->GetType() : AAX_eViewContainer_Type_NULL;
    // The native window of this platform is an X11 window id.
    if (type == AAX_eViewContainer_Type_HWND)
        platformType = kPlatformTypeX11EmbedWindowID;
    else if (type == AAX_eViewContainer_Type_NULL)
        CLog::Log("gui", 4, CLog::SourceFileName(__FILE__), ":", __LINE__, " [CreateGUI] no view container type");
    else
        CLog::Log("fakehost", 4, CLog::SourceFileName(__FILE__), ":", __LINE__, " [CreateGUI] view container type ",
                  type, " not supported");
    if (platformType != nullptr)
        CLog::Log("gui", 0, CLog::SourceFileName(__FILE__), ":", __LINE__, " [CreateGUI] ", platformType);
    Vst::IEditController* controller = mVst3Loader != nullptr ? mVst3Loader->controller() : nullptr;
    // A view left by an attempt that could not attach is reused here, not created a second time.
    if (mView == nullptr && controller != nullptr)
        mView = controller->createView(Vst::ViewType::kEditor);
    void* parent = container != nullptr ? container->GetPtr() : nullptr;
    if (mPlugFrame != nullptr)
        return; // already open in a window
    if (mView == nullptr || parent == nullptr || platformType == nullptr
        || mView->isPlatformTypeSupported(platformType) != kResultTrue)
    {
        CLog::Log("gui", 4, "Standard View not created by Controller");
        return;
    }
    // The frame first: it is the view's run loop, which the view takes when attached.
    mPlugFrame = new CPlugFrame(container);
    mView->setFrame(mPlugFrame);
    mView->attached(parent, platformType);
    // The view is the plug-in module's object: its notifier base is found by
    // the type's name, which both modules share.
    mViewNotifier = dynamic_cast<Vellmar::AAXHostNotifier*>(mView);
    if (mViewNotifier != nullptr)
    {
        {
            // The container is in place before the view learns of this host, so the first gesture
            // already finds it. CloseGUI undoes this in the opposite order.
            std::lock_guard<std::mutex> lock(mGestureMutex);
            mGestureContainer = container;
        }
        mViewNotifier->aaxHost.store(this);
    }
}

void CFakeHostVST3::CloseGUI()
{
    if (mView == nullptr)
        return;
    if (mViewNotifier != nullptr)
    {
        // Cleared first, so the view no longer finds this host for new gestures; the lock below
        // then waits for one already running.
        mViewNotifier->aaxHost.store(nullptr);
        mViewNotifier = nullptr;
    }
    {
        // A gesture running now ends before the host may delete the container.
        std::lock_guard<std::mutex> lock(mGestureMutex);
        mGestureContainer = nullptr;
    }
    mView->setFrame(nullptr);
    // A view that was created but never attached has no frame.
    if (mPlugFrame != nullptr)
    {
        mPlugFrame->release();
        mPlugFrame = nullptr;
    }
    mView->removed();
    // The count should reach 0 here. A remaining reference is only logged, and the pointer is
    // dropped either way.
    const uint32 left = mView->release();
    if (left != 0)
        CLog::LogAssertion("fakehost", "ret == 0", __FILE__, __LINE__, " mView not released");
    mView = nullptr;
}

// Holds the mutex through the container calls, which is what makes CloseGUI wait. The mutex is not
// recursive, so a container call that led back into CloseGUI on the same thread would deadlock.
void CFakeHostVST3::OnParameterGesture(uint32_t parameterId, int32_t kind)
{
    std::lock_guard<std::mutex> lock(mGestureMutex);
    // No editor is attached, or it is closing: the gesture is dropped.
    if (mGestureContainer == nullptr)
        return;
    uint32_t modifiers = 0;
    mGestureContainer->GetModifiers(&modifiers);
    // The container knows parameters by text, so id 12 is passed as "12".
    const std::string id = std::to_string(parameterId);
    switch (kind)
    {
    case kGestureTouch: mGestureContainer->HandleParameterMouseDown(id.c_str(), modifiers); break;
    case kGestureRelease: mGestureContainer->HandleParameterMouseUp(id.c_str(), modifiers); break;
    case kGestureChange: mGestureContainer->HandleParameterMouseDrag(id.c_str(), modifiers); break;
    default: break;
    }
}

// Leaves width and height as the caller set them when there is no view or it gives no size.
void CFakeHostVST3::GetViewSize(float& width, float& height)
{
    if (mView == nullptr)
        return;
    ViewRect rect{};
    if (mView->getSize(&rect) == kResultOk)
    {
        width = static_cast<float>(rect.right - rect.left);
        height = static_cast<float>(rect.bottom - rect.top);
    }
}

int32_t CFakeHostVST3::TimerWakeup()
{
    // The host's editor timer runs the open view's events and timers.
    if (mPlugFrame != nullptr)
        mPlugFrame->RunOnce();
    // Keeps only the last value for each id: updates 5=0.1, 7=0.3, 5=0.9 reach the controller as
    // 5=0.9 and 7=0.3. The queue is emptied even without a controller, and those updates are lost.
    std::map<int32_t, double> latest;
    ControllerUpdate update{};
    while (mControllerUpdates.Pop(update))
        latest[update.id] = update.value;
    if (mVst3Loader != nullptr && mVst3Loader->controller() != nullptr)
        for (const auto& [id, value] : latest)
            mVst3Loader->controller()->setParamNormalized(static_cast<Vst::ParamID>(id), value);
    return 0;
}

// Meant to be called twice: with null data to learn the size, then with a buffer. The answer is
// always the state's length plus 60, even when the buffer was refused; without a controller it is
// 60 and nothing is written.
void CFakeHostVST3::GetState(int32_t& outSize, void* data)
{
    Vst::IEditController* controller = mVst3Loader != nullptr ? mVst3Loader->controller() : nullptr;
    std::lock_guard<std::mutex> lock(mStateMutex);
    // Saved now because outSize is both the room offered and the answer written at the end.
    const int32_t room = outSize;
    int32_t length = 0;
    if (controller != nullptr)
    {
        CLog::Log("fakehost", 0, "GetState ", CLog::Named("outpData", data));
        // The data call writes what the size call measured: the host sized
        // its chunk from that answer.
        if (data == nullptr || !mHasSizedState)
        {
            mSizedState.clear();
            StateStream stream(mSizedState);
            controller->getState(&stream);
        }
        length = static_cast<int32_t>(mSizedState.size());
        // A 100-byte state needs a room of 160: with 159 the test is 100 <= 99, so nothing is
        // copied and the caller gets 160 back.
        if (data != nullptr && length <= room - kChunkHeaderAndLength)
        {
            std::memcpy(data, &length, sizeof(length));
            std::memcpy(static_cast<uint8_t*>(data) + sizeof(length), mSizedState.data(), mSizedState.size());
        }
        else if (data != nullptr)
            CLog::Log("fakehost", 4, "GetState refused: a state of ", length, " bytes past the chunk size ", room);
        // A measured state serves one data call. Another data call without a new size call asks
        // the controller afresh.
        mHasSizedState = data == nullptr;
    }
    outSize = length + kChunkHeaderAndLength;
    CLog::Log("fakehost", 0, "GetState ", CLog::Named("controller_size", length));
}

// Takes the layout GetState writes: the int32 length, then the state bytes. Input that is null,
// under 60 in size or with a bad length is dropped before the controller sees it.
void CFakeHostVST3::SetState(int32_t size, const void* data)
{
    CLog::Log("fakehost", 0, "SetState ", CLog::Named("inSize", size), CLog::Named("inpData", data));
    Vst::IEditController* controller = mVst3Loader != nullptr ? mVst3Loader->controller() : nullptr;
    if (controller == nullptr || data == nullptr || size < kChunkHeaderAndLength)
        return;
    int32_t length = 0;
    std::memcpy(&length, data, sizeof(length));
    // The leading length must fit in the chunk's data (its size less the
    // header and the length): a longer claim is refused.
    if (length < 0 || length > size - kChunkHeaderAndLength)
    {
        CLog::Log("fakehost", 4, "SetState refused: length ", length, " past the data size ", size);
        return;
    }
    // Raised before setState, so it is already set while the controller takes in the new values.
    mVst3Loader->mStateJustSet.store(true);
    // Copied because StateStream needs a string it may write to, and the host's data is const.
    std::string bytes(static_cast<const char*>(data) + sizeof(length), static_cast<size_t>(length));
    StateStream stream(bytes);
    controller->setState(&stream);
    CLog::Log("fakehost", 0, "SetState ", CLog::Named("controller_size", length));
}

int32_t CFakeHostVST3::GetChannelMode() { return mVst3Loader != nullptr ? mVst3Loader->mChannelMode : 1; }

// -1 stands for no bypass parameter, as there is no loader to ask.
int32_t CFakeHostVST3::GetBypassParameterID() { return mVst3Loader != nullptr ? mVst3Loader->mBypassParamId : -1; }

std::string CFakeHostVST3::GetBypassParameterIDString()
{
    return mVst3Loader != nullptr ? mVst3Loader->mBypassParamIdText : IFakeHost::GetBypassParameterIDString();
}
