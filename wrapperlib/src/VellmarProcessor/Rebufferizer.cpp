// Cuts host blocks into the engine's fixed block size, moving parameter
// packets and MIDI events to their place; the last step before the engine's
// IProcessor (processorsdk/).
#include "wrapperlib/src/VellmarProcessor/Rebufferizer.h"

#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellmar::WrapperLib {

namespace {

// The value at sample at on the line from value v at sample o to the change
// next. A line without length (the short block's shift moved o onto next's
// own sample) gives next's value instead of a division by zero.
float ValueTowards(float v, int64_t o, const ParameterPacket& next, int64_t at)
{
    // The arithmetic is in int64_t because o can be negative: a remembered value may lie before
    // the host block. Going from 0.0 at sample 0 to a change of 1.0 at sample 100, position 25
    // gives 0.25.
    const int64_t span = next.mSampleOffset - o;
    if (span == 0)
        return next.mValue;
    return v + (next.mValue - v) * static_cast<float>(at - o) / static_cast<float>(span);
}

// Each channel gets kMaxBlockFrames zeroed samples, whatever the engine block size, so changing
// that size later needs no new allocation. The pointers are taken once the buffers have their
// final count and hold until the next call for the same pair.
void SizeChannels(std::vector<std::vector<float>>& buffers, std::vector<float*>& pointers, uint32_t count)
{
    buffers.assign(count, std::vector<float>(kMaxBlockFrames, 0.0f));
    pointers.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        pointers[i] = buffers[i].data();
}

// The first index of the group that starts at begin: changes with the same id.
size_t GroupEnd(std::span<const ParameterPacket> changes, size_t begin)
{
    // The result is one past the group's last change, so changes[end - 1] is that last change.
    // This relies on the list being grouped by id: an id in two separate runs would count as two
    // groups. begin must be a valid index.
    size_t end = begin + 1;
    while (end < changes.size() && changes[end].mId == changes[begin].mId)
        ++end;
    return end;
}

}  // namespace

// With a block size of 0, Process returns false until SetUp or SetBlockSize has supplied a usable
// one.
Rebufferizer::Rebufferizer()
{
    mInfo.mBlockSize = 0;
    mInfo.mOutputNumber = 0;
    mInfo.mInterfaceLevel = 0;
}

void Rebufferizer::SetUp(const Vellmar::Processor::Info_V6& info, uint32_t idBase)
{
    mInfo = info;
    mIdBase = idBase;
    SizeChannels(mInputBuffers, mInputPointers, info.mInputNumber);
    SizeChannels(mSidechainBuffers, mSidechainPointers, info.mSidechainNumber);
    SizeChannels(mOutputBuffers, mOutputPointers, info.mOutputNumber);
    SizeChannels(mFeedbackBuffers, mFeedbackPointers, info.mFeedbackNumber);
    // Both records point at the same output and feedback buffers. The view is therefore a second
    // set of event lists over the same audio, and Process must copy the old audio out before the
    // engine renders over it. The pointers are taken after SizeChannels, which may replace the
    // arrays.
    for (ProcessDataWithBuffers* data : {&mWork, &mView})
    {
        data->mData.mOutputs = mOutputPointers.data();
        data->mData.mFeedbacks = mFeedbackPointers.data();
        data->SetSlotMidiOutputCount(info.mMidiOutputBusNumber);
        if (info.mMidiOutputBusNumber != 0)
            data->ResetMidiOutputs();
    }
    mWork.mData.mInputs = mInputPointers.data();
    mWork.mData.mSidechainInputs = mSidechainPointers.data();
    mView.mData.mInputs = nullptr;
    mView.mData.mInputNumber = 0;
    Reset();
}

// The fill position has to go back to 0 with the size, because Process computes the room as block
// size minus fill position, unsigned. A fill position of 100 kept under a new size of 64 would
// wrap to a huge count. The range is not checked here; Process refuses 0 and anything from
// kMaxBlockFrames up.
void Rebufferizer::SetBlockSize(uint32_t blockSizeSamples)
{
    mInfo.mBlockSize = blockSizeSamples;
    mFillPosition = 0;
    mSnapshot = {};
}

