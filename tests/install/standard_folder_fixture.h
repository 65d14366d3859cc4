// A fixture for the windows' tests: clean globals, silent recorded sound, and a scratch copy of the
// build's standard files as the working folder, as the program runs in the show folder.
#pragma once

#include "core/context.h"
#include "core/wave_player.h"
#include "engine/globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class StandardFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        UseRecordingWavePlayer(true);
        oldDir = QDir::currentPath();
        for (const QString& name : QDir(QStringLiteral(VELMORA_SHARE_DIR)).entryList(QDir::Files))
            QFile::copy(QStringLiteral(VELMORA_SHARE_DIR "/") + name, dir.filePath(name));
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        QDir::setCurrent(oldDir);
        UseRecordingWavePlayer(false);
    }
    QTemporaryDir dir;
    QString oldDir;
};
