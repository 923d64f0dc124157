#include "shell/FontSubstitutions.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions()
{
    // Serif faces (Song, Fangsong, Kai) prefer the Ming font; sans faces the Zen Hei font.
    const QStringList serif = {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                               QStringLiteral("WenQuanYi Zen Hei"),
                               QStringLiteral("Droid Sans Fallback")};
    const QStringList sans = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN"),
                              QStringLiteral("Droid Sans Fallback")};
    const QStringList serifFaces = {QStringLiteral("宋体"),
                                    QStringLiteral("新宋体"),
                                    QStringLiteral("仿宋"),
                                    QStringLiteral("仿宋_GB2312"),
                                    QStringLiteral("楷体"),
                                    QStringLiteral("楷体_GB2312"),
                                    QStringLiteral("华文宋体"),
                                    QStringLiteral("华文仿宋"),
                                    QStringLiteral("华文楷体"),
                                    QStringLiteral("SimSun"),
                                    QStringLiteral("NSimSun"),
                                    QStringLiteral("FangSong"),
                                    QStringLiteral("FangSong_GB2312"),
                                    QStringLiteral("KaiTi"),
                                    QStringLiteral("KaiTi_GB2312"),
                                    QStringLiteral("STSong"),
                                    QStringLiteral("STFangsong"),
                                    QStringLiteral("STKaiti")};
    const QStringList sansFaces = {QStringLiteral("黑体"),
                                   QStringLiteral("微软雅黑"),
                                   QStringLiteral("华文细黑"),
                                   QStringLiteral("幼圆"),
                                   QStringLiteral("隶书"),
                                   QStringLiteral("SimHei"),
                                   QStringLiteral("Microsoft YaHei"),
                                   QStringLiteral("STXihei"),
                                   QStringLiteral("YouYuan"),
                                   QStringLiteral("LiSu")};
    for (const QString& face : serifFaces) {
        if (QFont::substitutes(face).isEmpty())
            QFont::insertSubstitutions(face, serif);
    }
    for (const QString& face : sansFaces) {
        if (QFont::substitutes(face).isEmpty())
            QFont::insertSubstitutions(face, sans);
    }
}
