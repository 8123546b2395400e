// Printing plain text on a printer chosen in the printer dialog.
#pragma once

#include "platform/Platform.h"

#include <memory>

class QPrinter;

namespace glimmet::qt {

// A Printer over a QPrinter it owns (a real printer or a PDF file). The text
// is laid out in pages of the printer's page size, in a fixed-pitch face,
// lines wrapped at the page width; every page is printed.
class TextPrinter : public Printer {
public:
    explicit TextPrinter(std::unique_ptr<QPrinter> printer);
    ~TextPrinter() override;
    bool printText(const QString &text) override;
    QPrinter &printer() { return *printer_; }

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace glimmet::qt
