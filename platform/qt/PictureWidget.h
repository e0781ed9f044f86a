// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QImageReader;

// Hands `use` a reader of the picture file in `bytes`, read where they lie.
void ReadPictureFile(const std::string &bytes, const std::function<void(QImageReader &)> &use);

// Shows a picture as it is: from the top-left corner, one pixel of the
// picture to one pixel of the screen, in its own colours. Where the screen
// has more pixels than that (a scaled desktop), the picture drawn at twice
// the density stands in for it, if it was given one.
//
// A picture is given as its file's bytes, with the size its header tells,
// and read when it is first drawn or asked for: a window that is never
// shown reads none of its pictures.
class PictureWidget : public QWidget {
  public:
    using QWidget::QWidget;

    QSize PictureSize() const { return picture_.size; }
    const QImage &Picture() const { return picture_.Image(); }
    const QImage &DoubleDensityPicture() const { return double_.Image(); }
    // A new picture drops the double-density one of the one before.
    void SetPicture(std::shared_ptr<const std::string> file, QSize size);
    // Exactly twice the picture's width and height.
    void SetDoubleDensityPicture(std::shared_ptr<const std::string> file, QSize size);
    QSize sizeHint() const override { return picture_.size; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    struct Lazy {
        std::shared_ptr<const std::string> file;
        QSize size;
        qreal ratio = 1; // device pixels a pixel of the picture stands for
        mutable QImage image;
        mutable bool read = false;
        const QImage &Image() const;
    };
    Lazy picture_;
    Lazy double_;
};
