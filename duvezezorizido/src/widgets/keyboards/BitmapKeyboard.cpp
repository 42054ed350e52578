/*
 * Builds a piano keyboard widget from a folder of key images and turns mouse presses and drags
 * into velocity writes on one parameter per note. Keyboard::Create reads the XML settings, the
 * constructor parses the image names into the keys map, and InitAsynchronouslyAtTheEnd creates the
 * key components; until that has run, the map holds no key to play. The keyboard listens to its
 * own keys. The pressed map links the key where the mouse went down to the note now sounding, and
 * OnButtonStateChanged switches a key between its released and pressed bounds.
 */
#include "duvezezorizido/src/widgets/keyboards/BitmapKeyboard.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cstdint>
#include <climits>
#include <cmath>
#include <filesystem>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kBitmapKeyboardSource = "duvezezorizido/src/widgets/Keyboard";
constexpr double kMaxKeyXScale = 1e6;
constexpr const char* kBitmapKeySource = "Vellmar::DuveZezorizIdo::KeyboardKey::KeyboardKey";
constexpr const char* kBitmapMalformedName = "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";
constexpr const char* kBitmapMalformedPart =
    "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND_top ";

void RequireBitmapKeyboardAttribute(const char* name, const xml_tools::Node* node)
{
    if (GetNodeAttribute(name, node, nullptr) == nullptr)
        throw CException(std::string("Attribute (") + name + ") required not defined", kBitmapKeyboardSource, __LINE__);
}

// Empty pieces are dropped, so doubled, leading or trailing underscores do not shift the fields.
// "key_up_60_bounds_120_138_top" gives seven pieces, with the note at index 2, the x start at 4
// and the part at 6.
std::vector<std::string> SplitBitmapKeyName(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('_', start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        // Steps past the separator. After the last piece end equals the text size, so start
        // becomes size + 1 and the loop ends.
        start = end + 1;
    }
    return pieces;
}

// The natural size of an image attribute, (0, 0) without a readable image.
std::pair<int, int> BitmapKeyImageSize(const SmartComponent& key, const char* attribute)
{
    int width = 0;
    int height = 0;
    if (!key.GetImageAttributeSize(attribute, width, height))
        return {0, 0};
    return {width, height};
}

// Width and height of an image shown at the keyboard's height; a key whose
// image has no height gets no size, and so takes no click.
std::pair<int, int> BitmapKeyScaledSize(std::pair<int, int> natural, int keyboardHeight)
{
    if (natural.second <= 0 || natural.first <= 0)
        return {0, 0};
    // The height alone sets the factor, so the proportions are kept: a 30 x 400 image on a
    // keyboard 200 high gets s = 0.5 and becomes 15 x 200. Fractions are cut off.
    const double s = static_cast<double>(static_cast<float>(keyboardHeight) / static_cast<float>(natural.second));
    return {static_cast<int>(natural.first * s), static_cast<int>(natural.second * s)};
}

// Distance from a white key to the previous white key, by pitch class; 0 for black keys.
constexpr int kBitmapPreviousWhiteDistance[12] = {1, 0, 2, 0, 2, 1, 0, 2, 0, 2, 0, 2};

} // namespace

// ---- KeyboardKey

KeyboardKey::KeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                         int32_t paramId)
    : ButtonControlled(name, false, generator, paramId), note(note)
{
    clickOnMouseDown = true;
    resizeMode = 2;
    // A discrete parameter is refused at construction. A key without a controller passes this
    // check and later sends nothing.
    if (HasController() && GetParameterController(-1).IsDiscrete())
        throw CException("Do not use a discrete parameter for Keyboard keys - it makes the top part of the keys "
                         "inactive due to a velocity < 0.5",
                         kBitmapKeySource, __LINE__);
}

// Maps velocity 0..127 to a parameter value 0..1, where 0 is the note off. The write sits between
// BeginEdit and EndEdit, so a press and its release are two separate edits.
void KeyboardKey::SendVelocity(int velocity)
{
    if (!HasController())
        return;
    const float value = static_cast<float>(velocity) * (1.0f / 127.0f);
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    CLog::Log("gui_event", 2, "Keyboard key clicked, param:", controller.GetName(), " velocity:", value);
    controller.BeginEdit();
    SetParamValueById(GetParamIdFromIdx(0), value, true);
    controller.EndEdit();
}

