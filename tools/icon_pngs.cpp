// Writes the pictures of a Windows icon file as the PNG files of a desktop
// icon theme, so that the installed program has the same icon that its
// windows show:
//
//   icon_pngs ICON.ico OUTPUT-FOLDER NAME SIZE...
//
// writes OUTPUT-FOLDER/SIZExSIZE/apps/NAME.png for each SIZE, from the icon's
// picture of exactly that size; it fails if the icon has no such picture.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QString>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s ICON.ico OUTPUT-FOLDER NAME SIZE...\n", argv[0]);
        return 2;
    }
    // Reading and writing pictures needs no display.
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);

    const QString iconPath = QString::fromLocal8Bit(argv[1]);
    QImageReader reader(iconPath, "ico");
    QMap<int, QImage> bySize;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "icon_pngs: cannot read picture %d of %s: %s\n", i, argv[1],
                         qPrintable(reader.errorString()));
            return 1;
        }
        if (image.width() == image.height() && !bySize.contains(image.width()))
            bySize.insert(image.width(), image.convertToFormat(QImage::Format_ARGB32));
    }
    if (bySize.isEmpty()) {
        std::fprintf(stderr, "icon_pngs: no pictures in %s\n", argv[1]);
        return 1;
    }

    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int a = 4; a < argc; ++a) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[a]).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "icon_pngs: not a size: %s\n", argv[a]);
            return 2;
        }
        // Scaling another size would blur it; the icon must hold each one.
        if (!bySize.contains(size)) {
            std::fprintf(stderr, "icon_pngs: %s has no %dx%d picture\n", argv[1], size, size);
            return 1;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!output.mkpath(folder)) {
            std::fprintf(stderr, "icon_pngs: cannot make %s\n",
                         qPrintable(output.filePath(folder)));
            return 1;
        }
        const QString path = output.filePath(folder + QLatin1Char('/') + name + ".png");
        if (!bySize.value(size).save(path, "PNG")) {
            std::fprintf(stderr, "icon_pngs: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
