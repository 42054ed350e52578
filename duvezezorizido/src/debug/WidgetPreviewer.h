#pragma once

#include "basictools/xml/xml_tools.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class IPresetManager;
class SmartComponent;
class UIBuilder;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::Debug {

// The attribute text of one printed "predefined-style" element: its 18-
// character opening ("<predefined-style ") and its title dropped, and the
// first "/>".
std::string StripStyleElement(const std::string& styleText);

// Of the widget (the first child element of the preview's "components"),
// from its second attribute on: the first "x" becomes center-x="PW/2", the
// first "y" center-y="PH/2".
void CentreWidget(xml_tools::Node* components);

// Builds one component's XML text, with the predefined styles it uses, into
// a preview area with a fresh builder of the plug-in over its main GUI file,
// so that the widget gets the plug-in's constants, looks and images. Nothing
// is written to a file. The area shows the failure text of a preview that
// does not build. Must not outlive the area. Message thread.
class WidgetPreviewer
{
public:
    WidgetPreviewer(IPresetManager* presetManager, SmartComponent* previewArea);
    ~WidgetPreviewer();
    WidgetPreviewer(const WidgetPreviewer&) = delete;
    WidgetPreviewer& operator=(const WidgetPreviewer&) = delete;

    // Nothing for an empty component text; otherwise the area is emptied and
    // the preview built into it.
    void Preview(const std::string& componentText, const std::vector<std::string>& styleTexts,
                 const std::map<std::string, std::string>& variables);
    // The preview document's text. Throws CException (an undefined variable).
    std::string BuildPreviewXml(const std::string& componentText, const std::vector<std::string>& styleTexts,
                                const std::map<std::string, std::string>& variables) const;
    // The parsed preview document; null, with the failure shown in the area,
    // when it cannot be built or parsed.
    std::unique_ptr<xml_tools::XmlDocument> ParsePreviewXml(const std::string& componentText,
                                                            const std::vector<std::string>& styleTexts,
                                                            const std::map<std::string, std::string>& variables);
    // The attributes of the named style followed by those of its parents; a
    // chain that comes back to one of its styles stops there.
    static std::string CollectStyleAttributes(const std::string& name, const std::vector<std::string>& styleTexts);

    UIBuilder* GetBuilder() const { return builder.get(); }
    SmartComponent* GetPreviewArea() const { return previewArea; }

private:
    void ShowMessage(const std::string& text);

    std::string moduleName;
    IPresetManager* presetManager;
    std::unique_ptr<UIBuilder> builder;
    SmartComponent* previewArea;
};

} // namespace Vellmar::DuveZezorizIdo::Debug
