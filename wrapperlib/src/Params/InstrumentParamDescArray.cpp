/*
 * Keeps one descriptor table per instrument id and answers queries by id. Create works under the
 * write mutex: it adds the table, copies the sorted index with the new entry and publishes the
 * copy, which Lookup then searches without a lock. The count, range and MIDI queries reach a table
 * through FindInstrumentParamDesc and turn a missing one into their own miss value, whereas
 * WriteParamNamesXML uses Find and so throws.
 */
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {
constexpr auto kIdBelow = [](const std::pair<uint32_t, InstrumentParamDesc*>& entry, uint32_t id) {
    return entry.first < id;
};
} // namespace

InstrumentParamDesc* InstrumentParamDescArray::Lookup(uint32_t instrumentId) const
{
    // Pairs with the release store in Create: a reader that sees the new pointer also sees the
    // finished vector and the table it points to. Null until the first Create.
    const Index* index = mPublished.load(std::memory_order_acquire);
    if (index == nullptr)
        return nullptr;
    const auto found = std::lower_bound(index->begin(), index->end(), instrumentId, kIdBelow);
    // lower_bound stops at the first id not below the wanted one: with ids 5 and 9, a search for 7
    // lands on 9, so the id still has to be compared.
    return found != index->end() && found->first == instrumentId ? found->second : nullptr;
}

bool InstrumentParamDescArray::Contains(uint32_t instrumentId) const { return Lookup(instrumentId) != nullptr; }

InstrumentParamDesc& InstrumentParamDescArray::Find(uint32_t instrumentId)
{
    InstrumentParamDesc* table = Lookup(instrumentId);
    if (table == nullptr)
        throw std::out_of_range("InstrumentParamDescArray::Find: unknown instrument " + std::to_string(instrumentId));
    // The reference stays valid while more tables are added: the map holds each through a
    // unique_ptr, and rehashing moves the pointer, not the table.
    return *table;
}

const InstrumentParamDesc& InstrumentParamDescArray::Find(uint32_t instrumentId) const
{
    return const_cast<InstrumentParamDescArray*>(this)->Find(instrumentId);
}

// Allocates. The new table is published with a new index; the old index stays
// alive for readers that loaded it before the store.
InstrumentParamDesc& InstrumentParamDescArray::Create(uint32_t instrumentId)
{
    // Held from the search to the store. Two threads asking for one id could otherwise both miss
    // it, and the second would replace the table the first had handed out.
    std::lock_guard lock(mWriteMutex);
    auto found = mTables.find(instrumentId);
    if (found != mTables.end())
        return *found->second;
    found = mTables.insert_or_assign(instrumentId, std::make_unique<InstrumentParamDesc>()).first;
    // Relaxed is enough because only Create stores this pointer, and the mutex already orders its
    // callers.
    const Index* current = mPublished.load(std::memory_order_relaxed);
    // Readers may be walking the published vector, so the entry goes into a copy. Putting 5
    // between 3 and 8 keeps the ids ascending, as the binary search requires.
    auto next = std::make_unique<Index>(current != nullptr ? *current : Index());
    next->insert(std::lower_bound(next->begin(), next->end(), instrumentId, kIdBelow),
                 {instrumentId, found->second.get()});
    mPublished.store(next.get(), std::memory_order_release);
    // Ownership moves but the vector stays at its address, so the pointer just published remains
    // good.
    mIndexes.push_back(std::move(next));
    return *found->second;
}

const ParamDescriptor& InstrumentParamDescArray::GetDescriptorFromSlot(const InstrumentParamDescProxy& proxy,
                                                                       uint32_t instrumentId, uint32_t localId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    // An unknown instrument gives the proxy's default, while an unknown local id is left to the
    // table. The result may refer into the proxy and must not outlive it.
    return table ? table->GetDescriptor(localId) : proxy.mDefaultDescriptor;
}

void InstrumentParamDescArray::SetInstrumentName(uint32_t instrumentId, std::string name)
{
    std::lock_guard lock(mWriteMutex);
    mInstrumentNames[instrumentId] = std::move(name);
}

// Allocates; not for the audio thread.
std::string InstrumentParamDescArray::GetInstrumentName(uint32_t instrumentId) const
{
    std::lock_guard lock(mWriteMutex);
    const auto found = mInstrumentNames.find(instrumentId);
    return found == mInstrumentNames.end() ? std::string() : found->second;
}

const InstrumentParamDesc* FindInstrumentParamDesc(uint32_t instrumentId)
{
    if (instrumentId == 0)
        return nullptr;
    const InstrumentParamDescArray& array = InstrumentParamDescArray::GetInstance();
    return array.Contains(instrumentId) ? &array.Find(instrumentId) : nullptr;
}

uint64_t GetVstParamCount(uint32_t instrumentId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    return table ? table->GetVstParamCount() : 0;
}

uint64_t GetInternalParamCount(uint32_t instrumentId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    return table ? table->GetInternalParamCount() : 0;
}

uint32_t GetInstrumentFirstMIDICCHelperIndex(uint32_t instrumentId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    return table ? table->GetFirstMIDICCHelperVstIndex() : kNoParamId;
}

