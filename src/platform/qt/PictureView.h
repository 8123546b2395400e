// The picture view: the frame `Frame1` (borderless, in the menu-text colour)
// and the picture control `Image1` inside it, with a single-line border.
// Without stretch the picture is drawn at its own size from the control's
// top left corner, cut off at its edges; with stretch it is scaled to the
// control's size. A picture whose file holds an animation (a GIF of several
// frames) plays as often as the file says: forever for a loop count of 0,
// else once and then as many repeats as the count, once without a count;
// it stops on its last frame.
#pragma once

#include "app/Controls.h"
#include "platform/Platform.h"

#include <QImage>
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void modelChanged(unsigned flags);
    void takePicture();

    ImageControl &model_;
    std::shared_ptr<const Picture> picture_;
    QImage image_;
    QMovie *movie_ = nullptr;
};

} // namespace glimmet::qt
