/*
 * Runs a plug-in instance and its editor view inside a host window, and reads or edits the GUI
 * size kept in the plug-in's preferences file. Open is Start followed by OpenView, and both report
 * failure as a text, empty on success. Close undoes this in reverse: the view, then the instance,
 * then the size entry that zooming may have left. Waiting and zooming run the frame between steps,
 * and both need an open view to act on.
 */
#include "product/plugin/hosttests/EditorSession.h"

#include "basictools/text/CNumberText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace KestrolynHostTests {

namespace {

// A given root wins over the environment variable. With neither, the path is empty: saving then
// does nothing and reading finds no value.
std::filesystem::path PreferencesFile(std::string dataRoot)
{
    if (dataRoot.empty()) {
        const char* current = std::getenv("KESTROLYN_DATA_ROOT");
        dataRoot = current != nullptr ? current : "";
    }
    if (dataRoot.empty())
        return {};
    return std::filesystem::path(dataRoot) / "Vellmar" / "Kestrolyn One" / "tmp" / "plugin.pref.xml";
}

// The leading whitespace belongs to the match, so removing an entry takes its line break and
// indent along. Group 1 is the value.
const std::regex kGuiSizeEntry(R"re(\s*<gui name="GUI Size" value="([^"]*)"\s*/>)re");

} // namespace

// Without a value the entry is removed; with one it replaces what was there.
void SetSavedGuiSize(std::optional<float> value, std::string dataRoot)
{
    const std::filesystem::path file = PreferencesFile(std::move(dataRoot));
    if (file.empty())
        return;
    std::string text;
    {
        // The block closes the input before the same file is truncated for writing.
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Nothing saved and nothing to save: no file or folder is created.
    if (text.empty() && !value)
        return;
    // Old entries go first, so setting a size repeatedly never piles them up.
    text = std::regex_replace(text, kGuiSizeEntry, "");
    if (value) {
        char entry[64];
        Vellmar::SnprintfC(entry, sizeof entry, "  <gui name=\"GUI Size\" value=\"%f\"/>\n", static_cast<double>(*value));
        const size_t end = text.rfind("</rootnode>");
        // Text without a closing root tag, an empty or absent file included, is replaced by a new
        // document holding just this entry.
        if (end == std::string::npos)
            text = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n") + entry + "</rootnode>\n";
        else
            text.insert(end, entry);
    }
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::optional<float> SavedGuiSize(std::string dataRoot)
{
    // A file that cannot be opened reads as empty text, which ends in nullopt below.
    std::ifstream in(PreferencesFile(std::move(dataRoot)), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::smatch found;
    if (!std::regex_search(text, found, kGuiSizeEntry))
        return std::nullopt;
    return Vellmar::ParseFloatC(found[1].str().c_str());
}

PlainEditorSession::PlainEditorSession(const PlainModule& module, std::string mapPath)
    : module(module), mapPath(std::move(mapPath))
{
}

// A test that returns early still gets its view and instance shut down; after an explicit Close
// this finds nothing left to do.
PlainEditorSession::~PlainEditorSession()
{
    Close();
}

std::string PlainEditorSession::Open(bool activate)
{
    std::string error = Start(activate);
    return error.empty() ? OpenView() : error;
}

std::string PlainEditorSession::Start(bool activate)
{
    if (!module.Error().empty())
        return module.Error();
    if (host.display == nullptr)
        return "no X display";
    instance = PlainInstance::Create(module);
    // A failed start keeps the instance that was created; Close disposes of it.
    if (instance == nullptr || !instance->Initialize())
        return "the instance did not start";
    if (activate && !instance->Activate(48000.0, 256))
        return "the instance did not activate";
    return {};
}

// Needs a successful Start. An earlier view must be closed with CloseView first, since its pointer
// is overwritten here.
std::string PlainEditorSession::OpenView()
{
    if (instance == nullptr)
        return "no instance";
    // The view reads the variable when it is made.
    if (!mapPath.empty())
        SetModuleVariable("KESTROLYN_EDITOR_MAP", mapPath);
    const auto start = std::chrono::steady_clock::now();
    view = instance->Controller()->createView(Vst::ViewType::kEditor);
    // Cleared at once, even when no view was made, so that a view created later does not pick up
    // this session's path.
    SetModuleVariable("KESTROLYN_EDITOR_MAP", "");
    if (view == nullptr)
        return "no editor view";
    if (view->setFrame(&frame) != kResultOk)
        return "the view refused the frame";
    if (view->attached(reinterpret_cast<void*>(host.window), kPlatformTypeX11EmbedWindowID) != kResultOk)
        return "the view did not attach";
    // Set only after a successful attach: CloseView calls removed() by this flag, while a view
    // that failed to attach is just released.
    attached = true;
    ViewRect size;
    if (view->getSize(&size) == kResultOk) {
        XResizeWindow(host.display, host.window, static_cast<unsigned>(size.getWidth()),
                      static_cast<unsigned>(size.getHeight()));
        XSync(host.display, False);
    }
    // Covers creating, attaching and resizing; the 300 ms run below is left out of the
    // measurement.
    lastOpenMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frame.Run(std::chrono::milliseconds(300));
    return {};
}

void PlainEditorSession::Close()
{
    CloseView();
    if (instance != nullptr) {
        instance->Shut();
        instance.reset();
    }
    // After the instance: its shutdown saves its preferences once more.
    if (zoomed && !keepZoomedSize)
        SetSavedGuiSize(std::nullopt);
    zoomed = false;
}

// The instance stays alive, so OpenView can follow again. The frame is detached before the
// release, while the view pointer is still good.
void PlainEditorSession::CloseView()
{
    if (view != nullptr) {
        if (attached)
            view->removed();
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
        attached = false;
    }
}

// Steps and reads at least once, even with a bound of zero. A failed read leaves the caller's map
// as it was; on a timeout it holds the last map read, which helps to tell what was missing.
bool WaitForEditorMap(const std::string& path, EditorMap& map, const std::function<void()>& step,
                      const std::function<bool(const EditorMap&)>& condition, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    do {
        step();
        EditorMap read;
        if (ReadEditorMap(path, read)) {
            map = std::move(read);
            if (condition(map))
                return true;
        }
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool PlainEditorSession::WaitForMap(const std::function<bool(const EditorMap&)>& condition,
                                    std::chrono::milliseconds bound)
{
    // Each try runs the frame for 50 ms, so a bound of 1000 ms allows about 20 tries.
    return WaitForEditorMap(
        mapPath, map, [this] { frame.Run(std::chrono::milliseconds(50)); }, condition, bound);
}

ViewRect PlainEditorSession::Zoom(int16 key, int times)
{
    // Marked before the first key, so Close removes the saved size even if a test stops midway,
    // unless keepZoomedSize is set.
    zoomed = true;
    for (int n = 0; n < times; ++n) {
        view->onKeyDown(0, key, kControlKey);
        frame.Run(std::chrono::milliseconds(200));
    }
    ViewRect size;
    view->getSize(&size);
    // The host window must follow the view's new size, or a capture of it would not match the
    // editor. Three presses take 3 × 200 + 400 = 1000 ms of frame time.
    XResizeWindow(host.display, host.window, static_cast<unsigned>(size.getWidth()),
                  static_cast<unsigned>(size.getHeight()));
    XSync(host.display, False);
    frame.Run(std::chrono::milliseconds(400));
    return size;
}

// The offsets count from the host window's corner, and a failed capture comes back as an invalid
// snapshot.
Snapshot PlainEditorSession::Screen(int width, int height, int left, int top) const
{
    return Capture(host.display, host.window, width, height, left, top);
}

} // namespace KestrolynHostTests
