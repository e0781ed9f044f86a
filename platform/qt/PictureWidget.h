// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QWidget>

// Shows a picture as it is: from the top-left corner, one pixel of the
// picture to one pixel of the screen, in its own colours. Where the screen
// has more pixels than that (a scaled desktop), the picture drawn at twice
// the density stands in for it, if it was given one.
class PictureWidget : public QWidget {
  public:
    using QWidget::QWidget;

    const QImage &Picture() const { return picture_; }
    const QImage &DoubleDensityPicture() const { return double_; }
    // A new picture drops the double-density one of the one before.
    void SetPicture(QImage picture);
    // Exactly twice the picture's width and height.
    void SetDoubleDensityPicture(QImage picture);
    QSize sizeHint() const override { return picture_.size(); }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QImage picture_;
    QImage double_;
};