// The qualified call goes straight to SmartComponent, so any mouse handling in ButtonControlled is
// bypassed; mouseUp does the same.
void KeyboardKey::mouseDown(const juce::MouseEvent& e) { SmartComponent::mouseDown(e); }

void KeyboardKey::mouseUp(const juce::MouseEvent& e) { SmartComponent::mouseUp(e); }

// ---- Keyboard

std::unique_ptr<Keyboard> Keyboard::Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // Without a first key parameter the keys would write to no parameter.
    RequireBitmapKeyboardAttribute("param", node);
    const ParametersAttributes parameters(node, name, shared, "param");
    RequireBitmapKeyboardAttribute("img-path", node);
    RequireBitmapKeyboardAttribute("midi-first", node);
    RequireBitmapKeyboardAttribute("nb-keys", node);
    Settings settings;
    settings.firstParamId = parameters.paramId;
    settings.imagePath = XMLUtils::GetRequiredAttribute(shared, "img-path", node, nullptr, "");
    settings.midiFirst = XMLUtils::GetAttributeWithMax<int32_t>("midi-first", node, nullptr, 0, shared.numericConstants,
                                                               INT_MAX);
    settings.keyCount = XMLUtils::GetAttributeWithMax<int32_t>("nb-keys", node, nullptr, 0, shared.numericConstants,
                                                              INT_MAX);
    // Within +-1e6: the scaled file positions are pixels.
    const double scale = XMLUtils::GetAttributeWithMax<double>("scale-keys-pos-x", node, nullptr, 1.0,
                                                               shared.numericConstants, kMaxKeyXScale);
    // Written as a negated >= so that NaN, for which each comparison is false, is rejected along
    // with values that are too low.
    if (!(scale >= -kMaxKeyXScale))
        throw CException(name + ": scale-keys-pos-x is not finite or below -1000000.", kBitmapKeyboardSource,
                         __LINE__);
    settings.keyXScale = static_cast<float>(scale);
    settings.transparency =
        XMLUtils::GetAttributeWithMax<int32_t>("transparency", node, nullptr, 0, shared.numericConstants, INT_MAX) > 0;
    settings.adjustSpacing =
        XMLUtils::GetAttributeWithMax<int32_t>("adjust-spacing", node, nullptr, 0, shared.numericConstants, INT_MAX)
        > 0;
    settings.minimalSpacing =
        XMLUtils::GetAttributeWithMax<int32_t>("minimal-spacing", node, nullptr, 0, shared.numericConstants, INT_MAX);
    // Of the attribute reads in this function, drag-margin and only-200p-images are the ones that
    // are also given the style node.
    settings.dragMargin =
        XMLUtils::GetAttributeWithMax<int32_t>("drag-margin", node, style, 10, shared.numericConstants, INT_MAX);
    settings.only200pImages = GetNodeAttributeAsBool("only-200p-images", node, style, true, shared.numericConstants);
    return std::make_unique<Keyboard>(name, settings, shared.parameterControllerGenerator);
}

Keyboard::Keyboard(const std::string& name, const Settings& settings,
                   DeclarativeUI::IParameterControllerGenerator* generator)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      generator(generator),
      firstParamId(settings.firstParamId),
      midiFirst(settings.midiFirst),
      transparency(settings.transparency),
      adjustSpacing(settings.adjustSpacing),
      minimalSpacing(settings.minimalSpacing),
      keyXScale(settings.keyXScale),
      dragMargin(settings.dragMargin)
{
    // The __SIZE__ placeholder is replaced here because the folder has to be found and listed on
    // disk.
    const std::string expanded = stlutils::ExpandWithMap(
        settings.imagePath, {{"__SIZE__", VellmarImageManager::GetInstance().GetSizeFolder()}});
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folder;
    if (!resources.FindFilePath(expanded, folder))
        throw CException("Keyboard image folder not found: " + expanded, kBitmapKeyboardSource, __LINE__);
    std::string recordPath = folder;
    // Without only200pImages the recorded image paths keep the placeholder. If "__SIZE__/keys"
    // expands to "big/keys" and the folder is "/res/big/keys", the part before the match, "/res/",
    // is joined to the raw path, which gives "/res/__SIZE__/keys". If the expanded text does not
    // occur in the folder, the raw path stands alone.
    if (!settings.only200pImages) {
        const size_t at = folder.find(expanded);
        recordPath = (at == std::string::npos ? std::string() : folder.substr(0, at)) + settings.imagePath;
    }
    ParseKeyBitmapName(folder, recordPath, settings.keyCount, settings.midiFirst);
    pressed.clear();
    // The parser keeps one entry per distinct note and drops notes outside the range, so equal
    // counts mean that keys holds each note from midiFirst to midiFirst + keyCount - 1 without a
    // gap. The parameter numbering in CreateKeys and the stacking in LayOutSplitKeys rely on this.
    if (settings.keyCount != static_cast<int>(keys.size()))
        throw CException("Nb keys in xml (" + std::to_string(settings.keyCount)
                             + ") is different of nb resources files (" + std::to_string(keys.size()) + ")",
                         kBitmapKeyboardSource, __LINE__);
    if (!keys.empty() && keys.begin()->first != settings.midiFirst)
        throw CException("Midi Note found in xml (" + std::to_string(settings.midiFirst)
                             + ") is not in the file (" + std::to_string(keys.begin()->first) + ")",
                         kBitmapKeyboardSource, __LINE__);
}

