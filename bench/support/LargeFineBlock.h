// The settings block of a link switched to large fine JPEG shots, the
// benchmarks' usual shot.
#pragma once

#include "camera/CCameraLink.h"
#include "psdkinc/psReleaseParams.h"

inline psReleaseParams LargeFineBlock(CCameraLink& link) {
    psReleaseParams block{};
    link.GetReleaseParams(&block);
    const psSizeQuality& largeFine = kSizeQualityTable[2];
    block.nImageSize = largeFine.nSize;
    block.nJpegQuality = largeFine.nQuality;
    block.nImageFormat = largeFine.nFormat;
    link.SetReleaseParams(&block);
    return block;
}
