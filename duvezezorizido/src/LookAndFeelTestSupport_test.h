#pragma once

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/AColour.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <filesystem>
#include <string>
#include "TestPaths.h"

namespace Vellmar::DuveZezorizIdo::laftest {

// A resources folder of its own, searched first while the fixture lives,
// with the product's symbol font installed under the names of the editor's
// three font files; fresh font manager and colour table before and after.
class FontResources
{
public:
    FontResources() : previous(Resources::GetInstance().GetResourcesFolder())
    {
        Resources::GetInstance().AddNewResourcesPath(folder.path);
        for (const char* name : {"Inter-Regular.ttf", "fontawesome-webfont.ttf", "Vellmar.ttf"})
            InstallFont(name);
        AFont::DestroyInstance();
        AColour::DestroyInstance();
    }
    ~FontResources()
    {
        AFont::DestroyInstance();
        AColour::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(previous);
    }

    // Copies the product's symbol font to "fonts/" + name; returns its path.
    std::string InstallFont(const std::string& name) const
    {
        const std::string target = folder.MakeFolder("fonts") + "/" + name;
        std::filesystem::copy_file(std::string(KESTROLYN_SOURCE_DIR) + "/resources/fonts/Vellmar.ttf", target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    testsupport::TempFolder folder;

private:
    std::string previous;
};

} // namespace Vellmar::DuveZezorizIdo::laftest
