// A small show for the renderer's tests, written to a temporary folder, and a way to run the
// velmora-render program itself on it.
#pragma once

#include "core/context.h"
#include "engine/globals.h"
#include "store/show_file.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Fireworks of the fixture show, chosen for what they exercise.
constexpr int RoundNo = 0;  // single colour, stroke mode, ends naturally
constexpr int MarbleNo = 1; // flickering colour from the random source, box mode
constexpr int ForcedNo = 2; // random colours, Wait 100 (two clock ticks a turn), put out at turn 12
constexpr int FreeNo = 3;   // a free slot ("未定")

inline FireworkData FixtureFirework(int n) {
    FireworkData f = ClearedFirework();
    f.PosX = 400;
    f.PosY = 300;
    f.SparkCount = 24;
    f.SpreadX = f.SpreadY = 30;
    f.WidthFirst = 3;
    f.WidthLast = 0;
    f.WidthRate = -2;
    f.ForceOutTurns = 1000;
    if (n == RoundNo) {
        f.BaseColor = 12;
        f.ColorEffect = 2;
        f.TailTurns = 6;
        f.Name.Assign(u"紅牡丹");
    } else if (n == MarbleNo) {
        f.BaseColor = 11;
        f.ColorEffect = 3;
        f.TailTurns = 2;
        f.PosY = 560; // a shell of seven ticks
        f.Name.Assign(u"マーブル");
    } else if (n == ForcedNo) {
        f.ColorEffect = 5;
        f.TailTurns = 20;
        f.ForceOutTurns = 12;
        f.Wait = 100;
        f.StopSparks = 1;
        f.Name.Assign(u"乱色");
    }
    return f;
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetProgramState();
        ShowHeader.Title.Assign(u"試験の花火");
        for (int n = 0; n < FireworkCount; ++n) Fireworks[n] = FixtureFirework(n);
        showPath = dir.filePath("fixture.tov").toStdString();
        ASSERT_TRUE(WriteShowFile(showPath).ok());
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    struct Run {
        int exitCode = -1;
        QString err, out;
    };
    // Runs the program with the fixture show first, as a user would from a script (no terminal).
    // Its user show folder is in the scratch folder (data/velmora), empty unless a test fills it.
    Run RunTool(QStringList args, bool withShow = true) const {
        if (withShow) args.prepend(QString::fromStdString(showPath));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELMORA_RENDER_BIN), args);
        Run r;
        if (!p.waitForFinished(120000)) return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        return r;
    }

    static QByteArray Bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static bool AllBlack(const QImage& image) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x)
                if ((row[x] & 0xFFFFFF) != 0) return false;
        }
        return true;
    }

    QTemporaryDir dir;
    std::string showPath;
};