Keyboard::~Keyboard() { ForgetKeys(); }

// The pointers in keys are borrowed, as the components belong to the smart children. This must
// therefore run while the keys still exist: it unregisters the listener through each pointer and
// then clears it. The note entries and their image paths stay, ready for CreateKeys.
void Keyboard::ForgetKeys()
{
    for (auto& [note, info] : keys) {
        for (KeyboardKey* key : {info.key, info.bottomKey})
            if (key != nullptr)
                SmartComponent::RemoveListener(key, this);
        info.key = info.bottomKey = nullptr;
    }
}

void Keyboard::ParseKeyBitmapName(const std::string& folder, const std::string& recordPath, int keyCount,
                                  int midiFirstNote)
{
    keys.clear();
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (!entry.is_directory())
            entries.push_back(entry.path());
    // Directory order is unspecified. Sorting makes the result repeatable when two files fill the
    // same slot, in which case the later path wins.
    std::sort(entries.begin(), entries.end());
    for (const std::filesystem::path& path : entries) {
        const std::vector<std::string> pieces = SplitBitmapKeyName(path.stem().string());
        // Names with fewer than five pieces are taken as unrelated files and skipped. From five
        // pieces on, a wrong form is an error.
        if (pieces.size() < 5)
            continue;
        const auto fail = [&](const char* message) {
            keys.clear();
            throw CException(message + path.string(), kBitmapKeyboardSource, __LINE__);
        };
        if (pieces[0] != "key" || pieces[3] != "bounds")
            fail(kBitmapMalformedName);
        const int note = std::stoi(pieces[2]);
        // The upper bound is computed in 64 bits because midiFirstNote + keyCount can exceed the
        // int range. With a first note of 36 and 49 keys, notes 36 to 84 are kept. Files for other
        // notes are skipped before their state word is checked.
        if (note < midiFirstNote || note >= int64_t{midiFirstNote} + keyCount)
            continue;
        const bool up = pieces[1] == "up";
        if (!up && pieces[1] != "down")
            fail(kBitmapMalformedName);
        bool bottom = false;
        if (pieces.size() == 7) {
            if (pieces[6] != "top" && pieces[6] != "bottom")
                fail(kBitmapMalformedPart);
            // One released image with a part suffix turns on split mode for the whole keyboard. A
            // pressed image with a suffix fills its slot but does not turn the mode on.
            bottom = pieces[6] == "bottom";
            if (up)
                split = true;
        }
        KeyInfo& info = keys[note];
        const std::string image = recordPath + "/" + path.filename().string();
        std::string& slot = up ? (bottom ? info.releasedBottom : info.releasedTop)
                               : (bottom ? info.pressedBottom : info.pressedTop);
        slot = image;
        // Computed in double and passed through SaturatedInt, since a position times a scale of up
        // to 1e6 can leave the int range. A start of 120 with scale 0.5 gives 60. The top and
        // bottom images of one state share this x, and the last one read stands.
        const int x = SaturatedInt(static_cast<double>(std::stoi(pieces[4])) * keyXScale);
        (up ? info.releasedImageX : info.pressedImageX) = x;
    }
}

