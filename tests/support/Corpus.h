// The shared guide corpus the corpus tests read, and what such a test does
// when it is not there.
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace glimmet::test {

// The folder of the shared test material: $GLIMMET_SHARED, which ctest sets,
// or else the build's default, ../shared beside the checkout. Absolute.
QString sharedFolder();
// Its corpus/ folder, whether or not it exists.
QString corpusFolder();
// The guides of the corpus (files whose names end in "guide", letter case
// ignored), as absolute paths in sorted order; empty without a corpus.
QStringList corpusGuides();
// Whether a missing corpus fails a test instead of skipping it: set
// GLIMMET_REQUIRE_CORPUS=1 (CI does) so that no run passes by skipping.
bool corpusRequired();
// "no guide corpus at <folder> (...)": why a corpus test could not run.
std::string missingCorpusMessage();

} // namespace glimmet::test

// Ends the running test when the corpus holds no guide: skipped with a
// message naming the folder, or failed when the corpus is required.
#define GLIMMET_SKIP_WITHOUT_CORPUS()                                              \
    do {                                                                           \
        if (glimmet::test::corpusGuides().isEmpty()) {                             \
            if (glimmet::test::corpusRequired())                                   \
                FAIL() << glimmet::test::missingCorpusMessage();                   \
            GTEST_SKIP() << glimmet::test::missingCorpusMessage();                 \
        }                                                                          \
    } while (0)
