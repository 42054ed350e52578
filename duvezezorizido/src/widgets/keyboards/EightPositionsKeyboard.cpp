/*
 * Shows a piano keyboard whose keys are images and plays notes from it by writing velocities to
 * parameters. Create reads the XML attributes, and the constructor scans the key folder into
 * keyMap, one record per note. InitAsynchronouslyAtTheEnd then builds the key components, places
 * them in keyLayer, scales the layer and sets the stacking order. Mouse callbacks go through
 * pressMap, which links the note where the button went down to the note now sounding, and end in
 * SendVelocity. Button state changes come back through OnButtonStateChanged, which picks new
 * images for the key and its right-hand neighbour.
 */
#include "duvezezorizido/src/widgets/keyboards/EightPositionsKeyboard.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/rolls/KeyZoneClip.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kEightPositionsSource = "duvezezorizido/src/widgets/EightPositionsKeyboard";
// One velocity step on the 0 to 1 parameter scale: velocity 127 becomes 1.0 and velocity 64 about
// 0.504.
constexpr float kEightPositionsVelocityStep = 1.0f / 127.0f;
// The most keys a keyboard reads and makes, and the furthest its first note
// lies from 0 either way: the notes of its range stay within int.
constexpr int32_t kMaxEightPositionsKeys = 4096;

[[noreturn]] void FailEightPositions(const std::string& message, int line)
{
    throw CException(message, kEightPositionsSource, line);
}

// The whole text as a decimal int.
bool ParseEightPositionsInt(const std::string& text, int& value)
{
    // A leading minus is accepted, but a plus sign, a space or trailing text is not. "60a" writes
    // 60 into value and still returns false, so callers must not use value after a failure.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

std::string EightPositionsSizeFolder()
{
    return VellmarImageManager::GetInstance().GetSizeFolder();
}

// The path with the image size folder put back in place of "__SIZE__".
std::string EightPositionsExpandSize(const std::string& path)
{
    // The folder is asked for on each call, so a stored path follows whatever size folder the
    // image manager gives at that moment.
    return stlutils::ExpandWithMap(path, {{"__SIZE__", EightPositionsSizeFolder()}});
}

// The entries of the folder sorted by name: folders or files.
std::vector<std::filesystem::path> EightPositionsListSorted(const std::filesystem::path& folder, bool folders)
{
    // The error_code overloads keep a missing or unreadable folder from throwing: the list is then
    // empty, or holds what was read before the error.
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (it->is_directory(kindError) == folders)
            entries.push_back(it->path());
    }
    // Directory iteration has no guaranteed order. The order here is textual, so "key_100" comes
    // before "key_60"; keyMap puts the notes back in numeric order.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return entries;
}

} // namespace

// ---- Key

EightPositionsKeyboardKey::EightPositionsKeyboardKey(const std::string& name, int note,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     int32_t paramId)
    : ButtonControlled(name, false, generator, paramId), note(note)
{
    clickOnMouseDown = true;
    // The layer's keys are placed by the keyboard alone.
    resizeMode = 0;
    if (HasController() && GetParameterController(-1).IsDiscrete())
        throw CException("Do not use a discrete parameter for EightPositionsKeyboard keys - it makes the top part of "
                         "the keys inactive due to a velocity < 0.5",
                         "Vellmar::DuveZezorizIdo::EightPositionsKeyboardKey::EightPositionsKeyboardKey", __LINE__);
}

// Calls SmartComponent directly, so ButtonControlled's own handling of a press is passed over. The
// parameter is written by SendVelocity, which the keyboard calls from its mouse callbacks.
void EightPositionsKeyboardKey::mouseDown(const juce::MouseEvent& e) { SmartComponent::mouseDown(e); }

void EightPositionsKeyboardKey::mouseUp(const juce::MouseEvent& e) { SmartComponent::mouseUp(e); }

// Takes a velocity from 0 to 127, where 0 is the release. A key without a controller sends
// nothing.
void EightPositionsKeyboardKey::SendVelocity(int velocity)
{
    const float value = static_cast<float>(velocity) * kEightPositionsVelocityStep;
    if (!HasController())
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    CLog::Log("gui_event", 2, "EightPositionsKeyboard key clicked, param:", controller.GetName(), " velocity:", value);
    // Each write is a complete edit of its own, so the press and the release are two separate
    // edits and none stays open while the key is held.
    controller.BeginEdit();
    controller.SetValue(value, true);
    controller.EndEdit();
}

