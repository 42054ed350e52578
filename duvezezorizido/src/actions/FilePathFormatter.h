#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
class IParameterController;
class IParameterControllerGenerator;
} // namespace DeclarativeUI

// Splits a file path into the pieces labels show, sent through the text
// signals "FilePath", "FileNameWithExt", "FileName" and "ParentFolderName".
// The path is the data of a bound parameter, else it arrives through the
// slot "FormatFilePath". A bound formatter is its parameter's view: the
// parameter's controller calls it back on every change. Message thread.
class FilePathFormatter : public Signals, public Slots, public ISmartComponentListener, public IViewControlled
{
public:
    // The formatter of a "file-path-formatter" element. Throws CException
    // for a bad attribute value.
    static std::unique_ptr<FilePathFormatter> Create(const xml_tools::Node* node, const std::string& title,
                                                     DeclarativeUI::SShared& context);

    // Bound to the parameter when an id is given (its controller comes from
    // the generator); it must hold data, else CException "[FilePathFormatter]
    // Parameter <name> is not a data.". Unbound, it has the slot.
    FilePathFormatter(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                      std::optional<int32_t> parameterId);
    ~FilePathFormatter() override;

    // "empty-path-file-name", "empty-path-parent-folder-name" and
    // "check-if-path-exists"; an absent attribute keeps the current value.
    void ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& context);

    // Emits the four pieces of the UTF-8 path ("\" written as "/"); with the
    // existence check on, a path that does not exist counts as empty.
    void Format(const std::string& path);
    // Format of a parameter's data bytes taken as UTF-8 (none: empty).
    void FormatData(const char* data, size_t size);
    // A bound formatter formats its parameter's data once the GUI is loaded
    // and whenever the parameter changes.
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t parameterId) override;
    std::optional<int32_t> GetBoundParameterId() const { return boundParameterId; }

    const std::string& GetEmptyFileName() const { return emptyFileName; }
    const std::string& GetEmptyParentFolderName() const { return emptyParentFolderName; }
    bool GetCheckIfPathExists() const { return checkIfPathExists; }

private:
    void FormatBoundParameter();

    std::optional<int32_t> boundParameterId;
    std::string emptyFileName;
    std::string emptyParentFolderName;
    bool checkIfPathExists = true;
    Signal<void(const std::string&)> filePathSignal;
    Signal<void(const std::string&)> fileNameWithExtSignal;
    Signal<void(const std::string&)> fileNameSignal;
    Signal<void(const std::string&)> parentFolderNameSignal;
};

} // namespace Vellmar::DuveZezorizIdo
