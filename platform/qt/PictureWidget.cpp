// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PictureWidget.h"

#include <QPainter>

void PictureWidget::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    double_ = QImage();
    updateGeometry();
    update();
}

void PictureWidget::SetDoubleDensityPicture(QImage picture) {
    double_ = std::move(picture);
    double_.setDevicePixelRatio(2);
    update();
}

void PictureWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Device pixels to one of the picture's: the screen's scale, and any
    // scale the painter was given.
    const qreal scale = painter.deviceTransform().m11();
    if (scale <= 1 || double_.isNull()) {
        painter.drawImage(0, 0, picture_);
        return;
    }
    // At exactly twice, pixel for pixel; at any other scale, smoothed rather
    // than some pixels doubled and some not.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 2);
    painter.drawImage(QRectF(QPointF(0, 0), picture_.size()), double_);
}