// Builds a number from 0 to 7 out of three flags: 1 for this key pressed, 2 for the black
// neighbour, 4 for the white one. A pressed key whose white neighbour is also pressed gives 1 + 4
// = 5, which is the image named position 6, since file names count from 1.
int EightPositionsKeyboardKey::ComputePosition() const
{
    return (GetState() ? 1 : 0) + (previousBlackPressed ? 2 : 0) + (previousWhitePressed ? 4 : 0);
}

void EightPositionsKeyboardKey::SetPosition(int newPosition)
{
    // An unchanged position is skipped only once its image is there, so the first call loads even
    // if the position is already right, and a failed load is tried again on the next call.
    if (newPosition == position && currentImage.isValid())
        return;
    position = newPosition;
    LoadPositionImage();
}

// Loads without comparing positions, which lets UpdateLayout refresh the image when the size
// folder has changed but the position has not. An empty path leaves an invalid image, and the key
// then paints nothing.
void EightPositionsKeyboardKey::LoadPositionImage()
{
    const std::string path = GetKeyPositionImagePath(position);
    currentImage = path.empty() ? juce::Image() : VellmarImageManager::GetInstance().LoadImage(path);
    repaint();
}

std::string EightPositionsKeyboardKey::GetKeyPositionImagePath(int at) const
{
    // The list can be shorter than eight, because BuildKeys stops at the first position without an
    // upper image. A position past its end gives an empty path.
    if (at < 0 || static_cast<size_t>(at) >= mPositionPaths.size()) {
        CLog::Log("internal", 4,
                  "[EightPositionsKeyboard] Trying to access an element at an invalid position, mPositionPaths size : ",
                  mPositionPaths.size(), " , position : ", at);
        return {};
    }
    const std::string& stored = mPositionPaths[static_cast<size_t>(at)];
    if (stored.empty())
        CLog::Log("internal", 4, "[EightPositionsKeyboard] Position path is an empty string");
    return EightPositionsExpandSize(stored);
}

bool EightPositionsKeyboardKey::hitTest(int x, int y)
{
    CLog::Log("gui_event", 2, "Down  on component ", GetComponentName());
    // With no image to test, the whole rectangle takes the mouse unless the background colour is
    // fully transparent.
    if (!currentImage.isValid())
        return juce::Colour(GetBackgroundColour()).getAlpha() != 0;
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return false;
    // The image is drawn stretched to the bounds, so the point is scaled to image pixels the same
    // way: with an image 200 wide in a key 100 wide, x = 30 tests column 60.
    const int px = static_cast<int>(static_cast<double>(currentImage.getWidth()) / w * x);
    const int py = static_cast<int>(static_cast<double>(currentImage.getHeight()) / h * y);
    if (px < 0 || py < 0 || px >= currentImage.getWidth() || py >= currentImage.getHeight())
        return false;
    // Pixels with an alpha below 64 out of 255 do not count as the key, so the mouse reaches
    // whatever lies beneath. This matters because the rectangles of the keys may overlap.
    return currentImage.getPixelAt(px, py).getAlpha() >= 64;
}

