/*
 * Measures a complete BuildUI run over a generated document of fixed size. The document is written
 * once to a temporary file, and each iteration then reads, parses and builds it into a fresh root,
 * so file access is part of the measured time.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

using Vellmar::DuveZezorizIdo::SmartComponent;
using Vellmar::DuveZezorizIdo::UIBuilder;

namespace {

// 50 panels of 9 labels each, laid out by the layout constants: 500 widgets.
std::string FiveHundredWidgetDocument()
{
    std::string text = "<rootnode syntax_version=\"1\"><constants><double name=\"ROW\" value=\"20\"/></constants>"
                       "<components x=\"0\" y=\"0\" w=\"1000\" h=\"1000\">";
    for (int panel = 0; panel < 50; ++panel) {
        // Ten panels to a row: panel 37 lands at x 700, y 600.
        text += "<smartcomponent title=\"Panel " + std::to_string(panel) + "\" x=\"" + std::to_string(panel % 10 * 100)
                + "\" y=\"" + std::to_string(panel / 10 * 200) + "\" w=\"100\" h=\"200\">";
        // Labels stack by ROW, so label 8 starts at 160 and ends at 180, inside the panel's 200.
        for (int label = 0; label < 9; ++label)
            text += "<label title=\"Label " + std::to_string(panel) + "." + std::to_string(label)
                    + "\" x=\"0\" y=\"" + std::to_string(label) + "*ROW\" w=\"PW\" h=\"ROW\" tooltip=\"Label\"/>";
        text += "</smartcomponent>";
    }
    return text + "</components></rootnode>";
}

void BM_BuildFiveHundredWidgets(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // The process id keeps runs at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kestrolyn-gui-bench-" + std::to_string(::getpid()) + ".xml");
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // first build opens it.
    std::ofstream(file) << FiveHundredWidgetDocument();
    size_t widgets = 0;
    for (auto _ : state) {
        // Declared before the builder, which keeps its address and is destroyed first.
        SmartComponent root("Root");
        root.setBounds(0, 0, 1000, 1000);
        UIBuilder builder(nullptr, nullptr, &root, 0);
        if (!builder.BuildUI(file.string(), "", "", false, nullptr)) {
            state.SkipWithError(builder.lastError.c_str());
            break;
        }
        // One registry entry is left out of the count: 501 entries report 500.
        widgets = builder.shared.components.size() - 1;
    }
    // Reached after a failed build as well, since break leaves just the loop.
    std::filesystem::remove(file);
    state.counters["widgets"] = static_cast<double>(widgets);
}
BENCHMARK(BM_BuildFiveHundredWidgets)->Unit(benchmark::kMillisecond);

} // namespace
