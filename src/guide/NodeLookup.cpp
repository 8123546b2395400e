/*
 * Defines readSelLink() with an empty body, so calling it changes nothing.
 */
#include "guide/NodeLookup.h"

#include "app/MainWindow.h"

namespace glimmet {

void readSelLink(MainWindow &) {}

} // namespace glimmet