void EightPositionsKeyboardKey::PaintDrawables(juce::Graphics& g)
{
    // Stretching ignores the aspect ratio; hitTest relies on this same mapping.
    if (currentImage.isValid())
        g.drawImage(currentImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

// ---- Keyboard: construction and the key folder

std::unique_ptr<EightPositionsKeyboard> EightPositionsKeyboard::Create(const xml_tools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // A missing one is the keyboard's own error, worded as the XML readers word it.
    const auto require = [&](const char* attribute) {
        XMLUtils::RequireAttribute(GetNodeAttribute(attribute, node, style), kEightPositionsSource, __LINE__, attribute,
                                   "");
    };
    require("img-path");
    const std::string imagePath = XMLUtils::GetRequiredAttribute(shared, "img-path", node, style, "");
    const auto required = [&](const char* attribute) {
        require(attribute);
        return XMLUtils::GetRequiredAttributeWithMax<int32_t>(attribute, node, style, shared.numericConstants, "",
                                                              kMaxEightPositionsKeys);
    };
    // Read with an upper limit only, so the lower limit is checked by hand below. Together with
    // the limit on nb-keys this keeps firstNote + keyCount at 8192 or less.
    const int first = required("midi-first");
    if (first < -kMaxEightPositionsKeys)
        FailEightPositions("attribute midi-first too small: " + std::to_string(first) + " (min "
                               + std::to_string(-kMaxEightPositionsKeys) + ")",
                           __LINE__);
    // A negative count is not refused here: no note fits its range, keyMap stays empty and the
    // constructor throws on the differing sizes.
    const int count = required("nb-keys");
    const float keyXScale = XMLUtils::GetAttributeWithMax<float>("scale-keys-pos-x", node, style, 1.0f,
                                                                 shared.numericConstants, FLT_MAX);
    const bool transparency = XMLUtils::GetAttributeWithMax<int32_t>("transparency", node, style, 0,
                                                                     shared.numericConstants, INT32_MAX) > 0;
    // Optional: without it the ratio is measured from a black key's image at the first click on
    // one.
    const std::optional<int32_t> blackKeyHeight = XMLUtils::GetOptionalAttributeWithMax<int32_t>(
        "black-key-height", node, style, shared.numericConstants, INT32_MAX);
    const ParametersAttributes parameters(node, name, shared, "param");
    // Without it the keys would play the parameters -1, 0, 1 ... of the instrument.
    if (parameters.paramId < 0)
        FailEightPositions("Attribute (param) required not defined", __LINE__);
    // Key k plays the parameter param + k.
    if (count > 0 && parameters.paramId > INT32_MAX - count)
        FailEightPositions("the key parameters from " + std::to_string(parameters.paramId)
                               + " pass the last parameter id",
                           __LINE__);
    auto keyboard =
        std::make_unique<EightPositionsKeyboard>(name, imagePath, parameters.paramId, first, count,
                                                 shared.parameterControllerGenerator, keyXScale, transparency);
    if (blackKeyHeight)
        keyboard->SetBlackKeyHeight(*blackKeyHeight);
    return keyboard;
}

EightPositionsKeyboard::EightPositionsKeyboard(const std::string& name, const std::string& imagePath,
                                               int32_t firstParamId, int firstNote, int keyCount,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               float keyXScale, bool transparency)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), generator(generator),
      firstParamId(firstParamId), firstNote(firstNote), keyCount(keyCount), keyXScale(keyXScale),
      transparency(transparency), keyLayer(std::make_unique<SmartComponent>(name + "_Transformed"))
{
    // The keys live in a layer of their own, laid out in image pixels; resizing the keyboard
    // changes the layer's transform and not the coordinates of each key.
    keyLayer->resizeMode = 0;
    resizeMode = 2;
    const std::string expanded = EightPositionsExpandSize(imagePath);
    std::string found;
    // Must come before FindFile, which searches the resources. The file info.txt serves as the
    // mark that the key folder exists.
    Resources::GetInstance().EnsureInitialised();
    if (!Resources::GetInstance().FindFile(expanded + "/info.txt", found, true))
        FailEightPositions("EightPositionsKeyboard key folder not found (no info.txt): " + expanded, __LINE__);
    folder = found + expanded;
    FillMapKeysInfos(folder, keyCount, firstNote);
    // The keys of the map are distinct and all within the requested range, so equal sizes mean
    // that no note is missing. BuildKeys depends on this when it numbers the parameters by
    // counting.
    if (static_cast<int>(keyMap.size()) != keyCount)
        FailEightPositions("Nb keys in xml (" + std::to_string(keyCount) + ") is different of nb resources files ("
                               + std::to_string(keyMap.size()) + ")",
                           __LINE__);
    if (!keyMap.empty() && keyMap.begin()->first != firstNote)
        FailEightPositions("Midi Note found in xml (" + std::to_string(firstNote) + ") is not in the file ("
                               + std::to_string(keyMap.begin()->first) + ")",
                           __LINE__);
}

EightPositionsKeyboard::~EightPositionsKeyboard() = default;

// Marking the ratio as known keeps ComputeBlackKeyRatio from measuring it. The ratio itself waits
// for UpdateAfterChildrenLoading, since it needs the keyboard's height.
void EightPositionsKeyboard::SetBlackKeyHeight(int pixels)
{
    blackKeyHeight = pixels;
    blackKeyRatioKnown = true;
}

void EightPositionsKeyboard::FillMapKeysInfos(const std::string& keyFolder, int count, int first)
{
    keyMap.clear();
    for (const std::filesystem::path& entry : EightPositionsListSorted(keyFolder, true)) {
        const std::string name = entry.filename().string();
        const std::vector<std::string> pieces = stlutils::Split(name, "_");
        // A folder whose name does not start with "key" ends the scan instead of being skipped, so
        // whatever sorts after it is not read.
        if (pieces.empty() || pieces[0] != "key") {
            CLog::Log("gui", 4, "Folder found in EightPositionsKeyboard path is not a key : ", name);
            return;
        }
        int note = 0;
        if (pieces.size() < 2 || !ParseEightPositionsInt(pieces[1], note))
            FailEightPositions("EightPositionsKeyboard key folder without a decimal note : " + entry.string(),
                               __LINE__);
        // The folder may hold more notes than this keyboard shows; those outside the range are
        // ignored. With first = 48 and count = 24, notes 48 to 71 are kept.
        if (note < first || note >= first + count)
            continue;
        // ReadKeyImage creates the record, so a key folder without files adds no note and shows up
        // as a wrong count in the constructor.
        for (const std::filesystem::path& file : EightPositionsListSorted(entry, false))
            ReadKeyImage(keyFolder + "/" + name + "/" + file.filename().string(), note);
    }
}

// Accepts two forms of name. "lower_pos_3_x_120.png" is the lower part at index 2 with x = 120,
// while "pos_3_x_120.png" is the upper part; in the longer form any first word other than "lower"
// also means upper. A name of neither form leaves the texts empty, which fails the parse and
// throws.
void EightPositionsKeyboard::ReadKeyImage(const std::string& path, int note)
{
    const std::vector<std::string> pieces = stlutils::Split(std::filesystem::path(path).stem().string(), "_");
    bool lower = false;
    std::string positionText;
    std::string xText;
    if (pieces.size() >= 5 && pieces[1] == "pos" && pieces[3] == "x") {
        lower = pieces[0] == "lower";
        positionText = pieces[2];
        xText = pieces[4];
    } else if (pieces.size() >= 4 && pieces[0] == "pos" && pieces[2] == "x") {
        positionText = pieces[1];
        xText = pieces[3];
    }
    int position = 0;
    int x = 0;
    // A position outside 1 to 8 would index past the record.
    if (!ParseEightPositionsInt(positionText, position) || position < 1
        || position > static_cast<int>(KeyInfos::kPositions) || !ParseEightPositionsInt(xText, x))
        FailEightPositions(
            "EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " + path,
            __LINE__);
    KeyInfos& record = keyMap[note];
    const size_t index = static_cast<size_t>(position - 1);
    // The reverse of EightPositionsExpandSize: the current size folder is replaced by the
    // placeholder, so the path can later be expanded for another size.
    const std::string stored = stlutils::ExpandWithMap(path, {{EightPositionsSizeFolder(), "__SIZE__"}});
    (lower ? record.lowerImagePaths : record.upperImagePaths)[index] = stored;
    // Both parts share one x per position. Files are read in name order, so the last one read for
    // a position sets it.
    record.positionX[index] = x;
}

// ---- Keys

EightPositionsKeyboardKey* EightPositionsKeyboard::GetUpperKey(int note) const
{
    // Gives null for a note outside the map. The cast relies on BuildKeys storing nothing but
    // EightPositionsKeyboardKey objects in the record.
    const auto found = keyMap.find(note);
    return found == keyMap.end() ? nullptr : static_cast<EightPositionsKeyboardKey*>(found->second.upperKey);
}

EightPositionsKeyboardKey* EightPositionsKeyboard::GetLowerKey(int note) const
{
    // Null is a normal answer here: black keys have no lower part, nor do white keys without a
    // lower image for the first position.
    const auto found = keyMap.find(note);
    return found == keyMap.end() ? nullptr : static_cast<EightPositionsKeyboardKey*>(found->second.lowerKey);
}

// Filters the components passed to the listener callbacks: anything that is not a key, or is not
// the one this keyboard holds for its note, gives null and the callback is ignored.
EightPositionsKeyboardKey* EightPositionsKeyboard::KeyOf(SmartComponent* component) const
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
        return nullptr;
    return key == GetUpperKey(key->GetNote()) || key == GetLowerKey(key->GetNote()) ? key : nullptr;
}

