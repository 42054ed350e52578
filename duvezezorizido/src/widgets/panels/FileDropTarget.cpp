/*
 * Builds a drop area from XML and reacts to files dragged over it. A shared attribute table maps
 * XML attributes to the fields of FileDropTargetAttributes, and Create runs that table over a
 * freshly made target. UpdateAfterChildrenLoading must then run before the first drag, because it
 * records the colour and text that fileDragExit puts back and makes the optional overlay. During a
 * drag, isInterestedInFileDrag filters the paths, fileDragEnter and fileDragExit switch the look,
 * and filesDropped restores the look and then fires the signals.
 */
#include "duvezezorizido/src/widgets/panels/FileDropTarget.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"

#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {
// Goes into the exceptions as their source. The tests compare this exact text, so it stays as it
// is even though it has no "panels" folder in it.
constexpr const char* kFileDropTargetSource = "duvezezorizido/src/widgets/FileDropTarget";

// Both casts are static and nothing is checked at run time, so the table built below may be
// applied to a FileDropTarget and to no other kind of holder.
FileDropTarget& DropTargetOf(AttributesHolder& holder)
{
    return static_cast<FileDropTarget&>(static_cast<SmartComponent&>(holder));
}

// One member pointer serves the getter, the setter and the XML reader, so the three cannot drift
// to different fields. The XML lambda keeps the bare name pointer, not a copy of the text, so name
// must outlive the table; string literals do.
void DeclareDropTargetFlag(AttributesDescription& description, const char* name, bool defaultValue,
                           bool FileDropTargetAttributes::*field)
{
    DeclareWidgetAttribute(
        description, name,
        WidgetAttributeEntry<FileDropTarget>(
            kAttributeBool, AttributeValue(defaultValue),
            [field](const FileDropTarget& target) { return AttributeValue(target.*field); },
            [field](FileDropTarget& target, const AttributeValue& value) { target.*field = static_cast<bool>(value); }),
        XmlForm::kConstantBool, AttributeValue(defaultValue),
        [name, defaultValue, field](AttributesHolder& holder, XmlAttributeReader& read) {
            DropTargetOf(holder).*field = read.ConstantBool(name, defaultValue);
        });
}

AttributesDescription BuildDropTargetDescription(const FileDropTarget& any)
{
    AttributesDescription description = WidgetDescription(any, "filedroptarget");
    // The defaults given here repeat the initial values in FileDropTargetAttributes. Change both
    // together, or a target built in code and one read from XML will start out different.
    DeclareDropTargetFlag(description, "accept-file", true, &FileDropTargetAttributes::acceptFile);
    DeclareDropTargetFlag(description, "accept-folder", false, &FileDropTargetAttributes::acceptFolder);
    DeclareDropTargetFlag(description, "accept-multiple", false, &FileDropTargetAttributes::acceptMultiple);
    DeclareDropTargetFlag(description, "use-bg-color", false, &FileDropTargetAttributes::useBgColour);
    DeclareDropTargetFlag(description, "use-opengl-overlay", false, &FileDropTargetAttributes::useOpenGLOverlay);
    // One step reads both "wildcard" and "regex", since SetPattern has to see the two texts
    // together to reject an element that gives both.
    description.AddXmlStep(WidgetNamedStep("pattern", [](AttributesHolder& holder, XmlAttributeReader& read) {
        DropTargetOf(holder).SetPattern(read.Text("wildcard"), read.Text("regex"));
    }));
    DeclareWidgetAttribute(
        description, "fg-color-drag",
        WidgetAttributeEntry<FileDropTarget>(
            kAttributeColour, AttributeValue(juce::Colour(0x00000000u)),
            [](const FileDropTarget& target) { return AttributeValue(juce::Colour(target.dragColour)); },
            [](FileDropTarget& target, const AttributeValue& value) {
                target.dragColour = static_cast<juce::Colour>(value).getARGB();
            }),
        XmlForm::kText, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
            FileDropTarget& target = DropTargetOf(holder);
            // The colour already held is passed as the default, so the fallback is the target's
            // own value and not a second constant kept here.
            target.dragColour = AColour::ReadColourAttributeOrDefault("fg-color-drag", read.node, read.style,
                                                                     juce::Colour(target.dragColour), read.shared)
                                    .getARGB();
        });
    DeclareWidgetAttribute(
        description, "drag-text",
        WidgetAttributeEntry<FileDropTarget>(
            kAttributeString, AttributeValue(std::string()),
            [](const FileDropTarget& target) { return AttributeValue(target.dragText); },
            [](FileDropTarget& target, const AttributeValue& value) {
                target.dragText = static_cast<const std::string&>(value);
            }),
        XmlForm::kText, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
            // The test keeps the present text when the attribute is absent; without it, an absent
            // attribute would be read and assigned too.
            if (read.Has("drag-text"))
                DropTargetOf(holder).dragText = read.Text("drag-text");
        });
    return description;
}

} // namespace

