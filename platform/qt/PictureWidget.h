// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QWidget>

// Shows a picture as it is: from the top-left corner, one pixel of the
// picture to one pixel of the screen, in its own colours.
class PictureWidget : public QWidget {
  public:
    using QWidget::QWidget;

    const QImage &Picture() const { return picture_; }
    void SetPicture(QImage picture);
    QSize sizeHint() const override { return picture_.size(); }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QImage picture_;
};
