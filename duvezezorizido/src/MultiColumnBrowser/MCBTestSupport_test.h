#pragma once

// What the multi-column browsers' tests share: data parameters, a builder
// that makes a test's own browser class and pointer events through a peer.
#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::mcbtest {

// Parameters by id: data texts, item indexes, and a journal "<id>:<text>" of
// every write that notifies.
struct DataParameters : DeclarativeUI::IParameterControllerGenerator
{
    struct Controller : DeclarativeUI::IParameterController
    {
        Controller(int32_t id, DataParameters& parameters) : id(id), parameters(parameters) {}
        float GetValue() const override { return 0.0f; }
        bool SetValue(float, bool) override { return true; }
        int32_t GetItemIndex() const override { return parameters.itemIndexes[id]; }
        const std::vector<std::string>& GetTextArray() const override { return items; }
        const char* GetData(size_t& size) const override
        {
            const std::string& bytes = parameters.data[id];
            size = bytes.size();
            return bytes.data();
        }
        std::string GetValueText() const override { return parameters.data[id]; }
        bool IsDataParameter() const override { return true; }
        int32_t GetDataSize() const override
        {
            const auto found = parameters.dataSizes.find(id);
            return found != parameters.dataSizes.end() ? found->second : 0;
        }
        bool SetData(const void* bytes, size_t size, bool update) override
        {
            std::string text(static_cast<const char*>(bytes), size);
            if (update)
                parameters.journal.push_back(std::to_string(id) + ":" + text);
            parameters.data[id] = std::move(text);
            return true;
        }
        int32_t id;
        DataParameters& parameters;
        std::vector<std::string> items;
    };

    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        return std::make_unique<Controller>(id, *this);
    }

    std::map<int32_t, std::string> data;
    std::map<int32_t, int32_t> dataSizes; // 0 when absent
    std::map<int32_t, int32_t> itemIndexes;
    std::vector<std::string> journal;
};

// A builder whose product widgets are the test's browsers, tag "test-browser".
template <typename Browser>
class BrowserBuilder : public UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    std::unique_ptr<SmartComponent> CreateProductWidget(const xml_tools::Node* node, const std::string& name) override
    {
        if (std::string(node->name(), node->name_size()) != "test-browser")
            return nullptr;
        return std::make_unique<Browser>(node, name, shared);
    }
};

// The components built into a 400 x 300 root bound to data parameters, the
// widgets told that the GUI is loaded; error holds the build's failure (the
// message of its CException, whose "(<source>:<line>)" is in thrownSource).
template <typename Browser>
struct BrowserDocument
{
    explicit BrowserDocument(const std::string& components)
        : document(xml_tools::CreateDocumentFromString(
              R"(<components x="0" y="0" w="400" h="300">)" + components + "</components>", false)),
          builder(nullptr, nullptr, &root, 0)
    {
        root.setBounds(0, 0, 400, 300);
        builder.shared.rootComponent = &root;
        builder.shared.parameterControllerGenerator = &generator;
        try {
            builder.BuildChildComponents(document->root, root, 0);
            guitest::InitBuiltWidgets(builder);
        } catch (const CException& failure) {
            error = testsupport::MessageOf(failure);
            thrownSource = testsupport::SourceOf(failure);
        }
    }

    SmartComponent root{"Root"};
    DataParameters generator;
    std::unique_ptr<xml_tools::XmlDocument> document;
    BrowserBuilder<Browser> builder;
    std::string error;
    std::string thrownSource;
};

// A mouse move (held false) or drag (held true) of the left button at a
// point of the peer's component, as the window system sends it; time is
// moved on by 50 ms.
inline void SendMouse(juce::ComponentPeer& peer, juce::Point<float> at, bool held, juce::int64& time)
{
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                          held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                          time += 50);
}

} // namespace Vellmar::DuveZezorizIdo::mcbtest
