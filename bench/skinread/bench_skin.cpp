// The picture reader: decoding every embedded picture with seatrush::skin::loadSkin() (no Qt),
// against QImage loading the same bitmap files from the assets folder (warm in the page cache).
//   bench_skin ASSETS_DIR [ROUNDS]      (default 201 rounds)
// Prints the median time of one round of each, and their ratio.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "picture.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_skin ASSETS_DIR [ROUNDS]\n");
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 201;
    // The files behind the fourteen embedded pictures: each button's pushed picture is its
    // passive file again.
    QStringList files{QStringLiteral("background.bmp"), QStringLiteral("instructions.bmp")};
    for (const char* button : {"start", "stop", "close", "help"}) {
        for (const char* state : {"active", "passive", "passive"}) {
            files << QStringLiteral("%1_%2.bmp")
                         .arg(QLatin1StringView(button), QLatin1StringView(state));
        }
    }

    std::vector<double> skinMs, qimageMs;
    long long pixels = 0;
    for (int r = 0; r < rounds; ++r) {
        const Clock::time_point t0 = Clock::now();
        const seatrush::skin::Skin skin = seatrush::skin::loadSkin();
        const Clock::time_point t1 = Clock::now();
        std::vector<QImage> images;
        images.reserve(std::size_t(files.size()));
        for (const QString& f : std::as_const(files)) {
            images.emplace_back(assets.filePath(f), "BMP");
        }
        const Clock::time_point t2 = Clock::now();
        skinMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        qimageMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        // Untimed: both read everything, and the same amount of it.
        long long skinPixels = 0, filePixels = 0;
        for (const seatrush::skin::Picture* p :
             {&skin.background, &skin.instructions, &skin.start.active, &skin.start.passive,
              &skin.start.pushed, &skin.stop.active, &skin.stop.passive, &skin.stop.pushed,
              &skin.close.active, &skin.close.passive, &skin.close.pushed, &skin.help.active,
              &skin.help.passive, &skin.help.pushed}) {
            skinPixels += static_cast<long long>(p->pixels.size());
        }
        for (const QImage& i : images) {
            if (i.isNull()) {
                std::fprintf(stderr, "bench_skin: QImage could not read one of the files\n");
                return 1;
            }
            filePixels += qsizetype(i.width()) * i.height();
        }
        if (skinPixels != filePixels) {
            std::fprintf(stderr, "bench_skin: %lld pixels from the skin, %lld from the files\n",
                         skinPixels, filePixels);
            return 1;
        }
        pixels = skinPixels;
    }
    std::printf("skin_ms=%.4f qimage_ms=%.4f pictures=%lld pixels=%lld rounds=%d\n", median(skinMs),
                median(qimageMs), static_cast<long long>(files.size()), pixels, rounds);
    return 0;
}
