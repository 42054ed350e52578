// A copy of the bundle whose effect page is broken: the editor's build fails
// on the main GUI file, and the error the module logs names the broken page.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

struct BrokenPage
{
    const char* name;
    // The page's text from the installed one.
    std::string (*rewrite)(const std::string& page);
    // What follows the main file's prefix in the error; the resources folder's
    // path stands for "{R}".
    const char* errorAfterPrefix;
};

std::string Unclosed(const std::string&) { return "<rootnode syntax_version=\"2\"><components>"; }

std::string OtherVersion(const std::string& page)
{
    std::string text = page;
    const std::string version = "syntax_version=\"2\"";
    if (const size_t at = text.find(version); at != std::string::npos)
        text.replace(at, version.size(), "syntax_version=\"3\"");
    return text;
}

std::string ReplaceResources(std::string text, const std::string& resources)
{
    if (const size_t at = text.find("{R}"); at != std::string::npos)
        text.replace(at, 3, resources);
    return text;
}

} // namespace

// The editor's GUI is built by the host's createView; the view is never
// attached, so nothing opens, and the error is read from the log the module
// writes into the test's data root (set up by a "log.conf" in the copy's
// resources, as a user would).
TEST(PlainHostEditorGuiFiles, ABrokenEffectPageFailsTheMainBuildWithAnErrorNamingThePage)
{
    ScopedDataRoot dataRoot;
    ASSERT_FALSE(dataRoot.Path().empty());
    const std::filesystem::path root(dataRoot.Path());
    const std::filesystem::path bundle = root / "bundle" / std::filesystem::path(BundlePath()).filename();
    std::error_code error;
    std::filesystem::create_directories(bundle.parent_path(), error);
    std::filesystem::copy(BundlePath(), bundle, std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << "the bundle was not copied: " << error.message();
    const std::filesystem::path resources = bundle / "Contents" / "Resources";
    const std::filesystem::path logFile = root / "module-log.txt";
    ASSERT_TRUE(WriteText(resources / "log.conf", "OutputFile " + logFile.string() + "\nExtendedFilename 0\n"));
    const std::filesystem::path page = resources / "gui_xml" / "effects" / "Reverb.xml";
    const std::string installed = ReadText(page);
    ASSERT_NE(installed.find("syntax_version=\"2\""), std::string::npos) << page;
    ASSERT_NE(ReadText(resources / "Kestrolyn One_gui.xml").find("filename=\"gui_xml/effects/Reverb.xml\""),
              std::string::npos)
        << "the main GUI file no longer reads the reverb page";

    PlainModule module((bundle / "Contents" / "x86_64-linux" / std::filesystem::path(ModulePath()).filename()).string());
    ASSERT_EQ(module.Error(), "");

    const BrokenPage pages[] = {
        {"a syntax error", Unclosed, "Failed to parse file: {R}gui_xml/effects/Reverb.xml"},
        {"another syntax version", OtherVersion,
         "The file has an incompatible syntax version.\n"
         "  Kestrolyn One_gui.xml uses version 2.\n"
         "  gui_xml/effects/Reverb.xml uses version 3.\n"},
    };
    const std::string prefix = "[XML] Error on parse file Kestrolyn One_gui.xml : ";
    for (const BrokenPage& broken : pages) {
        SCOPED_TRACE(broken.name);
        ASSERT_TRUE(WriteText(page, broken.rewrite(installed)));
        std::filesystem::remove(logFile, error);
        {
            std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
            ASSERT_NE(instance, nullptr);
            ASSERT_TRUE(instance->Initialize());
            IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
            if (view != nullptr)
                view->release();
            instance->Shut();
        }
        const std::string log = ReadText(logFile);
        const size_t at = log.rfind(prefix);
        ASSERT_NE(at, std::string::npos) << "the log holds no failed build of the main GUI file:\n" << log;
        const std::string expected = ReplaceResources(broken.errorAfterPrefix, (resources / "").string());
        EXPECT_EQ(log.substr(at + prefix.size(), expected.size()), expected) << log.substr(at);
    }
    EXPECT_TRUE(WriteText(page, installed));
}
