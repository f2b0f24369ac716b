/*
 * Finds tables, vectors and strings by following offsets stored in the bytes, starting from the
 * root offset at position 0. Tables and vectors are only a position and a pointer to the FbBuffer,
 * so the buffer must outlive them and stay where it is.
 */
#include "tools/convert/flatbuffer.h"

namespace fx {

void FbBuffer::require(size_t position, size_t length) const {
    // Comparing with the bytes left avoids overflow in position + length. In a 10-byte file,
    // position 8 with length 4 fails because 4 > 2.
    if (position > bytes_.size() || length > bytes_.size() - position)
        throw ConvertError("flatbuffer offset " + std::to_string(position) + "+" + std::to_string(length) +
                           " outside the " + std::to_string(bytes_.size()) + "-byte file");
}

uint64_t FbBuffer::readUnsigned(size_t position, int bytes) const {
    require(position, size_t(bytes));
    uint64_t v = 0;
    // Going from the last byte down reads little-endian on any host: 34 12 becomes 0x1234.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | bytes_[position + size_t(i)];
    return v;
}

FbTable FbBuffer::root() const { return FbTable(this, size_t(readUnsigned(0, 4))); }

std::string FbBuffer::identifier() const {
    require(4, 4);
    return std::string(reinterpret_cast<const char*>(bytes_.data()) + 4, 4);
}

size_t FbTable::fieldPosition(int field) const {
    const int64_t soffset = int32_t(buffer_->readUnsigned(position_, 4));
    const int64_t vtable = int64_t(position_) - soffset;
    if (vtable < 0) throw ConvertError("flatbuffer vtable before the start of the file");
    const size_t vt = size_t(vtable);
    const size_t vtableBytes = size_t(buffer_->readUnsigned(vt, 2));
    // Two 16-bit sizes precede the slots, so field 3 sits at byte 10. A vtable of 10 bytes or
    // fewer ends before it, and the field counts as absent.
    const size_t slot = 4 + 2 * size_t(field);
    if (slot + 2 > vtableBytes) return 0;
    const size_t offset = size_t(buffer_->readUnsigned(vt + slot, 2));
    return offset == 0 ? 0 : position_ + offset;
}

size_t FbBuffer::follow(size_t at) const { return at + size_t(readUnsigned(at, 4)); }

int64_t FbTable::integer(int field, int bytes, bool isSigned, int64_t fallback) const {
    const size_t at = fieldPosition(field);
    if (at == 0) return fallback;
    const uint64_t raw = buffer_->readUnsigned(at, bytes);
    if (!isSigned) return int64_t(raw);
    // Moves the value's sign bit to bit 63 and back: for one byte, 0xFF shifted by 56 both ways
    // gives -1.
    const int shift = 64 - 8 * bytes;
    return int64_t(raw << shift) >> shift;
}

FbTable FbTable::table(int field) const {
    const size_t at = fieldPosition(field);
    if (at == 0) throw ConvertError("flatbuffer table field " + std::to_string(field) + " missing");
    return FbTable(buffer_, buffer_->follow(at));
}

FbVector FbTable::vector(int field) const {
    const size_t at = fieldPosition(field);
    // Start 0 with size 0 passes the range checks in string and int32List, which then return empty
    // results.
    if (at == 0) return FbVector{buffer_, 0, 0};
    const size_t start = buffer_->follow(at);
    const uint32_t size = uint32_t(buffer_->readUnsigned(start, 4));
    return FbVector{buffer_, start + 4, size};
}

std::string FbTable::string(int field) const {
    const FbVector v = vector(field);
    buffer_->require(v.start, v.size);
    return std::string(reinterpret_cast<const char*>(buffer_->data()) + v.start, v.size);
}

std::vector<int32_t> FbTable::int32List(int field) const {
    const FbVector v = vector(field);
    // Checked before allocating, so a corrupt count can't request a huge list.
    buffer_->require(v.start, size_t(v.size) * 4);
    std::vector<int32_t> out(v.size);
    for (uint32_t i = 0; i < v.size; ++i) out[i] = int32_t(buffer_->readUnsigned(v.start + 4 * size_t(i), 4));
    return out;
}

FbTable FbVector::table(uint32_t i) const {
    if (i >= size) throw ConvertError("flatbuffer vector index out of range");
    return FbTable(buffer, buffer->follow(start + 4 * size_t(i)));
}

}  // namespace fx