bool Rebufferizer::SetFixedBlockSize(std::optional<uint32_t> frames)
{
    if (frames && *frames >= kMaxBlockFrames)
    {
        mFixedBlockSize.reset();
        return false;
    }
    mFixedBlockSize = frames;
    // Direct mode copies whole engine blocks straight to the host, so the host block has to start
    // on an engine block boundary. Taking the promise back leaves a partly filled block as it is.
    if (frames)
        mFillPosition = 0;
    return true;
}

// Remembered parameter values, the block counter and the applied mark are left as they are; audio,
// fill position and snapshot start over.
void Rebufferizer::Reset()
{
    for (auto& buffer : mOutputBuffers)
        std::fill(buffer.begin(), buffer.end(), 0.0f);
    for (auto& buffer : mFeedbackBuffers)
        std::fill(buffer.begin(), buffer.end(), 0.0f);
    mFillPosition = 0;
    mSnapshot = {};
}

Rebufferizer::Remembered* Rebufferizer::FindRemembered(uint32_t id)
{
    for (Remembered& record : mRemembered)
        if (record.id == id)
            return &record;
    return nullptr;
}

bool Rebufferizer::HostHasChange(const ProcessDataWithBuffers& host, uint32_t id) const
{
    for (const ParameterPacket& change : host.ParameterChanges())
        if (change.mId == id)
            return true;
    return false;
}

void Rebufferizer::CopyInputs(const Chunk& chunk, uint32_t n)
{
    const ProcessData& host = chunk.host.mData;
    for (uint32_t c = 0; c < host.mInputNumber && c < mInputPointers.size(); ++c)
        if (host.mInputs != nullptr && host.mInputs[c] != nullptr)
            std::memcpy(mInputPointers[c] + mFillPosition, host.mInputs[c] + chunk.position, n * sizeof(float));
    // The working record's count was set by Process just before: the smaller of the host's and the
    // engine's number, and 0 below interface level 4, where no sidechain is copied.
    const uint32_t sidechains = std::min<uint32_t>(mWork.mData.mSidechainNumber, static_cast<uint32_t>(mSidechainPointers.size()));
    for (uint32_t c = 0; c < sidechains && c < host.mSidechainNumber; ++c)
        if (host.mSidechainInputs != nullptr && host.mSidechainInputs[c] != nullptr)
            std::memcpy(mSidechainPointers[c] + mFillPosition, host.mSidechainInputs[c] + chunk.position,
                        n * sizeof(float));
}

void Rebufferizer::MoveMidi(const Chunk& chunk, uint32_t n)
{
    const uint32_t g = chunk.position;
    // An event past the host block's end is not lost: the chunk that reaches the end places it on
    // the block's last sample. With 100 frames, a chunk of 36 samples at position 64 and fill
    // position 0, an event at 120 lands at 100 - 64 - 1 + 0 = 35, while one at 70 lands at 6.
    const bool reachesEnd = g + n >= chunk.frames;
    for (const MidiPacket& event : chunk.host.MidiEvents())
    {
        const uint32_t o = event.mSampleOffset;
        MidiPacket moved = event;
        if (o >= g && o < g + n)
            moved.mSampleOffset = o - g + mFillPosition;
        else if (o >= chunk.frames && reachesEnd)
            moved.mSampleOffset = chunk.frames - g - 1 + mFillPosition;
        else
            continue;
        if (!mWork.PushMidiEvent(moved))
            return;
    }
}

