/*
 * Sets up a browser widget with a white background, a "Loading..." text and the signals newurl and
 * newurlfinished, and logs a message when the webview2 folder cannot be found.
 */
#include "duvezezorizido/src/widgets/status/WebBrowser.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

WebBrowser::WebBrowser(const std::string& name) : SmartComponent(name)
{
    SetBackgroundColour(0xffffffffu);
    SetText("Loading...");
    RegisterSignal("newurl", &mNewUrl);
    RegisterSignal("newurlfinished", &mNewUrlFinished);
}

std::string WebBrowser::RuntimeFolder()
{
    return Resources::GetInstance().GetProgramDataFolder() + "/Vellmar/Shared/x64/webview2";
}

std::unique_ptr<WebBrowser> WebBrowser::Create(const xml_tools::Node*, const std::string& name,
                                               DeclarativeUI::SShared&)
{
    const std::string folder = RuntimeFolder();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    // A failed lookup and an absent folder are only logged, and the widget is built either way.
    // The error_code overload reports a file system error without throwing.
    if (error || !std::filesystem::exists(status))
        CLog::Log("gui", 4, "[WebBrowser] unable to find webview2 folder in ProgramData folder: ", folder);
    return std::make_unique<WebBrowser>(name);
}

} // namespace Vellmar::DuveZezorizIdo
