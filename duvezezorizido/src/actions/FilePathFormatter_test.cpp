/*
 * Checks the path formatter both ways it can be fed. The Formatter helper builds an unbound one
 * from XML text, records what each signal last sent and drives it through its slot. PathParameters
 * stands in for the parameter system, so the last test can build a bound formatter, change the
 * data under it and trigger the two callbacks by hand. Paths that need not exist on disk are used
 * with the existence check turned off.
 */
#include "duvezezorizido/src/actions/FilePathFormatter.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A formatter read from an element, with the last text of each signal.
struct Formatter
{
    explicit Formatter(const std::string& attributes)
        : document(xml_tools::CreateDocumentFromString("<file-path-formatter title=\"f\" " + attributes + "/>",
                                                       false)),
          formatter(FilePathFormatter::Create(document->root, "f", context))
    {
        // The order of these names fixes the order of the texts in received, and so in every
        // Pieces value the tests compare with.
        const char* names[] = {"FilePath", "FileNameWithExt", "FileName", "ParentFolderName"};
        // The connected lambdas keep this pointer, so a Formatter has to stay where it was built.
        for (size_t index = 0; index < 4; ++index)
            formatter->GetSignalAs<void(const std::string&)>(names[index])->connect(
                [this, index](const std::string& text) { received[index] = text; });
    }
    std::array<std::string, 4> FormatThroughSlot(const std::string& path)
    {
        // The marker exposes a signal that did not fire; otherwise the text of an earlier call
        // would still be there and could pass for a new one.
        received.fill("not sent");
        (*formatter->GetSlotAs<void(const std::string&)>("FormatFilePath"))(path);
        return received;
    }

    // Declaration order is also the order of construction: Create needs the context and the parsed
    // document, so both come before the formatter, and they outlive it on destruction.
    DeclarativeUI::SShared context;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<FilePathFormatter> formatter;
    std::array<std::string, 4> received;
};

using Pieces = std::array<std::string, 4>;

TEST(FilePathFormatter, SplitsPathsIntoTheirPieces)
{
    // The raw strings carry the delimiter x because the text itself contains a closing bracket
    // followed by a quote, which would end a plain raw string early.
    Formatter formatter(R"x(check-if-path-exists="false" empty-path-file-name="(none)")x"
                        R"x( empty-path-parent-folder-name="(top)")x");
    // Each row pairs an input with its path, full file name, name without extension and parent
    // folder. The two fallbacks differ, so a row shows which one was sent: "Deep.preset" has a
    // name but no parent and gets just "(top)".
    const struct
    {
        const char* path;
        Pieces pieces;
    } rows[] = {
        {R"(C:\Presets\Bass\Deep.preset)", {"C:/Presets/Bass/Deep.preset", "Deep.preset", "Deep", "Bass"}},
        {"/presets/Bass/Deep.preset", {"/presets/Bass/Deep.preset", "Deep.preset", "Deep", "Bass"}},
        {"", {"", "(none)", "(none)", "(top)"}},
        {"Deep.preset", {"Deep.preset", "Deep.preset", "Deep", "(top)"}},
        // A trailing separator leaves the file name ".".
        {"C:/Presets/", {"C:/Presets/", ".", ".", "Presets"}},
        {"/archive.tar.gz", {"/archive.tar.gz", "archive.tar.gz", "archive.tar", "/"}},
    };
    for (const auto& row : rows) {
        // Adds the input path to a failure message, since all rows share one expectation.
        SCOPED_TRACE(row.path);
        EXPECT_EQ(formatter.FormatThroughSlot(row.path), row.pieces);
    }
}

TEST(FilePathFormatter, APathThatDoesNotExistIsFormattedAsAnEmptyOne)
{
    // This test leaves the existence check at its default, so it needs a real file to compare with
    // a missing one.
    testsupport::TempFolder folder;
    const std::string file = folder.MakeFile("Bass/Deep.preset");
    Formatter formatter(R"(empty-path-file-name="-" empty-path-parent-folder-name="~")");
    EXPECT_TRUE(formatter.formatter->GetCheckIfPathExists());
    EXPECT_EQ(formatter.FormatThroughSlot(file), (Pieces{file, "Deep.preset", "Deep", "Bass"}));
    // The missing file sits in a folder that does exist, yet the parent name falls back as well:
    // the whole path is cleared, not just its last part.
    EXPECT_EQ(formatter.FormatThroughSlot(folder / "Bass/Missing.preset"), (Pieces{"", "-", "-", "~"}));
}

