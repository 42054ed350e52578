/*
 * Gives the slider view tests a small world to run in: fake parameters, a holder that builds and
 * renders one view, and encoded images in a temporary resource folder. The generator owns the
 * parameter tables, and each controller it makes refers to them, so a test changes a table and the
 * view reads the new value. The view is not told of such a change unless the test calls
 * UpdateViewFromModel, as the holder's SetValue does. Image files must be made before the view
 * that loads them is built.
 */
#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::viewtest {

// The parameters the fake controllers show: value, items, mapping and unit
// by id; every write lands in `writes` and changes the value.
struct Params
{
    std::map<int32_t, float> values;
    std::map<int32_t, std::vector<std::string>> items;
    std::map<int32_t, MappingTools::RangedPotardMapping> mappings;
    std::map<int32_t, std::string> units;
    std::map<int32_t, std::string> valueTexts;
    // In call order, with repeated equal values kept, so a test can count the writes as well as
    // compare them.
    std::vector<std::pair<int32_t, float>> writes;
    int gestures = 0; // edit gestures opened
};

struct Controller : DeclarativeUI::IParameterController
{
    Controller(int32_t id, Params& params) : id(id), params(params) {}
    // An id without a value reads as 0, and the lookup adds it to the map. This works in a const
    // method because the tables are held by reference.
    float GetValue() const override { return params.values[id]; }
    // Empty for an id without items. The reference stays good while other ids are added, as
    // std::map does not move its elements.
    const std::vector<std::string>& GetTextArray() const override { return params.items[id]; }
    const MappingTools::RangedPotardMapping* GetMapping() const override
    {
        // Looked up with find, so that an id without a mapping gives null instead of gaining a
        // default one.
        const auto found = params.mappings.find(id);
        return found == params.mappings.end() ? nullptr : &found->second;
    }
    std::string GetUnit() const override
    {
        const auto found = params.units.find(id);
        return found == params.units.end() ? std::string() : found->second;
    }
    std::string GetValueText() const override { return params.valueTexts[id]; }
    bool BeginEdit() override
    {
        // Counts openings only; EndEdit leaves the number alone, so it does not tell whether a
        // gesture is still open.
        ++params.gestures;
        return true;
    }
    bool EndEdit() override { return true; }
    bool SetValue(float value, bool) override
    {
        // The value is stored as given, without a range check, and the flag is ignored.
        params.values[id] = value;
        params.writes.emplace_back(id, value);
        return true;
    }
    int32_t id;
    Params& params;
};

struct Generator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        // Any id gets a controller, negative ones included. The controller refers to params, so
        // the generator must stay in place for as long as the controllers live.
        return std::make_unique<Controller>(id, params);
    }
    Params params;
};

// A view of type V bound to parameter 1 (and the further ids), sized, with
// its view attributes read from the element text. Build throws what
// SetAttributes throws; Error gives its message.
template <typename V>
struct ViewUnderTest
{
    explicit ViewUnderTest(std::vector<int32_t> ids = {1}) : ids(std::move(ids)) {}

    V& Build(const std::string& element, int width = 100, int height = 100,
             const ISliderAttribute& attributes = ISliderAttribute())
    {
        // Kept as a member so that the nodes handed to SetAttributes stay alive after Build
        // returns.
        document = xml_tools::CreateDocumentFromString(element, false);
        // The name "View" is what the expected error texts begin with or contain.
        view = std::make_unique<V>("View", attributes, &generator, ids);
        // Sized before the attributes are read, so a width and height of 0 let a test see the view
        // choose its own size.
        view->setBounds(0, 0, width, height);
        view->SetAttributes(document->root, shared);
        view->UpdateAfterChildrenLoading();
        return *view;
    }
    // Returns an empty text when nothing is thrown. Other exception types pass through to the
    // test.
    std::string Error(const std::string& element, int width = 100, int height = 100)
    {
        try {
            Build(element, width, height);
        } catch (const CException& error) {
            thrownSource = testsupport::SourceOf(error);
            return testsupport::MessageOf(error);
        }
        return {};
    }
    // The view painted into an image of its size over transparent black.
    juce::Image Render()
    {
        juce::Image image(juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
        juce::Graphics g(image);
        // Calls the paint step directly, without a window or the component's own paint call.
        view->PaintDrawables(g);
        return image;
    }
    void SetValue(float value, int32_t id = 1)
    {
        // Goes straight into the table, so a change made by the test does not show up in writes.
        generator.params.values[id] = value;
        view->UpdateViewFromModel(id);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // view goes before the document, shared and generator it was built from.
    std::vector<int32_t> ids;
    Generator generator;
    DeclarativeUI::SShared shared;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<V> view;
    // "(<source>:<line>)" of the last CException Error caught.
    std::string thrownSource;
};

// Encoded PNG of an image.
inline std::string PngBytes(const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}
// PNG is lossless, so tests can compare rendered pixels with the exact colour given here.
inline std::string PngBytes(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    return PngBytes(image);
}

// An image-strip file of the encoded frames, all width x height.
inline std::string StripBytes(const std::vector<std::string>& frames, uint32_t width, uint32_t height)
{
    std::string bytes = "ASTR";
    const auto append = [&bytes](uint32_t value) {
        // Lowest byte first: 13 is written as 0D 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    append(0);
    append(static_cast<uint32_t>(frames.size()));
    append(width);
    append(height);
    // Offsets count from the start of the file. The tag and four numbers take 20 bytes and the
    // table 4 per frame, so with 13 frames the first image starts at 20 + 52 = 72.
    uint32_t offset = 20 + 4 * static_cast<uint32_t>(frames.size());
    for (const std::string& frame : frames) {
        append(offset);
        offset += static_cast<uint32_t>(frame.size());
    }
    for (const std::string& frame : frames)
        bytes += frame;
    return bytes;
}

// A resource folder of its own with a fresh image manager; the previous
// resources folder comes back afterwards.
struct ImageFolder
{
    ImageFolder() : previous(Resources::GetInstance().GetResourcesFolder())
    {
        folder.MakeFolder("res");
        Resources::GetInstance().SetResourcesFolder(folder / "res/");
        // The image manager is a shared instance, so it is dropped here and again at the end;
        // images loaded from one folder are then not served for another.
        VellmarImageManager::DestroyInstance();
    }
    ~ImageFolder()
    {
        VellmarImageManager::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(previous);
    }
    void Make(const std::string& name, const std::string& bytes) { folder.MakeFile("res/" + name, bytes); }

    testsupport::TempFolder folder;
    std::string previous;
};

inline juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> at,
                                juce::Time pressTime = juce::Time(1000), juce::Time eventTime = juce::Time(1000),
                                juce::ModifierKeys modifiers = {})
{
    // The press position equals the current one, so JUCE's own drag distance is 0. For a press
    // held 500 ms, pass an event time of 1500 with the default press time.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, modifiers, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &component, &component, eventTime, at, pressTime, 1, false);
}

} // namespace Vellmar::DuveZezorizIdo::viewtest
