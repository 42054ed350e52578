#include "wrapperlib/src/GUI/ZevevBaseView.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/actions/AccessibilityLayer.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetResultList.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/widgets/BoundViews.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"
#include "duvezezorizido/src/widgets/popups/TooltipComponent.h"
#include "duvezezorizido/src/widgets/status/UndoSystemDisplay.h"
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>

namespace Vellmar::WrapperLib {

namespace {

std::string ZevevBaseViewMapEscape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string ZevevBaseViewMapPlace(const juce::Component& root, const juce::Component& component)
{
    const juce::Rectangle<int> r = root.getLocalArea(&component, component.getLocalBounds());
    return " x=\"" + std::to_string(r.getX()) + "\" y=\"" + std::to_string(r.getY()) + "\" w=\""
           + std::to_string(r.getWidth()) + "\" h=\"" + std::to_string(r.getHeight()) + "\" showing=\""
           + (component.isShowing() ? "1" : "0") + "\"";
}

// Whether the component and its parents up to the root are visible, as the
// bound views' records count showing.
bool ZevevBaseViewMapVisibleUnder(const juce::Component& root, const juce::Component& component)
{
    for (const juce::Component* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return root.isVisible();
}

// A showing preset list's rows beyond these are counted, not listed.
constexpr size_t kMapPresetRows = 256;

// What the editor shows beside its controls, for an inspector: the value
// bubble with its text, the status line's text, the undo history's rows, the
// shown items of the filter lists and the rows of a showing preset list.
void ZevevBaseViewMapOverlays(const juce::Component& root, const juce::Component& component, std::string& out)
{
    using namespace DuveZezorizIdo;
    if (const auto* bubble = dynamic_cast<const TooltipComponent*>(&component)) {
        const auto active = std::find_if(bubble->lines.begin(), bubble->lines.end(),
                                         [](const TooltipLine& line) { return line.active; });
        const std::string text = bubble->lines.empty() ? std::string()
                                 : bubble->LineText(active != bubble->lines.end() ? *active : bubble->lines.front());
        // Its text's typeface and point height, as drawn (scaled with the GUI).
        const juce::Font font = bubble->GetTextDrawable().GetFont();
        out += "<bubble" + ZevevBaseViewMapPlace(root, component) + " text=\"" + ZevevBaseViewMapEscape(text)
               + "\" font=\"" + ZevevBaseViewMapEscape(font.getTypefaceName().toStdString()) + "\" points=\""
               + std::to_string(font.getHeightInPoints()) + "\"/>\n";
    } else if (const auto* label = dynamic_cast<const AutoScrollLabel*>(&component)) {
        out += "<label name=\"" + ZevevBaseViewMapEscape(label->GetComponentName()) + "\""
               + ZevevBaseViewMapPlace(root, component) + " text=\""
               + ZevevBaseViewMapEscape(label->GetText()) + "\"/>\n";
    } else if (const auto* history = dynamic_cast<const UndoSystemDisplayList*>(&component)) {
        out += "<history" + ZevevBaseViewMapPlace(root, component) + ">\n";
        const juce::Point<int> origin = root.getLocalPoint(&component, juce::Point<int>());
        const std::vector<int>& selection = history->GetSelection();
        for (int row = 0; row < history->GetRowCount(); ++row)
            out += "<row y=\"" + std::to_string(origin.y + history->RowTop(row)) + "\" h=\""
                   + std::to_string(history->GetRowHeight()) + "\" selected=\""
                   + (std::find(selection.begin(), selection.end(), row) != selection.end() ? "1" : "0")
                   + "\" name=\"" + ZevevBaseViewMapEscape(history->GetCellText(row, 0)) + "\"/>\n";
        out += "</history>\n";
    } else if (const auto* item = dynamic_cast<const EditableButton*>(&component); item != nullptr
               && ZevevBaseViewMapVisibleUnder(root, component) && !item->GetText().empty()) {
        // A shown item of a filter list (a bank, a type, a playlist) with the text it shows.
        const juce::Rectangle<int> r = root.getLocalArea(&component, component.getLocalBounds());
        out += "<item name=\"" + ZevevBaseViewMapEscape(item->GetComponentName()) + "\" x=\""
               + std::to_string(r.getX()) + "\" y=\"" + std::to_string(r.getY()) + "\" w=\""
               + std::to_string(r.getWidth()) + "\" h=\"" + std::to_string(r.getHeight()) + "\" showing=\"1\" text=\""
               + ZevevBaseViewMapEscape(item->GetText()) + "\" selected=\"" + (item->IsSelected() ? "1" : "0")
               + "\" focused=\"" + (item->hasKeyboardFocus(false) ? "1" : "0") + "\"/>\n";
    } else if (const auto* presets = dynamic_cast<const PresetsResultList*>(&component); presets != nullptr
               && presets->isShowing()) {
        // The rows of a showing preset list, in their order: the name and type columns.
        const std::vector<SBrowserRow>& rows = presets->GetRows();
        out += "<presets name=\"" + ZevevBaseViewMapEscape(presets->GetComponentName()) + "\""
               + ZevevBaseViewMapPlace(root, component) + " rows=\"" + std::to_string(rows.size()) + "\">\n";
        for (size_t row = 0; row < rows.size() && row < kMapPresetRows; ++row)
            out += "<preset name=\"" + ZevevBaseViewMapEscape(rows[row].columns[0]) + "\" type=\""
                   + ZevevBaseViewMapEscape(rows[row].columns[1]) + "\"/>\n";
        out += "</presets>\n";
    } else if (const auto* editor = dynamic_cast<const juce::TextEditor*>(&component); editor != nullptr
               && editor->hasKeyboardFocus(false)) {
        // The text being typed into, with its selected range, named by the widget around it.
        const auto* box = dynamic_cast<const SmartComponent*>(editor->getParentComponent());
        const juce::Range<int> selected = editor->getHighlightedRegion();
        out += "<editing name=\"" + ZevevBaseViewMapEscape(box != nullptr ? box->GetComponentName() : "")
               + "\" text=\"" + ZevevBaseViewMapEscape(editor->getText().toStdString()) + "\" selection-start=\""
               + std::to_string(selected.getStart()) + "\" selection-end=\"" + std::to_string(selected.getEnd())
               + "\"/>\n";
    }
    for (const juce::Component* child : component.getChildren())
        ZevevBaseViewMapOverlays(root, *child, out);
}

// The preset browser's mode and the tags list's selection (its display
// name), for an inspector.
void ZevevBaseViewMapBrowser(const BaseController* controller, std::string& out)
{
    if (controller == nullptr || !controller->HasPresetBrowserController())
        return;
    DuveZezorizIdo::PresetBrowserController& browser = controller->RequireBrowser();
    out += "<browser mode=\"" + std::to_string(browser.GetBrowserMode()) + "\" tag=\""
           + ZevevBaseViewMapEscape(browser.GetTagsListModel().GetSelectedTagDisplayName()) + "\"/>\n";
}

// The state of each showing bound view, for an inspector: its first bound
// parameter's normalised value and its learn record: "L" MIDI learn on, "S"
// selected for learn, the assigned controller and channel (-1: none).
void ZevevBaseViewMapStates(const juce::Component& component, std::string& out)
{
    const auto* smart = dynamic_cast<const DuveZezorizIdo::SmartComponent*>(&component);
    if (smart != nullptr && smart->viewController != nullptr && component.isShowing()) {
        for (const DuveZezorizIdo::IViewControlled::ParamEntry& entry : smart->viewController->GetEntries()) {
            if (entry.controller == nullptr)
                continue;
            char number[32];
            const auto written = std::to_chars(number, number + sizeof number, entry.controller->GetValue());
            const DuveZezorizIdo::MidiAssignable& record = entry.midiAssignable;
            const std::string learn = std::string(record.midiLearnOn ? "L" : "") + (record.selectedForLearn ? "S" : "");
            out += "<state name=\"" + ZevevBaseViewMapEscape(smart->GetComponentName()) + "\" value=\""
                   + std::string(number, written.ptr) + "\" learn=\"" + learn + "\" cc=\""
                   + std::to_string(record.controller) + "\" channel=\"" + std::to_string(record.channel) + "\"/>\n";
            break;
        }
    }
    for (const juce::Component* child : component.getChildren())
        ZevevBaseViewMapStates(*child, out);
}

// The keyboard's focus order, for an inspector: each control of each layer
// with its accessible title, its place and whether it has the focus.
void ZevevBaseViewMapFocusOrder(const juce::Component& root, const DuveZezorizIdo::UIBuilder* builder,
                                std::string& out)
{
    if (builder == nullptr || builder->accessibilityLayers == nullptr)
        return;
    for (const auto& [name, layer] : builder->accessibilityLayers->GetLayers())
        for (const DuveZezorizIdo::SmartComponent* widget : layer->GetWidgets())
            if (widget != &root && root.isParentOf(widget))
                out += "<focus layer=\"" + ZevevBaseViewMapEscape(name) + "\" name=\""
                       + ZevevBaseViewMapEscape(widget->GetComponentName()) + "\"" + ZevevBaseViewMapPlace(root, *widget)
                       + " title=\"" + ZevevBaseViewMapEscape(widget->getTitle().toStdString()) + "\" focused=\""
                       + (widget->hasKeyboardFocus(false) ? "1" : "0") + "\"/>\n";
}

} // namespace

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
        ZevevBaseViewMapOverlays(*this, *this, map);
        ZevevBaseViewMapStates(*this, map);
        ZevevBaseViewMapFocusOrder(*this, builder, map);
        ZevevBaseViewMapBrowser(GetBaseController(), map);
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
