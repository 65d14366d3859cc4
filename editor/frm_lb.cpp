// The help window FrmLb and the showing of a help topic in it.
// The topic texts themselves live in help_topics.cpp.
#include "editor/frm_lb.h"
#include "editor/help.h"
#include "editor/help_topics.h"
#include "platform/form_parts.h"
#include "platform/twips.h"
#include "platform/window_calls.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

const char* const HelpCaption = QT_TRANSLATE_NOOP("FrmLb", "花火ヘルプ   ○簡単  ●やや難");
const char* const TopicsCaption = QT_TRANSLATE_NOOP("FrmLb", "目次");
const char* const TopicsTip = QT_TRANSLATE_NOOP("FrmLb", "ほかの項目の説明を開きます");
constexpr int TopicsWidth = 57; // the button right of the title, as high as the title row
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

    // The body's room keeps the body label's border and background; the label inside it is as
    // tall as its wrapped text, so that every line of a long topic can be scrolled to.
    LbMScroll = new QScrollArea(this);
    LbMScroll->setObjectName(QStringLiteral("LbMScroll"));
    LbMScroll->move(0, 16);
    LbMScroll->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LbMScroll->setLineWidth(1);
    LbMScroll->setWidgetResizable(true);
    LbMScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LbMScroll->setFocusPolicy(Qt::StrongFocus); // the arrows and PageUp/PageDown scroll the body
    LbMScroll->viewport()->setBackgroundRole(QPalette::Base);
    LbMScroll->viewport()->setAutoFillBackground(true);

    LbM = new QLabel;
    LbM->setObjectName(QStringLiteral("LbM"));
    LbM->setFont(font);
    LbM->setTextFormat(Qt::PlainText);
    LbM->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbM->setWordWrap(true);
    LbM->setAutoFillBackground(true);
    LbM->setBackgroundRole(QPalette::Base);
    LbM->setForegroundRole(QPalette::Text);
    LbMScroll->setWidget(LbM);

    CmdTopics = new QPushButton(this);
    CmdTopics->setObjectName(QStringLiteral("CmdTopics"));
    CmdTopics->setFont(font);
    CmdTopics->setText(QCoreApplication::translate("FrmLb", TopicsCaption));
    CmdTopics->setToolTip(QCoreApplication::translate("FrmLb", TopicsTip));
    topicsMenu = new QMenu(CmdTopics);
    CmdTopics->setMenu(topicsMenu);
    connect(topicsMenu, &QMenu::aboutToShow, this, [this] { FillTopicsMenu(); });
    FillTopicsMenu();

    // LbT is drawn over the body's top border, as on the original form.
    LbT->raise();
    CmdTopics->raise();
    setTabOrder(LbMScroll, CmdTopics);
}

void FrmLb::FillTopicsMenu() {
    topicsMenu->clear();
    qDeleteAll(topicsMenu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    auto* one = new QActionGroup(topicsMenu); // the topic on show is marked as the one chosen
    for (int t = 0; t < HelpTopicCount; ++t) {
        const HelpTopic topic = HelpTopic(t);
        QAction* item =
            topicsMenu->addAction(QCoreApplication::translate("HelpTopics", HelpTopicFor(topic).Title));
        item->setCheckable(true);
        item->setChecked(topic == Shown);
        one->addAction(item);
        connect(item, &QAction::triggered, this, [topic] { ShowHelpTopic(topic); });
    }
}

void FrmLb::ShowTopicOf(HelpTopic topic) {
    const HelpTopicText& text = HelpTopicFor(topic);
    Shown = topic;
    LbT->setText(QCoreApplication::translate("HelpTopics", text.Title));
    const int count = HelpLineCount(text);
    SetBody(count > 0 ? QCoreApplication::translate("HelpTopics", text.Lines[0]) : QString());
    for (int i = 1; i < count; ++i)
        SetBody(BodyText + QLatin1Char('\r') + QCoreApplication::translate("HelpTopics", text.Lines[i]));
    LbMScroll->verticalScrollBar()->setValue(0);
}

void FrmLb::keyPressEvent(QKeyEvent* event) {
    if (CloseOnEscape(this, event)) return;
    // The scroll area takes the arrows and the page keys but passes Home and End on: they go to
    // the ends of the body.
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
        LbMScroll->verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home
                                                          ? QAbstractSlider::SliderToMinimum
                                                          : QAbstractSlider::SliderToMaximum);
        return;
    }
    QWidget::keyPressEvent(event);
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
    // The body fills the window below the title, leaving a 2-pixel margin; LbT keeps its size, and
    // the topics' button stands at the right end of the title row.
    const QSize client = size(); // FitFrame may just have changed it
    LbMScroll->resize(std::max(0, client.width() - 2), std::max(0, client.height() - LbT->height() - 2));
    CmdTopics->setGeometry(std::max(0, client.width() - 2 - TopicsWidth), 0, TopicsWidth, LbT->height() - 1);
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
    if (openHelp.isNull()) {
        openHelp = new FrmLb(SkyOwner()); // owned by the sky, so it stays above it
        PlaceFirstTime(openHelp);
        LetTheCompositorPlace(openHelp);
    }
    FrmLb* window = openHelp.data();
    window->ShowTopicOf(topic);
    window->show();
    window->raise();
    window->activateWindow(); // so that Escape, the next key, closes it
    window->FitFrame();       // where the frame is known at once; others report it with a move
}
