// The export dialog FrmExport "書き出し", opened from the list window: the current firework or the
// whole show in memory as a picture, an animation, a video with its sound or a web page, made by
// velmora-render in a process of its own, with a progress bar and a way to stop it.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QProcess;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTemporaryDir;

// What the dialog can make, in the order of its option buttons Option2.
enum class ExportKind { Picture, Animation, Video, WebPage };

class FrmExport : public QDialog {
    Q_OBJECT

  public:
    explicit FrmExport(QWidget* parent = nullptr);
    ~FrmExport() override;

    QLabel* Label1; // "書き出すもの"
    static constexpr int Option1Count = 2;
    QRadioButton* Option1[Option1Count] = {}; // 0 the current firework, 1 the whole show
    QLabel* Label2;                           // "形式"
    static constexpr int Option2Count = 4;
    QRadioButton* Option2[Option2Count] = {}; // by ExportKind
    QLabel* Label3;                           // "書き出し先"
    QLineEdit* Text1;                         // the file (or, for a web page, the folder) to make
    QPushButton* Command1;                    // 参照...
    QProgressBar* ProgressBar1;
    QLabel* Label4;        // what happened last
    QPushButton* Command2; // 書き出し
    QPushButton* Command3; // キャンセル while running, 閉じる otherwise

    void Option2_Click(int index);
    void Command1_Click(); // chooses the place in a file dialog
    void Command2_Click(); // starts velmora-render
    void Command3_Click(); // stops it, or closes the dialog

    bool Running() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void ReadProgress();
    void Finished(int exitCode, bool crashed);
    void Stop();
    void SetRunning(bool running);
    ExportKind Kind() const;

    QProcess* render = nullptr;
    std::unique_ptr<QTemporaryDir> scratch; // the show in memory as velmora-render reads it
    QByteArray pendingOutput;               // a progress line not yet whole
    QString target;                         // the path being made
    bool stopping = false;
    bool withVideo = false;
};

// The velmora-render beside this program (installed or in the build tree); empty when there is none.
QString RenderToolPath();
// The velmora-render an export runs; empty, as in the program: RenderToolPath(). Tests set it.
extern QString ExportRenderTool;

// The arguments velmora-render gets for an export, as a list (no shell): the show file, the output
// and its settings, the fireworks, the machine-readable progress. `target` and `showFile` are
// absolute, so that no name is taken for an option. `soundsDir` is the folder the program plays its
// sounds from.
QStringList ExportArguments(ExportKind kind, bool wholeShow, int fireworkNo, const QString& showFile,
                            const QString& target, const QString& soundsDir);
// `path` with the ending the kind writes when it has none of its own (".png", ".webp", ".webm";
// a video may also end in ".mp4" or ".mkv"); a web page is a folder and keeps its name. A show's
// name (".tov", ".std") is kept too, for the tool to refuse: "x.tov.png" would hide the mistake.
QString WithExportEnding(ExportKind kind, const QString& path);
