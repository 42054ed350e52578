/*
 * Caps the poly voices by the unison voices and tells listeners which poly-voices positions are
 * out of reach. The constructor checks the four parameters and turns the unison item names into
 * numbers once. After that, parameter notifications reach UpdateViewFromModel, which refreshes the
 * cached state and then calls ConstraintPass to lower the parameter and emit the disabled states.
 * polyVoices is the count in force and savedPolyVoices the one to return to when unison goes off.
 */
#include "duvezezorizido/src/actions/UnisonPolyConstrainer.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <charconv>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The whole text as a decimal integer.
bool UnisonPolyConstrainerParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "4 " or "4x" converts but fails the
    // end check, and "two" fails with an error.
    return error == std::errc() && last == end && !text.empty();
}

// The leading digits (an optional sign first); 0 when there are none.
int UnisonPolyConstrainerLeadingInt(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    // from_chars accepts a minus sign but no plus sign, so the plus is stepped over by hand.
    if (text[start] == '+')
        ++start;
    int value = 0;
    // The result code is ignored on purpose of the default: value stays 0 when nothing converts,
    // and "4 voices" gives 4.
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    return value;
}

} // namespace

const std::vector<int>& UnisonPolyConstrainer::DefaultPolyVoices()
{
    static const std::vector<int> voices = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32};
    return voices;
}

UnisonPolyConstrainer::UnisonPolyConstrainer(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<int32_t>& paramIds, bool invert,
                                             std::vector<int> voices)
    : ISmartComponentListener(name),
      IViewControlled(generator, paramIds, nullptr),
      ids(paramIds),
      invertPolyMode(invert),
      polyVoicesList(std::move(voices))
{
    // The size test comes first, so begin() + 4 is only formed when four ids exist. An id of -1
    // counts as not bound, both here and in the number reported.
    if (ids.size() < 4 || std::any_of(ids.begin(), ids.begin() + 4, [](int32_t id) { return id == -1; }))
        THROW_CEXCEPTION("[UnisonPolyConstrainer] Four parameters required (poly mode, unison voices, poly voices, "
                         "unison), got "
                         + std::to_string(std::count_if(ids.begin(), ids.end(), [](int32_t id) { return id != -1; }))
                         + ".");
    // From here on the list has at least one entry, which front(), back() and size() - 1 in the
    // other methods depend on.
    if (polyVoicesList.empty())
        polyVoicesList = DefaultPolyVoices();
    // Parameter positions index the sorted list, and ConstraintPass compares neighbours in
    // ascending order.
    std::sort(polyVoicesList.begin(), polyVoicesList.end());

    DeclarativeUI::IParameterController& unison = GetParameterControllerAt(kUnisonVoices);
    if (!unison.IsDiscrete())
        THROW_CEXCEPTION("[UnisonPolyConstrainer] Unison voices parameter must be discrete.");
    const std::vector<std::string>& names = unison.GetTextArray();
    // UpdateViewFromModel uses the item index of this parameter as an index into unisonList, so
    // there must be one name per discrete value.
    if (static_cast<int32_t>(names.size()) != unison.GetNbValues())
        THROW_CEXCEPTION("[UnisonPolyConstrainer] Unison voices list must have as many elements as unison voices "
                         "parameters discrete values.");
    for (const std::string& itemName : names) {
        int count = 0;
        if (!UnisonPolyConstrainerParseInt(itemName, count))
            THROW_CEXCEPTION("[UnisonPolyConstrainer] Error converting unison voices parameter list to number, "
                             "ensure strings can be cast to integers.");
        unisonList.push_back(count);
    }
    RegisterSignal(ActionNames::kDisableItem, &disableItem);
}

UnisonPolyConstrainer::~UnisonPolyConstrainer() = default;

std::unique_ptr<UnisonPolyConstrainer> UnisonPolyConstrainer::Create(const xml_tools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> paramIds = parameters.paramIds;
    // The single "param" becomes position 0, the poly mode: param 30 with the list 31, 32, 33
    // gives 30, 31, 32, 33. If the list already holds it, the list order stands.
    if (parameters.paramId != -1 && std::find(paramIds.begin(), paramIds.end(), parameters.paramId) == paramIds.end())
        paramIds.insert(paramIds.begin(), parameters.paramId);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const bool invert =
        GetNodeAttributeAsBool(ActionNames::kInvertPolyMode, node, style, false, shared.numericConstants);
    std::vector<int> voices;
    if (const xml_tools::Attribute* list = GetNodeAttribute(ActionNames::kPolyVoices, node, style)) {
        std::string text = shared.ExpandTextConstants(xml_tools::ValueOf(list));
        size_t start = 0;
        // Without a further comma the piece runs to the end of the text, and start then becomes
        // size + 1, which ends the loop. Blank pieces are dropped, so "8,,4" gives two entries; a
        // list left empty makes the constructor take the default one.
        while (start <= text.size()) {
            const size_t comma = std::min(text.find(',', start), text.size());
            const std::string piece = text.substr(start, comma - start);
            if (piece.find_first_not_of(" \t") != std::string::npos)
                voices.push_back(UnisonPolyConstrainerLeadingInt(piece));
            start = comma + 1;
        }
    }
    return std::make_unique<UnisonPolyConstrainer>(name, parameters.generator, paramIds, invert, std::move(voices));
}

