// One engine instance of a slot: set-up, parameter tables, and the block that
// reaches the engine's IProcessor, cut to its block size by Rebufferizer.cpp.
#include "wrapperlib/src/VellmarProcessor/PlugInHandler.h"

#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/SoftClip.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Vellmar::WrapperLib {

using namespace Vellmar::Processor;

namespace {

// For example, "src/a/Slot.cpp" gives "Slot.cpp", and a path without a slash comes back whole. The
// result points into the argument and allocates nothing.
const char* FileName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// The whole name field is compared, including the bytes after the terminator. Two records with the
// same text but different padding therefore count as different, which costs a shared copy but
// never merges unlike tables.
bool SameInfo(const ParameterInfo& a, const ParameterInfo& b)
{
    return std::memcmp(a.mName, b.mName, sizeof a.mName) == 0 && a.mRangeFirst == b.mRangeFirst &&
           a.mRangeSecond == b.mRangeSecond && a.mFlags == b.mFlags && a.mReserved == b.mReserved &&
           a.mValueKind == b.mValueKind && a.mDataSize == b.mDataSize;
}

// One direction is enough: with equal sizes and every id of a found in b, b cannot hold an id that
// a lacks.
bool SameTables(const PlugInHandler::ParameterTables& a, const PlugInHandler::ParameterTables& b)
{
    if (a.parameters.size() != b.parameters.size() || a.names != b.names)
        return false;
    for (const auto& [id, info] : a.parameters)
    {
        const auto found = b.parameters.find(id);
        if (found == b.parameters.end() || !SameInfo(info, found->second))
            return false;
    }
    return true;
}

// The shared copies of the processors' tables that some handler holds.
struct LiveTables
{
    std::mutex mutex; // guards live
    // Weak references, so the list keeps no tables alive. When the last handler lets go of a copy
    // its entry expires, and the next ShareParameterTables call removes it.
    std::vector<std::weak_ptr<const PlugInHandler::ParameterTables>> live;
};

LiveTables& GetLiveTables()
{
    static LiveTables* tables = new LiveTables(); // never destroyed: handlers may outlive static destruction
    return *tables;
}

// True when the processor's count parameters are exactly those of tables
// (each id with its information, each name with its id); valueCountsAbsent
// tells whether none has flags.
bool ReportsTables(Vellmar::Processor::IProcessor& processor, uint32_t idBase, uint32_t count,
                   const PlugInHandler::ParameterTables& tables, bool& valueCountsAbsent)
{
    // Tables built from a list with a repeated name or id hold fewer entries than that list's
    // count. The same list therefore fails this test and goes through the building pass in Init,
    // which logs the repeat.
    if (tables.parameters.size() != count || tables.names.size() != count)
        return false;
    // This output has meaning only when the function returns true: a mismatch further down may
    // leave it set from part of the list.
    valueCountsAbsent = true;
    std::string name;
    for (uint32_t i = 0; i < count; ++i)
    {
        ParameterInfo info;
        uint32_t id = 0xFFFFFFFFu;
        if (!processor.GetParameterInfoChecked(i, &id, &info))
            return false;
        if (info.mFlags != 0)
            valueCountsAbsent = false;
        // Tables are keyed by the id with its base added, so the same engine under another base
        // does not match.
        const uint32_t fullId = idBase + id;
        const auto parameter = tables.parameters.find(fullId);
        if (parameter == tables.parameters.end() || !SameInfo(info, parameter->second))
            return false;
        // The field may be filled to its last byte with no terminator, hence strnlen. The string
        // lives outside the loop so that its storage is reused.
        name.assign(info.mName, strnlen(info.mName, sizeof info.mName));
        const auto named = tables.names.find(name);
        if (named == tables.names.end() || named->second != fullId)
            return false;
    }
    return true;
}

// The live copy that the processor's parameters match, without building
// tables of its own; null when none does. Any thread but the audio thread.
std::shared_ptr<const PlugInHandler::ParameterTables> FindSharedParameterTables(
    Vellmar::Processor::IProcessor& processor, uint32_t idBase, uint32_t count, bool& valueCountsAbsent)
{
    // The lock stays held while the processor is asked for each of its parameters, so another
    // instance that is being set up waits here.
    LiveTables& tables = GetLiveTables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    // lock() pins a copy for the length of the comparison; its last handler may release it on
    // another thread meanwhile without freeing it under the loop.
    for (const auto& entry : tables.live)
        if (std::shared_ptr<const PlugInHandler::ParameterTables> shared = entry.lock())
            if (ReportsTables(processor, idBase, count, *shared, valueCountsAbsent))
                return shared;
    return {};
}

// The live copy equal to tables, else tables made the shared copy. Every
// processor of an engine reports the same parameters, so the handlers of all
// instances in the process hold one copy. Any thread but the audio thread.
std::shared_ptr<const PlugInHandler::ParameterTables> ShareParameterTables(PlugInHandler::ParameterTables&& tables)
{
    // Search and insertion share one lock, so two instances that finish together cannot both
    // register a copy. The search is needed even after FindSharedParameterTables found nothing,
    // because the lock was free while the tables were being built.
    LiveTables& liveTables = GetLiveTables();
    const std::lock_guard<std::mutex> lock(liveTables.mutex);
    auto& live = liveTables.live;
    std::erase_if(live, [](const auto& entry) { return entry.expired(); });
    for (const auto& entry : live)
        if (std::shared_ptr<const PlugInHandler::ParameterTables> shared = entry.lock())
            if (SameTables(*shared, tables))
                return shared;
    auto shared = std::make_shared<const PlugInHandler::ParameterTables>(std::move(tables));
    live.push_back(shared);
    return shared;
}

// Flush-to-zero and denormals-are-zero for one engine block; afterwards the
// calling thread's floating-point mode is what it was before (the host's own
// choice), also when the block ends by an exception.
class DenormalGuard
{
public:
#if defined(__SSE__)
    // The two bits are ORed into the current register, so the caller's rounding mode and exception
    // masks stay in force during the block.
    DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040); }
    // The entire register is written back, which also discards exception flags raised while the
    // engine ran.
    ~DenormalGuard() { _mm_setcsr(saved); }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    const unsigned int saved;
