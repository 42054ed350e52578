#pragma once

#include <string>

namespace Vellmar::DuveZezorizIdo {

// The base of the declarative UI's widgets, as far as the controller meets
// them: a component known by its name, shown or hidden. The editor's widgets
// extend it with their drawables and their place in the JUCE component tree.
// Message thread.
class SmartComponent
{
public:
    explicit SmartComponent(std::string name) : mName(std::move(name)) {}
    virtual ~SmartComponent() = default;
    SmartComponent(const SmartComponent&) = delete;
    SmartComponent& operator=(const SmartComponent&) = delete;

    const std::string& GetComponentName() const { return mName; }
    bool IsShown() const { return mShown; }
    void SetShown(bool shown) { mShown = shown; }

private:
    std::string mName;
    bool mShown = false;
};

} // namespace Vellmar::DuveZezorizIdo
