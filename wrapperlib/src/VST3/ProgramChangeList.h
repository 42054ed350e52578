// The program list of one MIDI channel: "ProgramChange 1" to "ProgramChange 128".
#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <array>

namespace Vellmar::WrapperLib {

// The names are one table for the process, built on first use and never
// changed; the lists of every channel and instance read it and keep no copy.
class ProgramChangeList : public Steinberg::Vst::ProgramList
{
public:
    static constexpr Steinberg::int32 kPrograms = 128;
    using Names = std::array<Steinberg::Vst::String128, kPrograms>;

    ProgramChangeList(const Steinberg::Vst::String128 listName, Steinberg::Vst::ProgramListID listId,
                      Steinberg::Vst::UnitID unit);

    Steinberg::tresult getProgramName(Steinberg::int32 programIndex, Steinberg::Vst::String128 name) override;
    // The names are fixed: a list never renames or adds a program.
    Steinberg::tresult setProgramName(Steinberg::int32 programIndex, const Steinberg::Vst::String128 name) override;
    Steinberg::int32 addProgram(const Steinberg::Vst::String128 name) override;

    const Names& GetNames() const { return names; }
    // The process's table (any thread; thread-safe first use).
    static const Names& SharedNames();

private:
    const Names& names;
};

} // namespace Vellmar::WrapperLib