#endif
};

// An unchecked downcast: the caller must already know that the processor implements interface
// level 2 or higher.
IProcessor_V2& V2(IProcessor& processor) { return static_cast<IProcessor_V2&>(processor); }

}  // namespace

// The engine is only created here. Init must succeed before Process, the parameter calls or
// SetUpProcessing do any work. The handler owns the engine and deletes it in its destructor.
PlugInHandler::PlugInHandler(std::string name, int32_t instrumentType, IProcessorFactory* factory,
                             IPerformanceManager* performanceManager)
    : mName(std::move(name)), mInstrumentType(instrumentType), mAsyncLoadSeries(mName + ": async load duration"),
      mPerformanceManager(performanceManager)
{
    // The defaults give interface level 0, so the level tests in AcknowledgeLoading and
    // UpdateAsyncLoadState keep them away from the engine until Init has read the real level.
    mInfo = DefaultInfo();
    if (factory != nullptr)
        mProcessor = factory->CreateProcessor();
}

// Uninit runs first because it still calls the engine. The engine is deleted afterwards whether or
// not its Reset succeeded.
PlugInHandler::~PlugInHandler()
{
    if (mInitialized)
    {
        Uninit();
        CLog::Log("process", 1, "Dtor (call terminate) for plugins ", mName, "...");
    }
    delete mProcessor;
}

// Severity 1 becomes log level 3, severity 2 becomes level 4, and any other value becomes level 2.
// A null text is logged as an empty one.
void PlugInHandler::Log(const char* text, int32_t severity)
{
    const int level = severity == 1 ? 3 : (severity == 2 ? 4 : 2);
    AudioThreadLog::Log("external", level, text != nullptr ? text : "");
}

void PlugInHandler::DumpData(const uint8_t* data, uint64_t size)
{
    // The file is named by the local time stamp without its blanks, in the
    // process's current folder; a dump in the same second replaces the last
    // one. Never on the audio thread.
    const std::time_t now = std::time(nullptr);
    // asctime_r writes 26 bytes including the terminator, so 32 are enough. "Wed Jun 30 21:49:08
    // 1993" and its newline become "WedJun3021:49:081993.dumplog".
    char stamp[32] = {};
    std::tm local{};
    localtime_r(&now, &local);
    asctime_r(&local, stamp);
    std::string fileName;
    for (const char* c = stamp; *c != '\0'; ++c)
        if (*c != ' ' && *c != '\n')
            fileName += *c;
    fileName += ".dumplog";
    CLog::Log("external", 2, "Dump data in file ", fileName);
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        CLog::Log("external", 4, "File failed to open ", fileName);
        return;
    }
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The feedback buffers are zeroed in place and keep their size, so the addresses in
// mFeedbackPointers stay valid.
void PlugInHandler::ResetBuffers()
{
    mRebufferizer.Reset();
    for (auto& buffer : mFeedbackBuffers)
        std::fill(buffer.begin(), buffer.end(), 0.0f);
}

// Sets up the handler's own engine, whose ids start at 0. The static overload does the work and
// can also set up a second processor on behalf of the same handler, with its own rebufferizer, id
// base and tables.
bool PlugInHandler::Init(bool legacyInfo)
{
    if (mProcessor == nullptr)
    {
        CLog::Log("process", 4, "Processor has not been initialized");
        return false;
    }
    return Init(*this, *mProcessor, mRebufferizer, 0, legacyInfo, mTables);
}

