// kestrolyn_factorybank: writes the factory bank from its recipes, or checks
// that the committed bank is what the recipes make.
//
//   kestrolyn_factorybank --recipes FILE (--out FOLDER | --check FOLDER)
//                         [--engine LIBRARY [--stats]]
//
// With --engine every parameter name is checked against the engine's own list
// (loaded through its factory); --stats also renders each preset and prints
// its levels.

#include "tools/factorybank/FactoryBank.h"
#include "tools/factorybank/PresetRender.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

using namespace Vellmar;

// Returns 0 on success, 1 when a file, the engine or the comparison fails, and 2 for a wrong
// command line. The engine checks run before any bank file is written or compared, so an unknown
// parameter name stops the run with the output folder untouched.
int main(int argc, char** argv)
{
    std::string recipesPath, outFolder, checkFolder, enginePath;
    bool stats = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // Advances i past the value so the loop does not read it as an option. At the end of the
        // line it yields an empty string, which the later checks treat as if the option had not
        // been given.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (argument == "--recipes")
            recipesPath = next();
        else if (argument == "--out")
            outFolder = next();
        else if (argument == "--check")
            checkFolder = next();
        else if (argument == "--engine")
            enginePath = next();
        else if (argument == "--stats")
            stats = true;
        else
        {
            std::cerr << "kestrolyn_factorybank: unknown argument " << argument << '\n';
            return 2;
        }
    }
    // The comparison is true when both folders are given or neither is, so exactly one of them is
    // required. With only --out it compares false with true and the run goes on.
    if (recipesPath.empty() || outFolder.empty() == checkFolder.empty())
    {
        std::cerr << "usage: kestrolyn_factorybank --recipes FILE (--out FOLDER | --check FOLDER) "
                     "[--engine LIBRARY [--stats]]\n";
        return 2;
    }

    std::ifstream recipesFile(recipesPath);
    FactoryBank::RecipeBook book;
    std::string error;
    if (!recipesFile || !FactoryBank::ParseRecipes(recipesFile, book, error))
    {
        std::cerr << "kestrolyn_factorybank: " << recipesPath << ": " << (recipesFile ? error : "cannot open") << '\n';
        return 1;
    }

    if (!enginePath.empty())
    {
        // Collects the engine's log lines, which are not printed here. The host keeps a reference
        // to this stream, so it must be declared first in order to be destroyed last.
        std::ostringstream engineLog;
        RenderTool::EngineHost host(engineLog);
        if (!host.Load(enginePath, error))
        {
            std::cerr << "kestrolyn_factorybank: " << error << '\n';
            return 1;
        }
        const std::vector<std::string>& names = host.GetParameterNames();
        // A copy of the names for quick lookup; it stays usable when the later Load calls refill
        // the host's own list.
        const std::set<std::string> known(names.begin(), names.end());
        bool unknown = false;
        // Goes through all presets before giving up, so one run reports every unknown name
        // together with the preset that uses it.
        for (const auto& [path, preset] : FactoryBank::BuildPresets(book))
            for (const auto& [name, value] : preset.values)
                if (!known.contains(name))
                {
                    std::cerr << "kestrolyn_factorybank: " << path.string() << ": the engine has no parameter "
                              << name << '\n';
                    unknown = true;
                }
        if (unknown)
            return 1;
        // Sits inside the engine branch, so --stats without --engine has no effect.
        if (stats)
            for (const auto& [path, preset] : FactoryBank::BuildPresets(book))
            {
                FactoryBank::RenderStats measured;
                // The engine is loaded anew for each preset, so neither parameter values nor
                // ringing tails carry over into the next measurement. RenderPreset runs only if
                // the load succeeded, and either call may have filled error.
                if (!host.Load(enginePath, error) || !FactoryBank::RenderPreset(host, preset, measured, error))
                {
                    std::cerr << "kestrolyn_factorybank: " << error << '\n';
                    return 1;
                }
                // The levels leave out samples that are not finite, so the mark at the end of the
                // line is what shows that there were some. It does not change the exit code.
                std::printf("%-46s peak %6.1f  held %6.1f  echo %6.1f  last %6.1f dB%s\n", path.string().c_str(),
                            measured.peakDb, measured.heldRmsDb, measured.echoPeakDb, measured.lastPeakDb,
                            measured.nonFinite ? "  NOT FINITE" : "");
            }
    }

    // Both modes work from this same set, so a check compares exactly what a write would produce.
    const auto files = FactoryBank::BuildBankFiles(book);
    // This branch returns on both outcomes and never reaches WriteBank.
    if (!checkFolder.empty())
    {
        const std::vector<std::string> differences = FactoryBank::CompareBank(files, checkFolder);
        for (const std::string& difference : differences)
            std::cerr << "kestrolyn_factorybank: " << difference << '\n';
        if (!differences.empty())
        {
            // The suggested command reuses the checked folder as --out, so running it writes to
            // the bank that was just compared.
            std::cerr << "kestrolyn_factorybank: the committed bank is not what the recipes make; run "
                         "kestrolyn_factorybank --recipes " << recipesPath << " --out " << checkFolder << '\n';
            return 1;
        }
        std::cout << "factory bank up to date: " << files.size() << " files\n";
        return 0;
    }
    if (!FactoryBank::WriteBank(files, outFolder, error))
    {
        std::cerr << "kestrolyn_factorybank: " << error << '\n';
        return 1;
    }
    std::cout << "wrote " << files.size() << " files under " << outFolder << '\n';
    return 0;
}