std::optional<uint32_t> GetSlotParamIdFromName(uint32_t instrumentId, uint32_t slot, std::string_view name)
{
    const auto localId = InstrumentParamDesc::FindParamByName(instrumentId, name);
    if (!localId)
        return std::nullopt;
    return MakeFullParamId(slot, *localId);
}

std::optional<uint32_t> GetParamIdFromName(uint32_t instrumentId, std::string_view name)
{
    uint32_t slot = 0;
    std::string_view bareName = name;
    constexpr std::string_view prefix = "_Slot";
    if (name.size() >= prefix.size() && name.substr(0, prefix.size()) == prefix) {
        // strtoul needs a terminated string, which a string_view does not promise.
        const std::string rest(name.substr(prefix.size()));
        const char* begin = rest.c_str();
        char* end = nullptr;
        // strtoul sets errno on overflow but does not clear it, so an old ERANGE would spoil a
        // good number.
        errno = 0;
        const unsigned long number = std::strtoul(begin, &end, 10);
        // Digits only: a blank or sign that strtoul would skip or take ("_Slot-1_") names no slot.
        const bool converted = end != begin && errno != ERANGE && rest[0] >= '0' && rest[0] <= '9';
        // Without a number and an underscore, slot 0 and the whole name stay in place and the
        // lookup decides.
        if (converted && *end == '_') {
            slot = static_cast<uint32_t>(number);
            // For "_Slot2_Cutoff" this skips 5 + 1 + 1 characters and leaves "Cutoff".
            bareName = name.substr(prefix.size() + static_cast<size_t>(end - begin) + 1);
        }
    }
    const auto localId = InstrumentParamDesc::FindParamByName(instrumentId, bareName);
    if (!localId)
        return std::nullopt;
    return MakeFullParamId(slot, *localId);
}

bool IsParamIndexOutOfRange(uint32_t instrumentId, uint32_t position, bool isVst)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    if (!table)
        return true;
    const size_t count = isVst ? table->GetVstParamCount() : table->GetInternalParamCount();
    if (position < count)
        return false;
    if (CLog::GetInstance().IsActive("parameters", 4)) {
        CLog::Log("parameters", 4,
                  isVst ? "InstrumentParamDescProxy: out of range vst param index "
                        : "InstrumentParamDescProxy: out of range internal param index ",
                  "\n[LOG] ## inSlotParamIdx = ", position, "\n[LOG] ## inInstrumentId = ",
                  DuveZezorizIdo::GetInstrumentDisplayName(instrumentId));
    }
    return true;
}

std::optional<uint32_t> GetMidiControllerParam(uint32_t instrumentId, int32_t controller, int32_t channel)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    if (!table)
        return std::nullopt;
    const auto found = table->mMidiControllerParams.find(controller);
    if (found == table->mMidiControllerParams.end() || found->second.empty())
        return std::nullopt;
    const auto& entry = found->second;
    if (channel == 17 || channel < 0)
        return entry[0];
    const size_t index = static_cast<size_t>(channel) + 1;
    // With four entries, channel 2 gives entry 3, while channel 3 needs index 4 and falls back to
    // the base.
    return entry.size() > index ? entry[index] : entry[0];
}

int32_t GetMidiChannelAssignment(uint32_t instrumentId, int32_t channel, int32_t controller, uint32_t& outLocalId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    if (!table)
        return 1;
    // The key is channel first, then controller, the reverse of GetMidiControllerParam's
    // arguments. Both are int32_t, so a swap would compile.
    const auto found = table->mMidiChannelAssignments.find({channel, controller});
    if (found == table->mMidiChannelAssignments.end())
        return 1;
    outLocalId = found->second;
    return 0;
}

namespace {
// XML attribute text: the five markup characters become entities, so that a
// display name holding "&" or a quote still gives a well-formed file.
void WriteEscaped(std::ostream& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '&': out << "&amp;"; break;
        case '<': out << "&lt;"; break;
        case '>': out << "&gt;"; break;
        case '"': out << "&quot;"; break;
        case '\'': out << "&apos;"; break;
        default: out << c;
        }
    }
}

void WriteParamLine(std::ostream& out, const ParamDescriptor& d)
{
    out << "<param name=\"";
    WriteEscaped(out, d.mName);
    out << "\" display_name=\"";
    WriteEscaped(out, d.mDisplayName);
    out << "\"/>\n";
}
} // namespace

bool WriteParamNamesXML(const std::string& path, uint32_t instrumentId)
{
    // Looked up before the file is opened, so an unknown instrument throws without truncating an
    // existing file.
    const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Find(instrumentId);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << "<rootnode>\n<vst>\n";
    // Compares the whole flag word, not one bit: a helper with further flags set is still written.
    for (const auto& d : table.mVstParamDescriptors)
        if (d.mVstFlags != VstFlags::MidiCCHelper)
            WriteParamLine(out, d);
    out << "</vst>\n<internal>\n";
    for (const auto& d : table.mInternalParamDescriptors)
        WriteParamLine(out, d);
    out << "</internal>\n</rootnode>\n\n";
    // Pushes buffered text out so that a late write error shows in the stream state returned.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace Vellmar::WrapperLib
