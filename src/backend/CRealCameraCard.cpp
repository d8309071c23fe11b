/*
 * Owns one open card handle of the real-camera module and turns its C callbacks into C++
 * containers. Open obtains the handle, the other methods pass it on, and the destructor closes it.
 * Results and error texts are written straight into the caller's objects through the context
 * pointers.
 */
#include "backend/CRealCameraCard.h"

#include "backend/RealCameraModule.h"

namespace {

// The module hands one context to both the data and the progress callback, so this carries the
// targets of both. It points at Get's arguments and is valid only during that call.
struct CDownload {
    std::vector<uint8_t>* bytes;
    const std::function<void(int)>* progress;
};

}  // namespace

std::unique_ptr<CRealCameraCard> CRealCameraCard::Open(std::string* error) {
    const GpModuleApi* api = RealCameraModule(error);
    if (api == nullptr) return nullptr;
    GpCard* card = api->openCard(KeepModuleText, error);
    if (card == nullptr) return nullptr;
    // Constructed only once table and handle are both there, so the destructor needs no null
    // check.
    return std::unique_ptr<CRealCameraCard>(new CRealCameraCard(api, card));
}

CRealCameraCard::~CRealCameraCard() {
    m_pApi->closeCard(m_pCard);
}

bool CRealCameraCard::List(std::vector<CCardFile>* files, std::string* error) {
    files->clear();
    return m_pApi->listCard(
               m_pCard,
               [](void* context, const char* folder, const char* name, uint64_t size,
                  int64_t time) {
                   static_cast<std::vector<CCardFile>*>(context)->push_back(
                       {folder, name, size, time});
               },
               files, KeepModuleText, error) != 0;
}

bool CRealCameraCard::Get(const CCardFile& file, bool thumbnail, std::vector<uint8_t>* bytes,
                          const std::function<void(int)>& progress, std::string* error) {
    CDownload download{bytes, &progress};
    return m_pApi->getCardFile(
               m_pCard, file.strFolder.c_str(), file.strName.c_str(), thumbnail ? 1 : 0,
               [](void* context, const uint8_t* data, size_t size) {
                   // Replaces what the vector held; if this callback is not reached, the old
                   // contents stay.
                   static_cast<CDownload*>(context)->bytes->assign(data, data + size);
               },
               [](void* context, int percent) {
                   const auto* target = static_cast<CDownload*>(context);
                   // An empty function means no progress is wanted; calling it would throw.
                   if (*target->progress) (*target->progress)(percent);
               },
               &download, KeepModuleText, error) != 0;
}

bool CRealCameraCard::Delete(const CCardFile& file, std::string* error) {
    return m_pApi->deleteCardFile(m_pCard, file.strFolder.c_str(), file.strName.c_str(),
                                  KeepModuleText, error) != 0;
}
