#pragma once
// The artwork: every picture of the window and the program icon, drawn from code. The window's
// pictures are drawn at the scale set with setArtScale (paint.h); every size below is logical.

#include <QImage>
#include <QRect>
#include <QString>

namespace skingen {

struct Fonts {
    QString headline;   // heavy rounded capitals of the Start and Stop banners
    QString hand;       // the instructions' casual hand lettering
    QString brush;      // the icon's brush lettering
    QString countdown;  // the countdown label's blackletter (preview only)
    QString sans;       // the credit line (preview only)
};

struct GlyphPair {
    QImage active;
    QImage passive;
};

// Where each glyph's backdrop is cut from the background.
inline constexpr QRect kStartBackdrop{37, 51, 187, 97};
inline constexpr QRect kInstructionsBackdrop{79, 175, 205, 121};
inline constexpr QRect kHelpBackdrop{0, 253, 64, 56};
inline constexpr QRect kCloseBackdrop{509, 273, 41, 36};

// The region of the Start and Stop glyphs that holds the lettering, the only place they differ.
inline constexpr QRect kLetteringBox{24, 31, 140, 30};

QImage drawBackground();
QImage drawInstructions(const QImage& background, const Fonts& fonts, const QString& firstLine);
GlyphPair drawBanner(const QImage& background, const Fonts& fonts, const QString& word);
GlyphPair drawClose(const QImage& background);
GlyphPair drawHelp(const QImage& background, const Fonts& fonts);
// The program icon's 32 x 32 image, and the icon at another size (48, 128, 256 ...).
QImage drawIcon(const Fonts& fonts);
QImage drawIcon(const Fonts& fonts, int pixels);

}  // namespace skingen
