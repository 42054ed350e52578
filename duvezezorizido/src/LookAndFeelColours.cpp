#include "duvezezorizido/src/LookAndFeelColours.h"

#include "duvezezorizido/src/AColour.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <map>
#include <memory>

namespace Vellmar::DuveZezorizIdo::LookAndFeelColours {

namespace {

using Table = std::map<std::string, juce::Colour>;

Table MakeDefaultTable()
{
    return {
        {"combobox-text", juce::Colour(0xFFFFFFFFu)},
        {"combobox-bg", juce::Colour(0xFF050505u)},
        {"popupmenu-bg", juce::Colour(0xFF2E3033u)},
        {"popupmenu-active-bg", juce::Colour(0xFF1B1C1Fu)},
        {"popupmenu-text", juce::Colour(0xFFF0F0F0u)},
        {"popupmenu-active-text", juce::Colour(0xFFFFFFFFu)},
        {"popupmenu-separator-color", juce::Colour(0xFFF0F0F0u)},
        {"popupmenu-header-color", juce::Colour(0xFFF0F0F0u)},
        {"scrollbar-bg", juce::Colour(0x00FFFFFFu)},
        {"scrollbar-thumb", juce::Colour(0xFF878584u)},
        {"label-passive", juce::Colour(0xFF7AACDEu)},
        {"label-active-blue", juce::Colour(0xFFBFDFFFu)},
        {"label-active-orange", juce::Colour(0xFFFF9900u)},
        {"bg-darkblue", juce::Colour(0xFF0F1D2Au)},
        {"spark-darkgrey", juce::Colour(0xFF1A1A1Au)},
        {"spark-grey", juce::Colour(0xFFD1D1D1u)},
        {"spark-blue", juce::Colour(0xFF008FF7u)},
        {"sc-default-text", juce::Colour(0xFF000000u)},
        {"sc-hover", juce::Colour(0x00FFFFFFu)},
        {"window-bg", juce::Colour(0xFF27272Du)},
        {"window-title-text", juce::Colour(0xFFB3B3B3u)},
        {"window-title-text-inactive", juce::Colour(0xFFB3B3B3u)},
        {"window-title-bg", juce::Colour(0xFF111015u)},
    };
}

std::unique_ptr<Table>& TableSlot()
{
    static std::unique_ptr<Table> table;
    return table;
}

Table& GetTable()
{
    std::unique_ptr<Table>& table = TableSlot();
    if (!table)
        table = std::make_unique<Table>(MakeDefaultTable());
    return *table;
}

} // namespace

juce::Colour GetNamedColour(const std::string& name)
{
    const Table& table = GetTable();
    const auto found = table.find(name);
    if (found == table.end()) {
        CLog::Log("gui", 4, "Colour ", name, " not found.");
        return juce::Colour(0xFFFF0000u);
    }
    return found->second;
}

void SetNamedColour(const std::string& name, juce::Colour colour)
{
    Table& table = GetTable();
    const auto found = table.find(name);
    if (found == table.end())
        THROW_CEXCEPTION("Colour " + name + " not defined.");
    found->second = colour;
}

void ResetNamedColours()
{
    TableSlot().reset();
}

juce::Colour ReadColourAttribute(const xml_tools::Attribute* attribute, const DeclarativeUI::BasicShared& context)
{
    return AColour::ReadColourAttribute(attribute, context);
}

} // namespace Vellmar::DuveZezorizIdo::LookAndFeelColours
