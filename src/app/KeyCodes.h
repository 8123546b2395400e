// The codes the key-down and mouse-up handlers take: the Windows
// virtual-key codes and mouse button codes of the toolkit the viewer was
// designed on. The platform turns its own keys and buttons into these
// (platform/qt/KeyCodes.h on the desktop).
#pragma once

namespace glimmet {

constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyF1 = 112; // F2 to F24 follow it, one code each
constexpr int kKeyF3 = kKeyF1 + 2;

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

} // namespace glimmet
