// SHA-256 (FIPS 180-4) of a byte range: the page hashes of a code signature.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace fx::test {

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest sha256(const uint8_t* data, size_t size);

}  // namespace fx::test
