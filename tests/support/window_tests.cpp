// The application main of the window tests and the control table check.
#include "tests/support/window_tests.h"
#include "platform/app_setup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string_view>
#include <vector>

int RunWindowTests(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    VelmoraApplication app(argc, argv); // the program's own, whose event delivery some tests check
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9)); // the program's font
    // VELMORA_TEST_LANGUAGE=en (or any code of InterfaceLanguages) runs the windows in that
    // language, as a desktop in it shows them.
    if (const char* language = std::getenv("VELMORA_TEST_LANGUAGE");
        language && *language && !InstallInterfaceLanguage(app, language))
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

void ExpectControlsAt(std::initializer_list<ControlPlace> table) {
    for (const ControlPlace& row : table) {
        SCOPED_TRACE(row.caption);
        ASSERT_NE(row.control, nullptr);
        EXPECT_EQ(row.control->geometry(), row.place);
        const QString caption = QString::fromUtf8(row.caption);
        if (caption.isEmpty()) continue;
        if (auto* label = qobject_cast<QLabel*>(row.control)) {
            EXPECT_EQ(label->text(), caption);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(row.control)) {
            EXPECT_EQ(button->text(), caption);
        }
    }
}

namespace {

// The pixels inside a label's border that differ from its most common colour, its background, by
// more than `least` in grey level.
std::vector<QPoint> InkPixels(const QLabel* label, double* ratio, int least = 0) {
    const QImage shot = const_cast<QLabel*>(label)->grab(label->contentsRect()).toImage();
    *ratio = shot.devicePixelRatio();
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y)];
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    std::vector<QPoint> ink;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != background &&
                std::abs(qGray(shot.pixel(x, y)) - qGray(background)) >= least)
                ink.push_back({x, y});
    return ink;
}

} // namespace

std::string LabelTextFault(QLabel* label) {
    if (label->text().trimmed().isEmpty()) return "";
    double ratio = 1;
    const std::vector<QPoint> ink = InkPixels(label, &ratio);
    if (ink.empty()) return "nothing drawn";

    QWidget* window = label->window();
    int covered = 0;
    QWidget* over = nullptr;
    for (const QPoint& p : ink) {
        const QPoint at = label->mapTo(window, label->contentsRect().topLeft() +
                                                   QPoint(int(p.x() / ratio), int(p.y() / ratio)));
        if (!window->rect().contains(at)) continue;
        QWidget* top = window->childAt(at);
        if (top != label) ++covered, over = top;
    }
    if (covered > 0)
        return std::to_string(covered) + " pixels of the text lie under " +
               (over ? std::string(over->metaObject()->className()) + " " + over->objectName().toStdString()
                     : std::string("the window's own area"));

    // The same label with room to spare (wrapped text keeps its width, so it wraps alike) draws
    // no more of its text. The room is whole pixels on both sides, so the text only moves. It is a
    // hidden sibling, so that it takes the font and colours the label takes from its parent.
    QLabel roomy(label->text(), label->parentWidget());
    roomy.hide();
    roomy.setTextFormat(label->textFormat());
    roomy.setFont(label->font());
    roomy.setPalette(label->palette());
    roomy.setAutoFillBackground(label->autoFillBackground());
    roomy.setAlignment(label->alignment());
    roomy.setWordWrap(label->wordWrap());
    roomy.setIndent(label->indent());
    roomy.setMargin(label->margin());
    roomy.resize(label->contentsRect().width() + (label->wordWrap() ? 0 : 200),
                 label->contentsRect().height() + 200);
    // Counted by the pixels that stand out: the faint edge of a stroke that touches the border is
    // not a character cut.
    const int clear = 64;
    double roomyRatio = 1;
    const size_t whole = InkPixels(&roomy, &roomyRatio, clear).size();
    const size_t drawn = InkPixels(label, &ratio, clear).size();
    if (whole > drawn)
        return "cut: " + std::to_string(drawn) + " of the text's " + std::to_string(whole) + " pixels drawn";
    return "";
}

std::string CaptionFault(QWidget* control) {
    int needed = 0;
    QString text;
    const QFontMetrics metrics(control->font());
    if (auto* option = qobject_cast<QRadioButton*>(control)) {
        // The text is drawn right of the circle and its spacing.
        text = option->text();
        QStyleOptionButton style;
        style.initFrom(option);
        style.text = text;
        const QRect room = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
        needed = room.left() + metrics.horizontalAdvance(text);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        text = button->text();
        needed = metrics.horizontalAdvance(text) + 4; // the bevel on both sides
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        text = frame->title();
        needed = metrics.horizontalAdvance(text) + 16; // the indent and the line's ends
    }
    if (text.trimmed().isEmpty() || needed <= control->width()) return "";
    return "caption \"" + text.toStdString() + "\" needs " + std::to_string(needed) + " pixels, has " +
           std::to_string(control->width());
}
