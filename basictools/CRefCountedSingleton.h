#pragma once

#include <mutex>

namespace Vellmar {

// A singleton that lives while a Ref exists. T derives from this and from
// CSingleton<T> (which creates it); the first Ref creates the instance, the
// destruction of the last one destroys it.
template <typename T>
class CRefCountedSingleton
{
public:
    class Ref
    {
    public:
        Ref()
        {
            std::lock_guard<std::mutex> lock(refMutex);
            if (refCount++ == 0)
                T::GetInstance();
        }
        Ref(const Ref&) : Ref() {}
        Ref& operator=(const Ref&) { return *this; }
        virtual ~Ref()
        {
            std::lock_guard<std::mutex> lock(refMutex);
            if (--refCount == 0)
                T::DestroyInstance();
        }

        T& operator*() const { return T::GetInstance(); }
        T* operator->() const { return &T::GetInstance(); }
    };

protected:
    CRefCountedSingleton() = default;
    ~CRefCountedSingleton() = default;

private:
    static inline std::mutex refMutex;
    static inline int refCount = 0; // guarded by refMutex
};

} // namespace Vellmar
