/*
 * Checks the host rules on sample paths, the name table and the Live range, without needing any of
 * these hosts installed.
 */
#include "wrapperlib/src/HostType.h"

#include <gtest/gtest.h>

namespace {

using Vellmar::WrapperLib::GetHostTypeForPath;
using Vellmar::WrapperLib::GetHostTypeName;
using Vellmar::WrapperLib::HostType;

TEST(HostType, ExecutableNamesInTableOrder)
{
    struct Row
    {
        const char* path;
        HostType type;
    };
    // Studio One matches through its folder because that rule looks at the full path, whereas
    // "Sam" looks at the file name alone and so leaves a folder called Sam 2024 unmatched. ardour8
    // meets no rule.
    const Row rows[] = {
        {"/opt/Ableton Live 8.2/Live 8.2", HostType::AbletonLive8},
        {"/opt/live/Live 11", HostType::AbletonLive},
        {"/usr/bin/reaper", HostType::Reaper},
        {"/usr/bin/REAPER", HostType::Reaper},
        {"/opt/bitwig-studio/bitwig-studio", HostType::BitwigStudio},
        {"/opt/Cubase7/Cubase7", HostType::Cubase7},
        {"/opt/Steinberg/Cubase 12", HostType::Cubase},
        {"/opt/Studio One/app", HostType::StudioOne},
        {"/usr/local/bin/Kestrolyn One", HostType::StandaloneVellmar},
        {"/usr/bin/ardour8", HostType::UnknownHost},
        {"/usr/bin/Waveform13", HostType::Waveform},
        {"/home/user/Sam 2024/host", HostType::UnknownHost},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(GetHostTypeForPath(row.path), row.type);
    }
}

TEST(HostType, NamesOfTheTable)
{
    EXPECT_EQ(GetHostTypeName(HostType::StudioOne), "Studio One");
    EXPECT_EQ(GetHostTypeName(HostType::Cubase5Bridged), "Steinberg Cubase 5 Bridged");
    EXPECT_EQ(GetHostTypeName(HostType::Waveform), "Waveform");
    // This name is the running executable's file name, so renaming the test program breaks the
    // line.
    EXPECT_EQ(GetHostTypeName(HostType::UnknownHost), "wrapperlib_tests");
}

TEST(HostType, TheFourLiveVersionsAreLiveHosts)
{
    // 47 is Waveform, the last enumerator; a new type needs a higher bound.
    for (int type = 0; type <= 47; ++type)
        EXPECT_EQ(IsLiveHost(static_cast<HostType>(type)), type >= 1 && type <= 4) << type;
}

} // namespace
