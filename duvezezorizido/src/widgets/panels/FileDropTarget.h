#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <regex>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class OpenGLRenderedSmartComponent;

// What a drop target accepts and how it looks while a drag is over it.
struct FileDropTargetAttributes
{
    bool acceptFile = true;
    bool acceptFolder = false;
    bool acceptMultiple = false;
    bool useBgColour = false;
    bool useOpenGLOverlay = false;
    // Matched over a regular file's whole path, case-insensitive.
    std::regex pattern;
    bool hasPattern = false;
    uint32_t dragColour = 0x00000000u;
    std::string dragText;

    // "*" any run, "?" one character, ";" between alternatives; the other
    // regular-expression characters stand for themselves.
    static std::string WildcardToRegex(const std::string& wildcard);
    // Compiles the wildcard or the regex (not both: CException "filedroptarget:
    // pattern and regex are mutually exclusive."); a bad one throws "Bad
    // wildcard in filedroptarget: "<text>" : <error>" (or "Bad regex ...").
    void SetPattern(const std::string& wildcard, const std::string& regex);
};

// An area onto which files and folders are dropped from the file manager
// ("filedroptarget"). It filters the paths, takes the drag colour and text
// (or shows an overlay) while an acceptable drag is over it, and reports
// each dropped path: "FileDropped"(path), "FileDroppedCoords"(path, x, y)
// per item, then "FileDroppedVoid"() and "MultipleFilesDropped"(paths joined
// with ";") per drop. Paths are full and UTF-8. Message thread.
class FileDropTarget : public SmartComponentOver, public FileDropTargetAttributes, public juce::FileDragAndDropTarget
{
public:
    FileDropTarget(const std::string& name, FileDropTargetAttributes attributes);
    ~FileDropTarget() override;

    // Throws the attribute errors above and the readers' CException.
    static std::unique_ptr<FileDropTarget> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // "filedroptarget": the component's table plus the target's attributes.
    const AttributesDescription& DescribeAttributes() const override;

    // Keeps the colour and text a drag replaces; makes the overlay.
    void UpdateAfterChildrenLoading() override;

    // ---- juce::FileDragAndDropTarget
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // Whether one path passes the type and pattern tests.
    bool AcceptsPath(const std::string& path) const;
    OpenGLRenderedSmartComponent* GetOverlay() const { return overlay; }

private:
    void SetDragColour(uint32_t argb);

    uint32_t savedColour = 0;
    std::string savedText;
    OpenGLRenderedSmartComponent* overlay = nullptr; // owned as a smart child

    Signal<void(const std::string&)> fileDropped;
    Signal<void(const std::string&, int, int)> fileDroppedCoords;
    Signal<void()> fileDroppedVoid;
    Signal<void(const std::string&)> multipleFilesDropped;
};

} // namespace Vellmar::DuveZezorizIdo
