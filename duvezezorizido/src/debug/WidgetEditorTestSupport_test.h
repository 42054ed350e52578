#pragma once

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "basictools/resources/Resources.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo::debugtest {

// A preset manager whose main builder is a plain builder the test fills,
// and whose new builders are plain builders too (counted).
class PreviewPresetManager : public IPresetManager
{
public:
    UIBuilder* GetMainUIBuilder() const override { return &main; }
    std::unique_ptr<UIBuilder> CreateUIBuilder(int slot, void*, SmartComponent* root) override
    {
        ++createdBuilders;
        return std::make_unique<UIBuilder>(this, nullptr, root, slot);
    }

    SmartComponent mainRoot{"Main Root"};
    mutable UIBuilder main{nullptr, nullptr, &mainRoot, 0};
    int createdBuilders = 0;
};

// A resources folder of its own for the widget editor: the plug-in's main
// GUI file ("<module>_gui.xml"), the editor's own GUI file and its template
// folder are written into it by the test.
class WidgetEditorResources
{
public:
    // The main GUI file with the given components (and styles).
    std::string WriteMainGui(const std::string& components, const std::string& styles = {}) const
    {
        return Write(MainGuiName(), "<rootnode syntax_version=\"2\"><predefined-styles>" + styles
                                        + "</predefined-styles><components>" + components
                                        + "</components></rootnode>");
    }
    std::string Write(const std::string& relativePath, const std::string& text) const
    {
        return resources.folder.MakeFile(relativePath, text);
    }
    static std::string MainGuiName() { return Resources::GetInstance().GetProductName() + "_gui.xml"; }
    std::string Path(const std::string& relativePath) const { return resources.folder.path + "/" + relativePath; }

    guitest::ResourcesFolder resources;
};

} // namespace Vellmar::DuveZezorizIdo::debugtest
