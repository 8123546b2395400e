// The picture view: the frame `Frame1` (borderless, in the menu-text colour)
// and the picture control `Image1` inside it, with a single-line border.
// Without stretch the picture is drawn at its own size from the control's
// top left corner, cut off at its edges; with stretch it is scaled to the
// control's size, once per size of the control: the scaled view is kept
// until the control's size or its picture changes. A picture of which only
// a smaller first view is decoded (QtPicture.h) is drawn from it, at the
// picture's own size, until the whole picture is decoded: asked for right
// after the first paint, it then replaces the first view. A picture whose file
// holds an animation (a GIF of several frames) plays as often as the file
// says: forever for a loop count of 0, else once and then as many repeats
// as the count, once without a count; it stops on its last frame.
#pragma once

#include "app/Controls.h"
#include "platform/Platform.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

class QMovie;

namespace glimmet::qt {

class PictureFrame : public QWidget {
    Q_OBJECT
public:
    explicit PictureFrame(Frame &model, QWidget *parent);
    ~PictureFrame() override;

private:
    Frame &model_;
};

class PictureImage : public QWidget {
    Q_OBJECT
public:
    explicit PictureImage(ImageControl &model, QWidget *parent);
    ~PictureImage() override;

    // The image being shown (the current frame of an animation); null when none.
    QImage currentImage() const;
    bool animating() const;
    // The size of the kept stretched view of a still picture; empty when
    // none is kept (no stretch, no picture, or not drawn since the last
    // change of size or picture).
    QSize stretchedSize() const { return stretched_.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void modelChanged(unsigned flags);
    void takePicture();
    // Decodes the whole picture in place of its first view.
    void completePicture();
    // image_ scaled to `size`, made when the kept one has another size.
    const QPixmap &stretchedView(QSize size);

    ImageControl &model_;
    std::shared_ptr<const Picture> picture_;
    QImage image_;
    QPixmap stretched_; // image_ scaled to the inside of the border
    QSize size_;        // the picture's own size (image_'s but for a first view)
    bool completing_ = false; // the whole picture is asked for
    QMovie *movie_ = nullptr;
};

} // namespace glimmet::qt
