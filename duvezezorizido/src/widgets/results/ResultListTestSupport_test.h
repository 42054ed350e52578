#pragma once

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/widgets/results/ResultList.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::resultlisttest {

// Every required style attribute of a result list or header.
inline const char* const kStyle =
    R"(title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030" font="&lt;Sans-Serif&gt;" )"
    R"(fontsize-title="14" fontsize="12" scrollbar-width="5" row-height="20" bg-hover-color="#FF404040" )"
    R"(bg-active-color="#FF0000FF" text-hover-color="#FFFFFF00" text-active-color="#FFFFFFFF" )"
    R"(text-color-grey="#FF808080")";

// Reads the style of an element with the attributes; the message of what
// the reader threw, else empty.
struct StyleRead
{
    explicit StyleRead(const std::string& attributes, const std::string& styles = {})
        : document(xml_tools::CreateDocumentFromString("<resultlist " + attributes + "/>", false)),
          builder(nullptr, nullptr, &root, 0)
    {
        if (!styles.empty()) {
            styleDocument = xml_tools::CreateDocumentFromString(styles, false);
            builder.shared.predefinedStyles["listStyle"] = styleDocument->root;
        }
        try {
            style = ResultList::GetResultListAttribute(document->root, "Results", builder.shared);
        } catch (const CException& thrown) {
            error = testsupport::MessageOf(thrown);
        }
    }

    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<xml_tools::XmlDocument> styleDocument;
    SmartComponent root{"Root"};
    UIBuilder builder;
    ResultListAttribute style;
    std::string error;
};

// A mouse event of the main source at (x, y) of the component, at the time.
inline juce::MouseEvent EventAt(juce::Component& component, int x, int y, int64_t timeMs,
                                juce::ModifierKeys mods = {}, juce::Point<int> down = {-1, -1})
{
    const juce::Point<float> at(static_cast<float>(x), static_cast<float>(y));
    const juce::Point<float> pressed = down.x < 0 ? at : down.toFloat();
    const juce::Time time(timeMs);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, time, pressed, time, 1, false);
}

} // namespace Vellmar::DuveZezorizIdo::resultlisttest
