#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <cctype>
#include <exception>
#include <string>

namespace Vellmar::DuveZezorizIdo::guitest {

// Counts the repaint requests of the component it is installed on.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter(int& count) : count(count) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return ++count, true; }
    bool invalidate(const juce::Rectangle<int>&) override { return ++count, true; }
    void releaseResources() override {}
    int& count;
};

// The GUI XML text with positions given to the elements that lack them:
// every titled element 10 x 10 at the origin, every "components" element the
// size of its parent. Tests then write only what they are about.
inline std::string Placed(const std::string& xml)
{
    // A scan, not a regular expression: an attribute of 100,000 tokens would
    // take std::regex's recursion past the stack.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto isTagNameChar = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '@' || c == '_' || c == '-';
    };
    const size_t n = xml.size();
    std::string placed;
    placed.reserve(n);
    size_t position = 0;
    while (position < n) {
        const size_t open = xml.find('<', position);
        if (open == std::string::npos) {
            placed.append(xml, position, std::string::npos);
            break;
        }
        placed.append(xml, position, open - position);
        // <name, then attributes name="value" each after white space, then
        // white space, an optional "/" and ">"; anything else is copied as it is.
        size_t p = open + 1;
        while (p < n && isTagNameChar(xml[p]))
            ++p;
        const std::string tag = xml.substr(open + 1, p - open - 1);
        const size_t attributesBegin = p;
        while (!tag.empty()) {
            size_t q = p;
            while (q < n && isSpace(xml[q]))
                ++q;
            const size_t nameBegin = q;
            while (q < n && !isSpace(xml[q]) && xml[q] != '=' && xml[q] != '/' && xml[q] != '>')
                ++q;
            if (nameBegin == p || q == nameBegin || q + 1 >= n || xml[q] != '=' || xml[q + 1] != '"')
                break;
            const size_t close = xml.find('"', q + 2);
            if (close == std::string::npos)
                break;
            p = close + 1;
        }
        std::string attributes = xml.substr(attributesBegin, p - attributesBegin);
        size_t q = p;
        while (q < n && isSpace(xml[q]))
            ++q;
        const bool selfClosing = q < n && xml[q] == '/';
        if (selfClosing)
            ++q;
        if (tag.empty() || q >= n || xml[q] != '>') {
            placed += '<';
            position = open + 1;
            continue;
        }
        if (attributes.find(" x=") == std::string::npos) {
            if (tag == "components")
                attributes += R"( x="0" y="0" w="PW" h="PH")";
            else if (attributes.find("title=") != std::string::npos)
                attributes += R"( x="0" y="0" w="10" h="10")";
        }
        placed += "<" + tag + attributes + (selfClosing ? "/" : "") + ">";
        position = q + 1;
    }
    return placed;
}

// The shared "MessagePopup" with its required children, hidden, for widgets
// that need the editor's message popup (the filled lists among them).
inline const std::string kMessagePopup =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200" hide="1">)"
    R"(<label title="MessagePopup Title" x="10" y="5" w="280" h="20"/>)"
    R"(<label title="MessagePopup Message" x="10" y="30" w="280" h="60"/>)"
    R"(<ibutton title="MessagePopup Buttons 1" x="160" y="160" w="60" h="24"/>)"
    R"(<ibutton title="MessagePopup Buttons 2" x="230" y="160" w="60" h="24"/>)"
    "</message-popup>";

// The shared "MessagePopup" and "TextInputPopup" with their required
// children, hidden, for widgets that ask questions or names.
inline const std::string kMessageAndTextInputPopups =
    kMessagePopup +
    R"(<textinputpopup title="TextInputPopup" x="50" y="50" w="300" h="160" hide="1">)"
    R"(<label title="TextInputPopup Title" x="10" y="5" w="280" h="20"/>)"
    R"(<label title="TextInputPopup Message" x="10" y="30" w="280" h="30"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="10" y="70" w="280" h="24" editable="1"/>)"
    R"(<ibutton title="TextInputPopup Buttons 1" x="160" y="120" w="60" h="24"/>)"
    R"(<ibutton title="TextInputPopup Buttons 2" x="230" y="120" w="60" h="24"/>)"
    "</textinputpopup>";

