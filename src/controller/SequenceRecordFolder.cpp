/*
 * Derives the folder from the next picture's name and creates it.
 */
#include "controller/SequenceRecordFolder.h"

#include "platform/FileSystem.h"
#include "storage/CreateImageFolders.h"
#include "storage/GetNextImageName.h"

std::string SequenceRecordFolder(const CNamingSettings& naming) {
    const std::string stem = GetNextImageName(naming, "");
    if (!CreateImageFolders(stem).empty()) return "";
    // The cut turns C:\Pics\IMG. into C:\Pics before the host conversion.
    return platform::ToHostPath(stem.substr(0, stem.rfind('\\')));
}
