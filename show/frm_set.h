// The show setup dialog FrmSet "花火大会": which show file to play, over which range, in order
// or at random, with bursts where the records say or at random places.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

class FrmSet : public QDialog {
    Q_OBJECT

  public:
    explicit FrmSet(QWidget* parent = nullptr);

    QLabel* Label7;                // the instruction
    QLabel* Label6[1] = {};        // "ファイル選択"
    QListWidget* File1;            // the show files of the working directory
    QLabel* Label3;                // "大会名"
    QLabel* Label5;                // previewed title
    QLabel* Label9;                // "作者"
    QLabel* Label8;                // previewed author
    QLabel* Label11;               // "ひとこと"
    QLabel* Label10;               // previewed comment
    QGroupBox* Frame1;             // "花火の進行"
    QRadioButton* Option1[2] = {}; // 順番に見る, ランダムに見る
    QGroupBox* Frame2;             // "起爆の位置"
    QRadioButton* Option3[2] = {}; // データに従う, ランダム
    QLabel* Label2;                // "範囲：No.0 から No."
    QLabel* Label1;                // the range number
    QLabel* Label4;                // "まで"
    QScrollBar* HScroll1;          // the top of the range, 0..99
    QPushButton* Command1;         // スタート
    QPushButton* Command2;         // キャンセル

    int OrderChoice = 0;    // 0 in order, 1 at random
    int PositionChoice = 0; // 0 from the records, 1 at random places

    void Form_Load();
    void File1_Moved();
    void File1_Click(int row);
    void HScroll1_Change();
    void Option1_Click(int i);
    void Option3_Click(int i);
    void Command1_Click(); // スタート
    void Command2_Click(); // キャンセル

    QString SelectedFile() const; // empty when the file list is empty or nothing is selected

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QButtonGroup* orderGroup;
    QButtonGroup* positionGroup;
    int wheelRemainder = 0; // part of a wheel step not yet taken by HScroll1
};

// A show just read to start (ReadShowToStart): a new undo history, its title on the sky, and the
// menus and windows of show mode. スタート does it, and so does a show opened from outside.
void PrepareShowMode();
