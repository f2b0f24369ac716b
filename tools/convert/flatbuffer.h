// Read-only access to a flatbuffer: tables by field index, vectors, strings.
// Every offset is checked against the buffer; a bad one throws ConvertError.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fx {

struct ConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FbBuffer;

class FbTable;

// A vector field: `size` elements starting at `start`.
struct FbVector {
    const FbBuffer* buffer = nullptr;
    size_t start = 0;
    uint32_t size = 0;

    FbTable table(uint32_t i) const;  // element i of a vector of tables
};

class FbTable {
public:
    FbTable() = default;
    FbTable(const FbBuffer* buffer, size_t position) : buffer_(buffer), position_(position) {}

    bool has(int field) const { return fieldPosition(field) != 0; }
    int64_t integer(int field, int bytes, bool isSigned, int64_t fallback = 0) const;
    FbTable table(int field) const;       // throws when the field is missing
    FbVector vector(int field) const;     // empty when the field is missing
    std::string string(int field) const;  // empty when the field is missing

    std::vector<int32_t> int32List(int field) const;

private:
    size_t fieldPosition(int field) const;  // 0 when absent

    const FbBuffer* buffer_ = nullptr;
    size_t position_ = 0;
};

class FbBuffer {
public:
    explicit FbBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    FbTable root() const;
    std::string identifier() const;  // bytes 4..7
    size_t size() const { return bytes_.size(); }
    const uint8_t* data() const { return bytes_.data(); }

    void require(size_t position, size_t length) const;
    uint64_t readUnsigned(size_t position, int bytes) const;
    size_t follow(size_t at) const;  // target of the uoffset stored at `at`

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace fx
