// Twips and pixels on the desktop: 15 twips make one pixel (96 pixels an
// inch), and a point is 4/3 of a pixel. Every widget of the binding places
// itself with these conversions.
#pragma once

#include <QRect>

#include <algorithm>
#include <cmath>

namespace glimmet::qt {

constexpr float kTwipsPerPixel = 15.0f;

// Pixels for a position or size in twips, rounded to the nearest pixel and
// kept within what a widget accepts (a page can be millions of twips tall).
inline int toPixels(float twips)
{
    constexpr float limit = 16000000.0f;
    const float px = std::clamp(twips / kTwipsPerPixel, -limit, limit);
    return int(std::lround(px));
}

inline float toTwips(int pixels)
{
    return float(pixels) * kTwipsPerPixel;
}

// The pixel rectangle of a control placed at left, top with width x height twips.
inline QRect toPixelRect(float left, float top, float width, float height)
{
    return QRect(toPixels(left), toPixels(top), std::max(0, toPixels(width)), std::max(0, toPixels(height)));
}

// Pixel size of a font given in points, at the 96 pixels an inch the
// layout counts in.
inline int pointsToPixels(double points)
{
    return std::max(1, int(std::lround(points * 4.0 / 3.0)));
}

} // namespace glimmet::qt
