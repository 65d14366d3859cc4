// The night-sky window's surroundings for comparing the tool with the program: the scratch folder
// as working directory with the fixture as its standard show, message boxes answered, the program's
// end and its sounds caught; Leave puts it all back.
#pragma once

#include "core/sky_ticks.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "platform/dialogs.h"
#include "playback/form1.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <string>

struct ProgramFolder {
    QString previousDir;

    void Enter(const QString& folder, const std::string& showPath) {
        ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), QDir(folder).filePath("Zandrel.tov")));
        previousDir = QDir::currentPath();
        QDir::setCurrent(folder);
        MsgBoxHook = [](const QString&, const QString&, MsgButtons) { return MsgResult::Ok; };
        EndProgram = [] {};
        UseRecordingWavePlayer(true);
    }
    void Leave() {
        UseRecordingWavePlayer(false);
        SetTimerEnabled(Playback.Timer1, false);
        SetTimerEnabled(Playback.Timer2, false);
        MsgBoxHook = nullptr;
        QDir::setCurrent(previousDir);
    }
};
