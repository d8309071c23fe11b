// The About box: the program's icon, name and version, and what it is for.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdIcon = 1000;
    static constexpr int kIdVersion = 1001;
    static constexpr int kIdPurpose = 1002;

    static constexpr const char* kVersionLine = "ShotLinker Version 1.0";
    static constexpr const char* kPurposeLine =
        "Camera control for Canon PowerShot G1, G2 and Pro90 IS";

    explicit CAboutDlg(QWidget* parent = nullptr);
};
