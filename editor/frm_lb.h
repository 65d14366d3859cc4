// The help window FrmLb: a title label, the list of every topic, and the body of one help topic,
// which scrolls where it is longer than the window. It exists only while open; ShowHelpTopic
// (editor/help.h) creates it on demand.
#pragma once

#include "editor/help.h"

#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;

class FrmLb : public QWidget {
  public:
    explicit FrmLb(QWidget* parent = nullptr);

    QLabel* LbT;            // the topic title
    QPushButton* CmdTopics; // 目次: a menu of the eleven topics, right of the title
    QScrollArea* LbMScroll; // the bordered room of the body, scrolled by its bar, the wheel and the keys
    QLabel* LbM;            // the body, wrapped at the room's width, as tall as its text
    HelpTopic Shown = HelpTopic::PositionSpeed; // the topic on show
    // The body as it is held: lines joined by carriage returns. LbM shows each one as a line break.
    QString BodyText;

    void SetBody(const QString& text);
    void ShowTopicOf(HelpTopic topic); // title and body of `topic`, from the top of the body
    void FitFrame();                   // takes up a frame the window system has just reported

  protected:
    void keyPressEvent(QKeyEvent* event) override; // Escape closes the window
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FillTopicsMenu(); // the titles in the language of the moment, the one on show checked
    QMenu* topicsMenu;
    QSize frameExtra{0, 0}; // outer size less client size, as last reported (none at first)
};

// The open help window, or null while it is closed.
FrmLb* HelpWindow();

// LbM's body becomes its present text, a carriage return and `line`.
void AppendHelpLine(const QString& line);

// First place and outer size of the help window, in twips.
constexpr int HelpFirstLeftTwips = 735;
constexpr int HelpFirstTopTwips = 2550;
constexpr int HelpFirstWidthTwips = 7020;
constexpr int HelpFirstHeightTwips = 3990;
