#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The place of an embedded web view ("webbrowser"): a white panel reading
// "Loading...". There is no web view on this platform; nothing is loaded and
// the URL signals "newurl" and "newurlfinished" are only offered to the
// wiring. Message thread.
class WebBrowser : public SmartComponent
{
public:
    explicit WebBrowser(const std::string& name);

    // Logs ("gui", 4) that no web view exists here, naming the runtime folder
    // looked for under the program-data folder and whether it is missing.
    static std::unique_ptr<WebBrowser> Create(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);
    // The runtime folder an embedded web view would load from.
    static std::string RuntimeFolder();

private:
    Signal<void(const std::string&)> mNewUrl;
    Signal<void(const std::string&)> mNewUrlFinished;
};

} // namespace Vellmar::DuveZezorizIdo