bool UnisonPolyConstrainer::IsLoading() const
{
    IPresetManager* manager = generator ? generator->GetPresetManager() : nullptr;
    return manager != nullptr && manager->IsLoadingPreset();
}

size_t UnisonPolyConstrainer::PositionOf(int voices) const
{
    const auto found = std::find(polyVoicesList.begin(), polyVoicesList.end(), voices);
    return found == polyVoicesList.end() ? polyVoicesList.size() - 1
                                         : static_cast<size_t>(found - polyVoicesList.begin());
}

float UnisonPolyConstrainer::ValueOfPosition(size_t position) const
{
    // A single entry would mean dividing by zero. Otherwise positions spread evenly over 0 to 1:
    // position 7 of ten entries is 7 / 9, about 0.778.
    if (polyVoicesList.size() < 2)
        return 0.0f;
    return static_cast<float>(position) / static_cast<float>(polyVoicesList.size() - 1);
}

void UnisonPolyConstrainer::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    if (paramId == ids[kPolyMode]) {
        const float value = GetParameterController(paramId).GetValue();
        // The two senses have different thresholds: inverted, 0.2 is on and 0.7 is off; otherwise
        // everything above 0 is on.
        polyOn = invertPolyMode ? value < 0.5f : value > 0.0f;
        ConstraintPass(false);
    } else if (paramId == ids[kPolyVoices]) {
        const int position = GetParameterController(paramId).GetItemIndex();
        // A negative index becomes 0 and one past the list becomes the last entry, so the
        // parameter may have more items than the list.
        const size_t clamped = std::min(static_cast<size_t>(std::max(position, 0)), polyVoicesList.size() - 1);
        // A notified count is a new choice, so it also replaces the one kept for the restore.
        polyVoices = savedPolyVoices = polyVoicesList[clamped];
        polyVoicesPending = false;
        ConstraintPass(false);
    } else if (paramId == ids[kUnisonVoices] || paramId == ids[kUnison]) {
        const bool loading = IsLoading();
        if (paramId == ids[kUnisonVoices]) {
            const int position = GetParameterController(paramId).GetItemIndex();
            // An index outside the list leaves the previous count in place.
            if (position >= 0 && static_cast<size_t>(position) < unisonList.size())
                unisonVoices = unisonList[static_cast<size_t>(position)];
            // The count alone switches unison here, so whichever of the two unison parameters was
            // notified last decides unisonOn.
            unisonOn = unisonVoices != 1;
        } else {
            unisonOn = GetParameterController(paramId).GetValue() > 0.5f;
        }
        // The restore needs a real poly voices notification first, since both counts start at 1
        // without one. It runs before the pass, which then sees unison off and enables every
        // position.
        if (!unisonOn && !loading && !polyVoicesPending && polyVoices != savedPolyVoices) {
            polyVoices = savedPolyVoices;
            SetParamValueById(ids[kPolyVoices], ValueOfPosition(PositionOf(savedPolyVoices)), false);
        }
        // Outside a preset load the pass is forced and runs even with poly mode off.
        ConstraintPass(!loading);
    } else {
        ConstraintPass(false);
    }
}

void UnisonPolyConstrainer::ConstraintPass(bool forced)
{
    if (!forced && (IsLoading() || !polyOn))
        return;
    // Keeps the division defined when an item name is 0 or negative.
    const int divisor = std::max(unisonVoices, 1);
    // Integer division: 32 voices over 3 unison voices give 10, which the search below rounds down
    // to the entry 8 at position 7.
    const int max = polyVoicesList.back() / divisor;
    // The last position stands when the search finds no gap, as with one unison voice, where max
    // equals the last entry.
    size_t position = polyVoicesList.size() - 1;
    int allowed = max;
    if (max < polyVoicesList.front()) {
        // Not even the smallest entry fits: the smallest one is kept.
        position = 0;
        allowed = polyVoicesList.front();
    } else {
        for (size_t i = 0; i + 1 < polyVoicesList.size(); ++i)
            if (polyVoicesList[i] <= max && max < polyVoicesList[i + 1]) {
                position = i;
                allowed = polyVoicesList[i];
                break;
            }
    }
    // The cap only ever lowers. The count before the lowering is saved first, because the next
    // line overwrites it.
    if (unisonOn && polyVoices > allowed) {
        savedPolyVoices = polyVoices;
        polyVoices = allowed;
        SetParamValueById(ids[kPolyVoices], ValueOfPosition(position), false);
    }
    // Every position is reported on each pass, changed or not, so a listener can simply take over
    // the states; with unison off they are all 0.
    for (size_t j = 0; j < polyVoicesList.size(); ++j)
        disableItem(static_cast<int>(j), unisonOn && j > position ? 1 : 0);
}

} // namespace Vellmar::DuveZezorizIdo
