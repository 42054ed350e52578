/*
 * Collects timing records from the audio and render threads and turns them into histories,
 * aggregates and a JSON report. The pushing threads write into ring queues without a lock. One
 * worker thread, shared by the registered managers, moves the records into a bounded history and,
 * during a recording, also into a recording buffer, then recomputes the aggregates. Readers first
 * ask the worker for a fresh cycle and then take the manager's mutex, in that order, because the
 * worker needs the same mutex. The worker starts with the first registered manager and stops with
 * the last.
 */
#include "duvezezorizido/src/Performance/PerformanceManager.h"

#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"
#include "basictools/timing/ThreadName.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

namespace Vellmar::DuveZezorizIdo::Performance {
namespace {

int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Stands before the worker's static reference further down, and statics of one source file are
// initialised in order, so the start time is set before that reference is bound.
const int64_t gModuleStartTimeNs = SteadyNowNs();

constexpr size_t kAudioFloatFields = 5;
constexpr uint16_t kMaxUseCount = 65535;

// Maps an index to a field in declaration order, so that Aggregate and the report can loop over
// fields. The default covers index 4, the last one Aggregate asks for.
float AudioField(const AudioProcessingStatistics& record, size_t index)
{
    switch (index) {
    case 0: return record.totalTimeMs;
    case 1: return record.mainSlotUsPerSample;
    case 2: return record.slotAUsPerSample;
    case 3: return record.slotBUsPerSample;
    default: return record.fourthSlotUsPerSample;
    }
}

// Goes over the history once per field. An empty history leaves the previous aggregate as it was.
template <typename Record, typename FieldOf>
void Aggregate(const boost::circular_buffer<Record>& history, size_t fieldCount, FieldOf fieldOf,
               PerformanceAggregate& aggregate)
{
    if (history.empty())
        return;
    for (size_t field = 0; field < fieldCount; ++field) {
        float low = std::numeric_limits<float>::max();
        // The negated maximum is the lowest float. numeric_limits<float>::min() is the smallest
        // positive normal value and would be wrong for negative data.
        float high = -std::numeric_limits<float>::max();
        float mean = 0.0f;
        float k = 0.0f;
        for (const Record& record : history) {
            const float x = fieldOf(record, field);
            // With the running value as first argument, a NaN record compares false and leaves low
            // and high unchanged. The mean has no such filter: one NaN makes it NaN for the rest
            // of the loop.
            low = std::min(low, x);
            high = std::max(high, x);
            // Running mean over k earlier records. For 2, 4, 9 it goes 2, then (1*2+4)/2 = 3, then
            // (2*3+9)/3 = 5.
            mean = (k * mean + x) / (k + 1.0f);
            k += 1.0f;
        }
        aggregate.min[field] = low;
        aggregate.max[field] = high;
        aggregate.mean[field] = mean;
    }
}

// A JSON string literal: quotes, backslashes and control characters escaped,
// other bytes (UTF-8) as they are.
void WriteJsonString(std::ostringstream& out, std::string_view text)
{
    out << '"';
    for (const char c : text) {
        switch (c) {
        case '"': out << "\\\""; break;
        case '\\': out << "\\\\"; break;
        case '\n': out << "\\n"; break;
        case '\r': out << "\\r"; break;
        case '\t': out << "\\t"; break;
        default:
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative,
            // count as control characters and be escaped.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                SnprintfC(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out << escaped;
            } else {
                out << c;
            }
        }
    }
    out << '"';
}

// A two-character unit fills the array without a terminator, so the length is worked out from the
// NULs: 'm','s' gives 2 and 's',NUL gives 1. The view points into the array and must not outlive
// it.
std::string_view UnitText(const char (&unit)[2])
{
    return std::string_view(unit, unit[0] == '\0' ? 0 : (unit[1] == '\0' ? 1 : 2));
}

// Writes the data points of one report, the separating commas included.
class DataPointWriter
{
public:
    explicit DataPointWriter(std::ostringstream& out) : out(out) {}

