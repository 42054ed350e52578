/*
 * Builds a row of piano keys as toggle buttons and links each one to a parameter by its position
 * plus startNoteOffset. Create checks the counts and the parameter range and picks one of two
 * forms; the image form builds its own key templates, and both then share one layout. Once
 * children are loaded, the keys are copied from a white and a black template into a container that
 * is later only scaled. A press, drag or release on a key writes a velocity or 0 to its parameter,
 * while model updates travel the other way and set the toggle states. Both directions use the same
 * offset, and keyTable, keys and pressedKeys hold the key indices that join them.
 */
#include "duvezezorizido/src/widgets/keyboards/SoftKeyboard.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentRequiredChild.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/rolls/KeyZoneClip.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// One velocity unit on the 0 to 1 scale of the parameters: velocity v is written as v times this.
constexpr float kSoftKeyVelocityStep = 1.0f / 127.0f;
// The most keys a keyboard makes and binds, and the furthest its first note
// and its offset lie from 0 either way: the notes of its keys stay within int.
constexpr int32_t kMaxSoftKeys = 4096;

// A note attribute within +-4096; throws CException.
int32_t ReadSoftKeyNote(const char* name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                        DeclarativeUI::SShared& shared, const std::string& component, const int32_t* fallback)
{
    // A null fallback makes the attribute required; otherwise an absent attribute yields the
    // fallback's value. Only the upper bound is handed to the helpers.
    const int32_t note = fallback == nullptr
                             ? XMLUtils::GetRequiredAttributeWithMax<int32_t>(name, node, styleNode,
                                                                              shared.numericConstants, component,
                                                                              kMaxSoftKeys)
                             : XMLUtils::GetAttributeWithMax<int32_t>(name, node, styleNode, *fallback,
                                                                      shared.numericConstants, kMaxSoftKeys);
    // The lower bound has its own check here, so that sums such as firstNote + startNoteOffset +
    // key index stay small: at most about three times 4096 either way.
    if (note < -kMaxSoftKeys)
        throw CException(std::string("attribute ") + name + " too small: " + std::to_string(note) + " (min "
                             + std::to_string(-kMaxSoftKeys) + ")",
                         "duvezezorizido/src/widgets/SoftKeyboard", __LINE__);
    return note;
}

// The press height as a share of the key, within one velocity step and 1.
float SoftKeyPressShare(float y, int height)
{
    // Avoids a division by zero; a key without height gives the softest press.
    if (height <= 0)
        return kSoftKeyVelocityStep;
    // The lower limit keeps a press on the very top edge from becoming 0, which would mean note
    // off. For a height of 80, y = 40 gives 0.5, y = 0 gives 1/127 and y = 90 gives 1.
    return std::clamp(y / static_cast<float>(height), kSoftKeyVelocityStep, 1.0f);
}

// Rounds a share down to a whole velocity and returns it on the 0 to 1 scale: 0.5 becomes 63.5,
// then 63, then 63/127.
float SoftKeyVelocityValue(float share)
{
    return static_cast<float>(static_cast<int>(share * 127.0f)) * kSoftKeyVelocityStep;
}

} // namespace

