// One libgphoto2 camera: the Camera object, its context and what the camera
// library said last. Used only on the camera's worker thread (CGpWorker);
// every operation returns a libgphoto2 result code.
#pragma once

#include <gphoto2/gphoto2-camera.h>
#include <gphoto2/gphoto2-context.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gpcam/GpWidgets.h"

namespace gpcam {

class CGpCamera {
public:
    CGpCamera(std::string model, std::string port);
    ~CGpCamera();
    CGpCamera(const CGpCamera&) = delete;
    CGpCamera& operator=(const CGpCamera&) = delete;

    // Looks the model and port up in libgphoto2's lists and opens the
    // camera. Again after Exit, it opens the camera once more.
    int Init();
    // Closes the camera (the canon library leaves remote-capture mode).
    int Exit();
    bool IsOpen() const { return m_bOpen; }
    // The abilities found by Init.
    const CameraAbilities& Abilities() const { return m_abilities; }

    int GetConfig(GpWidgetTree* tree);
    int SetConfig(CameraWidget* root);
    int Capture(CameraFilePath* path);
    // Downloads one file of the camera's card, reporting progress 0..100.
    int GetFile(const std::string& folder, const std::string& name, CameraFileType type,
                std::vector<uint8_t>* bytes, const std::function<void(int)>& progress);
    int DeleteFile(const std::string& folder, const std::string& name);
    // The folders and the files of one folder of the card, by name.
    int ListFolder(const std::string& folder, std::vector<std::string>* folders,
                   std::vector<std::string>* files);
    // A card file's size in bytes and time (seconds since 1970, -1 when the
    // camera library does not tell).
    int FileInfo(const std::string& folder, const std::string& name, uint64_t* size, int64_t* time);
    // The free space of the camera's first storage, in KB, or -1 when the
    // camera library cannot tell.
    long FreeKilobytes();
    // The size the card lists for a file, or nothing when the camera library
    // does not tell (a failure to ask included).
    std::optional<uint64_t> ListedSize(const std::string& folder, const std::string& name);
    // The size of the camera's first storage, in KB, or -1 when the camera
    // library cannot tell.
    long CardKilobytes();
    // Waits up to `timeoutMs` for an event and discards it: the program
    // starts every shot itself, so files the camera adds on its own are not
    // taken. Only a failure matters (GP_ERROR_NOT_SUPPORTED: the library has
    // no events).
    int PollEvent(int timeoutMs);

    // What the camera library reported with its last failure, or "".
    std::string TakeDetail();

private:
    static void OnError(GPContext* context, const char* text, void* data);
    static unsigned int OnProgressStart(GPContext* context, float target, const char* text,
                                        void* data);
    static void OnProgressUpdate(GPContext* context, unsigned int id, float current, void* data);
    static void OnProgressStop(GPContext* context, unsigned int id, void* data);

    std::string m_strModel;
    std::string m_strPort;
    GPContext* m_pContext;
    Camera* m_pCamera = nullptr;
    CameraAbilities m_abilities{};
    bool m_bOpen = false;
    std::string m_strDetail;
    std::function<void(int)> m_progress;
    float m_progressTarget = 0;
};

}  // namespace gpcam
