// The module's parameters by the index hosts know them by. Hosts save
// settings by index, so these never move: later rows only append.
#pragma once
#include <cstdint>

namespace fx::test {

enum HostRow : uint32_t {
    HostColumns,
    HostColours,
    HostDarkCut,
    HostBrightCut,
    HostSeparated,
    HostFlash,
    HostPersonBias,
    HostScanlines,
    HostMix,
    HostPerson,
    HostEdgeSoft,
    HostSteady,
    HostFlashSync,
    HostMosaic,
    kHostRowCount,
};

}  // namespace fx::test