std::unique_ptr<SoftKeyboard> SoftKeyboard::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    // A keyboard without its first key parameter would bind every key to nothing.
    if (parameters.paramId < 0)
        throw CException(name + ": Attribute (param) required not defined",
                         "duvezezorizido/src/widgets/SoftKeyboard", __LINE__);
    // A key and a parameter binding per key: a count no GUI needs is refused.
    const int keyCount = std::max(0, XMLUtils::GetRequiredAttributeWithMax<int32_t>(
                                         "nb-keys", node, style, shared.numericConstants, name, kMaxSoftKeys));
    // Without "nb-keys-handled" there is one parameter per key. The two counts may differ: a key
    // whose index plus offset has no parameter is drawn but writes nothing.
    const int handled = std::max(0, XMLUtils::GetAttributeWithMax<int32_t>("nb-keys-handled", node, style, keyCount,
                                                                           shared.numericConstants, kMaxSoftKeys));
    // Written as a subtraction because paramId + handled could itself overflow. It holds for the
    // additions in the loop below.
    if (parameters.paramId > INT32_MAX - handled)
        throw CException(name + ": the key parameters from " + std::to_string(parameters.paramId)
                             + " pass the last parameter id",
                         "duvezezorizido/src/widgets/SoftKeyboard", __LINE__);
    std::vector<int32_t> paramIds;
    paramIds.reserve(static_cast<size_t>(handled));
    // The ids are consecutive and their order matters, since a key finds its parameter by index:
    // param 100 with 3 handled keys gives 100, 101, 102.
    for (int i = 0; i < handled; ++i)
        paramIds.push_back(parameters.paramId + i);
    // Looks at the node alone, not its style: a "white-pressed" that stands only in the style does
    // not select the image form.
    if (xml_tools::FindAttribute(node, "white-pressed") != nullptr) {
        CLog::Log("gui", 3,
                  "Using old XML description for <soft-keyboard/>, you might consider moving to the new description "
                  "with templates.");
        return std::make_unique<SoftKeyboardWithImages>(name, shared.parameterControllerGenerator, paramIds,
                                                        keyCount);
    }
    return std::make_unique<SoftKeyboard>(name, shared.parameterControllerGenerator, paramIds, keyCount);
}

SoftKeyboard::SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, int keyCount)
    : SmartComponent(name), ISmartComponentListener(name), IViewControlled(generator, paramIds, this),
      keyCount(keyCount)
{
    // Lets other widgets shift the parameters the keys play, through the same method that direct
    // callers use.
    RegisterSlot<void(int)>("SetStartNoteOffset", [this](int offset) { SetStartNoteOffset(offset); });
}

SoftKeyboard::~SoftKeyboard() = default;

void SoftKeyboard::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 DeclarativeUI::SShared& shared)
{
    firstNote = ReadSoftKeyNote("first-midi-note", node, styleNode, shared, GetComponentName(), nullptr);
    // The current offset is the fallback, so an absent attribute leaves it unchanged;
    // "first-midi-note" has no fallback and must be present.
    startNoteOffset =
        ReadSoftKeyNote("start-note-offset", node, styleNode, shared, GetComponentName(), &startNoteOffset);
    stretch = GetNodeAttributeAsBool("stretch", node, styleNode, stretch);
}

