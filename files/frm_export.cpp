// The export dialog FrmExport. velmora-render does the work, in a child process started with its
// arguments as a list, so that the program itself never loads the encoders; it tells its progress
// in lines on its standard output, and a stop request (SIGTERM) makes it remove what it began, so
// that a cancelled export leaves nothing behind and an existing file stays as it was.
#include "files/frm_export.h"

#include "engine/firework.h"
#include "engine/globals.h"
#include "engine/show_layout.h"
#include "platform/form_parts.h"
#include "platform/texture.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

namespace Text {
const char* const Caption = QT_TRANSLATE_NOOP("FrmExport", "書き出し");
const char* const What = QT_TRANSLATE_NOOP("FrmExport", "書き出すもの");
const char* const ThisFirework = QT_TRANSLATE_NOOP("FrmExport", "この花火（No.%1）");
const char* const WholeShow = QT_TRANSLATE_NOOP("FrmExport", "花火大会全体（No.0〜%1）");
const char* const Form = QT_TRANSLATE_NOOP("FrmExport", "形式");
const char* const Kinds[FrmExport::Option2Count] = {
    QT_TRANSLATE_NOOP("FrmExport", "絵（PNG）"),
    QT_TRANSLATE_NOOP("FrmExport", "アニメーション（WebP）"),
    QT_TRANSLATE_NOOP("FrmExport", "動画・音つき（WebM）"),
    QT_TRANSLATE_NOOP("FrmExport", "ウェブページ（フォルダ）"),
};
const char* const Place = QT_TRANSLATE_NOOP("FrmExport", "書き出し先");
const char* const Browse = QT_TRANSLATE_NOOP("FrmExport", "参照...");
const char* const Start = QT_TRANSLATE_NOOP("FrmExport", "書き出し");
const char* const Cancel = QT_TRANSLATE_NOOP("FrmExport", "キャンセル");
const char* const Close = QT_TRANSLATE_NOOP("FrmExport", "閉じる");
const char* const NoPlace = QT_TRANSLATE_NOOP("FrmExport", "書き出し先を入れて下さい。");
const char* const NoTool =
    QT_TRANSLATE_NOOP("FrmExport", "velmora-render が見つからないので書き出せません。");
const char* const NoScratch =
    QT_TRANSLATE_NOOP("FrmExport", "作業用のファイルを作れないので書き出せません。");
const char* const Working = QT_TRANSLATE_NOOP("FrmExport", "書き出し中...");
const char* const Done = QT_TRANSLATE_NOOP("FrmExport", "%1 に書き出しました。");
const char* const Failed = QT_TRANSLATE_NOOP("FrmExport", "書き出せませんでした。%1");
const char* const Stopped = QT_TRANSLATE_NOOP("FrmExport", "書き出しをやめました。何も書き出していません。");
} // namespace Text

// Sizes of the sky in each output: a picture and a video at the sky's real size, an animation at
// half of it, which keeps a whole show's file small enough to send.
constexpr const char* PictureCell = "800x600";
constexpr const char* AnimationSize = "400x300";

// How long velmora-render may take to tidy up after a stop request before it is killed.
constexpr int StopWaitMs = 10000;

QString Tr(const char* text) {
    return QCoreApplication::translate("FrmExport", text);
}

