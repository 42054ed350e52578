#pragma once

// Paths of the test engine libraries and descriptions of the one- and
// three-processor test contents.

#include "wrapperlib/src/VellmarProcessor/EngineProcessorDescription.h"

#include "basictools/system/DynamicLibrary.h"

#include <string>
#include <vector>
#include "TestPaths.h"

namespace testengines {

inline std::string Folder() { return std::string(KESTROLYN_BINARY_DIR) + "/wrapperlib/testdata"; }
inline std::string Echo() { return Folder() + "/testengine_echo.so"; }
inline std::string Tone() { return Folder() + "/testengine_tone.so"; }
inline std::string Pre() { return Folder() + "/testengine_pre.so"; }

// The main echo processor and two tone parts, named as the content names them.
inline std::vector<Vellmar::WrapperLib::EngineProcessorDescription> ThreeProcessors()
{
    return {{"testengine_echo.dll", "Main", 0, true},
            {"./testengine_tone.dll", "PartA", 1, false},
            {"testengine_tone.dll", "PartB", 2, false}};
}

inline std::vector<Vellmar::WrapperLib::EngineProcessorDescription> OneProcessor()
{
    return {{"testengine_tone.dll", "Main", 0, true}};
}

// The echo main processor and two tone parts from the library that also exports a pre-processor.
inline std::vector<Vellmar::WrapperLib::EngineProcessorDescription> WithPreProcessor()
{
    return {{"testengine_echo.dll", "Main", 0, true},
            {"testengine_pre.dll", "PartA", 1, false},
            {"testengine_pre.dll", "PartB", 2, false}};
}

// The fault switch of a test engine library, shared by every processor it
// made (see TestEngine.cpp), and its count of engine resets.
class EngineFaults
{
public:
    explicit EngineFaults(const std::string& path) : loaded(library.Load(path)) {}
    bool Loaded() const { return loaded && library.GetSymbol("TestEngineSetFault") != nullptr; }
    void Set(int fault) const { reinterpret_cast<void (*)(int)>(library.GetSymbol("TestEngineSetFault"))(fault); }
    int Resets() const { return reinterpret_cast<int (*)()>(library.GetSymbol("TestEngineResets"))(); }

private:
    DynamicLibrary library;
    bool loaded = false;
};

}  // namespace testengines
