// A fixture for the window tests that work on show files: clean globals, a temporary working
// directory, message and input boxes answered by the test, and small shows made by the writer.
#pragma once

#include "core/context.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/show_layout.h"
#include "files/file_list.h"
#include "platform/dialogs.h"
#include "store/show_file.h"
#include "tests/support/fireworks.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

struct ShownBox {
    QString text;
    QString title;
    MsgButtons buttons;
};

inline QByteArray MemoryBytes() {
    static uint8_t buf[ShowFileBytes];
    EncodeShow(ShowHeader, Fireworks, buf);
    return QByteArray(reinterpret_cast<const char*>(buf), ShowFileBytes);
}

inline QByteArray RecordBytesOf(const FireworkData& f) {
    uint8_t buf[RecordBytes];
    EncodeRecord(f, buf);
    return QByteArray(reinterpret_cast<const char*>(buf), RecordBytes);
}

inline QByteArray FileBytes(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

inline void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline std::u16string U16(const QString& s) {
    return s.toStdU16String();
}

class ShowFolderTest : public ::testing::Test {
  protected:
    QTemporaryDir root; // the working directory is root/work, so that escapes into root show up
    QString work;
    QString oldDir;
    std::vector<ShownBox> boxes;   // every message box shown, in order
    std::deque<MsgResult> answers; // answers to give; OK once they run out
    std::vector<QString> prompts;  // every input box shown
    QString typed;                 // what the input box answers

    void SetUp() override {
        ResetProgramState();
        SeedRandom(2024);
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir("work"));
        work = root.path() + "/work";
        oldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work));
        MsgBoxHook = [this](const QString& text, const QString& title, MsgButtons buttons) {
            boxes.push_back({text, title, buttons});
            if (answers.empty()) return MsgResult::Ok;
            MsgResult a = answers.front();
            answers.pop_front();
            return a;
        };
        InputBoxHook = [this](const QString& prompt, const QString&) {
            prompts.push_back(prompt);
            return typed;
        };
        for (FireworkData& f : Fireworks) f = QuickFirework();
        Warehouse = Fireworks[0];
    }

    void TearDown() override {
        CloseList();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MsgBoxHook = nullptr;
        InputBoxHook = nullptr;
        QDir::setCurrent(oldDir);
    }

    // Writes a show with the engine's writer: fireworks 0 .. named-1 are called tag + number and
    // burst at places that differ per number; the rest are free slots. Memory is left as it was.
    static void MakeShow(const QString& name, const QString& tag, int named = FireworkCount) {
        static FireworkData saved[FireworkCount];
        for (int n = 0; n < FireworkCount; ++n) saved[n] = Fireworks[n];
        const ShowHeaderData savedHeader = ShowHeader;
        ShowHeader = ShowHeaderData{};
        ShowHeader.Title.Assign(U16(tag + " title"));
        ShowHeader.Author.Assign(U16(tag + " author"));
        ShowHeader.Comment.Assign(U16(tag + " comment"));
        for (int n = 0; n < FireworkCount; ++n) {
            FireworkData f = QuickFirework();
            if (n < named) f.Name.Assign(U16(tag + QString::number(n)));
            f.PosX = float(100 + n);
            f.PosY = float(150 + 2 * n);
            Fireworks[n] = f;
        }
        ASSERT_TRUE(WriteShowFile(QFile::encodeName(name).toStdString()).ok());
        for (int n = 0; n < FireworkCount; ++n) Fireworks[n] = saved[n];
        ShowHeader = savedHeader;
    }

    // Every file under the temporary root (the working directory and beside it) with its bytes.
    QMap<QString, QByteArray> Snapshot() const {
        QMap<QString, QByteArray> files;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString path = it.next();
            files.insert(path, FileBytes(path));
        }
        return files;
    }

    const ShownBox& LastBox() const {
        static const ShownBox none{};
        return boxes.empty() ? none : boxes.back();
    }
};

// Runs `act` on the modal dialog that the next exec() shows; `act` must close it.
template <class Dialog, class Act> void WhenModal(Act act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the expected modal dialog is not open";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        act(dialog);
        if (dialog->isVisible()) dialog->close();
    });
}
