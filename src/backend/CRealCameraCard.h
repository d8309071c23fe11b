// The card of a real camera, through the real-camera module's card
// functions (gpcam/GpModule.h): the files on it, and each one's bytes,
// outside a shot. The camera is the one a connection would pick, on the
// port SetRealCameraPort names when one is set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gpcam/GpModule.h"

struct CCardFile {
    std::string strFolder;  // "/DCIM/100CANON"
    std::string strName;    // "IMG_0001.JPG"
    uint64_t nSize = 0;
    int64_t nTime = -1;  // seconds since 1970; -1 when the camera does not tell
};

class CRealCameraCard {
public:
    // Null, with `error` for the user, when the module or the camera cannot
    // be opened.
    static std::unique_ptr<CRealCameraCard> Open(std::string* error);
    ~CRealCameraCard();
    CRealCameraCard(const CRealCameraCard&) = delete;
    CRealCameraCard& operator=(const CRealCameraCard&) = delete;

    bool List(std::vector<CCardFile>* files, std::string* error);
    // The file's bytes, with progress 0..100; with `thumbnail` its
    // thumbnail's (a CRW's THM file).
    bool Get(const CCardFile& file, bool thumbnail, std::vector<uint8_t>* bytes,
             const std::function<void(int)>& progress, std::string* error);
    bool Delete(const CCardFile& file, std::string* error);

private:
    CRealCameraCard(const GpModuleApi* api, GpCard* card) : m_pApi(api), m_pCard(card) {}

    const GpModuleApi* m_pApi;
    GpCard* m_pCard;
};