// Failures leave different states behind. If the processor refuses Init, tables is untouched; if a
// parameter cannot be read, tables holds those read before it; a repeated name throws after tables
// is stored. In all three cases FinishInit is not reached, so this call does not mark the handler
// initialized.
bool PlugInHandler::Init(PlugInHandler& handler, IProcessor& processor, Rebufferizer& rebufferizer, uint32_t idBase,
                         bool legacyInfo, std::shared_ptr<const ParameterTables>& tables)
{
    if (!processor.Init(&handler, &rebufferizer, idBase))
    {
        CLog::Log("process", 4, "Processor init failed");
        return false;
    }
    // The first field of the info record is the parameter count; GetProcessorInfo reads the record
    // in the same order.
    const uint32_t count = *processor.GetInfo();
    // A later instance's processor finds the tables an earlier one built.
    bool valueCountsAbsent = true;
    if (count != 0)
        if (std::shared_ptr<const ParameterTables> shared =
                FindSharedParameterTables(processor, idBase, count, valueCountsAbsent))
        {
            tables = std::move(shared);
            handler.mValueCountsAbsent = valueCountsAbsent;
            return FinishInit(handler, processor, rebufferizer, idBase, legacyInfo);
        }
    ParameterTables built;
    built.parameters.reserve(count);
    built.names.reserve(count);
    // Starts afresh rather than from the local flag, which a failed comparison with another
    // engine's tables may have changed.
    handler.mValueCountsAbsent = true;
    bool duplicateName = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        ParameterInfo info;
        uint32_t id = 0xFFFFFFFFu;
        if (!processor.GetParameterInfoChecked(i, &id, &info))
        {
            CLog::Log("process", 4, "ERROR : Processor Parameters info can not be accessed for idx ", i);
            tables = ShareParameterTables(std::move(built));
            return false;
        }
        if (info.mFlags != 0)
            handler.mValueCountsAbsent = false;
        const uint32_t fullId = idBase + id;
        const std::string name(info.mName, strnlen(info.mName, sizeof info.mName));
        // emplace keeps the first id. If ids 5 and 7 both carry the name "Gain", the name leads to
        // 5, while both ids still get an entry in the parameter table.
        if (!built.names.emplace(name, fullId).second)
        {
            CLog::Log("process", 4, "Duplicate param name: ", name, ", idx: ", i, ", paramId:", fullId);
            duplicateName = true;
        }
        // In contrast to names, the last record wins for a repeated id, and the repeat is logged
        // without stopping the set-up.
        if (!built.parameters.insert_or_assign(fullId, info).second)
            CLog::Log("process", 4, "Duplicate param id: ", fullId, " for param: ", name, ", idx: ", i);
    }
    tables = ShareParameterTables(std::move(built));
    // Thrown only after the whole list has been read, so the log names every repeat and not just
    // the first.
    if (duplicateName)
        THROW_CEXCEPTION_AT("[PluginHandler] Duplicate param name found in processor during initialisation",
                            "Vellmar::WrapperLib::PlugInHandler::Init", __LINE__);
    // An engine without parameters is logged as an error but still set up, with empty tables.
    if (count == 0)
        CLog::Log("process", 4, "Condition failed  => ", "inProcessor.GetInfo().mParameterNumber != 0", "\nin file : ",
                  FileName(__FILE__), ":", __LINE__, "\nERROR : inProcessor.GetInfo().mParameterNumber empty !");
    return FinishInit(handler, processor, rebufferizer, idBase, legacyInfo);
}

bool PlugInHandler::FinishInit(PlugInHandler& handler, IProcessor& processor, Rebufferizer& rebufferizer,
                               uint32_t idBase, bool legacyInfo)
{
    // Field 5 is the interface level. Level 1 makes GetProcessorInfo take just the first three
    // fields, so with legacyInfo mInterfaceLevel stays 0, the rebufferizer is not set up and
    // Process hands host blocks straight to ProcessV1.
    const uint32_t level = legacyInfo ? 1u : processor.GetInfo()[5];
    if (&processor != handler.mProcessor)
        return true;  // a pre-processor keeps the handler's own information
    handler.mInfo = GetProcessorInfo(processor, level);
    const Info_V6& info = handler.mInfo;
    // Sized for the largest host block, so a later change of the engine's block size needs no new
    // allocation. The pointers are collected afterwards because assign may move the buffers.
    handler.mFeedbackBuffers.assign(info.mFeedbackNumber, std::vector<float>(kMaxBlockFrames, 0.0f));
    handler.mFeedbackPointers.resize(info.mFeedbackNumber);
    for (uint32_t c = 0; c < info.mFeedbackNumber; ++c)
        handler.mFeedbackPointers[c] = handler.mFeedbackBuffers[c].data();
    if (info.mInterfaceLevel >= 2)
    {
        // Too many MIDI outputs are only reported; the set-up goes on.
        if (info.mMidiOutputBusNumber > ProcessDataWithBuffers::kSlotMidiLists)
            CLog::Log("midi", 4, "The engine requires ", info.mMidiOutputBusNumber,
                      " slot midi outputs, but ProcessDataWithBuffers supports a maximum of ",
                      ProcessDataWithBuffers::kSlotMidiLists);
        rebufferizer.SetUp(info, idBase);
    }
    handler.mInitialized = true;
    return true;
}

