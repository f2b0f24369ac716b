// Storage of a net's tensors: one float32 arena on a 64-byte boundary, each
// tensor a span of it starting on a cache line (nn/arena_plan.h). With
// malloc's 16-byte alignment every 16-float vector of a feature map straddled
// two cache lines, so each 512-bit load and store was split in two; aligned,
// the networks run about a tenth faster.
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

// One tensor's floats inside the arena.
class TensorSpan {
public:
    TensorSpan(float* data, size_t size) : data_(data), size_(size) {}
    float* data() { return data_; }
    const float* data() const { return data_; }
    size_t size() const { return size_; }
    float* begin() { return data_; }
    float* end() { return data_ + size_; }
    const float* begin() const { return data_; }
    const float* end() const { return data_ + size_; }
    float& operator[](size_t i) { return data_[i]; }
    const float& operator[](size_t i) const { return data_[i]; }

private:
    float* data_;
    size_t size_;
};

}  // namespace fx