bool SoftKeyboard::CreateSignal(const std::string& name)
{
    // Both base classes have this hook. The qualified calls reach each base's own version; an
    // unqualified call would come back to this override and recurse.
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return SmartComponent::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool SoftKeyboard::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return SmartComponent::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

int SoftKeyboard::CountWhiteKeys() const
{
    int whites = 0;
    for (int j = 0; j < keyCount; ++j)
        whites += KeyZone::IsBlackKey(firstNote + j) ? 0 : 1;
    return whites;
}

bool SoftKeyboard::IsBlackKeyAt(int keyIndex) const
{
    // The offset counts as well, so the colour belongs to the note the key stands for: first note
    // 60, offset 0, index 1 is note 61, a black key.
    return KeyZone::IsBlackKey(firstNote + startNoteOffset + keyIndex);
}

// ---- Layout

void SoftKeyboard::UpdateAfterChildrenLoading()
{
    // A repeated call starts afresh. The container owns the keys, so the plain pointers in keys
    // and keyTable must be dropped together with it.
    if (keysContainer != nullptr)
        RemoveAndDeleteSmartChild(keysContainer);
    keysContainer = nullptr;
    keys.clear();
    keyTable.clear();
    auto container = std::make_unique<SmartComponent>(GetComponentName() + "_KeysContainer");
    // Scaled as a whole by UpdateChildrenBounds, never re-placed.
    container->resizeMode = 0;
    // This size stays as the reference for scaling: UpdateChildrenBounds compares the keyboard's
    // current size with it.
    container->setBounds(0, 0, getWidth(), getHeight());
    addAndMakeVisible(*container);
    // The plain pointer is taken before the move, which leaves container empty.
    keysContainer = container.get();
    AddSmartChild(std::move(container));
    // A derived class may have set the templates already; only a template that is still null is
    // looked up among the children by name.
    if (whiteTemplate == nullptr)
        whiteTemplate = &GetRequiredChildAs<IButton>(*this, GetComponentName() + " White Key Template");
    if (blackTemplate == nullptr)
        blackTemplate = &GetRequiredChildAs<IButton>(*this, GetComponentName() + " Black Key Template");
    LayOutKeys();
    // The templates only lend their look and size to the keys and are not played themselves, so
    // they are hidden once the keys exist.
    whiteTemplate->setVisible(false);
    blackTemplate->setVisible(false);
}

void SoftKeyboard::LayOutKeys()
{
    // Spreads the pixels left over by the white keys between them. Five white keys of 20 pixels in
    // a width of 102 leave 2 pixels for 4 gaps, so gap is 0.5, wholeGap 0 and fraction 0.5. Fewer
    // than two white keys have no gap, which also avoids dividing by zero.
    const int whites = CountWhiteKeys();
    const int whiteWidth = whiteTemplate->getWidth();
    const float gap =
        whites >= 2 ? static_cast<float>(getWidth() - whiteWidth * whites) / static_cast<float>(whites - 1) : 0.0f;
    const int wholeGap = static_cast<int>(gap);
    const int whiteStep = whiteWidth + wholeGap;
    // Measured from the left edge of the preceding white key, this centres a black key on the gap:
    // white 20, gap 0, black 12 gives 14, so the black key covers 14 to 26 around the edge at 20.
    const int blackOffset = whiteWidth + (wholeGap - blackTemplate->getWidth()) / 2;
    const float fraction = gap - static_cast<float>(wholeGap);
    // Without stretch the lost fractions become a margin, half of it on the left: 4 x 0.5 x 0.5 =
    // 1 pixel in the example above. With stretch the row starts at 0 and the keys themselves take
    // up the rest.
    int whiteX = stretch ? 0 : static_cast<int>(static_cast<float>(whites - 1) * fraction * 0.5f);
    int blackX = 0;
    float carry = 0.0f;
    for (int j = 0; j < keyCount; ++j) {
        const bool white = !IsBlackKeyAt(j);
        // With stretch, a white key grows by one pixel whenever the carried fractions reach a
        // whole one. In the example, carry before the five keys is 0, 0.5, 1, 0.5, 1, so the third
        // and fifth are 21 wide and the row fills 102.
        const int extra = stretch && white && carry >= 1.0f ? 1 : 0;
        IButton& keyTemplate = white ? *whiteTemplate : *blackTemplate;
        auto key = std::make_unique<IButton>(GetComponentName() + "_Key" + std::to_string(j));
        keysContainer->addAndMakeVisible(*key);
        key->CopyAppearanceFrom(keyTemplate);
        key->imageNames = keyTemplate.imageNames;
        key->noAlphaHitTest = keyTemplate.noAlphaHitTest;
        key->alphaHitTestThreshold = keyTemplate.alphaHitTestThreshold;
        key->monostable = true;
        // Mouse events on the key reach the onSmartComponentMouse methods of this keyboard through
        // this registration.
        SmartComponent::AddListener(key.get(), this);
        key->setBounds(white ? whiteX : blackX, 0, key->getWidth() + extra, key->getHeight());
        // Turns the component of a mouse event back into its key index; keys serves the other
        // direction, so both must be filled in the same order.
        keyTable[key.get()] = j;
        keys.push_back(key.get());
        keysContainer->AddSmartChild(std::move(key));
        // Only white keys move the row on. A black key takes the place its preceding white key
        // prepared, including that key's extra pixel; one at the very start sits at 0.
        if (white) {
            blackX = whiteX + extra + blackOffset;
            whiteX += extra + whiteStep;
            carry += fraction - static_cast<float>(extra);
        }
    }
    // Later children lie above earlier ones, so each white key would cover part of the black key
    // before it. Raising the black keys needs a second pass, after all keys exist.
    for (int j = 0; j < keyCount; ++j)
        if (IsBlackKeyAt(j))
            keys[static_cast<size_t>(j)]->toFront(false);
}

void SoftKeyboard::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // There may be no container yet, and a container without width or height would mean dividing
    // by zero below.
    if (keysContainer == nullptr || keysContainer->getWidth() <= 0 || keysContainer->getHeight() <= 0)
        return;
    // The container's own size is not changed by its transform, so the factors do not build up
    // over repeated resizes: built at 200 and now 300 wide, it is scaled by 1.5 each time.
    keysContainer->setTransform(juce::AffineTransform::scale(
        static_cast<float>(getWidth()) / static_cast<float>(keysContainer->getWidth()),
        static_cast<float>(getHeight()) / static_cast<float>(keysContainer->getHeight())));
}

