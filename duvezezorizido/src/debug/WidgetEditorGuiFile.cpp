/*
 * Swaps one titled XML element of a GUI file for an edited one, working on the raw text so that
 * the layout and comments around it are carried over as read. The title leads to the start of the
 * element, a depth count over the markup finds its end, and the text is joined again around the
 * replacement. The result goes to a temporary file first, and the target is touched only by the
 * final rename.
 */
#include "duvezezorizido/src/debug/WidgetEditorGuiFile.h"

#include "basictools/log/CLog.h"

#include <juce_core/juce_core.h>

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
// The position after the tag, comment or declaration opening at start
// (quoted attribute values may hold ">"); npos when it does not close.
size_t EndOfMarkup(const std::string& text, size_t start)
{
    if (text.compare(start, 4, "<!--") == 0) {
        const size_t end = text.find("-->", start + 4);
        return end == std::string::npos ? end : end + 3;
    }
    if (text.compare(start, 9, "<![CDATA[") == 0) {
        const size_t end = text.find("]]>", start + 9);
        return end == std::string::npos ? end : end + 3;
    }
    // Only the quote character that opened a value closes it, so in t="it's > b" neither the
    // apostrophe nor the ">" ends the tag.
    char quote = 0;
    for (size_t i = start + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string::npos;
}

// The position after the element opening at start, its children included.
size_t EndOfElement(const std::string& text, size_t start)
{
    // Counts open elements: <a><c/><d><e/></d></a> gives 1, 1, 2, 2, 1, 0, and the markup that
    // brings it back to 0 is the end. Self-closing tags, comments and declarations leave it
    // unchanged, so a self-closing first element ends at once.
    int depth = 0;
    size_t position = start;
    while (position < text.size()) {
        const size_t open = text.find('<', position);
        if (open == std::string::npos)
            return std::string::npos;
        const size_t end = EndOfMarkup(text, open);
        if (end == std::string::npos)
            return end;
        const char kind = open + 1 < text.size() ? text[open + 1] : '\0';
        if (kind == '/')
            --depth;
        else if (kind != '!' && kind != '?' && text[end - 2] != '/')
            ++depth;
        if (depth == 0)
            return end;
        if (depth < 0)
            return std::string::npos;
        position = end;
    }
    return std::string::npos;
}
} // namespace

std::optional<std::string> ReplaceTitledElement(const std::string& text, const std::string& title,
                                                const std::string& replacement)
{
    const size_t found = text.find("title=\"" + title + "\"");
    if (found == std::string::npos)
        return std::nullopt;
    // The title need not be the first attribute, so the tag's opening is searched backwards from
    // it.
    const size_t start = text.rfind('<', found);
    if (start == std::string::npos)
        return std::nullopt;
    const size_t end = EndOfElement(text, start);
    if (end == std::string::npos)
        return std::nullopt;
    return text.substr(0, start) + replacement + text.substr(end);
}

bool ReplaceNodeInGuiFile(const std::string& path, const xml_tools::Node& element,
                          const std::function<bool()>& beforeRename)
{
    const std::string text = xml_tools::ReadFileToString(path);
    if (text.empty())
        return false;
    const rapidxml::xml_attribute<char>* titleAttribute = element.first_attribute("title");
    if (titleAttribute == nullptr)
        return false;
    std::string printed = xml_tools::NodeToString(&element);
    const std::optional<std::string> replaced = ReplaceTitledElement(text, xml_tools::ValueOf(titleAttribute), printed);
    if (!replaced)
        return false;

    const juce::File file(juce::String::fromUTF8(path.c_str()));
    juce::TemporaryFile temporary(file);
    bool written = false;
    {
        std::unique_ptr<juce::FileOutputStream> stream = temporary.getFile().createOutputStream();
        written = stream != nullptr && stream->openedOk() && stream->write(replaced->data(), replaced->size());
        if (written) {
            // The stream buffers, so write can succeed before the data reaches the disk; a failure
            // may show in the status only after the flush.
            stream->flush();
            written = !stream->getStatus().failed();
        }
    }
    // The order matters: beforeRename runs only after a complete write, and the rename only if it
    // agrees. On each failure the TemporaryFile destructor removes the temporary file.
    if (!written || (beforeRename && !beforeRename()) || !temporary.overwriteTargetFileWithTemporary()) {
        CLog::Log("gui", 4, "GUI file not rewritten, the old one is kept: ", path);
        return false;
    }
    return true;
}

} // namespace Vellmar::DuveZezorizIdo::Debug