TEST(FilePathFormatter, AttributesKeepTheirDefaultsWhenAbsent)
{
    Formatter plain("");
    EXPECT_EQ(plain.formatter->GetEmptyFileName(), "");
    EXPECT_EQ(plain.formatter->GetEmptyParentFolderName(), "");
    EXPECT_TRUE(plain.formatter->GetCheckIfPathExists());

    // ReadAttributes looks at attributes alone, so the element may have any name. The constant 0.0
    // stands for false.
    auto document = xml_tools::CreateDocumentFromString(R"(<f check-if-path-exists="${CHECK}"/>)", false);
    DeclarativeUI::SShared context;
    context.numericConstants["CHECK"] = 0.0;
    // This second read works on a formatter that already holds the default true, which shows that
    // a present attribute replaces the current value.
    plain.formatter->ReadAttributes(document->root, context);
    EXPECT_FALSE(plain.formatter->GetCheckIfPathExists());

    // Building the whole Formatter inside the lambda lets the refusal come out of its constructor,
    // through Create.
    EXPECT_FALSE(testsupport::ThrownMessage([] { Formatter bad(R"(check-if-path-exists="maybe")"); }).empty());
}

// The data parameter "Sample" (id 3) and the number parameter "Level" (id 4).
struct PathParameters : DeclarativeUI::IParameterControllerGenerator
{
    struct Controller : DeclarativeUI::IParameterController
    {
        Controller(const PathParameters& owner, int32_t id) : owner(owner), id(id) {}
        const std::vector<std::string>& GetTextArray() const override { return noItems; }
        // Id 3 is the data parameter and any other id counts as the number parameter, matching
        // IsDataParameter below.
        const std::string& GetName() const override { return id == 3 ? sample : level; }
        bool IsDataParameter() const override { return id == 3; }
        // Hands out the owner's string without copying it, so a test changes the parameter's
        // content simply by assigning to data. The pointer holds until the next such change.
        const char* GetData(size_t& size) const override
        {
            size = owner.data.size();
            return owner.data.data();
        }
        float GetValue() const override { return 0.0; }
        bool SetValue(float /*value*/, bool /*update*/) override { return true; }
        // A reference, so the PathParameters object has to outlive each controller it creates.
        const PathParameters& owner;
        int32_t id;
        // These are members because the getters return references, which must not point at
        // temporaries.
        const std::vector<std::string> noItems;
        const std::string sample = "Sample";
        const std::string level = "Level";
    };
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent* /*component*/, IViewControlled* /*view*/) override
    {
        return std::make_unique<Controller>(*this, id);
    }
    std::string data;
};

TEST(FilePathFormatter, ABoundFormatterFollowsItsDataParameter)
{
    // Declared ahead of the formatter and therefore destroyed after it, as the formatter's
    // controller refers back to this object.
    PathParameters parameters;
    DeclarativeUI::SShared context;
    context.parameterControllerGenerator = &parameters;
    context.getParamId = [](const std::string&, const std::string& name, bool&) -> uint32_t {
        // The all-ones value for an unknown name becomes -1 as a signed id, the value Create tests
        // for.
        return name == "Sample" ? 3u : name == "Level" ? 4u : 0xFFFFFFFFu;
    };
    auto document = xml_tools::CreateDocumentFromString(
        R"(<file-path-formatter title="f" param="Sample" check-if-path-exists="0"/>)", false);
    std::unique_ptr<FilePathFormatter> formatter = FilePathFormatter::Create(document->root, "f", context);
    DeclarativeUI::SignalSlotEntry entry;
    // A bound formatter registers no slot, so its path can come from the parameter alone.
    EXPECT_FALSE(formatter->GetSlot("FormatFilePath", entry));
    std::string fileName = "not sent";
    formatter->GetSignalAs<void(const std::string&)>("FileName")->connect(
        [&](const std::string& text) { fileName = text; });

    // The data is filled in after creation; nothing reaches the signal until the GUI-loaded
    // callback asks for it.
    parameters.data = "/samples/Kick.wav";
    formatter->onAllGUILoaded();
    EXPECT_EQ(fileName, "Kick");
    parameters.data = "/samples/Snare.wav";
    // Assigning the data notifies nobody here, so the test plays the controller's part and passes
    // the bound id; another id would be ignored.
    formatter->UpdateViewFromModel(3);
    EXPECT_EQ(fileName, "Snare");

    // "Level" resolves to a valid id, so the refusal comes from the constructor's data check, with
    // the name taken from the controller.
    auto number = xml_tools::CreateDocumentFromString(R"(<file-path-formatter title="g" param="Level"/>)", false);
    EXPECT_EQ(testsupport::ThrownMessage([&] { FilePathFormatter::Create(number->root, "g", context); }),
              "[FilePathFormatter] Parameter Level is not a data.");

    // An unknown name is the parameter reader's: refused in a strict build,
    // else no parameter, and the formatter listens to its slot.
    auto unknown = xml_tools::CreateDocumentFromString(R"(<file-path-formatter title="h" param="Nope"/>)", false);
    context.strictParameters = true;
    EXPECT_EQ(testsupport::ThrownMessage([&] { FilePathFormatter::Create(unknown->root, "h", context); }),
              "Param id not found Nope");
    // The same document now builds: the unresolved name counts as no parameter, and the slot
    // appears.
    context.strictParameters = false;
    std::unique_ptr<FilePathFormatter> unbound = FilePathFormatter::Create(unknown->root, "h", context);
    EXPECT_TRUE(unbound->GetSlot("FormatFilePath", entry));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
