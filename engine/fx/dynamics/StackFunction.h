/*
 * Stores a callable of any small enough type inside the object itself and calls it through a
 * common base with virtual methods. stack_function builds a stack_function_impl in its byte array
 * with placement new; copying and moving go through that object's virtual methods, since the
 * wrapper no longer knows the concrete type. The empty flag tells whether the storage holds a live
 * object, and so whether there is one to call, copy or destroy.
 */
#pragma once

#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Vellmar::dsp {

template <typename Signature>
class stack_function_base;

// The stored object of a stack_function: invoke, copy into, move into, destroy.
template <typename R, typename... Args>
class stack_function_base<R(Args...)>
{
public:
    virtual R Invoke(Args... args) = 0;
    // storage must be suitably aligned and hold no live object, as the copy is constructed
    // straight into it.
    virtual void CopyInto(void* storage) const = 0;
    virtual void MoveInto(void* storage) noexcept = 0;
    virtual ~stack_function_base() = default;
};

template <typename F, typename Signature>
class stack_function_impl;

template <typename F, typename R, typename... Args>
class stack_function_impl<F, R(Args...)> final : public stack_function_base<R(Args...)>
{
public:
    explicit stack_function_impl(F f) : callable(std::move(f)) {}

    R Invoke(Args... args) override { return callable(std::forward<Args>(args)...); }
    void CopyInto(void* storage) const override { ::new (storage) stack_function_impl(callable); }
    // The source object stays alive in its moved-from state; the caller still has to destroy it.
    void MoveInto(void* storage) noexcept override { ::new (storage) stack_function_impl(std::move(callable)); }

private:
    F callable;
};

template <typename Signature, std::size_t Capacity = 128>
class stack_function;

// A callable held in Capacity bytes of in-place storage; never allocates. A
// callable that does not fit is refused at compile time. Calling an empty one
// does nothing and returns R().
template <typename R, typename... Args, std::size_t Capacity>
class stack_function<R(Args...), Capacity>
{
    using Base = stack_function_base<R(Args...)>;

public:
    stack_function() noexcept = default;

    // Excluding stack_function itself keeps a copy from a non-const lvalue on the copy constructor
    // instead of wrapping one wrapper in another.
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, stack_function> && std::is_invocable_r_v<R, F&, Args...>)
    stack_function(F&& f)  // NOLINT(google-explicit-constructor): stands in for the callable
    {
        using Impl = stack_function_impl<std::decay_t<F>, R(Args...)>;
        // Impl also carries the virtual table pointer, so a callable has somewhat less than
        // Capacity bytes to itself.
        static_assert(sizeof(Impl) <= Capacity, "callable too large for the in-place storage");
        static_assert(alignof(Impl) <= alignof(std::max_align_t));
        ::new (static_cast<void*>(storage)) Impl(std::forward<F>(f));
        empty = false;
    }

    stack_function(const stack_function& other)
    {
        if (!other.empty)
        {
            other.Object()->CopyInto(storage);
            empty = false;
        }
    }
    stack_function(stack_function&& other) noexcept
    {
        if (!other.empty)
        {
            other.Object()->MoveInto(storage);
            empty = false;
            other.Destroy();
        }
    }
    stack_function& operator=(const stack_function& other)
    {
        if (this != &other)
        {
            // Leaves the flag at empty, so if the copy below throws, the destructor does not touch
            // the storage.
            Destroy();
            if (!other.empty)
            {
                other.Object()->CopyInto(storage);
                empty = false;
            }
        }
        return *this;
    }
    stack_function& operator=(stack_function&& other) noexcept
    {
        if (this != &other)
        {
            Destroy();
            if (!other.empty)
            {
                other.Object()->MoveInto(storage);
                empty = false;
                other.Destroy();
            }
        }
        return *this;
    }
    ~stack_function() { Destroy(); }

    explicit operator bool() const noexcept { return !empty; }

    R operator()(Args... args) const
    {
        // R must be void or default constructible, as this branch is compiled whether or not it is
        // ever reached.
        if (empty)
            return R();
        return Object()->Invoke(std::forward<Args>(args)...);
    }

private:
    // Casting const away lets a const stack_function run a callable that changes its own captures.
    Base* Object() const { return std::launder(reinterpret_cast<Base*>(const_cast<unsigned char*>(storage))); }
    void Destroy() noexcept
    {
        if (!empty)
        {
            Object()->~Base();
            empty = true;
        }
    }

    alignas(std::max_align_t) unsigned char storage[Capacity];
    bool empty = true;
};

}  // namespace Vellmar::dsp
