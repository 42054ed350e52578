// The instrument's editor opened by a host on the SDK's interfaces alone, in a
// plain X11 window, with the editor's map written into a file of the caller's
// choosing. The test's thread runs the host's run loop. No JUCE, no test
// framework: the benchmarks use it too.
#pragma once

#include "product/plugin/hosttests/EditorMap.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/PlainEditorHost.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace KestrolynHostTests {

// The editor size kept among the "gui" values of the data root's preferences
// file: set to the normalized "GUI Size" value, or removed for none. An empty
// data root is the one the module reads now (KESTROLYN_DATA_ROOT).
void SetSavedGuiSize(std::optional<float> value, std::string dataRoot = {});
std::optional<float> SavedGuiSize(std::string dataRoot = {});

// Runs the step until the map read from the file satisfies the condition, at
// most for the bound; false when it never did. The map keeps the last one
// read whole.
bool WaitForEditorMap(const std::string& path, EditorMap& map, const std::function<void()>& step,
                      const std::function<bool(const EditorMap&)>& condition, std::chrono::milliseconds bound);

class PlainEditorSession
{
public:
    // The plug-in view's virtual key codes of the zoom keys and its modifier
    // flags of Ctrl and Alt.
    static constexpr int16 kVirtualAdd = 35;
    static constexpr int16 kVirtualSubtract = 37;
    static constexpr int16 kControlKey = 1 << 3;
    static constexpr int16 kAlternateKey = 1 << 1;

    // mapPath empty: the editor writes no map.
    PlainEditorSession(const PlainModule& module, std::string mapPath);
    ~PlainEditorSession();
    PlainEditorSession(const PlainEditorSession&) = delete;
    PlainEditorSession& operator=(const PlainEditorSession&) = delete;

    // Creates and initialises an instance (activated for audio when asked),
    // opens its editor in the window; empty when all went well, else what
    // failed.
    std::string Open(bool activate = false);
    // The two halves of Open.
    std::string Start(bool activate);
    std::string OpenView();
    // Removes and releases the view.
    void CloseView();
    // The map file of the views opened from now on; empty: none.
    void SetMapPath(std::string path) { mapPath = std::move(path); }
    // CloseView, then shuts the instance.
    void Close();

    // Runs the host's loop until the editor's map satisfies the condition,
    // at most for the bound; false when it never did. The map read last is
    // kept (Map()).
    bool WaitForMap(const std::function<bool(const EditorMap&)>& condition,
                    std::chrono::milliseconds bound = std::chrono::seconds(20));
    // Ctrl+plus or ctrl+minus, times over, then the host window follows the
    // view's size; the size. The instance saves the size it zoomed to; Close
    // forgets it again unless keepZoomedSize is set, so that the next
    // editor opens at its usual size.
    ViewRect Zoom(int16 key, int times);
    bool keepZoomedSize = false;
    void Run(std::chrono::milliseconds duration) { frame.Run(duration); }
    Snapshot Screen(int width, int height, int left = 0, int top = 0) const;

    // Milliseconds the last OpenView took from createView until the view was
    // attached and sized, before the loop ran.
    double LastOpenMs() const { return lastOpenMs; }
    const EditorMap& Map() const { return map; }
    PlainInstance& Instance() { return *instance; }
    IPlugView* View() const { return view; }
    HostWindow& Host() { return host; }

private:
    const PlainModule& module;
    std::string mapPath;
    HostWindow host;
    PlainFrame frame;
    std::unique_ptr<PlainInstance> instance;
    IPlugView* view = nullptr;
    bool attached = false;
    bool zoomed = false;
    double lastOpenMs = 0.0;
    EditorMap map;
};

} // namespace KestrolynHostTests