// ---- Display

void SoftKeyboard::ShowKey(int keyIndex, int32_t paramId)
{
    // Callers pass indices already shifted by the offset, which may lie outside the keyboard;
    // those parameters have no key to show.
    if (keyIndex < 0 || keyIndex >= static_cast<int>(keys.size()) || paramId < 0)
        return;
    // Any value above 0 counts as held, whatever its velocity.
    const bool on = std::clamp(GetParameterController(paramId).GetValue(), 0.0f, 1.0f) > 0.0f;
    IButton& key = *keys[static_cast<size_t>(keyIndex)];
    if (key.GetToggleState() != on)
        key.SetToggleState(on);
}

void SoftKeyboard::UpdateViewFromModel(int32_t paramId)
{
    if (keys.empty())
        return;
    // An id of -1 means refresh everything. Entry k belongs to key k - startNoteOffset, the
    // reverse of WriteKey: with offset 12, entry 15 lights key 3 and entries 0 to 11 have no key.
    if (paramId == -1) {
        for (size_t k = 0; k < GetEntries().size(); ++k)
            ShowKey(static_cast<int>(k) - startNoteOffset, GetEntries()[k].paramId);
        return;
    }
    ShowKey(GetParamIdxFromId(paramId) - startNoteOffset, paramId);
}

void SoftKeyboard::SetStartNoteOffset(int requested)
{
    // The slot accepts any int, so an excessive offset is limited here, while the same value in
    // the attribute is refused.
    const int offset = std::clamp(requested, -kMaxSoftKeys, kMaxSoftKeys);
    if (offset == startNoteOffset)
        return;
    startNoteOffset = offset;
    if (std::none_of(keys.begin(), keys.end(), [](const IButton* key) { return key->GetToggleState(); }))
        return;
    for (size_t k = 0; k < GetEntries().size(); ++k)
        ShowKey(static_cast<int>(k) - offset, GetEntries()[k].paramId);
}

// ---- Playing

int SoftKeyboard::GetVelocity(bool, bool, const int& y, const int& height)
{
    // The same scale as a press, as a whole number from 1 to 127; the two flags have no influence.
    return static_cast<int>(SoftKeyPressShare(static_cast<float>(y), height) * 127.0f);
}

void SoftKeyboard::WriteKey(int keyIndex, float value)
{
    // Key i plays entry startNoteOffset + i. A negative id means that entry has no parameter, and
    // the key stays silent.
    const int32_t paramId = GetParamIdFromIdx(startNoteOffset + keyIndex);
    if (paramId < 0)
        return;
    SetParamValueById(paramId, value, true);
}