// The show in memory as the show file `path`: the whole show, or the current firework alone as
// firework 0 of a show of its own. False when it cannot be written.
bool WriteScratchShow(const QString& path, bool wholeShow) {
    ShowHeaderData header = ShowHeader;
    std::vector<FireworkData> fireworks(Fireworks, Fireworks + FireworkCount);
    if (!wholeShow) {
        std::fill(fireworks.begin(), fireworks.end(), ClearedFirework());
        fireworks[0] = Fireworks[CurrentNo];
        header.LastNo = 0;
    }
    QByteArray bytes(ShowFileBytes, '\0');
    EncodeShow(header, fireworks.data(), reinterpret_cast<uint8_t*>(bytes.data()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// The tool's last line as the dialog shows it: without the tool's name, and the target by its file
// name, as 書き出しました names it (the whole text stays in the label's tooltip).
QString ShownReason(QString line, const QString& target) {
    const QString tool = QStringLiteral("velmora-render: ");
    if (line.startsWith(tool)) line.remove(0, tool.size());
    return line.replace(target, QFileInfo(target).fileName());
}

} // namespace

QString ExportRenderTool;

QString RenderToolPath() {
    const QString here = QCoreApplication::applicationDirPath();
    // Beside the program, then bin/ of an installation (the program is in libexec/velmora/), then
    // the build tree (the program in playback/, the tool in tools/render/).
    for (const char* relative :
         {"velmora-render", "../../bin/velmora-render", "../tools/render/velmora-render"}) {
        const QFileInfo tool(QDir(here).filePath(QString::fromLatin1(relative)));
        if (tool.isFile() && tool.isExecutable()) return tool.absoluteFilePath();
    }
    return QString();
}

QString WithExportEnding(ExportKind kind, const QString& path) {
    const QString lower = path.toLower();
    auto endsIn = [&](const char* ending) { return lower.endsWith(QLatin1String(ending)); };
    if (endsIn(".tov") || endsIn(".std")) return path;
    switch (kind) {
    case ExportKind::Picture:
        return endsIn(".png") ? path : path + QStringLiteral(".png");
    case ExportKind::Animation:
        return endsIn(".webp") ? path : path + QStringLiteral(".webp");
    case ExportKind::Video:
        return endsIn(".webm") || endsIn(".mp4") || endsIn(".mkv") ? path : path + QStringLiteral(".webm");
    case ExportKind::WebPage:
        return path;
    }
    return path;
}

QStringList ExportArguments(ExportKind kind, bool wholeShow, int fireworkNo, const QString& showFile,
                            const QString& target, const QString& soundsDir) {
    QStringList args{showFile};
    switch (kind) {
    case ExportKind::Picture:
        args << QStringLiteral("--sheet") << target;
        if (!wholeShow) args << QStringLiteral("--cell") << QLatin1String(PictureCell);
        break;
    case ExportKind::Animation:
        args << QStringLiteral("--anim") << target << QStringLiteral("--shell") << QStringLiteral("--size")
             << QLatin1String(AnimationSize);
        break;
    case ExportKind::Video:
        args << QStringLiteral("--video") << target << QStringLiteral("--shell") << QStringLiteral("--sounds")
             << soundsDir;
        break;
    case ExportKind::WebPage:
        args << QStringLiteral("--site") << target;
        break;
    }
    // A web page's show holds the one firework already; every other output picks it by number.
    if (!wholeShow && kind != ExportKind::WebPage)
        args << QStringLiteral("--numbers") << QString::number(fireworkNo);
    args << QStringLiteral("--progress-lines");
    return args;
}

FrmExport::FrmExport(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Tr(Text::Caption));
    setModal(true);
    setFixedSize(377, 281);

    Label1 = MakeLabel(this, Tr(Text::What), {8, 8, 361, 17});
    Option1[0] = new QRadioButton(Tr(Text::ThisFirework).arg(CurrentNo), this);
    Option1[0]->setGeometry(16, 26, 353, 20);
    Option1[1] = new QRadioButton(Tr(Text::WholeShow).arg(ShowHeader.LastNo), this);
    Option1[1]->setGeometry(16, 46, 353, 20);
    Option1[0]->setChecked(true);
    // Two choices in one window: each its own group, or a kind chosen would clear what is chosen.
    auto* what = new QButtonGroup(this);
    for (QRadioButton* option : Option1) what->addButton(option);

    Label2 = MakeLabel(this, Tr(Text::Form), {8, 72, 361, 17});
    for (int i = 0; i < Option2Count; ++i) {
        Option2[i] = new QRadioButton(Tr(Text::Kinds[i]), this);
        Option2[i]->setGeometry(16 + (i % 2) * 180, 90 + (i / 2) * 20, 177, 20);
        connect(Option2[i], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    }
    auto* kinds = new QButtonGroup(this);
    for (QRadioButton* option : Option2) kinds->addButton(option);
    Option2[0]->setChecked(true);

    Label3 = MakeLabel(this, Tr(Text::Place), {8, 138, 361, 17});
    Text1 = new QLineEdit(this);
    Text1->setGeometry(8, 156, 289, 25);
    Text1->setAccessibleName(Label3->text());
    Command1 = MakeButton(this, Tr(Text::Browse), {304, 156, 65, 25});

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(8, 188, 361, 17);
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Label4 = MakeLabel(this, QString(), {8, 206, 361, 41}); // three lines: a refusal's reason is long
    Label4->setWordWrap(true);

    Command2 = MakeButton(this, Tr(Text::Start), {216, 250, 73, 25});
    Command3 = MakeButton(this, Tr(Text::Close), {296, 250, 73, 25});

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    Option2_Click(0);
}

FrmExport::~FrmExport() {
    Stop();
}

bool FrmExport::Running() const {
    return render && render->state() != QProcess::NotRunning;
}

ExportKind FrmExport::Kind() const {
    for (int i = 0; i < Option2Count; ++i)
        if (Option2[i]->isChecked()) return ExportKind(i);
    return ExportKind::Picture;
}

void FrmExport::Option2_Click(int index) {
    // A name the user typed keeps its stem; a name of the dialog's own follows the kind.
    const QString stem = QFileInfo(QString::fromStdString(ShowPath)).completeBaseName();
    const QString suggested = stem.isEmpty() ? QStringLiteral("velmora") : stem;
    if (Text1->text().isEmpty() || Text1->isModified() == false) {
        Text1->setText(WithExportEnding(ExportKind(index), QDir::current().filePath(suggested)));
        Text1->setModified(false);
    }
}

void FrmExport::Command1_Click() {
    const ExportKind kind = Kind();
    const QString chosen = kind == ExportKind::WebPage
                               ? QFileDialog::getSaveFileName(this, Tr(Text::Place), Text1->text(), QString(),
                                                              nullptr, QFileDialog::DontConfirmOverwrite)
                               : QFileDialog::getSaveFileName(this, Tr(Text::Place), Text1->text());
    if (chosen.isEmpty()) return;
    Text1->setText(WithExportEnding(kind, chosen));
    Text1->setModified(true);
}

void FrmExport::Command2_Click() {
    if (Running()) return;
    const QString typed = Text1->text().trimmed();
    if (typed.isEmpty()) {
        Label4->setText(Tr(Text::NoPlace));
        return;
    }
    const QString tool = ExportRenderTool.isEmpty() ? RenderToolPath() : ExportRenderTool;
    if (tool.isEmpty()) {
        Label4->setText(Tr(Text::NoTool));
        return;
    }
    const ExportKind kind = Kind();
    const bool wholeShow = Option1[1]->isChecked();
    target = QFileInfo(WithExportEnding(kind, typed)).absoluteFilePath(); // never taken for an option
    scratch = std::make_unique<QTemporaryDir>();
    QString show = QFileInfo(QString::fromStdString(ShowPath)).fileName();
    if (!show.toLower().endsWith(QLatin1String(".tov"))) show = QStringLiteral("velmora.tov");
    show = scratch->isValid() ? scratch->filePath(show) : QString();
    // A web page plays a whole show: for one firework, a show of that firework alone.
    if (show.isEmpty() || !WriteScratchShow(show, wholeShow || kind != ExportKind::WebPage)) {
        scratch.reset();
        Label4->setText(Tr(Text::NoScratch));
        return;
    }
    withVideo = kind == ExportKind::Video;
    stopping = false;
    pendingOutput.clear();
    delete render;
    render = new QProcess(this);
    render->setProgram(tool);
    render->setArguments(ExportArguments(kind, wholeShow, CurrentNo, show, target, QDir::currentPath()));
    render->setStandardInputFile(QProcess::nullDevice());
    connect(render, &QProcess::readyReadStandardOutput, this, [this] { ReadProgress(); });
    connect(render, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { Finished(code, status == QProcess::CrashExit); });
    connect(render, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) Finished(-1, true);
    });
    ProgressBar1->setValue(0);
    Label4->setText(Tr(Text::Working));
    SetRunning(true);
    render->start();
}