    template <typename Values>
    void Write(std::string_view name, std::string_view unit, const Values& values)
    {
        // The flag lives as long as the writer, so one writer has to be used for the whole list. A
        // second one would start again without a comma.
        if (written)
            out << ',';
        written = true;
        out << "            {\n";
        out << "              \"name\": ";
        WriteJsonString(out, name);
        out << ",\n              \"unit\": ";
        WriteJsonString(out, unit);
        out << ",\n              \"values\":[";
        bool first = true;
        for (const auto value : values) {
            if (!first)
                out << ',';
            first = false;
            // The element type picks the overload: float values go through the finite check and
            // %g, sample counts are written as whole numbers.
            WriteNumber(value);
        }
        out << "]\n            }\n";
    }

private:
    void WriteNumber(float value)
    {
        // JSON has no NaN or infinity (a GPU query may give NaN).
        if (!std::isfinite(value)) {
            out << "null";
            return;
        }
        char text[32];
        // %g keeps six significant digits, so 1234567 is written as 1.23457e+06, which is still a
        // valid JSON number.
        SnprintfC(text, sizeof text, "%g", static_cast<double>(value));
        out << text;
    }
    void WriteNumber(uint16_t value) { out << static_cast<unsigned>(value); }

    std::ostringstream& out;
    bool written = false;
};

std::string LocalDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills the caller's struct. std::localtime would use a shared buffer that
    // another thread may overwrite.
    localtime_r(&now, &local);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) == 0)
        return {};
    return text;
}

} // namespace

int64_t ModuleStartTime()
{
    return gModuleStartTimeNs;
}

float SecondsSinceModuleStart()
{
    // The difference is taken in integers and scaled as double; only the small result is narrowed.
    // Turning the raw clock value into a float first would lose the short intervals.
    return static_cast<float>(static_cast<double>(SteadyNowNs() - gModuleStartTimeNs) * 1e-9);
}

// ---- PerformanceManagersThread ----

PerformanceManagersThread& PerformanceManagersThread::GetInstance()
{
    // A function-local static is built on first use, so a caller from another source file gets a
    // finished object even during static initialisation.
    static PerformanceManagersThread instance;
    return instance;
}

namespace {
// Built with the module's static data, as the start time is.
[[maybe_unused]] PerformanceManagersThread& gPerformanceManagersThread = PerformanceManagersThread::GetInstance();
} // namespace

PerformanceManagersThread::PerformanceManagersThread() : juce::Thread("PerformanceManagers") {}

PerformanceManagersThread::~PerformanceManagersThread()
{
    // The thread has to end while this object's members still exist, since run() uses them until
    // its last line.
    Stop();
}

void PerformanceManagersThread::Register(PerformanceManagerImpl* manager)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    managers.push_back(manager);
    // The first manager starts the worker; later ones are picked up by its next cycle.
    if (managers.size() != 1)
        return;
    {
        // Requests made before the worker's first cycle wait for it.
        std::lock_guard<std::mutex> lock(wakeMutex);
        serving = true;
    }
    // Without a worker nobody would answer a request. Taking serving back releases callers that
    // already wait and lets later ones return at once.
    if (!startThread())
        EndServing();
}

void PerformanceManagersThread::Unregister(PerformanceManagerImpl* manager)
{
    // RunCycle holds this mutex for its whole pass. Once it is acquired here, the worker is not
    // inside the manager, and after the erase it will not enter it again, so the caller may go on
    // destroying it.
    std::lock_guard<std::mutex> lock(registryMutex);
    managers.erase(std::remove(managers.begin(), managers.end(), manager), managers.end());
    // The worker only ever tries the registry mutex: waiting here cannot block it.
    if (managers.empty())
        Stop();
}

// Callers may hold the registry mutex, as Unregister does, so nothing here may take it.
void PerformanceManagersThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        // Set under the mutex so that the worker cannot check its wait condition, miss the change
        // and then sleep through the notification.
        stopAsked = true;
    }
    wakeCondition.notify_all();
    // A timeout of -1 waits for as long as the thread needs to end.
    stopThread(-1);
    EndServing();
    std::lock_guard<std::mutex> lock(wakeMutex);
    // Cleared after the thread has ended, so that a later Register can start it again. Clearing it
    // earlier could let the old loop run on.
    stopAsked = false;
}

void PerformanceManagersThread::EndServing()
{
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        serving = false;
        // Counts open tickets as answered, so a waiting RequestCycle returns. Calling this twice,
        // from run() and from Stop(), does no harm.
        served = requested;
    }
    wakeCondition.notify_all();
}

