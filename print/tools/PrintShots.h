#pragma once
// Pictures of both print templates (blank, filled, longest values) and of
// every print window, written as OUTDIR/<name>.png. Needs a QApplication and
// the application directory set (the 2D code is drawn under its Temp/).
#include <QDir>

// The templates come from config; returns the number of pictures that
// could not be made.
int WritePrintShots(const QDir &config, const QDir &out);
