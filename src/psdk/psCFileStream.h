// A stream over a file named by a Windows-style path, through the platform
// file layer. Closed at construction; Open opens it once (a second Open does
// nothing); Close stamps the file with the stream's timestamp, if any.
#pragma once

#include <string>

#include "psdk/psCStream.h"

class psCFileStream : public psCStream {
public:
    // How mode 3 (write) treats the file: kReplace creates or truncates, as
    // the SDK does; kNewDurable creates a new file only (an existing name or
    // a link there is STREAM_OPEN_ERROR, no link is followed), and Close
    // first flushes the data to the disk, a failure there being
    // STREAM_WRITE_ERROR.
    enum class Creation { kReplace, kNewDurable };

    explicit psCFileStream(const std::string& fileName, bool asynchronous = false,
                           uint16_t progressMode = 1);
    psCFileStream(const std::string& fileName, Creation creation);
    // Closes a file still open (without stamping it), so no descriptor leaks.
    ~psCFileStream() override;
    psCFileStream(const psCFileStream&) = delete;
    psCFileStream& operator=(const psCFileStream&) = delete;

    // Mode 1 read; 2 read and write, created when missing; 3 write, created
    // when missing, truncated. STREAM_OPEN_ERROR when the file cannot be
    // opened, INVALID_PARAMETER for another mode.
    void Open(uint32_t mode) override;
    // STREAM_CLOSE_ERROR when closing fails (after the rest is done).
    void Close() override;
    // FILE_READ_ERROR when reading fails.
    void Read(void* buffer, uint32_t* size) override;
    // STREAM_WRITE_ERROR (psCStreamException) when fewer bytes than asked
    // were written, as on a full disk.
    void Write(const void* buffer, uint32_t size) override;
    // STREAM_SEEK_ERROR when seeking fails, INVALID_PARAMETER for an origin
    // other than 1, 2, 3.
    void Seek(uint32_t origin, int32_t offset) override;
    // STREAM_TELL_ERROR when it fails.
    uint32_t Tell() override;

    const std::string& FileName() const { return m_strFileName; }
    bool IsOpen() const { return m_fd >= 0; }
    // The platform's last-error code of the first write or flush that failed
    // (112 for a full disk), so a caller can say which it was; 0 while none
    // has.
    uint32_t FailureCause() const { return m_nFailureCause; }

private:
    void RequireOpen(int32_t line) const;

    void FinishDurable();
    void NoteFailure();

    std::string m_strFileName;
    Creation m_creation = Creation::kReplace;
    int m_fd = -1;  // the open file's descriptor, -1 while closed
    uint32_t m_nFailureCause = 0;
};
