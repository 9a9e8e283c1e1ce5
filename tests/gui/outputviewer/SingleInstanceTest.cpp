/*
 * Checks the viewer's single-instance lock with TSingleInstance objects in one process and with
 * two real viewer processes. A first object that wins TryRun gets ActivationRequested when a
 * second object with the same key calls ActivateRunningInstance. A lock is free again once its
 * holder is destroyed.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>

#include "ViewerWindowFixture.h"
#include "qtcommon/SingleInstance.h"

namespace mivo::test {
namespace {

TEST(ViewerSingleInstance, ASecondInstanceBringsTheFirstForward) {
    // A fresh UUID in the key keeps repeated or parallel runs from meeting each other's lock.
    const QString key = QStringLiteral("/test/MivoOutputViewer-") + QUuid::createUuid().toString();
    TSingleInstance first(key);
    ASSERT_TRUE(first.TryRun());
    TSingleInstance second(key);
    EXPECT_FALSE(second.TryRun());

    ViewerWindowFixture f(SampleRows());
    // Connected before minimizing, so the signal reaches BringToFront and restores the window.
    QObject::connect(&first, &TSingleInstance::ActivationRequested, f.Window.get(), &TfrmMain::BringToFront);
    f.Window->showMinimized();
    QSignalSpy spy(&first, &TSingleInstance::ActivationRequested);
    EXPECT_TRUE(second.ActivateRunningInstance());
    // The signal may already have arrived during ActivateRunningInstance; only if not is it
    // awaited, for up to 3 seconds.
    EXPECT_TRUE(spy.count() == 1 || spy.wait(3000));
    EXPECT_FALSE(f.Window->isMinimized());
    EXPECT_TRUE(f.Window->isVisible());
}

TEST(ViewerSingleInstance, TheLockOfAnEndedInstanceIsTakenOver) {
    const QString key = QStringLiteral("/test/MivoOutputViewer-") + QUuid::createUuid().toString();
    {
        // Destroyed at the closing brace, which frees the lock for the next holder.
        TSingleInstance first(key);
        ASSERT_TRUE(first.TryRun());
    }
    TSingleInstance next(key);
    EXPECT_TRUE(next.TryRun());
}

TEST(ViewerSingleInstance, TheProgramStartedTwiceEndsTheSecondAtOnce) {
    QProcess first;
    // MIVO_OUTPUTVIEWER_EXE is a path macro given by the build.
    first.setProgram(QStringLiteral(MIVO_OUTPUTVIEWER_EXE));
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    // Give the first instance time to take the lock and listen.
    QThread::msleep(1500);
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    second.setProgram(QStringLiteral(MIVO_OUTPUTVIEWER_EXE));
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    // A second instance must end within 10 seconds.
    const bool ended = second.waitForFinished(10000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);  // the first one is still there

    // Terminate first, and kill only if it does not end within 5 seconds.
    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished(2000);
    }
    // A second instance that hung is killed so no process outlives the test.
    if (!ended)
        second.kill();
}

}  // namespace
}  // namespace mivo::test