// ---- Attributes

std::string FileDropTargetAttributes::WildcardToRegex(const std::string& wildcard)
{
    // Characters found in this list get special treatment and the others are copied unchanged. For
    // "*.wav;a?" the star gives ".*", the dot gives "\.", the semicolon gives "|" and the question
    // mark gives ".", so the result is ".*\.wav|a.". Alternation binds loosest in a regular
    // expression, so each side of "|" is a complete pattern of its own.
    static const std::string special = "\\^.$()[]*+?/;";
    std::string out;
    for (const char c : wildcard) {
        if (special.find(c) == std::string::npos)
            out += c;
        else if (c == ';')
            out += '|';
        else if (c == '*')
            out += ".*";
        else if (c == '?')
            out += '.';
        else
            out += std::string("\\") + c;
    }
    return out;
}

void FileDropTargetAttributes::SetPattern(const std::string& wildcard, const std::string& regex)
{
    // Checked before anything is compiled, so a refused pair leaves the earlier pattern untouched.
    // Two empty texts fall through both branches below and change nothing either.
    if (!wildcard.empty() && !regex.empty())
        THROW_CEXCEPTION_AT("filedroptarget: pattern and regex are mutually exclusive.", kFileDropTargetSource, 167);
    // line: the fixed line that the error of each pattern kind names.
    const auto compile = [this](const std::string& expression, const std::string& given, const char* what, int line) {
        try {
            // The new expression is built before it is assigned. If building throws, the old
            // pattern and hasPattern keep their values, and the message quotes the text as given,
            // not the converted expression.
            pattern = std::regex(expression, std::regex::ECMAScript | std::regex::icase);
            hasPattern = true;
        } catch (const std::regex_error& error) {
            THROW_CEXCEPTION_AT(std::string("Bad ") + what + " in filedroptarget: \"" + given + "\" : " + error.what(),
                                kFileDropTargetSource, line);
        }
    };
    if (!wildcard.empty())
        compile(WildcardToRegex(wildcard), wildcard, "wildcard", 180);
    else if (!regex.empty())
        compile(regex, regex, "regex", 173);
}

// ---- Construction

FileDropTarget::FileDropTarget(const std::string& name, FileDropTargetAttributes attributes)
    : SmartComponentOver(name), FileDropTargetAttributes(std::move(attributes))
{
    // These names are how listeners find the signals through GetSignalAs, with the signature of
    // the member registered here. Renaming one breaks its listeners at run time, not at compile
    // time.
    RegisterSignal("FileDropped", &fileDropped);
    RegisterSignal("FileDroppedCoords", &fileDroppedCoords);
    RegisterSignal("FileDroppedVoid", &fileDroppedVoid);
    RegisterSignal("MultipleFilesDropped", &multipleFilesDropped);
}

FileDropTarget::~FileDropTarget() = default;

const AttributesDescription& FileDropTarget::DescribeAttributes() const
{
    // Built once, from the first target that asks, and then shared by later ones. Nothing that
    // belongs to a single target may go into the table; values must be reached through the holder
    // passed to the lambdas.
    static const AttributesDescription description = BuildDropTargetDescription(*this);
    return description;
}

std::unique_ptr<FileDropTarget> FileDropTarget::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    // Starts from the default attributes and lets the table overwrite them. If a reader throws,
    // the unique_ptr destroys the half-read target.
    auto target = std::make_unique<FileDropTarget>(name, FileDropTargetAttributes());
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    target->DescribeAttributes().ReadXml(*target, read, kWidgetOwnSteps);
    return target;
}