void Rebufferizer::TransferOutput(ProcessDataWithBuffers& source, const Chunk& chunk, uint32_t n, bool remove)
{
    // Audio is read at mFillPosition, but event offsets count from the current read position. That
    // is why remove shifts the leftover events n samples earlier while the audio stays in place.
    // Adding g then gives an event's offset in the host block.
    ProcessData& host = chunk.host.mData;
    const uint32_t g = chunk.position;
    for (uint32_t c = 0; c < host.mOutputNumber && c < mOutputPointers.size(); ++c)
        if (host.mOutputs != nullptr && host.mOutputs[c] != nullptr)
            std::memcpy(host.mOutputs[c] + g, source.mData.mOutputs[c] + mFillPosition, n * sizeof(float));
    // A host channel can be the rebufferizer's own buffer, which GetFeedbackChannels hands out. It
    // is skipped, since the samples are already there and memcpy must not get overlapping ranges.
    for (uint32_t c = 0; c < host.mFeedbackNumber && c < mFeedbackPointers.size(); ++c)
        if (host.mFeedbacks != nullptr && host.mFeedbacks[c] != nullptr && host.mFeedbacks[c] != mFeedbackPointers[c])
            std::memcpy(host.mFeedbacks[c] + g, source.mData.mFeedbacks[c] + mFillPosition, n * sizeof(float));

    if (host.mMidiOutput != nullptr)
        for (const MidiPacket& event : source.MidiOutputEvents())
            if (event.mSampleOffset < n)
            {
                MidiPacket moved = event;
                moved.mSampleOffset += g;
                if (!chunk.host.PushMidiOutputEvent(moved))
                    break;
            }
    // This also runs when the host takes no MIDI or its list filled up, so the remaining events
    // keep in step with the audio.
    if (remove)
        source.ShiftMidiOutput(n);

    for (uint32_t list = 0; list < host.mMidiOutputBusNumber && list < ProcessDataWithBuffers::kSlotMidiLists; ++list)
    {
        auto from = source.GetSlotMidiOutput(list);
        auto to = chunk.host.GetSlotMidiOutput(list);
        if (!from || !to)
            continue;
        // The list is compacted in place: kept never passes i, so no unread event is overwritten.
        // With remove, events below n leave the list even if the host's list had no room for them;
        // without it, the list ends up unchanged.
        uint32_t kept = 0;
        for (uint32_t i = 0; i < *from->count; ++i)
        {
            MidiPacket event = from->events[i];
            if (event.mSampleOffset < n)
            {
                if (*to->count < to->capacity)
                {
                    event.mSampleOffset += g;
                    to->events[(*to->count)++] = event;
                }
                if (remove)
                    continue;
            }
            else if (remove)
                event.mSampleOffset -= n;
            from->events[kept++] = remove ? event : from->events[i];
        }
        *from->count = kept;
    }

    for (const ParameterPacket& event : source.OutputParameterEvents())
        if (event.mSampleOffset < static_cast<int32_t>(n))
        {
            ParameterPacket moved = event;
            moved.mSampleOffset += static_cast<int32_t>(g);
            if (!chunk.host.PushOutputParameterEvent(moved))
                break;
        }
    if (remove)
        source.ShiftOutputParameterEvents(n);
}