// Returns the top key, or null for a note outside the map and for any note whose key has not been
// created. It uses find, so asking for an unknown note does not add an entry.
KeyboardKey* Keyboard::GetKey(int note) const
{
    const auto found = keys.find(note);
    return found == keys.end() ? nullptr : found->second.key;
}

// The lower the click on the key, the higher the velocity, from 1 to 127. On a key 200 high, y =
// 50 gives 0.25 * 127 = 31 on a white key. A black key doubles the ratio, giving 63, and reaches
// 127 from half its height down.
int Keyboard::GetVelocity(bool isBlackKey, bool noBlackKeyCorrection, const int& y, const int& height)
{
    if (height <= 0)
        return 1;
    const float low = 1.0f / 127.0f;
    float v = std::clamp(static_cast<float>(y) / static_cast<float>(height), low, 1.0f);
    if (isBlackKey && !noBlackKeyCorrection)
        v = std::clamp(2.0f * static_cast<float>(y) / static_cast<float>(height), low, 1.0f);
    return static_cast<int>(v * 127.0f);
}

// parentKey is the note of the key where the mouse went down, and note is the one to sound; they
// differ after a drag. An unknown note is logged and leaves pressed untouched.
void Keyboard::NoteOnMouse(int note, int velocity, int parentKey)
{
    const auto found = keys.find(note);
    if (found == keys.end() || found->second.key == nullptr) {
        CLog::Log("midi", 4, "Midi Note sent not enabled on Keyboard", "\n[LOG] ## ", "inKeyNum", " = ", note,
                  "\n[LOG] ## ", "inParentKey", " = ", parentKey);
        return;
    }
    pressed[parentKey].note = note;
    found->second.key->SendVelocity(velocity);
}

// Releases the note that the press is sounding now, which may not be the key it began on. Press
// 60, drag to 62, and pressed[60].note is 62, so releasing parent 60 sends 0 to key 62.
void Keyboard::NoteOffMouse(int parentKey)
{
    const auto entry = pressed.find(parentKey);
    const int sounding = entry == pressed.end() ? -1 : entry->second.note;
    KeyboardKey* key = GetKey(sounding);
    if (key == nullptr) {
        CLog::Log("midi", 4, "Midi Note sent not enabled on Keyboard", "\n[LOG] ## ", "inParentKey", " = ", parentKey);
        return;
    }
    key->SendVelocity(0);
    // In split mode the entry stays because it also holds the drag anchor, which must outlive the
    // release inside TransferNote. onSmartComponentMouseUp erases it instead.
    if (!split)
        pressed.erase(parentKey);
}

// ---- Keys and geometry

void Keyboard::InitAsynchronouslyAtTheEnd()
{
    // The order matters: ForgetKeys calls into the old keys, so it has to come before the children
    // are deleted.
    ForgetKeys();
    DeleteAllSmartChildren();
    CreateKeys();
}