void EightPositionsKeyboard::UpdateAfterChildrenLoading()
{
    // A black key height of 60 in a keyboard 100 high gives 0.6. With no height yet the division
    // is skipped.
    if (blackKeyRatioKnown && getHeight() > 0)
        blackKeyRatio = static_cast<float>(blackKeyHeight) / static_cast<float>(getHeight());
}

void EightPositionsKeyboard::BuildKeys()
{
    VellmarImageManager& images = VellmarImageManager::GetInstance();
    int i = 0;
    for (auto& [note, record] : keyMap) {
        const std::string base = GetComponentName() + "_" + std::to_string(note) + "_";
        // The notes are contiguous and visited in ascending order, so the offset equals note -
        // firstNote: with first note 36 and first parameter 200, note 40 plays parameter 204. Both
        // parts of a key get the same parameter.
        const int32_t paramId = firstParamId + i++;
        std::unique_ptr<EightPositionsKeyboardKey> lower;
        if (!KeyZone::IsBlackKey(note) && !record.lowerImagePaths[0].empty())
            lower = std::make_unique<EightPositionsKeyboardKey>(base + "Lower", note, generator, paramId);
        auto upper = std::make_unique<EightPositionsKeyboardKey>(base + "Upper", note, generator, paramId);
        // Stops at the first position without an upper image, so index j in mPositionPaths stays
        // the position number. The path must be pushed before its size is asked for, because
        // GetKeyPositionImagePath reads it from that list.
        for (size_t j = 0; j < KeyInfos::kPositions && !record.upperImagePaths[j].empty(); ++j) {
            upper->mPositionPaths.push_back(record.upperImagePaths[j]);
            int width = 0;
            int height = 0;
            if (images.GetImageSize(upper->GetKeyPositionImagePath(static_cast<int>(j)), width, height, true)) {
                record.positionWidth[j] = width;
                record.upperHeight[j] = height;
            }
            if (lower && !record.lowerImagePaths[j].empty()) {
                lower->mPositionPaths.push_back(record.lowerImagePaths[j]);
                const int stored = static_cast<int>(lower->mPositionPaths.size()) - 1;
                if (images.GetImageSize(lower->GetKeyPositionImagePath(stored), width, height, true)) {
                    // One width per position serves both parts, and the lower image's width
                    // replaces the upper's when it can be read.
                    record.positionWidth[j] = width;
                    record.lowerHeight[j] = height;
                }
            }
            // Ends as the rightmost edge over the positions read, in image pixels: a last key at x
            // = 1200 and 60 wide gives 1260. UpdateLayout derives the scale from it.
            naturalWidth = std::max(naturalWidth, record.positionX[j] + record.positionWidth[j]);
        }
        // The raw pointers are taken before the moves below empty the unique_ptrs. They stay
        // usable as long as the layer keeps its children.
        record.upperKey = upper.get();
        record.lowerKey = lower.get();
        // The layer owns them; they join its JUCE children when they are placed.
        keyLayer->AddSmartChild(std::move(upper));
        if (lower)
            keyLayer->AddSmartChild(std::move(lower));
    }
}

