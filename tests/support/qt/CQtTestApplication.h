// The one QApplication of a test program, on the offscreen platform. It is
// made before the first test and destroyed after the last, before the
// program ends, so what the platform holds is freed.
#pragma once

#include <QApplication>

// The test program's QApplication; linking this in is what makes it.
QApplication& TestApp();
