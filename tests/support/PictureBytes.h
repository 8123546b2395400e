// Picture files made byte by byte for the tests: PNGs of any size (their
// pixels all black, so that a large one packs small), and animated GIFs
// with a loop count of their own (Qt writes no GIF).
#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

namespace glimmet::test {

// A PNG of `size` 8-bit RGB pixels, all black: its pixels are packed, so
// a 12000 x 9000 picture takes about 1.4 MB (and a second to make).
QByteArray blackPng(QSize size);

// A PNG whose header claims `size` but that holds the data of a single
// row: a "picture bomb", a few hundred bytes that would decode to gigabytes.
QByteArray pngClaiming(QSize size);

// A GIF89a of `frames` frames, frame k a white pixel when k is odd and a
// black one when it is even at the top left of a logical screen of
// `screen`, each shown for `delayCs` hundredths of a second. `loops` is the
// NETSCAPE2.0 loop count (0: forever); none: no loop extension, so the
// animation plays once.
QByteArray animatedGif(int frames, std::optional<int> loops, int delayCs = 2, QSize screen = QSize(1, 1));

} // namespace glimmet::test