// Blocks until a cycle that began after this call has finished. The caller must not hold a
// manager's mutex, because DrainQueues needs it and the two threads would wait for each other.
void PerformanceManagersThread::RequestCycle()
{
    std::unique_lock<std::mutex> lock(wakeMutex);
    // With no worker there is nothing to wait for, and the caller reads what was collected last.
    if (!serving)
        return;
    // If the worker is in a cycle that answers ticket 4, this caller gets ticket 5. That cycle
    // ends with served at 4, and the worker goes straight into another one, which answers 5.
    const uint64_t ticket = ++requested;
    wakeCondition.notify_all();
    wakeCondition.wait(lock, [&] { return served >= ticket || !serving; });
}

uint64_t PerformanceManagersThread::CycleCount() const
{
    std::lock_guard<std::mutex> lock(wakeMutex);
    return cycles;
}

bool PerformanceManagersThread::RunCycle()
{
    // Trying instead of waiting is essential: Unregister holds this mutex while it waits for the
    // worker to end. If the mutex is taken, the pass does nothing.
    std::unique_lock<std::mutex> lock(registryMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    bool fillingUp = false;
    for (PerformanceManagerImpl* manager : managers) {
        // Asked before the drain, which empties the queue and would hide how full it had become.
        fillingUp = manager->IsQueueFillingUp() || fillingUp;
        manager->DrainQueues();
        manager->ComputeStatistics();
    }
    return fillingUp;
}

void PerformanceManagersThread::run()
{
    SetThreadName("PerformanceManagers");
    running.store(true, std::memory_order_release);
    std::unique_lock<std::mutex> lock(wakeMutex);
    while (!stopAsked && !threadShouldExit()) {
        // Requests made until now are answered by this cycle.
        const uint64_t answering = requested;
        // Unlocked during the cycle, so callers can take tickets and Stop can set its flag while
        // the managers are being served.
        lock.unlock();
        const bool fillingUp = RunCycle();
        lock.lock();
        served = answering;
        ++cycles;
        wakeCondition.notify_all();
        // A queue found more than half full selects kBusyWait, otherwise kIdleWait applies. A stop
        // or a ticket taken during the cycle ends the wait at once, or prevents it, since the
        // condition is checked before sleeping.
        wakeCondition.wait_for(lock, fillingUp ? kBusyWait : kIdleWait,
                               [&] { return stopAsked || requested != answering; });
    }
    // EndServing locks the same non-recursive mutex, so it has to be released first.
    lock.unlock();
    EndServing();
    running.store(false, std::memory_order_release);
}

// ---- Queue ----

template <typename Record>
PerformanceManagerImpl::Queue<Record>::Queue(bool faultIn) : slots(MakeOnZeroedPages<std::array<Record, kSlots>>())
{
    // The audio channel asks for this and the render channel does not; see the manager's
    // constructor.
    if (faultIn)
        FaultInZeroedPages(slots.get(), sizeof(*slots));
}

template <typename Record>
bool PerformanceManagerImpl::Queue<Record>::Push(const Record& record)
{
    // A single thread may push to a queue. It is the sole writer of this index, so a relaxed read
    // is enough.
    const size_t write = writeIndex.load(std::memory_order_relaxed);
    const size_t next = (write + 1) % kSlots;
    // One slot stays unused, because equal indices mean an empty queue. With 8 slots, 7 records
    // fit. The acquire pairs with the release in Advance, so a slot is not overwritten before its
    // record has been read.
    if (next == readIndex.load(std::memory_order_acquire))
        return false;
    (*slots)[write] = record;
    // Published after the record is stored. In the other order the worker could read a
    // half-written slot.
    writeIndex.store(next, std::memory_order_release);
    return true;
}

template <typename Record>
size_t PerformanceManagerImpl::Queue<Record>::Available() const
{
    const size_t write = writeIndex.load(std::memory_order_acquire);
    const size_t read = readIndex.load(std::memory_order_relaxed);
    // Adding kSlots keeps the unsigned difference from going below zero after the write index has
    // wrapped. With 8 slots, write 1 and read 6 give (1+8-6)%8 = 3.
    return (write + kSlots - read) % kSlots;
}

// The offset must be below Available(). The reference is good until Advance hands the slot back to
// the pushing thread.
template <typename Record>
const Record& PerformanceManagerImpl::Queue<Record>::At(size_t offset) const
{
    return (*slots)[(readIndex.load(std::memory_order_relaxed) + offset) % kSlots];
}

template <typename Record>
void PerformanceManagerImpl::Queue<Record>::Advance(size_t count)
{
    const size_t read = readIndex.load(std::memory_order_relaxed);
    readIndex.store((read + count) % kSlots, std::memory_order_release);
}

// ---- Channel ----

template <typename Record>
void PerformanceManagerImpl::Channel<Record>::SetHistoryCapacity(size_t records)
{
    // The limit lies between one record and the buffer's fixed storage, so changing it never
    // reallocates. A request for 0 becomes 1, and the oldest records go first.
    historyCapacity = std::clamp<size_t>(records, 1, history.capacity());
    while (history.size() > historyCapacity)
        history.pop_front();
}

template <typename Record>
void PerformanceManagerImpl::Channel<Record>::AppendToHistory(const Record& record)
{
    // The ring buffer overwrites old records just when its full storage is used. The limit can be
    // lower, so room is made by hand.
    if (history.size() >= historyCapacity)
        history.pop_front();
    history.push_back(record);
}

// ---- PerformanceManagerImpl ----

PerformanceManagerImpl::PerformanceManagerImpl()
    : audio(std::make_unique<Channel<AudioProcessingStatistics>>(kMaxAudioHistoryCapacity, true)),
      render(std::make_unique<Channel<RenderStatistics>>(kInitialHistoryCapacity, false))
{
    // Comes after both channels are built, since the worker may call into this manager as soon as
    // it is registered.
    PerformanceManagersThread::GetInstance().Register(this);
}

PerformanceManagerImpl::~PerformanceManagerImpl()
{
    // Has to run before the channels and the mutex are destroyed. When it returns, the worker no
    // longer knows this manager.
    PerformanceManagersThread::GetInstance().Unregister(this);
}

void PerformanceManagerImpl::SetStatisticsEnabled(bool enabled)
{
    // Switches the aggregates alone. Records are still drained into the histories and recordings
    // while it is off.
    statisticsEnabled.store(enabled, std::memory_order_relaxed);
}

bool PerformanceManagerImpl::IsCollecting() const
{
    return collecting && IsThreadRunning();
}

bool PerformanceManagerImpl::PushAudioProcessingStatistics(const AudioProcessingStatistics& statistics)
{
    return audio->queue.Push(statistics);
}

PerformanceAggregate PerformanceManagerImpl::GetAudioProcessingAggregate() const
{
    // Before the lock, never after it: the worker takes this mutex to drain, so waiting for it
    // with the mutex held would not end. The other readers follow the same order.
    PerformanceManagersThread::GetInstance().RequestCycle();
    std::lock_guard<std::mutex> lock(mutex);
    return audio->aggregate;
}

size_t PerformanceManagerImpl::GetAudioProcessingHistoryCapacity() const
{
    // The drain adjusts the capacity to the newest block, so the answer is current just after a
    // cycle.
    PerformanceManagersThread::GetInstance().RequestCycle();
    std::lock_guard<std::mutex> lock(mutex);
    return audio->historyCapacity;
}

size_t PerformanceManagerImpl::GetAudioProcessingHistory(AudioProcessingStatistics* out, size_t max) const
{
    PerformanceManagersThread::GetInstance().RequestCycle();
    std::lock_guard<std::mutex> lock(mutex);
    const size_t size = audio->history.size();
    const size_t count = std::min(max, size);
    // Starts at size - count to leave out the oldest records: with 100 in the history and room for
    // 30, copying begins at index 70. With a null out just the size is answered.
    if (out != nullptr)
        std::copy(audio->history.begin() + static_cast<std::ptrdiff_t>(size - count), audio->history.end(), out);
    return size;
}

bool PerformanceManagerImpl::IsThreadRunning() const
{
    return PerformanceManagersThread::GetInstance().IsRunning();
}

bool PerformanceManagerImpl::PushRenderStatistics(const RenderStatistics& statistics)
{
    const float gpuMs = statistics.fieldsMs[RenderStatistics::kGpu];
    // Waits for the first frame with a real GPU time, neither 0 nor NaN. Once the flag is cleared,
    // later frames cost one relaxed read here.
    if (firstPaintPending.load(std::memory_order_relaxed) && gpuMs != 0.0f && !std::isnan(gpuMs)) {
        bool pending = true;
        // The exchange lets one caller win, so the data point is set once even if two get past the
        // first check.
        if (firstPaintPending.compare_exchange_strong(pending, false)) {
            SetNamedDataPoint("First onscreen paint", "s", SecondsSinceModuleStart());
        }
    }
    return render->queue.Push(statistics);
}

PerformanceAggregate PerformanceManagerImpl::GetRenderAggregate() const
{
    PerformanceManagersThread::GetInstance().RequestCycle();
    std::lock_guard<std::mutex> lock(mutex);
    return render->aggregate;
}

size_t PerformanceManagerImpl::GetRenderHistory(RenderStatistics* out) const
{
    PerformanceManagersThread::GetInstance().RequestCycle();
    std::lock_guard<std::mutex> lock(mutex);
    // There is no size argument, so the caller's array must hold the whole history.
    if (out != nullptr)
        std::copy(render->history.begin(), render->history.end(), out);
    return render->history.size();
}

void PerformanceManagerImpl::SetNamedDataPoint(const char* name, const char* unit, float value)
{
    if (name == nullptr)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    // Creates the point on first use; later calls replace unit and value, and the use count goes
    // on.
    NamedDataPoint& point = namedDataPoints[name];
    // Reads at most two characters, so "us/sample" is stored as "us" and "s" as 's' and NUL.
    const size_t unitLength = unit == nullptr ? 0 : strnlen(unit, 2);
    point.unit[0] = unitLength > 0 ? unit[0] : '\0';
    point.unit[1] = unitLength > 1 ? unit[1] : '\0';
    point.value = value;
    // Stops at 65535 instead of wrapping to 0, which would look like a name never set.
    if (point.useCount < kMaxUseCount)
        ++point.useCount;
}

bool PerformanceManagerImpl::GetNamedDataPoint(const char* name, char unit[2], float& value) const
{
    if (name == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = namedDataPoints.find(name);
    if (found == namedDataPoints.end())
        return false;
    // Copies two plain characters without a terminator, so the caller must not treat the unit as a
    // C string.
    unit[0] = found->second.unit[0];
    unit[1] = found->second.unit[1];
    value = found->second.value;
    return true;
}

uint16_t PerformanceManagerImpl::GetNamedDataPointUseCount(const char* name) const
{
    if (name == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = namedDataPoints.find(name);
    // Zero means the name is unknown, as it is again after ClearNamedDataPoints.
    return found == namedDataPoints.end() ? 0 : found->second.useCount;
}

void PerformanceManagerImpl::ClearNamedDataPoints()
{
    std::lock_guard<std::mutex> lock(mutex);
    namedDataPoints.clear();
}

bool PerformanceManagerImpl::GetMemoryUsage(MemoryUsage& usage) const
{
    // Cleared first, so a file that cannot be opened leaves zeros and not the caller's old values.
    usage = MemoryUsage{};
    std::ifstream status("/proc/self/status");
    if (!status.is_open())
        return false;
    bool workingSet = false;
    bool peak = false;
    std::string line;
    while (std::getline(status, line)) {
        // "VmRSS:     1234 kB"
        const auto readKilobytes = [&line](size_t keyLength) {
            // strtoull skips the blanks and stops before " kB", so "VmRSS:     1234 kB" gives 1234
            // * 1024 = 1263616 bytes.
            return static_cast<uint64_t>(std::strtoull(line.c_str() + keyLength, nullptr, 10)) * 1024u;
        };
        // rfind with position 0 compares at the start of the line alone, which makes it a prefix
        // test.
        if (line.rfind("VmRSS:", 0) == 0) {
            usage.workingSetBytes = readKilobytes(6);
            workingSet = true;
        } else if (line.rfind("VmHWM:", 0) == 0) {
            usage.peakWorkingSetBytes = readKilobytes(6);
            peak = true;
        }
    }
    if (workingSet && peak)
        return true;
    // If one of the two values was missing, the other is dropped as well, so callers never see a
    // half-filled result.
    usage = MemoryUsage{};
    return false;
}

void PerformanceManagerImpl::StartRecording(const char* name)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!recordingName.empty())
        CLog::Log("performance", 3, "Starting a new recording while another was active. Discarding previous with name:",
                  recordingName);
    // clear() keeps the reserved memory, so Drain does not have to reserve again for the next
    // recording.
    audio->recording.clear();
    render->recording.clear();
    lastRecordingName.clear();
    // An empty name is the state of not recording, which is why a null or empty argument just
    // empties the buffers.
    recordingName = name == nullptr ? "" : name;
}

void PerformanceManagerImpl::StopRecording()
{
    // The records queued before the stop belong to the recording.
    PerformanceManagersThread::GetInstance().RequestCycle();
    std::lock_guard<std::mutex> lock(mutex);
    if (recordingName.empty())
        CLog::Log("performance", 3, "Stopped recording, but no recording was started.");
    // The recorded data stays in place. The name is kept for the report, which may be written long
    // after the stop.
    lastRecordingName = recordingName;
    recordingName.clear();
}

template <typename Record>
size_t PerformanceManagerImpl::Drain(Channel<Record>& channel, bool recording)
{
    // Reserved before the queue is looked at, once for the manager's life.
    if (recording && channel.recording.capacity() == 0)
        channel.recording.reserve(kRecordingReserve);
    // Fixes the number for this pass. Records pushed meanwhile stay queued for the next one.
    const size_t available = channel.queue.Available();
    if (available == 0)
        return 0;
    if (recording) {
        // The new records start here in the recording: with 200 already stored and 50 waiting,
        // they get the indices 200 to 249.
        const size_t first = channel.recording.size();
        for (size_t i = 0; i < available; ++i)
            channel.recording.push_back(channel.queue.At(i));
        // The slots are free again as soon as the records are in the recording; the history is
        // then filled from that copy.
        channel.queue.Advance(available);
        for (size_t i = 0; i < available; ++i)
            channel.AppendToHistory(channel.recording[first + i]);
        if (channel.recording.size() >= kRecordingReserve)
            CLog::Log("performance", 3,
                      "Reserve size was reached for recording. Recording is too long and will cause a reallocation.");
    } else {
        for (size_t i = 0; i < available; ++i)
            channel.AppendToHistory(channel.queue.At(i));
        // Must follow the loop, which reads the slots in place. Advancing first would let the
        // pushing thread overwrite them.
        channel.queue.Advance(available);
    }
    return available;
}

void PerformanceManagerImpl::DrainQueues()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Read once under the lock, so both channels are treated alike in this pass.
    const bool recording = !recordingName.empty();
    if (Drain(*audio, recording) > 0 && !audio->history.empty()) {
        // About one second of blocks, the newest kept.
        const AudioProcessingStatistics& newest = audio->history.back();
        // Guards the division against a block of zero samples, and the cast below against NaN and
        // infinity.
        if (newest.sampleCount != 0 && std::isfinite(newest.sampleRateHz)) {
            // At 48000 Hz and 512 samples per block this gives 93 blocks. The clamp keeps the cast
            // within range; a negative rate becomes 0, which SetHistoryCapacity raises to 1.
            const auto blocks = static_cast<size_t>(std::clamp(newest.sampleRateHz, 0.0f, 1.0e7f)) / newest.sampleCount;
            audio->SetHistoryCapacity(blocks);
        }
    }
    Drain(*render, recording);
}

