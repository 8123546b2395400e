// Pictures the Qt binding's tests make in memory and encode with Qt.
#pragma once

#include <QByteArray>
#include <QImage>

namespace glimmet::qt::test {

// A picture whose every pixel differs from its neighbours in all three
// channels, so that swapped channels, rows or columns show.
QImage patterned(int width, int height);

// `image` in the file format Qt's writer names `format` ("png", "bmp", ...).
QByteArray encoded(const QImage &image, const char *format);

} // namespace glimmet::qt::test
