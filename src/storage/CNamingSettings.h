// Where pictures are filed: the base folder and which date levels go below
// it. The More Settings dialog edits these; the settings store keeps them as
// "BaseDirectory", "YearSubDir", "MonthSubDir" and "DaySubDir".
#pragma once

#include <string>

struct CNamingSettings {
    std::string m_strBaseDirectory = "C:\\V1Azudar";
    int m_bYearSubDir = 1;   // 0 or nonzero
    int m_bMonthSubDir = 1;  // 0 or nonzero
    int m_bDaySubDir = 0;    // 0 or nonzero
};
