// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PictureWidget.h"

#include "platform/qt/Guarded.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

void ReadPictureFile(const std::string &bytes, const std::function<void(QImageReader &)> &use) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    use(reader);
}

const QImage &PictureWidget::Lazy::Image() const {
    if (!read && file && !file->empty()) {
        ReadPictureFile(*file, [this](QImageReader &reader) { image = reader.read(); });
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
    Guarded(this, [&] {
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
    });
}