// Here a is the host position to sample at, b the room left in the engine block and c the offset
// in that block where the values go. Ids without a change in this host block are not visited;
// Process hands on their last values from the remembered list.
void Rebufferizer::Resample(const Chunk& chunk, Engine& engine, uint32_t a, uint32_t b, uint32_t c)
{
    const auto changes = chunk.host.ParameterChanges();
    auto add = [&](uint32_t id, float value) {
        mWork.PushParameterChange({id, static_cast<int32_t>(c), value});
    };
    for (size_t begin = 0; begin < changes.size();)
    {
        const size_t end = GroupEnd(changes, begin);
        const uint32_t id = changes[begin].mId;
        const ParameterPacket& first = changes[begin];
        const ParameterPacket& last = changes[end - 1];
        // Index of the latest change at or before a; the scan relies on each group's rising offset
        // order.
        std::optional<size_t> t;
        for (size_t i = begin; i < end; ++i)
            if (changes[i].mSampleOffset <= static_cast<int32_t>(a))
                t = i;
        // Several changes at sample 0, such as 1 followed by 0, are all passed on in order; the
        // sampling below would leave just the last. The test a < b holds for the first engine
        // block that starts in this host block. With a block of 64, starts at 28, 92 and 156 match
        // at 28 only, so the changes are not repeated.
        if (end - begin > 1 && a < b && first.mSampleOffset == 0 && last.mSampleOffset == 0)
        {
            for (size_t i = begin; i < end; ++i)
                add(id, changes[i].mValue);
            begin = end;
            continue;
        }
        // The line starts at value v on sample o, taken from the first source that has one: the
        // latest change up to a, the remembered value, for short host blocks the last value
        // already in the working data, and finally the engine itself.
        float v = 0.0f;
        int64_t o = 0;
        if (t)
        {
            v = changes[*t].mValue;
            o = changes[*t].mSampleOffset;
        }
        else if (const Remembered* record = FindRemembered(id))
        {
            v = record->value;
            o = record->offset;
        }
        else
        {
            bool found = false;
            if (chunk.shortBlock)
                for (const ParameterPacket& already : mWork.ParameterChanges())
                    if (already.mId == id)
                    {
                        v = already.mValue;
                        o = already.mSampleOffset;
                        found = true;
                    }
            if (!found)
            {
                // The engine's value is also remembered, because Record cannot ask the engine and
                // needs a start value for its own interpolation. If the list is full, the value
                // still serves this block.
                v = engine.ReadCurrentValue(id);
                o = 0;
                if (mRemembered.size() < kRememberedCapacity)
                    mRemembered.push_back({id, 0, v, mBlockCounter});
            }
        }
        // Take b = 64 and a last change at sample 100. At a = 64 that change lies ahead, so a
        // value on the line towards it is added. At a = 128, 128 - 64 is below 100, so the final
        // value is sent once. At a = 192 the change is older than one block, and nothing is added.
        const int64_t u = last.mSampleOffset;
        const int64_t ai = a;
        if (u == ai)
            add(id, last.mValue);
        else if (o == ai)
            add(id, v);
        else if (u > ai)
        {
            // The index is in range: the last change lies after a, so t cannot be the last one.
            // Without t, every change of the group lies after a and the first is the next.
            const ParameterPacket& next = t ? changes[*t + 1] : first;
            if (next.mSampleOffset == o)
                add(id, next.mValue);
            else
            {
                // For short host blocks, o may still count from the start of the engine block;
                // taking off c moves it to host samples. A value remembered at 35 with fill
                // position 36 becomes -1, the sample just before this host block.
                if (o >= ai && chunk.shortBlock)
                    o -= c;
                add(id, ValueTowards(v, o, next, ai));
            }
        }
        else if (ai - static_cast<int64_t>(b) < u)
            add(id, last.mValue);
        begin = end;
    }
}

// Follows the same case order as Resample, but a is the last host sample consumed and the result
// goes to the remembered list with offset c. It gives the next engine block a start value and
// keeps the end of an automation that fell between two sampling points.
void Rebufferizer::Record(const Chunk& chunk, int64_t a, int64_t b, int64_t c)
{
    const auto changes = chunk.host.ParameterChanges();
    // An existing record keeps its block number; a new one gets mBlockCounter - 1. Process
    // compares that number with mAppliedMark to decide what to hand on and what to drop. A full
    // list takes no new ids but still updates known ones.
    auto store = [&](uint32_t id, float value) {
        if (Remembered* record = FindRemembered(id))
        {
            record->value = value;
            record->offset = static_cast<int32_t>(c);
        }
        else if (mRemembered.size() < kRememberedCapacity)
            mRemembered.push_back({id, static_cast<int32_t>(c), value, mBlockCounter - 1});
    };
    for (size_t begin = 0; begin < changes.size();)
    {
        const size_t end = GroupEnd(changes, begin);
        const uint32_t id = changes[begin].mId;
        const ParameterPacket& first = changes[begin];
        const ParameterPacket& last = changes[end - 1];
        std::optional<size_t> t;
        for (size_t i = begin; i < end; ++i)
            if (changes[i].mSampleOffset <= a)
                t = i;
        if (end - begin > 1 && a < b && first.mSampleOffset == 0 && last.mSampleOffset == 0)
        {
            for (size_t i = begin; i < end; ++i)
                store(id, changes[i].mValue);
            begin = end;
            continue;
        }
        // Stays empty when the id has neither a change up to a nor a record. Nothing can then be
        // interpolated, and the id is stored only if its last change is at a or within the last b
        // samples.
        std::optional<float> v;
        int64_t o = 0;
        if (t)
        {
            v = changes[*t].mValue;
            o = changes[*t].mSampleOffset;
        }
        else if (const Remembered* record = FindRemembered(id))
        {
            v = record->value;
            o = record->offset;
        }
        const int64_t u = last.mSampleOffset;
        if (u == a)
            store(id, last.mValue);
        else if (v && o == a)
            store(id, *v);
        else if (u > a)
        {
            const ParameterPacket& next = t ? changes[*t + 1] : first;
            if (v && next.mSampleOffset == o)
                store(id, next.mValue);
            else if (v)
            {
                if (o >= a && chunk.shortBlock)
                    o -= c;
                store(id, ValueTowards(*v, o, next, a));
            }
        }
        else if (a - b < u)
            store(id, last.mValue);
        begin = end;
    }
}

