#pragma once

#include <memory>
#include <utility>

namespace Vellmar::WrapperLib {

// A value that starts as a view of one that outlives it (its parameter's
// description, which the process keeps) and holds a copy of its own once set:
// the thousands of parameters of an instance keep no copies of the names,
// units and mappings their descriptions hold. A default one reads as T{}.
template <typename T>
class ViewOrOwn
{
public:
    ViewOrOwn() = default;
    // Views lasting, which outlives this value and its copies.
    static ViewOrOwn Viewing(const T& lasting)
    {
        ViewOrOwn value;
        value.view = &lasting;
        return value;
    }
    // Holds a copy of value.
    explicit ViewOrOwn(const T& value) : own(std::make_unique<T>(value)), view(own.get()) {}

    ViewOrOwn(const ViewOrOwn& other)
        : own(other.own ? std::make_unique<T>(*other.own) : nullptr), view(own ? own.get() : other.view)
    {
    }
    ViewOrOwn(ViewOrOwn&& other) noexcept : own(std::move(other.own)), view(std::exchange(other.view, nullptr)) {}
    ViewOrOwn& operator=(const ViewOrOwn& other)
    {
        if (this != &other)
            *this = ViewOrOwn(other);
        return *this;
    }
    ViewOrOwn& operator=(ViewOrOwn&& other) noexcept
    {
        own = std::move(other.own);
        view = std::exchange(other.view, nullptr);
        return *this;
    }

    const T& Get() const { return view != nullptr ? *view : Default(); }
    // Stores value: in place when a copy of its own is held, else in a new one
    // (allocates).
    void Set(const T& value)
    {
        if (own)
            *own = value;
        else
            Exchange(std::make_unique<T>(value));
    }
    // Holds value from now on and hands back the copy it held, if any: the
    // caller may free that outside a lock that guards the readers.
    std::unique_ptr<T> Exchange(std::unique_ptr<T> value)
    {
        own.swap(value);
        view = own.get();
        return value;
    }

private:
    static const T& Default()
    {
        static const T value{};
        return value;
    }

    std::unique_ptr<T> own;
    const T* view = nullptr;  // own's value or the lasting one
};

} // namespace Vellmar::WrapperLib
