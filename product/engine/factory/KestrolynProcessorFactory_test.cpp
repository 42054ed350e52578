/*
 * Checks the built engine library from outside, by calling into it and by reading its ELF file.
 * The EngineLibrary fixture loads the bundle's .so once for the suite and keeps the handle and the
 * factory function in statics that its tests share. One test calls that function; the others parse
 * what nm and readelf print, since dlsym can look a name up but not list what a library holds. The
 * listing helpers return an empty list when a tool fails, so the tests first make sure something
 * was read before they take an absence as a result.
 */
#include "processorsdk/IProcessorFactory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include "TestPaths.h"

// The engine library as a host sees it: loaded with dlopen, entered through its
// one export.

using namespace Vellmar::Processor;

namespace {

const std::string kFactoryLibraryPath = KESTROLYN_BINARY_DIR "/Kestrolyn One.vst3/Contents/x86_64-linux/kestrolynProcessor.so";

struct Symbol
{
    char type;
    std::string name;
};

const std::string kDebugPath = KESTROLYN_BINARY_DIR "/debug/kestrolynProcessor.so.debug";

// Defined symbols of an ELF file as nm lists them; the dynamic table when asked.
std::vector<Symbol> ReadSymbols(const std::string& path, bool dynamicTable)
{
    // Errors go to /dev/null and the exit status is not looked at, so a missing file or tool shows
    // up as an empty result. The path stands in single quotes because the bundle's path contains a
    // space.
    const std::string command =
        std::string("nm ") + (dynamicTable ? "-D " : "") + "--defined-only '" + path + "' 2>/dev/null";
    std::vector<Symbol> symbols;
    // The pipe is closed with pclose on every way out; unique_ptr does not call its deleter for
    // null, so a failed popen needs no care.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return symbols;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A defined symbol prints as address, type letter and name; a line with fewer than three
        // fields is passed over.
        if (fields >> address >> type >> name)
            symbols.push_back({type[0], name});
    }
    return symbols;
}

// Section names of an ELF file as readelf lists them.
std::vector<std::string> ReadSectionNames(const std::string& path)
{
    const std::string command = "readelf -S -W '" + path + "' 2>/dev/null";
    std::vector<std::string> names;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return names;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        const std::string_view text(line);
        // The name is the first word after the bracketed index: "  [ 1] .interp  PROGBITS" gives
        // ".interp". The column heading "[Nr] Name" gives a harmless "Name", and lines without
        // brackets are skipped.
        const size_t open = text.find('[');
        const size_t close = text.find(']');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            continue;
        std::istringstream fields{std::string(text.substr(close + 1))};
        std::string name;
        if (fields >> name)
            names.push_back(name);
    }
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsFunction(char type)
{
    // nm's letters for code: T and t for global and local text, W and w for weak symbols, i for an
    // indirect function. Data letters such as D, B or R are turned away.
    return type == 'T' || type == 't' || type == 'W' || type == 'w' || type == 'i';
}

// Template instances of the standard library and Boost are emitted with their
// headers' default visibility; they are not ours.
bool IsOurs(std::string_view name)
{
    // Mangled prefixes, matched at the start of the name: "_ZNSt6vector..." is foreign, while a
    // name starting "_ZN7Vellmar" is kept.
    static const char* const foreignPrefixes[] = {
        "_ZSt",  "_ZNSt", "_ZNKSt", "_ZNSa", "_ZNKSa", "_ZNSs", "_ZNKSs", "_ZNSi", "_ZNKSi", "_ZNSo", "_ZNKSo",
        "_ZNSd", "_ZNKSd", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx", "_ZN5boost", "_ZNK5boost",
    };
    for (const char* prefix : foreignPrefixes)
        if (name.starts_with(prefix))
            return false;
    return name != "_init" && name != "_fini";
}

