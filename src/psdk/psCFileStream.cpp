/*
 * Maps the stream operations onto one platform file descriptor and turns the file layer's failures
 * into SDK exceptions. Open sets the descriptor, the other operations refuse to run without it,
 * and closing resets it to -1. A durable stream takes its own closing path, which flushes before
 * it closes. psCheck throws on a nonzero code, so the code after a failed check doesn't run.
 */
#include "psdk/psCFileStream.h"

#include "platform/FileSystem.h"
#include "psdk/psCException.h"

namespace {
const char* const kUnit = "Pscstrms";

// Returns 0 for an unknown mode, which Open takes as invalid, so each valid mode must give nonzero
// flags.
int OpenFlags(uint32_t mode, psCFileStream::Creation creation) {
    switch (mode) {
        case psStreamMode::kRead:
            return platform::kOpenRead;
        case psStreamMode::kReadWrite:
            return platform::kOpenReadWrite | platform::kOpenCreate;
        case psStreamMode::kWrite:
            if (creation == psCFileStream::Creation::kNewDurable)
                return platform::kOpenWrite | platform::kOpenCreate | platform::kOpenCreateNew;
            return platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate;
        default:
            return 0;
    }
}
}  // namespace

psCFileStream::psCFileStream(const std::string& fileName, bool asynchronous, uint16_t progressMode)
    : psCStream(asynchronous, progressMode), m_strFileName(fileName) {}

psCFileStream::psCFileStream(const std::string& fileName, Creation creation)
    : psCStream(false, psProgressMode::kNone), m_strFileName(fileName), m_creation(creation) {}

// Skips the flush as well as the stamp: a durable file counts as saved only once Close has
// returned normally.
psCFileStream::~psCFileStream() {
    if (m_fd >= 0) platform::FileClose(m_fd);
}

void psCFileStream::RequireOpen(int32_t line) const {
    if (m_fd < 0) throw psCStreamException(psErr::Hlsdk(psErr::STREAM_NOT_OPEN), kUnit, line);
}

void psCFileStream::Open(uint32_t mode) {
    if (m_fd >= 0) return;
    const int flags = OpenFlags(mode, m_creation);
    if (flags == 0) psCheck(psErr::Hlsdk(psErr::INVALID_PARAMETER), kUnit, __LINE__);
    const int fd = platform::FileOpen(m_strFileName, flags);
    if (fd < 0) psCheck(psErr::Hlsdk(psErr::STREAM_OPEN_ERROR), kUnit, __LINE__);
    // Stored only after the check, so a failed open leaves the stream closed and Open can be tried
    // again.
    m_fd = fd;
}

void psCFileStream::Close() {
    RequireOpen(__LINE__);
    if (m_creation == Creation::kNewDurable) return FinishDurable();
    const bool closed = platform::FileClose(m_fd);
    // Reset before anything can throw; otherwise the destructor would close the same descriptor
    // number a second time.
    m_fd = -1;
    // The stamp is best effort: a file that cannot take it is still saved.
    if (Timestamp() != 0) platform::SetFileTimes(m_strFileName, Timestamp());
    if (!closed) psCheck(psErr::Hlsdk(psErr::STREAM_CLOSE_ERROR), kUnit, __LINE__);
}

// Stamped and flushed through the descriptor, so nothing put at the name
// meanwhile is touched; the data is on the disk before the stream says so.
void psCFileStream::FinishDurable() {
    if (Timestamp() != 0) platform::FileSetTimes(m_fd, Timestamp());
    const bool synced = platform::FileSync(m_fd);
    if (!synced) NoteFailure();
    const bool closed = platform::FileClose(m_fd);
    m_fd = -1;
    // Raised only now, so that the descriptor is closed even after a failed flush. If both steps
    // failed, the flush error is the one reported.
    if (!synced) psCheck(psErr::Hlsdk(psErr::STREAM_WRITE_ERROR), kUnit, __LINE__);
    if (!closed) psCheck(psErr::Hlsdk(psErr::STREAM_CLOSE_ERROR), kUnit, __LINE__);
}

void psCFileStream::Read(void* buffer, uint32_t* size) {
    RequireOpen(__LINE__);
    const long count = platform::FileRead(m_fd, buffer, *size);
    // Throws before the size is updated, so a failed read leaves the caller's value as it was.
    if (count < 0) psCheck(psErr::Hlsdk(psErr::FILE_READ_ERROR), kUnit, __LINE__);
    *size = static_cast<uint32_t>(count);
}

void psCFileStream::Write(const void* buffer, uint32_t size) {
    RequireOpen(__LINE__);
    const long count = platform::FileWrite(m_fd, buffer, size);
    // Catches an error return and a short write alike: 1000 bytes written of 4096 asked is a
    // failure, and those 1000 are not taken back.
    if (count != static_cast<long>(size)) {
        NoteFailure();
        throw psCStreamException(psErr::Hlsdk(psErr::STREAM_WRITE_ERROR), kUnit, __LINE__);
    }
}

// Kept before anything else sets the last error: closing after the failure
// clears it.
void psCFileStream::NoteFailure() {
    // The first cause stays: after a write fails with 112, a failing flush in Close doesn't
    // replace it.
    if (m_nFailureCause == 0) m_nFailureCause = platform::GetLastError();
}

void psCFileStream::Seek(uint32_t origin, int32_t offset) {
    RequireOpen(__LINE__);
    // Checked before the subtraction below, since the origin is unsigned and 0 - 1 would wrap
    // around.
    if (origin < psSeekOrigin::kStart || origin > psSeekOrigin::kEnd)
        psCheck(psErr::Hlsdk(psErr::INVALID_PARAMETER), kUnit, __LINE__);
    // The stream's origins 1, 2, 3 are the file layer's 0, 1, 2.
    if (platform::FileSeek(m_fd, offset, static_cast<int>(origin - 1)) < 0)
        psCheck(psErr::Hlsdk(psErr::STREAM_SEEK_ERROR), kUnit, __LINE__);
}

uint32_t psCFileStream::Tell() {
    RequireOpen(__LINE__);
    const long long position = platform::FileTell(m_fd);
    if (position < 0) psCheck(psErr::Hlsdk(psErr::STREAM_TELL_ERROR), kUnit, __LINE__);
    return static_cast<uint32_t>(position);
}
