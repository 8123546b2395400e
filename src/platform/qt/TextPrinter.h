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
class TextPrinter : public Printer {
public:
    explicit TextPrinter(std::unique_ptr<QPrinter> printer);
    ~TextPrinter() override;
    bool printText(const QString &text) override;
    QPrinter &printer() { return *printer_; }
    // The text laid out as printText prints it, in the printer's pages (the
    // caller owns the document; for tests). Needs a valid printer.
    std::unique_ptr<QTextDocument> layOut(const QString &text) const;

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace glimmet::qt
