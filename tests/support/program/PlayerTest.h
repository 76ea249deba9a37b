#pragma once

// What the program's tests share: the program started as Project_v starts it, the user's
// ways into it and what it shows, with the test kit and the headers the tests use. Media
// come from tests/fixtures/make-fixtures.sh (ORVANNE_FIXTURES).

#include "FileDialogInput.h"
#include "Fixtures.h"
#include "FrameReader.h"
#include "HoldsStill.h"
#include "Poll.h"
#include "ProgramInput.h"
#include "ProgramTest.h"
#include "ProgramView.h"
#include "Screenshot.h"
#include "TestMain.h"

#include "Menus.h"
#include "TApplication.h"
#include "TBevel.h"
#include "TButton.h"
#include "TGauge.h"
#include "TImage.h"
#include "TLabel.h"
#include "TMediaPlayer.h"
#include "TOpenDialog.h"
#include "TSpeedButton.h"
#include "TTimer.h"
#include "Unit_about.h"
#include "Unit_v.h"
#include "VideoSurface.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace player_test {
using namespace testkit;
} // namespace player_test