// The layout constants a widget's bounds may name, all 0, as before a build
// gives them their values.
inline void ZeroLayoutConstants(DeclarativeUI::SShared& shared)
{
    for (const char* name : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        shared.numericConstants[name] = 0.0;
}

// Reads the widget's common attributes from the node as the builder does; the
// message of the CException it threw without its source (the source into
// *source when given), "other: ..." for another exception, empty when none.
inline std::string ReadAttributesError(const xml_tools::Node* node, SmartComponent& widget,
                                       DeclarativeUI::SShared& shared, std::string* source = nullptr)
{
    try {
        SmartComponent::GetSmartComponentAttribute(node, widget, shared);
    } catch (const CException& error) {
        const std::string text = error.what();
        if (source != nullptr)
            *source = text.substr(text.rfind('('));
        return text.substr(0, text.rfind('('));
    } catch (const std::exception& error) {
        return std::string("other: ") + error.what();
    }
    return {};
}

// A resources folder of its own, searched first while the fixture lives.
class ResourcesFolder
{
public:
    ResourcesFolder() : previous(Resources::GetInstance().GetResourcesFolder())
    {
        Resources::GetInstance().AddNewResourcesPath(folder.path);
    }
    ~ResourcesFolder() { Resources::GetInstance().SetResourcesFolder(previous); }
    ResourcesFolder(const ResourcesFolder&) = delete;
    ResourcesFolder& operator=(const ResourcesFolder&) = delete;

    testsupport::TempFolder folder;

private:
    std::string previous;
};

// The pass that follows a whole build: every built widget is told the GUI is loaded.
inline void InitBuiltWidgets(UIBuilder& builder)
{
    for (const auto& [name, widget] : builder.shared.components)
        if (widget)
            widget->InitAfterAllGUILoaded();
}

// Builds the node's children into root and runs that pass; the message of the
// CException thrown, without its source, empty when none.
inline std::string BuildAndInit(UIBuilder& builder, const xml_tools::Node* node, SmartComponent& root)
{
    try {
        builder.BuildChildComponents(node, root, 0);
        InitBuiltWidgets(builder);
    } catch (const CException& error) {
        return testsupport::MessageOf(error);
    }
    return {};
}

// Components built into a 400 x 300 root as the builder does; Init then runs
// the pass that follows a whole build.
struct Tree
{
    explicit Tree(const std::string& components, IPresetManager* presetManager = nullptr, int slot = 0)
        : document(xml_tools::CreateDocumentFromString(guitest::Placed("<components>" + components + "</components>"),
                                                       false)),
          builder(presetManager, nullptr, &root, slot)
    {
        root.setBounds(0, 0, 400, 300);
        builder.shared.rootComponent = &root;
    }

    // The message of the CException the build (or Init) threw, without its
    // source (kept in thrownSource as "(source:line)"), or the text of another
    // standard exception; empty when none.
    std::string Build(bool init = true)
    {
        try {
            builder.BuildChildComponents(document->root, root, 0);
            if (init)
                Init();
        } catch (const CException& error) {
            thrownSource = testsupport::SourceOf(error);
            return testsupport::MessageOf(error);
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }
    void Init() { InitBuiltWidgets(builder); }
    // Puts the root on the desktop, so that widgets show and take the focus.
    // The real pointer is parked off the test windows first: a window shown
    // under it gets the window system's own pointer events, which mix with a
    // test's synthetic ones (an earlier test may have left it anywhere).
    void Show()
    {
        juce::Desktop::setMousePosition({1270, 1010});
        root.addToDesktop(0);
        root.setVisible(true);
    }
    SmartComponent& Widget(const std::string& name) { return *builder.shared.components.at(name); }
    template <typename T>
    T& As(const std::string& name)
    {
        return dynamic_cast<T&>(Widget(name));
    }

    SmartComponent root{"Root"};
    std::unique_ptr<xml_tools::XmlDocument> document;
    UIBuilder builder;
    std::string thrownSource;
};

} // namespace Vellmar::DuveZezorizIdo::guitest