void Keyboard::CreateKeys()
{
    // The keys are placed at rest before they are recorded: their recorded
    // bounds are what the GUI scale multiplies.
    std::map<int, std::pair<std::unique_ptr<KeyboardKey>, std::unique_ptr<KeyboardKey>>> made;
    int32_t index = 0;
    const std::string& name = GetComponentName();
    const auto images = [](KeyboardKey& key, const std::string& on, const std::string& off) {
        // A missing image leaves the key without size.
        key.SetImageAttribute("img-on", on, true);
        key.SetImageAttribute("img-hover-on", on, true);
        key.SetImageAttribute("img-off", off, true);
        key.SetImageAttribute("img-hover-off", off, true);
    };
    // A key that fails to build leaves no pointer to a key this function still owns.
    struct ForgetUnadopted
    {
        std::map<int, KeyInfo>& keys;
        std::map<int, std::pair<std::unique_ptr<KeyboardKey>, std::unique_ptr<KeyboardKey>>>& made;
        ~ForgetUnadopted()
        {
            // Clears the pointers to keys that made still holds, which are about to be destroyed
            // with it. This object is declared after made, so its destructor runs first and can
            // still look into the map. Keys already handed to AddSmartChild keep their pointers.
            for (auto& [note, info] : keys)
                if (const auto owned = made.find(note); owned != made.end()) {
                    if (owned->second.first)
                        info.key = nullptr;
                    if (owned->second.second)
                        info.bottomKey = nullptr;
                }
        }
    } forget{keys, made};
    // All keys are built before the first one is added, so a failed build adds no child. The map
    // runs in note order, hence parameter ids follow the notes: with firstParamId 100 and
    // midiFirst 36, note 40 gets 104. Both halves of a split key share one id.
    for (auto& [note, info] : keys) {
        const int32_t id = firstParamId + index++;
        auto& [top, bottom] = made[note];
        top = std::make_unique<KeyboardKey>(name + "_" + std::to_string(note), note, generator, id);
        images(*top, info.pressedTop, info.releasedTop);
        info.key = top.get();
        if (split && !info.pressedBottom.empty()) {
            bottom = std::make_unique<KeyboardKey>(name + "_" + std::to_string(note) + "_Bottom", note, generator, id);
            images(*bottom, info.pressedBottom, info.releasedBottom);
            info.bottomKey = bottom.get();
        }
    }
    // Shifts the keyboard so that its first key starts at x = 0. If CreateKeys runs again, the
    // positions are already shifted, this minimum is 0 and nothing moves twice.
    if (const auto first = keys.find(midiFirst); first != keys.end())
        leftOffset = std::min(first->second.pressedImageX, first->second.releasedImageX);
    const int count = static_cast<int>(keys.size());
    int i = 0;
    for (auto& [note, info] : keys) {
        ApplyKeyOffset(note);
        // With transparency the left half is inserted in front and the right half behind. Four
        // keys 0 to 3 end up, from back to front, as 3, 2, 0, 1, so on each side the inner key
        // covers the outer one. Without transparency the order is 3, 2, 1, 0.
        const bool front = transparency && i < count / 2;
        for (std::unique_ptr<KeyboardKey>* key : {&made[note].first, &made[note].second})
            if (*key) {
                AddKey(key->get(), front);
                PlaceKeyAtRest(**key, info.releasedImageX);
                AddSmartChild(std::move(*key));
            }
        ++i;
    }
    if (split)
        LayOutSplitKeys();
    UpdateChildrenBounds();
    // Notes already held show at once.
    for (auto& [note, info] : keys)
        for (KeyboardKey* key : {info.key, info.bottomKey})
            if (key != nullptr)
                key->UpdateViewFromModel(-1);
}

void Keyboard::AddKey(KeyboardKey* key, bool front)
{
    SmartComponent::AddListener(key, this);
    key->setVisible(true);
    // In JUCE, index -1 places the child in front of its siblings and 0 behind them.
    // addChildComponent does not make the child visible, which is why setVisible is called
    // separately.
    addChildComponent(key, front ? -1 : 0);
}

void Keyboard::ApplyKeyOffset(int note)
{
    KeyInfo& info = keys.at(note);
    info.pressedImageX -= leftOffset;
    info.releasedImageX -= leftOffset;
}

// Uses the unscaled size of the released image. A key whose image cannot be read gets 0 x 0 and is
// then passed over by UpdateKeyGeometry.
void Keyboard::PlaceKeyAtRest(KeyboardKey& key, int x)
{
    const auto [width, height] = BitmapKeyImageSize(key, "img-off");
    key.setBounds(x, 0, width, height);
}

void Keyboard::BringToFront(int note, bool bottom)
{
    const auto found = keys.find(note);
    if (found == keys.end())
        return;
    // A note without the requested half is skipped, so callers need not check whether a bottom key
    // exists. The false argument keeps keyboard focus where it is.
    if (KeyboardKey* key = bottom ? found->second.bottomKey : found->second.key)
        key->toFront(false);
}

// PlaceKey gives both halves of a key the same bounds, so stacking decides what lies on top. The
// loop works from both ends towards the middle, and each raise lands above the earlier ones, so
// the call order is the result. For five keys from 60, the first pass raises tops 61 and 63, then
// bottoms 60 and 64.
void Keyboard::LayOutSplitKeys()
{
    const int first = midiFirst;
    const int count = static_cast<int>(keys.size());
    for (int i = 0; i < count / 2; ++i) {
        BringToFront(first + i + 1, false);
        BringToFront(first + count - 2 - i, false);
        BringToFront(first + i, true);
        BringToFront(first + count - 1 - i, true);
        // Two white keys in a row, such as 64 and 65, have no black key between them. The inner
        // one's top is raised again so that it lies above the bottom raised just before.
        if (!IsBlackKeyNote(first + i) && !IsBlackKeyNote(first + i + 1))
            BringToFront(first + i + 1, false);
        if (!IsBlackKeyNote(first + count - 1 - i) && !IsBlackKeyNote(first + count - 2 - i))
            BringToFront(first + count - 2 - i, false);
    }
    if (!IsBlackKeyNote(first + count / 2))
        BringToFront(first + count / 2, true);
}

