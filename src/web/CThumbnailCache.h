// Thumbnails made once per picture and kept, up to a bound, so a page that
// asks again every few seconds costs the station no decoding. A picture is
// never overwritten under its name, so a thumbnail stays right while it
// exists.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class CThumbnailCache {
public:
    explicit CThumbnailCache(std::string strFolder) : m_strFolder(std::move(strFolder)) {}

    // The thumbnail of the picture at `relative` below the folder (opened
    // without following links); null when it cannot be read or decoded.
    std::shared_ptr<const std::string> Get(const std::string& relative);

private:
    static constexpr size_t kMaxKept = 3000;  // about 5 KB each

    const std::string m_strFolder;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> m_mapKept;
    std::deque<std::string> m_queueOrder;  // oldest first, for eviction
};
