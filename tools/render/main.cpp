/*
 * Turns the command line into RenderOptions and hands them to RunRender, whose result becomes the
 * exit code; help and a usage error end before that.
 */
#include "tools/render/PluginHost.h"
#include "tools/render/Render.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    using namespace Vellmar::RenderTool;
    RenderOptions options;
#ifdef KESTROLYN_RENDER_DEFAULT_ENGINE
    // Set before parsing, so that parsing starts from this path.
    options.enginePath = KESTROLYN_RENDER_DEFAULT_ENGINE;
#endif
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    if (!ParseCommandLine(arguments, options, error))
    {
        std::cerr << "kestrolyn_render: error: " << error << "\n\n" << UsageText();
        return kExitUsage;
    }
    if (options.help)
    {
        std::cout << UsageText();
        return 0;
    }
    const PluginLoader loadPlugin = [](const std::filesystem::path& bundle, double sampleRate, std::ostream& log,
                                       std::string& message) -> std::unique_ptr<RenderHost> {
        auto host = std::make_unique<PluginHost>(log);
        // On a failed Load the host is destroyed here and the caller gets null.
        if (!host->Load(bundle, sampleRate, message))
            return nullptr;
        return host;
    };
    return RunRender(options, std::cout, std::cerr, loadPlugin);
}
