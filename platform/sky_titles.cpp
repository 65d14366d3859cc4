// The sky's title labels.
#include "platform/sky_titles.h"

#include "platform/form_parts.h"

#include <QFont>
#include <QLabel>
#include <QPainter>

QLabel* NewShowTitleLabel(QWidget* sky) {
    // The show title and the firework name as written: a name such as "<u>C00</u>" is no markup.
    QLabel* label = new QLabel(sky);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); background: transparent;"));
    label->move(0, 3);
    return label;
}

QLabel* NewFireworkNameLabel(QWidget* sky) {
    QLabel* label = new QLabel(sky);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: rgb(192, 192, 192); background: transparent;"));
    QFont titleFont(QStringLiteral("ＭＳ Ｐゴシック"));
    titleFont.setPointSizeF(11.25);
    label->setFont(titleFont);
    label->setGeometry(0, 15, 193, 17);
    return label;
}

void SetSkyTitles(QLabel* showTitle, QLabel* fireworkName, const QString& title, const QString& name) {
    SetFieldLabel(fireworkName, name); // read without the fields' filling spaces
    SetFieldLabel(showTitle, title);
    showTitle->adjustSize();
}

SkyTitlePainter::SkyTitlePainter() {
    showTitle = NewShowTitleLabel(nullptr);
    fireworkName = NewFireworkNameLabel(nullptr);
    for (QLabel* label : {showTitle, fireworkName}) label->setAttribute(Qt::WA_DontShowOnScreen);
}

SkyTitlePainter::~SkyTitlePainter() {
    delete showTitle;
    delete fireworkName;
}

void DrawSkyTitles(SkyTitlePainter& titles, QImage& picture, const QString& title, const QString& name) {
    if (titles.showTitle->text() != title || titles.fireworkName->text() != name)
        SetSkyTitles(titles.showTitle, titles.fireworkName, title, name);
    QPainter painter(&picture);
    // The labels' own painting only: their backgrounds are transparent, as over the window's sky.
    for (QLabel* label : {titles.showTitle, titles.fireworkName})
        label->render(&painter, label->pos(), QRegion(), QWidget::DrawChildren);
}