bool PerformanceManagerImpl::IsQueueFillingUp() const
{
    return audio->queue.Available() > kQueueCapacity / 2 || render->queue.Available() > kQueueCapacity / 2;
}

void PerformanceManagerImpl::ComputeStatistics()
{
    // While switched off, the aggregates keep their last values and are not reset.
    if (!statisticsEnabled.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(mutex);
    Aggregate(audio->history, kAudioFloatFields, AudioField, audio->aggregate);
    Aggregate(
        render->history, RenderStatistics::kFieldCount,
        [](const RenderStatistics& record, size_t field) { return record.fieldsMs[field]; }, render->aggregate);
}

// The caller holds the mutex. Nothing called from here may lock it again, which holds for
// GetMemoryUsage but not for GetNamedDataPoint.
std::string PerformanceManagerImpl::BuildReport(const DumpOptions& options) const
{
    // The choice is made for both channels together. If just one of them has recorded data, the
    // other is reported as empty and not from its history.
    const bool useRecording = !options.ignoreRecording && (!audio->recording.empty() || !render->recording.empty());
    // The histories are copied, oldest first; the recordings are read in place.
    std::vector<AudioProcessingStatistics> audioHistory;
    std::vector<RenderStatistics> renderHistory;
    if (!useRecording) {
        // Copied into a vector so that both sources have the same type and the code below need not
        // tell them apart.
        audioHistory.assign(audio->history.begin(), audio->history.end());
        renderHistory.assign(render->history.begin(), render->history.end());
    }
    const std::vector<AudioProcessingStatistics>& audioRecords = useRecording ? audio->recording : audioHistory;
    const std::vector<RenderStatistics>& renderRecords = useRecording ? render->recording : renderHistory;

    std::ostringstream out;
    out << "{\n  \"testSuites\": [\n    {\n      \"name\": ";
    WriteJsonString(out, "Kestrolyn One");
    out << ",\n      \"date\": ";
    WriteJsonString(out, LocalDate());
    out << ",\n      \"tests\": [\n        {\n          \"name\": ";
    WriteJsonString(out, lastRecordingName.empty() ? "Unnamed" : lastRecordingName);
    out << ",\n          \"dataPoints\": [\n";

    DataPointWriter points(out);
    if (options.named) {
        for (const auto& [name, point] : namedDataPoints)
            points.Write(name, UnitText(point.unit), std::vector<float>{point.value});
        MemoryUsage memory;
        if (GetMemoryUsage(memory))
            points.Write("Peak memory", "MB",
                         std::vector<float>{static_cast<float>(static_cast<double>(memory.peakWorkingSetBytes)
                                                               * (1.0 / 1048576.0))});
    }
    if (options.audio && !audioRecords.empty()) {
        const auto column = [&audioRecords](size_t field) {
            std::vector<float> values;
            values.reserve(audioRecords.size());
            for (const AudioProcessingStatistics& record : audioRecords)
                values.push_back(AudioField(record, field));
            return values;
        };
        std::vector<uint16_t> sampleCounts;
        for (const AudioProcessingStatistics& record : audioRecords)
            sampleCounts.push_back(record.sampleCount);
        // A constant block size is written once: 512, 512, 512 becomes [512]. If one block
        // differs, the full list stays, in step with the other series. front() is valid because
        // the records are not empty here.
        if (std::all_of(sampleCounts.begin(), sampleCounts.end(),
                        [&sampleCounts](uint16_t count) { return count == sampleCounts.front(); }))
            sampleCounts.resize(1);
        points.Write("AudioProcessing:total time", "ms", column(0));
        points.Write("AudioProcessing:NumSamples", "count", sampleCounts);
        points.Write("AudioProcessing:MainSlot", "us/sample", column(1));
        points.Write("AudioProcessing:SlotA", "us/sample", column(2));
        points.Write("AudioProcessing:SlotB", "us/sample", column(3));
    }
    if (options.render) {
        // The order must match the field enum from kRenderFrame on: entry 0 reads field 1, and the
        // last entry, 5, reads field 6, the GPU time. Field 0 is left out.
        static constexpr const char* kRenderSeries[] = {
            "RenderFrame",          "RenderFrame::MessageManagerLock", "RenderFrame::Repaint",
            "RenderFrame::RenderOpenGL", "RenderFrame::SwapBuffers",   "GPU",
        };
        for (size_t series = 0; series < std::size(kRenderSeries); ++series) {
            std::vector<float> values;
            values.reserve(renderRecords.size());
            for (const RenderStatistics& record : renderRecords)
                values.push_back(record.fieldsMs[RenderStatistics::kRenderFrame + series]);
            // Written without records too, with an empty value list, unlike the audio series.
            points.Write(kRenderSeries[series], "ms", values);
        }
    }
    out << "          ]\n        }\n      ]\n    }\n  ]\n}\n";
    return out.str();
}

bool PerformanceManagerImpl::DumpStatistics(const char* path, const DumpOptions& options)
{
    PerformanceManagersThread::GetInstance().RequestCycle();
    std::lock_guard<std::mutex> lock(mutex);
    // Built completely before a file is opened, so the file is truncated just when its new content
    // is ready.
    const std::string report = BuildReport(options);
    bool written = true;
    if (path != nullptr && *path != '\0') {
        std::ofstream file(path, std::ios::out | std::ios::trunc);
        if (!file.is_open()) {
            CLog::Log("performance", 4, "Failed to open file for write:", path);
            written = false;
        } else {
            file << report;
            // Closed before the check, because buffered data may be written just now and a full
            // disk would show up no earlier.
            file.close();
            if (file.fail()) {
                CLog::Log("performance", 4, "Failed to write file:", path);
                written = false;
            }
        }
    } else {
        CLog::Log("performance", 2, "Stats dump:\n", report);
    }
    // Runs after a failed write as well. The histories are untouched, and with the name gone the
    // next report is called "Unnamed" unless another recording ends first.
    if (options.clearRecording) {
        audio->recording.clear();
        render->recording.clear();
        lastRecordingName.clear();
    }
    return written;
}

} // namespace Vellmar::DuveZezorizIdo::Performance
