// The help window FrmLb: a title label and a body label showing one help topic.
// It exists only while open; ShowHelpTopic (editor/help.h) creates it on demand.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class FrmLb : public QWidget {
  public:
    explicit FrmLb(QWidget* parent = nullptr);

    QLabel* LbT; // the topic title
    QLabel* LbM; // the body, wrapped at its width and cut off at its height
    // The body as it is held: lines joined by carriage returns. LbM shows each one as a line break.
    QString BodyText;

    void SetBody(const QString& text);
    void FitFrame(); // takes up a frame the window system has just reported

  protected:
    void keyPressEvent(QKeyEvent* event) override; // Escape closes the window
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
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
