#include <QFile>
#include <QString>

#include <string>

#include "picture.h"

// The resource lives in this static library; without the call its object file is not linked.
static void initSkinResource() {
    Q_INIT_RESOURCE(seatrush_skin);
}

namespace seatrush::skin {

namespace {

using Reader = QImage (*)(QByteArrayView);

// Each file is one stored picture property, made from the committed bitmap at build time.
QImage load(const QString& folder, const char* name, Reader read) {
    QFile file(folder + QLatin1Char('/') + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw PictureError(std::string("Skin picture ") + name + " is missing");
    }
    const QByteArray data = file.readAll();
    QImage image;
    try {
        image = read(data);
    } catch (const PictureError& e) {
        throw PictureError(std::string("Skin picture ") + name + ": " + e.what());
    }
    if (image.isNull()) {
        throw PictureError(std::string("Skin picture ") + name + " is empty");
    }
    return image;
}

ButtonPictures button(const QString& folder, const std::string& name) {
    auto glyph = [&](const char* state) {
        return load(folder, (name + "_" + state + ".glyph").c_str(), &readGlyphData);
    };
    return {glyph("active"), glyph("passive"), glyph("pushed")};
}

}  // namespace

Skin loadSkinFrom(const QString& folder) {
    Skin skin;
    skin.background = load(folder, "background.picture", &readPictureData);
    skin.instructions = load(folder, "instructions.picture", &readPictureData);
    skin.start = button(folder, "start");
    skin.stop = button(folder, "stop");
    skin.close = button(folder, "close");
    skin.help = button(folder, "help");
    return skin;
}

Skin loadSkin() {
    initSkinResource();
    return loadSkinFrom(QStringLiteral(":/seatrush/skin"));
}

}  // namespace seatrush::skin
