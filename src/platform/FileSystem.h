// Files over Windows-style paths ("C:\V1Azudar\2001\IMG_0001.jpg"), mapped
// onto the host through the drive table. Failures set the last-error code,
// read back with GetLastError.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace platform {

// Last-error codes.
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorTooManyOpenFiles = 4;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorInvalidDrive = 15;
constexpr uint32_t kErrorWriteProtect = 19;
constexpr uint32_t kErrorGenFailure = 31;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorBadNetPath = 53;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorCallNotImplemented = 120;
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorDirNotEmpty = 145;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorFilenameTooLong = 206;
constexpr uint32_t kErrorIoDevice = 1117;

// The last error is kept per thread, as on Windows.
uint32_t GetLastError();
void SetLastError(uint32_t code);
// The last-error code for a host errno value: ENOENT 2, ENOTDIR 3, EACCES
// and EPERM 5, EROFS 19, ENOSPC and EDQUOT 112, EEXIST 183, ...; an errno
// with no closer match gives 31.
uint32_t ErrorFromErrno(int err);

// The host path of a Windows-style path, or "" with the last error set
// (15 for a drive letter that maps nowhere, 123 for a malformed path:
// a colon after the drive, one of < > " | ? * or a control character; 3 for
// an empty path). Backslashes and slashes both separate; "." and ".." are
// resolved and never climb above the drive's folder; letter case is kept,
// as the host's names are case-sensitive. A path without a drive
// ("\Images", or a relative "Images") is on drive C:; a network path
// ("\\server\share") has no host path and gives 53, the error of a
// network path that cannot be reached.
std::string ToHostPath(const std::string& path);
// The Windows-style path of a host path: the drive whose folder is the
// longest prefix of it (Z: = / always matches). Backslashes throughout.
std::string FromHostPath(const std::string& hostPath);

// Open flags, combined.
constexpr int kOpenRead = 1;
constexpr int kOpenWrite = 2;
constexpr int kOpenReadWrite = 3;
constexpr int kOpenCreate = 4;  // create when missing (mode 0644)
constexpr int kOpenTruncate = 8;
// With kOpenCreate: only a new file is made. An existing name, a symlink
// among them, fails with 183 (already exists); no link is ever followed.
constexpr int kOpenCreateNew = 16;

// A file descriptor or -1 with the last error set. Always binary; a created
// file gets mode 0644; a folder cannot be opened (5).
int FileOpen(const std::string& path, int flags);
// Bytes read or written, or -1 with the last error set. A read returns less
// than asked only at the end of the file; a write returns less than asked
// only when the disk filled (last error 112) or another error struck.
long FileRead(int fd, void* buffer, unsigned long size);
long FileWrite(int fd, const void* buffer, unsigned long size);
// origin: 0 start, 1 current, 2 end (as lseek). New position or -1.
long long FileSeek(int fd, long long offset, int origin);
long long FileTell(int fd);
bool FileClose(int fd);
// Flushes the file's data and size to the disk (fsync).
bool FileSync(int fd);
// Sets the modification time of an open file.
bool FileSetTimes(int fd, std::time_t time);
// Sets the modification (and, where the host keeps one, creation) time.
bool SetFileTimes(const std::string& path, std::time_t time);

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// True when new entries can be made in the folder `path`, found by making
// an empty folder there and removing it again; false with the last error
// set otherwise.
bool CanCreateIn(const std::string& path);
// Creates one directory level; the parent must exist.
bool CreateDirectoryOne(const std::string& path);
bool DeleteFile(const std::string& path);
// Size of a regular file, not following a final link; -1 with the last error
// set for anything else.
long long RegularFileSize(const std::string& path);
// Gives a file a new name in the same file system without replacing
// anything: 183 (already exists) when `to` names an entry, a dangling link
// included. Atomic where the file system supports it; elsewhere the file is
// linked under the new name and then unlinked from the old one.
bool MoveFileNoReplace(const std::string& from, const std::string& to);
// Makes a folder's entries durable (fsync of the folder), so a file just
// given its name keeps it after a crash.
bool SyncFolder(const std::string& folder);

// This process's id, and whether a process of that id is still running here.
long CurrentProcessId();
bool ProcessIsRunning(long processId);

// Names (not paths) of the entries of `folder` that match `pattern`, where
// '?' stands for one character and '*' for any run; letter case is ignored,
// as Windows does. Folders are listed too. Sorted by byte value, so the order
// is the same on every host. A missing folder gives an empty list (and sets
// the last error).
std::vector<std::string> ListMatching(const std::string& folder, const std::string& pattern);
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Free space available to the user on the drive of `root` ("C:" or "C:\",
// or any folder on it; "" is drive C:), from statvfs.
bool GetDiskFreeSpaceEx(const std::string& root, uint64_t* freeBytesForUser);
// The older, cluster-based query: 512-byte sectors, as many per cluster as
// the host's fragment holds; cluster counts saturate at 0xFFFFFFFF.
bool GetDiskFreeSpace(const std::string& root, uint32_t* sectorsPerCluster,
                      uint32_t* bytesPerSector, uint32_t* freeClusters, uint32_t* totalClusters);

// Splits a path into drive ("C:" or ""), folder ("\Images\" with its final
// separator), name and extension (".jpg", from the last dot of the name).
struct CPathParts {
    std::string strDrive, strDir, strName, strExt;
};
CPathParts SplitPath(const std::string& path);

// Faults for tests: from the moment it is set, every write to a file whose
// host path starts with `hostPrefix` writes at most `bytesLeft` more bytes in
// all, then fails with disk full. Cleared by ClearWriteFault.
void SetWriteFault(const std::string& hostPrefix, uint64_t bytesLeft);
void ClearWriteFault();
// The same for flushing, where a kernel cannot be made to fail one: every
// FileSync of a file (with `folders`, every SyncFolder of a folder) whose
// host path starts with `hostPrefix` fails as fsync would with errno `err`
// (EIO, ENOSPC), after flushing all the same. Cleared by ClearSyncFault.
void SetSyncFault(const std::string& hostPrefix, int err, bool folders);
void ClearSyncFault();

}  // namespace platform