void SoftKeyboard::onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& e)
{
    auto* key = dynamic_cast<IButton*>(component);
    const auto found = key ? keyTable.find(key) : keyTable.end();
    // A key of no size takes no press.
    if (found == keyTable.end() || key->getWidth() <= 0 || key->getHeight() <= 0)
        return;
    const int i = found->second;
    const float share = SoftKeyPressShare(static_cast<float>(juce::roundToInt(e.position.y)), key->getHeight());
    // The map goes from the key where the press began to the key now sounding. They are equal at
    // first; a drag changes only the second.
    pressedKeys[i] = i;
    WriteKey(i, SoftKeyVelocityValue(share));
}

void SoftKeyboard::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent&)
{
    // With its own handling off the release still ends the note the press
    // started, so that none stays held.
    auto* key = dynamic_cast<IButton*>(component);
    const auto found = key ? keyTable.find(key) : keyTable.end();
    if (found == keyTable.end())
        return;
    // A release is reported to the key where the press began, even after a drag, so the note to
    // end comes from the map and not from that key. With -1 the drag has already ended it.
    const auto pressed = pressedKeys.find(found->second);
    if (pressed == pressedKeys.end() || pressed->second == -1)
        return;
    // Copied first, because erase makes the iterator unusable.
    const int sounding = pressed->second;
    pressedKeys.erase(pressed);
    WriteKey(sounding, 0.0f);
}

int SoftKeyboard::FindKeyAt(juce::Point<float> point) const
{
    // Disabled keys are passed over unless they are set to react to the mouse all the same.
    const auto usable = [](const IButton& key) { return key.isEnabled() || key.reactToMouseWhenDisabled; };
    // Black keys are tried first because they lie on top. Their hitTest also has to agree, so a
    // point it rejects can still fall through to the white key below.
    for (size_t j = 0; j < keys.size(); ++j) {
        IButton& key = *keys[j];
        if (!IsBlackKeyAt(static_cast<int>(j)) || !key.getBounds().toFloat().contains(point) || !usable(key))
            continue;
        const juce::Point<int> local = key.getLocalPoint(keysContainer, point).toInt();
        if (key.hitTest(local.x, local.y))
            return static_cast<int>(j);
    }
    // White keys are judged by their rectangle alone. In a gap between them, or outside the row,
    // the result is -1.
    for (size_t j = 0; j < keys.size(); ++j) {
        const IButton& key = *keys[j];
        if (!IsBlackKeyAt(static_cast<int>(j)) && key.getBounds().toFloat().contains(point) && usable(key))
            return static_cast<int>(j);
    }
    return -1;
}

void SoftKeyboard::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e)
{
    // A widget over the keyboard took the drag: the pressed note stays.
    if (!IsOwnMouseHandlingOn())
        return;
    auto* source = dynamic_cast<IButton*>(component);
    const auto found = source ? keyTable.find(source) : keyTable.end();
    if (found == keyTable.end() || keysContainer == nullptr)
        return;
    // The event's position is relative to the key where the drag began, so it is converted to the
    // container's coordinates, in which the key bounds are given.
    const int target = FindKeyAt(keysContainer->getLocalPoint(source, e.position));
    const auto entry = pressedKeys.find(found->second);
    if (entry == pressedKeys.end())
        return;
    const int current = entry->second;
    // The old note ends before the next one starts. Leaving the keys stores -1 but keeps the
    // entry, so the same drag can sound a note again on returning. Pressed on key 3 and moved to
    // key 4, entry 3 goes from 3 to -1 to 4.
    if (target != current && current != -1) {
        WriteKey(current, 0.0f);
        entry->second = -1;
    }
    // Moving within the sounding key writes nothing, so the velocity stays that of the moment the
    // key was entered.
    if (target == entry->second || target == -1)
        return;
    const int targetHeight = keys[static_cast<size_t>(target)]->getHeight();
    entry->second = target;
    // Every key is placed at y 0, so the height measured from the first key also holds for the
    // target. At y = 45 on a target 60 high the share is 0.75, and velocity 95 is written.
    WriteKey(target, SoftKeyVelocityValue(SoftKeyPressShare(e.position.y, targetHeight)));
}

// ---- The older form

