// code-signature-check FILE: for each slice of a Mach-O file (thin or
// universal), whether it carries an embedded code signature and, when it does,
// whether every page hash of its code directory matches the slice's bytes.
// Prints one line per slice; exit 0 when every signed slice matches, 1 when a
// hash differs or the signature is malformed, 2 when FILE is unreadable.
// Usage: code-signature-check VJOrbFX_Teletext [ARCH_THAT_MUST_BE_SIGNED...]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/macos/sha256.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t be32(const Bytes& b, size_t at) {
    return at + 4 > b.size() ? 0
                             : uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint32_t le32(const Bytes& b, size_t at) {
    return at + 4 > b.size() ? 0
                             : uint32_t(b[at + 3]) << 24 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 1]) << 8 | b[at];
}

struct Slice {
    size_t offset, size;
};

const char* archName(uint32_t cpuType) {
    switch (cpuType) {
        case 0x01000007: return "x86_64";
        case 0x0100000c: return "arm64";
    }
    return "other";
}

// Checks one thin Mach-O image; returns its report line and whether it is sound.
bool checkSlice(const Bytes& file, const Slice& s, std::string& arch, bool& signedSlice, std::string& report) {
    const Bytes image(file.begin() + long(s.offset), file.begin() + long(s.offset + s.size));
    if (le32(image, 0) != 0xfeedfacf) {
        report = "not a 64-bit Mach-O image";
        return false;
    }
    arch = archName(le32(image, 4));
    const uint32_t commands = le32(image, 16);
    size_t at = 32;
    uint32_t sigOffset = 0, sigSize = 0;
    for (uint32_t i = 0; i < commands && at + 8 <= image.size(); ++i) {
        if (le32(image, at) == 0x1d) {  // LC_CODE_SIGNATURE
            sigOffset = le32(image, at + 8);
            sigSize = le32(image, at + 12);
        }
        at += le32(image, at + 4);
    }
    signedSlice = sigSize != 0;
    if (!signedSlice) {
        report = "no code signature";
        return true;
    }
    if (be32(image, sigOffset) != 0xfade0cc0) {  // embedded signature super blob
        report = "the signature is not a super blob";
        return false;
    }
    const uint32_t blobs = be32(image, sigOffset + 8);
    size_t cd = 0;
    for (uint32_t i = 0; i < blobs; ++i)
        if (be32(image, sigOffset + 12 + 8 * i) == 0)  // the code directory slot
            cd = sigOffset + be32(image, sigOffset + 16 + 8 * i);
    if (!cd || be32(image, cd) != 0xfade0c02) {
        report = "no code directory";
        return false;
    }
    const uint32_t flags = be32(image, cd + 12), hashOffset = be32(image, cd + 16);
    const uint32_t codeSlots = be32(image, cd + 28), codeLimit = be32(image, cd + 32);
    const uint8_t hashSize = image[cd + 36], hashType = image[cd + 37], pageShift = image[cd + 39];
    if (hashType != 2 || hashSize != 32 || pageShift == 0 || pageShift > 16 || codeLimit > sigOffset) {
        report = "unexpected code directory (hash type " + std::to_string(hashType) + ", page shift " +
                 std::to_string(pageShift) + ")";
        return false;
    }
    const size_t page = size_t(1) << pageShift;
    if (codeSlots != (codeLimit + page - 1) / page) {
        report = "the code directory hashes " + std::to_string(codeSlots) + " pages of " + std::to_string(codeLimit) +
                 " bytes";
        return false;
    }
    for (uint32_t i = 0; i < codeSlots; ++i) {
        const size_t begin = i * page, end = std::min<size_t>(begin + page, codeLimit);
        const fx::test::Sha256Digest digest = fx::test::sha256(image.data() + begin, end - begin);
        if (std::memcmp(digest.data(), image.data() + cd + hashOffset + 32 * i, 32) != 0) {
            report = "page " + std::to_string(i) + " of " + std::to_string(codeSlots) + " does not match its hash";
            return false;
        }
    }
    report = "signed (" + std::string(flags & 0x2 ? "ad hoc" : "with an identity") + "), " + std::to_string(codeSlots) +
             " page hashes of " + std::to_string(page) + " bytes match";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: code-signature-check FILE [ARCH_THAT_MUST_BE_SIGNED...]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        std::fprintf(stderr, "code-signature-check: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<Slice> slices;
    if (be32(file, 0) == 0xcafebabe) {  // universal: big-endian fat header
        for (uint32_t i = 0; i < be32(file, 4); ++i) {
            const size_t at = 8 + 20 * size_t(i);
            slices.push_back({be32(file, at + 8), be32(file, at + 12)});
        }
    } else {
        slices.push_back({0, file.size()});
    }
    bool sound = true;
    std::vector<std::string> signedArchs;
    for (const Slice& s : slices) {
        if (s.offset + s.size > file.size()) {
            std::printf("a slice lies beyond the end of the file\n");
            return 1;
        }
        std::string arch = "?", report;
        bool signedSlice = false;
        sound = checkSlice(file, s, arch, signedSlice, report) && sound;
        if (signedSlice) signedArchs.push_back(arch);
        std::printf("%s: %s\n", arch.c_str(), report.c_str());
    }
    for (int i = 2; i < argc; ++i) {
        bool found = false;
        for (const std::string& a : signedArchs) found = found || a == argv[i];
        if (!found) {
            std::printf("%s: must be signed and is not\n", argv[i]);
            sound = false;
        }
    }
    return sound ? 0 : 1;
}
