// The ports the setup library has handed out. A port record carries only a
// number and a name, but Open needs the camera model libgphoto2 found there
// and the owner window given with the port: the record's device number
// finds them here. Process-wide, locked.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "psdkinc/psRecords.h"
#include "psdkinc/psTypes.h"

namespace gpcam {

struct GpPortEntry {
    uint32_t dwDeviceId = 0;
    std::string strModel;  // libgphoto2's name
    std::string strPort;
    psWindowHandle* pOwner = nullptr;
};

class CGpPortTable {
public:
    static CGpPortTable& Instance();

    // Remembers the camera found on a port and fills the record. False when
    // the port's name does not fit the record.
    bool Register(const std::string& model, const std::string& port, psWindowHandle* owner,
                  psPortDescrip* record);
    // The entry a record was filled from; nullopt for a record this table
    // did not fill.
    std::optional<GpPortEntry> Find(const psPortDescrip& record) const;

    static constexpr size_t kKept = 16;

private:
    mutable std::mutex m_mutex;
    std::vector<GpPortEntry> m_entries;
    uint32_t m_nLast = 0;
};

}  // namespace gpcam
