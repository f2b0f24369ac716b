// The two protocol-buffer encodings an ONNX file needs, written by hand:
// varints and length-delimited fields. A message is the bytes of its fields;
// a nested message is a length-delimited field holding another message's bytes.
#pragma once
#include <cstdint>
#include <string>

namespace fx {

class ProtoMessage {
public:
    void varint(int field, uint64_t v) {
        key(field, 0);
        raw(v);
    }
    void bytes(int field, const std::string& b) {
        key(field, 2);
        raw(b.size());
        bytes_ += b;
    }
    void message(int field, const ProtoMessage& m) { bytes(field, m.bytes_); }
    const std::string& str() const { return bytes_; }

private:
    void key(int field, int wireType) { raw(uint64_t(field) << 3 | uint64_t(wireType)); }
    void raw(uint64_t v) {
        while (v >= 0x80) {
            bytes_ += char((v & 0x7F) | 0x80);
            v >>= 7;
        }
        bytes_ += char(v);
    }
    std::string bytes_;
};

}  // namespace fx
