// Draws a styled page offscreen and writes it as a PNG: the view as the
// desktop shows it, for looking at by eye.
//
//   styled_page_shot OUT.png [WIDTH HEIGHT]
//
// The page is the showcase page of StyledPageFixture.h, its second link
// focused and a word selected. Writes OUT.png only; exits 1 when it cannot.
#include "StyledPageFixture.h"

#include "platform/qt/StyledPageView.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "usage: styled_page_shot OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    const int width = args.size() == 4 ? args[2].toInt() : 640;
    const int height = args.size() == 4 ? args[3].toInt() : 400;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "styled_page_shot: WIDTH and HEIGHT are pixels above 0\n");
        return 2;
    }
    glimmet::qt::StyledPageView view;
    view.resize(width, height);
    view.setPage(glimmet::qt::test::showcasePage());
    view.show();
    view.activateWindow();
    (void)QTest::qWaitForWindowActive(&view);
    view.setFocus();
    view.focusLink(1);
    const QString shown = view.page()->shownText();
    const int at = int(shown.indexOf(QLatin1String("reflows")));
    if (at >= 0)
        view.setSelection(at, 7);
    QCoreApplication::processEvents();
    const QImage shot = view.grab().toImage();
    if (!shot.save(args[1], "PNG")) {
        std::fprintf(stderr, "styled_page_shot: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
