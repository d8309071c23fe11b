// A sequence record as a sequence killed after its first shot leaves it:
// the header, the start line and the first shot, saved as IMG_0001.jpg.
// Header only: its users link the timelapse layer themselves.
#pragma once

#include <ctime>
#include <fstream>
#include <string>

#include "timelapse/SequenceRecordText.h"

inline void WriteInterruptedRecord(const std::string& path, std::time_t start, int shots,
                                   int interval) {
    CRecordedShot first;
    first.nShot = 1;
    first.tDue = start;
    first.tReleased = start + 1;
    first.tSaved = start + 2;
    first.files = {"IMG_0001.jpg"};
    first.strOutcome = "saved";
    std::ofstream out(path);
    out << kSequenceRecordHeader << "\n"
        << FormatStartRow({start, shots, interval}) << "\n"
        << FormatShotRow(first) << "\n";
}
