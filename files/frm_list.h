// The list window FrmList "花火リスト": the hundred fireworks of the show in memory, the file
// commands (load, save, new save, clear), the warehouse and the way to the show data dialog.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

class FrmList : public QWidget {
    Q_OBJECT

  public:
    FrmList();
    ~FrmList() override;

    QLabel* Label6;        // "★ファイル選択★"
    QPushButton* Command3; // 新保存
    QPushButton* Command1; // 読込
    QPushButton* Command2; // 保存
    QListWidget* File1;    // the show files of the working directory
    // Label3(1) "ｴﾃﾞｨｯﾄ中ﾌｧｲﾙ", Label3(2) "★倉庫★", Label3(3) "大会名"; the form has no Label3(0).
    static constexpr int Label3Count = 4;
    QLabel* Label3[Label3Count] = {};
    QLabel* Label2;        // ShowPath
    QLabel* Label5;        // ShowHeader.Title
    QPushButton* Command5; // 大会ﾃﾞｰﾀ設定
    QLabel* Label1;        // "花火選択"
    QPushButton* Command4; // 初期化
    QListWidget* List1;    // the hundred fireworks
    QPushButton* Command6; // 倉庫へｺﾋﾟｰ
    QPushButton* Command7; // 倉庫からｺﾋﾟｰ
    QLabel* Label4;        // Warehouse.Name
    QPushButton* Command8; // 書き出し...: the firework or the show as a picture, a video, a page

    void Form_Load(); // the opening steps; also run again after a new save
    void File1_Refresh();
    void ListRefresh();
    void List1_Click(int n);
    void Command1_Click(); // 読込
    void Command2_Click(); // 保存
    void Command3_Click(); // 新保存
    void Command4_Click(); // 初期化
    void Command5_Click(); // 大会ﾃﾞｰﾀ設定
    void Command6_Click(); // 倉庫へｺﾋﾟｰ
    void Command7_Click(); // 倉庫からｺﾋﾟｰ
    void Command8_Click(); // 書き出し...
    void Label6_Click();
    void Label3_Click(int i);

    QString SelectedFile() const;          // empty when the file list is empty or nothing is selected
    std::string SelectedFileBytes() const; // the chosen file's name as the disk holds it

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int list1RowAtPress = -1;       // List1's current row when a left press on it began
    QLabel* labelPressed = nullptr; // the help label a left press began on
};

FrmList* ListWindow(); // the open list window, or null

// Sets the list window's title label from ShowHeader.Title (the show data dialog's ＯＫ).
void ListShowTitle();

// Why a typed name cannot become a show file here; empty when it can. `fileName` is the answer
// with ".tov" appended.
QString NewFileNameProblem(const QString& answer, const QString& fileName);
// The standard show file may not be saved over, in any letter case.
bool IsStandardShowName(const QString& fileName);
