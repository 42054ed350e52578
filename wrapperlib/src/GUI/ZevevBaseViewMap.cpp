#include "wrapperlib/src/GUI/ZevevBaseView.h"

#include "duvezezorizido/src/widgets/BoundViews.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"

#include "basictools/log/CLog.h"

#include <cstdio>
#include <exception>
#include <fstream>

namespace Vellmar::WrapperLib {

void ZevevBaseView::WriteEditorMapIfChanged()
{
    if (editorMapPath.empty())
        return;
    // The map takes at most a fifth of the message thread, however large the
    // editor and slow the machine.
    const double start = juce::Time::getMillisecondCounterHiRes();
    if (start < nextEditorMapMs)
        return;
    WriteEditorMap();
    const double end = juce::Time::getMillisecondCounterHiRes();
    nextEditorMapMs = end + 4.0 * (end - start);
}

void ZevevBaseView::WriteEditorMap()
{
    try {
        std::string map = DuveZezorizIdo::BoundViewsToXml(*this, DuveZezorizIdo::CollectBoundViews(*this));
        // The frames the OpenGL renderer drew, so that a reader sees an idle editor stay idle.
        if (root != nullptr)
            map += "\n<!-- frames " + std::to_string(root->openGLFrames.load()) + " -->\n";
        if (map == lastEditorMap)
            return;
        // Written aside and renamed, so that a reader never sees half a map.
        const std::string aside = editorMapPath + ".part";
        {
            std::ofstream out(aside, std::ios::binary | std::ios::trunc);
            out << map;
            if (!out)
                return;
        }
        if (std::rename(aside.c_str(), editorMapPath.c_str()) == 0)
            lastEditorMap = std::move(map);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "Editor map not written: ", error.what());
    }
}

} // namespace Vellmar::WrapperLib
