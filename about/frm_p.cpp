// The About box FrmP and its animation: the frame position climbs by 0.3 per tick, turns back
// past 20 and past 0, and picks a 93 x 17 frame of the strip.
#include "about/frm_p.h"
#include "about/about.h"
#include "about/about_art.h"
#include "about/frm_cmp.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "platform/window_calls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

const char* const AboutCaption = "About...";
const char* const VersionLine = "Version 1.00  May 1997";
const char* const CreditLine = QT_TRANSLATE_NOOP("FrmP", "制作： Velmora プロジェクト");
const char* const ContactLine = QT_TRANSLATE_NOOP("FrmP", "連絡先： the velmora repository");
const char* const NoticeText = QT_TRANSLATE_NOOP("FrmP", "作った花火データ(.tov)は自由に配布して、\r"
                                                         "みんなの夜空で打ち上げてください。");
const char* const DetailsCaption = QT_TRANSLATE_NOOP("FrmP", "詳細");
const char* const AnimationMessage = QT_TRANSLATE_NOOP("FrmP", "小さな夜空の花火大会です。\r"
                                                               "大きな夜空は「サイズ」メニューからどうぞ。");
const char* const AnimationTitle = "Velmora";

constexpr int AnimationIntervalMs = 10;

QPointer<FrmP> openAbout;

void AnimationTick() {
    if (FrmP* about = openAbout.data()) about->Timer1_Timer();
}

// Labels with a carriage return show it as a line break; the text is in the interface's language.
QString Shown(const char* text) {
    return QCoreApplication::translate("FrmP", text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QLabel* TextLabel(QWidget* parent, const char* text, QRect place, QColor colour) {
    QLabel* label = new QLabel(Shown(text), parent);
    label->setGeometry(place);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label; // transparent: a QLabel paints no background of its own
}

} // namespace

int AnimationFrameFor(float offset) {
    // At the turns Offset overshoots to about 20.1 and to just below 0: those ticks show the
    // nearest frame of the strip rather than reading past either end.
    if (!(offset >= 0.0f)) return 0;
    double frame = std::floor(double(offset));
    if (frame > AnimationFrameCount - 1) return AnimationFrameCount - 1;
    return int(frame);
}

FrmP::FrmP(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(AboutCaption));
    setFixedSize(AboutPictureWidth, AboutPictureHeight);

    Picture1 = DrawAnimationStrip();

    Picture3 = new QLabel(this);
    Picture3->setGeometry(0, 0, AboutPictureWidth, AboutPictureHeight);
    Picture3->setPixmap(QPixmap::fromImage(DrawAboutPicture()));

    Label2 = TextLabel(this, VersionLine, QRect(56, 64, 193, 17), QColor(255, 222, 150));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Picture2Image = QImage(97, 25, QImage::Format_RGB32);
    Picture2Image.fill(AnimationSkyColour());
    Picture2 = new QLabel(this);
    Picture2->setGeometry(176, 104, 97, 25);
    Picture2->setPixmap(QPixmap::fromImage(Picture2Image));
    Picture2->setCursor(Qt::PointingHandCursor);
    Picture2->installEventFilter(this);

    Command1 = new QPushButton(QCoreApplication::translate("FrmP", DetailsCaption), this);
    Command1->setGeometry(216, 176, 65, 17);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    const QColor pale(226, 222, 255);
    Label1 = TextLabel(this, CreditLine, QRect(120, 88, 161, 17), pale);
    Label4 = TextLabel(this, ContactLine, QRect(24, 136, 265, 17), pale);
    Label3 = TextLabel(this, "", QRect(16, 160, 265, 33), pale);
    Label3->setWordWrap(true);
    // The labels only paint text; the picture and the button that answer clicks stand above them,
    // where the notice and the credit line would otherwise take their clicks.
    Picture2->raise();
    Command1->raise();

    // Opening: the notice, a fresh animation and its clock.
    Label3->setText(Shown(NoticeText));
    Offset = 0;
    Step = 0;
    Timer1.Tick = AnimationTick;
    SetTimerInterval(Timer1, AnimationIntervalMs); // the classic clock makes it one tick, 55 ms
    AttachClock(Timer1, this);
    SetTimerEnabled(Timer1, true);
}

FrmP::~FrmP() {
    DetachClock(Timer1);
}

void FrmP::Timer1_Timer() {
    if (Step == 0) Step = 0.3f;
    Offset = Offset + Step;
    if (Offset > 20 || Offset < 0) Step = -Step;
    ShownFrame = AnimationFrameFor(Offset);
    QPainter p(&Picture2Image);
    p.drawImage(QPoint(0, 0), Picture1,
                QRect(0, ShownFrame * AnimationFrameHeight, AnimationFrameWidth, AnimationFrameHeight));
    p.end();
    Picture2->setPixmap(QPixmap::fromImage(Picture2Image));
}

void FrmP::Command1_Click() {
    ShowInformation();
}

void FrmP::Picture2_Click() {
    MsgBox(QCoreApplication::translate("FrmP", AnimationMessage), QString::fromUtf8(AnimationTitle),
           MsgButtons::Ok);
}

bool FrmP::eventFilter(QObject* watched, QEvent* event) {
    // A click is a left-button release over the picture that was pressed on.
    if (watched == Picture2 && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && Picture2->rect().contains(mouse->position().toPoint())) {
            Picture2_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmP::keyPressEvent(QKeyEvent* event) {
    if (!CloseOnEscape(this, event)) QWidget::keyPressEvent(event);
}

FrmP* AboutWindow() {
    return openAbout.data();
}

void ShowAbout() {
    if (openAbout.isNull()) {
        openAbout = new FrmP(SkyOwner()); // stays above the sky
        // Centred on the sky window when there is one, else on the screen.
        QWidget* owner = openAbout->parentWidget();
        QRect around = owner ? owner->frameGeometry() : openAbout->screen()->availableGeometry();
        openAbout->move(around.center() - QPoint(AboutPictureWidth / 2, AboutPictureHeight / 2));
    }
    openAbout->show();
    openAbout->raise();
    openAbout->activateWindow(); // so that Escape closes it
}