// Can run again: the old keys are deleted and naturalWidth is reset before building, or a previous
// wider layout would survive in the maximum. The order matters, as placing needs the built keys,
// scaling needs naturalWidth, and toFront works only among keys already in the layer.
void EightPositionsKeyboard::InitAsynchronouslyAtTheEnd()
{
    DeleteAllSmartChildren();
    keyLayer->DeleteAllSmartChildren();
    naturalWidth = -1;
    BuildKeys();
    addAndMakeVisible(*keyLayer);
    PlaceKeys();
    const float guiScale = GetScale();
    // The layer keeps its natural width and takes the height without the GUI scale: 150 pixels at
    // a scale of 1.5 give 100. A scale of zero gives height 0 instead of a division by zero.
    keyLayer->setBounds(0, 0, std::max(0, naturalWidth),
                        guiScale > 0.0f ? static_cast<int>(static_cast<float>(getHeight()) / guiScale) : 0);
    UpdateLayout();
    StackKeys();
    resizeMode = 1;
}

void EightPositionsKeyboard::PlaceKeys()
{
    int i = 0;
    for (auto& [note, record] : keyMap) {
        // In JUCE, -1 inserts a child in front and 0 at the back. By default each key therefore
        // goes behind the earlier ones. With transparency and 10 keys, the first five each go in
        // front of the previous one and the other five go behind, so the middle starts on top.
        const bool onTop = transparency && i < keyCount / 2;
        for (SmartComponent* part : {record.upperKey, record.lowerKey}) {
            if (part == nullptr)
                continue;
            SmartComponent::AddListener(part, this);
            keyLayer->addAndMakeVisible(*part, onTop ? -1 : 0);
            LayoutKey(note);
        }
        ++i;
    }
}

