// Printing plain text on a printer chosen in the printer dialog.
#pragma once

#include "platform/Platform.h"

#include <memory>

class QPrinter;
class QTextDocument;

namespace glimmet::qt {

// A Printer over a QPrinter it owns (a real printer or a PDF file). The text
// is laid out in pages of the printer's page size, in a fixed-pitch face,
// lines wrapped at the page width; every page is printed. The face is
// printFont() (FontMapping.h): scripts it lacks print from the faces that
// have them, shaped as on screen.
//
// The text is printed as it is read: a batch of about kBatchUnits code
// units is laid out (layOut), every page of it but the last is printed,
// and the text of that last page starts the next batch. A page always
// starts a batch's layout at its top, so each page looks as it would in a
// layout of the whole text, and no more than a batch and a page of the
// text is held at a time. Line ends "\r\n" and a lone "\r" print as "\n".
class TextPrinter : public Printer {
public:
    // The code units laid out at a time (a batch that fills less than two
    // pages grows until it does or the text ends).
    static constexpr qsizetype kBatchUnits = 131072;

    explicit TextPrinter(std::unique_ptr<QPrinter> printer);
    ~TextPrinter() override;
    // printSpans over the string.
    bool printText(const QString &text) override;
    bool printSpans(const TextSpans &text) override;
    QPrinter &printer() { return *printer_; }
    // A text laid out as a batch is printed, in the printer's pages (the
    // caller owns the document; for tests). Needs a valid printer.
    std::unique_ptr<QTextDocument> layOut(const QString &text) const;

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace glimmet::qt
