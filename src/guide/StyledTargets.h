// StyledTargets: where a styled page's link or navigation target goes.
//
// A target T is resolved against the folder of the file that holds it:
// 1. T without "/" names a node of the holder (never anything else);
// 2. else, split at the last "/": when the part before names a guide with a
//    node of the part after's name, that node; when it names a file that is
//    not a guide, that file whole;
// 3. else, when T names a file: a guide's main node, any other file whole
//    (the caller tells a picture from text by its content);
// 4. else "Link does not exist!" when the part before names a guide (or,
//    under rule 1, the holder lacks the node), otherwise "File does not
//    exist: " + the holder's folder joined with the part before, as written.
// A file is found by GuideLibrary::findFile (the join as written, else the
// cross-file path rules); `file` of the outcome is the path as found.
#pragma once

#include "guide/StyledPage.h"

#include <QString>

#include <optional>

namespace glimmet::guide {

class GuideLibrary;

struct StyledResolution {
    std::optional<StyledTarget> to; // where it goes; nothing on failure
    QString failure;                // the message when `to` is empty
};

StyledResolution resolveStyledTarget(GuideLibrary &library, const QString &holderFile, const QString &target);

} // namespace glimmet::guide