// Walks from both ends towards the middle. Each toFront puts its key above those raised before, so
// the inner keys end up over the outer ones.
void EightPositionsKeyboard::StackKeys()
{
    const auto front = [](SmartComponent* key) {
        // The argument false raises the key without giving it keyboard focus. Null has to be
        // accepted because many keys have no lower part.
        if (key != nullptr)
            key->toFront(false);
    };
    const auto white = [this](int note) { return keyMap.count(note) != 0 && !KeyZone::IsBlackKey(note); };
    const int f = firstNote;
    const int n = keyCount;
    for (int i = 0; i < n / 2; ++i) {
        front(GetUpperKey(f + i + 1));
        front(GetUpperKey(f + n - i - 2));
        front(GetLowerKey(f + i));
        front(GetLowerKey(f + n - i - 1));
        // Two white keys with no black key between them, such as 64 and 65: the upper part of the
        // inner one is raised again, above the lower part just brought forward. The next test
        // mirrors this from the right end.
        if (white(f + i) && white(f + i + 1))
            front(GetUpperKey(f + i + 1));
        if (white(f + n - i - 1) && white(f + n - i - 2))
            front(GetUpperKey(f + n - i - 2));
    }
    // With an odd count the loop never raises the lower part of the middle key: for n = 5 it
    // reaches f, f + 1, f + 3 and f + 4.
    if (white(f + n / 2))
        front(GetLowerKey(f + n / 2));
}

void EightPositionsKeyboard::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    UpdateLayout();
}

void EightPositionsKeyboard::UpdateLayout()
{
    // Nothing has been built yet, or no image has a size; this also protects the division below.
    if (naturalWidth <= 0)
        return;
    for (const auto& [note, record] : keyMap) {
        LayoutKey(note);
        for (SmartComponent* part : {record.upperKey, record.lowerKey})
            if (part != nullptr)
                static_cast<EightPositionsKeyboardKey*>(part)->LoadPositionImage();
    }
    // A keyboard 630 wide with a natural width of 1260 gives 0.5. The drag handler uses the same
    // scale * keyXScale to convert points, so the two must change together.
    scale = static_cast<float>(getWidth()) / static_cast<float>(naturalWidth);
    keyLayer->setTransform(juce::AffineTransform::scale(scale * keyXScale));
    keyLayer->repaint();
    repaint();
}

// Bounds follow the position, because x, width and height may differ from image to image. The
// lower part takes its x and width from the upper part's position, so the two halves stay aligned.
void EightPositionsKeyboard::LayoutKey(int note)
{
    const auto found = keyMap.find(note);
    if (found == keyMap.end() || found->second.upperKey == nullptr)
        return;
    const KeyInfos& record = found->second;
    auto* upper = static_cast<EightPositionsKeyboardKey*>(record.upperKey);
    auto* lower = static_cast<EightPositionsKeyboardKey*>(record.lowerKey);
    upper->SetPosition(upper->ComputePosition());
    if (lower != nullptr)
        lower->SetPosition(lower->ComputePosition());
    const size_t p = static_cast<size_t>(upper->GetPosition());
    upper->setBounds(record.positionX[p], 0, record.positionWidth[p], record.upperHeight[p]);
    if (lower != nullptr)
        lower->setBounds(record.positionX[p], 0, record.positionWidth[p], record.lowerHeight[p]);
}

