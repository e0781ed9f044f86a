// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PictureWidget.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

const QImage &PictureWidget::Lazy::Image() const {
    if (!read && file && !file->empty()) {
        QByteArray bytes =
            QByteArray::fromRawData(file->data(), static_cast<qsizetype>(file->size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        image = QImageReader(&buffer).read();
        image.setDevicePixelRatio(ratio);
        read = true;
    }
    return image;
}

void PictureWidget::SetPicture(std::shared_ptr<const std::string> file, QSize size) {
    picture_ = Lazy();
    picture_.file = std::move(file);
    picture_.size = size;
    double_ = Lazy();
    updateGeometry();
    update();
}

void PictureWidget::SetDoubleDensityPicture(std::shared_ptr<const std::string> file, QSize size) {
    double_ = Lazy();
    double_.file = std::move(file);
    double_.size = size;
    double_.ratio = 2;
    update();
}

void PictureWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Device pixels to one of the picture's: the screen's scale, and any
    // scale the painter was given.
    const qreal scale = painter.deviceTransform().m11();
    if (scale <= 1 || !double_.file || double_.file->empty()) {
        painter.drawImage(0, 0, Picture());
        return;
    }
    // At exactly twice, pixel for pixel; at any other scale, smoothed rather
    // than some pixels doubled and some not.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 2);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(picture_.size)), DoubleDensityPicture());
}
