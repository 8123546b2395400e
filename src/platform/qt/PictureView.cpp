#include "platform/qt/PictureView.h"

#include "platform/NativePath.h"
#include "platform/qt/ControlBinding.h"
#include "platform/PictureFile.h"
#include "platform/qt/QtPicture.h"

#include <QApplication>
#include <QMovie>
#include <QPainter>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace glimmet::qt {

namespace {

// The picture's file for its movie: opened through its native name
// (NativePath), then handed over as a second handle that has no name. To
// loop, QMovie rewinds a nameless device where it stands, but opens a
// named file again by the name the movie itself was given, which a movie
// made on a device does not have: it played once and warned.
std::unique_ptr<QFile> movieFile(const QString &path)
{
    const std::unique_ptr<QFile> named = NativePath::openFile(path);
    if (!named)
        return nullptr;
    const int fd = ::fcntl(named->handle(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    auto nameless = std::make_unique<QFile>();
    if (!nameless->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return nameless;
}

} // namespace

PictureFrame::PictureFrame(Frame &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::WindowText));
    setPalette(p);
    model_.setObserver([this](unsigned flags) { applyControl(model_, this, flags); });
    applyControl(model_, this, kAllControlFlags);
}

PictureFrame::~PictureFrame()
{
    model_.setObserver({});
}

PictureImage::PictureImage(ImageControl &model, QWidget *parent) : QWidget(parent), model_(model)
{
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
    modelChanged(kAllControlFlags | ChangedContent);
}

PictureImage::~PictureImage()
{
    model_.setObserver({});
}

QImage PictureImage::currentImage() const
{
    return movie_ ? movie_->currentImage() : image_;
}

bool PictureImage::animating() const
{
    return movie_ && movie_->state() == QMovie::Running;
}

void PictureImage::modelChanged(unsigned flags)
{
    if ((flags & ChangedContent) && model_.picture() != picture_)
        takePicture();
    if (flags & ChangedContent)
        update();
    applyControl(model_, this, flags);
}

void PictureImage::takePicture()
{
    picture_ = model_.picture();
    delete movie_;
    movie_ = nullptr;
    image_ = QImage();
    stretched_ = QPixmap();
    size_ = QSize();
    const auto *picture = dynamic_cast<const QtPicture *>(picture_.get());
    if (!picture)
        return;
    image_ = picture->image();
    size_ = picture->size();
    if (picture->animated()) {
        // The movie plays as often as the file says (its loop count), and
        // decodes frames as large as the first.
        PictureFile::allowFramesOf(image_.size());
        std::unique_ptr<QFile> file = movieFile(picture->path());
        movie_ = new QMovie(file.get(), QByteArray(), this);
        if (file)
            file.release()->setParent(movie_);
        if (movie_->isValid()) {
            connect(movie_, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
            movie_->start();
        } else {
            delete movie_;
            movie_ = nullptr;
        }
    }
}

void PictureImage::completePicture()
{
    completing_ = false;
    const auto *picture = dynamic_cast<const QtPicture *>(picture_.get());
    if (!picture || picture->isComplete() || !picture->complete())
        return;
    image_ = picture->image();
    stretched_ = QPixmap();
    update();
}

const QPixmap &PictureImage::stretchedView(QSize size)
{
    if (stretched_.size() != size && !size.isEmpty())
        stretched_ = QPixmap::fromImage(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return stretched_;
}

void PictureImage::resizeEvent(QResizeEvent *)
{
    stretched_ = QPixmap();
}

void PictureImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage image = currentImage();
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    if (!image.isNull()) {
        painter.setClipRect(inside);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (model_.stretch() && !movie_)
            painter.drawPixmap(inside.topLeft(), stretchedView(inside.size()));
        else if (model_.stretch())
            painter.drawImage(inside, image);
        else if (image.size() != size_ && !movie_)
            painter.drawImage(QRect(inside.topLeft(), size_), image);
        else
            painter.drawImage(inside.topLeft(), image);
        painter.setClipping(false);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The first view is on the screen once this paint is flushed; the
    // whole picture is decoded in the next turn of the event loop.
    if (!movie_ && !image_.isNull() && image_.size() != size_ && !completing_) {
        completing_ = true;
        QTimer::singleShot(0, this, &PictureImage::completePicture);
    }
}

} // namespace glimmet::qt
