/*
 * Builds an effect screen from XML text over fake parameters and records what it draws as plain
 * data. ScreenFixture parses its text, has the factory build the widget and gives it a size; Set
 * then changes a parameter in the fake model, and Draw runs the screen's layers into a
 * RecordingPainter. MappedGenerator supplies the controllers, with a value mapping for chosen ids.
 * Build has to succeed before As or Draw, since both dereference the widget.
 */
#pragma once

#include "ombrelcommon/src/gui/effects/FXPainter.h"
#include "ombrelcommon/src/gui/effects/ReverbScreen.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon::fxtest {

// What a screen drew, primitive by primitive.
struct RecordingPainter : FXPainter
{
    struct Primitive
    {
        std::string kind; // "rect", "quads", "strip", "fan", "ellipse"
        std::vector<FXVertex> vertices;
        bool insideFill = false;
    };
    void FillRectangle(float x0, float y0, float x1, float y1, uint32_t argb) override
    {
        Add("rect", {{x0, y0, argb}, {x1, y1, argb}});
    }
    void FillQuads(const std::vector<FXVertex>& v) override { Add("quads", v); }
    void FillTriangleStrip(const std::vector<float>& xy, uint32_t argb) override
    {
        std::vector<FXVertex> v;
        // A lone value at the end is dropped: five floats give two vertices.
        for (size_t i = 0; i + 1 < xy.size(); i += 2)
            v.push_back({xy[i], xy[i + 1], argb});
        Add("strip", v);
    }
    void FillTriangleFan(const std::vector<FXVertex>& v) override { Add("fan", v); }
    void FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb) override
    {
        Add("ellipse", {{cx, cy, argb}, {rx, ry, argb}});
    }
    // Nothing is clipped: the content is recorded in full, also where it lies outside the polygon,
    // and insideFill tells a test that it was drawn under one.
    void InsidePolygon(const std::vector<float>& polygon, const std::function<void()>& content) override
    {
        if (polygon.empty())
            return;
        inside = true;
        content();
        inside = false;
    }
    void PushTransform() override { offsets.push_back(offset); }
    void Translate(float dx, float dy) override
    {
        offset.x += dx;
        offset.y += dy;
    }
    // Needs an earlier PushTransform, as back() on an empty vector is undefined.
    void PopTransform() override
    {
        offset = offsets.back();
        offsets.pop_back();
    }
    // Recorded where they land: moved by the current translation.
    void Add(const std::string& kind, std::vector<FXVertex> v)
    {
        // An ellipse's second vertex holds its radii, so only the centre moves: with an offset of
        // (90, 0), centre (10, 20) and radii (5, 5) are recorded as (100, 20) and (5, 5).
        if (kind != "ellipse" || v.size() != 2)
            for (FXVertex& vertex : v) {
                vertex.x += offset.x;
                vertex.y += offset.y;
            }
        else {
            v[0].x += offset.x;
            v[0].y += offset.y;
        }
        primitives.push_back({kind, std::move(v), inside});
    }
    // The pointers lead into primitives, so the painter must outlive them and record nothing more
    // meanwhile; keep the result of Draw in a variable before asking it.
    std::vector<const Primitive*> Of(const std::string& kind) const
    {
        std::vector<const Primitive*> found;
        for (const Primitive& p : primitives)
            if (p.kind == kind)
                found.push_back(&p);
        return found;
    }

    std::vector<Primitive> primitives;
    bool inside = false;
    FXVertex offset;
    std::vector<FXVertex> offsets;
};

// Fake parameters, those listed in mappings with that mapping.
struct MappedGenerator : widgettest::FakeGenerator
{
    struct Controller : widgettest::FakeController
    {
        using FakeController::FakeController;
        const MappingTools::RangedPotardMapping* GetMapping() const override { return mapping; }
        const MappingTools::RangedPotardMapping* mapping = nullptr;
    };
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        auto controller = std::make_unique<Controller>(id, model, view);
        // An id without an entry keeps a null mapping. Entries are looked up when the controller
        // is made, so they must be in place before Build; the pointer stays valid when others are
        // added, as map nodes do not move.
        if (const auto found = mappings.find(id); found != mappings.end())
            controller->mapping = &found->second;
        return controller;
    }
    std::map<int32_t, MappingTools::RangedPotardMapping> mappings;
};

// One screen node built by the family factory over fake parameters
// (ids 1, 2, ...), laid out at the given size.
struct ScreenFixture
{
    explicit ScreenFixture(const std::string& element) : text(element)
    {
        builder.shared.parameterControllerGenerator = &generator;
    }
    // The factory's widget; the CException's message in error, its
    // "(source:line)" in thrownSource.
    SmartComponent* Build(int width = 300, int height = 200)
    {
        // The parser is given the fixture's own buffer, which must therefore live as long as the
        // document's nodes are used.
        document.parse<0>(text.data());
        try {
            // A null result with an empty error means that the factory gave no widget; with a
            // CException the message is in error. Other exceptions pass on to the test.
            widget = ReverbScreen::Create(document.first_node(), "Screen", builder.shared);
        } catch (const CException& exception) {
            error = testsupport::MessageOf(exception);
            thrownSource = testsupport::SourceOf(exception);
            return nullptr;
        }
        if (widget) {
            widget->setBounds(0, 0, width, height);
            // Sets the padding and inner size and marks the geometry dirty, so the first Draw
            // builds the curve.
            widget->UpdateChildrenBounds();
        }
        return widget.get();
    }
    template <typename T>
    T& As()
    {
        // Throws std::bad_cast when the widget is of another type.
        return dynamic_cast<T&>(*widget);
    }
    // Every bound view hears the new value.
    void Set(int32_t id, float value) { generator.model.Set(id, value); }
    // DrawScreen rebuilds dirty geometry first, so a Draw after Set already shows the new value.
    RecordingPainter Draw()
    {
        RecordingPainter painter;
        dynamic_cast<IFXScreen&>(*widget).DrawScreen(painter);
        return painter;
    }

    std::string text;
    MappedGenerator generator;
    SmartComponent root{"Root"};
    UIBuilder builder{nullptr, nullptr, &root, 0};
    xml_tools::Document document;
    std::unique_ptr<SmartComponent> widget;
    std::string error;
    std::string thrownSource;
};

// "<multiple_params title=... param=.../>" for the titles, ids 1, 2, ...
inline std::string Declarations(const std::vector<std::string>& titles)
{
    std::string text;
    for (size_t i = 0; i < titles.size(); ++i)
        text += R"(<multiple_params title=")" + titles[i] + R"(" param=")" + std::to_string(i + 1) + R"("/>)";
    return text;
}

// A titled screen node of the tag with those declarations and attributes.
inline std::string ScreenNode(const std::string& tag, const std::vector<std::string>& titles,
                              const std::string& attributes = "")
{
    return "<" + tag + " title=\"Fx\" " + attributes + ">" + Declarations(titles) + "</" + tag + ">";
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon::fxtest
