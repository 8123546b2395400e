#include "AppTestSupport.h"

#include <QtEndian>

namespace glimmet::test {

namespace {

void put16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

} // namespace

QByteArray tinyBmp()
{
    QByteArray b("BM");
    put32(b, 58); // file size
    put32(b, 0);
    put32(b, 54); // pixel data offset
    put32(b, 40); // info header size
    put32(b, 1);  // width
    put32(b, 1);  // height
    put16(b, 1);  // planes
    put16(b, 24); // bits per pixel
    put32(b, 0);  // no compression
    put32(b, 4);  // image size
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    b.append("\x00\x00\xFF\x00", 4); // one red pixel, row padded to 4 bytes
    return b;
}

QString shownItems(const Menu &menu)
{
    QStringList shown;
    for (int i = 0; i < menu.count(); ++i)
        if (menu.item(i).visible())
            shown.append(QString::number(i));
    return shown.join(QLatin1Char(','));
}

QString ScriptedDialog::next()
{
    if (answers.empty())
        return QString();
    QString a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedDialog::showOpen(const QString &filter, const QString &start)
{
    openFilters.append(filter);
    starts.append(start);
    return next();
}

QString ScriptedDialog::showSave(const QString &filter, const QString &start)
{
    saveFilters.append(filter);
    starts.append(start);
    return next();
}

std::unique_ptr<Printer> ScriptedDialog::showPrinter(int flags)
{
    printerFlags.append(flags);
    if (cancelPrinter)
        return nullptr;
    return std::make_unique<RecordingPrinter>(printed);
}

DialogViewer::DialogViewer()
    : host(programDir.folder()),
      platform{host.platform().messages, dialog,          host.platform().files,  host.platform().pictures,
               host.platform().clipboard, host.platform().program, host.platform().windows,
               host.platform().store},
      w(std::make_unique<MainWindow>(platform))
{
}

void DialogViewer::start(const QString &commandLine)
{
    w->load(commandLine);
    w->show();
}

} // namespace glimmet::test