// These values stand for whatever an engine's interface level does not report. The sample rate
// limits, for example, are replaced only at level 9.
Info_V6 PlugInHandler::DefaultInfo()
{
    Info_V6 info;
    info.mParameterNumber = 0;
    info.mOutputNumber = 0;
    info.mInputNumber = 0;
    info.mFeedbackNumber = 0;
    info.mBlockSize = 0;
    info.mInterfaceLevel = 0;
    info.mSidechainNumber = 0;
    info.mMidiOutputInProcessData = false;
    info.mMidiOutputBusNumber = 0;
    info.mMinSampleRate = 44100.0f;
    info.mMaxSampleRate = 384000.0f;
    return info;
}

// Each interface level reports a longer record, and just the fields that exist at the given level
// are read. The rest keep their defaults.
Info_V6 PlugInHandler::GetProcessorInfo(IProcessor& processor, uint32_t level)
{
    Info_V6 info = DefaultInfo();
    if (level >= 6 && level <= 9)
    {
        auto& v6 = static_cast<IProcessor_V6&>(processor);
        const Info_V5* source = static_cast<const Info_V5*>(v6.GetInfoV6());
        // Level 9 hands out a record of its own, which also carries the sample rate limits, so it
        // replaces the one from GetInfoV6.
        if (level == 9)
            source = static_cast<IProcessor_V9&>(processor).GetInfoV9();
        // Assigning through the base type copies only the Info_V5 part, so the default sample rate
        // limits survive at levels 6 to 8.
        static_cast<Info_V5&>(info) = *source;
        if (level == 9)
        {
            const auto* v9 = static_cast<const Info_V6*>(source);
            info.mMinSampleRate = v9->mMinSampleRate;
            info.mMaxSampleRate = v9->mMaxSampleRate;
        }
        return info;
    }
    const uint32_t* fields = processor.GetInfo();
    // Levels 2 and 3 have six fields, ending with the interface level; level 4 adds the sidechain
    // number and level 5 the MIDI output flag. Any other level that gets here is read as three
    // fields.
    const uint32_t taken = (level >= 2 && level <= 3) ? 6 : (level == 4 ? 7 : (level == 5 ? 8 : 3));
    uint32_t* into[] = {&info.mParameterNumber, &info.mOutputNumber,   &info.mInputNumber, &info.mFeedbackNumber,
                        &info.mBlockSize,       &info.mInterfaceLevel, &info.mSidechainNumber};
    // At most seven fields are copied as 32-bit numbers, because the eighth is a one-byte flag. At
    // level 5 the loop copies fields 0 to 6 and the flag is read separately from the first byte
    // after them.
    for (uint32_t i = 0; i < std::min<uint32_t>(taken, 7); ++i)
        *into[i] = fields[i];
    if (taken >= 8)
        info.mMidiOutputInProcessData = reinterpret_cast<const uint8_t*>(fields + 7)[0] != 0;
    return info;
}

// The transmission argument is ignored: every kind of transmission looks in the same table.
const PlugInHandler::ParameterTable& PlugInHandler::GetParameterInfoMap(Transmission) const { return Parameters(); }

// Before Init and after Uninit this refers to a static empty table, so callers need no null check.
// A reference to real tables should not be kept across Uninit, which drops the handler's share of
// them.
const PlugInHandler::ParameterTable& PlugInHandler::Parameters() const
{
    static const ParameterTable empty;
    return mTables != nullptr ? mTables->parameters : empty;
}

const PlugInHandler::NameTable& PlugInHandler::Names() const
{
    static const NameTable empty;
    return mTables != nullptr ? mTables->names : empty;
}

// Levels without an entry point of their own use the one below: 5 runs ProcessV4, 7 runs ProcessV6
// and 9 runs the Process of level 8. The casts are unchecked, so level must be the one the
// processor really implements.
bool PlugInHandler::CallLevelProcess(IProcessor& processor, uint32_t level, VellmarProcessData* data)
{
    switch (level)
    {
    case 2: return V2(processor).ProcessV2(data);
    case 3: return static_cast<IProcessor_V3&>(processor).ProcessV3(data);
    case 4:
    case 5: return static_cast<IProcessor_V4&>(processor).ProcessV4(data);
    case 6:
    case 7: return static_cast<IProcessor_V6&>(processor).ProcessV6(data);
    case 8:
    case 9: return static_cast<IProcessor_V8&>(processor).Process(data);
    default: return processor.ProcessV1(data);
    }
}