class EngineLibrary : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves the library's undefined functions at load, so a missing one fails here
        // and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the lookup of
        // libraries loaded later.
        library = dlopen(kFactoryLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr)
            getFactory = reinterpret_cast<GetProcessorFactoryFunction>(dlsym(library, kGetProcessorFactoryName));
    }

    static void TearDownTestSuite()
    {
        // Runs after the suite's last test. The factories' code lives in the library, so each test
        // must have destroyed its factories by then.
        if (library != nullptr)
            dlclose(library);
        library = nullptr;
        getFactory = nullptr;
    }

    void SetUp() override
    {
        // The load itself happens in SetUpTestSuite; checking here makes every test of the suite
        // fail when it did not work, before a test body uses a null pointer.
        ASSERT_NE(library, nullptr) << dlerror();
        ASSERT_NE(getFactory, nullptr);
    }

    static inline void* library = nullptr;
    static inline GetProcessorFactoryFunction getFactory = nullptr;
};

}  // namespace

TEST_F(EngineLibrary, EveryCallGivesANewFactoryWithTheSameTexts)
{
    // The caller owns what the function returns and deletes it through the interface.
    std::unique_ptr<IProcessorFactory> first(getFactory());
    std::unique_ptr<IProcessorFactory> second(getFactory());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both objects are alive here, so different addresses prove different objects; had the first
    // been deleted, the second could have reused its address.
    EXPECT_NE(first.get(), second.get());

    for (IProcessorFactory* factory : {first.get(), second.get()}) {
        EXPECT_EQ(factory->GetInterfaceLevel(), 9);
        EXPECT_STREQ(factory->mVersionText, "1.0.6.6366");
        EXPECT_STREQ(factory->mVendorText, "Vellmar");
        EXPECT_STREQ(factory->mProductNameText, "Kestrolyn One");
    }
}

// The bundle carries the library without debug information and symbol table; the build
// keeps both beside, in debug/, named by the library's debug link.
TEST_F(EngineLibrary, TheBundledLibraryKeepsItsDebugInformationBesideTheBuild)
{
    if (!KESTROLYN_SPLIT_DEBUG_INFO)
        GTEST_SKIP() << "this tree keeps the debug information in the modules";
    const std::vector<std::string> sections = ReadSectionNames(kFactoryLibraryPath);
    // Without this check an empty list would satisfy the EXPECT_FALSE lines below.
    ASSERT_TRUE(Contains(sections, ".text")) << "readelf listed no sections";
    EXPECT_FALSE(Contains(sections, ".debug_info"));
    EXPECT_FALSE(Contains(sections, ".debug_line"));
    EXPECT_TRUE(Contains(sections, ".gnu_debuglink"));
    EXPECT_FALSE(Contains(sections, ".symtab"));
    // The dynamic symbol table has to stay in the stripped library: dlsym finds the factory
    // function through it.
    EXPECT_TRUE(Contains(sections, ".dynsym"));

    const std::vector<std::string> kept = ReadSectionNames(kDebugPath);
    EXPECT_TRUE(Contains(kept, ".debug_info"));
    EXPECT_TRUE(Contains(kept, ".debug_line"));
    EXPECT_TRUE(Contains(kept, ".symtab"));
}

TEST_F(EngineLibrary, TheFactoryIsTheOnlyFunctionExported)
{
    std::vector<std::string> exported;
    for (const Symbol& symbol : ReadSymbols(kFactoryLibraryPath, true))
        if (IsFunction(symbol.type) && IsOurs(symbol.name))
            exported.push_back(symbol.name);
    // Compares the whole list, so an extra export, a missing one or an empty nm result all fail,
    // and the failure prints the names.
    EXPECT_EQ(exported, std::vector<std::string>{"GetProcessorFactory"});

    // The library's own functions are present, only hidden: the split tree's symbol table
    // is kept beside the build.
    const std::string& symbolTable = KESTROLYN_SPLIT_DEBUG_INFO ? kDebugPath : kFactoryLibraryPath;
    std::vector<std::string> hidden;
    for (const Symbol& symbol : ReadSymbols(symbolTable, false))
        if (IsFunction(symbol.type) && symbol.name.find("KestrolynProcessorFactory") != std::string::npos)
            hidden.push_back(symbol.name);
    // With no names the loop below would check nothing and the test would pass.
    ASSERT_FALSE(hidden.empty()) << "nm found no symbols";
    for (const std::string& name : hidden) {
        SCOPED_TRACE(name);
        // dlsym searches the dynamic table, where hidden functions have no entry, so a name found
        // in the full table must give null here.
        EXPECT_EQ(dlsym(library, name.c_str()), nullptr);
    }
}