void FileDropTarget::UpdateAfterChildrenLoading()
{
    // Saves the one colour that SetDragColour will replace, chosen by the same flag. Calling this
    // while the drag look is showing would save the drag colour and text as the normal ones.
    savedColour = useBgColour ? GetBackgroundColour() : GetForeground().GetColour();
    savedText = GetText();
    // A second call refreshes the saved look but does not make a second overlay.
    if (!useOpenGLOverlay || overlay != nullptr)
        return;
    auto made = std::make_unique<OpenGLRenderedSmartComponent>(GetComponentName() + "_OpenGLOverlay");
    // The copied appearance comes first, so that the drag colour and drag text set below override
    // it.
    made->CopyAppearanceFrom(*this);
    made->setBounds(getLocalBounds());
    if (useBgColour)
        made->SetBackgroundColour(dragColour);
    else
        made->GetForeground().SetColour(dragColour);
    made->SetText(dragText);
    // The plain pointer has to be taken before the move, which leaves made empty. Ownership passes
    // to the smart children, and overlay only refers to the object.
    overlay = made.get();
    addChildComponent(overlay);
    overlay->toFront(false);
    AddSmartChild(std::move(made));
    overlay->setVisible(false);
}

// ---- Drags

bool FileDropTarget::AcceptsPath(const std::string& path) const
{
    namespace fs = std::filesystem;
    // The error_code form reports failures without throwing. A failed query counts as
    // file_type::none, which the switch below treats like not_found.
    std::error_code error;
    const fs::file_status status = fs::status(fs::u8path(path), error);
    const fs::file_type type = error ? fs::file_type::none : status.type();
    // With a single flag set, the type must match exactly, so a missing path is refused here. With
    // both flags set neither test applies and the switch decides, so a missing path passes.
    if (acceptFile && !acceptFolder && type != fs::file_type::regular)
        return false;
    if (acceptFolder && !acceptFile && type != fs::file_type::directory)
        return false;
    // Devices, pipes, sockets and unknown kinds are refused; what cannot be
    // read or does not exist passes.
    switch (type) {
    case fs::file_type::none:
    case fs::file_type::not_found:
    case fs::file_type::regular:
    case fs::file_type::directory:
    case fs::file_type::symlink:
        break;
    default:
        return false;
    }
    // regex_match needs the whole path to fit. The wildcard "*.wav" fits "/x/a.wav" because ".*"
    // takes in the folders, while "a.wav" alone would not. Folders skip the pattern, whatever
    // their names.
    if (type == fs::file_type::regular && hasPattern)
        return std::regex_match(path, pattern);
    return true;
}

// One refused path refuses the whole drag. The flag and count tests come first, so the file system
// is queried only when they pass. An empty list that gets past them is accepted.
bool FileDropTarget::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (isCurrentlyBlockedByAnotherModalComponent())
        return false;
    if (!acceptFile && !acceptFolder)
        return false;
    if (files.size() > 1 && !acceptMultiple)
        return false;
    for (const juce::String& file : files)
        if (!AcceptsPath(file.toStdString()))
            return false;
    return true;
}

// Used both to show the drag colour and to restore the saved one. useBgColour must therefore not
// change between UpdateAfterChildrenLoading and the end of a drag, or the saved colour would land
// in the wrong place.
void FileDropTarget::SetDragColour(uint32_t argb)
{
    if (useBgColour)
        SetBackgroundColour(argb);
    else
        GetForeground().SetColour(argb);
}

void FileDropTarget::fileDragEnter(const juce::StringArray&, int, int)
{
    // With an overlay the target's own colour and text stay as they are, so showing and hiding the
    // overlay is enough and the saved values are not needed.
    if (overlay != nullptr) {
        overlay->setVisible(true);
        return;
    }
    SetDragColour(dragColour);
    SetText(dragText);
    repaint();
}

void FileDropTarget::fileDragExit(const juce::StringArray&)
{
    if (overlay != nullptr) {
        overlay->setVisible(false);
        return;
    }
    SetDragColour(savedColour);
    SetText(savedText);
    repaint();
}

void FileDropTarget::filesDropped(const juce::StringArray& files, int x, int y)
{
    // The look is restored before the first signal, so a listener that sets a new text or colour
    // does not have it overwritten by the saved one.
    fileDragExit(files);
    std::string joined;
    // For paths a and b the order is dropped a, coordinates a, dropped b, coordinates b, then the
    // void signal and "a;b". The separator goes before each path but the first, so a single path
    // arrives without one. The paths are not filtered again here.
    for (int i = 0; i < files.size(); ++i) {
        const std::string path = files[i].toStdString();
        fileDropped(path);
        fileDroppedCoords(path, x, y);
        if (i > 0)
            joined += ";";
        joined += path;
    }
    fileDroppedVoid();
    multipleFilesDropped(joined);
}

} // namespace Vellmar::DuveZezorizIdo
