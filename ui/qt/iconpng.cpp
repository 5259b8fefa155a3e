// Build tool: writes the program icon's 32 x 32 image as a PNG for the desktop's icon theme.
//   seatrush_iconpng <icon.ico> <out.png>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: seatrush_iconpng <icon.ico> <out.png>\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    QImage best;
    // The image of 32 x 32 pixels, or the largest where the icon has none of that size.
    do {
        const QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        if (image.size() == QSize(32, 32)) {
            best = image;
            break;
        }
        if (best.isNull() || image.width() > best.width()) {
            best = image;
        }
    } while (reader.jumpToNextImage());
    if (best.isNull()) {
        std::fprintf(stderr, "seatrush_iconpng: cannot read %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    if (best.size() != QSize(32, 32)) {
        best = best.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (!best.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "seatrush_iconpng: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