// The steps build on each other: the base call positions the keys, UpdateKeyGeometry reads those
// positions, and AdjustSpacing changes the widths it stored.
void Keyboard::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    UpdateKeyGeometry();
    if (adjustSpacing)
        AdjustSpacing();
}

void Keyboard::UpdateKeyGeometry()
{
    for (auto& [note, info] : keys) {
        if (info.key == nullptr || info.key->getWidth() <= 0)
            continue;
        // Both states share one left edge, taken from the key's current position, so pressing a
        // key can change its size but not its x.
        info.pressedX = info.releasedX = info.key->getX();
        std::tie(info.pressedWidth, info.pressedHeight) = BitmapKeyScaledSize(BitmapKeyImageSize(*info.key, "img-on"), getHeight());
        std::tie(info.releasedWidth, info.releasedHeight) =
            BitmapKeyScaledSize(BitmapKeyImageSize(*info.key, "img-off"), getHeight());
        PlaceKey(note, false);
    }
}

void Keyboard::AdjustSpacing()
{
    // The previous white key of a white note that has one and a key of some width.
    const auto previousWhite = [this](int note) -> int {
        const KeyInfo& info = keys.at(note);
        // The double modulo keeps the index within 0..11 for negative notes too. Note 60 has pitch
        // class 0 and distance 1, so its previous white key is 59.
        const int distance = kBitmapPreviousWhiteDistance[((note % 12) + 12) % 12];
        if (distance == 0 || info.key == nullptr || info.key->getWidth() <= 0 || keys.count(note - distance) == 0)
            return -1;
        return note - distance;
    };
    // Free pixels between the right edge of p and the left edge of n, negative if they overlap.
    const auto gap = [this](int n, int p) {
        return keys.at(n).pressedX - (keys.at(p).pressedX + keys.at(p).pressedWidth);
    };
    int minGap = 1000;
    for (const auto& [note, info] : keys)
        if (const int p = previousWhite(note); p >= 0)
            minGap = std::min(minGap, gap(note, p));
    // Every white pair is brought to this one gap. Gaps of 2 and 5 with a minimal spacing of 1
    // give a target of 2; with a minimal spacing of 4 the target is 4. If there is no pair, minGap
    // stays 1000 but the loop below changes nothing.
    const int target = std::max(minGap, minimalSpacing);
    for (const auto& [note, info] : keys) {
        const int p = previousWhite(note);
        if (p < 0)
            continue;
        const int g = gap(note, p);
        if (g == target)
            continue;
        KeyInfo& previous = keys.at(p);
        // Only the width of the left key changes, never a position. A gap of 5 with target 2
        // widens it by 3, and a gap of 2 with target 4 narrows it by 2. Each white key is the left
        // one of at most one pair, so one correction does not disturb another.
        previous.pressedWidth += g - target;
        previous.releasedWidth += g - target;
        PlaceKey(p, false);
    }
}

void Keyboard::PlaceKey(int note, bool pressedGeometry)
{
    KeyInfo& info = keys.at(note);
    const juce::Rectangle<int> bounds =
        pressedGeometry ? juce::Rectangle<int>(info.pressedX, 0, info.pressedWidth, info.pressedHeight)
                        : juce::Rectangle<int>(info.releasedX, 0, info.releasedWidth, info.releasedHeight);
    if (info.key != nullptr)
        info.key->setBounds(bounds);
    if (info.bottomKey != nullptr)
        info.bottomKey->setBounds(bounds);
}

// ---- Mouse and key states

void Keyboard::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
        return;
    const int note = key->GetNote();
    const int y = e.y;
    const int height = key->getHeight();
    NoteOnMouse(note, GetVelocity(IsBlackKeyNote(note), false, y, height), note);
    if (split)
        if (const auto entry = pressed.find(note); entry != pressed.end()) {
            // Stores the press point in keyboard coordinates as the anchor for the split-mode drag
            // margin. The entry is missing if NoteOnMouse rejected the note.
            entry->second.x = key->getX() + e.x;
            entry->second.y = key->getY() + e.y;
        }
}