void SoftKeyboardWithImages::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                           DeclarativeUI::SShared& shared)
{
    SoftKeyboard::SetAttributes(node, styleNode, shared);
    const std::pair<const char*, const char*> images[] = {{"white-pressed", "WhitePressed"},
                                                          {"white-released", "WhiteReleased"},
                                                          {"black-pressed", "BlackPressed"},
                                                          {"black-released", "BlackReleased"}};
    // All four images are required. They are stored under the names by which
    // UpdateAfterChildrenLoading and CreateKeyTemplate ask for them.
    for (const auto& [attribute, key] : images)
        (void)SetImageAttribute(
            key, XMLUtils::GetRequiredAttribute(shared, attribute, node, styleNode, GetComponentName()), true);
    whiteMargin = XMLUtils::GetAttributeWithMax<int32_t>("white-margin", node, styleNode, whiteMargin,
                                                         shared.numericConstants, INT32_MAX);
}

void SoftKeyboardWithImages::UpdateAfterChildrenLoading()
{
    const int whites = CountWhiteKeys();
    int whiteImageW = 0, whiteImageH = 0, blackImageW = 0, blackImageH = 0;
    if (!GetImageAttributeSize("WhiteReleased", whiteImageW, whiteImageH))
        whiteImageW = whiteImageH = 0;
    if (!GetImageAttributeSize("BlackReleased", blackImageW, blackImageH))
        blackImageW = blackImageH = 0;
    const int width = getWidth();
    const int height = getHeight();
    // Without white keys or image sizes the quotients are undefined: the
    // template they size is left without width or height.
    const auto f = [](int value) { return static_cast<float>(value); };
    // The black key keeps its proportions to the white image. With width 700, 7 white keys, margin
    // 2 and height 150, a white key is 98 wide; images of 50 x 200 and 30 x 120 then give a black
    // key of 58 x 90.
    const int whiteWidth = whites > 0 ? std::max(0, static_cast<int>(f(width) / f(whites)) - whiteMargin) : 0;
    const int blackWidth = whiteImageW > 0 ? static_cast<int>(f(blackImageW) * f(whiteWidth) / f(whiteImageW)) : 0;
    const int blackHeight = whiteImageH > 0 ? static_cast<int>(f(height) * f(blackImageH) / f(whiteImageH)) : 0;
    // Both templates must be set before the base method runs, since it looks for children by name
    // only when they are null.
    whiteTemplate = CreateKeyTemplate(" White Key Template", "WhiteReleased", "WhitePressed", whiteWidth, height);
    blackTemplate = CreateKeyTemplate(" Black Key Template", "BlackReleased", "BlackPressed", blackWidth, blackHeight);
    SoftKeyboard::UpdateAfterChildrenLoading();
}

IButton* SoftKeyboardWithImages::CreateKeyTemplate(const std::string& suffix, const std::string& releasedKey,
                                                   const std::string& pressedKey, int width, int height)
{
    auto keyTemplate = std::make_unique<IButton>(GetComponentName() + suffix);
    // The image names go under the keys a button uses for its released and pressed look;
    // LayOutKeys copies them to every key. An image that is not set is left out.
    for (const auto& [imageKey, own] : {std::pair{"bg-image", releasedKey}, std::pair{"active-bg-image", pressedKey}})
        if (HasImageAttribute(own))
            keyTemplate->imageNames[imageKey] = GetImageAttributeName(own);
    keyTemplate->noAlphaHitTest = noAlphaHitTest;
    keyTemplate->alphaHitTestThreshold = alphaHitTestThreshold;
    keyTemplate->setBounds(0, 0, std::max(0, width), std::max(0, height));
    addAndMakeVisible(*keyTemplate);
    // The keyboard takes ownership through AddSmartChild, so the returned pointer is only a
    // reference to the template and must not be deleted.
    IButton* made = keyTemplate.get();
    AddSmartChild(std::move(keyTemplate));
    return made;
}

} // namespace Vellmar::DuveZezorizIdo
