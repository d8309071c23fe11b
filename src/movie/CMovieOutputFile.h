// The file a movie is written to: a temporary beside the movie's name
// ("NAME.partial-XXXXXX"), given that name only once the movie is whole and
// on disk; a movie that fails or is stopped leaves nothing (the object
// removes its temporary when it goes unless it was given the name).
#pragma once

#include <string>

class CMovieOutputFile {
public:
    CMovieOutputFile() = default;
    ~CMovieOutputFile();
    CMovieOutputFile(const CMovieOutputFile&) = delete;
    CMovieOutputFile& operator=(const CMovieOutputFile&) = delete;

    // Makes the temporary file (with the permissions a new file gets).
    bool Create(const std::string& path, std::string* error);
    const std::string& TemporaryPath() const { return m_strTemporary; }
    // Syncs the temporary to disk, gives it the movie's name (over an
    // existing file only with `replace`, never otherwise, not even over one
    // that appeared meanwhile), and syncs the folder.
    bool Commit(bool replace, std::string* error);

private:
    std::string m_strPath;
    std::string m_strTemporary;
};

// False, with `error`, when `path` may not be written: it exists and
// `replace` is not set, or it is no regular file (a folder, a link, a device).
bool CheckMovieOutput(const std::string& path, bool replace, std::string* error);
