// One camera model as the setup library describes it.
#pragma once

#include <cstdint>
#include <string>

#include "psdkinc/psRecords.h"

class psCCameraModel {
public:
    psCCameraModel() : m_record{} {}
    explicit psCCameraModel(const psModelDescripEx2& record);

    uint32_t Identifier() const { return m_record.dwModelId; }
    // The model name as the setup library reports it, e.g. "PowerShot G2".
    std::string Name() const;
    const psModelDescripEx2& Record() const { return m_record; }

private:
    psModelDescripEx2 m_record;  // every descriptive field, copied along
};