// ---- State display

void EightPositionsKeyboard::SetNeighbourFlag(int note, bool black, bool pressed)
{
    for (EightPositionsKeyboardKey* part : {GetUpperKey(note), GetLowerKey(note)}) {
        if (part == nullptr)
            continue;
        bool& flag = black ? part->previousBlackPressed : part->previousWhitePressed;
        if (flag == pressed)
            continue;
        flag = pressed;
        part->SetPosition(part->ComputePosition());
    }
    LayoutKey(note);
}

void EightPositionsKeyboard::OnButtonStateChanged(SmartComponent* component)
{
    EightPositionsKeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    const int a = key->GetNote();
    const bool pressed = key->GetState();
    key->SetPosition(key->ComputePosition());
    LayoutKey(a);
    // A key affects only the next one above it. Black key 61 sets the black flag of 62, and black
    // keys receive no flag themselves, so they use just the positions 0 and 1.
    if (KeyZone::IsBlackKey(a)) {
        if (keyMap.count(a + 1) != 0)
            SetNeighbourFlag(a + 1, true, pressed);
        return;
    }
    if (keyMap.count(a + 1) == 0)
        return;
    // The next white key lies one or two notes up: from 60 it is 62, because 61 is black, and from
    // 64 it is 65. It may be missing at the right end of the range.
    const int neighbour = KeyZone::IsBlackKey(a + 1) ? a + 2 : a + 1;
    if (keyMap.count(neighbour) != 0)
        SetNeighbourFlag(neighbour, false, pressed);
}

// ---- Playing

int EightPositionsKeyboard::GetVelocity(bool isBlackKey, bool noBlackKeyCorrection, const int& y, const int& height)
{
    if (height <= 0)
        return 1;
    float share = static_cast<float>(y) / static_cast<float>(height);
    if (isBlackKey && !noBlackKeyCorrection && blackKeyRatio > 0.0f)
        share /= blackKeyRatio;
    return static_cast<int>(std::clamp(share, kEightPositionsVelocityStep, 1.0f) * 127.0f);
}

void EightPositionsKeyboard::ComputeBlackKeyRatio(const EightPositionsKeyboardKey& key)
{
    // Set first, so the measurement is made once even when there is no image. The ratio 1 then
    // means no correction.
    blackKeyRatioKnown = true;
    blackKeyRatio = 1.0f;
    const juce::Image& image = key.GetCurrentImage();
    if (!image.isValid())
        return;
    bool content = false;
    for (int row = 10; row < image.getHeight(); ++row) {
        bool rowContent = false;
        for (int column = 0; column < image.getWidth() && !rowContent; ++column)
            rowContent = image.getPixelAt(column, row).getAlpha() > 0;
        if (rowContent) {
            content = true;
        } else if (content) {
            // The first fully transparent row below visible content marks the end of the drawn
            // key: row 120 in an image 200 high gives 0.6. If there is no such row the ratio stays
            // 1.
            blackKeyRatio = static_cast<float>(row) / static_cast<float>(image.getHeight());
            return;
        }
    }
}

int EightPositionsKeyboard::GetSoundingNote(int pressedNote) const
{
    const auto found = pressMap.find(pressedNote);
    return found == pressMap.end() ? -1 : found->second.soundingNote;
}

// Here pressedNote identifies the mouse gesture and note is what should sound; they differ after a
// drag. A note without a key is logged and leaves pressMap as it was.
void EightPositionsKeyboard::NoteOnMouse(int note, int velocity, int pressedNote)
{
    EightPositionsKeyboardKey* upper = GetUpperKey(note);
    if (upper == nullptr) {
        CLog::Log("midi", 4, "Midi Note sent not enabled on EightPositionsKeyboard", CLog::Named("inKeyNum", note),
                  CLog::Named("inParentKey", pressedNote));
        return;
    }
    pressMap[pressedNote].soundingNote = note;
    // Both parts share one parameter, so writing through the upper part is enough.
    upper->SendVelocity(velocity);
}