void Keyboard::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent&)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
        return;
    NoteOffMouse(key->GetNote());
    if (split)
        pressed.erase(key->GetNote());
}

void Keyboard::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e)
{
    auto* source = dynamic_cast<KeyboardKey*>(component);
    if (source == nullptr)
        return;
    // JUCE keeps sending drag events to the component where the mouse went down, with positions
    // relative to it. They are converted to keyboard coordinates to find the key now under the
    // pointer. Off the keys the cast gives null and the current note goes on sounding.
    const juce::Point<int> p(source->getX() + e.x, source->getY() + e.y);
    auto* target = dynamic_cast<KeyboardKey*>(getComponentAt(p));
    if (target == nullptr)
        return;
    const auto entry = pressed.find(source->GetNote());
    if (entry == pressed.end())
        return;
    const int c = entry->second.note;
    const int d = target->GetNote();
    if (!split) {
        if (d != c)
            TransferNote(*source, d, e, target->getHeight());
        return;
    }
    // In split mode a new note needs a minimum travel from the anchor, which stops it flickering
    // at key edges. A drag margin of 10 at scale 1.25 gives 12.5, rounded up to 13.
    const int margin = static_cast<int>(std::ceil(static_cast<float>(dragMargin) * GetScale()));
    const int ty = source->getY() - target->getY() + e.y;
    bool move = false;
    // Lets a change between white and black happen by vertical travel alone: up beyond the margin
    // to reach a black key, down beyond it to leave one. Keys of the same colour give false, so
    // the sounding note is not struck again. Keys sit at y = 0, so ty and the anchor compare
    // directly.
    const auto vertical = [&] {
        const bool targetBlack = IsBlackKeyNote(d);
        const bool soundingBlack = IsBlackKeyNote(c);
        if (targetBlack && !soundingBlack)
            return ty < entry->second.y - margin;
        if (!targetBlack && soundingBlack)
            return ty > entry->second.y + margin;
        return false;
    };
    // With the anchor at x = 100 and a margin of 13, a higher note needs p.x above 113 and a lower
    // one p.x below 87, unless the vertical rule already applies.
    if (d > c)
        move = p.x > entry->second.x + margin || vertical();
    else if (d < c)
        move = p.x < entry->second.x - margin || vertical();
    else
        move = vertical();
    if (!move)
        return;
    // The anchor moves with each change of note, so the next change has to cover the margin again
    // from here.
    entry->second.x = p.x;
    entry->second.y = source->getY() + e.y;
    TransferNote(*source, d, e, target->getHeight());
}

void Keyboard::TransferNote(KeyboardKey& source, int target, const juce::MouseEvent& e, int targetHeight)
{
    const int note = source.GetNote();
    CLog::Log("gui_event", 2, "Drag kbd - release note ", note);
    // The release must come first: NoteOnMouse overwrites the note stored for this press, and the
    // old one could then no longer be found.
    NoteOffMouse(note);
    // The plain ratio is used for black targets as well, without the doubling in GetVelocity. The
    // clamp covers a pointer above or below the key, and a target without height gets the lowest
    // velocity.
    const float ratio =
        targetHeight > 0 ? static_cast<float>(e.y) / static_cast<float>(targetHeight) : 1.0f / 127.0f;
    const int velocity = static_cast<int>(std::clamp(ratio, 1.0f / 127.0f, 1.0f) * 127.0f);
    CLog::Log("gui_event", 2, "Drag event from ", note, " to ", target, "(velo:", velocity, ")");
    NoteOnMouse(target, velocity, note);
}

void Keyboard::OnButtonStateChanged(SmartComponent* component)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
        return;
    const auto found = keys.find(key->GetNote());
    // Ignores a key that is not the one recorded for its note, so a key not in the map cannot move
    // the current ones.
    if (found == keys.end() || (found->second.key != key && found->second.bottomKey != key))
        return;
    // A change in either half moves both, since PlaceKey sets the bounds of the top and bottom key
    // together.
    PlaceKey(key->GetNote(), key->GetState());
}

} // namespace Vellmar::DuveZezorizIdo