bool PlugInHandler::Process(ProcessDataWithBuffers& data)
{
    if (!mInitialized || mProcessor == nullptr)
        return false;
    // Kept for GetSamplesInLastCall, which returns it for engines that receive the host block
    // uncut.
    mLastHostFrames = data.mData.mSampleNumber;
    bool result = false;
    // Such an engine gets the host block whole, without the rebufferizer and without RenderBlock.
    if (mInfo.mInterfaceLevel < 2 || mInfo.mInterfaceLevel > 9)
        result = mProcessor->ProcessV1(&data.mData);
    else
    {
        // RenderBlock and ReadCurrentValue take no processor argument and read these three members
        // instead, so they must be set before ProcessRebuffered passes this handler to the
        // rebufferizer.
        mRenderTarget = mProcessor;
        mRenderLevel = mInfo.mInterfaceLevel;
        mRenderIdBase = 0;
        result = ProcessRebuffered(*mProcessor, mRebufferizer, data);
    }
    // An engine whose block turned non-finite starts again from rest; the
    // samples it spoiled are silenced, so no NaN reaches the mix or the clip.
    if (!SilenceNonFiniteOutputs(data.mData))
    {
        mProcessor->Reset();
        ++mNonFiniteResets;
        AudioThreadLog::Log("process", 4, "Non-finite output from engine ", mName, ": engine reset");
    }
    // The result is the engine's own; a reset for non-finite output does not turn it into a
    // failure.
    return result;
}

// Returns false if at least one sample had to be replaced. A channel holding 0.5, NaN, 0.2 becomes
// 0.5, 0, 0.2: finite neighbours are kept.
bool PlugInHandler::SilenceNonFiniteOutputs(VellmarProcessData& data)
{
    bool finite = true;
    for (uint32_t c = 0; c < data.mOutputNumber && data.mOutputs != nullptr; ++c)
    {
        float* channel = data.mOutputs[c];
        // A channel that passes the range test at the largest finite float needs no
        // sample-by-sample scan, so the loop below runs only for suspect channels. Null channels
        // are skipped.
        if (channel == nullptr ||
            SamplesWithin(channel, static_cast<int32_t>(data.mSampleNumber), std::numeric_limits<float>::max()))
            continue;
        for (uint32_t i = 0; i < data.mSampleNumber; ++i)
            if (!std::isfinite(channel[i]))
            {
                channel[i] = 0.0f;
                finite = false;
            }
    }
    return finite;
}

// Counts what the engine rendered, which may differ from what the host asked for, since a
// rebuffered engine runs whole blocks. Two blocks of 64 give 128 even if the host block had 100
// frames.
uint32_t PlugInHandler::GetSamplesInLastCall() const
{
    if (mInfo.mInterfaceLevel < 2 || mInfo.mInterfaceLevel > 9)
        return mLastHostFrames;
    return mRebufferizer.GetBlocksInLastCall() * mRebufferizer.GetBlockSize();
}

// The caller must have set the mRender members for this processor, and the processor must
// implement level 2 or higher, as the V2 calls after the render rely on it.
bool PlugInHandler::ProcessRebuffered(IProcessor& processor, Rebufferizer& rebufferizer, ProcessDataWithBuffers& data)
{
    const uint32_t frames = data.mData.mSampleNumber;
    // A mismatch is refused before any change reaches the engine or any audio is rendered.
    if (rebufferizer.GetFixedBlockSize() && *rebufferizer.GetFixedBlockSize() != frames)
    {
        AudioThreadLog::Log("process", 4, "Standalone error: called setUpProcessing with a buffer size of ",
                            *rebufferizer.GetFixedBlockSize(), ", but called process with a buffer size of ", frames,
                            ".");
        return false;
    }
    const uint32_t idBase = rebufferizer.GetIdBase();
    // Data changes go to the engine before the first block of the call is rendered. Ids below the
    // base are skipped; with a base of 1000, id 1003 reaches the engine as 3 and id 12 is passed
    // over. The marker for no parameter is tested separately, as it would pass the comparison with
    // any base.
    for (const DataPacket& change : data.DataChanges())
        if (change.mId != kNoEngineParam && change.mId >= idBase)
        {
            const uint32_t size = change.mSize;
            processor.SetParameterData(change.mId - idBase, change.mData, &size);
        }
    const bool result = rebufferizer.Process(data, *this);

    IProcessor_V2& v2 = V2(processor);
    OutputPacket* packets = nullptr;
    int32_t packetCount = 0;
    if (v2.GetOutputPackets(&packets, &packetCount))
    {
        // The packets are not copied: the block data points into the array the engine handed out,
        // and the ids are raised in that array itself. A negative count is stored as 0.
        data.mData.mOutputPackets = packets;
        data.mData.mOutputPacketNumber = packetCount > 0 ? static_cast<uint32_t>(packetCount) : 0;
        if (idBase != 0)
            for (int32_t i = 0; i < packetCount; ++i)
                packets[i].mId += idBase;
    }
    // An engine with this flag set writes its MIDI into the process data, so its list must not be
    // cleared here. For the others the list is emptied and then filled from the engine's own
    // queue.
    if (!rebufferizer.GetInfo().mMidiOutputInProcessData)
    {
        data.mData.mMidiOutputNumber = 0;
        MidiEvent* events = nullptr;
        int32_t count = 0;
        // When the list is full the rest is dropped and counted: with 10 events and a failed push
        // at i = 7, the log reports 3 lost.
        if (v2.GetMidiOutputEvents(&events, &count) && data.mData.mMidiOutput != nullptr && events != nullptr)
            for (int32_t i = 0; i < count; ++i)
                if (!data.PushMidiOutputEvent(events[i]))
                {
                    AudioThreadLog::Log("", 4, "Failed to push Midi Output from engine, queue is full. ", count - i,
                                        " packets lost.");
                    break;
                }
    }
    return result;
}

