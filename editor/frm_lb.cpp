// The help window FrmLb and the showing of a help topic in it.
// The topic texts themselves live in help_topics.cpp.
#include "editor/frm_lb.h"
#include "editor/help.h"
#include "editor/help_topics.h"
#include "platform/form_parts.h"
#include "platform/twips.h"
#include "platform/window_calls.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>

namespace {

const char* const HelpCaption = QT_TRANSLATE_NOOP("FrmLb", "花火ヘルプ   ○簡単  ●やや難");
const char* const HelpFontFamily = "ＭＳ Ｐゴシック";
constexpr double HelpFontPoints = 9.75;

QPointer<FrmLb> openHelp; // cleared by Qt when the window is closed and deleted

QFont HelpFont() {
    // The forms were laid out for this font; IPA P Gothic has the same metrics.
    if (QFont::substitutes(QString::fromUtf8(HelpFontFamily)).isEmpty())
        QFont::insertSubstitution(QString::fromUtf8(HelpFontFamily), QStringLiteral("IPAPGothic"));
    QFont font(QString::fromUtf8(HelpFontFamily));
    font.setPointSizeF(HelpFontPoints);
    return font;
}

// Outer place and size in twips; the frame the window system adds is taken off the client size
// once it is known (FitFrame), so that the whole window covers the given size.
void PlaceFirstTime(QWidget* window) {
    window->move(HelpFirstLeftTwips / TwipsPerPixel, HelpFirstTopTwips / TwipsPerPixel);
    window->resize(HelpFirstWidthTwips / TwipsPerPixel, HelpFirstHeightTwips / TwipsPerPixel);
}

} // namespace

FrmLb::FrmLb(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A tool window: thin caption, sizable border, close box only, no task-bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QCoreApplication::translate("FrmLb", HelpCaption));

    QFont font = HelpFont();

    LbT = new QLabel(this);
    LbT->setObjectName(QStringLiteral("LbT"));
    LbT->setGeometry(0, 0, 305, 17);
    LbT->setFont(font);
    LbT->setTextFormat(Qt::PlainText);
    LbT->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    LbM = new QLabel(this);
    LbM->setObjectName(QStringLiteral("LbM"));
    LbM->move(0, 16);
    LbM->setFont(font);
    LbM->setTextFormat(Qt::PlainText);
    LbM->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbM->setWordWrap(true);
    LbM->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LbM->setLineWidth(1);
    LbM->setAutoFillBackground(true);
    LbM->setBackgroundRole(QPalette::Base);
    LbM->setForegroundRole(QPalette::Text);
    // LbT is drawn over LbM's top border, as on the original form.
    LbT->raise();
}

void FrmLb::keyPressEvent(QKeyEvent* event) {
    if (!CloseOnEscape(this, event)) QWidget::keyPressEvent(event);
}

void FrmLb::SetBody(const QString& text) {
    BodyText = text;
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    LbM->setText(shown);
}

void FrmLb::FitFrame() {
    // The window system reports its frame after showing the window (a window manager moves the
    // client into it), and again whenever it changes: the outer size stays, the client gives way.
    if (!isVisible()) return;
    const QSize extra = frameGeometry().size() - size();
    if (extra == frameExtra || extra.width() < 0 || extra.height() < 0) return;
    const QSize outer = size() + frameExtra;
    frameExtra = extra;
    resize(outer - frameExtra);
}

void FrmLb::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitFrame();
}

void FrmLb::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitFrame();
    // LbM fills the window below the title, leaving a 2-pixel margin; LbT keeps its size.
    const QSize client = size(); // FitFrame may just have changed it
    LbM->resize(std::max(0, client.width() - 2), std::max(0, client.height() - LbT->height() - 2));
}

FrmLb* HelpWindow() {
    return openHelp.data();
}

void AppendHelpLine(const QString& line) {
    FrmLb* window = HelpWindow();
    if (window == nullptr) return;
    window->SetBody(window->BodyText + QLatin1Char('\r') + line);
}

void ShowHelpWindow(HelpTopic topic) {
    const HelpTopicText& text = HelpTopicFor(topic);
    if (openHelp.isNull()) {
        openHelp = new FrmLb(SkyOwner()); // owned by the sky, so it stays above it
        PlaceFirstTime(openHelp);
        LetTheCompositorPlace(openHelp);
    }
    FrmLb* window = openHelp.data();
    window->LbT->setText(QCoreApplication::translate("HelpTopics", text.Title));
    int count = HelpLineCount(text);
    window->SetBody(count > 0 ? QCoreApplication::translate("HelpTopics", text.Lines[0]) : QString());
    for (int i = 1; i < count; ++i) AppendHelpLine(QCoreApplication::translate("HelpTopics", text.Lines[i]));
    window->show();
    window->raise();
    window->activateWindow(); // so that Escape, the next key, closes it
    window->FitFrame();       // where the frame is known at once; others report it with a move
}
