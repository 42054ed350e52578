#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/IDrawable.h"

#include "basictools/CException.h"
#include "basictools/xml/xml_tools.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo::drawabletest {

// One element parsed from its text, read with a build context of its own.
struct Element
{
    explicit Element(const std::string& text) : document(xml_tools::CreateDocumentFromString(text, false)) {}
    const xml_tools::Node* Node() const { return document->root; }
    // Reads the drawable from the element (no style node).
    void Read(IDrawable& drawable, const std::string& prefix, bool readBounds) const
    {
        drawable.InitFromXML(Node(), nullptr, shared, prefix, readBounds);
    }

    std::unique_ptr<xml_tools::XmlDocument> document;
    DeclarativeUI::SShared shared;
};

// The message of the exception the call threw, without its source; empty
// when it threw none.
inline std::string ThrownMessage(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CException& error) {
        const std::string text = error.what();
        return text.substr(0, text.rfind('('));
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// The drawing on an opaque white image of the given size.
inline juce::Image Render(int width, int height, const std::function<void(juce::Graphics&)>& draw)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::white);
    draw(g);
    return image;
}

inline uint32_t Pixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB();
}

// Counts the change notifications it is given.
struct CountingHandler : IDrawable::RepaintHandler
{
    void OnDrawableChanged(IDrawable& drawable) override
    {
        ++count;
        last = &drawable;
    }
    int count = 0;
    IDrawable* last = nullptr;
};

} // namespace Vellmar::DuveZezorizIdo::drawabletest
