/*
 * Tests TQtPlatform's message boxes, the handover of dialogs and clipboard calls from worker
 * threads to the interface thread, and the throttling of ProcessMessages. It also tests the
 * elision of TElidedLabel and the texts, position and cancel state of TProgressForm. A global
 * environment makes one offscreen QApplication for all tests. AnswerNextBox answers a modal box by
 * polling from a timer that runs inside the box's own event loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "qtcommon/ElidedLabel.h"
#include "qtcommon/ProgressForm.h"
#include "qtcommon/QtPlatform.h"

namespace mivo {
namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    // Same setup as the viewer tests: offscreen unless a platform is set, with static argc and
    // argv because QApplication keeps them.
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_gui_qtcommon";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// What AnswerNextBox read from the box it answered.
struct SeenBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
};

/// Waits for the next message box, notes what it shows and presses the button with `press`.
void AnswerNextBox(SeenBox& seen, const QString& press) {
    // Allocated on the heap because it must outlive this call. It fires inside the modal box's
    // event loop and frees itself with deleteLater once a box is handled; `seen` must outlive the
    // box.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, press] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            seen.Title = box->windowTitle();
            seen.Text = box->text();
            seen.Icon = box->icon();
            QAbstractButton* target = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                // Mnemonic ampersands are removed, so "&Yes" compares equal to "Yes".
                seen.Buttons << button->text().remove(QLatin1Char('&'));
                if (seen.Buttons.back() == press)
                    target = button;
            }
            // Stopped before the click, because the click ends the modal loop that drives the
            // timer.
            timer->stop();
            timer->deleteLater();
            // Without a button of that name the box is rejected, so a wrong label fails the
            // assertions instead of hanging the test.
            if (target)
                target->click();
            else
                box->reject();
            return;
        }
    });
    timer->start();
}

TEST(QtPlatform, MessageBoxesShowTheirKindButtonsAndAnswer) {
    TQtPlatform platform;
    struct Case {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        QString Press;
        TModalResult Expected;
        QString Title;
        QMessageBox::Icon Icon;
    };
    // Each case pairs a dialog type with its expected title and icon, and a pressed button with
    // the modal result it must return.
    const Case cases[] = {
        {TMsgDlgType::mtConfirmation,
         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
         "No",
         mrNo,
         "Confirm",
         QMessageBox::Question},
        {TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, "OK", mrOk, "Warning", QMessageBox::Warning},
        {TMsgDlgType::mtError,
         {TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbCancel},
         "Retry",
         mrRetry,
         "Error",
         QMessageBox::Critical},
        {TMsgDlgType::mtInformation,
         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbAll},
         "All",
         mrAll,
         "Information",
         QMessageBox::Information},
    };
    for (const auto& c : cases) {
        SeenBox seen;
        AnswerNextBox(seen, c.Press);
        // \r\n, \n\r and a lone \r must each become a single \n in the shown text.
        EXPECT_EQ(platform.MessageDlg("first\r\nsecond\n\rthird\rfourth", c.Type, c.Buttons), c.Expected);
        EXPECT_EQ(seen.Title, c.Title);
        EXPECT_EQ(seen.Icon, c.Icon);
        EXPECT_EQ(seen.Text, QStringLiteral("first\nsecond\nthird\nfourth"));
        // The box shows exactly the requested buttons, with none added.
        EXPECT_EQ(seen.Buttons.size(), static_cast<qsizetype>(c.Buttons.size()));
    }
}

TEST(QtPlatform, AWorkerThreadsMessageIsShownByTheInterfaceThread) {
    TQtPlatform platform;
    SeenBox seen;
    AnswerNextBox(seen, "Yes");
    TModalResult answer = mrNone;
    // Written only by the lambda queued to qApp, so the interface thread both sets and reads it.
    bool done = false;
    std::thread worker([&] {
        answer = platform.MessageDlg("Export?", TMsgDlgType::mtConfirmation,
                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
        QMetaObject::invokeMethod(
            qApp, [&] { done = true; }, Qt::QueuedConnection);
    });
    // The worker waits for the interface thread, so that thread keeps processing events until the
    // answer is back (never joining a worker that still waits for it).
    QDeadlineTimer deadline(10000);
    // The interface thread must keep handling events, because the worker's dialog can only be
    // shown on it.
    while (!done && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    if (!done) {
        // Detached, not joined: join would block on a worker still waiting for the interface
        // thread.
        worker.detach();
        FAIL() << "the message box was never answered";
    }
    worker.join();
    EXPECT_EQ(answer, mrYes);
    EXPECT_EQ(seen.Text, QStringLiteral("Export?"));
}

// A platform whose message boxes answer at once and note the text.
class AnsweringPlatform : public TQtPlatform {
  public:
    std::vector<std::string> Shown;

  protected:
    // Returns mrOk without showing anything, so no box needs answering.
    TModalResult ShowMessageBox(const std::string& text, TMsgDlgType, const TMsgDlgButtons&) override {
        Shown.push_back(text);
        return mrOk;
    }
};

TEST(QtPlatform, ProcessMessagesRunsEventsAtMostOncePerInterval) {
    AnsweringPlatform platform;
    platform.SetEventInterval(std::chrono::milliseconds(300));
    int delivered = 0;
    auto post = [&] {
        QMetaObject::invokeMethod(
            qApp, [&] { ++delivered; }, Qt::QueuedConnection);
    };
    // More than the 300 ms interval has passed, so the next ProcessMessages call runs events.
    QThread::msleep(310);  // whatever ran before, the next call is due
    post();
    platform.ProcessMessages();
    EXPECT_EQ(delivered, 1);
    post();
    // The 1000 calls are expected to finish well within 300 ms, so none of them is due.
    for (int i = 0; i < 1000; ++i)
        platform.ProcessMessages();  // within the interval: the event waits
    EXPECT_EQ(delivered, 1);
    QThread::msleep(310);
    platform.ProcessMessages();
    EXPECT_EQ(delivered, 2);
}

TEST(QtPlatform, AWorkersDialogIsServedByProcessMessagesDespiteTheInterval) {
    // The interface thread waits for a worker and only calls ProcessMessages meanwhile (as a job
    // waiting for its threads does); the interval is far longer than the wait, so only the
    // serving of pending dialogs can answer the worker.
    AnsweringPlatform platform;
    platform.SetEventInterval(std::chrono::hours(1));
    // This call uses up the due slot, so for the next hour later calls run no general events.
    platform.ProcessMessages();
    // Atomic because the worker writes it while the interface thread reads it.
    std::atomic<bool> done{false};
    TModalResult answer = mrNone;
    std::thread worker([&] {
        answer = platform.MessageDlg("Rekenvoorbeeld", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        done = true;
    });
    QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired()) {
        platform.ProcessMessages();
        QThread::msleep(1);
    }
    if (!done) {
        worker.detach();
        FAIL() << "the worker's dialog was never served";
    }
    worker.join();
    EXPECT_EQ(answer, mrOk);
    // Exactly one entry shows the override handled the dialog once.
    EXPECT_EQ(platform.Shown, std::vector<std::string>{"Rekenvoorbeeld"});
}

TEST(QtPlatform, AWorkersClipboardCallsReturnTheirResult) {
    // Calls handed to the interface thread hand their result back to the worker.
    AnsweringPlatform platform;
    std::string text;
    std::thread worker([&] {
        // Both the setter and the getter are handed to the interface thread, and the getter's
        // value comes back to the worker.
        platform.SetClipboardText("copied by a worker");
        text = platform.GetClipboardText();
    });
    QDeadlineTimer deadline(10000);
    while (text.empty() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Joined only after the loop, so the interface thread serves the worker's calls before waiting
    // for it.
    worker.join();
    EXPECT_EQ(text, "copied by a worker");
}

TEST(ElidedLabel, LongTextsShortenInTheMiddle) {
    TElidedLabel label;
    // 200 pixels is narrower than the long text, which forces elision.
    label.resize(200, label.sizeHint().height());
    const QString longText =
        "Calculating for region \"Garvale\", application crop \"Winter cereals\" and compound \"Zetamid\"";
    label.setText(longText);
    // text() and the tooltip keep the full text, while ShownText gives the elided form.
    EXPECT_EQ(label.text(), longText);
    EXPECT_EQ(label.toolTip(), longText);
    const QString shown = label.ShownText();
    EXPECT_LT(shown.size(), longText.size());
    // U+2026 is the horizontal ellipsis. The kept start "Calc" and end quote show the cut falls in
    // the middle.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Calc")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\"")) << shown.toStdString();
    label.setText("Ready!");
    EXPECT_EQ(label.ShownText(), "Ready!");
    // The minimum width does not follow the text, so a long status text cannot grow the window.
    EXPECT_LT(label.minimumSizeHint().width(), 100);  // a long text never widens the window
}

TEST(ProgressForm, ShowsCaptionTextsAndTheStateOfAJob) {
    TProgressForm form;
    EXPECT_EQ(form.Caption(), QStringLiteral("Bezig ..."));
    EXPECT_EQ(form.MainText(), QStringLiteral("Patience please ..."));
    form.show();
    auto callback = form.Callback();
    callback(40, "Loading grid cells");
    EXPECT_EQ(form.MainText(), QStringLiteral("Loading grid cells"));
    EXPECT_EQ(form.Position(), 40);
    // Position 150 is clamped to 100, and an empty text shows "Please wait ...".
    callback(150, "");
    EXPECT_EQ(form.MainText(), QStringLiteral("Please wait ..."));
    EXPECT_EQ(form.Position(), 100);

    // From a worker the update is queued to the interface thread.
    std::thread worker([&] { callback(70, "Calculating"); });
    // Called from another thread, the callback only queues the update, so the form changes after
    // events are processed.
    worker.join();
    EXPECT_EQ(form.Position(), 100);
    QApplication::processEvents();
    EXPECT_EQ(form.Position(), 70);
    EXPECT_EQ(form.MainText(), QStringLiteral("Calculating"));

    form.SetCancelable(true);
    EXPECT_FALSE(form.CancelRequested());
    // Clicks the first QPushButton findChild finds, here taken as the cancel button that
    // SetCancelable enabled.
    form.findChild<QPushButton*>()->click();
    EXPECT_TRUE(form.CancelRequested());
}

}  // namespace
}  // namespace mivo