// Takes an id with the base included. The answer is also 0 when no engine has been set, the id
// lies below the base, or the engine does not know it, so 0 alone does not prove that the
// parameter exists.
float PlugInHandler::ReadCurrentValue(uint32_t id)
{
    float value = 0.0f;
    if (mRenderTarget == nullptr || id < mRenderIdBase || !mRenderTarget->GetParameterValue(id - mRenderIdBase, &value))
        return 0.0f;
    return value;
}

// Renders one block on the engine in mRenderTarget. The order matters: old events are cleared
// first, parameter changes are delivered and closed by ParameterChangesDone, MIDI follows, and the
// engine's output events are collected only after it has processed.
bool PlugInHandler::RenderBlock(ProcessDataWithBuffers& block)
{
    DenormalGuard guard;
    IProcessor_V2& engine = V2(*mRenderTarget);
    engine.ClearEventQueues();
    // Only id and value are passed on, not the sample offset, so all changes are delivered before
    // the block is processed.
    for (const ParameterPacket& change : block.ParameterChanges())
    {
        // Tested first because the marker has all bits set and would otherwise pass the comparison
        // with the base below.
        if (change.mId == kNoEngineParam)
            AudioThreadLog::Log("process", 4, "Trying to send param id -1 to engine");
        else if (change.mId >= mRenderIdBase)
            engine.SetParameterValue(change.mId - mRenderIdBase, change.mValue);
    }
    engine.ParameterChangesDone();
    for (const MidiPacket& event : block.MidiEvents())
        engine.PushMidiEvent(event.mBytes);
    const bool result = CallLevelProcess(engine, mRenderLevel, &block.mData);
    // Emptied before the engine's events are added, so the block carries only events from this
    // render.
    block.ClearOutputParameterEvents();
    OutputParameterEvent* events = nullptr;
    int32_t count = 0;
    if (engine.GetOutputParameterEvents(&events, &count) && events != nullptr)
        for (int32_t i = 0; i < count; ++i)
            if (!block.PushOutputParameterEvent({events[i].mIndex + mRenderIdBase, 0, events[i].mValue}))
            {
                AudioThreadLog::Log("", 4, "Failed to push parameters from engine, queue is full. ", count - i,
                                    " packets lost.");
                break;
            }
    return result;
}

