// The pictures on a real camera's card, for listing and downloading them
// outside a shot (pictures taken with the camera's own button): the camera
// that a connection would pick (the port override honoured) opened on the
// caller's thread, without entering remote-release mode.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gpcam/CGpCamera.h"

namespace gpcam {

struct GpCardFile {
    std::string strFolder;  // "/DCIM/100CANON"
    std::string strName;    // "IMG_0001.JPG"
    uint64_t nSize = 0;
    int64_t nTime = -1;  // seconds since 1970; -1 unknown
};

class CGpCard {
public:
    // Null, with `error` for the user, when no camera can be opened.
    static std::unique_ptr<CGpCard> Open(std::string* error);

    // Every file of the card, folder by folder from the root, in the
    // camera library's order. False with `error`.
    bool List(std::vector<GpCardFile>* files, std::string* error);
    // The file's bytes, with progress 0..100; with `thumbnail` its
    // thumbnail's (the canon library lists no THM files: a CRW's whole THM
    // file is its thumbnail). False with `error`.
    bool Get(const std::string& folder, const std::string& name, bool thumbnail,
             std::vector<uint8_t>* bytes, const std::function<void(int)>& progress,
             std::string* error);
    bool Delete(const std::string& folder, const std::string& name, std::string* error);

private:
    CGpCard(std::string model, std::string port);
    bool Failed(int result, std::string* error);
    void ListFrom(const std::string& folder, int depth, std::vector<GpCardFile>* files,
                  int* result);

    CGpCamera m_camera;
};

}  // namespace gpcam
