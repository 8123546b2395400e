// The progress of the text box's long work on the desktop (a command that
// waits for the whole index, a long find or save): the box's onProgress.
#pragma once

#include <functional>

class QWidget;

namespace glimmet::qt {

// A progress function for the box's long work: after 300 ms of it a modal
// (ApplicationModal) progress dialog over `parent` shows the fraction done;
// Esc or its Cancel button makes the function return false. Events are
// processed at every call. The dialog goes when the fraction reaches 1, when
// the work is cancelled, or when the calls stop for a quarter of a second;
// the next call after that starts the clock anew.
std::function<bool(double fraction)> makeTextProgress(QWidget *parent);

} // namespace glimmet::qt
