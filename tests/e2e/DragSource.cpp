// glimmet_drag_source: a stand-in for a file manager in the end-to-end
// checks. It shows a small window "drag source" at the bottom right of the
// screen; a mouse press there starts a drag of the files named on the
// command line (as text/uri-list), or of a plain text with --text TEXT.
// When the drag ends it prints what the target did with it (copy, move,
// link or ignore) and ends two seconds later, so that the target can still
// read the dragged data as a file manager would let it.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

class DragSource : public QWidget {
public:
    explicit DragSource(QStringList args) : args_(std::move(args)) {}

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *data = new QMimeData;
        if (args_.size() == 2 && args_.front() == QLatin1String("--text")) {
            data->setText(args_.back());
        } else {
            QList<QUrl> urls;
            for (const QString &path : args_)
                urls.append(QUrl::fromLocalFile(path));
            data->setUrls(urls);
        }
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        const char *word = done == Qt::CopyAction   ? "copy"
                           : done == Qt::MoveAction ? "move"
                           : done == Qt::LinkAction ? "link"
                                                    : "ignore";
        std::printf("%s\n", word);
        std::fflush(stdout);
        QTimer::singleShot(2000, qApp, &QCoreApplication::quit);
    }

private:
    QStringList args_;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    DragSource source(QCoreApplication::arguments().mid(1));
    source.setWindowTitle(QStringLiteral("drag source"));
    source.setGeometry(800, 500, 200, 200);
    source.show();
    return QApplication::exec();
}
