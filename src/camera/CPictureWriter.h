// Saves one received picture (SavePicture: temporary name, flush, name
// without replacing, folder flush) on a thread of its own, so the window's
// thread can decode and show the same bytes meanwhile. The thread touches
// only its own copies of the names, a read-only view of the bytes and the
// file it writes; nothing the window uses.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <thread>

#include "camera/CByteViewStream.h"
#include "camera/SavePicture.h"

class CPictureWriter {
public:
    // Starts writing `length` bytes at `data`, which must stay valid and
    // unchanged until Finish returns or the writer is destroyed. When no
    // thread can be started, the write happens in Finish instead.
    CPictureWriter(const uint8_t* data, uint32_t length, uint32_t timestamp, std::string stem,
                   std::string extension);
    // Waits for a write still under way (its outcome is dropped), so no
    // write outlives the bytes it reads.
    ~CPictureWriter();
    CPictureWriter(const CPictureWriter&) = delete;
    CPictureWriter& operator=(const CPictureWriter&) = delete;

    // Waits until the file is on disk and its folder flushed; returns where
    // it was saved or throws SavePicture's psCException. Once.
    CSavedPicture Finish();

private:
    void Write() noexcept;

    CByteViewStream m_source;
    const std::string m_strStem;
    const std::string m_strExtension;
    CSavedPicture m_saved;
    std::exception_ptr m_pFailure;
    std::thread m_thread;
};
