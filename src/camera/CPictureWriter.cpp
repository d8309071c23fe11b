/*
 * Runs one SavePicture call on its own thread and hands its result or exception to whoever calls
 * Finish.
 */
#include "camera/CPictureWriter.h"

#include <system_error>
#include <utility>

CPictureWriter::CPictureWriter(const uint8_t* data, uint32_t length, uint32_t timestamp,
                               std::string stem, std::string extension)
    : m_source(data, length, timestamp),
      m_strStem(std::move(stem)),
      m_strExtension(std::move(extension)) {
    try {
        m_thread = std::thread(&CPictureWriter::Write, this);
    } catch (const std::system_error&) {
        // Out of threads: Finish writes on the caller's thread, as before.
    }
}

CPictureWriter::~CPictureWriter() {
    if (m_thread.joinable()) m_thread.join();
}

void CPictureWriter::Write() noexcept {
    try {
        m_saved = SavePicture(m_source, m_strStem, m_strExtension);
    } catch (...) {
        // An exception leaving a thread's function would end the program, so it is held here for
        // Finish to rethrow.
        m_pFailure = std::current_exception();
    }
}

CSavedPicture CPictureWriter::Finish() {
    if (m_thread.joinable())
        m_thread.join();
    else
        Write();
    // The join makes the thread's writes to m_saved and m_pFailure visible here, so neither needs
    // a lock.
    if (m_pFailure) std::rethrow_exception(std::exchange(m_pFailure, nullptr));
    return m_saved;
}