bool Rebufferizer::Process(ProcessDataWithBuffers& hostData, Engine& engine)
{
    ProcessData& host = hostData.mData;
    // The three count checks go to the audio-thread log, not standard output:
    // the audio thread writes to no stream.
    if (host.mInputNumber > mInfo.mInputNumber)
    {
        AudioThreadLog::Log("process", 4, "Data input (", host.mInputNumber, ") bigger than rebufferizer init (",
                            mInfo.mInputNumber, ")");
        return false;
    }
    if (host.mOutputNumber > mInfo.mOutputNumber)
    {
        AudioThreadLog::Log("process", 4, "Data output (", host.mOutputNumber, ") bigger than rebufferizer init (",
                            mInfo.mOutputNumber, ")");
        return false;
    }
    // Fewer inputs or outputs than set up are accepted, but the feedback count has to match
    // exactly.
    if (host.mFeedbackNumber != mInfo.mFeedbackNumber)
    {
        AudioThreadLog::Log("process", 4, "Data feedback (", host.mFeedbackNumber,
                            ") not equal to rebufferizer init (", mInfo.mFeedbackNumber, ")");
        return false;
    }
    const uint32_t t = mInfo.mBlockSize;
    const uint32_t level = mInfo.mInterfaceLevel;
    const uint32_t frames = std::min(host.mSampleNumber, kMaxBlockFrames);
    // Has to come before the modulo below, which would divide by zero. The upper bound keeps an
    // engine block inside the channel buffers.
    if (t == 0 || t >= kMaxBlockFrames)
        return false;
    // With a promise of 512 and an engine block of 128, a call of 512 frames is direct and gets
    // its audio back in the same call; a call of 100 frames is not.
    const bool direct = mFixedBlockSize && *mFixedBlockSize == frames && frames % t == 0;

    for (ProcessDataWithBuffers* data : {&mWork, &mView})
    {
        ProcessData& d = data->mData;
        d.mTransportV1 = host.mTransportV1;
        d.mInputNumber = data == &mWork ? host.mInputNumber : 0;
        d.mOutputNumber = host.mOutputNumber;
        d.mFeedbackNumber = host.mFeedbackNumber;
        d.mSidechainNumber = level >= 4 ? std::min(host.mSidechainNumber, mInfo.mSidechainNumber) : 0;
        data->SetSlotMidiOutputCount(level >= 6 ? std::min(host.mMidiOutputBusNumber, mInfo.mMidiOutputBusNumber) : 0);
        if (level >= 3)
            d.mTransport = host.mTransport;
        d.mSampleNumber = t;
    }

    float tempo = 0.0f;
    bool playing = false;
    float hostPosition = 0.0f;
    // Stays 0 below interface level 3 or without a sample rate, so the position does not advance
    // within the block. The factor is 1/60: tempo 120 at 48000 Hz gives one beat per 24000
    // samples.
    float beatsPerSample = 0.0f;
    if (level >= 3)
    {
        tempo = host.mTransport.mTempo;
        playing = host.mTransport.mPlaying;
        hostPosition = host.mTransport.mSongPosition;
        if (host.mTransport.mSampleRate > 0.0f)
            beatsPerSample = 0.016666668f / host.mTransport.mSampleRate * tempo;
    }
    else
    {
        tempo = host.mTransportV1.mTempo;
        playing = host.mTransportV1.mPlaying;
    }

    mBlocksInLastCall = 0;
    Chunk chunk{hostData, frames, frames < t, 0};
    uint32_t remaining = frames;
    uint32_t lastChunk = 0;
    // Each pass takes as much as fits in the engine block. With a block of 64, fill position 36
    // and 100 frames, the passes take 28, 64 and 8 samples; the first two render, and the last
    // leaves fill position 8 for the next call.
    while (remaining > 0)
    {
        // The transport is captured at the engine block's first sample and kept across calls,
        // since a later call may complete the block with a different host transport.
        if (mFillPosition == 0)
            mSnapshot = {tempo, playing ? static_cast<float>(chunk.position) * beatsPerSample + hostPosition : 0.0f,
                         playing};

        // Delivers values that automation reached after the last sampling point. If blocks are 64
        // samples and the last change was at sample 40, the block sampled at 0 missed it; Record
        // kept it, and it goes out here at offset 0. Ids the host changes in this call are left to
        // Resample. Offset -1 means the previous pass ended exactly on an engine block boundary.
        if (mAppliedMark != mBlockCounter - 1 && !mRemembered.empty() && mRemembered.front().offset == -1)
        {
            for (const Remembered& record : mRemembered)
                if (record.block > mAppliedMark && !HostHasChange(hostData, record.id))
                    mWork.PushParameterChange({record.id, std::max(record.offset, 0), record.value});
            mAppliedMark = mBlockCounter - 1;
        }
        else if (mBlocksInLastCall == 0)
        {
            // Keeps the mark at most k blocks behind the counter, so older records are erased at
            // the end of the call. For a block of 128 and 32 frames, k is 128 / 32 + 1 = 5.
            const int64_t k = chunk.shortBlock ? t / frames + 1 : 2;
            if (mAppliedMark < mBlockCounter && k < mBlockCounter && mAppliedMark < mBlockCounter - k)
                mAppliedMark = mBlockCounter - k;
        }
        // For short host blocks the counter counts passes, otherwise rendered engine blocks. It is
        // raised before Resample, which stamps new records with it.
        if (chunk.shortBlock)
            ++mBlockCounter;

        const uint32_t room = t - mFillPosition;
        if (remaining < room)
        {
            CopyInputs(chunk, remaining);
            if (mWork.ParameterChanges().empty() || chunk.shortBlock)
                Resample(chunk, engine, chunk.position, room, mFillPosition);
            MoveMidi(chunk, remaining);
            // Hands out the previous engine block's output from the same positions the input just
            // filled, which makes the delay exactly one engine block. Both steps use
            // mFillPosition, so it may advance only afterwards.
            TransferOutput(mView, chunk, remaining, true);
            mFillPosition += remaining;
            chunk.position += remaining;
            lastChunk = remaining;
            remaining = 0;
        }
        else
        {
            CopyInputs(chunk, room);
            // A long host block that merely completes an engine block adds nothing here, as the
            // values belong to that block's start. Short host blocks add values at every pass.
            if (mFillPosition == 0 || chunk.shortBlock)
                Resample(chunk, engine, chunk.position, room, mFillPosition);
            MoveMidi(chunk, room);
            // Must precede RenderBlock, which writes into the same output buffers.
            if (!direct)
                TransferOutput(mView, chunk, room, true);
            ProcessData& work = mWork.mData;
            if (level >= 3)
            {
                work.mTransport.mTempo = mSnapshot.tempo;
                work.mTransport.mSongPosition = mSnapshot.position;
                work.mTransport.mPlaying = mSnapshot.playing;
            }
            work.mTransportV1.mTempo = mSnapshot.tempo;
            work.mTransportV1.mPlaying = mSnapshot.playing;
            // Checks, on the first pass of a call, whether the host continued where the open
            // engine block expected it. If that block started at beat 4.0 and holds 36 samples at
            // 120 and 48000 Hz, about 4.0015 is expected; a host position of 8.0 is reported as a
            // jump to 8.0 at offset 36.
            if (playing && mFillPosition != 0 && remaining == frames &&
                std::fabs(static_cast<float>(mFillPosition) * beatsPerSample + mSnapshot.position - hostPosition) >= 0.00001f)
            {
                mWork.mPositionChangeOffset = mFillPosition;
                mWork.mPositionChangeBeats = hostPosition;
            }
            else
            {
                mWork.mPositionChangeOffset = 0;
                mWork.mPositionChangeBeats = mSnapshot.position;
            }
            engine.RenderBlock(mWork);
            ++mBlocksInLastCall;
            if (!chunk.shortBlock)
                ++mBlockCounter;
            mWork.ClearParameterChanges();
            mWork.ClearMidiEvents();
            if (direct)
                TransferOutput(mWork, chunk, room, false);
            else
            {
                // The transfer above already shifted the view's leftovers by room, so their
                // offsets count from the start of the new block and the new events can be appended
                // unchanged.
                for (const MidiPacket& event : mWork.MidiOutputEvents())
                    if (!mView.PushMidiOutputEvent(event))
                        break;
                for (uint32_t list = 0; list < mWork.GetSlotMidiOutputCount(); ++list)
                {
                    auto from = mWork.GetSlotMidiOutput(list);
                    auto to = mView.GetSlotMidiOutput(list);
                    if (!from || !to)
                        continue;
                    for (uint32_t i = 0; i < *from->count && *to->count < to->capacity; ++i)
                        to->events[(*to->count)++] = from->events[i];
                }
                // Unlike MIDI, parameter events left from the previous block are replaced, not
                // kept.
                mView.ClearOutputParameterEvents();
                for (const ParameterPacket& event : mWork.OutputParameterEvents())
                    mView.PushOutputParameterEvent(event);
            }
            mWork.ResetMidiOutputs();
            mWork.ClearOutputParameterEvents();
            mFillPosition = 0;
            chunk.position += room;
            lastChunk = room;
            remaining -= room;
        }

        if (!mRemembered.empty())
        {
            // Moves the offsets from the engine block's scale to host samples before Record uses
            // them as start points. After a second pass of 64, position is 128 and raise is 65, so
            // -1 becomes 64, the start of that pass.
            const int64_t raise = static_cast<int64_t>(chunk.position) - lastChunk + 1;
            for (Remembered& record : mRemembered)
                record.offset = static_cast<int32_t>(record.offset + raise);
            Record(chunk, static_cast<int64_t>(chunk.position) - 1, static_cast<int64_t>(lastChunk) - 1,
                   static_cast<int64_t>(mFillPosition) - 1);
            // Back to the engine block's scale: the offset of the last sample consumed, or -1 once
            // the block is complete, which the hand-on step above tests for.
            for (Remembered& record : mRemembered)
                record.offset = static_cast<int32_t>(mFillPosition) - 1;
        }
    }

    // Records up to the mark have been handed on or are too old. Record runs again after this, so
    // an id that changed in the last pass can be stored anew for the next call.
    mRemembered.erase_if([this](const Remembered& record) { return record.block <= mAppliedMark; });
    if (mAppliedMark < 0)
    {
        for (Remembered& record : mRemembered)
            record.offset = static_cast<int32_t>(record.offset - mAppliedMark);
        mBlockCounter -= mAppliedMark;
        mAppliedMark = 0;
    }
    Record(chunk, static_cast<int64_t>(chunk.position) - 1, static_cast<int64_t>(lastChunk) - 1,
           static_cast<int64_t>(mFillPosition) - 1);
    return true;
}

}  // namespace Vellmar::WrapperLib
