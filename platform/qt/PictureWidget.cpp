// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PictureWidget.h"

#include <QPainter>

void PictureWidget::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    updateGeometry();
    update();
}

void PictureWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}
