// Storage of one tensor: float32 on a 64-byte boundary. With malloc's 16-byte
// alignment every 16-float vector of a feature map straddled two cache lines,
// so each 512-bit load and store was split in two; aligned, the networks run
// about a tenth faster.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

namespace fx {

template <class T>
struct CacheLineAllocator {
    typedef T value_type;
    static constexpr std::align_val_t kAlignment{64};

    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
    void deallocate(T* p, size_t) { ::operator delete(p, kAlignment); }
};

template <class T, class U>
bool operator==(const CacheLineAllocator<T>&, const CacheLineAllocator<U>&) {
    return true;
}

template <class T, class U>
bool operator!=(const CacheLineAllocator<T>&, const CacheLineAllocator<U>&) {
    return false;
}

typedef std::vector<float, CacheLineAllocator<float>> TensorBuffer;

}  // namespace fx
