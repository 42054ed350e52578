/*
 * Turns one path into four texts and sends each through its own signal. The path comes in either
 * from a bound data parameter or from a slot, a choice the constructor makes once; both ways end
 * in Format. Create builds the object first and reads the attributes afterwards, so the fallback
 * names and the existence check are in place before it hands the formatter out.
 */
#include "duvezezorizido/src/actions/FilePathFormatter.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"

#include <boost/filesystem.hpp>

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {

std::string WithForwardSlashes(std::string text)
{
    // Used on input so that a stored Windows path splits on every system, and on output because a
    // path's string form has backslashes on Windows.
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

} // namespace

std::unique_ptr<FilePathFormatter> FilePathFormatter::Create(const xml_tools::Node* node, const std::string& title,
                                                             DeclarativeUI::SShared& context)
{
    // The builder's parameter reader decides what an unknown name means.
    std::optional<int32_t> parameterId;
    if (xml_tools::FindAttribute(node, "param") != nullptr) {
        const ParametersAttributes parameters(node, title, context, "param");
        // The id -1 means no parameter was found; leaving the optional empty makes the formatter
        // listen to its slot instead.
        if (parameters.paramId != -1)
            parameterId = parameters.paramId;
    }
    // The base class gets an empty id list, so the constructor's own InitParameterControllers call
    // creates the one controller.
    auto formatter = std::make_unique<FilePathFormatter>(
        title, parameterId ? context.parameterControllerGenerator : nullptr, parameterId);
    formatter->ReadAttributes(node, context);
    return formatter;
}

FilePathFormatter::FilePathFormatter(const std::string& title,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     std::optional<int32_t> parameterId)
    : ISmartComponentListener(title),
      IViewControlled(generator, std::vector<int32_t>{}, nullptr),
      boundParameterId(parameterId)
{
    RegisterSignal("FilePath", &filePathSignal);
    RegisterSignal("FileNameWithExt", &fileNameWithExtSignal);
    RegisterSignal("FileName", &fileNameSignal);
    RegisterSignal("ParentFolderName", &parentFolderNameSignal);
    if (boundParameterId) {
        if (generator != nullptr)
            InitParameterControllers({*boundParameterId});
        // With no generator the entry list stays empty, the controller is null, and the exception
        // below names the parameter by its id.
        const DeclarativeUI::IParameterController* controller =
            IViewControlled::entries.empty() ? nullptr : IViewControlled::entries.front().controller.get();
        if (controller == nullptr || !controller->IsDataParameter())
            THROW_CEXCEPTION("[FilePathFormatter] Parameter "
                             + (controller ? controller->GetName() : std::to_string(*boundParameterId))
                             + " is not a data.");
    } else {
        RegisterSlot<void(const std::string&)>("FormatFilePath", [this](const std::string& path) { Format(path); });
    }
}

FilePathFormatter::~FilePathFormatter() = default;

void FilePathFormatter::onAllGUILoaded()
{
    if (boundParameterId)
        FormatBoundParameter();
}

void FilePathFormatter::UpdateViewFromModel(int32_t parameterId)
{
    if (boundParameterId && parameterId == *boundParameterId)
        FormatBoundParameter();
}

void FilePathFormatter::FormatBoundParameter()
{
    size_t size = 0;
    const char* data = GetParameterControllerAt(0).GetData(size);
    // A parameter without data is passed as null, which FormatData turns into the empty path, so
    // the labels get their fallback texts.
    FormatData(size > 0 ? data : nullptr, size);
}

void FilePathFormatter::ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& context)
{
    if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, "empty-path-file-name"))
        emptyFileName = context.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, "empty-path-parent-folder-name"))
        emptyParentFolderName = context.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    if (xml_tools::FindAttribute(node, "check-if-path-exists") != nullptr)
        checkIfPathExists =
            DeclarativeUI::GetBoolAttributeWithConstant(node, "check-if-path-exists", context.numericConstants);
}

void FilePathFormatter::Format(const std::string& text)
{
    namespace fs = boost::filesystem;
    // "\" separates folders in the paths the product stores, as "/" does here.
    fs::path path(WithForwardSlashes(text));
    if (checkIfPathExists) {
        // The overload taking an error code reports a failed lookup as a file type instead of
        // throwing, so an unreadable location ends up as an empty path too.
        boost::system::error_code error;
        const fs::file_type type = fs::status(path, error).type();
        if (type == fs::file_not_found || type == fs::status_error)
            path.clear();
    }
    filePathSignal(WithForwardSlashes(path.string()));

    const fs::path name = path.filename();
    // An empty path has no file name, so both name signals send the same fallback. Otherwise stem
    // drops just the last extension: "Kit.tar.gz" gives "Kit.tar".
    fileNameWithExtSignal(name.empty() ? emptyFileName : WithForwardSlashes(name.string()));
    fileNameSignal(name.empty() ? emptyFileName : WithForwardSlashes(name.stem().string()));

    const fs::path parent = path.parent_path();
    // The fallback is for a path with no parent at all, such as "Kick.wav". For "/Kick.wav" the
    // parent is the root, whose own file name is "/", and that is what gets sent.
    parentFolderNameSignal(parent.empty() ? emptyParentFolderName : WithForwardSlashes(parent.filename().string()));
}

void FilePathFormatter::FormatData(const char* data, size_t size)
{
    // The explicit size matters: the bytes need no terminating zero.
    Format(data != nullptr ? std::string(data, size) : std::string());
}

} // namespace Vellmar::DuveZezorizIdo
