#include "platform/qt/TextPrinter.h"

#include "platform/StringSpans.h"
#include "platform/qt/FontMapping.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

namespace glimmet::qt {

namespace {

// Appends `span` with its line ends as LF, so that a position in a document
// laid out from the text is an index into it (QTextDocument takes "\r\n"
// as one line end). `afterCr` carries a CR that ended the last span, whose
// LF may start this one.
void appendPlain(QString &to, QStringView span, bool &afterCr)
{
    if (span.isEmpty())
        return;
    qsizetype from = afterCr && span.front() == u'\n' ? 1 : 0;
    for (qsizetype i = from; i < span.size(); ++i) {
        if (span[i] != u'\r')
            continue;
        to.append(span.mid(from, i - from));
        to.append(u'\n');
        if (i + 1 < span.size() && span[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    to.append(span.mid(from));
    afterCr = span.back() == u'\r';
}

// Where the first line on page `page` starts in the document's text.
int firstOnPage(const QTextDocument &document, int page)
{
    const qreal top = page * document.pageSize().height();
    int first = 0;
    for (QTextBlock block = document.lastBlock(); block.isValid(); block = block.previous()) {
        const QTextLayout *layout = block.layout();
        for (int i = layout->lineCount() - 1; i >= 0; --i) {
            const QTextLine line = layout->lineAt(i);
            if (layout->position().y() + line.y() + 0.01 < top)
                return first;
            first = block.position() + line.textStart();
        }
    }
    return first;
}

// The pages of one print job, drawn as QTextDocument::print draws a
// paginated document: each page's part of the layout, clipped to it, in
// black.
class PageStream {
public:
    PageStream(QPrinter &printer, QPainter &painter) : printer_(printer), painter_(painter) {}

    bool draw(const QTextDocument &document, int page)
    {
        if (started_ && !printer_.newPage())
            return false;
        started_ = true;
        const QSizeF size = document.pageSize();
        painter_.save();
        painter_.translate(0, -page * size.height());
        const QRectF view(0, page * size.height(), size.width(), size.height());
        painter_.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter_, context);
        painter_.restore();
        return printer_.printerState() != QPrinter::Aborted && printer_.printerState() != QPrinter::Error;
    }

private:
    QPrinter &printer_;
    QPainter &painter_;
    bool started_ = false;
};

} // namespace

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
    return printSpans(StringSpans(text));
}

bool TextPrinter::printSpans(const TextSpans &text)
{
    if (!printer_ || !printer_->isValid())
        return false;
    // Every page: the whole text, whatever range the dialog offered.
    printer_->setPrintRange(QPrinter::AllPages);
    QPainter painter(printer_.get());
    if (!painter.isActive())
        return false;
    PageStream pages(*printer_, painter);

    QString pending; // from the top of the next page to print
    bool afterCr = false;
    bool drawn = true;
    qsizetype layOutAt = kBatchUnits;
    const bool read = text.read(0, text.length(), [&](QStringView span) {
        appendPlain(pending, span, afterCr);
        if (pending.size() < layOutAt)
            return true;
        const std::unique_ptr<QTextDocument> batch = layOut(pending);
        const int count = batch->pageCount();
        // A document whose positions are not the text's cannot be cut
        // (never seen: a safeguard); it grows as one batch.
        if (count < 2 || batch->characterCount() != pending.size() + 1) {
            layOutAt = pending.size() * 2;
            return true;
        }
        for (int page = 0; drawn && page + 1 < count; ++page)
            drawn = pages.draw(*batch, page);
        if (!drawn)
            return false; // the job failed or was cancelled: read no more
        pending.remove(0, firstOnPage(*batch, count - 1));
        layOutAt = pending.size() + kBatchUnits;
        return true;
    });
    if (read && drawn) {
        const std::unique_ptr<QTextDocument> last = layOut(pending);
        for (int page = 0; drawn && page < last->pageCount(); ++page)
            drawn = pages.draw(*last, page);
    }
    if (!read || !drawn) {
        printer_->abort();
        return false;
    }
    painter.end();
    return printer_->printerState() != QPrinter::Error && printer_->printerState() != QPrinter::Aborted;
}

} // namespace glimmet::qt
