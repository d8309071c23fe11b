#include "psdk/psCCameraModel.h"

#include <cstring>

psCCameraModel::psCCameraModel(const psModelDescripEx2& record) : m_record(record) {
    // The name comes from outside: make sure it ends inside its field.
    m_record.szModelName[sizeof(m_record.szModelName) - 1] = '\0';
}

std::string psCCameraModel::Name() const {
    return std::string(m_record.szModelName,
                       strnlen(m_record.szModelName, sizeof(m_record.szModelName)));
}
