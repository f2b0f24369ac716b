// Writes small hand-made flatbuffers for converter tests. Children are laid
// out after their parents, so every stored offset points forward.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fx::test {

// A node of the tree that FbWriter serialises. The kind decides which members count: fields for a
// Table, items for a TableVector, data and count for a Blob.
struct FbObject {
    enum Kind { Table, TableVector, Blob } kind = Table;  // Blob: length-prefixed bytes
    struct Field {
        int index;
        int size;  // bytes of an inline scalar; 0 for a child object
        int64_t scalar;
        // A pointer because FbObject is still incomplete here; copies of a node share their
        // children.
        std::shared_ptr<FbObject> child;
    };
    std::vector<Field> fields;
    std::vector<FbObject> items;
    std::vector<uint8_t> data;
    uint32_t count = 0;  // elements in a Blob (bytes, or int32 values)
};

inline FbObject::Field scalar(int index, int size, int64_t value) { return {index, size, value, nullptr}; }
inline FbObject::Field child(int index, FbObject object) {
    return {index, 0, 0, std::make_shared<FbObject>(std::move(object))};
}

inline FbObject table(std::vector<FbObject::Field> fields) {
    FbObject o;
    o.fields = std::move(fields);
    return o;
}

inline FbObject tables(std::vector<FbObject> items) {
    FbObject o;
    o.kind = FbObject::TableVector;
    o.items = std::move(items);
    return o;
}

inline FbObject bytes(std::vector<uint8_t> data) {
    FbObject o;
    o.kind = FbObject::Blob;
    // Must come before the move below, which may leave data empty.
    o.count = uint32_t(data.size());
    o.data = std::move(data);
    return o;
}

inline FbObject int32s(const std::vector<int32_t>& values) {
    FbObject o = bytes({});
    for (int32_t v : values)
        for (int b = 0; b < 4; ++b) o.data.push_back(uint8_t(uint32_t(v) >> (8 * b)));
    // Replaces the 0 from bytes({}) with the number of elements, not bytes: {1, 4, 4, 2} stores 4
    // followed by 16 bytes.
    o.count = uint32_t(values.size());
    return o;
}

inline FbObject text(const std::string& s) { return bytes(std::vector<uint8_t>(s.begin(), s.end())); }

// Appends everything to one buffer, depth first. A parent reserves 4 zero bytes for each child and
// fills them in once the child's position is known.
class FbWriter {
public:
    // The whole file: root offset, 4-byte identifier, then the root table.
    std::vector<uint8_t> file(const FbObject& root, const std::string& identifier) {
        out_.clear();
        put(0, 4);
        out_.insert(out_.end(), identifier.begin(), identifier.end());
        patch(0, write(root));
        return out_;
    }

private:
    void put(uint64_t v, int size) {
        for (int b = 0; b < size; ++b) out_.push_back(uint8_t(v >> (8 * b)));
    }
    // Works by index, so it stays correct after out_ has grown and reallocated.
    void patch(size_t at, size_t value) {
        for (int b = 0; b < 4; ++b) out_[at + size_t(b)] = uint8_t(value >> (8 * b));
    }
    // Offsets count from the place where they are stored. The object is written at the end of the
    // buffer, past that place, so the difference is positive.
    void link(size_t at, const FbObject& object) { patch(at, write(object) - at); }

    size_t write(const FbObject& o) {
        if (o.kind == FbObject::Blob) {
            const size_t at = out_.size();
            put(o.count, 4);
            out_.insert(out_.end(), o.data.begin(), o.data.end());
            return at;
        }
        if (o.kind == FbObject::TableVector) {
            const size_t at = out_.size();
            put(o.items.size(), 4);
            // All slots are reserved before the first item is written, since they must follow the
            // count without gaps.
            for (size_t i = 0; i < o.items.size(); ++i) put(0, 4);
            for (size_t i = 0; i < o.items.size(); ++i) link(at + 4 + 4 * i, o.items[i]);
            return at;
        }
        int slots = 0;
        for (const auto& f : o.fields) slots = std::max(slots, f.index + 1);
        // An index without a field keeps 0, which flatbuffer readers take as absent.
        std::vector<uint16_t> offsets(size_t(slots), 0);
        // The table's own first 4 bytes hold the distance to its vtable. Fields of 1 byte at index
        // 0 and 4 bytes at index 3 get offsets 4, 0, 0, 5, a table size of 9 and a vtable of 12
        // bytes.
        uint16_t size = 4;
        for (const auto& f : o.fields) {
            offsets[size_t(f.index)] = size;
            size = uint16_t(size + (f.child ? 4 : f.size));
        }
        const size_t vtable = out_.size();
        put(uint16_t(4 + 2 * slots), 2);
        put(size, 2);
        for (uint16_t off : offsets) put(off, 2);
        const size_t start = out_.size();
        put(uint32_t(start - vtable), 4);
        // Same order as the loop that assigned the offsets, or they would point at the wrong
        // values.
        for (const auto& f : o.fields) put(uint64_t(f.scalar), f.child ? 4 : f.size);
        for (const auto& f : o.fields)
            if (f.child) link(start + offsets[size_t(f.index)], *f.child);
        return start;
    }

    std::vector<uint8_t> out_;
};

}  // namespace fx::test