// Releases the note now sounding, which after a drag is not the one first pressed. The entry is
// kept because a drag goes on using it; the mouse-up handler erases it.
void EightPositionsKeyboard::NoteOffMouse(int pressedNote)
{
    const int sounding = GetSoundingNote(pressedNote);
    EightPositionsKeyboardKey* upper = GetUpperKey(sounding);
    if (upper == nullptr) {
        CLog::Log("midi", 4, "Midi Note sent not enabled on EightPositionsKeyboard", CLog::Named("key", sounding));
        return;
    }
    upper->SendVelocity(0);
}

void EightPositionsKeyboard::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    EightPositionsKeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    const int note = key->GetNote();
    const bool black = KeyZone::IsBlackKey(note);
    if (black && !blackKeyRatioKnown)
        ComputeBlackKeyRatio(*key);
    const int y = e.y;
    const int height = key->getHeight();
    NoteOnMouse(note, GetVelocity(black, false, y, height), note);
    Press& press = pressMap[note];
    // Stored in layer coordinates, so that points taken over different keys can be compared during
    // a drag.
    press.lastDragX = key->getX() + e.x;
    press.lastDragY = key->getY() + e.y;
}

void EightPositionsKeyboard::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent&)
{
    EightPositionsKeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    // The release must come before the erase, since it looks up the sounding note in pressMap.
    NoteOffMouse(key->GetNote());
    pressMap.erase(key->GetNote());
}

void EightPositionsKeyboard::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e)
{
    EightPositionsKeyboardKey* source = KeyOf(component);
    if (source == nullptr)
        return;
    const int x = source->getX() + e.x;
    const int y = source->getY() + e.y;
    // getComponentAt expects keyboard coordinates, so the layer point goes through the layer's
    // scale: x = 400 at a factor of 0.5 becomes 200.
    const float factor = scale * keyXScale;
    const juce::Point<int> at(static_cast<int>(static_cast<float>(x) * factor),
                              static_cast<int>(static_cast<float>(y) * factor));
    auto* under = dynamic_cast<EightPositionsKeyboardKey*>(getComponentAt(at));
    if (under == nullptr)
        return;
    const int pressed = source->GetNote();
    const int target = under->GetNote();
    const auto entry = pressMap.find(pressed);
    if (entry == pressMap.end())
        return;
    Press& press = entry->second;
    const int sounding = press.soundingNote;
    const int yRel = y - under->getY();
    // The note changes only if the pointer moves towards the target: right for a higher note, left
    // for a lower one. This keeps overlapping keys from switching against the movement.
    bool move = (target > sounding && x > press.lastDragX) || (target < sounding && x < press.lastDragX);
    if (!move) {
        const bool soundingBlack = KeyZone::IsBlackKey(sounding);
        const bool targetBlack = KeyZone::IsBlackKey(target);
        // Between a black and a white key a vertical move counts too: down to reach the white key,
        // up to reach the black one. LayoutKey puts the keys at y = 0 in the layer, so yRel and
        // lastDragY are on the same scale.
        if (soundingBlack && !targetBlack)
            move = yRel > press.lastDragY;
        else if (!soundingBlack && targetBlack)
            move = yRel < press.lastDragY;
    }
    if (!move)
        return;
    // Updated only when the note changes, so movement is measured from the press or the last
    // change and not from the previous mouse event.
    press.lastDragX = x;
    press.lastDragY = y;
    CLog::Log("gui_event", 2, "Drag kbd - release note ", sounding);
    // The old note must be released first: NoteOnMouse overwrites the soundingNote that
    // NoteOffMouse reads.
    NoteOffMouse(pressed);
    const int velocity = GetVelocity(KeyZone::IsBlackKey(target), false, yRel, under->getHeight());
    CLog::Log("gui_event", 2, "Drag event from ", pressed, " to ", target, "(velo:", velocity, ")");
    NoteOnMouse(target, velocity, pressed);
}

} // namespace Vellmar::DuveZezorizIdo
