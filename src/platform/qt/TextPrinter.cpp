#include "platform/qt/TextPrinter.h"

#include "platform/qt/FontMapping.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

namespace glimmet::qt {

TextPrinter::TextPrinter(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

TextPrinter::~TextPrinter() = default;

std::unique_ptr<QTextDocument> TextPrinter::layOut(const QString &text) const
{
    auto document = std::make_unique<QTextDocument>();
    // Laid out on the printer itself, in pages of its printable area, so
    // that nothing but the text is printed (no page numbers).
    document->documentLayout()->setPaintDevice(printer_.get());
    document->setPageSize(printer_->pageRect(QPrinter::DevicePixel).size());
    document->setDocumentMargin(0);
    document->setDefaultFont(printFont());
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setPlainText(text);
    return document;
}

bool TextPrinter::printText(const QString &text)
{
    if (!printer_ || !printer_->isValid())
        return false;
    const std::unique_ptr<QTextDocument> document = layOut(text);
    printer_->setPrintRange(QPrinter::AllPages);
    // Every page: the whole text, whatever range the dialog offered.
    document->print(printer_.get());
    return printer_->printerState() != QPrinter::Error && printer_->printerState() != QPrinter::Aborted;
}

} // namespace glimmet::qt
