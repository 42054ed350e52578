#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Vellmar::dsp {

template <typename Signature, std::size_t Capacity = 128>
class stack_function;

// A callable held in Capacity bytes of inline storage, or nothing. Never allocates; the
// callable must fit and be nothrow-movable (checked at compile time). Move-only.
template <typename R, typename... Args, std::size_t Capacity>
class stack_function<R(Args...), Capacity> {
public:
    stack_function() noexcept = default;

    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, stack_function> && std::is_invocable_r_v<R, F&, Args...>)
    stack_function(F&& callable) {  // implicit: hooks are built from lambdas
        using Stored = std::remove_cvref_t<F>;
        static_assert(sizeof(Stored) <= Capacity, "callable too large for the inline storage");
        static_assert(alignof(Stored) <= alignof(std::max_align_t), "callable over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<Stored>, "callable must move without throwing");
        ::new (static_cast<void*>(storage)) Stored(std::forward<F>(callable));
        invoke = [](void* target, Args... args) -> R {
            return (*static_cast<Stored*>(target))(std::forward<Args>(args)...);
        };
        manage = [](void* target, void* moveTo) noexcept {
            Stored* stored = static_cast<Stored*>(target);
            if (moveTo != nullptr) {
                ::new (moveTo) Stored(std::move(*stored));
            }
            stored->~Stored();
        };
    }

    stack_function(stack_function&& other) noexcept { TakeFrom(other); }
    stack_function& operator=(stack_function&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    stack_function(const stack_function&) = delete;
    stack_function& operator=(const stack_function&) = delete;
    ~stack_function() { Reset(); }

    bool IsEmpty() const noexcept { return invoke == nullptr; }
    explicit operator bool() const noexcept { return invoke != nullptr; }

    // Destroys the held callable.
    void Reset() noexcept {
        if (manage != nullptr) {
            manage(storage, nullptr);
        }
        invoke = nullptr;
        manage = nullptr;
    }

    // Calls the held callable; must not be empty.
    R operator()(Args... args) { return invoke(storage, std::forward<Args>(args)...); }

private:
    // Moves other's callable in (if any); other is left empty.
    void TakeFrom(stack_function& other) noexcept {
        if (other.manage != nullptr) {
            other.manage(other.storage, storage);
        }
        invoke = std::exchange(other.invoke, nullptr);
        manage = std::exchange(other.manage, nullptr);
    }

    alignas(std::max_align_t) unsigned char storage[Capacity];
    R (*invoke)(void*, Args...) = nullptr;
    void (*manage)(void*, void*) noexcept = nullptr;
};

}  // namespace Vellmar::dsp