// Needs a successful Init. The engine picks its block size from the sample rate, the rebufferizer
// is told, and the sample rate itself is set last.
bool PlugInHandler::SetUpProcessing(float sampleRate)
{
    if (!mInitialized)
    {
        CLog::Log("init", 4, "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    const uint32_t level = mInfo.mInterfaceLevel;
    if (level >= 2 && level <= 9)
    {
        const uint32_t blockSize = static_cast<IProcessor_V3&>(*mProcessor).GetBlockSize(sampleRate);
        // From level 4 on, the chosen size is stored in mInfo and written back into the engine's
        // own info record, so both agree. At lower levels mInfo keeps the size read by FinishInit.
        if (level >= 4)
        {
            mInfo.mBlockSize = blockSize;
            if (level >= 6)
            {
                // Writes only the Info_V5 part; the sample rate limits exist in the level 9 record
                // alone and are stored there separately.
                Info_V5* record = static_cast<Info_V5*>(static_cast<IProcessor_V6&>(*mProcessor).GetInfoV6());
                *record = static_cast<const Info_V5&>(mInfo);
                if (level == 9)
                {
                    Info_V6* v9 = static_cast<IProcessor_V9&>(*mProcessor).GetInfoV9();
                    v9->mMinSampleRate = mInfo.mMinSampleRate;
                    v9->mMaxSampleRate = mInfo.mMaxSampleRate;
                }
            }
            else
            {
                uint32_t* fields = mProcessor->GetInfo();
                // The order must match the list in GetProcessorInfo, since both address the record
                // by position. The MIDI flag follows as a single byte, at level 5 only.
                const uint32_t from[] = {mInfo.mParameterNumber, mInfo.mOutputNumber,   mInfo.mInputNumber,
                                         mInfo.mFeedbackNumber,  mInfo.mBlockSize,      mInfo.mInterfaceLevel,
                                         mInfo.mSidechainNumber};
                std::copy(std::begin(from), std::end(from), fields);
                if (level == 5)
                    reinterpret_cast<uint8_t*>(fields + 7)[0] = mInfo.mMidiOutputInProcessData ? 1 : 0;
            }
        }
        // A refusal returns before the rebufferizer takes the size and before SetSampleRate is
        // called.
        if (blockSize >= kMaxBlockFrames)
        {
            CLog::Log("process", 4, "New buffer size (", blockSize, ") is bigger than max allowed (", kMaxBlockFrames,
                      ")");
            return false;
        }
        mRebufferizer.SetBlockSize(blockSize);
        CLog::Log("process", 2, "Changed rebufferized buffer size to ", blockSize, " samples");
    }
    CLog::Log("process", 2, "SetUpProcessing to audio engine, samplerate=", sampleRate);
    return mProcessor->SetSampleRate(&sampleRate);
}

bool PlugInHandler::SetFixedBlockSize(std::optional<uint32_t> frames) { return mRebufferizer.SetFixedBlockSize(frames); }

// If the engine's Reset fails, the handler stays initialized and keeps its tables, so the call can
// be repeated. On success only this handler's share of the tables is released; other handlers may
// still hold them, and the engine itself lives until the destructor.
bool PlugInHandler::Uninit()
{
    if (!mInitialized)
    {
        CLog::Log("process", 4, "ERROR : Handler is not initialized, always call initialize first");
        return false;
    }
    if (mProcessor == nullptr || mProcessor->Reset())
    {
        mTables.reset();
        mInitialized = false;
        return true;
    }
    return false;
}

// The value goes to the engine as it is, without the item scaling that CreateParameterPacket
// applies.
bool PlugInHandler::SetParameter(const EngineParamDescriptor& descriptor, float value)
{
    if (!mInitialized || mProcessor == nullptr)
        return false;
    return mProcessor->SetParameterValue(static_cast<uint32_t>(descriptor.mEngineParamIndex), value);
}

bool PlugInHandler::GetParameterValue(uint32_t id, float& value)
{
    return mInitialized && mProcessor != nullptr && mProcessor->GetParameterValue(id, &value);
}

bool PlugInHandler::SetParameterData(uint32_t id, const void* data, uint32_t& size)
{
    return mInitialized && mProcessor != nullptr && mProcessor->SetParameterData(id, data, &size);
}

bool PlugInHandler::GetParameterData(uint32_t id, void* destination, uint32_t& size)
{
    return mInitialized && mProcessor != nullptr &&
           mProcessor->GetParameterData(id, static_cast<char*>(destination), &size);
}

// The result does not tell whether the engine took the value: it is true when the id is one of
// mTransitionTriggers. The packet's sample offset is not used.
bool PlugInHandler::SetParameterFromPacket(const ParameterPacket& packet)
{
    if (!mInitialized || mProcessor == nullptr)
        return false;
    mProcessor->SetParameterValue(packet.mId, packet.mValue);
    return mTransitionTriggers.count(packet.mId) != 0;
}

std::optional<uint32_t> PlugInHandler::FindParamIdByName(const std::string& name) const
{
    const NameTable& names = Names();
    const auto found = names.find(name);
    if (found == names.end())
        return std::nullopt;
    return found->second;
}

// Engines below level 7 lack this call and are left alone.
void PlugInHandler::AcknowledgeLoading()
{
    if (mInfo.mInterfaceLevel >= 7 && mProcessor != nullptr)
        static_cast<IProcessor_V7&>(*mProcessor).AcknowledgeLoading();
}

// Has to be called repeatedly, because it notices a load only as a change since the previous call.
// A load that starts and ends between two calls leaves no trace.
bool PlugInHandler::UpdateAsyncLoadState()
{
    if (mInfo.mInterfaceLevel < 7 || mProcessor == nullptr)
        return false;
    const bool loading = static_cast<IProcessor_V7&>(*mProcessor).IsLoadingAsync();
    if (loading != mAsyncLoading)
    {
        // A steady clock, so adjusting the system time during a load does not distort the
        // duration.
        const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        if (loading)
            mAsyncLoadStartNs = now;
        else
        {
            // Whole milliseconds, rounded down: 1,234,567,890 ns give 1234.
            const int64_t ms = (now - mAsyncLoadStartNs) / 1000000;
            AudioThreadLog::Log("timing", 2, mName, ": async load duration: ", ms, " ms.");
            if (mPerformanceManager != nullptr)
                mFinishedAsyncLoadMs = ms;
        }
    }
    mAsyncLoading = loading;
    return loading;
}

// Id and offset are filled in before the checks, so they are set even when the result is false;
// mValue is written only on success.
bool PlugInHandler::CreateParameterPacket(const EngineParamDescriptor& descriptor, float value, ParameterPacket& packet)
{
    packet.mId = static_cast<uint32_t>(descriptor.mEngineParamIndex);
    packet.mSampleOffset = 0;
    if (!mInitialized)
    {
        AudioThreadLog::Log("internal", 4, " The Pluginhandler is not initialized ", FileName(__FILE__), ":", __LINE__,
                            " [", "CreateParameterPacket", "] ");
        return false;
    }
    const ParameterTable& table = GetParameterInfoMap(descriptor.mTransmission);
    const auto found = table.find(packet.mId);
    if (found == table.end())
    {
        AudioThreadLog::Log("internal", 4, FileName(__FILE__), ":", __LINE__, " [", "CreateParameterPacket", "] ",
                            "processor param id ", packet.mId, " (", descriptor.mName,
                            ") not found on audio engine (map size is ", table.size(), ") '", mName, "'");
        return false;
    }
    // An id whose record has an empty name counts as unknown to the engine.
    if (found->second.mName[0] == '\0')
    {
        AudioThreadLog::Log("process", 4, FileName(__FILE__), ":", __LINE__, " [", "CreateParameterPacket", "] ",
                            "error paramid unknown");
        return false;
    }
    // A value the items cannot map is still sent, unscaled: the engine gets the
    // normalized value rather than nothing.
    float scaled = value;
    // For this purpose mFlags is the number of values the engine parameter has; 0 means that it
    // reports none.
    if (!ScaleParamValueToIProcessor(descriptor, value, found->second.mFlags, scaled))
    {
        AudioThreadLog::Log("parameters", 4, FileName(__FILE__), ":", __LINE__, " [", "CreateParameterPacket", "] ",
                            "couldnot map");
        scaled = value;
    }
    packet.mValue = scaled;
    return true;
}

// Turns a normalized value into an item step, then into the engine's normalized value. With 4
// items whose engine values are 0, 3, 5, 7 and an engine count of 8, an input of 0.5 gives step 2,
// engine value 5 and 5/7, about 0.714. On failure out holds the unscaled input.
bool PlugInHandler::ScaleParamValueToIProcessor(const EngineParamDescriptor& descriptor, float value,
                                                uint32_t processorValueCount, float& out)
{
    out = value;
    if (!descriptor.mHasItems)
        return true;
    const int64_t n = descriptor.mItemCount;
    int64_t k = 0;
    // The clamp is needed at the top end: with 4 items, 1.0 gives 4, which is brought back to step
    // 3.
    if (n > 0)
        k = std::clamp<int64_t>(static_cast<int64_t>(static_cast<double>(n) * value), 0, n - 1);
    if (!descriptor.mAutomaticValues)
    {
        if (k >= static_cast<int64_t>(descriptor.mProcessorValues.size()))
        {
            AudioThreadLog::Log("parameters", 4, "wrong value to map", "\n[LOG] ## ", "desc_value_mapped", " = ", k,
                                "\n[LOG] ## ", "processor_values_size", " = ", descriptor.mProcessorValues.size());
            return false;
        }
        k = descriptor.mProcessorValues[static_cast<size_t>(k)];
    }
    // Without a count from the engine, the item count serves as the number of engine values.
    const int64_t m = processorValueCount == 0 ? n : processorValueCount;
    if (k < m)
    {
        // A single value has no range to divide by, so it maps to 0 instead of dividing zero by
        // zero.
        out = m - 1 == 0 ? 0.0f : static_cast<float>(k) / static_cast<float>(m - 1);
        return true;
    }
    AudioThreadLog::Log("parameters", 4, FileName(__FILE__), ":", __LINE__, " [", "ScaleParamValueToIProcessor", "] ",
                        "wrong value to map", "\n[LOG] ## ", "desc.mName", " = ", descriptor.mName, "\n[LOG] ## ",
                        "desc_value_mapped", " = ", k, "\n[LOG] ## ", "inProcessorValueNb", " = ", m);
    return false;
}

// The way back from ScaleParamValueToIProcessor. With the same 4 items and a count of 8, 5/7 times
// 8 is about 5.71, cut to 5, which is item 2, so the result is 2/3.
float PlugInHandler::ScaleIProcessorValueToParam(const EngineParamDescriptor& descriptor, float value,
                                                 uint32_t processorValueCount)
{
    if (!descriptor.mHasItems)
        return value;
    const int64_t n = descriptor.mItemCount;
    const int64_t m = processorValueCount == 0 ? n : processorValueCount;
    int64_t c = 0;
    // Multiplying by m undoes the division by m - 1: step c comes back as c plus a fraction below
    // 1, which the cast drops. The last step lands on m and is clamped to m - 1.
    if (m > 0)
        c = std::clamp<int64_t>(static_cast<int64_t>(static_cast<double>(m) * value), 0, m - 1);
    // If several items share an engine value, the first one is reported.
    for (size_t i = 0; i < descriptor.mProcessorValues.size(); ++i)
        if (descriptor.mProcessorValues[i] == c)
            return n - 1 == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
    // A list with automatic values that stores none (the program-change items)
    // has item i at step i.
    if (descriptor.mAutomaticValues && c < n)
        return n - 1 == 0 ? 0.0f : static_cast<float>(c) / static_cast<float>(n - 1);
    AudioThreadLog::Log("parameters", 4, FileName(__FILE__), ":", __LINE__, " [", "ScaleIProcessorValueToParam", "] ",
                        "wrong value to map", "\n[LOG] ## ", "inDesc.mName", " = ", descriptor.mName, "\n[LOG] ## ",
                        "processor_values_size", " = ", descriptor.mProcessorValues.size(), "\n[LOG] ## ",
                        "processor_int", " = ", c, "\n[LOG] ## ", "inProcessorValueNb", " = ", processorValueCount);
    // Callers get the position of the first item here and cannot tell it from a real 0; only the
    // log shows the failed mapping.
    return 0.0f;
}

}  // namespace Vellmar::WrapperLib