void FrmExport::Command3_Click() {
    if (Running()) {
        Stop();
        return;
    }
    close();
}

// Lines "fireworks DONE TOTAL" while the sky plays, then for a video "video DONE TOTAL" while the
// rest is encoded: the first half of the bar, then the second.
void FrmExport::ReadProgress() {
    pendingOutput += render->readAllStandardOutput();
    for (qsizetype end; (end = pendingOutput.indexOf('\n')) >= 0;) {
        const QList<QByteArray> words = pendingOutput.left(end).split(' ');
        pendingOutput.remove(0, end + 1);
        if (words.size() != 3) continue;
        const double done = words[1].toDouble(), total = words[2].toDouble();
        if (total <= 0) continue;
        const double part = std::clamp(done / total, 0.0, 1.0);
        if (words[0] == "fireworks")
            ProgressBar1->setValue(int(part * (withVideo ? 500 : 1000)));
        else if (words[0] == "video")
            ProgressBar1->setValue(500 + int(part * 500));
    }
}

void FrmExport::Finished(int exitCode, bool crashed) {
    if (!render) return;
    const QString said = QString::fromUtf8(render->readAllStandardError()).trimmed();
    const QString lastLine = said.section(QLatin1Char('\n'), -1);
    SetRunning(false);
    scratch.reset(); // the show written for the tool
    if (stopping) {
        ProgressBar1->setValue(0);
        Label4->setText(Tr(Text::Stopped));
    } else if (!crashed && (exitCode == 0 || exitCode == 3)) { // 3: done, with warnings
        ProgressBar1->setValue(ProgressBar1->maximum());
        Label4->setText(Tr(Text::Done).arg(QFileInfo(target).fileName()));
    } else {
        ProgressBar1->setValue(0);
        Label4->setText(Tr(Text::Failed).arg(ShownReason(lastLine, target)));
    }
    Label4->setToolTip(said);
    render->deleteLater();
    render = nullptr;
}

// Asks the tool to stop, which removes what it began; one that does not end in time is killed.
void FrmExport::Stop() {
    if (!Running()) return;
    stopping = true;
    render->terminate();
    if (!render->waitForFinished(StopWaitMs)) {
        render->kill();
        render->waitForFinished(StopWaitMs);
    }
}

void FrmExport::SetRunning(bool running) {
    Command2->setEnabled(!running);
    Command1->setEnabled(!running);
    Text1->setEnabled(!running);
    for (QRadioButton* option : Option1) option->setEnabled(!running);
    for (QRadioButton* option : Option2) option->setEnabled(!running);
    Command3->setText(Tr(running ? Text::Cancel : Text::Close));
}

void FrmExport::closeEvent(QCloseEvent* event) {
    Stop(); // closing while it runs is a cancel
    event->accept();
}

void FrmExport::paintEvent(QPaintEvent*) {
    PaintTextureStretched(this);
}
