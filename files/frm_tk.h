// The show data dialog FrmTk "大会データ": the show's title, author and comment, written into
// ShowHeader as they are typed; they reach a file only when the show is saved.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmTk : public QDialog {
    Q_OBJECT

  public:
    explicit FrmTk(QWidget* parent = nullptr);
    ~FrmTk() override;

    QLabel* Label1; // the instruction line
    // Label3(0) "ひとこと", Label3(1) "大会名", Label3(3) "作者"; the form has no Label3(2).
    static constexpr int Label3Count = 4;
    QLabel* Label3[Label3Count] = {};
    QLineEdit* Text1;      // ShowHeader.Title
    QLineEdit* Text2;      // ShowHeader.Author
    QLineEdit* Text3;      // ShowHeader.Comment
    QPushButton* Command1; // ＯＫ

    void Form_Load();
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Command1_Click();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int opening; // what is typed in one opening is one step of the show's undo history
};

// The open dialog's boxes from ShowHeader again (an undo or redo changed it); nothing when closed.
void ShowDataDialogFill();
