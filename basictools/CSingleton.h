#pragma once

#include <atomic>
#include <mutex>

namespace Vellmar {

// Process-wide singleton base: created on first GetInstance (flag tested
// without the lock, then again under it), destroyed by DestroyInstance.
// The base holds no data; its destructor is the derived type's only virtual.
template <typename T>
class CSingleton
{
public:
    static T& GetInstance()
    {
        T* instance = current.load(std::memory_order_acquire);
        if (instance == nullptr) {
            std::lock_guard<std::mutex> lock(creationMutex);
            instance = current.load(std::memory_order_relaxed);
            if (instance == nullptr) {
                instance = new T();
                current.store(instance, std::memory_order_release);
            }
        }
        return *instance;
    }

    static bool HasInstance() { return current.load(std::memory_order_acquire) != nullptr; }

    static void DestroyInstance()
    {
        std::lock_guard<std::mutex> lock(creationMutex);
        delete current.exchange(nullptr, std::memory_order_acq_rel);
    }

    virtual ~CSingleton() = default;

protected:
    CSingleton() = default;
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

    static std::mutex& CreationMutex() { return creationMutex; }

private:
    static inline std::atomic<T*> current{nullptr};
    static inline std::mutex creationMutex;
};

} // namespace Vellmar
